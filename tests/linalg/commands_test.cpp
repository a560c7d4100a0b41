// The linear-algebra commands end to end through vamo-run. Each command
// line builds its images from value lists, names them, runs the command and
// ends with `show`, which puts in the status the number of images and, for
// each image, its name, its sizes and its values:
//   count/name=WxH:v,v,.../name=WxH:...
// (`show4` gives the four sizes). A failing line is checked by its error
// message; the log lines by the messages printed with `v +`.
#include <gtest/gtest.h>

#include <string>

#include "tests/common/command_rows.h"
#include "tests/common/vamo_run_tool.h"

namespace commands_test {

namespace {

using vamo_test::run_result;

const char *const definitions = vamo_test::show_definitions;

using line_case = vamo_test::Row;

run_result run_line(const std::string &line) { return vamo_test::run_vamo_tool(line, definitions, "", 60); }

class LinalgCommandTable : public ::testing::TestWithParam<line_case> {};

// An error message may hold a buffer address, written "%p" in the table.
::testing::AssertionResult matches_with_address(const std::string &got, const std::string &expected) {
  const std::size_t at = expected.find("%p");
  if (at == std::string::npos) {
    if (got == expected) return ::testing::AssertionSuccess();
  } else {
    const std::string head = expected.substr(0, at), tail = expected.substr(at + 2);
    if (got.size() > head.size() + tail.size() && got.compare(0, head.size(), head) == 0 &&
        got.compare(got.size() - tail.size(), tail.size(), tail) == 0) {
      const std::string address = got.substr(head.size(), got.size() - head.size() - tail.size());
      if (address.size() > 2 && address.compare(0, 2, "0x") == 0 &&
          address.find_first_not_of("0123456789abcdef", 2) == std::string::npos)
        return ::testing::AssertionSuccess();
    }
  }
  return ::testing::AssertionFailure() << "got '" << got << "', expected '" << expected << "'";
}

TEST_P(LinalgCommandTable, StatusOrError) {
  const line_case &c = GetParam();
  const run_result r = run_line(c.line);
  if (c.succeeds) {
    vamo_test::expect_status_or_error(r, true, c.expected);
    return;
  }
  EXPECT_EQ(r.exit_code, 1) << r.out << r.err;
  EXPECT_TRUE(matches_with_address(r.last_error_line(), c.expected));
}

#define ERR "*** Error in ./ *** "

// ---- eigen ----
const line_case eigen_cases[] = {
  // A matrix: the eigenvalues in its place, the eigenvectors (one per column)
  // after it. The closed forms write -0 where they negate a zero.
  { "(1,0;0,4) nm A eigen show", true, "2/A=1x2:4,1/A_c1=2x2:0,-1,1,0" },
  { "(5,0;0,5) (-3) nm A,B eigen show", true, "4/A=1x2:5,5/A_c1=2x2:1,-0,0,1/B=1x1:-3/B_c1=1x1:1" },
  // Later selected images are found after the inserted ones.
  { "(1,0;0,4) (7) (2,0;0,9) nm A,B,C eigen[0,2] show", true,
    "5/A=1x2:4,1/A_c1=2x2:0,-1,1,0/B=1x1:7/C=1x2:9,2/C_c1=2x2:0,-1,1,0" },
  // '+' appends both results, named as copies.
  { "(1,0;0,4) (3) nm A,B +eigen[1] show", true, "4/A=2x2:1,0,0,4/B=1x1:3/B_c1=1x1:3/B_c1=1x1:1" },
  // A 2-D tensor field (xx, xy, yy): eigenvalues and first eigenvector per pixel.
  { "(5,1^0,0^5,4) nm F eigen show4", true, "2/F=2x1x1x2:5,4,5,1/F_c1=2x1x1x2:1,0,0,1" },
  // A 3-D tensor field: three eigenvalues, then the first two eigenvectors.
  { "(1^0^0^-2^0^3) nm T eigen abs[1] show4", true, "2/T=1x1x1x3:3,1,-2/T_c1=1x1x1x6:0,0,1,1,0,0" },
  { "(1,2,3) eigen", false, ERR "Command 'eigen': Instance is not a square matrix." },
  { "(1,2;3,4^5,6;7,8) eigen", false, ERR "Command 'eigen': Instance is not a square matrix." },
};
INSTANTIATE_TEST_SUITE_P(Eigen, LinalgCommandTable, ::testing::ValuesIn(eigen_cases));

// ---- svd ----
const line_case svd_cases[] = {
  { "(3,0;0,-2) (3;4) nm A,B svd show", true,
    "6/A=2x2:-1,0,-0,-1/A_c1=1x2:3,2/A_c1=2x2:-1,0,-0,1/B=1x2:-0.600000024,-0.800000012/B_c1=1x1:5/B_c1=1x1:-1" },
  { "(3;4) nm B +svd show", true, "4/B=1x2:3,4/B_c1=1x2:-0.600000024,-0.800000012/B_c1=1x1:5/B_c1=1x1:-1" },
  { "(1,2;3,4^5,6;7,8) svd", false,
    ERR "Command 'svd': Instance has invalid dimensions (depth or channels different from 1)." },
};
INSTANTIATE_TEST_SUITE_P(Svd, LinalgCommandTable, ::testing::ValuesIn(svd_cases));

// ---- invert ----
const line_case invert_cases[] = {
  { "(2,0;0,4) nm A invert show", true, "1/A=2x2:0.5,-0,-0,0.25" },
  { "(2,0;0,4) nm A invert 1 show", true, "1/A=2x2:0.5,-0,-0,0.25" },
  // The SVD solver gives the pseudo-inverse of a singular matrix.
  { "(2,0;0,0) nm A invert 0 show", true, "1/A=2x2:0.5,0,0,0" },
  // 2 is no solver: the LU one is used and 2 is the next item (an input).
  { "(4,0;0,5) nm A invert 2 show", true, "2/A=2x2:0.25,-0,-0,0.200000003/[unnamed]=2x1:0,0" },
  { "(4) nm A +invert show", true, "2/A=1x1:4/A_c1=1x1:0.25" },
  { "(1,2,3;4,5,6) invert", false, ERR "Command 'invert': Instance is not a square matrix." },
};
INSTANTIATE_TEST_SUITE_P(Invert, LinalgCommandTable, ::testing::ValuesIn(invert_cases));

// ---- solve and trisolve ----
const line_case solve_cases[] = {
  // Pivot d; pivot c (tie of c and b); a 1x1 system with two right-hand sides.
  { "(1,2;3,4) (5;6) nm A,B solve[1] [0] show", true, "2/A=2x2:1,2,3,4/B=1x2:-4,4.5" },
  { "(0,1;1,0) (3;5) nm A,B solve[1] [0] show", true, "2/A=2x2:0,1,1,0/B=1x2:5,3" },
  { "(2) (4,6) nm A,B solve[1] [0] show", true, "2/A=1x1:2/B=2x1:2,3" },
  { "(1,0,0;0,1,0;0,0,1) (1,2;3,4;5,6) nm A,B solve[1] [0] show", true,
    "2/A=3x3:1,0,0,0,1,0,0,0,1/B=2x3:1,2,3,4,5,6" },
  // Least squares for a matrix of 2 columns and 3 rows.
  { "(1,1;1,2;1,3) (3;5;7) nm A,B +solve[1] [0] show", true, "3/A=2x3:1,1,1,2,1,3/B=1x3:3,5,7/B_c1=1x2:1,2" },
  { "(1,2;3,4) (5;6) solve[1] .. u {1,^}", true, "-4,4.5" },
  { "(1,2;3,4) (5;6) solve[1] foo", false, ERR "Command 'solve': Invalid argument 'foo'." },
  { "(1,2;3,4) (5;6) solve[1] [0,1]", false, ERR "Command 'solve': Invalid argument '[0,1]'." },
  { "(1,2;3,4) (5;6) solve[1] [0]x", false, ERR "Command 'solve': Invalid argument '[0]x'." },
  { "(1,0,0;0,1,0;0,0,1) (1,2;3,4) solve[1] [0]", false,
    ERR "Command 'solve': Instance and specified matrix (3,3,1,1,%p) have incompatible dimensions." },
  { "(0,2,-1;-1,2,-1;-1,2,0) (1;0;1) nm A,B trisolve[1] [0] show", true,
    "2/A=3x3:0,2,-1,-1,2,-1,-1,2,0/B=1x3:1,1,1" },
  // A zero on the diagonal is taken as the single-precision 1e-4.
  { "(0,0,1;1,1,0) (1;2) nm A,B trisolve[1] [0] show", true, "2/A=3x2:0,0,1,1,1,0/B=1x2:1.00010002,0.999899983" },
  // Four unknowns in a 2x2 image: the shape stays.
  { "(0,2,1;1,3,1;1,4,1;1,5,0) (3,5;6,6) nm A,B trisolve[1] [0] show", true,
    "2/A=3x4:0,2,1,1,3,1,1,4,1,1,5,0/B=2x2:1,1,1,1" },
  { "(1,2;3,4) (5;6) trisolve[1] []", false, ERR "Command 'trisolve': Invalid argument '[]'." },
};
INSTANTIATE_TEST_SUITE_P(Solve, LinalgCommandTable, ::testing::ValuesIn(solve_cases));

// ---- mproj ----
const line_case mproj_cases[] = {
  // Identity dictionary, matching pursuit: the columns come back.
  { "(1,-4;3,0.5;-2,2) (1,0,0;0,1,0;0,0,1) nm X,D mproj[0] [1],1,0,0 show", true,
    "2/X=2x3:1,-4,3,0.5,-2,2/D=3x3:1,0,0,0,1,0,0,0,1" },
  // Orthogonal matching pursuit, 2 iterations: weights of the dictionary's own atoms.
  { "(3;1;0.5) (0.5,0.5,0;0.5,-0.5,0;0,0,1) nm X,D +mproj[0] [1],3,2,0 show", true,
    "3/X=1x3:3,1,0.5/D=3x3:0.5,0.5,0,0.5,-0.5,0,0,0,1/X_c1=1x3:4,2,0" },
  // The default: orthogonal projection.
  { "(3;4) (2,0;0,4) nm X,D mproj[0] [1] show", true, "2/X=1x2:1.5,1/D=2x2:2,0,0,4" },
  { "(1;2) (1,0;0,1) mproj[0] [1],-1", false, ERR "Command 'mproj': Invalid argument '[1],-1'." },
  { "(1;2) (1,0;0,1) mproj[0] [1],1,-1", false, ERR "Command 'mproj': Invalid argument '[1],1,-1'." },
  { "(1;2) (1,0;0,1) mproj[0] [1],1,1,-1", false, ERR "Command 'mproj': Invalid argument '[1],1,1,-1'." },
  { "(1;2) (1,0;0,1) mproj[0] [1],1.5", false, ERR "Command 'mproj': Invalid argument '[1],1.5'." },
  { "(1;2) (1,0;0,1) mproj[0] [1],99999999999", false,
    ERR "Command 'mproj': Invalid argument '[1],99999999999'." },
  { "(1;2) (1,0;0,1) mproj[0] [1],1,1,nan", false, ERR "Command 'mproj': Invalid argument '[1],1,1,nan'." },
  { "(1;2) (1,0;0,1) mproj[0] 3", false, ERR "Command 'mproj': Invalid argument '3'." },
  { "(1;2) (1,0;0,1;1,1) mproj[0] [1]", false,
    ERR "Command 'mproj': Specified dictionary (2,3,1,1) has an invalid size." },
  { "(1;2^3;4) (1,0;0,1) mproj[0] [1]", false, ERR "Command 'mproj': Instance image is not a matrix." },
};
INSTANTIATE_TEST_SUITE_P(Mproj, LinalgCommandTable, ::testing::ValuesIn(mproj_cases));

// ---- mmul and mdiv ----
const line_case product_cases[] = {
  { "(1,2) nm A m* 3 show", true, "1/A=2x1:3,6" },
  { "(0,200) nm A mmul 10% show", true, "1/A=2x1:0,4000" },
  { "(2,4) nm A m/ 2 show", true, "1/A=2x1:1,2" },
  { "(0,200) nm A +mdiv 50% show", true, "2/A=2x1:0,200/A_c1=2x1:0,2" },
  // The expression forms are pointwise.
  { "(1,2;3,4) nm A mmul 'x+1' show", true, "1/A=2x2:1,4,3,8" },
  { "(2,4) nm A mdiv 'x+1' show", true, "1/A=2x1:2,2" },
  // An image operand is a matrix product; a selected operand is read as it was.
  { "(1,2;3,4) (0,1;1,0) nm A,B mmul [1] show", true, "2/A=2x2:2,1,4,3/B=2x2:1,0,0,1" },
  { "(2,1;4,3) (0,1;1,0) nm A,B mdiv[0] [1] show", true, "2/A=2x2:1,2,3,4/B=2x2:0,1,1,0" },
  { "(1,2;3,4) (2,0;0,4) nm A,B m/[0] [1] show", true, "2/A=2x2:0.5,0.5,1.5,1/B=2x2:2,0,0,4" },
  { "(1,2,3) (1;1;1) nm A,B +m*[0] [1] show", true, "3/A=3x1:1,2,3/B=1x3:1,1,1/A_c1=1x1:6" },
  // The fold: the first selected image times (or divided by) the others, left to right.
  { "(1,2;3,4) (0,1;1,0) (2,0;0,2) nm A,B,C mmul show", true, "1/A=2x2:4,2,8,6" },
  { "(4,2;8,6) (0,1;1,0) (2,0;0,2) nm A,B,C mdiv show", true, "1/A=2x2:1,2,3,4" },
  { "(1,2;3,4) (0,1;1,0) nm A,B +mmul show", true, "3/A=2x2:1,2,3,4/B=2x2:0,1,1,0/A_c1=2x2:2,1,4,3" },
  { "(1,2;3,4) nm A +mmul show", true, "2/A=2x2:1,2,3,4/A_c1=2x2:1,2,3,4" },
  { "(1,2;3,4) (5) nm A,B mmul[1] show", true, "2/A=2x2:1,2,3,4/B=1x1:5" },
  { "(1,2,3) (1,2) mmul[0] [1]", false,
    ERR "Command 'mmul': Invalid multiplication of instance by specified matrix (2,1,1,1,%p)." },
  { "(1,2;3,4) (1,2,3) mdiv[0] [1]", false, ERR "Command 'mdiv': Instance is not a square matrix." },
};
INSTANTIATE_TEST_SUITE_P(Products, LinalgCommandTable, ::testing::ValuesIn(product_cases));

// ---- log lines ----
struct log_case {
  const char *line, *log;
};

void PrintTo(const log_case &c, std::ostream *os) { *os << "'" << c.line << "'"; }

class LinalgLogTable : public ::testing::TestWithParam<log_case> {};

TEST_P(LinalgLogTable, PrintsItsLogLine) {
  const log_case &c = GetParam();
  const run_result r = run_line(std::string("v + ") + c.line);
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_TRUE(r.err_has(std::string("/ ") + c.log + "\n")) << r.err;
}

const log_case log_cases[] = {
  { "(1,0;0,4) eigen", "Compute eigen-values/vectors of symmetric matrix or matrix field [0]." },
  { "(1,0;0,4) (2) eigen", "Compute eigen-values/vectors of symmetric matrice or matrix fields [0,1]." },
  { "(1,0;0,4) svd", "Compute SVD decomposition of matrix [0]." },
  { "(1,0;0,4) (2) svd", "Compute SVD decompositions of matrices [0,1]." },
  { "(1,0;0,4) invert", "Invert matrix image [0], using LU-based solver." },
  { "(1,0;0,4) invert 0", "Invert matrix image [0], using SVD-based solver." },
  { "(1,0;0,4) (1;2) solve[1] [0]", "Solve linear system AX = B, with B-vector [1] and A-matrix [0]." },
  { "(0,1,0;1,1,0) (1;2) trisolve[1] [0]",
    "Solve tridiagonal system AX = B, with B-vector [1] and tridiagonal A-matrix [0]." },
  { "(1;2) (1,0,0;0,1,0) mproj[0] [1]", "Project matrix [0] to dictionary [1] with orthogonal projection." },
  { "(1;2) (1,0,0;0,1,0) mproj[0] [1],1",
    "Project matrix [0] to dictionary [1] with matching pursuit, max iterations 3 and max residual 1e-06." },
  { "(1;2) (1,0,0;0,1,0) mproj[0] [1],2,5",
    "Project matrix [0] to dictionary [1] with matching pursuit + orthogonal projection, max iterations 5 and max "
    "residual 1e-06." },
  { "(1;2) (1,0,0;0,1,0) (3;4) mproj[0,2] [1],3,0,0.5",
    "Project matrices [0,2] to dictionary [1] with orthogonal matching pursuit (ortho-projection every iteration), "
    "max iterations 3 and max residual 0.5." },
  { "(1;2) (1,0,0;0,1,0) mproj[0] [1],5",
    "Project matrix [0] to dictionary [1] with orthogonal matching pursuit (ortho-projection every 3 iterations), "
    "max iterations 3 and max residual 1e-06." },
  { "(1,2) m* 3", "Multiply matrix/vector [0] by 3." },
  { "(1,2) mdiv 10%", "Divide matrix/vector [0] by 10%." },
  { "(1;2) (3) mmul [1]", "Multiply matrix/vectors [0,1] by matrix/vector image [1]." },
  { "(1,2) mdiv 'x+1'", "Divide matrix/vector [0] by expression 'x+1'." },
  { "(1,2) (1;2) mmul", "Multiply matrix/vectors [0,1]." },
  { "(1,0;0,1) (1,0;0,1) mdiv", "Divide matrix/vectors [0,1]." },
};
INSTANTIATE_TEST_SUITE_P(Logs, LinalgLogTable, ::testing::ValuesIn(log_cases));

} // namespace

} // namespace commands_test
