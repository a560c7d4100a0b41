// Built-in functions of the expression language whose code is not in this
// build yet: the one table of their names, and the primitive that a call
// of one of them compiles into, which fails when it runs. Building such a
// function removes its name here.
#include <cstring>

#include "expr/mp_primitives.h"

namespace kovo_library {

namespace {
  const char *const unavailable_names[] = {
    // image functions whose library operations are not wired in yet
    "convolve", "correlate", "draw", "ellipse", "polygon",
  };
  const unsigned int unavailable_count = sizeof(unavailable_names) / sizeof(*unavailable_names);
} // namespace

namespace kovo {

  int mp_unavailable_function(const char *text) {
    for (unsigned int k = 0; k < unavailable_count; ++k) {
      const char *const name = unavailable_names[k];
      const std::size_t len = std::strlen(name);
      if (std::strncmp(text, name, len)) continue;
      if (text[len] == '(') return (int)k;
    }
    return -1;
  }

  void mp_unavailable_error(const char *pixel_type, const char *name) {
    throw KovoArgumentException("[vamo_math_parser] Kovo<%s>: Function '%s()': "
                                "This function is not available yet.",
                                pixel_type, name);
  }

} // namespace kovo

// [mp_unavailable, result, index of the name in the table].
template<typename T> double mp_unavailable(typename Kovo<T>::kovo_math_parser &mp) {
  const kovo_uint64 k = _mp_op(2);
  kovo::mp_unavailable_error(pixel_type_name<T>::name(), k < unavailable_count ? unavailable_names[k] : "");
}

KOVO_MP_UNAVAILABLE(KOVO_MP_INSTANTIATE)

} // namespace kovo_library
