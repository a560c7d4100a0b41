// The small-kernel correlation (3x3, 5x5, 3x3x3, neumann) with the generic
// and the AVX2 kernels: on small whole numbers every sum is exact whatever
// its order, so the result must equal the definition computed here value
// for value; on random real values both kernels must agree bit for bit and
// stay within rounding of a sum in double. Widths that are no multiple of a
// vector, one-pixel and one-line images, dilations and normalization.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "library/core/simd.h"
#include "library/kovo.h"

namespace correlate_paths_test {

namespace kovo = kovo_library::kovo;

namespace {

using kovo_library::Kovo;
using kovo_library::kovo_detail::scoped_simd_level;
using kovo_library::kovo_detail::simd_level;

template<typename T>
Kovo<T> random_image(unsigned int w, unsigned int h, unsigned int d, bool is_whole, unsigned int seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> value(-8, 8);
  Kovo<T> img(w, h, d, 1);
  for (T &v : img) v = is_whole ? (T)std::floor(value(rng)) : (T)value(rng);
  return img;
}

// Sum over the kernel of k(p, q, r) I(clamp(x + (p - c) dx), ...), centre c
// the middle tap, in double.
template<typename T>
std::vector<double> reference(const Kovo<T> &img, const Kovo<T> &K, int dilation) {
  const int w = (int)img.width, h = (int)img.height, d = (int)img.depth;
  const int cw = (int)K.width / 2, ch = (int)K.height / 2, cd = (int)K.depth / 2;
  auto clamp = [](int v, int n) { return std::min(std::max(v, 0), n - 1); };
  std::vector<double> res;
  for (int z = 0; z < d; ++z)
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        double S = 0;
        for (int r = 0; r < (int)K.depth; ++r)
          for (int q = 0; q < (int)K.height; ++q)
            for (int p = 0; p < (int)K.width; ++p)
              S += (double)K(p, q, r) * (double)img(clamp(x + (p - cw) * dilation, w),
                                                   clamp(y + (q - ch) * dilation, h), clamp(z + (r - cd), d));
        res.push_back(S);
      }
  return res;
}

template<typename T>
Kovo<T> run(const Kovo<T> &img, const Kovo<T> &K, int dilation, bool is_normalized = false) {
  return img.correlate(K, kovo::boundary::neumann, is_normalized, 1, 1, 1, 1, (float)dilation, (float)dilation, 1, ~0U,
                       ~0U, ~0U, 0, 0, 0, ~0U, ~0U, ~0U, false);
}

struct shape {
  unsigned int w, h, d, kw, kd;
  int dilation;
};
const shape shapes[] = {
  { 1, 1, 1, 5, 1, 1 },   { 1, 23, 1, 5, 1, 1 },  { 29, 1, 1, 5, 1, 1 }, { 37, 21, 1, 5, 1, 1 },
  { 70, 13, 1, 5, 1, 2 }, { 45, 17, 1, 3, 1, 1 }, { 9, 8, 7, 3, 3, 1 },  { 3, 3, 1, 5, 1, 1 },
  { 100, 6, 1, 5, 1, 1 }, { 31, 9, 1, 3, 1, 3 },  { 26, 5, 1, 5, 1, 0 },
};

template<typename T>
void check_whole_values() {
  for (const shape &s : shapes)
    for (const simd_level level : { simd_level::generic, simd_level::avx2 }) {
      SCOPED_TRACE(::testing::Message() << s.w << "x" << s.h << "x" << s.d << " kernel " << s.kw << " dilation "
                                        << s.dilation << (level == simd_level::avx2 ? " avx2" : " generic"));
      const scoped_simd_level scope(level);
      const Kovo<T> img = random_image<T>(s.w, s.h, s.d, true, s.w + 7 * s.h);
      const Kovo<T> K = random_image<T>(s.kw, s.kw, s.kd, true, s.kw + 3);
      const Kovo<T> res = run(img, K, s.dilation);
      EXPECT_EQ(std::vector<double>(res.begin(), res.end()), reference(img, K, s.dilation));
    }
}

TEST(CorrelatePaths, WholeValuesFloat) { check_whole_values<float>(); }
TEST(CorrelatePaths, WholeValuesDouble) { check_whole_values<double>(); }

template<typename T>
void check_real_values(double tolerance) {
  for (const shape &s : shapes)
    for (const bool is_normalized : { false, true }) {
      SCOPED_TRACE(::testing::Message() << s.w << "x" << s.h << "x" << s.d << " kernel " << s.kw << " dilation "
                                        << s.dilation << (is_normalized ? " normalized" : ""));
      const Kovo<T> img = random_image<T>(s.w, s.h, s.d, false, s.w + 5 * s.h);
      const Kovo<T> K = random_image<T>(s.kw, s.kw, s.kd, false, s.kw + 1);
      Kovo<T> generic, avx2;
      {
        const scoped_simd_level scope(simd_level::generic);
        generic = run(img, K, s.dilation, is_normalized);
      }
      {
        const scoped_simd_level scope(simd_level::avx2);
        avx2 = run(img, K, s.dilation, is_normalized);
      }
      ASSERT_EQ(generic.size(), avx2.size());
      EXPECT_TRUE(std::equal(generic.begin(), generic.end(), avx2.begin()));
      if (is_normalized) continue;
      const std::vector<double> expected = reference(img, K, s.dilation);
      for (std::size_t k = 0; k < expected.size(); ++k)
        EXPECT_NEAR((double)generic[k], expected[k], tolerance) << k;
    }
}

// 25 products of magnitude below 64 each, rounded in float: well within 1e-3.
TEST(CorrelatePaths, RealValuesFloat) { check_real_values<float>(1e-3); }
TEST(CorrelatePaths, RealValuesDouble) { check_real_values<double>(1e-10); }

// The exact values of the small-kernel path, written out plainly: a sample
// whose taps all lie inside its row, in a run of unit stride, adds each row
// of taps as ((k0 v0 + k1 v1) + k2 v2) + (k3 v3 + k4 v4) and the rows in
// order; any other sample adds each row as ((k0 v0 + k1 v1) + (k2 v2 +
// k3 v3)) + k4 v4 (three taps: (k0 v0 + k1 v1) + k2 v2) and the rows as a
// tree. Neighbours outside the image take the nearest sample (neumann) or
// zero (dirichlet). The patch norm N sums the squares the same way; the
// normalized value is S (1 / sqrt(N)) / M, M the kernel norm, or 0 when
// M^2 N is 0 or NaN. Every value must match bit for bit.
template<typename T>
Kovo<T> random_values(unsigned int w, unsigned int h, unsigned int d, unsigned int s, unsigned int seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> value(-8, 8);
  Kovo<T> img(w, h, d, s);
  for (T &v : img) v = (T)value(rng);
  return img;
}

template<typename T>
struct plain_correlation {
  std::vector<T> I;  // the image, with a border of zeros for dirichlet
  int w, h, dd, s;
  const Kovo<T> &K;
  int kw, kd;
  bool is_normalized;
  int stride[3], dilation[3], start[3];

