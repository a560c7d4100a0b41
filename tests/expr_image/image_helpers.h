// Helpers of the image-access tests: small fixture images whose values
// tell where they were read, and evaluation of an expression on them.
#ifndef VAMO_TESTS_EXPR_IMAGE_HELPERS_H
#define VAMO_TESTS_EXPR_IMAGE_HELPERS_H

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "expr/math_parser.h"
#include "expr/mp_primitives.h"
#include "tests/common/output_capture.h"

namespace expr_image_test {

using kovo_library::Kovo;
using kovo_library::KovoList;
typedef Kovo<float>::kovo_math_parser parser;

// 4 x 3 x 1 x 2 image: value(x, y, c) = 1 + x + 10y + 100c, so that 0
// always means "read outside".
inline Kovo<float> grid() {
  Kovo<float> img(4, 3, 1, 2);
  for (unsigned int c = 0; c < 2; ++c)
    for (unsigned int y = 0; y < 3; ++y)
      for (unsigned int x = 0; x < 4; ++x) img(x, y, 0, c) = 1.f + x + 10.f * y + 100.f * c;
  return img;
}

// A list of three images of different sizes, each filled with its own
// index times 1000 plus its buffer offset plus 1.
inline KovoList<float> three_images() {
  KovoList<float> list;
  const unsigned int sizes[3][4] = { { 2, 2, 1, 1 }, { 3, 1, 1, 3 }, { 5, 2, 1, 2 } };
  for (unsigned int k = 0; k < 3; ++k) {
    Kovo<float> img(sizes[k][0], sizes[k][1], sizes[k][2], sizes[k][3]);
    for (std::size_t o = 0; o < img.size(); ++o) img.data[o] = 1000.f * k + o + 1;
    list.insert(img);
  }
  return list;
}

// Value (scalar result) of an expression evaluated at one point.
inline double eval_at(const Kovo<float> &img, const char *text, double x = 0, double y = 0, double z = 0,
                      double c = 0, const KovoList<float> *list = nullptr) {
  parser mp(text, "test", img, nullptr, list, nullptr);
  return mp(x, y, z, c);
}

// All values of the result (one for a scalar).
inline std::vector<double> eval_all(const Kovo<float> &img, const char *text, double x = 0, double y = 0,
                                    double z = 0, double c = 0, const KovoList<float> *list = nullptr) {
  parser mp(text, "test", img, nullptr, list, nullptr);
  const double v = mp(x, y, z, c);
  if (!mp.result_size) return { v };
  return std::vector<double>(mp.result_ptr + 1, mp.result_ptr + 1 + mp.result_size);
}

// Message of the compile error ("" when the text compiles).
inline std::string error_of(const Kovo<float> &img, const char *text, const KovoList<float> *list = nullptr) {
  try {
    parser mp(text, "test", img, nullptr, list, nullptr);
  } catch (const kovo_library::KovoException &e) { return e.what(); }
  return "";
}

// Names of the primitives of the main code.
inline std::vector<std::string> opcodes(const parser &mp) {
  std::vector<std::string> names;
  for (unsigned int k = 0; k < mp.main_code.size; ++k)
    names.push_back(kovo_library::kovo::mp_primitive_name<float>(mp.main_code.data[k].data[0]));
  return names;
}

using output_capture = vamo_test::output_capture;


} // namespace expr_image_test

#endif
