// Helpers of the expression tests: compile and evaluate a text with a small
// input image, collect the error message of a text that does not compile,
// and read the opcodes that compiling produced.
#ifndef VAMO_TESTS_EXPR_HELPERS_H
#define VAMO_TESTS_EXPR_HELPERS_H

#include <string>
#include <vector>

#include "expr/math_parser.h"
#include "expr/mp_primitives.h"

namespace expr_test {

using kovo_library::Kovo;
using kovo_library::KovoList;
typedef Kovo<float>::kovo_math_parser parser;

// Input image of the tests: 4 x 3 x 2 x 1.
inline const Kovo<float> &input() {
  static const Kovo<float> img(4, 3, 2, 1, 0.f);
  return img;
}

// Value of the main code at (x, y, z, c).
inline double eval(const char *text, double x = 0, double y = 0, double z = 0, double c = 0) {
  parser mp(text, "test", input());
  return mp(x, y, z, c);
}

// All values of a vector result (one value for a scalar result).
inline std::vector<double> eval_vector(const char *text, double x = 0, double y = 0) {
  parser mp(text, "test", input());
  const double v = mp(x, y, 0, 0);
  if (!mp.result_size) return { v };
  return std::vector<double>(mp.result_ptr + 1, mp.result_ptr + 1 + mp.result_size);
}

// Message of the compile error of a text ("" when it compiles).
inline std::string error(const char *text) {
  try { parser mp(text, "test", input()); }
  catch (const kovo_library::KovoArgumentException &e) { return e.what(); }
  return "";
}

// Names of the primitives of the main code, in order.
inline std::vector<std::string> opcodes(const parser &mp) {
  std::vector<std::string> names;
  for (unsigned int k = 0; k < mp.main_code.size; ++k)
    names.push_back(kovo_library::kovo::mp_primitive_name<float>(mp.main_code.data[k].data[0]));
  return names;
}
inline std::vector<std::string> opcodes(const char *text) {
  parser mp(text, "test", input());
  return opcodes(mp);
}

} // namespace expr_test

#endif
