// One full run through the real GIMP against the smallest float-copy
// plug-in: gimp-console in batch mode runs the driver plug-in, which makes a
// 4000 x 3000 RGB image and calls the filter plug-in ("fill 255-i") and the
// float-copy plug-in in turn. Both plug-ins run under a wrapper that records
// their CPU time and peak resident memory; the driver records the wall time
// of each call. Prints medians, minima and the ratios ours / peer (target
// 1.1 or less in time and in peak memory).
#include <fcntl.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char **environ;

namespace {

namespace fs = std::filesystem;

// Rounds of the two calls (ROUNDTRIP_ROUNDS in the environment changes it).
int rounds() {
  // Text that doesn't start with a number parses as 0 and, like 0 or 101, falls back to 5 rounds.
  const char *text = std::getenv("ROUNDTRIP_ROUNDS");
  const long value = text ? std::strtol(text, nullptr, 10) : 5;
  return value >= 1 && value <= 100 ? static_cast<int>(value) : 5;
}

// The samples of one plug-in: CPU and wall times in milliseconds, peak memory in MiB.
struct Samples {
  std::vector<double> cpu, wall, rss;
};

// Takes a copy because sorting would otherwise reorder the caller's samples. An even count
// averages the middle two, so {9, 1, 4, 2} gives 3; no samples give 0.
double median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v.size() % 2 ? v[v.size() / 2] : 0.5 * (v[v.size() / 2 - 1] + v[v.size() / 2]);
}

double minimum(const std::vector<double> &v) { return v.empty() ? 0 : *std::min_element(v.begin(), v.end()); }

bool inPath(const char *program) {
  const char *path = std::getenv("PATH");
  std::istringstream dirs(path ? path : "");
  std::string dir;
  while (std::getline(dirs, dir, ':'))
    if (!dir.empty() && access((dir + "/" + program).c_str(), X_OK) == 0) return true;
  return false;
}

// Sets the mode to exactly read, write and execute for the owner, so the copy can be started
// whatever the source's mode was. Both calls throw on failure.
void install(const std::string &from, const std::string &to) {
  fs::copy_file(from, to, fs::copy_options::overwrite_existing);
  fs::permissions(to, fs::perms::owner_all);
}

// A peer value of 0, as from an empty list, prints a ratio of 0 instead of dividing by it. Medians
// of 330 and 300 give 1.10.
void row(const char *what, const std::vector<double> &ours, const std::vector<double> &peer, const char *unit) {
  const double om = median(ours), pm = median(peer), on = minimum(ours), pn = minimum(peer);
  std::printf("%-28s ours/peer median %5.2f  min %5.2f   (ours %10.1f %s, peer %10.1f %s)\n", what,
              pm > 0 ? om / pm : 0.0, pn > 0 ? on / pn : 0.0, om, unit, pm, unit);
}

} // namespace

