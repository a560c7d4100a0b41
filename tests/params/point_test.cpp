// The point parameter: its nine-part definitions, the colour cycle of
// points without a colour, the row, removal, values set as text, the
// keypoints it hands out and takes back, and its slots.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include <QDoubleSpinBox>
#include <QLabel>
#include <QSignalSpy>
#include <QToolButton>

#include "ParamsTestUtil.h"
#include "plugin/settings/DialogSettings.h"
#include "plugin/window/FilterParametersWidget.h"
#include "plugin/parameters/PointParameter.h"

namespace point_test {

namespace {

using ParamsTest::ParameterRow;

// The keypoint a point parameter hands out.
Keypoint keypointOf(const AbstractParameter *parameter) {
  // appendKeypointTo adds to the end of the list, so a fresh list must hold exactly one entry.
  // EXPECT_EQ only records a failure and goes on, hence the fallback below: without it front()
  // would be called on an empty list.
  KeypointList list;
  parameter->appendKeypointTo(list);
  EXPECT_EQ(list.size(), 1u);
  return list.empty() ? Keypoint() : list.front();
}

// One definition and all that must follow from it. The value text and the keypoint are given apart
// because they can differ: "point(50)" has the text "nan,nan" and still hands out a keypoint at
// 50,50.
struct Parsed {
  const char *definition;
  const char *valueText;
  bool removable;
  bool disabled; // the coordinate boxes
  float keypointX; // NaN for a removed keypoint
  float keypointY;
  QColor color; // invalid: the first colour of the cycle, white
  bool burst;
  // Negative where the definition gives a percentage: "8" is 8, "8%" is -8. Without a ninth part
  // it is 6.
  float radius;
  // Follows the minus sign of the alpha part, not its size: "-128" gives alpha 128 and true, "64"
  // gives alpha 64 and false. Even "-0" gives true, with alpha 0.
  bool keepOpacity;
};

// NaN compares unequal to everything, itself included, so the tests look for it with std::isnan
// and never with an equality check.
const float nan = std::nanf("");

// The parts are x, y, removable, burst, red, green, blue, alpha and radius, and a tenth is
// ignored. Colour parts may stop early: red alone is used for all three channels, so 128 gives
// (128,128,128), while red and green leave blue at 0, so 255,128 gives (255,128,0).
TEST(PointParameter, DefinitionGivesPositionRemovalColourAndRadius) {
  // The third part decides what a NaN coordinate means. With 1, "nan,nan" is a removed point, but
  // "nan,20" is a present one whose x falls back to 50. With 0 a single NaN also falls back to 50.
  // With -1 the point starts removed whatever its coordinates are. Without a third part one NaN or
  // missing coordinate is enough to give the text "nan,nan".
  const Parsed cases[] = {
      {"P = point(50,50)", "50,50", false, false, 50, 50, QColor(), false, 6, false},
      {"P = point(25,75,1)", "25,75", true, false, 25, 75, QColor(), false, 6, false},
      {"P = point(12.5, 33.25)", "12.5,33.25", false, false, 12.5f, 33.25f, QColor(), false, 6, false},
      {"P = point(nan,nan,1)", "nan,nan", true, true, nan, nan, QColor(), false, 6, false},
      {"P = point(NaN,NAN,1)", "nan,nan", true, true, nan, nan, QColor(), false, 6, false},
      {"P = point(10,20,-1)", "nan,nan", true, true, nan, nan, QColor(), false, 6, false},
      // A missing y: removed though not removable; its keypoint stays.
      {"P = point(50)", "nan,nan", false, true, 50, 50, QColor(), false, 6, false},
      // One NaN coordinate, with and without the removable part.
      {"P = point(nan,20)", "nan,nan", false, true, 50, 20, QColor(), false, 6, false},
      {"P = point(10,nan)", "nan,nan", false, true, 10, 50, QColor(), false, 6, false},
      {"P = point(nan,20,1)", "50,20", true, false, 50, 20, QColor(), false, 6, false},
      {"P = point(10,nan,0)", "10,50", false, false, 10, 50, QColor(), false, 6, false},
      {"P = point(10,nan,-1)", "nan,nan", true, true, nan, nan, QColor(), false, 6, false},
      {"P = point(10,20,0,1)", "10,20", false, false, 10, 20, QColor(), true, 6, false},
      {"P = point(10,20,0,0,128)", "10,20", false, false, 10, 20, QColor(128, 128, 128), false, 6, false},
      {"P = point(10,20,0,0,255,128)", "10,20", false, false, 10, 20, QColor(255, 128, 0), false, 6, false},
      {"P = point(10,20,0,0,1,2,3)", "10,20", false, false, 10, 20, QColor(1, 2, 3), false, 6, false},
      {"P = point(10,20,0,0,255,0,0,-128,5%)", "10,20", false, false, 10, 20, QColor(255, 0, 0, 128), false, -5,
       true},
      {"P = point(10,20,0,0,255,0,0,-0)", "10,20", false, false, 10, 20, QColor(255, 0, 0, 0), false, 6, true},
      {"P = point(10,20,0,0,255,0,0,64,8)", "10,20", false, false, 10, 20, QColor(255, 0, 0, 64), false, 8, false},
      {"P = point(50,50,1,0,255,0,0,255,8%,extra)", "50,50", true, false, 50, 50, QColor(255, 0, 0), false, -8, false},
      {"P = point(0.1234567,-1e3)", "0.123457,-1000", false, false, 0.1234567f, -1000, QColor(), false, 6, false},
  };
  for (const Parsed &test : cases) {
    SCOPED_TRACE(test.definition);
    // The colour cycle is shared by all points, so it is rewound for each case. Otherwise the
    // colour of a row without one would depend on how many such rows ran before it.
    PointParameter::resetDefaultColors();
    ParameterRow made(test.definition);
    // Must stop the test when it fails, since the checks below dereference the parameter, which is
    // null for a refused definition.
    ASSERT_NE(made.parameter(), nullptr);
    EXPECT_EQ(made.parameter()->valueText(), QString(test.valueText));
    // Only a removable point has a tool button in its row, so finding one is the test for it.
    EXPECT_EQ(made.find<QToolButton>() != nullptr, test.removable);
    EXPECT_EQ(made.find<QDoubleSpinBox>()->isEnabled(), !test.disabled);
    const Keypoint keypoint = keypointOf(made.parameter());
    // A removed keypoint has NaN in both coordinates. The two cases are kept apart because
    // EXPECT_FLOAT_EQ would fail on NaN even where NaN is expected.
    if (std::isnan(test.keypointX)) {
      EXPECT_TRUE(std::isnan(keypoint.x) && std::isnan(keypoint.y));
    } else {
      EXPECT_FLOAT_EQ(keypoint.x, test.keypointX);
      EXPECT_FLOAT_EQ(keypoint.y, test.keypointY);
    }
    EXPECT_EQ(keypoint.removable, test.removable);
    EXPECT_EQ(keypoint.color, test.color.isValid() ? test.color : QColor(255, 255, 255));
    EXPECT_EQ(keypoint.burst, test.burst);
    EXPECT_FLOAT_EQ(keypoint.radius, test.radius);
    EXPECT_EQ(keypoint.keepOpacityWhenSelected, test.keepOpacity);
  }
}

TEST(PointParameter, MalformedDefinitionsAreRefusedAndAdvanceTheCycleOnlyFromTheColourStep) {
  struct Case {
    const char *definition;
    bool advances;
  };
  // Each row breaks one part while those before it are good, going from the first part to the
  // ninth; the last row lacks the closing parenthesis. The removable part takes -1, 0 and 1, so 2
  // is refused just as the letter z is.
  const Case cases[] = {
      {"P = point()", false},           {"P = point(x)", false},        {"P = point(10,y)", false},
      {"P = point(10,20,2)", false},    {"P = point(10,20,z)", false},  {"P = point(10,20,1,b)", false},
      {"P = point(10,20,1,0,r)", false}, {"P = point(10,20,1,0,1,g)", false},
      {"P = point(10,20,1,0,1,2,b)", false}, {"P = point(10,20,1,0,1,2,3,a)", false},
      {"P = point(10,20,1,0,1,2,3,4,r%)", false}, {"P = point(10,20", false},
  };
  for (const Case &test : cases) {
    SCOPED_TRACE(test.definition);
    // Puts white next in the cycle, so that the second check below can tell whether the refused
    // definition used up a colour: if it had, the following point would be red.
    PointParameter::resetDefaultColors();
    // The temporary row lives until the end of the whole expression, so its parameter can still be
    // used inside the check, here and in the next one.
    EXPECT_EQ(ParameterRow(test.definition).parameter(), nullptr);
    // The next colourless point still gets white.
    EXPECT_EQ(keypointOf(ParameterRow("P = point(1,2)").parameter()).color, QColor(255, 255, 255));
  }
}

// The colours of the cycle computed independently: seven fixed ones, then
// the channels from bits 16-23 of a 64-bit LCG state starting at 12345,
// stepped after each channel.
std::vector<QColor> expectedCycle(int count) {
  std::vector<QColor> colors = {QColor(255, 255, 255), QColor(255, 0, 0),   QColor(0, 255, 0),  QColor(64, 64, 255),
                                QColor(0, 255, 255),   QColor(255, 0, 255), QColor(255, 255, 0)};
  std::uint64_t state = 12345;
  // The value is read before the state is stepped. The first is 12345 >> 16 = 0. The state then
  // becomes 12345 * 1103515245 + 12345 = 13622895711870, which shifted by 16 is 207868892, and
  // that modulo 256 is 220. These are the red and green of the eighth colour. Overflow of the
  // unsigned state simply wraps and does not touch bits 16 to 23.
  auto channel = [&state]() {
    const int value = int((state >> 16) % 256);
    state = state * 1103515245ull + 12345ull;
    return value;
  };
  while (int(colors.size()) < count) {
    // Drawn into named values one after the other: C++ does not fix the order in which function
    // arguments are evaluated, so three calls inside QColor(...) could swap the channels.
    const int red = channel();
    const int green = channel();
    const int blue = channel();
    colors.push_back(QColor(red, green, blue));
  }
  // Cuts the list when fewer than the seven fixed colours are asked for; for larger counts the
  // size is already right.
  colors.resize(count);
  return colors;
}

// Nine points without a colour need the seven fixed colours and two generated ones. The coloured
// point is written after P3, so it is the keypoint at index 4 of ten.
TEST(PointParameter, ColourCycleRestartsWithEachBuildOfThePanel) {
  QString text;
  for (int i = 0; i < 9; ++i) {
    // arg() replaces both markers, so i = 2 gives "P2 = point(2,2)".
    text += QString("P%1 = point(%1,%1)\n").arg(i);
    // An explicit colour between them does not advance the cycle.
    if (i == 3) text += "Red = point(5,5,0,0,200,10,20)\n";
  }
  const std::vector<QColor> expected = expectedCycle(9);
  EXPECT_EQ(expected[7], QColor(0, 220, 4)); // the first two colours of the generator
  EXPECT_EQ(expected[8], QColor(101, 170, 31));
  QWidget window;
  FilterParametersWidget panel(&window);
  // The second pass expects the same colours from white on, although the first build has gone
  // through nine of them and the extra row at the end of the loop has been made since.
  for (int build = 0; build < 2; ++build) {
    SCOPED_TRACE(build);
    ASSERT_TRUE(panel.build("Points", "h", text, {}, {}));
    const KeypointList keypoints = panel.keypoints();
    ASSERT_EQ(keypoints.size(), 10u);
    std::vector<QColor> colors;
    // Leaves out the explicitly coloured point, so that the nine others can be compared with the
    // cycle as one list.
    for (std::size_t i = 0; i < keypoints.size(); ++i)
      if (i != 4) colors.push_back(keypoints[i].color);
    EXPECT_EQ(colors, expected);
    EXPECT_EQ(keypoints[4].color, QColor(200, 10, 20));
    // The swatch of the row shows the colour, opaque.
    QLabel *swatch = nullptr;
    // Labels holding only text have a null pixmap. The first one with a picture is kept, which is
    // the swatch of P0 and therefore white.
    for (QLabel *label : panel.findChildren<QLabel *>())
      if (!label->pixmap(Qt::ReturnByValue).isNull() && !swatch) swatch = label;
    ASSERT_NE(swatch, nullptr);
    const QImage image = swatch->pixmap(Qt::ReturnByValue).toImage();
    // The middle shows the colour of the point; the corner is black whatever that colour is, so a
    // colour check has to look at the middle.
    EXPECT_EQ(image.pixelColor(image.width() / 2, image.height() / 2), QColor(255, 255, 255));
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::black));
    // Another filter in between.
    ParameterRow other("Q = point(1,1)");
  }
}

