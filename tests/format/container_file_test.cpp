// Container files: byte-exact output of the writers, round trips for every
// pixel type, bool packing, type names, byte order, comment lines, the
// stream reader, the standard streams, the image reader and writer.
#include <fcntl.h>
#include <limits>
#include <sys/wait.h>
#include <thread>

#include "format_test_util.h"

namespace container_file_test {

using namespace kovo_library;
using namespace format_test;

// The variable exists so that the registration runs during static initialisation, before main
// starts the tests. GoogleTest takes ownership of the environment, so nothing here deletes it.
static ::testing::Environment *const quiet_env = ::testing::AddGlobalTestEnvironment(new QuietLibrary);

namespace {

// The small list of the golden files: [1 2], an empty image, a 1x2 column [-0.5 3].
KovoList<float> small_float_list() {
  // list[1] is not assigned and so stays empty, which puts an empty image between two filled ones.
  KovoList<float> list(3);
  const float a[] = {1, 2}, b[] = {-0.5f, 3};
  list[0].assign(a, 2, 1, 1, 1);
  list[2].assign(b, 1, 2, 1, 1);
  return list;
}

void expect_small_float_list(const KovoList<float> &list) {
  ASSERT_EQ(list.size, 3u);
  ASSERT_EQ(list[0].width, 2u);
  ASSERT_EQ(list[0].height, 1u);
  EXPECT_EQ(list[0][0], 1.0f);
  EXPECT_EQ(list[0][1], 2.0f);
  EXPECT_TRUE(list[1].is_empty());
  EXPECT_EQ(list[1].width, 0u);
  ASSERT_EQ(list[2].width, 1u);
  ASSERT_EQ(list[2].height, 2u);
  EXPECT_EQ(list[2][0], -0.5f);
  EXPECT_EQ(list[2][1], 3.0f);
}

} // namespace

TEST(ContainerWriter, RawAndCompressedFilesMatchGoldenBytes) {
  TempDir dir;
  const KovoList<float> list = small_float_list();
  for (bool compressed : {false, true}) {
    SCOPED_TRACE(compressed);
    const std::string path = dir.file(compressed ? "out.kovoz" : "out.kovo");
    list.save_kovo(path.c_str(), compressed);
    const Bytes golden = read_file(data_file(compressed ? "small_compressed.kovoz" : "small_raw.kovo"));
    ASSERT_FALSE(golden.empty());
    // The compressed file is compared byte for byte too, so the test also fixes the deflate
    // output. zlib guarantees the inflated data, not the same compressed bytes for each version or
    // level.
    EXPECT_EQ(hex(read_file(path)), hex(golden));
  }
  // The raw golden file spelled out: header, size lines, little-endian floats.
  const Bytes raw = Bytes("3 float little_endian\n2 1 1 1\n") + le<float>({1, 2}) + "0 0 0 0\n1 2 1 1\n" +
                    le<float>({-0.5f, 3});
  EXPECT_EQ(hex(read_file(data_file("small_raw.kovo"))), hex(raw));
}

TEST(ContainerWriter, CompressedSizeLineAnnouncesTheStreamThatFollows) {
  TempDir dir;
  const std::string path = dir.file("a.kovoz");
  KovoList<short> list(1);
  list[0].assign(100, 1, 1, 1, (short)-7);
  list.save_kovo(path.c_str(), true);
  const Bytes file = read_file(path);
  const Bytes head = "1 short little_endian\n100 1 1 1 #";
  ASSERT_EQ(file.compare(0, head.size(), head), 0);
  // The search starts behind the known head, so the newline found is the one ending the size line,
  // not that of the header.
  const std::size_t nl = file.find('\n', head.size());
  ASSERT_NE(nl, Bytes::npos);
  const unsigned long announced = std::stoul(file.substr(head.size(), nl - head.size()));
  const Bytes stream = file.substr(nl + 1);
  EXPECT_EQ(stream.size(), announced);  // the block ends the file exactly
  Bytes values;
  for (int i = 0; i < 100; ++i) values += le<short>({-7});
  std::vector<unsigned char> out(values.size());
  // n goes in as the capacity of out and comes back as the number of bytes produced. The buffer is
  // exactly as large as the expected data, so a stream that inflates to more would not return
  // Z_OK.
  uLongf n = out.size();
  ASSERT_EQ(uncompress(out.data(), &n, (const Bytef *)stream.data(), stream.size()), Z_OK);
  EXPECT_EQ(Bytes((const char *)out.data(), n), values);
}

TEST(ContainerWriter, HeaderTypeNames) {
  TempDir dir;
  const std::string path = dir.file("t.kovo");
  // The type of sample is what matters; its value is unused. An empty list makes the file a single
  // header line.
  auto header = [&](auto sample) {
    using V = decltype(sample);
    KovoList<V>().save_kovo(path.c_str(), false);
    return read_file(path);
  };
  EXPECT_EQ(header(bool()), "0 bool little_endian\n");
  EXPECT_EQ(header((unsigned char)0), "0 unsigned_char little_endian\n");
  EXPECT_EQ(header(char()), "0 char little_endian\n");
  EXPECT_EQ(header((unsigned short)0), "0 unsigned_short little_endian\n");
  EXPECT_EQ(header(short()), "0 short little_endian\n");
  EXPECT_EQ(header(0u), "0 unsigned_int little_endian\n");
  EXPECT_EQ(header(0), "0 int little_endian\n");
  EXPECT_EQ(header(kovo_uint64()), "0 unsigned_int64 little_endian\n");
  EXPECT_EQ(header(kovo_int64()), "0 int64 little_endian\n");
  EXPECT_EQ(header(0.f), "0 float little_endian\n");
  EXPECT_EQ(header(0.), "0 double little_endian\n");
}

TEST(ContainerWriter, EmptyListAndEmptyImages) {
  TempDir dir;
  const std::string path = dir.file("e.kovo");
  KovoList<float>().save_kovo(path.c_str(), true);
  EXPECT_EQ(read_file(path), "0 float little_endian\n");
  KovoList<float> read(2);
  read[0].assign(3, 3, 1, 1, 1.f);
  read.load_kovo(path.c_str());
  EXPECT_EQ(read.size, 0u);

  // An empty image is a line of zeros with or without compression.
  for (bool compressed : {false, true}) {
    KovoList<float>(2).save_kovo(path.c_str(), compressed);
    EXPECT_EQ(read_file(path), "2 float little_endian\n0 0 0 0\n0 0 0 0\n");
  }
  // The image writer on an empty image writes a one-image file.
  Kovo<float>().save_kovo(path.c_str(), false);
  EXPECT_EQ(read_file(path), "1 float little_endian\n0 0 0 0\n");
}

TEST(ContainerWriter, BoolValuesArePackedMostSignificantBitFirst) {
  TempDir dir;
  const std::string path = dir.file("b.kovo");
  // 16 values: 1000 0001 | 0110 0000
  const bool v16[] = {1, 0, 0, 0, 0, 0, 0, 1, 0, 1, 1, 0, 0, 0, 0, 0};
  Kovo<bool>(v16, 16, 1, 1, 1).save_kovo(path.c_str(), false);
  EXPECT_EQ(hex(read_file(path)), hex(Bytes("1 bool little_endian\n16 1 1 1\n") + "\x81\x60"));
  // 11 values: the three leftovers take the high bits of the last byte.
  const bool v11[] = {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1};
  // The first eight values fill the byte 0x00. The last three, 1 0 1, become 1010 0000, or 0xa0,
  // with the five unused low bits set to 0.
  Kovo<bool>(v11, 11, 1, 1, 1).save_kovo(path.c_str(), false);
  // The explicit length 2 is needed because the data starts with a zero byte, at which a plain C
  // string would end.
  EXPECT_EQ(hex(read_file(path)), hex(Bytes("1 bool little_endian\n11 1 1 1\n") + Bytes("\x00\xa0", 2)));
  Kovo<bool> back;
  back.load_kovo(path.c_str());
  ASSERT_EQ(back.size(), 11u);
  for (unsigned int i = 0; i < 11; ++i) EXPECT_EQ(back[i], v11[i]) << i;
}

TEST(ContainerWriter, NullFileNameAndUnwritableTargets) {
  const KovoList<float> list = small_float_list();
  EXPECT_NE(message_of<KovoArgumentException>([&] { list.save_kovo((const char *)nullptr, false); })
                .find("KovoList<float>::save_kovo(): Specified filename is (null)."),
            std::string::npos);
  EXPECT_EQ(message_of<KovoIOException>([&] { list.save_kovo("/nonexistent_dir/x.kovo", false); }),
            "kovo::fopen(): Failed to open file '/nonexistent_dir/x.kovo' with mode 'wb'. No such file or directory.");
  // A full device: the data cannot be written, which must not pass for success.
  if (::access("/dev/full", W_OK) == 0) {
    // The list is smaller than a usual stdio buffer, so the device may refuse the bytes as late as
    // the flush or the close. A writer that checks its write calls alone would miss that.
    for (bool compressed : {false, true}) {
      const std::string msg = message_of<KovoIOException>([&] { list.save_kovo("/dev/full", compressed); });
      EXPECT_NE(msg.find("save_kovo(): Failed to write file '/dev/full'."), std::string::npos) << msg;
    }
  }
}

// Round trips for every pixel type, raw and compressed.
template<typename V>
class ContainerRoundTrip : public ::testing::Test {};
using PixelTypes = ::testing::Types<bool, unsigned char, char, unsigned short, short, unsigned int, int, kovo_uint64,
                                    kovo_int64, float, double>;
// PixelTypes has to be an alias: written out in the macro call, the commas of the list would be
// taken as separate macro arguments.
TYPED_TEST_SUITE(ContainerRoundTrip, PixelTypes);

template<typename V>
KovoList<V> sample_list() {
  // A 5x3x1x2 image (30 values, not a multiple of 8), an empty image, a
  // 1x1x1x1 image and a 2x2x2x1 image holding the type's limits.
  KovoList<V> list(4);
  list[0].assign(5, 3, 1, 2);
  // The condition is ((i * 7 + 3) % 11) % 2, which mixes zeros with values from 1 to 5: i = 0
  // gives 3, odd, so 1; i = 1 gives 10, even, so 0; i = 4 gives 9, odd, so 5. For bool the
  // non-zero values become true.
  for (unsigned int i = 0; i < 30; ++i) list[0][i] = (V)((i * 7 + 3) % 11 % 2 ? (i % 5) + 1 : 0);
  list[2].assign(1, 1, 1, 1, (V)1);
  list[3].assign(2, 2, 2, 1, (V)0);
  list[3][0] = std::numeric_limits<V>::lowest();
  list[3][1] = std::numeric_limits<V>::max();
  // For integers min equals lowest, so this repeats the first value. For floating-point types min
  // is the smallest positive normal number, a different case from the most negative one.
  list[3][2] = std::numeric_limits<V>::min();
  list[3][3] = (V)1;
  if (std::numeric_limits<V>::is_signed) list[3][4] = (V)-1;
  // Denormals and infinity have to come back unchanged too. NaN has no place here, because
  // EXPECT_EQ in expect_same_list would find it unequal to itself.
  if (!std::numeric_limits<V>::is_integer) {
    list[3][5] = (V)-0.5;
    list[3][6] = std::numeric_limits<V>::denorm_min();
    list[3][7] = std::numeric_limits<V>::infinity();
  }
  return list;
}

template<typename V>
void expect_same_list(const KovoList<V> &a, const KovoList<V> &b) {
  ASSERT_EQ(a.size, b.size);
  for (unsigned int l = 0; l < a.size; ++l) {
    SCOPED_TRACE(l);
    // Sizes are compared axis by axis, as swapped dimensions would leave the pixel count and the
    // values the same.
    EXPECT_EQ(a[l].width, b[l].width);
    EXPECT_EQ(a[l].height, b[l].height);
    EXPECT_EQ(a[l].depth, b[l].depth);
    EXPECT_EQ(a[l].spectrum, b[l].spectrum);
    ASSERT_EQ(a[l].is_empty(), b[l].is_empty());
    if (!a[l].is_empty()) {
      for (std::size_t i = 0; i < a[l].size(); ++i) EXPECT_EQ(a[l][i], b[l][i]) << "value " << i;
    }
  }
}

TYPED_TEST(ContainerRoundTrip, RawAndCompressed) {
  TempDir dir;
  const KovoList<TypeParam> list = sample_list<TypeParam>();
  for (bool compressed : {false, true}) {
    SCOPED_TRACE(compressed);
    // Both passes use the same .kovo name. Compression is chosen by the flag when saving and
    // recognised by the # in a size line when loading, not by the name.
    const std::string path = dir.file("rt.kovo");
    list.save_kovo(path.c_str(), compressed);
    KovoList<TypeParam> back(7);  // a former content is replaced, never kept
    back[5].assign(2, 2, 1, 1, (TypeParam)1);
    back.load_kovo(path.c_str());
    expect_same_list(list, back);
  }
}

TEST(ContainerReader, ReadsGoldenFilesAndMixedFiles) {
  for (const char *name : {"small_raw.kovo", "small_compressed.kovoz"}) {
    SCOPED_TRACE(name);
    KovoList<float> list;
    list.load_kovo(data_file(name).c_str());
    expect_small_float_list(list);
  }
  // One raw and one compressed image in the same file.
  TempDir dir;
  const std::string path = dir.file("mixed.kovo");
  // Compression is marked per image: a size line with # and a byte count is followed by a zlib
  // stream, one without by the bare values.
  write_file(path, Bytes("2 int little_endian\n2 1 1 1\n") + le<int>({-3, 70000}) + "1 1 1 3 #" +
                       std::to_string(zlib_compress(le<int>({4, 5, 6})).size()) + "\n" +
                       zlib_compress(le<int>({4, 5, 6})));
  KovoList<int> list;
  list.load_kovo(path.c_str());
  ASSERT_EQ(list.size, 2u);
  EXPECT_EQ(list[0][0], -3);
  EXPECT_EQ(list[0][1], 70000);
  ASSERT_EQ(list[1].spectrum, 3u);
  EXPECT_EQ(list[1](0, 0, 0, 2), 6);
}

TEST(ContainerReader, TypeNamesAnyCaseWithTheirStoredWidths) {
  // name in the header, stored bytes, values expected in a double list
  struct Case { const char *name; Bytes data; std::vector<double> expected; };
  // The stored bytes fix the width of each type name: long and unsigned_long take 8 bytes per
  // value, whatever the size of long on the machine. The bool byte 0xa0 is 1010 0000, whose top
  // three bits give 1, 0, 1. 18446744073709551615 rounds to the same double on both sides of the
  // comparison.
  const Case cases[] = {
    {"BOOL", Bytes("\xa0", 1), {1, 0, 1}},
    {"Unsigned_Char", Bytes("\xff\x01\x00", 3), {255, 1, 0}},
    {"uchar", Bytes("\x80\x7f\x02", 3), {128, 127, 2}},
    {"char", Bytes("\xff\x80\x7f", 3), {-1, -128, 127}},
    {"UNSIGNED_SHORT", le<unsigned short>({65535, 1, 256}), {65535, 1, 256}},
    {"ushort", le<unsigned short>({2, 3, 4}), {2, 3, 4}},
    {"Short", le<short>({-32768, -1, 300}), {-32768, -1, 300}},
    {"unsigned_int", le<unsigned int>({4294967295u, 0, 7}), {4294967295.0, 0, 7}},
    {"UINT", le<unsigned int>({1, 2, 3}), {1, 2, 3}},
    {"int", le<int>({-2147483647 - 1, -5, 5}), {-2147483648.0, -5, 5}},
    {"unsigned_long", le<std::uint64_t>({1ULL << 40, 9, 1}), {1099511627776.0, 9, 1}},
    {"ULONG", le<std::uint64_t>({18446744073709551615ULL, 0, 2}), {18446744073709551615.0, 0, 2}},
    {"long", le<std::int64_t>({-(1LL << 40), -1, 3}), {-1099511627776.0, -1, 3}},
    {"Unsigned_Int64", le<std::uint64_t>({5, 6, 7}), {5, 6, 7}},
    {"uint64", le<std::uint64_t>({8, 9, 10}), {8, 9, 10}},
    {"INT64", le<std::int64_t>({-8, 9, -10}), {-8, 9, -10}},
    {"FLOAT", le<float>({0.25f, -1.5f, 1e30f}), {0.25, -1.5, (double)1e30f}},
    {"Double", le<double>({0.1, -2.5, 1e300}), {0.1, -2.5, 1e300}},
  };
  TempDir dir;
  const std::string path = dir.file("n.kovo");
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    write_file(path, Bytes("1 ") + c.name + " little_endian\n3 1 1 1\n" + c.data);
    KovoList<double> list;
    list.load_kovo(path.c_str());
    ASSERT_EQ(list.size, 1u);
    ASSERT_EQ(list[0].size(), 3u);
    for (unsigned int i = 0; i < 3; ++i) EXPECT_EQ(list[0][i], c.expected[i]) << i;
  }
}

