// Keeping outside programs and exchange files inside the life of the
// process: programs are started with the parent-death signal set, their
// process groups and the private exchange files are recorded in fixed
// tables, and a terminating signal ends those groups and removes those
// files before the process ends with the signal's default action.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstddef>
#include <cstring>

#include "library/io/external.h"

extern char **environ;

namespace kovo_library {
namespace kovo {

  namespace {

    // Slots filled and emptied by the threads that own them, read by the
    // signal handler: a slot is read only while its state is 'ready'.
    enum slot_state { slot_free = 0, slot_busy = 1, slot_ready = 2 };

    constexpr int path_slots = 64, path_length = 4096, child_slots = 64;

    struct path_slot {
      std::atomic<int> state{ slot_free };
      bool folder = false;
      char path[path_length];
    };

    path_slot path_table[path_slots];
    std::atomic<pid_t> child_table[child_slots];

    // Removes the entries of an open folder, and empty subfolders; repeated
    // until a pass removes nothing, since removing while reading may skip
    // entries. System calls only (usable in a signal handler).
    void empty_folder(int fd) {
      alignas(8) char buffer[4096];
      for (int pass = 0; pass < 64; ++pass) {
        if (lseek(fd, 0, SEEK_SET) < 0) return;
        bool removed = false;
        for (;;) {
          const long n = syscall(SYS_getdents64, fd, buffer, sizeof(buffer));
          if (n <= 0) break;
          for (long at = 0; at < n;) {
            struct entry_head {
              unsigned long long ino;
              long long off;
              unsigned short reclen;
              unsigned char type;
              char name[1];
            };
            const entry_head *const e = reinterpret_cast<const entry_head *>(buffer + at);
            at += e->reclen;
            const char *const name = buffer + (at - e->reclen) + offsetof(entry_head, name);
            if (!std::strcmp(name, ".") || !std::strcmp(name, "..")) continue;
            if (!unlinkat(fd, name, 0) || !unlinkat(fd, name, AT_REMOVEDIR)) removed = true;
          }
        }
        if (!removed) return;
      }
    }

    void remove_recorded_paths() {
      for (path_slot &slot : path_table) {
        if (slot.state.load() != slot_ready) continue;
        if (slot.folder) {
          const int fd = open(slot.path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
          if (fd >= 0) {
            empty_folder(fd);
            close(fd);
          }
          rmdir(slot.path);
        } else {
          unlink(slot.path);
        }
      }
    }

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

    int record_path(const std::string &path, bool folder) {
      if (path.size() >= (std::size_t)path_length) return -1;
      for (int k = 0; k < path_slots; ++k) {
        int expected = slot_free;
        if (!path_table[k].state.compare_exchange_strong(expected, slot_busy)) continue;
        std::memcpy(path_table[k].path, path.c_str(), path.size() + 1);
        path_table[k].folder = folder;
        path_table[k].state.store(slot_ready);
        return k;
      }
      return -1;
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

    [[noreturn]] void start_program(const char *program, char *const *argv, const child_stream streams[3],
                                    pid_t parent) {
      if (prctl(PR_SET_PDEATHSIG, SIGKILL) || getppid() != parent) _exit(127);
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
      execve(program, argv, environ);
      _exit(127);
    }

    // The first child: leader of the program's process group, it starts the
    // program and waits. When this process ends, even killed, the kernel
    // tells it (parent-death signal), and it kills the whole group, so that
    // what the program started ends too (the parent-death signal itself
    // reaches only the direct child). Otherwise it ends as the program did.
    // System calls only: it is a copy of a process that has threads.
    [[noreturn]] void guard_program(const char *program, char *const *argv, const child_stream streams[3],
                                    pid_t parent) {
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
      if (pid == 0) start_program(program, argv, streams, guard);
      if (pid < 0) _exit(127);
      for (;;) {
        int sig = 0;
        if (sigwait(&watched, &sig)) continue;
        if (sig == SIGUSR1) kill(0, SIGKILL);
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

  bool record_exchange_path(const std::string &path, bool folder) { return record_path(path, folder) >= 0; }

  void forget_exchange_path(const std::string &path) {
    for (path_slot &slot : path_table) {
      int expected = slot_ready;
      if (!slot.state.compare_exchange_strong(expected, slot_busy)) continue;
      slot.state.store(path == slot.path ? slot_free : slot_ready);
      if (path == slot.path) return;
    }
  }

  pid_t start_contained(const std::string &program, const std::vector<std::string> &argv,
                        const child_stream &in, const child_stream &out, const child_stream &err) {
    if (program.empty() || argv.empty()) return -1;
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
    if (pid == 0) guard_program(args[0], args.data(), streams, parent);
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
