// Correlation and convolution: every path (the small-kernel and one-tap
// shortcuts, the general rule on integer positions and with interpolation)
// against a slow reference of the sampling rule on random data, the cases
// of the rule that have known values, the argument errors, and the abort.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/filter/filter_test_util.h"

namespace correlate_test {

namespace kovo = kovo_library::kovo;

namespace {

using namespace filter_test;
using kovo_library::KovoAbortException;
using pointwise_test::same_values;

// The arguments of one correlate() call with the defaults the tests start from; a test changes
// only the fields it is about and hands the same object to run() and reference(), so both sides
// see equal arguments. In the reference a centre of ~0U selects the default middle tap, while
// start and end are clamped to the last sample, so an end of ~0U means the whole axis.
struct corr_args {
  unsigned int boundary = 1;
  bool is_normalized = false;
  unsigned int channel_mode = 1;
  float stride[3] = { 1, 1, 1 }, dilation[3] = { 1, 1, 1 };
  unsigned int center[3] = { ~0U, ~0U, ~0U }, start[3] = { 0, 0, 0 }, end[3] = { ~0U, ~0U, ~0U };
  bool is_convolve = false;

  std::string describe() const {
    // Centre and end go through int first, so that the ~0U default prints as -1 rather than
    // 4294967295.
    return ::testing::PrintToString(std::vector<double>{
      (double)boundary, (double)is_normalized, (double)channel_mode, stride[0], stride[1], stride[2], dilation[0],
      dilation[1], dilation[2], (double)(int)center[0], (double)(int)center[1], (double)(int)center[2],
      (double)start[0], (double)start[1], (double)start[2], (double)(int)end[0], (double)(int)end[1],
      (double)(int)end[2], (double)is_convolve });
  }
};

template<typename T>
Kovo<T> run(const Kovo<T> &img, const Kovo<T> &kernel, const corr_args &a) {
  return img.correlate(kernel, kovo::boundary_of_code(a.boundary), a.is_normalized, a.channel_mode, a.stride[0],
                       a.stride[1], a.stride[2], a.dilation[0], a.dilation[1], a.dilation[2], a.center[0], a.center[1],
                       a.center[2], a.start[0], a.start[1], a.start[2], a.end[0], a.end[1], a.end[2], a.is_convolve);
}

// ---- The reference: the sampling rule, tap by tap, in double precision ----

std::int64_t mirror_index(std::int64_t v, std::int64_t n) {
  // The mirrored sequence has period 2n and repeats the edge sample. For n = 4, v = -1 gives m =
  // -1 + 8 = 7 and index 8 - 1 - 7 = 0; v = 5 gives 8 - 1 - 5 = 2. The % of a negative v is zero
  // or negative in C++, hence the added period.
  std::int64_t m = v % (2 * n);
  if (m < 0) m += 2 * n;
  return m < n ? m : 2 * n - 1 - m;
}

// The image at integer coordinates by boundary code.
double read_integer(const Kovo<float> &img, const std::int64_t pos[3], unsigned int c, unsigned int boundary) {
  const std::int64_t n[3] = { img.width, img.height, img.depth };
  std::int64_t q[3];
  for (int a = 0; a < 3; ++a) {
    const std::int64_t v = pos[a];
    switch (boundary) {
    case 0:
      // One axis outside is enough for the whole sample to be zero, so this returns at once and
      // leaves the other axes unread.
      if (v < 0 || v >= n[a]) return 0;
      q[a] = v;
      break;
    case 1: q[a] = std::min(std::max(v, (std::int64_t)0), n[a] - 1); break;
    // The second % brings negative positions into range: for n = 4, v = -1 gives -1 + 4 = 3, and v
    // = 4 gives 0 + 4 = 4, which becomes 0.
    case 2: q[a] = ((v % n[a]) + n[a]) % n[a]; break;
    default: q[a] = mirror_index(v, n[a]);
    }
  }
  return img((unsigned int)q[0], (unsigned int)q[1], (unsigned int)q[2], c);
}

// The image at real coordinates: trilinear interpolation with zeros
// outside (0), clamped coordinates (1), wrapped ones (2); truncated and
// mirrored coordinates without interpolation (3 and above).
double read_real(const Kovo<float> &img, const float pos[3], unsigned int c, unsigned int boundary) {
  const std::int64_t n[3] = { img.width, img.height, img.depth };
  if (boundary >= 3) {
    std::int64_t q[3];
    // trunc rounds towards zero, so -0.5 reads sample 0, and -1.5 becomes -1, which mirrors to
    // sample 0 as well.
    for (int a = 0; a < 3; ++a) q[a] = mirror_index((std::int64_t)std::trunc((double)pos[a]), n[a]);
    return img((unsigned int)q[0], (unsigned int)q[1], (unsigned int)q[2], c);
  }
  std::int64_t i[3];
  double frac[3];
  for (int a = 0; a < 3; ++a) {
    double f = pos[a];
    // Clamping before the split into index and fraction gives a position past the end the fraction
    // 0, so its value is the edge sample itself.
    if (boundary == 1) f = std::min(std::max(f, 0.0), (double)(n[a] - 1));
    // Wraps into one period: for n = 4, f = -0.5 becomes -0.5 + 4 = 3.5, halfway between sample 3
    // and sample 4, the latter being wrapped to sample 0 by read_integer().
    if (boundary == 2) f -= std::floor(f / (double)n[a]) * (double)n[a];
    i[a] = (std::int64_t)std::floor(f);
    frac[a] = f - (double)i[a];
  }
  double res = 0;
  // Bit a of corner selects the lower or upper neighbour on axis a, so corner 5 (binary 101) is
  // upper in x and z and lower in y. The eight weights sum to 1.
  for (int corner = 0; corner < 8; ++corner) {
    double weight = 1;
    std::int64_t q[3];
    for (int a = 0; a < 3; ++a) {
      const bool upper = (corner >> a) & 1;
      weight *= upper ? frac[a] : 1 - frac[a];
      q[a] = i[a] + upper;
    }
    // An integer coordinate has fraction 0, so its upper neighbour drops out here; on an image of
    // depth 1 read at z = 0 this leaves the four corners of the plane.
    if (weight == 0) continue;
    // The corners follow the same boundary rule as the position. With zeros outside, x = -0.25
    // gives a quarter of the weight to sample -1, which counts as 0, and three quarters to sample
    // 0.
    const unsigned int rule = boundary == 1 ? 1 : boundary == 2 ? 2 : 0;
    res += weight * read_integer(img, q, c, rule);
  }
  return res;
}

// Computes the expected image directly from the rule: first the covered box and the centre of each
// axis, then for each output channel the kernel norm, then each output value as a full sum over
// the taps. Sums run in double and are narrowed to float only when stored. It checks no arguments:
// strides must be positive and, once clamped, no start may lie beyond its end, or the unsigned
// difference would wrap.
Kovo<float> reference(const Kovo<float> &img, const Kovo<float> &kernel, const corr_args &a) {
  if (img.is_empty() || kernel.is_empty()) return Kovo<float>(img, false);
  const unsigned int n[3] = { img.width, img.height, img.depth };
  const unsigned int kn[3] = { kernel.width, kernel.height, kernel.depth };
  unsigned int first[3], size[3], center[3];
  bool is_integral = true;
  for (int ax = 0; ax < 3; ++ax) {
    // Start and end are both clamped to the last sample, so start = end = 100 on a width of 10
    // gives the single position 9.
    first[ax] = std::min(n[ax] - 1, a.start[ax]);
    const unsigned int last = std::min(n[ax] - 1, a.end[ax]);
    // Counts the positions first, first + stride, ... up to last: width 10 with stride 2 gives
    // floor(9 / 2) + 1 = 5, and width 5 with stride 0.5 gives floor(4 / 0.5) + 1 = 9.
    size[ax] = (unsigned int)std::floor((float)(last - first[ax]) / a.stride[ax]) + 1;
    // The default centre is the middle tap of an odd size and the lower of the two middle ones of
    // an even size: 3 gives 1, 4 gives 1, 2 gives 0. A given centre beyond the kernel is clamped
    // to the last tap.
    center[ax] = a.center[ax] == ~0U ? (kn[ax] + 1) / 2 - 1 : std::min(kn[ax] - 1, a.center[ax]);
    // K below reads the kernel reversed for a convolution, so the centre is mirrored too and stays
    // on the same kernel value: size 4 with centre 1 gives 4 - 1 - 1 = 2.
    if (a.is_convolve) center[ax] = kn[ax] - 1 - center[ax];
    // One fractional stride or dilation on a single axis switches all three axes to read_real().
    is_integral = is_integral && std::round(a.stride[ax]) == a.stride[ax] &&
                  std::round(a.dilation[ax]) == a.dilation[ax];
  }
  const unsigned int s = img.spectrum, ks = kernel.spectrum, mode = std::min(a.channel_mode, 2U);
  // Channel modes: 0 gives one output per kernel channel, summed over the image channels; 1 pairs
  // the channels and cycles through the shorter list; 2 and above combine each image channel with
  // each kernel channel. For s = 3 and ks = 2 that is 2, 3 and 6 outputs.
  const unsigned int C = mode == 0 ? ks : mode == 1 ? std::max(s, ks) : s * ks;
  Kovo<float> res(size[0], size[1], size[2], C);
  auto K = [&](unsigned int p, unsigned int q, unsigned int r, unsigned int m) -> double {
    return a.is_convolve ? kernel(kn[0] - 1 - p, kn[1] - 1 - q, kn[2] - 1 - r, m) : kernel(p, q, r, m);
  };
  for (unsigned int k = 0; k < C; ++k) {
    // Kernel channel of output k; the matching image channel is k % s in modes 1 and 2. In mode 2
    // with s = 3, k = 4 pairs image channel 1 with kernel channel 1.
    const unsigned int m = mode == 0 ? k : mode == 1 ? k % ks : k / s;
    double norm2 = 0;
    for (unsigned int r = 0; r < kn[2]; ++r)
      for (unsigned int q = 0; q < kn[1]; ++q)
        for (unsigned int p = 0; p < kn[0]; ++p) norm2 += K(p, q, r, m) * K(p, q, r, m);
    // The norm is rounded to float before it is used, although the squares are summed in double.
    const double M = (float)std::sqrt(norm2);
    for (unsigned int Z = 0; Z < size[2]; ++Z)
      for (unsigned int Y = 0; Y < size[1]; ++Y)
        for (unsigned int X = 0; X < size[0]; ++X) {
          const unsigned int P[3] = { X, Y, Z };
          double out = 0;
          for (unsigned int c = 0; c < s; ++c) {
            // Mode 0 goes through all image channels and adds them into out; the other modes keep
            // a single one.
            if (mode != 0 && c != k % s) continue;
            double S = 0, N = 0;
            for (unsigned int r = 0; r < kn[2]; ++r)
              for (unsigned int q = 0; q < kn[1]; ++q)
                for (unsigned int p = 0; p < kn[0]; ++p) {
                  const unsigned int tap[3] = { p, q, r };
                  double v;
                  if (is_integral) {
                    std::int64_t pos[3];
                    // The cast to a signed type must come before the centre is subtracted, since
                    // taps left of the centre have negative offsets. Example: first 2, output 3,
                    // stride 2, tap 0, centre 1 and dilation 3 give 2 + 6 - 3 = 5.
                    for (int ax = 0; ax < 3; ++ax)
                      pos[ax] = (std::int64_t)first[ax] + (std::int64_t)P[ax] * (std::int64_t)a.stride[ax] +
                                ((std::int64_t)tap[ax] - center[ax]) * (std::int64_t)a.dilation[ax];
                    v = read_integer(img, pos, c, a.boundary);
                  } else {
                    float pos[3];
                    // The position is computed in float, so the floor or truncation in read_real()
                    // acts on a value that already carries float rounding.
                    for (int ax = 0; ax < 3; ++ax)
                      pos[ax] = ((float)first[ax] + (float)P[ax] * a.stride[ax]) +
                                (float)((std::int64_t)tap[ax] - center[ax]) * a.dilation[ax];
                    v = read_real(img, pos, c, a.boundary);
                  }
                  S += K(p, q, r, m) * v;
                  N += v * v;
                }
            // The normalized value is the cosine between the kernel and the patch, within [-1, 1]
            // up to rounding. A zero kernel or a zero patch would divide 0 by 0 and gives 0
            // instead. In mode 0 each image channel is normalized on its own before it is added.
            out += !a.is_normalized ? S : M * M * N != 0 ? S / std::sqrt(M * M * N) : 0;
          }
          res(X, Y, Z, k) = (float)out;
        }
  }
  return res;
}

// ---- Every path against the reference ----

struct shape {
  unsigned int w, h, d, s;
};

// A small generator for the options of the cases.
struct picker {
  // A linear congruential generator modulo 2^64 that relies on unsigned wrap-around. The low bits
  // of such a generator repeat after short periods, so operator() takes the bits from 33 up. n
  // must not be 0. The state carries over from call to call, so an added or removed pick changes
  // the cases that follow.
  std::uint64_t state;
  unsigned int operator()(unsigned int n) {
    state = state * 6364136223846793005ULL + 1442695040888963407ULL;
    return (unsigned int)((state >> 33) % n);
  }
};

void expect_reference(const Kovo<float> &img, const Kovo<float> &kernel, const corr_args &a) {
  SCOPED_TRACE(::testing::Message() << "image " << img.width << "x" << img.height << "x" << img.depth << "x"
                                    << img.spectrum << ", kernel " << kernel.width << "x" << kernel.height << "x"
                                    << kernel.depth << "x" << kernel.spectrum << ", arguments " << a.describe());
  // The tolerance leaves room for sums formed in float, while the reference adds in double.
  EXPECT_TRUE(near_images(run(img, kernel, a), reference(img, kernel, a), 2e-4));
}

// Runs 17 kernels x 6 boundary codes x 4 channel modes x 4 variants, 1632 cases. In the reference,
// boundary codes 4 and 5 act as 3 and channel mode 3 acts as 2, so the codes past the last
// distinct rule are covered too.
TEST(Correlate, EveryPathMatchesTheSamplingRule) {
  const shape kernels[] = {
    { 1, 1, 1, 1 }, { 1, 1, 1, 2 }, { 2, 2, 1, 1 }, { 3, 3, 1, 1 }, { 3, 3, 1, 2 }, { 4, 4, 1, 1 },
    { 5, 5, 1, 1 }, { 5, 5, 1, 2 }, { 2, 2, 2, 1 }, { 3, 3, 3, 1 }, { 3, 3, 3, 2 }, { 3, 1, 1, 1 },
    { 1, 3, 1, 2 }, { 4, 3, 1, 1 }, { 7, 6, 1, 1 }, { 3, 3, 2, 1 }, { 2, 3, 2, 2 },
  };
  // The whole numbers come first in both tables: a pick among the first 4 strides or the first 6
  // dilations stays integral, and the full range adds the fractional ones. Keep this order when
  // adding values. The doubled 1 makes the plain step more frequent.
  const float strides[] = { 1, 1, 2, 3, 0.5f, 1.25f };
  const float dilations[] = { 1, 1, 2, 0, -1, 3, 1.5f, -0.75f };
  picker pick = { 7 };
  int count = 0;
  for (const shape &ks : kernels)
    for (unsigned int boundary = 0; boundary < 6; ++boundary)
      for (unsigned int mode = 0; mode < 4; ++mode)
        for (int variant = 0; variant < 4; ++variant) {
          const bool is_volume = ks.d > 1 || pick(4) == 0;
          const Kovo<float> img = random_image(6 + pick(7), 5 + pick(5), is_volume ? 4 + pick(3) : 1, 1 + pick(3),
                                               ++count);
          const Kovo<float> kernel = random_image(ks.w, ks.h, ks.d, ks.s, 1000 + count);
          corr_args a;
          a.boundary = boundary;
          a.channel_mode = mode;
          a.is_normalized = pick(3) == 0;
          a.is_convolve = pick(2) == 0;
          // Variant 0: everything by default; the others vary the rest.
          if (variant) {
            const bool integral = pick(3) != 0;
            for (int ax = 0; ax < 3; ++ax) {
              a.stride[ax] = strides[pick(integral ? 4 : 6)];
              a.dilation[ax] = dilations[pick(integral ? 6 : 8)];
              // 100 lies beyond every kernel here and tests the clamping of the centre. The other
              // pick uses the kernel width on all axes, so it can also exceed a smaller height or
              // depth, such as 2 on the flat axes of a 3x1 kernel.
              if (pick(4) == 0) a.center[ax] = pick(3) == 0 ? 100 : pick(ks.w);
              if (pick(3) == 0) {
                a.start[ax] = pick(4);
                // The end is at least the start, so no case runs into the argument error; 1000 and
                // other ends past the image are clamped.
                a.end[ax] = pick(3) == 0 ? 1000 : a.start[ax] + pick(5);
              }
            }
          }
          expect_reference(img, kernel, a);
        }
}

TEST(Correlate, ShortcutsAtTheirLimits) {
  // The small kernels with whole dilations and strides on every axis, both
  // boundaries of the shortcut, normalized or not, convolved or not.
  const shape kernels[] = { { 2, 2, 1, 1 }, { 3, 3, 1, 2 }, { 4, 4, 1, 1 }, { 5, 5, 1, 1 },
                            { 2, 2, 2, 1 }, { 3, 3, 3, 1 } };
  // 6 kernels x 64 settings, 384 cases. With dilation 5 the 5x5 kernel reaches 10 samples to each
  // side on a 13x9 image, so no output has all its taps inside; with dilation 0 all taps read the
  // same sample.
  int count = 0;
  for (const shape &ks : kernels)
    for (const float dilation : { 0.0f, 1.0f, 2.0f, 5.0f })
      for (const float stride : { 1.0f, 2.0f })
        for (unsigned int boundary = 0; boundary < 2; ++boundary)
          for (const bool is_normalized : { false, true })
            for (const bool is_convolve : { false, true }) {
              const Kovo<float> img = random_image(13, 9, ks.d > 1 ? 6 : 1, 2, 500 + ++count);
              const Kovo<float> kernel = random_image(ks.w, ks.h, ks.d, ks.s, 900 + count);
              corr_args a;
              a.boundary = boundary;
              a.is_normalized = is_normalized;
              a.is_convolve = is_convolve;
              // count is odd for a correlation and even for a convolution, as is_convolve is the
              // innermost loop: the former run in mode 2, the latter in mode 1.
              a.channel_mode = 1 + count % 2;
              for (int ax = 0; ax < 3; ++ax) {
                a.dilation[ax] = dilation;
                a.stride[ax] = stride;
              }
              expect_reference(img, kernel, a);
            }
}

TEST(Correlate, DoubleInstance) {
  const Kovo<float> imgf = random_image(12, 10, 1, 2, 41), kernelf = random_image(3, 3, 1, 1, 42);
  corr_args a;
  a.boundary = 0;
  a.is_normalized = true;
  for (const unsigned int mode : { 0u, 1u }) {
    a.channel_mode = mode;
    // Widening float to double is exact, so both sides work on equal inputs and the float
    // reference also serves the double instance.
    const Kovo<double> res = run(Kovo<double>(imgf), Kovo<double>(kernelf), a);
    EXPECT_TRUE(near_images(Kovo<float>(res), reference(imgf, kernelf, a), 1e-5));
  }
}

// ---- Cases with known values ----

TEST(Correlate, EmptyAndOneTap) {
  const Kovo<float> img = random_image(4, 3, 1, 2, 43);
  EXPECT_TRUE(Kovo<float>().correlate(img).is_empty());
  // Strides of 0 are an argument error with a non-empty kernel; here they must pass, so the test
  // for an empty kernel has to come before the argument checks.
  const Kovo<float> same = img.correlate(Kovo<float>(),
                                         kovo::boundary_of_code(7), true, 9, 0, 0, 0);  // nothing else is looked at
  EXPECT_TRUE(same_values(same, values_of(img)));
  EXPECT_EQ(same.spectrum, 2u);
  const Kovo<float> doubled = img.correlate(image({ 2 }));
  std::vector<double> expected = values_of(img);
  for (double &v : expected) v *= 2;
  EXPECT_TRUE(same_values(doubled, expected));
}

TEST(Correlate, SizesOfTheCoveredBox) {
  const Kovo<float> img = random_image(10, 5, 8, 1, 44);
  struct Case {
    corr_args a;
    std::vector<unsigned int> sizes;
    std::vector<unsigned int> first;  // sampled position of output (0,0,0)
  };
  std::vector<Case> cases(4);
  cases[0].sizes = { 10, 5, 8 };
  cases[0].first = { 0, 0, 0 };
  cases[1].a.stride[0] = 2;
  cases[1].sizes = { 5, 5, 8 };
  cases[1].first = { 0, 0, 0 };
  cases[2].a.start[0] = cases[2].a.end[0] = 100;
  cases[2].sizes = { 1, 5, 8 };
  cases[2].first = { 9, 0, 0 };
  cases[3].a.start[2] = 2;
  cases[3].a.end[2] = 5;
  cases[3].sizes = { 10, 5, 4 };
  cases[3].first = { 0, 0, 2 };
  for (const Case &c : cases) {
    // A single tap of value 1 copies the sampled position, which is why the values can be compared
    // exactly.
    const Kovo<float> res = run(img, image({ 1 }), c.a);
    EXPECT_EQ(res.width, c.sizes[0]);
    EXPECT_EQ(res.height, c.sizes[1]);
    EXPECT_EQ(res.depth, c.sizes[2]);
    EXPECT_EQ(res(0, 0, 0), img(c.first[0], c.first[1], c.first[2]));
  }
  // Stride 2 samples x = 0, 2, 4, 6, 8; stride 0.5 on width 5 gives 9
  // values, the odd ones halfway between their neighbours.
  corr_args a;
  a.stride[0] = 2;
  const Kovo<float> sub = run(img, image({ 0, 1, 0 }), a);
  for (unsigned int X = 0; X < 5; ++X) EXPECT_EQ(sub(X, 1, 1), img(2 * X, 1, 1));
  const Kovo<float> row = image({ 1, 3, 7, 2, 4 });
  a.stride[0] = 0.5f;
  // Position 0.5 gives (1 + 3) / 2 = 2 and position 2.5 gives (7 + 2) / 2 = 4.5; the taps of value
  // 0 contribute nothing.
  EXPECT_TRUE(near_values(run(row, image({ 0, 1, 0 }), a), { 1, 2, 3, 5, 7, 4.5, 2, 3, 4 }, 1e-6));
}

TEST(Correlate, ConvolutionReversesTheKernel) {
  const Kovo<float> img = random_image(9, 7, 1, 1, 45);
  const Kovo<float> laplacian = image({ 0, 1, 0, 1, -4, 1, 0, 1, 0 }, 3, 3);
  corr_args conv;
  conv.is_convolve = true;
  // This kernel is unchanged by reversal on both axes, so convolution and correlation must agree.
  EXPECT_TRUE(near_images(run(img, laplacian, conv), run(img, laplacian, corr_args()), 1e-6));
  for (unsigned int boundary = 0; boundary < 4; ++boundary) {
    conv.boundary = boundary;
    corr_args corr;
    corr.boundary = boundary;
    EXPECT_TRUE(near_images(run(img, image({ 1, 2, 3 }), conv), run(img, image({ 3, 2, 1 }), corr), 1e-6));
    // An even size: the default centre 1 of the kernel becomes 4 - 1 - 1 = 2.
    corr.center[1] = 2;
    EXPECT_TRUE(near_images(run(img, image({ 1, 2, 3, 4 }, 1, 4), conv),
                            run(img, image({ 4, 3, 2, 1 }, 1, 4), corr), 1e-6));
  }
  // A 2x2 kernel with its default centre reads offsets 0 and +1 (the
  // shortcut), as the general rule with centre (0,0) does.
  const Kovo<float> k2 = image({ 1, 2, 3, 4 }, 2, 2);
  corr_args centred;
  centred.center[0] = centred.center[1] = 0;
  centred.dilation[0] = 1.5f;  // general rule
  corr_args shortcut;
  shortcut.dilation[0] = 1;
  centred.dilation[0] = 1;
  centred.center[2] = 0;
  EXPECT_TRUE(near_images(run(img, k2, shortcut), run(img, k2, centred), 1e-6));
  EXPECT_NEAR(run(img, k2, shortcut)(3, 2), img(3, 2) + 2 * img(4, 2) + 3 * img(3, 3) + 4 * img(4, 3), 1e-5);
}

TEST(Correlate, BoundariesOfAOnesKernel) {
  const Kovo<float> ones(5, 4, 1, 1, 1.0f);
  const Kovo<float> kernel(3, 3, 1, 1, 1.0f);
  corr_args dirichlet;
  dirichlet.boundary = 0;
  // Each value counts the taps inside the image: 4 at a corner, 6 along an edge, 9 in the
  // interior. With the clamped boundary below, all 9 taps count everywhere.
  EXPECT_TRUE(same_values(run(ones, kernel, dirichlet),
                          { 4, 6, 6, 6, 4, 6, 9, 9, 9, 6, 6, 9, 9, 9, 6, 4, 6, 6, 6, 4 }));
  EXPECT_TRUE(same_values(run(ones, kernel, corr_args()), std::vector<double>(20, 9)));
  // x = -1 and x = w by each boundary code, through a one-sided kernel.
  const Kovo<float> row = image({ 1, 2, 3, 4 });
  struct Case {
    unsigned int boundary;
    double before, after;
  };
  for (const Case &c : { Case{ 0, 0, 0 }, Case{ 1, 1, 4 }, Case{ 2, 4, 1 }, Case{ 3, 1, 4 }, Case{ 7, 1, 4 } }) {
    SCOPED_TRACE(c.boundary);
    corr_args a;
    a.boundary = c.boundary;
    // The tap left of the centre reads x = -1 at output 0, and the right one reads x = 4 at output
    // 3.
    EXPECT_EQ(run(row, image({ 1, 0, 0 }), a)(0), c.before);
    EXPECT_EQ(run(row, image({ 0, 0, 1 }), a)(3), c.after);
    a.dilation[0] = 2;  // x = -2 and x = w + 1
    // On 1 2 3 4, x = -2 wraps to index 2 (value 3) and mirrors to index 1 (value 2); x = 5 wraps
    // to index 1 (value 2) and mirrors to index 2 (value 3).
    const double before2 = c.boundary == 0 ? 0 : c.boundary == 1 ? 1 : c.boundary == 2 ? 3 : 2;
    const double after2 = c.boundary == 0 ? 0 : c.boundary == 1 ? 4 : c.boundary == 2 ? 2 : 3;
    EXPECT_EQ(run(row, image({ 1, 0, 0 }), a)(0), before2);
    EXPECT_EQ(run(row, image({ 0, 0, 1 }), a)(3), after2);
  }
}

TEST(Correlate, NormalizedCorrelation) {
  Kovo<float> img = random_image(12, 10, 1, 1, 46);
  for (unsigned int x = 0; x < 4; ++x)
    for (unsigned int y = 6; y < 10; ++y) img(x, y) = 0;
  const Kovo<float> patch = img.get_crop(5, 3, 0, 0, 9, 7, 0, 0);  // 5x5, centre (7,5)
  corr_args a;
  a.is_normalized = true;
  const Kovo<float> res = run(img, patch, a);
  // At (7,5) the patch lies exactly over the place it was cut from, so the cosine is 1, and by the
  // Cauchy-Schwarz inequality no other position can exceed that.
  EXPECT_NEAR(res(7, 5), 1, 1e-5);
  for (const float v : res) EXPECT_LE(v, 1 + 1e-5);
  a.boundary = 0;
  // The crop lies in the block cleared above, so the kernel norm is 0, and at (1,8) the patch norm
  // is 0 as well. The last check has a zero kernel over a patch that is not zero.
  const Kovo<float> three = run(img, img.get_crop(0, 7, 0, 0, 2, 9, 0, 0), a);  // 3x3 of zeros
  EXPECT_EQ(three(1, 8), 0.0f);
  EXPECT_EQ(run(img, Kovo<float>(3, 3, 1, 1, 0.0f), a)(5, 5), 0.0f);
}

TEST(Correlate, ChannelModes) {
  const Kovo<float> img = random_image(6, 5, 1, 3, 47);
  const Kovo<float> kernel = random_image(3, 3, 1, 2, 48);
  // Correlates one image channel with one kernel channel; the three modes are then checked as
  // different arrangements of these single results.
  auto one = [&](unsigned int c, unsigned int m) {
    return run(img.get_shared_channel(c), kernel.get_shared_channel(m), corr_args());
  };
  corr_args a;
  a.channel_mode = 2;
  const Kovo<float> expand = run(img, kernel, a);
  ASSERT_EQ(expand.spectrum, 6u);
  for (unsigned int k = 0; k < 6; ++k)
    EXPECT_TRUE(near_images(expand.get_shared_channel(k), one(k % 3, k / 3), 1e-6)) << k;
  const Kovo<float> pairs = run(img, kernel, corr_args());
  ASSERT_EQ(pairs.spectrum, 3u);
  // With 3 image and 2 kernel channels the kernels are used in the order 0, 1, 0.
  for (unsigned int k = 0; k < 3; ++k)
    EXPECT_TRUE(near_images(pairs.get_shared_channel(k), one(k, k % 2), 1e-6)) << k;
  a.channel_mode = 0;
  const Kovo<float> sum = run(img, kernel.get_shared_channel(1), a);
  ASSERT_EQ(sum.spectrum, 1u);
  Kovo<float> expected = one(0, 1);
  expected += one(1, 1);
  expected += one(2, 1);
  EXPECT_TRUE(near_images(sum, expected, 1e-5));
}

// ---- Errors ----

TEST(Correlate, ArgumentErrors) {
  const Kovo<float> img = random_image(4, 5, 1, 1, 49), kernel = image({ 1, 2, 1 });
  const std::string prefix = instance_part(img);
  const float inf = std::numeric_limits<float>::infinity(), nan = std::numeric_limits<float>::quiet_NaN();
  struct Case {
    corr_args a;
    std::string message;
  };
  std::vector<Case> cases;
  auto add = [&](const std::string &message, auto change) {
    corr_args a;
    change(a);
    cases.push_back({ a, message });
  };
  // Both numbers would clamp to 3 on this width of 4, yet the call must fail: start and end are
  // compared as given, before clamping.
  add("correlate(): Invalid xyz-start/end arguments (start = (5,0,0), end = (4,4294967295,4294967295)).",
      [](corr_args &a) { a.start[0] = 5; a.end[0] = 4; });
  // The stride of 0 is invalid too, but the message must name the range, which fixes the order of
  // the checks.
  add("convolve(): Invalid xyz-start/end arguments (start = (0,0,3), end = (4294967295,4294967295,2)).",
      [](corr_args &a) { a.start[2] = 3; a.end[2] = 2; a.is_convolve = true; a.stride[0] = 0; });
  add("correlate(): Invalid stride arguments (0,1,1).", [](corr_args &a) { a.stride[0] = 0; });
  add("convolve(): Invalid stride arguments (1,-2,1).", [](corr_args &a) { a.stride[1] = -2; a.is_convolve = true; });
  add("correlate(): Invalid stride arguments (1,1,nan).", [&](corr_args &a) { a.stride[2] = nan; });
  add("correlate(): Invalid stride arguments (inf,1,1).", [&](corr_args &a) { a.stride[0] = inf; });
  add("correlate(): Invalid stride arguments (4.29497e+09,1,1).", [](corr_args &a) { a.stride[0] = 4294967296.0f; });
  add("correlate(): Invalid stride arguments (1e-30,1,1).", [](corr_args &a) { a.stride[0] = 1e-30f; });
  add("correlate(): Invalid stride arguments (1,1e-10,1).", [](corr_args &a) { a.stride[1] = 1e-10f; });
  add("correlate(): Invalid dilation arguments (1,inf,1).", [&](corr_args &a) { a.dilation[1] = inf; });
  add("convolve(): Invalid dilation arguments (nan,1,1).", [&](corr_args &a) { a.dilation[0] = nan; a.is_convolve = true; });
  add("correlate(): Invalid dilation arguments (1,1,-4.29497e+09).",
      [](corr_args &a) { a.dilation[2] = -4294967296.0f; });
  for (const Case &c : cases) {
    SCOPED_TRACE(c.message);
    EXPECT_EQ(thrown_message([&] { run(img, kernel, c.a); }), prefix + c.message);
  }
  // The largest magnitudes accepted: every tap of a far dilation lands on a
  // boundary value.
  corr_args far;
  far.dilation[0] = 2147483648.0f;
  far.boundary = 3;
  EXPECT_EQ(run(img, kernel, far).width, 4u);
  far.dilation[0] = -2147483648.0f;
  far.boundary = 2;
  EXPECT_EQ(run(img, kernel, far).width, 4u);
  far.dilation[0] = 1e9f + 0.5f;  // non-integral
  far.boundary = 3;
  EXPECT_EQ(run(img, kernel, far).width, 4u);
  // Huge strides sample the start only.
  corr_args sparse;
  sparse.stride[0] = 2147483648.0f;
  // floor(3 / 2^31) + 1 = 1, so only the start position is left.
  EXPECT_EQ(run(img, kernel, sparse).width, 1u);
}

// ---- Abort ----

TEST(Correlate, AbortLeavesTheInstanceUnchanged) {
  // The image and the 100 repeated calls below are large so that filtering is still under way when
  // the flag is raised after 20 ms. The 9x9 kernel takes the general rule, the 5x5 one the
  // shortcut.
  const Kovo<float> img = random_image(200, 200, 1, 64, 50), kernel = random_image(9, 9, 1, 1, 51);
  const Kovo<float> before(img);
  for (const bool is_shortcut : { false, true }) {
    SCOPED_TRACE(is_shortcut);
    const Kovo<float> k = is_shortcut ? random_image(5, 5, 1, 1, 52) : kernel;
    // Raised before the call: the first poll throws.
    std::atomic<bool> flag(true);
    {
      kovo_library::kovo::abort_flag_scope scope(&flag);
      EXPECT_THROW(img.correlate(k), KovoAbortException);
    }
    // Raised while the channels are being filtered.
    flag = false;
    bool thrown = false;
    {
      kovo_library::kovo::abort_flag_scope scope(&flag);
      std::thread raiser([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        flag = true;
      });
      // The exception has to be caught before the join: leaving this block with the thread still
      // joinable would end the program through std::terminate.
      try {
        for (int k2 = 0; k2 < 100; ++k2) img.correlate(k, kovo::boundary::neumann, false, 1);
      } catch (const KovoAbortException &) {
        thrown = true;
      }
      raiser.join();
    }
    EXPECT_TRUE(thrown);
    EXPECT_TRUE(same_values(img, values_of(before)));
  }
}

} // namespace

} // namespace correlate_test
