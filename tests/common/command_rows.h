// Tables of command lines run through the vamo-run tool: rows that succeed
// with a status or fail with an error line, rows of numbers within a
// tolerance, and runs whose status holds two equal halves.
#ifndef VAMO_TESTS_COMMON_COMMAND_ROWS_H
#define VAMO_TESTS_COMMON_COMMAND_ROWS_H

#include <ostream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/common/vamo_run_tool.h"

namespace vamo_test {

// Custom commands that put the images in the status: `show` gives the
// number of images and, for each image, its name, its sizes and its values,
//   count/name=WxH:v,v,.../name=WxH:...
// and `show4` the four sizes.
inline const char show_definitions[] =
  "show : s=$! repeat $! s=$s/{$>,n}={$>,w}x{$>,h}:{$>,^} done u $s\n"
  "show4 : s=$! repeat $! s=$s/{$>,n}={$>,w}x{$>,h}x{$>,d}x{$>,s}:{$>,^} done u $s\n";

// Runs vamo-run on a command line (and optional custom-command definitions),
// killing it after `seconds`.
inline run_result run_vamo(const std::string &line, const std::string &definitions = std::string(),
                           int seconds = 60) {
  return run_vamo_tool(line, definitions, std::string(), seconds);
}

struct Row {
  std::string line;
  bool succeeds;
  std::string expected;  // the status, or the error line
};

// A row's name in test output: its command line.
inline void PrintTo(const Row &r, std::ostream *os) { *os << "'" << r.line << "'"; }

inline void expect_rows(const std::vector<Row> &rows) {
  for (const Row &r : rows) {
    SCOPED_TRACE(r.line);
    expect_status_or_error(run_vamo(r.line), r.succeeds, r.expected);
  }
}

// The common argument error of a command, as the last error line shows it.
inline std::string invalid(const std::string &command, const std::string &argument) {
  return "*** Error in ./ *** Command '" + command + "': Invalid argument '" + argument + "'.";
}

// A run that succeeds with a status of numbers, each within `tolerance`.
struct NumberRow {
  std::string line;
  std::vector<double> expected;
  double tolerance;
};

inline void expect_numbers(const std::vector<NumberRow> &rows) {
  for (const NumberRow &r : rows) {
    SCOPED_TRACE(r.line);
    const run_result res = run_vamo(r.line);
    ASSERT_EQ(res.exit_code, 0) << res.err;
    const std::vector<double> got = status_numbers(res.status());
    ASSERT_EQ(got.size(), r.expected.size()) << res.status();
    for (std::size_t k = 0; k < got.size(); ++k) EXPECT_NEAR(got[k], r.expected[k], r.tolerance) << "value " << k;
  }
}

// A run whose status is "A:B" with A and B equal, non-empty lists of numbers
// (within `tolerance`).
inline void expect_same_halves(const std::string &line, double tolerance) {
  SCOPED_TRACE(line);
  const run_result res = run_vamo(line);
  ASSERT_EQ(res.exit_code, 0) << res.err;
  const std::string status = res.status();
  const std::size_t colon = status.find(':');
  ASSERT_NE(colon, std::string::npos) << status;
  const std::vector<double> a = status_numbers(status.substr(0, colon)), b = status_numbers(status.substr(colon + 1));
  ASSERT_EQ(a.size(), b.size()) << status;
  ASSERT_FALSE(a.empty()) << status;
  for (std::size_t k = 0; k < a.size(); ++k) EXPECT_NEAR(a[k], b[k], tolerance) << "value " << k;
}

} // namespace vamo_test

#endif
