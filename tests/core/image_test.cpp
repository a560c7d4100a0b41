// The image class core: sizes and the size check, construction, the assign
// family and its buffer reuse, moves, shared views and allocation failures.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numeric>
#include <vector>

#include "library/core/image_impl.h"
#include "library/kovo.h"
#include "tests/core/core_test_util.h"

namespace image_test {

using namespace kovo_library;
using core_test::CapturedOutput;
using core_test::pointer_text;

// Checks the image class mostly with small ramp images, where a pixel's value is also its index in
// the buffer, so reading one value shows which element a view, copy or move reached. Buffer
// pointers saved before a call then tell reuse from copying. Failing calls go through message_of,
// and their text is compared in full with a prefix that instance builds from the image's own
// sizes, pointer and shared flag. The fixture captures output around each test.
template<typename T> void expect_empty(const Kovo<T> &img, const char *what) {
  EXPECT_EQ(img.width, 0u) << what;
  EXPECT_EQ(img.height, 0u) << what;
  EXPECT_EQ(img.depth, 0u) << what;
  EXPECT_EQ(img.spectrum, 0u) << what;
  EXPECT_EQ(img.data, nullptr) << what;
  EXPECT_FALSE(img.is_shared) << what;
  EXPECT_TRUE(img.is_empty()) << what;
}

// Compares the four sizes only. Callers check the pointer and the shared flag separately, because
// the same sizes can belong to an owned buffer or to a view.
template<typename T> void expect_sizes(const Kovo<T> &img, unsigned int w, unsigned int h, unsigned int d,
                                       unsigned int s) {
  EXPECT_EQ(img.width, w);
  EXPECT_EQ(img.height, h);
  EXPECT_EQ(img.depth, d);
  EXPECT_EQ(img.spectrum, s);
}

// 0, 1, 2, ... in index order.
Kovo<float> ramp(unsigned int w, unsigned int h = 1, unsigned int d = 1, unsigned int s = 1) {
  Kovo<float> img(w, h, d, s);
  // Stores the linear index, so ramp(5, 2) holds 9 at (4, 1), from 4 + 5 * 1. The float cast is
  // exact for the small images used here.
  for (std::size_t k = 0; k < img.size(); ++k) img[k] = (float)k;
  return img;
}

// Rebuilds the prefix of an error message from the image as it is at the time of the call. Where
// it stands beside message_of in one EXPECT_EQ, the two may run in either order, so this only
// works if the refused call leaves the image unchanged. The type argument changes the printed name
// only.
std::string instance(const Kovo<float> &img, const char *type = "float") {
  return "[instance(" + std::to_string(img.width) + "," + std::to_string(img.height) + "," +
         std::to_string(img.depth) + "," + std::to_string(img.spectrum) + "," + pointer_text(img.data) + "," +
         (img.is_shared ? "" : "non-") + "shared)] Kovo<" + type + ">::";
}

// Catches by reference to KovoException, so argument and instance errors both arrive here. An
// exception of another kind passes through and fails the test.
template<typename F> std::string message_of(F &&f) {
  try {
    f();
  } catch (KovoException &e) {
    return e.what();
  }
  // Differs from every expected message, so a call that fails to throw shows up as a readable
  // mismatch.
  return "(no exception)";
}

struct Quiet : ::testing::Test {
  // As a fixture member it is built before each test body and destroyed after it. The test that
  // expects a warning makes its own local capture with 1 instead.
  CapturedOutput out{0};
};
using ImageCore = Quiet;

TEST_F(ImageCore, LayoutAndAccessors) {
  Kovo<float> img = ramp(4, 3, 2, 2);
  EXPECT_EQ(img.size(), 48u);
  // x fastest, then y, z and the channel.
  EXPECT_EQ(img.offset(1, 2, 1, 1), 1u + 4 * (2 + 3 * (1 + 2 * 1)));
  // Both sides are 45, from 1 + 4 * (2 + 3 * (1 + 2 * 1)), which ties the pixel operator to
  // offset() as well as to the ramp.
  EXPECT_EQ(img(1, 2, 1, 1), (float)img.offset(1, 2, 1, 1));
  EXPECT_EQ(img(3), 3.0f);
  // The end pointer lies one past the last value, so the distance equals size(), while back()
  // reads index 47.
  EXPECT_EQ(img.end() - img.begin(), 48);
  EXPECT_EQ(img.back(), 47.0f);
  EXPECT_EQ(Kovo<double>::pixel_type(), std::string("double"));
  EXPECT_EQ(Kovo<kovo_uint64>::pixel_type(), std::string("unsigned int64"));
  EXPECT_EQ(Kovo<kovo_int64>::pixel_type(), std::string("int64"));
}

TEST_F(ImageCore, PixelTypeNamesAndElementSizes) {
  // Pairs each actual name and size with the expected one, so one loop covers all types. The
  // std::pair row is about the name given to a type without one of its own; its two sizes are
  // plain literals.
  struct Row { const char *name, *expected; std::size_t size, expected_size; };
  const Row rows[] = {
    {Kovo<bool>::pixel_type(), "bool", sizeof(bool), 1},
    {Kovo<unsigned char>::pixel_type(), "unsigned char", sizeof(unsigned char), 1},
    {Kovo<char>::pixel_type(), "char", sizeof(char), 1},
    {Kovo<unsigned short>::pixel_type(), "unsigned short", sizeof(unsigned short), 2},
    {Kovo<short>::pixel_type(), "short", sizeof(short), 2},
    {Kovo<unsigned int>::pixel_type(), "unsigned int", sizeof(unsigned int), 4},
    {Kovo<int>::pixel_type(), "int", sizeof(int), 4},
    {Kovo<kovo_uint64>::pixel_type(), "unsigned int64", sizeof(kovo_uint64), 8},
    {Kovo<kovo_int64>::pixel_type(), "int64", sizeof(kovo_int64), 8},
    {Kovo<float>::pixel_type(), "float", sizeof(float), 4},
    {Kovo<double>::pixel_type(), "double", sizeof(double), 8},
    {kovo::type_name<std::pair<int, int>>(), "unknown", 8, 8},
  };
  for (const Row &r : rows) {
    // Compares the characters; comparing the two pointers would depend on where the literals are
    // stored.
    EXPECT_STREQ(r.name, r.expected);
    EXPECT_EQ(r.size, r.expected_size) << r.expected;
  }
}

// Only one size is zero in each call, and the others must not survive: a request for (3,0,2,1) has
// to end as (0,0,0,0) with a null pointer and no shared flag, even where a shared view was asked
// for.
TEST_F(ImageCore, AnyZeroSizeGivesTheEmptyImage) {
  const float values[6] = {1, 2, 3, 4, 5, 6};
  Kovo<float> a(3, 0, 2, 1);
  expect_empty(a, "sizes constructor");
  Kovo<float> b(3, 0, 2, 1, 5.0f);
  expect_empty(b, "fill constructor");
  Kovo<float> c(values, 3, 0, 2, 1);
  expect_empty(c, "values constructor");
  Kovo<float> d(values, 3, 0, 2, 1, true);
  expect_empty(d, "shared values constructor");
  // The sizes are valid here; the null pointer alone makes the image empty.
  Kovo<float> e(nullptr, 3, 1, 2, 1);
  expect_empty(e, "null values");
  Kovo<float> f = ramp(6);
  f.assign(3, 0, 2, 1);
  expect_empty(f, "assign sizes");
  // Filled again before the next assign, so that an empty result comes from that call and is not
  // left over from the one before.
  f = ramp(6);
  f.assign(values, 3, 0, 2, 1);
  expect_empty(f, "assign values");
  f = ramp(6);
  f.assign(values, 0, 1, 1, 1, true);
  expect_empty(f, "assign shared");
  f = ramp(6);
  f.assign((const float *)nullptr, 6, 1, 1, 1);
  expect_empty(f, "assign null values");
  Kovo<float> g(Kovo<float>(), false);
  expect_empty(g, "copy of empty");
}

TEST_F(ImageCore, SafeSizeProductsAndOverflows) {
  EXPECT_EQ(Kovo<float>::safe_size(3, 4, 5, 6), 360u);
  EXPECT_EQ(Kovo<float>::safe_size(3, 0, 5, 6), 0u);
  // 2^31 * 2^31 * 2 is 2^63, which still fits a 64-bit size_t, and with one byte per char the byte
  // count is the same number.
  EXPECT_EQ(Kovo<char>::safe_size(2147483648u, 2147483648u, 2, 1), (std::size_t)1 << 63);
  // 65536^3 is 2^48, so the count is 255 * 2^48. Eight bytes per double make 255 * 2^51, still
  // below 2^64.
  EXPECT_EQ(Kovo<double>::safe_size(65536, 65536, 65536, 255), (std::size_t)255 << 48);
  struct Case { std::string message, expected; };
  // A plain product would hide some of these: 65536^4 is 2^64 and wraps to 0, which would look
  // like an empty image. For unsigned short, 2^63 values of two bytes wrap to 0 in the same way.
  // The last case goes through a constructor, yet the message names safe_size, where the check is
  // made.
  const Case cases[] = {
    {message_of([] { Kovo<float>::safe_size(65536, 65536, 65536, 65536); }),
     "Kovo<float>::safe_size(): Specified size (65536,65536,65536,65536) overflows 'size_t'."},
    // 2^63 values: the float byte count overflows (the char one does not, above).
    {message_of([] { Kovo<float>::safe_size(2147483648u, 2147483648u, 2, 1); }),
     "Kovo<float>::safe_size(): Specified size (2147483648,2147483648,2,1) overflows 'size_t'."},
    {message_of([] { Kovo<unsigned short>::safe_size(2147483648u, 2147483648u, 2, 1); }),
     "Kovo<unsigned short>::safe_size(): Specified size (2147483648,2147483648,2,1) overflows 'size_t'."},
    {message_of([] { Kovo<char>::safe_size(4294967295u, 4294967295u, 4294967295u, 2); }),
     "Kovo<char>::safe_size(): Specified size (4294967295,4294967295,4294967295,2) overflows 'size_t'."},
    // 2^61 values fit as a count but not as a byte count of doubles.
    {message_of([] { Kovo<double>::safe_size(65536, 65536, 65536, 8192); }),
     "Kovo<double>::safe_size(): Specified size (65536,65536,65536,8192) overflows 'size_t'."},
    {message_of([] { Kovo<bool> img(65536, 65536, 65536, 65536); }),
     "Kovo<bool>::safe_size(): Specified size (65536,65536,65536,65536) overflows 'size_t'."},
  };
  for (const Case &c : cases) EXPECT_EQ(c.message, c.expected);
}

TEST_F(ImageCore, RefusedSizeLeavesAssignedImageUntouched) {
  Kovo<float> img = ramp(5, 2);
  float *const data = img.data;
  // The size check has to come before any change to the image. The next two calls pass the image's
  // own buffer, once to copy from and once to view, and must be refused just as early.
  EXPECT_THROW(img.assign(65536, 65536, 65536, 65536), KovoArgumentException);
  EXPECT_THROW(img.assign(img.data, 65536, 65536, 65536, 65536), KovoArgumentException);
  EXPECT_THROW(img.assign(img.data, 65536, 65536, 65536, 65536, true), KovoArgumentException);
  expect_sizes(img, 5, 2, 1, 1);
  EXPECT_EQ(img.data, data);
  // Index 4 + 5 * 1 is 9, the last value of the ramp, so sizes, pointer and contents have all
  // survived.
  EXPECT_EQ(img(4, 1), 9.0f);
}

TEST_F(ImageCore, AllocationFailureMessagesLeaveTheImageEmpty) {
  // The prefix shows an empty image because the instance is reset before the message is composed.
  // The size in the message is 2^63 bytes divided by 2^30, which gives 2^33 or 8589934592 Gio.
  const std::string reset = "[instance(0,0,0,0," + pointer_text(nullptr) + ",non-shared)] Kovo<char>::";
  // 2^63 chars: a valid count whose allocation cannot succeed.
  EXPECT_EQ(message_of([] { Kovo<char> img(2147483648u, 2147483648u, 2, 1); }),
            reset + "Kovo(): Failed to allocate memory (8589934592.0 Gio) for image (2147483648,2147483648,2,1).");
  Kovo<char> img(4, 1, 1, 1, 'a');
  // This size passes the overflow check and fails later, in the allocation. Unlike a size refused
  // by safe_size, it costs the image its old four chars and leaves it empty.
  EXPECT_EQ(message_of([&] { img.assign(2147483648u, 2147483648u, 2, 1); }),
            reset + "assign(): Failed to allocate memory (8589934592.0 Gio) for image (2147483648,2147483648,2,1).");
  expect_empty(img, "after failed assign");
  // message_of hides the exception type, so the type is checked here: anything other than
  // KovoInstanceException leaves the try block and fails the test.
  try {
    Kovo<char> big(2147483648u, 2147483648u, 2, 1);
  } catch (KovoInstanceException &) {
    SUCCEED();
  }
}

TEST_F(ImageCore, FillConstructorZeroNegativeZeroAndValues) {
  const Kovo<float> zero(3, 2, 1, 2, 0.0f), neg_zero(3, 2, 1, 2, -0.0f), seven(3, 2, 1, 2, 7.0f);
  for (std::size_t k = 0; k < zero.size(); ++k) {
    EXPECT_EQ(zero[k], 0.0f);
    // -0.0f == 0.0f is true, so an equality check could not see the sign; signbit can.
    EXPECT_FALSE(std::signbit(neg_zero[k])) << "negative zero is stored as positive zero";
    EXPECT_EQ(seven[k], 7.0f);
  }
  const Kovo<double> dneg(5, 1, 1, 1, -0.0);
  for (const double v : dneg) EXPECT_FALSE(std::signbit(v));
  const Kovo<int> ints(4, 1, 1, 1, -3);
  for (const int v : ints) EXPECT_EQ(v, -3);
  // 65535 has all 16 bits set, the largest value the type can hold.
  const Kovo<unsigned short> us(4, 1, 1, 1, 65535);
  for (const unsigned short v : us) EXPECT_EQ(v, 65535);
  // 2^40 needs more than 32 bits, so a fill that passed through a 32-bit integer would lose it.
  const Kovo<kovo_int64> big(2, 1, 1, 1, (kovo_int64)1 << 40);
  for (const kovo_int64 v : big) EXPECT_EQ(v, (kovo_int64)1 << 40);
  // The expected value uses the same cast, so the comparison holds whether char is signed or not.
  const Kovo<char> chars(3, 1, 1, 1, (char)-56);
  for (const char v : chars) EXPECT_EQ(v, (char)-56);
  const Kovo<bool> flags(3, 1, 1, 1, true);
  for (const bool v : flags) EXPECT_TRUE(v);
}

TEST_F(ImageCore, ValuesConstructorCopiesOrViews) {
  float values[6] = {1, 2, 3, 4, 5, 6};
  // Without the shared flag the values are copied into a buffer of the image's own, so the array
  // can change later without touching this image.
  Kovo<float> copy(values, 3, 2, 1, 1);
  EXPECT_FALSE(copy.is_shared);
  EXPECT_NE(copy.data, values);
  EXPECT_EQ(copy(2, 1), 6.0f);
  Kovo<float> view(values, 3, 2, 1, 1, true);
  EXPECT_TRUE(view.is_shared);
  EXPECT_EQ(view.data, values);
  // Pixel (0, 1) of a 3-wide image is index 3. The write lands in the caller's array, while the
  // earlier copy still holds 4 there.
  view(0, 1) = 40;
  EXPECT_EQ(values[3], 40.0f);
  EXPECT_EQ(copy(0, 1), 4.0f);
}

TEST_F(ImageCore, CopyConstructorsFollowTheSharedFlag) {
  Kovo<float> src = ramp(4, 4);
  // Rows 1 to 2, both included, start one row of four values into the buffer and give a 4x2 view.
  const Kovo<float> view = src.get_shared_rows(1, 2);
  const Kovo<float> view_copy(view); // a view of a view is a view
  EXPECT_TRUE(view_copy.is_shared);
  EXPECT_EQ(view_copy.data, src.data + 4);
  // The explicit false overrides the source's shared flag and forces a separate buffer. Its pixel
  // (3, 1) is index 7 of the view and so index 11 of src, hence the 11 below.
  const Kovo<float> deep(view, false);
  EXPECT_FALSE(deep.is_shared);
  EXPECT_NE(deep.data, view.data);
  expect_sizes(deep, 4, 2, 1, 1);
  EXPECT_EQ(deep(3, 1), 11.0f);
  const Kovo<float> owning_copy(src);
  EXPECT_FALSE(owning_copy.is_shared);
  EXPECT_NE(owning_copy.data, src.data);
  const Kovo<float> forced_view(src, true);
  EXPECT_TRUE(forced_view.is_shared);
  EXPECT_EQ(forced_view.data, src.data);
  // One write to the source separates the two kinds: the view sees 100, while the owning copy
  // keeps 0.
  src(0, 0) = 100;
  EXPECT_EQ(forced_view(0, 0), 100.0f);
  EXPECT_EQ(owning_copy(0, 0), 0.0f);
}

TEST_F(ImageCore, AssignSizesKeepsBufferOnlyForTheSameCount) {
  Kovo<float> img = ramp(10, 10);
  float *const data = img.data;
  // 10 x 10 and 100 x 1 hold the same count, so only the sizes change and the buffer with its
  // values stays.
  img.assign(100, 1, 1, 1);
  expect_sizes(img, 100, 1, 1, 1);
  EXPECT_EQ(img.data, data);
  EXPECT_EQ(img(57), 57.0f) << "values kept, read as one row";
  // 2 * 5 * 5 * 2 is again 100. The last pixel (1, 4, 4, 1) is index 1 + 2 * (4 + 5 * (4 + 5 * 1))
  // = 99.
  img.assign(2, 5, 5, 2);
  EXPECT_EQ(img.data, data);
  EXPECT_EQ(img(1, 4, 4, 1), 99.0f);
  img.assign(5, 5, 1, 1);
  expect_sizes(img, 5, 5, 1, 1);
  // With 25 values the buffer is replaced. A new allocation may get any address, even the old one,
  // so the pointer is only checked for null.
  ASSERT_NE(img.data, nullptr);
  EXPECT_FALSE(img.is_shared);
}

TEST_F(ImageCore, AssignSizesOnAViewKeepsOrRefuses) {
  Kovo<float> src = ramp(10, 10);
  Kovo<float> view = src.get_shared();
  // 25 * 4 equals the 100 values viewed, so a view can be reshaped without allocating anything.
  view.assign(25, 4, 1, 1);
  EXPECT_TRUE(view.is_shared);
  EXPECT_EQ(view.data, src.data);
  expect_sizes(view, 25, 4, 1, 1);
  // 110 values would need another buffer, which a view of someone else's memory cannot provide, so
  // the request is refused. The prefix shows the view still as 25x4, and the sizes at the end of
  // the message are the requested ones.
  EXPECT_EQ(message_of([&] { view.assign(11, 10, 1, 1); }),
            instance(view) +
              "assign(): Invalid assignment request of shared instance from specified image (11,10,1,1).");
  expect_sizes(view, 25, 4, 1, 1);
  EXPECT_EQ(view.data, src.data);
  EXPECT_TRUE(view.is_shared);
  view.assign(0, 1, 1, 1); // emptying a view releases nothing
  expect_empty(view, "emptied view");
  EXPECT_EQ(src(9, 9), 99.0f);
}

TEST_F(ImageCore, AssignValuesFromInsideTheOwnBuffer) {
  struct Case { unsigned int start, count; };
  // Covers a range strictly inside the buffer, ranges touching its start or its end, the whole
  // buffer with an unchanged count, and a single last value. Where the count changes, the source
  // lies in the buffer being replaced, so its values have to be taken before that buffer is
  // released.
  const Case cases[] = {{2, 5}, {0, 9}, {1, 9}, {0, 10}, {9, 1}, {3, 7}};
  for (const Case &c : cases) {
    Kovo<float> img = ramp(10);
    // A copy outside the image gives the reference an assign without any overlap. For {3, 7} both
    // images must then hold 3 to 9.
    const std::vector<float> separate(img.data + c.start, img.data + c.start + c.count);
    Kovo<float> reference = ramp(10);
    reference.assign(separate.data(), c.count, 1, 1, 1);
    img.assign(img.data + c.start, c.count, 1, 1, 1);
    expect_sizes(img, c.count, 1, 1, 1);
    for (unsigned int k = 0; k < c.count; ++k) EXPECT_EQ(img[k], reference[k]) << c.start << "+" << c.count;
    EXPECT_FALSE(img.is_shared);
  }
}

TEST_F(ImageCore, AssignValuesReusesBufferAndWritesThroughViews) {
  Kovo<float> img = ramp(6);
  float *const data = img.data;
  const float other[6] = {9, 8, 7, 6, 5, 4};
  img.assign(other, 2, 3, 1, 1);
  EXPECT_EQ(img.data, data) << "same count: buffer reused";
  EXPECT_EQ(img(1, 2), 4.0f);

  Kovo<float> src = ramp(8);
  Kovo<float> view = src.get_shared_points(2, 7);
  // The source is src[0..5] and the target src[2..7]. A plain forward copy would overwrite 2 and 3
  // before reading them and repeat 0, 1 to the end; the correct result is 0, 1, 0, 1, 2, 3, 4, 5.
  view.assign(src.data, 6, 1, 1, 1); // overlapping values into a view: moved safely
  for (unsigned int k = 0; k < 8; ++k) EXPECT_EQ(src[k], k < 2 ? (float)k : (float)(k - 2)) << k;
  // Five values do not match the six viewed, and without a shared argument a view does not change
  // its count.
  EXPECT_EQ(message_of([&] { view.assign(other, 5, 1, 1, 1); }),
            instance(view) +
              "assign(): Invalid assignment request of shared instance from specified image (5,1,1,1).");
}

TEST_F(ImageCore, AssignSharedWarnsOnlyForOverlap) {
  {
    // Hides the fixture's capture inside this block, so text() returns only what this block has
    // written.
    CapturedOutput out(1);
    Kovo<float> img = ramp(10);
    float *const owned = img.data;
    // Taken before the call, because the warning describes the image as it was, with ten values
    // and its own buffer.
    const std::string expected_instance = instance(img);
    img.assign(owned + 2, 4, 1, 1, 1, true);
    EXPECT_EQ(out.text(), core_test::warning_line(expected_instance +
                                                  "assign(): Shared image instance has overlapping memory."));
    EXPECT_TRUE(img.is_shared);
    EXPECT_EQ(img.data, owned + 2);
    expect_sizes(img, 4, 1, 1, 1);
    EXPECT_EQ(img[0], 2.0f);
    // Drops the view first, so that no image points into the buffer when it is released by hand on
    // the next line.
    img.assign();
    kovo_library::kovo_detail::release(owned); // the view never releases the buffer it lives in
  }
  {
    CapturedOutput out(1);
    Kovo<float> img = ramp(10);
    float outside[3] = {1, 2, 3};
    // The new memory lies outside the image's buffer, so the same kind of call has to stay silent.
    img.assign(outside, 3, 1, 1, 1, true);
    EXPECT_EQ(out.text(), "");
    EXPECT_EQ(img.data, outside);
    float other[2] = {5, 6};
    // The count goes from 3 to 2, which a copying assign would refuse on a view. Here the view is
    // only pointed elsewhere, so no count has to match.
    img.assign(other, 2, 1, 1, 1, true); // a view lets go of its old view
    EXPECT_EQ(img.data, other);
    // An explicit false detaches the view even though the count changes from 2 to 3. The last
    // check of the block confirms that nothing was written through the old view on the way.
    img.assign(outside, 3, 1, 1, 1, false); // detach and copy
    EXPECT_FALSE(img.is_shared);
    EXPECT_NE(img.data, outside);
    EXPECT_EQ(img[2], 3.0f);
    EXPECT_EQ(other[0], 5.0f);
  }
}

TEST_F(ImageCore, AssignImageForms) {
  Kovo<float> src = ramp(3, 2);
  Kovo<float> a;
  a.assign(src, true);
  EXPECT_TRUE(a.is_shared);
  EXPECT_EQ(a.data, src.data);
  Kovo<float> b;
  b.assign(a); // takes over the source's shared flag
  EXPECT_TRUE(b.is_shared);
  Kovo<float> c;
  // The source is itself a view, so the false argument has to win over its flag.
  c.assign(a, false);
  EXPECT_FALSE(c.is_shared);
  EXPECT_EQ(c(2, 1), 5.0f);
  Kovo<float> d;
  // Differs from the copy constructor and from assign(a), which would both make d another view of
  // src.
  d = a; // operator= copies values
  EXPECT_FALSE(d.is_shared);
  EXPECT_NE(d.data, src.data);
  d(0, 0) = 50;
  EXPECT_EQ(src(0, 0), 0.0f);
}

TEST_F(ImageCore, MoveToExchangesOrCopies) {
  {
    Kovo<float> src = ramp(4), dst = ramp(7);
    float *const src_data = src.data;
    // move_to returns its target, so calls can be chained.
    EXPECT_EQ(&src.move_to(dst), &dst);
    EXPECT_EQ(dst.data, src_data) << "buffer handed over, nothing copied";
    expect_sizes(dst, 4, 1, 1, 1);
    expect_empty(src, "moved source");
  }
  {
    Kovo<float> owner = ramp(4);
    Kovo<float> view = owner.get_shared();
    Kovo<float> dst;
    // The buffer belongs to owner and cannot be handed over, so the values are copied into a
    // buffer of dst's own and only the view is emptied.
    view.move_to(dst);
    EXPECT_NE(dst.data, owner.data);
    EXPECT_FALSE(dst.is_shared);
    EXPECT_EQ(dst[3], 3.0f);
    expect_empty(view, "moved view");
    EXPECT_EQ(owner[3], 3.0f) << "the viewed buffer stays";
  }
  {
    Kovo<float> owner = ramp(6);
    Kovo<float> view = owner.get_shared();
    Kovo<float> src = ramp(3, 2);
    src[0] = 42;
    // The target keeps its own 6x1 shape requirement only as a count: 3 * 2 values match the six
    // viewed, so owner receives them.
    src.move_to(view); // same count: copied into the viewed buffer
    EXPECT_TRUE(view.is_shared);
    EXPECT_EQ(owner[0], 42.0f);
    expect_empty(src, "source moved into a view");
    Kovo<float> other = ramp(5);
    float *const other_data = other.data;
    // The exception has to come before the source is emptied, otherwise a refused move would lose
    // the values.
    EXPECT_EQ(message_of([&] { other.move_to(view); }),
              instance(view) +
                "assign(): Invalid assignment request of shared instance from specified image (5,1,1,1).");
    EXPECT_EQ(other.data, other_data) << "a refused move leaves the source";
  }
  {
    Kovo<float> self = ramp(3);
    self.move_to(self);
    EXPECT_EQ(self[2], 2.0f) << "moving into itself keeps the image";
  }
}

TEST_F(ImageCore, CppMovesAndSwap) {
  Kovo<float> a = ramp(3);
  float *const data = a.data;
  // The saved pointer is followed from a through b and c to d. If any of these steps copied, the
  // pointer would change.
  Kovo<float> b(std::move(a));
  EXPECT_EQ(b.data, data);
  expect_empty(a, "moved-from");
  Kovo<float> c = ramp(9);
  c = std::move(b);
  EXPECT_EQ(c.data, data);
  Kovo<float> d = ramp(2);
  c.swap(d);
  EXPECT_EQ(d.data, data);
  // The swap works both ways, so c now holds the two values d had.
  EXPECT_EQ(c.size(), 2u);
}

TEST_F(ImageCore, SharedViewsOfA5x6Image) {
  Kovo<float> img = ramp(5, 6);
  // Both ends are included: rows 2 to 4 are three rows, starting at index 2 * 5 = 10.
  const Kovo<float> rows = img.get_shared_rows(2, 4, 0, 0);
  expect_sizes(rows, 5, 3, 1, 1);
  EXPECT_TRUE(rows.is_shared);
  EXPECT_EQ(rows.data, img.data + 10);
  // Points 3 to 9 are seven values. Only the buffer is considered, so the range may cross from row
  // 0, which ends at index 4, into row 1.
  const Kovo<float> points = img.get_shared_points(3, 9, 0, 0, 0);
  expect_sizes(points, 7, 1, 1, 1);
  EXPECT_EQ(points.data, img.data + 3);
  EXPECT_EQ(points[6], 9.0f) << "runs on into row 1";
  const Kovo<float> row = img.get_shared_row(5);
  EXPECT_EQ(row.data, img.data + 25);
  // The end lies before the start, which is refused although both rows exist.
  EXPECT_EQ(message_of([&] { img.get_shared_rows(4, 2, 0, 0); }),
            instance(img) + "get_shared_rows(): Invalid request of a shared-memory subset (0->4,4->2,0,0).");
  // The buffer has 30 values with a last index of 29, so 30 is the first index out of range. The
  // row request after it does the same with row 6 of rows 0 to 5.
  EXPECT_EQ(message_of([&] { img.get_shared_points(0, 30, 0, 0, 0); }),
            instance(img) + "get_shared_points(): Invalid request of a shared-memory subset (0->30,0,0,0).");
  EXPECT_EQ(message_of([&] { img.get_shared_rows(0, 6); }),
            instance(img) + "get_shared_rows(): Invalid request of a shared-memory subset (0->4,0->6,0,0).");
  // -1 becomes 4294967295 as an unsigned int, which the message prints as such.
  EXPECT_EQ(message_of([&] { img.get_shared_rows((unsigned int)-1, 0); }),
            instance(img) + "get_shared_rows(): Invalid request of a shared-memory subset (0->4,4294967295->0,0,0).");
}

TEST_F(ImageCore, SlicesAndChannelsOfA4DImage) {
  Kovo<float> img = ramp(2, 3, 4, 3);
  struct Case { Kovo<float> view; std::size_t start; unsigned int w, h, d, s; };
  // A row takes 2 values, a slice 6 and a channel 24, and each start is a sum of these steps. Row
  // 1 of slice 3 in channel 2 gives 2 * 24 + 3 * 6 + 1 * 2 = 68.
  const Case cases[] = {
    {img.get_shared_slices(1, 2, 0), 6, 2, 3, 2, 1},
    {img.get_shared_slices(0, 3, 2), 48, 2, 3, 4, 1},
    {img.get_shared_slice(3, 1), 24 + 18, 2, 3, 1, 1},
    {img.get_shared_channels(1, 2), 24, 2, 3, 4, 2},
    {img.get_shared_channel(0), 0, 2, 3, 4, 1},
    {img.get_shared_rows(1, 2, 3, 2), 48 + 18 + 2, 2, 2, 1, 1},
    {img.get_shared_points(1, 1, 2, 3, 2), 48 + 18 + 4 + 1, 1, 1, 1, 1},
  };
  for (const Case &c : cases) {
    EXPECT_EQ(c.view.data, img.data + c.start) << c.start;
    expect_sizes(c.view, c.w, c.h, c.d, c.s);
    EXPECT_TRUE(c.view.is_shared);
    // The ramp makes the first value equal to its index, so this checks the contents as well as
    // the pointer.
    EXPECT_EQ(c.view[0], (float)c.start);
  }
  // Only the buffer bounds count: slices beyond the depth run on into the next channel.
  const Kovo<float> over = img.get_shared_slices(2, 4, 0);
  EXPECT_EQ(over.depth, 3u);
  // Slice 4 of channel 0 starts at 4 * 6 = 24, which is where channel 1 begins.
  EXPECT_EQ(over(0, 0, 2), img(0, 0, 0, 1));
  // The same slices in the last channel would end at 48 + 5 * 6 = 78, beyond the 72 values of the
  // buffer.
  EXPECT_EQ(message_of([&] { img.get_shared_slices(2, 4, 2); }),
            instance(img) + "get_shared_slices(): Invalid request of a shared-memory subset (0->1,0->2,2->4,2).");
  EXPECT_EQ(message_of([&] { img.get_shared_channels(2, 3); }),
            instance(img) + "get_shared_channels(): Invalid request of a shared-memory subset (0->1,0->2,0->3,2->3).");
  EXPECT_EQ(message_of([&] { img.get_shared_channels(1, 0); }),
            instance(img) + "get_shared_channels(): Invalid request of a shared-memory subset (0->1,0->2,0->3,1->0).");
  // Writing through a view changes the source.
  Kovo<float> ch = img.get_shared_channel(2);
  ch.fill(-1);
  EXPECT_EQ(img(1, 2, 3, 2), -1.0f);
  // The last value of channel 1, at index 47, lies directly before the viewed channel, so a fill
  // that started too early would show here.
  EXPECT_EQ(img(1, 2, 3, 1), (float)img.offset(1, 2, 3, 1));
}

TEST_F(ImageCore, EveryViewOfAnEmptyImageThrows) {
  const Kovo<float> empty;
  const std::string inst = instance(empty);
  // An empty image has no valid index, so even 0->0 is refused. The other ranges are printed as
  // size minus one, and for a size of 0 the unsigned result wraps to 4294967295.
  EXPECT_EQ(message_of([&] { empty.get_shared_channels(0, 0); }),
            inst + "get_shared_channels(): Invalid request of a shared-memory subset "
                   "(0->4294967295,0->4294967295,0->4294967295,0->0).");
  EXPECT_EQ(message_of([&] { empty.get_shared_points(0, 0); }),
            inst + "get_shared_points(): Invalid request of a shared-memory subset (0->0,0,0,0).");
  EXPECT_EQ(message_of([&] { empty.get_shared_rows(0, 0); }),
            inst + "get_shared_rows(): Invalid request of a shared-memory subset (0->4294967295,0->0,0,0).");
  EXPECT_EQ(message_of([&] { empty.get_shared_slices(0, 0); }),
            inst + "get_shared_slices(): Invalid request of a shared-memory subset (0->4294967295,0->4294967295,0->0,0).");
}

} // namespace image_test
