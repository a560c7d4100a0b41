// Writes from expressions into the output image and the images of the
// output list: one value or whole pixels, at offsets or coordinates,
// absolute or relative, directly or through compound assignments and
// increments; and the refusals of malformed writes.
#include <cmath>
#include <limits>
#include <cstring>
#include <string>

#include <gtest/gtest.h>

#include "tests/expr_image/image_helpers.h"

namespace write_test {

using namespace expr_image_test;

namespace {
// Evaluates 'text' once at (x, y, z, c) writing into 'out' and 'list'.
double run(const char *text, Kovo<float> &out, KovoList<float> *list = nullptr, double x = 0, double y = 0,
           double z = 0, double c = 0) {
  // The same image is input and output, and so is the list, so compound assignments read back what
  // they change. A new parser per call keeps variables of one expression out of the next.
  parser mp(text, "test", out, &out, list, list);
  // An expression with a vector value comes back as NaN, which the tests below rely on.
  return mp(x, y, z, c);
}
// Buffer order: x runs fastest, then y, z and the channel.
std::vector<float> values(const Kovo<float> &img) { return std::vector<float>(img.begin(), img.end()); }
// The 3x2x1x3 zero image with the given values set (offset, value).
std::vector<float> expect_set(std::initializer_list<std::pair<unsigned int, float>> set, unsigned int n = 18) {
  // Offsets that are not listed must stay 0, so comparing the full buffer also catches stray
  // writes.
  std::vector<float> v(n, 0.f);
  for (const auto &p : set) v[p.first] = p.second;
  return v;
}
// The word test in this text is the caller name given as the second argument of the parser.
const std::string prefix = "[vamo_math_parser] Kovo<float>::test(): ";
} // namespace

// An RGB image 3x2: pixel offset p, channel k is buffer offset p + 6k.
TEST(ExprImageWrite, ValuesAndPixels) {
  struct write_case {
    const char *text; double x, y, c; double result; std::vector<float> expected;
  };
  // Marks the cases whose right side is a vector, for which the scalar result is NaN.
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // A write outside the image is dropped but still yields its right side. Offsets follow x + 3y +
  // 6c: i(1) at y = 1, c = 2 is 1 + 3 + 12 = 16. At coordinates a vector may differ in size from
  // the spectrum: [1,2] leaves channel 2 alone, and the last two values of [1,2,3,4,5] are
  // dropped.
  for (const write_case &k : std::vector<write_case>{
         { "i[4] = 5", 0, 0, 0, 5, expect_set({ { 4, 5 } }) },
         { "i[-1] = 5", 0, 0, 0, 5, expect_set({}) },
         { "i[18] = 5", 0, 0, 0, 5, expect_set({}) },
         { "i[nan] = 5", 0, 0, 0, 5, expect_set({}) },
         { "j[1] = 1", 0.5, 0, 0, 1, expect_set({ { 1, 1 } }) },          // x truncated first
         { "j[2] = 3", 1, 1, 1, 3, expect_set({ { 12, 3 } }) },           // 1 + 3*1 + 6*1 + 2
         { "i(-0.5,0,0,0) = 1", 2, 1, 2, 1, expect_set({ { 0, 1 } }) },   // truncated, not floored
         { "j(0.6,0,0,0) = 1", 0.5, 0, 0, 1, expect_set({ { 1, 1 } }) },  // 0.5 + 0.6 = 1.1
         { "i(1) = 4", 0, 1, 2, 4, expect_set({ { 16, 4 } }) },           // (1, y, z, c)
         { "j(1) = 4", 1, 1, 0, 4, expect_set({ { 5, 4 } }) },            // (x+1, y, z, c)
         { "i([2,1]) = 4", 0, 0, 1, 4, expect_set({ { 11, 4 } }) },       // (2, 1, z, c)
         { "i([2,1],9) = 4", 0, 0, 1, 4, expect_set({ { 11, 4 } }) },     // 9 ignored
         { "i(1,1,0,3) = 4", 0, 0, 0, 4, expect_set({}) },                // channel outside
         { "i(inf,0) = 4", 0, 0, 0, 4, expect_set({}) },
         { "I[0] = 7", 0, 0, 0, 7, expect_set({ { 0, 7 }, { 6, 7 }, { 12, 7 } }) },
         { "I[5] = [1,2,3]", 0, 0, 0, nan, expect_set({ { 5, 1 }, { 11, 2 }, { 17, 3 } }) },
         { "I(0,0) = [1,2]", 0, 0, 0, nan, expect_set({ { 0, 1 }, { 6, 2 } }) },
         { "I(0,0,0) = [1,2,3,4,5]", 0, 0, 0, nan, expect_set({ { 0, 1 }, { 6, 2 }, { 12, 3 } }) },
         { "I(0,0,0) = [9]", 0, 0, 0, nan, expect_set({ { 0, 9 } }) },
         { "I(1,1) = 2", 0, 0, 0, 2, expect_set({ { 4, 2 }, { 10, 2 }, { 16, 2 } }) },
         { "J(1) = 2", 1, 1, 2, 2, expect_set({ { 5, 2 }, { 11, 2 }, { 17, 2 } }) },
         { "J(0,-1) = [4,5,6]", 2, 1, 0, nan, expect_set({ { 2, 4 }, { 8, 5 }, { 14, 6 } }) },
         { "J[0] = 7", 0, 0, 0, 7, expect_set({ { 0, 7 }, { 6, 7 }, { 12, 7 } }) },
         { "J[0] = 7", 0, 0, 1, 7, expect_set({}) },                       // pixel offset 6 counts c
         { "J[-6] = 7", 0, 0, 1, 7, expect_set({ { 0, 7 }, { 6, 7 }, { 12, 7 } }) },
         { "I[6] = 7", 0, 0, 0, 7, expect_set({}) },
       }) {
    Kovo<float> out(3, 2, 1, 3, 0.f);
    const double v = run(k.text, out, nullptr, k.x, k.y, 0, k.c);
    // NaN never compares equal, even to itself, so it needs a test of its own.
    if (std::isnan(k.result)) EXPECT_TRUE(std::isnan(v)) << k.text;
    else EXPECT_EQ(v, k.result) << k.text;
    EXPECT_EQ(values(out), k.expected) << k.text;
  }
  // The value of a scalar write is the right side, not the stored float.
  Kovo<float> out(3, 2, 1, 3, 0.f);
  // 0.1 as a double differs from 0.1f, so this would fail if the result were read back from the
  // image.
  EXPECT_EQ(run("i[0] = 0.1", out), 0.1);
  EXPECT_EQ(out.data[0], 0.1f);
}

TEST(ExprImageWrite, ImagesOfTheOutputList) {
  struct list_case { const char *text; unsigned int image, offset; };
  // Indices wrap modulo 3, so -1 is image 2 and 4 is image 1. Relative writes start at (1,1) with
  // the width of the addressed image: j[#0,-1] is 1 + 2 - 1 = 2, and J(#2,1,0,0) is (2,1), or 2 +
  // 5 = 7.
  for (const list_case &k : std::vector<list_case>{
         { "i[#-1,0] = 3", 2, 0 }, { "i[#4,0] = 3", 1, 0 }, { "i(#1,2,0,0,1) = 3", 1, 5 },
         { "j[#0,-1] = 3", 0, 2 }, { "I[#2,1] = 3", 2, 1 }, { "J(#2,1,0,0) = 3", 2, 7 },
         { "k=2; I[#k,0] = 3", 2, 0 } }) {
    KovoList<float> list = three_images();
    for (Kovo<float> &img : list) img.fill(0);
    Kovo<float> out(1, 1, 1, 1, 0.f);
    run(k.text, out, &list, 1, 1);
    for (unsigned int i = 0; i < 3; ++i) {
      std::vector<float> expected(list.data[i].size(), 0.f);
      if (i == k.image) {
        expected[k.offset] = 3;
        if (k.text[0] == 'I' || k.text[0] == 'J' || !std::strncmp(k.text, "k=2; I", 6))
          for (unsigned int c = 1; c < list.data[i].spectrum; ++c)
            expected[k.offset + c * list.data[i].width * list.data[i].height] = 3;
      }
      EXPECT_EQ(values(list.data[i]), expected) << k.text << " image " << i;
    }
    // A write with an image index must leave the output image itself alone.
    EXPECT_EQ(out.data[0], 0) << k.text;
  }
  KovoList<float> list = three_images();
  Kovo<float> out(1, 1, 1, 1, 0.f);
  EXPECT_TRUE(std::isnan(run("I[#1,0] = [7,8,9]", out, &list)));
  // Image 1 has three channels, so each component of the vector goes to one channel of its first
  // pixel.
  EXPECT_EQ(std::vector<float>({ list.data[1](0, 0, 0, 0), list.data[1](0, 0, 0, 1), list.data[1](0, 0, 0, 2) }),
            std::vector<float>({ 7, 8, 9 }));
}

TEST(ExprImageWrite, CompoundAssignmentsAndIncrements) {
  Kovo<float> out(3, 2, 1, 3, 0.f);
  out(1, 1, 0, 0) = 5;
  parser mp("i(x,y) += 2", "test", out, &out, nullptr, nullptr);
  const std::vector<std::string> ops = opcodes(mp);
  // A read, the addition and a write: the coordinates x and y need no code of their own.
  ASSERT_EQ(ops.size(), 3U);
  EXPECT_EQ(ops[0], "mp_i_xyzc");
  EXPECT_EQ(ops[2], "mp_set_i_xyzc");
  EXPECT_EQ(mp(1, 1, 0, 0), 7);
  EXPECT_EQ(out(1, 1, 0, 0), 7);
  struct inc_case { const char *text; double result; float stored; };
  // The prefix forms return the new value and the postfix form the old one. At the point (0,0,0,0)
  // j[0] is the same value as i[0].
  for (const inc_case &k : std::vector<inc_case>{ { "++i[0]", 6, 6 }, { "i[0]++", 5, 6 }, { "--j[0]", 4, 4 },
                                                  { "i[0] *= 3", 15, 15 }, { "i[0] -= 0", 5, 5 } }) {
    Kovo<float> img(3, 2, 1, 3, 0.f);
    img.data[0] = 5;
    EXPECT_EQ(run(k.text, img), k.result) << k.text;
    EXPECT_EQ(img.data[0], k.stored) << k.text;
  }
  Kovo<float> rgb(3, 2, 1, 3, 1.f);
  // The components are added channel by channel, 1 + 1, 1 + 2 and 1 + 3, and data[1] shows that
  // the next pixel keeps its 1.
  run("I[0] += [1,2,3]", rgb);
  EXPECT_EQ(std::vector<float>({ rgb.data[0], rgb.data[6], rgb.data[12], rgb.data[1] }),
            std::vector<float>({ 2, 3, 4, 1 }));
  // At x = 1 this is pixel 1, which the previous write did not touch, so its three channels go
  // from 1 to 2.
  run("J(0,0) *= 2", rgb, nullptr, 1, 0);
  EXPECT_EQ(std::vector<float>({ rgb.data[1], rgb.data[7], rgb.data[13] }), std::vector<float>({ 2, 2, 2 }));
}

TEST(ExprImageWrite, NothingIsWrittenWithoutATarget) {
  const Kovo<float> in(3, 2, 1, 3, 0.f);
  // No output image: the value only.
  parser mp("i[0] = 5", "test", in);
  EXPECT_EQ(mp(0, 0, 0, 0), 5);
  // With nothing to write, the expression is a constant and leaves no code to run.
  EXPECT_TRUE(opcodes(mp).empty());
  // A vector into an input without channels: nothing, and 0.
  const Kovo<float> none;
  Kovo<float> out(2, 2, 1, 1, 0.f);
  parser mp2("I[0] = [1,2]", "test", none, &out);
  EXPECT_EQ(mp2(0, 0, 0, 0), 0);
  // An output image is present here, so it is the input without channels that suppresses the
  // write. Other opcodes are allowed.
  for (const std::string &op : opcodes(mp2)) EXPECT_EQ(op.find("mp_set_"), std::string::npos);
}

TEST(ExprImageWrite, StatisticsCachesOfTheListStay) {
  KovoList<float> list = three_images();
  Kovo<float> out(1, 1, 1, 1, 0.f);
  // Image 0 holds 1, 2, 3, 4: median 2.5; after the write 1000, 2, 3, 4: 3.5.
  parser mp("a = ic#x; i[#0,0] = 1000; [a, ic#x, ic(#0)]", "test", out, &out, &list, &list);
  // The order inside the expression matters: the first ic#x runs before the write, and the later
  // one still gives 2.5, while ic(#0) sees the new values.
  mp(0, 0, 0, 0);
  // The elements of a vector result start one slot after result_ptr, and they are read while the
  // parser still exists.
  EXPECT_EQ(std::vector<double>(mp.result_ptr + 1, mp.result_ptr + 4), std::vector<double>({ 2.5, 2.5, 3.5 }));
}

TEST(ExprImageWrite, Refusals) {
  Kovo<float> out(3, 2, 1, 3, 0.f);
  KovoList<float> list = three_images(), empty;
  // Only compiles the text and never evaluates it, so these refusals come at compile time. An
  // empty string means that the text was accepted.
  const auto error = [&](const char *text, KovoList<float> *l) {
    try { parser mp(text, "test", out, &out, l, l); } catch (const kovo_library::KovoException &e) { return std::string(e.what()); }
    return std::string();
  };
  // At an offset the vector must match the three channels, unlike I(0,0) = [1,2], which
  // ValuesAndPixels accepts.
  EXPECT_EQ(error("I[0] = [1,2]", nullptr),
            prefix + "Operator '=': Right-hand operand has invalid type 'vector2' (should be 'vector3'), "
                     "in expression 'I[0] = [1,2]'.");
  EXPECT_EQ(error("i[0] = [1,2]", nullptr),
            prefix + "Operator '=': Right-hand operand has invalid type 'vector2' (should be 'scalar'), "
                     "in expression 'i[0] = [1,2]'.");
  // The two blanks before Operand are part of the expected message.
  EXPECT_EQ(error("i[[1,2]] = 1", nullptr),
            prefix + "Operator '=':  Operand has invalid type 'vector2' (should be 'scalar'), "
                     "in expression 'i[[1,2]] = 1'.");
  EXPECT_EQ(error("i[#0,0] = 1", &empty),
            prefix + "Operator '=': Invalid call with an empty image list, in expression 'i[#0,0] = 1'.");
  // k is a variable, so a vector cannot be written through it, while the scalar in the next check
  // can. The message cuts the statement before the failing one down to dots.
  EXPECT_EQ(error("k=1; I[#k,0] = [1,2,3]", &list),
            prefix + "Operator '=': Specified image index is not a constant, in expression '...I[#k,0] = [1,2,3]'.");
  EXPECT_EQ(error("k=1; I[#k,0] = 5", &list), "");
  // With a constant index the vector is checked against the three channels of image 1.
  EXPECT_EQ(error("I[#1,0] = [1,2]", &list),
            prefix + "Operator '=': Right-hand operand has invalid type 'vector2' (should be 'vector3'), "
                     "in expression 'I[#1,0] = [1,2]'.");
}

} // namespace write_test
