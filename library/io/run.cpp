// Running outside programs for the converters of this family: looked up in
// PATH and started with an argument vector (never through a shell), with
// their standard streams redirected, under limits, inside an exchange
// folder, and the calling thread's abort flag watched; the private exchange folders and the outputs that replace their
// target only once a converter has written them.
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "library/core/abort.h"
#include "library/io/external.h"
#include "library/io/io_internal.h"

extern char **environ;

namespace kovo_library {
namespace kovo {

  namespace {

    // The innermost exchange folder of the calling thread, where the
    // converters it starts keep their own temporary files.
    thread_local const io_detail::exchange_folder *current_exchange = nullptr;

    constexpr unsigned long long gib = 1ULL << 30;
    // What a converter may use: far more than any real photo needs, far less
    // than a crafted file would make it take (a huge page declared in a few
    // bytes). Memory and disk are bounded by the converters' own budgets
    // (their pixel caches) and by the limits of the process (its address
    // space, the size of each file it writes); time by its processor time.
    constexpr unsigned long long converter_memory = 2 * gib, converter_disk = 4 * gib;
    constexpr unsigned long long converter_address_space = 8 * gib, converter_file_size = 4 * gib;
    constexpr unsigned long long converter_seconds = 300;

    // The environment of a converter: this process's, with the temporary
    // folder of every converter (and of the programs they start) in
    // 'work', and the converters' own budgets.
    std::vector<std::string> converter_environment(const std::string &work) {
      const std::string pixels = std::to_string((unsigned long long)io_detail::converter_pixel_budget);
      const std::string memory = std::to_string(converter_memory), disk = std::to_string(converter_disk);
      const std::vector<std::string> set = {
        "TMPDIR=" + work, "TMP=" + work, "TEMP=" + work,
        // ImageMagick
        "MAGICK_TEMPORARY_PATH=" + work, "MAGICK_AREA_LIMIT=" + pixels, "MAGICK_WIDTH_LIMIT=" + pixels,
        "MAGICK_HEIGHT_LIMIT=" + pixels, "MAGICK_MEMORY_LIMIT=" + memory, "MAGICK_MAP_LIMIT=" + memory,
        "MAGICK_DISK_LIMIT=" + disk, "MAGICK_TIME_LIMIT=" + std::to_string(converter_seconds),
        // GraphicsMagick
        "MAGICK_TMPDIR=" + work, "MAGICK_LIMIT_PIXELS=" + pixels, "MAGICK_LIMIT_WIDTH=" + pixels,
        "MAGICK_LIMIT_HEIGHT=" + pixels, "MAGICK_LIMIT_MEMORY=" + memory, "MAGICK_LIMIT_MAP=" + memory,
        "MAGICK_LIMIT_DISK=" + disk,
      };
      std::vector<std::string> res;
      for (char **e = environ; e && *e; ++e) {
        const std::string entry = *e;
        const std::string name = entry.substr(0, entry.find('=') + 1);
        bool replaced = false;
        for (const std::string &s : set) replaced = replaced || !s.compare(0, name.size(), name);
        if (!replaced) res.push_back(entry);
      }
      res.insert(res.end(), set.begin(), set.end());
      return res;
    }

