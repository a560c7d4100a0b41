// Instantiation of the Kovo<T> core members for the eleven pixel types.
#include "library/core/image_impl.h"

namespace kovo_library {
#define KOVO_INSTANTIATE_IMAGE(T) template struct Kovo<T>;
KOVO_FOR_EACH_PIXEL_TYPE(KOVO_INSTANTIATE_IMAGE)
#undef KOVO_INSTANTIATE_IMAGE
} // namespace kovo_library
