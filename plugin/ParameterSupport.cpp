// Steps shared by the parameter classes.
#include "plugin/ParameterSupport.h"

#include <QGridLayout>
#include <QObject>
#include <QPalette>
#include <QSlider>
#include <QWidget>

#include "plugin/DialogSettings.h"
#include "plugin/FilterTextTranslator.h"
#include "plugin/MarkupStripper.h"

namespace ParameterSupport {

// Small helpers for the parameter rows: they clean up definition texts, find and build row
// widgets, and delay change notifications with a timer whose id the caller keeps.
QString plainLabel(const QString &text) {
  return MarkupStripper::plainText(FilterTextTranslator::translate(text), false);
}

QString withoutQuotes(const QString &text) {
  QString result = text;
  // The two ends are tested independently, and a lone quote is gone after the first test, leaving
  // an empty text.
  if (result.startsWith(QChar('"'))) result.remove(0, 1);
  if (result.endsWith(QChar('"'))) result.chop(1);
  return result;
}

QGridLayout *gridOf(QWidget *holder) { return holder ? qobject_cast<QGridLayout *>(holder->layout()) : nullptr; }

QSlider *makeSlider(QWidget *holder) {
  QSlider *slider = new QSlider(Qt::Horizontal, holder);
  slider->setMinimumWidth(60);
  if (DialogSettings::darkTheme()) {
    QPalette palette = slider->palette();
    palette.setColor(QPalette::Button, QColor(100, 100, 100));
    palette.setColor(QPalette::Highlight, QColor(130, 130, 130));
    slider->setPalette(palette);
  }
  return slider;
}

void restartSettlingTimer(QObject *owner, int &timerId, bool typing) {
  if (timerId) owner->killTimer(timerId);
  // While typing no timer is left running, so the owner gets no timer event from here; otherwise a
  // further change within 300 ms starts the wait anew.
  timerId = typing ? 0 : owner->startTimer(300, Qt::CoarseTimer);
}

} // namespace ParameterSupport