TEST(PointParameter, RowHoldsSwatchCoordinatesAndTheRemoveToggle) {
  ParameterRow made("<b>Centre</b> = point(25,75,1)");
  QGridLayout *grid = static_cast<QGridLayout *>(made.holder()->layout());
  QLabel *label = qobject_cast<QLabel *>(grid->itemAtPosition(0, 0)->widget());
  ASSERT_NE(label, nullptr);
  // The tags around the name in the definition do not reach the label.
  EXPECT_EQ(label->text(), QString("Centre"));
  QWidget *cell = grid->itemAtPosition(0, 1)->widget();
  ASSERT_NE(cell, nullptr);
  // The same widget in columns 1 and 2 means that the cell spans both.
  EXPECT_EQ(grid->itemAtPosition(0, 2)->widget(), cell);
  QLayout *box = cell->layout();
  // The items are, in order: swatch, "X", x box, "Y", y box, remove button and a spacer. The
  // checks below go by these positions, so inserting a widget shifts them.
  ASSERT_EQ(box->count(), 7);
  const QList<QDoubleSpinBox *> spins = cell->findChildren<QDoubleSpinBox *>();
  QLabel *swatch = qobject_cast<QLabel *>(box->itemAt(0)->widget());
  ASSERT_NE(swatch, nullptr);
  // The swatch is as large as the text "CLR" in the font of the row and so grows with the font; a
  // fixed size here would fail on other font settings.
  EXPECT_EQ(swatch->pixmap(Qt::ReturnByValue).size(), QFontMetrics(made.holder()->font()).boundingRect("CLR").size());
  EXPECT_EQ(qobject_cast<QLabel *>(box->itemAt(1)->widget())->text(), QString("X"));
  EXPECT_EQ(qobject_cast<QLabel *>(box->itemAt(3)->widget())->text(), QString("Y"));
  QDoubleSpinBox *x = qobject_cast<QDoubleSpinBox *>(box->itemAt(2)->widget());
  QDoubleSpinBox *y = qobject_cast<QDoubleSpinBox *>(box->itemAt(4)->widget());
  ASSERT_TRUE(x && y);
  for (QDoubleSpinBox *spin : {x, y}) {
    // These limits also clamp the keypoints that the parameter takes back: an x of -500 ends as
    // -200.
    EXPECT_EQ(spin->minimum(), -200.0);
    EXPECT_EQ(spin->maximum(), 300.0);
    EXPECT_EQ(spin->decimals(), 2);
  }
  EXPECT_EQ(x->value(), 25.0);
  EXPECT_EQ(y->value(), 75.0);
  QToolButton *remove = qobject_cast<QToolButton *>(box->itemAt(5)->widget());
  ASSERT_NE(remove, nullptr);
  EXPECT_TRUE(remove->isCheckable());
  EXPECT_FALSE(remove->isChecked());
  EXPECT_NE(box->itemAt(6)->spacerItem(), nullptr);
  EXPECT_EQ(ParameterRow("P = point(1,2)").find<QWidget>()->findChild<QToolButton *>(), nullptr);
}

