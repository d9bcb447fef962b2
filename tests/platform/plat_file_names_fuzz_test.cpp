// Random file names through the name services: full path names agree with a
// plain reference folding, buffers are never overrun, and no name crashes
// the device recognition or the open.
#include <gtest/gtest.h>

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/plat_errno.h"
#include "platform/plat_file.h"

namespace {

// A xorshift generator with a fixed seed gives the same names on each run, so a failure can be
// repeated. The state must not start at 0, since shifts and exclusive-ors would keep it there.
struct Rng {
  std::uint64_t s;
  std::uint32_t next() {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    return static_cast<std::uint32_t>(s);
  }
  // The bound n must not be 0.
  std::uint32_t below(std::uint32_t n) { return next() % n; }
};

// Names made of pieces that matter to the parser: separators, dots, device
// names, colons, the name-space prefixes and ordinary or odd bytes.
std::string random_name(Rng& r) {
  static const char* const kPieces[] = {
      "/",   "\\",  ".",    "..",     "a",  "bc",   "NUL", "con",     "COM9", "lpt1",
      ":",   "$",   "CONOUT$", "\\\\.\\", "\\\\?\\", "//./", "x.txt", "\xff", " ", "é",
      "*",   "?",   "\t",   "COM",    "0",  "AUX:", "fort.7", "FOR1.TMP"};
  std::string s;
  // Between 0 and 11 pieces, so the empty name occurs too. The pieces are joined without
  // separators, so "COM" and "0" can meet as "COM0".
  std::uint32_t n = r.below(12);
  for (std::uint32_t i = 0; i < n; ++i) s += kPieces[r.below(sizeof kPieces / sizeof *kPieces)];
  return s;
}

// The folding the full path name must agree with, written the plain way.
std::string reference_full_path(const std::string& cwd, std::string name) {
  for (char& c : name)
    if (c == '\\') c = '/';
  // The name must not be empty; the caller sorts empty names out first. A relative name is put
  // behind the current directory.
  std::string path = name[0] == '/' ? name : cwd + "/" + name;
  bool trailing = path.back() == '/';
  std::vector<std::string> parts;
  std::size_t i = 0;
  // With the directory /t, the name a/../b/ becomes /t/a/../b/. The parts grow to t, a, then lose
  // a and gain b, which gives /t/b and, for the trailing separator, /t/b/.
  while (i < path.size()) {
    std::size_t j = path.find('/', i);
    if (j == std::string::npos) j = path.size();
    std::string comp = path.substr(i, j - i);
    if (comp == "..") {
      // At the root there is nothing to remove, so ".." has no effect there.
      if (!parts.empty()) parts.pop_back();
    } else if (!comp.empty() && comp != ".") {
      parts.push_back(comp);
    }
    i = j + 1;
  }
  std::string out;
  for (const std::string& p : parts) out += "/" + p;
  // One test for both cases keeps the root a single slash even when the name also ended with a
  // separator.
  if (out.empty() || trailing) out += "/";
  return out;
}

bool has_namespace_prefix(const std::string& s) {
  auto sep = [](char c) { return c == '/' || c == '\\'; };
  // The length is tested first so that the four characters may be read. Either slash counts, so
  // //./ is a prefix as well.
  return s.size() >= 4 && sep(s[0]) && sep(s[1]) && (s[2] == '.' || s[2] == '?') && sep(s[3]);
}

class NameFuzz : public ::testing::Test {
 protected:
  void SetUp() override {
    char tmpl[] = "/tmp/plat_fuzz_XXXXXX";
    ASSERT_NE(mkdtemp(tmpl), nullptr);
    dir_ = tmpl;
    // With a null buffer getcwd allocates the result, which TearDown frees. It has to be read
    // before chdir so that the old directory can be restored.
    old_cwd_ = getcwd(nullptr, 0);
    ASSERT_EQ(chdir(dir_.c_str()), 0);
  }
  void TearDown() override {
    if (old_cwd_) (void)!chdir(old_cwd_);
    std::free(old_cwd_);
    // FTW_DEPTH delivers the contents of a directory before the directory itself, which remove
    // needs; FTW_PHYS keeps the walk from following symbolic links out of the tree.
    nftw(dir_.c_str(), [](const char* p, const struct stat*, int, FTW*) { return remove(p); }, 16,
         FTW_DEPTH | FTW_PHYS);
  }
  std::string dir_;
  char* old_cwd_ = nullptr;
};

TEST_F(NameFuzz, FullPathAgreesWithReferenceAndStaysInBuffer) {
  Rng r{0x9E3779B97F4A7C15ull};
  char host[64];
  for (int iter = 0; iter < 20000; ++iter) {
    std::string name = random_name(r);
    char buf[600];
    std::memset(buf, '#', sizeof buf);
    // The size is between 1 and 400 and the array has 600 bytes, so buf[size] is inside the array
    // and still holds '#' unless the call wrote too far.
    std::uint32_t size = 1 + r.below(400);
    char* part = nullptr;
    std::uint32_t n = plat::full_path_name(name.c_str(), size, buf, &part);
    ASSERT_EQ(buf[size], '#') << "wrote past the buffer for \"" << name << "\"";
    if (name.empty()) {
      ASSERT_EQ(n, 0u);
      continue;
    }
    // The layer's own translation decides what is a device, so the reference folding needs no list
    // of device names.
    bool device = plat::host_file_name(name.c_str(), host, sizeof host) > 0 &&
                  std::strncmp(host, "/dev/", 5) == 0;
    // The prefix is not part of the full name. If nothing follows it, the name counts as empty and
    // the result is 0.
    std::string bare = has_namespace_prefix(name) ? name.substr(4) : name;
    if (!device && bare.empty()) {
      ASSERT_EQ(n, 0u) << name;
      continue;
    }
    std::string want = device ? name : reference_full_path(dir_, bare);
    // The extra 1 is for the terminating zero. A full name of 30 characters fits in 31 bytes and
    // returns 30; with a size of 30 the call returns 31 and leaves the buffer untouched.
    if (want.size() + 1 > size) {
      ASSERT_EQ(n, want.size() + 1) << name;
      ASSERT_EQ(buf[0], '#') << name;
      continue;
    }
    ASSERT_EQ(n, want.size()) << name;
    ASSERT_EQ(std::string(buf), want) << name;
    if (!device) {
      // A name ending with a separator has no file part; otherwise the part starts after the last
      // slash.
      if (want.back() == '/')
        ASSERT_EQ(part, nullptr) << name;
      else
        ASSERT_STREQ(part, want.substr(want.rfind('/') + 1).c_str()) << name;
    }
  }
}

TEST_F(NameFuzz, OpenAndQueryOfRandomNamesNeverCrash) {
  Rng r{12345};
  for (int iter = 0; iter < 3000; ++iter) {
    std::string name = random_name(r);
    (void)plat::file_attributes(name.c_str());
    // Opening only what exists: nothing is created. Serial and printer
    // ports are left alone.
    char host[64];
    // The translation shows where the name would lead before anything is opened.
    if (plat::host_file_name(name.c_str(), host, sizeof host) > 0 &&
        (std::strncmp(host, "/dev/tty", 8) == 0 || std::strncmp(host, "/dev/lp", 7) == 0))
      continue;
    plat::Handle h =
        plat::open_file(name.c_str(), plat::kGenericRead, 7, plat::kOpenExisting, 0);
    if (h != plat::kInvalidHandle) {
      // Numbers 0 to 2 are the standard streams. Getting one of them here would make the close
      // below shut a stream of the test program.
      EXPECT_GT(h, 2) << name;
      plat::close_file(h);
    } else {
      // A failed open has to leave a reason behind.
      EXPECT_NE(plat::last_error(), 0u) << name;
    }
    // Eight bytes are too few for many of the names, which exercises the path for results that do
    // not fit.
    char small[8];
    (void)plat::host_file_name(name.c_str(), small, sizeof small);
  }
  // Names such as NUL came up in the loop; the null device must still be a character device
  // afterwards.
  struct stat st;
  ASSERT_EQ(::stat("/dev/null", &st), 0);
  EXPECT_TRUE(S_ISCHR(st.st_mode));
}

}  // namespace
