// Runs the real plug-in inside a headless GIMP through the test driver.
#include "GimpSession.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "TestUtil.h"

// Runs one scenario per call of run(): it builds a throw-away home folder with a GIMP profile,
// both plug-ins, the settings and the scenario file, then spawns a console GIMP whose batch
// command calls the test driver. The driver's result file is a line-based text that parse() turns
// into a SessionRecord; run() adds GIMP's output and the files left in the home folder before
// deleting it. The one state kept between calls is the plug-in record, filled by the first session
// that finishes and copied into the profiles of later ones.
extern char **environ;

namespace {

// A fresh profile makes GIMP query every plug-in of the system, which is
// most of the cost of a start. The sessions of one test program share what
// the first one recorded (GIMP's pluginrc); the two plug-ins under test sit
// at a new path in every profile, so GIMP queries them anew each time.
std::string &sharedPluginRecord() {
  // Empty until a session has finished, which run() takes as "nothing recorded yet".
  static std::string record;
  return record;
}

// Turns %XX back into bytes, so "a%20b" gives "a b". A lone "%" stands for the empty text, which
// could not be a word of its own in a line split at blanks.
std::string unescape(const std::string &text) {
  if (text == "%") return std::string();
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A '%' with fewer than two characters after it is kept as it is.
    if (text[i] == '%' && i + 2 < text.size()) {
      out += static_cast<char>(std::strtol(text.substr(i + 1, 2).c_str(), nullptr, 16));
      i += 2;
    } else {
      out += text[i];
    }
  }
  return out;
}

// key=value fields of a dump line.
std::map<std::string, std::string> fields(std::istringstream &in) {
  // Consumes the rest of the line. Words are split at blanks, so values must be escaped; only the
  // first '=' separates, words without one are dropped and a repeated key keeps its last value.
  std::map<std::string, std::string> out;
  std::string word;
  while (in >> word) {
    const std::size_t eq = word.find('=');
    if (eq != std::string::npos) out[word.substr(0, eq)] = word.substr(eq + 1);
  }
  return out;
}

// Reads line by line with two cursors: 'current' is the case being filled, 'dump' the group of
// images being filled, null between groups. Lines that arrive without the cursor they need are
// ignored, as are unknown words.
SessionRecord parse(const std::string &text) {
  SessionRecord record;
  std::istringstream lines(text);
  std::string line;
  CaseRecord *current = nullptr;
  std::vector<DumpImage> *dump = nullptr;
  while (std::getline(lines, line)) {
    std::istringstream in(line);
    std::string word;
    in >> word;
    if (word == "case") {
      std::string name;
      in >> name;
      current = &record.cases[name];
      dump = nullptr;
    } else if (word == "info" || word == "arg" || word == "menu") {
      record.info.push_back(line);
    } else if (word == "status" && current) {
      int status = -1;
      in >> status;
      current->statuses.push_back(status);
      auto f = fields(in);
      // A message is stored for every status, empty if there is none, so equal indices in both
      // lists belong together.
      current->messages.push_back(f.count("message") ? unescape(f["message"]) : std::string());
    } else if (word == "image" && current) {
      // The first image after a "case" or "end" line opens a new dump, further ones join it.
      // Growing current->dumps may move its elements, so the pointer is taken anew right after.
      if (!dump) {
        current->dumps.emplace_back();
        dump = &current->dumps.back();
      }
      std::string which;
      in >> which;
      auto f = fields(in);
      DumpImage image;
      image.current = which == "current";
      // A missing key gives an empty text here, which atoi() reads as 0.
      image.width = std::atoi(f["w"].c_str());
      image.height = std::atoi(f["h"].c_str());
      image.baseType = std::atoi(f["base"].c_str());
      image.precision = std::atoi(f["precision"].c_str());
      dump->push_back(image);
    } else if (word == "colormap" && dump && !dump->empty()) {
      std::string hex;
      in >> hex;
      // Two hex digits per byte, "ff8000" gives 255, 128, 0; an odd last digit is dropped.
      for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        dump->back().colormap.push_back(static_cast<unsigned char>(std::strtol(hex.substr(i, 2).c_str(), nullptr, 16)));
    } else if (word == "layer" && dump && !dump->empty()) {
      // Depth and name come first without keys, the key=value fields follow. The layer belongs to
      // the latest image of the dump.
      DumpLayer layer;
      std::string name;
      in >> layer.depth >> name;
      layer.name = unescape(name);
      auto f = fields(in);
      layer.group = f["group"] == "1";
      layer.mode = std::atoi(f["mode"].c_str());
      layer.opacity = std::atof(f["opacity"].c_str());
      layer.x = std::atoi(f["x"].c_str());
      layer.y = std::atoi(f["y"].c_str());
      layer.width = std::atoi(f["w"].c_str());
      layer.height = std::atoi(f["h"].c_str());
      layer.channels = std::atoi(f["c"].c_str());
      layer.visible = f["visible"] == "1";
      layer.active = f["active"] == "1";
      layer.position = std::atoi(f["pos"].c_str());
      const std::string &hex = f["pixels"];
      for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        layer.pixels.push_back(static_cast<unsigned char>(std::strtol(hex.substr(i, 2).c_str(), nullptr, 16)));
      dump->back().layers.push_back(layer);
    } else if (word == "end") {
      dump = nullptr;
    } else if (word == "done") {
      // Stays unset when GIMP was killed or failed midway, although the lines written until then
      // are still in the record.
      record.finished = true;
    }
  }
  return record;
}

