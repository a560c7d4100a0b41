// Merging a list of Kovo3d columns into one: vertices in list order,
// primitive indices raised by the vertices of the objects before, shared
// colour and opacity entries raised by their primitives.
#include <cstring>
#include <vector>

#include "library/d3/d3_impl.h"

namespace kovo_library {

namespace {

using namespace kovo_detail::d3;

// Copies the colour or opacity entries of one object, raising shared
// indices by 'offset'. Returns the new write position.
template<typename T>
T *copy_properties(const T *src, std::size_t pos, std::size_t N, unsigned int P, std::size_t plain_length,
                   unsigned int offset, T *dst) {
  for (unsigned int i = 0; i < P; ++i) {
    bool is_shared = false;
    unsigned int j = 0;
    const std::size_t len = entry_length(src, pos, N, plain_length, is_shared, j);
    const T *const e = src + pos;
    if (e[0] != (T)-128) {
      std::memcpy(dst, e, plain_length * sizeof(T));
    } else if (is_shared) {
      dst[0] = (T)-128;
      dst[1] = (T)(unsigned int)(j + offset);
      dst[2] = dst[3] = 0;
    } else {
      // The header is copied as it is: its sizes read modulo 2^32, and a
      // size written back as a value of T could round to another size.
      std::memcpy(dst, e, len * sizeof(T));
    }
    dst += len;
    pos += len;
  }
  return dst;
}

} // namespace

template<typename T>
Kovo<T> Kovo<T>::append_Kovo3d(const KovoList<T> &list) {
  if (!list.size) return Kovo<T>();
  if (list.size == 1) return Kovo<T>(list[0], false);
  // Check every input and find its sections.
  std::vector<sections> parts(list.size);
  std::uint64_t total = 8, V = 0, P = 0;
  char message[message_size];
  for (unsigned int k = 0; k < list.size; ++k) {
    const Kovo<T> &img = list[k];
    bool valid = img.validate_Kovo3d(false, message);
    if (valid && !walk_sections(img, kovo::float_to_count(img.data[6]), kovo::float_to_count(img.data[7]), true,
                                parts[k])) {
      img.validate_Kovo3d(true, message);
      valid = false;
    }
    if (!valid)
      throw KovoArgumentException("append_Kovo3d(): image [%d] (%u,%u,%u,%u,%p) is not a Kovo3d (%s).", (int)k,
                                  img.width, img.height, img.depth, img.spectrum, (void *)img.data, message);
    total += img.size() - 8;
    V += kovo::float_to_count(img.data[6]);
    P += kovo::float_to_count(img.data[7]);
  }
  if (V > kovo::d3::max_count || P > kovo::d3::max_count)
    throw KovoArgumentException("append_Kovo3d(): Invalid specified 3D object (%u,%u) (count above 1073741823).",
                                (unsigned int)V, (unsigned int)P);
  if (total > 0xFFFFFFFFULL)
    throw KovoArgumentException("append_Kovo3d(): Merged object of %lu values exceeds the largest image height.",
                                (unsigned long)total);

  Kovo<T> res((unsigned int)1, (unsigned int)total, 1U, 1U, (T)0);
  T *ptrd = res.data;
  for (unsigned int k = 0; k < 6; ++k) *(ptrd++) = (T)(magic_codes[k] + 0.5);
  *(ptrd++) = (T)kovo::count_to_float((unsigned int)V);
  *(ptrd++) = (T)kovo::count_to_float((unsigned int)P);
  // Vertices.
  for (unsigned int k = 0; k < list.size; ++k) {
    const std::size_t n = 3 * (std::size_t)kovo::float_to_count(list[k].data[6]);
    std::memcpy(ptrd, list[k].data + 8, n * sizeof(T));
    ptrd += n;
  }
  // Primitives, with indices raised by the vertices of the objects before.
  unsigned int vertex_offset = 0;
  for (unsigned int k = 0; k < list.size; ++k) {
    const T *src = list[k].data + parts[k].primitives;
    const unsigned int Pk = kovo::float_to_count(list[k].data[7]);
    for (unsigned int i = 0; i < Pk; ++i) {
      const std::size_t n = plain_uint(src[0]);
      const unsigned int m = index_count((unsigned int)n);
      *(ptrd++) = (T)kovo::count_to_float(kovo::float_to_count(src[0]));
      for (unsigned int l = 0; l < m; ++l)
        ptrd[l] = (T)kovo::count_to_float(kovo::float_to_count(src[1 + l]) + vertex_offset);
      std::memcpy(ptrd + m, src + 1 + m, (n - m) * sizeof(T));
      ptrd += n;
      src += 1 + n;
    }
    vertex_offset += kovo::float_to_count(list[k].data[6]);
  }
  // Colours, then opacities, with shared indices raised by the primitives before.
  for (int section = 0; section < 2; ++section) {
    unsigned int primitive_offset = 0;
    for (unsigned int k = 0; k < list.size; ++k) {
      const Kovo<T> &img = list[k];
      const unsigned int Pk = kovo::float_to_count(img.data[7]);
      ptrd = copy_properties(img.data, section ? parts[k].opacities : parts[k].colors, img.size(), Pk,
                             section ? 1 : 3, primitive_offset, ptrd);
      primitive_offset += Pk;
    }
  }
  return res;
}

#define KOVO_D3_INSTANTIATE_APPEND(T) template Kovo<T> Kovo<T>::append_Kovo3d(const KovoList<T> &);
KOVO_D3_FOR_TYPES(KOVO_D3_INSTANTIATE_APPEND)
#undef KOVO_D3_INSTANTIATE_APPEND

} // namespace kovo_library
