// Rebuilding a filter's argument string from plain values and one quoting
// flag per value, for runs without the parameter widgets.
#ifndef VAMO_PLUGIN_ARGUMENTSTRING_H
#define VAMO_PLUGIN_ARGUMENTSTRING_H

#include <QString>
#include <QStringList>

// The values joined by ",", each value whose flag is '1' in double quotes;
// a null text when the list is empty or its length differs from the flags'.
QString quoteAndJoinArguments(const QStringList &values, const QString &quotedFlags);

#endif
