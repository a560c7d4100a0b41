// The preview of a library filter at a zoom below 1 runs on input images
// reduced by that zoom; the window tells it the zoom as _preview_zoom.
// What the preview shows must be what the full-image result shows at that
// zoom: its result is compared with the full result reduced the way the
// window reduces the preview's input (nearest pixel, size rounded). At a
// zoom of 1 or more the input is not reduced and the preview is the full
// result exactly.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include <QImage>
#include <QTemporaryDir>

#include "LibraryTestUtil.h"
#include "plugin/catalog/ArgumentString.h"

namespace preview_zoom_test {

namespace kovo = kovo_library::kovo;

namespace {

using namespace LibraryTest;

// The window's reduction of a preview input image.
Image reduced(const Image &image, double zoom) {
  Image result = image;
  if (zoom >= 1 || result.is_empty()) return result;
  const int w = static_cast<int>(std::round(image.width * zoom));
  const int h = static_cast<int>(std::round(image.height * zoom));
  if (w <= 0 || h <= 0) return Image();
  result.resize(w, h, 1, static_cast<int>(image.spectrum), 1, kovo::boundary::dirichlet, 0, 0, 0, 0);
  return result;
}

ImageList reduced(const ImageList &images, double zoom) {
  ImageList result(images.size);
  for (unsigned int k = 0; k < images.size; ++k) result[k] = reduced(images[k], zoom);
  return result;
}

std::string zoomText(double zoom) { return QString::number(zoom, 'g', 17).toStdString(); }

// The environment of a preview at a zoom, as the window composes it.
std::string previewLine(double zoom, const QString &command, const QString &arguments) {
  return "_input_layers=1 _output_mode=0 _output_messages=0 _preview_mode=0 _preview_width=300 "
         "_preview_height=200 _preview_timeout=16 _preview_zoom=" +
         zoomText(zoom) + " " + (command + " " + arguments).toStdString();
}

std::string fullLine(const QString &command, const QString &arguments) {
  return "_input_layers=1 _output_mode=0 _output_messages=0 _preview_mode=0 " + (command + " " + arguments).toStdString();
}

// The bounding box of the pixels that `inFeature` picks; empty when none.
struct Box {
  int x0 = 0, y0 = 0, x1 = -1, y1 = -1;
  bool empty() const { return x1 < x0; }
};

using Feature = std::function<bool(const Image &, int, int)>;

Box boxOf(const Image &image, const Feature &inFeature) {
  Box box;
  bool found = false;
  for (int y = 0; y < static_cast<int>(image.height); ++y)
    for (int x = 0; x < static_cast<int>(image.width); ++x) {
      if (!inFeature(image, x, y)) continue;
      if (!found) box = {x, y, x, y};
      box.x0 = std::min(box.x0, x), box.y0 = std::min(box.y0, y);
      box.x1 = std::max(box.x1, x), box.y1 = std::max(box.y1, y);
      found = true;
    }
  return box;
}

// A changed pixel of a black layer: some colour channel (alpha aside) not 0.
bool changed(const Image &image, int x, int y) {
  const unsigned int colors = image.spectrum - (image.spectrum == 2 || image.spectrum == 4);
  for (unsigned int c = 0; c < colors; ++c)
    if (image(x, y, 0, c) != 0) return true;
  return false;
}

std::string boxText(const Box &b) {
  return b.empty() ? std::string("(none)")
                   : "(" + std::to_string(b.x0) + "," + std::to_string(b.y0) + ")-(" + std::to_string(b.x1) + "," +
                         std::to_string(b.y1) + ")";
}

// The preview at `zoom` against the full result reduced by it: as many
// images, of the same channels, sizes within `tolerance` pixels, and the
// same feature box within `tolerance` pixels.
void expectPreviewShowsTheResult(const QString &command, const QString &previewCommand, const QString &arguments,
                                 const ImageList &input, double zoom, const Feature &inFeature = changed,
                                 int tolerance = 2) {
  SCOPED_TRACE("zoom " + zoomText(zoom));
  const Outcome full = run(fullLine(command, arguments), input);
  ASSERT_TRUE(full.ok) << full.error;
  const Outcome preview = run(previewLine(zoom, previewCommand, arguments), reduced(input, zoom));
  ASSERT_TRUE(preview.ok) << preview.error;
  const ImageList expected = reduced(full.images, zoom);
  ASSERT_EQ(preview.images.size, expected.size);
  for (unsigned int k = 0; k < expected.size; ++k) {
    SCOPED_TRACE("image " + std::to_string(k));
    const Image &got = preview.images[k], &want = expected[k];
    ASSERT_EQ(got.spectrum, want.spectrum);
    EXPECT_NEAR(static_cast<int>(got.width), static_cast<int>(want.width), tolerance);
    EXPECT_NEAR(static_cast<int>(got.height), static_cast<int>(want.height), tolerance);
    const Box a = boxOf(got, inFeature), b = boxOf(want, inFeature);
    ASSERT_EQ(a.empty(), b.empty()) << boxText(a) << " against " << boxText(b);
    if (a.empty()) continue;
    EXPECT_TRUE(std::abs(a.x0 - b.x0) <= tolerance && std::abs(a.y0 - b.y0) <= tolerance &&
                std::abs(a.x1 - b.x1) <= tolerance && std::abs(a.y1 - b.y1) <= tolerance)
        << "preview " << boxText(a) << ", result " << boxText(b);
  }
}

// At a zoom of 1 or more the preview is the full result, value for value.
void expectPreviewIsTheResult(const QString &command, const QString &previewCommand, const QString &arguments,
                              const ImageList &input, double zoom) {
  SCOPED_TRACE("zoom " + zoomText(zoom));
  const Outcome full = run(fullLine(command, arguments), input);
  ASSERT_TRUE(full.ok) << full.error;
  const Outcome preview = run(previewLine(zoom, previewCommand, arguments), input);
  ASSERT_TRUE(preview.ok) << preview.error;
  ASSERT_EQ(preview.images.size, full.images.size);
  for (unsigned int k = 0; k < full.images.size; ++k) {
    const Image &got = preview.images[k], &want = full.images[k];
    ASSERT_TRUE(got.width == want.width && got.height == want.height && got.spectrum == want.spectrum) << k;
    for (unsigned int v = 0; v < want.size(); ++v) ASSERT_EQ(got.data[v], want.data[v]) << k << " value " << v;
  }
}

// A black w x h layer of `channels` channels with a white rectangle.
Image squareImage(int w, int h, int channels, int x0, int y0, int x1, int y1) {
  return makeImage(w, h, channels,
                   "x>=" + std::to_string(x0) + "&&x<" + std::to_string(x1) + "&&y>=" + std::to_string(y0) +
                       "&&y<" + std::to_string(y1) + "?255:0");
}

const FilterRecord &filter(const char *name) {
  const FilterRecord *record = filterNamed(QString::fromUtf8(name));
  if (!record) throw std::runtime_error(std::string("no filter ") + name);
  return *record;
}

const double reducedZooms[] = {0.5, 0.3, 0.125};

// The filters whose parameters hold sizes in pixels, with values that make
// the sizes show, on an input where they show.
struct PixelSizeCase {
  const char *filter;
  QString arguments;
  std::function<ImageList()> input;
  Feature feature = changed;
};

// A pixel of a black layer that a block's average lights: the blocks of a
// reduced layer take in fractions of the pixels at their borders, which
// leave faint values in the next block.
bool lit(const Image &image, int x, int y) {
  const unsigned int colors = image.spectrum - (image.spectrum == 2 || image.spectrum == 4);
  for (unsigned int c = 0; c < colors; ++c)
    if (image(x, y, 0, c) >= 32) return true;
  return false;
}

// The layers of value 200 among others of value 100.
bool valued200(const Image &image, int x, int y) { return image(x, y, 0, 0) == 200; }

std::vector<PixelSizeCase> pixelSizeCases(const QString &overlayFile) {
  return {
      {"Text Overlay", quotedArgument("Hello") + ",10,20,32,255,255,255,255",
       [] { return oneLayer(makeImage(320, 200, 3, "0")); }},
      {"Text Overlay", quotedArgument("Wide text, gray") + ",5,50,64,200,200,200,255",
       [] { return oneLayer(makeImage(640, 300, 2, "c?255:0")); }},
      {"Pixelize", "16", [] { return oneLayer(squareImage(160, 120, 1, 50, 40, 70, 60)); }, lit},
      {"Pixelize", "24", [] { return oneLayer(squareImage(203, 97, 3, 101, 33, 129, 71)); }, lit},
      {"Side By Side", "0,1,20",
       [] {
         ImageList layers(2);
         layers[0] = makeImage(60, 40, 1, "100");
         layers[1] = makeImage(50, 30, 1, "200");
         return layers;
       },
       valued200},
      {"Side By Side", "1,2,37",
       [] {
         ImageList layers(3);
         layers[0] = makeImage(70, 45, 3, "100");
         layers[1] = makeImage(50, 33, 3, "200");
         layers[2] = makeImage(41, 20, 3, "200");
         return layers;
       },
       valued200},
      {"Overlay Image From File", quotedArgument(overlayFile) + ",25,50,100",
       [] { return oneLayer(makeImage(160, 120, 3, "0")); }},
      {"Overlay Image From File", quotedArgument(overlayFile) + ",nan,nan,100",
       [] { return oneLayer(makeImage(201, 133, 4, "c==3?255:0")); }},
  };
}

class LibraryPreviewZoom : public ::testing::Test {
protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    overlayFile = folder.filePath("overlay (40x30).png");
    QImage white(40, 30, QImage::Format_RGB32);
    white.fill(Qt::white);
    ASSERT_TRUE(white.save(overlayFile, "PNG"));
  }
  QTemporaryDir folder;
  QString overlayFile;
};

TEST_F(LibraryPreviewZoom, SizesInPixelsFollowTheZoom) {
  for (const PixelSizeCase &test : pixelSizeCases(overlayFile)) {
    SCOPED_TRACE(std::string(test.filter) + " " + test.arguments.toStdString());
    const FilterRecord &record = filter(test.filter);
    for (double zoom : reducedZooms)
      expectPreviewShowsTheResult(record.command, record.previewCommand, test.arguments, test.input(), zoom,
                                  test.feature);
  }
}

TEST_F(LibraryPreviewZoom, AtZoomOneOrMoreThePreviewIsTheResult) {
  for (const PixelSizeCase &test : pixelSizeCases(overlayFile)) {
    SCOPED_TRACE(std::string(test.filter) + " " + test.arguments.toStdString());
    const FilterRecord &record = filter(test.filter);
    for (double zoom : {1.0, 2.5})
      expectPreviewIsTheResult(record.command, record.previewCommand, test.arguments, test.input(), zoom);
  }
}

// Where the zoom divides the layer's size into whole pixels, the preview of
// Text Overlay is the full result reduced, value for value.
TEST_F(LibraryPreviewZoom, TextOverlayPreviewIsTheReducedResult) {
  struct Case {
    double zoom;
    int channels;
    const char *arguments;
  };
  const Case cases[] = {
      {0.5, 3, "\"Hello\",10,20,32,255,255,255,255"},
      {0.25, 3, "\"Hello, (x)\",33,17,50,255,128,0,128"},
      {0.5, 2, "\"one\ntwo\",0,0,24,90,90,90,255"},
      {0.125, 4, "\"Hello\",97,95,64,0,0,255,255"},
  };
  const FilterRecord &record = filter("Text Overlay");
  for (const Case &test : cases) {
    SCOPED_TRACE("zoom " + zoomText(test.zoom) + ": " + test.arguments);
    const ImageList layer = oneLayer(makeImage(400, 240, test.channels, "(x+3*y)%97"));
    const Outcome full = run(fullLine(record.command, test.arguments), layer);
    ASSERT_TRUE(full.ok) << full.error;
    const Outcome preview = run(previewLine(test.zoom, record.previewCommand, test.arguments), reduced(layer, test.zoom));
    ASSERT_TRUE(preview.ok) << preview.error;
    const ImageList expected = reduced(full.images, test.zoom);
    ASSERT_EQ(preview.images.size, 1u);
    const Image &a = preview.images[0], &b = expected[0];
    ASSERT_TRUE(a.width == b.width && a.height == b.height && a.spectrum == b.spectrum);
    for (unsigned int v = 0; v < a.size(); ++v) ASSERT_NEAR(a.data[v], b.data[v], 1e-3) << "value " << v;
  }
}

// Every filter whose window preview may run on a reduced image (any preview
// factor but 0, which keeps the zoom at 1 or more), at its default values,
// on a black layer with a white rectangle.
TEST_F(LibraryPreviewZoom, EveryFilterAtItsDefaultsShowsTheResult) {
  int checked = 0;
  for (const FilterRecord &record : catalog()) {
    if (record.previewFactor == 0 || record.previewCommand != record.command) continue;
    SCOPED_TRACE(record.plainName.toStdString());
    bool ok = false;
    const QString arguments = defaultArguments(record, &ok);
    ASSERT_TRUE(ok);
    for (int channels : {1, 3, 4}) {
      SCOPED_TRACE(std::to_string(channels) + " channels");
      Image layer = squareImage(180, 120, channels, 60, 50, 100, 75);
      if (channels == 4) layer = run("f \"c==3?255:i\"", oneLayer(layer)).images[0];
      for (double zoom : {0.5, 0.3})
        expectPreviewShowsTheResult(record.command, record.previewCommand, arguments, oneLayer(layer), zoom);
      expectPreviewIsTheResult(record.command, record.previewCommand, arguments, oneLayer(layer), 1);
    }
    ++checked;
  }
  EXPECT_GE(checked, 20);
}

} // namespace

} // namespace preview_zoom_test
