// Every filter of the library at the default values of its panel: its
// command and its preview command run without error on gray, gray-alpha,
// RGB and RGBA layers and give images of one to four channels; the filters
// that keep alpha keep it; and the preview of a crop of a filter that is
// accurate at any zoom is the crop of its full result.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include <QDir>
#include <QTemporaryDir>

#include "LibraryTestUtil.h"

namespace {

using namespace LibraryTest;

// Filters whose point is the alpha channel or the geometry (alpha moves with
// the pixels): they may change alpha or the size.
const std::set<QString> changesAlphaOrSize = {
  "Mirror", "Rotate", "Pixelize", "Shift", "Blend Layers", "Difference With Layer Below", "Split Channels", "Side By Side", "Text Overlay",
  "Custom Expression", "Overlay Image From File",
};

// Two layers of one layout: the test image and its mirror image.
ImageList twoLayers(int channels) {
  return run("+mirror x", layoutImage(channels)).images;
}

// The values of channel c of an image.
std::vector<float> channel(const Image &image, unsigned int c) {
  const std::size_t plane = std::size_t(image.width) * image.height * image.depth;
  return std::vector<float>(image.data + c * plane, image.data + (c + 1) * plane);
}

// The images cropped to the rectangle (2,3)-(8,7).
ImageList cropped(const ImageList &images) { return run("z 2,3,8,7", images).images; }

std::string commandLine(const QString &environment, const QString &command, const QString &arguments) {
  return (environment + " " + command + " " + arguments).toStdString();
}

const char previewEnvironment[] = "_input_layers=1 _output_mode=0 _preview_mode=0 _preview_width=64 "
                                  "_preview_height=48 _preview_timeout=16";

TEST(LibraryFilters, EveryFilterRunsOnEveryLayout) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString previous = QDir::currentPath();
  QDir::setCurrent(folder.path()); // a save filter writes its default file here
  for (const FilterRecord &record : catalog()) {
    bool ok = false;
    const QString arguments = defaultArguments(record, &ok);
    ASSERT_TRUE(ok) << record.plainName.toStdString();
    for (int channels = 1; channels <= 4; ++channels) {
      for (bool preview : {false, true}) {
        SCOPED_TRACE(record.plainName.toStdString() + " on " + std::to_string(channels) + " channels" +
                     (preview ? ", preview" : ""));
        const ImageList input = twoLayers(channels);
        const Outcome result = preview ? run(commandLine(previewEnvironment, record.previewCommand, arguments), input)
                                   : run(commandLine("_input_layers=2", record.command, arguments), input);
        ASSERT_TRUE(result.ok) << result.error;
        ASSERT_GE(result.images.size, 1u);
        for (unsigned int k = 0; k < result.images.size; ++k) {
          const Image &image = result.images[k];
          EXPECT_FALSE(image.is_empty()) << k;
          EXPECT_GE(image.spectrum, 1u) << k;
          EXPECT_LE(image.spectrum, 4u) << k;
          for (const float *p = image.data; p < image.data + image.size(); ++p) ASSERT_TRUE(std::isfinite(*p));
        }
        if (changesAlphaOrSize.count(record.plainName)) continue;
        ASSERT_EQ(result.images.size, input.size);
        for (unsigned int k = 0; k < input.size; ++k) {
          ASSERT_EQ(result.images[k].width, input[k].width);
          ASSERT_EQ(result.images[k].height, input[k].height);
          ASSERT_EQ(result.images[k].spectrum, input[k].spectrum);
          if (channels == 2 || channels == 4) {
            EXPECT_EQ(channel(result.images[k], channels - 1), channel(input[k], channels - 1)) << k;
          }
        }
      }
    }
  }
  QDir::setCurrent(previous);
}

TEST(LibraryFilters, PreviewOfACropIsTheCropOfTheResult) {
  int checked = 0;
  for (const FilterRecord &record : catalog()) {
    if (!record.accurateIfZoomed || record.previewFactor != -1) continue;
    bool ok = false;
    const QString arguments = defaultArguments(record, &ok);
    ASSERT_TRUE(ok);
    for (int channels = 1; channels <= 4; ++channels) {
      SCOPED_TRACE(record.plainName.toStdString() + " on " + std::to_string(channels) + " channels");
      const ImageList input = twoLayers(channels);
      const ImageList crops = cropped(input);
      const Outcome full = run(commandLine("_input_layers=2", record.command, arguments), input);
      const Outcome preview = run(commandLine(previewEnvironment, record.previewCommand, arguments), crops);
      ASSERT_TRUE(full.ok) << full.error;
      ASSERT_TRUE(preview.ok) << preview.error;
      ASSERT_EQ(preview.images.size, full.images.size);
      const ImageList fullCrops = cropped(full.images);
      for (unsigned int k = 0; k < full.images.size; ++k) {
        const Image &expected = fullCrops[k];
        ASSERT_EQ(preview.images[k].width, expected.width);
        ASSERT_EQ(preview.images[k].spectrum, expected.spectrum);
        for (unsigned int v = 0; v < expected.size(); ++v)
          ASSERT_NEAR(preview.images[k].data[v], expected.data[v], 1e-3) << k << " value " << v;
      }
    }
    ++checked;
  }
  EXPECT_GE(checked, 10);
}

} // namespace
