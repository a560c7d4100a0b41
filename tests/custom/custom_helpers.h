// Helpers of the tests of custom-command calls, definitions, threads and
// process settings: running a command line through the vamo-run tool (exit
// code, standard output and error, with a time limit), and running one
// in-process on a given image list.
#ifndef VAMO_TESTS_CUSTOM_HELPERS_H
#define VAMO_TESTS_CUSTOM_HELPERS_H

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "interpreter/commands/custom.h"
#include "interpreter/vamo.h"
#include "tests/common/command_rows.h"
#include "tests/common/in_process_run.h"
#include "tests/common/vamo_run_tool.h"

extern char **environ;

namespace custom_test {

using kovo_library::Kovo;
using kovo_library::KovoList;
using vamo_lang::vamo;
using vamo_lang::vamo_exception;

// The shared helpers: runs through the vamo-run tool, tables of rows and
// in-process runs.
using namespace vamo_test;

// A row of a table of runs: custom-command definitions, a command line,
// and its status text or last error line.
struct line_case {
  const char *definitions;
  const char *line;
  bool succeeds;
  const char *expected;
};

inline void PrintTo(const line_case &c, std::ostream *os) {
  *os << "'" << c.line << "' with '" << c.definitions << "'";
}

// A temporary file holding `content`, removed with the object.
class temp_file {
public:
  explicit temp_file(const std::string &content) {
    char path[] = "/tmp/vamo_custom_fileXXXXXX";
    const int fd = mkstemp(path);
    if (fd >= 0) {
      if (write(fd, content.data(), content.size()) != (ssize_t)content.size()) path[0] = 0;
      close(fd);
      name = path;
    }
  }
  ~temp_file() {
    if (!name.empty()) unlink(name.c_str());
  }
  temp_file(const temp_file &) = delete;
  temp_file &operator=(const temp_file &) = delete;
  std::string name;
};

// ---- In-process runs ----

// An interpreter without the standard library, with `definitions`, whose
// command families are linked in.
inline vamo *make_interpreter(const char *definitions = nullptr) {
  vamo_lang::link_command_families();
  vamo *interp = new vamo(nullptr, nullptr);
  if (definitions) interp->define_commands(definitions);
  return interp;
}

} // namespace custom_test

#endif
