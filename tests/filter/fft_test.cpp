// The Fourier transform: results against a direct evaluation of the
// discrete Fourier sum (one axis, and all axes for 1-D, 2-D and 3-D
// shapes), constant signals, round trips, the pair preparation, every
// message with its frame, and mutex 12 released after a failed transform.
#include <cmath>
#include <complex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/common/vamo_run_tool.h"
#include "tests/filter/filter_test_util.h"

namespace fft_test {

namespace {

using namespace filter_test;
using pointwise_test::CapturedOutput;
using pointwise_test::same_values;
using kovo_library::KovoInstanceException;
using kovo_library::KovoList;
namespace kovo = kovo_library::kovo;

typedef std::complex<double> cplx;

// The transform of (re, im) along the axes flagged in `along` (x, y, z),
// by the direct sum; the inverse divided by the number of values summed.
template<typename T>
void direct_transform(const Kovo<T> &re, const Kovo<T> &im, const bool along[3], bool is_inverse, Kovo<double> &ore,
                      Kovo<double> &oim) {
  // The sum is a plain loop over the input for each output value, so its cost grows with the
  // square of the transformed count. That limits the callers to small shapes.
  const unsigned int n[3] = { re.width, re.height, re.depth };
  const double sign = is_inverse ? 1 : -1;
  // Both outputs are resized here while re and im are still to be read, so ore and oim must be
  // images other than the inputs. The loops below then write each position once.
  ore.assign(n[0], n[1], n[2], re.spectrum);
  oim.assign(n[0], n[1], n[2], re.spectrum);
  for (unsigned int c = 0; c < re.spectrum; ++c)
    for (unsigned int z = 0; z < n[2]; ++z)
      for (unsigned int y = 0; y < n[1]; ++y)
        for (unsigned int x = 0; x < n[0]; ++x) {
          const unsigned int out[3] = { x, y, z };
          cplx sum = 0;
          double count = 1;
          for (unsigned int k = 0; k < 3; ++k)
            if (along[k]) count *= n[k];
          // A flagged axis runs over its full length, while an unflagged one is pinned to the
          // output coordinate by a range of one step. For a 5x4x3 image transformed along x,
          // output (2,1,0) gets lo = (0,1,0) and hi = (5,2,1), so five values of row 1 are summed.
          const unsigned int lo[3] = { along[0] ? 0 : x, along[1] ? 0 : y, along[2] ? 0 : z };
          const unsigned int hi[3] = { along[0] ? n[0] : x + 1, along[1] ? n[1] : y + 1, along[2] ? n[2] : z + 1 };
          for (unsigned int k2 = lo[2]; k2 < hi[2]; ++k2)
            for (unsigned int k1 = lo[1]; k1 < hi[1]; ++k1)
              for (unsigned int k0 = lo[0]; k0 < hi[0]; ++k0) {
                const unsigned int in[3] = { k0, k1, k2 };
                // The phase is counted in whole turns and multiplied by 2 pi only inside polar. On
                // an axis of 8, input 3 and output 2 give 3 * 2 / 8 = 0.75 of a turn. The cast to
                // double comes first because an unsigned division would drop the fraction.
                double phase = 0;
                for (unsigned int k = 0; k < 3; ++k)
                  if (along[k]) phase += (double)in[k] * out[k] / n[k];
                sum += cplx(re(k0, k1, k2, c), im(k0, k1, k2, c)) * std::polar(1.0, sign * 2 * M_PI * phase);
              }
          // Only the inverse is scaled, by the product of the flagged sizes, so a forward sum
          // followed by an inverse one gives the input back without a further factor.
          if (is_inverse) sum /= count;
          ore(x, y, z, c) = sum.real();
          oim(x, y, z, c) = sum.imag();
        }
}

template<typename T>
::testing::AssertionResult near_transform(const Kovo<T> &got, const Kovo<double> &expected, double tolerance) {
  // The result is widened to double so that both images have the same value type and the reference
  // keeps its precision.
  return near_images(Kovo<double>(got), expected, tolerance);
}

TEST(FourierTransform, OneAxisMatchesTheDirectSum) {
  // The three sizes differ, so a transform taken along the wrong axis would sum a different number
  // of values.
  const Kovo<float> re0 = random_image(5, 4, 3, 2, 1), im0 = random_image(5, 4, 3, 2, 2);
  // The upper-case 'Y' checks that the axis letter is accepted in either case, and along has to
  // compare against the same spelling.
  for (const char axis : { 'x', 'Y', 'z' })
    for (const bool is_inverse : { false, true }) {
      SCOPED_TRACE(testing::Message() << axis << " inverse " << is_inverse);
      const bool along[3] = { axis == 'x', axis == 'Y', axis == 'z' };
      Kovo<double> ere, eim;
      direct_transform(re0, im0, along, is_inverse, ere, eim);
      // The static form overwrites the pair it is given, so it works on re and im while re0 and
      // im0 stay intact for the list form below and for the next pass.
      Kovo<float> re(re0, false), im(im0, false);
      Kovo<float>::FFT(re, im, axis, is_inverse);
      EXPECT_TRUE(near_transform(re, ere, 1e-5));
      EXPECT_TRUE(near_transform(im, eim, 1e-5));
      KovoList<float> list(re0, im0);
      list.FFT(axis, is_inverse);
      EXPECT_TRUE(near_transform(list[0], ere, 1e-5));
      EXPECT_TRUE(near_transform(list[1], eim, 1e-5));
    }
}

TEST(FourierTransform, AllAxesPlanFollowsTheSizes) {
  // A 2-D transform of a volume, or a 1-D one of an image, would give
  // other values: each shape is checked against the sum over its axes.
  struct Case {
    unsigned int w, h, d;
    bool along[3];
  };
  // The flags mark the axes longer than 1. Flagging an axis of size 1 would change nothing, since
  // its only term has phase 0 and it multiplies count by 1.
  const Case cases[] = {
    { 8, 1, 1, { true, false, false } },
    { 1, 6, 1, { false, true, false } },
    { 4, 3, 1, { true, true, false } },
    { 3, 2, 4, { true, true, true } },
    { 1, 1, 5, { false, false, true } },
  };
  for (const Case &c : cases)
    for (const bool is_inverse : { false, true }) {
      SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << "x" << c.d << " inverse " << is_inverse);
      // Double images allow the tolerance of 1e-9 used below, against 1e-5 for the float images of
      // the one-axis test.
      const Kovo<double> re0 = random_image<double>(c.w, c.h, c.d, 2, c.w + 10 * c.d),
                         im0 = random_image<double>(c.w, c.h, c.d, 2, c.h + 5);
      Kovo<double> ere, eim;
      direct_transform(re0, im0, c.along, is_inverse, ere, eim);
      KovoList<double> list(re0, im0);
      list.FFT(is_inverse);
      EXPECT_TRUE(near_images(list[0], ere, 1e-9));
      EXPECT_TRUE(near_images(list[1], eim, 1e-9));
    }
}

TEST(FourierTransform, ConstantSignals) {
  const float v = 2.5f;
  KovoList<float> list(1);
  list[0].assign(8, 3, 1, 2, v);
  list.FFT('x', false);  // a one-image list gets its imaginary part
  ASSERT_EQ(list.size, 2U);
  for (unsigned int c = 0; c < 2; ++c)
    for (unsigned int y = 0; y < 3; ++y)
      for (unsigned int x = 0; x < 8; ++x) {
        // Only x is transformed, so each row has its own peak of 8 * 2.5 = 20 at x = 0. At the
        // other positions the eight equal values are spread evenly around the circle and cancel.
        EXPECT_NEAR(list[0](x, y, 0, c), x ? 0 : 8 * v, 1e-5);
        EXPECT_NEAR(list[1](x, y, 0, c), 0, 1e-5);
      }
  // The inverse starts from the spectrum left by the forward call, and dividing by 8 turns the 20
  // back into 2.5. The 48 expected values are 8 * 3 positions in 2 channels.
  list.FFT('x', true);
  EXPECT_TRUE(near_values(list[0], std::vector<double>(48, v), 1e-6));
  EXPECT_TRUE(near_values(list[1], std::vector<double>(48, 0), 1e-6));
  // All axes: N = w h d at index 0.
  KovoList<float> all(1);
  all[0].assign(4, 3, 2, 1, v);
  all.FFT(false);
  // The sum is 24 * 2.5 = 60. The image has one channel, so index 0 is the only place where a peak
  // may appear.
  EXPECT_NEAR(all[0][0], 24 * v, 1e-4);
  for (std::size_t k = 1; k < all[0].size(); ++k) EXPECT_NEAR(all[0][k], 0, 1e-5);
}

TEST(FourierTransform, RandomVolumeRoundTrips) {
  // 17 is prime, and 12 and 6 are not powers of two, so the round trip also covers lengths that
  // cannot be halved down to 1.
  const Kovo<float> re0 = random_image(17, 12, 6, 3, 21), im0 = random_image(17, 12, 6, 3, 22);
  // The error is the root of the summed squared differences over the summed squared input;
  // std::norm is already the squared magnitude. The input must not be all zero, or the division
  // has no meaning.
  auto relative_error = [](const KovoList<float> &got, const Kovo<float> &re, const Kovo<float> &im) {
    double err = 0, norm = 0;
    for (std::size_t k = 0; k < re.size(); ++k) {
      err += std::norm(cplx(got[0][k] - re[k], got[1][k] - im[k]));
      norm += std::norm(cplx(re[k], im[k]));
    }
    return std::sqrt(err / norm);
  };
  KovoList<float> list(re0, im0);
  list.FFT(false).FFT(true);
  EXPECT_LT(relative_error(list, re0, im0), 1e-5);
  for (const char axis : { 'x', 'y', 'z' }) {
    // A new list per axis keeps the rounding error of one round trip out of the next.
    KovoList<float> one(re0, im0);
    one.FFT(axis, false).FFT(axis, true);
    EXPECT_LT(relative_error(one, re0, im0), 1e-5) << axis;
  }
}

TEST(FourierTransform, PairPreparation) {
  KovoList<float> empty;
  // An empty list is left without images and raises no exception, and the chained call shows that
  // the list itself is returned.
  empty.FFT(false).FFT('x', true);
  EXPECT_EQ(empty.size, 0U);
  const Kovo<float> third = random_image(3, 2, 1, 1, 4);
  // Image 1 is left empty on purpose: the transform has to fill it with the imaginary part and
  // leave image 2 exactly as it was.
  KovoList<float> three(3);
  three[0].assign(4, 1, 1, 1, 1.0f);
  three[2].assign(third, false);
  std::string warning;
  {
    CapturedOutput capture(1);
    three.FFT(false);
    // The text is read while the capture is still alive, into a string declared outside the block
    // because the check below needs it.
    warning = capture.text();
  }
  EXPECT_NE(warning.find(kovo::list_prefix(three) + "FFT(): Instance has more than 2 images"), std::string::npos)
    << warning;
  ASSERT_EQ(three.size, 3U);
  EXPECT_TRUE(near_values(three[0], { 4, 0, 0, 0 }, 1e-6));
  EXPECT_TRUE(near_values(three[1], { 0, 0, 0, 0 }, 1e-6));
  EXPECT_TRUE(near_images(three[2], third, 0));
}

TEST(FourierTransform, Messages) {
  CapturedOutput quiet(0);
  Kovo<float> empty, a(4, 3, 1, 1, 1.0f), b(4, 2, 1, 1, 1.0f);
  EXPECT_EQ(thrown_message([&] { Kovo<float>::FFT(empty, a, 'x', false); }),
            "Kovo<float>::FFT(): Specified real part is empty.");
  KovoList<double> empty_pair(2);
  EXPECT_EQ(thrown_message([&] { empty_pair.FFT(true); }), "KovoList<double>::FFT(): Empty specified real part.");
  char sizes[256];
  // The messages contain the data addresses, so the expected text can only be built at run time
  // from the very images passed in.
  std::snprintf(sizes, sizeof sizes, "(4,3,1,1,%p) and imaginary part (4,2,1,1,%p)", (void *)a.data, (void *)b.data);
  EXPECT_EQ(thrown_message([&] { Kovo<float>::FFT(a, b, 'y', false); }),
            std::string("Kovo<float>::FFT(): Specified real part ") + sizes + " have different dimensions.");
  KovoList<float> mismatched(a, b);
  // The addresses are now taken from the list's own images, not from a and b, because those are
  // the buffers its messages name.
  std::snprintf(sizes, sizeof sizes, "(4,3,1,1,%p) and imaginary part (4,2,1,1,%p)", (void *)mismatched[0].data,
                (void *)mismatched[1].data);
  EXPECT_EQ(thrown_message([&] { mismatched.FFT(false); }),
            std::string("KovoList<float>::FFT(): Specified real part ") + sizes + " have different dimensions.");
  // With one axis the size mismatch is reported under the Kovo<float> frame, unlike the call over
  // all axes just above. The invalid axis further down is reported under the list's frame.
  EXPECT_EQ(thrown_message([&] { mismatched.FFT('x', false); }),
            std::string("Kovo<float>::FFT(): Specified real part ") + sizes + " have different dimensions.");
  // An invalid axis: the imaginary part was already made, the values are unchanged.
  KovoList<float> one(1);
  one[0].assign(4, 3, 1, 1, 1.0f);
  EXPECT_EQ(thrown_message([&] { one.FFT('c', false); }),
            "KovoList<float>::FFT(): Invalid specified axis 'c' for real and imaginary parts (4,3,1,1) (should be { "
            "x | y | z }).");
  // The message repeats the letter as it was given. By this second call the list already holds its
  // imaginary part, and the size check below shows that no third image is added.
  EXPECT_EQ(thrown_message([&] { one.FFT('C', false); }),
            "KovoList<float>::FFT(): Invalid specified axis 'C' for real and imaginary parts (4,3,1,1) (should be { "
            "x | y | z }).");
  ASSERT_EQ(one.size, 2U);
  EXPECT_TRUE(near_values(one[0], std::vector<double>(12, 1), 0));
  EXPECT_TRUE(near_values(one[1], std::vector<double>(12, 0), 0));
}

TEST(FourierTransform, FailedAllocationReleasesTheMutex) {
  if (vamo_test::address_sanitizer_build) GTEST_SKIP() << "the address sanitizer aborts on huge allocations";
  CapturedOutput quiet(0);
  // Views that claim 2^52 values per channel over a small buffer: the
  // transform fails when it allocates its buffer, before reading a value.
  float storage[4] = { 0, 0, 0, 0 };
  Kovo<float> re(storage, 1U << 20, 1U << 20, 1U << 12, 1, true), im(storage, 1U << 20, 1U << 20, 1U << 12, 1, true);
  // 2^56 bytes are 2^52 values at 16 bytes each.
  const std::string bytes = kovo::strbuffersize(1ULL << 56);
  EXPECT_EQ(thrown_message([&] { Kovo<float>::FFT(re, im, 'y', false); }),
            "KovoList<float>::FFT(): Failed to allocate memory (" + bytes +
              ") for computing FFT of image (1048576,1048576,4096,1) along the X-axis.");
  // A successful trylock leaves the mutex held by this test, so it is unlocked at once; otherwise
  // the later transforms would find it taken.
  EXPECT_TRUE(kovo::Mutex_attr().trylock(12));
  kovo::Mutex_attr().unlock(12);
  // The final true keeps the list on the views. Copying 2^52 floats would fail right here, outside
  // thrown_message and before the transform is reached.
  KovoList<float> list(re, im, true);
  EXPECT_EQ(thrown_message([&] { list.FFT(true); }),
            "KovoList<float>::FFT(): Failed to allocate memory (" + bytes +
              ") for computing FFT of image (1048576,1048576,4096,1).");
  EXPECT_TRUE(kovo::Mutex_attr().trylock(12));
  kovo::Mutex_attr().unlock(12);
  // The next transform runs.
  KovoList<float> ok(1);
  ok[0].assign(4, 1, 1, 1, 1.0f);
  ok.FFT(false);
  EXPECT_TRUE(near_values(ok[0], { 4, 0, 0, 0 }, 1e-6));
}

} // namespace

} // namespace fft_test
