// Erosion and dilation by a box from a source image into a result image,
// without copying the source first: the same values as a copy of the source
// eroded or dilated in place by Kovo<T>::erode / Kovo<T>::dilate with the
// same sizes (neumann boundaries), bit for bit.
#ifndef KOVO_MORPH_ERODE_BOX_H
#define KOVO_MORPH_ERODE_BOX_H

#include "library/core/image.h"

namespace kovo_library {

// `dst` takes the sizes of `src` (keeping its buffer when it has as many
// values already) and receives the result; `src` is only read. `dst` may be
// `src` itself, which is then eroded in place, or a view of part of it (the
// source is then copied first). An empty source empties `dst`. The abort
// flag is polled per row (KovoAbortException): a `src` other than `dst` is
// then unchanged, and the values of `dst` are unspecified. Defined for
// float and double.
template<typename T>
Kovo<T> &erode_box_into(const Kovo<T> &src, Kovo<T> &dst, unsigned int size_x, unsigned int size_y,
                        unsigned int size_z = 1);
template<typename T>
Kovo<T> &dilate_box_into(const Kovo<T> &src, Kovo<T> &dst, unsigned int size_x, unsigned int size_y,
                         unsigned int size_z = 1);

} // namespace kovo_library

#endif
