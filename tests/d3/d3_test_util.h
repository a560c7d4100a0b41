// Small builders shared by the 3D object tests: Kovo3d vectors written
// value by value, list-form objects, temporary files and tables of command
// lines run through the vamo-run tool.
#ifndef VAMO_TESTS_D3_D3_TEST_UTIL_H
#define VAMO_TESTS_D3_D3_TEST_UTIL_H

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "library/kovo.h"
#include "tests/common/vamo_run_tool.h"

namespace d3_test {

using kovo_library::Kovo;
using kovo_library::KovoList;
namespace kovo = kovo_library::kovo;

// Command lines through the vamo-run tool, as tables of rows.
struct Row {
  std::string line;
  bool succeeds;
  std::string expected;  // the status, or the error line
};

inline vamo_test::run_result run_vamo(const std::string &line) {
  return vamo_test::run_vamo_tool(line, std::string(), std::string(), 120);
}

inline void expect_rows(const std::vector<Row> &rows) {
  for (const Row &r : rows) {
    SCOPED_TRACE(r.line);
    vamo_test::expect_status_or_error(run_vamo(r.line), r.succeeds, r.expected);
  }
}

inline std::string error(const std::string &message) { return "*** Error in ./ *** " + message; }
inline std::string invalid(const char *command, const char *argument) {
  return error(std::string("Command '") + command + "': Invalid argument '" + argument + "'.");
}

// A column of the given values.
inline Kovo<float> column(const std::vector<float> &values) {
  Kovo<float> res;
  if (!values.empty()) res.assign(values.data(), 1, (unsigned int)values.size(), 1, 1);
  return res;
}

// A Kovo3d: the magic codes (plus one half), V and P, then 'rest'.
inline Kovo<float> kovo3d(unsigned int V, unsigned int P, const std::vector<float> &rest) {
  std::vector<float> v = { 'K' + 0.5f, 'o' + 0.5f, 'v' + 0.5f, 'o' + 0.5f, '3' + 0.5f, 'd' + 0.5f,
                           kovo::count_to_float(V), kovo::count_to_float(P) };
  v.insert(v.end(), rest.begin(), rest.end());
  return column(v);
}

inline std::vector<float> values(const Kovo<float> &img) {
  return img.is_empty() ? std::vector<float>() : std::vector<float>(img.data, img.data + img.size());
}

// A primitive or any small unsigned image as one column.
inline Kovo<unsigned int> uints(const std::vector<unsigned int> &v) {
  Kovo<unsigned int> res;
  if (!v.empty()) res.assign(v.data(), 1, (unsigned int)v.size(), 1, 1);
  return res;
}

// Vertices (x, y, z) as a V x 3 image.
inline Kovo<float> vertex_image(const std::vector<float> &xyz) {
  const unsigned int n = (unsigned int)(xyz.size() / 3);
  Kovo<float> res;
  if (!n) return res;
  res.assign(n, 3, 1, 1);
  for (unsigned int k = 0; k < n; ++k)
    for (unsigned int c = 0; c < 3; ++c) res(k, c) = xyz[3 * k + c];
  return res;
}

// A temporary file removed at the end of the test.
struct temp_file {
  std::string path;
  explicit temp_file(const std::string &content = std::string()) {
    char name[] = "/tmp/vamo_d3_XXXXXX";
    const int fd = mkstemp(name);
    path = name;
    if (fd >= 0) {
      if (!content.empty() && write(fd, content.data(), content.size()) != (ssize_t)content.size()) path.clear();
      close(fd);
    }
  }
  ~temp_file() {
    if (!path.empty()) unlink(path.c_str());
  }
  std::string read() const { return vamo_test::read_file(path); }
};

} // namespace d3_test

#endif
