// Rebuilding a filter's argument string.
#include "plugin/ArgumentString.h"

QString quoteAndJoinArguments(const QStringList &values, const QString &quotedFlags) {
  // The equal sizes let one index serve both sequences in the loop.
  if (values.isEmpty() || values.size() != quotedFlags.size()) return QString();
  QString result;
  for (int i = 0; i < values.size(); ++i) {
    if (i) result += QChar(',');
    // Flags "10" with values a and b give "a",b with no space added.
    if (quotedFlags.at(i) == QChar('1'))
      result += QChar('"') + values.at(i) + QChar('"');
    else
      result += values.at(i);
  }
  return result;
}
