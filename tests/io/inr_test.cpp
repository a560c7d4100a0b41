// Inrimage-4: the writer's 256-byte header and interleaved values, and the
// reader on hand-made headers (types, byte orders, the header errors).
#include <climits>

#include "library/io/other_formats.h"
#include "tests/io/io_test_util.h"

namespace inr_test {

using namespace io_test;

namespace {

// The closing line follows directly after the given lines, so each of them has to end with its own
// newline. Nothing is padded to 256 bytes: a body appended to this header starts right after
// "##}\n", and the reader has to find it there and not at a fixed offset.
std::string inr_header(const std::string &lines) { return "#INRIMAGE-4#{\n" + lines + "##}\n"; }

} // namespace

class IoInr : public IoTest {};

TEST_F(IoInr, WriterHeaderAndRoundTrip) {
  Kovo<float> img(4, 3, 2, 3);
  // Multiples of 0.25 this small are exact in a float, so the round trip is compared without a
  // tolerance, and no two values are alike, so a misplaced one shows.
  for (std::size_t i = 0; i < img.size(); ++i) img.data[i] = 0.25f * (float)i;
  const std::string p = path("a.inr");
  kovo::save_inr(img, p.c_str());
  const bytes b = read(p);
  // 256 header bytes plus 4*3*2*3 = 72 floats of 4 bytes: 256 + 288 = 544. A wrong size ends the
  // test here, before the fixed offsets below could run past the end of the buffer.
  ASSERT_EQ(b.size(), 544u);
  const std::string text = "#INRIMAGE-4#{\nXDIM=4\nYDIM=3\nZDIM=2\nVDIM=3\nTYPE=float\nPIXSIZE=32 bits\nCPU=decm\n";
  EXPECT_EQ(std::string(b.begin(), b.begin() + text.size()), text);
  // Newlines fill the header up to byte 252, so that the four closing characters end exactly at
  // 256, where the values begin.
  EXPECT_EQ(std::string(b.begin() + text.size(), b.begin() + 252), std::string(252 - text.size(), '\n'));
  EXPECT_EQ(std::string(b.begin() + 252, b.begin() + 256), "##}\n");
  // Channels interleaved: the second value is channel 1 of pixel (0,0,0).
  EXPECT_EQ(bytes(b.begin() + 260, b.begin() + 264), le32(fbits(img(0, 0, 0, 1))));
  Kovo<float> back;
  kovo::load_inr(back, p.c_str());
  EXPECT_EQ(sizes(back), "4x3x2x3");
  EXPECT_EQ(values(back), values(img));

  // 65535 shows whether the sign is handled: the same 16 bits taken as signed would come back as
  // -1. The SCALE line expected here is absent from the float header above.
  const std::string q = path("u.inr");
  kovo::save_inr(make<unsigned short>(2, 1, 1, 1, {1, 65535}), q.c_str());
  const std::string t = read_text(q);
  EXPECT_NE(t.find("TYPE=unsigned fixed\nPIXSIZE=16 bits\nSCALE=2**0\nCPU=decm\n"), std::string::npos);
  Kovo<int> back16;
  kovo::load_inr(back16, q.c_str());
  EXPECT_EQ(values(back16), (std::vector<double>{1, 65535}));
}

TEST_F(IoInr, ReaderTypesAndByteOrders) {
  const float f = 1.5f;
  const std::uint32_t u = fbits(f);
  // Dimensions a header leaves out count as 1: the doubles case names none and gives 1x1x1x1. The
  // bytes FF FE under CPU=sun form 0xFFFE, which is -2 in signed 16 bits. The double's eight bytes
  // are 0x3FF8000000000000 with the low byte first, which is 1.5.
  struct {
    const char *label;
    std::string header;
    bytes body;
    const char *size;
    std::vector<double> expected;
  } cases[] = {
    {"unsigned bytes, sun", inr_header("XDIM=2\nYDIM=2\nTYPE=unsigned fixed\nPIXSIZE=8 bits\nCPU=sun\n"),
     {1, 2, 250, 4}, "2x2x1x1", {1, 2, 250, 4}},
    {"floats, decm", inr_header("XDIM=2\nYDIM=1\nTYPE=float\nPIXSIZE=32 bits\nCPU=decm\n"),
     join({le32(u), le32(fbits(-2))}), "2x1x1x1", {1.5, -2}},
    {"floats, SUN is big-endian", inr_header("XDIM=2\nYDIM=1\nTYPE=float\nPIXSIZE=32 bits\nCPU=SUN\n"),
     join({be32(u), be32(fbits(-2))}), "2x1x1x1", {1.5, -2}},
    {"signed 16 bits big-endian", inr_header("XDIM 1\nTYPE=fixed\nPIXSIZE=16 bits\nCPU=sun\n"), {0xFF, 0xFE},
     "1x1x1x1", {-2}},
    {"signed 32 bits, keys in any order, blank lines",
     inr_header("CPU=pc\n\nPIXSIZE=32 bits\nTYPE=signed int\nVDIM=2\nXDIM=1\nSCALE=2**0\n"),
     join({le32((std::uint32_t)-7), le32(9)}), "1x1x1x2", {-7, 9}},
    {"doubles", inr_header("TYPE=double\nPIXSIZE=64 bits\nCPU=decm\n"), {0, 0, 0, 0, 0, 0, 0xF8, 0x3F}, "1x1x1x1",
     {1.5}},
    {"lower-case magic", "#inrimage-4#{\nXDIM=1\nTYPE=unsigned fixed\nPIXSIZE=8 bits\nCPU=decm\n##}\n", {42},
     "1x1x1x1", {42}},
    // A line longer than 63 characters is read in pieces of 63, the
    // character after each piece dropped: XDIM=3 begins the second piece.
    {"long header line", inr_header(std::string(63, 'A') + "ZXDIM=3\nTYPE=unsigned fixed\nPIXSIZE=8 bits\nCPU=decm\n"),
     {1, 2, 3}, "3x1x1x1", {1, 2, 3}},
  };
  int k = 0;
  for (auto &c : cases) {
    bytes file = B(c.header);
    file.insert(file.end(), c.body.begin(), c.body.end());
    const std::string p = write("r" + std::to_string(k++) + ".inr", file);
    Kovo<float> img;
    kovo::load_inr(img, p.c_str());
    EXPECT_EQ(sizes(img), c.size) << c.label;
    EXPECT_EQ(values(img), c.expected) << c.label;
  }
}

TEST_F(IoInr, HeaderErrors) {
  // Messages marked false begin with the type name, those marked true with the image's instance
  // text. 4294967294 is 2^32 - 2 and ends up as -2 in a 32-bit int. The two bytes "ab" after
  // XDIM=-1 are just what a 1x2 byte image needs, so a reader that ignored the minus would load it
  // without an error. The truncated body has 15 of the 16 bytes that 4 floats take.
  struct { const char *label; std::string file; const char *message; bool with_prefix; } cases[] = {
    {"no magic", "#INRIMAGE-5#{\n##}\n", "Kovo<float>::load_inr(): INRIMAGE-4 header not found.", false},
    {"no CPU", inr_header("TYPE=float\nPIXSIZE=32 bits\n"),
     "Kovo<float>::load_inr(): Big/Little Endian coding type undefined in header.", false},
    {"no PIXSIZE", inr_header("TYPE=float\nCPU=decm\n"),
     "Kovo<float>::load_inr(): Incomplete PIXSIZE field defined in header.", false},
    {"no TYPE", inr_header("PIXSIZE=8 bits\nCPU=decm\n"),
     "Kovo<float>::load_inr(): Incomplete pixel type defined in header.", false},
    {"complex", inr_header("TYPE=complex\nPIXSIZE=8 bits\nCPU=decm\n"),
     "Kovo<float>::load_inr(): Invalid pixel type 'complex' defined in header.", false},
    {"negative size", inr_header("XDIM=4294967294\nTYPE=float\nPIXSIZE=32 bits\nCPU=decm\n"),
     "Kovo<float>::load_inr(): Invalid dimensions (-2,1,1,1) defined in header.", false},
    // A minus sign is not skipped as the text between key and number is.
    {"minus sign", inr_header("XDIM=-1\nYDIM=2\nTYPE=unsigned fixed\nPIXSIZE=8 bits\nCPU=decm\n") + "ab",
     "Kovo<float>::load_inr(): Invalid dimensions (-1,2,1,1) defined in header.", false},
    {"minus sign after a space", inr_header("VDIM -3\nTYPE=float\nPIXSIZE=32 bits\nCPU=decm\n"),
     "Kovo<float>::load_inr(): Invalid dimensions (1,1,1,-3) defined in header.", false},
    {"zero depth", inr_header("ZDIM=0\nTYPE=float\nPIXSIZE=32 bits\nCPU=decm\n"),
     "Kovo<float>::load_inr(): Invalid dimensions (1,1,0,1) defined in header.", false},
    {"packed", inr_header("TYPE=packed\nPIXSIZE=8 bits\nCPU=decm\n"), "load_inr(): Unknown pixel type defined in file '",
     true},
    {"16-bit float", inr_header("TYPE=float\nPIXSIZE=16 bits\nCPU=decm\n"),
     "load_inr(): Unknown pixel type defined in file '", true},
    {"huge sizes", inr_header("XDIM=100000\nYDIM=100000\nZDIM=100000\nTYPE=float\nPIXSIZE=64 bits\nCPU=decm\n") + "abc",
     "load_inr(): Specified image dimensions in file '", true},
    {"truncated body", inr_header("XDIM=4\nTYPE=float\nPIXSIZE=32 bits\nCPU=decm\n") + "0123456789abcde",
     "load_inr(): Specified image dimensions in file '", true},
  };
  int k = 0;
  for (auto &c : cases) {
    const std::string p = write("e" + std::to_string(k++) + ".inr", c.file);
    // The image starts with a known value, so the last check of the loop can show that a failed
    // load leaves the destination as it was.
    Kovo<float> img(1, 1, 1, 1, 3.f);
    const std::string m = message_of<KovoIOException>([&] { kovo::load_inr(img, p.c_str()); });
    EXPECT_NE(m.find(c.message), std::string::npos) << c.label << ": " << m;
    // Searching backwards from position 0 can match only at the very start, so this asks whether
    // the message begins with the instance text.
    EXPECT_EQ(m.rfind("[instance(", 0) == 0, c.with_prefix) << c.label << ": " << m;
    EXPECT_EQ(values(img), std::vector<double>{3}) << c.label;
  }
}

TEST_F(IoInr, WriterRefusesTypesWithoutATypeText) {
  const std::string p = path("x.inr");
  std::string m = message_of<KovoIOException>([&] { kovo::save_inr(Kovo<kovo_int64>(2, 2, 1, 1, 0), p.c_str()); });
  EXPECT_NE(m.find("save_inr(): Unsupported pixel type 'int64' for file '" + p + "'"), std::string::npos) << m;
  // No file may appear, so the pixel type has to be refused before the file is opened for writing.
  EXPECT_FALSE(exists(p));
  m = message_of<KovoIOException>([&] { kovo::save_inr(Kovo<bool>(2, 2, 1, 1, true), p.c_str()); });
  EXPECT_NE(m.find("Unsupported pixel type 'bool'"), std::string::npos) << m;
  EXPECT_FALSE(exists(p));
  // An empty image of the same refused type gives an empty file and no exception: emptiness is
  // decided before the type. The refused calls above left no file at p, so this call must have
  // created it.
  kovo::save_inr(Kovo<kovo_int64>(), p.c_str());
  EXPECT_TRUE(exists(p) && read(p).empty());
}

} // namespace inr_test
