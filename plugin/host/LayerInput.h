// Layer input: which layers an input mode chooses, their largest extent,
// and the fetch that turns them into planar float images (values 0..255)
// named "mode(%1),opacity(%2),pos(%3,%4),name(%5)".
#ifndef VAMO_PLUGIN_LAYERINPUT_H
#define VAMO_PLUGIN_LAYERINPUT_H

#include <string>
#include <vector>

#include "library/kovo.h"
#include "plugin/support/VamoQt.h"

// Every layer of the image that is not a group, from the top of the stack
// down, groups replaced by their children.
std::vector<int> hostFlatLayerList(int image);

// The layers of hostImageId that an input mode chooses, in list order.
std::vector<int> hostChosenLayers(VamoQt::InputMode inputMode);

// Sets hostLayersMaxWidth and hostLayersMaxHeight from the chosen layers'
// intersections with the selection.
void hostLayersExtent(VamoQt::InputMode inputMode);

// Replaces images and names by one entry per chosen layer. (x, y, width,
// height) are fractions of each layer's area; all negative or (0, 0, 1, 1)
// take the whole intersection with the selection.
void hostFetchImages(kovo_library::KovoList<float> &images, kovo_library::KovoList<char> &names,
                     VamoQt::InputMode inputMode, double x, double y, double width, double height);

// The name of a fetched layer (exposed for tests of the name format).
std::string layerImageName(int mode, double opacity, int x, int y, const std::string &layerName);

// A NUL-terminated character image holding the text's bytes.
kovo_library::Kovo<char> textImage(const std::string &text);

#endif
