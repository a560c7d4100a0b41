// Helpers shared by the command-library tests: reading a custom command of an
// interpreter, capturing the library's message stream, and an environment
// snapshot that a test may change freely.
#ifndef VAMO_TESTS_CMDLIB_HELPERS_H
#define VAMO_TESTS_CMDLIB_HELPERS_H

#include "interpreter/vamo.h"
#include "tests/common/output_capture.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace cmdlib_test {

using vamo_lang::vamo;

// Body of a custom command (with its bytes as stored, NUL excluded), or
// nullopt-like: found = false.
struct command_view {
  bool found = false;
  std::string body;
  int uses_arguments = -1;
};

inline command_view get_command(const vamo &v, const char *name) {
  command_view res;
  unsigned int bucket;
  const int pos = v.find_command(name, bucket);
  if (pos < 0) return res;
  res.found = true;
  const auto &body = v.command_bodies[bucket][pos];
  res.body.assign(body.data, body.size() - 1);
  res.uses_arguments = v.command_argument_flags[bucket][pos][0];
  return res;
}

inline unsigned int count_commands(const vamo &v) {
  unsigned int n = 0;
  for (unsigned int i = 0; i < vamo::command_buckets; ++i) n += v.command_names[i].size;
  return n;
}

using output_capture = vamo_test::output_capture;


// Saves the variables that the path computations read and restores them.
class environment_guard {
public:
  static constexpr const char *names[] = { "VAMO_PATH", "VAMO_GIMP_PATH", "XDG_CONFIG_HOME",
                                           "HOME",      "TMP",            "TEMP",
                                           "TMPDIR" };
  environment_guard() {
    for (const char *n : names) {
      const char *v = std::getenv(n);
      saved.push_back({ v != nullptr, v ? v : "" });
    }
  }
  ~environment_guard() {
    for (std::size_t i = 0; i < saved.size(); ++i)
      if (saved[i].first) setenv(names[i], saved[i].second.c_str(), 1);
      else unsetenv(names[i]);
  }
  static void clear_all() {
    for (const char *n : names) unsetenv(n);
  }

private:
  std::vector<std::pair<bool, std::string>> saved;
};

} // namespace cmdlib_test

#endif
