// The composed preview: which results each preview mode shows, the common
// channel layout, "gui_preview" for several results and the error image
// when that command fails.
#include <gtest/gtest.h>

#include <vector>

#include "plugin/catalog/CommandLibrary.h"
#include "plugin/runs/PreviewComposer.h"

namespace composer_test {

using kovo_library::Kovo;
using kovo_library::KovoList;
using VamoQt::PreviewMode;

namespace {

// Installs a command library for the life of the object.
class LibraryText {
public:
  explicit LibraryText(const char *text) : previous(CommandLibrary::text()) { CommandLibrary::setText(text); }
  ~LibraryText() { CommandLibrary::setText(previous); }

private:
  QByteArray previous;
};

// Results 0..n-1: result i is 2^i pixels wide, 3 high, gray, every value i*10.
KovoList<float> grayResults(unsigned int n) {
  KovoList<float> results(n);
  for (unsigned int i = 0; i < n; ++i) results[i].assign(1u << i, 3, 1, 1, static_cast<float>(i * 10));
  return results;
}

TEST(PreviewComposer, EachModeShowsItsResults) {
  // "gui_preview" lays the images side by side: the widths tell which
  // results were shown (result i is 2^i wide).
  LibraryText library("gui_preview : append x\n");
  struct Case {
    PreviewMode mode;
    unsigned int results;
    unsigned int width; // 0: empty preview
  };
  const std::vector<Case> cases = {
      {PreviewMode::FirstOutput, 1, 1},          {PreviewMode::FirstOutput, 5, 1},
      {PreviewMode::SecondOutput, 1, 0},         {PreviewMode::SecondOutput, 2, 2},
      {PreviewMode::ThirdOutput, 2, 0},          {PreviewMode::ThirdOutput, 3, 4},
      {PreviewMode::FourthOutput, 3, 0},         {PreviewMode::FourthOutput, 5, 8},
      {PreviewMode::FirstToSecondOutput, 1, 1},  {PreviewMode::FirstToSecondOutput, 4, 1 + 2},
      {PreviewMode::FirstToThirdOutput, 2, 1 + 2}, {PreviewMode::FirstToThirdOutput, 5, 1 + 2 + 4},
      {PreviewMode::FirstToFourthOutput, 3, 1 + 2 + 4}, {PreviewMode::FirstToFourthOutput, 5, 1 + 2 + 4 + 8},
      {PreviewMode::AllOutputs, 5, 31},          {PreviewMode::AllOutputs, 1, 1},
      {PreviewMode::Unset, 3, 7},                {static_cast<PreviewMode>(42), 2, 3},
      {PreviewMode::AllOutputs, 0, 0},
  };
  for (const Case &test : cases) {
    const KovoList<float> results = grayResults(test.results);
    Kovo<float> preview(9, 9, 1, 1, 1.0f);
    PreviewComposer::compose(results, preview, test.mode, 50, 40);
    SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(test.mode) << ", " << test.results << " results");
    if (test.width == 0) {
      EXPECT_TRUE(preview.is_empty());
      continue;
    }
    EXPECT_EQ(preview.width, test.width);
    EXPECT_EQ(preview.height, 3u);
    // Gray results become gray and alpha.
    EXPECT_EQ(preview.spectrum, 2u);
    EXPECT_EQ(preview(preview.width - 1, 0, 0, 1), 255.0f);
    // The results themselves are left as they were.
    for (unsigned int i = 0; i < results.size; ++i) EXPECT_EQ(results[i].spectrum, 1u);
  }
}

TEST(PreviewComposer, SingleGrayResultGainsAlpha) {
  KovoList<float> results(1);
  results[0].assign(2, 2, 1, 1, 77.0f);
  Kovo<float> preview;
  PreviewComposer::compose(results, preview, PreviewMode::FirstOutput, 50, 40);
  ASSERT_EQ(preview.spectrum, 2u);
  ASSERT_EQ(preview.width, 2u);
  EXPECT_EQ(preview(1, 1, 0, 0), 77.0f);
  EXPECT_EQ(preview(1, 1, 0, 1), 255.0f);
}

TEST(PreviewComposer, GrayAndRgbShareTheRgbaLayout) {
  LibraryText library("gui_preview : append x\n");
  KovoList<float> results(2);
  results[0].assign(1, 1, 1, 1, 30.0f);
  results[1].assign(1, 1, 1, 3);
  results[1](0, 0, 0, 0) = 1;
  results[1](0, 0, 0, 1) = 2;
  results[1](0, 0, 0, 2) = 3;
  Kovo<float> preview;
  PreviewComposer::compose(results, preview, PreviewMode::AllOutputs, 50, 40);
  ASSERT_EQ(preview.width, 2u);
  ASSERT_EQ(preview.spectrum, 4u);
  const float expected[2][4] = {{30, 30, 30, 255}, {1, 2, 3, 255}};
  for (unsigned int x = 0; x < 2; ++x)
    for (unsigned int c = 0; c < 4; ++c) EXPECT_EQ(preview(x, 0, 0, c), expected[x][c]) << x << "," << c;
}

TEST(PreviewComposer, FailingGuiPreviewGivesTheErrorImageOfThePreviewSize) {
  LibraryText library("gui_preview : error \"no preview\"\n");
  const KovoList<float> results = grayResults(2);
  Kovo<float> preview;
  PreviewComposer::compose(results, preview, PreviewMode::AllOutputs, 400, 300);
  ASSERT_EQ(preview.width, 400u);
  ASSERT_EQ(preview.height, 300u);
  ASSERT_EQ(preview.spectrum, 4u);
  // A corner holds the dark translucent background; the text is green.
  const float background[4] = {40, 40, 40, 200};
  for (unsigned int c = 0; c < 4; ++c) EXPECT_EQ(preview(0, 0, 0, c), background[c]);
  bool green = false;
  for (unsigned int y = 0; y < 300 && !green; ++y)
    for (unsigned int x = 0; x < 400 && !green; ++x)
      green = preview(x, y, 0, 1) > preview(x, y, 0, 0) + 50 && preview(x, y, 0, 1) > preview(x, y, 0, 2) + 50;
  EXPECT_TRUE(green);
}

TEST(PreviewComposer, WithoutALibraryTextTheEmbeddedGridIsUsed) {
  // The embedded library's "gui_preview": 3 images in 2 columns and 2 rows
  // of 4x3 cells, each image centred in its cell, nothing elsewhere.
  LibraryText library("");
  const KovoList<float> results = grayResults(3);
  Kovo<float> preview;
  PreviewComposer::compose(results, preview, PreviewMode::AllOutputs, 20, 20);
  ASSERT_EQ(preview.width, 8u);
  ASSERT_EQ(preview.height, 6u);
  ASSERT_EQ(preview.spectrum, 2u);
  EXPECT_EQ(preview(1, 0, 0, 0), 0.0f);
  EXPECT_EQ(preview(1, 0, 0, 1), 255.0f);
  EXPECT_EQ(preview(0, 0, 0, 1), 0.0f);
  EXPECT_EQ(preview(5, 2, 0, 0), 10.0f);
  EXPECT_EQ(preview(7, 2, 0, 1), 0.0f);
  EXPECT_EQ(preview(3, 5, 0, 0), 20.0f);
  EXPECT_EQ(preview(4, 5, 0, 1), 0.0f);
}

} // namespace

} // namespace composer_test
