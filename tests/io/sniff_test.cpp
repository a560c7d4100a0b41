// Recognising a file's type from its first bytes.
#include "tests/io/io_test_util.h"

namespace sniff_test {

using namespace io_test;

namespace {
struct sniff_case {
  const char *label;
  bytes content;
  const char *type; // null: not recognised
};

// b[at + i] is not range checked, so at + text.size() must not exceed size. With 200, 128 and
// "DICM", bytes 128 to 131 are set and the rest stay 'x'.
bytes with_at(std::size_t size, std::size_t at, const std::string &text) {
  bytes b(size, 'x');
  for (std::size_t i = 0; i < text.size(); ++i) b[at + i] = (unsigned char)text[i];
  return b;
}
} // namespace

class IoSniff : public IoTest {};

// Each row goes to its own file (f0, f1 and so on) and is probed twice, once by name without a
// stream and once by stream without a name, so both ways into ftype() must give the same answer.
// Near misses such as GIF88a, or a PNG signature lacking its last byte, check that a partial match
// is not enough.
TEST_F(IoSniff, SignatureTable) {
  const sniff_case cases[] = {
    {"GIF87a", B("GIF87a\x01\x00"), "gif"},
    {"GIF89a", B("GIF89a\x01\x00"), "gif"},
    {"GIF88a is no GIF", B("GIF88a\x01\x00"), nullptr},
    {"GIF89b is no GIF", B("GIF89b\x01\x00"), nullptr},
    {"TIFF little-endian", B("II*\x00"), "tif"},
    {"TIFF big-endian", B("MM\x00*"), "tif"},
    {"PNG", B("\x89PNG\r\n\x1a\n rest"), "png"},
    {"PNG signature cut short", B("\x89PNG\r\n\x1a"), nullptr},
    {"JPEG", B("\xff\xd8\xff\xe0"), "jpg"},
    {"BMP", B("BM...."), "bmp"},
    {"DICOM preamble and magic", with_at(200, 128, "DICM"), "dcm"},
    {"DICOM magic at 0 is not DICOM", B("DICM and more"), nullptr},
    {"OFF", B("OFF\n3 1 0\n"), "off"},
    {"OFF without line feed", B("OFF 3 1 0\n"), nullptr},
    {"INR", B("#INRIMAGE-4#{\n"), "inr"},
    {"MORVENT", B("MORVENT04"), "mor"},
    {"PNM magic alone on its line", B("P6\n3 2\n255\n"), "pnm"},
    {"PNM after comment lines", B("# made by hand\n#\nP5\n1 1\n255\n\x07"), "pnm"},
    {"PNM after blank lines", B("\n\n\nP2\n1 1\n"), "pnm"},
    {"PNM magic with sizes on the line", B("P6 3 2 255\n"), nullptr},
    {"P0 is no PNM", B("P0\n"), nullptr},
    {"PNK type 9", B("P9\n3 2\n1.5\n"), "pnm"},
    {"PFM colour", B("PF\n3 2\n-1.0\n"), "pfm"},
    {"PFM grey", B("Pf\n3 2\n-1.0\n"), "pfm"},
    {"comments only", B("# one\n# two\n"), nullptr},
    {"empty file", bytes(), nullptr},
    {"plain text", B("hello world\n"), nullptr},
    // Bytes past the end of a short file read as zeros, which belong to its last line.
    {"PNM magic without line feed", B("P5"), nullptr},
  };
  int k = 0;
  for (const auto &c : cases) {
    const std::string p = write("f" + std::to_string(k++), c.content);
    const char *by_name = kovo::ftype(nullptr, p.c_str());
    FILE *f = std::fopen(p.c_str(), "rb");
    const char *by_stream = kovo::ftype(f, nullptr);
    // The stream still belongs to the test, so ftype() must leave it open. Closing it before the
    // checks means that an ASSERT leaving the test early does not leak it.
    std::fclose(f);
    if (c.type) {
      ASSERT_NE(by_name, nullptr) << c.label;
      EXPECT_STREQ(by_name, c.type) << c.label;
      ASSERT_NE(by_stream, nullptr) << c.label;
      EXPECT_STREQ(by_stream, c.type) << c.label;
    } else {
      // The message is built only when the check fails, and by_name is then not null.
      EXPECT_EQ(by_name, nullptr) << c.label << " gave " << by_name;
      EXPECT_EQ(by_stream, nullptr) << c.label;
    }
  }
}

TEST_F(IoSniff, ShortFileIsNeverDicom) {
  // 131 bytes: the magic would need bytes 128 to 131.
  const std::string p = write("short", with_at(131, 128, "DIC"));
  // Bytes 128 to 130 do hold DIC, so the absent byte 131 is all that separates this file from a
  // match.
  EXPECT_EQ(kovo::ftype(nullptr, p.c_str()), nullptr);
}

TEST_F(IoSniff, StreamIsReadFromItsStart) {
  const std::string p = write("png", B("\x89PNG\r\n\x1a\nxxxxxxxx"));
  FILE *f = std::fopen(p.c_str(), "rb");
  // Offset 5 lies inside the eight-byte signature, so a probe starting at the current position
  // would miss its first five bytes.
  std::fseek(f, 5, SEEK_SET);
  EXPECT_STREQ(kovo::ftype(f, p.c_str()), "png");
  std::fclose(f);
}

TEST_F(IoSniff, ErrorsAndExceptionMode) {
  EXPECT_EQ(message_of<KovoArgumentException>([] { kovo::ftype(nullptr, nullptr); }),
            "kovo::ftype(): Specified filename is (null).");
  // A missing file is no error: its type is unknown.
  EXPECT_EQ(kovo::ftype(nullptr, path("missing").c_str()), nullptr);
  // A folder is refused by the raw reader that reads the header.
  const Kovo<char> empty;
  EXPECT_EQ(message_of<KovoArgumentException>([&] { kovo::ftype(nullptr, dir.c_str()); }),
            prefix(empty) + "load_raw(): Specified filename '" + dir + "' is a directory.");
  // The call above left by an exception, so a mode changed during the probe has to be restored on
  // that path too. The same check at the end covers the normal return.
  EXPECT_EQ(kovo::exception_mode(), 1u);
  {
    capture_output out;
    kovo::ftype(nullptr, path("missing").c_str());
    EXPECT_EQ(out.text(), "") << "probing must be silent";
  }
  EXPECT_EQ(kovo::exception_mode(), 1u);
}

} // namespace sniff_test
