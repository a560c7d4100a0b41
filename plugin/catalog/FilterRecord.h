// One filter of the catalogue, as its "#@gui" definition lines give it.
#ifndef VAMO_PLUGIN_FILTERRECORD_H
#define VAMO_PLUGIN_FILTERRECORD_H

#include <QString>
#include <QStringList>

#include "plugin/support/VamoQt.h"

struct FilterRecord {
  // The name as written (markup and escapes kept), without a leading "!".
  QString name;
  // `name` as plain text (always parsed as HTML).
  QString plainName;
  // `name` translated as a filter text, then made plain.
  QString translatedName;
  // Folder names, outermost first, as written.
  QStringList path;
  // Each folder name as plain text.
  QStringList plainPath;
  // Each folder name translated as a filter text, then made plain.
  QStringList translatedPath;
  // The command that applies the filter, and the one that computes its preview.
  QString command;
  QString previewCommand;
  // The input mode the definition asks for; Unset when it names none.
  VamoQt::InputMode defaultInputMode = VamoQt::InputMode::Unset;
  // The parameter definitions, one line feed after each definition line.
  QString parameterText;
  // The number in parentheses after the preview command; -1 without them.
  float previewFactor = -1.0f;
  // Whether the preview stays exact when zoomed (true without parentheses).
  bool accurateIfZoomed = true;
  // 32 lower-case hexadecimal digits: the MD5 digest of name, command and
  // preview command. Faves, remembered parameters and hidden filters use it.
  QString hash;
  // The name in the definition line began with "!".
  bool warningFlag = false;
};

#endif