TEST(ContainerReader, ConversionIntoTheListType) {
  TempDir dir;
  const std::string path = dir.file("c.kovo");
  // Doubles into an int list truncate toward zero; into unsigned char too.
  write_file(path, Bytes("1 double little_endian\n4 1 1 1\n") + le<double>({2.7, -2.7, 255.0, -0.5}));
  KovoList<int> ints;
  ints.load_kovo(path.c_str());
  EXPECT_EQ(std::vector<int>(ints[0].begin(), ints[0].end()), (std::vector<int>{2, -2, 255, 0}));
  KovoList<unsigned char> bytes;
  bytes.load_kovo(path.c_str());
  // The value at index 1 is left unchecked: -2.7 truncates to -2, which an unsigned char cannot
  // hold, and C++ leaves that conversion undefined. -0.5 truncates to 0 and is in range.
  EXPECT_EQ(bytes[0][0], 2);
  EXPECT_EQ(bytes[0][2], 255);
  EXPECT_EQ(bytes[0][3], 0);
  // Unsigned 32-bit 16777217 into float rounds to 16777216.
  write_file(path, Bytes("1 uint little_endian\n1 1 1 1\n") + le<unsigned int>({16777217u}));
  KovoList<float> floats;
  floats.load_kovo(path.c_str());
  // 16777217 is 2^24 + 1, the first whole number a float cannot represent; it lies halfway between
  // two floats and goes to the even one.
  EXPECT_EQ(floats[0][0], 16777216.0f);
}

