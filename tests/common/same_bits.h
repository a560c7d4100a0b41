// Bit-for-bit comparison of two images, for the tests that check a fast
// path against a plain reference: the first differing value is named.
#ifndef VAMO_TESTS_COMMON_SAME_BITS_H
#define VAMO_TESTS_COMMON_SAME_BITS_H

#include <cstring>

#include <gtest/gtest.h>

#include "library/kovo.h"

namespace vamo_test {

template<typename T>
::testing::AssertionResult same_bits(const kovo_library::Kovo<T> &got, const kovo_library::Kovo<T> &expected) {
  if (got.width != expected.width || got.height != expected.height || got.depth != expected.depth ||
      got.spectrum != expected.spectrum)
    return ::testing::AssertionFailure() << "sizes " << got.width << "x" << got.height << "x" << got.depth << "x"
                                         << got.spectrum << " instead of " << expected.width << "x"
                                         << expected.height << "x" << expected.depth << "x" << expected.spectrum;
  for (std::size_t i = 0; i < got.size(); ++i)
    if (std::memcmp(&got[i], &expected[i], sizeof(T)))
      return ::testing::AssertionFailure() << "value " << i << ": " << (double)got[i] << " instead of "
                                           << (double)expected[i];
  return ::testing::AssertionSuccess();
}

} // namespace vamo_test

#endif