// Returns the first executable match in PATH order, or an empty string if there is none or PATH is
// unset. Empty entries, which a shell takes as the current folder, are skipped.
std::string findInPath(const char *program) {
  const char *path = std::getenv("PATH");
  if (!path) return std::string();
  std::istringstream dirs(path);
  std::string dir;
  while (std::getline(dirs, dir, ':')) {
    if (dir.empty()) continue;
    const std::string candidate = dir + "/" + program;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return std::string();
}

void install(const std::string &from, const std::string &to) {
  std::filesystem::copy_file(from, to, std::filesystem::copy_options::overwrite_existing);
  // Replaces the copied mode with read, write and execute for the owner, since GIMP has to be able
  // to start the file.
  std::filesystem::permissions(to, std::filesystem::perms::owner_all);
}

} // namespace

// Returns the first layer of that name in dump order, or null. The pointer refers into 'layers'
// and is valid only while that list is unchanged.
const DumpLayer *DumpImage::find(const std::string &name) const {
  for (const DumpLayer &layer : layers)
    if (layer.name == name) return &layer;
  return nullptr;
}

bool GimpSession::available() { return !findInPath("gimp-console-2.10").empty(); }

std::string GimpSession::escape(const std::string &text) {
  static const char hex[] = "0123456789ABCDEF";
  std::string out;
  // Unsigned, because isalnum() must not get negative values and c >> 4 has to stay within 0 to
  // 15. Text is escaped byte by byte: a blank becomes "%20".
  for (unsigned char c : text) {
    if (std::isalnum(c) || c == '_' || c == '.' || c == '-') {
      out += static_cast<char>(c);
    } else {
      out += '%';
      out += hex[c >> 4];
      out += hex[c & 15];
    }
  }
  return out;
}

