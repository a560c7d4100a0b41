// Byte-order swapping: every value's bytes reversed as if the image were
// stored in a named pixel type.
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "library/stats/stats_impl.h"

namespace kovo_library {
namespace kovo {
namespace stats {

// Reverses pixel bytes in a type chosen by name at run time: invert_endianness() looks the name up
// with find_named_type(), with_named_type() turns the result into a compile-time type, and
// reversed() swaps the bytes of each converted value. A name must match a table entry exactly,
// including case and spaces; a null or unlisted name gives none, and the pixels are then swapped
// in their own type.
named_type find_named_type(const char *name) {
  static const struct {
    const char *name;
    named_type type;
  } table[] = {
    { "bool", named_type::one_byte },     { "uchar", named_type::one_byte },
    { "unsigned char", named_type::one_byte }, { "char", named_type::one_byte },
    { "ushort", named_type::uint16 },     { "unsigned short", named_type::uint16 },
    { "short", named_type::int16 },       { "uint", named_type::uint32 },
    { "unsigned int", named_type::uint32 }, { "int", named_type::int32 },
    { "uint64", named_type::uint64 },     { "unsigned int64", named_type::uint64 },
    { "int64", named_type::int64 },       { "float", named_type::float32 },
    { "double", named_type::float64 },
  };
  if (name)
    for (const auto &entry : table)
      if (!std::strcmp(name, entry.name)) return entry.type;
  return named_type::none;
}

} // namespace stats
} // namespace kovo

namespace {

using kovo::stats::named_type;

// The value with its bytes in reverse order.
template<typename U> inline U reversed(U v) {
  if constexpr (sizeof(U) == 1) return v;
  else {
    // The swap builtins take integers, so the value's bit pattern is moved by memcpy into an
    // unsigned integer of the same size, with no numeric conversion of a float. For 16 bits,
    // 0x1234 becomes 0x3412.
    typedef typename std::conditional<sizeof(U) == 2, std::uint16_t,
                                      typename std::conditional<sizeof(U) == 4, std::uint32_t,
                                                                std::uint64_t>::type>::type bits_t;
    bits_t b;
    std::memcpy(&b, &v, sizeof(U));
    if constexpr (sizeof(U) == 2) b = __builtin_bswap16(b);
    else if constexpr (sizeof(U) == 4) b = __builtin_bswap32(b);
    else b = __builtin_bswap64(b);
    std::memcpy(&v, &b, sizeof(U));
    return v;
  }
}

// Calls f with a value of the named type (nothing for none).
template<typename F> void with_named_type(named_type type, F f) {
  // The zero passed to f only carries its type. f is compiled for each of these types whatever the
  // run-time value, so it must accept them all.
  switch (type) {
  case named_type::one_byte: f((unsigned char)0); break;
  case named_type::uint16: f((std::uint16_t)0); break;
  case named_type::int16: f((std::int16_t)0); break;
  case named_type::uint32: f((std::uint32_t)0); break;
  case named_type::int32: f((std::int32_t)0); break;
  case named_type::uint64: f((kovo_uint64)0); break;
  case named_type::int64: f((kovo_int64)0); break;
  case named_type::float32: f(0.0f); break;
  case named_type::float64: f(0.0); break;
  case named_type::none: break;
  }
}

} // namespace

template<typename T>
Kovo<T> &Kovo<T>::invert_endianness(const char *pixel_type_name) {
  if (is_empty()) return *this;
  T *const first = data, *const last = data + size();
  bool is_done = false;
  // A float pixel of 1 taken as ushort is 0x0001, reversed to 0x0100 and stored back as 256. When
  // U is T, this lambda does nothing and is_done stays false, so the loop below swaps without any
  // conversion.
  with_named_type(kovo::stats::find_named_type(pixel_type_name), [&](auto zero) {
    typedef decltype(zero) U;
    if constexpr (sizeof(U) == 1) is_done = true;  // one byte has no order
    else if constexpr (!std::is_same<U, T>::value) {
      for (T *p = first; p < last; ++p)
        *p = kovo_detail::convert_value<T, U>(reversed(kovo_detail::convert_value<U, T>(*p)));
      is_done = true;
    }
  });
  if (!is_done)  // the image's own type, or a name not in the table
    for (T *p = first; p < last; ++p) *p = reversed(*p);
  return *this;
}

#define KOVO_STATS_INSTANTIATE_ENDIAN(T) template Kovo<T> &Kovo<T>::invert_endianness(const char *);
KOVO_FOR_EACH_PIXEL_TYPE(KOVO_STATS_INSTANTIATE_ENDIAN)
#undef KOVO_STATS_INSTANTIATE_ENDIAN

} // namespace kovo_library
