// The linear-algebra family of the Kovo library: its Kovo<T> members are
// declared in image_linalg.inc (inside the class); this header adds the
// eigen-decomposition of a whole tensor field, which the `eigen` command
// and the benchmarks call.
#ifndef KOVO_LINALG_LINALG_H
#define KOVO_LINALG_LINALG_H

#include "library/core/image.h"

namespace kovo_library {
namespace kovo {
namespace linalg {

// Eigenvalues and eigenvectors of every pixel of a field of symmetric
// tensors (3 channels xx, xy, yy or 6 channels xx, xy, xz, yy, yz, zz),
// exactly as Kovo<T>::eigen gives them for the pixel's matrix: 'values'
// receives the eigenvalues (2 or 3 channels, decreasing), 'vectors' the
// first eigenvector (2 channels) or the first two (6 channels). Both take
// the field's width, height and depth. A field of another channel count
// throws KovoInstanceException.
template<typename T>
void eigen_field(const Kovo<T> &field, Kovo<T> &values, Kovo<T> &vectors);

} // namespace linalg
} // namespace kovo
} // namespace kovo_library

#endif