    // Waits for the child; while it runs, the calling thread's abort flag is
    // polled, and when it is set the child's process group is killed and
    // KovoAbortException thrown. The exit status, or -1 after a signal.
    int wait_child(pid_t pid) {
      struct forget_at_end {
        pid_t pid;
        ~forget_at_end() { forget_contained(pid); }
      } forget{ pid };
      auto pause = std::chrono::microseconds(50);
      int status = 0;
      abort_poll poll(abort_poll::at_once);
      for (;;) {
        const pid_t done = waitpid(pid, &status, WNOHANG);
        if (done == pid) break;
        if (done < 0 && errno != EINTR) return -1;
        if (poll.is_raised()) {
          kill(-pid, SIGKILL);
          while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
          }
          poll(0);
        }
        std::this_thread::sleep_for(pause);
        if (pause < std::chrono::milliseconds(16)) pause *= 2;
      }
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    // Starts the program with its standard output opened on 'stdout_path',
    // or made a copy of 'stdout_fd', or discarded; waits for it. Its
    // standard error is discarded: what outside programs print never mixes
    // into the caller's output.
    int spawn_and_wait(const std::vector<std::string> &argv, const char *stdout_path, int stdout_fd,
                       bool own_stdin) {
      if (argv.empty() || argv[0].empty()) return -1;
      // Only the directories of PATH are searched (never the current folder).
      const std::string program = argv[0].find('/') == std::string::npos ? find_in_path(argv[0].c_str()) : argv[0];
      if (program.empty()) return -1;
      child_stream in, out, err;
      if (own_stdin) in.kind = child_stream::keep;
      if (stdout_path) {
        out.kind = child_stream::file;
        out.name = stdout_path;
      } else if (stdout_fd >= 0) {
        out.kind = child_stream::descriptor;
        out.fd = stdout_fd;
      }
      // The converter's own temporary files go into the caller's exchange
      // folder, or into one of the run's own.
      std::unique_ptr<io_detail::exchange_folder> own;
      if (!current_exchange) {
        try {
          own.reset(new io_detail::exchange_folder());
        } catch (KovoException &) {
          return -1;
        }
      }
      child_limits limits;
      limits.environment = converter_environment(current_exchange->path());
      limits.address_space = converter_address_space;
      limits.file_size = converter_file_size;
      limits.cpu_seconds = converter_seconds;
      std::fflush(stdout);
      const pid_t pid = start_contained(program, argv, in, out, err, &limits);
      if (pid < 0) return -1;
      return wait_child(pid);
    }

    std::string folder_of(const std::string &path) {
      const std::size_t slash = path.rfind('/');
      if (slash == std::string::npos) return ".";
      if (slash == 0) return "/";
      return path.substr(0, slash);
    }

    // Removes a folder and everything in it (no links followed).
    void remove_tree(const std::string &path) {
      if (DIR *const dir = opendir(path.c_str())) {
        while (const dirent *const entry = readdir(dir)) {
          const std::string name = entry->d_name;
          if (name == "." || name == "..") continue;
          const std::string full = path + "/" + name;
          struct stat info;
          if (!lstat(full.c_str(), &info) && S_ISDIR(info.st_mode)) remove_tree(full);
          else unlink(full.c_str());
        }
        closedir(dir);
      }
      rmdir(path.c_str());
    }

    // True when the file system holding 'path' has no free block left. An
    // outside program that runs out of room may still end with success
    // (ffmpeg does), so a result made on a full file system is not trusted.
    bool file_system_full(const std::string &path) {
      struct statvfs info;
      return statvfs(path.c_str(), &info) == 0 && info.f_bavail == 0;
    }

  } // namespace

  int run_silent(const std::vector<std::string> &argv, const char *stdout_path) {
    return spawn_and_wait(argv, stdout_path, -1, false);
  }

  namespace io_detail {

    bool run_program(const std::vector<std::string> &argv, const char *stdout_path, bool own_stdin) {
      return spawn_and_wait(argv, stdout_path, -1, own_stdin) == 0;
    }

    bool run_program(const std::vector<std::string> &argv, std::FILE *out) {
      if (!out || std::fflush(out)) return false;
      return spawn_and_wait(argv, nullptr, fileno(out), false) == 0;
    }

    std::string program_file(const char *filename) {
      const std::string name(filename ? filename : "");
      if (name.empty() || name[0] == '/') return name;
      return "./" + name;
    }

    bool has_content(const std::string &path) {
      struct stat info;
      return !stat(path.c_str(), &info) && S_ISREG(info.st_mode) && info.st_size > 0;
    }

    exchange_folder::exchange_folder() {
      std::string pattern = std::string(kovo::temporary_path()) + "/kovo_XXXXXX";
      std::vector<char> buf(pattern.begin(), pattern.end());
      buf.push_back(0);
      if (!mkdtemp(buf.data()))
        throw KovoIOException("kovo::temporary_path(): Failed to locate path for writing temporary files.\n");
      folder = buf.data();
      record_exchange_path(folder, true);
      enclosing = current_exchange;
      current_exchange = this;
    }

