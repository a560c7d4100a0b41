// Keeping outside programs and exchange files inside the life of the
// process: programs are started with the parent-death signal set (and,
// for the converters, under resource limits), their process groups are
// recorded in a fixed table beside that of the exchange paths
// (library/core/exchange_paths.h), and a terminating signal ends those
// groups and removes those paths before the process ends with the
// signal's default action.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <ctime>

#include "library/io/external.h"

extern char **environ;

namespace kovo_library {
namespace kovo {

  namespace {

    constexpr int child_slots = 64;

    std::atomic<pid_t> child_table[child_slots];

    void end_recorded_children() {
      for (std::atomic<pid_t> &slot : child_table) {
        const pid_t pid = slot.load();
        if (pid > 0) kill(-pid, SIGKILL);
      }
    }

    void on_terminating_signal(int sig) {
      const int saved = errno;
      end_recorded_children();
      remove_recorded_paths();
      // The default action ends the process when the handler returns.
      signal(sig, SIG_DFL);
      sigset_t set;
      sigemptyset(&set);
      sigaddset(&set, sig);
      raise(sig);
      sigprocmask(SIG_UNBLOCK, &set, nullptr);
      errno = saved;
    }

    // Opens 'path' on descriptor 'target' (system calls only).
    bool open_on(int target, const char *path, int flags) {
      const int fd = open(path, flags, 0666);
      if (fd < 0) return false;
      if (fd == target) return true;
      const bool ok = dup2(fd, target) >= 0;
      close(fd);
      return ok;
    }

    // Sets up a descriptor of the child (system calls only).
    bool set_stream(int target, const child_stream &s) {
      switch (s.kind) {
      case child_stream::keep: return true;
      case child_stream::discard: return open_on(target, "/dev/null", target ? O_WRONLY : O_RDONLY);
      case child_stream::file: return open_on(target, s.name, O_WRONLY | O_CREAT | O_TRUNC);
      default: return s.fd == target || dup2(s.fd, target) >= 0;
      }
    }

    // What start_program() needs of the limits, made before the fork.
    struct prepared_limits {
      char *const *environment = nullptr; // null: this process's
      rlim_t address_space = RLIM_INFINITY, file_size = RLIM_INFINITY, cpu_seconds = RLIM_INFINITY;
    };

    // Lowers one resource limit (never raises it; system calls only).
    bool lower_limit(int resource, rlim_t value) {
      if (value == RLIM_INFINITY) return true;
      struct rlimit current;
      if (getrlimit(resource, &current)) return false;
      if (current.rlim_max != RLIM_INFINITY && current.rlim_max < value) value = current.rlim_max;
      if (current.rlim_cur != RLIM_INFINITY && current.rlim_cur < value) return true;
      current.rlim_cur = value;
      if (current.rlim_max == RLIM_INFINITY || current.rlim_max > value) current.rlim_max = value;
      return setrlimit(resource, &current) == 0;
    }

    [[noreturn]] void start_program(const char *program, char *const *argv, const child_stream streams[3],
                                    pid_t parent, const prepared_limits &limits) {
      if (prctl(PR_SET_PDEATHSIG, SIGKILL) || getppid() != parent) _exit(127);
      if (!lower_limit(RLIMIT_AS, limits.address_space) || !lower_limit(RLIMIT_FSIZE, limits.file_size) ||
          !lower_limit(RLIMIT_CPU, limits.cpu_seconds))
        _exit(127);
      // The program starts with the usual signal setup, whatever this
      // process ignores or blocks.
      for (int sig : { SIGXFSZ, SIGPIPE, SIGCHLD, SIGUSR1 }) signal(sig, SIG_DFL);
      sigset_t none;
      sigemptyset(&none);
      sigprocmask(SIG_SETMASK, &none, nullptr);
      // Copies first, so that a descriptor to copy is not replaced before.
      for (int k = 0; k < 3; ++k)
        if (streams[k].kind == child_stream::descriptor && !set_stream(k, streams[k])) _exit(127);
      for (int k = 0; k < 3; ++k)
        if (streams[k].kind != child_stream::descriptor && !set_stream(k, streams[k])) _exit(127);
      execve(program, argv, limits.environment ? limits.environment : environ);
      _exit(127);
    }

    // This process (a guard) has lost its parent, killed perhaps: a
    // process of its own, out of the group, kills the group, waits until
    // its processes are gone and removes the paths that the parent had
    // recorded when it started the guard (its exchange folders and staging
    // files), which nothing else would remove now. System calls only.
    void end_orphaned_group() {
      const pid_t group = getpid();
      const pid_t cleaner = fork();
      if (cleaner != 0) {
        // Ended by the cleaner's signal; by its own when there is no cleaner.
        if (cleaner > 0) waitpid(cleaner, nullptr, 0);
        kill(0, SIGKILL);
        _exit(127);
      }
      setpgid(0, 0);
      kill(-group, SIGKILL);
      const struct timespec pause = { 0, 1000000 };
      for (int k = 0; k < 2000 && kill(-group, 0) == 0; ++k) nanosleep(&pause, nullptr);
      remove_recorded_paths();
      _exit(0);
    }

