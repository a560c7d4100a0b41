// The interface languages of the plug-in, the language in force and the
// installation of its translations.
#ifndef VAMO_PLUGIN_LANGUAGETABLE_H
#define VAMO_PLUGIN_LANGUAGETABLE_H

#include <QMap>
#include <QString>
#include <QStringList>

class LanguageTable {
public:
  // Code -> native name of every language offered, ordered by code.
  static const QMap<QString, QString> &nativeNames();
  // The language in force: the setting "Config/LanguageCode" when it is a
  // code of the table, else the system's language, else "en".
  static QString configuredCode();
  // The code of the system's first interface language, or empty.
  static QString systemCode();
  // The code for a list of interface languages (first entry only; Chinese
  // of Taiwan and Hong Kong give "zh_tw"), or empty.
  static QString codeForUiLanguages(const QStringList &languages);
  // Installs the interface and filter-text translators of the language in
  // force; nothing for English. Needs the application object.
  static void loadTranslations();
};

#endif
