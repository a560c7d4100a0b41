// The two parsers of the status protocol.
#include "plugin/runs/StatusParser.h"

#include <QRegularExpression>

QStringList parseStatusValues(const QString &status) {
  QStringList values;
  if (status.isEmpty()) return values;
  // The capture drops only the outermost frame: the first 0x18 and the last 0x19 with its suffix.
  // The frames between values stay in it for the split.
  static const QRegularExpression whole(QStringLiteral("\\A\\x{18}(.*)\\x{19}(_[012][+*-]?)?\\z"),
                                        QRegularExpression::DotMatchesEverythingOption);
  static const QRegularExpression separator(QStringLiteral("\\x{19}(_[012][+*-]?)?\\x{18}"));
  const QRegularExpressionMatch match = whole.match(status);
  if (!match.hasMatch()) return values;
  // For <18>5<19>_1<18>red<19> the capture is 5<19>_1<18>red, which splits into "5" and "red".
  const QStringList parts = match.captured(1).split(separator);
  for (const QString &part : parts) {
    QByteArray bytes = part.toUtf8();
    // Replacing single bytes cannot damage UTF-8 text, because every byte of a multi-byte
    // character is 0x80 or above.
    for (char &c : bytes) {
      switch (c) {
      case 0x17: c = '$'; break;
      case 0x18: c = '{'; break;
      case 0x19: c = '}'; break;
      case 0x1A: c = ','; break;
      case 0x1C: c = '"'; break;
      default: break;
      }
    }
    const int nul = bytes.indexOf('\0');
    if (nul >= 0) bytes.truncate(nul);
    values.append(QString::fromUtf8(bytes));
  }
  return values;
}

QList<int> parseStatusVisibilities(const QString &status) {
  QList<int> states;
  if (status.isEmpty()) return states;
  // No sign is accepted here, so a text ending in "_2+" yields values from parseStatusValues() but
  // an empty list from this function.
  static const QRegularExpression whole(QStringLiteral("\\A\\x{18}.*\\x{19}(_[012])?\\z"),
                                        QRegularExpression::DotMatchesEverythingOption);
  if (!whole.match(status).hasMatch()) return states;
  const QByteArray bytes = status.toUtf8();
  const int n = bytes.size();
  for (int i = 0; i < n; ++i) {
    if (bytes[i] != 0x19) continue;
    if (n - i - 1 >= 2 && bytes[i + 1] == '_') {
      const char digit = bytes[i + 2];
      if (digit < '0' || digit > '2') return QList<int>();
      // A suffix must be followed by the next opening byte or the end. Otherwise the whole list is
      // dropped, never returned in part.
      if (i + 3 < n && bytes[i + 3] != 0x18) return QList<int>();
      states.append(digit - '0');
      // Skips the underscore and the digit, so that the loop goes on at the next opening byte.
      i += 2;
    } else {
      if (i + 1 < n && bytes[i + 1] != 0x18) return QList<int>();
      states.append(-1);
    }
  }
  return states;
}