  T at(int x, int y, int z, int c) const {
    x = std::min(std::max(x, 0), w - 1);
    y = std::min(std::max(y, 0), h - 1);
    z = std::min(std::max(z, 0), dd - 1);
    return I[(((std::size_t)c * dd + z) * h + y) * w + x];
  }

  // Rows of f(row, tap) summed in the order of a run, or of a tree.
  template<typename F>
  T sum(bool is_run, F f) const {
    const int R = kw * kd;
    auto row = [&](int j) -> T {
      if (is_run) {
        T r = (T)((T)(f(j, 0) + f(j, 1)) + f(j, 2));
        return kw == 5 ? (T)(r + (T)(f(j, 3) + f(j, 4))) : r;
      }
      if (kw == 3) return (T)((T)(f(j, 0) + f(j, 1)) + f(j, 2));
      return (T)((T)((T)(f(j, 0) + f(j, 1)) + (T)(f(j, 2) + f(j, 3))) + f(j, 4));
    };
    if (is_run) {
      T S = row(0);
      for (int j = 1; j < R; ++j) S = (T)(S + row(j));
      return S;
    }
    if (R == 3) return (T)((T)(row(0) + row(1)) + row(2));
    if (R == 5) return (T)((T)((T)(row(0) + row(1)) + (T)(row(2) + row(3))) + row(4));
    return (T)((T)((T)((T)(row(0) + row(1)) + row(2)) + (T)((T)(row(3) + row(4)) + row(5))) +
               (T)((T)(row(6) + row(7)) + row(8)));
  }

