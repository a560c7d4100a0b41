// Removal of the logs that earlier starts of this host version left behind.
#include "havrel.h"

#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

namespace havrel {

void remove_old_logs(const std::string &root) {
  DIR *dir = opendir(root.c_str());
  if (!dir) return;
  const std::string pattern = std::string("runGIMP-") + kHostVersion + "-*.log";
  const int dir_fd = dirfd(dir);
  while (const dirent *entry = readdir(dir)) {
    if (fnmatch(pattern.c_str(), entry->d_name, 0) != 0) continue;
    struct stat st;
    if (fstatat(dir_fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    // A link is removed itself, never what it points to; other users' files
    // and anything that is not a file or a link stay.
    if (!(S_ISREG(st.st_mode) || S_ISLNK(st.st_mode)) || st.st_uid != geteuid()) continue;
    unlinkat(dir_fd, entry->d_name, 0);
  }
  closedir(dir);
}

}  // namespace havrel
