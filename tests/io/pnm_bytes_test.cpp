// The PNM writer's files, byte for byte, against files built here from the
// format's rules: the header text, then for every pixel of the first slice
// one sample (grey) or three (colour, 0 for a missing third channel), each
// the value truncated toward zero and clamped to the maximum (0 for NaN and
// negative values) for floating types, its low 8 or 16 bits for integers.
// The maximum is 255, 4095 or 65535 by the largest value of the whole image.
// Random images of every pixel type, of sizes below, at and well past the
// writer's vector widths and write pieces, on the generic and the AVX2
// kernels.
#include <atomic>
#include <cmath>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <type_traits>

#include "library/core/abort.h"
#include "library/core/simd.h"
#include "tests/io/io_test_util.h"

namespace pnm_bytes_test {

using namespace io_test;
using kovo_library::kovo_detail::scoped_simd_level;
using kovo_library::kovo_detail::simd_level;

// The sample of value v under 'maxval'.
template<typename T> unsigned int sample_of(T v, unsigned int maxval) {
  if constexpr (std::is_same<T, bool>::value) {
    return v ? 1 : 0;
  } else if constexpr (std::is_floating_point<T>::value) {
    if (std::isnan(v) || v <= 0) return 0;
    if (v >= (T)maxval) return maxval;
    return (unsigned int)std::trunc(v);
  } else {
    return (unsigned int)((std::uint64_t)v & (maxval > 255 ? 0xFFFFu : 0xFFu));
  }
}

// Smallest and largest values (NaN skipped; 0 and 0 when there is none).
template<typename T> void range_of(const Kovo<T> &img, double &m, double &M) {
  bool any = false;
  m = M = 0;
  for (std::size_t i = 0; i < img.size(); ++i) {
    const double v = (double)img.data[i];
    if (std::isnan(v)) continue;
    if (!any) m = M = v;
    any = true;
    m = std::min(m, v);
    M = std::max(M, v);
  }
}

template<typename T> bytes expected_file(const Kovo<T> &img) {
  double m, M;
  range_of(img, m, M);
  const unsigned int maxval = M < 256 ? 255 : M < 4096 ? 4095 : 65535;
  const unsigned int n = img.spectrum == 1 ? 1 : 3;
  const std::string header = std::string(n == 1 ? "P5" : "P6") + "\n" + std::to_string(img.width) + " " +
                             std::to_string(img.height) + "\n" + std::to_string(maxval) + "\n";
  bytes res(header.begin(), header.end());
  for (unsigned int y = 0; y < img.height; ++y)
    for (unsigned int x = 0; x < img.width; ++x)
      for (unsigned int c = 0; c < n; ++c) {
        const unsigned int s = c < img.spectrum ? sample_of(img(x, y, 0, c), maxval) : 0;
        if (maxval > 255) res.push_back((unsigned char)(s >> 8));
        res.push_back((unsigned char)s);
      }
  return res;
}

// The overflow warning's text for the image, empty when none is due.
template<typename T> std::string expected_overflow(const Kovo<T> &img) {
  double m, M;
  range_of(img, m, M);
  if (!(m < 0 || M >= 65536)) return std::string();
  char text[128];
  std::snprintf(text, sizeof(text), "Instance has pixel values in [%g,%g], probable type overflow", m, M);
  return text;
}

const char *level_name(simd_level level) { return level == simd_level::avx2 ? "avx2" : "generic"; }

class IoPnmBytes : public IoTest {
protected:
  // Writes img over an older file and compares the file and the overflow
  // warning with the expected ones.
  template<typename T> void check_file(const Kovo<T> &img, const std::string &label) {
    const std::string p = path("out.pnm");
    write("out.pnm", "an older file, whose bytes must all be replaced");
    capture_output out;
    kovo::save_pnm(img, p.c_str());
    const std::string overflow = expected_overflow(img), text = out.text();
    if (overflow.empty())
      EXPECT_EQ(text.find("probable type overflow"), std::string::npos) << label << ": " << text;
    else
      EXPECT_NE(text.find(overflow), std::string::npos) << label << ": " << text;
    const bytes got = read(p), expected = expected_file(img);
    ASSERT_EQ(got.size(), expected.size()) << label;
    std::size_t first = 0;
    while (first < got.size() && got[first] == expected[first]) ++first;
    EXPECT_EQ(first, got.size()) << label << ": first different byte";
  }
};

// Sizes: single pixels, vector widths and their neighbours, and images of
// several write pieces whose boundaries fall inside pixels.
const struct image_size { unsigned int w, h, d, s; } float_sizes[] = {
  {1, 1, 1, 1}, {1, 1, 1, 3}, {15, 1, 1, 3}, {16, 1, 1, 1}, {17, 2, 1, 3}, {31, 1, 1, 2},
  {32, 1, 1, 3}, {33, 3, 1, 1}, {97, 5, 1, 3}, {4099, 1, 1, 3}, {701, 401, 1, 3}, {1201, 997, 1, 1},
  {613, 389, 1, 2},
};

// Value mixes for floating images.
enum class mix { bytes, negative, late_wide, late_wider, late_huge, wide, nan_only };

template<typename T> void fill(Kovo<T> &img, mix kind, std::mt19937 &rng) {
  std::uniform_real_distribution<double> byte(0, 256), unit(0, 1), below(-300, 0), large(-10, 70000);
  for (std::size_t i = 0; i < img.size(); ++i) {
    const double u = unit(rng);
    double v = byte(rng);
    if (u < 0.02) v = std::nan("");
    else if (u < 0.03) v = 255.999;
    else if (u < 0.04) v = std::floor(v);
    else if (u < 0.05) v = -0.0;
    if (kind == mix::negative && u > 0.995) v = u > 0.999 ? -0.5 : below(rng);
    if (kind == mix::wide) v = u < 0.02 ? std::nan("") : u < 0.03 ? (u < 0.025 ? 3e9 : HUGE_VAL) : large(rng);
    if (kind == mix::nan_only) v = std::nan("");
    img.data[i] = (T)v;
  }
  // A value past 255 in the last pixel, so that the writer meets it last.
  if (kind == mix::late_wide) img.data[img.size() - 1] = (T)300.5;
  if (kind == mix::late_wider) img.data[img.size() - 1] = (T)4096;
  if (kind == mix::late_huge) img.data[img.size() - 1] = (T)3e9;
}

TEST_F(IoPnmBytes, FloatImagesMatchTheRules) {
  // The mixes that take the one-pass path matter on large images; the
  // others are written from a full scan, which small images show as well.
  const struct { const char *label; mix kind; bool large; } mixes[] = {
    {"bytes", mix::bytes, true}, {"negative", mix::negative, true}, {"late 300.5", mix::late_wide, true},
    {"late 4096", mix::late_wider, false}, {"late 3e9", mix::late_huge, true}, {"wide", mix::wide, false},
    {"NaN only", mix::nan_only, false},
  };
  std::mt19937 rng(52);
  for (simd_level level : {simd_level::generic, simd_level::avx2}) {
    const scoped_simd_level scope(level);
    for (const auto &m : mixes)
      for (const image_size &z : float_sizes) {
        if (!m.large && z.w * z.h > 100000) continue;
        Kovo<float> img(z.w, z.h, z.d, z.s);
        fill(img, m.kind, rng);
        check_file(img, std::string(level_name(level)) + ", float " + m.label + " " + sizes(img));
      }
  }
}

// Double values and integers through the same writer (integers of 8-bit
// types never need wide samples); a volume and more than three channels
// keep the first slice and the three first channels, with the maximum from
// the whole image.
TEST_F(IoPnmBytes, OtherPixelTypesMatchTheRules) {
  std::mt19937 rng(7);
  auto integers = [&](auto &img, long long lo, long long hi) {
    std::uniform_int_distribution<long long> d(lo, hi);
    for (std::size_t i = 0; i < img.size(); ++i) img.data[i] = (std::remove_reference_t<decltype(*img.data)>)d(rng);
  };
  const image_size shapes[] = {{33, 3, 1, 1}, {701, 401, 1, 3}, {613, 389, 1, 2}, {19, 7, 3, 5}};
  for (simd_level level : {simd_level::generic, simd_level::avx2}) {
    const scoped_simd_level scope(level);
    const std::string at = std::string(level_name(level)) + ", ";
    for (const image_size &z : shapes) {
      Kovo<float> f(z.w, z.h, z.d, z.s);
      fill(f, mix::negative, rng);
      check_file(f, at + "float volume or channels " + sizes(f));
      for (mix kind : {mix::bytes, mix::negative, mix::late_wide, mix::wide}) {
        Kovo<double> img(z.w, z.h, z.d, z.s);
        fill(img, kind, rng);
        check_file(img, at + "double " + sizes(img));
      }
      Kovo<unsigned char> uc(z.w, z.h, z.d, z.s);
      integers(uc, 0, 255);
      check_file(uc, at + "unsigned char " + sizes(uc));
      Kovo<char> c(z.w, z.h, z.d, z.s);
      integers(c, -128, 127);
      check_file(c, at + "char " + sizes(c));
      Kovo<bool> b(z.w, z.h, z.d, z.s);
      integers(b, 0, 1);
      check_file(b, at + "bool " + sizes(b));
      Kovo<short> s(z.w, z.h, z.d, z.s);
      integers(s, 0, 255);
      s.data[s.size() - 1] = 256;
      check_file(s, at + "short, last 256 " + sizes(s));
      integers(s, -40, 200);
      check_file(s, at + "short, negative " + sizes(s));
      Kovo<unsigned int> u(z.w, z.h, z.d, z.s);
      integers(u, 0, 300000);
      check_file(u, at + "unsigned int " + sizes(u));
      Kovo<kovo_library::kovo_int64> l(z.w, z.h, z.d, z.s);
      integers(l, -5000000000LL, 255);
      check_file(l, at + "int64 " + sizes(l));
    }
  }
}

// An abort raised during the write stops it with KovoAbortException and
// leaves the older file whole.
TEST_F(IoPnmBytes, AbortLeavesTheOldFile) {
  Kovo<float> img(1000, 1000, 1, 3);
  for (std::size_t i = 0; i < img.size(); ++i) img.data[i] = (float)(i % 256);
  const std::string p = write("kept.ppm", "the older file");
  std::atomic<bool> abort_flag{ true };
  {
    kovo::abort_flag_scope scope(&abort_flag);
    EXPECT_THROW(kovo::save_pnm(img, p.c_str()), KovoAbortException);
  }
  EXPECT_EQ(read_text(p), "the older file");
  kovo::save_pnm(img, p.c_str());
  EXPECT_EQ(read(p), expected_file(img));
}

} // namespace pnm_bytes_test
