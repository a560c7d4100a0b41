// The one place where the plug-in calls into the interpreter and the
// library's process-wide services: the filter run, the configuration folder
// and the library's message stream. Tests may replace the run by a stub.
#ifndef VAMO_PLUGIN_ENGINEBRIDGE_H
#define VAMO_PLUGIN_ENGINEBRIDGE_H

#include <atomic>
#include <cstdio>
#include <functional>
#include <string>

#include "library/kovo.h"

namespace EngineBridge {

using kovo_library::Kovo;
using kovo_library::KovoList;

// What one interpreter run needs and gives back.
struct RunRequest {
  std::string environment;    // command line run first (may be empty)
  std::string customCommands; // the command library text (may be empty)
  std::string commandLine;    // the filter's command line
  std::atomic<float> *progress = nullptr;
  std::atomic<bool> *abort = nullptr;
};

struct RunResult {
  bool failed = false;
  std::string errorMessage; // the interpreter's message (UTF-8)
  std::string status;       // the interpreter's status text (UTF-8)
};

// Runs the command line on the images and names, which receive the
// results. Errors never leave as exceptions: they come back in the result.
RunResult runInterpreter(const RunRequest &request, KovoList<float> &images, KovoList<char> &names);

// Replaces the run by `hook` (tests); an empty function restores the
// interpreter.
using RunHook = std::function<RunResult(const RunRequest &, KovoList<float> &, KovoList<char> &)>;
void setRunHook(RunHook hook);

// Runs a command line in an interpreter that has only the embedded library
// (no custom commands, no run hook) on an empty list; `images` receives the
// results. False, with `images` empty, when the run fails.
bool runLibraryCommand(const std::string &commandLine, KovoList<float> &images);

// Runs a command line in a new interpreter on the images and names, with
// `customCommands` (may be empty) besides the embedded library, without the
// run hook. False when the interpreter throws anything; the lists then hold
// whatever the run left.
bool runCommandOnImages(const std::string &commandLine, const std::string &customCommands, KovoList<float> &images,
                        KovoList<char> &names);

// Reseeds the library's random state from the clock and the process id and
// draws one 32-bit value from it.
unsigned int drawRandomSeed();
// Sets the library's random state.
void setRandomSeed(unsigned int seed);

// The embedded command library's text with its final NUL.
Kovo<char> embeddedLibraryText();

// The interpreter's configuration folder, ending with "/".
std::string configFolderPath();

// The library's message stream: read, or replaced by a non-null stream.
std::FILE *messageStream(std::FILE *stream = nullptr);

} // namespace EngineBridge

#endif
