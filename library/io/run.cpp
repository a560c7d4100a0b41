// Running outside programs for the converters of this family: looked up in
// PATH and started with an argument vector (never through a shell), with
// their standard streams redirected; and new temporary files.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "library/io/io_internal.h"

extern char **environ;

namespace kovo_library {
namespace kovo {
namespace io_detail {

  namespace {

    // Starts the program with its standard output opened on 'stdout_path',
    // or made a copy of 'stdout_fd', or the caller's own; waits for it.
    bool spawn_and_wait(const std::vector<std::string> &argv, const char *stdout_path, int stdout_fd,
                        bool own_stdin) {
      if (argv.empty() || argv[0].empty()) return false;
      std::vector<char *> args;
      for (const std::string &a : argv) args.push_back(const_cast<char *>(a.c_str()));
      args.push_back(nullptr);

      posix_spawn_file_actions_t actions;
      if (posix_spawn_file_actions_init(&actions)) return false;
      if (!own_stdin) posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
      if (stdout_path) posix_spawn_file_actions_addopen(&actions, 1, stdout_path, O_WRONLY | O_CREAT | O_TRUNC, 0666);
      else if (stdout_fd >= 0 && stdout_fd != 1) posix_spawn_file_actions_adddup2(&actions, stdout_fd, 1);
      else std::fflush(stdout);
      posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
      pid_t pid = 0;
      const int err = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
      posix_spawn_file_actions_destroy(&actions);
      if (err) return false;
      int status = 0;
      while (waitpid(pid, &status, 0) < 0)
        if (errno != EINTR) return false;
      return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

  } // namespace

  bool run_program(const std::vector<std::string> &argv, const char *stdout_path, bool own_stdin) {
    return spawn_and_wait(argv, stdout_path, -1, own_stdin);
  }

  bool run_program(const std::vector<std::string> &argv, std::FILE *out) {
    if (!out || std::fflush(out)) return false;
    return spawn_and_wait(argv, nullptr, fileno(out), false);
  }

  std::string make_temporary_file(const std::string &extension) {
    std::string name = std::string(kovo::temporary_path()) + "/kovo_XXXXXX";
    int suffix = 0;
    if (!extension.empty()) {
      name += "." + extension;
      suffix = (int)extension.size() + 1;
    }
    std::vector<char> buf(name.begin(), name.end());
    buf.push_back(0);
    const int fd = mkstemps(buf.data(), suffix);
    if (fd < 0)
      throw KovoIOException("kovo::temporary_path(): Failed to locate path for writing temporary files.\n");
    close(fd);
    return std::string(buf.data());
  }

} // namespace io_detail
} // namespace kovo
} // namespace kovo_library
