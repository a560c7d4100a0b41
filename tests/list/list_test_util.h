// Helpers of the list and geometry tests: images built from value lists,
// values read back as vectors, and a quiet exception mode for the whole
// program (the library would otherwise print every exception it builds).
#ifndef VAMO_TESTS_LIST_TEST_UTIL_H
#define VAMO_TESTS_LIST_TEST_UTIL_H

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "library/kovo.h"

namespace list_test {

using kovo_library::Kovo;
using kovo_library::KovoList;

// An image of the given sizes holding 'values' in buffer order.
template<typename T>
Kovo<T> make(unsigned int w, unsigned int h, unsigned int d, unsigned int s, std::initializer_list<double> values) {
  Kovo<T> img(w, h, d, s);
  EXPECT_EQ(img.size(), values.size()) << "fixture size";
  std::size_t k = 0;
  for (double v : values) img.data[k++] = (T)v;
  return img;
}

// A row (w x 1 x 1 x 1).
template<typename T> Kovo<T> row(std::initializer_list<double> values) {
  return make<T>((unsigned int)values.size(), 1, 1, 1, values);
}

// An image of the given sizes whose value at index k is k + offset.
template<typename T> Kovo<T> ramp(unsigned int w, unsigned int h, unsigned int d, unsigned int s, double offset = 0) {
  Kovo<T> img(w, h, d, s);
  for (std::size_t k = 0; k < img.size(); ++k) img.data[k] = (T)(k + offset);
  return img;
}

template<typename T> std::vector<double> values(const Kovo<T> &img) {
  std::vector<double> res;
  for (std::size_t k = 0; k < img.size(); ++k) res.push_back((double)img.data[k]);
  return res;
}

template<typename T> std::vector<unsigned int> sizes(const Kovo<T> &img) {
  return { img.width, img.height, img.depth, img.spectrum };
}

// The text of a character image up to its first NUL.
inline std::string text(const Kovo<char> &img) {
  return img.is_empty() ? std::string() : std::string(img.data, std::strlen(img.data));
}

// Runs 'f' and returns the message of the exception E it throws ("" when none).
template<typename E, typename F> std::string message_of(F f) {
  try {
    f();
  } catch (const E &e) {
    return e.what();
  }
  return "";
}

} // namespace list_test

#endif
