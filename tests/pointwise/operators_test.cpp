// Pointwise operators: the value each member stores, the cyclic pairing
// with the operand, overlapping operands, and the expression forms with
// their names in messages.
#include <cfloat>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "pointwise_test_util.h"

namespace operators_test {

using namespace kovo_library;
using namespace pointwise_test;

namespace {

// Both function types return a reference, so a test can check that the operation hands back the
// very image it was given.
typedef std::function<Kovo<float> &(Kovo<float> &, const Kovo<float> &)> image_form;
typedef std::function<Kovo<float> &(Kovo<float> &, const char *, KovoList<float> *)> expression_form;

// One operation in its two forms, operand as an image and operand as text. The name is also the
// key that member() looks up, so it must be unique in the table.
struct Member {
  const char *name;      // the name messages give the expression form
  image_form by_image;
  expression_form by_expression;
};

// The table is built on the first call and lives until the program ends, so references to its
// entries stay valid. The lambdas spell out their reference return type because a deduced one
// would be a plain value, and the address checks would then see a copy. The tests that loop over
// the table cover a new entry without further changes.
const std::vector<Member> &members() {
  static const std::vector<Member> all = {
    { "operator+=", [](Kovo<float> &a, const Kovo<float> &b) -> Kovo<float> & { return a += b; },
      [](Kovo<float> &a, const char *e, KovoList<float> *l) -> Kovo<float> & { return a.operator_add(e, l); } },
    { "operator-=", [](Kovo<float> &a, const Kovo<float> &b) -> Kovo<float> & { return a -= b; },
      [](Kovo<float> &a, const char *e, KovoList<float> *l) -> Kovo<float> & { return a.operator_sub(e, l); } },
    { "operator*=", [](Kovo<float> &a, const Kovo<float> &b) -> Kovo<float> & { return a.mul(b); },
      [](Kovo<float> &a, const char *e, KovoList<float> *l) -> Kovo<float> & { return a.operator_mul(e, l); } },
    { "operator/=", [](Kovo<float> &a, const Kovo<float> &b) -> Kovo<float> & { return a.div(b); },
      [](Kovo<float> &a, const char *e, KovoList<float> *l) -> Kovo<float> & { return a.operator_div(e, l); } },
    { "operator%=", [](Kovo<float> &a, const Kovo<float> &b) -> Kovo<float> & { return a %= b; },
      [](Kovo<float> &a, const char *e, KovoList<float> *l) -> Kovo<float> & { return a.operator_mod(e, l); } },
    { "operator&=", [](Kovo<float> &a, const Kovo<float> &b) -> Kovo<float> & { return a &= b; },
      [](Kovo<float> &a, const char *e, KovoList<float> *l) -> Kovo<float> & { return a.operator_and(e, l); } },
    { "operator|=", [](Kovo<float> &a, const Kovo<float> &b) -> Kovo<float> & { return a |= b; },
      [](Kovo<float> &a, const char *e, KovoList<float> *l) -> Kovo<float> & { return a.operator_or(e, l); } },
    { "operator^=", [](Kovo<float> &a, const Kovo<float> &b) -> Kovo<float> & { return a ^= b; },
      [](Kovo<float> &a, const char *e, KovoList<float> *l) -> Kovo<float> & { return a.operator_xor(e, l); } },
    { "operator<<=", [](Kovo<float> &a, const Kovo<float> &b) -> Kovo<float> & { return a <<= b; },
      [](Kovo<float> &a, const char *e, KovoList<float> *l) -> Kovo<float> & { return a.operator_bsl(e, l); } },
    { "operator>>=", [](Kovo<float> &a, const Kovo<float> &b) -> Kovo<float> & { return a >>= b; },
      [](Kovo<float> &a, const char *e, KovoList<float> *l) -> Kovo<float> & { return a.operator_bsr(e, l); } },
    { "pow", [](Kovo<float> &a, const Kovo<float> &b) -> Kovo<float> & { return a.pow(b); },
      [](Kovo<float> &a, const char *e, KovoList<float> *l) -> Kovo<float> & { return a.pow(e, l); } },
    { "rol", [](Kovo<float> &a, const Kovo<float> &b) -> Kovo<float> & { return a.rol(b); },
      [](Kovo<float> &a, const char *e, KovoList<float> *l) -> Kovo<float> & { return a.rol(e, l); } },
    { "ror", [](Kovo<float> &a, const Kovo<float> &b) -> Kovo<float> & { return a.ror(b); },
      [](Kovo<float> &a, const char *e, KovoList<float> *l) -> Kovo<float> & { return a.ror(e, l); } },
    { "min", [](Kovo<float> &a, const Kovo<float> &b) -> Kovo<float> & { return a.min(b); },
      [](Kovo<float> &a, const char *e, KovoList<float> *l) -> Kovo<float> & { return a.min(e, l); } },
    { "max", [](Kovo<float> &a, const Kovo<float> &b) -> Kovo<float> & { return a.max(b); },
      [](Kovo<float> &a, const char *e, KovoList<float> *l) -> Kovo<float> & { return a.max(e, l); } },
    { "minabs", [](Kovo<float> &a, const Kovo<float> &b) -> Kovo<float> & { return a.minabs(b); },
      [](Kovo<float> &a, const char *e, KovoList<float> *l) -> Kovo<float> & { return a.minabs(e, l); } },
    { "maxabs", [](Kovo<float> &a, const Kovo<float> &b) -> Kovo<float> & { return a.maxabs(b); },
      [](Kovo<float> &a, const char *e, KovoList<float> *l) -> Kovo<float> & { return a.maxabs(e, l); } },
    { "operator_eq", [](Kovo<float> &a, const Kovo<float> &b) -> Kovo<float> & { return a.operator_eq(b); },
      [](Kovo<float> &a, const char *e, KovoList<float> *l) -> Kovo<float> & { return a.operator_eq(e, l); } },
    { "operator_neq", [](Kovo<float> &a, const Kovo<float> &b) -> Kovo<float> & { return a.operator_neq(b); },
      [](Kovo<float> &a, const char *e, KovoList<float> *l) -> Kovo<float> & { return a.operator_neq(e, l); } },
    { "operator_lt", [](Kovo<float> &a, const Kovo<float> &b) -> Kovo<float> & { return a.operator_lt(b); },
      [](Kovo<float> &a, const char *e, KovoList<float> *l) -> Kovo<float> & { return a.operator_lt(e, l); } },
    { "operator_le", [](Kovo<float> &a, const Kovo<float> &b) -> Kovo<float> & { return a.operator_le(b); },
      [](Kovo<float> &a, const char *e, KovoList<float> *l) -> Kovo<float> & { return a.operator_le(e, l); } },
    { "operator_gt", [](Kovo<float> &a, const Kovo<float> &b) -> Kovo<float> & { return a.operator_gt(b); },
      [](Kovo<float> &a, const char *e, KovoList<float> *l) -> Kovo<float> & { return a.operator_gt(e, l); } },
    { "operator_ge", [](Kovo<float> &a, const Kovo<float> &b) -> Kovo<float> & { return a.operator_ge(b); },
      [](Kovo<float> &a, const char *e, KovoList<float> *l) -> Kovo<float> & { return a.operator_ge(e, l); } },
  };
  return all;
}

// An unknown name throws, so a misspelt entry in a value table fails the test instead of being
// passed over.
const Member &member(const std::string &name) {
  for (const Member &m : members())
    if (name == m.name) return m;
  throw std::runtime_error("no member " + name);
}

// a (image value) op b (operand value) = expected, from the operators'
// definitions.
struct ValueCase {
  // The name must match an entry of members(). The three numbers are doubles and are narrowed to
  // float when the case runs.
  const char *name;
  double a, b, expected;
};

// 2^63 is one more than the largest signed 64-bit integer, and as a power of two it is exact in
// both float and double.
const double two63 = 9223372036854775808.0;

// Floored modulo follows a - b*floor(a/b): for -1 and 3 that is -1 + 3 = 2, for 5 and -3 it is 5 -
// 6 = -1. For the bitwise members -1 becomes 2^64 - 1, so masking with 255 leaves 255. A shift
// count of 65 acts as 1, and fractions are dropped first, so 16 shifted right by 2.9 gives 4.
TEST(PointwiseValues, EachMemberStoresItsDefinedValue) {
  // The rotations combine two shifts, and the right one drags the sign bit along: -8 rotated left
  // by 2 is -32 | (-8 >> 30) = -32 | -1 = -1, where a pure bit rotation would give another value.
  // In the two NaN cases of min and max the image value is the one that stays: min(NaN, 1) is NaN
  // and max(1, NaN) is 1.
  const ValueCase cases[] = {
    { "operator+=", 1.5, 2.25, 3.75 },
    { "operator-=", 1, 0.25, 0.75 },
    { "operator*=", -3, 0.5, -1.5 },
    { "operator/=", 1, 4, 0.25 },
    { "operator/=", 1, 0, INFINITY },
    { "operator/=", 0, 0, NAN },
    // Floored modulo: the sign of the operand.
    { "operator%=", -1, 3, 2 },
    { "operator%=", 5, -3, -1 },
    { "operator%=", 7.5, 2, 1.5 },
    { "operator%=", 7, INFINITY, 7 },
    { "operator%=", 7, NAN, 7 },
    { "operator%=", INFINITY, 3, 0 },
    { "operator%=", NAN, 3, 0 },
    { "operator%=", 4, 0, NAN },
    // Bitwise on unsigned 64-bit integers.
    { "operator&=", 6, 3, 2 },
    { "operator&=", -1, 255, 255 },
    { "operator&=", 6.9, 3.9, 2 },
    { "operator|=", 5.7, 2.2, 7 },
    { "operator|=", -1, 0, 18446744073709551615.0 },
    { "operator^=", -1, 0, 18446744073709551616.0 },   // 2^64 - 1 rounded to float
    { "operator^=", 5, 1, 4 },
    { "operator&=", two63, two63, two63 },             // 2^63 converts as unsigned
    // Shifts of signed 64-bit integers, counts modulo 64.
    { "operator<<=", 1, 65, 2 },
    { "operator<<=", 3.7, 0, 3 },
    { "operator<<=", 1, 64, 1 },
    { "operator<<=", -3, 2, -12 },
    { "operator>>=", -8, 1, -4 },
    { "operator>>=", -3, 1, -2 },
    { "operator>>=", 16, 2.9, 4 },
    // 32-bit rotations; right shifts copy the sign bit.
    { "rol", 1, 1, 2 },
    { "rol", 1, 31, -2147483648.0 },
    { "rol", -2, 1, -1 },
    { "rol", -8, 2, -1 },
    { "rol", 2.9, 0, 2 },
    { "rol", 5.9, 32, 5 },
    { "rol", 1073741824, 1, -2147483648.0 },
    { "ror", 1, 1, -2147483648.0 },
    { "ror", 6, 1, 3 },
    { "ror", 3, 1, -2147483648.0 },                    // -2147483647 rounded to float
    { "ror", 2.9, 0, 2 },
    // Power in double precision.
    { "pow", -8, 1.0 / 3, NAN },
    { "pow", -2, 3, -8 },
    { "pow", 0, -1, INFINITY },
    { "pow", NAN, 0, 1 },
    { "pow", 1, NAN, 1 },
    { "pow", 2, 0.5, (double)(float)std::sqrt(2.0) },
    // Extremes; equal magnitudes take the operand.
    { "min", 3, 2, 2 },
    { "min", 2, 3, 2 },
    { "min", NAN, 1, NAN },
    { "max", 3, 2, 3 },
    { "max", 1, NAN, 1 },
    { "maxabs", -3, 3, 3 },
    { "maxabs", -4, 3, -4 },
    { "maxabs", 1, -2, -2 },
    { "minabs", 3, -3, -3 },
    { "minabs", -1, 5, -1 },
    { "minabs", 4, -2, -2 },
    // Comparisons store exactly 0 or 1.
    { "operator_eq", 2, 2, 1 },
    { "operator_eq", 2, 3, 0 },
    { "operator_eq", NAN, NAN, 0 },
    { "operator_neq", NAN, NAN, 1 },
    { "operator_neq", -0.0, 0.0, 0 },
    { "operator_neq", 1, 2, 1 },
    { "operator_lt", 1, 2, 1 },
    { "operator_lt", 2, 2, 0 },
    { "operator_le", 2, 2, 1 },
    { "operator_le", 3, 2, 0 },
    { "operator_gt", 3, 2, 1 },
    { "operator_gt", NAN, 2, 0 },
    { "operator_ge", 2, 2, 1 },
    { "operator_ge", 1, 2, 0 },
  };
  for (const ValueCase &c : cases) {
    SCOPED_TRACE(std::string(c.name) + "(" + std::to_string(c.a) + ", " + std::to_string(c.b) + ")");
    Kovo<float> img = image({ c.a });
    const Kovo<float> operand = image({ c.b });
    Kovo<float> &result = member(c.name).by_image(img, operand);
    EXPECT_EQ(&result, &img);
    // The expected value is rounded to float like the stored one, since a double such as 3.7 or
    // the root of 2 would otherwise never match. Several cases expect NaN, so same_values has to
    // accept a NaN where one is expected.
    EXPECT_TRUE(same_values(img, { (double)(float)c.expected }));
  }
}

// The operand supplies x: y=1 with x=0 gives pi/2. With the roles swapped the three results would
// be 0, pi/2 and pi. This member is missing from the table and is tested only here.
TEST(PointwiseValues, Atan2TakesTheImageAsY) {
  Kovo<float> img = image({ 1, 0, -1 });
  img.atan2(image({ 0, 1, 0 }));
  EXPECT_TRUE(same_values(img, { (double)(float)(M_PI / 2), 0, (double)(float)(-M_PI / 2) }));
}

// The counts are chosen to tell 64 bits from 32: 1 rotated left by 32 must give 2^32, where a
// 32-bit rotation would return 1. Here too the right shift copies the sign bit, which is why -2
// rotated left by 1 gives -1.
TEST(PointwiseValues, DoubleImagesRotateOnSixtyFourBits) {
  Kovo<double> img = image<double>({ 1, 1, -2, 6 });
  img.rol(image<double>({ 63, 32, 1, 0 }));
  EXPECT_TRUE(same_values(img, { -two63, 4294967296.0, -1, 6 }));
  Kovo<double> right = image<double>({ 1, 6, 4294967296.0 });
  right.ror(image<double>({ 1, 1, 32 }));
  EXPECT_TRUE(same_values(right, { -two63, 3, 1 }));
  // Subtraction and power stay in double precision.
  Kovo<double> d = image<double>({ 1 });
  // Near 1 a float cannot resolve a step of 1e-12, so a detour through float would leave exactly
  // 1.
  d -= image<double>({ 1e-12 });
  EXPECT_EQ(d.data[0], 1 - 1e-12);
}

// ---- Pairing with the operand ----

TEST(PointwiseImageForm, ShortOperandRepeatsCyclically) {
  // Value k meets operand value k modulo 3: 10-1, 11-2 and 12-3 give 9, then the operand starts
  // again with 13-1 = 12, and the seventh value is 16-1 = 15.
  Kovo<float> img = image({ 10, 11, 12, 13, 14, 15, 16 });
  img -= image({ 1, 2, 3 });
  EXPECT_TRUE(same_values(img, { 9, 9, 9, 12, 12, 12, 15 }));
  Kovo<float> one = image({ 1, 2, 3 });
  one.mul(image({ -2 }));  // a one-value operand acts as a constant
  EXPECT_TRUE(same_values(one, { -2, -4, -6 }));
}

// The surplus values of 100 would win any maximum, so they would show if they were used. The image
// keeps its own size.
TEST(PointwiseImageForm, LongOperandUsesItsFirstValues) {
  Kovo<float> img = image({ 1, 2 });
  img.max(image({ 5, 0, 100, 100 }));
  EXPECT_TRUE(same_values(img, { 5, 2 }));
}

// An empty operand has nothing to repeat, so each member must return before pairing any values,
// and an empty image must not take on the operand's size.
TEST(PointwiseImageForm, EmptyImageOrOperandChangesNothing) {
  for (const Member &m : members()) {
    SCOPED_TRACE(m.name);
    Kovo<float> img = image({ 1, 2 });
    const Kovo<float> empty;
    EXPECT_EQ(&m.by_image(img, empty), &img);
    EXPECT_TRUE(same_values(img, { 1, 2 }));
    Kovo<float> nothing;
    m.by_image(nothing, image({ 3 }));
    EXPECT_TRUE(nothing.is_empty());
  }
}

TEST(PointwiseImageForm, OverlappingOperandIsReadBeforeAnyWrite) {
  // A view of the image itself, shifted by one value: every value meets the
  // operand as it was before the operation.
  Kovo<float> img = image({ 1, 2, 4, 8, 16, 32 });
  // The view covers the values 1 to 5, both included, so it holds 2, 4, 8, 16, 32. The sixth image
  // value wraps round to the view's first, 32 - 2 = 30. Reading the live buffer would find -2
  // there by then and give 34.
  const Kovo<float> shifted = img.get_shared_points(1, 5);
  img -= shifted;
  EXPECT_TRUE(same_values(img, { -1, -2, -4, -8, -16, 30 }));  // last pairs with the old 2

  // One channel of the image as the operand of the whole image.
  Kovo<float> rgb = image({ 1, 2, 3, 4, 5, 6 }, 2, 1, 1, 3);
  // The first channel holds 1 and 2 and repeats over the three channels. If it were read live, its
  // second value would already be 4 when the later channels use it, giving 16 and 24 in place of 8
  // and 12.
  const Kovo<float> red = rgb.get_shared_channel(0);
  rgb.mul(red);
  EXPECT_TRUE(same_values(rgb, { 1, 4, 3, 8, 5, 12 }));

  // The image itself.
  Kovo<float> self = image({ 3, -2 });
  self.mul(self);
  EXPECT_TRUE(same_values(self, { 9, 4 }));
}

// The view has no memory of its own, so the sums must appear in the image behind it. An operation
// that gave the view a new buffer would leave that image at 3 and 4.
TEST(PointwiseImageForm, SharedInstanceKeepsItsBuffer) {
  Kovo<float> whole = image({ 1, 2, 3, 4 });
  Kovo<float> view = whole.get_shared_points(2, 3);
  view += image({ 10 });
  EXPECT_TRUE(view.is_shared);
  EXPECT_TRUE(same_values(whole, { 1, 2, 13, 14 }));
}

// ---- Expression forms ----

TEST(PointwiseExpressionForm, MatchesTheImageFormWithTheFilledOperand) {
  // The expression form with "x%4-1.5" must equal the image form with the
  // operand holding those values.
  for (const Member &m : members()) {
    SCOPED_TRACE(m.name);
    Kovo<float> by_expr = image({ -3, -1, 0, 2, 5.5, 7 });
    // The copy is made before either form runs, so both start from the same values.
    Kovo<float> by_img = by_expr;
    // For x from 0 to 5, x%4 is 0, 1, 2, 3, 0, 1, and taking away 1.5 gives these six values.
    // Negative and fractional operands also bring in results such as the NaN of pow(-3, -1.5).
    const Kovo<float> operand = image({ -1.5, -0.5, 0.5, 1.5, -1.5, -0.5 });
    EXPECT_EQ(&m.by_expression(by_expr, "x%4-1.5", nullptr), &by_expr);
    m.by_image(by_img, operand);
    EXPECT_TRUE(same_values(by_expr, values_of(by_img)));
  }
}

// The list repeats along the image: 10-1, 10-2, 10-1 and so on. The single "2" acts as a constant
// for all four comparisons.
TEST(PointwiseExpressionForm, ValueListRepeatsOverTheImage) {
  Kovo<float> img(5, 1, 1, 1, 10.0f);
  img.operator_sub("1,2", nullptr);
  EXPECT_TRUE(same_values(img, { 9, 8, 9, 8, 9 }));
  Kovo<float> cmp = image({ 1, 2, 3, 4 });
  cmp.operator_ge("2", nullptr);
  EXPECT_TRUE(same_values(cmp, { 0, 1, 1, 1 }));
}

TEST(PointwiseExpressionForm, ErrorsNameTheOperatorAndLeaveTheImage) {
  for (const Member &m : members()) {
    SCOPED_TRACE(m.name);
    Kovo<float> img = image({ 1, 2, 3 });
    try {
      m.by_expression(img, "1,,2", nullptr);
      ADD_FAILURE() << "no exception";
    } catch (KovoArgumentException &e) {
      // The message belongs to the copy being filled: its instance part
      // differs from this image's, the method name is the operator's.
      const std::string text = e.what();
      // Only the end of the message is compared, because the part before the type name describes a
      // temporary copy that the test cannot reach.
      const std::string tail = std::string("Kovo<float>::") + m.name + "(): Invalid sequence of filling values '1,,2'.";
      // This must come before the subtraction below, which is unsigned and would wrap round for a
      // message shorter than the tail. ASSERT leaves the test at once.
      ASSERT_GE(text.size(), tail.size());
      EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
    }
    // A direct fill with this list would already have stored the 1. Here that partial result stays
    // in the copy, and the image is changed only once the whole operand is known.
    EXPECT_TRUE(same_values(img, { 1, 2, 3 }));
    // A formula that does not compile and is no list.
    EXPECT_THROW(m.by_expression(img, "x+(", nullptr), KovoArgumentException);
    EXPECT_TRUE(same_values(img, { 1, 2, 3 }));
  }
}

// x counts from the start of the view, so its two values become 2+0 and 3+100. If the copy shared
// the view's memory, filling it would overwrite 2 and 3 before they were added, leaving 0 and 200.
TEST(PointwiseExpressionForm, SharedInstanceGetsAnUnsharedCopyFilled) {
  Kovo<float> whole = image({ 1, 2, 3, 4 });
  Kovo<float> view = whole.get_shared_points(1, 2);
  view.operator_add("x*100", nullptr);
  EXPECT_TRUE(same_values(whole, { 1, 2, 103, 4 }));
}

class PointwiseExpressionReads : public ::testing::Test {
protected:
  void SetUp() override {
    // The tests of this fixture are skipped, not failed, when expressions have no access to the
    // image.
    if (!expressions_read_images()) GTEST_SKIP() << "expressions cannot read images yet";
  }
};

TEST_F(PointwiseExpressionReads, ExpressionReadsTheUnchangedImage) {
  Kovo<float> img = image({ 1, 2, 3, -4 });
  img.operator_mul("i", nullptr);  // squares: i is read before any change
  EXPECT_TRUE(same_values(img, { 1, 4, 9, 16 }));
  Kovo<float> neighbours = image({ 1, 2, 3 });
  // The third value is 3 + 2 = 5, using the old neighbour. With the neighbour already updated to 3
  // it would be 6.
  neighbours.operator_add("x ? i(x-1) : 0", nullptr);  // the old left neighbour
  EXPECT_TRUE(same_values(neighbours, { 1, 3, 5 }));
}

} // namespace

} // namespace operators_test
