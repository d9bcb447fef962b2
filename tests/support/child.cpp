/*
 * Forks child processes for tests and collects how they ended. run_child joins three pipes to the
 * child's standard streams, runs the body there, drains the output in the parent and then turns
 * the wait status into an exit status or a signal. ChildGroup holds the ids of children forked
 * through it until they are waited for, and its destructor kills and reaps the rest.
 */
#include "support/child.h"

#include <poll.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace zt {

namespace {

void apply_env(const std::vector<std::string>& env) {
  for (const std::string& e : env) {
    auto eq = e.find('=');
    if (eq == std::string::npos)
      unsetenv(e.c_str());
    else
      setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
  }
}

// In a freshly forked child: die with the parent. A parent that died
// before the request took effect is caught by the second test.
void follow_parent(pid_t parent) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  if (getppid() != parent) _exit(127);
}

// Reads both pipes to their end, feeding `input` to the child's stdin.
void drain(int out_fd, int err_fd, int in_fd, const std::string& input, ChildResult& r) {
  size_t fed = 0;
  if (input.empty()) { close(in_fd); in_fd = -1; }
  char buf[65536];
  while (out_fd >= 0 || err_fd >= 0) {
    // poll ignores an entry whose descriptor is negative, so a stream set to -1 after closing
    // keeps its place in the array.
    pollfd fds[3] = {{out_fd, POLLIN, 0}, {err_fd, POLLIN, 0}, {in_fd, POLLOUT, 0}};
    if (poll(fds, 3, -1) < 0) continue;
    for (int i = 0; i < 2; ++i) {
      int& fd = i == 0 ? out_fd : err_fd;
      if (fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      ssize_t n = read(fd, buf, sizeof buf);
      if (n <= 0) { close(fd); fd = -1; continue; }
      (i == 0 ? r.out : r.err).append(buf, static_cast<size_t>(n));
    }
    if (in_fd >= 0 && (fds[2].revents & (POLLOUT | POLLERR | POLLHUP))) {
      ssize_t n = write(in_fd, input.data() + fed, input.size() - fed);
      if (n > 0) fed += static_cast<size_t>(n);
      if (n <= 0 || fed == input.size()) { close(in_fd); in_fd = -1; }
    }
  }
  if (in_fd >= 0) close(in_fd);
}

}  // namespace

ChildResult run_child(const std::function<void()>& body, const std::string& input,
                      const std::vector<std::string>& env) {
  int out[2], err[2], in[2];
  if (pipe(out) || pipe(err) || pipe(in)) std::abort();
  // Text still buffered at the fork would be copied into the child and written a second time by
  // the child's own flush.
  std::fflush(nullptr);
  const pid_t parent = getpid();
  pid_t pid = ::fork();
  if (pid < 0) std::abort();
  if (pid == 0) {
    follow_parent(parent);
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    close(in[0]); close(in[1]); close(out[0]); close(out[1]); close(err[0]); close(err[1]);
    apply_env(env);
    body();
    std::fflush(nullptr);
    _exit(0);
  }
  // A pipe ends only when no writer is left, so drain would never return while this process held
  // out[1] or err[1].
  close(in[0]); close(out[1]); close(err[1]);
  ChildResult r;
  // Draining comes before waiting, because a child that fills a pipe blocks until someone reads
  // it.
  drain(out[0], err[0], in[1], input, r);
  const int st = wait_child(pid);  // -1 (no status) leaves status -1, signal 0
  if (st != -1 && WIFEXITED(st)) {
    r.status = WEXITSTATUS(st);
  } else if (st != -1 && WIFSIGNALED(st)) {
    r.signal = WTERMSIG(st);
  }
  return r;
}

int wait_child(pid_t pid) {
  int st = 0;
  while (waitpid(pid, &st, 0) < 0) {
    if (errno != EINTR) return -1;
  }
  return st;
}

ChildGroup::~ChildGroup() {
  for (pid_t p : pids_) kill(p, SIGKILL);
  wait_all();
}

pid_t ChildGroup::fork() {
  std::fflush(nullptr);
  const pid_t parent = getpid();
  const pid_t pid = ::fork();
  if (pid == 0) {
    follow_parent(parent);
  } else if (pid > 0) {
    pids_.push_back(pid);
  }
  return pid;
}

int ChildGroup::wait(pid_t pid) {
  auto it = std::find(pids_.begin(), pids_.end(), pid);
  if (it == pids_.end()) return -1;
  // The id leaves the list before the wait, so the destructor cannot signal a number that the
  // system has since given to another process.
  pids_.erase(it);
  return wait_child(pid);
}

void ChildGroup::wait_all() {
  while (!pids_.empty()) wait(pids_.back());
}

}  // namespace zt
