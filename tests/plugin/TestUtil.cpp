// Helpers of the plug-in tests.
#include "TestUtil.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ftw.h>
#include <sstream>
#include <vector>

namespace TestUtil {

// mkdtemp overwrites the six X characters in place, so the pattern is copied into a writable
// buffer ended by a zero byte. A failure gives an empty string, which removeTree ignores.
std::string makeTempFolder(const char *prefix) {
  std::string pattern = std::string("/tmp/") + prefix + "_XXXXXX";
  std::vector<char> buffer(pattern.begin(), pattern.end());
  buffer.push_back(0);
  if (!mkdtemp(buffer.data())) return std::string();
  return buffer.data();
}

void removeTree(const std::string &path) {
  if (path.empty()) return;
  // FTW_DEPTH visits a folder after its contents, since std::remove needs it empty; FTW_PHYS keeps
  // links from being followed.
  nftw(
      path.c_str(),
      [](const char *entry, const struct stat *, int, struct FTW *) { return std::remove(entry); }, 16,
      FTW_DEPTH | FTW_PHYS);
}

std::string readFile(const std::string &path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void writeFile(const std::string &path, const std::string &text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
}

} // namespace TestUtil
