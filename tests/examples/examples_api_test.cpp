// The main job: every example program listed in examples/ORDER runs in a
// fresh directory, and what it writes to standard output and to files is
// compared byte for byte with examples/expected/NAME.stdout and
// examples/expected/NAME.FILE.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string slurp(const std::string& path, bool* found = nullptr) {
  std::ifstream in(path, std::ios::binary);
  if (found) *found = static_cast<bool>(in);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::vector<std::string> example_names() {
  std::vector<std::string> names;
  std::ifstream in(std::string(ZZ_SOURCE_DIR) + "/examples/ORDER");
  for (std::string line; std::getline(in, line);)
    if (!line.empty()) names.push_back(line);
  return names;
}

// Runs the example in `dir` with its standard output sent to dir/stdout.
int run_in(const std::string& name, const std::string& dir) {
  const std::string exe = std::string(ZZ_BINARY_DIR) + "/examples/" + name;
  pid_t pid = fork();
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(127);
    std::freopen("stdout", "w", stdout);
    execl(exe.c_str(), name.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  int st = 0;
  waitpid(pid, &st, 0);
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

TEST(Examples, OutputMatchesExpectedBytes) {
  const std::string expected = std::string(ZZ_SOURCE_DIR) + "/examples/expected/";
  for (const std::string& name : example_names()) {
    char dir[] = "/tmp/zz_example_XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    EXPECT_EQ(run_in(name, dir), 0) << name;
    bool has_stdout = false;
    std::string want = slurp(expected + name + ".stdout", &has_stdout);
    if (has_stdout) EXPECT_EQ(slurp(std::string(dir) + "/stdout"), want) << name;
    // Every other file the example left must match its expected copy.
    DIR* d = opendir(dir);
    while (dirent* e = readdir(d)) {
      std::string f = e->d_name;
      if (f == "." || f == "..") continue;
      const std::string path = std::string(dir) + "/" + f;
      if (f != "stdout") {
        bool found = false;
        std::string want_file = slurp(expected + name + "." + f, &found);
        EXPECT_TRUE(found) << name << " wrote " << f << " with no expected copy";
        if (found) EXPECT_EQ(slurp(path), want_file) << name << " " << f;
      }
      std::remove(path.c_str());
    }
    closedir(d);
    rmdir(dir);
  }
}

}  // namespace
