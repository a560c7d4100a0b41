// Two caches between the filter window and the layer input: the last input
// list fetched for a rectangle, input mode and zoom (already reduced to the
// zoom), and the active layer's pixels for one rectangle.
#ifndef VAMO_PLUGIN_HOSTIMAGECACHE_H
#define VAMO_PLUGIN_HOSTIMAGECACHE_H

#include "library/kovo.h"

class HostImageCache {
public:
  // Copies of the cached lists, fetched first when the key changed.
  static void fetch(kovo_library::KovoList<float> &images, kovo_library::KovoList<char> &names, int inputMode,
                    double x, double y, double width, double height, double zoom);
  static void clear();
};

class ActiveLayerCache {
public:
  // The active layer's pixels for the rectangle, refreshed when it changed.
  static const kovo_library::Kovo<float> &image(double x, double y, double width, double height);
  static void refresh(double x, double y, double width, double height);
  static void clear();
};

#endif