TEST(PointParameter, RemoveButtonTogglesBetweenRemovedAndRestored) {
  ASSERT_FALSE(DialogSettings::listAddIcon().isNull());
  ASSERT_FALSE(DialogSettings::listRemoveIcon().isNull());
  // QIcon has no equality operator. Copies of an icon share their cache key, so comparing keys
  // tells which of the two icons the button shows.
  const qint64 addKey = DialogSettings::listAddIcon().cacheKey();
  const qint64 removeKey = DialogSettings::listRemoveIcon().cacheKey();
  ParameterRow made("P = point(25,75,1)");
  QSignalSpy spy(made.parameter(), &AbstractParameter::valueChanged);
  QToolButton *button = made.find<QToolButton>();
  const QList<QDoubleSpinBox *> spins = made.holder()->findChildren<QDoubleSpinBox *>();
  QList<QLabel *> xy;
  // The row also has labels for the name and the swatch, so the two coordinate labels are picked
  // by their text.
  for (QLabel *label : made.holder()->findChildren<QLabel *>())
    if (label->text() == "X" || label->text() == "Y") xy << label;
  ASSERT_EQ(xy.size(), 2);
  // The icon shows what the next click will do: the remove icon while the point is there, the add
  // icon once it is removed.
  EXPECT_EQ(button->icon().cacheKey(), removeKey);

  button->click();
  EXPECT_EQ(made.parameter()->valueText(), QString("nan,nan"));
  EXPECT_EQ(spy.count(), 1);
  EXPECT_EQ(button->icon().cacheKey(), addKey);
  for (QWidget *widget : {static_cast<QWidget *>(spins[0]), static_cast<QWidget *>(spins[1]),
                          static_cast<QWidget *>(xy[0]), static_cast<QWidget *>(xy[1])})
    EXPECT_FALSE(widget->isEnabled());
  Keypoint keypoint = keypointOf(made.parameter());
  EXPECT_TRUE(std::isnan(keypoint.x) && std::isnan(keypoint.y) && keypoint.removable);

  button->click();
  // Removing hides the position but does not forget it, so the second click brings back 25,75 and
  // not a default.
  EXPECT_EQ(made.parameter()->valueText(), QString("25,75"));
  EXPECT_EQ(spy.count(), 2);
  EXPECT_EQ(button->icon().cacheKey(), removeKey);
  for (QWidget *widget : {static_cast<QWidget *>(spins[0]), static_cast<QWidget *>(xy[1])})
    EXPECT_TRUE(widget->isEnabled());

  // point(10,20,-1) starts removed, and restoreDefault brings that back.
  ParameterRow initiallyRemoved("P = point(10,20,-1)");
  QSignalSpy removedSpy(initiallyRemoved.parameter(), &AbstractParameter::valueChanged);
  EXPECT_TRUE(initiallyRemoved.find<QToolButton>()->isChecked());
  EXPECT_EQ(initiallyRemoved.find<QToolButton>()->icon().cacheKey(), addKey);
  initiallyRemoved.find<QToolButton>()->click();
  EXPECT_EQ(initiallyRemoved.parameter()->valueText(), QString("10,20"));
  initiallyRemoved.parameter()->restoreDefault();
  EXPECT_EQ(initiallyRemoved.parameter()->valueText(), QString("nan,nan"));
  EXPECT_TRUE(initiallyRemoved.find<QToolButton>()->isChecked());
  // The click and the toggle back by restoreDefault are both announced.
  EXPECT_EQ(removedSpy.count(), 2);
}

