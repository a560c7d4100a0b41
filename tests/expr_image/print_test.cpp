// Output of expressions: the bytes written by print(), prints(), echo()
// and debug(), print(#ind) and the image summary, and display(), which
// needs a viewer window.
#include <cstdlib>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "tests/expr_image/image_helpers.h"

namespace print_test {

using namespace expr_image_test;

namespace {
const Kovo<float> &small() {
  static const Kovo<float> img(4, 3, 1, 1, 0.f);
  return img;
}
// Text printed while evaluating 'text' once at (x, 0, 0, 0); its value in 'value'.
std::string printed(const char *text, double x, double &value, KovoList<float> *list = nullptr) {
  // The capture has to exist before the evaluation, or the text would go to the real output. The
  // list is passed as both input and output list, since print(#ind) reads the output one.
  output_capture out;
  parser mp(text, "test", small(), nullptr, list, list);
  value = mp(x, 0, 0, 0);
  return out.text();
}
std::string printed(const char *text, double x = 0) {
  // For cases that check only the text; the other overload fills v, which is then dropped.
  double v;
  return printed(text, x, v);
}
// "[ 0,1,...,n-1 ]" as a vector literal.
std::string ramp(unsigned int n) {
  // ramp(3) is "[0,1,2]": the comma goes before each number but the first.
  std::string s = "[";
  for (unsigned int k = 0; k < n; ++k) s += (k ? "," : "") + std::to_string(k);
  return s + "]";
}
// The range excludes 'to' and the result keeps its last comma, so numbers(0, 3) is "0,1,2,". That
// lets two pieces be joined around "...,"; callers remove the final comma with pop_back().
std::string numbers(unsigned int from, unsigned int to) {
  std::string s;
  for (unsigned int k = from; k < to; ++k) s += std::to_string(k) + ",";
  return s;
}
const std::string head = "\n[vamo_math_parser] ";
} // namespace

TEST(ExprImagePrint, ScalarsAndVectors) {
  double v = 0;
  // The label is the source text of the argument, and print() returns the value it printed, here
  // 3.
  EXPECT_EQ(printed("print(x+1)", 2, v), head + "x+1 = 3");
  EXPECT_EQ(v, 3);
  // Blanks around the argument are not part of the label.
  EXPECT_EQ(printed("print( x )", 2), head + "x = 2");
  // Scalars are written with 17 significant digits, enough to tell any two doubles apart.
  EXPECT_EQ(printed("print(x/3)", 1), head + "x/3 = 0.33333333333333331");
  EXPECT_EQ(printed("prints(65)"), head + "65 = 65 = 'A'");
  EXPECT_EQ(printed("print([1,2,3])"), head + "[1,2,3] = [ 1,2,3 ] (size: 3)");
  EXPECT_EQ(printed("prints('abc')"), head + "'abc' = [ 97,98,99 ] = 'abc' (size: 3)");
  // The 0 ends the quoted text after 'ab', while the list and the size still cover all four
  // values.
  EXPECT_EQ(printed("prints([97,98,0,99])"), head + "[97,98,0,99] = [ 97,98,0,99 ] = 'ab' (size: 4)");
  // Each argument gets its own line with its own head, and the value of the call is that of the
  // last argument.
  EXPECT_EQ(printed("print(x,x*2)", 1, v), head + "x = 1" + head + "x*2 = 2");
  EXPECT_EQ(v, 2);
  // A text of 70 characters is shown as its first 59 and "(...)".
  const std::string long_text = "x+" + std::string(33, '1') + "-" + std::string(34, '1');
  // 2 + 33 + 1 + 34 = 70 characters; the test means nothing if the length is wrong, so it is
  // asserted.
  ASSERT_EQ(long_text.size(), 70U);
  const std::string out = printed(("print(" + long_text + ")").c_str());
  // The shortened label takes 59 + 5 = 64 characters. Only this part is compared, not the number
  // after it.
  EXPECT_EQ(out.substr(0, head.size() + 64), head + long_text.substr(0, 59) + "(...)");
}

TEST(ExprImagePrint, LongVectorsShowTheirEnds) {
  // 128 values are the most shown in full here. From 129 on, only the first 64 and the last 64
  // appear.
  const std::string v128 = ramp(128), v129 = ramp(129), v200 = ramp(200);
  std::string all = numbers(0, 128);
  all.pop_back();
  EXPECT_EQ(printed(("print(" + v128 + ")").c_str()),
            head + v128.substr(0, 59) + "(...) = [ " + all + " ] (size: 128)");
  // With 129 values just the value 64 is left out: 0 to 63, then 65 to 128. With 200 the second
  // part starts at 200 - 64 = 136.
  std::string ends = numbers(0, 64) + "...," + numbers(65, 129);
  ends.pop_back();
  EXPECT_EQ(printed(("print(" + v129 + ")").c_str()),
            head + v129.substr(0, 59) + "(...) = [ " + ends + " ] (size: 129)");
  ends = numbers(0, 64) + "...," + numbers(136, 200);
  ends.pop_back();
  EXPECT_EQ(printed(("print(" + v200 + ")").c_str()),
            head + v200.substr(0, 59) + "(...) = [ " + ends + " ] (size: 200)");
}

TEST(ExprImagePrint, Echo) {
  // echo() writes a newline and its arguments joined together, without the "[vamo_math_parser]"
  // head or a label.
  EXPECT_EQ(printed("echo('Value: ',x)", 2), "\nValue: 2");
  // Vectors are written as characters up to the first 0 or NaN: [97,0,98] gives "a" and
  // [99,nan,100] gives "c". The scalar x/4 is written as a number.
  EXPECT_EQ(printed("echo(x/4,'|',[97,0,98],[99,nan,100])", 1), "\n0.25|ac");
  double v = 0;
  printed("echo(1)", 0, v);
  EXPECT_TRUE(std::isnan(v));
}

TEST(ExprImagePrint, Debug) {
  double v = 0;
  const std::string out = printed("debug(a=1;b=a+x)", 2, v);
  // The address changes from run to run, so it is matched by pattern. The two groups capture the
  // announced code length and the result slot, which are checked against the rest of the output.
  EXPECT_EQ(v, 3);
  // Start line, one line per opcode of the argument, end line.
  const std::regex start("\n\\[vamo_math_parser\\] 0x[0-9a-f]+\\[thread #0\\]: Start debugging expression "
                         "'a=1;b=a\\+x', code length ([0-9]+) -> mem\\[([0-9]+)\\] \\(memsize: [0-9]+\\)");
  std::smatch m;
  // Asserted, because the groups read below exist only after a match.
  ASSERT_TRUE(std::regex_search(out, m, start)) << out;
  const unsigned int length = (unsigned int)std::stoul(m[1]);
  const std::string result_slot = m[2];
  std::size_t lines = 0;
  // Each search starts one character after the last hit, so every opcode line is counted once.
  for (std::size_t p = out.find("]:   Opcode 0x"); p != std::string::npos; p = out.find("]:   Opcode 0x", p + 1))
    ++lines;
  EXPECT_EQ(lines, length);
  // Keeps the comparison above from passing with no opcodes at all, as 0 == 0.
  EXPECT_GE(length, 1U);
  EXPECT_NE(out.find("]: End debugging expression 'a=1;b=a+x' -> mem[" + result_slot + "] = 3 (memsize: "),
            std::string::npos) << out;
}

TEST(ExprImagePrint, ImageSummary) {
  KovoList<float> list;
  // 16 values are shown in full, with " ; " between rows.
  Kovo<float> img(4, 4, 1, 1);
  for (unsigned int k = 0; k < 16; ++k) img.data[k] = (float)k;
  list.insert(img);
  // 17 values are one too many to show in full: the first 8 and last 8 remain, and only 8.5 is
  // replaced by "...".
  Kovo<float> wide(17, 1, 1, 1);
  for (unsigned int k = 0; k < 17; ++k) wide.data[k] = (float)k + 0.5f;
  list.insert(wide);
  double v = 0;
  // A negative index counts from the end, so #-1 is image 1 of the two. The operands of + run from
  // left to right, which puts its summary first. The value of print(#ind) is NaN, and so is the
  // sum.
  const std::string out = printed("print(#-1)+print(#0)", 0, v, &list);
  EXPECT_TRUE(std::isnan(v));
  // Addresses differ from run to run.
  const std::string text = std::regex_replace(out, std::regex("0x[0-9a-f]+"), "P");
  const std::string purple = "\x1b[0;35;59m", bold = "\x1b[1m", normal = "\x1b[0;0;0m";
  // The std divides by n - 1: for 17 consecutive values the variance is 17 * 18 / 12 = 25.5, whose
  // root is 5.04975, and for 16 it is 16 * 17 / 12, giving 4.76095. The sizes count 4 bytes per
  // float, 17 * 4 = 68.
  const std::string expected =
    "\n" + purple + bold + "[ Image #1 ]" + normal + ": " + bold + "this" + normal + " = P, " + bold + "size" +
    normal + " = (17,1,1,1) [68 b], " + bold + "data" + normal + " = (float*)P..P (non-shared) = [ " +
    "0.5 1.5 2.5 3.5 4.5 5.5 6.5 7.5 ... 9.5 10.5 11.5 12.5 13.5 14.5 15.5 16.5 ], " + bold + "min" + normal +
    " = 0.5, " + bold + "max" + normal + " = 16.5, " + bold + "mean" + normal + " = 8.5, " + bold + "std" + normal +
    " = 5.04975, " + bold + "coords_min" + normal + " = (0,0,0,0), " + bold + "coords_max" + normal +
    " = (16,0,0,0).\n" +
    "\n" + purple + bold + "[ Image #0 ]" + normal + ": " + bold + "this" + normal + " = P, " + bold + "size" +
    normal + " = (4,4,1,1) [64 b], " + bold + "data" + normal + " = (float*)P..P (non-shared) = [ " +
    "0 1 2 3 ; 4 5 6 7 ; 8 9 10 11 ; 12 13 14 15 ], " + bold + "min" + normal + " = 0, " + bold +
    "max" + normal + " = 15, " + bold + "mean" + normal + " = 7.5, " + bold + "std" + normal + " = 4.76095, " +
    bold + "coords_min" + normal + " = (0,0,0,0), " + bold + "coords_max" + normal + " = (3,3,0,0).\n";
  EXPECT_EQ(text, expected);
  // print(#ind) needs an output list.
  EXPECT_NE(error_of(small(), "print(#0)").find("Function 'print()': Invalid call with an empty image list"),
            std::string::npos);
}

TEST(ExprImagePrint, SummaryStorageSizes) {
  struct size_case { unsigned int w, h, s; const char *expected; };
  // At 4 bytes per value, 2047 values are 8188 bytes and stay in b, while 2048 make 8192 and
  // switch to 8 Kio. 1024 x 1024 values are still written as 4096 Kio, not 4 Mio; 2048 x 1024 x 3
  // give 24 Mio.
  for (const size_case &k : std::vector<size_case>{ { 2047, 1, 1, "[8188 b]" }, { 2048, 1, 1, "[8 Kio]" },
                                                    { 1024, 1024, 1, "[4096 Kio]" }, { 2048, 1024, 3, "[24 Mio]" } }) {
    const Kovo<float> img(k.w, k.h, 1, k.s, 1.f);
    output_capture out;
    img.print("t");
    EXPECT_NE(out.text().find(k.expected), std::string::npos) << k.w << "x" << k.h << "x" << k.s;
  }
  output_capture out;
  Kovo<float>().print();
  // The empty image has a null data pointer, which may be printed as "(nil)", so both forms are
  // replaced.
  const std::string text = std::regex_replace(out.text(), std::regex("0x[0-9a-f]+|\\(nil\\)"), "P");
  // Without a title, the type name takes its place, and the statistics are left out for an empty
  // image.
  EXPECT_EQ(text, "\x1b[0;35;59m\x1b[1mKovo<float>\x1b[0;0;0m: \x1b[1mthis\x1b[0;0;0m = P, \x1b[1msize\x1b[0;0;0m = "
                  "(0,0,0,0) [0 b], \x1b[1mdata\x1b[0;0;0m = (float*)P (non-shared) = [ ].\n");
}

TEST(ExprImagePrint, DisplayNeedsAViewer) {
  const Kovo<float> &img = small();
  // Compile-time forms and checks.
  EXPECT_EQ(error_of(img, "display()"), "");
  EXPECT_EQ(error_of(img, "display( )"), "");
  EXPECT_EQ(error_of(img, "v=[1,2,3]; display(v,4,2,1,1)"), "");
  EXPECT_EQ(error_of(img, "v=[1,2,3]; display(v,[4],2)"),
            "[vamo_math_parser] Kovo<float>::test(): Function 'display()': Second argument has invalid type "
            "'vector1' (should be 'scalar'), in expression '...display(v,[4],2)'.");
  EXPECT_NE(error_of(img, "display(#0)").find("Invalid call with an empty image list"), std::string::npos);
  EXPECT_EQ(error_of(img, "breakpoint()"), "");
  EXPECT_NE(error_of(img, "breakpoint(1)").find("Unrecognized function call"), std::string::npos);
  // Without a display, showing fails with the display exception, after the
  // value has been printed.
  const char *const saved = std::getenv("DISPLAY");
  // The text is copied before unsetenv(), after which the pointer from getenv() may no longer be
  // valid. The pointer itself is used later only to tell whether the variable was set.
  const std::string saved_display = saved ? saved : "";
  unsetenv("DISPLAY");
  const unsigned int mode = kovo_library::kovo::exception_mode();
  kovo_library::kovo::exception_mode(0, true);
  {
    output_capture out;
    parser mp("display([1,2,3],3)", "test", img);
    EXPECT_THROW(mp(0, 0, 0, 0), kovo_library::KovoDisplayException);
    // The output is checked after the throw: the value was written before the window was tried.
    EXPECT_EQ(out.text(), head + "[1,2,3] = [ 1,2,3 ] (size: 3)\n");
  }
  {
    parser mp("display()", "test", img);
    EXPECT_THROW(mp(0, 0, 0, 0), kovo_library::KovoDisplayException);
  }
  // The EXPECT_ checks above do not leave the test when they fail, so the mode and DISPLAY are
  // still restored. An ASSERT_ there would return early and leave both changed for later tests.
  kovo_library::kovo::exception_mode(mode, true);
  if (saved) setenv("DISPLAY", saved_display.c_str(), 1);
  // breakpoint() with the abort flag cleared goes on.
  EXPECT_EQ(eval_at(img, "breakpoint(); 4"), 4);
}

} // namespace print_test
