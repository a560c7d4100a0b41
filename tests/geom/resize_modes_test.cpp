// Resizing in the library: the modes that compute values (average, linear,
// grid, cubic, lanczos) for every pixel type against a line-by-line
// reference written from their definitions, the values the definitions
// give for small lines, clamping and truncation in integer images, passes
// along z or c alone, shared views, the argument messages, and extents
// whose unit grid needs more than 32 bits.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#include "tests/list/list_test_util.h"

namespace resize_modes_test {

namespace kovo = kovo_library::kovo;

using namespace list_test;
using kovo_library::KovoArgumentException;

namespace {

class QuietExceptions : public ::testing::Environment {
public:
  void SetUp() override { kovo_library::kovo::exception_mode(0, true); }
};
::testing::Environment *const quiet = ::testing::AddGlobalTestEnvironment(new QuietExceptions);

// ---- Reference: one axis of one line, straight from the definitions ----

template<typename T> T to_type(double v, bool clamp) {
  if (std::is_same<T, bool>::value) {
    if (clamp) v = v < 0 ? 0 : v > 1 ? 1 : v;
    return (T)(v != 0);
  }
  if (clamp) {
    const double lo = (double)std::numeric_limits<T>::lowest(), hi = (double)std::numeric_limits<T>::max();
    if (v < lo) v = lo;
    if (v > hi) v = hi;
  }
  if (std::is_integral<T>::value) v = std::trunc(v);
  return (T)v;
}

float lanczos(double arg) {
  const float x = (float)arg;
  if (x <= -2 || x >= 2) return 0;
  if (x == 0) return 1;
  const float a = 3.1415927f * x, b = 1.5707964f * x;
  return std::sin(a) * std::sin(b) / (a * b);
}

template<typename T>
std::vector<T> reference_line(const std::vector<T> &v, std::size_t m, int mode, unsigned int bc, float centering) {
  typedef typename std::conditional<std::is_same<T, double>::value, double, float>::type F;
  const std::size_t n = v.size();
  std::vector<T> out(m, (T)0);
  const auto nearest = [&] {
    for (std::size_t k = 0; k < m; ++k) out[k] = v[(std::size_t)((std::uint64_t)k * n / m)];
  };
  const auto at = [&](long long j) { return (double)v[j < 0 ? 0 : j >= (long long)n ? n - 1 : (std::size_t)j]; };
  const bool averages = (mode == 2 && m < n) || ((mode == 3 || mode == 5 || mode == 6) && n > 1 && m < n);
  if (averages) {
    std::uint64_t total = (std::uint64_t)n * m, b = n, c = m, j = 0, k = 0;
    F sum = 0;
    while (total) {
      const std::uint64_t q = b < c ? b : c;
      total -= q, b -= q, c -= q;
      sum += (F)v[j] * (F)q;
      if (!b) out[k++] = to_type<T>((double)(sum / (F)n), false), sum = 0, b = n;
      if (!c) ++j, c = m;
    }
  } else if (mode == 2 || (mode == 4 && m < n) || n == 1) {
    nearest();
  } else if (mode == 4) {
    long long err = (long long)((float)(2 * n) + centering * (float)(2 * (long long)m - 2 * (long long)n));
    std::size_t j = 0;
    for (std::size_t k = 0; k < m; ++k) {
      err -= 2 * (long long)n;
      if (err <= 0) out[k] = v[j++], err += 2 * (long long)m;
    }
  } else {
    const double f = bc ? (double)n / m : (double)(n - 1) / (m - 1);
    double p = 0;
    for (std::size_t k = 0; k < m; ++k, p = std::min(p + f, (double)(n - 1))) {
      const long long i = (long long)std::floor(p);
      const double t = p - (double)i, a = at(i - 1), b = at(i), c = at(i + 1), d = at(i + 2);
      double value;
      if (mode == 3) value = b + t * (c - b);
      else if (mode == 5)
        value = b + 0.5 * t * ((c - a) + t * ((2 * a - 5 * b + 4 * c - d) + t * (3 * (b - c) - a + d)));
      else {
        const double w0 = lanczos(t + 1), w1 = lanczos(t), w2 = lanczos(t - 1), w3 = lanczos(t - 2);
        value = (w0 * a + w1 * b + w2 * c + w3 * d) / (w0 + w1 + w2 + w3);
      }
      out[k] = to_type<T>(value, mode != 3);
    }
  }
  return out;
}

// The reference resize: the lines of each changed axis in the order x, y, z, c.
template<typename T>
Kovo<T> reference_resize(Kovo<T> img, const unsigned int s[4], int mode, unsigned int bc, const float cent[4]) {
  for (int axis = 0; axis < 4; ++axis) {
    unsigned int n[4] = { img.width, img.height, img.depth, img.spectrum };
    if (n[axis] == s[axis]) continue;
    unsigned int r[4] = { n[0], n[1], n[2], n[3] };
    r[axis] = s[axis];
    Kovo<T> res(r[0], r[1], r[2], r[3]);
    unsigned int p[4];
    const int o1 = axis == 0 ? 1 : 0, o2 = axis <= 1 ? 2 : 1, o3 = axis <= 2 ? 3 : 2;
    for (p[o3] = 0; p[o3] < n[o3]; ++p[o3])
      for (p[o2] = 0; p[o2] < n[o2]; ++p[o2])
        for (p[o1] = 0; p[o1] < n[o1]; ++p[o1]) {
          std::vector<T> line(n[axis]);
          for (p[axis] = 0; p[axis] < n[axis]; ++p[axis]) line[p[axis]] = img(p[0], p[1], p[2], p[3]);
          const std::vector<T> out = reference_line(line, s[axis], mode, bc, cent[axis]);
          for (p[axis] = 0; p[axis] < s[axis]; ++p[axis]) res(p[0], p[1], p[2], p[3]) = out[p[axis]];
        }
    img.swap(res);
  }
  return img;
}

template<typename T> class ResizeModes : public ::testing::Test {};
typedef ::testing::Types<bool, unsigned char, char, unsigned short, short, unsigned int, int,
                         kovo_library::kovo_uint64, kovo_library::kovo_int64, float, double>
  PixelTypes;
TYPED_TEST_SUITE(ResizeModes, PixelTypes);

// Every mode, both boundary kinds and a few centerings, enlarging and
// shrinking along each axis and along several at once, against the reference.
TYPED_TEST(ResizeModes, MatchTheLineByLineDefinition) {
  typedef TypeParam T;
  std::mt19937 rng(7);
  const double lo = std::is_signed<T>::value ? -100 : 0, hi = std::is_same<T, bool>::value ? 1 : 120;
  Kovo<T> img(12, 4, 3, 2);
  for (T &v : img) v = (T)(lo + (double)(rng() % (unsigned int)(hi - lo + 1)));
  const unsigned int targets[][4] = { { 17, 4, 3, 2 }, { 5, 4, 3, 2 }, { 6, 4, 3, 2 }, { 4, 4, 3, 2 },
                                      { 3, 4, 3, 2 },  { 12, 7, 3, 2 }, { 12, 3, 3, 2 }, { 12, 4, 5, 2 },
                                      { 12, 4, 1, 2 }, { 12, 4, 3, 5 }, { 12, 4, 3, 1 }, { 6, 2, 2, 4 },
                                      { 3, 9, 2, 4 },  { 25, 2, 6, 1 }, { 1, 1, 1, 1 } };
  const float centerings[][4] = { { 0, 0, 0, 0 }, { 0.5f, 0.25f, 1, 0.75f } };
  for (int mode = 2; mode <= 6; ++mode)
    for (unsigned int bc : { 0U, 1U })
      for (const auto &cent : centerings)
        for (const auto &s : targets) {
          SCOPED_TRACE("mode " + std::to_string(mode) + " boundary " + std::to_string(bc) + " to " +
                       std::to_string(s[0]) + "x" + std::to_string(s[1]) + "x" + std::to_string(s[2]) + "x" +
                       std::to_string(s[3]) + " centering x " + std::to_string(cent[0]));
          const Kovo<T> res = img.get_resize((int)s[0], (int)s[1], (int)s[2], (int)s[3], mode,
                                             kovo::boundary_of_code(bc), cent[0], cent[1],
                                             cent[2], cent[3]);
          const Kovo<T> expected = reference_resize(img, s, mode, bc, cent);
          ASSERT_EQ(sizes(res), sizes(expected));
          EXPECT_EQ(values(res), values(expected));
        }
}

// Wide images: the x pass reaches the y pass in bands of a few rows, whose
// source rows overlap from one band to the next.
TEST(ResizeBands, WideImagesMatchTheDefinition) {
  std::mt19937 rng(3);
  Kovo<float> img(9000, 50, 1, 2);
  for (float &v : img) v = (float)(rng() % 1000) / 8;
  const unsigned int targets[][4] = { { 9001, 123, 1, 2 }, { 8999, 17, 1, 2 }, { 4000, 49, 1, 1 } };
  const float cent[4] = { 0.5f, 0.25f, 0, 0 };
  for (int mode = 2; mode <= 6; ++mode)
    for (const auto &s : targets) {
      SCOPED_TRACE("mode " + std::to_string(mode) + " to " + std::to_string(s[0]) + "x" + std::to_string(s[1]));
      const Kovo<float> res = img.get_resize((int)s[0], (int)s[1], (int)s[2], (int)s[3], mode,
                                             kovo::boundary::neumann, cent[0], cent[1],
                                             cent[2], cent[3]);
      const Kovo<float> expected = reference_resize(img, s, mode, 1, cent);
      ASSERT_EQ(sizes(res), sizes(expected));
      EXPECT_TRUE(values(res) == values(expected));
    }
}

// ---- Values given by the definitions ----

TEST(ResizeValues, CubicAndLanczosClampIntegerImages) {
  // Cubic 4 -> 7 (step 0.5) on (255,0,0,0): 127.5 at 0.5 and -15.9375 at 1.5.
  const Kovo<float> f = row<float>({ 255, 0, 0, 0 }).get_resize(7, 1, 1, 1, 5, kovo::boundary::dirichlet, 0, 0, 0, 0);
  EXPECT_EQ(values(f), (std::vector<double>{ 255, 127.5, 0, -15.9375, 0, 0, 0 }));
  const Kovo<unsigned char> u = row<unsigned char>({ 255, 0, 0, 0 }).get_resize(7, 1, 1, 1, 5,
                                                                                kovo::boundary::dirichlet, 0, 0, 0, 0);
  EXPECT_EQ(values(u), (std::vector<double>{ 255, 127, 0, 0, 0, 0, 0 }));
  // Lanczos on (255,255,0,0): about 270.9 at 0.5 and -15.9 at 2.5; in a byte
  // image 255 and 0. At the integer positions the sine of pi is not 0, so
  // the values leave the range by a hair: still 255 and 0.
  const Kovo<float> lf = row<float>({ 255, 255, 0, 0 }).get_resize(7, 1, 1, 1, 6,
                                                                   kovo::boundary::dirichlet, 0, 0, 0, 0);
  const double w0 = -0.0636844, w1 = 0.5731591, sum = 2 * (w0 + w1);
  EXPECT_NEAR(lf[1], 255 * (w0 + 2 * w1) / sum, 1e-3);
  EXPECT_NEAR(lf[3], 127.5, 1e-4);
  EXPECT_NEAR(lf[5], 255 * w0 / sum, 1e-3);
  const Kovo<unsigned char> lu =
    row<unsigned char>({ 255, 255, 0, 0 }).get_resize(7, 1, 1, 1, 6, kovo::boundary::dirichlet, 0, 0, 0, 0);
  EXPECT_EQ(values(lu), (std::vector<double>{ 255, 255, 255, 127, 0, 0, 0 }));
  // Char and bool clamp to their own ranges.
  const Kovo<char> c = row<char>({ 127, 0, 0, 0 }).get_resize(7, 1, 1, 1, 5, kovo::boundary::dirichlet, 0, 0, 0, 0);
  EXPECT_EQ(values(c), (std::vector<double>{ 127, 63, 0, -7, 0, 0, 0 }));
  const Kovo<bool> b = row<bool>({ 1, 0, 0, 0 }).get_resize(7, 1, 1, 1, 5, kovo::boundary::dirichlet, 0, 0, 0, 0);
  EXPECT_EQ(values(b), (std::vector<double>{ 1, 1, 0, 0, 0, 0, 0 }));
}

TEST(ResizeValues, LanczosWeightsOfTheSinglePrecisionKernel) {
  // (0,0,1,1) 4 -> 7: 0.5 at 1.5; at the integer position 1 the neighbour
  // weights are about -1.77e-8 (sine of the float pi), not 0.
  const Kovo<float> r = row<float>({ 0, 0, 1, 1 }).get_resize(7, 1, 1, 1, 6, kovo::boundary::dirichlet, 0, 0, 0, 0);
  EXPECT_FLOAT_EQ(r[3], 0.5f);
  EXPECT_LT(r[2], -1.7e-8);
  EXPECT_GT(r[2], -1.8e-8);
  EXPECT_EQ(r[0], 0.0f);
  EXPECT_EQ(r[6], 1.0f);
}

TEST(ResizeValues, AverageTruncatesAndTestsPerType) {
  EXPECT_EQ(values(row<unsigned char>({ 1, 2 }).get_resize(1, 1, 1, 1, 2, kovo::boundary::dirichlet, 0, 0, 0, 0)),
            (std::vector<double>{ 1 }));
  EXPECT_EQ(values(row<short>({ -1, -2 }).get_resize(1, 1, 1, 1, 2, kovo::boundary::dirichlet, 0, 0, 0, 0)),
            (std::vector<double>{ -1 }));
  // bool: true exactly when the mean is not 0.
  EXPECT_EQ(values(row<bool>({ 1, 0, 0, 0, 0, 0 }).get_resize(3, 1, 1, 1, 2, kovo::boundary::dirichlet, 0, 0, 0, 0)),
            (std::vector<double>{ 1, 0, 0 }));
  EXPECT_EQ(values(row<bool>({ 0, 0, 1, 0, 0, 0 }).get_resize(2, 1, 1, 1, 2, kovo::boundary::dirichlet, 0, 0, 0, 0)),
            (std::vector<double>{ 1, 0 }));
  // double: ((3a+b)/4, (b+c)/2, (c+3d)/4) and the fifths of 5 -> 2.
  EXPECT_EQ(values(row<double>({ 1, 2, 4, 8 }).get_resize(3, 1, 1, 1, 2, kovo::boundary::dirichlet, 0, 0, 0, 0)),
            (std::vector<double>{ 1.25, 3, 7 }));
  EXPECT_EQ(values(row<double>({ 1, 2, 3, 4, 5 }).get_resize(2, 1, 1, 1, 2, kovo::boundary::dirichlet, 0, 0, 0, 0)),
            (std::vector<double>{ 9.0 / 5, 21.0 / 5 }));
  EXPECT_EQ(values(row<double>({ 0.1, 0.7, 0.2, 0.4, 0.9, 0.3 }).get_resize(3, 1, 1, 1, 2,
                                                                            kovo::boundary::dirichlet, 0, 0, 0, 0)),
            (std::vector<double>{ (0.1 * 3 + 0.7 * 3) / 6, (0.2 * 3 + 0.4 * 3) / 6, (0.9 * 3 + 0.3 * 3) / 6 }));
  // Whole rows at once (the y pass), 3 -> 2 per column.
  const Kovo<double> col = make<double>(2, 3, 1, 1, { 1, 2, 3, 4, 5, 6 });
  EXPECT_EQ(values(col.get_resize(2, 2, 1, 1, 2, kovo::boundary::dirichlet, 0, 0, 0, 0)),
            (std::vector<double>{ (2 * 1 + 3.0) / 3, (2 * 2 + 4.0) / 3, (3 + 2 * 5.0) / 3, (4 + 2 * 6.0) / 3 }));
  // 4x2 -> 2x4: the x pass averages pairs, the y pass repeats its rows.
  const Kovo<float> img = make<float>(4, 2, 1, 1, { 1, 3, 5, 7, 10, 20, 30, 40 });
  EXPECT_EQ(values(img.get_resize(2, 4, 1, 1, 2, kovo::boundary::dirichlet, 0, 0, 0, 0)),
            (std::vector<double>{ 2, 6, 2, 6, 15, 35, 15, 35 }));
}

TEST(ResizeValues, PassesAlongZOrCAlone) {
  // Only z changes: (1,2,3,4) along z averaged to two slices.
  const Kovo<float> z = make<float>(1, 1, 4, 1, { 1, 2, 3, 4 });
  const Kovo<float> rz = z.get_resize(1, 1, 2, 1, 3, kovo::boundary::dirichlet, 0, 0, 0, 0);
  EXPECT_EQ(sizes(rz), (std::vector<unsigned int>{ 1, 1, 2, 1 }));
  EXPECT_EQ(values(rz), (std::vector<double>{ 1.5, 3.5 }));
  // Only c changes: the grid takes its centering from centering_c.
  const Kovo<float> c = make<float>(2, 1, 1, 2, { 1, 2, 3, 4 });
  EXPECT_EQ(values(c.get_resize(2, 1, 1, 5, 4, kovo::boundary::dirichlet, 0, 0, 0, 1)),
            (std::vector<double>{ 0, 0, 0, 0, 1, 2, 0, 0, 3, 4 }));
  EXPECT_EQ(values(c.get_resize(2, 1, 1, 5, 4, kovo::boundary::dirichlet, 1, 1, 1, 0)),
            (std::vector<double>{ 1, 2, 0, 0, 0, 0, 3, 4, 0, 0 }));
  // Linear along c with boundary 1: (a, (a+b)/2, b, b).
  EXPECT_EQ(values(c.get_resize(2, 1, 1, 4, 3, kovo::boundary::neumann, 0, 0, 0, 0)),
            (std::vector<double>{ 1, 2, 2, 3, 3, 4, 3, 4 }));
}

TEST(ResizeValues, RawAndNoneModes) {
  Kovo<float> img = ramp<float>(4, 6, 1, 1);
  const float *const buffer = img.data;
  img.resize(6, 4, 1, 1, -1, kovo::boundary::dirichlet, 0, 0, 0, 0);
  EXPECT_EQ(img.data, buffer);
  EXPECT_EQ(sizes(img), (std::vector<unsigned int>{ 6, 4, 1, 1 }));
  EXPECT_EQ(values(img), values(ramp<float>(24, 1, 1, 1)));
  std::vector<double> grown = values(ramp<float>(16, 1, 1, 1));
  grown.resize(25, 0);
  EXPECT_EQ(values(ramp<float>(4, 4, 1, 1).get_resize(5, 5, 1, 1, -1, kovo::boundary::dirichlet, 0, 0, 0, 0)), grown);
  EXPECT_EQ(values(ramp<float>(5, 5, 1, 1).get_resize(4, 4, 1, 1, -1, kovo::boundary::dirichlet, 0, 0, 0, 0)),
            values(ramp<float>(16, 1, 1, 1)));
  // None with boundary codes above 3: dirichlet.
  EXPECT_EQ(values(row<float>({ 1, 2 }).get_resize(4, 1, 1, 1, 0, kovo::boundary_of_code(7), 0.5f, 0, 0, 0)),
            (std::vector<double>{ 0, 1, 2, 0 }));
  // None along y and c at once: offsets 1 (centering 0.5 of 3) and 2.
  const Kovo<int> col = make<int>(1, 2, 1, 1, { 5, 6 });
  EXPECT_EQ(values(col.get_resize(1, 5, 1, 3, 0, kovo::boundary::neumann, 0, 0.5f, 0, 1)),
            (std::vector<double>{ 5, 5, 6, 6, 6, 5, 5, 6, 6, 6, 5, 5, 6, 6, 6 }));
}

TEST(ResizeValues, SharedViewsTakeTheValuesOrRefuseANewCount) {
  Kovo<float> owner = make<float>(4, 2, 1, 1, { 1, 3, 5, 7, 10, 20, 30, 40 });
  Kovo<float> view = owner.get_shared();
  view.resize(2, 4, 1, 1, 3, kovo::boundary::neumann, 0, 0, 0, 0);
  EXPECT_TRUE(view.is_shared);
  EXPECT_EQ(view.data, owner.data);
  EXPECT_EQ(values(owner), (std::vector<double>{ 2, 6, 8.5, 20.5, 15, 35, 15, 35 }));
  const std::vector<double> before = values(owner);
  EXPECT_THROW(view.resize(4, 4, 1, 1, 3, kovo::boundary::dirichlet, 0, 0, 0, 0), KovoArgumentException);
  EXPECT_EQ(sizes(view), (std::vector<unsigned int>{ 2, 4, 1, 1 }));
  EXPECT_EQ(values(owner), before);
  // Raw with an unchanged count only changes the view's sizes.
  view.resize(8, 1, 1, 1, -1, kovo::boundary::dirichlet, 0, 0, 0, 0);
  EXPECT_EQ(view.data, owner.data);
  EXPECT_EQ(values(owner), before);
}

TEST(ResizeValues, ArgumentMessages) {
  const Kovo<float> img = ramp<float>(3, 2, 1, 1);
  char prefix[256];
  std::snprintf(prefix, sizeof(prefix), "[instance(3,2,1,1,%p,non-shared)] Kovo<float>::resize(): ",
                (const void *)img.data);
  EXPECT_EQ(message_of<KovoArgumentException>([&] { img.get_resize(6, 2, 1, 1, 3,
                                                                   kovo::boundary::dirichlet, 0, -0.5f, 0, 0.25f); }),
            std::string(prefix) + "Specified centering arguments (0,-0.5,0,0.25) are outside range [0,1].");
  EXPECT_EQ(message_of<KovoArgumentException>([&] { img.get_resize(6, 2, 1, 1, 3,
                                                                   kovo::boundary::dirichlet, 0, 0, NAN, 0); }),
            std::string(prefix) + "Specified centering arguments (0,0,nan,0) are outside range [0,1].");
  EXPECT_EQ(message_of<KovoArgumentException>([&] { img.get_resize(6, 2, 1, 1, 8,
                                                                   kovo::boundary::dirichlet, 0, 0, 0, 0); }),
            std::string(prefix) + "Invalid specified interpolation 8 (should be { -1=raw | 0=none | 1=nearest | "
                                  "2=average | 3=linear | 4=grid | 5=cubic | 6=lanczos }).");
  // The in-place form checks before it touches the image.
  Kovo<float> target = ramp<float>(3, 2, 1, 1);
  EXPECT_THROW(target.resize(6, 2, 1, 1, 3, kovo::boundary::dirichlet, 2, 0, 0, 0), KovoArgumentException);
  EXPECT_THROW(target.resize(6, 2, 1, 1, -3, kovo::boundary::dirichlet, 0, 0, 0, 0), KovoArgumentException);
  EXPECT_EQ(values(target), values(ramp<float>(3, 2, 1, 1)));
}

TEST(ResizeValues, TooLargeResultsFailAndKeepTheImage) {
  for (int mode = -1; mode <= 6; ++mode) {
    Kovo<float> img = ramp<float>(3, 2, 1, 1);
    const float *const buffer = img.data;
    // Beyond the address space: refused without an allocation being tried.
    EXPECT_THROW(img.resize(2000000000, 2000000000, 1, 1, mode,
                            kovo::boundary::dirichlet, 0, 0, 0, 0), kovo_library::KovoInstanceException)
      << "mode " << mode;
    EXPECT_EQ(img.data, buffer);
    EXPECT_EQ(values(img), values(ramp<float>(3, 2, 1, 1)));
  }
}

// Unit grids of 2^32 and of 5e9 units: beyond 32-bit counters (a grid of
// exactly 2^32 units would end the averaging before it starts). Values
// k % 8 keep every float sum exact: means of the groups of 2 or 4.
TEST(ResizeValues, AxesWhoseUnitGridExceeds32Bits) {
  const struct { unsigned int n, m; float first, second; } cases[] = {
    { 100000, 50000, 0.5f, 2.5f },  // pairs (0,1), (2,3), (4,5), (6,7)
    { 131072, 32768, 1.5f, 5.5f },  // groups (0..3), (4..7)
  };
  for (const auto &c : cases) {
    Kovo<float> img(c.n, 1, 1, 1);
    for (unsigned int k = 0; k < c.n; ++k) img[k] = (float)(k % 8);
    const unsigned int per = c.n / c.m, period = 8 / per;
    for (int mode : { 2, 3, 5, 6 }) {
      const Kovo<float> r = img.get_resize((int)c.m, 1, 1, 1, mode, kovo::boundary::dirichlet, 0, 0, 0, 0);
      ASSERT_EQ(r.width, c.m) << mode;
      unsigned int wrong = 0;
      for (unsigned int k = 0; k < c.m; ++k)
        wrong += r[k] != c.first + (float)(k % period) * (c.second - c.first);
      EXPECT_EQ(wrong, 0U) << c.n << " -> " << c.m << " by mode " << mode;
    }
  }
  const unsigned int n = 100000;
  // Along y, where whole rows are summed at once.
  Kovo<float> tall(2, n, 1, 1);
  for (unsigned int k = 0; k < n; ++k) tall(0, k) = tall(1, k) = (float)(k % 8);
  const Kovo<float> r = tall.get_resize(2, (int)n / 2, 1, 1, 2, kovo::boundary::dirichlet, 0, 0, 0, 0);
  unsigned int wrong = 0;
  for (unsigned int k = 0; k < n / 2; ++k)
    wrong += r(0, k) != (float)(2 * (k % 4)) + 0.5f || r(1, k) != r(0, k);
  EXPECT_EQ(wrong, 0U);
}

} // namespace

} // namespace resize_modes_test
