// Process-wide state of the host adapter: the image the procedure was
// invoked on, the outcome of the run, the layers of the most recent fetch
// and the layer extent, and the blend-mode names.
#ifndef VAMO_PLUGIN_HOSTSTATE_H
#define VAMO_PLUGIN_HOSTSTATE_H

#include <map>
#include <string>
#include <vector>

#include "library/kovo.h"

// The image on which the procedure was invoked.
extern int hostImageId;
// Whether the run did what was asked (decides the returned status).
extern bool hostRunSucceeded;
// Layers chosen by the most recent fetch, in the order of the image list.
extern std::vector<int> hostInputLayers;
// Width n, height 4: per fetched layer its width, height, 1 and channels
// (all 0 for a layer that gave no image).
extern kovo_library::Kovo<int> hostInputLayerSizes;
// Largest width and height of the chosen layers (-1 before a computation).
extern int hostLayersMaxWidth;
extern int hostLayersMaxHeight;

// Blend-mode names and their GIMP 2.10 layer-mode numbers.
const std::map<std::string, int> &blendModeTable();
// The name written for a layer mode ("alpha" for normal and unnamed modes).
const std::string &blendModeName(int mode);

#endif
