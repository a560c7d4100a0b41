// The selected filter.
#include "plugin/tree/CurrentFilter.h"

void CurrentFilter::clear() {
  name.clear();
  plainName.clear();
  command.clear();
  previewCommand.clear();
  parameterText.clear();
  presetValues.clear();
  presetVisibilityStates.clear();
  hash.clear();
  previewFactor = -1.0f;
  defaultInputMode = VamoQt::InputMode::Unset;
  isFave = false;
}

void CurrentFilter::markInvalid() {
  clear();
  command = QStringLiteral("skip");
  previewCommand = QStringLiteral("skip");
}