TEST(ContainerReader, BigEndianDataGivesTheSameValues) {
  TempDir dir;
  const std::string le_path = dir.file("le.kovo"), be_path = dir.file("be.kovo");
  write_file(le_path, Bytes("1 short little_endian\n3 1 1 1\n") + le<short>({-2, 258, 32767}));
  // The order word is matched without regard to case, and Big alone is enough.
  for (const char *word : {"big_endian", "BIG_endian", "Big"}) {
    SCOPED_TRACE(word);
    write_file(be_path, Bytes("1 short ") + word + "\n3 1 1 1\n" + be<short>({-2, 258, 32767}));
    KovoList<float> a, b;
    a.load_kovo(le_path.c_str());
    b.load_kovo(be_path.c_str());
    expect_same_list(a, b);
    // 258 is 0x0102, so a value read without the swap would come out as 0x0201, or 513.
    EXPECT_EQ(b[0][1], 258.0f);
  }
  // A compressed big-endian block is reversed after decompression; bytes are never reordered.
  const Bytes block = zlib_compress(be<double>({1.5, -3.25}));
  // The byte order stands in the header once and applies to both images, the compressed one and
  // the raw one after it.
  write_file(be_path, Bytes("2 double big_endian\n2 1 1 1 #") + std::to_string(block.size()) + "\n" + block +
                          "2 1 1 1\n" + be<double>({7, 8}));
  KovoList<double> d;
  d.load_kovo(be_path.c_str());
  ASSERT_EQ(d.size, 2u);
  EXPECT_EQ(d[0][0], 1.5);
  EXPECT_EQ(d[0][1], -3.25);
  EXPECT_EQ(d[1][1], 8.0);
  write_file(be_path, Bytes("1 uchar big_endian\n2 1 1 1\n\x01\x02"));
  KovoList<float> u;
  u.load_kovo(be_path.c_str());
  EXPECT_EQ(u[0][0], 1.0f);
  EXPECT_EQ(u[0][1], 2.0f);
}

