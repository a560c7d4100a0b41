// Layer output: writes result images into the host by an output mode (over
// the input layers, as new layers, or as a new image), naming, blending,
// fading and placing layers from "mode(..),opacity(..),pos(..,..),name(..)".
#ifndef VAMO_PLUGIN_LAYEROUTPUT_H
#define VAMO_PLUGIN_LAYEROUTPUT_H

#include "library/kovo.h"
#include "plugin/support/VamoQt.h"

// Result i belongs to input layer i of the most recent fetch. An empty
// result writes nothing for its layer and leaves the layer as it is; the
// written images are emptied.
void hostOutputImages(kovo_library::KovoList<float> &images, const kovo_library::KovoList<char> &names,
                      VamoQt::OutputMode outputMode);

// Reads the layer properties of a result name; each one changes only when
// the text holds a valid value for it.
void parseLayerProperties(const char *text, int &blendMode, double &opacity, int &x, int &y,
                          kovo_library::Kovo<char> &name);

#endif
