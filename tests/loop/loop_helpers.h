// Helpers of the command-loop tests: running a command line through the
// vamo-run tool (exit code, standard output and error, with a time limit),
// and running one in-process on a given image list.
#ifndef VAMO_TESTS_LOOP_HELPERS_H
#define VAMO_TESTS_LOOP_HELPERS_H

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "interpreter/vamo.h"
#include "tests/common/in_process_run.h"
#include "tests/common/vamo_run_tool.h"

extern char **environ;

namespace loop_test {

using kovo_library::Kovo;
using kovo_library::KovoList;
using vamo_lang::vamo;
using vamo_lang::vamo_exception;

using vamo_test::read_file;
using vamo_test::run_result;

// Runs vamo-run on a command line (and optional custom-command definitions),
// killing it after `seconds`.
inline run_result run_vamo(const std::string &line, const std::string &definitions = std::string(),
                           int seconds = 60) {
  return vamo_test::run_vamo_tool(line, definitions, std::string(), seconds);
}

// ---- In-process runs ----

using vamo_test::add_image;
using vamo_test::names_of;
using vamo_test::run_line;
using vamo_test::status_of;
using vamo_test::text;
using vamo_test::values_of;

} // namespace loop_test

#endif