int main() {
  const int Rounds = rounds();
  if (!inPath("gimp-console-2.10")) {
    std::printf("gimp_roundtrip: gimp-console-2.10 not found, skipped\n");
    return 0;
  }
  // A writable array, since mkdtemp replaces the X characters in place.
  char folder[] = "/tmp/vamo_roundtrip_XXXXXX";
  if (!mkdtemp(folder)) {
    std::perror("mkdtemp");
    return 1;
  }
  const std::string home = folder, profile = home + "/gimp", real = home + "/real", log = home + "/log.txt";
  fs::create_directories(profile + "/plug-ins");
  fs::create_directories(real);
  fs::create_directories(home + "/.config/VamoQt");
  fs::create_directories(home + "/.cache");
  install(VAMO_PLUGIN_EXECUTABLE, real + "/vamo_qt");
  install(FLOAT_COPY_EXECUTABLE, real + "/float_copy");
  // GIMP finds the wrapper under both plug-in names, while the real executables lie outside the
  // plug-ins folder and are located through ROUNDTRIP_REAL_DIR. The driver is installed unwrapped,
  // so it yields no CPU samples.
  install(RUSAGE_WRAPPER_EXECUTABLE, profile + "/plug-ins/vamo_qt");
  install(RUSAGE_WRAPPER_EXECUTABLE, profile + "/plug-ins/float_copy");
  install(DRIVER_EXECUTABLE, profile + "/plug-ins/roundtrip_driver");

  const std::vector<std::pair<std::string, std::string>> overrides = {
      {"HOME", home},          {"GIMP2_DIRECTORY", profile},    {"XDG_CONFIG_HOME", home + "/.config"},
      {"XDG_CACHE_HOME", home + "/.cache"}, {"QT_QPA_PLATFORM", "offscreen"}, {"ROUNDTRIP_REAL_DIR", real},
      {"ROUNDTRIP_LOG", log},
  };
  std::vector<std::string> environment;
  for (char **entry = environ; *entry; ++entry) {
    const std::string item = *entry, key = item.substr(0, item.find('='));
    // These two variables are dropped without a replacement. Those named in overrides are dropped
    // here and appended below, so each of them occurs once with the new value.
    bool replaced = key == "VAMO_PATH" || key == "VAMO_GIMP_PATH";
    for (const auto &o : overrides) replaced = replaced || o.first == key;
    if (!replaced) environment.push_back(item);
  }
  for (const auto &o : overrides) environment.push_back(o.first + "=" + o.second);
  // The pointers refer to the strings in environment, which must not be changed or resized until
  // the spawn is done. The same holds for arguments and argv.
  std::vector<char *> envp;
  for (std::string &item : environment) envp.push_back(&item[0]);
  envp.push_back(nullptr);

  // With 5 rounds this reads (plug-in-roundtrip-driver RUN-NONINTERACTIVE 5 "<folder>/log.txt"),
  // matching the driver's three parameters in order.
  const std::string call =
      "(plug-in-roundtrip-driver RUN-NONINTERACTIVE " + std::to_string(Rounds) + " \"" + log + "\")";
  // Runs without interface, data or fonts to shorten startup. The second batch command ends GIMP;
  // without it the wait below would not return.
  std::vector<std::string> arguments = {"gimp-console-2.10", "-i", "-d", "-f", "--batch-interpreter=plug-in-script-fu-eval",
                                        "-b", call, "-b", "(gimp-quit 0)"};
  std::vector<char *> argv;
  for (std::string &item : arguments) argv.push_back(&item[0]);
  argv.push_back(nullptr);
  const std::string output = home + "/gimp-output.txt";
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The actions run in the order added, so standard output must be opened on the file before it is
  // duplicated onto standard error.
  posix_spawn_file_actions_addopen(&actions, 1, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_adddup2(&actions, 1, 2);
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  pid_t pid = -1;
  const int spawned = posix_spawnp(&pid, "gimp-console-2.10", &actions, nullptr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&actions);
  int status = 1;
  // The log is read only after GIMP has exited, when the driver has written its last line.
  if (spawned == 0) waitpid(pid, &status, 0);

  std::map<std::string, Samples> samples;
  std::ifstream in(log);
  std::string line;
  int failures = 0;
  while (std::getline(in, line)) {
    std::istringstream fields(line);
    std::string kind, name;
    double value = 0, extra = 0;
    // Both kinds of line share one layout: kind, name, milliseconds and an extra number, which is
    // the peak memory in KiB for "cpu" (204800 becomes 200 MiB) and the call's status for "wall".
    fields >> kind >> name >> value >> extra;
    if (kind == "cpu") {
      samples[name].cpu.push_back(value);
      samples[name].rss.push_back(extra / 1024.0);
    } else if (kind == "wall") {
      samples[name].wall.push_back(value);
      if (extra != 3) ++failures; // GIMP_PDB_SUCCESS
    }
  }
  // Indexing creates an empty entry for a name that never appeared, and references into a map
  // survive later insertions, so both stay valid.
  const Samples &ours = samples["vamo_qt"], &peer = samples["float_copy"];
  // Five rounds need exactly five CPU samples per plug-in; fewer or more fail the run. The folder
  // is then kept, so the output file named in the message can be read.
  if (spawned != 0 || failures || ours.cpu.size() != static_cast<std::size_t>(Rounds) || peer.cpu.size() != static_cast<std::size_t>(Rounds)) {
    std::fprintf(stderr, "gimp_roundtrip: the session failed (%d failed calls, %zu and %zu runs); see %s\n", failures,
                 ours.cpu.size(), peer.cpu.size(), output.c_str());
    return 1;
  }
  std::printf("Round trip through gimp-console, 4000 x 3000 RGB, \"fill 255-i\" against a float copy, %d rounds "
              "interleaved (target 1.1 or less):\n",
              Rounds);
  row("plug-in CPU time", ours.cpu, peer.cpu, "ms");
  row("call wall time", ours.wall, peer.wall, "ms");
  row("plug-in peak memory", ours.rss, peer.rss, "MiB");
  // With an error code, a failed cleanup doesn't throw and the finished run still returns 0, as it
  // does when a ratio is above the target.
  std::error_code ignored;
  fs::remove_all(home, ignored);
  return 0;
}
