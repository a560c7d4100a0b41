// The numeric spin boxes: decimals, texts in the C and a German default
// locale, the typing state and the cached size hints.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDoubleSpinBox>
#include <QKeyEvent>
#include <QSpinBox>
#include <QTest>

#include "ParamsTestUtil.h"
#include "plugin/parameters/CustomDoubleSpinBox.h"
#include "plugin/parameters/CustomSpinBox.h"

namespace spinbox_test {

namespace {

TEST(CustomDoubleSpinBox, DecimalsFollowTheIntegerDigitsOfTheRange) {
  struct Case {
    float minimum, maximum;
    int decimals;
  };
  const Case cases[] = {{0, 1, 4},        {0, 100, 2},   {-1000, 1000, 2}, {0, 9.6f, 3},   {0, 10, 3},
                        {-9.4f, 0.5f, 4}, {-99, 0, 3},   {0, 1e6f, 2},     {0.5f, 0.5f, 4}};
  for (const Case &test : cases) {
    CustomDoubleSpinBox box(nullptr, test.minimum, test.maximum);
    EXPECT_EQ(box.decimals(), test.decimals) << test.minimum << ".." << test.maximum;
    EXPECT_FLOAT_EQ(float(box.minimum()), test.minimum);
    EXPECT_FLOAT_EQ(float(box.maximum()), test.maximum);
  }
}

struct TextCase {
  float minimum, maximum;
  double value;
  const char *cText;
  const char *germanText;
};

// Short form with 5 significant digits; values that would need an
// exponent are written in fixed notation, trailing zeros removed only when
// the default locale's decimal point is the point.
const TextCase doubleTexts[] = {
    {0, 1, 0.25, "0.25", "0.25"},
    {0, 10000, 1234.5678, "1234.6", "1234.6"},
    {0, 1e6f, 123456.7, "123456.7", "123456.70"},
    {0, 1e6f, 100000, "100000", "100000.00"},
    {0, 1e6f, 123456, "123456", "123456.00"},
    {-1e6f, 0, -123456.7, "-123456.7", "-123456.70"},
    {0, 1, 0.00001, "0", "0"},
    {0, 1, 0.5, "0.5", "0.5"},
};

// The flag only selects the column of expected texts; the caller must have set the matching
// default locale before. For example, 123456.7 would need an exponent with five digits, so it is
// written with the two decimals of its range as 123456.70, and the zero goes only where the locale
// uses a point. 0.00001 is already rounded to 0 by the four decimals of 0..1.
void expectDoubleTexts(bool german) {
  for (const TextCase &test : doubleTexts) {
    CustomDoubleSpinBox box(nullptr, test.minimum, test.maximum);
    box.setValue(test.value);
    EXPECT_EQ(box.text(), QString(german ? test.germanText : test.cText)) << test.value;
  }
}

TEST(CustomDoubleSpinBox, TextsInTheCLocale) { expectDoubleTexts(false); }

TEST(CustomDoubleSpinBox, TextsInAGermanLocale) {
  // Named, so that it lives until the end of the test; a temporary would be destroyed before the
  // boxes are made.
  ParamsTest::DefaultLocale german(QLocale(QLocale::German, QLocale::Germany));
  expectDoubleTexts(true);
}

TEST(CustomDoubleSpinBox, ReadsItsOwnTextsBackInAGermanLocale) {
  // The box writes a point where the locale writes a comma: ending an edit
  // must not read 1234.5 as 12345.
  ParamsTest::DefaultLocale german(QLocale(QLocale::German, QLocale::Germany));
  for (double value : {1234.5, 0.25, 123456.7, -2.5}) {
    CustomDoubleSpinBox box(nullptr, -1e6f, 1e6f);
    box.setValue(value);
    // Return makes the box read its own text again, which is the step where a point taken for a
    // group separator would change the value.
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(box.value(), value);
  }
  struct Typed {
    const char *text;
    double value;
  };
  // Typed with the locale's comma, or with the point the box shows.
  const Typed typed[] = {{"0,75", 0.75}, {"0.75", 0.75}, {"1234,5", 1234.5}, {"12", 12}};
  for (const Typed &test : typed) {
    CustomDoubleSpinBox box(nullptr, 0, 10000);
    // Selects the shown value so that the typed text replaces it instead of being inserted into
    // it.
    box.selectAll();
    QTest::keyClicks(&box, test.text);
    QTest::keyClick(&box, Qt::Key_Return);
    EXPECT_DOUBLE_EQ(box.value(), test.value) << test.text;
  }
}

TEST(CustomSpinBox, TextsHaveNoGroupSeparator) {
  ParamsTest::DefaultLocale german(QLocale(QLocale::German, QLocale::Germany));
  CustomSpinBox box(nullptr, -100000, 10000000);
  for (int value : {-1234, 1234567, 0}) {
    box.setValue(value);
    // QString::number never groups digits, while the German locale would write 1234567 as
    // 1.234.567.
    EXPECT_EQ(box.text(), QString::number(value));
  }
}

struct KeyCase {
  int key;
  QString text;
  bool typingInInt;
  bool typingInDouble;
};

void expectTypingKeys(const std::vector<KeyCase> &cases) {
  for (const KeyCase &test : cases) {
    SCOPED_TRACE(test.text.toStdString() + " key " + std::to_string(test.key));
    // New boxes for each case, because the typing state lasts until Return and would carry over
    // from one key to the next.
    CustomSpinBox intBox(nullptr, -100, 100);
    CustomDoubleSpinBox doubleBox(nullptr, -100, 100);
    for (QAbstractSpinBox *box : {static_cast<QAbstractSpinBox *>(&intBox), static_cast<QAbstractSpinBox *>(&doubleBox)}) {
      // Built by hand and sent directly, so that key and text can be combined freely, such as
      // Key_5 with the text "55", and reach the box before sendEvent returns.
      QKeyEvent press(QEvent::KeyPress, test.key, Qt::NoModifier, test.text);
      QCoreApplication::sendEvent(box, &press);
    }
    EXPECT_EQ(intBox.typingInProgress(), test.typingInInt);
    EXPECT_EQ(doubleBox.typingInProgress(), test.typingInDouble);
  }
}

// Characters are judged by the text of the event, and only a single one counts, so "55" starts
// nothing. Backspace and Delete go by what they do: Delete starts typing although its text is
// empty. The decimal point counts only in the box that has decimals.
TEST(SpinBoxTyping, EditingKeysStartTyping) {
  expectTypingKeys({
      {Qt::Key_5, "5", true, true},
      {Qt::Key_0, "0", true, true},
      {Qt::Key_unknown, QString(QChar(0x0663)), true, true}, // Arabic-Indic three
      {Qt::Key_unknown, QString(QChar(0xFF17)), true, true}, // full-width seven
      {Qt::Key_unknown, QString(QChar(0x00B2)), false, false}, // superscript two: no decimal digit
      {Qt::Key_Minus, "-", true, true},
      {Qt::Key_Comma, ",", true, true},   // the C locale's group separator
      {Qt::Key_Period, ".", false, true}, // its decimal point
      {Qt::Key_A, "a", false, false},
      {Qt::Key_Backspace, "\b", true, true},
      {Qt::Key_Delete, "", true, true},
      {Qt::Key_Up, "", false, false},
      {Qt::Key_Left, "", false, false},
      {Qt::Key_5, "55", false, false},
  });
}

// The mirror image of the C locale: the point now counts in both boxes and the comma only in the
// one with decimals.
TEST(SpinBoxTyping, LocaleCharactersAreTheDefaultLocales) {
  ParamsTest::DefaultLocale german(QLocale(QLocale::German, QLocale::Germany));
  expectTypingKeys({
      {Qt::Key_Period, ".", true, true}, // group separator
      {Qt::Key_Comma, ",", false, true}, // decimal point
      {Qt::Key_Minus, "-", true, true},
  });
}

TEST(SpinBoxTyping, ReturnEndsTypingAndArrowsDoNot) {
  CustomDoubleSpinBox box(nullptr, 0, 100);
  QTest::keyClick(&box, Qt::Key_5);
  EXPECT_TRUE(box.typingInProgress());
  // Up changes the value but leaves the typing state alone in either direction; only Return ends
  // it here. Setting a value from code does not start it again.
  QTest::keyClick(&box, Qt::Key_Up);
  EXPECT_TRUE(box.typingInProgress());
  QTest::keyClick(&box, Qt::Key_Return);
  EXPECT_FALSE(box.typingInProgress());
  box.setValue(7);
  EXPECT_FALSE(box.typingInProgress());
}

TEST(SpinBoxSizeHints, AreThoseOfAStandardBoxOfTheRange) {
  CustomSpinBox intBox(nullptr, -5, 123456);
  QSpinBox standardInt;
  standardInt.setRange(-5, 123456);
  intBox.setValue(7);
  // Changing the range afterwards must not change the hints: they stay those of the range given to
  // the constructor, here -5..123456, and do not shrink to fit 0..1.
  intBox.setRange(0, 1);
  EXPECT_EQ(intBox.sizeHint(), standardInt.sizeHint());
  EXPECT_EQ(intBox.minimumSizeHint(), standardInt.minimumSizeHint());

  CustomDoubleSpinBox doubleBox(nullptr, 0, 1);
  QDoubleSpinBox standardDouble;
  standardDouble.setRange(0, 1);
  // A custom box for 0..1 has four decimals, so the standard box needs the same number to come out
  // equally wide. The later range up to 1e9 must not widen the custom one.
  standardDouble.setDecimals(4);
  doubleBox.setRange(0, 1e9);
  EXPECT_EQ(doubleBox.sizeHint(), standardDouble.sizeHint());
  EXPECT_EQ(doubleBox.minimumSizeHint(), standardDouble.minimumSizeHint());
  EXPECT_EQ(intBox.sizePolicy().horizontalPolicy(), QSizePolicy::Preferred);
  EXPECT_EQ(intBox.sizePolicy().verticalPolicy(), QSizePolicy::Fixed);
}

} // namespace

} // namespace spinbox_test
