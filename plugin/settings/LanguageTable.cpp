// Language table, language choice and translators.
#include "plugin/settings/LanguageTable.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QSettings>
#include <QTranslator>

// Built on the first call and kept until the process ends, so the reference stays valid. The codes
// are also the values of "Config/LanguageCode" and the names of the .qm files that
// loadTranslations opens, so the three must agree.
const QMap<QString, QString> &LanguageTable::nativeNames() {
  static const QMap<QString, QString> table = {
      {QStringLiteral("cs"), QString::fromUtf8("Čeština")},
      {QStringLiteral("de"), QString::fromUtf8("Deutsch")},
      {QStringLiteral("en"), QString::fromUtf8("English")},
      {QStringLiteral("es"), QString::fromUtf8("Español")},
      {QStringLiteral("fr"), QString::fromUtf8("Français")},
      {QStringLiteral("id"), QString::fromUtf8("bahasa Indonesia")},
      {QStringLiteral("it"), QString::fromUtf8("Italiano")},
      {QStringLiteral("ja"), QString::fromUtf8("日本語")},
      {QStringLiteral("nl"), QString::fromUtf8("Dutch")},
      {QStringLiteral("pl"), QString::fromUtf8("Język polski")},
      {QStringLiteral("pt"), QString::fromUtf8("Português")},
      {QStringLiteral("ru"), QString::fromUtf8("Русский")},
      {QStringLiteral("sv"), QString::fromUtf8("Svenska")},
      {QStringLiteral("ua"), QString::fromUtf8("Українська")},
      {QStringLiteral("zh"), QString::fromUtf8("简化字")},
      {QStringLiteral("zh_tw"), QString::fromUtf8("正體字/繁體字")},
  };
  return table;
}

QString LanguageTable::configuredCode() {
  const QString code = QSettings().value(QStringLiteral("Config/LanguageCode"), QString()).toString();
  // A stored code that the table lacks gives "en" at once; the system's language is tried only
  // when the setting is missing or empty.
  if (!code.isEmpty()) return nativeNames().contains(code) ? code : QStringLiteral("en");
  const QString system = systemCode();
  return system.isEmpty() ? QStringLiteral("en") : system;
}

QString LanguageTable::systemCode() { return codeForUiLanguages(QLocale::system().uiLanguages()); }

QString LanguageTable::codeForUiLanguages(const QStringList &languages) {
  if (languages.isEmpty()) return QString();
  const QString &first = languages.first();
  // Keeps what precedes the first hyphen: "pt-BR" gives "pt", and "de" stays whole.
  const QString language = first.section(QChar('-'), 0, 0);
  // The region is tested at the end of the entry, so "zh-TW" and "zh-Hant-TW" both give "zh_tw",
  // while "zh-CN" falls through to "zh".
  if (language == QLatin1String("zh") &&
      (first.endsWith(QLatin1String("TW")) || first.endsWith(QLatin1String("HK"))))
    return QStringLiteral("zh_tw");
  return nativeNames().contains(language) ? language : QString();
}

// The compiled interface translations live in the plug-in's static core
// library, whose resources are registered only on request.
static void registerTranslationResources() {
  static const bool registered = [] {
    Q_INIT_RESOURCE(vamo_translations);
    return true;
  }();
  (void)registered;
}

// Call it once, before any window is built, as runInteractive does: texts already fetched through
// tr() do not change by themselves, and another call would add further translators beside the
// first ones.
void LanguageTable::loadTranslations() {
  const QString code = configuredCode();
  if (code == QLatin1String("en")) return;
  QCoreApplication *application = QCoreApplication::instance();
  if (!application) return;
  registerTranslationResources();
  // A missing interface translation still installs an (empty) translator:
  // the texts then stay in English.
  auto *interface = new QTranslator(application);
  // The application, as parent, deletes the translator.
  interface->load(QString(":/translations/%1.qm").arg(code));
  QCoreApplication::installTranslator(interface);
  const QString filters = QString(":/translations/filters/%1.qm").arg(code);
  // Unlike the interface texts, a language without filter texts gets no second translator. When
  // there is one, Qt searches it first, because the translator installed last is asked first.
  if (QFile::exists(filters)) {
    auto *filterTexts = new QTranslator(application);
    filterTexts->load(filters);
    QCoreApplication::installTranslator(filterTexts);
  }
}