// A text must have exactly two parts, or nothing changes. A coordinate that is no number keeps its
// old value: "x,40" on 10,20 gives 10,40, and so does "nan,40". Only NaN in both parts removes the
// point, and only if it is removable; otherwise "nan,nan" leaves 10,20.
TEST(PointParameter, SetValueMovesOrRemovesSilently) {
  struct Case {
    const char *definition;
    const char *text;
    const char *valueText;
    bool disabled;
  };
  const Case cases[] = {
      {"P = point(10,20)", "30,40", "30,40", false},
      {"P = point(10,20)", " 30 , 40 ", "30,40", false},
      {"P = point(10,20)", "30", "10,20", false},
      {"P = point(10,20)", "30,40,50", "10,20", false},
      {"P = point(10,20)", "x,40", "10,40", false},
      {"P = point(10,20)", "nan,nan", "10,20", false},
      {"P = point(10,20)", "nan,40", "10,40", false},
      {"P = point(10,20,1)", "nan,nan", "nan,nan", true},
      {"P = point(10,20,1)", "NAN,nan", "nan,nan", true},
      {"P = point(10,20,1)", "nan,40", "10,40", false},
      {"P = point(nan,nan,1)", "30,40", "30,40", false},
      // A point removed by its definition but not removable comes back;
      // without a remove button its boxes keep their state.
      {"P = point(50)", "30,40", "30,40", true},
  };
  for (const Case &test : cases) {
    SCOPED_TRACE(std::string(test.definition) + " <- " + test.text);
    ParameterRow made(test.definition);
    QSignalSpy spy(made.parameter(), &AbstractParameter::valueChanged);
    made.parameter()->setValue(test.text);
    EXPECT_EQ(made.parameter()->valueText(), QString(test.valueText));
    EXPECT_EQ(made.find<QDoubleSpinBox>()->isEnabled(), !test.disabled);
    // Where there is a button, its checked state must agree with the boxes: checked means removed,
    // which means disabled.
    if (QToolButton *button = made.find<QToolButton>()) {
      EXPECT_EQ(button->isChecked(), test.disabled);
    }
    EXPECT_EQ(spy.count(), 0);
  }
}

