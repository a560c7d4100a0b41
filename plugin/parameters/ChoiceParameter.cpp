// The choice parameter.
#include "plugin/parameters/ChoiceParameter.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

#include "plugin/parameters/ParameterSupport.h"

// Turns a choice definition into item labels and a default index, shows them in a combo box and
// keeps the chosen index in value. parseDefinition fills the fields from which addToGrid builds
// the widgets, so parsing comes first. A pick by the user arrives in onComboBoxIndexChanged, which
// stores and announces it. setValue and restoreDefault cut that connection while they move the
// box, and so stay silent.
ChoiceParameter::ChoiceParameter(QObject *parent) : AbstractParameter(parent, true) {}

ChoiceParameter::~ChoiceParameter() {
  delete comboBox.data();
  delete labelWidget.data();
}

bool ChoiceParameter::parseDefinition(const char *definition, int &length) {
  const QStringList parts = splitDefinition(QStringLiteral("choice"), definition, length);
  if (parts.isEmpty()) return false;
  labelText = ParameterSupport::plainLabel(parts[0]);
  // Items are cut at commas before their quotes are removed.
  QStringList items = parts[1].split(QChar(','));
  bool isIndex = false;
  // "1,Fast,Accurate" gives default 1 and the items Fast (0) and Accurate (1). "Fast,Accurate" has
  // no leading number, so both items stay and the default is 0.
  const int index = items.first().trimmed().toInt(&isIndex, 10);
  defaultValue = isIndex ? index : 0;
  if (isIndex) items.removeFirst();
  choices.clear();
  for (const QString &item : items) choices << ParameterSupport::plainLabel(ParameterSupport::withoutQuotes(item.trimmed()));
  value = defaultValue;
  return true;
}

bool ChoiceParameter::addToGrid(QWidget *widget, int row) {
  QGridLayout *layout = ParameterSupport::gridOf(widget);
  if (!layout) return false;
  grid = layout;
  this->row = row;
  delete comboBox.data();
  delete labelWidget.data();
  // The new box has no connection yet; with the flag still set, connectComboBox would return early
  // and picks would go unnoticed.
  connected = false;
  comboBox = new QComboBox(widget);
  comboBox->addItems(choices);
  // Set before connecting, so that building the row announces nothing.
  comboBox->setCurrentIndex(value);
  labelWidget = new QLabel(labelText, widget);
  layout->addWidget(labelWidget, row, 0);
  layout->addWidget(comboBox, row, 1, 1, 2);
  connectComboBox();
  return true;
}

QString ChoiceParameter::valueText() const { return QString::number(comboBox ? comboBox->currentIndex() : value); }

void ChoiceParameter::setValue(const QString &text) {
  bool ok = false;
  const int index = text.trimmed().toInt(&ok, 10);
  if (!ok || index < 0) return;
  if (!comboBox) {
    value = index;
    return;
  }
  // The upper bound is checked only here, against the box; before the row exists any index from 0
  // up is stored.
  if (index >= comboBox->count()) return;
  value = index;
  disconnectComboBox();
  comboBox->setCurrentIndex(index);
  connectComboBox();
}

void ChoiceParameter::restoreDefault() {
  disconnectComboBox();
  if (comboBox) comboBox->setCurrentIndex(defaultValue);
  value = defaultValue;
  connectComboBox();
}

void ChoiceParameter::onComboBoxIndexChanged(int index) {
  value = index;
  announceChange();
}

void ChoiceParameter::connectComboBox() {
  // A second connection would run the slot, and the announcement, twice for one pick.
  if (connected || !comboBox) return;
  connect(comboBox.data(), QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &ChoiceParameter::onComboBoxIndexChanged);
  connected = true;
}

void ChoiceParameter::disconnectComboBox() {
  if (comboBox) comboBox->disconnect(this);
  connected = false;
}
