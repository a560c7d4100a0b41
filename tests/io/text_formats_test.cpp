// Text formats: the ASCII format, delimiter-separated values and C source.
#include <cmath>

#include "tests/io/io_test_util.h"

namespace text_formats_test {

using namespace io_test;

namespace {
// Fills in storage order: x runs fastest, then y, z and the channel. Values are computed in double
// and then cast, so seq<float>(2, 2, 1, 2, -1.5) holds -1.5, -0.5 and so on up to 5.5.
template<typename T> Kovo<T> seq(unsigned int w, unsigned int h, unsigned int d, unsigned int s, double first = 1) {
  Kovo<T> img(w, h, d, s);
  for (std::size_t i = 0; i < img.size(); ++i) img.data[i] = (T)(first + (double)i);
  return img;
}
} // namespace

class IoText : public IoTest {};

TEST_F(IoText, AsciiWriterLayout) {
  const std::string p = path("a.asc");
  kovo::save_ascii(seq<float>(3, 2, 1, 1), p.c_str());
  // One line per image row, with a space after each value including the last, which is why the
  // expected lines end in a blank.
  EXPECT_EQ(read_text(p), "3 2 1 1\n1 2 3 \n4 5 6 \n");
  kovo::save_ascii(Kovo<float>(), p.c_str());
  EXPECT_EQ(read_text(p), "0 0 0 0\n");
  kovo::save_ascii(Kovo<float>(1, 1, 1, 1, 0.1f), p.c_str());
  // The float is printed with 17 significant digits, so the text shows the value 0.1f really holds
  // and not 0.1.
  EXPECT_EQ(read_text(p), "1 1 1 1\n0.10000000149011612 \n");
  Kovo<bool> b(2, 1, 1, 1);
  b.data[0] = true; b.data[1] = false;
  kovo::save_ascii(b, p.c_str());
  EXPECT_EQ(read_text(p), "2 1 1 1\n1 0 \n");
}

TEST_F(IoText, AsciiRoundTripKeepsSizes) {
  Kovo<float> img = seq<float>(2, 2, 1, 2, -1.5);
  const std::string p = path("rt.asc");
  kovo::save_ascii(img, p.c_str());
  Kovo<float> back;
  kovo::load_ascii(back, p.c_str());
  EXPECT_EQ(sizes(back), "2x2x1x2");
  // Exact comparison is fair here, as halves are held exactly by float and have short decimal
  // forms.
  EXPECT_EQ(values(back), values(img));
}

TEST_F(IoText, AsciiReaderHeaders) {
  // Sizes left out of the header count as 1, so "5" gives 5x1x1x1. The body is read as a plain run
  // of numbers: line breaks need not match rows, and reading stops once the image is full.
  struct { const char *label, *file, *sizes; std::vector<double> values; } cases[] = {
    {"one size", "5\n1 2 3 4 5\n", "5x1x1x1", {1, 2, 3, 4, 5}},
    {"sizes separated by commas", "4,3\n1 2 3 4 5 6 7 8 9 10 11 12", "4x3x1x1", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
    {"values over lines in any way", "2 2 1 1\n1\n2 3\n\n  4\n", "2x2x1x1", {1, 2, 3, 4}},
    {"any separators", "3 1 1 1\n1;-2.5e1|inf\n", "3x1x1x1", {1, -25, INFINITY}},
    {"extra values ignored", "2\n7 8 9\n", "2x1x1x1", {7, 8}},
  };
  for (auto &c : cases) {
    const std::string p = write("h.asc", c.file);
    Kovo<float> img;
    kovo::load_ascii(img, p.c_str());
    EXPECT_EQ(sizes(img), c.sizes) << c.label;
    EXPECT_EQ(values(img), c.values) << c.label;
  }
}

TEST_F(IoText, AsciiReaderErrors) {
  // When no size can be read the message shows (0,1,1,1), the same as for an explicit zero width.
  // The two large cases fail at different stages: 65536 * 65536 = 4294967296 fits in 64 bits, so
  // the header passes and the count of values fails, while the product of four 4294967295s does
  // not fit and the header itself is refused.
  struct { const char *label, *file; std::string message; } cases[] = {
    {"zero width", "0 1 1 1\n",
     "load_ascii(): Invalid ascii header in file '%s', image dimensions are set to (0,1,1,1)."},
    {"no header", "\n1 2 3\n", "load_ascii(): Invalid ascii header in file '%s', image dimensions are set to (0,1,1,1)."},
    {"zero channels", "2 2 1 0\n1 2 3 4\n",
     "load_ascii(): Invalid ascii header in file '%s', image dimensions are set to (2,2,1,0)."},
    {"empty file", "", "load_ascii(): Invalid ascii header in file '%s', image dimensions are set to (0,1,1,1)."},
    // A short body is an error, not a half-filled image.
    {"three of four values", "2 2\n1 2 3\n", "load_ascii(): Only 3/4 values read from file '%s'."},
    {"header promising 2^32 values", "65536 65536 1 1\n1 2\n", "load_ascii(): Only 2/4294967296 values read from file '%s'."},
    {"sizes overflowing 64 bits", "4294967295 4294967295 4294967295 4294967295\n1\n",
     "load_ascii(): Invalid ascii header in file '%s', image dimensions are set to (4294967295,4294967295,4294967295,4294967295)."},
  };
  for (auto &c : cases) {
    const std::string p = write("bad.asc", c.file);
    // The single 42 marks the target, so the last check of the loop shows that a failed load
    // leaves the old image alone.
    Kovo<float> img(1, 1, 1, 1, 42.f);
    const std::string before = prefix(img);
    std::string expected = c.message;
    // Each message must contain a %s. Without one, find() returns npos and replace() throws
    // std::out_of_range.
    expected.replace(expected.find("%s"), 2, p);
    EXPECT_EQ(message_of<KovoIOException>([&] { kovo::load_ascii(img, p.c_str()); }), before + expected) << c.label;
    EXPECT_EQ(values(img), std::vector<double>{42}) << c.label;
  }
}

TEST_F(IoText, DlmWriterUnrollsSlicesAndChannels) {
  const std::string p = path("x.csv");
  {
    capture_output out;
    kovo::save_dlm(seq<float>(2, 2, 1, 2), p.c_str());
    EXPECT_NE(out.text().find("save_dlm(): Instance is multispectral, values along C will be unrolled in file '" + p + "'."),
              std::string::npos);
  }
  // Channel 0 gives the first two rows and channel 1 the next two.
  EXPECT_EQ(read_text(p), "1,2\n3,4\n5,6\n7,8\n");
  Kovo<float> back;
  kovo::load_dlm(back, p.c_str());
  // The file does not record the channel split, so 2x2x1x2 comes back as 2x4x1x1 with the same
  // values in the same order.
  EXPECT_EQ(sizes(back), "2x4x1x1");
  EXPECT_EQ(values(back), (std::vector<double>{1, 2, 3, 4, 5, 6, 7, 8}));
  kovo::save_dlm(Kovo<float>(1, 1, 1, 1, 0.1f), p.c_str());
  EXPECT_EQ(read_text(p), "0.10000000149011612\n");
  kovo::save_dlm(Kovo<float>(), p.c_str());
  EXPECT_EQ(read_text(p), "");
  // An empty image still produces a file, of zero bytes.
  EXPECT_TRUE(exists(p));
}

TEST_F(IoText, DlmReaderRows) {
  // The longest row sets the width and shorter rows are filled with zeros: "1,2,3" then "4,5"
  // gives 3x2 with a sixth value of 0. Blank lines add no row.
  struct { const char *label; std::string file; const char *sizes; std::vector<double> values; } cases[] = {
    {"short row padded", "1,2,3\n4,5\n", "3x2x1x1", {1, 2, 3, 4, 5, 0}},
    {"carriage returns", "1,2\r\n3,4\r\n", "2x2x1x1", {1, 2, 3, 4}},
    {"last line without line feed", "1,2\n3,4", "2x2x1x1", {1, 2, 3, 4}},
    {"one line without line feed", "1,2,3", "3x1x1x1", {1, 2, 3}},
    {"one column", "1\n2\n3\n", "1x3x1x1", {1, 2, 3}},
    {"blank separators and blank lines", "1 2\t3\n\n\n4 5 6\n", "3x2x1x1", {1, 2, 3, 4, 5, 6}},
    {"semicolons", "1;2\n-3.5e2;nan\n", "2x2x1x1", {1, 2, -350, NAN}},
  };
  for (auto &c : cases) {
    const std::string p = write("r.csv", c.file);
    Kovo<float> img;
    kovo::load_dlm(img, p.c_str());
    EXPECT_EQ(sizes(img), c.sizes) << c.label;
    const std::vector<double> v = values(img);
    // Has to stop the test on a mismatch, because the loop below indexes both vectors by the same
    // i.
    ASSERT_EQ(v.size(), c.values.size()) << c.label;
    for (std::size_t i = 0; i < v.size(); ++i) {
      // NaN compares unequal even to itself, so it needs its own check.
      if (std::isnan(c.values[i])) EXPECT_TRUE(std::isnan(v[i])) << c.label;
      else EXPECT_EQ(v[i], c.values[i]) << c.label << " at " << i;
    }
  }
}

TEST_F(IoText, DlmReaderGrowsPastItsFirstSize) {
  std::string text;
  for (int y = 0; y < 300; ++y) {
    // Each cell encodes its position as y * 1000 + x, so a value misplaced while the image grows
    // shows up as a wrong number. The largest, 299399, is still exact in a float.
    for (int x = 0; x < 400; ++x) text += (x ? "," : "") + std::to_string(y * 1000 + x);
    text += "\n";
  }
  const std::string p = write("big.csv", text);
  Kovo<float> img;
  kovo::load_dlm(img, p.c_str());
  ASSERT_EQ(sizes(img), "400x300x1x1");
  EXPECT_EQ(img(0, 0), 0.f);
  EXPECT_EQ(img(399, 0), 399.f);
  EXPECT_EQ(img(257, 299), 299257.f);
}

TEST_F(IoText, DlmReaderErrors) {
  // None of these holds a number. The first, an empty file, is also what save_dlm() writes for an
  // empty image, so an empty image cannot be read back.
  for (const char *content : {"", "\n\n", "abc\n", ",,,\n"}) {
    const std::string p = write("bad.csv", content);
    Kovo<float> img(1, 1, 1, 1, 42.f);
    EXPECT_EQ(message_of<KovoIOException>([&] { kovo::load_dlm(img, p.c_str()); }),
              prefix(img) + "load_dlm(): Invalid DLM file '" + p + "'.") << content;
    EXPECT_EQ(values(img), std::vector<double>{42});
  }
  // One row of 100000 values, then 100000 rows of one value: 10^10 cells
  // for 2 * 10^5 values.
  std::string sparse;
  // With the closing "1" the first row has 100001 values, and 100000 rows of one value follow.
  // Padding them all to full width would take 100001 * 100001 floats, about 40 GB, for a small
  // file, so the reader has to refuse.
  for (int i = 0; i < 100000; ++i) sparse += "1,";
  sparse += "1\n";
  for (int i = 0; i < 100000; ++i) sparse += "2\n";
  const std::string sp = write("sparse.csv", sparse);
  Kovo<float> img;
  EXPECT_EQ(message_of<KovoIOException>([&] { kovo::load_dlm(img, sp.c_str()); }),
            prefix(img) + "load_dlm(): Invalid DLM file '" + sp + "'.");
  // This error comes from opening the file, so the expected text has no image prefix.
  EXPECT_EQ(message_of<KovoIOException>([&] { kovo::load_dlm(img, path("none.csv").c_str()); }),
            "kovo::fopen(): Failed to open file '" + path("none.csv") + "' with mode 'r'. No such file or directory.");
}

TEST_F(IoText, CSourceLayout) {
  const std::string p = path("x.cpp");
  // Seventeen values are the fewest that show the wrap after sixteen. The array takes its name
  // from the file name without its extension.
  kovo::save_cpp(seq<float>(17, 1, 1, 1, 0), p.c_str());
  EXPECT_EQ(read_text(p),
            "/* Define image 'x' of size 17x1x1x1 and type 'float' */\n"
            "float data_x[] = { \n"
            "  0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,\n"
            "  16 };\n");
  kovo::save_cpp(Kovo<float>(1, 1, 1, 1, 0.1f), p.c_str());
  // Floats get 9 significant digits and doubles 17, enough in each case to recover the exact
  // value. The ASCII and DLM writers use 17 for floats as well.
  EXPECT_EQ(read_text(p),
            "/* Define image 'x' of size 1x1x1x1 and type 'float' */\nfloat data_x[] = { \n  0.100000001 };\n");
  kovo::save_cpp(Kovo<double>(1, 1, 1, 1, 0.1), p.c_str());
  EXPECT_NE(read_text(p).find("double data_x[] = { \n  0.10000000000000001 };\n"), std::string::npos);
  const std::string e = path("e.h");
  kovo::save_cpp(Kovo<float>(), e.c_str());
  // The empty image has its own layout: the braces close on the same line, and the line feed and
  // two spaces come after them.
  EXPECT_EQ(read_text(e), "/* Define image 'e' of size 0x0x0x0 and type 'float' */\nfloat data_e[] = { };\n  ");
}

TEST_F(IoText, CSourceValuesByPixelType) {
  const std::string p = path("v.c");
  Kovo<bool> b(2, 1, 1, 1);
  b.data[0] = false; b.data[1] = true;
  kovo::save_cpp(b, p.c_str());
  EXPECT_NE(read_text(p).find("bool data_v[] = { \n  false, true };\n"), std::string::npos);
  Kovo<char> c(2, 1, 1, 1);
  c.data[0] = -5; c.data[1] = 'A';
  kovo::save_cpp(c, p.c_str());
  // A char is written as a number, not a character, so 'A' becomes 65.
  EXPECT_NE(read_text(p).find("type 'char' */\nchar data_v[] = { \n  -5, 65 };\n"), std::string::npos);
  kovo::save_cpp(Kovo<unsigned char>(1, 1, 1, 1, 200), p.c_str());
  EXPECT_NE(read_text(p).find("unsigned char data_v[] = { \n  200 };\n"), std::string::npos);
  kovo::save_cpp(Kovo<kovo_uint64>(1, 1, 1, 1, 18446744073709551615ULL), p.c_str());
  // The largest 64-bit value shows that the number does not pass through a double, which would
  // round it to 18446744073709551616.
  EXPECT_NE(read_text(p).find("unsigned int64 data_v[] = { \n  18446744073709551615 };\n"), std::string::npos);
  kovo::save_cpp(Kovo<kovo_int64>(1, 1, 1, 1, -9000000000LL), p.c_str());
  EXPECT_NE(read_text(p).find("int64 data_v[] = { \n  -9000000000 };\n"), std::string::npos);
}

TEST_F(IoText, CSourceVariableNames) {
  mkdir(path("out").c_str(), 0700);
  // The name is the leading run of letters, digits and underscores in the file name, without the
  // folder: "img-1" stops at the dash and gives img. A leading digit is fine behind data_, and a
  // name with nothing before the dash becomes unnamed.
  struct { std::string file; const char *decl; } cases[] = {
    {path("out/img-1.cpp"), "float data_img[]"},
    {path("3d-scan.h"), "float data_3d[]"},
    {path("-x.h"), "float data_unnamed[]"},
    {path("under_score9.hpp"), "float data_under_score9[]"},
  };
  for (auto &c : cases) {
    kovo::save_cpp(Kovo<float>(1, 1, 1, 1, 1.f), c.file.c_str());
    EXPECT_NE(read_text(c.file).find(c.decl), std::string::npos) << c.file;
  }
  // A numbered output names its array after the numbered file.
  kovo::save_image(Kovo<float>(1, 1, 1, 1, 1.f), path("img.h").c_str(), 2);
  // The number 2 is padded to six digits in the file name, and the array name follows it.
  EXPECT_NE(read_text(path("img_000002.h")).find("float data_img_000002[]"), std::string::npos);
}

} // namespace text_formats_test
