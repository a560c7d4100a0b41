// Files written whole or not at all, through a temporary file renamed over
// the target.
#include "library/core/output_file.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "library/core/exception.h"
#include "library/core/exchange_paths.h"
#include "library/core/utils.h"

namespace kovo_library {
namespace kovo {

namespace {

bool is_standard_name(const char *name) { return name[0] == '-' && (name[1] == 0 || name[1] == '.'); }

// The process's file-creation mask, read without changing it (umask() would
// change it for every thread for a moment).
mode_t current_umask() {
  mode_t res = 022;
  if (std::FILE *const f = std::fopen("/proc/self/status", "re")) {
    char line[256];
    while (std::fgets(line, sizeof(line), f))
      if (!std::strncmp(line, "Umask:", 6)) {
        res = (mode_t)std::strtoul(line + 6, nullptr, 8) & 0777;
        break;
      }
    std::fclose(f);
  }
  return res;
}

std::string folder_of(const std::string &path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

// The refusal of a target, with the system's reason for the failure that
// has just happened.
[[noreturn]] void throw_open_error(const char *filename, const char *mode, int code = errno) {
  throw KovoIOException("kovo::fopen(): Failed to open file '%s' with mode '%s'.%s", filename, mode,
                        system_reason(code).c_str());
}

// Copies what is left of one descriptor into another; false on any failure.
bool copy_bytes(int from, int to) {
  std::vector<char> buffer(1 << 16);
  for (;;) {
    const ssize_t n = ::read(from, buffer.data(), buffer.size());
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::write(to, buffer.data() + done, (std::size_t)(n - done));
      if (w < 0) {
        if (errno == EINTR) continue;
        return false;
      }
      done += w;
    }
  }
}

// Copies the file 'from' into the file 'to' (created or truncated); false
// on any failure.
bool copy_file(const std::string &from, const std::string &to, int flags) {
  const int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return false;
  const int out = ::open(to.c_str(), flags | O_WRONLY | O_TRUNC | O_CLOEXEC);
  bool ok = out >= 0 && copy_bytes(in, out);
  ::close(in);
  if (out >= 0 && ::close(out) != 0) ok = false;
  return ok;
}

} // namespace

void require_writable_target(const char *filename, const char *mode) {
  if (!filename || is_standard_name(filename)) return;
  struct stat st;
  if (::stat(filename, &st) != 0 || !S_ISREG(st.st_mode)) return;
  const int probe = ::open(filename, O_WRONLY | O_CLOEXEC | O_NONBLOCK);
  if (probe < 0) throw_open_error(filename, mode ? mode : "wb");
  ::close(probe);
}

output_file::output_file(const char *filename, const char *mode) {
  if (!filename) throw KovoArgumentException("kovo::fopen(): Specified file path is (null).");
  if (!mode) throw KovoArgumentException("kovo::fopen(): File '%s', specified mode is (null).", filename);
  if (is_standard_name(filename)) {
    file = kovo::fopen(filename, mode);
    is_standard = true;
    return;
  }
  std::string final_path = filename;
  struct stat st, link;
  const bool exists = ::stat(filename, &st) == 0;
  mode_t permissions = exists ? 0 : 0666 & ~current_umask();
  if (exists) {
    if (!S_ISREG(st.st_mode)) {
      // Devices and pipes are written as they are; a folder fails to open.
      file = kovo::fopen(filename, mode);
      return;
    }
    // A target that cannot be written is refused as opening it would be.
    require_writable_target(filename, mode);
    permissions = st.st_mode & 07777;
    // A link is written through: the file it names is replaced.
    if (::lstat(filename, &link) == 0 && S_ISLNK(link.st_mode)) {
      std::vector<char> resolved(PATH_MAX + 1, 0);
      if (!::realpath(filename, resolved.data())) {
        file = kovo::fopen(filename, mode);
        return;
      }
      final_path = resolved.data();
    }
  } else if (::lstat(filename, &link) == 0) {
    // A dangling link: written through, as opening it would.
    file = kovo::fopen(filename, mode);
    return;
  }
  // Recorded from the start: a terminating signal before the commit removes it.
  std::string pattern;
  const int fd = create_recorded_file(folder_of(final_path), ".kovo_", std::string(), 0600, pattern);
  if (fd < 0) {
    // No room for a temporary file next to the target (a folder that only
    // the file itself may be written in): written in place.
    if (exists) open_in_place(final_path.c_str(), mode);
    else file = kovo::fopen(filename, mode);
    return;
  }
  if (exists && ::fchown(fd, st.st_uid, st.st_gid) != 0) { /* kept by whoever writes it */ }
  if (::fchmod(fd, permissions) != 0) { /* mkostemp's 0600 stays */ }
  file = ::fdopen(fd, mode);
  if (!file) {
    const int error = errno;
    ::close(fd);
    ::unlink(pattern.c_str());
    forget_exchange_path(pattern);
    throw_open_error(filename, mode, error);
  }
  temporary = pattern;
  target = final_path;
}

// The old bytes are copied into the temporary folder before the target is
// truncated; without room for them the target is refused untouched.
void output_file::open_in_place(const char *filename, const char *mode) {
  std::string pattern = std::string(kovo::temporary_path()) + "/kovo_kept_XXXXXX";
  const int fd = ::mkostemp(&pattern[0], O_CLOEXEC);
  if (fd < 0) throw_open_error(filename, mode);
  ::close(fd);
  if (!copy_file(filename, pattern, 0)) {
    ::unlink(pattern.c_str());
    throw_open_error(filename, mode);
  }
  try {
    file = kovo::fopen(filename, mode);
  } catch (...) {
    ::unlink(pattern.c_str());
    throw;
  }
  aside = pattern;
  target = filename;
}

output_file::~output_file() { discard(); }

void output_file::discard() {
  if (file && !is_standard) std::fclose(file);
  file = nullptr;
  if (!temporary.empty()) {
    ::unlink(temporary.c_str());
    forget_exchange_path(temporary);
  }
  temporary.clear();
  if (!aside.empty()) {
    // The old bytes go back; when they cannot, their copy stays in the
    // temporary folder rather than being lost.
    if (copy_file(aside, target, 0)) ::unlink(aside.c_str());
    aside.clear();
  }
}

bool output_file::complete() {
  if (!file) return completed;
  bool ok = std::fflush(file) == 0 && !std::ferror(file);
  std::FILE *const f = file;
  file = nullptr;
  if (!is_standard && kovo::fclose(f) != 0) ok = false;
  completed = ok;
  if (!ok) discard();
  return ok;
}

bool output_file::commit() {
  if (!complete()) return false;
  completed = false;
  if (!aside.empty()) {
    ::unlink(aside.c_str());
    aside.clear();
    return true;
  }
  if (temporary.empty()) return true;
  if (::rename(temporary.c_str(), target.c_str()) == 0) {
    forget_exchange_path(temporary);
    temporary.clear();
    return true;
  }
  discard();
  return false;
}

} // namespace kovo
} // namespace kovo_library
