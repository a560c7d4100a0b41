// Command-text fallbacks, fave relinking and the import of older faves.
#include "plugin/catalog/CatalogRebuild.h"

#include <map>

#include <QCryptographicHash>
#include <QFile>
#include <QRegExp>

#include "plugin/support/EngineBridge.h"
#include "plugin/support/MarkupStripper.h"
#include "plugin/support/PluginIdentity.h"
#include "plugin/support/PluginLog.h"

namespace {

// The version number of the command library that this plug-in carries.
const int libraryVersion = 298;

// Adds the matches of `pattern` in `name` to `pieces` (a later piece at the
// same position replaces an earlier one), each as `textOf` gives it.
template <typename TextOf>
void collectPieces(std::map<int, QString> &pieces, const QString &name, const QString &pattern, bool everyMatch,
                   TextOf textOf) {
  QRegExp expression(pattern, Qt::CaseSensitive, QRegExp::RegExp2);
  int from = 0;
  for (;;) {
    const int at = expression.indexIn(name, from);
    if (at < 0) return;
    pieces[at] = textOf(expression);
    if (!everyMatch) return;
    // Matching resumes after the whole match and at least one character on, so an empty match
    // cannot hold the loop at one position.
    from = at + qMax(1, expression.matchedLength());
  }
}

} // namespace

QString CatalogRebuild::fallbackUpdatePath() {
  // Without a configuration folder there is no such file (never a name
  // relative to the working folder).
  const QString folder = configFolder(false);
  // The file name follows the folder text directly, so that text must end with its own separator;
  // version 298 gives "update298.vamo".
  return folder.isEmpty() ? QString() : QStringLiteral("%1update%2.vamo").arg(folder).arg(libraryVersion);
}

QByteArray CatalogRebuild::commandTextOrFallback(const QByteArray &assembled) {
  if (!assembled.isEmpty()) return assembled;
  const QString path = fallbackUpdatePath();
  QFile update(path);
  if (!path.isEmpty() && update.open(QIODevice::ReadOnly)) return update.readAll();
  const kovo_library::Kovo<char> library = EngineBridge::embeddedLibraryText();
  QByteArray text(library.data, static_cast<int>(library.size()));
  if (!text.isEmpty()) text.back() = '\n';
  return text;
}

// The spellings to keep are collected by position first and laid over the lower-cased name
// afterwards. "Local 3D Effect B" gives "3D" at 6, which the second pattern replaces by "3d ", and
// " B" at 15; the result is "Local 3d effect B".
QString CatalogRebuild::legacyCasedName(const QString &name) {
  std::map<int, QString> pieces;
  const auto whole = [](const QRegExp &e) { return e.cap(0); };
  collectPieces(pieces, name, QStringLiteral("([A-Z0-9]{2,255})"), true, whole);
  collectPieces(pieces, name, QStringLiteral("([1-9])[dD] "), false,
                [](const QRegExp &e) { return e.cap(1) + QStringLiteral("d "); });
  collectPieces(pieces, name, QStringLiteral("(B&amp;W|[ \\[]Lab|[ \\[]YCbCr)"), true, whole);
  collectPieces(pieces, name, QStringLiteral(" ([A-Z])$"), false, whole);
  QString result = name.toLower();
  // A piece is as long as the match it came from, so replacing it does not move the later ones.
  // They go in from left to right, so where two overlap the later start wins: "12D X" has "12D" at
  // 0 and "2d " at 1 and becomes "12d X".
  for (const auto &piece : pieces) result.replace(piece.first, piece.second.size(), piece.second);
  if (!result.isEmpty()) result[0] = result[0].toUpper();
  return result;
}

// The fields go in the order that FaveRecord::computeHashes uses for originalHash; another order
// or a separator here would break the comparison in relinkFaves.
QString CatalogRebuild::legacyHash(const FilterRecord &filter) {
  QCryptographicHash digest(QCryptographicHash::Md5);
  digest.addData(legacyCasedName(filter.name).toLocal8Bit());
  digest.addData(filter.command.toLocal8Bit());
  digest.addData(filter.previewCommand.toLocal8Bit());
  return QString::fromLatin1(digest.result().toHex());
}

int CatalogRebuild::relinkFaves(FaveStore &faves, const FilterCatalog &catalogue) {
  // The hashes are gathered first because the relinking loop removes and inserts entries of
  // `faves`, which must not happen while it is being walked.
  QStringList unlinked;
  for (const FaveRecord &fave : faves)
    if (!catalogue.contains(fave.originalHash)) unlinked << fave.hash;
  if (unlinked.isEmpty()) return 0;
  // Computed once per filter, in catalogue order.
  QList<QPair<QString, const FilterRecord *>> legacy;
  for (const FilterRecord &filter : catalogue) legacy.append(qMakePair(legacyHash(filter), &filter));
  int relinked = 0;
  for (const QString &hash : unlinked) {
    FaveRecord fave = faves.value(hash);
    const FilterRecord *match = nullptr;
    for (const auto &entry : legacy)
      if (entry.first == fave.originalHash) {
        match = entry.second;
        break;
      }
    if (!match) {
      PluginLog::warning(QStringLiteral("Could not associate Fave '%1' to an existing filter").arg(fave.name));
      continue;
    }
    // The fave's own hash covers its name and commands but not originalName, so the fave returns
    // under the same key.
    faves.remove(hash);
    fave.originalHash = match->hash;
    fave.originalName = match->name;
    faves.insert(fave.hash, fave);
    PluginLog::log(QStringLiteral("Fave '%1' has been relinked to filter '%2'").arg(fave.name, match->name),
                   QStringLiteral("information"), false);
    ++relinked;
  }
  return relinked;
}

bool CatalogRebuild::importOlderFaves(FaveStore &faves, const QString &path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    PluginLog::error(QStringLiteral("Import failed. Cannot open ") + path);
    return false;
  }
  static const QRegExp gimpPrefix(QStringLiteral("^gimp_"));
  int lineNumber = 0;
  while (!file.atEnd()) {
    ++lineNumber;
    QByteArray bytes = file.readLine();
    const int nul = bytes.indexOf('\0');
    if (nul >= 0) bytes.truncate(nul);
    QString line = QString::fromUtf8(bytes).trimmed();
    // "{A}{B}{c}{d}{1}" becomes "A}{B}{c}{d}{1", which splits into four fields and one value.
    // Empty parts are kept so that the values after them keep their positions.
    line = line.mid(1, line.size() - 2);
    QStringList parts = line.split(QStringLiteral("}{"), Qt::KeepEmptyParts);
    // Decoding waits until after the split, since a decoded "}{" inside a value would otherwise be
    // taken for a field boundary.
    for (QString &part : parts) part.replace(QChar(24), QChar('{')).replace(QChar(25), QChar('}'));
    if (parts.size() < 4) {
      PluginLog::error(QStringLiteral("Import failed for fave at %1:%2").arg(file.fileName()).arg(lineNumber));
      continue;
    }
    FaveRecord fave;
    fave.name = parts[0];
    fave.plainName = MarkupStripper::plainText(fave.name, true);
    fave.originalName = parts[1];
    fave.command = QString(parts[2]).replace(gimpPrefix, QStringLiteral("fx_"));
    fave.previewCommand = QString(parts[3]).replace(gimpPrefix, QStringLiteral("fx_"));
    fave.values = parts.mid(4);
    // This must follow the prefix change, as both hashes cover the commands.
    fave.computeHashes();
    faves.insert(fave.hash, fave);
  }
  return true;
}
