// Where the launcher lies: its own executable's resolved path, the bundle
// folder cut from it, and the folder it was started in.
#include "havrel.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <unistd.h>

#ifdef __APPLE__
#include <mach-o/dyld.h>
#endif

namespace havrel {

#ifdef __APPLE__
std::string executable_path() {
  uint32_t size = 0;
  _NSGetExecutablePath(nullptr, &size);
  std::string raw(size, '\0');
  if (_NSGetExecutablePath(&raw[0], &size) != 0) return "";
  raw.resize(raw.find('\0') == std::string::npos ? raw.size() : raw.find('\0'));
  char *resolved = realpath(raw.c_str(), nullptr);
  if (!resolved) return raw;
  const std::string result = resolved;
  std::free(resolved);
  return result;
}
#else
std::string executable_path() {
  // The kernel's link names the executable file itself, whatever the
  // caller put in the argument vector.
  std::string buffer(256, '\0');
  for (;;) {
    const ssize_t n = readlink("/proc/self/exe", &buffer[0], buffer.size());
    if (n < 0) return "";
    if (static_cast<std::size_t>(n) < buffer.size()) return buffer.substr(0, n);
    if (buffer.size() >= (1u << 20)) return "";
    buffer.resize(buffer.size() * 2);
  }
}
#endif

std::string bundle_folder(const std::string &exe) {
  const std::string marker = std::string("/Contents/MacOS/Havrel-") + kHostVersion;
  const std::size_t at = exe.find(marker);
  return at == std::string::npos ? exe : exe.substr(0, at);
}

std::string working_folder() {
  std::string buffer(256, '\0');
  for (;;) {
    if (getcwd(&buffer[0], buffer.size())) return buffer.c_str();
    if (errno != ERANGE || buffer.size() >= (1u << 20)) return "";
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace havrel
