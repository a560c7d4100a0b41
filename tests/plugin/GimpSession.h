// Runs the real plug-in inside a headless GIMP: a private profile with the
// plug-in and the test driver installed, one GIMP start for a scenario of
// several cases, and the driver's record of statuses, registration and
// resulting images, parsed.
#ifndef VAMO_TESTS_PLUGIN_GIMPSESSION_H
#define VAMO_TESTS_PLUGIN_GIMPSESSION_H

#include <functional>
#include <map>
#include <string>
#include <vector>

struct DumpLayer {
  int depth = 0;
  std::string name;
  bool group = false;
  int mode = 0;
  double opacity = 0;
  int x = 0, y = 0, width = 0, height = 0, channels = 0;
  bool visible = false, active = false;
  int position = 0;
  std::vector<unsigned char> pixels;
  // Interleaved 8-bit values; an indexed layer's are palette positions.
  int at(int px, int py, int c) const { return pixels.at((static_cast<std::size_t>(py) * width + px) * channels + c); }
};

struct DumpImage {
  bool current = false;
  int width = 0, height = 0, baseType = 0, precision = 0;
  std::vector<unsigned char> colormap; // an indexed image's palette, 3 values per entry
  std::vector<DumpLayer> layers;
  const DumpLayer *find(const std::string &name) const;
};

struct CaseRecord {
  std::vector<int> statuses;
  std::vector<std::string> messages; // the message returned with each status (empty: none)
  std::vector<std::vector<DumpImage>> dumps;
};

struct SessionRecord {
  std::map<std::string, CaseRecord> cases;
  std::vector<std::string> info; // registration lines
  bool finished = false;          // the driver reached the end
  std::string gimpOutput;         // GIMP's standard output and error
  std::string logFile;            // the plug-in's log file, when written
  std::string paramsFile;         // the plug-in's parameter memory, when written
  std::string settingsFile;       // the plug-in's settings file after the run
  bool companionFailed = false;   // the companion returned false (GIMP was stopped)
};

// What a session may change beyond the scenario and the settings.
struct SessionOptions {
  // Environment entries for GIMP; an empty value removes the variable.
  std::vector<std::pair<std::string, std::string>> environment;
  // Files written into the private home before GIMP starts (path relative
  // to the home, text).
  std::map<std::string, std::string> homeFiles;
  // Runs in the test's thread while GIMP runs, given the result file's
  // path; when it returns false GIMP is stopped.
  std::function<bool(const std::string &resultPath)> companion;
  int timeoutSeconds = 420;
};

class GimpSession {
public:
  // Whether gimp-console-2.10 can be found in PATH.
  static bool available();
  // The value of the pattern that the driver fills layers with.
  static int pattern(int seed, int x, int y, int c) { return (seed * 31 + x * 7 + y * 13 + c * 29) % 256; }
  // %XX-escapes a text for the scenario.
  static std::string escape(const std::string &text);

  // Runs the scenario (the driver's command lines) in one GIMP start.
  // `settings` is the text of the plug-in's settings file (may be empty).
  static SessionRecord run(const std::string &scenario, const std::string &settings = std::string(),
                           const SessionOptions &options = SessionOptions());
};

#endif
