// The matrix product and the in-place matrix multiply and divide: result
// shapes, the written-out small paths against the general path (products
// widened to double or formed in the pixel type), accumulation in double,
// B's first slice and channel, and the argument errors.
#include <cmath>

#include "linalg_test_util.h"

namespace product_test {

using namespace linalg_test;
using kovo_library::KovoArgumentException;
using kovo_library::KovoInstanceException;

namespace {

struct shape_case {
  unsigned int aw, ah, bw, bh, rw, rh;
};

TEST(MatrixProduct, ShapesAndValuesAgainstAnIndependentProduct) {
  const shape_case cases[] = {
    { 3, 1, 1, 3, 1, 1 },   // row times column: the dot product
    { 2, 3, 4, 2, 4, 3 },   // general shape
    { 3, 3, 1, 3, 1, 3 },   // square times vector
    { 1, 1, 1, 1, 1, 1 },   // scalar
    { 1, 4, 5, 1, 5, 4 },   // outer product
    { 4, 4, 4, 4, 4, 4 },   // square times square
    { 2, 2, 7, 2, 7, 2 },   // square times n-row matrix
    { 3, 3, 11, 3, 11, 3 }, // square times n-row matrix, more columns than a vector holds
    { 5, 5, 5, 5, 5, 5 },   // square beyond the written-out sizes
    { 37, 19, 23, 37, 23, 19 }, // tiles with remainders in rows and columns
    { 64, 9, 1, 64, 1, 9 },  // matrix times long vector
    { 70, 1, 1, 70, 1, 1 },  // long dot product
    { 600, 6, 9, 600, 9, 6 }, // long sums in several runs
  };
  Values values(7);
  for (const shape_case &c : cases) {
    SCOPED_TRACE(testing::Message() << c.aw << "x" << c.ah << " * " << c.bw << "x" << c.bh);
    const Kovo<float> A = values.matrix<float>(c.aw, c.ah), B = values.matrix<float>(c.bw, c.bh);
    const Kovo<float> C = A * B;
    const Kovo<double> expected = reference_product(A, B);
    EXPECT_TRUE(near(C, c.rw, c.rh, std::vector<double>(expected.begin(), expected.end()), 2e-6 * c.aw));
    const Kovo<double> Ad(A), Bd(B);
    EXPECT_TRUE(near(Ad * Bd, c.rw, c.rh, std::vector<double>(expected.begin(), expected.end()), 1e-13 * c.aw));
  }
}

// a = 1 + 2^-12 and b = 1 + 2^-13: their product needs 26 bits, so a float
// product loses the 2^-25 that a product of widened factors keeps.
TEST(MatrixProduct, SmallPathsWidenTheFactorsWhereTheGeneralPathRoundsEachProduct) {
  const double a = 1 + std::ldexp(1.0, -12), b = 1 + std::ldexp(1.0, -13), lost = std::ldexp(1.0, -25);
  const double minus_ab = -(1 + std::ldexp(1.0, -12) + std::ldexp(1.0, -13));
  // Dot product (1 x 2 times 2 x 1): widened.
  EXPECT_EQ((matrix({ { a, minus_ab } }) * column({ b, 1 }))[0], (float)lost);
  // Square 2 x 2 times a vector: widened.
  EXPECT_EQ((matrix({ { a, minus_ab }, { 0, 1 } }) * column({ b, 1 }))[0], (float)lost);
  // Square 2 x 2 times a 2 x 3 matrix: widened, column by column.
  const Kovo<float> wide = matrix({ { a, minus_ab }, { 0, 1 } }) * matrix({ { b, b, b }, { 1, 1, 1 } });
  EXPECT_EQ(wide[0], (float)lost);
  EXPECT_EQ(wide[2], (float)lost);
  // General shape (3 rows, 2 columns): each product rounded to float first.
  const Kovo<float> general = matrix({ { a, minus_ab }, { 0, 1 }, { 1, 0 } }) * column({ b, 1 });
  EXPECT_EQ(general[0], 0.0f);
  // The same general shape on doubles keeps everything.
  const Kovo<double> general_d =
    matrix<double>({ { a, minus_ab }, { 0, 1 }, { 1, 0 } }) * column<double>({ b, 1 });
  EXPECT_EQ(general_d[0], a * b + minus_ab);
}

TEST(MatrixProduct, TermsAreAccumulatedInDouble) {
  // 2^25 ones: a float accumulator would stop at 2^24. All operands are
  // views of one buffer of ones.
  const unsigned int n = 1U << 25, m = (1U << 24) + 2;
  const Kovo<float> ones(n + 4, 1, 1, 1, 1.0f);
  const Kovo<float> row(ones.data, n, 1, 1, 1, true), col(ones.data, 1, n, 1, 1, true);
  EXPECT_EQ((row * col)[0], 33554432.0f);
  // The general path too: two rows of 2^24 + 2 ones times a column of ones.
  const Kovo<float> rows(ones.data, m, 2, 1, 1, true), col2(ones.data, 1, m, 1, 1, true);
  const Kovo<float> C = rows * col2;
  EXPECT_EQ(C[0], (float)m);
  EXPECT_EQ(C[1], (float)m);
}

TEST(MatrixProduct, OnlyTheFirstSliceAndChannelOfBTakePart) {
  const Kovo<float> A = matrix({ { 1, 2, 3 }, { 0, 1, 0 }, { 2, 0, 1 } });
  Kovo<float> B(1, 3, 1, 3, 100.0f);
  B[0] = 1;
  B[1] = 2;
  B[2] = 3;
  EXPECT_TRUE(near(A * B, 1, 3, { 14, 2, 5 }, 0));
  Kovo<float> deep(4, 3, 2, 1, 7.0f);
  for (unsigned int k = 0; k < 12; ++k) deep[k] = (float)k;
  const Kovo<float> general = matrix({ { 1, 0, 0 }, { 0, 0, 1 } }) * deep;
  EXPECT_TRUE(near(general, 4, 2, { 0, 1, 2, 3, 8, 9, 10, 11 }, 0));
}

TEST(MatrixProduct, InvalidShapesThrowNamingBothImages) {
  char tail[128];
  const Kovo<float> deep(3, 3, 2, 1, 1.0f), vector3(1, 3, 1, 1, 1.0f);
  std::snprintf(tail, sizeof(tail), "(1,3,1,1,%p).", (const void *)vector3.data);
  EXPECT_EQ(message_of([&] { return deep * vector3; }),
            instance_part(deep) + "operator*(): Invalid multiplication of instance by specified matrix " + tail);
  const Kovo<float> A(3, 2, 1, 1, 1.0f), B(3, 2, 1, 1, 1.0f);
  std::snprintf(tail, sizeof(tail), "(3,2,1,1,%p).", (const void *)B.data);
  EXPECT_EQ(message_of([&] { return A * B; }),
            instance_part(A) + "operator*(): Invalid multiplication of instance by specified matrix " + tail);
  EXPECT_THROW(A * B, KovoArgumentException);
  const Kovo<float> empty;
  EXPECT_THROW(empty * empty, KovoArgumentException);
}

TEST(MatrixProduct, InPlaceMultiplyAndDivide) {
  Kovo<float> M = matrix({ { 1, 2 }, { 3, 4 }, { 5, 6 } });
  M *= matrix({ { 0, 1 }, { 1, 0 } });
  EXPECT_TRUE(near(M, 2, 3, { 2, 1, 4, 3, 6, 5 }, 0));
  M /= matrix({ { 1, 0 }, { 0, 1 } });
  EXPECT_TRUE(near(M, 2, 3, { 2, 1, 4, 3, 6, 5 }, 0));
  // M * B^-1 with B = [[2, 0], [1, 1]], B^-1 = [[0.5, 0], [-0.5, 1]]; B keeps its values.
  const Kovo<float> B = matrix({ { 2, 0 }, { 1, 1 } });
  M /= B;
  EXPECT_TRUE(near(M, 2, 3, { 0.5, 1, 0.5, 3, 0.5, 5 }, 1e-6));
  EXPECT_TRUE(near(B, 2, 2, { 2, 0, 1, 1 }, 0));
  // A B that is not square fails in the inversion of its copy.
  const Kovo<float> before(M);
  const std::string msg = message_of([&] { M /= Kovo<float>(2, 3, 1, 1, 1.0f); });
  EXPECT_NE(msg.find("Kovo<float>::invert(): Instance is not a square matrix."), std::string::npos) << msg;
  EXPECT_EQ(max_difference(M, before), 0);
  // A product of another value count cannot go into a shared view.
  Kovo<float> storage = matrix({ { 1, 2 }, { 3, 4 } });
  Kovo<float> view(storage.data, 2, 2, 1, 1, true);
  EXPECT_THROW(view *= column({ 1, 1 }), KovoArgumentException);
  EXPECT_TRUE(near(storage, 2, 2, { 1, 2, 3, 4 }, 0));
  view *= matrix({ { 1, 1 }, { 0, 1 } });
  EXPECT_TRUE(near(storage, 2, 2, { 1, 3, 3, 7 }, 0));
}

} // namespace

} // namespace product_test
