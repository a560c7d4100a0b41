// The Kovo3d column: the count encoding and the quick and full checks,
// each message against a vector crafted to reach it.
#include <cstdint>
#include <cstring>

#include "tests/d3/d3_test_util.h"

namespace kovo3d_check_test {

using namespace d3_test;

namespace {

// Copying the four bytes shows the stored bit pattern itself; a numeric cast would convert the
// value, and a pointer cast would break the aliasing rules. It relies on a 32-bit float.
std::uint32_t bits_of(float f) {
  std::uint32_t b;
  std::memcpy(&b, &f, 4);
  return b;
}

// Counts up to 524287 (2^19 - 1) are stored as plain float values. From 524288 on, the count goes
// into the bits of the float with the two top bits set, so the tests probe both sides of that
// switch.
TEST(Kovo3dCount, EncodingAroundTheLimits) {
  EXPECT_EQ(kovo::count_to_float(0), 0.0f);
  EXPECT_EQ(kovo::count_to_float(524287), 524287.0f);
  // 524288 is 0x80000, so the pattern is 0xC0080000. Read as a float this is -2.125, hence the
  // test for a negative value before the bits are compared.
  const float big = kovo::count_to_float(524288);
  EXPECT_LT(big, 0.0f);
  EXPECT_EQ(bits_of(big), 524288U | 0xC0000000U);
  // 1073741823 is 2^30 - 1 and fills the 30 bits left below the two marker bits. With both set,
  // all 32 bits are ones, which is a NaN as a float, so the round trip has to be compared on
  // decoded counts and not on floats.
  for (unsigned int u : { 0U, 1U, 524287U, 524288U, 1000000U, 1073741823U }) {
    EXPECT_EQ(kovo::float_to_count(kovo::count_to_float(u)), u) << u;
    // A double vector holds the single-precision pattern widened.
    EXPECT_EQ(kovo::float_to_count((double)kovo::count_to_float(u)), u) << u;
  }
  // A plain value is cut to its integer part, not rounded: 12.9 gives 12, not 13.
  EXPECT_EQ(kovo::float_to_count(12.9f), 12U);
}

// One crafted vector with the outcome expected from each of the two checks.
struct CheckRow {
  const char *what;
  Kovo<float> img;
  // The quick check may accept what the full check refuses; no row of the table has it the other
  // way round.
  bool quick_valid, full_valid;
  // Compared as whole strings. A message is empty exactly where the matching verdict is valid.
  std::string quick_message, full_message;
};

// Vertex (0,0,0); point primitive 0; grey colour; opacity 1.
const std::vector<float> one_point = { 0, 0, 0, 1, 0, 200, 200, 200, 1 };

// The base is taken by value, so the shared constant one_point stays unchanged for the other rows.
std::vector<float> with(std::vector<float> base, const std::vector<float> &more) {
  base.insert(base.end(), more.begin(), more.end());
  return base;
}

// Starts from a valid empty object, so the verdict depends on the replaced value alone. k must be
// 0 to 5 to hit a magic code; 6 and 7 hold the counts V and P.
Kovo<float> magic_with(unsigned int k, float value) {
  Kovo<float> img = kovo3d(0, 0, {});
  img[k] = value;
  return img;
}

// The rows follow the layout of the vector: header, counts, vertices, primitives, colours,
// opacities, then surplus values. A new row should be well formed up to its intended fault, or an
// earlier message is reported instead.
TEST(Kovo3dCheck, MessagesInOrder) {
  const std::string v11 = "Kovo3d (1,1) ";
  // The quick check wants at least 8 + 3V + 6P values, the 6 being a point primitive (2), a plain
  // colour (3) and an opacity (1). For (1,1) that is 17, so some rows carry padding to get past
  // it. A primitive of size 12 followed by only 5 values reaches exactly 17, passes, and the full
  // check then reports 7 missing. A texture header -128,2,2,3 announces 2 x 2 x 3 = 12 values.
  const CheckRow rows[] = {
    { "empty object", kovo3d(0, 0, {}), true, true, "", "" },
    { "empty object, one extra", kovo3d(0, 0, { 1 }), false, false,
      "Kovo3d (0,0) is an empty object but contains 1 value more than expected",
      "Kovo3d (0,0) is an empty object but contains 1 value more than expected" },
    { "empty object, two extra", kovo3d(0, 0, { 1, 2 }), false, false,
      "Kovo3d (0,0) is an empty object but contains 2 values more than expected",
      "Kovo3d (0,0) is an empty object but contains 2 values more than expected" },
    { "seven values", column({ 'K', 'o', 'v', 'o', '3', 'd', 0 }), false, false,
      "Kovo3d has invalid dimensions (1,7,1,1)", "Kovo3d has invalid dimensions (1,7,1,1)" },
    { "magic at code + 0.999", magic_with(0, 'K' + 0.999f), true, true, "", "" },
    { "magic just below the code", magic_with(3, 'o' - 0.001f), false, false, "Kovo3d header not found",
      "Kovo3d header not found" },
    { "vertices, no primitive", kovo3d(2, 0, { 0, 0, 0, 1, 1, 1 }), false, false,
      "Kovo3d (2,0) defines 2 vertices but no primitive", "Kovo3d (2,0) defines 2 vertices but no primitive" },
    { "vertices, no primitive, one extra", kovo3d(2, 0, { 0, 0, 0, 1, 1, 1, 5 }), true, false, "",
      "Kovo3d (2,0) contains 1 value more than expected" },
    { "short for the quick check", kovo3d(1, 1, { 0, 0, 0, 1, 0, 200, 200, 200 }), false, false,
      "Kovo3d (1,1) has only 16 values, while at least 17 values were expected",
      "Kovo3d (1,1) defines no opacity data" },
    { "primitives without vertices", kovo3d(0, 1, { 1, 0, 1, 2, 3, 4 }), false, false,
      "Kovo3d (0,1) defines no vertices but 1 primitives", "Kovo3d (0,1) defines no vertices but 1 primitives" },
    { "partial vertex block", kovo3d(3, 0, { 0, 0, 0, 1 }), false, false,
      "Kovo3d (3,0) has only 12 values, while at least 17 values were expected",
      "Kovo3d (3,0) defines only 1 vertices data" },
    { "valid point", kovo3d(1, 1, one_point), true, true, "", "" },
    { "size 7 with values enough", kovo3d(1, 1, { 0, 0, 0, 7, 0, 0, 0, 0, 0, 0, 0, 200, 200, 200, 1 }), true, false,
      "", v11 + "defines an invalid primitive [0] of size 7" },
    { "size 0", kovo3d(1, 1, { 0, 0, 0, 0, 200, 200, 200, 1, 1 }), true, false, "",
      v11 + "defines an invalid primitive [0] of size 0" },
    { "incomplete primitive", kovo3d(1, 1, { 0, 0, 0, 12, 0, 0, 0, 0, 0 }), true, false, "",
      v11 + "has incomplete primitive data for primitive [0], 7 values missing" },
    { "point beyond V", kovo3d(1, 1, { 0, 0, 0, 1, 5, 200, 200, 200, 1 }), true, false, "",
      v11 + "refers to invalid vertex index 5 in point primitive [0]" },
    { "segment index equal to V", kovo3d(2, 1, { 0, 0, 0, 1, 1, 1, 2, 0, 2, 200, 200, 200, 1 }), true, false, "",
      "Kovo3d (2,1) refers to invalid vertex indices (0,2) in segment primitive [0]" },
    { "textured segment", kovo3d(2, 1, { 0, 0, 0, 1, 1, 1, 6, 3, 0, 9, 9, 9, 9, 200, 200, 200, 1 }), true, false, "",
      "Kovo3d (2,1) refers to invalid vertex indices (3,0) in segment primitive [0]" },
    { "triangle", kovo3d(2, 1, { 0, 0, 0, 1, 1, 1, 3, 0, 1, 4, 200, 200, 200, 1 }), true, false, "",
      "Kovo3d (2,1) refers to invalid vertex indices (0,1,4) in triangle primitive [0]" },
    { "quadrangle", kovo3d(2, 1, { 0, 0, 0, 1, 1, 1, 4, 0, 1, 1, 2, 200, 200, 200, 1 }), true, false, "",
      "Kovo3d (2,1) refers to invalid vertex indices (0,1,1,2) in quadrangle primitive [0]" },
    { "sphere", kovo3d(2, 1, { 0, 0, 0, 1, 1, 1, 5, 2, 1, 9, 9, 9, 200, 200, 200, 1 }), true, false, "",
      "Kovo3d (2,1) refers to invalid vertex indices (2,1) in sphere primitive [0]" },
    { "no colour data", kovo3d(1, 1, { 0, 0, 0, 12, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 }), true, false, "",
      v11 + "defines no color/texture data" },
    { "shared colour on itself", kovo3d(1, 1, { 0, 0, 0, 1, 0, -128, 0, 0, 0, 1 }), true, false, "",
      v11 + "refers to invalid shared sprite/texture index 0 for primitive [0]" },
    { "shared colour on the previous one",
      kovo3d(1, 2, { 0, 0, 0, 1, 0, 1, 0, 10, 20, 30, -128, 0, 0, 0, 1, -128, 0, 0, 0 }), true, true, "", "" },
    { "shared colour forward",
      kovo3d(1, 2, { 0, 0, 0, 1, 0, 1, 0, -128, 1, 0, 0, 10, 20, 30, 1, 1 }), true, false, "",
      "Kovo3d (1,2) refers to invalid shared sprite/texture index 1 for primitive [0]" },
    { "texture header ending the vector", kovo3d(1, 1, { 0, 0, 0, 1, 0, -128, 2, 2, 3 }), true, false, "",
      v11 + "has incomplete color/texture data for primitive [0], 12 values missing" },
    { "no opacity data", kovo3d(1, 1, { 0, 0, 0, 1, 0, -128, 1, 1, 2, 5, 6 }), true, false, "",
      v11 + "defines no opacity data" },
    { "shared opacity on itself",
      kovo3d(1, 2, { 0, 0, 0, 1, 0, 1, 0, 1, 2, 3, 1, 2, 3, 0.5f, -128, 1, 0, 0 }), true, false, "",
      "Kovo3d (1,2) refers to invalid shared opacity index 1 for primitive [1]" },
    { "shared opacity on the previous one",
      kovo3d(1, 2, { 0, 0, 0, 1, 0, 1, 0, 1, 2, 3, 1, 2, 3, 0.5f, -128, 0, 0, 0 }), true, true, "", "" },
    { "opacity map cut short", kovo3d(1, 1, { 0, 0, 0, 1, 0, 1, 2, 3, -128, 2, 1, 1, 0.5f }), true, false, "",
      v11 + "has incomplete opacity data for primitive [0]" },
    { "opacity map complete", kovo3d(1, 1, { 0, 0, 0, 1, 0, 1, 2, 3, -128, 2, 1, 1, 0.5f, 0.25f }), true, true, "",
      "" },
    { "two values too many", kovo3d(1, 1, with(one_point, { 7, 8 })), true, false, "",
      v11 + "contains 2 values more than expected" },
  };
  for (const CheckRow &r : rows) {
    SCOPED_TRACE(r.what);
    // The buffer starts with text in it, so an empty result shows that a successful check clears
    // the message.
    char message[1024] = "junk";
    EXPECT_EQ(r.img.validate_Kovo3d(false, message), r.quick_valid);
    EXPECT_EQ(std::string(message), r.quick_message);
    // The same buffer is used again, so the full check must replace whatever the quick check left
    // there.
    EXPECT_EQ(r.img.validate_Kovo3d(true, message), r.full_valid);
    EXPECT_EQ(std::string(message), r.full_message);
    // The message buffer is optional: a null pointer must not change the verdict.
    EXPECT_EQ(r.img.validate_Kovo3d(true, nullptr), r.full_valid);
  }
}

// The 16 zeros lack the magic codes too, so the reported message shows that the dimensions are
// tested before the header.
TEST(Kovo3dCheck, ShapeComesFirst) {
  Kovo<float> wide(2, 8, 1, 1);
  wide.fill(0.0f);
  char message[1024];
  EXPECT_FALSE(wide.validate_Kovo3d(true, message));
  EXPECT_STREQ(message, "Kovo3d has invalid dimensions (2,8,1,1)");
}

TEST(Kovo3dCheck, LargeCountsUseTheBitPattern) {
  // 524288 vertices announced in a short vector: the counts are decoded
  // from their bit patterns.
  Kovo<float> img = kovo3d(524288, 1, { 0, 0, 0 });
  char message[1024];
  EXPECT_FALSE(img.validate_Kovo3d(false, message));
  // 8 + 3 * 524288 + 6 * 1 = 1572878, against 8 header values and 3 coordinates present.
  EXPECT_STREQ(message, "Kovo3d (524288,1) has only 11 values, while at least 1572878 values were expected");
  EXPECT_FALSE(img.validate_Kovo3d(true, message));
  // The full check counts whole vertices after the header: (11 - 8) / 3 = 1.
  EXPECT_STREQ(message, "Kovo3d (524288,1) defines only 1 vertices data");
}

// The float column is widened value by value, so the same object must pass and fail in double as
// it does in single precision.
TEST(Kovo3dCheck, DoubleVectors) {
  const Kovo<float> f = kovo3d(1, 1, one_point);
  Kovo<double> d(1, f.height, 1, 1);
  for (unsigned int k = 0; k < f.height; ++k) d[k] = f[k];
  char message[1024];
  EXPECT_TRUE(d.validate_Kovo3d(true, message)) << message;
  // Entry 12 follows 8 header values, 3 coordinates and the primitive size at 11. With V = 1 only
  // index 0 is valid.
  d[12] = 1;  // the point's index beyond V
  EXPECT_FALSE(d.validate_Kovo3d(true, message));
  EXPECT_STREQ(message, "Kovo3d (1,1) refers to invalid vertex index 1 in point primitive [0]");
}

} // namespace

} // namespace kovo3d_check_test
