// Replays fuzz inputs through a target without libFuzzer: every file named
// on the command line, or every file in a directory named there, is read
// and passed to LLVMFuzzerTestOneInput. The test suite runs each target
// over its corpus this way, so the inputs of past findings are checked on
// every build, by the ordinary compiler and under AddressSanitizer.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
extern "C" __attribute__((weak)) int LLVMFuzzerInitialize(int* argc, char*** argv);

namespace {

bool read_file(const std::string& path, std::vector<std::uint8_t>* out) {
  FILE* f = std::fopen(path.c_str(), "rb");
  if (f == nullptr) return false;
  out->clear();
  std::uint8_t buf[65536];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out->insert(out->end(), buf, buf + n);
  std::fclose(f);
  return true;
}

// The files to replay: path itself, or the files of the directory path.
std::vector<std::string> files_of(const std::string& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return {};
  if (!S_ISDIR(st.st_mode)) return {path};
  std::vector<std::string> out;
  if (DIR* d = ::opendir(path.c_str())) {
    while (dirent* e = ::readdir(d))
      if (e->d_name[0] != '.') out.push_back(path + "/" + e->d_name);
    ::closedir(d);
  }
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> files;
  for (int i = 1; i < argc; ++i) {
    std::vector<std::string> more = files_of(argv[i]);
    if (more.empty()) {
      std::fprintf(stderr, "replay: nothing to read at %s\n", argv[i]);
      return 2;
    }
    files.insert(files.end(), more.begin(), more.end());
  }
  // Everything is read first: a target may change directory as it starts.
  std::vector<std::vector<std::uint8_t>> inputs(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (!read_file(files[i], &inputs[i])) {
      std::fprintf(stderr, "replay: cannot read %s\n", files[i].c_str());
      return 2;
    }
  }
  if (LLVMFuzzerInitialize) LLVMFuzzerInitialize(&argc, &argv);
  for (const std::vector<std::uint8_t>& data : inputs) LLVMFuzzerTestOneInput(data.data(), data.size());
  std::printf("replayed %zu inputs\n", files.size());
  return 0;
}
