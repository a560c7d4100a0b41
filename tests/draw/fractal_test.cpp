// Mandelbrot and Julia sets against the escape-time formula computed here,
// colour maps, the plasma's use of the library generator, and the 8-bit
// colour noise of the 3D isoline commands.
#include <cmath>
#include <cstdint>
#include <vector>

#include "tests/draw/draw_test_util.h"

namespace fractal_test {

using namespace draw_test;
using kovo_library::kovo::rand_uint;

namespace {

void seed(std::uint64_t s) { kovo_library::kovo::srand(s); }

// The smooth count of the escape-time formula, or 0 for a point inside.
double smooth_count(double zr, double zi, double cr, double ci, unsigned int iteration_max) {
  unsigned long long k = 1;
  while (k <= iteration_max && zr * zr + zi * zi <= 4) {
    const double r = zr * zr - zi * zi + cr;
    zi = 2 * zr * zi + ci;
    zr = r;
    ++k;
  }
  if (k > iteration_max) return 0;
  return (double)(k + 1) - std::log(std::log(zr * zr + zi * zi)) / std::log(2.0);
}

template<typename T> class Fractal : public ::testing::Test {};
typedef ::testing::Types<float, double> real_types;
TYPED_TEST_SUITE(Fractal, real_types);

TYPED_TEST(Fractal, EscapeTimes) {
  // 4 x 4 over (-2, -2)-(2, 2): pixel (x, y) stands for (x - 2, y - 2).
  const Kovo<float> no_map;
  for (const bool julia : { false, true }) {
    Kovo<TypeParam> img(4, 4, 1, 2, (TypeParam)7);
    img.draw_mandelbrot(3, 3, no_map, 1, -2, -2, 2, 2, 50, julia, 0.25, -0.5);
    for (int y = 0; y < 4; ++y)
      for (int x = 0; x < 4; ++x) {
        const double pr = x - 2, pi = y - 2;
        const double expected =
          julia ? smooth_count(pr, pi, 0.25, -0.5, 50) : smooth_count(0.25, -0.5, pr, pi, 50);
        for (unsigned int c = 0; c < 2; ++c)
          EXPECT_NEAR((double)img(x, y, 0, c), expected, 1e-5) << x << "," << y << " julia " << julia;
      }
  }
  // A start already outside the circle of radius 2 escapes at k = 1.
  Kovo<TypeParam> one(1, 1, 1, 1, (TypeParam)0);
  one.draw_mandelbrot(0, 0, no_map, 1, 3, 1, 4, 2, 10, true, 0, 0);
  EXPECT_NEAR((double)one[0], 2 - std::log(std::log(10.0)) / std::log(2.0), 1e-5);
  // Points inside are 0: the origin, -1 and i.
  for (const double p : { 0.0, -1.0 }) {
    one.fill(5);
    one.draw_mandelbrot(0, 0, no_map, 1, p, 0, 1, 1, 200, false, 0, 0);
    EXPECT_EQ((double)one[0], 0) << p;
  }
  one.fill(5);
  one.draw_mandelbrot(0, 0, no_map, 1, 0, 1, 1, 1, 200, false, 0, 0);
  EXPECT_EQ((double)one[0], 0);
}

TYPED_TEST(Fractal, NoIterationsMeansInside) {
  Kovo<TypeParam> img(5, 5, 1, 1, (TypeParam)3);
  img.draw_mandelbrot(4, 4, Kovo<float>(), 1, -10, -10, 10, 10, 0, false, 0, 0);
  for (unsigned int k = 0; k < 25; ++k) EXPECT_EQ((double)img[k], 0);
}

TYPED_TEST(Fractal, AreaDividedByTheImageSize) {
  // Pixel (299, 299) of (-2, -1.5)-(1, 1.5) on 300 x 300 stands for
  // (0.99, 1.49), which escapes at k = 3.
  Kovo<TypeParam> img(300, 300, 1, 1, (TypeParam)0);
  img.draw_mandelbrot(299, 299, Kovo<float>(), 1, -2, -1.5, 1, 1.5, 20, false, 0, 0);
  EXPECT_NEAR((double)img(299, 299), smooth_count(0, 0, 0.99, 1.49, 20), 1e-5);
  EXPECT_GT(std::fabs((double)img(299, 299) - smooth_count(0, 0, 1, 1.5, 20)), 1e-3);
  // Only columns up to x1 and rows up to y1 are drawn.
  Kovo<TypeParam> part(4, 4, 1, 1, (TypeParam)-1);
  part.draw_mandelbrot(1, 2, Kovo<float>(), 1, 3, 3, 4, 4, 10, false, 0, 0);
  EXPECT_NE((double)part(1, 2), -1);
  EXPECT_EQ((double)part(2, 2), -1);
  EXPECT_EQ((double)part(1, 3), -1);
}

TYPED_TEST(Fractal, OpacityBlends) {
  Kovo<TypeParam> img(1, 1, 1, 1, (TypeParam)10);
  img.draw_mandelbrot(0, 0, Kovo<float>(), 0.5f, 3, 1, 4, 2, 10, true, 0, 0);
  EXPECT_NEAR((double)img[0], (10 + smooth_count(3, 1, 0, 0, 10)) / 2, 1e-5);
}

TYPED_TEST(Fractal, ColourMap) {
  // 256 entries on two channels: i^2 and 1000 - i.
  Kovo<float> map(256, 1, 1, 2);
  for (unsigned int i = 0; i < 256; ++i) {
    map(i, 0, 0, 0) = (float)(i * i);
    map(i, 0, 0, 1) = 1000.0f - (float)i;
  }
  const auto mapped = [&](double pr, double pi, unsigned int iterations, unsigned int c) {
    Kovo<TypeParam> img(1, 1, 1, 2, (TypeParam)0);
    img.draw_mandelbrot(0, 0, map, 1, pr, pi, pr + 1, pi + 1, iterations, false, 0, 0);
    return (double)img(0, 0, 0, c);
  };
  // Escaping points: entry i plus f times the step to entry i + 1.
  for (const double pr : { 0.4, 0.5, -2.5, 1.2 }) {
    const double X = smooth_count(0, 0, pr, 0.4, 100);
    ASSERT_GT(X, 0) << pr;
    const double i = std::floor(X), f = X - i;
    EXPECT_NEAR(mapped(pr, 0.4, 100, 0), i * i + f * (2 * i + 1), 1e-3 * (2 * i + 1)) << pr;
    EXPECT_NEAR(mapped(pr, 0.4, 100, 1), 1000 - X, 1e-3) << pr;
  }
  // Inside: entry 0. Beyond the map (near the cusp at 0.25 the escape
  // takes some 300 steps): entry 255.
  EXPECT_EQ(mapped(0, 0, 100, 0), 0);
  EXPECT_EQ(mapped(0, 0, 100, 1), 1000);
  ASSERT_GT(smooth_count(0, 0, 0.2501, 0, 2000), 256);
  EXPECT_EQ(mapped(0.2501, 0, 2000, 0), 255 * 255);
  EXPECT_EQ(mapped(0.2501, 0, 2000, 1), 745);
  // A map of another spectrum is refused.
  Kovo<TypeParam> img(2, 2, 1, 3);
  EXPECT_EQ(argument_error([&] { img.draw_mandelbrot(1, 1, map, 1, 0, 0, 1, 1, 10, false, 0, 0); }),
            message(img, format("draw_mandelbrot(): Instance and specified colormap (256,1,1,2,%p) have "
                                "incompatible dimensions.",
                                (const void *)map.data)));
}

// The generator of the library, stepped here.
struct generator {
  std::uint64_t state;
  unsigned int next() {
    state = state * 1103515245ULL + 12345ULL;
    return (unsigned int)state;
  }
};

TEST(Plasma, SameSeedSameCloud) {
  Kovo<float> a(33, 20, 2, 2, 5.0f), b(a);
  seed(1234);
  a.draw_plasma(1, 1, 5);
  seed(1234);
  b.draw_plasma(1, 1, 5);
  EXPECT_EQ(a.size(), b.size());
  bool same = true, changed_any = false, finite = true;
  for (std::size_t k = 0; k < a.size(); ++k) {
    same = same && a[k] == b[k];
    changed_any = changed_any || a[k] != 5.0f;
    finite = finite && std::isfinite(a[k]);
  }
  EXPECT_TRUE(same);
  EXPECT_TRUE(changed_any);
  EXPECT_TRUE(finite);
}

TEST(Plasma, DrawsOneValuePerPointOfEachLevel) {
  // A 4 x 4 plane at scale 1 (one level, s = 2): 4 + 6 + 6 + 9 points in
  // the four passes; scale 2 adds the level s = 4 (1 + 2 + 2 + 4 points).
  // Each plane (channel and slice) runs the levels again; scale 0 and 31
  // take only the first draw.
  struct draw_case {
    unsigned int depth, spectrum, scale, draws;
  };
  for (const draw_case &c : std::vector<draw_case>{ { 1, 1, 1, 1 + 25 },
                                                    { 1, 1, 2, 1 + 25 + 9 },
                                                    { 2, 3, 1, 1 + 6 * 25 },
                                                    { 1, 1, 0, 1 },
                                                    { 1, 1, 31, 1 } }) {
    Kovo<float> img(4, 4, c.depth, c.spectrum, 2.0f);
    seed(99);
    img.draw_plasma(1, 1, c.scale);
    const unsigned int after = rand_uint();
    generator g{ 99 };
    for (unsigned int k = 0; k < c.draws; ++k) g.next();
    EXPECT_EQ(after, g.next()) << c.scale << " " << c.depth << " " << c.spectrum;
    if (c.scale == 0 || c.scale >= 31) {
      for (std::size_t k = 0; k < img.size(); ++k) EXPECT_EQ(img[k], 2.0f);
    }
  }
}

TEST(Plasma, DisplacementOfASinglePixel) {
  // A 1 x 1 plane: every pass of scale 1 moves the one value by r * t,
  // t = alpha * 2 + beta and r = 2u / (2^32 - 1) - 1 from the next draw.
  for (const double start : { 10.0, -3.0 }) {
    Kovo<double> img(1, 1, 1, 1, start);
    seed(7);
    img.draw_plasma(3, 0.5f, 1);
    generator g{ 7 };
    g.next();
    double v = start;
    for (int pass = 0; pass < 4; ++pass) v = (double)(float)v + (2.0 * g.next() / 4294967295.0 - 1) * 6.5;
    EXPECT_DOUBLE_EQ(img[0], v) << start;
  }
  Kovo<unsigned char> bytes(3, 3, 1, 1, 250);
  bytes.draw_plasma(100, 100, 3);
  for (std::size_t k = 0; k < bytes.size(); ++k) EXPECT_LE(bytes[k], 255);
}

TEST(ColourNoise, AmplitudeThirtyFiveOnBytes) {
  // The isoline colours: 220 plus uniform noise of amplitude 35, from the
  // last value to the first, clamped to 0..255 and truncated; the 3D
  // commands compute it on float values and cut them to bytes.
  const auto colours = [](std::uint64_t generator_seed, float value) {
    Kovo<float> table(3, 1, 1, 1, value);
    seed(generator_seed);
    table.noise(35, 1);
    std::vector<int> res;
    for (unsigned int k = 0; k < 3; ++k) res.push_back((int)std::min(std::max(table[k], 0.0f), 255.0f));
    return res;
  };
  EXPECT_EQ(colours(0, 220), (std::vector<int>{ 243, 230, 242 }));
  // The same bytes as the formula old + (-35 + u * 70 / (2^32 - 1)),
  // narrowed to float, for many seeds and three starting values.
  for (std::uint64_t s = 1; s < 3000; ++s)
    for (const float value : { 220.0f, 250.0f, 10.0f }) {
      generator g{ s };
      g.next();
      std::vector<int> expected(3);
      for (int k = 2; k >= 0; --k) {
        const float v = (float)(value + (-35 + g.next() * 70.0 / 4294967295.0));
        expected[k] = (int)std::min(std::max(v, 0.0f), 255.0f);
      }
      ASSERT_EQ(colours(s, value), expected) << s << " " << value;
      for (const int b : expected) EXPECT_TRUE(value != 220 || (b >= 185 && b <= 255));
    }
}

} // namespace

} // namespace fractal_test
