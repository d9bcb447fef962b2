// Runs a scenario in a child process and hands back what it wrote and how
// it ended, so that tests can check reports and exit statuses of paths that
// end the process.
#pragma once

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

}  // namespace zt
