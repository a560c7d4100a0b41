// The bundle launcher: the pieces that prepare the host's environment, links,
// log and Python configuration before the launcher replaces itself with the
// host. Each piece lives in its own file; main.cpp runs them in order.
#ifndef HAVREL_HAVREL_H
#define HAVREL_HAVREL_H

#include <string>
#include <utility>
#include <vector>

namespace havrel {

// The version of the host the bundle carries.
inline constexpr const char *kHostVersion = "2.10.24";

// The log of one start: a private file under the temporary root, kept open
// by its descriptor until it becomes the standard output and error.
class LaunchLog {
 public:
  LaunchLog() = default;
  LaunchLog(const LaunchLog &) = delete;
  LaunchLog &operator=(const LaunchLog &) = delete;
  ~LaunchLog();

  // Creates "runGIMP-<version>-<date_time>-XXXXXX.log" in `root`, the X's
  // random, refusing an existing entry and never following a link. Without a
  // log, every later line is left unwritten.
  bool create(const std::string &root, const std::string &date_time);
  // Appends `text` as it is (the caller ends lines with "\n").
  void write(const std::string &text) const;
  // Puts the log on the standard output and error and closes its own
  // descriptor; nothing happens when no log was created.
  void to_standard_streams();
  const std::string &path() const { return path_; }

 private:
  int fd_ = -1;
  std::string path_;
};

// One symbolic link the host's libraries are found through.
struct BundleLink {
  std::string path;                // the link, under the temporary root
  std::string target;              // where it must point
  const char *delete_failure_end;  // what ends the "Unable to delete" line
  bool log_creation;               // whether its creation is logged
};

// The local time as the asctime text (ending with a newline); the text and a
// newline are also written to the standard output.
std::string today();
// The local time as "%Y-%m-%d-%H-%M-%S".
std::string currentDateTime();

// The resolved path of the running executable, or "" when the system does
// not tell it.
std::string executable_path();
// The bundle folder: `exe` cut before the first "/Contents/MacOS/Havrel-"
// followed by the version, or the whole of `exe` without it.
std::string bundle_folder(const std::string &exe);
// The working folder of the process, or "" when it cannot be read.
std::string working_folder();

// Deletes the logs of earlier starts of this host version in `root`: only
// regular files and links owned by the user.
void remove_old_logs(const std::string &root);

// The environment variables the host needs, in the order they are set.
std::vector<std::pair<std::string, std::string>> bundle_environment(const std::string &app);
// Sets them and logs each as "NAME=value".
void set_bundle_environment(const std::string &app, const LaunchLog &log);

// The three links of a bundle at `app`, under `root`.
std::vector<BundleLink> bundle_links(const std::string &root, const std::string &app);
// Removes the old links (only links owned by the user) and makes the new
// ones, logging the results. Returns false, after logging which link, when a
// link is not one of the user's pointing exactly to its target.
bool prepare_links(const std::vector<BundleLink> &links, const LaunchLog &log);

// Rewrites the host's Python interpreter configuration for the bundle's
// Python 2; false when it cannot be written.
bool rewrite_pygimp_interp(const std::string &app);

// The launcher's arguments after its own name as one string of quoted
// texts, empty when there are none.
std::string quoted_arguments(int argc, char **argv);
// Replaces the process with `host`, passing "--verbose" and the launcher's
// arguments. Returns only when that fails, after reporting it on the
// standard error.
void start_host(const std::string &host, int argc, char **argv);

}  // namespace havrel

#endif
