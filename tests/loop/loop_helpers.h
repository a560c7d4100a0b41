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
#include "tests/common/command_rows.h"
#include "tests/common/in_process_run.h"
#include "tests/common/vamo_run_tool.h"

extern char **environ;

namespace loop_test {

using kovo_library::Kovo;
using kovo_library::KovoList;
using vamo_lang::vamo;
using vamo_lang::vamo_exception;

// The shared helpers: runs through the vamo-run tool, tables of rows and
// in-process runs.
using namespace vamo_test;

} // namespace loop_test

#endif
