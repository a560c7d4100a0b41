// Random fills and noise: the exact values of seeded runs (against the
// documented generator), the state left behind, and each noise model's
// properties and errors.
#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pointwise_test_util.h"

namespace random_test {

using namespace kovo_library;
using namespace pointwise_test;

namespace {

// Checks random fills and noise by replaying them. Most tests seed the library with kovo::srand,
// run a fill or noise, then start an Lcg from the same seed, drop one step and recompute the
// values from the last one down to the first. Comparing kovo::rng() with the state of the Lcg
// afterwards shows that the library made exactly as many draws as the replay. The generator state
// is shared by the whole process, so the fixture saves it before each test and puts it back
// afterwards.
class Seeded : public ::testing::Test {
protected:
  void SetUp() override { saved_ = kovo::rng(); }
  void TearDown() override { kovo::srand(saved_); }
  std::uint64_t saved_ = 0;
};

TEST_F(Seeded, RandFromSeedZero) {
  kovo::srand(0);
  const Kovo<float> img(2, 1, 1, 1, 0.0f);
  // From seed 0 the dropped step gives 12345 and the next one gives 3554416254 in its low 32 bits.
  // 3554416254 / 4294967295 * 10 is 8.27577, which lands in data[1]; data[0] takes the draw after
  // it.
  const Kovo<float> r = img.get_rand(0, 10);
  EXPECT_EQ(r.data[0], 6.5240717f);
  EXPECT_EQ(r.data[1], 8.2757702f);
  Lcg g(0);
  g.next(); g.next(); g.next();
  EXPECT_EQ(kovo::rng(), g.s);  // three steps: the discarded one and two draws
}

TEST_F(Seeded, RandMatchesTheGeneratorLastValueFirst) {
  kovo::srand(12345);
  const Kovo<float> img(3, 2, 1, 2, 0.0f);
  const Kovo<float> r = img.get_rand(-5, 3);
  Lcg g(12345);
  g.next();
  // The comparison is exact, so the scale has to be rounded as in the library: 8 / 4294967295 per
  // unit of the draw, which maps draw 0 to -5 and the largest draw to 3.
  const double delta = (double)(3.0f - -5.0f) * (1.0 / 4294967295.0);
  for (std::size_t k = r.size(); k-- > 0;)
    EXPECT_EQ(r.data[k], (float)(g.next() * delta + -5.0)) << k;
  EXPECT_EQ(kovo::rng(), g.s);
  EXPECT_FALSE(r.is_shared);
  EXPECT_EQ(r.width, 3u);
  EXPECT_EQ(r.spectrum, 2u);
}

TEST_F(Seeded, RandWithMinAboveMaxAndOnEmptyImage) {
  kovo::srand(7);
  // Swapped bounds are accepted, and the values still fall between 0 and 10.
  const Kovo<float> r = Kovo<float>(50, 1, 1, 1, 0.0f).get_rand(10, 0);
  for (float v : r) {
    EXPECT_LE(v, 10.0f);
    EXPECT_GE(v, 0.0f);
  }
  kovo::srand(99);
  EXPECT_TRUE(Kovo<float>().get_rand(0, 1).is_empty());
  Lcg g(99);
  g.next();
  EXPECT_EQ(kovo::rng(), g.s);  // the discarded step is still made
}

TEST_F(Seeded, UniformNoiseMatchesTheGenerator) {
  kovo::srand(42);
  Kovo<float> img = image({ 1, 2, 3, 4, 5 });
  const std::vector<double> before = values_of(img);
  img.noise(2, 1);
  Lcg g(42);
  g.next();
  // signed_unit() lies in [-1, 1], so sigma 2 moves a value by at most 2 either way.
  for (std::size_t k = before.size(); k-- > 0;)
    EXPECT_EQ(img.data[k], (float)(before[k] + g.signed_unit() * 2.0)) << k;
  EXPECT_EQ(kovo::rng(), g.s);
}

TEST_F(Seeded, GaussianNoiseMatchesThePolarMethod) {
  kovo::srand(2024);
  Kovo<float> img = image({ 0, 10, 20, 30, 40, 50, 60 });
  const std::vector<double> before = values_of(img);
  img.noise(3, 0);
  Lcg g(2024);
  g.next();
  // Each try takes two draws and a rejected pair is not reused, so one different rejection would
  // shift all later values and the final state. Pairs with w of 0 or at least 1 are refused
  // because the logarithm and root below need 0 < w < 1. Only s2 feeds the result.
  for (std::size_t k = before.size(); k-- > 0;) {
    double s1, s2, w;
    do {
      s1 = g.signed_unit();
      s2 = g.signed_unit();
      w = s1 * s1 + s2 * s2;
    } while (w <= 0 || w >= 1);
    EXPECT_EQ(img.data[k], (float)(before[k] + (3.0 * s2) * std::sqrt(-2 * std::log(w) / w))) << k;
  }
  EXPECT_EQ(kovo::rng(), g.s);
}

TEST_F(Seeded, SaltAndPepperMatchesTheGenerator) {
  kovo::srand(5);
  Kovo<float> img = image({ 3, 1, 4, 1, 5, 9, 2, 6, 5, 3, 5 });
  const std::vector<double> before = values_of(img);
  img.noise(30, 2);
  Lcg g(5);
  g.next();
  // Sigma is the percentage of values to replace. Each value costs one draw, and a second one only
  // when it is chosen, to pick between the image's maximum 9 and minimum 1.
  for (std::size_t k = before.size(); k-- > 0;) {
    double expected = before[k];
    if (g.percent() < 30) expected = g.unit() < 0.5 ? 9 : 1;
    EXPECT_EQ(img.data[k], expected) << k;
  }
  EXPECT_EQ(kovo::rng(), g.s);
}

TEST_F(Seeded, NegativeSigmaIsAPercentOfTheRange) {
  const Kovo<float> img = image({ 0, 50, 200, 100 });
  kovo::srand(77);
  // The values span 0 to 200, so -10 means 10 percent of 200, the same as sigma 20.
  const Kovo<float> by_percent = img.get_noise(-10, 1);
  kovo::srand(77);
  const Kovo<float> by_value = img.get_noise(20, 1);
  EXPECT_TRUE(same_values(by_percent, values_of(by_value)));
  EXPECT_TRUE(same_values(img, { 0, 50, 200, 100 }));
}

TEST_F(Seeded, ZeroSigmaLeavesImageAndState) {
  // Type 9 passes here although type 5 with sigma 1 throws below, so a zero sigma returns before
  // the type is judged. Type 3 is left out because it ignores sigma.
  for (unsigned int type : { 0u, 1u, 2u, 4u, 9u }) {
    SCOPED_TRACE(type);
    kovo::srand(31);
    Kovo<float> img = image({ 1.5, 2.5 });
    EXPECT_NO_THROW(img.noise(0, type));
    EXPECT_TRUE(same_values(img, { 1.5, 2.5 }));
    EXPECT_EQ(kovo::rng(), 31u);
  }
  // Sigma below the smallest float rounds to 0.
  kovo::srand(31);
  Kovo<float> tiny = image({ 1 });
  tiny.noise(1e-50, 0);
  EXPECT_TRUE(same_values(tiny, { 1 }));
  EXPECT_EQ(kovo::rng(), 31u);
}

TEST_F(Seeded, EmptyImageLeavesTheState) {
  kovo::srand(8);
  // Unlike get_rand() on an empty image, noise() does not make the discarded step here.
  Kovo<float> empty;
  EXPECT_NO_THROW(empty.noise(3, 0));
  EXPECT_NO_THROW(empty.noise(3, 3));
  EXPECT_EQ(kovo::rng(), 8u);
}

TEST_F(Seeded, InvalidTypeIsAnErrorWithoutSideEffects) {
  kovo::srand(10);
  Kovo<float> img = image({ 1, 2 });
  try {
    img.noise(1, 5);
    ADD_FAILURE() << "no exception";
  } catch (KovoArgumentException &e) {
    const std::string text = e.what();
    // rfind with position 0 matches only at the start of the text, so the message has to begin
    // with the instance part.
    EXPECT_EQ(text.rfind(instance_part(img) + "noise(): ", 0), 0u) << text;
    EXPECT_NE(text.find('5'), std::string::npos) << text;
  }
  EXPECT_TRUE(same_values(img, { 1, 2 }));
  EXPECT_EQ(kovo::rng(), 10u);
}

TEST_F(Seeded, PoissonGivesNonNegativeIntegers) {
  kovo::srand(3);
  Kovo<float> img = image({ 0, 1e-10, -5, 1e-9, 0.5, 3, 50, 99.5, 150, 1e6 });
  img.noise(0, 3);  // sigma is not used, and 0 does not disable it
  // Means of 0, 1e-10 and below zero must give exactly 0, while 1e-9 is only held to the general
  // check in the loop.
  EXPECT_EQ(img.data[0], 0);
  EXPECT_EQ(img.data[1], 0);
  EXPECT_EQ(img.data[2], 0);
  for (float v : img) {
    EXPECT_GE(v, 0.0f);
    EXPECT_EQ(v, std::floor(v));
  }
  // Large values stay near their mean (within 10 standard deviations).
  EXPECT_NEAR(img.data[9], 1e6, 10 * 1000);
  // The standard deviation of a Poisson value is the root of its mean: 1000 for 1e6 and about 12.2
  // for 150.
  EXPECT_NEAR(img.data[8], 150, 10 * std::sqrt(150.0));
  EXPECT_NE(kovo::rng(), 3u);
}

TEST_F(Seeded, PoissonSmallMeanMatchesTheProductOfUniforms) {
  kovo::srand(11);
  Kovo<float> img = image({ 2, 0.25, 7 });
  img.noise(0, 3);
  Lcg g(11);
  g.next();
  // Uniform draws are multiplied until the product falls below exp(-mean). The count starts at -1
  // because the draw that crosses the limit is not counted: for mean 2 the limit is about 0.135,
  // and draws of 0.5, 0.4 and 0.6 give 0.5, 0.2 and 0.12, so the result is 2.
  const double means[] = { 2, 0.25, 7 };
  for (int k = 2; k >= 0; --k) {
    const double limit = std::exp(-means[k]);
    double q = 1;
    int count = -1;
    do {
      q = (q * (1.0 / 4294967295.0)) * g.next();
      ++count;
    } while (q >= limit);
    EXPECT_EQ(img.data[k], (float)count) << k;
  }
}

TEST_F(Seeded, SaltAndPepperFullReplacement) {
  kovo::srand(1);
  Kovo<float> img = image({ -2, 0, 1, 7, 3, 3, 5 });
  img.noise(100, 2);
  for (float v : img) EXPECT_TRUE(v == -2 || v == 7) << v;
  // With minimum equal to maximum there are no two extremes to choose from, so the replacements
  // are one below and one above the constant 4.
  Kovo<float> flat(40, 1, 1, 1, 4.0f);
  flat.noise(100, 2);
  bool low = false, high = false;
  for (float v : flat) {
    EXPECT_TRUE(v == 3 || v == 5) << v;
    low |= v == 3;
    high |= v == 5;
  }
  EXPECT_TRUE(low && high);
}

TEST_F(Seeded, HugeSigmaStaysFinite) {
  kovo::srand(4);
  for (unsigned int type : { 0u, 1u, 4u }) {
    SCOPED_TRACE(type);
    // 3e38 plus noise of size 1e38 can pass FLT_MAX, about 3.4e38, so results must be held to the
    // finite range. The fabs check also fails for NaN.
    Kovo<float> img(200, 1, 1, 1, 3e38f);
    img.noise(1e38, type);
    for (float v : img) {
      EXPECT_FALSE(std::isinf(v));
      EXPECT_LE(std::fabs(v), FLT_MAX);
    }
  }
}

TEST_F(Seeded, RicianIsNonNegative) {
  kovo::srand(6);
  Kovo<float> img(100, 1, 1, 1, 10.0f);
  img.noise(5, 4);
  double sum = 0;
  for (float v : img) {
    EXPECT_GE(v, 0.0f);
    sum += v;
  }
  // Rician noise of sigma 5 lifts a signal of 10 to a mean of about 11.4, which the tolerance of 3
  // allows for.
  EXPECT_NEAR(sum / 100, 10.0, 3.0);
}

TEST_F(Seeded, DoubleImages) {
  kovo::srand(0);
  const Kovo<double> r = Kovo<double>(2, 1, 1, 1, 0.0).get_rand(0, 10);
  Lcg g(0);
  g.next();
  const double d = 10.0 * (1.0 / 4294967295.0);
  // The declarators are evaluated left to right, so `last` gets the earlier draw, as in the
  // library's order.
  const double last = g.next() * d, first = g.next() * d;
  EXPECT_EQ(r.data[1], last);
  EXPECT_EQ(r.data[0], first);
}

} // namespace

} // namespace random_test
