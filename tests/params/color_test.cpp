// The colour parameter: definitions in hexadecimal or as numbers, values
// set as text with their warnings, the swatch with its checkerboard, and
// the colour dialog accepted and cancelled.
#include <gtest/gtest.h>

#include <cstdlib>

#include <QColorDialog>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>

#include "ParamsTestUtil.h"
#include "plugin/parameters/ColorParameter.h"
#include "plugin/settings/DialogSettings.h"
#include "tests/common/output_capture.h"

namespace color_test {

namespace {

using ParamsTest::ParameterRow;

TEST(ColorParameter, DefinitionGivesTheValueText) {
  struct Case {
    const char *definition;
    const char *valueText; // null: the definition is refused
  };
  // The value text is the channels in decimal, joined by commas. For example #ff000080 ends in
  // hexadecimal 80, which is 128, and so gives "255,0,0,128". A single number is used for red,
  // green and blue alike, while two numbers leave blue at 0.
  const Case cases[] = {
      {"Tint = color(255,128,0)", "255,128,0"},
      {"Tint = color(#ff8000)", "255,128,0"},
      {"Tint = color(#FF8000)", "255,128,0"},
      {"Tint = color( #ff8000 )", "255,128,0"},
      {"Tint = color(#ff000080)", "255,0,0,128"},
      // Seven digits: the seventh is ignored and there is no alpha.
      {"Tint = color(#ff80001)", "255,128,0"},
      {"Tint = color(128)", "128,128,128"},
      {"Tint = color(10,20)", "10,20,0"},
      {"Tint = color( 10 , 20 , 30 )", "10,20,30"},
      {"Shadow = color(0,0,0,128)", "0,0,0,128"},
      // Parts after the fourth are not read, and there is then no alpha.
      {"Tint = color(1,2,3,4,5)", "1,2,3"},
      {"Tint = color(1,2,3,4,x)", "1,2,3"},
      // A channel out of range leaves Qt's invalid colour: every channel 0.
      {"Tint = color(300,20,30)", "0,0,0"},
      {"Tint = color(red)", nullptr},
      {"Tint = color()", nullptr},
      {"Tint = color(1,,3)", nullptr},
      {"Tint = color(1,2,3,x)", nullptr},
      // Malformed hexadecimal colours are read as numbers and refused.
      {"Tint = color(#ff80)", nullptr},
      {"Tint = color(#ff8000801)", nullptr},
      {"Tint = color(#gg8000)", nullptr},
      {"Tint = color(ff8000)", nullptr},
      {"Tint = color(# ff8000)", nullptr},
  };
  for (const Case &test : cases) {
    SCOPED_TRACE(test.definition);
    ParameterRow made(test.definition);
    // A refused definition leaves no parameter to ask, so the row ends here before the pointer is
    // used.
    if (!test.valueText) {
      EXPECT_EQ(made.parameter(), nullptr);
      continue;
    }
    ASSERT_NE(made.parameter(), nullptr);
    EXPECT_EQ(made.parameter()->valueText(), QString(test.valueText));
    // Plain and ordinary value text agree because a colour needs no quoting; compare the file
    // parameter, where the two differ.
    EXPECT_EQ(made.parameter()->plainValueText(), QString(test.valueText));
    EXPECT_FALSE(made.parameter()->needsQuoting());
    EXPECT_TRUE(made.parameter()->givesValue());
  }
}

TEST(ColorParameter, RowIsTheLabelAndASwatchButton) {
  // The markup in the name is there on purpose: the label is expected to show "Tint" without the
  // tags.
  ParameterRow made("<b>Tint</b> = color(255,128,0)");
  // The cast relies on ParameterRow, whose constructor gives the holder a QGridLayout before the
  // parameter is made.
  QGridLayout *grid = static_cast<QGridLayout *>(made.holder()->layout());
  QLabel *label = qobject_cast<QLabel *>(grid->itemAtPosition(0, 0)->widget());
  QPushButton *button = qobject_cast<QPushButton *>(grid->itemAtPosition(0, 1)->widget());
  ASSERT_TRUE(label && button);
  EXPECT_EQ(label->text(), QString("Tint"));
  EXPECT_TRUE(button->text().isEmpty());
  // Nothing may stand in a third column: the row is the label and the button alone.
  EXPECT_EQ(grid->itemAtPosition(0, 2), nullptr);
  // The expected size is measured in the holder's own font, so the test does not depend on which
  // font the platform offers.
  const QSize clr = QFontMetrics(made.holder()->font()).boundingRect("CLR").size();
  EXPECT_EQ(button->iconSize(), clr);
  EXPECT_EQ(button->sizePolicy().horizontalPolicy(), QSizePolicy::Fixed);
  // The swatch: the colour inside and a black outline that reaches the
  // last row and column.
  const QImage swatch = button->icon().pixmap(clr).toImage();
  // The pixel checks below count from the right and bottom edges, so a pixmap of another size has
  // to stop the test first.
  ASSERT_EQ(swatch.size(), clr);
  EXPECT_EQ(swatch.pixelColor(clr.width() / 2, clr.height() / 2), QColor(255, 128, 0));
  EXPECT_EQ(swatch.pixelColor(0, 0), QColor(Qt::black));
  EXPECT_EQ(swatch.pixelColor(clr.width() - 1, clr.height() - 1), QColor(Qt::black));
  // One pixel in from the corner the colour is back, which limits the outline to a width of one
  // pixel there.
  EXPECT_EQ(swatch.pixelColor(clr.width() - 2, clr.height() - 2), QColor(255, 128, 0));
}

TEST(ColorParameter, SetValueReadsThreeOrFourNumbersAndWarnsOfBadChannels) {
  struct Case {
    const char *definition;
    const char *text;
    const char *valueText;
    const char *badChannel; // the channel of the warning, or null
  };
  // The definition decides whether alpha counts. With three channels a fourth part is dropped
  // without a warning, even when it is "x"; with four channels a missing fourth part becomes 255
  // and an unreadable one becomes 0 with a warning. Fewer than three or more than four parts leave
  // the old value, silently. A bad channel becomes 0 while the others are still taken: "1,,3"
  // gives "1,0,3".
  const Case cases[] = {
      {"C = color(5,5,5)", "1,2", "5,5,5", nullptr},
      {"C = color(5,5,5)", "1,2,3,4,5", "5,5,5", nullptr},
      {"C = color(5,5,5)", "", "5,5,5", nullptr},
      {"C = color(5,5,5)", "1,2,x", "1,2,0", "blue"},
      {"C = color(5,5,5)", "x,2,3", "0,2,3", "red"},
      {"C = color(5,5,5)", "1,,3", "1,0,3", "green"},
      {"C = color(5,5,5)", " 10, 20 ,30", "10,20,30", nullptr},
      {"C = color(5,5,5)", "10,20,30,40", "10,20,30", nullptr},
      {"C = color(5,5,5)", "10,20,30,x", "10,20,30", nullptr},
      {"C = color(5,5,5,5)", "10,20,30,40", "10,20,30,40", nullptr},
      {"C = color(5,5,5,5)", "10,20,30", "10,20,30,255", nullptr},
      {"C = color(5,5,5,5)", "10,20,30,x", "10,20,30,0", "alpha"},
      {"C = color(#01020304)", "10,20,30,40", "10,20,30,40", nullptr},
  };
  for (const Case &test : cases) {
    SCOPED_TRACE(std::string(test.definition) + " <- " + test.text);
    ParameterRow made(test.definition);
    QSignalSpy spy(made.parameter(), &AbstractParameter::valueChanged);
    // The capture starts after the parameter is made, so the comparison sees only what setValue
    // writes.
    vamo_test::output_capture capture;
    made.parameter()->setValue(test.text);
    EXPECT_EQ(made.parameter()->valueText(), QString(test.valueText));
    const std::string expectedLog =
        test.badChannel ? ParamsTest::logLine("warning", QString("ColorParameter::setValue(\"%1\"): bad %2 channel")
                                                             .arg(test.text, test.badChannel))
                        : std::string();
    EXPECT_EQ(capture.text(), expectedLog);
    // setValue changes the value without announcing it; the dialog test further down covers the
    // case that does announce.
    EXPECT_EQ(spy.count(), 0);
    made.parameter()->restoreDefault();
    // A second parameter from the same definition supplies the expected default, so the table
    // needs no column for it: #01020304 comes back as "1,2,3,4".
    EXPECT_EQ(made.parameter()->valueText(), ParameterRow(test.definition).parameter()->valueText());
  }
}

TEST(ColorParameter, SetValueBeforeTheRowExists) {
  ParameterRow made("C = color(1,2,3)", false);
  // With no row there is no button to repaint. The value has to be kept, and the swatch that
  // addToGrid builds later must show it instead of the default 1,2,3.
  made.parameter()->setValue("4,5,6");
  EXPECT_EQ(made.parameter()->valueText(), QString("4,5,6"));
  made.parameter()->addToGrid(made.holder(), 0);
  const QSize size = made.find<QPushButton>()->iconSize();
  EXPECT_EQ(made.find<QPushButton>()->icon().pixmap(size).toImage().pixelColor(size.width() / 2, size.height() / 2),
            QColor(4, 5, 6));
}

// The two colours of the checkerboard seen through `color`.
bool near(const QColor &a, const QColor &b) {
  // Blending rounds, so each channel may differ by 2. Green over a light square is 204 * 127 / 255
  // = 101.6, for which both 101 and 102 have to pass.
  return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 &&
         std::abs(a.blue() - b.blue()) <= 2;
}

// The search covers the whole grabbed button, frame included, because where the squares fall
// depends on the size of the swatch. One matching pixel is enough.
bool grabbedImageHolds(const QImage &image, const QColor &color) {
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (near(image.pixelColor(x, y), color)) return true;
  return false;
}

TEST(ColorParameter, SwatchWithAlphaShowsTheCheckerboard) {
  // Red at alpha 128 over the light (204) and dark (153) squares:
  // 128 + 204 * 127 / 255 and 128 + 153 * 127 / 255 for red,
  // 204 * 127 / 255 and 153 * 127 / 255 for green and blue.
  const QColor overLight(230, 102, 102), overDark(204, 76, 76);
  struct Case {
    const char *definition;
    bool checkerboard;
  };
  // The same half-transparent red is given once in hexadecimal and once as numbers; the opaque red
  // is the counter-example.
  const Case cases[] = {{"C = color(#ff000080)", true}, {"C = color(255,0,0,128)", true}, {"C = color(255,0,0)", false}};
  for (const Case &test : cases) {
    SCOPED_TRACE(test.definition);
    ParameterRow made(test.definition);
    made.holder()->show();
    const QImage image = made.find<QPushButton>()->grab().toImage();
    EXPECT_EQ(grabbedImageHolds(image, overLight), test.checkerboard);
    EXPECT_EQ(grabbedImageHolds(image, overDark), test.checkerboard);
    // Pure red may appear only without alpha. Blended pixels keep green and blue at about 76 or
    // 102, far outside the tolerance around 0.
    EXPECT_EQ(grabbedImageHolds(image, QColor(255, 0, 0)), !test.checkerboard);
  }
}

TEST(ColorParameter, DialogAcceptedSetsTheColourAndCancelledChangesNothing) {
  struct Case {
    const char *definition;
    bool accept;
    bool alphaOption;
    const char *valueText;
    // The number of valueChanged signals expected from one click.
    int announced;
  };
  const Case cases[] = {
      {"C = color(10,20,30)", true, false, "40,50,60", 1},
      {"C = color(10,20,30,40)", true, true, "40,50,60,70", 1},
      {"C = color(10,20,30)", false, false, "10,20,30", 0},
      {"C = color(10,20,30,40)", false, true, "10,20,30,40", 0},
      // Without announcements the colour still changes.
      {"C = _color(10,20,30)", true, false, "40,50,60", 0},
  };
  for (const Case &test : cases) {
    SCOPED_TRACE(std::string(test.definition) + (test.accept ? " accepted" : " cancelled"));
    ParameterRow made(test.definition);
    QSignalSpy spy(made.parameter(), &AbstractParameter::valueChanged);
    QString title;
    // `native` starts as true, the opposite of what is expected, so the check after the click
    // fails if the dialog was never seen.
    bool alpha = false, native = true;
    QColor initial;
    // The action has to be registered before the click, since click() does not return until the
    // dialog has closed. For the same reason the locals captured by reference are still alive when
    // it runs.
    ParamsTest::whenModalOpens([&](QWidget *modal) {
      QColorDialog *dialog = qobject_cast<QColorDialog *>(modal);
      // ASSERT_NE leaves only the lambda, not the test, and needs the lambda to return void.
      ASSERT_NE(dialog, nullptr);
      title = dialog->windowTitle();
      alpha = dialog->testOption(QColorDialog::ShowAlphaChannel);
      native = !dialog->testOption(QColorDialog::DontUseNativeDialog);
      initial = dialog->currentColor();
      if (test.accept) {
        // Alpha 70 is set in each accepted case. A colour defined without alpha must drop it and
        // end as "40,50,60", the other as "40,50,60,70".
        dialog->setCurrentColor(QColor(40, 50, 60, 70));
        dialog->accept();
      } else {
        dialog->reject();
      }
    });
    made.find<QPushButton>()->click();
    EXPECT_EQ(title, QString("Select color"));
    EXPECT_EQ(alpha, test.alphaOption);
    EXPECT_FALSE(native);
    const QString start = ParameterRow(test.definition).parameter()->valueText();
    // Only the first three parts are compared: "10,20,30,40" is cut to "10,20,30", as alpha is not
    // part of the text built from the dialog's colour.
    EXPECT_EQ(QString("%1,%2,%3").arg(initial.red()).arg(initial.green()).arg(initial.blue()), start.section(',', 0, 2));
    EXPECT_EQ(made.parameter()->valueText(), QString(test.valueText));
    EXPECT_EQ(spy.count(), test.announced);
  }
}

TEST(ColorParameter, NativeDialogPreferenceIsReadFromTheSettings) {
  // This holds only while the key is absent. The settings are shared by the whole process, so a
  // test that stores the key has to take it out again.
  EXPECT_FALSE(DialogSettings::nativeColorDialogs());
  QSettings().setValue("Config/NativeColorDialogs", true);
  DialogSettings::readSettings(false);
  EXPECT_TRUE(DialogSettings::nativeColorDialogs());
  // Removing the key changes only the stored settings; the second readSettings is what brings the
  // value in use back to false for the tests that follow.
  QSettings().remove("Config/NativeColorDialogs");
  DialogSettings::readSettings(false);
  EXPECT_FALSE(DialogSettings::nativeColorDialogs());
}

} // namespace

} // namespace color_test
