// MORVENT objects: the writer's object types and dimensions, and the reader
// on hand-made files (both byte orders, region maps, points, refused types).
#include <functional>

#include "library/io/other_formats.h"
#include "tests/io/io_test_util.h"

namespace morvent_test {

using namespace io_test;

namespace {

// A file of the given object type and dimension integers, in little- or
// big-endian order, followed by the value bytes.
bytes morvent(std::uint32_t type, std::initializer_list<std::int32_t> dims, const bytes &values, bool big = false,
              const char *magic = "MORVENT04") {
  // Only the type and the dimensions go through this; the value bytes are appended as given, so a
  // big-endian case has to pass values that are already big-endian.
  auto word = [big](std::uint32_t v) { return big ? be32(v) : le32(v); };
  bytes b = B(magic);
  // The nine letters of the magic are padded with zeros to 12 bytes, which puts the type at bytes
  // 12 to 15.
  b.resize(12, 0);
  const bytes t = word(type);
  b.insert(b.end(), t.begin(), t.end());
  // Filler up to byte 36, where the dimensions start. The writer puts texts in this stretch, so
  // the letters here show that the reader does not depend on them.
  b.resize(36, 'x');
  for (std::int32_t d : dims) {
    // The cast keeps the bit pattern of a negative number: -4 becomes 0xFFFFFFFC, which the 1-D
    // point case needs.
    const bytes w = word((std::uint32_t)d);
    b.insert(b.end(), w.begin(), w.end());
  }
  b.insert(b.end(), values.begin(), values.end());
  return b;
}

} // namespace

class IoMorvent : public IoTest {};

TEST_F(IoMorvent, WriterObjectTypesAndDimensions) {
  // Dimensions are listed from the slowest to the fastest: channels, depth, height, width, with
  // depth or height left out for images and rows. The three-channel colour types 16 and 21 have
  // one more integer, 0, at the end. value_bytes counts the stored type and not the pixel type:
  // the 4*3*2*2 = 48 doubles take 192 bytes as floats, and the 35 shorts take 140 as 32-bit
  // integers.
  struct { const char *label; std::function<void(const std::string &)> save; std::uint32_t id; std::vector<std::uint32_t> dims; std::size_t value_bytes; } cases[] = {
    {"float row", [](const std::string &p) { kovo::save_morvent(Kovo<float>(5, 1, 1, 1, 1.f), p.c_str()); }, 4, {1, 5}, 20},
    {"byte colour image", [](const std::string &p) { kovo::save_morvent(Kovo<unsigned char>(4, 3, 1, 3, 1), p.c_str()); }, 16, {3, 3, 4, 0}, 36},
    {"double multichannel volume", [](const std::string &p) { kovo::save_morvent(Kovo<double>(4, 3, 2, 2, 1.), p.c_str()); }, 33, {2, 2, 3, 4}, 192},
    {"short multichannel row", [](const std::string &p) { kovo::save_morvent(Kovo<short>(7, 1, 1, 5, -1), p.c_str()); }, 23, {5, 7}, 140},
    {"int image", [](const std::string &p) { kovo::save_morvent(Kovo<int>(3, 2, 1, 1, 1), p.c_str()); }, 6, {1, 2, 3}, 24},
    {"byte volume", [](const std::string &p) { kovo::save_morvent(Kovo<unsigned char>(2, 2, 2, 1, 1), p.c_str()); }, 8, {1, 2, 2, 2}, 8},
    {"float colour volume", [](const std::string &p) { kovo::save_morvent(Kovo<float>(2, 2, 2, 3, 1.f), p.c_str()); }, 21, {3, 2, 2, 2, 0}, 96},
    {"bool as bytes", [](const std::string &p) { kovo::save_morvent(Kovo<bool>(3, 1, 1, 1, true), p.c_str()); }, 2, {1, 3}, 3},
  };
  int k = 0;
  for (auto &c : cases) {
    // Files are named by their place in the table, and the checks after the loop open m2.mor and
    // m3.mor by name; a case inserted before them would shift those names.
    const std::string p = path("m" + std::to_string(k++) + ".mor");
    c.save(p);
    const bytes b = read(p);
    // The byte colour image, for example, takes 36 + 4*4 + 36 = 88 bytes. A wrong size ends the
    // test, so the offsets below stay inside the buffer.
    ASSERT_EQ(b.size(), 36 + 4 * c.dims.size() + c.value_bytes) << c.label;
    EXPECT_EQ(std::string(b.begin(), b.begin() + 9), "MORVENT04");
    EXPECT_EQ(bytes(b.begin() + 9, b.begin() + 12), bytes(3, 0));
    EXPECT_EQ(bytes(b.begin() + 12, b.begin() + 16), le32(c.id)) << c.label;
    EXPECT_EQ(std::string(b.begin() + 16, b.begin() + 20), "Kovo");
    EXPECT_EQ(std::string(b.begin() + 25, b.begin() + 32), "No date");
    for (std::size_t i = 0; i < c.dims.size(); ++i)
      EXPECT_EQ(bytes(b.begin() + 36 + 4 * i, b.begin() + 40 + 4 * i), le32(c.dims[i])) << c.label << " dim " << i;
  }
  // The short value -1 as a 32-bit integer with all bits set; doubles as floats.
  const bytes s = read(path("m3.mor"));
  // The row has two dimensions, so its values start at 36 + 2*4 = 44; the double volume below has
  // four, so its values start at 52.
  EXPECT_EQ(bytes(s.begin() + 44, s.begin() + 48), le32(0xFFFFFFFFu));
  const bytes d = read(path("m2.mor"));
  EXPECT_EQ(bytes(d.begin() + 52, d.begin() + 56), le32(fbits(1.f)));
  // And each reads back as written.
  Kovo<float> back;
  kovo::load_morvent(back, path("m2.mor").c_str());
  EXPECT_EQ(sizes(back), "4x3x2x2");
  kovo::load_morvent(back, path("m3.mor").c_str());
  EXPECT_EQ(sizes(back), "7x1x1x5");
  // This is the last value of the row, at the last column and channel. Read as unsigned it would
  // be 4294967295 instead of -1.
  EXPECT_EQ(back(6, 0, 0, 4), -1.f);
}

TEST_F(IoMorvent, ReaderTypesAndByteOrders) {
  // For region maps the last integer is the number of labels and picks the width of a value: 255
  // fits bytes, 300 needs 16 bits, 70000 needs 32. The big-endian bytes 01 2B are 256 + 43 = 299.
  // Points carry no values at all: their integers are the coordinates, and they come out in
  // reverse order, {5, 9} as 9, 5.
  struct {
    const char *label;
    bytes file;
    const char *size;
    std::vector<double> expected;
  } cases[] = {
    {"2-D floats", morvent(7, {1, 2, 2}, join({le32(fbits(1)), le32(fbits(2)), le32(fbits(3)), le32(fbits(-4))})),
     "2x2x1x1", {1, 2, 3, -4}},
    {"big-endian twin", morvent(7, {1, 2, 2}, join({be32(fbits(1)), be32(fbits(2)), be32(fbits(3)), be32(fbits(-4))}), true),
     "2x2x1x1", {1, 2, 3, -4}},
    {"multichannel 2-D, channel 0 first", morvent(26, {2, 1, 3}, {1, 2, 3, 4, 5, 6}), "3x1x1x2", {1, 2, 3, 4, 5, 6}},
    {"unsigned 32-bit channels", morvent(24, {1, 1}, le32(4000000000u)), "1x1x1x1", {4000000000.0}},
    {"3-D colour ints", morvent(20, {3, 1, 1, 1, 0}, join({le32((std::uint32_t)-1), le32(2), le32(3)})), "1x1x1x3", {-1, 2, 3}},
    {"region map, 255 labels: bytes", morvent(12, {1, 1, 2, 255}, {7, 255}), "2x1x1x1", {7, 255}},
    {"region map, 300 labels: 16 bits", morvent(12, {1, 1, 2, 300}, join({le16(299), le16(1)})), "2x1x1x1", {299, 1}},
    {"region map, 70000 labels: 32 bits", morvent(12, {1, 1, 2, 70000}, join({le32(69999), le32(3)})), "2x1x1x1",
     {69999, 3}},
    {"big-endian region map", morvent(11, {1, 2, 300}, {0x01, 0x2B, 0, 5}, true), "2x1x1x1", {299, 5}},
    {"1-D point", morvent(34, {-4}, {}), "1x1x1x1", {-4}},
    {"2-D point", morvent(35, {5, 9}, {}), "2x1x1x1", {9, 5}},
    {"3-D point, big-endian", morvent(36, {1, 2, 3}, {}, true), "3x1x1x1", {3, 2, 1}},
    {"lower-case magic", morvent(2, {1, 2}, {8, 9}, false, "morvent04"), "2x1x1x1", {8, 9}},
  };
  int k = 0;
  for (auto &c : cases) {
    const std::string p = write("r" + std::to_string(k++) + ".mor", c.file);
    // A double holds all 32-bit integers exactly, so 4000000000 and 69999 can be compared without
    // rounding.
    Kovo<double> img;
    kovo::load_morvent(img, p.c_str());
    EXPECT_EQ(sizes(img), c.size) << c.label;
    EXPECT_EQ(values(img), c.expected) << c.label;
  }
  // A full-size image: 640 x 480 floats.
  bytes big = morvent(7, {1, 480, 640}, bytes(640 * 480 * 4, 0));
  Kovo<float> img;
  kovo::load_morvent(img, write("big.mor", big).c_str());
  EXPECT_EQ(sizes(img), "640x480x1x1");
}

TEST_F(IoMorvent, ReaderErrors) {
  // 65535 to the fourth power is just below 2^64, so the value count still fits 64 bits while four
  // bytes per value do not. The truncated values are 15 of the 16 bytes that 2x2 integers take.
  // Reporting 37 for the big-endian file means the byte order is settled before the type is
  // refused; unswapped, the number would be 620756992.
  struct { const char *label; bytes file; std::string message; } cases[] = {
    {"other letters", morvent(2, {1, 1}, {1}, false, "MORVENS04"), "load_morvent(): MORVENT header not found in file '"},
    {"type 14", morvent(14, {1, 1}, {1}), "load_morvent(): Unable to load data with ID_type 14 in file '"},
    {"type 15", morvent(15, {1, 1}, {1}), "load_morvent(): Unable to load data with ID_type 15 in file '"},
    {"type 0", morvent(0, {}, {}), "Unable to load data with ID_type 0 in file '"},
    {"type 37, big-endian", morvent(37, {}, {}, true), "Unable to load data with ID_type 37 in file '"},
    {"huge sizes", morvent(33, {65535, 65535, 65535, 65535}, bytes(8, 0)),
     "load_morvent(): Specified image dimensions in file '"},
    {"negative size", morvent(5, {1, -2, 3}, bytes(8, 0)), "load_morvent(): Specified image dimensions in file '"},
    {"truncated values", morvent(6, {1, 2, 2}, bytes(15, 0)), "load_morvent(): Specified image dimensions in file '"},
    {"truncated dimensions", morvent(13, {1, 2}, {}), "load_morvent(): Specified image dimensions in file '"},
  };
  int k = 0;
  for (auto &c : cases) {
    const std::string p = write("e" + std::to_string(k++) + ".mor", c.file);
    // The 6 has to survive each failed load, including those where the header was accepted and
    // only the values are short.
    Kovo<float> img(1, 1, 1, 1, 6.f);
    const std::string m = message_of<KovoIOException>([&] { kovo::load_morvent(img, p.c_str()); });
    EXPECT_NE(m.find(c.message + p + "'"), std::string::npos) << c.label << ": " << m;
    EXPECT_EQ(values(img), std::vector<double>{6}) << c.label;
  }
}

} // namespace morvent_test
