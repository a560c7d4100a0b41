// Evaluation primitives of strings: string() joins its arguments into a
// vector of character codes, stov() reads a number from such a vector,
// vtos() writes values into one, lowercase() and uppercase() move the
// codes of ASCII letters.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "expr/eval/mp_text.h"
#include "expr/eval/mp_family.h"

namespace kovo_library {

#define MP_DEF(name) template<typename T> double name(typename Kovo<T>::kovo_math_parser &mp)

// [mp_string, result, size, word count, (slot, size) per argument].
MP_DEF(mp_string) {
  const kovo_uint64 *const op = mp.current_opcode.data;
  const std::string text = kovo::mp_joined_arguments(op, 4, op[3], mp.mem.data);
  double *const dst = &_mp_slot(1) + 1;
  const std::size_t size = (std::size_t)op[2];
  std::fill(dst, dst + size, 0.0);
  kovo::mp_write_text(dst, size, text.data(), text.size());
  return nan_value;
}

// [mp_stov, result, str, size of str, start, exact].
MP_DEF(mp_stov) {
  const std::int64_t start = kovo::mp_to_int64(_mp_arg(4));
  const std::uint64_t n = _mp_op(3);
  if (start < 0 || (std::uint64_t)start >= n) return nan_value;
  const std::string text = kovo::mp_text(&_mp_slot(2) + 1 + start, (std::size_t)(n - (std::uint64_t)start));
  const char *p = text.c_str();
  while (*p && (signed char)*p < 33) ++p;
  bool negative = false;
  if (*p == '+' || *p == '-') negative = *p++ == '-';
  double value = 0;
  char next = 0;
  int fields = 0;
  if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X') && (signed char)p[2] >= 33) {
    unsigned int u = 0;
    fields = std::sscanf(p + 2, "%x%c", &u, &next);
    value = u;
  } else {
    if ((signed char)*p < 33) return nan_value;
    fields = std::sscanf(p, "%lf%c", &value, &next);
  }
  const double exact = _mp_arg(5);
  const bool is_strict = exact != 0 && !std::isnan(exact);
  if (fields <= 0 || (fields == 2 && is_strict)) return nan_value;
  return negative ? -value : value;
}

// [mp_vtos, result, size, v, size of v, digits]. Digits are taken in
// -1..99: 0 is "%.17g", -1 "%g", d "%.<d>g".
MP_DEF(mp_vtos) {
  const std::size_t size = (std::size_t)_mp_op(2);
  double *const dst = &_mp_slot(1) + 1;
  std::fill(dst, dst + size, 0.0);
  int digits = kovo::mp_to_int32(_mp_arg(5));
  if (digits < -1) digits = -1;
  if (digits > 99) digits = 99;
  char format[8] = "%.17g";
  if (digits == -1) std::strcpy(format, "%g");
  else if (digits) std::snprintf(format, sizeof(format), "%%.%dg", digits);
  const unsigned int n = (unsigned int)_mp_op(4);
  std::string text;
  if (n) {
    const Kovo<double> values(&_mp_slot(3) + 1, n, 1, 1, 1, true);
    const unsigned int max_size = size < 0xFFFFFFFEU ? (unsigned int)size + 1 : 0xFFFFFFFFU;
    const Kovo<char> t = values.values_to_text(',', max_size, format);
    text = t.data ? t.data : "";
  } else {
    char buf[128];
    std::snprintf(buf, sizeof(buf), format, _mp_arg(3));
    text = buf;
    if (text.size() > size) text.resize(size);
  }
  kovo::mp_write_text(dst, size, text.c_str(), text.size() + 1);
  return nan_value;
}

MP_DEF(mp_lowercase) {
  const double c = _mp_arg(2);
  return c >= 65 && c <= 90 ? c + 32 : c;
}

MP_DEF(mp_uppercase) {
  const double c = _mp_arg(2);
  return c >= 97 && c <= 122 ? c - 32 : c;
}

KOVO_MP_STRINGS(KOVO_MP_INSTANTIATE)

} // namespace kovo_library

#undef MP_DEF
