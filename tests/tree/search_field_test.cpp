// The search field: its form, the validator, the action's icons and the
// relayed text changes.
#include <QAction>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <gtest/gtest.h>

#include "plugin/settings/IconProvider.h"
#include "plugin/tree/SearchFieldWidget.h"

namespace search_field_test {

namespace {

// The icon the action shows, as an image (icons are compared by look).
QImage shownIcon(const SearchFieldWidget &field) { return field.action->icon().pixmap(16, 16).toImage(); }
QImage iconImage(const QIcon &icon) { return icon.pixmap(16, 16).toImage(); }

} // namespace

TEST(SearchFieldTest, FormTextsAndFocusProxy) {
  SearchFieldWidget field;
  EXPECT_EQ(field.objectName(), "SearchFieldWidget");
  EXPECT_EQ(field.layout->objectName(), "horizontalLayout_2");
  EXPECT_EQ(field.layout->spacing(), 0);
  EXPECT_EQ(field.layout->contentsMargins(), QMargins(0, 0, 0, 0));
  EXPECT_EQ(field.windowTitle(), "Frame");
  EXPECT_EQ(field.sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
  EXPECT_EQ(field.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
  EXPECT_EQ(field.lineEdit->placeholderText(), "Search");
  // The platform's Find key here is Ctrl+F.
  EXPECT_EQ(field.lineEdit->toolTip(), "Search in filters list (Ctrl+F)");
  EXPECT_EQ(field.focusProxy(), field.lineEdit);
  EXPECT_TRUE(field.lineEdit->actions().contains(field.action));
  EXPECT_TRUE(field.showsFindIcon);
  EXPECT_FALSE(field.findIcon.isNull());
  EXPECT_FALSE(field.clearIcon.isNull());
  EXPECT_EQ(iconImage(field.findIcon), iconImage(IconProvider::themeIcon("edit-find")));
  EXPECT_EQ(iconImage(field.clearIcon), iconImage(IconProvider::themeIcon("edit-clear")));
}

// The keys arrive one at a time, so the validator judges every intermediate text. For "//x" the
// first slash is refused and the text stays empty, so the second slash is again in first place and
// is refused too, leaving "x". In " /" the space comes first and the slash stays.
TEST(SearchFieldTest, LeadingSlashIsRefused) {
  struct Case {
    const char *typed;
    const char *text;
  };
  const std::vector<Case> cases = {
      {"/", ""}, {"//x", "x"}, {"a/b", "a/b"}, {" /", " /"}, {"blur", "blur"}, {"a/", "a/"},
  };
  for (const Case &c : cases) {
    SearchFieldWidget field;
    QTest::keyClicks(field.lineEdit, c.typed);
    EXPECT_EQ(field.lineEdit->text().toStdString(), c.text) << c.typed;
  }
}

TEST(SearchFieldTest, EveryKeystrokeIsRelayedOnceAndTheIconsSwitch) {
  SearchFieldWidget field;
  QSignalSpy spy(&field, &SearchFieldWidget::textChanged);
  const QImage find = iconImage(field.findIcon), clear = iconImage(field.clearIcon);
  // If both icons rendered alike, the comparisons below could not tell one state from the other,
  // so the test stops here.
  ASSERT_NE(find, clear);
  EXPECT_EQ(shownIcon(field), find);

  // The text is already empty, so clearing it changes nothing and no signal may follow.
  field.action->trigger(); // nothing to clear
  EXPECT_EQ(spy.count(), 0);

  // Four characters, the space included, give four signals, each carrying the whole text so far.
  QTest::keyClicks(field.lineEdit, "ab c");
  ASSERT_EQ(spy.count(), 4);
  EXPECT_EQ(spy[0][0].toString(), "a");
  EXPECT_EQ(spy[3][0].toString(), "ab c");
  EXPECT_FALSE(field.showsFindIcon);
  EXPECT_EQ(shownIcon(field), clear);

  // This leaves "ab ", which is not empty, so the clear icon has to stay.
  QTest::keyClick(field.lineEdit, Qt::Key_Backspace);
  EXPECT_EQ(spy.count(), 5);
  EXPECT_EQ(shownIcon(field), clear);

  // Clearing is one change however long the text was, so the count goes from 5 to 6.
  field.action->trigger();
  ASSERT_EQ(spy.count(), 6);
  EXPECT_EQ(spy[5][0].toString(), "");
  EXPECT_TRUE(field.showsFindIcon);
  EXPECT_EQ(shownIcon(field), find);

  // The typed letter is the seventh signal and clear() the eighth.
  QTest::keyClicks(field.lineEdit, "x");
  field.clear();
  EXPECT_EQ(spy.count(), 8);
  EXPECT_EQ(field.lineEdit->text(), "");
  EXPECT_EQ(shownIcon(field), find);
}

} // namespace search_field_test
