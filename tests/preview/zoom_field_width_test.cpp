// The zoom selector's field shows every zoom text whole, also at the
// selector's smallest size: fractions with two decimals and the large fit
// zooms of tiny images.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QLocale>
#include <QTest>

#include "plugin/preview/ZoomLevelSelector.h"

namespace zoom_field_width_test {

namespace {

struct ZoomText {
  double zoom;
  const char *text;
};

class ZoomFieldWidth : public ::testing::TestWithParam<ZoomText> {};

// Whether the edit's whole text lies inside it: with the cursor at the
// end, the text's start is not scrolled out on the left.
bool showsWholeText(QLineEdit *edit) {
  edit->setCursorPosition(edit->text().size());
  edit->repaint();
  const int end = edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
  const int width = edit->fontMetrics().horizontalAdvance(edit->text());
  const QRect inside = edit->contentsRect();
  return end - width >= inside.left() && end <= inside.right();
}

TEST_P(ZoomFieldWidth, ShowsTheWholeText) {
  QLocale::setDefault(QLocale::c());
  ZoomLevelSelector selector;
  selector.show();
  selector.resize(selector.minimumSizeHint());
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&selector));
  selector.display(GetParam().zoom);
  QLineEdit *edit = selector.findChild<QComboBox *>(QStringLiteral("comboBox"))->lineEdit();
  ASSERT_EQ(edit->text(), QString::fromLatin1(GetParam().text));
  EXPECT_TRUE(showsWholeText(edit)) << "edit " << edit->width() << " px for "
                                    << edit->fontMetrics().horizontalAdvance(edit->text()) << " px of text";
}

INSTANTIATE_TEST_SUITE_P(Texts, ZoomFieldWidth,
                         ::testing::Values(ZoomText{0.8311, "83.11 %"}, ZoomText{121.75, "12175 %"},
                                           ZoomText{0.6667, "66.67 %"}, ZoomText{40.0, "4000 %"},
                                           ZoomText{1234.56, "123456 %"}));

} // namespace

} // namespace zoom_field_width_test
