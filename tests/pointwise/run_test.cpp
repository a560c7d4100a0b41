// The pointwise commands end to end through the vamo-run tool: each command
// line starts from an empty image list, makes its images, and reports the
// values through the status text of `eval`. Lines that need the input of
// value lists are skipped while it is not available.
#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/common/vamo_run_tool.h"

namespace run_test {

namespace {

using vamo_test::run_result;

run_result run_vamo(const std::string &line, int seconds = 60) {
  return vamo_test::run_vamo_tool(line, std::string(), std::string(), seconds);
}

using vamo_test::status_numbers;

// True when `line` runs and gives the status `expected` (the probe of a
// command of another family).
bool available(const std::string &line, const std::string &expected) {
  const run_result r = run_vamo(line);
  return r.exit_code == 0 && r.status() == expected;
}

struct LineCase {
  const char *line;
  const char *status;
};

void expect_statuses(const std::vector<LineCase> &cases) {
  for (const LineCase &c : cases) {
    SCOPED_TRACE(c.line);
    const run_result r = run_vamo(c.line);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_EQ(r.status(), c.status);
  }
}

TEST(PointwiseRun, EvalIntoStatus) {
  expect_statuses({
    { "eval 1+1", "2" },
    { "eval [1,2,3]", "1,2,3" },
    { "eval w", "0" },  // no image: an empty one
    { "eval 1/4", "0.25" },
  });
}

TEST(PointwiseRun, EvalPlusWithoutSelectionFails) {
  const run_result r = run_vamo("+eval 1");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_NE(r.err.find("Command 'eval': Image selection is missing."), std::string::npos) << r.err;
  const run_result bad = run_vamo("eval 1+(");
  EXPECT_EQ(bad.exit_code, 1);
  EXPECT_NE(bad.err.find("eval"), std::string::npos) << bad.err;
}

class PointwiseRunImages : public ::testing::Test {
protected:
  void SetUp() override {
    if (!available("(1,2) eval i(1)", "2")) GTEST_SKIP() << "input of value lists is not available";
  }
};

TEST_F(PointwiseRunImages, FillFromExpressions) {
  expect_statuses({
    { "(0,0,0;0,0,0) fill x+y eval [i(0,0),i(1,0),i(2,0),i(0,1),i(1,1),i(2,1)]", "0,1,2,1,2,3" },
    { "(0,0,0;0,0,0) fill '<x+y' eval [i(0,0),i(1,0),i(2,0),i(0,1),i(1,1),i(2,1)]", "0,1,2,1,2,3" },
    { "(0,0,0,0) f 1,2,3 eval [i(0),i(1),i(2),i(3)]", "1,2,3,1" },
    // Neighbour reads: a copy taken before the fill, unless a prefix asks
    // for the image being written.
    { "(0,0,0) fill 'x?i(x-1)+1:1' eval [i(0),i(1),i(2)]", "1,1,1" },
    { "(0,0,0) fill '>x?i(x-1)+1:1' eval [i(0),i(1),i(2)]", "1,2,3" },
    { "(0,0,0) fill '<x<w-1?i(x+1)+1:1' eval [i(0),i(1),i(2)]", "3,2,1" },
    { "(7,8) (0,0,0) fill[1] [0] eval [i(0),i(1),i(2)]", "7,8,7" },
    { "(1,2,3) +fill 9 eval [l,i(0)]", "2,9" },
  });
}

TEST_F(PointwiseRunImages, OperatorsWithEachOperand) {
  expect_statuses({
    { "(1,2,3) add 10 eval [i(0),i(1),i(2)]", "11,12,13" },
    { "(0,100,200) add 10% eval [i(0),i(1),i(2)]", "20,120,220" },
    { "(1,2,3) (10) add[0] [1] eval [i(#0,0),i(#0,1),i(#0,2)]", "11,12,13" },
    { "(1,2,3) mul 'x' eval [i(0),i(1),i(2)]", "0,2,6" },
    { "(1,2,3) mul 'i' eval [i(0),i(1),i(2)]", "1,4,9" },
    { "(1,2) (10,20) (100,200) add eval [l,i(0),i(1)]", "1,111,222" },
    { "(100) (10) (1) sub eval i(0)", "89" },
    { "(1,2,3) ge 2 eval [i(0),i(1),i(2)]", "0,1,1" },
    { "(6) and 3 eval i(0)", "2" },
    { "(1) bsl 65 eval i(0)", "2" },
    { "(-8) bsr 1 eval i(0)", "-4" },
    { "(1) ror 1 eval i(0)", "-2147483648" },
    { "(1,0) (0) atan2[0] [1] eval [i(#0,0)>1.5707&&i(#0,0)<1.5708,i(#0,1)]", "1,0" },
  });
}

TEST_F(PointwiseRunImages, ModuloWithNegativeValuesAndInfinities) {
  expect_statuses({
    { "(-1,7.5,5) mod 3 eval [i(0),i(1),i(2)]", "2,1.5,2" },
    { "(5,-5) mod -3 eval [i(0),i(1)]", "-1,-2" },
    { "(inf,-inf,1) mod 3 eval [i(0),i(1),i(2)]", "0,0,1" },
    { "(1,-2) mod inf eval [i(0),i(1)]", "1,-2" },
    { "(-1,7) (3,-3) mod[0] [1] eval [i(#0,0),i(#0,1)]", "2,-2" },
    { "(1) mod 0 eval i(0)!=i(0)", "1" },  // NaN
  });
}

TEST_F(PointwiseRunImages, MathFunctions) {
  expect_statuses({
    { "(-2,3) abs eval [i(0),i(1)]", "2,3" },
    { "(4,16) sqrt eval [i(0),i(1)]", "2,4" },
    { "(8) log2 eval i(0)", "3" },
    { "(-3,0,2) sign eval [i(0),i(1),i(2)]", "-1,0,1" },
    { "(0) sinc eval i(0)", "1" },
    { "(1.26,1.24) round 0.5 eval [i(0),i(1)]", "1.5,1" },
    { "(-1) (-2) +abs eval [l,i(#2,0),i(#3,0)]", "4,1,2" },
  });
}

TEST_F(PointwiseRunImages, RandAndNoiseAfterSrand) {
  // The seed 0: the first draw after the discarded step goes to the last value.
  const run_result r = run_vamo("srand 0 (0,0) rand 0,10 eval [i(0),i(1)]");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::vector<double> v = status_numbers(r.status());
  ASSERT_EQ(v.size(), 2u) << r.status();
  EXPECT_FLOAT_EQ((float)v[0], 6.5240717f);
  EXPECT_FLOAT_EQ((float)v[1], 8.2757702f);
  const std::string line = "srand 7 (0,0,0,0,0) noise 2,1 eval [i(0),i(1),i(2),i(3),i(4)]";
  const run_result a = run_vamo(line), b = run_vamo(line);
  EXPECT_EQ(a.exit_code, 0) << a.err;
  EXPECT_EQ(a.status(), b.status());  // the same seed gives the same noise
  for (double x : status_numbers(a.status())) EXPECT_LE(std::abs(x), 2.0);
  EXPECT_NE(a.status(), run_vamo("srand 8 (0,0,0,0,0) noise 2,1 eval [i(0),i(1),i(2),i(3),i(4)]").status());
}

} // namespace

} // namespace run_test
