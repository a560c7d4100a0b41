// The host image cache (GUI thread only).
#include "plugin/host/HostImageCache.h"

#include <cmath>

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

// An ordered difference: a value that is not a number never differs.
bool differs(double a, double b) { return a < b || a > b; }

} // namespace

void HostImageCache::fetch(KovoList<float> &images, KovoList<char> &names, int inputMode, double x, double y,
                           double width, double height, double zoom) {
  InputCache &cache = inputCache();
  if (differs(x, cache.x) || differs(y, cache.y) || differs(width, cache.width) || differs(height, cache.height) ||
      differs(zoom, cache.zoom) || inputMode != cache.inputMode) {
    cache.x = x;
    cache.y = y;
    cache.width = width;
    cache.height = height;
    cache.zoom = zoom;
    cache.inputMode = inputMode;
    hostFetchImages(cache.images, cache.names, static_cast<VamoQt::InputMode>(inputMode), x, y, width, height);
    if (!(zoom >= 1)) {
      for (Kovo<float> &image : cache.images) {
        if (image.is_empty()) continue;
        const int w = static_cast<int>(std::round(image.width * zoom));
        const int h = static_cast<int>(std::round(image.height * zoom));
        if (w <= 0 || h <= 0)
          image.assign();
        else
          image.resize(w, h, 1, static_cast<int>(image.spectrum), 1, 0, 0, 0, 0, 0);
      }
    }
  }
  images.assign(cache.images, false);
  names.assign(cache.names, false);
}

void HostImageCache::clear() { inputCache() = InputCache(); }
