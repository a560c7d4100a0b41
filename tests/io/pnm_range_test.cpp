// The range that decides a PNM file's maximum, over images larger than the
// writer's runs: the file and the overflow warning are those of a scan of
// every value in memory order, channel after channel.
#include <string>

#include "tests/io/io_test_util.h"

namespace pnm_range_test {

using namespace io_test;

namespace {

class IoPnmRange : public IoTest {};

// 5000 x 1 RGB, every value -1 but two zeros: which zero the warning shows
// as the largest value is the first in memory order (channel 0 before 1),
// not the first in the file.
TEST_F(IoPnmRange, ZeroExtremeIsTheFirstZeroInMemoryOrder) {
  struct { const char *label; float channel0_late, channel1_early; const char *range; } cases[] = {
    {"positive zero in channel 0", 0.0f, -0.0f, "[-1,0]"},
    {"negative zero in channel 0", -0.0f, 0.0f, "[-1,-0]"},
  };
  const unsigned int w = 5000;
  for (const auto &c : cases) {
    Kovo<float> img(w, 1, 1, 3);
    for (std::size_t i = 0; i < img.size(); ++i) img.data[i] = -1;
    img.data[4500] = c.channel0_late;
    img.data[w + 10] = c.channel1_early;
    const std::string p = path("zero.ppm");
    capture_output out;
    kovo::save_pnm(img, p.c_str());
    EXPECT_NE(out.text().find(std::string("Instance has pixel values in ") + c.range + ", probable type overflow"),
              std::string::npos)
      << c.label << ": " << out.text();
    const bytes got = read(p);
    const std::string header = "P6\n5000 1\n255\n";
    ASSERT_EQ(got.size(), header.size() + 3 * w) << c.label;
    EXPECT_EQ(std::string(got.begin(), got.begin() + (long)header.size()), header) << c.label;
    for (std::size_t i = header.size(); i < got.size(); ++i) ASSERT_EQ(got[i], 0) << c.label << " byte " << i;
  }
}

// A value above 255 found after many byte samples were written: the file is
// the 16-bit one, whole, and an older file of that name is replaced.
TEST_F(IoPnmRange, LateLargeValueGivesTheWideFile) {
  const struct { const char *label; unsigned int w, channels, at; float value; unsigned int maxval; } cases[] = {
    {"grey, last value 256", 70000, 1, 69999, 256, 4095},
    {"RGB, blue 70000 late", 70000, 3, 2 * 70000 + 69000, 70000, 65535},
    {"two channels, second 300 early", 9000, 2, 9000 + 1, 300, 4095},
  };
  for (const auto &c : cases) {
    Kovo<float> img(c.w, 1, 1, c.channels);
    for (std::size_t i = 0; i < img.size(); ++i) img.data[i] = (float)(i % 251);
    img.data[c.at] = c.value;
    const std::string p = path("late.pnm");
    write("late.pnm", "an older, longer file that must not survive in any part of the new one .........");
    {
      capture_output quiet;
      kovo::save_pnm(img, p.c_str());
    }
    const unsigned int n = c.channels == 1 ? 1 : 3;
    const std::string header = std::string(n == 1 ? "P5" : "P6") + "\n" + std::to_string(c.w) + " 1\n" +
                               std::to_string(c.maxval) + "\n";
    bytes expected(header.begin(), header.end());
    for (std::size_t x = 0; x < c.w; ++x)
      for (unsigned int k = 0; k < n; ++k) {
        const float v = k < c.channels ? img.data[x + k * (std::size_t)c.w] : 0;
        const unsigned int s = v >= (float)c.maxval ? c.maxval : (unsigned int)v;
        expected.push_back((unsigned char)(s >> 8));
        expected.push_back((unsigned char)s);
      }
    EXPECT_EQ(read(p), expected) << c.label;
  }
}

} // namespace

} // namespace pnm_range_test
