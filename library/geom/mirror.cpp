// Mirroring: reversing an image in place along one axis, pairs of values
// along x, whole rows, slices or channels through one temporary buffer.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>

#include "library/core/list.h"

namespace kovo_library {

// The axis letter is accepted in either case. An empty image returns before the letter is looked
// at, so a wrong one is not reported there.
template<typename T>
Kovo<T> &Kovo<T>::mirror(char axis) {
  if (is_empty()) return *this;
  // tolower is undefined for negative values other than EOF, which a signed char could pass
  // without the cast.
  const char a = (char)std::tolower((unsigned char)axis);
  // Exchanges blocks of 'len' values at p and q through 'buf'.
  auto swap_blocks = [](T *p, T *q, T *buf, std::size_t len) {
    std::memcpy((void *)buf, (const void *)p, len * sizeof(T));
    std::memcpy((void *)p, (const void *)q, len * sizeof(T));
    std::memcpy((void *)q, (const void *)buf, len * sizeof(T));
  };
  switch (a) {
  case 'x': {
    const std::size_t rows_count = size() / width;
    for (std::size_t r = 0; r < rows_count; ++r) std::reverse(data + r * width, data + (r + 1) * width);
  } break;
  case 'y': {
    if (height < 2) break;
    std::unique_ptr<T[]> buf(new T[width]);
    // Rows reverse the same way in each slice of each channel, so both axes are walked as one run
    // of planes. With height 5, rows 0 and 4, then 1 and 3, change places and row 2 stays, so the
    // two blocks of a swap never overlap.
    const std::size_t plane = (std::size_t)width * height, planes = (std::size_t)depth * spectrum;
    for (std::size_t p = 0; p < planes; ++p)
      for (unsigned int y = 0; y < height / 2; ++y)
        swap_blocks(data + p * plane + (std::size_t)y * width, data + p * plane + (std::size_t)(height - 1 - y) * width,
                    buf.get(), width);
  } break;
  case 'z': {
    if (depth < 2) break;
    // Slices change places only inside their own channel, hence the outer loop over c; the buffer
    // holds one slice.
    const std::size_t plane = (std::size_t)width * height, vol = plane * depth;
    std::unique_ptr<T[]> buf(new T[plane]);
    for (unsigned int c = 0; c < spectrum; ++c)
      for (unsigned int z = 0; z < depth / 2; ++z)
        swap_blocks(data + c * vol + z * plane, data + c * vol + (depth - 1 - z) * plane, buf.get(), plane);
  } break;
  case 'c': {
    if (spectrum < 2) break;
    const std::size_t vol = (std::size_t)width * height * depth;
    std::unique_ptr<T[]> buf(new T[vol]);
    for (unsigned int c = 0; c < spectrum / 2; ++c)
      swap_blocks(data + c * vol, data + (spectrum - 1 - c) * vol, buf.get(), vol);
  } break;
  default:
    kovo::throw_image<KovoArgumentException>(*this, "mirror(): Invalid specified axis '%c'.", axis);
  }
  return *this;
}

template<typename T>
Kovo<T> Kovo<T>::get_mirror(char axis) const {
  // The reversal runs on a separate copy, so the source keeps its values; a wrong axis throws as
  // in the in-place form.
  Kovo<T> res(*this, false);
  res.mirror(axis);
  return res;
}

#define KOVO_INSTANTIATE_MIRROR(T) \
  template Kovo<T> &Kovo<T>::mirror(char); \
  template Kovo<T> Kovo<T>::get_mirror(char) const;
KOVO_FOR_EACH_PIXEL_TYPE(KOVO_INSTANTIATE_MIRROR)
#undef KOVO_INSTANTIATE_MIRROR

} // namespace kovo_library