    exchange_folder::~exchange_folder() {
      current_exchange = enclosing;
      remove_tree(folder);
      forget_exchange_path(folder);
    }

    converted_output::converted_output(const char *filename, const exchange_folder &exchange)
        : target(filename), to_stdout(is_stdio_name(filename)) {
      const std::string ext = file_extension(filename);
      const std::string suffix = ext.empty() ? std::string() : "." + ext;
      if (to_stdout) {
        name = exchange.file("output" + suffix);
        return;
      }
      // The same rule as the native writers: a target that the caller may
      // not write is refused before any converter runs.
      require_writable_target(filename, "wb");
      // A link is written through, as the native writers do: the file it
      // names is replaced, the link stays. A dangling link is written
      // through by opening it, after the converter has made the result.
      struct stat link;
      if (!lstat(filename, &link) && S_ISLNK(link.st_mode)) {
        std::vector<char> resolved(PATH_MAX + 1, 0);
        if (!realpath(filename, resolved.data())) {
          name = exchange.file("output" + suffix);
          copy_into_place = true;
          return;
        }
        target = resolved.data();
      }
      // A new file beside the target (created exclusively, so with the
      // permissions that the process gives new files), so that the rename
      // stays on one file system.
      const std::string folder = folder_of(target);
      const int fd = create_recorded_file(folder, ".kovo_", suffix, 0666, name);
      if (fd >= 0) {
        close(fd);
        return;
      }
      const int error = errno;
      // No new file can be made beside an existing target (a folder that
      // only the file itself may be written in): the result is made in the
      // exchange folder and copied over the target as the native writers
      // write it.
      if (access(target.c_str(), F_OK) == 0) {
        name = exchange.file("output" + suffix);
        copy_into_place = true;
        return;
      }
      throw KovoIOException("kovo::fopen(): Failed to open file '%s' with mode '%s'.%s", filename, "wb",
                            system_reason(error).c_str());
    }

    converted_output::~converted_output() {
      if (to_stdout || copy_into_place || name.empty()) return;
      if (!committed) std::remove(name.c_str());
      forget_exchange_path(name);
    }

    int converted_output::failure() const {
      if (error) return error;
      return file_system_full(folder_of(name)) ? ENOSPC : 0;
    }

    bool converted_output::commit() {
      if (!has_content(name)) return false;
      if (file_system_full(folder_of(name))) {
        error = ENOSPC;
        return false;
      }
      if (to_stdout) {
        std::FILE *const in = std::fopen(name.c_str(), "rb");
        if (!in) return false;
        char buffer[65536];
        std::size_t n;
        bool ok = true;
        while (ok && (n = std::fread(buffer, 1, sizeof(buffer), in)) > 0) ok = std::fwrite(buffer, 1, n, stdout) == n;
        std::fclose(in);
        return ok && !std::fflush(stdout);
      }
      try {
        require_writable_target(target.c_str(), "wb");
        if (copy_into_place) return copy_into_target();
      } catch (KovoException &) {
        return false;
      }
      // The result takes the old file's permissions and, where the process
      // may give it, its owner: a private picture stays private.
      struct stat old;
      if (!stat(target.c_str(), &old) && S_ISREG(old.st_mode)) {
        if (chown(name.c_str(), old.st_uid, old.st_gid)) { /* kept by whoever writes it */ }
        if (chmod(name.c_str(), old.st_mode & 07777)) {
          error = errno;
          return false;
        }
      }
      if (std::rename(name.c_str(), target.c_str())) {
        error = errno;
        return false;
      }
      committed = true;
      forget_exchange_path(name);
      return true;
    }

    bool converted_output::copy_into_target() {
      std::FILE *const in = std::fopen(name.c_str(), "rb");
      if (!in) return false;
      output_file out(target.c_str(), "wb");
      std::vector<char> buffer(1 << 16);
      std::size_t n;
      bool ok = true;
      while (ok && (n = std::fread(buffer.data(), 1, buffer.size(), in)) > 0)
        ok = std::fwrite(buffer.data(), 1, n, out.stream()) == n;
      if (std::ferror(in)) ok = false;
      std::fclose(in);
      return ok && out.commit();
    }

  } // namespace io_detail
} // namespace kovo
} // namespace kovo_library