SessionRecord GimpSession::run(const std::string &scenario, const std::string &settings,
                               const SessionOptions &options) {
  SessionRecord record;
  const std::string home = TestUtil::makeTempFolder("vamo_gimp_test");
  const std::string profile = home + "/gimp";
  std::filesystem::create_directories(profile + "/plug-ins");
  std::filesystem::create_directories(home + "/.config/VamoQt");
  std::filesystem::create_directories(home + "/.cache");
  install(VAMO_PLUGIN_EXECUTABLE, profile + "/plug-ins/vamo_qt");
  install(VAMO_DRIVER_EXECUTABLE, profile + "/plug-ins/vamo_test_driver");
  const std::string settingsPath = home + "/.config/VamoQt/vamo_qt.conf";
  if (!settings.empty()) TestUtil::writeFile(settingsPath, settings);
  // Written after the settings, so an entry with the same path replaces them.
  for (const auto &file : options.homeFiles) TestUtil::writeFile(home + "/" + file.first, file.second);
  const std::string scenarioPath = home + "/scenario.txt";
  const std::string resultPath = home + "/result.txt";
  const std::string outputPath = home + "/gimp-output.txt";
  TestUtil::writeFile(scenarioPath, scenario);
  if (!sharedPluginRecord().empty()) TestUtil::writeFile(profile + "/pluginrc", sharedPluginRecord());

  // The child's environment: ours with a private home and profile.
  std::vector<std::string> environment;
  std::vector<std::pair<std::string, std::string>> overrides = {
      {"HOME", home},
      {"GIMP2_DIRECTORY", profile},
      {"XDG_CONFIG_HOME", home + "/.config"},
      {"XDG_CACHE_HOME", home + "/.cache"},
      {"QT_QPA_PLATFORM", "offscreen"},
  };
  // A caller's value replaces the default of the same name. An empty value removes the variable
  // from the child altogether, as the loop filling 'environment' below skips it.
  for (const auto &o : options.environment) {
    bool found = false;
    for (auto &existing : overrides)
      if (existing.first == o.first) existing.second = o.second, found = true;
    if (!found) overrides.push_back(o);
  }
  for (char **entry = environ; *entry; ++entry) {
    const std::string item = *entry;
    const std::string key = item.substr(0, item.find('='));
    // These two are not inherited from the test's own environment; they reach the child only
    // through options.environment.
    bool replaced = key == "VAMO_PATH" || key == "VAMO_GIMP_PATH";
    for (const auto &o : overrides) replaced = replaced || o.first == key;
    if (!replaced) environment.push_back(item);
  }
  for (const auto &o : overrides)
    if (!o.second.empty()) environment.push_back(o.first + "=" + o.second);
  // The pointers refer into the strings of 'environment', which must not change from here until
  // the spawn. The list ends with a null pointer.
  std::vector<char *> envp;
  for (std::string &item : environment) envp.push_back(&item[0]);
  envp.push_back(nullptr);

  const std::string call = "(plug-in-vamo-test-driver RUN-NONINTERACTIVE \"" + scenarioPath + "\" \"" + resultPath + "\")";
  // The batch commands run in order, so GIMP quits once the driver call has returned.
  std::vector<std::string> arguments = {"gimp-console-2.10", "-i", "-d", "-f",
                                        "--batch-interpreter=plug-in-script-fu-eval",
                                        "-b", call, "-b", "(gimp-quit 0)"};
  std::vector<char *> argv;
  for (std::string &item : arguments) argv.push_back(&item[0]);
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The actions run in this order: descriptor 2 becomes a copy of the already redirected 1, so
  // both share one file position and do not overwrite each other.
  posix_spawn_file_actions_addopen(&actions, 1, outputPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, "gimp-console-2.10", &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  bool companionFailed = false;
  if (spawned == 0) {
    // Runs while GIMP is working and before the deadline is set, so its time does not count
    // towards the timeout. If it reports failure, GIMP is killed here and collected by the loop
    // below.
    if (options.companion && !options.companion(resultPath)) {
      companionFailed = true;
      kill(pid, SIGKILL);
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(options.timeoutSeconds);
    int status = 0;
    for (;;) {
      // Polls instead of blocking so that the deadline can be checked; a negative result means
      // there is no child left to wait for.
      const pid_t done = waitpid(pid, &status, WNOHANG);
      if (done == pid || done < 0) break;
      if (std::chrono::steady_clock::now() > deadline) {
        kill(pid, SIGKILL);
        // Waits for the killed process, so that no zombie stays behind and it no longer writes to
        // the files read next.
        waitpid(pid, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    record = parse(TestUtil::readFile(resultPath));
  }
  // Set only now, because the assignment from parse() replaces the whole record.
  record.companionFailed = companionFailed;
  record.gimpOutput = TestUtil::readFile(outputPath);
  record.logFile = TestUtil::readFile(home + "/.config/vamo/vamo_qt_log");
  record.paramsFile = TestUtil::readFile(home + "/.config/vamo/vamo_qt_params.dat");
  record.settingsFile = TestUtil::readFile(settingsPath);
  // Taken only from a finished session, as one that was cut short may have left an incomplete
  // pluginrc.
  if (sharedPluginRecord().empty() && record.finished) sharedPluginRecord() = TestUtil::readFile(profile + "/pluginrc");
  // Has to come last: everything read above lies in this folder.
  TestUtil::removeTree(home);
  return record;
}
