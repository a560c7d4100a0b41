// Matrix inverse, determinant, pseudo-inverse and the LU decomposition:
// closed forms, the LU and SVD methods on regular and singular matrices,
// pivot ties, determinants through row swaps, and the square-matrix errors.
#include <cmath>

#include "linalg_test_util.h"

namespace invert_test {

using namespace linalg_test;
using kovo_library::KovoInstanceException;

namespace {

// Only the diagonal is written after construction, so the zero fill in the constructor supplies
// the other values.
template<typename T>
Kovo<T> identity(unsigned int n) {
  Kovo<T> res(n, n, 1, 1, (T)0);
  for (unsigned int i = 0; i < n; ++i) res(i, i) = 1;
  return res;
}

// A well-conditioned matrix: values in [-1, 1] plus n on the diagonal.
template<typename T>
Kovo<T> dominant(unsigned int n, std::uint64_t seed) {
  Kovo<T> res = Values(seed).matrix<T>(n, n);
  // The shift keeps the matrix away from singular: each diagonal value lands in [n - 1, n + 1],
  // while the other n - 1 values of its row add up to at most n - 1 in magnitude. For n = 4 that
  // is at least 3 against at most 3.
  for (unsigned int i = 0; i < n; ++i) res(i, i) += (T)n;
  return res;
}

TEST(Invert, ClosedFormsWhateverTheMethod) {
  for (const bool use_LU : { true, false }) {
    Kovo<float> m2 = matrix({ { 2, 0 }, { 0, 4 } });
    m2.invert(use_LU);
    EXPECT_TRUE(near(m2, 2, 2, { 0.5, 0, 0, 0.25 }, 0));
    // The determinant is 1 * (0 - 24) - 2 * (0 - 20) + 3 * (0 - 5) = 1, so the inverse is the
    // integer adjugate and the comparison can be exact.
    Kovo<float> m3 = matrix({ { 1, 2, 3 }, { 0, 1, 4 }, { 5, 6, 0 } });
    m3.invert(use_LU);
    EXPECT_TRUE(near(m3, 3, 3, { -24, 18, 5, 20, -15, -4, -5, 4, 1 }, 0));
  }
  // The closed forms work in place.
  Kovo<float> m = matrix({ { 4, 7 }, { 2, 6 } });
  const float *const buffer = m.data;
  m.invert();
  EXPECT_EQ(m.data, buffer);
  // The determinant is 4 * 6 - 7 * 2 = 10, giving [[6, -7], [-2, 4]] / 10. Tenths are not exact in
  // binary, hence the tolerance.
  EXPECT_TRUE(near(m, 2, 2, { 0.6, -0.7, -0.2, 0.4 }, 1e-7));
}

TEST(Invert, OneByOneGoesThroughTheGeneralMethod) {
  Kovo<float> a = matrix({ { 4 } }), b = matrix({ { 4 } });
  a.invert(true);
  b.invert(false);
  EXPECT_EQ(a[0], 0.25f);
  EXPECT_EQ(b[0], 0.25f);
  // The two methods part at zero: LU ends in 1 / 0, a positive infinity, while the SVD gives a
  // zero singular value the reciprocal 0.
  Kovo<float> zero_lu = matrix({ { 0 } }), zero_svd = matrix({ { 0 } });
  zero_lu.invert(true);
  zero_svd.invert(false);
  EXPECT_EQ(zero_lu[0], INFINITY);
  EXPECT_EQ(zero_svd[0], 0.0f);
}

TEST(Invert, SingularMatricesRaiseNoError) {
  Kovo<float> svd = matrix({ { 2, 0 }, { 0, 0 } }), lu = matrix({ { 2, 0 }, { 0, 0 } });
  // With a zero determinant the chosen method counts even for a 2x2 matrix. The SVD gives the
  // pseudo-inverse: the singular value 2 becomes 0.5 and the singular value 0 stays 0.
  svd.invert(false);
  EXPECT_TRUE(near(svd, 2, 2, { 0.5, 0, 0, 0 }, 1e-7));
  // The zero row empties the LU factors, so the substitution divides by zero: 1 / 0 gives an
  // infinity, and 0 / 0 a NaN.
  lu.invert(true);
  bool has_infinite = false, has_nan = false;
  for (const float v : lu) {
    has_infinite |= std::isinf(v);
    has_nan |= std::isnan(v);
  }
  EXPECT_TRUE(has_infinite && has_nan);
  // The second pivot of [[1, 2], [2, 4]] becomes 1e-20.
  Kovo<float> tiny = matrix({ { 1, 2 }, { 2, 4 } });
  tiny.invert(true);
  // With rows swapped, the factors are U = [[2, 4], [0, 1e-20]] and the multiplier 0.5. Back
  // substitution gives magnitudes of about 2e20, 1e20, 1e20 and 5e19, all inside these bounds.
  for (const float v : tiny) {
    EXPECT_GT(std::abs(v), 1e19f);
    EXPECT_LT(std::abs(v), 1e21f);
  }
}

template<typename T>
void check_general_inverse(unsigned int n, bool use_LU, double tolerance) {
  SCOPED_TRACE(testing::Message() << Kovo<T>::pixel_type() << " " << n << "x" << n << (use_LU ? " LU" : " SVD"));
  const Kovo<T> A = dominant<T>(n, 11 + n);
  // The inversion overwrites its instance, so it runs on an unshared copy; A is still needed for
  // the product below.
  Kovo<T> inverse(A, false);
  inverse.invert(use_LU);
  // The product comes from the test helper, so an error in the library's own operator* cannot hide
  // one in the inverse.
  const Kovo<double> product = reference_product(A, inverse);
  EXPECT_LT(max_difference(product, identity<double>(n)), tolerance);
}

TEST(Invert, GeneralMethodsGiveTheInverse) {
  for (const unsigned int n : { 4U, 6U, 33U, 70U }) {
    check_general_inverse<float>(n, true, 2e-5);
    check_general_inverse<double>(n, true, 1e-12);
    check_general_inverse<float>(n, false, 2e-5);
    check_general_inverse<double>(n, false, 1e-12);
  }
}

TEST(Invert, OnlySquareMatrices) {
  // Each case breaks one condition: unequal sides, two slices, two channels, and an empty image,
  // which is refused although its sides are equal.
  const Kovo<float> cases[] = { Kovo<float>(2, 3, 1, 1, 1.0f), Kovo<float>(3, 3, 2, 1, 1.0f),
                                Kovo<float>(3, 3, 1, 2, 1.0f), Kovo<float>() };
  for (const Kovo<float> &c : cases) {
    Kovo<float> m(c, false);
    const Kovo<float> before(m, false);
    // The message holds the data pointer, so the expected text must be built from m itself and not
    // from the case it was copied from.
    EXPECT_EQ(message_of([&] { m.invert(); }), instance_part(m) + "invert(): Instance is not a square matrix.");
    EXPECT_THROW(m.invert(false), KovoInstanceException);
    EXPECT_EQ(m.width, before.width);
    // max_difference stops at the shorter of the two buffers, so it cannot notice a change of size
    // by itself.
    EXPECT_EQ(max_difference(m, before), 0);
    EXPECT_EQ(message_of([&] { m.det(); }), instance_part(m) + "det(): Instance is not a square matrix.");
  }
}

TEST(Determinant, ClosedFormsAndLU) {
  EXPECT_EQ(matrix({ { -3 } }).det(), -3);
  EXPECT_EQ(matrix({ { 1, 2 }, { 3, 4 } }).det(), -2);
  EXPECT_EQ(matrix({ { 2, 0, 1 }, { 1, 3, 2 }, { 1, 1, 2 } }).det(), 6);
  EXPECT_EQ(identity<float>(4).det(), 1);
  // Exchanging the first two rows of the identity leaves one transposition, which turns the
  // determinant from 1 to -1.
  Kovo<float> swapped = identity<float>(4);
  swapped(0, 0) = swapped(1, 1) = 0;
  swapped(1, 0) = swapped(0, 1) = 1;
  EXPECT_EQ(swapped.det(), -1);
  // An upper triangle with its rows in another order: the product of the
  // diagonal, signed by the parity of the order.
  const Kovo<double> rows = matrix<double>({ { 2, 1, 5, 1, 3 },
                                             { 0, 3, 1, 2, 2 },
                                             { 0, 0, -1, 4, 1 },
                                             { 0, 0, 0, 0.5, 7 },
                                             { 0, 0, 0, 0, 4 } });
  // The order has five inversions: 3 stands before 0, 1 and 2, and 4 before 1 and 2. The diagonal
  // product 2 * 3 * -1 * 0.5 * 4 = -12 therefore becomes 12 for the permuted rows.
  const unsigned int order[5] = { 3, 0, 4, 1, 2 };  // an odd permutation (4 transpositions + 1)
  Kovo<double> permuted(5, 5, 1, 1);
  for (unsigned int r = 0; r < 5; ++r)
    for (unsigned int c = 0; c < 5; ++c) permuted(c, r) = rows(c, order[r]);
  EXPECT_NEAR(rows.det(), -12, 1e-12);
  EXPECT_NEAR(permuted.det(), 12, 1e-12);
  EXPECT_EQ(Kovo<double>(6, 6, 1, 1, 0.0).det(), 0);
}

TEST(LUDecomposition, TiesChooseTheLaterRow) {
  // Pivots are compared after scaling by the largest value of their row: 1 / 2 and 2 / 4 are both
  // 0.5, and the second row wins the tie.
  Kovo<float> m = matrix({ { 1, 2 }, { 2, 4 } });
  Kovo<unsigned int> indx;
  bool d = true;
  m.LU(indx, d);
  // d starts true and flips at each row exchange; this matrix needs one.
  EXPECT_FALSE(d);
  ASSERT_EQ(indx.size(), 2U);
  EXPECT_EQ(indx[0], 1U);
  EXPECT_EQ(indx[1], 1U);
  // Row (2, 4) moves to the top and the multiplier is 1 / 2. The second pivot, 2 - 0.5 * 4 = 0, is
  // replaced by 1e-20 in the pixel type, hence the cast from float.
  EXPECT_TRUE(near(m, 2, 2, { 2, 4, 0.5, (double)1e-20f }, 0));
}

TEST(LUDecomposition, FactorsReproduceThePermutedMatrix) {
  for (const unsigned int n : { 3U, 31U, 32U, 33U, 100U }) {
    SCOPED_TRACE(n);
    const Kovo<double> A = Values(n).matrix<double>(n, n);
    Kovo<double> lu(A, false);
    Kovo<unsigned int> indx;
    bool d = true;
    lu.lu_decompose(indx, d);
    Kovo<double> L(n, n, 1, 1, 0.0), U(n, n, 1, 1, 0.0);
    // Both factors share one matrix: values left of the diagonal belong to L, the others to U.
    // Coordinates are (column, row).
    for (unsigned int i = 0; i < n; ++i)
      for (unsigned int j = 0; j < n; ++j) (j < i ? L : U)(j, i) = lu(j, i);
    // The unit diagonal of L is not stored, since those places hold the pivots of U.
    for (unsigned int i = 0; i < n; ++i) L(i, i) = 1;
    Kovo<double> permuted(A, false);
    bool parity = true;
    // indx lists successive exchanges, not a final row order, so they must be replayed on the copy
    // of A from the first column on. An entry below j would disturb a row that is already settled.
    for (unsigned int j = 0; j < n; ++j) {
      ASSERT_GE(indx[j], j);
      if (indx[j] != j) {
        parity = !parity;
        for (unsigned int c = 0; c < n; ++c) std::swap(permuted(c, j), permuted(c, indx[j]));
      }
      // Implicit pivoting: the pivot has the largest scaled magnitude of its column.
    }
    EXPECT_EQ(d, parity);
    EXPECT_LT(max_difference(reference_product(L, U), permuted), 1e-12);
  }
}

TEST(LUDecomposition, ZeroRowEmptiesTheFactorisation) {
  Kovo<float> m = matrix({ { 1, 2, 3 }, { 0, 0, 0 }, { 4, 5, 6 } });
  Kovo<unsigned int> indx;
  // d starts false, so the true expected below must be set by LU itself.
  bool d = false;
  m.LU(indx, d);
  EXPECT_TRUE(d);
  EXPECT_TRUE(near(m, 3, 3, { 0, 0, 0, 0, 0, 0, 0, 0, 0 }, 0));
  EXPECT_EQ(indx.size(), 3U);
  for (const unsigned int v : indx) EXPECT_EQ(v, 0U);
  Kovo<float> rectangle(3, 2, 1, 1, 1.0f);
  EXPECT_THROW(rectangle.LU(indx, d), KovoInstanceException);
}

TEST(PseudoInverse, TransposedShapeAndRowSpaceProjection) {
  const Kovo<float> A = matrix({ { 1, 0, 1 }, { 0, 1, 1 } });
  // The null space of A is spanned by (1, 1, -1), so the projection on the row space is I - vvt /
  // 3 with that v: 1 - 1/3 = 2/3 on the diagonal and -1/3 or 1/3 elsewhere.
  const std::vector<double> projection = { 2. / 3, -1. / 3, 1. / 3, -1. / 3, 2. / 3, 1. / 3, 1. / 3, 1. / 3, 2. / 3 };
  const Kovo<float> P = A.get_pseudoinvert(false);
  EXPECT_TRUE(near(P * A, 3, 3, projection, 1e-6));
  // The normal equations of a wide matrix are singular, but keep the shape.
  const Kovo<float> normal = A.get_pseudoinvert(true);
  EXPECT_EQ(normal.width, 2U);
  EXPECT_EQ(normal.height, 3U);
  // A tall matrix: the least-squares left inverse, the same by both methods.
  const Kovo<double> tall = matrix<double>({ { 1, 1 }, { 1, 2 }, { 1, 3 } });
  const Kovo<double> by_svd = tall.get_pseudoinvert(false), by_lu = tall.get_pseudoinvert(true);
  // Here AtA = [[3, 6], [6, 14]] has determinant 6. The first value of its inverse times At is (14
  // - 6) / 6 = 4/3.
  EXPECT_TRUE(near(by_svd, 3, 2, { 4. / 3, 1. / 3, -2. / 3, -0.5, 0, 0.5 }, 1e-12));
  EXPECT_LT(max_difference(by_svd, by_lu), 1e-12);
}

TEST(PseudoInverse, Errors) {
  const Kovo<float> empty, deep(2, 2, 2, 1, 1.0f);
  // The text is only searched for, because the failing instance is an internal matrix whose
  // pointer the test cannot know.
  EXPECT_NE(message_of([&] { empty.get_pseudoinvert(true); }).find("invert(): Instance is not a square matrix."),
            std::string::npos);
  EXPECT_THROW(empty.get_pseudoinvert(false), KovoInstanceException);
  // The SVD runs on the instance itself, so the whole message can be compared.
  EXPECT_EQ(message_of([&] { deep.get_pseudoinvert(false); }),
            instance_part(deep) + "SVD(): Instance has invalid dimensions (depth or channels different from 1).");
}

} // namespace

} // namespace invert_test
