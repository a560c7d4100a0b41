// The language combo of the settings dialog: one entry per interface
// language (native name, code as data), led by a system-default entry when
// the system's language is one of them. GUI thread only.
#ifndef VAMO_PLUGIN_LANGUAGESELECTIONWIDGET_H
#define VAMO_PLUGIN_LANGUAGESELECTIONWIDGET_H

#include <QMap>
#include <QString>
#include <QWidget>

#include "plugin/settings/LanguageTable.h"

class QComboBox;
class QLabel;
class QVBoxLayout;

class LanguageSelectionWidget : public QWidget {
  Q_OBJECT
public:
  // `systemCode` is the system's language code, empty when the table does
  // not hold it.
  explicit LanguageSelectionWidget(QWidget *parent = nullptr,
                                   const QString &systemCode = LanguageTable::systemCode());

  // The current entry's code; empty for the system-default entry.
  QString selectedLanguageCode() const;

public slots:
  // An empty code selects the system-default entry when there is one;
  // otherwise the code's entry, "en" for a code the table lacks.
  void selectLanguage(const QString &code);

private:
  QVBoxLayout *verticalLayout = nullptr;
  QComboBox *comboBox = nullptr;
  QLabel *label = nullptr;
  QMap<QString, QString> languages;
  bool systemDefaultAvailable = false;
};

#endif
