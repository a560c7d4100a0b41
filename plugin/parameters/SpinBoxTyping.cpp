// Typing keys of the numeric spin boxes.
#include "plugin/parameters/SpinBoxTyping.h"

#include <QKeyEvent>

#include "plugin/settings/DialogSettings.h"

// Judges a key press by the text it produces, except for Backspace and Delete, which are tested by
// key code first because they give no digit or sign.
bool isTypingKey(const QKeyEvent *event, bool withDecimalPoint) {
  if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) return true;
  const QString text = event->text();
  // Arrow keys, for example, give no text.
  if (text.isEmpty()) return false;
  if (text.size() == 1) {
    const QChar c = text.at(0);
    if ((c >= QChar('0') && c <= QChar('9')) || (c.unicode() > 127 && c.isDigit())) return true;
  }
  return text == DialogSettings::negativeSign() || text == DialogSettings::groupSeparator() ||
         (withDecimalPoint && text == DialogSettings::decimalPoint());
}