TEST(PointParameter, KeypointsOutAndBack) {
  QWidget window;
  FilterParametersWidget panel(&window);
  ASSERT_TRUE(panel.build("F", "h", "A = point(10,20), B = point(30,40,1), C = float(1,0,2)", {}, {}));
  QSignalSpy spy(&panel, &FilterParametersWidget::valueChanged);
  KeypointList list = panel.keypoints();
  // Only the two points hand out a keypoint; the float parameter adds none.
  ASSERT_EQ(list.size(), 2u);
  EXPECT_FLOAT_EQ(list[0].x, 10);
  EXPECT_FLOAT_EQ(list[1].y, 40);
  list[0].x = 11.5f;
  list[0].y = 22.25f;
  list[1].x = nan; // read back: B keeps its place
  // With false as second argument the panel takes the positions without announcing them, as the
  // count of zero shows. The final 1 in the value string is the float.
  panel.takeKeypoints(list, false);
  EXPECT_EQ(panel.valueString(), QString("11.5,22.25,30,40,1"));
  EXPECT_EQ(spy.count(), 0);

  // Out of range and finer than two decimals: what the spin boxes hold.
  const AbstractParameter *a = panel.parameterList()[0];
  struct Case {
    float x, y;
    const char *valueText;
  };
  // Coordinates are clamped to -200..300 and rounded to two decimals: 1000 becomes 300, 67.891
  // becomes 67.89 and 0.004 becomes 0. As a float 12.345 lies slightly above its decimal value,
  // about 12.3450003, so it rounds up to 12.35.
  const Case cases[] = {{-500, 1000, "-200,300"}, {12.345f, 67.891f, "12.35,67.89"}, {0.004f, 299.999f, "0,300"}};
  for (const Case &test : cases) {
    KeypointList one;
    one.push_back(Keypoint());
    one[0].x = test.x;
    one[0].y = test.y;
    const_cast<AbstractParameter *>(a)->takeKeypointFrom(one);
    // Taking a keypoint also removes it from the list. This is how several points share one list,
    // each finding its own entry at the front, and why their order must match the one in which the
    // keypoints were handed out.
    EXPECT_TRUE(one.empty());
    EXPECT_EQ(a->valueText(), QString(test.valueText));
  }

  // A list that runs short (made for an earlier build) leaves the points.
  KeypointList empty;
  const_cast<AbstractParameter *>(a)->takeKeypointFrom(empty);
  EXPECT_EQ(a->valueText(), QString("0,300"));
  panel.takeKeypoints(KeypointList(), false);
  // One entry for two points: A takes 1,2 and B, finding the list empty, stays at 30,40.
  KeypointList shortList(1);
  shortList[0].x = 1;
  shortList[0].y = 2;
  panel.takeKeypoints(shortList, false);
  EXPECT_EQ(panel.valueString(), QString("1,2,30,40,1"));
}

