// The active layer's cached pixels (GUI thread only).
#include "plugin/preview/ActiveLayerCache.h"

#include "plugin/host/LayerInput.h"

using kovo_library::Kovo;
using kovo_library::KovoList;

namespace {

// Keeps one image from the host together with the rectangle it was fetched for. image() fetches
// again only when the rectangle differs, refresh() fetches regardless, and clear() drops the
// image; the last two also advance the generation counter. The state is static and has no lock.
struct ActiveCache {
  Kovo<float> image;
  double x = -1, y = -1, width = -1, height = -1;
};

ActiveCache &activeCache() {
  static ActiveCache cache;
  return cache;
}

unsigned long long cacheGeneration = 0;

// An ordered difference: a value that is not a number never differs.
bool differs(double a, double b) { return a < b || a > b; }

} // namespace

const Kovo<float> &ActiveLayerCache::image(double x, double y, double width, double height) {
  ActiveCache &cache = activeCache();
  if (differs(x, cache.x) || differs(y, cache.y) || differs(width, cache.width) || differs(height, cache.height))
    refresh(x, y, width, height);
  return cache.image;
}

void ActiveLayerCache::refresh(double x, double y, double width, double height) {
  ActiveCache &cache = activeCache();
  ++cacheGeneration;
  // Recorded before the outcome is known: if the host gives no image, the empty result is kept
  // too, and image() does not ask again for the same rectangle.
  cache.x = x;
  cache.y = y;
  cache.width = width;
  cache.height = height;
  KovoList<float> images;
  KovoList<char> names;
  hostFetchImages(images, names, VamoQt::InputMode::Active, x, y, width, height);
  if (images.size)
    cache.image.swap(images.data[0]);
  else
    cache.image.assign();
}

void ActiveLayerCache::clear() {
  activeCache() = ActiveCache();
  ++cacheGeneration;
}

unsigned long long ActiveLayerCache::generation() { return cacheGeneration; }
