// The window's keys, pressed on the active window: copy, update, search,
// preview, close and escape; and the tooltips that name the keys in the
// order of a right-to-left language.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QTranslator>
#include <QtTest/QTest>

#include "MainWindowTestUtil.h"
#include "plugin/window/ProgressInfoWidget.h"
#include "plugin/tree/SearchFieldWidget.h"

namespace keys_test {

using namespace WindowTest;

class KeysTest : public WindowFixture {
protected:
  void SetUp() override {
    // No manual update over the network when the update button is clicked.
    open(shownKeys({{"Config/RefreshInternetUpdate", false}}), true);
    // The focus somewhere inside the window, not in the search field.
    window->form->pbApply->setFocus();
  }
};

// Hebrew for the two texts whose tooltips carry key names.
class RightToLeftTranslation : public QTranslator {
public:
  bool isEmpty() const override { return false; }
  QString translate(const char *context, const char *sourceText, const char *, int) const override {
    if (QByteArray(context) != "MainWindow")
      return QString();
    if (QByteArray(sourceText) == "Copy V'AMO command to clipboard")
      return QString::fromUtf8("\xD7\x94\xD7\xA2\xD7\xAA\xD7\xA7 \xD7\xA4\xD7\xA7\xD7\x95\xD7\x93\xD7\x94");
    if (QByteArray(sourceText) == "Update filters")
      return QString::fromUtf8("\xD7\xA2\xD7\x93\xD7\x9B\xD7\x9F \xD7\x9E\xD7\xA1\xD7\xA0\xD7\xA0\xD7\x99\xD7\x9D");
    return QString();
  }
};

TEST_F(KeysTest, KeysClickTheirButtons) {
  struct Case {
    const char *name;
    QKeySequence keys;
    QAbstractButton *button;
  };
  const Case cases[] = {
      {"copy", QKeySequence(QKeySequence::Copy), window->form->tbCopyCommand},
      {"F5", QKeySequence(QStringLiteral("F5")), window->form->tbUpdateFilters},
      {"Ctrl+R", QKeySequence(QStringLiteral("Ctrl+R")), window->form->tbUpdateFilters},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.name);
    QSignalSpy clicks(c.button, &QAbstractButton::clicked);
    QTest::keySequence(window.get(), c.keys);
    // The button is pressed for 100 ms before the click.
    EXPECT_TRUE(c.button->isDown());
    EXPECT_EQ(clicks.count(), 0);
    EXPECT_TRUE(clicks.wait(5000));
    EXPECT_EQ(clicks.count(), 1);
    // An update click disables its button until the update ends.
    c.button->setEnabled(true);
    window->form->pbApply->setFocus();
  }
}

TEST_F(KeysTest, SearchKeysFocusTheSearchField) {
  for (const QKeySequence &keys : {QKeySequence(QKeySequence::Find), QKeySequence(QStringLiteral("/"))}) {
    SCOPED_TRACE(keys.toString().toStdString());
    window->form->pbApply->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), window->form->pbApply);
    QTest::keySequence(window.get(), keys);
    EXPECT_EQ(QApplication::focusWidget(), window->form->searchField->lineEdit);
    // The key only moves the focus; it types nothing.
    EXPECT_TRUE(window->form->searchField->lineEdit->text().isEmpty());
  }
}

TEST_F(KeysTest, CtrlPTogglesThePreviewBox) {
  QCheckBox *box = window->form->cbPreview;
  const bool before = box->isChecked();
  QTest::keySequence(window.get(), QKeySequence(QStringLiteral("Ctrl+P")));
  EXPECT_NE(box->isChecked(), before);
  QTest::keySequence(window.get(), QKeySequence(QStringLiteral("Ctrl+P")));
  EXPECT_EQ(box->isChecked(), before);
}

TEST_F(KeysTest, CloseKeyClosesTheWindow) {
  QTest::keySequence(window.get(), QKeySequence(QKeySequence::Close));
  EXPECT_FALSE(window->isVisible());
}

TEST_F(KeysTest, EscapeWithoutARunOnlyClearsTheSearch) {
  window->form->searchField->lineEdit->setText(QStringLiteral("blur"));
  window->form->pbApply->setFocus();
  QTest::keyClick(window.get(), Qt::Key_Escape);
  EXPECT_TRUE(window->form->searchField->lineEdit->text().isEmpty());
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->runEndAction, MainWindow::NoEndAction);
  EXPECT_TRUE(window->form->progressInfoWidget->isHidden());
}

TEST(RightToLeftTooltips, KeysComeFirstAndTheUpdatePairIsSwapped) {
  freshStart({{"Config/PreviewPosition", "Right"}});
  HostScene scene;
  RightToLeftTranslation translation;
  qApp->installTranslator(&translation);
  const auto window = makeWindow();
  qApp->removeTranslator(&translation);
  const QString copy = QString::fromUtf8("\xD7\x94\xD7\xA2\xD7\xAA\xD7\xA7 \xD7\xA4\xD7\xA7\xD7\x95\xD7\x93\xD7\x94");
  const QString update =
      QString::fromUtf8("\xD7\xA2\xD7\x93\xD7\x9B\xD7\x9F \xD7\x9E\xD7\xA1\xD7\xA0\xD7\xA0\xD7\x99\xD7\x9D");
  EXPECT_EQ(window->form->tbCopyCommand->toolTip(), "(Ctrl+C) " + copy);
  EXPECT_EQ(window->form->tbUpdateFilters->toolTip(), "(F5 / Ctrl+R) " + update);
}

} // namespace keys_test
