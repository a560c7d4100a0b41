// Pixel-type conversions: the value rule of each direction through all five
// converting forms, and the buffer and sharing rules of the converting assigns.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "library/kovo.h"
#include "tests/core/core_test_util.h"

namespace convert_test {

using namespace kovo_library;

// Stricter than == for floating point: two NaNs count as equal, while 0.0 and -0.0 differ, so a
// conversion that loses the sign of zero is caught.
template<typename T> bool same_value(T a, T b) {
  if constexpr (std::is_floating_point<T>::value) {
    if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
    return a == b && std::signbit(a) == std::signbit(b);
  } else return a == b;
}

// Converts 'value' from t to T through every converting form and checks each result.
template<typename T, typename t> void check(t value, T expected, int line) {
  // Failures are reported inside this helper, so the trace names the table row and the two pixel
  // types.
  SCOPED_TRACE(::testing::Message() << "line " << line << ": " << kovo::type_name<t>() << " -> "
                                    << kovo::type_name<T>());
  const t values[3] = {value, value, value};
  const Kovo<t> src(values, 3, 1, 1, 1);
  const Kovo<T> by_ctor(src);
  const Kovo<T> by_values_ctor(values, 3, 1, 1, 1);
  // Starts with four values, so the assign has to resize to three; `by_values_assign` below starts
  // empty instead.
  Kovo<T> by_assign(2, 2, 1, 1);
  by_assign.assign(src);
  Kovo<T> by_values_assign;
  by_values_assign.assign(values, 3, 1, 1, 1, false);
  // An owning copy is given up to the move, which leaves `src` whole for the other forms.
  Kovo<t> moved(src, false);
  Kovo<T> by_move;
  moved.move_to(by_move);
  EXPECT_TRUE(moved.is_empty());
  const Kovo<T> *const results[] = {&by_ctor, &by_values_ctor, &by_assign, &by_values_assign, &by_move};
  for (const Kovo<T> *img : results) {
    // An ASSERT, because the loop below would read past the end of a shorter image.
    ASSERT_EQ(img->width, 3u);
    EXPECT_FALSE(img->is_shared);
    // The unary plus promotes the character types to int, so that a failure prints numbers and not
    // raw bytes.
    for (std::size_t k = 0; k < 3; ++k) EXPECT_TRUE(same_value((*img)[k], expected)) << +(*img)[k] << " vs " << +expected;
  }
}
// The target type comes first, the source type second. The value is cast to the source type before
// the conversion under test, so 200 given as char enters it as -56.
#define CHECK_CONVERSION(T, t, value, expected) check<T, t>((t)(value), (T)(expected), __LINE__)

// Mode 0 keeps the library's messages silent for the life of each test, including those of the
// exceptions that the tests provoke.
struct Quiet : ::testing::Test {
  core_test::CapturedOutput out{0};
};
using Conversion = Quiet;

TEST_F(Conversion, ValueRulesOfThePairsInUse) {
  const float inf = std::numeric_limits<float>::infinity();
  // Integers and bytes into floating point.
  CHECK_CONVERSION(float, unsigned char, 200, 200.0f);
  CHECK_CONVERSION(float, char, 200, -56.0f); // char is signed
  CHECK_CONVERSION(float, char, -128, -128.0f);
  CHECK_CONVERSION(float, char, 127, 127.0f);
  // 2^24 + 1 lies halfway between the floats 16777216 and 16777218; the tie goes to the even one,
  // 16777216.
  CHECK_CONVERSION(float, unsigned int, 16777217u, 16777216.0f);
  CHECK_CONVERSION(float, unsigned int, 16777219u, 16777220.0f); // tie to even
  // A float has 24 significant bits, so 2^32 - 1 rounds up to 2^32; the double in the next row
  // holds it exactly.
  CHECK_CONVERSION(float, unsigned int, 4294967295u, 4294967296.0f);
  CHECK_CONVERSION(double, unsigned int, 4294967295u, 4294967295.0);
  // 2^53 + 1 is the first positive integer that a double cannot hold; the tie goes down to 2^53.
  CHECK_CONVERSION(double, kovo_int64, (((kovo_int64)1 << 53) + 1), 9007199254740992.0);
  CHECK_CONVERSION(float, bool, true, 1.0f);
  CHECK_CONVERSION(double, bool, false, 0.0);
  // Between floating-point types.
  CHECK_CONVERSION(double, float, 0.1f, 0.100000001490116119384765625);
  CHECK_CONVERSION(float, double, 0.1, 0.1f);
  CHECK_CONVERSION(float, double, 1.0 + 0x1p-24, 1.0f); // tie to even
  // Halfway between 1 + 2^-23 and 1 + 2^-22; here the even neighbour is the upper one, so this tie
  // rounds up.
  CHECK_CONVERSION(float, double, 1.0 + 3 * 0x1p-24, 1.0f + 0x1p-22f);
  CHECK_CONVERSION(float, double, 1e300, inf);
  CHECK_CONVERSION(float, double, -1e300, -inf);
  CHECK_CONVERSION(float, double, -0.0, -0.0f);
  CHECK_CONVERSION(float, double, std::nan(""), std::nanf(""));
  // Floating point into integers: truncation toward zero.
  CHECK_CONVERSION(char, float, 65.9f, 65);
  CHECK_CONVERSION(char, float, -65.9f, -65);
  CHECK_CONVERSION(unsigned char, float, 255.0f, 255);
  CHECK_CONVERSION(unsigned char, float, 2.7f, 2);
  // Truncation gives 0, which fits the unsigned type although the value itself is negative.
  CHECK_CONVERSION(unsigned char, float, -0.5f, 0);
  CHECK_CONVERSION(unsigned short, float, 65535.9f, 65535);
  // 2^32 - 256, the largest float below 2^32 and so the largest that still fits.
  CHECK_CONVERSION(unsigned int, float, 4294967040.0f, 4294967040u);
  CHECK_CONVERSION(int, double, -2.7, -2);
  // As a float the literal is 2^64 - 2^40, the largest float below 2^64.
  CHECK_CONVERSION(kovo_uint64, float, 1.8446743e19f, 18446742974197923840ull);
  // The literal is already rounded to -2^53 as a double, before any conversion by the library.
  CHECK_CONVERSION(kovo_int64, double, -9007199254740993.0, -9007199254740992LL);
  // Below the range of short, but its truncated value -32768 is just inside.
  CHECK_CONVERSION(short, double, -32768.99, -32768);
  // To bool the rule is "not zero", not truncation, which would turn 0.25 into false.
  CHECK_CONVERSION(bool, float, 0.25f, true);
  CHECK_CONVERSION(bool, double, 0.0, false);
  // Between integer types.
  CHECK_CONVERSION(unsigned char, char, -1, 255);
  CHECK_CONVERSION(unsigned char, char, 127, 127);
  CHECK_CONVERSION(unsigned char, char, -128, 128);
  CHECK_CONVERSION(char, unsigned char, 200, -56);
  CHECK_CONVERSION(unsigned short, bool, true, 1);
  CHECK_CONVERSION(bool, int, -5, true);
  CHECK_CONVERSION(kovo_int64, unsigned int, 4294967295u, 4294967295LL);
}

TEST_F(Conversion, OutOfRangeFloatingValuesNeverCrash) {
  // Not fixed by the rules: only checked to be defined and repeatable.
  const float values[] = {std::nanf(""), std::numeric_limits<float>::infinity(), -1e30f, 1e30f, -56.0f};
  const Kovo<float> src(values, 5, 1, 1, 1);
  // Two separate conversions of one source, compared value by value below. Index 0 holds NaN, 1
  // infinity, 2 and 3 the values of size 1e30, and 4 holds -56.
  const Kovo<unsigned char> a(src), b(src);
  const Kovo<kovo_uint64> c(src);
  const Kovo<int> d(src);
  for (unsigned int k = 0; k < 5; ++k) EXPECT_EQ(a[k], b[k]);
  EXPECT_EQ(a[0], 0);
  EXPECT_EQ(c[0], 0u);
  // Towards int the values saturate: infinity gives the largest int and -1e30 the smallest.
  EXPECT_EQ(d[1], std::numeric_limits<int>::max());
  EXPECT_EQ(d[2], std::numeric_limits<int>::min());
  EXPECT_EQ(a[4], 200) << "a text byte stored as a float comes back as the same byte";
}

TEST_F(Conversion, SharedSourceGivesAnOwningCopy) {
  unsigned char bytes[6] = {1, 2, 3, 250, 5, 6};
  // The last argument makes the image share `bytes` without a copy, which is why the pointer check
  // below can name the array itself.
  const Kovo<unsigned char> owner(bytes, 6, 1, 1, 1, true);
  // Both ends count, so points 2 to 4 are the three values 3, 250 and 5.
  const Kovo<unsigned char> view = owner.get_shared_points(2, 4);
  const Kovo<float> f(view);
  EXPECT_FALSE(f.is_shared);
  EXPECT_EQ(f.width, 3u);
  EXPECT_EQ(f[1], 250.0f);
  EXPECT_TRUE(view.is_shared);
  EXPECT_EQ(view.data, bytes + 2);
  EXPECT_EQ(bytes[3], 250);
}

TEST_F(Conversion, ConvertingAssignReusesTheBufferAndWritesThroughViews) {
  Kovo<double> d(4, 4, 1, 1);
  for (unsigned int k = 0; k < 16; ++k) d[k] = k + 0.5;
  // 2 x 8 and 4 x 4 both hold 16 values, so only the dimensions have to change.
  Kovo<float> target(2, 8, 1, 1, 0.0f);
  float *const data = target.data;
  target.assign(d);
  EXPECT_EQ(target.data, data) << "same count: buffer kept";
  EXPECT_EQ(target.width, 4u);
  EXPECT_EQ(target[15], 15.5f);

  Kovo<float> owner(16, 1, 1, 1, 0.0f);
  Kovo<float> view16 = owner.get_shared();
  view16.assign(d);
  EXPECT_TRUE(view16.is_shared);
  EXPECT_EQ(view16.data, owner.data);
  EXPECT_EQ(owner[7], 7.5f);
  EXPECT_EQ(view16.width, 4u);

  // Points 0 to 14 are 15 values, one too few for the 16 of `d`. A view cannot get a larger
  // buffer, so the assign throws and the view keeps its width.
  Kovo<float> view15 = owner.get_shared_points(0, 14);
  try {
    view15.assign(d);
    FAIL();
  } catch (KovoArgumentException &e) {
    EXPECT_EQ(std::string(e.what()),
              "[instance(15,1,1,1," + core_test::pointer_text(owner.data) +
                ",shared)] Kovo<float>::assign(): Invalid assignment request of shared instance from specified image "
                "(4,4,1,1).");
  }
  EXPECT_EQ(view15.width, 15u);
}

TEST_F(Conversion, SharingAConvertedBufferIsRefused) {
  const float values[4] = {1, 2, 3, 4};
  Kovo<unsigned char> img(2, 1, 1, 1, (unsigned char)9);
  // Taken before the call, since the prefix holds the size and data pointer that the message is
  // expected to show.
  const std::string inst = kovo::image_prefix(img);
  try {
    // Floats cannot be viewed as bytes without a conversion, so a request to share them is an
    // error rather than a silent copy. The checks after the catch show that the image is left as
    // it was.
    img.assign(values, 4, 1, 1, 1, true);
    FAIL();
  } catch (KovoArgumentException &e) {
    EXPECT_EQ(std::string(e.what()),
              inst + "assign(): Invalid assignment request of shared instance from (float*) buffer(pixel types are "
                     "different).");
  }
  EXPECT_EQ(img.width, 2u);
  EXPECT_EQ(img[1], 9);
  EXPECT_FALSE(img.is_shared);
}

TEST_F(Conversion, ConvertingMoveEmptiesTheSource) {
  Kovo<float> f(3, 1, 1, 1, 65.0f);
  Kovo<unsigned char> u(7, 1, 1, 1, (unsigned char)1);
  EXPECT_EQ(&f.move_to(u), &u);
  EXPECT_TRUE(f.is_empty());
  EXPECT_EQ(f.data, nullptr);
  EXPECT_EQ(u.width, 3u);
  EXPECT_EQ(u[2], 65);
  Kovo<float> empty;
  // Moving an empty image empties the target too; its three old values do not survive.
  empty.move_to(u);
  EXPECT_TRUE(u.is_empty());
}

TEST_F(Conversion, EmptySourcesGiveEmptyImages) {
  const Kovo<double> empty;
  EXPECT_TRUE(Kovo<float>(empty).is_empty());
  Kovo<char> c(5, 1, 1, 1, 'x');
  c.assign(Kovo<float>());
  EXPECT_TRUE(c.is_empty());
  Kovo<unsigned char> u(5, 1, 1, 1, (unsigned char)1);
  // A null buffer counts as an empty source even though the sizes given with it are not zero.
  u.assign((const char *)nullptr, 5, 1, 1, 1, false);
  EXPECT_TRUE(u.is_empty());
  // The count of 4 takes in the terminating zero of the literal, found again at index 3.
  const Kovo<unsigned char> text("abc", 4);
  EXPECT_EQ(text.width, 4u);
  EXPECT_EQ(text.height, 1u);
  EXPECT_EQ(text[3], 0);
  EXPECT_EQ(text[0], 'a');
}

TEST_F(Conversion, SizeChecksUseTheTargetType) {
  // 2^61 values of char fit; as doubles their byte count overflows.
  const char c = 0;
  Kovo<double> d;
  try {
    // 2^16 * 2^16 * 2^16 * 2^13 = 2^61 values; at 8 bytes each that makes 2^64, one more than a
    // 64-bit size_t holds. `c` is a single char, so the size must be refused before any value is
    // read.
    d.assign(&c, 65536, 65536, 65536, 8192, false);
    FAIL();
  } catch (KovoArgumentException &e) {
    EXPECT_STREQ(e.what(), "Kovo<double>::safe_size(): Specified size (65536,65536,65536,8192) overflows 'size_t'.");
  }
  EXPECT_TRUE(d.is_empty());
}

} // namespace convert_test
