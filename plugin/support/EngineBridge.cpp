// The plug-in's calls into the interpreter and the library's process-wide
// services.
#include "plugin/support/EngineBridge.h"

#include <cstring>
#include <mutex>

#include "interpreter/vamo.h"

namespace EngineBridge {

namespace {

std::mutex hookMutex;
RunHook &runHook() {
  static RunHook hook;
  return hook;
}

std::string messageOf(const vamo_lang::vamo_exception &e) { return e.what(); }

// One interpreter from construction to destruction: the environment runs
// first, then `_host` and `_tk` are set and the command line runs.
RunResult runWithInterpreter(const RunRequest &request, KovoList<float> &images, KovoList<char> &names) {
  RunResult result;
  try {
    vamo_lang::vamo interpreter(request.environment.empty() ? nullptr : request.environment.c_str(),
                                request.customCommands.empty() ? nullptr : request.customCommands.c_str());
    interpreter.assign_variable("_host", "gimp", '=');
    interpreter.assign_variable("_tk", "qt", '=');
    interpreter.run_command_line(request.commandLine.c_str(), images, names, request.progress, request.abort);
    const Kovo<char> &status = interpreter.status_text;
    if (!status.is_empty()) result.status.assign(status.data, strnlen(status.data, status.size()));
  } catch (const vamo_lang::vamo_exception &e) {
    result.failed = true;
    result.errorMessage = messageOf(e);
  } catch (const kovo_library::KovoAbortException &) {
    result.failed = true;
    result.errorMessage = "Abort V'AMO interpreter (caught abort signal).";
  } catch (const std::exception &e) {
    result.failed = true;
    result.errorMessage = e.what();
  } catch (...) {
    result.failed = true;
    result.errorMessage = "Unknown error in the V'AMO interpreter.";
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
  return runWithInterpreter(request, images, names);
}

void setRunHook(RunHook hook) {
  std::lock_guard<std::mutex> lock(hookMutex);
  runHook() = std::move(hook);
}

bool runCommandOnImages(const std::string &commandLine, const std::string &customCommands, KovoList<float> &images,
                        KovoList<char> &names) {
  try {
    vamo_lang::vamo interpreter(commandLine.c_str(), images, names,
                                customCommands.empty() ? nullptr : customCommands.c_str());
    return true;
  } catch (...) {
    return false;
  }
}

bool runLibraryCommand(const std::string &commandLine, KovoList<float> &images) {
  images.assign(0);
  KovoList<char> names;
  if (runCommandOnImages(commandLine, std::string(), images, names)) return true;
  images.assign(0);
  return false;
}

unsigned int drawRandomSeed() {
  kovo_library::kovo::srand();
  return kovo_library::kovo::rand_uint();
}

void setRandomSeed(unsigned int seed) { kovo_library::kovo::srand(seed); }

Kovo<char> embeddedLibraryText() {
  vamo_lang::vamo::unpack_standard_library();
  return vamo_lang::vamo::standard_library_text;
}

std::string configFolderPath() { return vamo_lang::vamo::config_folder_path(); }

std::FILE *messageStream(std::FILE *stream) { return kovo_library::kovo::output(stream); }

} // namespace EngineBridge
