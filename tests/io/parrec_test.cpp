// PAR/REC pairs: companion names, header skip, grouping of slices into
// volumes, value scaling and pixel sizes.
#include "library/io/other_formats.h"
#include "tests/io/io_test_util.h"

namespace parrec_test {

using namespace io_test;

namespace {

// A slice line: number, six skipped columns, pixel size, one skipped column,
// width, height, intercept, slope, scale slope, then more columns.
std::string slice_line(unsigned int number, unsigned int bits, unsigned int w, unsigned int h, double ri = 0,
                       double rs = 1, double ss = 1) {
  char line[256];
  std::snprintf(line, sizeof(line), "%u 1 1 1 0 2 0 %u 100 %u %u %g %g %g 1 1 1\n", number, bits, w, h, ri, rs, ss);
  return line;
}

// The blank line at the end is needed: the reader's skip takes one more line after the last '#'
// line, so a slice line placed directly below it would be lost.
const char *const header_top = "# === DATA DESCRIPTION FILE ===\n.    Patient name : x\n#  sl ec dyn\n\n";

} // namespace

class IoParrec : public IoTest {};

TEST_F(IoParrec, SlicesGroupIntoVolumes) {
  struct {
    const char *label;
    std::vector<unsigned int> numbers;
    std::vector<std::string> sizes;
  } cases[] = {
    {"slices 1 to 30", {}, {"4x3x30x1"}},
    {"slices 1 to 30 twice", {}, {"4x3x30x1", "4x3x30x1"}},
    {"1, 2, 3, 2, 3", {1, 2, 3, 2, 3}, {"4x3x3x1", "4x3x3x1"}},
  };
  for (int k = 0; k < 3; ++k) {
    auto &c = cases[k];
    // The first two cases get their numbers here, one pass of 1 to 30 for k = 0 and two for k = 1;
    // the third lists its own.
    if (k < 2)
      for (int r = 0; r <= k; ++r)
        for (unsigned int n = 1; n <= 30; ++n) c.numbers.push_back(n);
    std::string par = header_top;
    for (unsigned int n : c.numbers) par += slice_line(n, 16, 4, 3);
    write("s.par", par);
    bytes rec;
    // Each sample tells its place: 100 times the line's index from 0, plus x + 4 * y. The largest,
    // 5911, fits in 16 bits.
    for (std::size_t i = 0; i < c.numbers.size(); ++i)
      for (int v = 0; v < 12; ++v) {
        const bytes b = le16((std::uint16_t)(100 * i + v));
        rec.insert(rec.end(), b.begin(), b.end());
      }
    write("s.rec", rec);
    KovoList<float> list;
    kovo::load_parrec(list, path("s.par").c_str());
    std::vector<std::string> got;
    for (unsigned int l = 0; l < list.size; ++l) got.push_back(sizes(list[l]));
    EXPECT_EQ(got, c.sizes) << c.label;
    // EXPECT_EQ does not stop the test, so the size is checked again before list[1] is used.
    if (k == 2 && list.size == 2) {
      // The second volume holds lines 4 and 5 in planes 1 and 2; plane 0 is never written.
      EXPECT_EQ(list[1](0, 0, 1), 300.f);
      EXPECT_EQ(list[1](3, 2, 2), 411.f);
      EXPECT_EQ(list[1](2, 1, 0), 0.f);
      EXPECT_EQ(list[0](1, 0, 2), 201.f);
    }
  }
}

TEST_F(IoParrec, ScalingPixelSizesAndNames) {
  // RI 0, RS 2, SS 0.5: 10 becomes 10 x 2 / 1 = 20. Slices of 8, 16 and 32 bits.
  write("a.PAR", std::string(header_top) + slice_line(1, 8, 2, 1, 0, 2, 0.5) + slice_line(2, 16, 2, 1, 1, 1, 1) +
                   slice_line(3, 32, 1, 1, 0, 1, 4));
  // Slices follow one another without padding, each at its own sample size: 2, 4 and 4 bytes.
  write("a.REC", join({bytes{10, 255}, le16(1000), le16(65535), le32(4000000)}));
  KovoList<float> list;
  kovo::load_parrec(list, path("a.REC").c_str());
  ASSERT_EQ(list.size, 1u);
  EXPECT_EQ(sizes(list[0]), "2x1x3x1");
  // The second slice adds its intercept, 1000 + 1 = 1001; the third divides by its scale slope,
  // 4000000 / 4 = 1000000. That slice is one pixel wide in a volume two wide, so its other pixel
  // stays 0.
  EXPECT_EQ(values(list[0]), (std::vector<double>{20, 510, 1001, 65536, 1000000, 0}));
  // The list reader appends.
  kovo::load_parrec(list, path("a.PAR").c_str());
  EXPECT_EQ(list.size, 2u);
  // The dispatch joins volumes along the channels.
  Kovo<float> img;
  kovo::load_image(img, path("a.PAR").c_str());
  EXPECT_EQ(sizes(img), "2x1x3x1");

  // Other capitalisations find no companion.
  write("b.Par", std::string(header_top) + slice_line(1, 8, 1, 1));
  // The name in the message is empty because no companion name was formed for this extension.
  EXPECT_NE(message_of<KovoIOException>([&] { kovo::load_parrec(list, path("b.Par").c_str()); })
              .find("kovo::fopen(): Failed to open file '' with mode 'r'."),
            std::string::npos);
}

TEST_F(IoParrec, HeaderSkipAndErrors) {
  // The line after the last '#' line is consumed by the skip.
  write("c.par", "# one\n" + slice_line(1, 8, 1, 1) + slice_line(2, 8, 1, 1));
  write("c.rec", bytes{7, 8});
  KovoList<float> list;
  kovo::load_parrec(list, path("c.par").c_str());
  ASSERT_EQ(list.size, 1u);
  EXPECT_EQ(sizes(list[0]), "1x1x2x1");
  EXPECT_EQ(values(list[0]), (std::vector<double>{0, 7}));

  // The short file has 199 of the 200 bytes that 10 x 10 samples of 16 bits need. The huge slice
  // needs 6.4e19 bytes, more than 64 bits can count. The huge slice number has all the data its
  // single pixel needs; only the depth is out of reach.
  struct { const char *label; std::string par; bytes rec; std::string message; } cases[] = {
    {"pixel size 12", std::string(header_top) + slice_line(1, 8, 1, 1) + slice_line(2, 12, 1, 1), {1, 2, 3},
     "load_parrec(): Unsupported 12-bits pixel type for file '"},
    {"no slice lines", std::string(header_top) + "not a slice\n", {}, "load_parrec(): Failed to recognize valid PAR-REC data in file '"},
    {"data shorter than the slices", std::string(header_top) + slice_line(1, 16, 10, 10), bytes(199, 0),
     "load_parrec(): Specified image dimensions in file '"},
    {"huge slice", std::string(header_top) + slice_line(1, 32, 4000000000u, 4000000000u), bytes(4, 0),
     "load_parrec(): Specified image dimensions in file '"},
    {"huge slice number", std::string(header_top) + slice_line(4000000000u, 8, 1, 1), bytes(1, 0),
     "load_parrec(): Specified image dimensions in file '"},
  };
  int k = 0;
  for (auto &c : cases) {
    const std::string name = "e" + std::to_string(k++);
    write(name + ".par", c.par);
    write(name + ".rec", c.rec);
    // The list starts with one image, so a volume added before the error would show in its size.
    // In the 12-bit case a valid slice line comes before the bad one.
    KovoList<float> before(1);
    before[0].assign(1, 1, 1, 1, 3.f);
    const std::string m = message_of<KovoIOException>([&] { kovo::load_parrec(before, path(name + ".par").c_str()); });
    EXPECT_NE(m.find(c.message), std::string::npos) << c.label << ": " << m;
    EXPECT_EQ(before.size, 1u) << c.label;
  }
}

} // namespace parrec_test
