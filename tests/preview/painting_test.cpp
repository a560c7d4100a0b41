// What the preview paints, read back by grabbing the widget: the layout of
// the original image (centred, or shifted by the sub-pixel offset when
// zoomed in), the preview result at the original's place or fitted, the
// checkerboard under alpha and where there is no image, the overlay
// message, the right button, and the error picture with its command line,
// its fallback and its renewal after a resize.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QSignalSpy>

#include "PreviewTestUtil.h"
#include "plugin/catalog/CommandLibrary.h"
#include "plugin/settings/DialogSettings.h"
#include "plugin/support/EngineBridge.h"

#include <QSettings>

namespace painting_test {

namespace {

using kovo_library::Kovo;
using kovo_library::KovoList;
using PreviewTest::near;
using PreviewTest::Preview;

const QColor lightSquare(204, 204, 204), darkSquare(153, 153, 153);

// The host's pixel (x, y) as the preview shows it: 0..1 scaled to 0..255
// and truncated, which may lose one step to rounding.
QColor hostPixel(int x, int y) {
  const auto value = [&](int c) { return static_cast<int>(FakeHost::pattern(1, x, y, c) * 255.0f + 0.5f); };
  return QColor(value(0), value(1), value(2));
}

Kovo<float> filled(unsigned int width, unsigned int height, std::vector<float> channels) {
  Kovo<float> image(width, height, 1, static_cast<unsigned int>(channels.size()));
  for (unsigned int c = 0; c < channels.size(); ++c)
    for (unsigned int y = 0; y < height; ++y)
      for (unsigned int x = 0; x < width; ++x) image(x, y, 0, c) = channels[c];
  return image;
}

// Whether a pixel is one of the checkerboard's two greys.
bool isCheckerboard(QRgb p) { return near(p, lightSquare, 0) || near(p, darkSquare, 0); }

TEST(PreviewPainting, WholeImageIsCentredAtTheFitZoom) {
  struct Case {
    QSize image, widget;
    double zoom;
    QRect imageRect;
  };
  const Case cases[] = {
      {QSize(100, 50), QSize(500, 500), 5.0, QRect(0, 125, 500, 250)},
      {QSize(1000, 500), QSize(500, 500), 0.5, QRect(0, 125, 500, 250)},
      {QSize(300, 400), QSize(300, 400), 1.0, QRect(0, 0, 300, 400)},
      {QSize(40, 80), QSize(100, 100), 1.25, QRect(25, 0, 50, 100)},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.image.width());
    Preview widget(c.widget, c.image);
    EXPECT_DOUBLE_EQ(widget->currentZoom(), c.zoom);
    EXPECT_EQ(widget->imageRect(), c.imageRect);
    // Each widget pixel shows the image pixel that nearest-neighbour
    // resizing gives it.
    const QImage picture = PreviewTest::grabbed(*widget);
    const QRect &r = c.imageRect;
    for (const QPoint p : {r.topLeft(), r.center(), r.bottomRight(), QPoint(r.left() + 7, r.bottom() - 3)}) {
      SCOPED_TRACE(p.x() * 10000 + p.y());
      const int x = (p.x() - r.left()) * c.image.width() / r.width();
      const int y = (p.y() - r.top()) * c.image.height() / r.height();
      EXPECT_TRUE(near(picture.pixel(p), hostPixel(x, y))) << std::hex << picture.pixel(p);
    }
  }
}

TEST(PreviewPainting, ZoomedInViewStartsInsideItsFirstPixel) {
  // Zoom 2 on 128 pixels: one widget pixel is 1/256 of the image.
  Preview widget(QSize(128, 128), QSize(128, 128));
  widget->setPreviewFactor(2.0f, true); // x = y = 0.25
  widget->onMouseTranslationInImage(QPoint(1, 2)); // x: 32.5 pixels, y: 33
  widget->grab();
  // The crop starts at pixel 32 (whose first half lies left of the widget)
  // and row 33, and holds 65 pixels each way.
  EXPECT_EQ(widget->imageRect(), QRect(QPoint(-1, 0), QPoint(128, 129)));
  const QImage picture = PreviewTest::grabbed(*widget);
  EXPECT_TRUE(near(picture.pixel(0, 0), hostPixel(32, 33)));
  EXPECT_TRUE(near(picture.pixel(1, 0), hostPixel(33, 33)));
  EXPECT_TRUE(near(picture.pixel(2, 1), hostPixel(33, 33)));
  EXPECT_TRUE(near(picture.pixel(3, 2), hostPixel(34, 34)));
}

TEST(PreviewPainting, OriginalFollowsTheHostsPixels) {
  Preview widget(QSize(100, 100), QSize(100, 100));
  widget.scene->fill(Qt::white);
  EXPECT_TRUE(near(PreviewTest::grabbed(*widget).pixel(50, 50), Qt::white, 0));
  EXPECT_TRUE(near(PreviewTest::grabbed(*widget).pixel(50, 50), Qt::white, 0));
  widget.scene->fill(Qt::blue); // the cache is emptied with the change
  EXPECT_TRUE(near(PreviewTest::grabbed(*widget).pixel(50, 50), Qt::blue, 0));
  widget->setImageSize(QSize(100, 100)); // so is it by a new image size
  widget.scene->host.layers[widget.scene->layer].at(50, 50, 0) = 1.0f;
  EXPECT_TRUE(near(PreviewTest::grabbed(*widget).pixel(50, 50), Qt::magenta, 0));
}

TEST(PreviewPainting, PreviewOfTheOriginalsSizeTakesItsPlaceAndOthersAreFitted) {
  Preview widget(QSize(500, 500), QSize(1000, 1000));
  QSignalSpy zoomSpy(widget.get(), &PreviewWidget::zoomChanged);
  widget->setPreviewImage(filled(500, 500, {0, 0, 255}));
  EXPECT_FALSE(widget->isShowingOriginal());
  EXPECT_TRUE(widget->isSavedPreviewValid());
  EXPECT_EQ(widget->imageRect(), QRect(0, 0, 500, 500));
  QImage picture = PreviewTest::grabbed(*widget);
  EXPECT_TRUE(near(picture.pixel(0, 0), Qt::blue, 0));
  EXPECT_TRUE(near(picture.pixel(499, 499), Qt::blue, 0));
  EXPECT_EQ(zoomSpy.count(), 1); // whole image: the fit zoom again
  // A filter that changes the size: fitted, keeping the aspect ratio.
  widget->setPreviewImage(filled(200, 100, {0, 255, 0}));
  picture = PreviewTest::grabbed(*widget);
  EXPECT_EQ(widget->imageRect(), QRect(0, 125, 500, 250));
  EXPECT_TRUE(near(picture.pixel(0, 125), Qt::green, 0));
  EXPECT_TRUE(near(picture.pixel(499, 374), Qt::green, 0));
  EXPECT_FALSE(near(picture.pixel(250, 124), Qt::green, 0));
  EXPECT_FALSE(near(picture.pixel(250, 375), Qt::green, 0));
}

TEST(PreviewPainting, SmallImageZoomedWholePreviewIsCentred) {
  Preview widget(QSize(500, 500), QSize(100, 50)); // fit zoom 5
  widget->setPreviewImage(filled(100, 50, {255, 0, 0}));
  const QImage picture = PreviewTest::grabbed(*widget);
  EXPECT_EQ(widget->imageRect(), QRect(0, 125, 500, 250));
  EXPECT_TRUE(near(picture.pixel(0, 125), Qt::red, 0));
  EXPECT_TRUE(near(picture.pixel(499, 374), Qt::red, 0));
}

TEST(PreviewPainting, CheckerboardUnderAlphaAndWithoutImage) {
  struct Case {
    const char *name;
    bool layerAlpha;
    std::vector<float> preview; // empty: the original is shown
    bool checkerboard;
  };
  const Case cases[] = {
      {"transparent original", true, {}, true},
      {"opaque original", false, {}, false},
      {"transparent grey preview", false, {90, 0}, true},
      {"transparent colour preview", false, {90, 20, 30, 0}, true},
      {"opaque grey preview", false, {90}, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    Preview widget(QSize(64, 64), QSize(64, 64), c.layerAlpha);
    widget.scene->fill(QColor(255, 0, 0, 0));
    if (!c.preview.empty()) widget->setPreviewImage(filled(64, 64, c.preview));
    const QImage picture = PreviewTest::grabbed(*widget);
    EXPECT_EQ(isCheckerboard(picture.pixel(0, 0)), c.checkerboard);
    EXPECT_EQ(isCheckerboard(picture.pixel(4, 0)), c.checkerboard);
    if (c.checkerboard) {
      EXPECT_NE(picture.pixel(0, 0), picture.pixel(4, 0));
    }
  }
}

TEST(PreviewPainting, EmptyOriginalShowsTheCheckerboardAndKeepsTheZoom) {
  for (const float factor : {0.0f, 1.0f}) {
    SCOPED_TRACE(factor);
    PreviewTest::HostScene scene; // no active layer
    PreviewWidget widget;
    widget.resize(500, 500);
    widget.setImageSize(QSize(1000, 1000));
    widget.setPreviewFactor(factor, true);
    widget.show();
    const double zoom = widget.currentZoom();
    QSignalSpy zoomSpy(&widget, &PreviewWidget::zoomChanged);
    const QImage picture = PreviewTest::grabbed(widget);
    EXPECT_EQ(widget.currentZoom(), zoom);
    EXPECT_EQ(zoomSpy.count(), 0);
    EXPECT_EQ(widget.imageRect(), QRect(0, 0, 500, 500));
    EXPECT_TRUE(isCheckerboard(picture.pixel(250, 250)));
    EXPECT_TRUE(isCheckerboard(picture.pixel(499, 0)));
  }
}

TEST(PreviewPainting, EmptyPreviewShowsTheCheckerboardAndKeypoints) {
  Preview widget(QSize(100, 100), QSize(100, 100));
  Keypoint k;
  k.x = k.y = 50;
  k.radius = 10;
  k.color = Qt::blue;
  widget->assignKeypoints({k});
  widget->setPreviewImage(Kovo<float>());
  const QImage picture = PreviewTest::grabbed(*widget);
  EXPECT_TRUE(isCheckerboard(picture.pixel(10, 10)));
  EXPECT_TRUE(near(picture.pixel(50, 50), Qt::blue, 0));
}

TEST(PreviewPainting, OverlayMessageDimsTheOriginal) {
  Preview widget(QSize(200, 100), QSize(200, 100));
  widget.scene->fill(Qt::white);
  widget->displayMessage("Waiting for cancelled jobs...");
  const QImage picture = PreviewTest::grabbed(*widget);
  // White under (40, 40, 40) at alpha 150.
  const int dimmed = (255 * 105 + 40 * 150 + 127) / 255;
  EXPECT_TRUE(near(picture.pixel(2, 2), QColor(dimmed, dimmed, dimmed), 2)) << std::hex << picture.pixel(2, 2);
  int greenText = 0;
  for (int y = 0; y < 100; ++y)
    for (int x = 0; x < 200; ++x)
      if (qGreen(picture.pixel(x, y)) > qRed(picture.pixel(x, y)) + 60) ++greenText;
  EXPECT_GT(greenText, 20);
}

TEST(PreviewPainting, RightButtonShowsTheOriginalThenTheSavedPreview) {
  Preview widget(QSize(100, 100), QSize(100, 100));
  widget.scene->fill(Qt::white);
  widget->enableRightClick();
  widget->setPreviewImage(filled(100, 100, {0, 0, 255}));
  EXPECT_TRUE(near(PreviewTest::grabbed(*widget).pixel(50, 50), Qt::blue, 0));
  PreviewTest::press(*widget, QPoint(50, 50), Qt::RightButton);
  EXPECT_TRUE(near(PreviewTest::grabbed(*widget).pixel(50, 50), Qt::white, 0));
  PreviewTest::release(*widget, QPoint(50, 50), Qt::RightButton);
  EXPECT_TRUE(near(PreviewTest::grabbed(*widget).pixel(50, 50), Qt::blue, 0));
  // Without a valid saved preview the original stays until the next result.
  widget->invalidateSavedPreview();
  PreviewTest::press(*widget, QPoint(50, 50), Qt::RightButton);
  PreviewTest::release(*widget, QPoint(50, 50), Qt::RightButton);
  EXPECT_TRUE(widget->isShowingOriginal());
}

// ---- The error picture ----

// A command library for one test; the library is emptied again at the end.
class Library {
public:
  explicit Library(const char *text) { CommandLibrary::setText(QByteArray(text)); }
  ~Library() { CommandLibrary::setText(QByteArray()); }
};

// The output-message preference for one test.
class MessageMode {
public:
  explicit MessageMode(int mode) { set(mode); }
  ~MessageMode() { set(0); }

private:
  static void set(int mode) {
    QSettings().setValue("OutputMessageMode", mode);
    DialogSettings::readSettings(false);
  }
};

// The error picture's command is given the widget's size and paints it
// in the grey level of its width; the original image is removed.
const char *const greyErrorPicture = "gui_error_preview :\n"
                                     "  rm $_preview_width,$_preview_height,1,1,$_preview_width skip \"$1\"\n";

TEST(PreviewErrorPicture, CommandPaintsThePictureAndARenewedOneAfterAResize) {
  Library library(greyErrorPicture);
  Preview widget(QSize(100, 60), QSize(100, 100));
  widget->setErrorMessage("Filter failed");
  EXPECT_FALSE(widget->isShowingOriginal());
  QImage picture = PreviewTest::grabbed(*widget);
  EXPECT_TRUE(near(picture.pixel(0, 0), QColor(100, 100, 100), 0)) << std::hex << picture.pixel(0, 0);
  EXPECT_TRUE(near(picture.pixel(99, 59), QColor(100, 100, 100), 0));
  // A resize shows the original; the right button brings the error picture
  // back, made again at the new size.
  widget->enableRightClick();
  widget->resize(120, 70);
  EXPECT_TRUE(widget->isShowingOriginal());
  PreviewTest::press(*widget, QPoint(60, 35), Qt::RightButton);
  PreviewTest::release(*widget, QPoint(60, 35), Qt::RightButton);
  picture = PreviewTest::grabbed(*widget);
  EXPECT_EQ(picture.size(), QSize(120, 70));
  EXPECT_TRUE(near(picture.pixel(119, 69), QColor(120, 120, 120), 0)) << std::hex << picture.pixel(119, 69);
  // A result replaces it.
  widget->setPreviewImage(filled(100, 100, {0, 0, 255}));
  EXPECT_TRUE(near(PreviewTest::grabbed(*widget).pixel(60, 35), Qt::blue, 0));
}

TEST(PreviewErrorPicture, PlainPictureWhenTheCommandFailsOrLeavesNoImage) {
  const char *const libraries[] = {
      "",                                                  // no such command
      "gui_error_preview :\n  error \"broken\"\n",         // fails
      "gui_error_preview :\n  rm\n",                       // leaves nothing
      "gui_error_preview :\n  rm 0,0,1,3\n",               // leaves an empty image
  };
  for (const char *text : libraries) {
    SCOPED_TRACE(text);
    Library library(text);
    Preview widget(QSize(200, 100), QSize(100, 100));
    widget->setErrorMessage("Unknown command 'foo'");
    const QImage picture = PreviewTest::grabbed(*widget);
    EXPECT_TRUE(near(picture.pixel(1, 1), QColor(40, 40, 40), 0)) << std::hex << picture.pixel(1, 1);
    EXPECT_TRUE(near(picture.pixel(199, 99), QColor(40, 40, 40), 0));
    int green = 0;
    for (int y = 0; y < 100; ++y)
      for (int x = 0; x < 200; ++x)
        if (qGreen(picture.pixel(x, y)) > 150 && qRed(picture.pixel(x, y)) < 100) ++green;
    EXPECT_GT(green, 20);
  }
}

TEST(PreviewErrorPicture, RightButtonReturnsToTheErrorPicture) {
  Library library(greyErrorPicture);
  Preview widget(QSize(100, 100), QSize(100, 100));
  widget.scene->fill(Qt::white);
  widget->enableRightClick();
  widget->setErrorMessage("Filter failed");
  PreviewTest::press(*widget, QPoint(50, 50), Qt::RightButton);
  EXPECT_TRUE(near(PreviewTest::grabbed(*widget).pixel(50, 50), Qt::white, 0));
  PreviewTest::release(*widget, QPoint(50, 50), Qt::RightButton);
  EXPECT_TRUE(near(PreviewTest::grabbed(*widget).pixel(50, 50), QColor(100, 100, 100), 0));
}

TEST(PreviewErrorPicture, CommandLineCarriesTheMessageModeAndTheSize) {
  struct Case {
    int mode;
    const char *line;
  };
  const Case cases[] = {
      {0, " _host=gimp _tk=qt _preview_width=90 _preview_height=40 gui_error_preview \"It failed\""},
      {3, " _host=gimp _tk=qt _preview_width=90 _preview_height=40 gui_error_preview \"It failed\""},
      {5, "v 3 _host=gimp _tk=qt _preview_width=90 _preview_height=40 gui_error_preview \"It failed\""},
      {6, "debug _host=gimp _tk=qt _preview_width=90 _preview_height=40 gui_error_preview \"It failed\""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.mode);
    MessageMode mode(c.mode);
    Library library("gui_error_preview :\n  skip\n");
    std::string line, commands;
    unsigned int images = 0, names = 0, width = 0;
    EngineBridge::setRunHook([&](const EngineBridge::RunRequest &request, KovoList<float> &list,
                                 KovoList<char> &nameList) {
      line = request.commandLine;
      commands = request.customCommands;
      images = list.size;
      names = nameList.size;
      width = list.size ? list[0].width : 0;
      return EngineBridge::RunResult();
    });
    Preview widget(QSize(90, 40), QSize(300, 100));
    widget->setErrorMessage("It failed");
    EngineBridge::setRunHook(nullptr);
    EXPECT_EQ(line, c.line);
    EXPECT_EQ(commands, "gui_error_preview :\n  skip\n");
    // The original image of the view, under one name.
    EXPECT_EQ(images, 1u);
    EXPECT_EQ(names, 1u);
    EXPECT_EQ(width, 300u);
  }
}

TEST(PreviewErrorPicture, MessageReachesTheCommandUnchanged) {
  // The command paints one column per character of its argument, in the
  // grey level of the character's code (an expression reads the argument
  // as a string, whatever it holds but a single quote).
  Library library("gui_error_preview :\n"
                  "  rm ({\"'$1'\"}) r $_preview_width,$_preview_height,1,1,1\n");
  const QString message = QString::fromUtf8("a\"b$c{d}e\\f${h}$1");
  Preview widget(QSize(message.size() * 10, 20), QSize(100, 100));
  widget->setErrorMessage(message);
  const QImage picture = PreviewTest::grabbed(*widget);
  QString read;
  for (int i = 0; i < message.size(); ++i) read += QChar(qRed(picture.pixel(i * 10 + 5, 10)));
  EXPECT_EQ(read, message);
}

} // namespace

} // namespace painting_test
