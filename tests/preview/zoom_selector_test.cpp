// The zoom selector: its levels, the texts it displays in two locales and
// the level it selects, typed entries, the levels under each constraint
// and the states of its buttons.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>

#include "PreviewTestUtil.h"
#include "plugin/preview/ZoomLevelSelector.h"

namespace zoom_selector_test {

namespace {

// The default locale for one scope.
class DefaultLocale {
public:
  // The member is initialised before the constructor body runs, so QLocale() still copies the old
  // default; reading it after setDefault would save the new locale and the destructor would
  // restore nothing.
  explicit DefaultLocale(const QLocale &locale) : previous(QLocale()) { QLocale::setDefault(locale); }
  ~DefaultLocale() { QLocale::setDefault(previous); }

private:
  QLocale previous;
};

// Looks the combo up by object name anywhere below the selector. findChild gives null when nothing
// matches and the callers dereference the result unchecked, so renaming the child crashes these
// tests instead of failing them.
QComboBox *combo(ZoomLevelSelector &selector) { return selector.findChild<QComboBox *>("comboBox"); }
QToolButton *button(ZoomLevelSelector &selector, const char *name) {
  return selector.findChild<QToolButton *>(name);
}

// The texts come in list order, so comparisons with this list also check the order of the levels.
QStringList items(ZoomLevelSelector &selector) {
  QStringList list;
  for (int i = 0; i < combo(selector)->count(); ++i) list << combo(selector)->itemText(i);
  return list;
}

// Types a text into the combo's edit and presses Return.
void type(ZoomLevelSelector &selector, const QString &text) {
  // Key events take the path of a real user: the validator sees each character, which
  // QLineEdit::setText would bypass, and Return is only reported by the edit when the validator
  // accepts the finished text.
  QLineEdit *edit = combo(selector)->lineEdit();
  edit->clear();
  QTest::keyClicks(edit, text);
  QTest::keyClick(edit, Qt::Key_Return);
}

TEST(ZoomLevelSelector, LevelsUnderEachConstraint) {
  ZoomLevelSelector selector;
  EXPECT_EQ(items(selector), (QStringList{"4000 %", "3000 %", "2000 %", "1000 %", "800 %", "400 %", "200 %",
                                          "150 %", "100 %", "66.7 %", "50 %", "25 %", "12.5 %"}));
  // Drops the four levels under 100 % and leaves nine.
  selector.restrictLevels(ZoomConstraint::NotBelowOne);
  EXPECT_EQ(items(selector), (QStringList{"4000 %", "3000 %", "2000 %", "1000 %", "800 %", "400 %", "200 %",
                                          "150 %", "100 %"}));
  EXPECT_TRUE(selector.isEnabled());
  // Going from the shortened list back to 13 entries shows that the list is built anew for each
  // constraint, not cut down further; Fixed differs from Free in disabling the selector.
  selector.restrictLevels(ZoomConstraint::Fixed);
  EXPECT_EQ(items(selector).size(), 13);
  EXPECT_FALSE(selector.isEnabled());
}

// The edit's text and the selected level are separate results: 0.125 is written "12.50 %" while
// the entry it selects reads "12.5 %".
struct DisplayCase {
  double zoom;
  const char *english;
  const char *german;
  const char *selected;
};

TEST(ZoomLevelSelector, DisplayWritesTheUsersLocaleAndSelectsTheNearestLevel) {
  // The nearest level is the one with the smallest difference in percent: 33.3 lies 8.3 from 25
  // and 16.7 from 50, so 25 % is selected; 250 lies 50 from 200 and 150 from 400, so 200 % is.
  const DisplayCase cases[] = {
      {1.5, "150 %", "150 %", "150 %"},
      {0.5, "50 %", "50 %", "50 %"},
      {0.125, "12.50 %", "12,50 %", "12.5 %"},
      {0.333, "33.30 %", "33,30 %", "25 %"},
      {1.0 / 3, "33.33 %", "33,33 %", "25 %"},
      {2.5, "250 %", "250 %", "200 %"},
      {40.0, "4000 %", "4000 %", "4000 %"},
  };
  for (const bool german : {false, true}) {
    // Declared before the selector, so the locale is in force when the selector is built and is
    // restored only after its destruction.
    DefaultLocale locale(german ? QLocale(QLocale::German, QLocale::Germany) : QLocale(QLocale::English));
    ZoomLevelSelector selector;
    QSignalSpy spy(&selector, &ZoomLevelSelector::valueChanged);
    for (const DisplayCase &c : cases) {
      SCOPED_TRACE(c.zoom);
      SCOPED_TRACE(german ? "German" : "English");
      selector.display(c.zoom);
      // In an editable combo currentText() is the edit's text, which need not be an entry of the
      // list.
      EXPECT_EQ(combo(selector)->currentText(), QString(german ? c.german : c.english));
      EXPECT_EQ(combo(selector)->itemText(combo(selector)->currentIndex()), QString(c.selected));
      // The text shown reads back as the zoom, to two decimals of a percent.
      EXPECT_NEAR(selector.comboZoom(), c.zoom, 0.00005);
    }
    // One spy covers the whole table: display() emits nothing, even when it moves the selection to
    // another level.
    EXPECT_EQ(spy.count(), 0);
  }
}

TEST(ZoomLevelSelector, RestrictLevelsKeepsTheZoomShownInTheUsersLocale) {
  DefaultLocale locale(QLocale(QLocale::German, QLocale::Germany));
  ZoomLevelSelector selector;
  // A zoom that is no level makes the check meaningful: after the list is rebuilt the text must
  // still be the zoom, not the selected entry "25 %".
  selector.display(0.333);
  selector.restrictLevels(ZoomConstraint::Free);
  EXPECT_EQ(combo(selector)->currentText(), QString("33,30 %"));
  // A level chosen from the list is read in the C locale's writing.
  QSignalSpy spy(&selector, &ZoomLevelSelector::valueChanged);
  // The entry keeps its dot under the German locale, and the value comes from that text: 66.7
  // gives 0.667, not two thirds.
  combo(selector)->setCurrentIndex(items(selector).indexOf("66.7 %"));
  ASSERT_EQ(spy.count(), 1);
  EXPECT_DOUBLE_EQ(spy.at(0).at(0).toDouble(), 0.667);
}

TEST(ZoomLevelSelector, RestrictToNotBelowOneRaisesTheZoomShown) {
  ZoomLevelSelector selector;
  selector.display(0.5);
  // Created after display(), so the count at the end concerns the constraint alone: raising 50 %
  // to 100 % changes the text without a signal.
  QSignalSpy spy(&selector, &ZoomLevelSelector::valueChanged);
  selector.restrictLevels(ZoomConstraint::NotBelowOne);
  EXPECT_EQ(items(selector).last(), QString("100 %"));
  EXPECT_EQ(combo(selector)->currentText(), QString("100 %"));
  EXPECT_EQ(spy.count(), 0);
}

TEST(ZoomLevelSelector, TypedEntries) {
  struct Case {
    const char *name;
    ZoomConstraint constraint;
    const char *typed;
    const char *shown;
    // A factor, not a percentage: typing 250 emits 2.5.
    double emitted;
  };
  const Case cases[] = {
      {"number", ZoomConstraint::Free, "250", "250 %", 2.5},
      {"number and percent sign", ZoomConstraint::Free, "250%", "250 %", 2.5},
      {"number, blank and percent sign", ZoomConstraint::Free, "37.5 %", "37.5 %", 0.375},
      {"below 100 under NotBelowOne", ZoomConstraint::NotBelowOne, "50", "100 %", 1.0},
      {"above 100 under NotBelowOne", ZoomConstraint::NotBelowOne, "120", "120 %", 1.2},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ZoomLevelSelector selector;
    selector.restrictLevels(c.constraint);
    // Starts from 200 %, which no case types, so each entry is a real change.
    selector.display(2.0);
    QSignalSpy spy(&selector, &ZoomLevelSelector::valueChanged);
    type(selector, c.typed);
    EXPECT_EQ(combo(selector)->currentText(), QString(c.shown));
    // A text that names a level also moves the combo to that level, which
    // repeats the value.
    ASSERT_GE(spy.count(), 1);
    // Each emission is checked, not just the last, so a typed 50 under NotBelowOne must not send
    // 0.5 before the corrected 1.0.
    for (const QList<QVariant> &call : spy) EXPECT_DOUBLE_EQ(call.at(0).toDouble(), c.emitted);
  }
}

TEST(ZoomLevelSelector, ValidatorRefusesWhatIsNoZoom) {
  ZoomLevelSelector selector;
  const QValidator *validator = combo(selector)->validator();
  ASSERT_NE(validator, nullptr);
  struct Case {
    const char *text;
    QValidator::State state;
  };
  // Three decimals pass and a fourth is refused. 5000, above the top level of 4000 %, is
  // Intermediate: it can stand in the edit but is not accepted as an entry.
  const Case cases[] = {
      {"250", QValidator::Acceptable},    {"250 %", QValidator::Acceptable}, {"250%", QValidator::Acceptable},
      {"12.125", QValidator::Acceptable}, {"12.1255", QValidator::Invalid},  {"abc", QValidator::Invalid},
      {"5000", QValidator::Intermediate}, {"1e3", QValidator::Invalid},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    // validate() takes text and position by non-const reference and may rewrite them, hence the
    // local copies and the check that the text is unchanged.
    QString text = c.text;
    int pos = text.size();
    EXPECT_EQ(validator->validate(text, pos), c.state);
    EXPECT_EQ(text, QString(c.text));
  }
}

TEST(ZoomLevelSelector, ButtonStates) {
  // Shared by the cases and declared first, so it outlives each selector that points to it.
  PreviewTest::Preview preview(QSize(500, 500), QSize(1000, 1000)); // whole image at zoom 0.5
  struct Case {
    const char *name;
    ZoomConstraint constraint;
    bool wholeImage;
    double zoom;
    bool zoomIn, zoomOut;
  };
  const Case cases[] = {
      {"free, part of the image", ZoomConstraint::Free, false, 2.0, true, true},
      {"free at forty", ZoomConstraint::Free, false, 40.0, false, true},
      {"free, whole image", ZoomConstraint::Free, true, 0.5, true, false},
      {"not below one at one", ZoomConstraint::NotBelowOne, false, 1.0, true, false},
      {"not below one above one", ZoomConstraint::NotBelowOne, false, 1.5, true, true},
      {"not below one, whole image", ZoomConstraint::NotBelowOne, true, 3.0, true, false},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    ZoomLevelSelector selector;
    selector.setPreviewWidget(preview.get());
    // The preview keeps its view from the previous case, so each case sets it again. At zoom 3 the
    // 1000-pixel image spans 3000 pixels in a 500-pixel widget, so only part shows. Zoom out
    // depends on this as well as on the displayed zoom: the last case shows 3.0 and still has it
    // disabled.
    if (c.wholeImage)
      preview->zoomFullImage();
    else
      preview->setZoomLevel(3.0);
    selector.restrictLevels(c.constraint);
    selector.display(c.zoom);
    EXPECT_EQ(button(selector, "tbZoomIn")->isEnabled(), c.zoomIn);
    EXPECT_EQ(button(selector, "tbZoomOut")->isEnabled(), c.zoomOut);
  }
  // This selector has no preview widget; its buttons are off because a disabled parent disables
  // its children in Qt.
  ZoomLevelSelector selector;
  selector.restrictLevels(ZoomConstraint::Fixed);
  selector.display(2.0);
  EXPECT_FALSE(selector.isEnabled());
  EXPECT_FALSE(button(selector, "tbZoomOut")->isEnabled());
  EXPECT_FALSE(button(selector, "tbZoomIn")->isEnabled()); // disabled with the selector
}

TEST(ZoomLevelSelector, ButtonsAndWarning) {
  ZoomLevelSelector selector;
  QSignalSpy in(&selector, &ZoomLevelSelector::zoomIn);
  QSignalSpy out(&selector, &ZoomLevelSelector::zoomOut);
  QSignalSpy reset(&selector, &ZoomLevelSelector::zoomReset);
  // At 200 % neither end of the range is reached, so both zoom buttons are enabled; click() does
  // nothing on a disabled button.
  selector.display(2.0);
  button(selector, "tbZoomIn")->click();
  button(selector, "tbZoomOut")->click();
  button(selector, "tbZoomReset")->click();
  button(selector, "tbZoomReset")->click();
  EXPECT_EQ(in.count(), 1);
  EXPECT_EQ(out.count(), 1);
  EXPECT_EQ(reset.count(), 2);
  EXPECT_EQ(button(selector, "tbZoomIn")->toolTip(), QString("Zoom in"));
  EXPECT_EQ(button(selector, "tbZoomOut")->toolTip(), QString("Zoom out"));
  EXPECT_EQ(button(selector, "tbZoomReset")->toolTip(), QString("Reset zoom"));
  EXPECT_FALSE(button(selector, "tbZoomIn")->icon().isNull());

  QLabel *warning = selector.findChild<QLabel *>("labelWarning");
  // Stops the test here if the label is missing, since the lines below dereference it.
  ASSERT_NE(warning, nullptr);
  EXPECT_TRUE(warning->toolTip().isEmpty());
  selector.showWarning(true);
  EXPECT_EQ(warning->toolTip(), QString("Warning: Preview may be inaccurate (zoom factor has been modified)"));
  EXPECT_FALSE(warning->pixmap(Qt::ReturnByValue).isNull());
  // The tooltip goes with the warning, so hovering over the label shows no stale text.
  selector.showWarning(false);
  EXPECT_TRUE(warning->toolTip().isEmpty());
}

} // namespace

} // namespace zoom_selector_test
