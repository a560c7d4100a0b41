// Serialisation into byte images and back: exact bytes and sizes, round
// trips for every pixel type and buffer type, the reader's tolerances and
// its errors on corrupt buffers.
#include <limits>

#include "format_test_util.h"

namespace serialize_test {

using namespace kovo_library;
using namespace format_test;

TEST(Serialize, EmptyListIsItsHeaderLineAlone) {
  const Kovo<unsigned char> buf = KovoList<float>().get_serialize(false);
  EXPECT_EQ(buf.width, 1u);
  // The buffer is a single column with one byte per row, so its height is the stream length, here
  // the 22 characters of the header line.
  EXPECT_EQ(buf.height, 22u);
  EXPECT_EQ(buf.depth, 1u);
  EXPECT_EQ(buf.spectrum, 1u);
  EXPECT_EQ(bytes_of(buf), "0 float little_endian\n");
  KovoList<float> back = KovoList<float>::get_unserialize(buf);
  EXPECT_EQ(back.size, 0u);
}

TEST(Serialize, TwoValueImageExactBytes) {
  KovoList<float> list(1);
  const float v[] = {1, 2};
  list[0].assign(v, 2, 1, 1, 1);
  const Kovo<unsigned char> raw = list.get_serialize(false);
  // 22 bytes of header, 8 of size line "2 1 1 1\n" and 2*4 of values make 38.
  EXPECT_EQ(raw.height, 38u);
  // 1.0f is 0x3f800000 and 2.0f is 0x40000000, stored lowest byte first. The explicit length 8
  // keeps the zero bytes in the expected string.
  EXPECT_EQ(hex(bytes_of(raw)), hex(Bytes("1 float little_endian\n2 1 1 1\n") + Bytes("\x00\x00\x80\x3f\x00\x00\x00\x40", 8)));

  const Kovo<unsigned char> packed = list.get_serialize(true);
  const Bytes z = zlib_compress(le<float>({1, 2}));
  // The number after '#' is the length of the compressed block, not the 8 bytes it unpacks to. The
  // comparison is byte for byte, so zlib_compress must use the same settings as the serializer.
  EXPECT_EQ(hex(bytes_of(packed)), hex(Bytes("1 float little_endian\n2 1 1 1 #") + std::to_string(z.size()) + "\n" + z));
}

TEST(Serialize, TokensOfEveryPixelTypeAndBoolBytes) {
  // Empty lists leave only the header line, which isolates the type token. Spaces in a type name
  // are written as underscores, since a space separates the fields of the line.
  EXPECT_EQ(bytes_of(KovoList<unsigned char>().get_serialize(false)), "0 unsigned_char little_endian\n");
  EXPECT_EQ(bytes_of(KovoList<char>().get_serialize(false)), "0 char little_endian\n");
  EXPECT_EQ(bytes_of(KovoList<unsigned short>().get_serialize(false)), "0 unsigned_short little_endian\n");
  EXPECT_EQ(bytes_of(KovoList<short>().get_serialize(false)), "0 short little_endian\n");
  EXPECT_EQ(bytes_of(KovoList<unsigned int>().get_serialize(false)), "0 unsigned_int little_endian\n");
  EXPECT_EQ(bytes_of(KovoList<int>().get_serialize(false)), "0 int little_endian\n");
  EXPECT_EQ(bytes_of(KovoList<kovo_uint64>().get_serialize(false)), "0 unsigned_int64 little_endian\n");
  EXPECT_EQ(bytes_of(KovoList<kovo_int64>().get_serialize(false)), "0 int64 little_endian\n");
  EXPECT_EQ(bytes_of(KovoList<double>().get_serialize(false)), "0 double little_endian\n");
  // bool values take a byte each here, not a bit.
  KovoList<bool> bools(1);
  const bool b[] = {1, 0, 1};
  bools[0].assign(b, 3, 1, 1, 1);
  // The length 32 is 21 bytes of header, 8 of size line and 3 values; without it the literal would
  // be cut at its zero byte.
  EXPECT_EQ(hex(bytes_of(bools.get_serialize(false))), hex(Bytes("1 bool little_endian\n3 1 1 1\n\x01\x00\x01", 32)));
}

// Images 0 and 2 are empty around one that holds a value, so a writer or reader that skipped empty
// images would shift 42 to another index.
TEST(Serialize, EmptyImagesKeepTheirPlace) {
  KovoList<int> list(3);
  list[1].assign(1, 1, 1, 1, 42);
  for (bool compressed : {false, true}) {
    const Kovo<unsigned char> buf = list.get_serialize(compressed);
    const Bytes bytes = bytes_of(buf);
    // The 30 characters are 20 of header, 8 of the first size line and the start "1 " of the
    // second. They end before any '#', so the same check serves both the raw and the compressed
    // stream.
    EXPECT_EQ(bytes.compare(0, 30, "3 int little_endian\n0 0 0 0\n1 "), 0);
    // An empty image ends with its size line even in a compressed stream: no '#', no length and no
    // data follow.
    EXPECT_EQ(bytes.substr(bytes.size() - 8), "0 0 0 0\n");
    KovoList<int> back = KovoList<int>::get_unserialize(buf);
    ASSERT_EQ(back.size, 3u);
    EXPECT_TRUE(back[0].is_empty());
    EXPECT_EQ(back[1][0], 42);
    EXPECT_TRUE(back[2].is_empty());
  }
}

// Round trips for every pixel type, with byte, float and double buffers.
template<typename V>
class SerializeRoundTrip : public ::testing::Test {};
using PixelTypes = ::testing::Types<bool, unsigned char, char, unsigned short, short, unsigned int, int, kovo_uint64,
                                    kovo_int64, float, double>;
// Each test of the suite is instantiated once per type in the list, so its body must compile and
// hold for bool as well as for double.
TYPED_TEST_SUITE(SerializeRoundTrip, PixelTypes);

TYPED_TEST(SerializeRoundTrip, EveryBufferTypeAndCompression) {
  using V = TypeParam;
  // Image 1 stays empty between two filled ones, so the round trip also covers a stream in which a
  // size line has no data after it.
  KovoList<V> list(3);
  list[0].assign(3, 2, 2, 2);
  // The 3*2*2*2 = 24 values run through 0 to 6, which every integer and floating type here holds
  // exactly; for bool every nonzero value becomes true.
  for (unsigned int i = 0; i < 24; ++i) list[0][i] = (V)((i * 5) % 7);
  list[2].assign(2, 2, 1, 1);
  list[2][0] = std::numeric_limits<V>::lowest();
  list[2][1] = std::numeric_limits<V>::max();
  // For integers min() equals lowest(), but for float and double it is the smallest positive
  // normal value, which exercises a different bit pattern.
  list[2][2] = std::numeric_limits<V>::min();
  list[2][3] = (V)1;
  for (bool compressed : {false, true}) {
    SCOPED_TRACE(compressed);
    const Kovo<unsigned char> buf = list.get_serialize(compressed);
    ASSERT_EQ(buf.width, 1u);
    // Bytes above 127 become negative where char is signed, and the reader has to turn them back
    // into the same bytes.
    const Kovo<char> as_chars(buf);
    const Kovo<float> as_floats(buf);  // one value per byte
    const Kovo<double> as_doubles(buf);
    // The same stream is read from four buffer types. Float and double buffers hold each byte as a
    // number, for example 255.0, so the reader must convert value by value instead of
    // reinterpreting the memory.
    const KovoList<V> backs[] = {KovoList<V>::get_unserialize(buf), KovoList<V>::get_unserialize(as_chars),
                                 KovoList<V>::get_unserialize(as_floats), KovoList<V>::get_unserialize(as_doubles)};
    for (const KovoList<V> &back : backs) {
      ASSERT_EQ(back.size, 3u);
      EXPECT_TRUE(back[1].is_empty());
      // Only images 0 and 2 hold values; image 1 was checked to be empty above.
      for (unsigned int l : {0u, 2u}) {
        ASSERT_EQ(back[l].width, list[l].width);
        ASSERT_EQ(back[l].height, list[l].height);
        ASSERT_EQ(back[l].depth, list[l].depth);
        ASSERT_EQ(back[l].spectrum, list[l].spectrum);
        for (std::size_t i = 0; i < list[l].size(); ++i) EXPECT_EQ(back[l][i], list[l][i]) << l << ":" << i;
      }
    }
  }
}

TEST(Unserialize, ConvertsStoredValuesIntoTheListType) {
  KovoList<double> doubles(1);
  const double v[] = {2.7, -2.7, 300.5};
  doubles[0].assign(v, 3, 1, 1, 1);
  const KovoList<int> ints = KovoList<int>::get_unserialize(doubles.get_serialize(true));
  // Conversion to int drops the fraction towards zero, so -2.7 becomes -2 and not -3.
  EXPECT_EQ(ints[0][0], 2);
  EXPECT_EQ(ints[0][1], -2);
  EXPECT_EQ(ints[0][2], 300);
  KovoList<char> chars(1);
  chars[0].assign(2, 1, 1, 1);
  chars[0][0] = (char)-61;
  chars[0][1] = 'A';
  const KovoList<float> floats = KovoList<float>::get_unserialize(chars.get_serialize(false));
  // A reader that took the stored byte as unsigned would give 195 here.
  EXPECT_EQ(floats[0][0], -61.f);  // char is signed
  EXPECT_EQ(floats[0][1], 65.f);
}

TEST(Unserialize, TokensByteOrderAndComments) {
  struct Case { const char *what; Bytes stream; std::vector<float> expected; };
  // Type names and byte orders match without regard to case, and a header with no byte order is
  // read as little-endian. The value 513 is 0x0201, so reading it in the wrong order would give
  // 258. 1 << 33 does not fit in 32 bits but, as a power of two, is exact in a float. A stored
  // bool byte of 7 must come out as 1.
  const Case cases[] = {
    {"uchar", "1 uchar\n2 1 1 1\n\x05\xff", {5, 255}},
    {"bool bytes 0, 1 and 7", Bytes("1 bool little_endian\n3 1 1 1\n\x00\x01\x07", 32), {0, 1, 1}},
    {"UINT64", Bytes("1 UINT64\n1 1 1 1\n") + le<std::uint64_t>({1ULL << 33}), {8589934592.f}},
    {"Float", Bytes("1 Float\n1 1 1 1\n") + le<float>({-1.25f}), {-1.25f}},
    {"no byte order", Bytes("1 short\n2 1 1 1\n") + le<short>({-2, 513}), {-2, 513}},
    {"BIG_endian", Bytes("1 short BIG_endian\n2 1 1 1\n") + be<short>({-2, 513}), {-2, 513}},
    {"big-endian compressed", Bytes("1 int big_endian\n2 1 1 1 #") + std::to_string(zlib_compress(be<int>({-9, 70000})).size()) +
                                  "\n" + zlib_compress(be<int>({-9, 70000})), {-9, 70000}},
    {"comments", Bytes("#a\n# b\n1 float\n1 1 1 1\n") + le<float>({3}), {3}},
    {"size line with a tail", Bytes("1 float\n1 1 1 1 extra\n") + le<float>({4}), {4}},
    {"bytes after the last image", Bytes("1 float\n1 1 1 1\n") + le<float>({5}) + "junk", {5}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    const KovoList<float> list = KovoList<float>::get_unserialize(buffer_of(c.stream));
    ASSERT_EQ(list.size, 1u);
    // The value count is checked first, so that the loop below never reads past a shorter image.
    ASSERT_EQ(list[0].size(), c.expected.size());
    for (std::size_t i = 0; i < c.expected.size(); ++i) EXPECT_EQ(list[0][i], c.expected[i]) << i;
  }
}

TEST(Unserialize, ZeroSizeLineConsumesNothingAfterIt) {
  // The second size line follows the zero-size line directly.
  const Bytes stream = Bytes("2 float\n0 5 1 1\n1 1 1 1\n") + le<float>({6});
  const KovoList<float> list = KovoList<float>::get_unserialize(buffer_of(stream));
  ASSERT_EQ(list.size, 2u);
  EXPECT_TRUE(list[0].is_empty());
  EXPECT_EQ(list[1][0], 6.f);
}

TEST(Unserialize, LongHeaderLineIsCutAfter255Characters) {
  // 255 characters, then a 256th ('9') that is dropped, then 44 characters
  // read as the size line: "1 1 1 1" and blanks.
  const Bytes header = "1 float little_endian" + Bytes(234, ' ');
  ASSERT_EQ(header.size(), 255u);
  const Bytes rest = "1 1 1 1" + Bytes(37, ' ');
  // If the reader consumed the long line whole, the bytes of 7.5f would be taken for the size line
  // and the call would fail. Success therefore shows that reading resumes inside the line, after
  // the dropped '9'.
  const Bytes stream = header + "9" + rest + "\n" + le<float>({7.5f});
  const KovoList<float> list = KovoList<float>::get_unserialize(buffer_of(stream));
  ASSERT_EQ(list.size, 1u);
  ASSERT_EQ(list[0].size(), 1u);
  EXPECT_EQ(list[0][0], 7.5f);
}

TEST(Unserialize, BufferOfAnyShapeIsReadInBufferOrder) {
  // Two lines of 8 characters and "abcd" make 20 bytes. The extra "d" makes the length even, so
  // the stream divides into two channels of 10 without losing a byte.
  const Bytes stream = Bytes("1 uchar\n3 1 1 1\nabcd");  // the "d" after the image is ignored
  ASSERT_EQ(stream.size() % 2, 0u);
  // The 10x1x1x2 buffer places the second half of the stream in channel 1, so the reader must go
  // by the total number of values and not by the height alone.
  Kovo<unsigned char> grid((const unsigned char *)stream.data(), (unsigned int)stream.size() / 2, 1, 1, 2);
  const KovoList<char> list = KovoList<char>::get_unserialize(grid);
  ASSERT_EQ(list.size, 1u);
  EXPECT_EQ(Bytes(list[0].data, 3), "abc");
}

TEST(Unserialize, EmbeddedLibraryStyleStream) {
  // A one-image byte list holding a text, read back as characters.
  Bytes text;
  for (int i = 0; i < 2000; ++i) text += "#@vamo command_" + std::to_string(i) + " : echo " + std::to_string(i * i) + "\n";
  const Bytes z = zlib_compress(text);
  // The text is stored as one column, 1 wide and as high as its length in bytes, and the type
  // unsigned_char is converted to char on reading.
  const Bytes stream = "1 unsigned_char little_endian\n1 " + std::to_string(text.size()) + " 1 1 #" +
                       std::to_string(z.size()) + "\n" + z;
  const KovoList<char> list = KovoList<char>::get_unserialize(buffer_of(stream));
  ASSERT_EQ(list.size, 1u);
  EXPECT_EQ(list[0].width, 1u);
  EXPECT_EQ(list[0].height, text.size());
  EXPECT_EQ(Bytes(list[0].data, list[0].size()), text);
}

// Each message is searched for as a part of the full one, so some cases give only its end. A
// message names the index of the image at which reading stopped.
TEST(Unserialize, CorruptBuffersGiveErrors) {
  struct Case { const char *what; Bytes stream; std::string message; };
  // This block unpacks to 8 bytes, two floats. The wrong-length case announces three floats, 12
  // bytes, over the same block.
  const Bytes z8 = zlib_compress(le<float>({1, 2}));
  // The type is checked even when the count is 0. With a count of 4294967295, the line "0 0 0 0"
  // is a valid empty image 0, so the error falls on image 1. In the 400 GB case 100000*100000*10
  // floats of 4 bytes are announced over 10 bytes. The compressed size 18446744073709551615 is
  // 2^64 - 1, which would wrap if added to a 64-bit position.
  const Case cases[] = {
    {"no header", "hello world\n", "KovoList<float>::get_unserialize(): Kovo header not found in serialized buffer."},
    {"count only", "7", "Kovo header not found in serialized buffer."},
    {"Float64", "1 Float64\n", "KovoList<float>::get_unserialize(): Unsupported pixel type 'Float64' defined in serialized buffer."},
    {"Float64 with no image", "0 Float64 little_endian\n", "Unsupported pixel type 'Float64'"},
    {"long is a file-only name", "1 long\n1 1 1 1\n12345678", "Unsupported pixel type 'long'"},
    {"comment where a size line is due", "1 float\n# x\n",
     "KovoList<float>::unserialize(): Invalid specified size (0,0,0,0) for image #0 in serialized buffer."},
    {"two numbers", "1 float\n3 3\n", "Invalid specified size (3,3,0,0) for image #0 in serialized buffer."},
    {"more images announced than held", Bytes("3 float\n1 1 1 1\n") + le<float>({1}),
     "Invalid specified size (0,0,0,0) for image #1 in serialized buffer."},
    {"count of 4294967295", "4294967295 float\n0 0 0 0\n", "Invalid specified size (0,0,0,0) for image #1"},
    {"truncated raw values", Bytes("1 float\n4 1 1 1\n") + le<float>({1}),
     "KovoList<float>::get_unserialize(): Truncated data for image #0 in serialized buffer."},
    {"truncated compressed block", "1 float\n2 1 1 1 #" + std::to_string(z8.size() + 10) + "\n" + z8,
     "Truncated data for image #0 in serialized buffer."},
    {"bad zlib stream", "1 float\n2 1 1 1 #6\nABCDEF",
     "KovoList<float>::get_unserialize(): Failed to decompress data for image #0 in serialized buffer."},
    {"zlib stream of the wrong length", "1 float\n3 1 1 1 #" + std::to_string(z8.size()) + "\n" + z8,
     "Failed to decompress data for image #0"},
    {"sizes beyond 64 bits", "1 float\n4294967295 4294967295 4294967295 4294967295\n", "Truncated data for image #0"},
    {"400 GB from 10 bytes", "1 float\n100000 100000 10 1 #10\n0123456789", "Failed to decompress data for image #0"},
    {"absurd compressed size", "1 float\n1 1 1 1 #18446744073709551615\nxx", "Truncated data for image #0"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    // message_of is given KovoArgumentException, the type expected for corrupt buffers, whereas
    // the file readers' tests expect KovoIOException.
    const std::string msg =
        message_of<KovoArgumentException>([&] { KovoList<float>::get_unserialize(buffer_of(c.stream)); });
    EXPECT_NE(msg.find(c.message), std::string::npos) << msg;
  }
  EXPECT_EQ(message_of<KovoArgumentException>([] { KovoList<float>::get_unserialize(Kovo<unsigned char>()); }),
            "KovoList<float>::get_unserialize(): Specified serialized buffer is (null).");
  // The prefix names the pixel type of the list, double, and not that of the buffer, float.
  EXPECT_EQ(message_of<KovoArgumentException>([] { KovoList<double>::get_unserialize(Kovo<float>()); }),
            "KovoList<double>::get_unserialize(): Specified serialized buffer is (null).");
}

} // namespace serialize_test
