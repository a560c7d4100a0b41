// Steps shared by the parameter classes.
#ifndef VAMO_PLUGIN_PARAMETERSUPPORT_H
#define VAMO_PLUGIN_PARAMETERSUPPORT_H

#include <QColor>
#include <QPixmap>
#include <QString>

class QAbstractButton;
class QGridLayout;
class QObject;
class QSlider;
class QWidget;

namespace ParameterSupport {

// A name or item from a definition as the user sees it: translated as a
// filter text, then made plain (markup parsed only when it holds some).
QString plainLabel(const QString &text);

// The text without one leading and one trailing double quote.
QString withoutQuotes(const QString &text);

// The text without its first and last characters when it both begins and
// ends with a double quote (at least two characters), else unchanged.
QString withoutEnclosingQuotes(const QString &text);

// The grid layout of the widget that holds the parameter rows, or null.
QGridLayout *gridOf(QWidget *holder);

// A horizontal slider of a parameter row, child of `holder`, at least 60
// pixels wide, in the dark theme's colours when that is on.
QSlider *makeSlider(QWidget *holder);

// Kills the pending notification timer of `owner`, then, unless the user
// is typing, starts a new 300 ms coarse one. `timerId` is 0 when none runs.
void restartSettlingTimer(QObject *owner, int &timerId, bool typing);

// The size of a colour swatch: the bounding rectangle of "CLR" in the
// widget's font.
QSize swatchSize(const QWidget *widget);

// A swatch of `size` filled with `color` and outlined in black up to its
// last row and column; the checkerboard behind it shows through a colour
// with alpha when `checkerboard` is true.
QPixmap paintSwatch(const QSize &size, const QColor &color, bool checkerboard);

// `text` elided at its end to the button's usable width: its contents
// rectangle less 10 pixels, in its font.
QString elidedForButton(const QAbstractButton *button, const QString &text);

} // namespace ParameterSupport

#endif
