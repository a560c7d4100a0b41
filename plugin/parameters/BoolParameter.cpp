// The bool parameter.
#include "plugin/parameters/BoolParameter.h"

#include <QCheckBox>
#include <QGridLayout>

#include "plugin/settings/DialogSettings.h"
#include "plugin/parameters/ParameterSupport.h"

// Keeps one boolean and mirrors it in a check box once addToGrid has built one. Parsing sets the
// value and its default, and addToGrid copies the value into the new box. From then on the toggled
// signal brings changes back through onCheckBoxChanged, whether they come from the user, setValue
// or restoreDefault.
BoolParameter::BoolParameter(QObject *parent) : AbstractParameter(parent, true) {}

BoolParameter::~BoolParameter() { delete checkBox.data(); }

bool BoolParameter::parseDefinition(const char *definition, int &length) {
  const QStringList parts = splitDefinition(QStringLiteral("bool"), definition, length);
  if (parts.isEmpty()) return false;
  labelText = ParameterSupport::plainLabel(parts[0]);
  // The start of the text decides, with regard to case: "true" and "10" give true, "True" and
  // empty arguments give false.
  defaultValue = value = parts[1].startsWith(QLatin1String("true")) || parts[1].startsWith(QLatin1String("1"));
  return true;
}

bool BoolParameter::addToGrid(QWidget *widget, int row) {
  QGridLayout *layout = ParameterSupport::gridOf(widget);
  if (!layout) return false;
  grid = layout;
  this->row = row;
  // The connection goes with the old check box.
  delete checkBox.data();
  checkBox = new QCheckBox(labelText, widget);
  // Ticked before the signal is connected, so building the row announces no change.
  checkBox->setChecked(value);
  if (DialogSettings::darkTheme()) {
    QPalette palette = checkBox->palette();
    palette.setColor(QPalette::Text, DialogSettings::darkTextColor());
    palette.setColor(QPalette::Base, DialogSettings::darkBaseColor());
    checkBox->setPalette(palette);
  }
  layout->addWidget(checkBox, row, 0, 1, 3);
  connect(checkBox.data(), &QCheckBox::toggled, this, &BoolParameter::onCheckBoxChanged);
  connected = true;
  return true;
}

QString BoolParameter::valueText() const { return value ? QStringLiteral("1") : QStringLiteral("0"); }

void BoolParameter::setValue(const QString &text) {
  value = text == QLatin1String("1");
  // The box emits toggled only when its state differs, so setting the same value again announces
  // nothing. Without a box just the value is stored.
  if (checkBox) checkBox->setChecked(value);
}

void BoolParameter::restoreDefault() {
  if (checkBox) checkBox->setChecked(defaultValue);
  value = defaultValue;
}

void BoolParameter::onCheckBoxChanged(bool on) {
  value = on;
  announceChange();
}
