// The active layer's pixels for one rectangle, which the preview paints as
// the unfiltered image while a preview is computed (GUI thread only).
#ifndef VAMO_PLUGIN_ACTIVELAYERCACHE_H
#define VAMO_PLUGIN_ACTIVELAYERCACHE_H

#include "library/kovo.h"

class ActiveLayerCache {
public:
  // The active layer's pixels for the rectangle, refreshed when it changed;
  // valid until the next call or clear().
  static const kovo_library::Kovo<float> &image(double x, double y, double width, double height);
  static void refresh(double x, double y, double width, double height);
  static void clear();
  // Grows with every refresh and clear, so that what is derived from the
  // cached image can be kept while the image stays the same.
  static unsigned long long generation();
};

#endif
