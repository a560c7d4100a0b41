// System services: the executable's path and the environment of the runs.
#include "plugin/support/Platform.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <libgen.h>
#include <unistd.h>
#include <vector>

namespace Platform {

std::string executablePath() {
  std::vector<char> buffer(2048);
  for (;;) {
    const ssize_t n = readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return std::string();
    if (static_cast<std::size_t>(n) < buffer.size()) return std::string(buffer.data(), static_cast<std::size_t>(n));
    buffer.resize(buffer.size() * 2);
  }
}

std::string prepareInteractiveEnvironment() {
  std::string resolved;
  const std::string path = executablePath();
  if (path.empty()) {
    std::fprintf(stderr, "cannot read the executable's path: %s\n", std::strerror(errno));
  } else {
    std::printf("executable path is %s\n", path.c_str());
    char *full = realpath(path.c_str(), nullptr);
    if (full) {
      resolved = full;
      std::free(full);
      std::printf("full executable name is %s\n", resolved.c_str());
      std::vector<char> copy(resolved.begin(), resolved.end());
      copy.push_back(0);
      const char *folder = dirname(copy.data());
      if (folder && *folder) {
        std::printf("full executable path is %s\n", folder);
        std::string plugins = std::string(folder) + "/VAMO/plugins/:";
        if (const char *previous = std::getenv("QT_PLUGIN_PATH")) plugins += previous;
        setenv("QT_PLUGIN_PATH", plugins.c_str(), 1);
        std::printf("plugins path is %s\n", plugins.c_str());
      }
    }
  }
  setenv("QT_DEBUG_PLUGINS", "1", 1);
  std::fflush(stdout);
  return resolved;
}

bool displayReachable() {
  if (std::getenv("QT_QPA_PLATFORM")) return true;
  const char *display = std::getenv("DISPLAY");
  const char *wayland = std::getenv("WAYLAND_DISPLAY");
  return (display && *display) || (wayland && *wayland);
}

void ensureGuiPlatform() {
  if (!displayReachable()) setenv("QT_QPA_PLATFORM", "offscreen", 1);
}

} // namespace Platform
