// The filter window in the language in force: the translations of the
// translation files, installed as the interactive run installs them, show
// on its buttons and panel titles; a language outside the table shows
// English; without a setting the system's language counts.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QCheckBox>
#include <QTranslator>

#include <cstdio>
#include <ostream>
#include <cstdlib>
#include <memory>
#include <string>
#include <unistd.h>
#include <utility>
#include <vector>

#include "MainWindowTestUtil.h"
#include "TsFile.h"
#include "plugin/window/InOutPanel.h"
#include "plugin/settings/LanguageTable.h"

namespace window_language_test {

namespace {

struct ShownText {
  const char *context;
  const char *source;
  QString shown;
};

QString labelText(const QWidget &parent, const char *name) {
  const QLabel *label = parent.findChild<QLabel *>(QLatin1String(name));
  return label ? label->text() : QStringLiteral("<no %1>").arg(QLatin1String(name));
}

// The texts under test as the window shows them, with their sources.
std::vector<ShownText> shownTexts(MainWindow &window) {
  const MainWindow::Form &f = *window.form;
  const QWidget &panel = *f.inOutSelector;
  return {{"MainWindow", "&Apply", f.pbApply->text()},
          {"MainWindow", "Preview", f.cbPreview->text()},
          {"InOutPanel", "Input / Output", labelText(panel, "topLabel")},
          {"InOutPanel", "Input layers", labelText(panel, "labelInputLayers")},
          {"InOutPanel", "Output mode", labelText(panel, "labelOutputMode")}};
}

void removeTranslators() {
  for (QTranslator *translator : QCoreApplication::instance()->findChildren<QTranslator *>()) {
    QCoreApplication::removeTranslator(translator);
    delete translator;
  }
}

// Opens the window on a store holding `keys` after installing the
// translators as the interactive run does, and compares its texts with the
// finished translations of resources/translations/<tsCode>.ts, or with
// the English sources when `tsCode` is empty. One line per difference.
QStringList windowTextDifferences(const QVariantMap &keys, const QString &tsCode) {
  QStringList differences;
  TsFile file;
  if (!tsCode.isEmpty()) {
    file = readTsFile(tsPath(tsCode));
    if (!file.error.isEmpty()) return {file.error};
  }
  WindowTest::freshStart(keys);
  LanguageTable::loadTranslations();
  {
    WindowTest::HostScene scene;
    std::unique_ptr<MainWindow> window = WindowTest::makeWindow();
    for (const ShownText &text : shownTexts(*window)) {
      QString expected = QString::fromUtf8(text.source);
      if (!tsCode.isEmpty()) {
        const TsEntry *entry = file.find(QLatin1String(text.context), expected);
        if (!entry || !entry->finished()) {
          differences << QStringLiteral("%1 \"%2\" is not translated in %3.ts (shows \"%4\")")
                             .arg(QLatin1String(text.context), expected, tsCode, text.shown);
          continue;
        }
        expected = entry->translations.first();
      }
      if (text.shown != expected)
        differences << QStringLiteral("%1 \"%2\" shows \"%3\", expected \"%4\"")
                           .arg(QLatin1String(text.context), QString::fromUtf8(text.source), text.shown, expected);
    }
  }
  removeTranslators();
  return differences;
}

struct LanguageCase {
  const char *setting; // "Config/LanguageCode"
  const char *tsCode;  // the file whose translations show; empty: English
};

void PrintTo(const LanguageCase &c, std::ostream *out) { *out << c.setting; }

class TranslatedWindow : public ::testing::TestWithParam<LanguageCase> {};

TEST_P(TranslatedWindow, ShowsTheTranslationsOfTheLanguageInForce) {
  const LanguageCase &c = GetParam();
  const QStringList differences = windowTextDifferences(
      {{QStringLiteral("Config/LanguageCode"), QString::fromUtf8(c.setting)}}, QString::fromUtf8(c.tsCode));
  EXPECT_TRUE(differences.isEmpty()) << differences.join(QLatin1Char('\n')).toStdString();
}

INSTANTIATE_TEST_SUITE_P(Languages, TranslatedWindow,
                         ::testing::Values(LanguageCase{"de", "de"}, LanguageCase{"ja", "ja"},
                                           LanguageCase{"zh_tw", "zh_tw"}, LanguageCase{"ua", "ua"},
                                           // Outside the table: the English fallback.
                                           LanguageCase{"xx", ""}),
                         [](const ::testing::TestParamInfo<LanguageCase> &info) {
                           return std::string(info.param.setting);
                         });

// Sets variables of the environment for its lifetime (null: unset).
class EnvironmentOverride {
public:
  explicit EnvironmentOverride(const std::vector<std::pair<const char *, const char *>> &values) {
    for (const auto &value : values) {
      const char *old = std::getenv(value.first);
      saved.push_back({value.first, old != nullptr, old ? old : ""});
      if (value.second) setenv(value.first, value.second, 1);
      else unsetenv(value.first);
    }
  }
  ~EnvironmentOverride() {
    for (const Saved &s : saved) {
      if (s.present) setenv(s.name.c_str(), s.value.c_str(), 1);
      else unsetenv(s.name.c_str());
    }
  }

private:
  struct Saved {
    std::string name;
    bool present;
    std::string value;
  };
  std::vector<Saved> saved;
};

// Runs in a fresh test process whose system language is German.
[[noreturn]] void checkGermanSystemWindow() {
  QStringList differences;
  if (LanguageTable::systemCode() != QLatin1String("de"))
    differences << QStringLiteral("system code \"%1\"").arg(LanguageTable::systemCode());
  differences << windowTextDifferences(QVariantMap(), QStringLiteral("de"));
  std::fputs(differences.join(QLatin1Char('\n')).toUtf8().constData(), stderr);
  std::fflush(stderr);
  _exit(differences.isEmpty() ? 0 : 1);
}

// The system language is read once per process, so the window is opened in
// a child started with a German environment.
TEST(TranslatedWindowDeathTest, SystemLanguageWithoutSettingShowsGerman) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EnvironmentOverride german({{"LANG", "de_DE.UTF-8"}, {"LC_ALL", nullptr}, {"LC_MESSAGES", nullptr},
                              {"LANGUAGE", nullptr}});
  EXPECT_EXIT(checkGermanSystemWindow(), ::testing::ExitedWithCode(0), "");
}

} // namespace

} // namespace window_language_test
