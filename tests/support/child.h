// Runs a scenario in a child process and hands back what it wrote and how
// it ended, so that tests can check reports and exit statuses of paths that
// end the process.
#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <vector>

namespace zt {

struct ChildResult {
  std::string out;   // bytes written to standard output
  std::string err;   // bytes written to standard error
  int status = -1;   // exit status (low 8 bits), or -1 when killed by a signal
  int signal = 0;    // the signal that ended the child, 0 when it exited
  bool exited() const { return signal == 0; }
};

// Forks, runs body with standard output and standard error sent to pipes
// (and standard input from `input`), and exits with status 0 if body
// returns. Environment changes in `env` (NAME=VALUE, or NAME alone to unset)
// are made in the child before body runs.
ChildResult run_child(const std::function<void()>& body, const std::string& input = "",
                      const std::vector<std::string>& env = {});

// Child processes a test forks itself. Each child is killed if the test
// process dies first (a hang ended by the test's timeout, a crash), and
// every child still known when the group goes out of scope (a failed
// ASSERT returned early) is killed and reaped, so none outlives its test.
class ChildGroup {
 public:
  ChildGroup() = default;
  ChildGroup(const ChildGroup&) = delete;
  ChildGroup& operator=(const ChildGroup&) = delete;
  ~ChildGroup();

  // Forks as fork() does: 0 in the child, the child's id in this process,
  // -1 when no process could be made. The child ends with _exit.
  pid_t fork();
  // Waits for one child of the group; returns its wait status, or -1 when
  // it is not a child of the group.
  int wait(pid_t pid);
  // Waits for every child of the group.
  void wait_all();

 private:
  std::vector<pid_t> pids_;
};

// Waits for the child `pid` through interrupted waits; its wait status, or
// -1 when there is no such child.
int wait_child(pid_t pid);

}  // namespace zt
