// Every filter of the library at the default values of its panel: its
// command and its preview command run without error on gray, gray-alpha,
// RGB and RGBA layers and give images of one to four channels; the filters
// that keep alpha keep it; and the preview of a crop of a filter that is
// accurate at any zoom is the crop of its full result.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>

#include <QDir>
#include <QTemporaryDir>

#include <QImage>

#include "LibraryTestUtil.h"
#include "plugin/catalog/ArgumentString.h"

namespace filters_test {

namespace {

using namespace LibraryTest;

// Filters whose point is the alpha channel or the geometry (alpha moves with
// the pixels): they may change alpha or the size.
const std::set<QString> changesAlphaOrSize = {
  "Mirror", "Rotate", "Pixelize", "Shift", "Blend Layers", "Difference With Layer Below", "Split Channels", "Side By Side", "Text Overlay",
  "Custom Expression", "Overlay Image From File",
  // The mask of an inpainting may be the transparent pixels, which become
  // opaque; the result is the active layer alone.
  "Inpaint (Patch-Based)", "Inpaint (Smooth Fill)",
  // One result from the active layer and the layer below.
  "Morph Toward Layer Below", "Patch Transfer From Layer Below",
  // Opaque renderings that replace the layer.
  "Height Map In 3D", "Isosurface In 3D", "Extrude In 3D",
  // Geometry: alpha moves with the pixels.
  "Swirl", "Waves",
  // Several layers made of each layer.
  "Frequency Separation", "Wavelet Decompose",
  // The transparency is what they change; a choice of size.
  "Refine Cut-Out Edge", "Straighten Perspective",
  // One result from the active layer and the layer below, or from all.
  "Depth of Field Blur", "Smooth Following Layer Below", "Blur With Shape From Layer Below",
  "Transfer Details From Layer Below", "Focus Stack", "Exposure Fusion", "Fill Holes From Layer Below",
  "Depth From Focus",
  // A mosaic of one channel becomes colour; holes filled become opaque.
  "Demosaic Raw Pattern", "Fill From Mirror Side",
  // Channels of a colour space as gray layers, or such layers merged back.
  "Split / Merge In Color Space",
  // Glows and outlines drawn into the transparency around shapes.
  "Outline Glow", "Offset Outlines",
};

// The folders of filters that move pixels, crop, grow the canvas or cut
// shapes out: alpha moves with the pixels and the size may change.
bool movesPixels(const FilterRecord &record) {
  for (const char *folder : {"Geometry", "Distort", "Tiles", "Frames"})
    if (record.plainPath.contains(QString::fromLatin1(folder))) return true;
  return false;
}

// The folders whose filters combine layers, make sequences of new layers or
// draw analyses: the number, size and alpha of their results are their own.
bool makesOtherLayers(const FilterRecord &record) {
  for (const char *folder : {"Layers", "Sequences", "Analysis"})
    if (record.plainPath.contains(QString::fromLatin1(folder))) return true;
  return false;
}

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
        if (changesAlphaOrSize.count(record.plainName) || movesPixels(record) || makesOtherLayers(record)) continue;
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
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString previous = QDir::currentPath();
  QDir::setCurrent(folder.path()); // a save filter writes its default file here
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
  QDir::setCurrent(previous);
  EXPECT_GE(checked, 10);
}

// Texts that would end an argument, split it or be read as a substitution
// if they were not passed whole.
const char *const awkwardTexts[] = {
  "x(1", "a) b ( c", "a,b (1,2)", "say \"hi\"", "it's 'q'", "$x ${y} $1", "{1+1} }{", "[0] [-1] [", "two  spaces",
};

// Text Overlay draws its text as written: the same pixels as the text
// drawn directly, whatever it holds.
TEST(LibraryFilters, TextOverlayDrawsTheTextWhole) {
  for (const char *text : awkwardTexts) {
    SCOPED_TRACE(text);
    ImageList black(1);
    black[0] = makeImage(400, 40, 1, "0");
    const QString arguments = quotedArgument(QString::fromUtf8(text)) + ",0,0,20,255,255,255,255";
    const Outcome overlay = run(commandLine("_input_layers=1", "fx_text_overlay", arguments), black);
    ASSERT_TRUE(overlay.ok) << overlay.error;
    // The reference: the characters put into an image from an expression,
    // drawn with the text command.
    std::string codes;
    for (const char *p = text; *p; ++p) codes += (codes.empty() ? "" : ",") + std::to_string(int(*p));
    const Outcome direct = run("(" + codes + ") t0={0,t} rm i 400,40 t $t0,0,0,20,1,255");
    ASSERT_TRUE(direct.ok) << direct.error;
    ASSERT_EQ(overlay.images.size, 1u);
    ASSERT_EQ(direct.images.size, 1u);
    const Image &a = overlay.images[0], &b = direct.images[0];
    ASSERT_EQ(a.size(), b.size());
    float drawn = 0;
    for (unsigned int v = 0; v < a.size(); ++v) {
      ASSERT_EQ(a.data[v], b.data[v]) << "value " << v;
      drawn += a.data[v];
    }
    EXPECT_GT(drawn, 0);
  }
}

// An empty text draws nothing and is no error, in the full run and in a
// reduced preview.
TEST(LibraryFilters, TextOverlayWithAnEmptyTextLeavesTheLayer) {
  for (const char *environment : {"_input_layers=1", "_input_layers=1 _preview_zoom=0.5"}) {
    SCOPED_TRACE(environment);
    ImageList gray(1);
    gray[0] = makeImage(60, 40, 3, "x+y");
    const Outcome overlay = run(commandLine(environment, "fx_text_overlay", "\"\",10,10,32,255,255,255,255"), gray);
    ASSERT_TRUE(overlay.ok) << overlay.error;
    ASSERT_EQ(overlay.images.size, 1u);
    const Image &a = overlay.images[0];
    ASSERT_EQ(a.size(), gray[0].size());
    for (unsigned int v = 0; v < a.size(); ++v) ASSERT_EQ(a.data[v], gray[0].data[v]) << "value " << v;
  }
}

// Overlay Image From File reads a file whatever its name holds (a 4 x 3
// white image at position (0,0) over a black 12 x 10 layer), but a comma,
// which the image reader takes as the start of its options: a clear error
// then.
TEST(LibraryFilters, OverlayImageFromFileReadsAnyFileName) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  for (const char *text : awkwardTexts) {
    const QString path = folder.filePath(QString::fromUtf8(text) + ".png");
    SCOPED_TRACE(path.toStdString());
    QImage white(4, 3, QImage::Format_RGB32);
    white.fill(Qt::white);
    ASSERT_TRUE(white.save(path, "PNG"));
    ImageList black(1);
    black[0] = makeImage(12, 10, 3, "0");
    const Outcome out =
        run(commandLine("_input_layers=1", "fx_overlay_file", quotedArgument(path) + ",0,0,100"), black);
    if (std::strchr(text, ',')) {
      EXPECT_FALSE(out.ok);
      EXPECT_NE(out.error.find("Cannot read the image file '" + path.toStdString() + "': its name holds a comma."),
                std::string::npos)
          << out.error;
      continue;
    }
    ASSERT_TRUE(out.ok) << out.error;
    ASSERT_EQ(out.images.size, 1u);
    const Image &image = out.images[0];
    ASSERT_EQ(image.width, 12u);
    ASSERT_EQ(image.height, 10u);
    ASSERT_EQ(image.spectrum, 3u);
    for (int c = 0; c < 3; ++c)
      for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 12; ++x)
          ASSERT_EQ(image.data[x + 12 * (y + 10 * c)], x < 4 && y < 3 ? 255 : 0) << x << "," << y << "," << c;
  }
}

} // namespace

} // namespace filters_test