TEST(ContainerReader, HeaderWithoutByteOrderIsLittleEndian) {
  TempDir dir;
  const std::string path = dir.file("h.kovo");
  write_file(path, Bytes("1 short\n2 1 1 1\n") + le<short>({1, 256}));
  KovoList<int> list;
  list.load_kovo(path.c_str());
  // 256 and 1 are each other's byte swap, so reading with the wrong order would give these two
  // values exchanged.
  EXPECT_EQ(list[0][0], 1);
  EXPECT_EQ(list[0][1], 256);
}

TEST(ContainerReader, CommentLinesBeforeTheHeaderOnly) {
  TempDir dir;
  const std::string path = dir.file("c.kovo");
  write_file(path, Bytes("# written by hand\n#\n1 float little_endian\n1 1 1 1\n") + le<float>({4.5f}));
  KovoList<float> list;
  list.load_kovo(path.c_str());
  ASSERT_EQ(list.size, 1u);
  EXPECT_EQ(list[0][0], 4.5f);

  // After the header a line starting with # is no longer skipped. It is read as the size line,
  // yields no numbers, and is reported as (0,0,0,0).
  write_file(path, Bytes("1 float little_endian\n# not a size line\n1 1 1 1\n") + le<float>({4.5f}));
  const std::string msg = message_of<KovoIOException>([&] { list.load_kovo(path.c_str()); });
  EXPECT_NE(msg.find("KovoList<float>::load_kovo(): Invalid specified size (0,0,0,0) of image 0 in file '" + path +
                     "'."), std::string::npos) << msg;
}

