// Symmetric eigen-decomposition: the closed forms, the route through the
// singular value decomposition with its sign correction, larger matrices,
// tensor fields pixel by pixel, and the square-matrix error.
#include <cmath>

#include "linalg_test_util.h"

namespace eigen_test {

using namespace linalg_test;
using kovo_library::KovoInstanceException;

namespace {

// Each component of the unit vector (1,1)/√2, about 0.7071.
const double r2 = std::sqrt(0.5);

// Eigenvalues come back as a column, one per row, largest first. The tolerance is 0 where the
// expected numbers are exact in binary and 1e-6 where square roots are involved.
TEST(Eigen, ClosedForms) {
  Kovo<float> val, vec;
  matrix({ { 2, 1 }, { 1, 2 } }).eigen(val, vec);
  EXPECT_TRUE(near(val, 1, 2, { 3, 1 }, 1e-6));
  // The values are listed row by row while the eigenvectors are columns: column 0 is (r2,r2) for
  // eigenvalue 3 and column 1 is (-r2,r2) for 1.
  EXPECT_TRUE(near(vec, 2, 2, { r2, -r2, r2, r2 }, 1e-6));
  matrix({ { 1, 0 }, { 0, 4 } }).eigen(val, vec);
  EXPECT_TRUE(near(val, 1, 2, { 4, 1 }, 0));
  // The larger eigenvalue, 4, belongs to the second axis, so column 0 is (0,1) and column 1 is
  // (-1,0).
  EXPECT_TRUE(near(vec, 2, 2, { 0, -1, 1, 0 }, 0));
  matrix({ { 5, 0 }, { 0, 5 } }).eigen(val, vec);
  EXPECT_TRUE(near(val, 1, 2, { 5, 5 }, 0));
  // With a repeated eigenvalue any orthonormal pair would be valid; the closed form is held to the
  // identity.
  EXPECT_TRUE(near(vec, 2, 2, { 1, 0, 0, 1 }, 0));
  // A 1x1 matrix [a] has the eigenvalue a itself.
  matrix({ { -3 } }).eigen(val, vec);
  EXPECT_TRUE(near(val, 1, 1, { -3 }, 0));
  EXPECT_TRUE(near(vec, 1, 1, { 1 }, 0));
}

// Every column j of vec is a unit vector with A v = val[j] v, values decreasing.
template<typename T>
void check_pairs(const Kovo<T> &A, const Kovo<T> &val, const Kovo<T> &vec, double tolerance) {
  const unsigned int n = A.width;
  ASSERT_EQ(val.width, 1U);
  ASSERT_EQ(val.height, n);
  ASSERT_EQ(vec.width, n);
  ASSERT_EQ(vec.height, n);
  for (unsigned int j = 0; j < n; ++j) {
    // Equal neighbours pass, so repeated eigenvalues are allowed.
    if (j) { EXPECT_GE(val[j - 1], val[j]); }
    long double norm = 0;
    for (unsigned int r = 0; r < n; ++r) {
      long double s = 0;
      // Pixels are addressed as (column, row), so this is row r of A times column j of vec, summed
      // in long double to keep the check's own rounding small.
      for (unsigned int k = 0; k < n; ++k) s += (long double)A(k, r) * vec(j, k);
      EXPECT_NEAR((double)s, (double)val[j] * vec(j, r), tolerance) << "column " << j << ", row " << r;
      norm += (long double)vec(j, r) * vec(j, r);
    }
    // A zero vector would satisfy A v = val v for any value, so the length has to be checked as
    // well.
    EXPECT_NEAR((double)norm, 1, tolerance);
  }
}

TEST(Eigen, ThroughTheSingularValueDecomposition) {
  Kovo<float> val, vec;
  const Kovo<float> diagonal = matrix({ { 1, 0, 0 }, { 0, -2, 0 }, { 0, 0, 3 } });
  diagonal.eigen(val, vec);
  // The singular values are 3, 2, 1. Giving the 2 its sign back makes it the smallest eigenvalue,
  // so the order has to be settled after the sign correction.
  EXPECT_TRUE(near(val, 1, 3, { 3, 1, -2 }, 1e-6));
  check_pairs(diagonal, val, vec, 1e-6);
  // Eigenvalues 1 and -1 share the singular value 1.
  const Kovo<float> shared = matrix({ { 0, 1, 0 }, { 1, 0, 0 }, { 0, 0, 2 } });
  // The eigenvectors (1,1,0)/√2 and (1,-1,0)/√2 have the same singular value, so any mix of them
  // is a valid singular vector but not an eigenvector; check_pairs rejects such a mix.
  shared.eigen(val, vec);
  EXPECT_TRUE(near(val, 1, 3, { 2, 1, -1 }, 1e-5));
  check_pairs(shared, val, vec, 1e-5);
  // Values beyond 1 are scaled down for the decomposition and back after.
  const Kovo<double> big = matrix<double>({ { 400, 100, 0 }, { 100, -300, 50 }, { 0, 50, 1000 } });
  Kovo<double> vald, vecd;
  big.eigen(vald, vecd);
  check_pairs(big, vald, vecd, 1e-9);
}

TEST(Eigen, LargerSymmetricMatrices) {
  for (const unsigned int n : { 4U, 9U, 25U }) {
    SCOPED_TRACE(n);
    Kovo<double> A = Values(n).matrix<double>(n, n);
    // Copies the part above the diagonal to the part below it, as the decomposition and
    // check_pairs need a symmetric matrix.
    for (unsigned int r = 0; r < n; ++r)
      for (unsigned int c = 0; c < r; ++c) A(c, r) = A(r, c);
    Kovo<double> val, vec;
    A.eigen(val, vec);
    check_pairs(A, val, vec, 1e-9);
  }
}

TEST(Eigen, EmptyAndInvalidImages) {
  Kovo<float> val(1, 2, 1, 1, 1.0f), vec(2, 2, 1, 1, 1.0f);
  // Both outputs hold pixels beforehand, so this shows that an empty source clears them.
  Kovo<float>().eigen(val, vec);
  EXPECT_TRUE(val.is_empty() && vec.is_empty());
  const Kovo<float> two_channels(3, 3, 1, 2, 1.0f), rectangle(3, 2, 1, 1, 1.0f);
  val.assign(1, 1, 1, 1, 4.0f);
  // Width and height are equal here; the second channel alone makes the image invalid.
  EXPECT_EQ(message_of([&] { two_channels.eigen(val, vec); }),
            instance_part(two_channels) + "eigen(): Instance is not a square matrix.");
  EXPECT_THROW(rectangle.eigen(val, vec), KovoInstanceException);
  // The value 4 set before the two failing calls is still there: a refused image leaves the output
  // as it was.
  EXPECT_EQ(val.size(), 1U);
  EXPECT_EQ(val[0], 4.0f);
}

TEST(TensorField, SamplesAreSymmetricMatrices) {
  Kovo<float> six(2, 1, 1, 6, 0.0f), three(1, 1, 1, 3), four(1, 1, 1, 4);
  // Only the pixel at x = 1 is filled, so reading the wrong pixel would give zeros.
  for (unsigned int c = 0; c < 6; ++c) six(1, 0, 0, c) = (float)(c + 1);
  // The channels hold the upper triangle row by row, xx, xy, xz, yy, yz, zz, and the lower
  // triangle mirrors them.
  EXPECT_TRUE(near(six.get_tensor_at(1, 0, 0), 3, 3, { 1, 2, 3, 2, 4, 5, 3, 5, 6 }, 0));
  for (unsigned int c = 0; c < 3; ++c) three[c] = (float)(c + 1);
  EXPECT_TRUE(near(three.get_tensor_at(0, 0, 0), 2, 2, { 1, 2, 2, 3 }, 0));
  for (unsigned int c = 0; c < 4; ++c) four[c] = (float)(c + 7);
  // Four channels match neither tensor layout, so only the first value is taken, as a 1x1 matrix.
  EXPECT_TRUE(near(four.get_tensor_at(0), 1, 1, { 7 }, 0));
}

// Each pixel of the field as Kovo<T>::eigen gives it for the pixel's matrix.
template<typename T>
void check_field(unsigned int channels) {
  SCOPED_TRACE(channels);
  Kovo<T> field(5, 3, 2, channels);
  Values values(channels);
  for (T &v : field) v = (T)(4 * values.next());
  Kovo<T> eigenvalues, eigenvectors;
  kovo_library::kovo::linalg::eigen_field(field, eigenvalues, eigenvectors);
  // Three channels describe a 2x2 matrix, six a 3x3 one.
  const unsigned int n = channels == 3 ? 2 : 3;
  ASSERT_EQ(eigenvalues.spectrum, n);
  // In 2-D only the first eigenvector is stored, in 3-D the first two; the one left out is
  // perpendicular to those and so known up to its sign.
  ASSERT_EQ(eigenvectors.spectrum, channels == 3 ? 2U : 6U);
  ASSERT_EQ(eigenvalues.width, 5U);
  ASSERT_EQ(eigenvectors.depth, 2U);
  Kovo<T> val, vec;
  for (unsigned int z = 0; z < 2; ++z)
    for (unsigned int y = 0; y < 3; ++y)
      for (unsigned int x = 0; x < 5; ++x) {
        // The comparisons below are exact, so the field and the single matrix must give identical
        // bits; a different but equally accurate formula in one of them would fail here.
        field.get_tensor_at(x, y, z).eigen(val, vec);
        for (unsigned int c = 0; c < n; ++c) EXPECT_EQ(eigenvalues(x, y, z, c), val[c]);
        for (unsigned int c = 0; c < n; ++c) EXPECT_EQ(eigenvectors(x, y, z, c), vec(0, c));
        if (n == 3) {
          for (unsigned int c = 0; c < 3; ++c) EXPECT_EQ(eigenvectors(x, y, z, c + 3), vec(1, c));
        }
      }
}

TEST(TensorField, EveryPixelDecomposed) {
  check_field<float>(3);
  check_field<float>(6);
  check_field<double>(3);
  Kovo<float> a, b;
  // get_tensor_at() accepts four channels, but eigen_field() refuses them.
  EXPECT_THROW(kovo_library::kovo::linalg::eigen_field(Kovo<float>(2, 2, 1, 4, 1.0f), a, b), KovoInstanceException);
}

} // namespace

} // namespace eigen_test
