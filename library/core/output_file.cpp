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

[[noreturn]] void throw_open_error(const char *filename, const char *mode) {
  throw KovoIOException("kovo::fopen(): Failed to open file '%s' with mode '%s'.", filename, mode);
}

} // namespace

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
    const int probe = ::open(filename, O_WRONLY | O_CLOEXEC | O_NONBLOCK);
    if (probe < 0) throw_open_error(filename, mode);
    ::close(probe);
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
  std::string pattern = folder_of(final_path) + "/.kovo_XXXXXX";
  const int fd = ::mkostemp(&pattern[0], O_CLOEXEC);
  if (fd < 0) {
    // No room for a temporary file next to the target (a folder that only
    // the file itself may be written in): written in place.
    file = kovo::fopen(filename, mode);
    return;
  }
  if (exists && ::fchown(fd, st.st_uid, st.st_gid) != 0) { /* kept by whoever writes it */ }
  if (::fchmod(fd, permissions) != 0) { /* mkostemp's 0600 stays */ }
  file = ::fdopen(fd, mode);
  if (!file) {
    ::close(fd);
    ::unlink(pattern.c_str());
    throw_open_error(filename, mode);
  }
  temporary = pattern;
  target = final_path;
}

output_file::~output_file() { discard(); }

void output_file::discard() {
  if (file && !is_standard) std::fclose(file);
  file = nullptr;
  if (!temporary.empty()) ::unlink(temporary.c_str());
  temporary.clear();
}

bool output_file::commit() {
  if (!file) return false;
  bool ok = std::fflush(file) == 0 && !std::ferror(file);
  if (is_standard) {
    file = nullptr;
    return ok;
  }
  std::FILE *const f = file;
  file = nullptr;
  if (kovo::fclose(f) != 0) ok = false;
  if (temporary.empty()) return ok;
  if (ok && ::rename(temporary.c_str(), target.c_str()) == 0) {
    temporary.clear();
    return true;
  }
  discard();
  return false;
}

} // namespace kovo
} // namespace kovo_library
