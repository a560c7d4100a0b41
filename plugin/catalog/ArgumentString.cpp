// Quoting and rebuilding a filter's argument string.
#include "plugin/catalog/ArgumentString.h"

QString quotedArgument(const QString &value) {
  QString result;
  result.reserve(value.size() + 2);
  result += QChar('"');
  int backslashes = 0;
  for (const QChar c : value) {
    if (c == QChar('\\')) {
      ++backslashes;
      continue;
    }
    // A run of backslashes is doubled only where it would otherwise
    // escape the quote that follows it.
    result += QString(c == QChar('"') ? 2 * backslashes + 1 : backslashes, QChar('\\'));
    backslashes = 0;
    result += c;
  }
  result += QString(2 * backslashes, QChar('\\'));
  result += QChar('"');
  return result;
}

QString quoteAndJoinArguments(const QStringList &values, const QString &quotedFlags) {
  if (values.isEmpty() || values.size() != quotedFlags.size()) return QString();
  QString result;
  for (int i = 0; i < values.size(); ++i) {
    if (i) result += QChar(',');
    result += quotedFlags.at(i) == QChar('1') ? quotedArgument(values.at(i)) : values.at(i);
  }
  return result;
}
