// Shared pieces of the inpainting operations: the mask test, the search
// schedule and window arithmetic of patch inpainting, the candidate tests,
// the level table of the seam blending, and the blending entry point.
#ifndef KOVO_FILTER_INPAINT_IMPL_H
#define KOVO_FILTER_INPAINT_IMPL_H

#include <cstdint>
#include <vector>

#include "library/core/image.h"

namespace kovo_library {
namespace inpaint_detail {

typedef std::int64_t i64;

// Masked: non-zero, NaN counting as zero.
template<typename T> inline bool is_masked(T v) { return v > 0 || v < 0; }

// The box of an image that patch inpainting works in, inclusive corners.
struct work_box {
  i64 x0, y0, x1, y1;
  i64 width() const { return x1 - x0 + 1; }
  i64 height() const { return y1 - y0 + 1; }
  bool contains(i64 x, i64 y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

// Patch of side p around a point: a = p - 1 - p/2 pixels before it, b =
// p/2 after it.
struct patch_geometry {
  unsigned int p, a, b;
  explicit patch_geometry(unsigned int size) : p(size), a(size - 1 - size / 2), b(size / 2) {}
};

// One copy: the centres of the source and of the target patch.
struct saved_patch {
  unsigned int sx, sy, tx, ty;
};

// Side of the square search window around each of n search centres: the
// current lookup size alone, else ceil(lookup * factor / sqrt(n)) in
// single precision, at least 5 and odd.
i64 search_window_size(i64 lookup, float factor, i64 n);
// Step of the search grid: the increment when positive; otherwise 1 with
// several centres and -increment with the target alone.
i64 search_step(int increment, i64 n);

// The search mode and lookup size through failures: every 4th failure in
// a row grows the lookup size by half of itself; the 3rd growth restores
// it and moves a strict search to relaxed mode, a relaxed one gives up.
struct search_schedule {
  i64 initial, lookup;
  unsigned int failures = 0, growths = 0;
  bool is_relaxed = false;
  explicit search_schedule(i64 lookup_size) : initial(lookup_size), lookup(lookup_size) {}
  // Counts one failure; false when the search gives up.
  bool fail();
  // A copy was made: back to the initial lookup size, the mode stays.
  void succeed();
};

// Relaxed candidate test: every pixel of the patch from (x - a, y - a) to
// (x + b, y + b) lies in the box and is known in 'known' (box-indexed).
bool relaxed_source_ok(const Kovo<unsigned char> &known, const work_box &box, const patch_geometry &g, i64 x,
                       i64 y);

// Kernel side of blending level l (1 .. scales), or 0 when the level is
// skipped (l * blend_size below scales): floor(l * blend_size / scales)
// with its lowest bit set.
kovo_uint64 blend_kernel_size(kovo_uint64 level, kovo_uint64 blend_size, kovo_uint64 scales);

// The arguments of the seam blending.
struct blend_settings {
  unsigned int size;
  float threshold, decay;
  unsigned int scales;
  bool is_outer;
};

// Blends the seams of the copies in 'saved' (the filled region inside
// 'box') into 'img' in place.
template<typename T>
void blend_patches(Kovo<T> &img, const Kovo<T> &mask, const work_box &box, const std::vector<saved_patch> &saved,
                   const patch_geometry &g, const blend_settings &settings);

} // namespace inpaint_detail
} // namespace kovo_library

#endif
