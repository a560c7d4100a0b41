// The language combo of the settings dialog.
#include "plugin/settings/LanguageSelectionWidget.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

LanguageSelectionWidget::LanguageSelectionWidget(QWidget *parent, const QString &systemCode)
    : QWidget(parent), languages(LanguageTable::nativeNames()) {
  if (objectName().isEmpty()) setObjectName(QStringLiteral("LanguageSelectionWidget"));
  resize(228, 48);
  verticalLayout = new QVBoxLayout(this);
  verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
  verticalLayout->setSpacing(0);
  verticalLayout->setContentsMargins(0, 0, 0, 0);
  comboBox = new QComboBox(this);
  comboBox->setObjectName(QStringLiteral("comboBox"));
  verticalLayout->addWidget(comboBox);
  label = new QLabel(this);
  label->setObjectName(QStringLiteral("label"));
  label->setTextFormat(Qt::RichText);
  verticalLayout->addWidget(label);
  setWindowTitle(tr("Form"));
  label->setText(tr("<i>(Restart needed)</i>"));

  // QMap iterates in key order, so the entries are sorted by code, not by the name shown. The code
  // travels as item data, which selectedLanguageCode returns.
  for (auto it = languages.constBegin(); it != languages.constEnd(); ++it) comboBox->addItem(it.value(), it.key());
  // Inserted at index 0 after the languages, which moves them all up by one; the flag tells
  // selectLanguage about the shift. The empty data stands for following the system.
  if (!systemCode.isEmpty() && languages.contains(systemCode)) {
    comboBox->insertItem(0, tr("System default (%1)").arg(languages.value(systemCode)), QString());
    systemDefaultAvailable = true;
  }
}

QString LanguageSelectionWidget::selectedLanguageCode() const { return comboBox->currentData().toString(); }

void LanguageSelectionWidget::selectLanguage(const QString &code) {
  if (code.isEmpty() && systemDefaultAvailable) {
    comboBox->setCurrentIndex(0);
    return;
  }
  // An empty code also arrives here when there is no system entry; the table has no empty key, so
  // it becomes "en", as an unknown code does.
  const QString target = languages.contains(code) ? code : QStringLiteral("en");
  // Skips the system entry, whose data is empty.
  for (int i = systemDefaultAvailable ? 1 : 0; i < comboBox->count(); ++i) {
    if (comboBox->itemData(i).toString() == target) {
      comboBox->setCurrentIndex(i);
      return;
    }
  }
}
