// Steps shared by the parameter classes.
#include "plugin/parameters/ParameterSupport.h"

#include <QAbstractButton>
#include <QFontMetrics>
#include <QGridLayout>
#include <QPainter>
#include <QObject>
#include <QPalette>
#include <QSlider>
#include <QWidget>

#include "plugin/settings/DialogSettings.h"
#include "plugin/catalog/FilterTextTranslator.h"
#include "plugin/support/MarkupStripper.h"

namespace ParameterSupport {

// Helpers that the parameter classes use to clean texts from definitions, build their row widgets
// and delay notifications. They keep no state of their own: a timer's id, for example, stays with
// the caller, which passes it by reference.
QString plainLabel(const QString &text) {
  return MarkupStripper::plainText(FilterTextTranslator::translate(text), false);
}

// Each end is treated on its own, so an unpaired quote is removed too: "abc with only the opening
// quote gives abc, and a lone quote gives an empty text.
QString withoutQuotes(const QString &text) {
  QString result = text;
  if (result.startsWith(QChar('"'))) result.remove(0, 1);
  if (result.endsWith(QChar('"'))) result.chop(1);
  return result;
}

QString withoutEnclosingQuotes(const QString &text) {
  // The size test keeps a lone quote, which both starts and ends the text, from counting as a
  // pair.
  if (text.size() >= 2 && text.startsWith(QChar('"')) && text.endsWith(QChar('"'))) return text.mid(1, text.size() - 2);
  return text;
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
  // Restarting on every change makes the timer fire 300 ms after the last one. It repeats, so the
  // owner's timerEvent must kill it and set the id to 0.
  if (timerId) owner->killTimer(timerId);
  timerId = typing ? 0 : owner->startTimer(300, Qt::CoarseTimer);
}

QSize swatchSize(const QWidget *widget) {
  return QFontMetrics(widget->font()).boundingRect(QStringLiteral("CLR")).size();
}

QPixmap paintSwatch(const QSize &size, const QColor &color, bool checkerboard) {
  QPixmap swatch(size);
  // A new pixmap has undefined contents until it is filled.
  swatch.fill(Qt::transparent);
  QPainter painter(&swatch);
  if (checkerboard) painter.drawImage(0, 0, QImage(QStringLiteral(":resources/transparency.png")));
  painter.setBrush(QBrush(color, Qt::SolidPattern));
  painter.setPen(QPen(QBrush(Qt::black), 1));
  // The one pixel pen reaches one pixel beyond the rectangle's size: for a width of 20 the
  // rectangle is 19 wide and the outline covers columns 0 to 19.
  painter.drawRect(QRect(QPoint(0, 0), QPoint(size.width() - 2, size.height() - 2)));
  return swatch;
}

QString elidedForButton(const QAbstractButton *button, const QString &text) {
  return QFontMetrics(button->font()).elidedText(text, Qt::ElideRight, button->contentsRect().width() - 10);
}

} // namespace ParameterSupport
