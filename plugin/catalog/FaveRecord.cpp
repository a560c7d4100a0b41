// Fave names and identifiers.
#include "plugin/catalog/FaveRecord.h"

#include <QCryptographicHash>

#include "plugin/support/MarkupStripper.h"

void FaveRecord::setName(const QString &text) {
  name = text;
  plainName = MarkupStripper::plainText(text, true);
}

void FaveRecord::computeHashes() {
  QCryptographicHash digest(QCryptographicHash::Md5);
  // The prefix keeps this hash apart from originalHash even when name and originalName are equal;
  // the length 5 leaves out the closing NUL.
  digest.addData("FAVE/", 5);
  digest.addData(name.toUtf8());
  digest.addData(command.toUtf8());
  digest.addData(previewCommand.toUtf8());
  hash = QString::fromLatin1(digest.result().toHex());
  // Drops the bytes added so far, so that originalHash starts from nothing.
  digest.reset();
  digest.addData(originalName.toUtf8());
  digest.addData(command.toUtf8());
  digest.addData(previewCommand.toUtf8());
  originalHash = QString::fromLatin1(digest.result().toHex());
}
