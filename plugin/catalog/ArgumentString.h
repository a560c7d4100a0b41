// Quoted values of a filter's argument string, and the argument string
// rebuilt from plain values and one quoting flag per value, for runs
// without the parameter widgets.
#ifndef VAMO_PLUGIN_ARGUMENTSTRING_H
#define VAMO_PLUGIN_ARGUMENTSTRING_H

#include <QString>
#include <QStringList>

// The value between double quotes, written so that it stays one argument
// of the command line: each '"' becomes '\"', and a run of backslashes
// directly before a '"' or at the end of the value is doubled. Every
// quoted parameter value goes through this one function.
QString quotedArgument(const QString &value);

// The values joined by ",", each value whose flag is '1' quoted by
// quotedArgument; a null text when the list is empty or its length
// differs from the flags'.
QString quoteAndJoinArguments(const QStringList &values, const QString &quotedFlags);

#endif
