// Small matrix services: the identity matrix, the trace and the cross
// product.
#include "linalg_test_util.h"

namespace matrix_utils_test {

using namespace linalg_test;
using kovo_library::KovoArgumentException;
using kovo_library::KovoInstanceException;

namespace {

TEST(IdentityMatrix, SquareOfTheLargerSide) {
  // The sides 2 and 3 give a 3x3 result, and none of the old fives survive.
  Kovo<float> m(2, 3, 1, 1, 5.0f);
  m.identity_matrix();
  EXPECT_TRUE(near(m, 3, 3, { 1, 0, 0, 0, 1, 0, 0, 0, 1 }, 0));
  // A shared view of that size is written through.
  Kovo<double> storage(2, 2, 1, 1, 7.0);
  Kovo<double> view(storage.data, 2, 2, 1, 1, true);
  view.identity_matrix();
  EXPECT_TRUE(near(storage, 2, 2, { 1, 0, 0, 1 }, 0));
  // A 4x1 view would have to grow to 4x4, which is 16 values, and a shared view cannot be resized
  // over a buffer of 4.
  Kovo<double> other(storage.data, 4, 1, 1, 1, true);
  EXPECT_THROW(other.identity_matrix(), KovoArgumentException);
}

TEST(Trace, DiagonalOfTheWidth) {
  EXPECT_EQ(matrix<double>({ { 1, 2 }, { 3, 4 } }).trace(), 5);
  EXPECT_EQ(matrix<double>({ { 1, 2, 3 }, { 4, 5, 6 }, { 7, 8, 9 } }).trace(), 15);
  // The height is not consulted, and nothing past the buffer is read.
  EXPECT_EQ(matrix<double>({ { 1, 2 }, { 3, 4 }, { 5, 6 } }).trace(), 5);
  // The diagonal advances by width + 1 = 4 values, so only the first of these three lies inside
  // the buffer.
  EXPECT_EQ(matrix<double>({ { 2, 7, 9 } }).trace(), 2);
  const Kovo<double> empty;
  EXPECT_EQ(message_of([&] { empty.trace(); }), instance_part(empty) + "trace(): Empty instance.");
}

TEST(Cross, ThreeDimensionalVectors) {
  Kovo<double> a = column<double>({ 1, 0, 0 });
  a.cross(column<double>({ 0, 1, 0 }));
  EXPECT_TRUE(near(a, 1, 3, { 0, 0, 1 }, 0));
  Kovo<double> b = column<double>({ 2, 3, 4 });
  b.cross(column<double>({ 5, 6, 7 }));
  // (3 * 7 - 4 * 6, 4 * 5 - 2 * 7, 2 * 6 - 3 * 5) = (-3, 6, -3); swapping the operands would flip
  // the signs.
  EXPECT_TRUE(near(b, 1, 3, { -3, 6, -3 }, 0));
  // Three values are not enough: a vector must be one column of three rows.
  const Kovo<double> row(3, 1, 1, 1, 1.0);
  char tail[128];
  std::snprintf(tail, sizeof(tail), "(3,1,1,1,%p) are not 3D vectors.", (const void *)row.data);
  EXPECT_EQ(message_of([&] { b.cross(row); }),
            instance_part(b) + "cross(): Instance and/or specified image " + tail);
  Kovo<double> short_column = column<double>({ 1, 2 });
  EXPECT_THROW(short_column.cross(b), KovoInstanceException);
}

} // namespace

} // namespace matrix_utils_test