TEST(ContainerReader, StreamFormStopsAfterTheLastBlockAndIsNotClosed) {
  TempDir dir;
  const std::string path = dir.file("s.kovo");
  write_file(path, read_file(data_file("small_compressed.kovoz")) + "TAIL");
  std::FILE *f = std::fopen(path.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  KovoList<float> list;
  list.load_kovo(f);
  expect_small_float_list(list);
  // Eight zeroed bytes for a four-byte tail: fread would show any surplus data, and the remaining
  // zeros end the string for the comparison below.
  char tail[8] = {0};
  EXPECT_EQ(std::fread(tail, 1, sizeof(tail), f), 4u);  // still open, right after the data
  EXPECT_STREQ(tail, "TAIL");
  std::fclose(f);

  EXPECT_NE(message_of<KovoArgumentException>([&] { list.load_kovo((std::FILE *)nullptr); })
                .find("KovoList<float>::load_kovo(): Specified filename is (null)."),
            std::string::npos);
  // Errors name the stream "(FILE*)".
  f = std::fopen(path.c_str(), "rb");
  // Five bytes in, the header '3 float little_endian' is entered at 'at little_endian', so no
  // count is found and the load fails.
  std::fseek(f, 5, SEEK_SET);
  EXPECT_NE(message_of<KovoIOException>([&] { list.load_kovo(f); }).find("in file '(FILE*)'"), std::string::npos);
  std::fclose(f);
}

TEST(ContainerReader, ImageReaderTakesOneImageOrAppendsAlongZ) {
  TempDir dir;
  const std::string path = dir.file("i.kovo");
  // One image.
  Kovo<float> img(2, 3, 1, 1);
  for (unsigned int i = 0; i < 6; ++i) img[i] = (float)i;
  img.save_kovo(path.c_str(), true);
  Kovo<float> back;
  back.load_kovo(path.c_str());
  ASSERT_EQ(back.height, 3u);
  EXPECT_EQ(back[5], 5.0f);

  // Two 8x8x1x3 images give one 8x8x2x3 image, slice 0 from the first.
  KovoList<unsigned char> two(2);
  two[0].assign(8, 8, 1, 3, (unsigned char)1);
  two[1].assign(8, 8, 1, 3, (unsigned char)2);
  two[1](7, 7, 0, 2) = 9;
  two.save_kovo(path.c_str(), false);
  Kovo<unsigned char> joined;
  joined.load_kovo(path.c_str());
  EXPECT_EQ(joined.width, 8u);
  EXPECT_EQ(joined.height, 8u);
  EXPECT_EQ(joined.depth, 2u);
  EXPECT_EQ(joined.spectrum, 3u);
  EXPECT_EQ(joined(3, 3, 0, 1), 1);
  EXPECT_EQ(joined(3, 3, 1, 1), 2);
  EXPECT_EQ(joined(7, 7, 1, 2), 9);

  // Images of different sizes: the smaller ones at the start, zeros elsewhere.
  KovoList<int> mixed(2);
  // The joined image is as wide and high as the largest one, 2x2, with a slice per image: 2 * 2 *
  // 2 = 8 values. The single 5 sits at the start of slice 0 and the rest of that slice is 0.
  mixed[0].assign(1, 1, 1, 1, 5);
  mixed[1].assign(2, 2, 1, 1, 7);
  mixed.save_kovo(path.c_str(), false);
  Kovo<int> m;
  m.load_kovo(path.c_str());
  ASSERT_EQ(m.size(), 8u);
  EXPECT_EQ(std::vector<int>(m.begin(), m.end()), (std::vector<int>{5, 0, 0, 0, 7, 7, 7, 7}));

  // No image: an empty image. A failing read leaves the image unchanged.
  KovoList<int>().save_kovo(path.c_str(), false);
  m.load_kovo(path.c_str());
  EXPECT_TRUE(m.is_empty());
  Kovo<int> keep(2, 1, 1, 1, 3);
  write_file(path, "garbage");
  EXPECT_THROW(keep.load_kovo(path.c_str()), KovoIOException);
  EXPECT_EQ(keep.width, 2u);
  EXPECT_EQ(keep[1], 3);
}

// "-" is standard output for the writers and standard input for the readers.
TEST(ContainerStreams, DashMeansStandardOutputAndInput) {
  TempDir dir;
  const std::string path = dir.file("std.kovo");
  const KovoList<float> list = small_float_list();

  // Text still buffered for the real standard output has to go out before descriptor 1 is
  // redirected, or it would end up in the file.
  std::fflush(stdout);
  const int saved_out = ::dup(1);
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  ASSERT_GE(fd, 0);
  ::dup2(fd, 1);
  ::close(fd);
  list.save_kovo("-", false);
  list.save_kovo("-.kovo", false);  // a name beginning with "-." too
  // The flush comes before descriptor 1 is restored, since stdio bytes still buffered would
  // otherwise go to the real output and be missing from the file.
  std::fflush(stdout);
  ::dup2(saved_out, 1);
  ::close(saved_out);
  const Bytes golden = read_file(data_file("small_raw.kovo"));
  EXPECT_EQ(read_file(path), golden + golden);  // stdout stayed open for the second write
  std::printf("%s", "");                        // and is still usable

  // Reading "-" in a child process whose standard input is the file.
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  // The child leaves through _exit on each path, so it runs no destructors (TempDir among them),
  // no exit handlers and no flush of stdio buffers copied from the parent.
  if (!pid) {
    const int in = ::open(path.c_str(), O_RDONLY);
    ::dup2(in, 0);
    KovoList<float> a, b;
    try {
      a.load_kovo("-");
      // This works only if the first load leaves the stream right behind its own last byte,
      // whatever name is used.
      b.load_kovo("-.kovoz");  // the second list follows in the same stream
    } catch (...) {
      ::_exit(2);
    }
    ::_exit(a.size == 3 && b.size == 3 && b[2][1] == 3.0f && a[0][1] == 2.0f ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  // Exit code 0 means the checked sizes and values were right, 1 wrong content and 2 an exception.
  // A child killed by a signal does not count as exited and stops the test here.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

// Compressed blocks are read a piece at a time: blocks larger than a piece,
// blocks whose stream ends before the announced length (the rest of the
// block is skipped), converted and byte-swapped blocks, each followed by
// another image; from a file and from a pipe.
TEST(ContainerReader, CompressedBlocksOfEverySizeAndTheImageAfterThem) {
  std::string big_raw;
  for (std::uint32_t k = 0; k < 700000; ++k) {
    // The unsigned product wraps at 2^32, which scatters the values and keeps zlib from shrinking
    // them much: k = 2 gives 5308871522 - 4294967296 = 1013904226. The cast comes after the wrap,
    // as in the expected value below.
    const double v = (double)(k * 2654435761u);
    // The bytes go in as the machine stores them, and the header names no order, which is read as
    // little-endian. The case therefore relies on a little-endian host.
    big_raw.append(reinterpret_cast<const char *>(&v), 8);
  }
  const Bytes big = zlib_compress(big_raw);
  ASSERT_GT(big.size(), (std::size_t)(1 << 20));  // more than one piece
  const Bytes small_raw = le<std::uint16_t>({ 1, 2, 0xFFFF, 40000 });
  // The announced length will be that of small, trailing text included, so the reader has to skip
  // from the end of the stream to the end of the block.
  const Bytes small = zlib_compress(small_raw) + "trailing bytes inside the block";
  const Bytes swapped = zlib_compress(be<std::int32_t>({ -5, 70000 }));
  // The second image of each file holds 9 and 8 in that file's type. Getting them back shows that
  // the reader resumed at the right byte after the block.
  const Bytes tail64 = "2 1 1 1\n" + le<double>({ 9, 8 }), tail16 = "2 1 1 1\n" + le<std::uint16_t>({ 9, 8 });
  const struct {
    const char *what;
    Bytes content;
    unsigned int width;
    std::vector<double> first_values;
  } cases[] = {
    { "a block of many pieces, inflated into the image", "2 double\n700000 1 1 1 #" + std::to_string(big.size()) + "\n" + big + tail64,
      700000, { 0, 2654435761.0, (double)(2u * 2654435761u) } },
    { "a stream shorter than its block, converted",
      "2 ushort\n4 1 1 1 #" + std::to_string(small.size()) + "\n" + small + tail16, 4, { 1, 2, 65535, 40000 } },
    { "big-endian values", "2 int big_endian\n2 1 1 1 #" + std::to_string(swapped.size()) + "\n" + swapped +
      "2 1 1 1\n" + be<std::int32_t>({ 9, 8 }), 2, { -5, 70000 } },
  };
  TempDir dir;
  for (const auto &c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir.file("blocks.kovoz");
    write_file(path, c.content);
    for (int piped = 0; piped < 2; ++piped) {
      KovoList<double> list;
      if (piped) {
        int fds[2];
        ASSERT_EQ(::pipe(fds), 0);
        // The first case is larger than a megabyte, more than a pipe usually holds, so writing and
        // reading have to run at the same time.
        std::thread writer([&] {
          std::size_t done = 0;
          while (done < c.content.size()) {
            // write may take fewer bytes than offered, so the loop continues from where it stopped
            // and gives up on an error.
            const ssize_t n = ::write(fds[1], c.content.data() + done, c.content.size() - done);
            if (n <= 0) break;
            done += (std::size_t)n;
          }
          ::close(fds[1]);
        });
        std::FILE *f = ::fdopen(fds[0], "rb");
        list.load_kovo(f);
        std::fclose(f);
        writer.join();
      } else list.load_kovo(path.c_str());
      ASSERT_EQ(list.size, 2u);
      ASSERT_EQ(list.data[0].width, c.width);
      for (std::size_t k = 0; k < c.first_values.size(); ++k) EXPECT_EQ(list.data[0].data[k], c.first_values[k]) << k;
      EXPECT_EQ(list.data[1].width, 2u);
      EXPECT_EQ(list.data[1].data[0], 9);
      EXPECT_EQ(list.data[1].data[1], 8);
    }
  }
}

} // namespace container_file_test
