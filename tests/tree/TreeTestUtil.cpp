// Shared steps of the tree tests.
#include "TreeTestUtil.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTextDocument>
#include <gtest/gtest.h>

#include "plugin/support/PluginIdentity.h"
#include "tests/common/output_capture.h"

namespace TreeTest {

// Supplies the tree tests with records, files and a log capture that need no real catalogue.
// filter() builds a record and fave() derives a fave from it, both ending with the hashes because
// these depend on the fields set before. The words known to translate() are repeated in
// translated(), which fills the records' translated texts; the two must change together, or
// records and translator would disagree.
QString FilterTextTranslation::translate(const char *context, const char *sourceText, const char *, int) const {
  // A null string means "no translation" to Qt, which then goes on to other translators and at
  // last to the source text.
  if (QByteArray(context) != "FilterTextTranslator") return QString();
  const QString source = QString::fromUtf8(sourceText);
  if (source == QLatin1String("Colors")) return QStringLiteral("Farben");
  if (source == QLatin1String("Sharpen")) return QStringLiteral("Schärfen");
  return QString();
}

QString freshConfigFolder() {
  const QString folder = configFolder(true);
  EXPECT_FALSE(folder.isEmpty());
  QDir dir(folder);
  // QFile::remove() fails on a folder, which is then removed with its contents. Hidden entries are
  // listed too, so none survives into the next test.
  for (const QString &name : dir.entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden))
    if (!QFile::remove(folder + name)) QDir(folder + name).removeRecursively();
  return folder;
}

QByteArray readFile(const QString &path) {
  QFile file(path);
  // The marker keeps a file that cannot be opened apart from an empty one.
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeFile(const QString &path, const QByteArray &data) {
  QFile file(path);
  // A failure leaves only this function; the calling test runs on.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  file.write(data);
}

std::string capturedLog(const std::function<void()> &action) {
  vamo_test::output_capture capture;
  action();
  return capture.text();
}

QString md5(const QString &text) {
  return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

namespace {

QString plain(const QString &html) {
  QTextDocument document;
  document.setHtml(html);
  return document.toPlainText();
}

QString translated(const QString &text) {
  if (text == QLatin1String("Colors")) return QStringLiteral("Farben");
  if (text == QLatin1String("Sharpen")) return QStringLiteral("Schärfen");
  return text;
}

} // namespace

FilterRecord filter(const QString &name, const QStringList &path, const QString &command) {
  FilterRecord record;
  // "!Sharpen" sets the flag and is stored as "Sharpen", so the hash below is taken without the
  // mark.
  record.warningFlag = name.startsWith(QLatin1Char('!'));
  record.name = record.warningFlag ? name.mid(1) : name;
  record.plainName = plain(record.name);
  record.translatedName = plain(translated(record.name));
  record.path = path;
  for (const QString &folder : path) {
    // The plain path keeps a folder's "!" and the translated one drops it: "!Colors" gives
    // "!Colors" here and "Farben" below.
    record.plainPath << plain(folder);
    record.translatedPath << plain(translated(folder.startsWith(QLatin1Char('!')) ? folder.mid(1) : folder));
  }
  record.command = command;
  record.previewCommand = command + QStringLiteral("_preview");
  record.parameterText = QStringLiteral("Amount = float(1,0,2)\n");
  record.hash = md5(record.name + record.command + record.previewCommand);
  return record;
}

FaveRecord fave(const QString &name, const FilterRecord &source) {
  FaveRecord record;
  record.setName(name);
  record.originalName = source.name;
  record.command = source.command;
  record.previewCommand = source.previewCommand;
  record.values = QStringList{QStringLiteral("1.5")};
  record.visibilityStates = {0};
  record.computeHashes();
  return record;
}

QStringList rowTexts(const QStandardItem *parent) {
  QStringList texts;
  for (int row = 0; row < parent->rowCount(); ++row) texts << parent->child(row, 0)->text();
  return texts;
}

} // namespace TreeTest
