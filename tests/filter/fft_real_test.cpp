// The Fourier transform over all axes of images whose imaginary part is
// zero (missing, or given as zeros): against the discrete Fourier sum
// evaluated axis by axis in long double, forward and inverse, odd and even
// sizes in one to three dimensions, channels with and without an imaginary
// part side by side, and an aborted transform.
#include <atomic>
#include <cmath>
#include <complex>
#include <vector>

#include <gtest/gtest.h>

#include "library/core/abort.h"
#include "tests/filter/filter_test_util.h"

namespace fft_real_test {

namespace {

using namespace filter_test;
using kovo_library::KovoAbortException;
using kovo_library::KovoList;
namespace kovo = kovo_library::kovo;

typedef std::complex<long double> lcplx;

// The transform over every axis of size above 1 (x, y, z), one axis after
// the other, each a direct sum; the inverse divided by the count.
template<typename T>
std::vector<lcplx> separable_dft(const Kovo<T> &re, const Kovo<T> &im, unsigned int c, bool is_inverse) {
  const unsigned int n[3] = { re.width, re.height, re.depth };
  const std::size_t stride[3] = { 1, re.width, (std::size_t)re.width * re.height };
  std::vector<lcplx> v(re.width * re.height * re.depth);
  for (std::size_t k = 0; k < v.size(); ++k)
    v[k] = lcplx(re.data[c * v.size() + k], im.is_empty() ? 0 : im.data[c * v.size() + k]);
  const long double sign = is_inverse ? 1 : -1, pi = 3.14159265358979323846264338327950288L;
  for (int a = 0; a < 3; ++a) {
    if (n[a] < 2 && !(a == 0 && re.height == 1 && re.depth == 1)) continue;
    std::vector<lcplx> out(v.size());
    for (std::size_t k = 0; k < v.size(); ++k) {
      const unsigned int at = (unsigned int)(k / stride[a] % n[a]);
      const std::size_t base = k - at * stride[a];
      lcplx sum = 0;
      for (unsigned int m = 0; m < n[a]; ++m)
        sum += v[base + m * stride[a]] * std::polar(1.0L, sign * 2 * pi * (long double)((std::uint64_t)at * m % n[a]) / n[a]);
      out[k] = is_inverse ? sum / (long double)n[a] : sum;
    }
    v.swap(out);
  }
  return v;
}

template<typename T>
::testing::AssertionResult matches_dft(const KovoList<T> &got, const Kovo<T> &re, const Kovo<T> &im, bool is_inverse,
                                       double tolerance) {
  const std::size_t whd = (std::size_t)re.width * re.height * re.depth;
  for (unsigned int c = 0; c < re.spectrum; ++c) {
    const std::vector<lcplx> expected = separable_dft(re, im, c, is_inverse);
    for (std::size_t k = 0; k < whd; ++k) {
      const double er = (double)expected[k].real(), ei = (double)expected[k].imag();
      const double gr = (double)got[0].data[c * whd + k], gi = (double)got[1].data[c * whd + k];
      if (!(std::fabs(gr - er) <= tolerance) || !(std::fabs(gi - ei) <= tolerance))
        return ::testing::AssertionFailure() << "channel " << c << " value " << k << ": (" << gr << "," << gi
                                             << "), expected (" << er << "," << ei << ")";
    }
  }
  return ::testing::AssertionSuccess();
}

struct shape {
  unsigned int w, h, d;
};
const shape shapes[] = { { 1, 1, 1 }, { 7, 1, 1 }, { 8, 1, 1 }, { 1, 5, 1 }, { 5, 4, 1 }, { 6, 3, 1 },
                         { 9, 6, 1 }, { 1, 1, 3 }, { 2, 1, 4 }, { 3, 4, 5 }, { 4, 2, 2 }, { 33, 2, 3 } };

template<typename T> void check_real_input(double tolerance) {
  for (const shape &s : shapes)
    for (const bool is_inverse : { false, true })
      for (const bool given_zeros : { false, true }) {
        SCOPED_TRACE(testing::Message() << s.w << "x" << s.h << "x" << s.d << (is_inverse ? " inverse" : " forward")
                                        << (given_zeros ? ", zeros given" : ", no imaginary part"));
        const Kovo<T> re = random_image<T>(s.w, s.h, s.d, 3, s.w * 31 + s.h * 7 + s.d);
        KovoList<T> list(1);
        list[0].assign(re, false);
        if (given_zeros) list.insert(Kovo<T>(s.w, s.h, s.d, 3, (T)0));
        list.FFT(is_inverse);
        ASSERT_EQ(list.size, 2u);
        EXPECT_TRUE(matches_dft(list, re, Kovo<T>(), is_inverse, tolerance));
      }
}

TEST(FourierTransformOfRealValues, MatchesTheDirectSum) {
  check_real_input<double>(1e-12);
  check_real_input<float>(2e-5);
}

TEST(FourierTransformOfRealValues, ChannelsWithAndWithoutAnImaginaryPart) {
  // Channel 1 has an imaginary part, channels 0 and 2 do not; negative
  // zeros count as zero.
  const Kovo<double> re = random_image<double>(6, 5, 1, 3, 9);
  Kovo<double> im(6, 5, 1, 3, 0.0);
  const Kovo<double> noise = random_image<double>(6, 5, 1, 1, 10);
  for (unsigned int k = 0; k < 30; ++k) im(k % 6, k / 6, 0, 1) = noise[k];
  im(2, 3, 0, 2) = -0.0;
  for (const bool is_inverse : { false, true }) {
    KovoList<double> list(re, im);
    list.FFT(is_inverse);
    EXPECT_TRUE(matches_dft(list, re, im, is_inverse, 1e-12)) << is_inverse;
  }
}

TEST(FourierTransformOfRealValues, ExactZerosArePositive) {
  // A constant image: every imaginary value and every real value but the
  // first is an exact zero, printed "0" (never "-0") as from a complex transform.
  for (const bool is_inverse : { false, true }) {
    KovoList<float> list(1);
    list[0].assign(4, 3, 2, 1, 2.0f);
    list.FFT(is_inverse);
    for (unsigned int part = 0; part < 2; ++part)
      for (std::size_t k = part ? 0 : 1; k < list[part].size(); ++k) {
        EXPECT_EQ(list[part][k], 0.0f) << part << " " << k;
        EXPECT_FALSE(std::signbit(list[part][k])) << part << " " << k << (is_inverse ? " inverse" : " forward");
      }
  }
}

TEST(FourierTransformOfRealValues, RoundTripRestoresTheImage) {
  const Kovo<float> re = random_image(64, 48, 1, 2, 3);
  KovoList<float> list(1);
  list[0].assign(re, false);
  list.FFT(false).FFT(true);
  EXPECT_TRUE(near_images(list[0], re, 1e-6));
  EXPECT_TRUE(near_images(list[1], Kovo<float>(64, 48, 1, 2, 0.0f), 1e-6));
}

// The transform of (re, im) at one output position, by the direct sum over
// every input value (the phase factors of each axis computed once).
std::complex<double> direct_at(const Kovo<double> &re, const Kovo<double> &im, unsigned int x, unsigned int y,
                               unsigned int z) {
  const unsigned int n[3] = { re.width, re.height, re.depth }, at[3] = { x, y, z };
  std::vector<std::complex<double>> factor[3];
  for (int a = 0; a < 3; ++a)
    for (unsigned int i = 0; i < n[a]; ++i)
      factor[a].push_back(std::polar(1.0, -2 * M_PI * (double)((std::uint64_t)i * at[a] % n[a]) / n[a]));
  std::complex<double> sum = 0;
  for (unsigned int k = 0; k < n[2]; ++k)
    for (unsigned int j = 0; j < n[1]; ++j) {
      double row_re = 0, row_im = 0; // plain products: the values are finite
      const double *const r = &re(0, j, k), *const m = im.is_empty() ? nullptr : &im(0, j, k);
      for (unsigned int i = 0; i < n[0]; ++i) {
        const double a = r[i], b = m ? m[i] : 0, c = factor[0][i].real(), d = factor[0][i].imag();
        row_re += a * c - b * d;
        row_im += a * d + b * c;
      }
      sum += std::complex<double>(row_re, row_im) * factor[1][j] * factor[2][k];
    }
  return sum;
}

TEST(FourierTransformOfRealValues, LargeImagesAtSampledPositions) {
  // Sizes whose transforms take several blocks of lines along some axis;
  // outputs checked at sampled positions (both halves of the spectrum).
  const shape large[] = { { 4096, 70, 1 }, { 70, 4096, 1 }, { 300, 20, 50 } };
  for (const shape &s : large)
    for (const bool with_imaginary : { false, true }) {
      SCOPED_TRACE(testing::Message() << s.w << "x" << s.h << "x" << s.d << (with_imaginary ? " complex" : " real"));
      const Kovo<double> re = random_image<double>(s.w, s.h, s.d, 1, s.w + s.h),
                         im = with_imaginary ? random_image<double>(s.w, s.h, s.d, 1, 77) : Kovo<double>();
      KovoList<double> list(1);
      list[0].assign(re, false);
      if (with_imaginary) list.insert(im);
      list.FFT(false);
      std::uint64_t state = 5;
      for (int k = 0; k < 12; ++k) {
        state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        const unsigned int x = k < 2 ? (k ? s.w - 1 : 0) : (unsigned int)((state >> 20) % s.w),
                           y = (unsigned int)((state >> 40) % s.h), z = (unsigned int)((state >> 8) % s.d);
        const std::complex<double> expected = direct_at(re, im, x, y, z);
        EXPECT_NEAR(list[0](x, y, z), expected.real(), 1e-9) << x << "," << y << "," << z;
        EXPECT_NEAR(list[1](x, y, z), expected.imag(), 1e-9) << x << "," << y << "," << z;
      }
    }
}

TEST(FourierTransformOfRealValues, AnAbortedTransformLeavesThePairAndReleasesTheLock) {
  const Kovo<float> re = random_image(256, 256, 1, 2, 5), im = random_image(256, 256, 1, 2, 6);
  std::atomic<bool> flag(true);
  for (const bool with_imaginary : { false, true }) {
    KovoList<float> list(re, with_imaginary ? im : Kovo<float>(256, 256, 1, 2, 0.0f));
    {
      kovo::abort_flag_scope scope(&flag);
      EXPECT_THROW(list.FFT(false), KovoAbortException);
      EXPECT_THROW(list.FFT('y', false), KovoAbortException);
    }
    EXPECT_TRUE(near_images(list[0], re, 0));
    EXPECT_TRUE(kovo::Mutex_attr().trylock(12));
    kovo::Mutex_attr().unlock(12);
  }
  // A missing imaginary part stays missing (no half-written zeros).
  KovoList<float> alone(1);
  alone[0].assign(re, false);
  {
    kovo::abort_flag_scope scope(&flag);
    EXPECT_THROW(alone.FFT(false), KovoAbortException);
  }
  ASSERT_EQ(alone.size, 2u);
  EXPECT_TRUE(alone[1].is_empty());
  EXPECT_TRUE(near_images(alone[0], re, 0));
}

} // namespace

} // namespace fft_real_test
