// The faves of the filter window, by hash and walked in hash order, and
// their file "vamo_qt_faves.json" in the configuration folder (with the
// line file "vamo_qt_faves" of an earlier version still read when the JSON
// file is missing). GUI thread only.
#ifndef VAMO_PLUGIN_FAVESTORE_H
#define VAMO_PLUGIN_FAVESTORE_H

#include <QMap>
#include <QString>

#include "plugin/catalog/FaveRecord.h"

class FaveStore : public QMap<QString, FaveRecord> {
public:
  // `name`, or, when a fave of the store bears exactly that name, the base
  // name (without a trailing "(n)") followed by " (n)" with n one above the
  // highest number used with that base (a plain base name counting as 1).
  // The fave being named must not be in the store.
  static QString disambiguateName(const FaveStore &store, const QString &name);
  // Adds the faves of the file (or of the line file) to `store`.
  static void load(FaveStore &store);
  // Writes `store` to the faves file; on success removes the line file and
  // its ".bak" copy when the last load read every line of it, and otherwise
  // keeps the line file (as that ".bak" copy when there is none). An empty store first keeps the
  // old file as ".bak" (unless such a copy exists); a file that the last
  // load could not read is always kept as ".bak" before it is replaced.
  static void save(const FaveStore &store);
  // The faves file of the older plug-in (configuration folder + "gimp_faves").
  static QString olderPluginFavesPath();

private:
  static void loadJson(FaveStore &store, const QString &path);
  static void loadLines(FaveStore &store, const QString &path);
  static void removeLineFile(const QString &folder);
};

#endif
