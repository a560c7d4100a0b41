// The float parameters' spin box.
#include "plugin/parameters/CustomDoubleSpinBox.h"

#include <algorithm>

#include <QKeyEvent>
#include <QLocale>

#include "plugin/parameters/SpinBoxTyping.h"

namespace {

// Digits of x written without decimals (rounded), a minus sign not counted.
int integerDigits(float x) {
  // Rounding can add a digit: 99.6 is written "100" and counts three. The sign is dropped below,
  // so -50 counts two.
  QString text = QString::number(double(x), 'f', 0);
  if (text.startsWith(QChar('-'))) text.remove(0, 1);
  return text.size();
}

} // namespace

CustomDoubleSpinBox::CustomDoubleSpinBox(QWidget *parent, float minimum, float maximum)
    : QDoubleSpinBox(parent), sizeHintCache(-1, -1), minimumSizeHintCache(-1, -1) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  // A range of 0 to 1 gets 4 decimals, 0 to 100 gets 2, and 0 to 100000 also gets 2 through the
  // lower limit. This precedes setRange, which rounds the bounds to the decimals in force.
  setDecimals(std::max(2, 5 - std::max(integerDigits(minimum), integerDigits(maximum))));
  setRange(double(minimum), double(maximum));
  // The hints are measured once on a plain box, which writes its texts with all decimals, rather
  // than on this one with its shortened texts.
  QDoubleSpinBox *standard = new QDoubleSpinBox(this);
  standard->hide();
  standard->setRange(double(minimum), double(maximum));
  standard->setDecimals(decimals());
  sizeHintCache = standard->sizeHint();
  minimumSizeHintCache = standard->minimumSizeHint();
  delete standard;
  connect(this, &QAbstractSpinBox::editingFinished, this, [this]() { typing = false; });
}

void CustomDoubleSpinBox::keyPressEvent(QKeyEvent *event) {
  // Set before the base class handles the key, since that can emit valueChanged, whose receiver
  // FloatParameter asks typingInProgress at once.
  if (isTypingKey(event, true)) typing = true;
  QDoubleSpinBox::keyPressEvent(event);
}

QString CustomDoubleSpinBox::textFromValue(double value) const {
  // Five significant digits: 0.5 stays "0.5" and 12345.6 becomes "12346". From 100000 up, or for
  // very small values, this form turns to an exponent, "1e+05", and the text is written again with
  // fixed decimals.
  QString text = QString::number(value, 'g', 5);
  if (!text.contains(QChar('e')) && !text.contains(QChar('E'))) return text;
  text = QString::number(value, 'f', decimals());
  if (text.contains(QLocale().decimalPoint())) {
    while (text.endsWith(QChar('0'))) text.chop(1);
    if (text.endsWith(QLocale().decimalPoint())) text.chop(1);
  }
  return text;
}

QString CustomDoubleSpinBox::withLocalePoint(const QString &text) const {
  const QChar point = locale().decimalPoint();
  // With a comma as the locale's decimal point, "1.5" becomes "1,5", while "1.234,5" already has
  // its comma and is left alone.
  if (point == QChar('.') || text.contains(point)) return text;
  QString result = text;
  result.replace(QChar('.'), point);
  return result;
}

QValidator::State CustomDoubleSpinBox::validate(QString &text, int &position) const {
  // The base class checks a copy, so the replaced point does not show up in the text being edited.
  QString copy = withLocalePoint(text);
  return QDoubleSpinBox::validate(copy, position);
}

double CustomDoubleSpinBox::valueFromText(const QString &text) const {
  return QDoubleSpinBox::valueFromText(withLocalePoint(text));
}
