// The linear solvers of double matrices: 1x1 and 2x2 closed forms with
// their pivot order, LU for larger systems with one or many right-hand
// sides, least squares for non-square systems, singular systems, the
// tridiagonal solver and the size errors.
#include <cmath>

#include "linalg_test_util.h"

namespace solve_test {

using namespace linalg_test;
using kovo_library::KovoArgumentException;

namespace {

typedef Kovo<double> M;

TEST(Solve, ClosedForms) {
  M B = matrix<double>({ { 4, 6 } });
  B.solve(matrix<double>({ { 2 } }));
  EXPECT_TRUE(near(B, 2, 1, { 2, 3 }, 0));
  // |c| = |b| = 1: the tie order a, c, b, d picks c.
  M swap = column<double>({ 3, 5 });
  swap.solve(matrix<double>({ { 0, 1 }, { 1, 0 } }));
  EXPECT_TRUE(near(swap, 1, 2, { 5, 3 }, 0));
  // Pivot d.
  M x = column<double>({ 5, 6 });
  x.solve(matrix<double>({ { 1, 2 }, { 3, 4 } }));
  EXPECT_TRUE(near(x, 1, 2, { -4, 4.5 }, 0));
  // Pivot a and pivot b, two columns at once.
  M two = matrix<double>({ { 1, 3 }, { 2, 5 } });
  two.solve(matrix<double>({ { 4, 1 }, { 2, 3 } }));
  EXPECT_TRUE(near(two, 2, 2, { 0.1, 0.4, 0.6, 1.4 }, 1e-15));
  M by_b = column<double>({ 7, 8 });
  by_b.solve(matrix<double>({ { 1, 5 }, { 2, 1 } }));
  EXPECT_TRUE(near(by_b, 1, 2, { 11. / 3, 2. / 3 }, 1e-15));
  // A zero determinant divides by zero.
  M singular = column<double>({ 1, 1 });
  singular.solve(matrix<double>({ { 1, 1 }, { 1, 1 } }));
  EXPECT_FALSE(std::isfinite(singular[0]) && std::isfinite(singular[1]));
}

void check_square(unsigned int n, unsigned int k) {
  SCOPED_TRACE(testing::Message() << n << "x" << n << ", " << k << " right-hand sides");
  M A = Values(n).matrix<double>(n, n);
  const M B = Values(n + 1).matrix<double>(k, n);
  M X(B, false);
  X.solve(A);
  ASSERT_EQ(X.width, k);
  ASSERT_EQ(X.height, n);
  EXPECT_LT(max_difference(reference_product(A, X), B), 1e-10);
}

TEST(Solve, SquareSystemsByLU) {
  check_square(3, 1);
  check_square(3, 2);
  check_square(50, 1);
  check_square(50, 3);
  check_square(100, 40);
  M identity = matrix<double>({ { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 } });
  M B = matrix<double>({ { 1, 2 }, { 3, 4 }, { 5, 6 } });
  B.solve(identity);
  EXPECT_TRUE(near(B, 2, 3, { 1, 2, 3, 4, 5, 6 }, 0));
}

TEST(Solve, SingularSquareSystemsRaiseNoError) {
  for (const unsigned int k : { 1U, 9U }) {
    M B(k, 3, 1, 1, 1.0);
    B.solve(matrix<double>({ { 1, 2, 3 }, { 0, 0, 0 }, { 4, 5, 6 } }));
    bool finite = true;
    for (const double v : B) finite &= std::isfinite(v);
    EXPECT_FALSE(finite) << k;
  }
}

TEST(Solve, NonSquareSystemsInTheLeastSquaresSense) {
  const M A = matrix<double>({ { 1, 1 }, { 1, 2 }, { 1, 3 } });
  M exact = column<double>({ 3, 5, 7 });
  exact.solve(A);
  EXPECT_TRUE(near(exact, 1, 2, { 1, 2 }, 1e-12));
  // (1, 2, 2) is not in the column space: the normal equations give (2/3, 1/2).
  for (const bool use_LU : { false, true }) {
    M fit = column<double>({ 1, 2, 2 });
    fit.solve(A, use_LU);
    EXPECT_TRUE(near(fit, 1, 2, { 2. / 3, 0.5 }, 1e-12));
  }
}

TEST(Solve, IncompatibleSizes) {
  M B(2, 2, 1, 1, 1.0);
  const M A(3, 3, 1, 1, 1.0);
  char tail[128];
  std::snprintf(tail, sizeof(tail), "(3,3,1,1,%p) have incompatible dimensions.", (const void *)A.data);
  EXPECT_EQ(message_of([&] { B.solve(A); }), instance_part(B) + "solve(): Instance and specified matrix " + tail);
  M deep(1, 3, 2, 1, 1.0);
  EXPECT_THROW(deep.solve(A), KovoArgumentException);
  M column3(1, 3, 1, 1, 1.0);
  EXPECT_THROW(column3.solve(M(3, 3, 1, 2, 1.0)), KovoArgumentException);
  EXPECT_TRUE(near(B, 2, 2, { 1, 1, 1, 1 }, 0));
}

TEST(SolveTridiagonal, ThomasAlgorithm) {
  const M A = matrix<double>({ { 0, 2, -1 }, { -1, 2, -1 }, { -1, 2, 0 } });
  M B = column<double>({ 1, 0, 1 });
  B.solve_tridiagonal(A);
  EXPECT_TRUE(near(B, 1, 3, { 1, 1, 1 }, 1e-15));
  // Four variables in a 2x2 image: the shape stays.
  const M A4 = matrix<double>({ { 0, 2, 1 }, { 1, 3, 1 }, { 1, 4, 1 }, { 1, 5, 0 } });
  M B4 = matrix<double>({ { 3, 5 }, { 6, 6 } });
  B4.solve_tridiagonal(A4);
  EXPECT_TRUE(near(B4, 2, 2, { 1, 1, 1, 1 }, 1e-14));
}

TEST(SolveTridiagonal, ZeroDiagonalIsTreatedAsTheSinglePrecisionTenThousandth) {
  const double tiny = (double)1e-4f;
  M B = column<double>({ 1, 2 });
  B.solve_tridiagonal(matrix<double>({ { 0, 0, 1 }, { 1, 1, 0 } }));
  // diag[1] = 1 - (1 / tiny) * 1; x1 = (2 - 1/tiny) / diag[1]; x0 = (1 - x1) / tiny.
  const double d1 = 1 - 1 / tiny, q1 = 2 - 1 / tiny, x1 = q1 / d1, x0 = (1 - x1) / tiny;
  EXPECT_TRUE(near(B, 1, 2, { x0, x1 }, 1e-9));
  EXPECT_TRUE(std::isfinite(B[0]) && std::isfinite(B[1]));
}

TEST(SolveTridiagonal, IncompatibleSizes) {
  M B(1, 3, 1, 1, 1.0);
  const M A(3, 4, 1, 1, 1.0), A2(2, 3, 1, 1, 1.0);
  char tail[160];
  std::snprintf(tail, sizeof(tail), "(3,4,1,1,%p) have incompatible dimensions.", (const void *)A.data);
  EXPECT_EQ(message_of([&] { B.solve_tridiagonal(A); }),
            instance_part(B) + "solve_tridiagonal(): Instance and tridiagonal matrix " + tail);
  EXPECT_THROW(B.solve_tridiagonal(A2), KovoArgumentException);
}

} // namespace

} // namespace solve_test
