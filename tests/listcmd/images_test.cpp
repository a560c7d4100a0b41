// The list commands in-process, on image lists built by the test: images
// change places by their records (buffer addresses kept), the image and
// name lists stay in step whatever happens (errors included), shared views
// are handled as the '+' forms require, and the library's join of a list
// leaves out a part whose offset cannot be drawn.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <map>
#include <string>
#include <vector>

#include "interpreter/vamo.h"

namespace images_test {

namespace {

using kovo_library::Kovo;
using kovo_library::KovoList;
using vamo_lang::vamo;
using vamo_lang::vamo_exception;

Kovo<char> text(const char *s) { return Kovo<char>(s, (unsigned int)std::strlen(s) + 1, 1, 1, 1, false); }

std::string name_of(const Kovo<char> &name) { return name.data ? name.data : ""; }

class ListImages : public ::testing::Test {
protected:
  void SetUp() override { reset(); }
  // Images A..E: image k is (k+1)x1, its values all k.
  void reset() {
    images.assign();
    names.assign();
    static const char *const labels[] = { "A", "B", "C", "D", "E" };
    for (unsigned int k = 0; k < 5; ++k) {
      images.insert(Kovo<float>(k + 1, 1, 1, 1, (float)k));
      names.insert(text(labels[k]));
    }
  }
  // Runs a command line; returns the error message, or "" on success.
  std::string run(const char *line) {
    try {
      interp.run_command_line(line, images, names);
    } catch (vamo_exception &e) {
      return e.what();
    }
    return std::string();
  }
  std::map<std::string, const float *> addresses() const {
    std::map<std::string, const float *> res;
    for (unsigned int k = 0; k < images.size; ++k) res[name_of(names[k])] = images[k].data;
    return res;
  }
  std::vector<std::string> name_list() const {
    std::vector<std::string> res;
    for (const Kovo<char> &n : names) res.push_back(name_of(n));
    return res;
  }
  // Every image still carries the values and size that its name was given.
  void expect_in_step() const {
    ASSERT_EQ(images.size, names.size);
    for (unsigned int k = 0; k < images.size; ++k) {
      const std::string name = name_of(names[k]);
      ASSERT_EQ(name.size(), 1U) << name;
      const unsigned int id = (unsigned int)(name[0] - 'A');
      EXPECT_EQ(images[k].width, id + 1) << name;
      EXPECT_EQ(images[k][0], (float)id) << name;
    }
  }

