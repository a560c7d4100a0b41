// A deep copy of an image into a new buffer that is advised huge pages
// before it is written, so that filling it costs a page fault per 2 MiB
// rather than per 4 KiB (the copies a preview makes of its images are large
// and always new).
#ifndef VAMO_PLUGIN_FRESHCOPY_H
#define VAMO_PLUGIN_FRESHCOPY_H

#include <cstring>

#include "library/core/huge_pages.h"
#include "library/kovo.h"

inline kovo_library::Kovo<float> freshCopy(const kovo_library::Kovo<float> &image) {
  if (image.is_empty()) return kovo_library::Kovo<float>();
  kovo_library::Kovo<float> copy(image.width, image.height, image.depth, image.spectrum);
  kovo_library::kovo_detail::advise_huge_pages(copy.data, copy.size() * sizeof(float));
  std::memcpy(copy.data, image.data, copy.size() * sizeof(float));
  return copy;
}

#endif