// The new position is stored behind the removed state: the text stays "nan,nan", and 30,40 appears
// only when the button restores the point.
TEST(PointParameter, TakingAKeypointKeepsTheRemovedStateAndAnnouncesNothing) {
  ParameterRow made("P = point(10,20,-1)");
  QSignalSpy spy(made.parameter(), &AbstractParameter::valueChanged);
  KeypointList list(1);
  list[0].x = 30;
  list[0].y = 40;
  made.parameter()->takeKeypointFrom(list);
  EXPECT_EQ(made.parameter()->valueText(), QString("nan,nan"));
  EXPECT_EQ(spy.count(), 0);
  made.find<QToolButton>()->click();
  EXPECT_EQ(made.parameter()->valueText(), QString("30,40"));
}

TEST(PointParameter, SpinBoxesAnnounceUnlessNotificationsAreOff) {
  ParameterRow made("P = point(10,20,1)");
  PointParameter *point = qobject_cast<PointParameter *>(made.parameter());
  QSignalSpy spy(point, &AbstractParameter::valueChanged);
  QDoubleSpinBox *x = made.holder()->findChildren<QDoubleSpinBox *>()[0];
  x->setValue(15);
  EXPECT_EQ(point->valueText(), QString("15,20"));
  EXPECT_EQ(spy.count(), 1);
  point->enableNotifications(false);
  x->setValue(16);
  // Only the announcement is held back; the value follows the box as before.
  EXPECT_EQ(point->valueText(), QString("16,20"));
  EXPECT_EQ(spy.count(), 1);
  // The remove button announces even with notifications off.
  made.find<QToolButton>()->click();
  EXPECT_EQ(spy.count(), 2);
  point->enableNotifications(true);

  // The underscore before the type makes the parameter silent for good. Unlike with notifications
  // turned off, the remove button does not announce either, though both changes still take effect.
  ParameterRow silent("P = _point(10,20,1)");
  QSignalSpy silentSpy(silent.parameter(), &AbstractParameter::valueChanged);
  silent.holder()->findChildren<QDoubleSpinBox *>()[0]->setValue(15);
  silent.find<QToolButton>()->click();
  EXPECT_EQ(silent.parameter()->valueText(), QString("nan,nan"));
  EXPECT_EQ(silentSpy.count(), 0);
}

