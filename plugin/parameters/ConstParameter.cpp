// The value parameter.
#include "plugin/parameters/ConstParameter.h"

#include "plugin/parameters/ParameterSupport.h"

// Carries a text from the definition to valueText without showing it. parseDefinition sets both
// the value and its default, setValue replaces the value with any text unchecked, and
// restoreDefault brings back the parsed one. addToGrid returns false because it adds nothing.
ConstParameter::ConstParameter(QObject *parent) : AbstractParameter(parent, true) {}

bool ConstParameter::parseDefinition(const char *definition, int &length) {
  const QStringList parts = splitDefinition(QStringLiteral("value"), definition, length);
  if (parts.isEmpty()) return false;
  labelText = ParameterSupport::plainLabel(parts[0]);
  defaultValue = value = parts[1];
  return true;
}

bool ConstParameter::addToGrid(QWidget *, int) { return false; }

QString ConstParameter::valueText() const { return value; }

void ConstParameter::setValue(const QString &text) { value = text; }

void ConstParameter::restoreDefault() { value = defaultValue; }
