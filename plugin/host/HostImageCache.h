// The cache between the filter window and the layer input: the last input
// list fetched for a rectangle, input mode and zoom, already reduced to the
// zoom (GUI thread only).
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

// Whether two values of a cache's key differ, in the ordered sense: a value
// that is not a number never differs. Both host image caches (this one and
// the active layer's) compare their keys so.
inline bool cacheKeyDiffers(double a, double b) { return a < b || a > b; }

#endif