TEST(PointParameter, RestoreDefaultPutsBackPositionAndRemovedState) {
  ParameterRow made("P = point(10,20,1)");
  QSignalSpy spy(made.parameter(), &AbstractParameter::valueChanged);
  // Neither setValue nor restoring a position sends a signal, so the count stays at zero until the
  // button is involved.
  made.parameter()->setValue("30,40");
  made.parameter()->restoreDefault();
  EXPECT_EQ(made.parameter()->valueText(), QString("10,20"));
  EXPECT_EQ(made.holder()->findChildren<QDoubleSpinBox *>()[0]->value(), 10.0);
  EXPECT_EQ(spy.count(), 0);
  // A removed point comes back on restoring, announced by its button.
  made.find<QToolButton>()->click();
  // Drops the signal of the click, so that the count of one below belongs to restoreDefault alone.
  spy.clear();
  made.parameter()->restoreDefault();
  EXPECT_EQ(made.parameter()->valueText(), QString("10,20"));
  EXPECT_EQ(spy.count(), 1);
}

TEST(PointParameter, EnablingTheRowKeepsARemovedPointDisabled) {
  ParameterRow made("P = point(10,20,-1)");
  QDoubleSpinBox *x = made.holder()->findChildren<QDoubleSpinBox *>()[0];
  // State 2 enables a row and state 1 disables it. It comes once after 1 and once after 0, and
  // neither time may it switch on the boxes of a removed point.
  for (int state : {1, 2, -1, 0, 2}) {
    SCOPED_TRACE(state);
    made.parameter()->applyVisibility(state);
    EXPECT_FALSE(x->isEnabled());
    EXPECT_TRUE(made.find<QToolButton>()->isChecked());
  }
  made.find<QToolButton>()->click();
  made.parameter()->applyVisibility(1);
  // isEnabledTo leaves the state of the holder itself out of account, so this checks the state set
  // within the row and not one inherited from the holder or the widgets above it.
  EXPECT_FALSE(x->isEnabledTo(made.holder()));
  made.parameter()->applyVisibility(2);
  EXPECT_TRUE(x->isEnabledTo(made.holder()));
  EXPECT_EQ(made.parameter()->valueText(), QString("10,20"));
}

} // namespace

} // namespace point_test
