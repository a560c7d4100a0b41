// User macros: the definition 'name(a,b) = body', stored with its argument
// names replaced by placeholder characters (codes 1 to 24), and the call
// 'name(x,y)', which compiles a copy of the body with the argument texts in
// place of the placeholders. Macros overload by their number of arguments.
//
// While a body compiles it is the parser's text: the swap of the text, its
// blank map and its level map is undone by a scope guard, so an error
// caught by a caller (isint(), isbool()) leaves the parser intact.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "expr/math_parser.h"
#include "expr/mp_primitives.h"

namespace kovo_library {

namespace {
  bool is_blank(char c) { return (unsigned char)c <= ' '; }
  bool is_digit(char c) { return c >= '0' && c <= '9'; }
  bool is_name_char(char c) {
    return kovo::is_name_char(c);
  }

  // Rewrites the whole-word occurrences of 'name' in 'body': '#name#',
  // '#name' and 'name#' become the placeholder, 'name' alone becomes the
  // placeholder in parentheses.
  void replace_argument(std::string &body, const std::string &name, char placeholder) {
    std::size_t pos = 0;
    while ((pos = body.find(name, pos)) != std::string::npos) {
      const std::size_t end = pos + name.size();
      if ((pos && is_name_char(body[pos - 1])) || (end < body.size() && is_name_char(body[end]))) {
        ++pos;
        continue;
      }
      const bool hash_before = pos && body[pos - 1] == '#';
      const bool hash_after = end < body.size() && body[end] == '#';
      const std::size_t from = hash_before ? pos - 1 : pos, to = hash_after ? end + 1 : end;
      std::string text(1, placeholder);
      if (!hash_before && !hash_after) text = "(" + text + ")";
      body.replace(from, to - from, text);
      pos = from + text.size();
    }
  }
} // namespace

template<typename T>
bool Kovo<T>::kovo_math_parser::define_macro(range &r, char *ls, char *le, char *s) {
  char *open = nullptr;
  for (char *p = le - 2; p > ls; --p) if (*p == '(') { open = p; break; }
  if (!open || !std::strncmp(ls, "debug(", 6) || !std::strncmp(ls, "print(", 6)) return false;
  const std::string name(ls, open);
  if (!is_name(name.c_str())) return false;

  char *b = s + 1;
  while (b < r.se && *b && is_blank(*b)) ++b;
  std::string body(b, r.se);

  // Argument names, left to right.
  const char *const close = le - 1;
  const char *c = open + 1;
  unsigned int count = 0;
  for (unsigned int p = 1;; ++p) {
    if (p == 25)
      throw_at_range(r, "Too much specified arguments (>24) in macro definition '%s()'",
                     clip(name.c_str()).c_str());
    while (c < close && is_blank(*c)) ++c;
    if (p == 1 && c == close) break;
    const char *const ns = c;
    bool is_invalid = c < close && is_digit(*c);
    while (c < close && is_name_char(*c)) ++c;
    if (c < close && *c != ',' && !is_blank(*c)) is_invalid = true;
    const std::string arg(ns, c);
    const char *after = c;
    while (after < close && is_blank(*after)) ++after;
    if (arg.empty() || is_invalid || (after < close && *after != ','))
      throw_at_range(r, "%s name specified for argument %u when defining macro '%s()'",
                     is_invalid ? "Invalid" : "Empty", p, clip(name.c_str()).c_str());
    replace_argument(body, arg, (char)p);
    count = p;
    if (after >= close) break;
    c = after + 1;
  }

  // Newest definition first, at the same position in both lists.
  Kovo<char> def((unsigned int)(name.size() + 2), 1, 1, 1);
  std::memcpy(def.data, name.c_str(), name.size() + 1);
  def.data[name.size() + 1] = (char)count;
  const Kovo<char> text = kovo::make_text(body);
  macro_bodies.insert(text, 0);
  macro_defs.insert(def, 0);
  return true;
}

namespace {
  // Puts a macro body in place of the parser's text for the duration of its
  // compilation, and the caller's text back on every way out.
  template<typename P>
  struct body_text_guard {
    P &mp;
    Kovo<char> expression, prev_nonblank;
    Kovo<unsigned int> level_map;
    const char *substituted_macro, *construct_label, *construct_start;
    body_text_guard(P &parser, const std::string &body, const char *macro_name)
      : mp(parser), substituted_macro(parser.substituted_macro),
        construct_label(parser.construct_label), construct_start(parser.construct_start) {
      const std::size_t len = body.size();
      expression.assign((unsigned int)(len + 1), 1, 1, 1);
      prev_nonblank.assign((unsigned int)(len + 1), 1, 1, 1);
      char p = ' ';
      for (std::size_t k = 0; k < len; ++k) {
        const char ch = body[k];
        if ((unsigned char)ch < '!') { expression.data[k] = ' '; prev_nonblank.data[k] = p; }
        else { expression.data[k] = ch; prev_nonblank.data[k] = ch; p = ch; }
      }
      expression.data[len] = prev_nonblank.data[len] = 0;
      mp.expression.swap(expression);
      mp.prev_nonblank.swap(prev_nonblank);
      mp.level_map.swap(level_map);
      mp.substituted_macro = macro_name;
      mp.construct_start = mp.expression.data;
    }
    ~body_text_guard() {
      mp.expression.swap(expression);
      mp.prev_nonblank.swap(prev_nonblank);
      mp.level_map.swap(level_map);
      mp.substituted_macro = substituted_macro;
      mp.construct_label = construct_label;
      mp.construct_start = construct_start;
    }
  };
} // namespace

template<typename T>
bool Kovo<T>::kovo_math_parser::compile_macro_call(range &r, unsigned int &slot) {
  // Built-in names carrying a number come before the user's macros.
  if (compile_norm(r, slot)) return true;
  if (!macro_defs.size || r.se[-1] != ')') return false;
  char *const open = (char *)std::memchr(r.ss, '(', (std::size_t)(r.se - r.ss));
  if (!open) return false;
  const std::string name(r.ss, open);

  // Arguments: split at the commas one level below the '(' and ended by the
  // ')' of its level (or the end of the text).
  const unsigned int lev = level_at(open);
  std::vector<const char *> starts, ends;
  char *c = open + 1;
  while (c < r.se && is_blank(*c)) ++c;
  if (!(c == r.se - 1 && *c == ')')) {
    const char *start = open + 1;
    for (char *p = open + 1;; ++p) {
      if (p >= r.se || (*p == ',' && level_at(p) == lev + 1) || (*p == ')' && level_at(p) == lev)) {
        starts.push_back(start);
        ends.push_back(p);
        start = p + 1;
        if (p >= r.se || *p == ')') break;
      }
    }
  }
  const unsigned int k = (unsigned int)starts.size();

  // The newest definition of that name with k arguments.
  unsigned int found = no_slot;
  std::vector<unsigned int> counts;
  for (unsigned int i = 0; i < macro_defs.size; ++i) {
    const Kovo<char> &def = macro_defs.data[i];
    if (std::strcmp(def.data, name.c_str())) continue;
    const unsigned int n = (unsigned char)def.data[name.size() + 1];
    counts.push_back(n);
    if (n == k) { found = i; break; }
  }
  if (counts.empty()) return false;
  if (found == no_slot) {
    if (counts.size() == 1)
      throw_unlabelled(r, kovo::format("Function '%s()': Number of specified arguments (%u) does not "
                                       "match macro declaration (defined for %u argument%s)",
                                       clip(name.c_str()).c_str(), k, counts[0],
                                       counts[0] == 1 ? "" : "s"));
    std::sort(counts.begin(), counts.end());
    const unsigned int last = counts.back();
    counts.pop_back();
    std::string list;
    for (std::size_t i = 0; i < counts.size(); ++i) {
      if (i) list += ',';
      list += kovo::format("%u", counts[i]);
    }
    throw_unlabelled(r, kovo::format("Function '%s()': Number of specified arguments (%u) does not "
                                     "match macro declaration (defined for %s or %u arguments)",
                                     clip(name.c_str()).c_str(), k, list.c_str(), last));
  }

  // The body with the argument texts in place of the placeholders.
  const std::string body = macro_bodies.data[found].data;
  std::string text;
  text.reserve(body.size());
  for (const char ch : body) {
    const unsigned int p = (unsigned char)ch;
    if (p >= 1 && p <= k) {
      const char *a = starts[p - 1];
      while (a < ends[p - 1] && is_blank(*a)) ++a;
      text.append(a, ends[p - 1]);
    } else text.push_back(ch);
  }

  const char *const macro_name = macro_defs.data[found].data;
  body_text_guard<kovo_math_parser> guard(*this, text, macro_name);
  build_level_map();
  slot = compile(expression.data, expression.data + text.size(), r.depth + 1, r.ref);
  return true;
}

template struct Kovo<float>::kovo_math_parser;
template struct Kovo<double>::kovo_math_parser;

} // namespace kovo_library
