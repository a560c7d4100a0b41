// Matrix functions of the expression language: results of mul(), det(),
// trace(), diag(), eye(), invert(), pseudoinvert(), eig(), svd(), solve(),
// mproj(), transpose() and rot() against values worked out by hand, the
// shapes they take from their column counts, the compile-time errors of
// every shape and type check, and the arguments keeping their values.
#include <cmath>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/expr/expr_helpers.h"

namespace expr_matrix_test {

using namespace expr_test;
using ::testing::DoubleNear;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::Pointwise;

namespace {

// The start of each expected compile error; the tables hold only the text that follows it.
const std::string head = "[vamo_math_parser] Kovo<float>::test(): ";

// A function call whose values are known exactly.
struct value_case { const char *text; std::vector<double> expected; };

// Matrices are flat vectors, row by row, and a column count gives the shape. For
// mul([1,2,3,4],[5,6]) the second argument has one column by default, so two rows; the first then
// has two columns and two rows, and the result is 1*5+2*6 = 17 and 3*5+4*6 = 39. With three
// columns, [4,5,6] is a single row, so [1,2,3] becomes a column and the product has nine values.
TEST(ExprMatrix, ExactResults) {
  const value_case cases[] = {
    { "mul([1,2,3,4],[5,6])", { 17, 39 } },
    { "mul([1,2,3,4],[5,6],1)", { 17, 39 } },
    { "mul([1,2,3,4],[5,6,7,8],2)", { 19, 22, 43, 50 } },
    { "mul([1,2,3],[4,5,6],3)", { 4, 5, 6, 8, 10, 12, 12, 15, 18 } },  // column times row
    { "mul([1,2,3],[4,5,6])", { 32 } },                               // row times column
    { "[1,2,3,4]*[5,6]", { 17, 39 } },
    { "transpose([1,2,3,4,5,6],3)", { 1, 4, 2, 5, 3, 6 } },
    { "transpose([1,2,3,4,5,6],2)", { 1, 3, 5, 2, 4, 6 } },
    { "transpose([1,2,3],1)", { 1, 2, 3 } },
    { "diag([1,2,3])", { 1, 0, 0, 0, 2, 0, 0, 0, 3 } },
    { "diag(1,[2,3])", { 1, 0, 0, 0, 2, 0, 0, 0, 3 } },
    { "diag(5)", { 5 } },
    { "eye(2)", { 1, 0, 0, 1 } },
    { "eye(3)", { 1, 0, 0, 0, 1, 0, 0, 0, 1 } },
    { "det([1,2,3,4])", { -2 } },
    { "det([2,0,0,0,3,0,0,0,4])", { 24 } },
    { "det([0,1,1,0])", { -1 } },                       // swapped identity
    { "det([0,1,0,0,0,1,1,0,0])", { 1 } },              // cyclic permutation
    { "det([1,2,2,4])", { 0 } },
    { "trace([1,2,3,4])", { 5 } },
    { "trace([1,2,3,4,5,6,7,8,9])", { 15 } },
    { "trace([7])", { 7 } },
    { "solve([2,0,0,4],[2,8])", { 1, 2 } },
    { "solve([2,0,0,4],[2,4,8,12],2)", { 1, 2, 2, 3 } },
    { "invert(4)", { 0.25 } },
    { "size(eig([1,2,2,1]))", { 6 } },
    { "size(svd([1,2,3,4,5,6],2))", { 6 + 2 + 4 } },
    { "size(mproj([1,2,3,4],2,[1,0,0,1],2))", { 4 } },
    { "size(pseudoinvert([1,2,3,4,5,6],3))", { 6 } },
  };
  // The size() rows pin only the length of a result: eig() of a 2x2 matrix gives 2 eigenvalues and
  // 4 vector components, hence 6.
  for (const value_case &c : cases)
    EXPECT_THAT(eval_vector(c.text), Pointwise(DoubleNear(1e-12), c.expected)) << c.text;
}

// Results of iterative or floating routes, within a tolerance.
TEST(ExprMatrix, InversesAndSolutions) {
  // The determinant of [4,7;2,6] is 4*6-7*2 = 10, so its inverse is [6,-7;-2,4]/10, whichever
  // solver the second argument selects. For the pseudo-inverse, AᵀA = [35,44;44,56] has
  // determinant 56*35-44*44 = 24, and the first value is (56*1-44*2)/24 = -4/3. In the
  // least-squares row the three right-hand values mean three equations, which leaves 6/3 = 2
  // unknowns.
  const value_case cases[] = {
    { "invert([4,7,2,6])", { 0.6, -0.7, -0.2, 0.4 } },
    { "invert([4,7,2,6],1)", { 0.6, -0.7, -0.2, 0.4 } },
    { "invert([4,7,2,6],0)", { 0.6, -0.7, -0.2, 0.4 } },  // through the SVD
    { "invert([4,7,2,6],nan)", { 0.6, -0.7, -0.2, 0.4 } },
    { "invert([2,0,0,0,4,0,0,0,8])", { 0.5, 0, 0, 0, 0.25, 0, 0, 0, 0.125 } },
    { "invert([1,0,0,0,0,2,0,0,0,0,4,0,0,0,0,5])", { 1, 0, 0, 0, 0, 0.5, 0, 0, 0, 0, 0.25, 0, 0, 0, 0, 0.2 } },
    // (AᵀA)⁻¹Aᵀ of A = [1,2;3,4;5,6], worked out by hand.
    { "pseudoinvert([1,2,3,4,5,6],2)", { -4. / 3, -1. / 3, 2. / 3, 13. / 12, 1. / 3, -5. / 12 } },
    { "pseudoinvert([1,2,3,4,5,6],2,1)", { -4. / 3, -1. / 3, 2. / 3, 13. / 12, 1. / 3, -5. / 12 } },
    // Least squares of a non-square system: x + y = 2, x - y = 0, 2x = 2.
    { "solve([1,1,1,-1,2,0],[2,0,2])", { 1, 1 } },
    // Method 0 with a square dictionary: D⁻¹·S.
    { "mproj([2,4],1,[2,0,0,4],2)", { 1, 1 } },
    { "mproj([3,5],1,[1,0,0,1],2,1)", { 3, 5 } },
  };
  // The tolerance is wider than for the exact results, because the SVD and the divisions round
  // along the way.
  for (const value_case &c : cases)
    EXPECT_THAT(eval_vector(c.text), Pointwise(DoubleNear(1e-9), c.expected)) << c.text;
}

TEST(ExprMatrix, EigenDecompositionRows) {
  // The larger eigenvalue first, eigenvectors as rows (signs free).
  const std::vector<double> e = eval_vector("eig([2,0,0,1])");
  // Two eigenvalues followed by two vectors of two components; the test stops here if the size
  // differs, since the lines below index up to e[5].
  ASSERT_EQ(e.size(), 6u);
  EXPECT_NEAR(e[0], 2, 1e-12);
  EXPECT_NEAR(e[1], 1, 1e-12);
  // A vector and its negative are both eigenvectors, so only the magnitude is fixed.
  EXPECT_NEAR(std::fabs(e[2]), 1, 1e-12);
  EXPECT_NEAR(e[3], 0, 1e-12);
  EXPECT_NEAR(e[4], 0, 1e-12);
  EXPECT_NEAR(std::fabs(e[5]), 1, 1e-12);
  // [1,2;2,1]: eigenvalues 3 and -1, eigenvectors (1,1)/√2 and (1,-1)/√2.
  const std::vector<double> f = eval_vector("eig([1,2,2,1])");
  EXPECT_NEAR(f[0], 3, 1e-9);
  EXPECT_NEAR(f[1], -1, 1e-9);
  // One magnitude is enough for row 0: the equality below carries it over to the second component
  // and also requires both to have the same sign.
  EXPECT_NEAR(std::fabs(f[2]), std::sqrt(0.5), 1e-9);
  EXPECT_NEAR(f[2], f[3], 1e-9);   // row 0 is (1,1)/√2 up to sign
  EXPECT_NEAR(f[4], -f[5], 1e-9);  // row 1 is (1,-1)/√2 up to sign
  // A 1×1 matrix is its own eigenvalue, whatever its sign.
  EXPECT_THAT(eval_vector("eig([-3])"), ElementsAre(-3, 1));
  // A 3×3 symmetric matrix: each row v of the second block satisfies A·v = λv.
  const double A[9] = { 2, 1, 0, 1, 3, 1, 0, 1, 4 };
  const std::vector<double> g = eval_vector("eig([2,1,0,1,3,1,0,1,4])");
  // Three eigenvalues, then three vectors of three components.
  ASSERT_EQ(g.size(), 12u);
  for (int i = 0; i < 3; ++i) {
    // Skips the three eigenvalues; vector i then starts at 3 + 3*i, for example at g[6] for i = 1.
    const double *const v = &g[3 + 3 * i];
    // Checks one row of A·v = λv at a time, which holds for either sign of v, so no magnitudes are
    // needed here.
    for (int r = 0; r < 3; ++r)
      EXPECT_NEAR(A[3 * r] * v[0] + A[3 * r + 1] * v[1] + A[3 * r + 2] * v[2], g[i] * v[r], 1e-6) << i;
  }
  // The eigenvalues of a matrix add up to its trace, here 2+3+4 = 9; this would catch one
  // eigenvalue being returned twice in place of another.
  EXPECT_NEAR(g[0] + g[1] + g[2], 9, 1e-6);  // the trace
}

TEST(ExprMatrix, SingularValueDecompositionReconstructs) {
  // A = [1,2;3,4;5,6] (2 columns, 3 rows): U is 2×3, S two values, V 2×2.
  const double A[6] = { 1, 2, 3, 4, 5, 6 };
  const std::vector<double> r = eval_vector("svd([1,2,3,4,5,6],2)");
  ASSERT_EQ(r.size(), 12u);
  // The three results lie one after the other: 6 values of U, 2 of S from index 6, and 4 of V from
  // index 8.
  const double *const U = &r[0], *const S = &r[6], *const V = &r[8];
  EXPECT_GE(S[0], S[1]);  // sorted
  // Singular values: square roots of the eigenvalues of AᵀA = [35,44;44,56].
  const double t = 91, d = 35 * 56 - 44 * 44, disc = std::sqrt(t * t / 4 - d);
  // The eigenvalues of AᵀA solve λ² - 91λ + 24 = 0, with 91 the trace and 24 the determinant. They
  // are about 90.735 and 0.265, so the singular values are about 9.526 and 0.514.
  EXPECT_NEAR(S[0], std::sqrt(t / 2 + disc), 1e-9);
  EXPECT_NEAR(S[1], std::sqrt(t / 2 - disc), 1e-9);
  // Rebuilds A as U·S·Vᵀ. The singular vectors are the columns of U and V, unlike the rows that
  // eig() returns. Flipping the sign of a matching pair of columns changes nothing in the product,
  // so the check does not depend on the signs chosen.
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 2; ++j)
      EXPECT_NEAR(U[2 * i] * S[0] * V[2 * j] + U[2 * i + 1] * S[1] * V[2 * j + 1], A[2 * i + j], 1e-9);
}

TEST(ExprMatrix, Rotations) {
  // rot(angle) in single precision: cos(90°) is not 0 there.
  const float a = (float)(90.f * 0.017453292519943295);
  // The argument is a float, so this is the single-precision cosine, about -4.4e-8 for 90 degrees.
  const double c = std::cos(a);
  EXPECT_NE(c, 0);
  // The tolerance of 1e-15 on the cosine is far below 4.4e-8, so a cosine taken in double
  // precision, about 6e-17, would fail.
  EXPECT_THAT(eval_vector("rot(90)"), ElementsAre(DoubleNear(c, 1e-15), DoubleNear(-1, 1e-7), DoubleNear(1, 1e-7),
                                                  DoubleNear(c, 1e-15)));
  // A quarter turn about z, which takes the x axis to the y axis. The tolerance of 1e-9 used with
  // it is tighter than the single-precision error of the 2-D form, so the axis form has to be more
  // precise.
  const std::vector<double> z90 = { 0, -1, 0, 1, 0, 0, 0, 0, 1 };
  // The axis need not have unit length: (0,0,7) turns like (0,0,1). A zero axis gives the turn
  // about z as well.
  for (const char *text : { "rot([0,0,1],90)", "rot(0,0,1,90)", "rot(0,0,0,90)", "rot(0,0,7,90)" })
    EXPECT_THAT(eval_vector(text), Pointwise(DoubleNear(1e-9), z90)) << text;
  // A half turn about x keeps x and negates y and z.
  EXPECT_THAT(eval_vector("rot(1,0,0,180)"), Pointwise(DoubleNear(1e-9), std::vector<double>{ 1, 0, 0, 0, -1, 0, 0, 0, -1 }));
  // A run-time angle and axis.
  parser mp("rot(x,y,0,z)", "test", input());
  // The coordinates feed the expression: the axis is (x,y,0) and the angle is z. This first call
  // has axis (0,2,0) and angle 0; the second, with axis (0,1,0) and angle 90, must replace its
  // result.
  mp(0, 2, 0, 0);
  EXPECT_EQ(mp.result_size, 9u);
  mp(0, 1, 90, 0);
  // The nine components start one place after result_ptr.
  const std::vector<double> y90(mp.result_ptr + 1, mp.result_ptr + 10);
  EXPECT_THAT(y90, Pointwise(DoubleNear(1e-9), std::vector<double>{ 0, 0, 1, 0, 1, 0, -1, 0, 0 }));
}

// The arguments of a function are views: they keep their values.
TEST(ExprMatrix, ArgumentsKeepTheirValues) {
  // Each expression stores the function's result in another variable and ends with its arguments,
  // so a function that worked in place would show up in the returned values. Forms such as [A,b]
  // join two arguments into one vector: four values of A, then two of b.
  const char *const texts[] = {
    "A=[4,7,2,6];B=invert(A);A", "A=[4,7,2,6];B=invert(A,0);A", "A=[2,0,0,4];b=[2,8];X=solve(A,b);[A,b]",
    "A=[1,2,3,4,5,6];B=pseudoinvert(A,2);A", "A=[1,2,2,1];B=eig(A);A", "A=[1,2,3,4,5,6];B=svd(A,2);A",
    "A=[1,2,3,4,5,6];B=transpose(A,3);A", "S=[2,4];D=[2,0,0,4];W=mproj(S,1,D,2,1);[S,D]",
    "A=[1,2,3,4];d=det(A);t=trace(A);A",
  };
  // One entry per expression above, in the same order; the two lists must grow together, as the
  // loop takes its length from this one and indexes both.
  const std::vector<std::vector<double>> expected = {
    { 4, 7, 2, 6 }, { 4, 7, 2, 6 }, { 2, 0, 0, 4, 2, 8 }, { 1, 2, 3, 4, 5, 6 }, { 1, 2, 2, 1 },
    { 1, 2, 3, 4, 5, 6 }, { 1, 2, 3, 4, 5, 6 }, { 2, 4, 2, 0, 0, 4 }, { 1, 2, 3, 4 },
  };
  for (std::size_t k = 0; k < expected.size(); ++k)
    EXPECT_THAT(eval_vector(texts[k]), ElementsAreArray(expected[k])) << texts[k];
}

TEST(ExprMatrix, CompileTimeFolding) {
  // A constant scalar is inverted while compiling, so no instruction is left.
  EXPECT_EQ(opcodes("invert(4)").size(), 0u);
  // For a scalar, invert() is compiled as a plain division.
  EXPECT_THAT(opcodes("invert(x)"), ElementsAre("mp_div"));
  // 1/8 is exact in binary, so the comparison needs no tolerance.
  EXPECT_EQ(eval("invert(x)", 8), 0.125);
  // Constant components do not make a vector call fold: the vector is built and the determinant
  // computed at run time.
  EXPECT_THAT(opcodes("det([1,2,3,4])"), ElementsAre("mp_vector_init", "mp_det"));
  // The constant argument sets only the size; the matrix itself is still written by an
  // instruction.
  EXPECT_THAT(opcodes("eye(3)"), ElementsAre("mp_eye"));
}

struct error_case { const char *text; const char *message; };

TEST(ExprMatrix, CompileErrors) {
  // Shape errors come from sizes that do not divide evenly. In mul([1,2,3],[1,2]) the second
  // argument has one column and so two rows, and three values cannot form rows of two. In the last
  // shape row of mproj() both column counts fit, but the two matrices have 2 and 3 rows. For the
  // size limits, 65536² is 2^32, and the square of 2^40 no longer fits 64 bits, so the message
  // shows the largest 64-bit value. A column count of 2^33 would become 0 if cut to 32 bits; the
  // message must show it in full.
  const error_case cases[] = {
    { "mul([1,2,3],[1,2])",
      "Function 'mul()': Types of first and second arguments ('vector3' and 'vector2') do not match with third "
      "argument 'nb_colsB=1', in expression 'mul([1,2,3],[1,2])'." },
    { "solve([1,2,3,4],[1,2,3],2)",
      "Function 'solve()': Types of first and second arguments ('vector4' and 'vector3') do not match with third "
      "argument 'nb_colsB=2', in expression 'solve([1,2,3,4],[1,2,3],2)'." },
    { "mul(1,[1,2])", "Function 'mul()': First argument has invalid type 'scalar' (should be 'vector'), in "
                      "expression 'mul(1,[1,2])'." },
    { "mul([1,2],[1,2],0)", "Function 'mul()': Third argument (of type 'scalar') is not a strictly positive "
                            "integer constant, in expression 'mul([1,2],[1,2],0)'." },
    { "transpose([1,2,3,4,5,6],4)",
      "Function 'transpose()': Size of first argument ('vector6') does not match second argument 'nb_cols=4', in "
      "expression 'transpose([1,2,3,4,5,6],4)'." },
    { "svd([1,2,3],2)", "Function 'svd()': Type of first argument ('vector3') does not match with second argument "
                        "'nb_colsA=2', in expression 'svd([1,2,3],2)'." },
    { "pseudoinvert([1,2,3,4,5],2)",
      "Function 'pseudoinvert()': Type of first argument ('vector5') does not match with second argument "
      "'nb_colsA=2', in expression 'pseudoinvert([1,2,3,4,5],2)'." },
    { "pseudoinvert([1,2],1,[1])",
      "Function 'pseudoinvert()': Third argument has invalid type 'vector1' (should be 'scalar'), in expression "
      "'pseudoinvert([1,2],1,[1])'." },
    { "mproj([1,2,3],2,[1,2],1)",
      "Function 'mproj()': Type of first argument ('vector3') do not match with second argument 'nb_colsS=2', in "
      "expression 'mproj([1,2,3],2,[1,2],1)'." },
    { "mproj([1,2],1,[1,2,3],2)",
      "Function 'mproj()': Type of third argument ('vector3') do not match with fourth argument 'nb_colsD=2', in "
      "expression 'mproj([1,2],1,[1,2,3],2)'." },
    { "mproj([1,2],1,[1,2,3],1)",
      "Function 'mproj()': Type of first argument ('vector2') do not match with third argument ('vector3'), in "
      "expression 'mproj([1,2],1,[1,2,3],1)'." },
    { "mproj([1,2],1,[1,2],1,[0])",
      "Function 'mproj()': Fifth argument has invalid type 'vector1' (should be 'scalar'), in expression "
      "'mproj([1,2],1,[1,2],1,[0])'." },
    { "mproj([1,2],x,[1,2],1)", "Function 'mproj()': Second argument (of type 'scalar') is not a strictly positive "
                                "integer constant, in expression 'mproj([1,2],x,[1,2],1)'." },
    { "det([1,2,3])", "Function 'det()': First argument (of type 'vector3') cannot be considered as a square matrix, "
                      "in expression 'det([1,2,3])'." },
    { "eig([1,2])", "Function 'eig()': First argument (of type 'vector2') cannot be considered as a square matrix, "
                    "in expression 'eig([1,2])'." },
    { "trace(3)", "Function 'trace()': First argument has invalid type 'scalar' (should be 'vector'), in expression "
                  "'trace(3)'." },
    { "invert([1,2,3])", "Function 'invert()': First argument (of type 'vector3') cannot be considered as a square "
                         "matrix, in expression 'invert([1,2,3])'." },
    // The second argument of invert() is checked first.
    { "invert([1,2,3],[1])", "Function 'invert()': Second argument has invalid type 'vector1' (should be 'scalar'), "
                             "in expression 'invert([1,2,3],[1])'." },
    { "eye(0)", "Function 'eye()': First argument (of type 'scalar') is not a strictly positive integer constant, in "
                "expression 'eye(0)'." },
    { "eye(2.5)", "Function 'eye()': First argument (of type 'scalar') is not a strictly positive integer constant, "
                  "in expression 'eye(2.5)'." },
    { "eye(x)", "Function 'eye()': First argument (of type 'scalar') is not a strictly positive integer constant, in "
                "expression 'eye(x)'." },
    // Sizes beyond what a vector holds are refused, not wrapped.
    { "eye(65536)", "Function 'eye()': Vector of 4294967296 values is too large, in expression 'eye(65536)'." },
    { "eye(2^40)", "Function 'eye()': Vector of 18446744073709551615 values is too large, in expression "
                   "'eye(2^40)'." },
    { "mul([1,2],[1,2],2^33)", "Function 'mul()': Types of first and second arguments ('vector2' and 'vector2') do "
                               "not match with third argument 'nb_colsB=8589934592', in expression "
                               "'mul([1,2],[1,2],2^33)'." },
    { "rot([0,1],90)", "Function 'rot()': First argument has invalid type 'vector2' (should be 'scalar' or "
                       "'vector3'), in expression 'rot([0,1],90)'." },
    { "rot([0,0,1],[90])", "Function 'rot()': Second argument has invalid type 'vector1' (should be 'scalar'), in "
                           "expression 'rot([0,0,1],[90])'." },
    { "rot(0,0,[1],90)", "Function 'rot()': Third argument has invalid type 'vector1' (should be 'scalar'), in "
                         "expression 'rot(0,0,[1],90)'." },
    { "rot([90])", "Function 'rot()': First argument has invalid type 'vector1' (should be 'scalar'), in expression "
                   "'rot([90])'." },
  };
  // The whole message is compared, including the quoted expression, so a change of wording in the
  // parser has to be made here too.
  for (const error_case &c : cases) EXPECT_EQ(error(c.text), head + c.message) << c.text;
  // Without arguments only the presence of an error is required, not its wording.
  EXPECT_NE(error("diag()"), "");
}

} // namespace

} // namespace expr_matrix_test
