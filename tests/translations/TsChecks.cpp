// Placeholders, mnemonics and tags of interface texts.
#include "TsChecks.h"

#include <QRegularExpression>

namespace {

// Takes the first capture group of each match, repeats included, so a pattern passed here needs a
// group 1.
QStringList sortedMatches(const QRegularExpression &pattern, const QString &text, bool lowerCase) {
  QStringList found;
  auto it = pattern.globalMatch(text);
  while (it.hasNext()) {
    const QRegularExpressionMatch match = it.next();
    found << (lowerCase ? match.captured(1).toLower() : match.captured(1));
  }
  // Sorting drops the order of appearance, so a translation may reorder its text: "%2 of %1" and
  // "%1 of %2" give equal lists.
  found.sort();
  return found;
}

} // namespace

QStringList placeholders(const QString &text) {
  static const QRegularExpression pattern(QStringLiteral("(%L?[0-9]{1,2})"));
  return sortedMatches(pattern, text, false);
}

int mnemonicCount(const QString &text) {
  static const QRegularExpression entity(QStringLiteral("^&(#x?[0-9A-Fa-f]+|[A-Za-z]+);"));
  int count = 0;
  for (int i = 0; i < text.size(); ++i) {
    if (text[i] != QLatin1Char('&')) continue;
    if (i + 1 < text.size() && text[i + 1] == QLatin1Char('&')) {
      ++i; // a literal ampersand
      continue;
    }
    const QRegularExpressionMatch match = entity.match(text.mid(i));
    if (match.hasMatch()) {
      // The loop's own ++i makes the last step: for "&nbsp;", six characters long, i moves on by 5
      // to the ';'.
      i += match.capturedLength() - 1;
      continue;
    }
    ++count;
  }
  return count;
}

QStringList tagNames(const QString &text) {
  static const QRegularExpression pattern(QStringLiteral("<\\s*(/?\\s*[A-Za-z][A-Za-z0-9]*)"));
  QStringList names = sortedMatches(pattern, text, true);
  for (QString &name : names) name.remove(QLatin1Char(' '));
  // Removing spaces can break the order: "/ b" sorts before "/a", but "/b" after it.
  names.sort();
  return names;
}

QStringList markupDifferences(const QString &source, const QString &translation) {
  QStringList differences;
  // Both lists go into one arg() call, which fills the markers in a single pass; with chained
  // calls a %2 in the source's list would itself be replaced.
  if (placeholders(source) != placeholders(translation))
    differences << QStringLiteral("placeholders %1 became %2")
                       .arg(placeholders(source).join(QLatin1Char(' ')), placeholders(translation).join(QLatin1Char(' ')));
  if (mnemonicCount(source) != mnemonicCount(translation))
    differences << QStringLiteral("%1 mnemonic(s) became %2").arg(mnemonicCount(source)).arg(mnemonicCount(translation));
  if (tagNames(source) != tagNames(translation))
    differences << QStringLiteral("tags %1 became %2")
                       .arg(tagNames(source).join(QLatin1Char(' ')), tagNames(translation).join(QLatin1Char(' ')));
  return differences;
}
