// Steps shared by the parameter classes.
#ifndef VAMO_PLUGIN_PARAMETERSUPPORT_H
#define VAMO_PLUGIN_PARAMETERSUPPORT_H

#include <QString>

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

// The grid layout of the widget that holds the parameter rows, or null.
QGridLayout *gridOf(QWidget *holder);

// A horizontal slider of a parameter row, child of `holder`, at least 60
// pixels wide, in the dark theme's colours when that is on.
QSlider *makeSlider(QWidget *holder);

// Kills the pending notification timer of `owner`, then, unless the user
// is typing, starts a new 300 ms coarse one. `timerId` is 0 when none runs.
void restartSettlingTimer(QObject *owner, int &timerId, bool typing);

} // namespace ParameterSupport

#endif
