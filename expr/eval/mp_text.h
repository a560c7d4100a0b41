// Text helpers of the evaluation primitives: vectors of character codes
// read as texts (paths, names, formulas), the arguments of string(),
// run() and echo() joined into one text, and texts written back into
// vectors as character codes.
#ifndef VAMO_EXPR_MP_TEXT_H
#define VAMO_EXPR_MP_TEXT_H

#include <cmath>
#include <cstdio>
#include <string>

#include "expr/mp_primitives.h"

namespace kovo_library {
namespace kovo {

  // A value as one character of a text: truncated toward zero to 32 bits,
  // its low 8 bits.
  inline char mp_char(double v) { return (char)(unsigned char)mp_to_int32(v); }

  // The n values as a text of n characters (a path or a name).
  inline std::string mp_text(const double *values, std::size_t n) {
    std::string s(n, ' ');
    for (std::size_t k = 0; k < n; ++k) s[k] = mp_char(values[k]);
    return s;
  }

  // Appends "%.17g" of a value.
  inline void mp_append_number(std::string &s, double v) {
    char buf[64];
    std::snprintf(buf, sizeof(buf), "%.17g", v);
    s += buf;
  }

  // Appends one argument: a scalar (n = 0, the value at 'slot') as
  // "%.17g", a vector (head 'slot', n values) up to its first value 0 or NaN.
  inline void mp_append_argument(std::string &s, const double *slot, std::size_t n) {
    if (!n) { mp_append_number(s, *slot); return; }
    for (std::size_t k = 1; k <= n; ++k) {
      if (slot[k] == 0 || std::isnan(slot[k])) break;
      s.push_back(mp_char(slot[k]));
    }
  }

  // The (slot, size) pairs of an opcode from word 'first' to word 'total'
  // joined into one text, pieces end to end.
  inline std::string mp_joined_arguments(const kovo_uint64 *op, kovo_uint64 first,
                                         kovo_uint64 total, const double *mem) {
    std::string s;
    for (kovo_uint64 k = first; k + 1 < total; k += 2) mp_append_argument(s, mem + op[k], op[k + 1]);
    return s;
  }

  // Writes the first min(size, len) characters of a text into 'dst' as
  // signed byte values.
  inline void mp_write_text(double *dst, std::size_t size, const char *text, std::size_t len) {
    const std::size_t n = len < size ? len : size;
    for (std::size_t k = 0; k < n; ++k) dst[k] = (double)(signed char)text[k];
  }

} // namespace kovo
} // namespace kovo_library

#endif
