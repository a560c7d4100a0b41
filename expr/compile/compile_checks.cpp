// Compile-time checks of operand and argument types, and the layout of
// compile error messages: caller label, type names, statement context.
//
// Messages are built from a copy of the expression text, so that clipping
// a long statement never changes the text that compiling goes on with
// (tests such as isint() catch a compile error and continue).
#include <cmath>
#include <cstdarg>
#include <cstring>
#include <string>

#include "expr/math_parser.h"

namespace kovo_library {

// While a macro is being substituted the label names it after the caller, so that an error in the
// macro's body can be traced to the macro.
template<typename T>
std::string Kovo<T>::kovo_math_parser::caller_label() const {
  if (substituted_macro && *substituted_macro)
    return kovo::format("%s(): When substituting function '%s()'", caller_name, substituted_macro);
  return kovo::format("%s()", caller_name);
}

template<typename T>
std::string Kovo<T>::kovo_math_parser::type_name(unsigned int slot) const {
  // A kind below 2 is a scalar; from 2 on it is the vector size plus one, so kind 4 prints as
  // "vector3".
  const int k = mem_kind.data[slot];
  if (k < 2) return "scalar";
  return kovo::format("vector%u", (unsigned int)(k - 1));
}

// A text of 65 characters or more is shown as its first 59 and "(...)".
template<typename T>
std::string Kovo<T>::kovo_math_parser::clip(const char *text) {
  // A null text counts as empty. The result has at most 64 characters: 59 kept and 5 for the mark.
  std::string s(text ? text : "");
  if (s.size() >= 65) s = s.substr(0, 59) + "(...)";
  return s;
}

namespace {
  // Copy of the whole expression buffer (NULs of the ranges being compiled
  // included), with the saved character put back at 'se' when given.
  std::string buffer_copy(const Kovo<char> &expression, const char *se, char saved) {
    // The width counts the final NUL, so the text is one shorter; a width of 0 must not wrap
    // around.
    const std::size_t len = expression.width ? expression.width - 1 : 0;
    std::string copy(expression.data, len);
    // Stores the NUL as a real element, so that index 'len' can be read like any other position.
    copy.push_back(0);
    // compile() writes a 0 at the end of the range it works on. Without putting the character
    // back, a statement reaching past that point would be cut there. An 'se' at the end of the
    // text needs nothing.
    if (se && se >= expression.data && se < expression.data + len)
      copy[(std::size_t)(se - expression.data)] = saved;
    return copy;
  }
  // The text of a C string that starts at position 'pos' of a buffer.
  std::string c_text(const std::string &buf, std::size_t pos) {
    // The text stops at the first NUL from 'pos', which can be the end of a range being compiled.
    return pos < buf.size() ? std::string(buf.c_str() + pos) : std::string();
  }
  // The buffer shortened as a whole: a first C string of 65 characters or
  // more is cut to 59 and "(...)".
  void clip_buffer(std::string &buf) {
    // Measures up to the first NUL only, not the whole buffer.
    if (std::strlen(buf.c_str()) >= 65) {
      // Replaces five characters by five, so the buffer keeps its size and later positions still
      // index the same characters. A first string of 100 characters becomes 59 + 5 = 64, ended by
      // the NUL at index 64.
      buf.replace(59, 5, "(...)");
      buf[64] = 0;
    }
  }
} // namespace

template<typename T>
std::string Kovo<T>::kovo_math_parser::whole_expression_clipped() const {
  // No character is put back here, so the text shown ends at the first range end in force.
  std::string buf = buffer_copy(expression, nullptr, 0);
  clip_buffer(buf);
  return c_text(buf, 0);
}

// "'%s%s%s'" fields of the call-stack and "Missing" messages: the text from
// 4 characters before 'at', with dots when it does not start or end the
// expression.
template<typename T>
std::string Kovo<T>::kovo_math_parser::near_text(const char *at, const char *end_for_dots) const {
  const char *const e0 = expression.data;
  const std::size_t len = expression.width ? expression.width - 1 : 0;
  std::string buf = buffer_copy(expression, nullptr, 0);
  const std::size_t pos = (std::size_t)(at - e0);
  const char *end = end_for_dots;
  // Without a given end, the text is taken to end at the next NUL after 'at'.
  if (!end) end = at + std::strlen(at);
  clip_buffer(buf);
  // At pos = 10 the text starts at 6 with dots in front; at pos = 4 or less it starts at 0 without
  // them.
  const std::size_t from = pos > 4 ? pos - 4 : 0;
  std::string text = (pos > 4 ? "..." : "");
  text += c_text(buf, from);
  // Dots follow when the end lies before the end of the whole expression.
  text += (end < e0 + len) ? "..." : "";
  return text;
}

// Text of the statement around 'start' for error messages. It walks back to the previous ';',
// skips blanks and clips what follows; the expression itself is only read, since the saved
// character is put back in a copy.
template<typename T>
std::string Kovo<T>::kovo_math_parser::statement_context(const char *start, char *se,
                                                         char saved) const {
  const char *const e0 = expression.data;
  const std::size_t len = expression.width ? expression.width - 1 : 0;
  const std::string buf = buffer_copy(expression, se, saved);
  std::size_t pos = (std::size_t)(start - e0);
  // A start past the text is moved to 'len', where the copy holds its NUL, so that the walk begins
  // inside the buffer.
  if (pos > len) pos = len;
  // Back to the nearest ';' at or before the start.
  std::size_t st = pos;
  bool after_semicolon = false;
  for (;;) {
    // Bracket levels are not looked at: a ';' inside parentheses also ends the walk.
    if (buf[st] == ';') { after_semicolon = true; break; }
    // 'st' is unsigned, so 0 must be tested before stepping back.
    if (!st) break;
    --st;
  }
  if (after_semicolon) ++st;
  while (st < len && buf[st] && (unsigned char)buf[st] <= ' ') ++st;
  const std::string statement = clip(buf.c_str() + st);
  // The dots depend on the position alone, so they also appear when only blanks were skipped.
  std::string s = st > 0 ? "..." : "";
  s += statement;
  s += (se < e0 + len) ? "..." : "";
  return s;
}

namespace {
  // Position 0 means that the message names no position. Operators know two places, left for 1 and
  // right for anything else; functions count up to "28th" and then use a general wording.
  const char *ordinal(unsigned int position, bool is_function) {
    static const char *const words[] = {
      "", "First", "Second", "Third", "Fourth", "Fifth", "Sixth", "Seventh", "Eighth", "Ninth",
      "10th", "11th", "12th", "13th", "14th", "15th", "16th", "17th", "18th", "19th", "20th",
      "21st", "22nd", "23rd", "24th", "25th", "26th", "27th", "28th" };
    if (!position) return "";
    if (!is_function) return position == 1 ? "Left-hand" : "Right-hand";
    return position <= 28 ? words[position] : "One of the";
  }
  // Without an ordinal the noun is the first word and gets a capital; otherwise it follows, as in
  // "First argument".
  const char *noun(const char *ord, bool is_function) {
    if (is_function) return *ord ? " argument" : " Argument";
    return *ord ? " operand" : " Operand";
  }
} // namespace

// Throws on every call, with the formatted words placed between the construct label and the
// statement. Check methods rely on this: they return early when the operand is accepted and end
// with this call.
template<typename T>
void Kovo<T>::kovo_math_parser::throw_at_range(const range &r, const char *format, ...) const {
  va_list ap;
  va_start(ap, format);
  const std::string words = kovo::vformat(format, ap);
  va_end(ap);
  const std::string ctx = statement_context(r.ss, r.se, r.saved);
  // The label is dereferenced, so construct_label must not be null here; an empty one adds nothing
  // to the message.
  const std::string label = *construct_label ? std::string(construct_label) + ": " : std::string();
  throw KovoArgumentException("[vamo_math_parser] Kovo<%s>::%s: %s%s, in expression '%s'.",
                              pixel_type(), caller_label().c_str(), label.c_str(), words.c_str(),
                              ctx.c_str());
}

// Like throw_at_range(), but the text is complete and no construct label is added. It never
// returns, which is why compile() and compile_variable() can end with it.
template<typename T>
void Kovo<T>::kovo_math_parser::throw_construct(const char *ss, char *se, char saved,
                                                const std::string &text) const {
  const std::string ctx = statement_context(ss, se, saved);
  throw KovoArgumentException("[vamo_math_parser] Kovo<%s>::%s: %s in expression '%s'.",
                              pixel_type(), caller_label().c_str(), text.c_str(), ctx.c_str());
}

template<typename T>
void Kovo<T>::kovo_math_parser::check_nonempty_list(bool is_output, const range &r) const {
  // A list without data or with no images counts as empty.
  const bool has = is_output ? (output_list.data && output_list.size)
                             : (input_list.data && input_list.size);
  if (has) return;
  throw_at_range(r, "Invalid call with an empty image list");
}

// Accepts or throws. 'allowed' is a bit mask, 1 for scalars and 2 for vectors, and a 'size' of 0
// admits vectors of any size. With allowed = 3 and size = 2, a scalar or a vector2 passes, while a
// vector3 is reported with "should be 'scalar' or 'vector2'".
template<typename T>
void Kovo<T>::kovo_math_parser::check_argument_type(unsigned int slot, unsigned int position,
                                                    unsigned int allowed, unsigned int size,
                                                    const range &r) const {
  const int k = mem_kind.data[slot];
  if ((allowed & 1) && k < 2) return;
  // The kind is the size plus one, so size 2 matches kind 3.
  if ((allowed & 2) && k >= 2 && (!size || (unsigned int)(k - 1) == size)) return;
  std::string expected;
  const std::string vec = size ? kovo::format("'vector%u'", size) : std::string("'vector'");
  if (allowed == 1) expected = "'scalar'";
  else if (allowed == 2) expected = vec;
  else expected = "'scalar' or " + vec;
  // Labels of functions start with "Function", and the first letter decides between "argument" and
  // "operand". A new function label has to keep that start.
  const bool is_function = *construct_label == 'F';
  const char *const ord = ordinal(position, is_function);
  throw_at_range(r, "%s%s has invalid type '%s' (should be %s)", ord, noun(ord, is_function),
                 type_name(slot).c_str(), expected.c_str());
}

template<typename T>
void Kovo<T>::kovo_math_parser::check_constant_image_index(unsigned int slot,
                                                           const range &r) const {
  // no_slot stands for an index that was not given and is accepted; any other slot must hold a
  // constant.
  if (slot == no_slot || mem_kind.data[slot] == kind_constant) return;
  throw_at_range(r, "Specified image index is not a constant");
}

template<typename T>
void Kovo<T>::kovo_math_parser::check_constant_integer(unsigned int slot, unsigned int position,
                                                       unsigned int requirement,
                                                       const range &r) const {
  // Checks the type first, so a vector is reported as a wrong type before its constness matters.
  check_argument_type(slot, position, 1, 0, r);
  if (mem_kind.data[slot] == kind_constant) {
    const double v = mem.data[slot];
    // An infinity equals its own floor and counts as an integer here. NaN equals nothing, so it
    // passes requirement 0 alone.
    const bool is_int = v == std::floor(v);
    // Requirements grow stricter: 0 is any constant, 1 an integer, 2 an integer from 0, 3 an
    // integer from 1.
    if (requirement == 0 || (requirement == 1 && is_int) || (requirement == 2 && is_int && v >= 0) ||
        (requirement == 3 && is_int && v >= 1)) return;
  }
  // Each entry completes "is not a%s constant", which is why the second starts with 'n': it gives
  // "an integer constant".
  static const char *const what[] = { "", "n integer", " positive integer",
                                      " strictly positive integer" };
  const char *const ord = ordinal(position, true);
  throw_at_range(r, "%s%s (of type '%s') is not a%s constant", ord, noun(ord, true),
                 type_name(slot).c_str(), what[requirement > 3 ? 0 : requirement]);
}

template<typename T>
void Kovo<T>::kovo_math_parser::check_square_matrix(unsigned int slot, const range &r) const {
  check_argument_type(slot, 1, 2, 0, r);
  const unsigned int n = size_of(slot);
  // Rounds to the nearest integer, so that an inexact root cannot fall one short, and then
  // compares in integers: 9 gives 3 and passes; 8 gives floor(2.83 + 0.5) = 3, and 3 * 3 differs
  // from 8.
  const unsigned int side = (unsigned int)std::floor(std::sqrt((double)n) + 0.5);
  if (side * side == n) return;
  const bool is_function = *construct_label == 'F';
  const char *const ord = ordinal(1, is_function);
  throw_at_range(r, "%s%s (of type '%s') cannot be considered as a square matrix", ord,
                 noun(ord, is_function), type_name(slot).c_str());
}

// Explicit instantiation emits, for these two pixel types, the members defined above, so that
// other source files can link to them.
template struct Kovo<float>::kovo_math_parser;
template struct Kovo<double>::kovo_math_parser;

} // namespace kovo_library
