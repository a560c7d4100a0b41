// Patch-based denoising with the choice of code made explicit: the code
// specialised by patch size (2-D sizes 2 to 9, 3-D sizes 2 and 3) or the
// general path for every size. get_blur_patch uses the specialised code
// where it exists; both give the same values up to rounding.
#ifndef KOVO_FILTER_PATCH_DENOISE_H
#define KOVO_FILTER_PATCH_DENOISE_H

#include "library/core/list.h"

namespace kovo_library {
namespace kovo {
namespace filter {

template<typename T>
Kovo<T> denoise_patches(const Kovo<T> &img, const Kovo<T> &guide, float std_deviation_s, float std_deviation_p,
                        unsigned int patch_size, unsigned int lookup_size, float smoothness, bool fast_approx,
                        bool allow_specialised);

} // namespace filter
} // namespace kovo
} // namespace kovo_library

#endif
