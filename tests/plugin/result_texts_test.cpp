// Channel conversion of results, the status protocol and the rebuilding of
// argument strings.
#include <gtest/gtest.h>

#include "plugin/catalog/ArgumentString.h"
#include "plugin/host/ChannelCalibrator.h"
#include "plugin/runs/StatusParser.h"

namespace result_texts_test {

using kovo_library::Kovo;

namespace {

// Builds a single pixel with one channel per value, so a channel conversion can be written as a
// short list.
Kovo<float> pixel(std::vector<float> values) {
  Kovo<float> img(1, 1, 1, static_cast<unsigned int>(values.size()));
  for (unsigned int c = 0; c < values.size(); ++c) img(0, 0, 0, c) = values[c];
  return img;
}

// Reads the pixel at (0, 0) only, which suits the images made by pixel(). The list is as long as
// the channel count, so a wrong count fails the comparison too.
std::vector<float> values(const Kovo<float> &img) {
  std::vector<float> out;
  for (unsigned int c = 0; c < img.spectrum; ++c) out.push_back(img(0, 0, 0, c));
  return out;
}

TEST(ChannelCalibrator, ConvertsBetweenGreyColourAndAlpha) {
  // Summed and scaled in float in this very order because the results are compared exactly;
  // another order or a division by 3 could differ in the last bit. The check at the end confirms
  // that it is about 60.
  const float grey = (30 + (60 + 90)) * 0.33333334f; // 60
  struct Case {
    std::vector<float> in;
    int channels;
    std::vector<float> out;
  };
  // One or two channels are read as grey with optional alpha, three or four as colour with
  // optional alpha. Dropped alpha does not change the other values, and missing alpha becomes 255.
  // From five channels on nothing is averaged: the first ones are kept, so {1, 2, 3, 4, 5} gives 1
  // for one channel.
  const std::vector<Case> cases = {
      {{5}, 1, {5}},
      {{5, 6}, 1, {5}},
      {{30, 60, 90}, 1, {grey}},
      {{30, 60, 90, 7}, 1, {grey}},
      {{1, 2, 3, 4, 5}, 1, {1}},
      {{5}, 2, {5, 255}},
      {{5, 6}, 2, {5, 6}},
      {{30, 60, 90}, 2, {grey, 255}},
      {{30, 60, 90, 7}, 2, {grey, 7}},
      {{1, 2, 3, 4, 5}, 2, {1, 2}},
      {{5}, 3, {5, 5, 5}},
      {{5, 6}, 3, {5, 5, 5}},
      {{1, 2, 3, 4}, 3, {1, 2, 3}},
      {{1, 2, 3, 4, 5}, 3, {1, 2, 3}},
      {{5}, 4, {5, 5, 5, 255}},
      {{5, 6}, 4, {5, 5, 5, 6}},
      {{1, 2, 3}, 4, {1, 2, 3, 255}},
      {{1, 2, 3, 4, 5, 6}, 4, {1, 2, 3, 4}},
      {{-20, 300}, 4, {-20, -20, -20, 300}}, // values are not clamped
  };
  for (const Case &test : cases) {
    Kovo<float> img = pixel(test.in);
    ChannelCalibrator::calibrate(img, test.channels);
    EXPECT_EQ(values(img), test.out) << test.in.size() << " -> " << test.channels;
  }
  EXPECT_FLOAT_EQ(grey, 60.0f);
}

// A single pixel cannot show values landing in the wrong plane or row, so this uses six different
// ones.
TEST(ChannelCalibrator, KeepsPlanesApartOnLargerImages) {
  Kovo<float> img(3, 2, 1, 1);
  // The flat index runs along x first, so pixel (x, y) holds x + 3 * y; (2, 1) holds 5.
  for (unsigned int i = 0; i < 6; ++i) img[i] = static_cast<float>(i);
  ChannelCalibrator::calibrate(img, 4);
  ASSERT_EQ(img.width, 3u);
  ASSERT_EQ(img.height, 2u);
  ASSERT_EQ(img.spectrum, 4u);
  for (unsigned int y = 0; y < 2; ++y)
    for (unsigned int x = 0; x < 3; ++x) {
      for (unsigned int c = 0; c < 3; ++c) EXPECT_EQ(img(x, y, 0, c), static_cast<float>(x + 3 * y));
      EXPECT_EQ(img(x, y, 0, 3), 255.0f);
    }
}

TEST(ChannelCalibrator, IgnoresBadCountsAndEmptyImages) {
  Kovo<float> img = pixel({1, 2, 3});
  // The same image goes through all three counts, so any change would also show in the later
  // rounds.
  for (int channels : {0, 5, -1}) {
    ChannelCalibrator::calibrate(img, channels);
    EXPECT_EQ(values(img), (std::vector<float>{1, 2, 3}));
  }
  Kovo<float> empty;
  ChannelCalibrator::calibrate(empty, 3);
  EXPECT_TRUE(empty.is_empty());
}

// Takes the parts separately because a hex escape swallows the hex digits after it: "\x18"
// directly followed by 12 in one literal would be read as a single escape.
QString framed(std::initializer_list<const char *> parts) {
  QString text;
  for (const char *part : parts) text += QString::fromUtf8(part);
  return text;
}

TEST(StatusParser, ValuesAndVisibilitiesOfFramedSequences) {
  struct Case {
    QString status;
    QStringList values;
    QList<int> visibilities;
  };
  // A value stands between the bytes 18 and 19 (hex), optionally followed by an underscore and a
  // visibility from 0 to 2; no suffix gives -1. Extra text after a suffix, as in _0+, keeps the
  // values but empties the visibility list. A lone sequence that is unclosed or has a bad suffix
  // gives neither.
  const std::vector<Case> cases = {
      {"", {}, {}},
      {"plain text", {}, {}},
      {framed({"\x18", "12", "\x19", "_1", "\x18", "abc", "\x19"}), {"12", "abc"}, {1, -1}},
      {framed({"\x18", "1", "\x19", "_0", "\x18", "2", "\x19", "_2"}), {"1", "2"}, {0, 2}},
      {framed({"\x18", "1", "\x19", "\x18", "2", "\x19"}), {"1", "2"}, {-1, -1}},
      {framed({"\x18", "1", "\x19", "_0+", "\x18", "2", "\x19", "_2"}), {"1", "2"}, {}},
      {framed({"\x18", "1", "\x19", "_0", "\x18", "2", "\x19", "_2*"}), {"1", "2"}, {}},
      {framed({"\x18", "\x19", "\x18", "\x19"}), {"", ""}, {-1, -1}},
      {framed({"\x18", "a", "\x19", "x"}), {}, {}},
      {framed({"\x18", "a"}), {}, {}},
      {framed({"\x18", "a", "\x19", "_3"}), {}, {}},
      {framed({"\x18", "a", "\x19", "_"}), {}, {}},
      {framed({"\x18", "caf\xC3\xA9", "\x19"}), {QString::fromUtf8("caf\xC3\xA9")}, {-1}},
  };
  for (const Case &test : cases) {
    EXPECT_EQ(parseStatusValues(test.status), test.values) << test.status.toStdString();
    EXPECT_EQ(parseStatusVisibilities(test.status), test.visibilities) << test.status.toStdString();
  }
}

TEST(StatusParser, InternalBytesBecomeTheCharactersTheyStandFor) {
  // Inside a value 17, 18, 1A and 1C turn into a dollar sign, an opening brace, a comma and a
  // double quote, while 1B stays. The 18 in the middle therefore does not start a new sequence.
  const QString status = framed({"\x18", "a\x17" "b\x18" "c\x1A" "d\x1C" "e\x1B", "\x19"});
  EXPECT_EQ(parseStatusValues(status), QStringList{QString("a$b{c,d\"e\x1B")});
}

TEST(ArgumentString, QuotesFlaggedValuesAndRefusesMismatchedFlags) {
  // A quoted value stays one argument: its quotes are escaped, and a run of
  // backslashes before a quote or at the end is doubled so that it cannot
  // escape the closing quote.
  struct Case {
    QStringList values;
    // One character per value: 1 quotes and escapes it, 0 passes it through untouched, even with
    // quotes inside.
    QString flags;
    QString expected;
  };
  // One backslash before a quote becomes three: two for itself and one for the quote. Two become
  // five. Backslashes before other characters stay single, as in a\b\c.
  const Case cases[] = {
      {{"1", "a b"}, "01", R"(1,"a b")"},
      {{"a", "b", "c"}, "010", R"(a,"b",c)"},
      {{"say \"hi\""}, "1", R"("say \"hi\"")"},
      {{"say \"hi\""}, "0", R"(say "hi")"},
      {{"dir\\"}, "1", R"("dir\\")"},
      {{"a\\\"b"}, "1", R"("a\\\"b")"},
      {{"a\\\\\"b", "c\\\\"}, "11", R"("a\\\\\"b","c\\\\")"},
      {{"a\\b\\c"}, "1", R"("a\b\c")"},
      {{"\""}, "1", R"("\"")"},
      {{"", "x"}, "10", R"("",x)"},
  };
  for (const Case &test : cases) {
    SCOPED_TRACE(test.values.join('|').toStdString());
    EXPECT_EQ(quoteAndJoinArguments(test.values, test.flags), test.expected);
  }
  // Refusal is a null string, which callers can tell apart from an empty result. An empty list is
  // refused even when its flags match in length.
  EXPECT_TRUE(quoteAndJoinArguments({"1", "a b"}, "0").isNull());
  EXPECT_TRUE(quoteAndJoinArguments({}, "").isNull());
  EXPECT_TRUE(quoteAndJoinArguments({}, "1").isNull());
}

} // namespace

} // namespace result_texts_test
