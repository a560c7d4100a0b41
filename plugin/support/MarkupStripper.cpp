// Markup removal through one shared text document.
#include "plugin/support/MarkupStripper.h"

#include <QRegExp>
#include <QTextDocument>

#include "library/core/utils.h"

namespace {

QTextDocument &sharedDocument() {
  // Made on first use, once a GUI application exists; kept for the process.
  static QTextDocument *document = new QTextDocument;
  return *document;
}

bool holdsMarkup(const QString &text) {
  static const QRegExp patterns[] = {QRegExp(QStringLiteral("&[a-zA-Z]+;")),
                                     QRegExp(QStringLiteral("&#x?[0-9A-Fa-f]+;")),
                                     QRegExp(QStringLiteral("<[a-zA-Z]*>"))};
  for (const QRegExp &pattern : patterns)
    if (text.contains(pattern)) return true;
  return false;
}

} // namespace

QString MarkupStripper::plainText(const QString &text, bool alwaysParse) {
  if (!alwaysParse && !holdsMarkup(text)) return decodeEscapes(text);
  QTextDocument &document = sharedDocument();
  document.setHtml(text);
  return decodeEscapes(document.toPlainText());
}

QString MarkupStripper::decodeEscapes(const QString &text) {
  QByteArray bytes = text.toUtf8();
  kovo_library::kovo::unescape(bytes.data());
  return QString::fromUtf8(bytes.constData());
}
