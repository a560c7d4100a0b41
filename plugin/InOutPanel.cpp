// The process-wide default modes of the input/output panel.
#include "plugin/InOutPanel.h"

VamoQt::OutputMode InOutPanel::defaultOutputMode = VamoQt::OutputMode::InPlace;
VamoQt::PreviewMode InOutPanel::defaultPreviewMode = VamoQt::PreviewMode::FirstOutput;
