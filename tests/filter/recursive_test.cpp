// The recursive filters and the blur entry points: impulse responses
// (unit gain, variance sigma^2), derivatives of polynomials away from the
// line ends, thresholds, boundary rules, axis letters, percentages, the
// invalid order, and lines filtered side by side equal to lines filtered
// one by one.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/filter/filter_test_util.h"

namespace recursive_test {

namespace kovo = kovo_library::kovo;

namespace {

using namespace filter_test;

// A line of N values f(n).
template<typename T>
Kovo<T> line_of(unsigned int N, double (*f)(double)) {
  Kovo<T> img(N);
  for (unsigned int n = 0; n < N; ++n) img[n] = (T)f((double)n);
  return img;
}

// Sum and variance of a response centred at `centre`.
struct moments {
  // The variance is taken about the given centre, not about the response's own mean, so a response
  // shifted off the centre shows up as extra variance.
  double sum = 0, variance = 0;
  template<typename T>
  moments(const Kovo<T> &img, double centre) {
    for (unsigned int n = 0; n < img.width; ++n) sum += (double)img[n];
    for (unsigned int n = 0; n < img.width; ++n) variance += (double)img[n] * (n - centre) * (n - centre);
    // Dividing by the sum makes the variance independent of the gain. It needs a non-zero sum,
    // which a smoothing response has and a derivative response would not.
    variance /= sum;
  }
};

TEST(RecursiveFilters, ImpulseResponsesHaveUnitGainAndTheirSigma) {
  for (const float sigma : { 1.0f, 3.0f, 8.0f, 20.0f }) {
    SCOPED_TRACE(sigma);
    // The impulse has 200 samples on either side. At sigma 20 that is ten sigmas, so what
    // dirichlet cuts off at the ends is too small to disturb the sum or the variance.
    Kovo<double> impulse(401, 1, 1, 1, 0.0);
    impulse[200] = 1;
    const moments gauss(Kovo<double>(impulse).vanvliet(sigma, 0, 'x', kovo::boundary::dirichlet), 200);
    // Both responses are somewhat wider than a sampled Gaussian of that
    // sigma: the recursive Gaussian's is 1.16 sigma at sigma 1 and 1.08
    // to 1.1 sigma above (the variance of its causal pole filter applied
    // both ways); the quasi-Gaussian's about 1.18 sigma.
    EXPECT_NEAR(gauss.sum, 1, 1e-5);
    EXPECT_NEAR(std::sqrt(gauss.variance), sigma, 0.17 * sigma);
    // The check above would also accept a response slightly narrower than sigma. This one rules
    // that out, so the width has to lie between 1 and 1.17 sigma.
    EXPECT_GT(std::sqrt(gauss.variance), sigma);
    const moments quasi(Kovo<double>(impulse).deriche(sigma, 0, 'x', kovo::boundary::dirichlet), 200);
    EXPECT_NEAR(quasi.sum, 1, 1e-5);
    EXPECT_NEAR(std::sqrt(quasi.variance), sigma, 0.2 * sigma);
  }
}

double identity(double n) { return n; }
double square(double n) { return n * n; }
double cube(double n) { return n * n * n; }

TEST(RecursiveFilters, DerivativesOfPolynomialsAwayFromTheEnds) {
  struct Case {
    bool is_vanvliet;
    unsigned int order;
    double (*f)(double);
    double expected;
  };
  // The expected signs differ between the filters: for n * n, deriche of order 2 gives -2, the
  // negated second derivative, while vanvliet of order 2 gives +2. Replacing one filter by the
  // other therefore means flipping the sign.
  const Case cases[] = {
    { false, 1, identity, 1 }, { false, 2, square, -2 },
    { true, 1, identity, 1 },  { true, 2, square, 2 },  { true, 3, cube, 6 },
  };
  for (const Case &c : cases) {
    for (const bool boundary : { false, true }) {
      SCOPED_TRACE(std::string(c.is_vanvliet ? "vanvliet" : "deriche") + " order " + std::to_string(c.order) +
                   (boundary ? " neumann" : " dirichlet"));
      Kovo<double> img = line_of<double>(200, c.f);
      if (c.is_vanvliet) img.vanvliet(2, c.order, 'x', kovo::boundary_of_code(boundary));
      else img.deriche(2, c.order, 'x', kovo::boundary_of_code(boundary));
      // With sigma 2 the checked range stays 40 samples, or 20 sigmas, from either end, so the
      // boundary rule no longer reaches it and both rules must give the same value.
      for (unsigned int n = 40; n < 160; ++n) EXPECT_NEAR(img[n], c.expected, 1e-6) << "at " << n;
    }
  }
}

TEST(RecursiveFilters, VanVlietDerivativeLines) {
  for (const unsigned int order : { 1u, 2u, 3u })
    for (const bool boundary : { false, true }) {
      SCOPED_TRACE(std::to_string(order) + (boundary ? " neumann" : " dirichlet"));
      Kovo<float> img = random_image(9, 7, 1, 2, order);
      for (float &v : img) v += 3;
      img.vanvliet(1.5f, order, 'y', kovo::boundary_of_code(boundary));
      // After a derivative of order 1 to 3 the first value of a line is exactly 0 under both
      // boundary rules. Here the lines run along y, so it is row 0 of both channels.
      for (unsigned int c = 0; c < 2; ++c)
        for (unsigned int x = 0; x < 9; ++x) EXPECT_EQ(img(x, 0, 0, c), 0.0f);
      Kovo<float> one = image({ 5 });
      EXPECT_TRUE(pointwise_test::same_values(one.vanvliet(2, order, 'x', kovo::boundary_of_code(boundary)), { 0 }));
      Kovo<float> two = image({ 5, 7 });
      two.vanvliet(2, order, 'x', kovo::boundary_of_code(boundary));
      EXPECT_EQ(two[0], 0.0f);
    }
}

TEST(RecursiveFilters, ThresholdsOfSmoothing) {
  const Kovo<float> src = random_image(30, 1, 1, 1, 4);
  Kovo<float> img(src);
  // The three calls share one image, which works because each of them must leave it as it was.
  // 0.0999 and 0.4999 lie just below 0.1 and 0.5, the smallest sigmas of deriche and vanvliet.
  EXPECT_TRUE(pointwise_test::same_values(img.deriche(0.0999f, 0, 'x'), values_of(src)));
  EXPECT_TRUE(pointwise_test::same_values(img.vanvliet(0.4999f, 0, 'x'), values_of(src)));
  // Ordered comparisons with NaN are false, so a plain test for a sigma below the threshold would
  // let NaN through; smoothing with it must still leave the image unchanged.
  EXPECT_TRUE(pointwise_test::same_values(img.deriche(NAN, 0, 'x'), values_of(src)));
  // Derivatives go on with any sigma, with the smallest one.
  Kovo<float> a(src), b(src);
  a.deriche(0, 1, 'x');
  b.deriche(0.1f, 1, 'x');
  EXPECT_TRUE(pointwise_test::same_values(a, values_of(b)));
  // Without this check the comparison of a and b would also pass if both derivative calls had done
  // nothing.
  EXPECT_FALSE(pointwise_test::same_values(a, values_of(src)));
  Kovo<float> c(src), d(src);
  c.vanvliet(0, 1, 'x');
  d.vanvliet(0.5f, 1, 'x');
  EXPECT_TRUE(pointwise_test::same_values(c, values_of(d)));
  // Orders above 3 change nothing.
  Kovo<float> e(src);
  EXPECT_TRUE(pointwise_test::same_values(e.vanvliet(3, 4, 'x'), values_of(src)));
}

TEST(RecursiveFilters, InvalidDericheOrder) {
  Kovo<float> img = random_image(6, 2);
  const Kovo<float> before(img);
  const std::string expected = instance_part(img) +
                               "deriche(): Invalid specified filter order 3 (should be { 0=smoothing | "
                               "1=1st-derivative | 2=2nd-derivative }).";
  EXPECT_EQ(thrown_message([&] { img.deriche(2, 3, 'x'); }), expected);
  EXPECT_TRUE(pointwise_test::same_values(img, values_of(before)));
  // An empty image is returned before the order is looked at.
  Kovo<float> empty;
  EXPECT_EQ(thrown_message([&] { empty.deriche(2, 3, 'x'); }), "");
  EXPECT_TRUE(empty.is_empty());
}

TEST(RecursiveFilters, EmptyImagesStayEmpty) {
  Kovo<float> img;
  img.deriche(2, 1, 'x').vanvliet(2, 2, 'y').blur(3).blur(1.0f, 2.0f, 3.0f).blur(1.0f, 2.0f, 3.0f, 4.0f);
  img.blur_box(5).boxfilter(3, 1, 'x');
  img.blur_box(3, 3, 3, 3, 2, kovo::boundary::dirichlet, 4);
  EXPECT_TRUE(img.is_empty());
  EXPECT_TRUE(img.get_blur(4).is_empty());
}

TEST(RecursiveFilters, ConstantImagesByBoundary) {
  // The flag picks the filter behind blur: BlurEntryPoints below equates true with vanvliet and
  // false with deriche.
  for (const bool is_gaussian : { false, true }) {
    SCOPED_TRACE(is_gaussian);
    Kovo<float> img(80, 60, 1, 1, 5.0f);
    img.blur(4, kovo::boundary::neumann, is_gaussian);
    EXPECT_TRUE(near_values(img, std::vector<double>(img.size(), 5.0), 1e-4));
    Kovo<float> dirichlet(80, 60, 1, 1, 5.0f);
    dirichlet.blur(4, kovo::boundary::dirichlet, is_gaussian);
    // Dirichlet takes the values outside as 0. At a line's first or last pixel about half of the
    // response falls outside, so 5 drops to somewhere near 2.5, well under the limit of 4.
    EXPECT_LT(dirichlet(0, 30), 4.0f);
    EXPECT_LT(dirichlet(40, 59), 4.0f);
    EXPECT_NEAR(dirichlet(40, 30), 5.0f, 1e-3);
  }
}

TEST(RecursiveFilters, AxisLetters) {
  const Kovo<float> src = random_image(8, 6, 5, 4, 7);
  // The first letter of each group gives the reference and the others must match it. In the last
  // group q and Q, which name no axis, behave like c and select the channels.
  for (const char *axes : { "xX", "yY", "zZ", "cCqQ" }) {
    Kovo<float> lower(src);
    lower.vanvliet(1.5f, 1, axes[0]).deriche(1.5f, 0, axes[0]);
    for (const char *a = axes + 1; *a; ++a) {
      SCOPED_TRACE(std::string(1, *a));
      Kovo<float> other(src);
      other.vanvliet(1.5f, 1, *a).deriche(1.5f, 0, *a);
      EXPECT_TRUE(pointwise_test::same_values(other, values_of(lower)));
    }
  }
}

// Each line filtered on its own, as a one-line image.
template<typename F>
Kovo<float> line_by_line(const Kovo<float> &src, char axis, F filter) {
  Kovo<float> res(src);
  const unsigned int n[4] = { src.width, src.height, src.depth, src.spectrum };
  const int a = axis == 'x' ? 0 : axis == 'y' ? 1 : axis == 'z' ? 2 : 3;
  unsigned int p[4];
  for (p[3] = 0; p[3] < n[3]; ++p[3])
    for (p[2] = 0; p[2] < n[2]; ++p[2])
      for (p[1] = 0; p[1] < n[1]; ++p[1])
        for (p[0] = 0; p[0] < n[0]; ++p[0]) {
          // A line is handled when the loop stands at its first pixel, where the coordinate along
          // the axis is 0. For 37 x 35 x 2 x 2 and axis y that gives 37 * 2 * 2 = 148 lines, each
          // filtered once.
          if (p[a]) continue;
          Kovo<float> line(n[a]);
          unsigned int q[4] = { p[0], p[1], p[2], p[3] };
          for (q[a] = 0; q[a] < n[a]; ++q[a]) line[q[a]] = src(q[0], q[1], q[2], q[3]);
          filter(line);
          for (q[a] = 0; q[a] < n[a]; ++q[a]) res(q[0], q[1], q[2], q[3]) = line[q[a]];
        }
  return res;
}

TEST(RecursiveFilters, LinesSideBySideEqualLinesOneByOne) {
  // 37 columns: two blocks of side-by-side lines and five single ones; 35
  // rows (times depth and channels) for the rows of x.
  const Kovo<float> src = random_image(37, 35, 2, 2, 9);
  // Depth and spectrum are 2, so lines along z and c hold two values, fewer than the three earlier
  // outputs the vanvliet recursion uses. That brings the handling of very short lines into the
  // comparison.
  for (const char axis : { 'x', 'y', 'z', 'c' })
    for (const bool boundary : { false, true }) {
      for (unsigned int order = 0; order < 4; ++order) {
        SCOPED_TRACE(std::string("vanvliet ") + axis + " order " + std::to_string(order) + " " +
                     std::to_string(boundary));
        Kovo<float> img(src);
        img.vanvliet(3, order, axis, kovo::boundary_of_code(boundary));
        const Kovo<float> expected = line_by_line(src, axis, [&](Kovo<float> &line) {
          line.vanvliet(3, order, 'x', kovo::boundary_of_code(boundary));
        });
        EXPECT_TRUE(pointwise_test::same_values(img, values_of(expected)));
      }
      // Order 3 is left out for deriche, because it throws on it (see InvalidDericheOrder).
      for (unsigned int order = 0; order < 3; ++order) {
        SCOPED_TRACE(std::string("deriche ") + axis + " order " + std::to_string(order) + " " +
                     std::to_string(boundary));
        Kovo<float> img(src);
        img.deriche(3, order, axis, kovo::boundary_of_code(boundary));
        const Kovo<float> expected = line_by_line(src, axis, [&](Kovo<float> &line) {
          line.deriche(3, order, 'x', kovo::boundary_of_code(boundary));
        });
        EXPECT_TRUE(pointwise_test::same_values(img, values_of(expected)));
      }
    }
}

TEST(RecursiveFilters, OneLineFilterIsTheVanVlietLine) {
  // The static one-line filter with the record of a sigma (q and the poles
  // as published) gives what vanvliet gives on that line.
  const double s = 2.5;
  const double q = (0.0561 * s + 0.5784) * s - 0.2568;
  const double m0 = 1.1668, m1 = 1.10783, m2 = 1.40586;
  const double scale = (m0 + q) * (m1 * m1 + m2 * m2 + 2 * m1 * q + q * q);
  const double b1 = q * (2 * m0 * m1 + m1 * m1 + m2 * m2 + (2 * m0 + 4 * m1) * q + 3 * q * q) / scale;
  const double b2 = -q * q * (m0 + 2 * m1 + 3 * q) / scale;
  const double b3 = q * q * q / scale;
  // filter[0] is the input gain. Taking it as 1 minus the feedback sum gives unit gain: a constant
  // v maps to filter[0] * v + (b1 + b2 + b3) * v = v. At sigma 2.5, q is about 1.5398 and the four
  // values are about 0.1537, 1.4763, -0.7800 and 0.1501.
  const double filter[4] = { 1 - (b1 + b2 + b3), b1, b2, b3 };
  const Kovo<float> src = random_image(50, 1, 1, 1, 11);
  for (unsigned int order = 0; order < 4; ++order) {
    Kovo<float> a(src), b(src);
    a.vanvliet((float)s, order, 'x', kovo::boundary::neumann);
    Kovo<float>::apply_recursive_filter(b.data, filter, 50, 1, order, kovo::boundary::neumann);
    // A tolerance is used because the coefficients computed here may be rounded differently from
    // those vanvliet works out from its float sigma.
    EXPECT_TRUE(near_images(b, a, 1e-5)) << "order " << order;
  }
}

TEST(BlurEntryPoints, PercentagesAndAxes) {
  const Kovo<float> src = random_image(200, 100, 1, 1, 12);
  Kovo<float> one = src.get_blur(-10, kovo::boundary::neumann, true);
  // 10% in single precision: (-10 * -0.01) * size.
  const float of_200 = -10.0f * -0.01f * 200.0f, of_100 = -10.0f * -0.01f * 100.0f;
  Kovo<float> expected(src);
  // A single percentage is taken of 200 for both axes, giving sigma 20 along y as well although
  // the height is 100. The boundary is left at its default here and must agree with the neumann
  // passed to get_blur.
  expected.vanvliet(of_200, 0, 'x').vanvliet(of_200, 0, 'y');
  EXPECT_TRUE(pointwise_test::same_values(one, values_of(expected)));
  Kovo<float> in_place(src);
  EXPECT_TRUE(pointwise_test::same_values(in_place.blur(-10, kovo::boundary::neumann, true), values_of(expected)));

  Kovo<float> per_axis(src);
  per_axis.blur(-10.0f, -10.0f, -10.0f, kovo::boundary::neumann, false);
  Kovo<float> expected_axes(src);
  // With one sigma per axis the percentage refers to that axis's own size: 20 along x and 10 along
  // y. The z percentage has no effect, as the depth is 1.
  expected_axes.deriche(of_200, 0, 'x').deriche(of_100, 0, 'y');
  EXPECT_TRUE(pointwise_test::same_values(per_axis, values_of(expected_axes)));

  // Four sigmas blur the channels too; three never do.
  const Kovo<float> colour = random_image(20, 10, 1, 3, 13);
  Kovo<float> four(colour), three(colour), manual(colour);
  four.blur(2.0f, 0.0f, 0.0f, 1.0f, kovo::boundary::neumann, true);
  manual.vanvliet(2, 0, 'x').vanvliet(1, 0, 'c');
  EXPECT_TRUE(pointwise_test::same_values(four, values_of(manual)));
  three.blur(0.0f, 0.0f, 2.0f, kovo::boundary::neumann, true);  // depth 1: never filtered
  EXPECT_TRUE(pointwise_test::same_values(three, values_of(colour)));
}

TEST(BlurEntryPoints, AxesOfSizeOneAreSkipped) {
  // A derivative would change a line of one value; a blur along an axis of
  // size 1 never reaches the filter.
  const Kovo<float> row = random_image(30, 1, 1, 1, 14);
  Kovo<float> img(row), expected(row);
  // Dirichlet makes the skipping visible: smoothing a one-value line with zeros around it would
  // weaken the value, so a pass along y, z or c would show in the comparison.
  img.blur(3.0f, 3.0f, 3.0f, 3.0f, kovo::boundary::dirichlet, true);
  expected.vanvliet(3, 0, 'x', kovo::boundary::dirichlet);
  EXPECT_TRUE(pointwise_test::same_values(img, values_of(expected)));
}

TEST(RecursiveFilters, DoubleInstance) {
  const Kovo<double> src = random_image<double>(25, 20, 1, 1, 15);
  const Kovo<float> srcf(src);
  Kovo<double> a(src);
  a.blur(3, kovo::boundary::neumann, true).deriche(2, 1, 'y');
  Kovo<float> b(srcf);
  b.blur(3, kovo::boundary::neumann, true).deriche(2, 1, 'y');
  EXPECT_TRUE(near_images(Kovo<float>(a), b, 1e-5));
}

} // namespace

} // namespace recursive_test
