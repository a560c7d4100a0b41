// Helpers of the plug-in tests: temporary folders and files.
#ifndef VAMO_TESTS_PLUGIN_TESTUTIL_H
#define VAMO_TESTS_PLUGIN_TESTUTIL_H

#include <string>

namespace TestUtil {

// A new private folder under /tmp.
std::string makeTempFolder(const char *prefix);
// Removes a folder and everything in it.
void removeTree(const std::string &path);
std::string readFile(const std::string &path);
void writeFile(const std::string &path, const std::string &text);

} // namespace TestUtil

#endif