  vamo interp{ nullptr, nullptr };
  KovoList<float> images;
  KovoList<char> names;
};

// Without '+', moved images keep their buffers.
TEST_F(ListImages, MovedImagesKeepTheirBuffers) {
  const char *const lines[] = {
    "k[0,2,4]", "mv[0,3] 2", "mv[4] 0", "rv", "rv[1,2,4]", "a[1,2] x", "s[0] x", "rm[1]", "y[2] x",
  };
  for (const char *line : lines) {
    SCOPED_TRACE(line);
    reset();
    const std::map<std::string, const float *> before = addresses();
    ASSERT_EQ(run(line), "");
    ASSERT_EQ(images.size, names.size);
    unsigned int kept = 0;
    for (unsigned int k = 0; k < images.size; ++k) {
      const std::string name = name_of(names[k]);
      if (name == "B" && std::string(line) == "a[1,2] x") continue;  // the joined image
      if (name[0] == 'A' && std::string(line) == "s[0] x") continue; // the parts
      EXPECT_EQ(images[k].data, before.at(name)) << name;
      ++kept;
    }
    EXPECT_GT(kept, 0U);
  }
}

TEST_F(ListImages, ResultsOfTheCommands) {
  ASSERT_EQ(run("mv[0,3] 2"), "");
  EXPECT_EQ(name_list(), (std::vector<std::string>{ "B", "A", "D", "C", "E" }));
  expect_in_step();
  ASSERT_EQ(run("rv[0,2,3]"), "");
  EXPECT_EQ(name_list(), (std::vector<std::string>{ "C", "A", "D", "B", "E" }));
  expect_in_step();
  ASSERT_EQ(run("a[1,3] x"), "");
  EXPECT_EQ(name_list(), (std::vector<std::string>{ "C", "A", "D", "E" }));
  EXPECT_EQ(images[1].width, 3U);  // A (1 value 0) then B (2 values 1)
  EXPECT_EQ(images[1][0], 0.0f);
  EXPECT_EQ(images[1][2], 1.0f);
}

// The lists stay in step after every command, including when it fails;
// a failing command leaves the list as it was, except that a split keeps
// the images already split.
TEST_F(ListImages, ListsStayInStepOnErrors) {
  struct error_case {
    const char *line;
    const char *error;
  };
  const error_case cases[] = {
    { "mv[0] 7", "Command 'move': Invalid position '7' (not in range -5...4)." },
    { "mv[0] 1e20", "Command 'move': Invalid argument '1e20'." },
    { "a q", "Command 'append': Invalid argument 'q'." },
    { "a [0,1],x", "Command 'append': Invalid argument '[0,1],x'." },
    { "a x,nan", "Command 'append': Invalid argument 'x,nan'." },
    { "s x,9", "Command 'split': Instance cannot be split along x-axis into 9 blocs." },
    { "s -,1,", "Command 'split': Invalid sequence of filling values '1,'." },
    { "permute y", "Command 'permute': Invalid specified axes order 'y'." },
  };
  for (const error_case &c : cases) {
    SCOPED_TRACE(c.line);
    reset();
    const std::vector<std::string> before = name_list();
    const std::string error = run(c.line);
    EXPECT_NE(error.find(c.error), std::string::npos) << error;
    EXPECT_EQ(name_list(), before);
    expect_in_step();
  }
}

TEST_F(ListImages, SplitFailingMidwayKeepsEarlierImagesSplit) {
  // Selection order is ascending: A (width 1) fails first, nothing changes.
  const std::string error = run("s[4,2,0] x,4");
  EXPECT_NE(error.find("Instance cannot be split along x-axis into 4 blocs."), std::string::npos) << error;
  EXPECT_EQ(name_list(), (std::vector<std::string>{ "A", "B", "C", "D", "E" }));
  // Reversed, E (width 5) and D (width 4) are split before C (width 3) fails.
  ASSERT_EQ(run("rv"), "");
  const std::string error2 = run("s[0,1,2] x,4");
  EXPECT_NE(error2.find("Instance cannot be split along x-axis into 4 blocs."), std::string::npos) << error2;
  EXPECT_EQ(name_list(), (std::vector<std::string>{ "E", "E_c1", "E_c1", "E_c1", "D", "D_c1", "D_c1", "D_c1",
                                                    "C", "B", "A" }));
  ASSERT_EQ(images.size, names.size);
  const unsigned int widths[] = { 2, 1, 1, 1, 1, 1, 1, 1, 3, 2, 1 };
  for (unsigned int k = 0; k < 11; ++k) EXPECT_EQ(images[k].width, widths[k]) << k;
}

TEST_F(ListImages, NameTurnsEscapedBytesBack) {
  // Byte 26 is an escaped comma, 23 a '$', 28 a double quote.
  std::string line = "nm[0,1] a\x1a" "b,c\x17\x1c";
  ASSERT_EQ(run(line.c_str()), "");
  EXPECT_EQ(name_of(names[0]), "a,b");
  EXPECT_EQ(name_of(names[1]), "c$\"");
  ASSERT_EQ(run("nm[2] x,y"), "");
  EXPECT_EQ(name_of(names[2]), "x,y");
}

// A shared view moved without '+' stays a view; with '+', the rearranged
// images are copies of their own and the old list comes first.
TEST_F(ListImages, MoveAndSharedViews) {
  float outside[3] = { 7, 8, 9 };
  images[4].assign(outside, 3, 1, 1, 1, true);
  ASSERT_EQ(run("mv[4] 0"), "");
  EXPECT_TRUE(images[0].is_shared);
  EXPECT_EQ(images[0].data, outside);
  ASSERT_EQ(run("+mv[0] 2"), "");
  ASSERT_EQ(images.size, 10U);
  ASSERT_EQ(names.size, 10U);
  EXPECT_EQ(images[0].data, outside);  // the old list, unchanged
  for (unsigned int k = 5; k < 10; ++k) EXPECT_FALSE(images[k].is_shared) << k;
  EXPECT_EQ(name_of(names[6]), "E");
  EXPECT_NE(images[6].data, outside);
  EXPECT_EQ(images[6][2], 9.0f);
}

// A joined image that a shared view cannot take fails before the other
// images are removed.
TEST_F(ListImages, AppendIntoASharedViewFailsWithTheListUnchanged) {
  float outside[1] = { 0 };
  images[0].assign(outside, 1, 1, 1, 1, true);
  const std::string error = run("a[0,1] x");
  EXPECT_NE(error.find("Command 'append': "), std::string::npos) << error;
  EXPECT_EQ(name_list(), (std::vector<std::string>{ "A", "B", "C", "D", "E" }));
  EXPECT_EQ(images[0].data, outside);
  expect_in_step();
}

// ---- The library's join ----

// A 2x2 image and a 1x1 image joined along x: the second part's offset on
// y is (2 - 1) x alignment.
Kovo<float> join_with_alignment(float alignment) {
  const KovoList<float> list(Kovo<float>(2, 2, 1, 1, 1.0f), Kovo<float>(1, 1, 1, 1, 5.0f));
  return list.get_append('x', alignment);
}

TEST(ListJoin, OffsetsThatCannotBeDrawnLeaveThePartOut) {
  const float outside[] = { 1e30f, -1e30f, 2147483648.0f, -2147483904.0f, 2.0f,
                            std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN() };
  for (const float alignment : outside) {
    SCOPED_TRACE(alignment);
    const Kovo<float> res = join_with_alignment(alignment);
    ASSERT_EQ(res.width, 3U);
    ASSERT_EQ(res.height, 2U);
    const float expected[] = { 1, 1, 0, 1, 1, 0 };
    for (unsigned int k = 0; k < 6; ++k) EXPECT_EQ(res[k], expected[k]) << k;
  }
  const Kovo<float> inside = join_with_alignment(1.0f);
  EXPECT_EQ(inside(2, 0), 0.0f);
  EXPECT_EQ(inside(2, 1), 5.0f);
  const Kovo<float> truncated = join_with_alignment(0.9f);
  EXPECT_EQ(truncated(2, 0), 5.0f);
}

} // namespace

} // namespace images_test
