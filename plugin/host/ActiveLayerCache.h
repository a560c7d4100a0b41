// The active layer's pixels for one rectangle, which the preview paints as
// the unfiltered image while a preview is computed (GUI thread only).
#ifndef VAMO_PLUGIN_ACTIVELAYERCACHE_H
#define VAMO_PLUGIN_ACTIVELAYERCACHE_H

#include "library/kovo.h"
#include "plugin/host/LayerInput.h"

class ActiveLayerCache {
public:
  // The active layer's pixels for the rectangle, refreshed when it changed;
  // valid until the next call or clear().
  static const kovo_library::Kovo<float> &image(double x, double y, double width, double height);
  // The size and channel count of image() for the rectangle, without reading
  // its pixels (0 x 0 when it would be empty).
  static FetchedSize size(double x, double y, double width, double height);
  // image() resized to width x height by the nearest-neighbour rule
  // (interpolation 1, boundary 0), reading only the pixels it keeps when the
  // whole image is not held; valid until the next call or clear().
  static const kovo_library::Kovo<float> &displayed(double x, double y, double width, double height,
                                                    int displayWidth, int displayHeight);
  static void refresh(double x, double y, double width, double height);
  static void clear();
  // Grows with every refresh and clear, so that what is derived from the
  // cached image can be kept while the image stays the same.
  static unsigned long long generation();
};

#endif
