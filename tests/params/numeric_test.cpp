// The int and float parameters: their rows (ranges, page steps, decimals,
// slider positions), their value texts, silent value changes, and the one
// delayed notification after dragging, stepping or typing.
#include <gtest/gtest.h>

#include <climits>

#include <QLabel>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>

#include "ParamsTestUtil.h"
#include "plugin/parameters/CustomDoubleSpinBox.h"
#include "plugin/parameters/CustomSpinBox.h"
#include "plugin/parameters/IntParameter.h"
#include "tests/common/output_capture.h"

namespace numeric_test {

namespace {

using ParamsTest::ParameterRow;
using ParamsTest::hasPendingTimer;

// The definition reads as default, minimum and maximum, so 5 is the start value and 0..100 the
// range that slider and spin box must share. For an int the slider counts in the parameter's own
// units, unlike the float row with its fixed 0..1000.
TEST(IntParameter, RowShowsTheDefinition) {
  ParameterRow made("Size = int(5,0,100)");
  QSlider *slider = made.find<QSlider>();
  CustomSpinBox *spinBox = made.find<CustomSpinBox>();
  ASSERT_NE(slider, nullptr);
  ASSERT_NE(spinBox, nullptr);
  EXPECT_EQ(slider->minimum(), 0);
  EXPECT_EQ(slider->maximum(), 100);
  EXPECT_EQ(slider->value(), 5);
  EXPECT_EQ(slider->pageStep(), 10);
  EXPECT_EQ(slider->minimumWidth(), 60);
  EXPECT_EQ(spinBox->minimum(), 0);
  EXPECT_EQ(spinBox->maximum(), 100);
  EXPECT_EQ(spinBox->text(), QString("5"));
  EXPECT_EQ(made.parameter()->valueText(), QString("5"));
  // QWidget::layout() returns a plain QLayout, which has no itemAtPosition(). The cast is
  // unchecked, so the holder must keep a grid layout for these lookups to be valid.
  QGridLayout *grid = static_cast<QGridLayout *>(made.holder()->layout());
  EXPECT_EQ(grid->itemAtPosition(0, 1)->widget(), slider);
  EXPECT_EQ(grid->itemAtPosition(0, 2)->widget(), spinBox);
  EXPECT_EQ(static_cast<QLabel *>(grid->itemAtPosition(0, 0)->widget())->text(), QString("Size"));
}

// The tenth is taken of the number of values, both ends included, and cut down instead of rounded
// to nearest. 0..255 holds 256 values, a tenth is 25.6, which gives 20; 0..999 holds 1000 and
// gives 100, where 999 / 10 would have been cut to 90. A reversed range such as 10..5 still gives
// 1, so the step never reaches zero here. The full int range holds 2^32 values, a tenth is
// 429496729, and there only the last three digits are zeroed.
TEST(IntParameter, PageStepIsATenthRoundedToTheLeadingDigit) {
  struct Case {
    int minimum, maximum, step;
  };
  const Case cases[] = {
      {0, 100, 10},   {0, 255, 20},    {1, 20, 2},  {0, 65535, 6000}, {0, 18, 1},
      {0, 98, 9},     {0, 999, 100},   {10, 5, 1},  {-50, 50, 10},
      // The size of the full range does not fit an int.
      {INT_MIN, INT_MAX, 429496000},
  };
  for (const Case &test : cases)
    EXPECT_EQ(IntParameter::pageStep(test.minimum, test.maximum), test.step) << test.minimum << ".." << test.maximum;
}

TEST(FloatParameter, RowShowsTheDefinition) {
  struct Case {
    const char *definition;
    int decimals;
    double singleStep;
    int sliderPosition;
    const char *valueText;
  };
  // The single step is a hundredth of the range, and the decimals shrink as the range grows: 4 for
  // a range of 1, 3 for 9.6 or 10, 2 from 100 up. The slider position is the value's share of the
  // range in thousandths, cut down: 1 of 9.6 is 104.17 and gives 104, 50 of 100000 is 0.5 and
  // gives 0. Value texts carry six significant digits, hence 1.23457e+06.
  const Case cases[] = {
      {"R = float(0.5,0,1)", 4, 0.01, 500, "0.5"},
      {"R = float(0.25,0,1)", 4, 0.01, 250, "0.25"},
      {"R = float(5,0,100)", 2, 1.0, 50, "5"},
      {"R = float(1,0,10)", 3, 0.1, 100, "1"},
      {"R = float(0,-1000,1000)", 2, 20.0, 500, "0"},
      {"R = float(1,0,9.6)", 3, 0.096, 104, "1"},
      {"R = float(50,0,100000)", 2, 1000.0, 0, "50"},
      {"R = float(1234567,0,10000000)", 2, 100000.0, 123, "1.23457e+06"},
      // The spin box rounds to its decimals and clamps to its range.
      {"R = float(0.00001,0,1)", 4, 0.01, 0, "0"},
      {"R = float(-5,0,10)", 3, 0.1, 0, "0"},
      {"R = float(20,0,10)", 3, 0.1, 1000, "10"},
      // An empty range or an infinite default keeps the slider at its lowest position.
      {"R = float(3,3,3)", 4, 0.0, 0, "3"},
      {"R = float(inf,0,1)", 4, 0.01, 0, "1"},
      {"R = float(NaN,0,1)", 4, 0.01, 0, nullptr},
  };
  for (const Case &test : cases) {
    SCOPED_TRACE(test.definition);
    ParameterRow made(test.definition);
    // A definition that gives no parameter stops the test here, before the row's widgets are
    // dereferenced.
    ASSERT_NE(made.parameter(), nullptr);
    QSlider *slider = made.find<QSlider>();
    CustomDoubleSpinBox *spinBox = made.find<CustomDoubleSpinBox>();
    EXPECT_EQ(slider->minimum(), 0);
    EXPECT_EQ(slider->maximum(), 1000);
    EXPECT_EQ(slider->value(), test.sliderPosition);
    EXPECT_EQ(spinBox->decimals(), test.decimals);
    // Steps such as 0.096 have no exact binary form, so they are compared with a tolerance.
    EXPECT_NEAR(spinBox->singleStep(), test.singleStep, 1e-6);
    // A null text leaves the value text unchecked; only the NaN case uses it.
    if (test.valueText) {
      EXPECT_EQ(made.parameter()->valueText(), QString(test.valueText));
    }
  }
}

TEST(NumericParameter, SetValueIsSilentAndClampedOnScreen) {
  struct Case {
    const char *definition;
    const char *text;
    const char *valueText;
    int sliderPosition;
    const char *warning;
  };
  // Text that does not parse leaves the value alone and logs one warning, while a number out of
  // range is clamped without one. Spaces around the number are accepted, a fraction for an int or
  // a decimal comma for a float is not. 0.123456 is held with the four decimals of a 0..1 range,
  // so its text is 0.1235 and its slider position 123.
  const Case cases[] = {
      {"N = int(5,0,100)", "42", "42", 42, nullptr},
      {"N = int(5,0,100)", " 7 ", "7", 7, nullptr},
      {"N = int(5,0,100)", "500", "100", 100, nullptr},
      {"N = int(5,0,100)", "-3", "0", 0, nullptr},
      {"N = int(5,0,100)", "abc", "5", 5, "IntParameter::setValue(\"abc\"): bad value"},
      {"N = int(5,0,100)", "4.5", "5", 5, "IntParameter::setValue(\"4.5\"): bad value"},
      {"R = float(0.5,0,1)", "0.123456", "0.1235", 123, nullptr},
      {"R = float(0.5,0,1)", "2", "1", 1000, nullptr},
      {"R = float(0.5,0,1)", "abc", "0.5", 500, "FloatParameter::setValue(\"abc\"): bad value"},
      {"R = float(0.5,0,1)", "0,25", "0.5", 500, "FloatParameter::setValue(\"0,25\"): bad value"},
      // The spin box clamps: the value text is never above the maximum.
      {"R = float(1,0,100000)", "123456.78", "100000", 1000, nullptr},
  };
  for (const Case &test : cases) {
    SCOPED_TRACE(std::string(test.definition) + " <- " + test.text);
    ParameterRow made(test.definition);
    QSignalSpy spy(made.parameter(), &AbstractParameter::valueChanged);
    vamo_test::output_capture log;
    made.parameter()->setValue(QString::fromUtf8(test.text));
    EXPECT_EQ(made.parameter()->valueText(), QString(test.valueText));
    EXPECT_EQ(made.find<QSlider>()->value(), test.sliderPosition);
    // Cases without a warning expect an empty log, so an accepted or clamped value must not write
    // anything.
    EXPECT_EQ(log.text(), test.warning ? ParamsTest::logLine("warning", test.warning) : std::string());
    EXPECT_EQ(spy.count(), 0);
    // The zero count above can't rule out a delayed notification, which would come only once the
    // event loop runs. A timer left pending would reveal it.
    EXPECT_FALSE(hasPendingTimer(made.parameter()));
  }
}

TEST(NumericParameter, RestoreDefaultIsSilent) {
  for (const char *definition : {"N = int(5,0,100)", "R = float(0.5,0,1)"}) {
    SCOPED_TRACE(definition);
    ParameterRow made(definition);
    const QString defaultText = made.parameter()->valueText();
    const int defaultPosition = made.find<QSlider>()->value();
    made.parameter()->setValue("0");
    // Restoring proves something only if the value has really left its default first.
    ASSERT_NE(made.parameter()->valueText(), defaultText);
    QSignalSpy spy(made.parameter(), &AbstractParameter::valueChanged);
    made.parameter()->restoreDefault();
    EXPECT_EQ(made.parameter()->valueText(), defaultText);
    EXPECT_EQ(made.find<QSlider>()->value(), defaultPosition);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_FALSE(hasPendingTimer(made.parameter()));
  }
}

TEST(NumericParameter, SpinBoxChangesAreAnnouncedOnceAfterABurst) {
  for (const char *definition : {"N = int(5,0,100)", "R = float(0.5,0,1)"}) {
    SCOPED_TRACE(definition);
    ParameterRow made(definition);
    QAbstractSpinBox *spinBox = made.find<QAbstractSpinBox>();
    QSignalSpy spy(made.parameter(), &AbstractParameter::valueChanged);
    // Each key press changes the value within the delay, so the five changes must share one
    // notification. The count is still zero right after the burst, and the wait below ends at the
    // first signal.
    for (int i = 0; i < 5; ++i) QTest::keyClick(spinBox, Qt::Key_Up);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_TRUE(hasPendingTimer(made.parameter()));
    ASSERT_TRUE(spy.wait(5000));
    EXPECT_EQ(spy.count(), 1);
    // With no timer left, a second notification can't follow the one just counted.
    EXPECT_FALSE(hasPendingTimer(made.parameter()));
  }
}

TEST(NumericParameter, SteppedValuesReachSliderAndValueText) {
  ParameterRow intRow("N = int(5,0,100)");
  for (int i = 0; i < 5; ++i) QTest::keyClick(intRow.find<QAbstractSpinBox>(), Qt::Key_Up);
  // Texts and slider positions are read without waiting, so only the notification is delayed, not
  // the value. Five steps of 1 take 5 to 10; five steps of 0.01 take 0.5 down to 0.45, which is
  // position 450.
  EXPECT_EQ(intRow.parameter()->valueText(), QString("10"));
  EXPECT_EQ(intRow.find<QSlider>()->value(), 10);

  ParameterRow floatRow("R = float(0.5,0,1)");
  for (int i = 0; i < 5; ++i) QTest::keyClick(floatRow.find<QAbstractSpinBox>(), Qt::Key_Down);
  EXPECT_EQ(floatRow.parameter()->valueText(), QString("0.45"));
  EXPECT_EQ(floatRow.find<QSlider>()->value(), 450);
}

TEST(NumericParameter, SliderDragIsAnnouncedOnceAfterTheLastMove) {
  for (const char *definition : {"N = int(5,0,100)", "R = float(0.5,0,1)"}) {
    SCOPED_TRACE(definition);
    ParameterRow made(definition);
    QSlider *slider = made.find<QSlider>();
    QSignalSpy spy(made.parameter(), &AbstractParameter::valueChanged);
    // QAbstractSlider emits sliderMoved only while the slider is down, so the press has to be set
    // before the positions change and released after the last one.
    slider->setSliderDown(true);
    // The stride is 5 for the int's 0..100 and 50 for the float's 0..1000, so both drags visit 21
    // positions and end exactly at the maximum.
    for (int position = 0; position <= slider->maximum(); position += slider->maximum() / 20)
      slider->setSliderPosition(position);
    slider->setSliderDown(false);
    EXPECT_EQ(spy.count(), 0);
    ASSERT_TRUE(spy.wait(5000));
    EXPECT_EQ(spy.count(), 1);
    EXPECT_FALSE(hasPendingTimer(made.parameter()));
    // A maximum of 1000 marks the float row, whose top position stands for the value 1.
    EXPECT_EQ(made.parameter()->valueText(), QString(slider->maximum() == 1000 ? "1" : "100"));
  }
}

TEST(FloatParameter, SliderPositionSetsTheSpinBox) {
  ParameterRow made("R = float(0,0,1)");
  QSlider *slider = made.find<QSlider>();
  slider->setSliderDown(true);
  slider->setSliderPosition(500);
  // 0.5 is exact in binary and can be compared directly; position 123 is checked through its text
  // instead.
  EXPECT_EQ(made.find<CustomDoubleSpinBox>()->value(), 0.5);
  slider->setSliderPosition(123);
  EXPECT_EQ(made.parameter()->valueText(), QString("0.123"));
  slider->setSliderDown(false);
}

TEST(NumericParameter, TypingIsAnnouncedAtTheEndOfEditingOnly) {
  struct Case {
    const char *definition;
    const char *typed;
    const char *valueText;
  };
  const Case cases[] = {{"N = int(5,0,100)", "12", "12"}, {"R = float(0.5,0,1)", "0.75", "0.75"}};
  for (const Case &test : cases) {
    SCOPED_TRACE(test.definition);
    ParameterRow made(test.definition);
    QAbstractSpinBox *spinBox = made.find<QAbstractSpinBox>();
    QSignalSpy spy(made.parameter(), &AbstractParameter::valueChanged);
    spinBox->selectAll();
    QTest::keyClicks(spinBox, test.typed);
    EXPECT_EQ(spy.count(), 0);
    // Typing differs from stepping: the digits start no timer at all, and Return announces at
    // once, so the count below is read without any wait.
    EXPECT_FALSE(hasPendingTimer(made.parameter()));
    QTest::keyClick(spinBox, Qt::Key_Return);
    EXPECT_EQ(spy.count(), 1);
    EXPECT_FALSE(hasPendingTimer(made.parameter()));
    EXPECT_EQ(made.parameter()->valueText(), QString(test.valueText));
  }
}

TEST(NumericParameter, UnderscoreTypeNeverAnnounces) {
  for (const char *definition : {"N = _int(5,0,100)", "R = _float(0.5,0,1)"}) {
    SCOPED_TRACE(definition);
    ParameterRow made(definition);
    QSlider *slider = made.find<QSlider>();
    QAbstractSpinBox *spinBox = made.find<QAbstractSpinBox>();
    QSignalSpy spy(made.parameter(), &AbstractParameter::valueChanged);
    slider->setSliderDown(true);
    slider->setSliderPosition(slider->maximum());
    slider->setSliderDown(false);
    // The drag left the value at its maximum, so one step down is a real change and not a press
    // without effect.
    QTest::keyClick(spinBox, Qt::Key_Down);
    // Waiting until no timer is pending gives a delayed signal its chance to arrive before the
    // final count. The typed 0 with Return then covers the immediate path as well.
    ASSERT_TRUE(QTest::qWaitFor([&]() { return !hasPendingTimer(made.parameter()); }, 5000));
    spinBox->selectAll();
    QTest::keyClicks(spinBox, "0");
    QTest::keyClick(spinBox, Qt::Key_Return);
    EXPECT_EQ(spy.count(), 0);
    EXPECT_EQ(made.parameter()->valueText(), QString("0"));
  }
}

TEST(NumericParameter, SameValueStartsNoTimer) {
  ParameterRow made("N = int(5,0,100)");
  // Qt's sliders and spin boxes emit no valueChanged when they are set to the value they already
  // hold.
  made.find<QSlider>()->setValue(5);
  made.find<CustomSpinBox>()->setValue(5);
  EXPECT_FALSE(hasPendingTimer(made.parameter()));
}

TEST(NumericParameter, DarkThemeColoursTheSlider) {
  for (bool dark : {true, false}) {
    ParamsTest::DarkTheme theme(dark);
    for (const char *definition : {"N = int(5,0,100)", "R = float(0.5,0,1)"}) {
      SCOPED_TRACE(std::string(definition) + (dark ? " dark" : " light"));
      ParameterRow made(definition);
      const QPalette palette = made.find<QSlider>()->palette();
      for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        // Comparing the match with the flag checks both themes: the dark colours must be present
        // under dark and absent under light.
        EXPECT_EQ(palette.color(group, QPalette::Button) == QColor(100, 100, 100), dark);
        EXPECT_EQ(palette.color(group, QPalette::Highlight) == QColor(130, 130, 130), dark);
      }
    }
  }
}

TEST(NumericParameter, ValueTextsIgnoreTheDefaultLocale) {
  // A German locale would write 1234.5 with a decimal comma. Value texts are joined with commas
  // into the argument string, so a comma inside a number would split it in two.
  ParamsTest::DefaultLocale german(QLocale(QLocale::German, QLocale::Germany));
  ParameterRow intRow("N = int(-1234,-100000,100000)");
  EXPECT_EQ(intRow.parameter()->valueText(), QString("-1234"));
  ParameterRow floatRow("R = float(1234.5,0,10000)");
  EXPECT_EQ(floatRow.parameter()->valueText(), QString("1234.5"));
  floatRow.parameter()->setValue("0.25");
  EXPECT_EQ(floatRow.parameter()->valueText(), QString("0.25"));
}

} // namespace

} // namespace numeric_test
