// Pixel types of the library: the names that messages give them and the
// list of the eleven types every family instantiates its templates for.
#ifndef KOVO_CORE_PIXEL_TYPE_H
#define KOVO_CORE_PIXEL_TYPE_H

#include <cstdint>

namespace kovo_library {

typedef std::uint64_t kovo_uint64;
typedef std::int64_t kovo_int64;

// Name of a pixel type as messages print it; "unknown" for records.
template<typename T> struct pixel_type_name { static const char *name() { return "unknown"; } };
#define KOVO_PIXEL_TYPE_NAME(type, text) \
  template<> struct pixel_type_name<type> { static const char *name() { return text; } }; \
  template<> struct pixel_type_name<const type> { static const char *name() { return text; } };
KOVO_PIXEL_TYPE_NAME(bool, "bool")
KOVO_PIXEL_TYPE_NAME(unsigned char, "unsigned char")
KOVO_PIXEL_TYPE_NAME(char, "char")
KOVO_PIXEL_TYPE_NAME(signed char, "char")
KOVO_PIXEL_TYPE_NAME(unsigned short, "unsigned short")
KOVO_PIXEL_TYPE_NAME(short, "short")
KOVO_PIXEL_TYPE_NAME(unsigned int, "unsigned int")
KOVO_PIXEL_TYPE_NAME(int, "int")
KOVO_PIXEL_TYPE_NAME(unsigned long, "unsigned int64")
KOVO_PIXEL_TYPE_NAME(long, "int64")
KOVO_PIXEL_TYPE_NAME(unsigned long long, "unsigned int64")
KOVO_PIXEL_TYPE_NAME(long long, "int64")
KOVO_PIXEL_TYPE_NAME(float, "float")
KOVO_PIXEL_TYPE_NAME(double, "double")
#undef KOVO_PIXEL_TYPE_NAME

namespace kovo {
  template<typename T> inline const char *type_name() { return pixel_type_name<T>::name(); }
}

} // namespace kovo_library

// X-macro over the eleven pixel types, for explicit instantiations:
//   #define INST(T) template struct Kovo<T>;
//   KOVO_FOR_EACH_PIXEL_TYPE(INST)
#define KOVO_FOR_EACH_PIXEL_TYPE(X) \
  X(bool) \
  X(unsigned char) \
  X(char) \
  X(unsigned short) \
  X(short) \
  X(unsigned int) \
  X(int) \
  X(kovo_library::kovo_uint64) \
  X(kovo_library::kovo_int64) \
  X(float) \
  X(double)

// The same list with one extra argument passed through (for pairs of types):
//   KOVO_FOR_EACH_PIXEL_TYPE_WITH(X, float) expands X(float, bool) ... X(float, double)
#define KOVO_FOR_EACH_PIXEL_TYPE_WITH(X, A) \
  X(A, bool) \
  X(A, unsigned char) \
  X(A, char) \
  X(A, unsigned short) \
  X(A, short) \
  X(A, unsigned int) \
  X(A, int) \
  X(A, kovo_library::kovo_uint64) \
  X(A, kovo_library::kovo_int64) \
  X(A, float) \
  X(A, double)

#endif
