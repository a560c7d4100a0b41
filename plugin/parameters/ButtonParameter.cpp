// The button parameter.
#include "plugin/parameters/ButtonParameter.h"

#include <QGridLayout>
#include <QPushButton>

#include "plugin/parameters/ParameterSupport.h"

// Holds a flag that a click raises and resetTransientState lowers, so a press counts until the
// caller resets it. The flag lives apart from the widget, so rebuilding the row in addToGrid keeps
// a pending press.
ButtonParameter::ButtonParameter(QObject *parent) : AbstractParameter(parent, true) {}

ButtonParameter::~ButtonParameter() { delete button.data(); }

bool ButtonParameter::parseDefinition(const char *definition, int &length) {
  const QStringList parts = splitDefinition(QStringLiteral("button"), definition, length);
  if (parts.isEmpty()) return false;
  labelText = ParameterSupport::plainLabel(parts[0]);
  if (!parts[1].isEmpty()) {
    const float number = parts[1].toFloat();
    // Text that is not a number converts to 0 and so aligns left; "0.5" centres. Empty arguments
    // skip this and keep the initial alignment.
    alignment = number == 0.0f ? Qt::AlignLeft : number == 1.0f ? Qt::AlignRight : Qt::AlignCenter;
  }
  return true;
}

bool ButtonParameter::addToGrid(QWidget *widget, int row) {
  QGridLayout *layout = ParameterSupport::gridOf(widget);
  if (!layout) return false;
  grid = layout;
  this->row = row;
  delete button.data();
  button = new QPushButton(labelText, widget);
  button->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  layout->addWidget(button, row, 0, 1, 3, alignment);
  connect(button.data(), &QPushButton::clicked, this, &ButtonParameter::onPushButtonClicked);
  return true;
}

QString ButtonParameter::valueText() const { return value ? QStringLiteral("1") : QStringLiteral("0"); }

// Stores the value without announcing it, unlike a click.
void ButtonParameter::setValue(const QString &text) { value = text == QLatin1String("1"); }

void ButtonParameter::resetTransientState() { value = false; }

void ButtonParameter::restoreDefault() {}

void ButtonParameter::onPushButtonClicked(bool) {
  // Set before the announcement, so that a directly connected receiver already reads "1" from
  // valueText(). With an underscore in the definition the press is stored but not announced.
  value = true;
  announceChange();
}
