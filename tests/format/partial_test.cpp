// Partial reading of container files: image ranges, boxes, open ends, the
// range errors, empty images, byte order and the refusals.
#include <array>
#include <sys/wait.h>

#include "format_test_util.h"

namespace partial_test {

using namespace kovo_library;
using namespace format_test;

const unsigned int E = ~0U;  // open end

// Value of file image k at (x, y, z, c): every coordinate shows in a digit.
float value_at(unsigned int k, unsigned int x, unsigned int y, unsigned int z, unsigned int c) {
  // Digits read from the left as k, c, z, y, x: image 1 at (3,2,0,0) holds 10023. This stays
  // unambiguous while each coordinate is below 10, and the values used here are small enough for a
  // float to hold exactly, so the tests can compare with equality.
  return (float)(k * 10000 + c * 1000 + z * 100 + y * 10 + x);
}

// A raw float file of images of the given sizes, written by hand.
Bytes float_file(const std::vector<std::array<unsigned int, 4>> &sizes, const char *type = "float") {
  // The header line carries the image count, the type name and the byte order, as in "3 float
  // little_endian". 'type' changes this text alone; the values below are written as floats
  // whatever it says.
  Bytes res = std::to_string(sizes.size()) + " " + type + " little_endian\n";
  for (unsigned int k = 0; k < sizes.size(); ++k) {
    const auto &s = sizes[k];
    // Each image has its own size line, directly followed by its raw values. An image of size 0 0
    // 0 0 therefore adds its size line and no data.
    res += std::to_string(s[0]) + " " + std::to_string(s[1]) + " " + std::to_string(s[2]) + " " +
           std::to_string(s[3]) + "\n";
    // x runs fastest, then y, z and c. This is the stored order that the reader's skips within a
    // box depend on.
    for (unsigned int c = 0; c < s[3]; ++c)
      for (unsigned int z = 0; z < s[2]; ++z)
        for (unsigned int y = 0; y < s[1]; ++y)
          for (unsigned int x = 0; x < s[0]; ++x) res += le<float>({value_at(k, x, y, z, c)});
  }
  return res;
}

// Checks that 'img' is the box from (x0,y0,z0,c0) of file image k.
void expect_box(const Kovo<float> &img, unsigned int k, unsigned int x0, unsigned int y0, unsigned int z0,
                unsigned int c0, unsigned int w, unsigned int h, unsigned int d, unsigned int s) {
  // The sizes come first so that the loops below stay inside the image. A failed ASSERT returns
  // from this helper but not from the calling test, which carries on.
  ASSERT_EQ(img.width, w);
  ASSERT_EQ(img.height, h);
  ASSERT_EQ(img.depth, d);
  ASSERT_EQ(img.spectrum, s);
  for (unsigned int c = 0; c < s; ++c)
    for (unsigned int z = 0; z < d; ++z)
      for (unsigned int y = 0; y < h; ++y)
        for (unsigned int x = 0; x < w; ++x)
          ASSERT_EQ(img(x, y, z, c), value_at(k, x0 + x, y0 + y, z0 + z, c0 + c)) << x << "," << y << "," << z << ","
                                                                                  << c;
}

// Gives each test its own file of three 4x3 images, whose values differ in the ten-thousands
// digit.
class PartialRead : public ::testing::Test {
protected:
  void SetUp() override {
    // The name must come from dir.file(): the folder deletes the files registered that way, and
    // its final rmdir fails if any other file is left.
    path = dir.file("p.kovo");
    write_file(path, float_file({{4, 3, 1, 1}, {4, 3, 1, 1}, {4, 3, 1, 1}}));
  }
  TempDir dir;
  std::string path;
};

TEST_F(PartialRead, ColumnsOfARangeOfImagesInEitherOrder) {
  // Each entry is first image, last image, first x, last x. Ends are inclusive, so 1 to 2 means
  // two images and two columns, and a swapped pair must select the same range.
  for (auto r : {std::array<unsigned int, 4>{1, 2, 1, 2}, {2, 1, 1, 2}, {1, 2, 2, 1}, {2, 1, 2, 1}}) {
    KovoList<float> list;
    list.load_kovo(path.c_str(), r[0], r[1], r[2], 0, 0, 0, r[3], E, E, E);
    ASSERT_EQ(list.size, 2u);
    expect_box(list[0], 1, 1, 0, 0, 0, 2, 3, 1, 1);
    expect_box(list[1], 2, 1, 0, 0, 0, 2, 3, 1, 1);
  }
}

TEST_F(PartialRead, OpenEndsReadToTheLastImageAndCoordinate) {
  KovoList<float> list;
  // List positions count from the start of the range: with images 1 to 2 loaded, list[1] is file
  // image 2.
  list.load_kovo(path.c_str(), 1, E, 0, 0, 0, 0, E, E, E, E);
  ASSERT_EQ(list.size, 2u);
  expect_box(list[1], 2, 0, 0, 0, 0, 4, 3, 1, 1);

  list.load_kovo(path.c_str(), 0, E, 0, 0, 0, 0, E, E, E, E);  // the whole file
  KovoList<float> whole;
  whole.load_kovo(path.c_str());
  ASSERT_EQ(list.size, 3u);
  for (unsigned int k = 0; k < 3; ++k) expect_box(list[k], k, 0, 0, 0, 0, 4, 3, 1, 1);

  // The box is the single pixel (2,1), so the value expected from image 2 is 20012.
  list.load_kovo(path.c_str(), E, E, 2, 1, 0, 0, 2, 1, 0, 0);  // both indices open: the last image
  ASSERT_EQ(list.size, 1u);
  expect_box(list[0], 2, 2, 1, 0, 0, 1, 1, 1, 1);
}

TEST_F(PartialRead, RangeBeyondTheFileLeavesTheListAlone) {
  KovoList<float> list(1);
  list[0].assign(2, 2, 1, 1, 7.f);
  // Index 3 is one past the last image. The message shows the open ends as the raw 4294967295, not
  // as resolved coordinates.
  const std::string msg = message_of<KovoArgumentException>([&] {
    list.load_kovo(path.c_str(), 0, 3, 0, 0, 0, 0, E, E, E, E);
  });
  EXPECT_NE(msg.find("KovoList<float>::load_kovo(): Invalid specified coordinates [0](0,0,0,0) -> "
                     "[3](4294967295,4294967295,4294967295,4294967295) because file '" + path +
                     "' contains only 3 images."), std::string::npos) << msg;
  ASSERT_EQ(list.size, 1u);
  EXPECT_EQ(list[0][3], 7.f);
  // A range whose lower end lies beyond the file, with an open upper end.
  EXPECT_THROW(list.load_kovo(path.c_str(), 5, E, 0, 0, 0, 0, 0, 0, 0, 0), KovoArgumentException);
  EXPECT_EQ(list.size, 1u);
}

TEST_F(PartialRead, BoxOutsideOrAcrossAnImage) {
  KovoList<float> list;
  list.load_kovo(path.c_str(), 0, 1, 5, 0, 0, 0, 6, E, E, E);  // starts past the width: empty slots
  ASSERT_EQ(list.size, 2u);
  EXPECT_TRUE(list[0].is_empty());
  EXPECT_TRUE(list[1].is_empty());

  // A box that starts inside the 4-wide image but ends at x = 5 is an error, unlike the box above
  // that starts outside and yields an empty slot.
  const std::string msg = message_of<KovoArgumentException>([&] {
    list.load_kovo(path.c_str(), 1, 1, 0, 0, 0, 0, 5, E, E, E);
  });
  EXPECT_NE(msg.find("Invalid specified coordinates [1](0,0,0,0) -> [1](5,4294967295,4294967295,4294967295) "
                     "because image [1] in file '" + path + "' has size (4,3,1,1)."), std::string::npos) << msg;
}

TEST(PartialReadBoxes, FourDimensionalBoxesAndEmptyImages) {
  TempDir dir;
  const std::string path = dir.file("4d.kovo");
  write_file(path, float_file({{3, 2, 1, 1}, {0, 0, 0, 0}, {5, 4, 3, 2}, {2, 2, 2, 2}}));
  KovoList<float> list;
  // Image 0 has to be skipped to get here. The first value expected from image 2 is 21111, with
  // every coordinate equal to 1.
  list.load_kovo(path.c_str(), 1, 2, 1, 1, 1, 1, 3, 2, 2, 1);
  ASSERT_EQ(list.size, 2u);
  EXPECT_TRUE(list[0].is_empty());  // the empty image: its size line only
  expect_box(list[1], 2, 1, 1, 1, 1, 3, 2, 2, 1);
  // Image 3 is 2x2x2x2: the box from (1,1,1,1) to (3,2,2,1) ends outside it.
  EXPECT_THROW(list.load_kovo(path.c_str(), 1, 3, 1, 1, 1, 1, 3, 2, 2, 1), KovoArgumentException);

  // Open ends are resolved for each image separately, so the same call gives 4x3x2 and 2x2x2 in y,
  // z and c.
  list.load_kovo(path.c_str(), 2, 3, 1, 0, 0, 0, 1, E, E, E);
  ASSERT_EQ(list.size, 2u);
  expect_box(list[0], 2, 1, 0, 0, 0, 1, 4, 3, 2);
  expect_box(list[1], 3, 1, 0, 0, 0, 1, 2, 2, 2);

  // These are the last 5 of the image's 120 values, starting at offset 5*(3+4*(2+3*1)) = 115, with
  // 21230 first.
  list.load_kovo(path.c_str(), 2, 2, 0, 3, 2, 1, E, 3, 2, 1);  // the last row of the last slice and channel
  expect_box(list[0], 2, 0, 3, 2, 1, 5, 1, 1, 1);
}

TEST(PartialReadFormats, ByteOrderTypeNamesAndBools) {
  TempDir dir;
  const std::string le_path = dir.file("le.kovo"), be_path = dir.file("be.kovo");
  // The box below takes the first two values of row 1. 258 is 0x0102 and would read as 513 with
  // its bytes swapped; 65535 would turn negative if taken as signed.
  write_file(le_path, Bytes("1 unsigned_short little_endian\n3 2 1 1\n") + le<unsigned short>({1, 2, 3, 258, 65535, 6}));
  write_file(be_path, Bytes("1 UNSIGNED_SHORT big_endian\n3 2 1 1\n") + be<unsigned short>({1, 2, 3, 258, 65535, 6}));
  KovoList<float> a, b;
  a.load_kovo(le_path.c_str(), 0, 0, 0, 1, 0, 0, 1, 1, 0, 0);
  b.load_kovo(be_path.c_str(), 0, 0, 0, 1, 0, 0, 1, 1, 0, 0);
  ASSERT_EQ(a[0].size(), 2u);
  ASSERT_EQ(b[0].size(), 2u);
  EXPECT_EQ(a[0][0], 258.f);
  EXPECT_EQ(a[0][1], 65535.f);
  EXPECT_EQ(b[0][0], 258.f);
  EXPECT_EQ(b[0][1], 65535.f);

  // Packed bools of a 4x3 image: 1010 0110 0001 -> bytes A6 10.
  write_file(le_path, Bytes("2 bool\n4 3 1 1\n\xa6\x10") + "1 1 1 1\n\x80");
  // Rows are packed without padding, highest bit first, so row 1 starts in the middle of the first
  // byte. The 12 bits fill two bytes, and the next size line starts on the byte after them.
  KovoList<float> bits;
  bits.load_kovo(le_path.c_str(), 0, 1, 1, 1, 0, 0, 3, 2, 0, 0);
  ASSERT_EQ(bits.size, 2u);
  ASSERT_EQ(bits[0].size(), 6u);  // rows 1 and 2, columns 1 to 3: 110 001
  EXPECT_EQ(std::vector<float>(bits[0].begin(), bits[0].end()), (std::vector<float>{1, 1, 0, 0, 0, 1}));
  EXPECT_TRUE(bits[1].is_empty());  // box start outside the 1x1 image
}

TEST(PartialReadErrors, HeaderSizeLineTypeAndCompressedImages) {
  TempDir dir;
  const std::string path = dir.file("e.kovo");
  // 'message' is matched as a substring. 'size_after' is the list size expected after the throw,
  // which follows the header's image count: 3 for the unknown type, although no image was read.
  struct Case { const char *what; Bytes content; bool io; std::string message; unsigned int size_after; };
  const Case cases[] = {
    {"comment before the header", Bytes("# note\n1 float\n1 1 1 1\n") + le<float>({1}), true,
     "load_kovo(): Kovo header not found in file '" + path + "'.", 1},
    {"unknown type", "3 half\n", true, "Unsupported pixel type 'half' for file '" + path + "'.", 3},
    {"two-number size line", "1 float\n4 3\n", true,
     "Invalid specified size (4,3,0,0) of image 0 in file '" + path + "'", 1},
    {"truncated file", Bytes("2 float\n1 1 1 1\n") + le<float>({1}), true,
     "Invalid specified size (0,0,0,0) of image 1 in file '" + path + "'", 2},
    {"truncated values", Bytes("1 float\n4 1 1 1\n") + le<float>({1, 2}), true,
     "Only 8/16 bytes of image 0 could be read from file '" + path + "'.", 1},
    {"compressed image", "1 float\n4 1 1 1 #12\n0123456789ab", true,
     "Image 0 of file '" + path + "' is compressed and cannot be read partially.", 1},
    {"absurd sizes", "1 float\n4294967295 4294967295 4294967295 4294967295\n", true, "of image 0 could be read", 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    write_file(path, c.content);
    KovoList<float> list(1);
    // 5 marks the old content. The files that hold values start with 1, so a leftover image can be
    // told from one that was read.
    list[0].assign(1, 1, 1, 1, 5.f);
    const std::string msg = message_of<KovoIOException>([&] {
      list.load_kovo(path.c_str(), 0, E, 0, 0, 0, 0, E, E, E, E);
    });
    EXPECT_NE(msg.find(c.message), std::string::npos) << msg;
    // Without a valid header the list is not resized. Wrapping the literal in std::string compares
    // the text rather than the pointers.
    if (c.what == std::string("comment before the header")) {  // list untouched
      EXPECT_EQ(list[0][0], 5.f);
    } else {
      EXPECT_EQ(list.size, c.size_after);
      EXPECT_EQ(list[0].is_empty() || list[0][0] == 1.f, true);  // no stale image
    }
  }
  // The size-line message ends without a full stop.
  write_file(path, "1 float\n4 3\n");
  KovoList<float> list;
  const std::string msg = message_of<KovoIOException>([&] { list.load_kovo(path.c_str(), 0, 0, 0, 0, 0, 0, 0, 0, 0, 0); });
  EXPECT_EQ(msg.substr(msg.size() - 1), "'");
  EXPECT_THROW(list.load_kovo((const char *)nullptr, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0), KovoArgumentException);
}

TEST(PartialReadStreams, StandardInputThatCannotSeek) {
  // Skips become reads on a pipe; the values are still those of the box.
  const Bytes content = float_file({{4, 3, 1, 1}, {6, 5, 2, 1}});
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (!pid) {
    ::close(fds[1]);
    ::dup2(fds[0], 0);
    // The child reports through its exit code, 0 for a match, 1 for wrong data and 2 for an
    // exception, since test failures recorded in it would not reach the parent. It leaves with
    // _exit so that it does not run on into the rest of the test program.
    KovoList<float> list;
    try {
      // The name "-" selects standard input, here the pipe. Image 0 is skipped, and the 3x3 box of
      // image 1 starts with 10112.
      list.load_kovo("-", 1, 1, 2, 1, 1, 0, 4, 3, 1, 0);
    } catch (...) {
      ::_exit(2);
    }
    // The list size is tested first, so list[0] is not touched when the list is empty.
    bool ok = list.size == 1 && list[0].width == 3 && list[0].height == 3 && list[0].depth == 1;
    for (unsigned int y = 0; ok && y < 3; ++y)
      for (unsigned int x = 0; x < 3; ++x) ok = ok && list[0](x, y) == value_at(1, 2 + x, 1 + y, 1, 0);
    ::_exit(ok ? 0 : 1);
  }
  ::close(fds[0]);
  // The content is a few hundred bytes and fits in the pipe's buffer, so one write takes it whole.
  ASSERT_EQ(::write(fds[1], content.data(), content.size()), (ssize_t)content.size());
  ::close(fds[1]);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  // The exit code has a meaning only if the child ended normally, not by a signal.
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace partial_test
