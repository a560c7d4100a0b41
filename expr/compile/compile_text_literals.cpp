// String literals 'text' (a vector of character codes) and character
// literals _'c' (one constant), with backslash escapes decoded.
#include <cstring>
#include <string>
#include <vector>

#include "expr/math_parser.h"
#include "expr/mp_primitives.h"

namespace kovo_library {

// Recognises the two quoted forms by their first and last characters and returns false for other
// text. Both decode a copy of the inner text in place and measure it again with strlen(), since
// decoding may shorten it. Empty text yields slot 0.
template<typename T>
bool Kovo<T>::kovo_math_parser::compile_string_literal(range &r, unsigned int &slot) {
  if (r.se - r.ss < 2 || *r.ss != '\'' || r.se[-1] != '\'') return false;
  construct_label = "String initializer";
  construct_start = r.ss;
  std::string text(r.ss + 1, r.se - 1);
  kovo::unescape(&text[0]);
  const std::size_t len = std::strlen(text.c_str());
  if (!len) { slot = 0; return true; }
  if (len > 0x7FFFFF00U) throw_at_range(r, "Vector of %lu values is too large", (unsigned long)len);
  const unsigned int n = (unsigned int)len;
  const unsigned int res = new_vector_slot(n, false);
  // Codes are packed eight to a word, so 9 codes need 3 + 16 / 8 = 5 words.
  std::vector<kovo_uint64> w(3 + (len + 7) / 8, 0);
  w[0] = word(&mp_string_init<T>);
  w[1] = res;
  w[2] = n;
  // The first code takes the lowest byte: 'AB' gives 0x4241.
  for (std::size_t k = 0; k < len; ++k) w[3 + k / 8] |= (kovo_uint64)(unsigned char)text[k] << (8 * (k % 8));
  append(w.data(), (unsigned int)w.size());
  slot = res;
  return true;
}

template<typename T>
bool Kovo<T>::kovo_math_parser::compile_character_literal(range &r, unsigned int &slot) {
  if (r.se - r.ss < 3 || r.ss[0] != '_' || r.ss[1] != '\'' || r.se[-1] != '\'') return false;
  construct_label = "Char initializer";
  construct_start = r.ss;
  std::string text(r.ss + 2, r.se - 1);
  kovo::unescape(&text[0]);
  const std::size_t len = std::strlen(text.c_str());
  if (!len) { slot = 0; return true; }
  // The cast keeps a byte above 127 positive: 0xE9 gives 233, not -23.
  if (len == 1) { slot = constant_slot((double)(unsigned char)text[0]); return true; }
  throw_at_range(r, "Literal %s contains more than one byte", clip(r.ss + 1).c_str());
}

template struct Kovo<float>::kovo_math_parser;
template struct Kovo<double>::kovo_math_parser;

} // namespace kovo_library
