// The value-mapping and statistics commands end to end through the vamo-run
// tool: each command line makes its images, runs the command and reports
// the values through the status text (or fails with the error shown).
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/common/vamo_run_tool.h"
#include "tests/pointwise/pointwise_test_util.h"

namespace commands_test {

namespace {

using vamo_test::run_result;

// The tables fill a Row by position, so the order of the fields matters. One Row is one run of the
// tool, and `succeeds` decides how `expected` is read.
struct Row {
  std::string line;
  bool succeeds;
  std::string expected;  // the status, or the error line
};

// The rows, the log checks and the direct runs all go through here. `definitions` holds custom
// commands, one "name : body" per line, as in "x2 : add 100\ndd : discard".
run_result run_vamo(const std::string &line, const std::string &definitions = std::string()) {
  return vamo_test::run_vamo_tool(line, definitions, std::string(), 60);
}

// Each row gets a run of its own with the same definitions. The trace names the command line,
// since the check itself sits in a shared helper, and the loop goes on to the next row after a
// mismatch.
void expect_rows(const std::vector<Row> &rows, const std::string &definitions = std::string()) {
  for (const Row &r : rows) {
    SCOPED_TRACE(r.line);
    vamo_test::expect_status_or_error(run_vamo(r.line, definitions), r.succeeds, r.expected);
  }
}

// " eval [w,h,d,s,i[0],...,i[n-1]]": the sizes and values of the last image.
std::string dump(unsigned int n) {
  // The leading space lets the result be appended straight to a command line. The four sizes come
  // first, so with dump(3) the status "3,1,1,1,2,5,7" means a 3 x 1 x 1 x 1 image holding 2, 5, 7.
  std::string res = " eval [w,h,d,s";
  for (unsigned int k = 0; k < n; ++k) res += ",i[" + std::to_string(k) + "]";
  return res + "]";
}

std::string error(const std::string &message) { return "*** Error in ./ *** " + message; }
// The argument is quoted exactly as typed on the command line, percent signs and commas included;
// a missing one shows as ''.
std::string invalid(const char *command, const char *argument) {
  return error(std::string("Command '") + command + "': Invalid argument '" + argument + "'.");
}

// A value as the status prints it.
std::string shown(double v) {
  // 17 significant digits identify a double uniquely, and with sign, point and exponent they stay
  // far below 64 characters. A float argument is widened first, so shown(0.4f) gives
  // 0.40000000596046448, not 0.4.
  char buf[64];
  std::snprintf(buf, sizeof(buf), "%.17g", v);
  return buf;
}

// Runs `line` with messages on; the log must hold every line of `logs`.
void expect_logs(const std::string &line, const std::vector<std::string> &logs,
                 const std::string &definitions = std::string()) {
  SCOPED_TRACE(line);
  // The switch comes before `line` so that the commands in it run with messages already on. Each
  // wanted text is looked up separately, so neither their order nor additional messages matter.
  const run_result r = run_vamo("v + " + line, definitions);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  for (const std::string &l : logs) EXPECT_TRUE(r.err_has(l)) << "missing '" << l << "' in\n" << r.err;
}

TEST(StatsCommands, Cut) {
  // Bounds may mix kinds: with [1],60% on (0,5,10) and (2,9), the low bound is the minimum 2 of
  // image 1 and the high one is 60% of image 0's own range, 6, which gives 2,5,6. An empty image
  // is accepted as the single reference but is an error as one of two bounds.
  expect_rows({
    { "(1,5,9) cut 7,2" + dump(3), true, "3,1,1,1,2,5,7" },
    { "(1,5,9) c 2,7 eval [i(0),i(1),i(2)]", true, "2,5,7" },
    // Percentages of each image's own range.
    { "(0,50,100) (0,10) cut 10%,90% eval [i(#0,0),i(#0,1),i(#0,2),i(#1,0),i(#1,1)]", true, "10,50,90,1,9" },
    // One reference: its range; bound images: the low one's minimum and the
    // high one's maximum.
    { "(0,5,10) (3,4) cut[0] [1] eval [l,i(#0,0),i(#0,1),i(#0,2)]", true, "2,3,4,4" },
    { "(0,5,10) (4) cut[0] . eval [i(#0,0),i(#0,2)]", true, "4,4" },
    { "(0,5,10) (2,9) (7,3) cut[0] [1],[2] eval [i(#0,0),i(#0,1),i(#0,2)]", true, "2,5,7" },
    { "(0,5,10) (2,9) cut[0] [1],60% eval [i(#0,0),i(#0,1),i(#0,2)]", true, "2,5,6" },
    { "(1,2) 0 cut[0] [1] eval [i(#0,0),i(#0,1)]", true, "0,0" },  // an empty reference: [0,0]
    { "(1,2) 0 cut[0] [1],5", false, error("Command 'cut': Empty instance.") },
    { "(1,2) cut foo", false, invalid("cut", "foo") },
    { "(1,2) cut 1", false, invalid("cut", "1") },
    { "(1,5,9) +cut 2,7 eval [l,i(#0,0),i(#1,0),i(#1,2)]", true, "2,1,2,7" },
  });
  // The message keeps a percentage as typed but shows a reference image as the number taken from
  // it: [1] as high bound is its maximum 3, and [1] alone is its whole range [2,3].
  expect_logs("(1,5) (2,3) cut[0] 10%,[1] cut[0] [1]",
              { "Cut image [0] in range [10%,3].", "Cut image [0] in range [2,3]." });
}

TEST(StatsCommands, Normalize) {
  // A constant image has no range to stretch, so the third argument picks the point between the
  // bounds: 0.5 of 0..255 is 127.5, and without it the low bound is used. Bounds given as 255,0
  // are put in order rather than inverting the image. A percentage starts from the image's
  // minimum: 50% of (5,7) is 6.
  expect_rows({
    { "(5,5) normalize 0,255 eval [i(0),i(1)]", true, "0,0" },
    { "(5,5) normalize 0,255,1 eval i(0)", true, "255" },
    { "(5,5) n 0,255,0.5 eval i(0)", true, "127.5" },
    { "(10,15,20) normalize 255,0 eval [i(0),i(1),i(2)]", true, "0,127.5,255" },
    { "(10,15,20) (0,2) normalize[0] [1] eval [i(#0,0),i(#0,2)]", true, "0,2" },
    { "(0,10) (5,7) normalize 0,50% eval [i(#0,1),i(#1,1)]", true, "5,6" },
    { "(1,2) normalize 0", false, invalid("normalize", "0") },
  });
  expect_logs("(5,5) normalize 0,255,0.5", { "Normalize image [0] in range [0,255], with constant-case ratio 0.5." });
}

// The values rand gives from a seed: the state after srand, one discarded
// step, then one step per value from the last one back.
std::vector<float> expected_rand(std::uint64_t seed, unsigned int n, float low, float high, unsigned int skip = 0) {
  pointwise_test::Lcg gen(seed);
  // `skip` counts the steps used by earlier fills; the extra one is the step this fill discards
  // itself. After a first fill of two values, skip is 3: its discarded step and its two values.
  for (unsigned int k = 0; k < skip + 1; ++k) gen.next();
  std::vector<float> res(n);
  // The last element gets the first draw, so the direction of the loop is part of the expectation.
  // A draw of 4294967295 lands exactly on `high`, and with low 10 and high -5 the difference is
  // negative, so the values run downwards from 10. Rounding to float happens once, at the end.
  for (unsigned int k = n; k-- > 0;) res[k] = (float)(low + (double)(high - low) * gen.next() / 4294967295.0);
  return res;
}

TEST(StatsCommands, RandReproducibleAfterSrand) {
  // The first case has literal values, which pin the sequence without relying on expected_rand. In
  // the +rand case the result is image 1, because the source stays in place as image 0.
  const struct {
    std::string line;
    std::vector<float> expected;
  } cases[] = {
    { "srand 0 (0,0) rand 0,10 eval [i(0),i(1)]", { 6.5240717f, 8.2757702f } },
    { "srand 0 (0,0) +rand 0,10 eval [i(#1,0),i(#1,1)]", expected_rand(0, 2, 0, 10) },
    { "srand 12345 (0,0,0) rand 10,-5 eval [i(0),i(1),i(2)]", expected_rand(12345, 3, 10, -5) },
    // The state goes on from where the first fill left it.
    { "srand 9 (0,0) rand 0,1 (0) rand[1] 0,1 eval i(#1,0)", expected_rand(9, 1, 0, 1, 3) },
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.line);
    // Two runs of the same line must print the same status, which shows that srand alone fixes the
    // values.
    const run_result a = run_vamo(c.line), b = run_vamo(c.line);
    ASSERT_EQ(a.exit_code, 0) << a.err;
    EXPECT_EQ(a.status(), b.status());
    const std::vector<double> got = vamo_test::status_numbers(a.status());
    // This has to stop the test on a mismatch, because the loop below indexes both lists with the
    // same k.
    ASSERT_EQ(got.size(), c.expected.size());
    // The status carries doubles as text; converting back to float allows an exact comparison with
    // the float the command should have stored.
    for (std::size_t k = 0; k < got.size(); ++k) EXPECT_EQ((float)got[k], c.expected[k]) << k;
  }
  // The range 50%,50% collapses to the single value 50, so that row needs no seed. With a
  // reference image only the bounds 0 and 100 are checked, not the draws.
  expect_rows({
    { "(0,100) rand 50%,50% eval [i(0),i(1)]", true, "50,50" },
    { "srand 1 (0,100) (7,7) rand[1] [0] eval [i(#1,0)>=0&&i(#1,0)<=100,i(#1,1)>=0&&i(#1,1)<=100]", true, "1,1" },
    { "(0,0) rand 1", false, invalid("rand", "1") },
  });
  expect_logs("(0,100) (1) rand[1] [0]", { "Fill image [1] with random values, in range [0,100] from image [0]." });
}

TEST(StatsCommands, Noise) {
  // The first argument is the amount and the second the kind of noise, from 0 to 4 in these rows
  // and the log check below; 5 is refused, and so are negative amounts. Kind 3 must give whole
  // numbers that are not negative, and 0 for the negative input -2. Random results are tested by
  // such properties instead of by value.
  expect_rows({
    { "(3,4) noise 0 eval [i(0),i(1)]", true, "3,4" },
    // Salt and pepper keeps its percentage: a constant image takes c - 1 or c + 1.
    { "srand 2 (5,5,5,5,5,5) noise 100%,2 eval [i(0)==4||i(0)==6,i(1)==4||i(1)==6,i(4)==4||i(4)==6,"
      "i(5)==4||i(5)==6]",
      true, "1,1,1,1" },
    { "srand 2 (0.5,3,150,-2) noise 1,3 eval [i(0)>=0&&i(0)%1==0,i(1)>=0&&i(1)%1==0,i(2)>=0&&i(2)%1==0,i(3)]", true,
      "1,1,1,0" },
    { "(0,100) noise 0% eval [i(0),i(1)]", true, "0,100" },
    { "(0,0) noise 10,5", false, invalid("noise", "10,5") },
    { "(0,0) noise -1", false, invalid("noise", "-1") },
    { "(0,0) noise 1,-1", false, invalid("noise", "1,-1") },
    { "(0,0) noise abc", false, invalid("noise", "abc") },
    { "(0,0) noise", false, invalid("noise", "") },
  });
  // The seed is part of the line, so both runs must agree; the values themselves are left open.
  const std::string line = "srand 7 (0,0,0,0,0) noise 2,1 eval [i(0),i(1),i(2),i(3),i(4)]";
  EXPECT_EQ(run_vamo(line).status(), run_vamo(line).status());
  // Without a second argument the noise is gaussian. All three messages say "standard deviation",
  // even for salt and pepper, and keep the percentage as typed.
  expect_logs("(5) noise 10%,2 noise 3 noise 1%,4",
              { "Add salt&pepper noise to image [0], with standard deviation 10%.",
                "Add gaussian noise to image [0], with standard deviation 3.",
                "Add rice noise to image [0], with standard deviation 1%." });
}

TEST(StatsCommands, HistogramAndEqualize) {
  // A percentage of levels is taken of the range's width plus one: 50% of 0..255 gives 128 levels
  // and 50% of 0..3 gives 2. With 3,1,2% the high bound is 0.06, below the low one; the bounds
  // swap, and only the value 1 is counted, in the last bin. In the equalize 2,0,1 row, 0.4 is 2/5:
  // two of the five values count in the lower bin, and 0.75 still looks up that bin.
  expect_rows({
    // 0 levels: the defaults, and 0 runs next (an empty image).
    { "(1,2,3) histogram 0 u {0,w},{l}", true, "256,2" },
    { "(1,2,3) histogram eval w", true, "256" },
    { "(0,1,2,3) histogram 1 eval [w,i(0)]", true, "1,4" },
    { "(0,1,2,3) histogram 2 eval [w,i(0),i(1)]", true, "2,2,2" },
    { "(0,255) histogram 50%,0,255 eval w", true, "128" },
    { "(0,3) histogram 50% eval w", true, "2" },
    { "(0,1,2,3) histogram 3,1,2% eval [w,i(0),i(1),i(2)]", true, "3,0,0,1" },
    { "(0,0.5) histogram 256,-1e30,1 eval [w,i(0),i(255)]", true, "256,0,2" },
    { "(1,2) +histogram 2 eval [l,w,i(0),i(1)]", true, "2,2,1,1" },
    { "(1,2) histogram 1e12", false, invalid("histogram", "1e12") },
    { "(1,2) histogram 1e10%,0,1e3", false, invalid("histogram", "1e10%,0,1e3") },
    { "(0,0.25,0.5,0.75,1) equalize 2,0,1 eval [i(0),i(3),i(4)]", true,
      shown(0.4f) + "," + shown(0.4f) + ",1" },
    { "(7,7,7) equalize eval [i(0),i(1),i(2)]", true, "7,7,7" },
    { "(0,1,3) equalize 3 eval [i(0),i(1),i(2)]", true, "1,1,3" },
    { "(1,2) equalize 1e12", false, invalid("equalize", "1e12") },
  });
  // Percentages stay unresolved in these messages, omitted bounds show as [0%,100%], and one level
  // is written in the singular.
  expect_logs("(0,1) histogram 1 histogram 2,0,50% equalize 4%,0,1%",
              { "Compute histogram of image [0], using 1 level in range [0%,100%].",
                "Compute histogram of image [0], using 2 levels in range [0,50%].",
                "Equalize histogram of image [0], with 4% levels in range [0,1%]." });
}

TEST(StatsCommands, IndexAndMap) {
  // Without dithering, both 100s are nearer to 0 than to 255. With it, the first takes 0 and part
  // of its error of 100 carries over to the second, which then takes 255, index 1. A third
  // argument of 1 writes the table's colour instead of its index. In the map rows 2.7 truncates to
  // 2 and -0.5 to 0, while 300 in a table of 256 reads as 0, then entry 255 (clamped), 44 (300 -
  // 256) or 211 (511 - 300) under boundaries 0 to 3.
  expect_rows({
    { "(100,100) (0,255) index[0] [1] eval [i(#0,0),i(#0,1)]", true, "0,0" },
    { "(100,100) (0,255) index[0] [1],1 eval [i(#0,0),i(#0,1)]", true, "0,1" },
    { "(100,100) (0,255) index[0] [1],5 eval [i(#0,0),i(#0,1)]", true, "0,1" },
    { "(100,100) (0,255) index[0] [1],1,1 eval [i(#0,0),i(#0,1)]", true, "0,255" },
    { "(100,100) (0,255) +index[0] [1],1 eval [l,i(0),i(1)]", true, "3,0,1" },
    { "(0,255) index . eval [i(0),i(1)]", true, "0,1" },  // the table is itself selected
    { "(0,10^0,10^0,10) (1,9^3,9^5,9) index[1] [0],0,1" + dump(6), true, "2,1,1,3,0,10,0,10,0,10" },
    { "(1,2) index[0] [0,1]", false, error("Unknown command or filename 'index[0]'; did you mean 'index'?") },
    // Under each boundary, for indices 2.7, 300, -1 and -0.5.
    { "(2.7,300,-1,-0.5) 256,1,1,1,1000+x map[0] [1] eval [i(#0,0),i(#0,1),i(#0,2),i(#0,3)]", true,
      "1002,0,0,1000" },
    { "(2.7,300,-1,-0.5) 256,1,1,1,1000+x map[0] [1],1 eval [i(#0,0),i(#0,1),i(#0,2),i(#0,3)]", true,
      "1002,1255,1000,1000" },
    { "(2.7,300,-1,-0.5) 256,1,1,1,1000+x map[0] [1],2 eval [i(#0,0),i(#0,1),i(#0,2),i(#0,3)]", true,
      "1002,1044,1255,1000" },
    { "(2.7,300,-1,-0.5) 256,1,1,1,1000+x map[0] [1],3 eval [i(#0,0),i(#0,1),i(#0,2),i(#0,3)]", true,
      "1002,1211,1000,1000" },
    { "(10,20^30,40^50,60) (1,0) map[1] [0]" + dump(6), true, "2,1,1,3,20,10,40,30,60,50" },
    { "(0^1) (10,20^30,40) +map[0] [1]" + dump(4), true, "1,1,1,4,10,30,20,40" },
    { "(1,2) (0,1) map[0] [1],4", false, error("Unknown command or filename 'map[0]'; did you mean 'map'?") },
  });
  // A name that the built-in does not take passes to the custom command.
  expect_rows({ { "(1,2) (3) index[0] [0,1]", true, "fallback" }, { "(1,2) (3) map[0] [1],7", true, "fallback" } },
              "index : u fallback\nmap : u fallback");
  // The image has one channel and the colormap two, so their colours cannot be compared.
  const run_result wrong = run_vamo("(1,2) (0^255) index[0] [1]");
  EXPECT_EQ(wrong.exit_code, 1);
  const std::string e = wrong.last_error_line();
  // The message continues with a hexadecimal number after "0x" that cannot be written down in
  // advance, so only the text before and after it is compared. rfind from position 0 returning 0
  // means "starts with".
  EXPECT_EQ(e.rfind(error("Command 'index': Instance and specified colormap (1,1,1,2,0x"), 0), 0u) << e;
  EXPECT_NE(e.find(") have incompatible dimensions."), std::string::npos) << e;
  // The numeric options appear as words: the mapping flag 1 as "index mapping", boundary 3 as
  // "mirror".
  expect_logs("(100,100) (0,255) index[0] [1],0.5,1 +map[0] [1],3",
              { "Index values in image [0] by LUT [1], with dithering level 0.5 and index mapping.",
                "Map LUT [1] on image [0], with mirror boundary conditions." });
}

TEST(StatsCommands, CumulateSortDiscard) {
  // Several axes are handled one after the other: xy turns 1,2;3,4 into 1,3;3,7 and then 1,3;4,10.
  // Sorting along x orders the columns by their first row and moves them whole, so 10,30,20
  // follows 1,3,2 and becomes 30,20,10. Without an axis, discard returns a column, hence the sizes
  // 1,4; with one, whole slices are compared by their first value.
  expect_rows({
    { "(1,2;3,4) cumulate xy" + dump(4), true, "2,2,1,1,1,3,4,10" },
    { "(1,2;3,4) cumulate y" + dump(4), true, "2,2,1,1,1,2,4,6" },
    { "(1,2;3,4) cumulate eval [i[0],i[1],i[2],i[3]]", true, "1,3,6,10" },
    { "(1,2,3) +cumulate x eval [l,i(#0,2),i(#1,2)]", true, "2,3,6" },
    { "(3,1,2) sort - eval [i(0),i(1),i(2)]", true, "3,2,1" },
    { "(3,1,2) sort eval [i(0),i(1),i(2)]", true, "1,2,3" },
    { "(3,1,2) sort * eval [i(0),i(1),i(2)]", true, "1,2,3" },  // '*' runs next
    { "(1,3,2;10,30,20) sort -,x" + dump(6), true, "3,2,1,1,3,2,1,30,20,10" },
    { "(5,50;1,10;3,30) sort +,y" + dump(6), true, "2,3,1,1,1,10,3,30,5,50" },
    { "(0,1,5,0,1) discard 0,1" + dump(1), true, "1,1,1,1,5" },
    { "(0,1,0,2;9,8,7,6) discard x,0" + dump(4), true, "2,2,1,1,1,2,8,6" },
    { "(1,1,1,2) discard 1,1,2" + dump(4), true, "1,4,1,1,1,1,1,2" },
    { "(2,2,3) discard 2,3" + dump(1), true, "1,1,1,1,2" },
    { "(5,50^1,10^2,20) discard c,1,2" + dump(2), true, "2,1,1,1,5,50" },
    { "(5,50^1,10^2,20) discard c,5,1" + dump(2), true, "2,1,1,1,2,20" },
    { "(5,50^1,10) discard c,1,2" + dump(4), true, "2,1,1,2,5,50,1,10" },
    { "(1,1,2;1,1,2) discard xy" + dump(2), true, "2,1,1,1,1,2" },
    { "(3,3) +discard 3 eval [l,w]", true, "2,0" },
    { "(1,2) discard foo", false, error("Command 'discard': Invalid sequence of filling values 'foo'.") },
  });
  // x2 is no axis, so cumulate works on all values, giving 1,3,6, and x2 then runs as a command
  // and adds 100.
  expect_rows({
    { "(1,2,3) cumulate x2 eval [i(0),i(1),i(2)]", true, "101,103,106" },  // x2 runs next
    { "(1,2,2,3,3,3) dd" + dump(3), true, "1,3,1,1,1,2,3" },
  },
              "x2 : add 100\ndd : discard");
  // One axis is reported as "axis" and several as "axes"; without any, the phrase is left out.
  expect_logs("(1,2) cumulate x cumulate xy cumulate sort -,y sort +",
              { "Cumulate values of image [0] along the 'x'-axis.", "Cumulate values of image [0] along the 'xy'-axes.",
                "Cumulate values of image [0].", "Sort values of image [0] in descending order, according to axis 'y'.",
                "Sort values of image [0] in ascending order." });
  // With values, the message speaks of a sequence, without them of neighboring duplicates. The
  // commands run in turn on one image: the first leaves (1) and the third empties it, so the last
  // one must still report on an empty image.
  expect_logs("(1,2,2) discard x,2 discard y discard 1 discard",
              { "Discard sequence of values '2' along 'x'-axis, in image [0].",
                "Discard neighboring duplicate values along 'y'-axis, in image [0].",
                "Discard sequence of values '1' in image [0].", "Discard neighboring duplicate values in image [0]." });
}

// NaNs go after the numbers in increasing order and before them in
// decreasing order, in the sorts of values, of slabs and of vectors.
TEST(StatsCommands, SortPlacesNaNsAfterTheNumbers) {
  // In the slab rows only the first value of a column or row is the key, and the rest travels with
  // it. The last two rows sort four pairs by their first number: the pairs with NaN keys, (nan,10)
  // and (nan,12), keep their input order in both directions.
  expect_rows({
    { "input (nan,1,nan,0,2) sort u {^}", true, "0,1,2,nan,nan" },
    { "(nan,1,nan,0,2) sort +" + dump(5), true, "5,1,1,1,0,1,2,nan,nan" },
    { "(nan,1,nan,0,2) sort -" + dump(5), true, "5,1,1,1,nan,nan,2,1,0" },
    { "(2,nan,-1) sort -" + dump(3), true, "3,1,1,1,nan,2,-1" },
    { "(nan,nan) sort +" + dump(2), true, "2,1,1,1,nan,nan" },
    { "(nan,1,0;10,20,30) sort +,x" + dump(6), true, "3,2,1,1,0,1,nan,30,20,10" },
    { "(nan,1,0;10,20,30) sort -,x" + dump(6), true, "3,2,1,1,nan,1,0,10,20,30" },
    { "(nan,50;1,10;3,30) sort +,y" + dump(6), true, "2,3,1,1,1,10,3,30,nan,50" },
    { "eval sort([nan,1,nan,0,2])", true, "0,1,2,nan,nan" },
    { "eval sort([nan,1,nan,0,2],0)", true, "nan,nan,2,1,0" },
    { "eval sort([nan,10,1,11,nan,12,0,13],1,4,2)", true, "0,13,1,11,nan,10,nan,12" },
    { "eval sort([nan,10,1,11,nan,12,0,13],0,4,2)", true, "nan,10,nan,12,1,11,0,13" },
  });
}

// The bytes are copied with memcpy, since reading a float through another type's pointer is
// undefined. For 1 the bits 3F800000 become 0000803F, a subnormal number of about 4.6e-41.
float float_with_bytes_reversed(float v) {
  unsigned char b[4], r[4];
  std::memcpy(b, &v, 4);
  for (int k = 0; k < 4; ++k) r[k] = b[3 - k];
  std::memcpy(&v, r, 4);
  return v;
}

TEST(StatsCommands, Endian) {
  const std::string swapped_one = shown(float_with_bytes_reversed(1));
  // The value is converted to the named type, its bytes are reversed, and the result is stored as
  // a float. So short -2 (FFFE) becomes FEFF, -257; uint 1 becomes 2^24 and int64 1 becomes 2^56,
  // both exact in a float. The reversed double 1 is too small for a float and shows as 0. One-byte
  // types do not change.
  const struct {
    const char *name;
    const char *value;
    std::string expected;
  } cases[] = {
    { "bool", "1", "1" },         { "uchar", "1", "1" },         { "\"unsigned char\"", "1", "1" },
    { "char", "1", "1" },         { "ushort", "1", "256" },      { "ushort", "256", "1" },
    { "\"unsigned short\"", "1", "256" }, { "short", "-2", "-257" }, { "uint", "1", "16777216" },
    { "\"unsigned int\"", "1", "16777216" }, { "int", "1", "16777216" }, { "uint64", "1", "72057594037927936" },
    { "\"unsigned int64\"", "1", "72057594037927936" }, { "int64", "1", "72057594037927936" },
    { "float", "1", swapped_one }, { "double", "1", "0" },
  };
  for (const auto &c : cases) {
    SCOPED_TRACE(c.name);
    const run_result r = run_vamo(std::string("(") + c.value + ") endian " + c.name + " eval i(0)");
    vamo_test::expect_status_or_error(r, true, c.expected);
  }
  // An unknown word swaps the float bytes and runs next.
  expect_rows({ { "(1) endian word eval i(0)", true, shown(2 * (double)float_with_bytes_reversed(1)) } },
              "word : mul 2");
  // The type is named in the message only when one was given; its name contains a space, so the
  // command line needs the quotes.
  expect_logs("(1) endian \"unsigned short\" endian",
              { "Invert data endianness of image [0], with assumed pixel type 'unsigned short'.",
                "Invert data endianness of image [0]." });
}

TEST(StatsCommands, Dijkstra) {
  // Row a, column b is the cost of going from node a to node b, and inf means no edge. Node 2
  // costs 10 directly but 2 + 3 = 5 through node 1.
  const std::string chain = "(0,2,10;inf,0,3;inf,inf,0)";
  // Both results are one column with a row per node: image 0 holds the distances, image 1 the
  // predecessors.
  const std::string columns = " eval [l,{0,w},{0,h},i(#0,0,0),i(#0,0,1),i(#0,0,2),i(#1,0,0),i(#1,0,1),i(#1,0,2)]";
  // The search ends at the second argument. With end 1, node 2 keeps its direct cost of 10; with
  // end 0, the other nodes keep the largest float and predecessor -1. An end beyond the last node
  // (3 or 9 here) is accepted and lets the search cover the graph, whereas such a start is an
  // error. In the four-node graph, node 3 costs 2 through node 1 or node 2, and the expected
  // predecessor is 2.
  expect_rows({
    { chain + " dijkstra 0,3" + columns, true, "2,1,3,0,2,5,0,0,1" },
    { chain + " dijkstra 0,1" + columns, true, "2,1,3,0,2,10,0,0,0" },
    { chain + " dijkstra 0.4,0" + columns, true, "2,1,3,0," + shown(3.4028234663852886e38) + "," +
                                                   shown(3.4028234663852886e38) + ",0,-1,-1" },
    { "(0,1,1,inf;inf,0,inf,1;inf,inf,0,1;inf,inf,inf,0) dijkstra 0,9 eval [i(#0,0,3),i(#1,0,1),i(#1,0,2),i(#1,0,3)]",
      true, "2,0,0,2" },
    // The distances take the image's place, the predecessors follow it.
    { "(5) dijkstra 0,0 u {0,n}/{1,n}", true, "(5)/(5)_c1" },
    { "(0,1;1,0) (7) (0,1;1,0) dijkstra[0,2] 1,9 eval [l,{0,h},{1,h},{2,w},{3,h},{4,h},i(#4,0,0),i(#4,0,1)]", true,
      "5,2,2,1,2,2,1,1" },
    { "(5) +dijkstra 0,0 u {l}:{1,n}/{2,n}", true, "3:(5)_c1/(5)_c1" },
    { "(0,1;1,0) dijkstra 0,-1", false, invalid("dijkstra", "0,-1") },
    { "(0,1;1,0) dijkstra 0", false, invalid("dijkstra", "0") },
    { "(0,1;1,0) dijkstra 0,1e20", false, invalid("dijkstra", "0,1e20") },
    { "(0,1;1,0) dijkstra 2,0", false,
      error("Command 'dijkstra': Specified index of starting node 2 is higher than number of nodes 2.") },
    { "(1,2,3) dijkstra 0,0", false, error("Command 'dijkstra': Instance is not a graph adjacency matrix.") },
  });
  // One selected image gives "matrix [0]", several give "matrices" with the list of indices.
  expect_logs("(5) (6) dijkstra 0,0 dijkstra[0] 0,0",
              { "Compute minimal path from adjacency matrices [0,1] with the Dijkstra algorithm.",
                "Compute minimal path from adjacency matrix [0] with the Dijkstra algorithm." });
}

} // namespace

} // namespace commands_test
