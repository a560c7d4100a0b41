// Runs of points that read images, and the fused and vector kernels of the
// runs, against evaluation point by point: the same bits for float and
// double images, with the generic and the AVX2 kernels, forwards, backwards
// and while the image being filled is read (':', '<', '>').
//
// The point-by-point reference is the same fill with "begin(q=0);q+=1;" in
// front of the expression: the carried variable keeps it off the runs and
// does not change its value.
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "expr/eval/mp_runs.h"
#include "expr/math_parser.h"
#include "library/core/simd.h"

namespace fill_runs_reads_test {

using namespace kovo_library;
using kovo_detail::scoped_simd_level;
using kovo_detail::simd_level;

namespace {

template<typename T> struct bits_of;
template<> struct bits_of<float> { typedef std::uint32_t type; };
template<> struct bits_of<double> { typedef std::uint64_t type; };

template<typename T>
typename bits_of<T>::type bits(T v) {
  typename bits_of<T>::type b;
  std::memcpy(&b, &v, sizeof(b));
  return b;
}

// Values that tell reads apart, with NaN, infinities, signed zeros, large
// and fractional values among them.
template<typename T>
Kovo<T> source(unsigned int W, unsigned int H, unsigned int D, unsigned int S) {
  Kovo<T> img(W, H, D, S);
  const double specials[] = { std::nan(""), INFINITY, -INFINITY, -0.0, 0.0, 1e30, -2.5, 0.1, 255, 128 };
  for (std::size_t k = 0; k < img.size(); ++k)
    img.data[k] = k % 37 == 5 ? (T)specials[(k / 37) % 10] : (T)((double)(k * 7919 % 1000) / 3 - 60);
  return img;
}

std::string split_prefix(const std::string &text, std::string &body) {
  const bool prefixed = !text.empty() && std::strchr("*:<>", text[0]);
  body = prefixed ? text.substr(1) : text;
  return prefixed ? text.substr(0, 1) : "";
}

// The text that the point-by-point path evaluates to the same values.
std::string point_by_point(const std::string &text) {
  std::string body;
  const std::string prefix = split_prefix(text, body);
  return prefix + "begin(q=0);q+=1;" + body;
}

// Whether fill takes the runs for 'text' on 'img' (first image of 'list'
// when there is one), the input being this image or its copy as fill
// chooses it.
template<typename T>
bool takes_runs(const std::string &text, Kovo<T> &img, KovoList<T> *list = nullptr) {
  std::string body;
  const std::string prefix = split_prefix(text, body);
  Kovo<T> input(img, true);
  typename Kovo<T>::kovo_math_parser mp(body.c_str(), "fill", input, &img, list, list, true);
  Kovo<T> copy;
  if (mp.input_snapshot && prefix != ":" && prefix != "<" && prefix != ">") {
    copy.assign(img);
    input.swap(copy);
  }
  kovo_mp_runs<T> runs;
  return runs.prepare(mp);
}

// Fills copies of 'img' (image 0 of 'list' when given) from 'text' by the
// runs and point by point, and compares their bits.
template<typename T>
void compare_fill(const std::string &text, const Kovo<T> &img, const KovoList<T> *list = nullptr) {
  Kovo<T> by_runs(img), by_point(img);
  KovoList<T> runs_list, point_list;
  if (list) {
    runs_list.assign(*list);
    point_list.assign(*list);
    runs_list[0].swap(by_runs);
    point_list[0].swap(by_point);
  }
  Kovo<T> &a = list ? runs_list[0] : by_runs, &b = list ? point_list[0] : by_point;
  a.fill_from_expression(text.c_str(), 1, list ? &runs_list : nullptr, list ? &runs_list : nullptr);
  b.fill_from_expression(point_by_point(text).c_str(), 1, list ? &point_list : nullptr,
                         list ? &point_list : nullptr);
  unsigned int mismatches = 0;
  for (std::size_t k = 0; k < a.size(); ++k)
    if (bits(a.data[k]) != bits(b.data[k]) && mismatches++ < 4)
      ADD_FAILURE() << text << " on " << img.width << "x" << img.height << "x" << img.depth << "x" << img.spectrum
                    << " (" << sizeof(T) * 8 << " bits), offset " << k << ": runs " << a.data[k] << ", point by point "
                    << b.data[k];
}

const simd_level levels[] = { simd_level::generic, simd_level::avx2 };

// ---- reads of the current point -------------------------------------------

struct read_form {
  const char *text;
  bool in_place_runs;  // whether it takes the runs when it reads the image being filled
};

const read_form current_reads[] = {
  { "i", true },
  { "255-i", true },
  { "i*2+1", true },
  { "-i", true },
  { "R", true },
  { "G+B", true },
  { "A*i", true },
  { "i0+i1-i3", true },
  { "i9", true },                      // a channel the image lacks
  { "i(x,y,z,c)", true },
  { "i(x,y,z,1)", true },
  { "i(x,y,z,c,0,1)", true },
  { "i(x,y,z,6,0,2)", true },          // channel taken modulo the spectrum
  { "i(x,y,z,-1,0,3)", true },         // mirrored channel
  { "i(x,y,z,x%4)", true },            // the channel changes along the run
  { "i<0?0:i>200?200:i", true },
  { "isnan(i)?-1:i", true },
  { "i>100?sqrt(i)*3+x:i/2-y", true }, // sides with their own steps
  { "i>0&&i<100", true },
  { "i<0||sqrt(i)>5", true },
  { "(i-128)^2/64", true },
  { "i(x-1,y,z,c)", false },           // the left neighbour: written earlier in the run
  { "i(x+1,y,z,c)", false },
  { "i(x,y-1,z,c)", false },
  { "i(x,y,z,c,1)", false },           // interpolated
  { "j(0,0,0,0)", false },
  { "j(-1,0,0,0)+i", false },
};

template<typename T>
void check_current_reads() {
  for (const simd_level level : levels) {
    scoped_simd_level simd(level);
    for (const unsigned int W : { 1u, 255u, 1023u, 1025u }) {
      const Kovo<T> img = source<T>(W, 3, 2, 4);
      for (const read_form &f : current_reads)
        for (const char *prefix : { "", ":", "<", ">" }) {
          const std::string text = std::string(prefix) + f.text;
          Kovo<T> probe(img);
          const bool in_place = *prefix != 0;
          if (in_place) {
            EXPECT_EQ(takes_runs(text, probe), f.in_place_runs) << text;
          } else if (!*prefix) {
            EXPECT_TRUE(takes_runs(text, probe)) << text;  // reads a copy, or at the point only
          }
          EXPECT_FALSE(takes_runs(point_by_point(text), probe)) << text;
          compare_fill<T>(text, img);
          if (::testing::Test::HasFailure()) return;
        }
    }
  }
}

TEST(FillRunsReads, CurrentPointReadsGiveTheSameBitsAsPointByPoint) {
  check_current_reads<float>();
  check_current_reads<double>();
}

// Values computed by hand: channel 0 holds x+1, channel 1 holds 10(x+1).
// Reading another channel of the current pixel while filling in place sees
// what the earlier channels already hold: forwards, channel 0 is written
// before channel 1 reads it; backwards ('<'), channel 1 first.
TEST(FillRunsReads, OtherChannelsOfTheFilledImageReadAsPointByPoint) {
  struct row {
    const char *text;
    double c0_per_x1, c1_per_x1;  // channel values divided by x+1
  };
  const row rows[] = {
    { "i0*100+i", 101, 110 },     // a copy of the input: channel 0 as it was
    { ":i0*100+i", 101, 10110 },  // channel 0 already written
    { ">i0*100+i", 101, 10110 },
    { "<i0*100+i", 101, 110 },    // channel 1 first, channel 0 not yet written
    { "i1+i", 11, 20 },
    { ":i1+i", 11, 20 },
    { "<i1+i", 21, 20 },          // channel 1 already written (2 x 10)
    { ":R+G", 11, 21 },           // channel 1 reads the written 11 of channel 0
  };
  for (const simd_level level : levels) {
    scoped_simd_level simd(level);
    for (const row &r : rows) {
      Kovo<float> img(1100, 2, 1, 2);
      for (unsigned int y = 0; y < 2; ++y)
        for (unsigned int x = 0; x < 1100; ++x) {
          img(x, y, 0, 0) = (float)(x + 1);
          img(x, y, 0, 1) = (float)(10 * (x + 1));
        }
      EXPECT_TRUE(takes_runs(r.text, img)) << r.text;
      img.fill_from_expression(r.text, 1);
      for (unsigned int y = 0; y < 2; ++y)
        for (unsigned int x = 0; x < 1100; ++x) {
          ASSERT_EQ(img(x, y, 0, 0), (float)(r.c0_per_x1 * (x + 1))) << r.text << " at x " << x;
          ASSERT_EQ(img(x, y, 0, 1), (float)(r.c1_per_x1 * (x + 1))) << r.text << " at x " << x;
        }
    }
  }
}

// Reads of the images of the list: the image being filled (the first),
// and a smaller one read past its sides by the boundary codes.
template<typename T>
void check_list_reads() {
  const char *const forms[] = {
    "i#0+1", ":i#0*2", "<i#0-i", "i#1", "R#1+i#0", "i(#1,x,y,z,c,0,1)", "i(#1,x,y,z,0,0,2)",
    ":i(#1,x,y,z,0,0,3)-i(#0,x,y,z,c)", "i#(1)+i(#0,x,y,z,1)", ":i(#0,x-1,y,z,c)", "j(#1,1,0,0,0,0,1)",
  };
  for (const simd_level level : levels) {
    scoped_simd_level simd(level);
    KovoList<T> list;
    list.insert(source<T>(1100, 3, 1, 2));
    list.insert(source<T>(100, 2, 1, 1));
    for (const char *text : forms) {
      compare_fill<T>(text, list[0], &list);
      if (::testing::Test::HasFailure()) return;
    }
  }
}

TEST(FillRunsReads, ListImageReadsGiveTheSameBitsAsPointByPoint) {
  check_list_reads<float>();
  check_list_reads<double>();
}

// ---- fused pairs, choices and the kernels of both instruction sets ------

template<typename T>
void check_pure_forms() {
  const char *const forms[] = {
    "x+y", "255-x", "(x-w/2)^2+(y-h/2)^2<(w/3)^2?255:0", "(x-130)^2", "(x+y)^2", "(x*y)^2", "(x/7)^2",
    "sqrt(x-100)", "abs(x-y*50)", "-(x*3)", "sqrt(x)+y", "y-sqrt(x)", "(x-3)*(y+1)", "x*3-y", "y-x*3",
    "x/(y-1)", "(x+1)/(x-128)", "x-y<100", "200<x+y", "x*y>=300", "(x-y)/3<=x/7", "x*x+y*y<90000?x:y",
    "-x*2+1", "abs(x)*y", "x^2+y^2", "a=x*2;a=a-y;a*a", "x>100?(t=x*2;t-1):(u=y+1;u*3)",
    "y>0?sqrt(x)*2:x+1", "x<0||(x-5)*2>9", "y>1&&(x+1)/(x-3)<2", "c?x*1e308*10:-x/0",
    "(x-128)/0<0", "x%7==0?nan:x", "(x*0.1)^2-x", "isnan((x-5)/(x-5))", "x", "7", "x<300?5:6",
  };
  for (const simd_level level : levels) {
    scoped_simd_level simd(level);
    for (const unsigned int W : { 1u, 5u, 257u, 1025u, 2100u }) {
      const Kovo<T> img(W, 3, 1, 2, (T)0);
      for (const char *text : forms) {
        compare_fill<T>(text, img);
        compare_fill<T>(std::string("<") + text, img);
        if (::testing::Test::HasFailure()) return;
      }
    }
  }
}

TEST(FillRunsReads, FusedAndChosenKernelsGiveTheSameBitsAsPointByPoint) {
  check_pure_forms<float>();
  check_pure_forms<double>();
}

// Runs at starts that are not whole numbers, or beyond the row of x values
// the runs keep, take x from their own buffer: same values.
TEST(FillRunsReads, RunsStartingAnywhereGiveTheValuesOfTheirPoints) {
  const Kovo<float> img(4, 1, 1, 1, 0.f);
  Kovo<float> out(img, false);
  const char *const text = "(x-0.25)^2+y";
  Kovo<float>::kovo_math_parser runs_mp(text, "fill", img, &out, nullptr, nullptr, true);
  Kovo<float>::kovo_math_parser point_mp(text, "fill", img, &out, nullptr, nullptr, true);
  kovo_mp_runs<float> runs;
  ASSERT_TRUE(runs.prepare(runs_mp));
  for (const double x0 : { 0.0, 0.5, -3.0, 1e6, 2e9, 1e300 }) {
    runs_mp.mem.data[Kovo<float>::kovo_math_parser::slot_y] = 2;
    unsigned int stride;
    const double *values = runs.evaluate(x0, 20, stride);
    ASSERT_EQ(stride, 1u);
    for (unsigned int i = 0; i < 20; ++i)
      EXPECT_EQ(bits(values[i]), bits(point_mp(x0 + i, 2, 0, 0))) << "x0 " << x0 << " + " << i;
  }
}

} // namespace

} // namespace fill_runs_reads_test
