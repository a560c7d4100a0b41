// The process-wide default modes of the input/output panel: the output and
// preview modes that a filter gets when it remembers none, and that the
// parameter memory leaves out of its file.
#ifndef VAMO_PLUGIN_INOUTPANEL_H
#define VAMO_PLUGIN_INOUTPANEL_H

#include "plugin/VamoQt.h"

class InOutPanel {
public:
  static VamoQt::OutputMode defaultOutputMode;
  static VamoQt::PreviewMode defaultPreviewMode;
};

#endif
