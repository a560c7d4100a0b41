// Singular value decomposition: the worked examples, reconstruction and
// orthogonality on matrices of several shapes, regularisation, the sizes of
// S and V given by the caller, the iteration limit and the errors.
#include <algorithm>
#include <cmath>

#include "linalg_test_util.h"

namespace svd_test {

using namespace linalg_test;
using kovo_library::KovoInstanceException;

namespace {

// U diag(S) Vt from the first n values of S and the top-left block of V.
template<typename T>
Kovo<double> recompose(const Kovo<T> &U, const Kovo<T> &S, const Kovo<T> &V) {
  const unsigned int n = U.width, m = U.height;
  Kovo<double> res(n, m, 1, 1, 0.0);
  for (unsigned int r = 0; r < m; ++r)
    for (unsigned int c = 0; c < n; ++c) {
      long double s = 0;
      // S is read by its linear index, so a row or a column of singular values will do. V(k, c) is
      // column k, row c, which applies the transpose.
      for (unsigned int k = 0; k < n; ++k) s += (long double)U(k, r) * S[k] * V(k, c);
      res(c, r) = (double)s;
    }
  return res;
}

// Largest |Xt X - I| over the first 'columns' columns of X.
template<typename T>
double orthogonality_error(const Kovo<T> &X, unsigned int columns) {
  double res = 0;
  for (unsigned int i = 0; i < columns; ++i)
    for (unsigned int j = 0; j < columns; ++j) {
      long double s = 0;
      // Columns i and j are multiplied row by row; the result should be 1 when they are the same
      // column and 0 otherwise. 'columns' must not exceed the width of X.
      for (unsigned int r = 0; r < X.height; ++r) s += (long double)X(i, r) * X(j, r);
      res = std::max(res, std::abs((double)s - (i == j ? 1 : 0)));
    }
  return res;
}

TEST(SVD, WorkedExamples) {
  Kovo<float> U, S, V;
  matrix({ { 3, 0, 0 }, { 0, -2, 0 }, { 0, 0, 1 } }).SVD(U, S, V, true, 100, 0);
  EXPECT_TRUE(near(S, 1, 3, { 3, 2, 1 }, 1e-6));
  // Singular values are not negative, so the sign of the entry -2 has to sit in the vectors: -1 *
  // 2 * 1 = -2 in the second column, against -1 * 3 * -1 = 3 in the first.
  EXPECT_TRUE(near(U, 3, 3, { -1, 0, 0, 0, -1, 0, 0, 0, -1 }, 1e-6));
  EXPECT_TRUE(near(V, 3, 3, { -1, 0, 0, 0, 1, 0, 0, 0, -1 }, 1e-6));
  // The factors must be emptied between the examples: S and V that are already large enough keep
  // their shape, so the 3x3 V would fail the 1x1 check below.
  U.assign();
  S.assign();
  V.assign();
  column({ 3, 4 }).SVD(U, S, V);
  // The only singular value of a column is its length, sqrt(9 + 16) = 5, and the two minus signs
  // cancel: -0.6 * 5 * -1 = 3.
  EXPECT_TRUE(near(S, 1, 1, { 5 }, 1e-6));
  EXPECT_TRUE(near(U, 1, 2, { -0.6, -0.8 }, 1e-6));
  EXPECT_TRUE(near(V, 1, 1, { -1 }, 0));
  // Regularisation: the factors of A + I.
  S.assign();
  matrix({ { 1, 0 }, { 0, 1 } }).SVD(U, S, V, true, 40, 1);
  EXPECT_TRUE(near(S, 1, 2, { 2, 2 }, 0));
}

template<typename T>
void check_factors(unsigned int n, unsigned int m, double tolerance) {
  SCOPED_TRACE(testing::Message() << Kovo<T>::pixel_type() << " " << n << " columns, " << m << " rows");
  const Kovo<T> A = Values(n * 100 + m).matrix<T>(n, m);
  Kovo<T> U, S, V;
  A.SVD(U, S, V, true, 40, 0);
  ASSERT_EQ(U.width, n);
  ASSERT_EQ(U.height, m);
  ASSERT_EQ(S.width, 1U);
  ASSERT_EQ(S.height, n);
  ASSERT_EQ(V.width, n);
  ASSERT_EQ(V.height, n);
  EXPECT_LT(max_difference(recompose(U, S, V), A), tolerance);
  EXPECT_LT(orthogonality_error(V, n), tolerance);
  // With fewer rows than columns the columns of U cannot all be orthonormal: 8 columns do not fit
  // in 3 dimensions. V is square, so it is checked for every shape.
  if (m >= n) { EXPECT_LT(orthogonality_error(U, n), tolerance); }
  for (unsigned int k = 0; k < n; ++k) {
    EXPECT_GE(S[k], 0);
    if (k) { EXPECT_GE(S[k - 1], S[k]); }
  }
}

TEST(SVD, FactorsReproduceTheMatrix) {
  // Each pair is columns, then rows: { 3, 8 } is a tall matrix and { 8, 3 } a wide one.
  const unsigned int shapes[][2] = { { 5, 5 }, { 3, 8 }, { 8, 3 }, { 40, 40 }, { 45, 70 }, { 70, 45 }, { 1, 6 } };
  for (const auto &s : shapes) {
    check_factors<float>(s[0], s[1], 5e-5);
    check_factors<double>(s[0], s[1], 1e-12);
  }
}

// Rank-deficient double matrices bring values far below 1e-25 into the
// sweeps; their rotations must stay rotations.
TEST(SVD, RankDeficientDoubleMatrices) {
  Kovo<double> A = Values(803).matrix<double>(8, 8);
  // Clearing five of the eight rows leaves a rank of at most 3, so the fourth sorted singular
  // value, S[3], must vanish.
  for (unsigned int r = 3; r < 8; ++r)
    for (unsigned int c = 0; c < 8; ++c) A(c, r) = 0;
  Kovo<double> U, S, V;
  A.SVD(U, S, V);
  EXPECT_LT(max_difference(recompose(U, S, V), A), 1e-12);
  EXPECT_LT(orthogonality_error(V, 8), 1e-12);
  // U must be orthogonal in full, including the columns that belong to zero singular values and
  // add nothing to the product.
  EXPECT_LT(orthogonality_error(U, 8), 1e-12);
  EXPECT_GT(S[2], 1.0);
  EXPECT_LT(S[3], 1e-12);
}

TEST(SVD, WideMatrixHasAZeroSingularValue) {
  Kovo<float> U, S, V;
  const Kovo<float> A = matrix({ { 1, 2, 3 }, { 4, 5, 6 } });
  A.SVD(U, S, V);
  ASSERT_EQ(S.size(), 3U);
  // Two rows give a rank of at most 2, so the third singular value is zero up to rounding.
  EXPECT_LT(std::abs(S[2]), 1e-5f);
  EXPECT_LT(max_difference(recompose(U, S, V), A), 1e-5);
}

TEST(SVD, CallerSizedSAndVKeepTheirShape) {
  const Kovo<float> A = matrix({ { 2, 0, 0 }, { 0, 3, 0 }, { 0, 0, 1 } });
  // S has room for 5 values where 3 are needed, and V is 4x4 where 3x3 is needed. The fill values
  // mark the places that the call must leave alone.
  Kovo<float> U, S(5, 1, 1, 1, -7.0f), V(4, 4, 1, 1, -9.0f);
  A.SVD(U, S, V, false, 40, 0);
  ASSERT_EQ(S.width, 5U);
  EXPECT_EQ(S[3], -7.0f);
  EXPECT_EQ(S[4], -7.0f);
  // The fourth argument is false, so the singular values come in no promised order; a sorted copy
  // is compared and S itself stays matched to the columns of U and V.
  std::vector<float> first(S.data, S.data + 3);
  std::sort(first.begin(), first.end());
  EXPECT_EQ(first, (std::vector<float>{ 1, 2, 3 }));
  ASSERT_EQ(V.width, 4U);
  ASSERT_EQ(V.height, 4U);
  // Only the top-left 3x3 block of V is written; the last column and the last row keep the marker.
  for (unsigned int k = 0; k < 4; ++k) {
    EXPECT_EQ(V(3, k), -9.0f);
    EXPECT_EQ(V(k, 3), -9.0f);
  }
  // The 3x3 block is orthogonal and gives back A.
  Kovo<float> block(3, 3, 1, 1);
  for (unsigned int r = 0; r < 3; ++r)
    for (unsigned int c = 0; c < 3; ++c) block(c, r) = V(c, r);
  EXPECT_LT(max_difference(recompose(U, S, block), A), 1e-6);
  // A smaller S or V is resized.
  Kovo<float> S2(2, 1, 1, 1), V2(2, 5, 1, 1);
  A.SVD(U, S2, V2);
  EXPECT_EQ(S2.width, 1U);
  EXPECT_EQ(S2.height, 3U);
  // V2 had enough rows but only 2 columns; one side that is too small is enough to have it
  // resized.
  EXPECT_EQ(V2.width, 3U);
  EXPECT_EQ(V2.height, 3U);
}

TEST(SVD, IterationLimitStopsTheSweeps) {
  const Kovo<double> A = Values(3).matrix<double>(8, 8);
  Kovo<double> U, S, V;
  // A single iteration leaves the factors unfinished without raising an error, so the caller has
  // to judge the result. The second call then converges with the same U, S and V.
  A.SVD(U, S, V, false, 1, 0);
  EXPECT_GT(max_difference(recompose(U, S, V), A), 1e-6);
  A.SVD(U, S, V, false, 40, 0);
  EXPECT_LT(max_difference(recompose(U, S, V), A), 1e-12);
}

TEST(SVD, EmptyAndInvalidImages) {
  Kovo<float> U(2, 2, 1, 1, 1.0f), S(1, 2, 1, 1, 1.0f), V(2, 2, 1, 1, 1.0f);
  Kovo<float>().SVD(U, S, V);
  // An empty instance is no error: the filled factors passed in come back empty.
  EXPECT_TRUE(U.is_empty() && S.is_empty() && V.is_empty());
  const Kovo<float> colour(3, 3, 1, 3, 1.0f);
  // The value 5 is a marker: the checks at the end show that the two failed calls left U
  // untouched.
  U.assign(1, 1, 1, 1, 5.0f);
  EXPECT_EQ(message_of([&] { colour.SVD(U, S, V); }),
            instance_part(colour) + "SVD(): Instance has invalid dimensions (depth or channels different from 1).");
  EXPECT_THROW(Kovo<float>(3, 3, 2, 1, 1.0f).SVD(U, S, V), KovoInstanceException);
  EXPECT_EQ(U.size(), 1U);
  EXPECT_EQ(U[0], 5.0f);
}

} // namespace

} // namespace svd_test
