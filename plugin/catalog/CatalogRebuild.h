// The pieces of a catalogue rebuild that do not need the window: choosing
// the command text when no update source gave one, relinking faves whose
// filter was renamed in letter case only, and importing the faves file of
// the older plug-in. GUI thread only.
#ifndef VAMO_PLUGIN_CATALOGREBUILD_H
#define VAMO_PLUGIN_CATALOGREBUILD_H

#include <QByteArray>
#include <QString>

#include "plugin/catalog/FaveStore.h"
#include "plugin/catalog/FilterCatalog.h"

class CatalogRebuild {
public:
  // `assembled` when it is not empty; else the update file of this library
  // version in the configuration folder when it can be read; else the
  // embedded library with its final NUL turned into a line feed.
  static QByteArray commandTextOrFallback(const QByteArray &assembled);
  // The update file read by the fallback ("" without a configuration folder).
  static QString fallbackUpdatePath();

  // A filter name cased as older versions wrote it: lower case, except
  // runs of capitals and digits, "<digit>d ", "B&amp;W", " Lab", "[Lab",
  // " YCbCr", "[YCbCr" and a final capital after a space; the first
  // character upper case.
  static QString legacyCasedName(const QString &name);
  // MD5 (lower-case hexadecimal) of the legacy-cased name, the command and
  // the preview command, each in the local 8-bit encoding.
  static QString legacyHash(const FilterRecord &filter);
  // Links each fave whose filter is not in the catalogue to the first
  // filter whose legacy hash is the fave's original hash, and logs it;
  // returns how many faves were relinked.
  static int relinkFaves(FaveStore &faves, const FilterCatalog &catalogue);

  // Adds the faves of the older plug-in's line file at `path` to `faves`
  // (a fave of the same hash is replaced); errors go to the log. False
  // when the file cannot be opened.
  static bool importOlderFaves(FaveStore &faves, const QString &path);
};

#endif
