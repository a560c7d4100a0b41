// Translation of texts that come from the command library.
#include "plugin/catalog/FilterTextTranslator.h"

QString FilterTextTranslator::translate(const QString &text) {
  const QByteArray source = text.toUtf8();
  return tr(source.constData());
}