    // The first child: leader of the program's process group, it starts the
    // program and waits. When this process ends, even killed, the kernel
    // tells it (parent-death signal), and it kills the whole group, so that
    // what the program started ends too (the parent-death signal itself
    // reaches only the direct child). Otherwise it ends as the program did.
    // System calls only: it is a copy of a process that has threads.
    [[noreturn]] void guard_program(const char *program, char *const *argv, const child_stream streams[3],
                                    pid_t parent, const prepared_limits &limits) {
      setpgid(0, 0);
      signal(SIGCHLD, SIG_DFL);
      sigset_t watched;
      sigemptyset(&watched);
      sigaddset(&watched, SIGCHLD);
      sigaddset(&watched, SIGUSR1);
      sigprocmask(SIG_BLOCK, &watched, nullptr);
      if (prctl(PR_SET_PDEATHSIG, SIGUSR1) || getppid() != parent) _exit(127);
      const pid_t guard = getpid();
      const pid_t pid = fork();
      if (pid == 0) start_program(program, argv, streams, guard, limits);
      if (pid < 0) _exit(127);
      for (;;) {
        int sig = 0;
        if (sigwait(&watched, &sig)) continue;
        if (sig == SIGUSR1) end_orphaned_group();
        int status = 0;
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done != pid) continue;
        if (WIFEXITED(status)) _exit(WEXITSTATUS(status));
        // Ended by a signal: this process ends by the same one.
        const int ending = WTERMSIG(status);
        signal(ending, SIG_DFL);
        sigset_t only;
        sigemptyset(&only);
        sigaddset(&only, ending);
        sigprocmask(SIG_UNBLOCK, &only, nullptr);
        raise(ending);
        _exit(128 + ending);
      }
    }

  } // namespace

  void contain_process() {
    signal(SIGXFSZ, SIG_IGN);
    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_handler = on_terminating_signal;
    sigemptyset(&action.sa_mask);
    for (int sig : { SIGTERM, SIGINT, SIGHUP }) sigaddset(&action.sa_mask, sig);
    for (int sig : { SIGTERM, SIGINT, SIGHUP }) {
      struct sigaction old;
      // A signal ignored by whoever started the process stays ignored.
      if (!sigaction(sig, nullptr, &old) && old.sa_handler == SIG_IGN) continue;
      sigaction(sig, &action, nullptr);
    }
  }

  pid_t start_contained(const std::string &program, const std::vector<std::string> &argv,
                        const child_stream &in, const child_stream &out, const child_stream &err,
                        const child_limits *limits) {
    if (program.empty() || argv.empty()) return -1;
    prepared_limits prepared;
    std::vector<char *> environment;
    if (limits) {
      for (const std::string &entry : limits->environment) environment.push_back(const_cast<char *>(entry.c_str()));
      environment.push_back(nullptr);
      prepared.environment = environment.data();
      const auto value = [](unsigned long long v) { return v ? (rlim_t)v : RLIM_INFINITY; };
      prepared.address_space = value(limits->address_space);
      prepared.file_size = value(limits->file_size);
      prepared.cpu_seconds = value(limits->cpu_seconds);
    }
    std::vector<char *> args;
    args.push_back(const_cast<char *>(program.c_str()));
    for (std::size_t k = 1; k < argv.size(); ++k) args.push_back(const_cast<char *>(argv[k].c_str()));
    args.push_back(nullptr);
    const child_stream streams[3] = { in, out, err };
    const pid_t parent = getpid();
    // The signals that end the process wait until the child is recorded.
    sigset_t ending, previous;
    sigemptyset(&ending);
    for (int sig : { SIGTERM, SIGINT, SIGHUP }) sigaddset(&ending, sig);
    pthread_sigmask(SIG_BLOCK, &ending, &previous);
    const pid_t pid = fork();
    if (pid == 0) guard_program(args[0], args.data(), streams, parent, prepared);
    if (pid > 0) {
      // Set here too, so that the group exists before it can be killed.
      setpgid(pid, pid);
      bool recorded = false;
      for (std::atomic<pid_t> &slot : child_table) {
        pid_t expected = 0;
        if (slot.compare_exchange_strong(expected, pid)) {
          recorded = true;
          break;
        }
      }
      (void)recorded;
    }
    pthread_sigmask(SIG_SETMASK, &previous, nullptr);
    return pid;
  }

  void forget_contained(pid_t pid) {
    if (pid <= 0) return;
    for (std::atomic<pid_t> &slot : child_table) {
      pid_t expected = pid;
      if (slot.compare_exchange_strong(expected, 0)) return;
    }
  }

} // namespace kovo
} // namespace kovo_library
