// `shared`: views that share parts of the selected images' buffers, in its
// five forms, with percentages, the log lines and the copy-marked names.
#include <gtest/gtest.h>

#include "tests/reports/report_run.h"

namespace report_test {
namespace shared_test {
namespace {

struct shared_case {
  const char *argument;
  // Offset of the view's first value in the source buffer, and its sizes.
  std::size_t offset;
  unsigned int w, h, d, s;
  const char *log;  // the log line after "[vamo]-2./ "
};

TEST(SharedCommand, FormsOffsetsSizesAndLogs) {
  // Source: 5 x 4 x 2 x 3 (x fastest, then y, z, c).
  const std::size_t W = 5, H = 4, D = 2;
  auto at = [&](std::size_t x, std::size_t y, std::size_t z, std::size_t c) {
    return x + W * (y + H * (z + D * c));
  };
  const shared_case cases[] = {
    { "1,3,2,1,2", at(1, 2, 1, 2), 3, 1, 1, 1, "Insert shared buffer from points (1->3,2,1,2) of image [0]." },
    { "1,2,1,0", at(0, 1, 1, 0), 5, 2, 1, 1, "Insert shared buffer from lines (1->2,1,0) of image [0]." },
    { "0,1,1", at(0, 0, 0, 1), 5, 4, 2, 1, "Insert shared buffer from planes (0->1,1) of image [0]." },
    { "0,1", at(0, 0, 0, 0), 5, 4, 2, 2, "Insert shared buffer from channels (0->1) of image [0]." },
    { "2", at(0, 0, 0, 2), 5, 4, 2, 1, "Insert shared buffer from channel 2 of image [0]." },
    // Percentages of (size - 1), rounded: y 50% of 3 = 1.5 -> 2; c 100% of 2.
    { "0,100%,50%,0,100%", at(0, 2, 0, 2), 5, 1, 1, 1,
      "Insert shared buffer from points (0->100%,50%,0,100%) of image [0]." },
    { "50%,100%", at(0, 0, 0, 1), 5, 4, 2, 2, "Insert shared buffer from channels (50%->100%) of image [0]." },
    // Without an argument: the whole image; the next item runs.
    { "", 0, 5, 4, 2, 3, "Insert shared buffer from image [0]." },
  };
  for (const shared_case &c : cases) {
    session s;
    s.add(ramp(5, 4, 2, 3), "pic.png");
    const std::string line = std::string("v + shared ") + c.argument + " u next";
    ASSERT_TRUE(s.run(line)) << line << ": " << s.error;
    ASSERT_EQ(s.images.size, 2U) << line;
    const Kovo<float> &view = s.images[1];
    EXPECT_TRUE(view.is_shared) << line;
    EXPECT_EQ(view.data, s.images[0].data + c.offset) << line;
    EXPECT_EQ(view.width, c.w) << line;
    EXPECT_EQ(view.height, c.h) << line;
    EXPECT_EQ(view.depth, c.d) << line;
    EXPECT_EQ(view.spectrum, c.s) << line;
    EXPECT_STREQ(s.names[1].data, "pic_c1.png") << line;
    EXPECT_NE(s.messages.find("[vamo]-1./ " + std::string(c.log)), std::string::npos) << line << "\n" << s.messages;
    EXPECT_EQ(s.status(), "next") << line;
    EXPECT_TRUE(s.interp.images_changed) << line;
  }
}

TEST(SharedCommand, WritesReachTheSource) {
  session s;
  s.add(ramp(2, 2, 1, 3), "c");
  ASSERT_TRUE(s.run("sh 0,1 fill[1] 7")) << s.error;
  ASSERT_EQ(s.images.size, 2U);
  EXPECT_EQ(s.images[1].spectrum, 2U);
  for (unsigned int c = 0; c < 3; ++c)
    for (unsigned int k = 0; k < 4; ++k)
      EXPECT_EQ(s.images[0].data[c * 4 + k], c < 2 ? 7.f : (float)(c * 4 + k)) << c << "," << k;
}

TEST(SharedCommand, SeveralImagesAndFailures) {
  session s;
  s.add(ramp(2, 1, 1, 2), "a");
  s.add(ramp(3, 1, 1, 1), "b");
  ASSERT_TRUE(s.run("v + shared 0")) << s.error;
  EXPECT_NE(s.messages.find("Insert shared buffers from channel 0 of images [0,1]."), std::string::npos)
    << s.messages;
  ASSERT_EQ(s.images.size, 4U);
  EXPECT_EQ(s.images[2].data, s.images[0].data);
  EXPECT_EQ(s.images[3].data, s.images[1].data);
  EXPECT_STREQ(s.names[3].data, "b_c1");
  // A channel that image [1] lacks: the view of image [0] stays appended.
  session f;
  f.add(ramp(2, 1, 1, 2), "a");
  f.add(ramp(3, 1, 1, 1), "b");
  EXPECT_FALSE(f.run("shared 1"));
  EXPECT_NE(f.error.find("Command 'shared'"), std::string::npos) << f.error;
  EXPECT_EQ(f.images.size, 3U);
  EXPECT_EQ(f.names.size, 3U);
  // A minus sign is no coordinate of `shared`: the item runs next.
  session m;
  m.add(ramp(2, 1, 1, 2), "a");
  EXPECT_FALSE(m.run("v + shared -1"));
  EXPECT_NE(m.messages.find("Insert shared buffer from image [0]."), std::string::npos) << m.messages;
  EXPECT_NE(m.error.find("'-1'"), std::string::npos) << m.error;
  EXPECT_EQ(m.images.size, 2U);
}

} // namespace
} // namespace shared_test

} // namespace report_test
