// The symbolic links under the temporary root through which the bundle's
// libraries are found at the fixed paths they were built for. Only links of
// the user's own are removed or trusted: whoever owns these paths decides
// which libraries the host loads.
#include "havrel.h"

#include <sys/stat.h>
#include <unistd.h>

namespace havrel {

namespace {

bool is_own_link(const std::string &path) {
  struct stat st;
  return lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode) && st.st_uid == geteuid();
}

// True when `path` is a link of the user's that points exactly to `target`.
bool link_is_verified(const std::string &path, const std::string &target) {
  if (!is_own_link(path)) return false;
  std::string buffer(target.size() + 1, '\0');
  const ssize_t n = readlink(path.c_str(), &buffer[0], buffer.size());
  return n >= 0 && static_cast<std::size_t>(n) == target.size() && buffer.compare(0, n, target) == 0;
}

void remove_old_link(const BundleLink &link, const LaunchLog &log) {
  if (is_own_link(link.path) && unlink(link.path.c_str()) == 0)
    log.write("Deleted old mount point " + link.path + " successfully!\n");
  else
    log.write("Unable to delete old mount point " + link.path + link.delete_failure_end + "\n");
}

}  // namespace

std::vector<BundleLink> bundle_links(const std::string &root, const std::string &app) {
  return {
      {root + "/Havrel-" + kHostVersion, app, "", true},
      {root + "/lib-std", app + "/Contents/Frameworks", " ", false},
      {root + "/gimplib-std", app + "/Contents/Resources/lib", " ", false},
  };
}

bool prepare_links(const std::vector<BundleLink> &links, const LaunchLog &log) {
  for (const BundleLink &link : links) remove_old_link(link, log);
  for (const BundleLink &link : links) {
    const bool made = symlink(link.target.c_str(), link.path.c_str()) == 0;
    if (!link.log_creation) continue;
    log.write(made ? "Symlinked " + link.target + " successfully!\n"
                   : "Unable to create symlink to " + link.target + " !\n");
  }
  for (const BundleLink &link : links) {
    if (!link_is_verified(link.path, link.target)) {
      log.write("Unable to verify symlink " + link.path + ", Gimp not started.\n");
      return false;
    }
  }
  return true;
}

}  // namespace havrel
