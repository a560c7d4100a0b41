// Vector literals: [a,b,...] with scalar and vector items flattened into
// one initialiser opcode, and the bracketed string form ['text'].
#include <cstring>
#include <string>
#include <vector>

#include "expr/math_parser.h"
#include "expr/mp_primitives.h"

namespace kovo_library {

// Compiles a bracketed literal into a single opcode that fills a new vector slot. Text that is not
// enclosed in brackets returns false with 'slot' untouched, and an empty literal succeeds with
// slot 0. The quoted form is tried first and packs its characters into the opcode itself;
// otherwise the items are compiled in order and the opcode refers to their slots, so it must be
// appended after the code that computes them.
template<typename T>
bool Kovo<T>::kovo_math_parser::compile_vector_literal(range &r, unsigned int &slot) {
  if (*r.ss != '[' || r.se[-1] != ']') return false;
  construct_label = "Vector initializer";
  construct_start = r.ss;

  // ['text']: the characters between the outer quotes.
  char *s1 = r.ss + 1, *s2 = r.se - 2;
  while (s1 < r.se - 2 && (unsigned char)*s1 <= ' ') ++s1;
  while (s2 > s1 && (unsigned char)*s2 <= ' ') --s2;
  // Requiring s2 > s1 keeps a lone quote from serving as both the opening and the closing one.
  if (s1 < r.se - 1 && s2 > s1 && *s1 == '\'' && *s2 == '\'') {
    std::string text(s1 + 1, s2);
    if (text.empty()) { slot = 0; return true; }
    kovo::unescape(&text[0]);
    // Unescaping works in place and can shorten the text, so the length is measured again up to
    // the first NUL, and emptiness is tested a second time.
    const std::size_t len = std::strlen(text.c_str());
    if (!len) { slot = 0; return true; }
    if (len > 0x7FFFFF00U)
      throw_at_range(r, "Vector of %lu values is too large", (unsigned long)len);
    const unsigned int n = (unsigned int)len;
    const unsigned int res = new_vector_slot(n, false);
    // Eight characters fit in a word: 8 characters need 3 + 1 words and 9 need 3 + 2. The words
    // start at zero because the characters are merged in with OR.
    std::vector<kovo_uint64> w(3 + (len - 1) / 8 + 1, 0);
    w[0] = word(&mp_string_init<T>);
    w[1] = res;
    w[2] = n;
    // Character 10 goes to word 4, shifted by 16 bits. The cast to unsigned char stops a negative
    // char from spreading its sign over the neighbouring bytes.
    for (std::size_t k = 0; k < len; ++k)
      w[3 + k / 8] |= (kovo_uint64)(unsigned char)text[k] << (8 * (k % 8));
    append(w.data(), (unsigned int)w.size());
    slot = res;
    return true;
  }
  if (r.ss[1] == ']') { slot = 0; return true; }

  // Items end at a comma one level below or at the literal's own ']'.
  std::vector<kovo_uint64> w(4, 0);
  char *start = r.ss + 1;
  for (char *p = r.ss + 1; p < r.se; ++p) {
    const unsigned int lev = level_at(p);
    if ((*p == ',' && lev == r.level + 1) || (*p == ']' && lev == r.level)) {
      const unsigned int item = compile(start, p, r.depth + 1, nullptr);
      const unsigned int n = size_of(item);
      if (n) for (unsigned int k = 1; k <= n; ++k) w.push_back(item + k);
      else w.push_back(item);
      start = p + 1;
      if (*p == ']') break;
    }
  }
  const std::uint64_t n = w.size() - 4;
  if (n > 0x7FFFFF00U) throw_at_range(r, "Vector of %llu values is too large",
                                      (unsigned long long)n);
  const unsigned int res = new_vector_slot((unsigned int)n, false);
  w[0] = word(&mp_vector_init<T>);
  w[1] = res;
  // For [a,[b,c]] the list holds three element slots, so these two words become 7, the opcode
  // length, and 3, the vector size.
  w[2] = 4 + n;
  w[3] = n;
  append(w.data(), (unsigned int)w.size());
  slot = res;
  return true;
}

template struct Kovo<float>::kovo_math_parser;
template struct Kovo<double>::kovo_math_parser;

} // namespace kovo_library
