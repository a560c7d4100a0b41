// Helpers of the tensor-field tests: constant tensor fields, a spot image,
// and a run with the calling thread's abort flag raised.
#ifndef VAMO_TESTS_ANISOTROPIC_TEST_UTIL_H
#define VAMO_TESTS_ANISOTROPIC_TEST_UTIL_H

#include <atomic>
#include <initializer_list>

#include "tests/common/quiet_exceptions.h"
#include "tests/filter/filter_test_util.h"

namespace anisotropic_test {

using namespace filter_test;
using kovo_library::KovoAbortException;

// A field of w x h x d pixels, each holding the tensor `t` (3 or 6 values).
inline Kovo<float> constant_field(unsigned int w, unsigned int h, unsigned int d, std::initializer_list<float> t) {
  Kovo<float> field(w, h, d, (unsigned int)t.size());
  unsigned int c = 0;
  for (const float v : t) {
    for (std::size_t k = 0; k < (std::size_t)w * h * d; ++k) field.data[c * (std::size_t)w * h * d + k] = v;
    ++c;
  }
  return field;
}

inline Kovo<float> identity_2d(unsigned int w, unsigned int h, unsigned int d = 1) {
  return constant_field(w, h, d, { 1, 0, 1 });
}
inline Kovo<float> identity_3d(unsigned int w, unsigned int h, unsigned int d) {
  return constant_field(w, h, d, { 1, 0, 0, 1, 0, 1 });
}

// Zeros with `value` at (x, y, z).
inline Kovo<float> spot(unsigned int w, unsigned int h, unsigned int d, unsigned int x, unsigned int y,
                        unsigned int z = 0, float value = 1) {
  Kovo<float> img(w, h, d, 1, 0.0f);
  img(x, y, z) = value;
  return img;
}

// Slice z of a volume, all channels.
inline Kovo<float> slice_of(const Kovo<float> &img, unsigned int z) {
  return img.get_crop(0, 0, (int)z, 0, (int)img.width - 1, (int)img.height - 1, (int)z, (int)img.spectrum - 1);
}

// `res` lies inside the value range of `img` and differs from it by more
// than 0.01 somewhere.
inline ::testing::AssertionResult changed_within_range(const Kovo<float> &res, const Kovo<float> &img) {
  float lowest = 0, res_lowest = 0;
  const float highest = img.max_min(lowest), res_highest = res.max_min(res_lowest);
  if (res_lowest < lowest || res_highest > highest)
    return ::testing::AssertionFailure() << "range [" << res_lowest << "," << res_highest << "] leaves [" << lowest
                                         << "," << highest << "]";
  if (near_images(res, img, 0.01)) return ::testing::AssertionFailure() << "unchanged";
  return ::testing::AssertionSuccess();
}

// Runs f with the calling thread's abort flag raised.
template<typename F>
void with_abort_raised(F f) {
  std::atomic<bool> flag(true);
  kovo_library::kovo::abort_flag_scope scope(&flag);
  f();
}

} // namespace anisotropic_test

#endif
