// The plug-in's calls into the interpreter and the library's process-wide
// services. Until the interpreter's run entry is linked in, a run accepts
// only command lines that change nothing ("skip 0" and empty lines) and
// refuses every other command line with an error.
#include "plugin/EngineBridge.h"

#include <cstdlib>
#include <mutex>
#include <vector>
#include <sys/stat.h>

namespace EngineBridge {

namespace {

std::mutex hookMutex;
RunHook &runHook() {
  static RunHook hook;
  return hook;
}

// True when the command line consists of "skip" commands with one argument.
bool changesNothing(const std::string &commandLine) {
  std::vector<std::string> items;
  std::string item;
  for (char c : commandLine) {
    if (c == ' ' || c == '\t' || c == '\n' || c == '\r') {
      if (!item.empty()) items.push_back(item);
      item.clear();
    } else {
      item += c;
    }
  }
  if (!item.empty()) items.push_back(item);
  if (items.size() % 2) return false;
  for (std::size_t i = 0; i < items.size(); i += 2)
    if (items[i] != "skip") return false;
  return true;
}

RunResult runWithoutInterpreter(const RunRequest &request, KovoList<float> &, KovoList<char> &) {
  RunResult result;
  if (request.abort && request.abort->load()) {
    result.failed = true;
    result.errorMessage = "Abort V'AMO interpreter (caught abort signal).";
  } else if (!changesNothing(request.commandLine)) {
    result.failed = true;
    result.errorMessage = "Command line '" + request.commandLine +
                          "' cannot run: the interpreter's command loop is not available in this build.";
  }
  return result;
}

} // namespace

RunResult runInterpreter(const RunRequest &request, KovoList<float> &images, KovoList<char> &names) {
  RunHook hook;
  {
    std::lock_guard<std::mutex> lock(hookMutex);
    hook = runHook();
  }
  if (hook) return hook(request, images, names);
  return runWithoutInterpreter(request, images, names);
}

void setRunHook(RunHook hook) {
  std::lock_guard<std::mutex> lock(hookMutex);
  runHook() = std::move(hook);
}

std::string configFolderPath() {
  static const std::string path = [] {
    std::string base;
    const char *value = nullptr;
    if ((value = std::getenv("VAMO_PATH")) || (value = std::getenv("VAMO_GIMP_PATH")) ||
        (value = std::getenv("XDG_CONFIG_HOME"))) {
      base = value;
    } else if ((value = std::getenv("HOME"))) {
      base = value;
      const std::string config = base + "/.config";
      struct stat st;
      if (stat(config.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) base = config;
    } else if ((value = std::getenv("TMP")) || (value = std::getenv("TEMP")) ||
               (value = std::getenv("TMPDIR"))) {
      base = value;
    }
    return base + "/vamo/";
  }();
  return path;
}

std::FILE *messageStream(std::FILE *stream) { return kovo_library::kovo::output(stream); }

} // namespace EngineBridge
