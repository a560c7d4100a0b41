// The filter or fave selected in the filter tree, as the window presents,
// previews and applies it.
#ifndef VAMO_PLUGIN_CURRENTFILTER_H
#define VAMO_PLUGIN_CURRENTFILTER_H

#include <QList>
#include <QString>
#include <QStringList>

#include "plugin/support/VamoQt.h"

struct CurrentFilter {
  QString name;
  QString plainName;
  QString command;
  QString previewCommand;
  // The parameter definitions (of the source filter, for a fave).
  QString parameterText;
  // A fave's kept values, or a filter's remembered ones.
  QStringList presetValues;
  QList<int> presetVisibilityStates;
  VamoQt::InputMode defaultInputMode = VamoQt::InputMode::Unset;
  // Empty when nothing is selected.
  QString hash;
  bool accurateWhenZoomed = false;
  float previewFactor = -1.0f;
  bool isFave = false;

  // Nothing selected.
  void clear();
  // Nothing selected, and commands that do nothing ("skip").
  void markInvalid();
};

#endif
