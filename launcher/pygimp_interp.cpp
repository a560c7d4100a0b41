// The host's Python interpreter configuration, rewritten to name the
// bundle's Python 2.
#include "havrel.h"

#include <cstdio>

namespace havrel {

bool rewrite_pygimp_interp(const std::string &app) {
  const std::string path = app + "/Contents/Resources/lib/gimp/2.0/interpreters/pygimp.interp";
  const std::string python = app + "/Contents/Frameworks/python/bin/python2";
  // All three names lead to the same interpreter: for app "/A/H.app", each maps to
  // /A/H.app/Contents/Frameworks/python/bin/python2.
  const std::string text = "python=" + python + "\n" + "python2=" + python + "\n" +
                           "/usr/bin/python=" + python + "\n" + ":Python:E::py::python2:\n";
  // Mode "w" empties an existing file but creates no missing folders, so a missing interpreters
  // folder gives false.
  std::FILE *file = std::fopen(path.c_str(), "w");
  if (!file) return false;
  const bool written = std::fwrite(text.data(), 1, text.size(), file) == text.size();
  // Closing flushes buffered text, so a write error may first show here.
  const bool closed = std::fclose(file) == 0;
  return written && closed;
}

}  // namespace havrel
