// Analyze 7.5 / NIfTI-1: the writer's file names and header bytes, round
// trips of every pixel type, and the reader on hand-made headers of both
// byte orders.
#include <climits>

#include "library/io/other_formats.h"
#include "tests/io/io_test_util.h"

namespace analyze_test {

using namespace io_test;

namespace {

// The error cases fill this struct by position, so the order of the members matters. Members left
// out of a braced list keep the defaults, which describe a single one-byte value.
struct analyze_spec {
  std::int32_t header_size = 348;
  std::uint16_t ndims = 3, dims[4] = {1, 1, 1, 1};
  std::int16_t datatype = 2;
  float offset = 0, scale = 0;
};

// A header in the machine's order, or reversed field by field.
bytes analyze_header(const analyze_spec &s, bool big, std::size_t size = 348) {
  // Bytes that no field covers remain zero. A size of 352 leaves four of them after the 348-byte
  // header, so that data can follow at offset 352.
  bytes h(size, 0);
  auto put = [&](std::size_t at, const void *v, std::size_t n) {
    const unsigned char *p = (const unsigned char *)v;
    // Reversal works on one field at a time: 348 is 0x15C, stored as 5C 01 00 00 on a
    // little-endian machine and as 00 00 01 5C once reversed.
    for (std::size_t i = 0; i < n; ++i) h[at + i] = big ? p[n - 1 - i] : p[i];
  };
  put(0, &s.header_size, 4);
  put(40, &s.ndims, 2);
  // The sizes follow the dimension count as 16-bit values at bytes 42, 44, 46 and 48.
  for (int k = 0; k < 4; ++k) put(42 + 2 * k, &s.dims[k], 2);
  put(70, &s.datatype, 2);
  put(108, &s.offset, 4);
  put(112, &s.scale, 4);
  return h;
}

// These readers put values together from single bytes, lowest first, so they need no alignment and
// do not depend on the machine's byte order.
std::uint16_t u16_at(const bytes &b, std::size_t at) { return (std::uint16_t)(b[at] | (b[at + 1] << 8)); }
std::uint32_t u32_at(const bytes &b, std::size_t at) {
  return (std::uint32_t)b[at] | ((std::uint32_t)b[at + 1] << 8) | ((std::uint32_t)b[at + 2] << 16) |
         ((std::uint32_t)b[at + 3] << 24);
}
float f32_at(const bytes &b, std::size_t at) {
  const std::uint32_t u = u32_at(b, at);
  float f;
  // Copying the bits avoids reading an integer through a float pointer, which the language does
  // not allow.
  std::memcpy(&f, &u, 4);
  return f;
}

template<typename T> void round_trip(IoTest &t, const std::string &p, std::initializer_list<double> v) {
  const Kovo<T> img = make<T>((unsigned int)v.size(), 1, 1, 1, v);
  kovo::save_analyze(img, p.c_str());
  Kovo<T> back;
  kovo::load_analyze(back, p.c_str());
  // The comparison is with the values held in the image, not with the literals, since a type such
  // as float may already have rounded them.
  EXPECT_EQ(values(back), values(img)) << Kovo<T>::pixel_type();
  (void)t;
}

} // namespace

class IoAnalyze : public IoTest {};

TEST_F(IoAnalyze, WriterFileNames) {
  // The dot in the directory name must not be taken for the start of an extension: "dir.d/a" has
  // none and becomes "dir.d/a.hdr" with "dir.d/a.img".
  ASSERT_EQ(mkdir(path("dir.d").c_str(), 0700), 0);
  // A null data name marks the single-file format, in which header and pixels share one file.
  const struct { const char *name, *header, *data; } cases[] = {
    {"a.hdr", "a.hdr", "a.img"},       {"A.HDR", "A.HDR", "A.img"}, {"b.img", "b.hdr", "b.img"},
    {"c", "c.hdr", "c.img"},           {"dir.d/a", "dir.d/a.hdr", "dir.d/a.img"},
    {"n.nii", "n.nii", nullptr},
  };
  const Kovo<float> img(2, 1, 1, 1, 1.f);
  for (const auto &c : cases) {
    kovo::save_analyze(img, path(c.name).c_str());
    const bytes h = read(path(c.header));
    if (c.data) {
      EXPECT_EQ(h.size(), 348u) << c.name;
      // Two floats of 4 bytes each.
      EXPECT_EQ(read(path(c.data)).size(), 8u) << c.name;
    } else {
      // The single file holds the 348-byte header, four zero bytes and 8 bytes of pixels, 360 in
      // all. The field at byte 108 therefore gives 352 as the start of the data.
      ASSERT_EQ(h.size(), 360u) << c.name;
      EXPECT_EQ(f32_at(h, 108), 352.f);
      EXPECT_EQ(u32_at(h, 348), 0u);
    }
  }
  EXPECT_FALSE(exists(path("a.HDR.img")));
  // An empty image: just the named file, empty.
  kovo::save_analyze(Kovo<float>(), path("e.hdr").c_str());
  EXPECT_TRUE(exists(path("e.hdr")) && read(path("e.hdr")).empty());
  EXPECT_FALSE(exists(path("e.img")));
}

TEST_F(IoAnalyze, WriterHeaderBytes) {
  Kovo<float> img(10, 20, 1, 3, 0.5f);
  kovo::save_analyze(img, path("f.hdr").c_str());
  const bytes h = read(path("f.hdr"));
  ASSERT_EQ(h.size(), 348u);
  EXPECT_EQ(u32_at(h, 0), 348u);
  EXPECT_EQ(std::string(h.begin() + 4, h.begin() + 8), "Kovo");
  EXPECT_EQ(h[8], 0);
  EXPECT_EQ(h[14], ' ');
  EXPECT_EQ(u16_at(h, 36), 4096);
  EXPECT_EQ(h[38], 'r');
  // The first entry is the number of dimensions. It is 4 because the image has three channels,
  // even though its depth is 1.
  const std::uint16_t dims[8] = {4, 10, 20, 1, 3, 0, 0, 0};
  for (int k = 0; k < 8; ++k) EXPECT_EQ(u16_at(h, 40 + 2 * k), dims[k]) << k;
  EXPECT_EQ(u16_at(h, 70), 16);
  EXPECT_EQ(u16_at(h, 72), 32);
  const float pixdim[8] = {0, 1, 1, 1, 0, 0, 0, 0};
  for (int k = 0; k < 8; ++k) EXPECT_EQ(f32_at(h, 76 + 4 * k), pixdim[k]) << k;
  EXPECT_EQ(f32_at(h, 108), 0.f);
  EXPECT_EQ(f32_at(h, 112), 1.f);
  // 10 x 20 x 1 x 3 values of 4 bytes each.
  EXPECT_EQ(read(path("f.img")).size(), 2400u);
}

TEST_F(IoAnalyze, EveryPixelTypeReadsBackItsValues) {
  // Codes: char 256, ushort 512, uint 768, int64 1024, uint64 1280 keep
  // values that the Analyze codes would misread.
  round_trip<bool>(*this, path("t1.hdr"), {1, 0, 1});
  // Most integer rows include a value that a type of the same width but other signedness could not
  // hold, such as 200 here, 40000 for unsigned short or 3000000000 for unsigned int. Reading with
  // the wrong sign would change it.
  round_trip<unsigned char>(*this, path("t2.hdr"), {0, 200, 255});
  round_trip<char>(*this, path("t3.hdr"), {-5, 0, 127});
  round_trip<unsigned short>(*this, path("t4.hdr"), {40000, 0, 65535});
  round_trip<short>(*this, path("t5.hdr"), {-32768, 1, 32767});
  round_trip<unsigned int>(*this, path("t6.nii"), {3000000000.0, 0, 7});
  round_trip<int>(*this, path("t7.nii"), {-2000000000, 5, 2000000000});
  // These values need more than 32 bits, yet a double still holds them exactly, which matters
  // because the list is passed as doubles.
  round_trip<kovo_int64>(*this, path("t8.hdr"), {-5000000000.0, 0, 1099511627776.0});
  round_trip<kovo_uint64>(*this, path("t9.hdr"), {5000000000.0, 0, 1});
  round_trip<float>(*this, path("t10.nii"), {-1.5, 0.25, 3e30});
  round_trip<double>(*this, path("t11.hdr"), {-1e300, 0.1, 2});
  kovo::save_analyze(make<unsigned short>(1, 1, 1, 1, {40000}), path("u.hdr").c_str());
  EXPECT_EQ(u16_at(read(path("u.hdr")), 70), 512);
  Kovo<float> f;
  // Loading into float shows that the stored type is honoured whatever the target type: read as
  // signed 16-bit, 40000 would come back as 40000 - 65536 = -25536.
  kovo::load_analyze(f, path("u.hdr").c_str());
  EXPECT_EQ(values(f), std::vector<double>{40000});
}

TEST_F(IoAnalyze, ReaderOnHandMadeFiles) {
  // NIfTI single file: 64x64x10 signed 16-bit values from byte 352.
  analyze_spec s;
  s.dims[0] = 64; s.dims[1] = 64; s.dims[2] = 10;
  s.datatype = 4;
  s.offset = 352;
  bytes nii = analyze_header(s, false, 352);
  for (int i = 0; i < 40960; ++i) {
    // The values run from -3 to 3 and repeat every seven pixels. Negative ones keep their two's
    // complement bits, so -3 is written as FD FF.
    const bytes v = le16((std::uint16_t)(std::int16_t)(i % 7 - 3));
    nii.insert(nii.end(), v.begin(), v.end());
  }
  Kovo<float> img;
  kovo::load_analyze(img, write("v.nii", nii).c_str());
  EXPECT_EQ(sizes(img), "64x64x10x1");
  EXPECT_EQ(img(0, 0, 0), -3.f);
  // The last pixel is number 63 + 64 x (63 + 64 x 9) = 40959, and 40959 % 7 is 2, so the expected
  // value is -1.
  EXPECT_EQ(img(63, 63, 9), (float)(40959 % 7 - 3));

  // The same header in the other byte order, with a pair of files.
  analyze_spec t;
  t.dims[0] = 2; t.ndims = 1;
  t.datatype = 16;
  const bytes big = analyze_header(t, true);
  // Checks the helper itself, so that the reader is known to face a reversed header.
  EXPECT_EQ(bytes(big.begin(), big.begin() + 4), (bytes{0x00, 0x00, 0x01, 0x5C}));
  write("big.hdr", big);
  // The pixels are reversed as well, since the byte order found in the header applies to the data
  // too.
  write("big.img", join({be32(fbits(1.25f)), be32(fbits(-8))}));
  kovo::load_analyze(img, path("big.hdr").c_str());
  EXPECT_EQ(values(img), (std::vector<double>{1.25, -8}));
  kovo::load_analyze(img, path("big.img").c_str());  // the header found from the data file's name
  EXPECT_EQ(values(img), (std::vector<double>{1.25, -8}));

  // Scale 0 leaves values, 2.5 multiplies (before the conversion to the type).
  for (float scale : {0.f, 2.5f}) {
    analyze_spec u;
    u.dims[0] = 2; u.datatype = 2; u.scale = scale;
    write("s.hdr", analyze_header(u, false));
    write("s.img", bytes{2, 101});
    Kovo<int> ints;
    kovo::load_analyze(ints, path("s.hdr").c_str());
    // 101 x 2.5 is 252.5, which becomes 252 as an int. Cutting the scale to 2 beforehand would
    // give 202 instead.
    EXPECT_EQ(values(ints), scale ? (std::vector<double>{5, 252}) : (std::vector<double>{2, 101}));
  }
}

TEST_F(IoAnalyze, DimensionCountsWarn) {
  analyze_spec s;
  s.ndims = 5;
  // The first four sizes give 2 x 1 x 1 x 2 = 4 values, exactly what the data file holds.
  s.dims[0] = 2; s.dims[1] = 1; s.dims[2] = 1; s.dims[3] = 2;
  write("five.hdr", analyze_header(s, false));
  write("five.img", bytes{1, 2, 3, 4});
  Kovo<float> img;
  {
    // The inner block ends this capture before the second one begins.
    capture_output out;
    kovo::load_analyze(img, path("five.hdr").c_str());
    EXPECT_EQ(sizes(img), "2x1x1x2");
    EXPECT_NE(out.text().find("load_analyze(): File '" + path("five.hdr") +
                              "' defines an image with 5 dimensions, reading only the 4 first."),
              std::string::npos) << out.text();
  }
  s.ndims = 0;
  write("zero.hdr", analyze_header(s, false));
  write("zero.img", bytes{9, 2, 3, 4});
  capture_output out;
  kovo::load_analyze(img, path("zero.hdr").c_str());
  // With zero dimensions one pixel is read: the sizes 2 and 2 still in the header are ignored, and
  // just the first of the four bytes comes back.
  EXPECT_EQ(values(img), std::vector<double>{9});
  EXPECT_NE(out.text().find("' defines an image with zero dimensions."), std::string::npos);
}

TEST_F(IoAnalyze, ReaderErrors) {
  analyze_spec good;
  good.dims[0] = 2;
  // Written without its data file, so the header is fine and the failure comes from opening
  // "lone.img".
  write("lone.hdr", analyze_header(good, false));
  // The value 4 serves as a sentinel: after each failed load below, the image is expected to be
  // unchanged.
  Kovo<float> img(1, 1, 1, 1, 4.f);
  std::string m = message_of<KovoIOException>([&] { kovo::load_analyze(img, path("lone.hdr").c_str()); });
  EXPECT_NE(m.find("kovo::fopen(): Failed to open file '" + path("lone.img") + "' with mode 'rb'."),
            std::string::npos) << m;

  // Each spec lists header size, dimension count, sizes and datatype in that order. The huge case
  // asks for 65535 to the fourth power, about 1.8e19 values and just under 2^64, so multiplying by
  // the value size would wrap around in 64 bits. The truncated case needs 3 x 3 x 2 = 18 bytes and
  // gets 17.
  struct { const char *label; analyze_spec spec; bytes data; std::string message; } cases[] = {
    {"zero header size", {0}, {}, "load_analyze(): Invalid zero-size header in file '"},
    {"header size below the fields", {50}, {}, "load_analyze(): Invalid header size 50 in file '"},
    {"unknown datatype", {348, 3, {2, 1, 1, 1}, 32}, bytes(16, 0), "load_analyze(): Unable to load datatype 32 in file '"},
    {"huge sizes", {348, 4, {65535, 65535, 65535, 65535}, 64}, bytes(16, 0),
     "load_analyze(): Specified image dimensions in file '"},
    {"truncated data", {348, 2, {3, 3, 1, 1}, 4}, bytes(17, 0), "load_analyze(): Specified image dimensions in file '"},
    {"header larger than the file", {4000}, {}, "load_analyze(): Specified image dimensions in file '"},
    // At most 7 dimensions; a size of 0 in a dimension used is no image.
    {"200 dimensions", {348, 200, {2, 2, 1, 0}, 2}, bytes(16, 0),
     "load_analyze(): Invalid number of dimensions 200 in file '"},
    {"8 dimensions", {348, 8, {2, 1, 1, 1}, 2}, bytes(16, 0), "load_analyze(): Invalid number of dimensions 8 in file '"},
    {"zero width", {348, 2, {0, 3, 1, 1}, 2}, bytes(16, 0), "load_analyze(): Invalid dimensions (0,3,1,1) in file '"},
    {"zero channels", {348, 4, {2, 2, 1, 0}, 2}, bytes(16, 0), "load_analyze(): Invalid dimensions (2,2,1,0) in file '"},
  };
  int k = 0;
  for (auto &c : cases) {
    // Each case has its own pair of files, so no header can meet the data of another case.
    const std::string h = "e" + std::to_string(k++);
    write(h + ".hdr", analyze_header(c.spec, false));
    write(h + ".img", c.data);
    m = message_of<KovoIOException>([&] { kovo::load_analyze(img, path(h + ".hdr").c_str()); });
    EXPECT_NE(m.find(c.message), std::string::npos) << c.label << ": " << m;
    EXPECT_EQ(values(img), std::vector<double>{4}) << c.label;
  }
  // A single file whose data offset lies past its end, or is not a number.
  for (float offset : {1e9f, -1.f, NAN}) {
    analyze_spec s;
    // A NaN makes every ordered comparison false, so a plain test for "offset greater than the
    // file size" would let it through.
    s.offset = offset;
    write("o.nii", analyze_header(s, false, 352));
    m = message_of<KovoIOException>([&] { kovo::load_analyze(img, path("o.nii").c_str()); });
    EXPECT_NE(m.find("exceed file size"), std::string::npos) << offset << ": " << m;
  }
  // A single NIfTI file whose header claims 200 dimensions is refused, not
  // read as an empty image.
  analyze_spec nifti;
  nifti.ndims = 200;
  nifti.dims[0] = 2;
  nifti.dims[1] = 2;
  nifti.offset = 352;
  bytes file = analyze_header(nifti, false, 352);
  // Four bytes are enough for the 2 x 2 pixels that the first sizes describe, so the dimension
  // count alone is what makes this file invalid.
  file.insert(file.end(), 4, 7);
  write("many.nii", file);
  m = message_of<KovoIOException>([&] { kovo::load_analyze(img, path("many.nii").c_str()); });
  EXPECT_NE(m.find("load_analyze(): Invalid number of dimensions 200 in file '" + path("many.nii") + "'."),
            std::string::npos) << m;
  EXPECT_EQ(values(img), std::vector<double>{4});
}

} // namespace analyze_test
