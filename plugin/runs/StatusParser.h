// The status protocol: after a run, the interpreter's status text may carry
// new parameter values, each framed by the bytes 0x18 and 0x19 and
// optionally followed by a visibility suffix "_0", "_1" or "_2" (with an
// optional sign in the values form).
#ifndef VAMO_PLUGIN_STATUSPARSER_H
#define VAMO_PLUGIN_STATUSPARSER_H

#include <QList>
#include <QString>
#include <QStringList>

// The framed values, with the interpreter's internal bytes turned back into
// '$', '{', '}', ',' and '"'; empty when the text is not a framed sequence.
QStringList parseStatusValues(const QString &status);

// One visibility state per value (-1 without suffix, else 0, 1 or 2);
// empty when the text is not a framed sequence or any suffix is malformed.
QList<int> parseStatusVisibilities(const QString &status);

#endif
