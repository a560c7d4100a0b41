// The host image cache (GUI thread only).
#include "plugin/host/HostImageCache.h"

#include <cmath>

#include "plugin/host/FreshCopy.h"
#include "plugin/host/HostState.h"
#include "plugin/host/LayerInput.h"

using kovo_library::Kovo;
using kovo_library::KovoList;

namespace {

struct InputCache {
  KovoList<float> images;
  KovoList<char> names;
  double x = -1, y = -1, width = -1, height = -1;
  int inputMode = 100;
  double zoom = 0;
};

InputCache &inputCache() {
  static InputCache cache;
  return cache;
}

// A size times the zoom, rounded to the nearest integer with halves away
// from zero; 0 when the product is not a usable size.
int scaledSize(int size, double zoom) {
  const double scaled = std::round(size * zoom);
  return scaled >= 1 && scaled <= 2147483647.0 ? static_cast<int>(scaled) : 0;
}

} // namespace

void HostImageCache::fetch(KovoList<float> &images, KovoList<char> &names, int inputMode, double x, double y,
                           double width, double height, double zoom) {
  InputCache &cache = inputCache();
  if (cacheKeyDiffers(x, cache.x) || cacheKeyDiffers(y, cache.y) || cacheKeyDiffers(width, cache.width) || cacheKeyDiffers(height, cache.height) ||
      cacheKeyDiffers(zoom, cache.zoom) || inputMode != cache.inputMode) {
    cache.x = x;
    cache.y = y;
    cache.width = width;
    cache.height = height;
    cache.zoom = zoom;
    cache.inputMode = inputMode;
    const VamoQt::InputMode mode = static_cast<VamoQt::InputMode>(inputMode);
    if (zoom >= 1) {
      hostFetchImages(cache.images, cache.names, mode, x, y, width, height);
    } else {
      // Only the rows and columns that the reduction keeps are read; an
      // image left at its own size (a size that rounds to nothing) is
      // resized here.
      const auto reduced = [zoom](int w, int h, int &targetWidth, int &targetHeight) {
        targetWidth = scaledSize(w, zoom);
        targetHeight = scaledSize(h, zoom);
      };
      hostFetchImages(cache.images, cache.names, mode, x, y, width, height, reduced);
      for (unsigned int i = 0; i < cache.images.size; ++i) {
        Kovo<float> &image = cache.images[i];
        if (image.is_empty()) continue;
        int w = 0, h = 0;
        reduced(hostInputLayerSizes(i, 0), hostInputLayerSizes(i, 1), w, h);
        if (w <= 0 || h <= 0)
          image.assign();
        else if (w != static_cast<int>(image.width) || h != static_cast<int>(image.height))
          image.resize(w, h, 1, static_cast<int>(image.spectrum), 1,
                       kovo_library::kovo::boundary::dirichlet, 0, 0, 0, 0);
      }
    }
  }
  images.assign(cache.images.size);
  for (unsigned int i = 0; i < cache.images.size; ++i) images[i] = freshCopy(cache.images[i]);
  names.assign(cache.names, false);
}

void HostImageCache::clear() { inputCache() = InputCache(); }
