// Sizes and statistics of images in expressions: the names folded into
// constants at compile time, the same names with an image index of the
// input list, and the property functions that read the output image or
// list at evaluation time; and the library's median, norm and statistics.
#include <cmath>
#include <string>

#include <gtest/gtest.h>

#include "tests/expr_image/image_helpers.h"

namespace properties_test {

using namespace expr_image_test;

namespace {
// Independent statistics of a buffer, two-pass.
struct reference_stats {
  double min, max, mean, variance, sum, product, norm;
  explicit reference_stats(const Kovo<float> &img) {
    const std::size_t n = img.size();
    min = max = img.data[0];
    sum = 0; product = 1; norm = 0;
    for (std::size_t k = 0; k < n; ++k) {
      const double v = img.data[k];
      min = std::fmin(min, v); max = std::fmax(max, v);
      sum += v; product *= v; norm += v * v;
    }
    mean = sum / (double)n;
    variance = 0;
    for (std::size_t k = 0; k < n; ++k) variance += (img.data[k] - mean) * (img.data[k] - mean);
    variance /= (double)(n - 1);
    norm = std::sqrt(norm);
  }
};
} // namespace

TEST(ExprImageProperties, StatisticsNamesAreConstants) {
  const Kovo<float> img = grid();
  const reference_stats ref(img);
  struct name_case { const char *name; double expected; };
  for (const name_case &k : std::vector<name_case>{
         { "im", 1 }, { "iM", 124 }, { "ia", 62.5 }, { "is", 1500 }, { "ic", 62.5 },
         { "xm", 0 }, { "ym", 0 }, { "zm", 0 }, { "cm", 0 }, { "xM", 3 }, { "yM", 2 }, { "zM", 0 }, { "cM", 1 },
         { "w", 4 }, { "h", 3 }, { "d", 1 }, { "s", 2 }, { "wh", 12 }, { "whd", 12 }, { "whds", 24 }, { "r", 0 } }) {
    parser mp(k.name, "test", img);
    EXPECT_TRUE(opcodes(mp).empty()) << k.name;
    EXPECT_DOUBLE_EQ(mp(0, 0, 0, 0), k.expected) << k.name;
  }
  EXPECT_NEAR(eval_at(img, "iv"), ref.variance, 1e-9 * ref.variance);
  EXPECT_NEAR(eval_at(img, "ip"), ref.product, 1e-12 * ref.product);
  EXPECT_NEAR(eval_at(img, "in"), ref.norm, 1e-12 * ref.norm);
  // All names of one expression share one computation: still no code.
  parser mp("im+iM+ia+iv+is+ip+ic+in+xm+ym+zm+cm+xM+yM+zM+cM", "test", img);
  EXPECT_TRUE(opcodes(mp).empty());
  // An empty input image has zero statistics.
  const Kovo<float> none;
  for (const char *name : { "im", "iM", "ia", "ic", "in", "xM" }) EXPECT_EQ(eval_at(none, name), 0) << name;
}

TEST(ExprImageProperties, NamesWithAnImageIndex) {
  const Kovo<float> img = grid();
  KovoList<float> list = three_images();
  // A fourth image that views the buffer of another.
  list.insert(list.data[0], ~0U, true);
  struct index_case { const char *text; double x, expected; bool folded; };
  for (const index_case &k : std::vector<index_case>{
         { "w#-1", 0, 2, true },  { "w#2", 0, 5, true }, { "h#2", 0, 2, true }, { "d#1", 0, 1, true },
         { "s#1", 0, 3, true },   { "wh#1", 0, 3, true }, { "whd#2", 0, 10, true }, { "whds#2", 0, 20, true },
         { "r#3", 0, 1, true },   { "r#0", 0, 0, true },
         { "w#x", 2, 5, false },  { "whds#x", 1, 9, false }, { "r#x", 3, 1, false },
         { "im#1", 0, 1001, true }, { "iM#1", 0, 1009, true }, { "cM#1", 0, 2, true }, { "xM#2", 0, 4, true },
         { "yM#2", 0, 1, true },  { "ia#0", 0, 2.5, true }, { "is#0", 0, 10, true }, { "ip#0", 0, 24, true },
         { "iM#x", 1, 1009, false }, { "xM#x", 2, 4, false }, { "cM#x", 2, 1, false },
         { "ic#0", 0, 2.5, true }, { "ic#x", 1, 1005, false }, { "in#0", 0, std::sqrt(30.0), true },
         { "in#x", 0, std::sqrt(30.0), false } }) {
    parser mp(k.text, "test", img, nullptr, &list, nullptr);
    EXPECT_DOUBLE_EQ(mp(k.x, 0, 0, 0), k.expected) << k.text;
    EXPECT_EQ(opcodes(mp).empty(), k.folded) << k.text;
  }
  // The variance of image 0 (1, 2, 3, 4): 5/3.
  EXPECT_DOUBLE_EQ(eval_at(img, "iv#0", 0, 0, 0, 0, &list), 5.0 / 3);
  // An empty input list makes every such name 0.
  const KovoList<float> empty;
  for (const char *text : { "w#0", "I#0", "im#0", "ic#x" }) EXPECT_EQ(eval_at(img, text, 0, 0, 0, 0, &empty), 0) << text;
}

TEST(ExprImageProperties, FunctionsReadTheOutputAtEvaluation) {
  const Kovo<float> in = grid();
  KovoList<float> list = three_images();
  Kovo<float> out(7, 6, 5, 4, 1.f);
  struct fn_case { const char *text; double expected; };
  for (const fn_case &k : std::vector<fn_case>{
         { "w()", 7 }, { "h()", 6 }, { "d()", 5 }, { "s()", 4 }, { "wh()", 42 }, { "whd()", 210 },
         { "whds()", 840 }, { "ic()", 1 }, { "in()", std::sqrt(840.0) }, { "w(#-1)", 5 }, { "w(#1 )", 3 },
         { "s(#1)", 3 }, { "whds(#2)", 20 }, { "ic(#0)", 2.5 }, { "in(#0)", std::sqrt(30.0) }, { "l()", 3 } }) {
    parser mp(k.text, "test", in, &out, &list, &list);
    EXPECT_DOUBLE_EQ(mp(0, 0, 0, 0), k.expected) << k.text;
    EXPECT_FALSE(opcodes(mp).empty()) << k.text;
  }
  // The output changes between evaluations: the functions follow, the
  // compile-time names do not.
  parser mp("[w(#0), w#0, l()]", "test", in, &out, &list, &list);
  mp(0, 0, 0, 0);
  EXPECT_EQ(std::vector<double>(mp.result_ptr + 1, mp.result_ptr + 4), std::vector<double>({ 2, 2, 3 }));
  list.data[0].assign(9, 1, 1, 1, 0.f);
  list.insert(Kovo<float>(1, 1, 1, 1, 0.f));
  mp(0, 0, 0, 0);
  EXPECT_EQ(std::vector<double>(mp.result_ptr + 1, mp.result_ptr + 4), std::vector<double>({ 9, 2, 4 }));
  // Errors: an index into an empty list; anything else inside is not the function.
  const KovoList<float> empty;
  EXPECT_EQ(error_of(in, "w(#0)", &empty),
            "[vamo_math_parser] Kovo<float>::test(): Function 'w()': Invalid call with an empty image list, "
            "in expression 'w(#0)'.");
  EXPECT_EQ(error_of(in, "w(1)"),
            "[vamo_math_parser] Kovo<float>::test(): Unrecognized function call 'w(1)' in expression 'w(1)'.");
  EXPECT_NE(error_of(in, "l(0)").find("Unrecognized function call 'l(0)'"), std::string::npos);
}

TEST(ExprImageProperties, MedianNormAndStatisticsOfTheLibrary) {
  struct median_case { std::vector<float> values; float expected; };
  for (const median_case &k : std::vector<median_case>{
         { { 3, 1, 2 }, 2 }, { { 1, 2, 3, 4 }, 2.5f }, { { 1, 2 }, 1.5f }, { { 7 }, 7 },
         { { 5, 4, 3, 2, 1 }, 3 }, { { 9, 1, 8, 2, 7, 3, 6, 4, 5 }, 5 }, { { 2, 2, 2, 1, 9, 9 }, 2 },
         { { 13, 1, 12, 2, 11, 3, 10, 4, 9, 5, 8, 6, 7 }, 7 } }) {
    const Kovo<float> img(k.values.data(), (unsigned int)k.values.size(), 1, 1, 1);
    EXPECT_EQ(img.median(), k.expected);
  }
  // 101 values 0..100 in a scrambled order: 50; with NaN values the median
  // still comes from the numbers and nothing goes out of bounds.
  Kovo<float> many(101, 1, 1, 1);
  for (unsigned int k = 0; k < 101; ++k) many.data[k] = (float)((k * 37) % 101);
  EXPECT_EQ(many.median(), 50);
  for (unsigned int k = 0; k < 101; k += 2) many.data[k] = std::nanf("");
  EXPECT_NO_THROW(many.median());
  // Integer images halve in their own type.
  const int ints[] = { 1, 2 };
  EXPECT_EQ(Kovo<int>(ints, 2, 1, 1, 1).median(), 1);
  const float f34[] = { 3, 4 };
  EXPECT_EQ(Kovo<float>(f34, 2, 1, 1, 1).magnitude(), 5);
  const float neg[] = { -6 };
  EXPECT_EQ(Kovo<float>(neg, 1, 1, 1, 1).magnitude(), 6);
  // Statistics of two values 5 and 1.
  const float two[] = { 5, 1 };
  const Kovo<double> st = Kovo<float>(two, 2, 1, 1, 1).get_stats();
  ASSERT_EQ(st.size(), 14U);
  EXPECT_EQ(std::vector<double>(st.data, st.data + 14),
            std::vector<double>({ 1, 5, 3, 8, 1, 0, 0, 0, 0, 0, 0, 0, 6, 5 }));
  // Ties keep the first position; a minimum in the second channel reports c = 1.
  const float tied[] = { 4, 9, 9, 4, 7, 0 };
  const Kovo<double> st2 = Kovo<float>(tied, 3, 1, 1, 2).get_stats();
  EXPECT_EQ(std::vector<double>(st2.data + 4, st2.data + 12), std::vector<double>({ 2, 0, 0, 1, 1, 0, 0, 0 }));
  const float single[] = { -2.5f };
  const Kovo<double> st3 = Kovo<float>(single, 1, 1, 1, 1).get_stats();
  EXPECT_EQ(std::vector<double>(st3.data, st3.data + 14),
            std::vector<double>({ -2.5, -2.5, -2.5, 0, 0, 0, 0, 0, 0, 0, 0, 0, -2.5, -2.5 }));
  // Empty images.
  const Kovo<float> none;
  EXPECT_TRUE(none.get_stats().is_empty());
  try {
    none.median();
    FAIL();
  } catch (const kovo_library::KovoInstanceException &e) {
    EXPECT_EQ(std::string(e.what()), "[instance(0,0,0,0,(nil),non-shared)] Kovo<float>::median(): Empty instance.");
  }
  EXPECT_THROW(none.magnitude(), kovo_library::KovoInstanceException);
}

} // namespace properties_test
