// The active layer's cached pixels (GUI thread only). The pixels are read
// when first asked for: the preview's layout needs only the size, and its
// painting only the pixels it shows.
#include "plugin/host/ActiveLayerCache.h"

#include "plugin/host/HostImageCache.h"
#include "plugin/host/HostState.h"

using kovo_library::Kovo;
using kovo_library::KovoList;

namespace {

// Holds one rectangle of the active layer in a static cache whose parts are filled separately: the
// whole crop, its size and the last displayed reduction. The accessors first call rekey, which
// drops everything when the rectangle changed, and then ask the host for what they still lack. A
// whole crop, once read, also answers size and displayed without another fetch. The returned
// references point into the static cache, so later calls can change what they show.
struct ActiveCache {
  double x = -1, y = -1, width = -1, height = -1;
  // The whole crop, once read.
  Kovo<float> image;
  // Kept apart from the image being empty: a fetch that gave nothing is remembered too and not
  // repeated.
  bool imageRead = false;
  // Its size, once known.
  FetchedSize size;
  bool sizeKnown = false;
  // The last displayed reduction.
  Kovo<float> shown;
  int shownWidth = -1, shownHeight = -1;
};

ActiveCache &activeCache() {
  static ActiveCache cache;
  return cache;
}

// Lives outside ActiveCache, because assigning a fresh cache would otherwise set it back to 0.
unsigned long long cacheGeneration = 0;

// Forgets what is held when the rectangle changed.
void rekey(double x, double y, double width, double height) {
  ActiveCache &cache = activeCache();
  // The comparison has no tolerance: moving x from 0.5 to 0.501 already empties the cache.
  if (!cacheKeyDiffers(x, cache.x) && !cacheKeyDiffers(y, cache.y) && !cacheKeyDiffers(width, cache.width) &&
      !cacheKeyDiffers(height, cache.height))
    return;
  cache = ActiveCache();
  cache.x = x;
  cache.y = y;
  cache.width = width;
  cache.height = height;
  // A new rectangle counts as a new generation, as refresh and clear do.
  ++cacheGeneration;
}

// The cached image takes the first fetched image (empty when none).
void takeFirst(KovoList<float> &images, Kovo<float> &into) {
  if (images.size)
    into.swap(images.data[0]);
  else
    into.assign();
}

// Takes over a whole crop and derives the size from it, so that size() needs no fetch afterwards.
// An empty image leaves the default size.
void holdImage(ActiveCache &cache, Kovo<float> &image) {
  cache.image.swap(image);
  cache.imageRead = true;
  cache.size = FetchedSize();
  if (!cache.image.is_empty()) {
    cache.size.width = static_cast<int>(cache.image.width);
    cache.size.height = static_cast<int>(cache.image.height);
    cache.size.channels = static_cast<int>(cache.image.spectrum);
  }
  cache.sizeKnown = true;
}

} // namespace

const Kovo<float> &ActiveLayerCache::image(double x, double y, double width, double height) {
  rekey(x, y, width, height);
  ActiveCache &cache = activeCache();
  if (!cache.imageRead) {
    KovoList<float> images;
    KovoList<char> names;
    hostFetchImages(images, names, VamoQt::InputMode::Active, x, y, width, height);
    Kovo<float> first;
    takeFirst(images, first);
    holdImage(cache, first);
  }
  return cache.image;
}

FetchedSize ActiveLayerCache::size(double x, double y, double width, double height) {
  rekey(x, y, width, height);
  ActiveCache &cache = activeCache();
  if (!cache.sizeKnown) {
    // Asks for sizes alone, and takes the first one to match the image that takeFirst would keep.
    const std::vector<FetchedSize> sizes = hostFetchSizes(VamoQt::InputMode::Active, x, y, width, height);
    cache.size = sizes.empty() ? FetchedSize() : sizes.front();
    cache.sizeKnown = true;
  }
  return cache.size;
}

const Kovo<float> &ActiveLayerCache::displayed(double x, double y, double width, double height, int displayWidth,
                                               int displayHeight) {
  rekey(x, y, width, height);
  ActiveCache &cache = activeCache();
  // The rectangle needs no check here, since rekey has already set both shown sizes back to -1 if
  // it changed.
  if (cache.shownWidth == displayWidth && cache.shownHeight == displayHeight) return cache.shown;
  cache.shownWidth = displayWidth;
  cache.shownHeight = displayHeight;
  if (!cache.imageRead) {
    KovoList<float> images;
    KovoList<char> names;
    hostFetchImages(images, names, VamoQt::InputMode::Active, x, y, width, height,
                    [&](int, int, int &targetWidth, int &targetHeight) {
                      targetWidth = displayWidth;
                      targetHeight = displayHeight;
                    });
    Kovo<float> first;
    takeFirst(images, first);
    // The fetch records the unreduced crop size here. With a 4000 x 3000 crop shown at 400 x 300,
    // the result differs from it and is kept as a reduction; a result of the crop's own size is
    // the whole image and is held as such.
    const int cropWidth = hostInputLayerSizes.size() ? hostInputLayerSizes(0, 0) : 0;
    const int cropHeight = hostInputLayerSizes.size() ? hostInputLayerSizes(0, 1) : 0;
    if (!first.is_empty() && (static_cast<int>(first.width) != cropWidth ||
                              static_cast<int>(first.height) != cropHeight)) {
      // A reduction: the whole image stays unread.
      cache.shown.swap(first);
      return cache.shown;
    }
    holdImage(cache, first);
  }
  if (cache.image.is_empty() || displayWidth <= 0 || displayHeight <= 0)
    cache.shown.assign();
  else
    cache.shown = cache.image.get_resize(displayWidth, displayHeight, 1, static_cast<int>(cache.image.spectrum), 1,
                                         kovo_library::kovo::boundary::dirichlet, 0.0f, 0.0f, 0.0f, 0.0f);
  return cache.shown;
}

void ActiveLayerCache::refresh(double x, double y, double width, double height) {
  ActiveCache &cache = activeCache();
  cache = ActiveCache();
  // The key is set before image() runs, so its rekey finds no change and the generation grows
  // once.
  cache.x = x;
  cache.y = y;
  cache.width = width;
  cache.height = height;
  ++cacheGeneration;
  image(x, y, width, height);
}

void ActiveLayerCache::clear() {
  activeCache() = ActiveCache();
  ++cacheGeneration;
}

unsigned long long ActiveLayerCache::generation() { return cacheGeneration; }