  T value(int X, int Y, int Z, int ic, int m) const {
    const int c = kw / 2, x = start[0] + X * stride[0], y = start[1] + Y * stride[1],
              z = start[2] + Z * stride[2];
    const int reach = c * dilation[0];
    const bool is_run = stride[0] == 1 && x - reach >= 0 && x + reach <= w - 1;
    auto v = [&](int j, int t) {
      const int r = j / kw, q = j % kw;
      return at(x + (t - c) * dilation[0], y + (q - c) * dilation[1], kd == 1 ? z : z + (r - 1) * dilation[2], ic);
    };
    const T S = sum(is_run, [&](int j, int t) { return (T)(K(t, j % kw, j / kw, m) * v(j, t)); });
    if (!is_normalized) return S;
    const T N = sum(is_run, [&](int j, int t) {
      const T u = v(j, t);
      return (T)(u * u);
    });
    double m2 = 0;
    for (int r = 0; r < kd; ++r)
      for (int q = 0; q < kw; ++q)
        for (int p = 0; p < kw; ++p) m2 += (double)(T)(K(p, q, r, m) * K(p, q, r, m));
    const T M = (T)std::sqrt(m2), M2 = (T)(M * M), d = (T)(M2 * N);
    return d != 0 && d == d ? (T)((T)(S * (T)(1 / (T)std::sqrt(N))) / M) : (T)0;
  }
};

struct exact_case {
  unsigned int kw, kd, boundary;
  bool is_normalized;
  unsigned int mode;  // channel mode 1 or 2
  int stride[3], dilation[3];
};

// Output values of `img` correlated with `K` by the plain rule, channel
// after channel, for start 0 and end at the image's last sample.
template<typename T>
std::vector<T> plain_values(const Kovo<T> &img, const Kovo<T> &K, const exact_case &e) {
  plain_correlation<T> p{ {}, 0, 0, 0, 0, K, (int)e.kw, (int)e.kd, e.is_normalized, {}, {}, {} };
  const int n[3] = { (int)img.width, (int)img.height, (int)img.depth }, s = (int)img.spectrum;
  const int pad[3] = { e.boundary ? 0 : 1, e.boundary ? 0 : 1, e.boundary || e.kd == 1 ? 0 : 1 };
  p.w = n[0] + 2 * pad[0], p.h = n[1] + 2 * pad[1], p.dd = n[2] + 2 * pad[2], p.s = s;
  p.I.assign((std::size_t)p.w * p.h * p.dd * s, (T)0);
  for (int c = 0; c < s; ++c)
    for (int z = 0; z < n[2]; ++z)
      for (int y = 0; y < n[1]; ++y)
        for (int x = 0; x < n[0]; ++x)
          p.I[(((std::size_t)c * p.dd + z + pad[2]) * p.h + y + pad[1]) * p.w + x + pad[0]] = img(x, y, z, c);
  int size[3];
  for (int a = 0; a < 3; ++a) {
    p.stride[a] = e.stride[a];
    p.dilation[a] = e.dilation[a];
    p.start[a] = pad[a];
    size[a] = (n[a] - 1) / e.stride[a] + 1;
  }
  const int ks = (int)K.spectrum, count = e.mode == 1 ? std::max(s, ks) : s * ks;
  std::vector<T> res;
  for (int k = 0; k < count; ++k)
    for (int Z = 0; Z < size[2]; ++Z)
      for (int Y = 0; Y < size[1]; ++Y)
        for (int X = 0; X < size[0]; ++X)
          res.push_back(p.value(X, Y, Z, k % s, e.mode == 1 ? k % ks : k / s));
  return res;
}

const exact_case exact_cases[] = {
  { 5, 1, 1, false, 1, { 1, 1, 1 }, { 1, 1, 1 } }, { 5, 1, 0, false, 1, { 1, 1, 1 }, { 1, 1, 1 } },
  { 5, 1, 1, true, 1, { 1, 1, 1 }, { 1, 1, 1 } },  { 5, 1, 0, true, 1, { 1, 1, 1 }, { 1, 1, 1 } },
  { 3, 1, 1, false, 1, { 1, 1, 1 }, { 1, 1, 1 } }, { 3, 1, 0, true, 1, { 1, 1, 1 }, { 1, 1, 1 } },
  { 3, 3, 1, false, 1, { 1, 1, 1 }, { 1, 1, 1 } }, { 3, 3, 0, true, 1, { 1, 1, 1 }, { 1, 1, 1 } },
  { 5, 1, 1, false, 2, { 1, 1, 1 }, { 2, 1, 1 } }, { 5, 1, 0, true, 1, { 1, 1, 1 }, { 0, 2, 1 } },
  { 3, 1, 1, true, 2, { 1, 1, 1 }, { 3, 0, 1 } },  { 5, 1, 1, false, 1, { 2, 3, 1 }, { 1, 1, 1 } },
  { 5, 1, 0, true, 1, { 3, 1, 1 }, { 2, 2, 1 } },  { 3, 3, 1, true, 1, { 2, 1, 2 }, { 1, 1, 2 } },
};

template<typename T>
void check_exact_values() {
  // Widths 1 to 9, and widths that end a run with a block of vectors, a
  // single vector and single samples.
  const unsigned int widths[] = { 1, 2, 3, 4, 5, 6, 7, 8, 9, 21, 67, 131 }, heights[] = { 1, 2, 3, 4, 7, 9 };
  unsigned int seed = 1;
  for (const exact_case &e : exact_cases)
    for (const unsigned int w : widths)
      for (const unsigned int h : heights) {
        const unsigned int d = e.kd == 1 ? 1 : h % 3 + 1, s = e.mode == 2 ? 2 : 1 + w % 2;
        const Kovo<T> img = random_values<T>(w, h, d, s, ++seed);
        const Kovo<T> K = random_values<T>(e.kw, e.kw, e.kd, e.mode == 2 ? 2 : 1, ++seed);
        const std::vector<T> expected = plain_values(img, K, e);
        for (const simd_level level : { simd_level::generic, simd_level::avx2 }) {
          const scoped_simd_level scope(level);
          const Kovo<T> res = img.correlate(K, kovo::boundary_of_code(e.boundary), e.is_normalized, e.mode,
                                            (float)e.stride[0], (float)e.stride[1], (float)e.stride[2],
                                            (float)e.dilation[0], (float)e.dilation[1], (float)e.dilation[2], ~0U, ~0U,
                                            ~0U, 0, 0, 0, ~0U, ~0U, ~0U, false);
          ASSERT_EQ(res.size(), expected.size());
          for (std::size_t k = 0; k < expected.size(); ++k)
            if (std::memcmp(&res.data[k], &expected[k], sizeof(T))) {
              ADD_FAILURE() << "value " << k << ": " << res.data[k] << " instead of " << expected[k] << " for "
                            << w << "x" << h << "x" << d << "x" << s << ", kernel " << e.kw << "x" << e.kw << "x"
                            << e.kd << ", boundary " << e.boundary << (e.is_normalized ? ", normalized" : "")
                            << ", mode " << e.mode << ", strides " << e.stride[0] << "," << e.stride[1] << ","
                            << e.stride[2] << ", dilations " << e.dilation[0] << "," << e.dilation[1] << ","
                            << e.dilation[2] << (level == simd_level::avx2 ? ", avx2" : ", generic");
              return;
            }
        }
      }
}

TEST(CorrelatePaths, ExactValuesFloat) { check_exact_values<float>(); }
TEST(CorrelatePaths, ExactValuesDouble) { check_exact_values<double>(); }

} // namespace

} // namespace correlate_paths_test
