// Console control events. The signals that stand for them are caught by a
// handler that first offers the event to the hook, which runs at once on
// the interrupted thread, and otherwise only writes the signal number into
// a pipe; a thread of our own reads the pipe and runs the registered
// handlers, so that they may take locks, write reports and end the process
// as on any other thread.
#include <dlfcn.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <cerrno>

#include "platform/platform.h"

namespace plat {

namespace {

struct EventSignal {
  int signo;
  std::uint32_t event;
};

constexpr EventSignal kEventSignals[] = {
    {SIGINT, kCtrlCEvent}, {SIGQUIT, kCtrlBreakEvent}, {SIGHUP, kCtrlCloseEvent},
    {SIGTERM, kCtrlCloseEvent}};

constexpr int kMaxHandlers = 16;
constexpr std::size_t kDeliveryStack = 1u << 20;

// Lock-free so that a fork can never leave it held.
std::atomic<ConsoleHandler> g_handlers[kMaxHandlers];
std::atomic<int> g_handler_count{0};

// 0 not started, 1 starting, 2 running (signals caught, thread up).
std::atomic<int> g_state{0};
std::atomic<int> g_read_fd{-1};
std::atomic<int> g_write_fd{-1};

std::atomic<ConsoleEventHook> g_hook{nullptr};

std::uint32_t event_of_signal(int signo) {
  for (const EventSignal& s : kEventSignals)
    if (s.signo == signo) return s.event;
  return 0xFF;
}

// The default action of the signal: the process ends as if it had not been
// caught at all.
void default_action(int signo) {
  ::signal(signo, SIG_DFL);
  ::kill(::getpid(), signo);
}

void deliver(int signo) {
  const std::uint32_t event = event_of_signal(signo);
  for (int i = g_handler_count.load() - 1; i >= 0; --i) {
    ConsoleHandler h = g_handlers[i].load();
    if (h && h(event)) return;
  }
  default_action(signo);
}

// Set by the reading thread once it runs our code; see start_delivery.
std::atomic<bool> g_delivery_up{false};

void* delivery_main(void* arg) {
  int fd = static_cast<int>(reinterpret_cast<std::intptr_t>(arg));
  g_delivery_up.store(true);
  for (;;) {
    unsigned char signo;
    ssize_t n = ::read(fd, &signo, 1);
    if (n == 1) deliver(signo);
    else if (n < 0 && errno == EINTR) continue;
    else return nullptr;
  }
}

// Async-signal-safe: the hook, then one write into the pipe, or the
// default action when no thread is there to read it. When the pipe is full
// the reading thread is still busy with earlier events and this one is
// dropped.
void on_signal(int signo) {
  int saved = errno;
  ConsoleEventHook hook = g_hook.load(std::memory_order_acquire);
  if (hook && hook(event_of_signal(signo), signo)) {
    errno = saved;
    return;
  }
  int fd = g_write_fd.load(std::memory_order_relaxed);
  unsigned char byte = static_cast<unsigned char>(signo);
  if (fd < 0)
    default_action(signo);
  else
    (void)!::write(fd, &byte, 1);
  errno = saved;
}

// Opens the pipe and starts the reading thread with every signal blocked,
// so that the signals go to the program's own threads. Returns once the
// thread runs: a fork while it is still being set up could leave a lock of
// the thread start-up held in the child, where the child's own reading
// thread would wait for it forever.
bool start_delivery() {
  g_delivery_up.store(false);
  int fds[2];
  if (::pipe2(fds, O_CLOEXEC) != 0) return false;
  ::fcntl(fds[1], F_SETFL, O_NONBLOCK);
  pthread_attr_t attr;
  pthread_attr_init(&attr);
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  pthread_attr_setstacksize(&attr, kDeliveryStack);
  sigset_t all, old;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &old);
  pthread_t thread;
  int rc = pthread_create(&thread, &attr, delivery_main,
                          reinterpret_cast<void*>(static_cast<std::intptr_t>(fds[0])));
  pthread_sigmask(SIG_SETMASK, &old, nullptr);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    ::close(fds[0]);
    ::close(fds[1]);
    return false;
  }
  g_read_fd.store(fds[0]);
  g_write_fd.store(fds[1]);
  while (!g_delivery_up.load()) yield_thread();
  return true;
}

// A forked child has no reading thread and shares the parent's pipe: give
// it a pipe and a thread of its own.
void after_fork_in_child() {
  if (g_state.load() != 2) return;
  int old_read = g_read_fd.exchange(-1), old_write = g_write_fd.exchange(-1);
  if (old_read >= 0) ::close(old_read);
  if (old_write >= 0) ::close(old_write);
  start_delivery();
}

// Catches the signals whose disposition is still the default one.
void catch_signals() {
  for (const EventSignal& s : kEventSignals) {
    struct sigaction now {};
    if (::sigaction(s.signo, nullptr, &now) != 0 || now.sa_handler != SIG_DFL) continue;
    struct sigaction sa {};
    sa.sa_handler = on_signal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(s.signo, &sa, nullptr);
  }
}

// The delivery thread runs our code for the life of the process: the library
// must never be unloaded under it.
void pin_library() {
  Dl_info info{};
  if (::dladdr(reinterpret_cast<void*>(&pin_library), &info) == 0 || !info.dli_fname) return;
  ::dlopen(info.dli_fname, RTLD_LAZY | RTLD_NOLOAD | RTLD_NODELETE);
}

bool install() {
  int expected = 0;
  if (g_state.compare_exchange_strong(expected, 1)) {
    pin_library();
    if (!start_delivery()) {
      g_state.store(0);
      return false;
    }
    pthread_atfork(nullptr, nullptr, after_fork_in_child);
    catch_signals();
    g_state.store(2);
    return true;
  }
  while (g_state.load() == 1) yield_thread();
  return g_state.load() == 2;
}

}  // namespace

bool set_console_event_hook(ConsoleEventHook hook) {
  if (!install()) return false;
  g_hook.store(hook, std::memory_order_release);
  return true;
}

static_assert(sizeof(sigset_t) <= sizeof(ConsoleSignalHold::old_mask));

void hold_console_signals(ConsoleSignalHold* hold) {
  sigset_t set, old;
  sigemptyset(&set);
  for (const EventSignal& e : kEventSignals) sigaddset(&set, e.signo);
  hold->held = ::pthread_sigmask(SIG_BLOCK, &set, &old) == 0;
  if (hold->held) std::memcpy(hold->old_mask, &old, sizeof old);
}

void release_console_signals(const ConsoleSignalHold* hold) {
  if (!hold->held) return;
  sigset_t old;
  std::memcpy(&old, hold->old_mask, sizeof old);
  ::pthread_sigmask(SIG_SETMASK, &old, nullptr);
}

void end_as_console_event(int how) {
  struct sigaction sa {};
  sa.sa_handler = SIG_DFL;
  sigemptyset(&sa.sa_mask);
  ::sigaction(how, &sa, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, how);
  ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  ::raise(how);
  // A signal whose default action does not end the process (none of ours):
  // end as a shell reports a process killed by it.
  ::_exit(128 + how);
}

bool add_console_handler(ConsoleHandler handler) {
  if (!handler || !install()) return false;
  int slot = g_handler_count.load();
  do {
    if (slot >= kMaxHandlers) return false;
  } while (!g_handler_count.compare_exchange_weak(slot, slot + 1));
  g_handlers[slot].store(handler);
  return true;
}

}  // namespace plat
