// Layer input: which layers an input mode chooses, their largest extent,
// and the fetch that turns them into planar float images (values 0..255)
// named "mode(%1),opacity(%2),pos(%3,%4),name(%5)".
#ifndef VAMO_PLUGIN_LAYERINPUT_H
#define VAMO_PLUGIN_LAYERINPUT_H

#include <functional>
#include <string>
#include <vector>

#include "library/kovo.h"
#include "plugin/support/VamoQt.h"

// Empty when the plug-in can work on the image; otherwise the sentence that
// tells the caller why it cannot. An indexed image is refused: its layers
// hold palette positions, and results written back would be mapped to the
// nearest palette entries, changing pixels and palette without a word.
std::string hostImageRefusal(int image);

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

// The size that a fetched crop of width x height is reduced to (set
// targetWidth and targetHeight; they start as the crop's own size).
using LayerReduction = std::function<void(int width, int height, int &targetWidth, int &targetHeight)>;

// As above, each image reduced by the nearest-neighbour rule of the
// library's resize (interpolation 1) to the size `reduce` gives, reading
// only the rows the reduction keeps. A size that is not a reduction (larger
// or empty on an axis) leaves the image at the crop's size, for the caller
// to resize. Names and hostInputLayerSizes are those of the plain fetch.
void hostFetchImages(kovo_library::KovoList<float> &images, kovo_library::KovoList<char> &names,
                     VamoQt::InputMode inputMode, double x, double y, double width, double height,
                     const LayerReduction &reduce);

// The size of each image that hostFetchImages would give for the same
// arguments, without reading pixels or changing the fetch's state; 0 x 0
// with 0 channels for an entry that would be empty.
struct FetchedSize {
  int width = 0, height = 0, channels = 0;
};
std::vector<FetchedSize> hostFetchSizes(VamoQt::InputMode inputMode, double x, double y, double width,
                                        double height);

// The name of a fetched layer (exposed for tests of the name format).
std::string layerImageName(int mode, double opacity, int x, int y, const std::string &layerName);

// A NUL-terminated character image holding the text's bytes.
kovo_library::Kovo<char> textImage(const std::string &text);

#endif
