// Listing the entries of a folder, or of the folder part of a wildcard
// pattern matched against it, as a list of strings.
#include <dirent.h>
#include <fnmatch.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "library/io/external.h"

namespace kovo_library {
namespace kovo {

  KovoList<char> files(const char *path, unsigned int mode, bool include_path) {
    const std::string given = path && *path ? std::string(path) : std::string("*");
    // Runs of '/' count as one.
    std::string cleaned;
    for (const char c : given)
      if (c != '/' || cleaned.empty() || cleaned.back() != '/') cleaned += c;
    std::string folder, pattern;
    struct stat info;
    // A path that names an existing folder leaves the pattern empty, which turns the match below
    // off.
    if (!stat(cleaned.c_str(), &info) && S_ISDIR(info.st_mode)) {
      folder = cleaned;
      if (folder.size() > 1 && folder.back() == '/') folder.pop_back();
    } else {
      pattern = cleaned;
      const std::size_t slash = cleaned.rfind('/');
      if (slash == std::string::npos) folder = ".";
      else folder = slash ? cleaned.substr(0, slash) : std::string("/");
    }
    std::vector<std::string> found;
    // A mode above 2, or a folder that cannot be opened, gives an empty list rather than an error.
    if (DIR *const dir = mode <= 2 ? opendir(folder.c_str()) : nullptr) {
      while (const dirent *const entry = readdir(dir)) {
        const char *const name = entry->d_name;
        if (!std::strcmp(name, ".") || !std::strcmp(name, "..")) continue;
        std::string full;
        if (folder == ".") full = name;
        else if (folder == "/") full = std::string("/") + name;
        else full = folder + "/" + name;
        struct stat entry_info;
        // stat() follows links: a link to a folder counts as a folder, and a dangling link is left
        // out.
        if (stat(full.c_str(), &entry_info)) continue;
        const bool is_folder = S_ISDIR(entry_info.st_mode);
        if ((mode == 0 && is_folder) || (mode == 1 && !is_folder)) continue;
        // With flags of 0, '*' also matches a leading dot, so hidden entries are listed.
        if (!pattern.empty() && fnmatch(pattern.c_str(), full.c_str(), 0)) continue;
        found.push_back(include_path ? full : std::string(name));
      }
      closedir(dir);
    }
    std::sort(found.begin(), found.end(), [](const std::string &a, const std::string &b) {
      return std::strcmp(a.c_str(), b.c_str()) < 0;
    });
    KovoList<char> res((unsigned int)found.size());
    // The length passed is size() + 1, so each string keeps its terminating null.
    for (unsigned int k = 0; k < res.size; ++k)
      res[k].assign(found[k].c_str(), (unsigned int)found[k].size() + 1, 1, 1, 1);
    return res;
  }

} // namespace kovo
} // namespace kovo_library
