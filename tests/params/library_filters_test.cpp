// The filters of the command library through the parameter panel: every
// filter builds its panel, and the filters with colour, point, text and
// file parameters run with the argument strings their panels give.
#include <gtest/gtest.h>

#include <cmath>

#include <QFile>
#include <QImage>
#include <QLabel>
#include <QTemporaryDir>

#include "ParamsTestUtil.h"
#include "plugin/catalog/CommandLibrary.h"
#include "plugin/catalog/FilterDefinitionParser.h"
#include "plugin/window/FilterParametersWidget.h"
#include "plugin/runs/FilterRun.h"

namespace library_filters_test {

namespace {

FilterCatalog libraryCatalog() {
  QFile file(QStringLiteral(VAMO_LIBRARY_FILE));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly));
  CommandLibrary::setText(file.readAll());
  FilterCatalog catalog;
  FilterDefinitionParser::parse(catalog);
  CommandLibrary::setText(QByteArray());
  return catalog;
}

const FilterRecord *filterNamed(const FilterCatalog &catalog, const QString &name) {
  for (const FilterRecord &record : catalog)
    if (record.plainName == name) return &record;
  return nullptr;
}

TEST(LibraryFilters, EveryFilterBuildsItsPanel) {
  const FilterCatalog catalog = libraryCatalog();
  ASSERT_GE(catalog.size(), 10);
  QWidget window;
  FilterParametersWidget panel(&window);
  for (const FilterRecord &record : catalog) {
    SCOPED_TRACE(record.plainName.toStdString());
    EXPECT_TRUE(panel.build(record.plainName, record.hash, record.parameterText, {}, {}));
    for (QLabel *label : panel.findChildren<QLabel *>())
      EXPECT_FALSE(label->text().startsWith("Error")) << label->text().toStdString();
  }
  for (const char *name : {"Tint", "Vignette", "Custom Expression", "Save Copy As", "Export Layers To Folder"})
    EXPECT_NE(filterNamed(catalog, name), nullptr) << name;
}

// A filter of the library run on one 3 x 3 RGB image of 100s with the
// argument string of its panel.
class LibraryRun : public ::testing::Test {
protected:
  FilterCatalog catalog = libraryCatalog();
  QWidget window;
  FilterParametersWidget panel{&window};
  const FilterRecord *record = nullptr;

  void build(const char *name) {
    record = filterNamed(catalog, name);
    ASSERT_NE(record, nullptr) << name;
    ASSERT_TRUE(panel.build(record->plainName, record->hash, record->parameterText, {}, {}));
  }
  // The image after the run; the run must succeed.
  kovo_library::Kovo<float> run() {
    FilterRun filter(record->plainName, record->command, panel.valueString(), QString(), 0);
    filter.images.assign(1);
    filter.images[0].assign(3, 3, 1, 3, 100.0f);
    filter.perform();
    EXPECT_FALSE(filter.failed) << filter.errorMessage.toStdString();
    EXPECT_EQ(filter.images.size, 1u);
    return filter.images.size ? filter.images[0] : kovo_library::Kovo<float>();
  }
};

TEST_F(LibraryRun, TintUsesTheColourChannelsInOrder) {
  build("Tint");
  EXPECT_EQ(panel.valueString(), QString("255,160,64,0.5"));
  const kovo_library::Kovo<float> image = run();
  // Luminance 100, times the tint channel over 255, halfway from 100.
  const float expected[3] = {100.0f, 50.0f + 50.0f * 160.0f / 255.0f, 50.0f + 50.0f * 64.0f / 255.0f};
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(image(1, 1, 0, c), expected[c], 1e-3) << c;

  panel.assignValues({"0,0,255", "1"}, false);
  const kovo_library::Kovo<float> blue = run();
  EXPECT_NEAR(blue(0, 0, 0, 0), 0.0f, 1e-3);
  EXPECT_NEAR(blue(0, 0, 0, 2), 100.0f, 1e-3);
}

TEST_F(LibraryRun, VignetteCentreFollowsThePoint) {
  build("Vignette");
  EXPECT_EQ(panel.valueString(), QString("50,50,70,0.8,0,0,0"));
  // Corner (0,0): distance sqrt(2) from the centre over half the diagonal
  // of 3 x 3, v = (100 r / 70)^2, darkened by 0.8 v.
  const double r = std::sqrt(2.0) / (0.5 * std::sqrt(18.0));
  const double v = std::pow(100 * r / 70, 2);
  const kovo_library::Kovo<float> centred = run();
  EXPECT_NEAR(centred(1, 1, 0, 0), 100.0f, 1e-3);
  EXPECT_NEAR(centred(0, 0, 0, 1), 100 * (1 - 0.8 * v), 1e-3);

  // The preview moves the point to the top-left corner.
  KeypointList list = panel.keypoints();
  ASSERT_EQ(list.size(), 1u);
  list[0].x = 0;
  list[0].y = 0;
  panel.takeKeypoints(list, false);
  EXPECT_EQ(panel.valueString(), QString("0,0,70,0.8,0,0,0"));
  const kovo_library::Kovo<float> moved = run();
  EXPECT_NEAR(moved(0, 0, 0, 0), 100.0f, 1e-3);
  EXPECT_LT(moved(2, 2, 0, 0), 50.0f);
}

TEST_F(LibraryRun, CustomExpressionTakesTheMultilineText) {
  build("Custom Expression");
  EXPECT_EQ(panel.valueString(), QString("\"255-i\""));
  EXPECT_NEAR(run()(1, 2, 0, 1), 155.0f, 1e-3);
  panel.assignValues({"x+10*y"}, false);
  const kovo_library::Kovo<float> image = run();
  EXPECT_NEAR(image(2, 1, 0, 0), 12.0f, 1e-3);
}

TEST_F(LibraryRun, SaveCopyWritesTheFileItsParameterNames) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  build("Save Copy As");
  EXPECT_EQ(panel.valueString(), QString("\"copy.png\""));
  const QString path = folder.filePath("a copy, here.png");
  panel.assignValues({path}, false);
  const kovo_library::Kovo<float> image = run();
  EXPECT_NEAR(image(0, 0, 0, 0), 100.0f, 1e-3);
  const QImage written(path);
  ASSERT_FALSE(written.isNull());
  EXPECT_EQ(written.size(), QSize(3, 3));
  EXPECT_EQ(written.pixelColor(2, 2), QColor(100, 100, 100));

  build("Export Layers To Folder");
  panel.assignValues({folder.path(), "second", "0"}, false);
  run();
  EXPECT_FALSE(QImage(folder.filePath("second_0.png")).isNull());
}

} // namespace

} // namespace library_filters_test
