// Pixel-type conversions of Kovo<T>: converting constructors, converting
// assigns and the converting move, value by value in index order.
#include "library/core/convert_value.h"
#include "library/core/image_impl.h"

namespace kovo_library {

// Converts into a buffer that this image owns, whatever the source's is_shared says. The members
// start as an empty image and the dimensions are set last, so the early return for an empty source
// leaves a consistent empty image.
template<typename T>
template<typename t>
Kovo<T>::Kovo(const Kovo<t> &img) : width(0), height(0), depth(0), spectrum(0), is_shared(false), data(nullptr) {
  const std::size_t siz = img.size();
  if (!img.data || !siz) return;
  data = kovo_detail::allocate<T>(siz);
  // The dimensions of this image are still zero here, so the requested ones are passed from the
  // source for the report.
  if (!data) kovo_detail::allocation_failure(*this, "Kovo", img.width, img.height, img.depth, img.spectrum);
  kovo_detail::convert_values(data, img.data, siz);
  width = img.width; height = img.height; depth = img.depth; spectrum = img.spectrum;
}

// The caller's buffer must hold size_x * size_y * size_z * size_c values of type t, for example 36
// for 4 x 3 x 1 x 3. It is only read, and can be released once the constructor returns. A null
// pointer or a zero dimension gives an empty image.
template<typename T>
template<typename t>
Kovo<T>::Kovo(const t *values, unsigned int size_x, unsigned int size_y, unsigned int size_z, unsigned int size_c)
  : width(0), height(0), depth(0), spectrum(0), is_shared(false), data(nullptr) {
  const std::size_t siz = safe_size(size_x, size_y, size_z, size_c);
  if (!values || !siz) return;
  data = kovo_detail::allocate<T>(siz);
  if (!data) kovo_detail::allocation_failure(*this, "Kovo", size_x, size_y, size_z, size_c);
  kovo_detail::convert_values(data, values, siz);
  width = size_x; height = size_y; depth = size_z; spectrum = size_c;
}

template<typename T>
template<typename t>
Kovo<T> &Kovo<T>::assign(const Kovo<t> &img) {
  // Equal types need no conversion, so the call goes on to the pointer form of assign() with the
  // source's buffer and dimensions.
  if constexpr (std::is_same<T, t>::value) {
    return assign(img.data, img.width, img.height, img.depth, img.spectrum);
  } else {
    const std::size_t siz = safe_size(img.width, img.height, img.depth, img.spectrum);
    if (!img.data || !siz) return assign();
    // Both the resize and the conversion below could destroy source values not yet read: from
    // unsigned char to float, writing the first result covers the bytes of the first four sources.
    // The copy has its own buffer, so the nested call does not come back to this branch.
    if (!is_empty() && is_overlapped(img)) {
      // The source views this image's own bytes: convert from a copy.
      const Kovo<t> copy(img, false);
      return assign(copy);
    }
    // Resizing comes first because it gives data room for siz values; data must be read after it,
    // as the buffer may have changed.
    assign(img.width, img.height, img.depth, img.spectrum);
    kovo_detail::convert_values(data, img.data, siz);
    return *this;
  }
}

template<typename T>
template<typename t>
Kovo<T> &Kovo<T>::assign(const t *values, unsigned int size_x, unsigned int size_y, unsigned int size_z,
                         unsigned int size_c, bool shared) {
  if constexpr (std::is_same<T, t>::value) {
    return assign(values, size_x, size_y, size_z, size_c, shared);
  } else {
    // A shared image would use the caller's buffer directly, but that buffer holds values of type
    // t, not T. The request is refused before this image is touched.
    if (shared)
      kovo::throw_image<KovoArgumentException>(
        *this,
        "assign(): Invalid assignment request of shared instance from (%s*) buffer(pixel types are different).",
        kovo::type_name<t>());
    const std::size_t siz = safe_size(size_x, size_y, size_z, size_c);
    if (!values || !siz) return assign();
    // Two half-open ranges overlap when each starts before the other ends. The ends are computed
    // in each type's own units and then compared as untyped addresses. With data spanning bytes
    // 1000 to 1100, a source starting at 1100 only touches it and is converted directly.
    if (!is_empty() && (const void *)values < (const void *)(data + size()) &&
        (const void *)(values + siz) > (const void *)data) {
      const Kovo<t> copy(values, size_x, size_y, size_z, size_c, false);
      return assign(copy);
    }
    assign(size_x, size_y, size_z, size_c);
    kovo_detail::convert_values(data, values, siz);
    return *this;
  }
}

// A buffer of T cannot be handed over as one of t, so the values are converted into img and this
// image is emptied afterwards. The order matters: the source must stay alive during the
// conversion, and if that throws, the emptying is not reached.
template<typename T>
template<typename t>
Kovo<t> &Kovo<T>::move_to(Kovo<t> &img) {
  if constexpr (std::is_same<T, t>::value) {
    return move_to(img);
  } else {
    img.assign(*this);
    assign();
    return img;
  }
}

// Every ordered pair of distinct pixel types.
#define KOVO_INSTANTIATE_CONVERSION(T, t) \
  template Kovo<T>::Kovo(const Kovo<t> &); \
  template Kovo<T>::Kovo(const t *, unsigned int, unsigned int, unsigned int, unsigned int); \
  template Kovo<T> &Kovo<T>::assign<t>(const Kovo<t> &); \
  template Kovo<T> &Kovo<T>::assign<t>(const t *, unsigned int, unsigned int, unsigned int, unsigned int, bool); \
  template Kovo<t> &Kovo<T>::move_to<t>(Kovo<t> &);

// Each target with the ten other source types.
#define KOVO_SOURCES_FOR_BOOL(X, T) \
  X(T, unsigned char) X(T, char) X(T, unsigned short) X(T, short) X(T, unsigned int) X(T, int) \
  X(T, kovo_uint64) X(T, kovo_int64) X(T, float) X(T, double)
// X is the name of a macro, applied to the target T and each source in turn. The target's own type
// is left out of its list, so a new pixel type needs a list of its own and an entry in each of the
// others.
#define KOVO_SOURCES_FOR_UCHAR(X, T) \
  X(T, bool) X(T, char) X(T, unsigned short) X(T, short) X(T, unsigned int) X(T, int) \
  X(T, kovo_uint64) X(T, kovo_int64) X(T, float) X(T, double)
#define KOVO_SOURCES_FOR_CHAR(X, T) \
  X(T, bool) X(T, unsigned char) X(T, unsigned short) X(T, short) X(T, unsigned int) X(T, int) \
  X(T, kovo_uint64) X(T, kovo_int64) X(T, float) X(T, double)
#define KOVO_SOURCES_FOR_USHORT(X, T) \
  X(T, bool) X(T, unsigned char) X(T, char) X(T, short) X(T, unsigned int) X(T, int) \
  X(T, kovo_uint64) X(T, kovo_int64) X(T, float) X(T, double)
#define KOVO_SOURCES_FOR_SHORT(X, T) \
  X(T, bool) X(T, unsigned char) X(T, char) X(T, unsigned short) X(T, unsigned int) X(T, int) \
  X(T, kovo_uint64) X(T, kovo_int64) X(T, float) X(T, double)
#define KOVO_SOURCES_FOR_UINT(X, T) \
  X(T, bool) X(T, unsigned char) X(T, char) X(T, unsigned short) X(T, short) X(T, int) \
  X(T, kovo_uint64) X(T, kovo_int64) X(T, float) X(T, double)
#define KOVO_SOURCES_FOR_INT(X, T) \
  X(T, bool) X(T, unsigned char) X(T, char) X(T, unsigned short) X(T, short) X(T, unsigned int) \
  X(T, kovo_uint64) X(T, kovo_int64) X(T, float) X(T, double)
#define KOVO_SOURCES_FOR_UINT64(X, T) \
  X(T, bool) X(T, unsigned char) X(T, char) X(T, unsigned short) X(T, short) X(T, unsigned int) \
  X(T, int) X(T, kovo_int64) X(T, float) X(T, double)
#define KOVO_SOURCES_FOR_INT64(X, T) \
  X(T, bool) X(T, unsigned char) X(T, char) X(T, unsigned short) X(T, short) X(T, unsigned int) \
  X(T, int) X(T, kovo_uint64) X(T, float) X(T, double)
#define KOVO_SOURCES_FOR_FLOAT(X, T) \
  X(T, bool) X(T, unsigned char) X(T, char) X(T, unsigned short) X(T, short) X(T, unsigned int) \
  X(T, int) X(T, kovo_uint64) X(T, kovo_int64) X(T, double)
#define KOVO_SOURCES_FOR_DOUBLE(X, T) \
  X(T, bool) X(T, unsigned char) X(T, char) X(T, unsigned short) X(T, short) X(T, unsigned int) \
  X(T, int) X(T, kovo_uint64) X(T, kovo_int64) X(T, float)

// Eleven targets with ten sources each give 110 pairs, and each pair instantiates five members.
// The template bodies are in this file, so other source files rely on these instantiations to
// link.
KOVO_SOURCES_FOR_BOOL(KOVO_INSTANTIATE_CONVERSION, bool)
KOVO_SOURCES_FOR_UCHAR(KOVO_INSTANTIATE_CONVERSION, unsigned char)
KOVO_SOURCES_FOR_CHAR(KOVO_INSTANTIATE_CONVERSION, char)
KOVO_SOURCES_FOR_USHORT(KOVO_INSTANTIATE_CONVERSION, unsigned short)
KOVO_SOURCES_FOR_SHORT(KOVO_INSTANTIATE_CONVERSION, short)
KOVO_SOURCES_FOR_UINT(KOVO_INSTANTIATE_CONVERSION, unsigned int)
KOVO_SOURCES_FOR_INT(KOVO_INSTANTIATE_CONVERSION, int)
KOVO_SOURCES_FOR_UINT64(KOVO_INSTANTIATE_CONVERSION, kovo_uint64)
KOVO_SOURCES_FOR_INT64(KOVO_INSTANTIATE_CONVERSION, kovo_int64)
KOVO_SOURCES_FOR_FLOAT(KOVO_INSTANTIATE_CONVERSION, float)
KOVO_SOURCES_FOR_DOUBLE(KOVO_INSTANTIATE_CONVERSION, double)

} // namespace kovo_library

#undef KOVO_INSTANTIATE_CONVERSION
#undef KOVO_SOURCES_FOR_BOOL
#undef KOVO_SOURCES_FOR_UCHAR
#undef KOVO_SOURCES_FOR_CHAR
#undef KOVO_SOURCES_FOR_USHORT
#undef KOVO_SOURCES_FOR_SHORT
#undef KOVO_SOURCES_FOR_UINT
#undef KOVO_SOURCES_FOR_INT
#undef KOVO_SOURCES_FOR_UINT64
#undef KOVO_SOURCES_FOR_INT64
#undef KOVO_SOURCES_FOR_FLOAT
#undef KOVO_SOURCES_FOR_DOUBLE
