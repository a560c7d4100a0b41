// The compile driver: compile() trims a range of the expression, reads
// number literals and the short reserved names, then tries the constructs
// of the language in the order of its grammar (loosest binding first).
// Also here: ';' sequences, groups, comments, the function-name dispatch,
// names, and the two final errors ("Undefined variable", "Unrecognized").
#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "expr/math_parser.h"
#include "expr/mp_primitives.h"

namespace kovo_library {

namespace {
  // Restores the end character of a range and the construct label on every
  // way out of compile(), errors included, so that a caller that catches a
  // compile error goes on with an intact text.
  struct range_guard {
    char *se;
    char saved;
    const char **label, **start;
    const char *label0, *start0;
    // 'saved' is read in the initializer list, before the body overwrites the character with 0.
    range_guard(char *end, const char **l, const char **s)
      : se(end), saved(*end), label(l), start(s), label0(*l), start0(*s) { *se = 0; }
    ~range_guard() { *se = saved; *label = label0; *start = start0; }
  };

  bool is_digit(char c) { return c >= '0' && c <= '9'; }
  bool is_name_char(char c) {
    return kovo::is_name_char(c);
  }
} // namespace

// Reads a number literal: inf, nan, hexadecimal, a double, or a double
// directly followed by '%'.
template<typename T>
bool Kovo<T>::kovo_math_parser::read_number(const char *ss, double &value) const {
  const char *s = ss;
  bool neg = false;
  // The sign read here serves inf, nan and hexadecimal; the decimal scan starts again at 'ss' and
  // reads its own.
  if (*s == '+' || *s == '-') { neg = *s == '-'; ++s; }
  if (*s == 'i' || *s == 'I' || *s == 'n' || *s == 'N') {
    // The whole text must match, so a name that merely begins with these letters is not taken as a
    // number.
    if (!strcasecmp(s, "inf")) {
      value = neg ? -HUGE_VAL : HUGE_VAL;
      return true;
    }
    if (!strcasecmp(s, "nan")) {
      value = neg ? -std::nan("") : std::nan("");
      return true;
    }
  }
  if (s[0] == '0' && (s[1] == 'x' || s[1] == 'X')) {
    unsigned int u = 0;
    char c = 0;
    // A count of 1 means that nothing follows the digits: "0x1F" is 31, while "0x1Fg" also fills
    // 'c' and is declined here.
    if (std::sscanf(s + 2, "%x%c", &u, &c) == 1) {
      value = neg ? -(double)u : (double)u;
      return true;
    }
  }
  double v = 0;
  char c1 = 0, c2 = 0;
  // "2.5" gives 1. "50%" gives 2 and becomes 0.5. "5%3" gives 3 and is declined, which leaves it
  // to the '%' operator.
  const int n = std::sscanf(ss, "%lf%c%c", &v, &c1, &c2);
  if (n == 1) { value = v; return true; }
  if (n == 2 && c1 == '%') { value = v * 0.01; return true; }
  return false;
}

// True for a nonempty text of name characters that does not start with a digit.
template<typename T>
bool Kovo<T>::kovo_math_parser::is_name(const char *s) {
  if (!s || !*s || is_digit(*s)) return false;
  for (; *s; ++s) if (!is_name_char(*s)) return false;
  return true;
}

// Index of a reserved name in reserved_name_map, or -1.
template<typename T>
int Kovo<T>::kovo_math_parser::reserved_name_index(const char *name) {
  // The position in this table is the index in reserved_name_map, and compile_long_reserved_name()
  // uses 30 and 31 directly, so the order must stay.
  static const char *const names[] = {
    "wh", "whd", "whds", "pi", "im", "iM", "ia", "iv", "is", "ip", "ic", "in",
    "xm", "ym", "zm", "cm", "xM", "yM", "zM", "cM",
    "i0", "i1", "i2", "i3", "i4", "i5", "i6", "i7", "i8", "i9", "interpolation", "boundary" };
  if (!name || !*name) return -1;
  // A single letter or '_' uses its character code as index. The lowest is 65 for 'A', clear of
  // the 32 table positions.
  if (!name[1]) {
    const char c = *name;
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_') return c;
    return -1;
  }
  for (int k = 0; k < 32; ++k) if (!std::strcmp(name, names[k])) return k;
  return -1;
}

// At most one of the two results is set: a reserved name goes to 'rind' and user variables are not
// searched for it; a name found in neither place leaves both at no_slot.
template<typename T>
void Kovo<T>::kovo_math_parser::variable_position(const char *name, unsigned int &rind,
                                                  unsigned int &uind) const {
  rind = uind = no_slot;
  if (!name || !*name) return;
  const int r = reserved_name_index(name);
  if (r >= 0) { rind = (unsigned int)r; return; }
  for (unsigned int k = 0; k < variable_names.size; ++k)
    if (!std::strcmp(variable_names.data[k].data, name)) { uind = k; return; }
}

// Short reserved names with a fixed meaning; no_slot when the range is none.
template<typename T>
unsigned int Kovo<T>::kovo_math_parser::reserved_short_name(const range &r) const {
  const std::size_t len = (std::size_t)(r.se - r.ss);
  // The longest name handled here, "whds", has four characters.
  if (!len || len > 4) return no_slot;
  const char *const s = r.ss;
  const int rind = reserved_name_index(s);
  // An entry in the map comes before the built-in meaning: once 'x' has a slot there, it stands
  // for that slot and not for slot_x.
  if (rind >= 0 && reserved_name_map.data[rind] != no_slot) return reserved_name_map.data[rind];
  if (len == 1) switch (*s) {
    case 'w': return slot_w;
    case 'h': return slot_h;
    case 'd': return slot_d;
    case 's': return slot_s;
    case 'r': return slot_r;
    case 'l': return slot_l;
    case 'e': return slot_e;
    case 't': return slot_t;
    case 'x': return slot_x;
    case 'y': return slot_y;
    case 'z': return slot_z;
    case 'c': return slot_c;
    default: return no_slot;
  }
  if (!std::strcmp(s, "wh")) return slot_wh;
  if (!std::strcmp(s, "whd")) return slot_whd;
  if (!std::strcmp(s, "whds")) return slot_whds;
  if (!std::strcmp(s, "pi")) return slot_pi;
  return no_slot;
}

// Returns the slot of the range's value and appends the code that computes it to the current list.
// Each construct method gets the trimmed range with a NUL at its end and returns true with a slot,
// returns false to decline, or throws. Most call compile() again on parts of the range.
template<typename T>
unsigned int Kovo<T>::kovo_math_parser::compile(char *ss, char *se, unsigned int depth,
                                                unsigned int *p_ref) {
  // Stops endless recursion. The text is still untouched at this point, so there is nothing to
  // restore.
  if (depth > max_depth)
    throw KovoArgumentException("[vamo_math_parser] Kovo<%s>::%s: Call stack overflow "
                                "(infinite recursion?), in expression '%s'.",
                                pixel_type(), caller_label().c_str(), near_text(ss, se).c_str());

  // Trim blanks, ';' and enclosing parentheses.
  for (;;) {
    while (ss < se && ((unsigned char)*ss < '!' || *ss == ';')) ++ss;
    while (se > ss && ((unsigned char)se[-1] < '!' || se[-1] == ';')) --se;
    bool dropped = false;
    // Drops a pair only if the first ')' is also the last character: "(a+b)" becomes "a+b", but
    // "(a)(b)" and "((a))" stay as they are and go to the constructs below.
    while (se - ss >= 2 && *ss == '(' && se[-1] == ')' &&
           std::memchr(ss, ')', (std::size_t)(se - ss)) == se - 1) {
      ++ss; --se; dropped = true;
    }
    // After dropping a pair, the inside may again start or end with blanks or ';', so trimming
    // repeats.
    if (!dropped || ss >= se) break;
  }
  // Also reached on purpose: the control functions compile an empty range to report a missing
  // argument.
  if (ss >= se || !*ss) {
    const char *const label = construct_label ? construct_label : "";
    throw KovoArgumentException("[vamo_math_parser] Kovo<%s>::%s: %s%sMissing %s, "
                                "in expression '%s'.",
                                pixel_type(), caller_label().c_str(), label, *label ? ": " : "",
                                *label == 'F' ? "argument" : "item",
                                near_text(construct_start, nullptr).c_str());
  }

  // From here on the text ends at 'se', as the scans and string comparisons below require. The
  // destructor puts the character and the label back, so nested ranges can share one buffer.
  range_guard guard(se, &construct_label, &construct_start);
  // Starts all seven words in a defined state, for ranges in which no construct records a
  // reference.
  if (p_ref) { p_ref[0] = 0; for (unsigned int k = 1; k < 7; ++k) p_ref[k] = no_slot; }
  range r = { ss, se, depth, p_ref, guard.saved, level_at(ss) };

  // Number literals and short reserved names compile to no code.
  double value = 0;
  // Comes before the operators, so "-3" is one constant and the '-' in "1e-3" is not taken for a
  // subtraction.
  if (read_number(ss, value)) return constant_slot(value);
  unsigned int slot = reserved_short_name(r);
  if (slot != no_slot) return slot;
  // A 'k' alone is the index of the output image, or NaN when there is none.
  if (se - ss <= 4 && *ss == 'k' && se - ss == 1) {
    slot = output_image_index();
    return slot == no_slot ? (unsigned int)slot_nan : slot;
  }
  if (se - ss == 1 && compile_random_name(r, slot)) return slot;
  if (se - ss <= 4 && compile_reserved_image_name(r, slot)) return slot;

  // The first method that accepts a range decides how it splits: "a=b+c" is cut at '=' before '+'
  // is looked at. Moving an entry changes the meaning of expressions.
  static const construct_fn before_brackets[] = {
    &kovo_math_parser::compile_sequence,            // ;
    &kovo_math_parser::compile_assignment,          // =
    &kovo_math_parser::compile_compound_assignment, // **= //= ^^= += -= ...
    &kovo_math_parser::compile_conditional,         // ?:
    &kovo_math_parser::compile_binary,              // || && | & != == <= >= < > << >> + - ** // * / %
    &kovo_math_parser::compile_unary,               // ! + - ~
    &kovo_math_parser::compile_power,               // ^^ ^
    &kovo_math_parser::compile_percent,             // x%
    &kovo_math_parser::compile_increment,           // ++x --x x++ x--
  };
  for (construct_fn f : before_brackets) if ((this->*f)(r, slot)) return slot;

  // A name may be followed by blanks before its bracket: move the bracket
  // left over them, the blanks end up after it.
  const auto move_bracket = [this, &r](char *q) {
    char *p = q;
    while (p > r.ss && p[-1] == ' ') --p;
    // No blanks before the bracket, nothing to move.
    if (p == q) return;
    const unsigned int lev = level_at(q);
    const char br = *q;
    for (char *t = q; t > p; --t) {
      *t = ' ';
      // level_map and prev_nonblank run parallel to the text, so they change with it: the blanks
      // now lie inside the bracket, one level deeper and with the bracket as the last character
      // before them.
      level_map.data[t - expression.data] = lev + 1;
      prev_nonblank.data[t - expression.data] = br;
    }
    *p = br;
    // The bracket takes its old level along to the new position.
    level_map.data[p - expression.data] = lev;
    prev_nonblank.data[p - expression.data] = br;
  };
  // Walks back to the nearest '[' on the range's own level. One at the very first character has no
  // name before it and is not looked at.
  if (se[-1] == ']') {
    char *q = nullptr;
    for (char *p = se - 1; p > ss; --p)
      if (*p == '[' && level_at(p) == r.level) { q = p; break; }
    if (q) move_bracket(q);
  }
  if (compile_bracket_accessor(r, slot)) return slot;
  if (compile_group(r, slot)) return slot;
  if (se[-1] == ')') {
    // In a call, the first '(' of the range is the one after the name.
    char *const q = (char *)std::memchr(ss, '(', (std::size_t)(se - ss));
    if (q) move_bracket(q);
  }
  // Built-in functions come before user macros, so a built-in name wins. compile_variable stays
  // last because it throws on an unknown name instead of declining.
  static const construct_fn after_brackets[] = {
    &kovo_math_parser::compile_parenthesis_accessor, // i(...) j(...) I(...) J(...)
    &kovo_math_parser::compile_comment,              // _(...)
    &kovo_math_parser::compile_function,             // built-in functions
    &kovo_math_parser::compile_macro_call,           // user macros
    &kovo_math_parser::compile_string_literal,       // 'text'
    &kovo_math_parser::compile_character_literal,    // _'c'
    &kovo_math_parser::compile_vector_literal,       // [a,b,...]
    &kovo_math_parser::compile_image_property,       // w#ind ...
    &kovo_math_parser::compile_long_reserved_name,   // interpolation, boundary
    &kovo_math_parser::compile_variable,             // names
  };
  for (construct_fn f : after_brackets) if ((this->*f)(r, slot)) return slot;

  // Nothing matched.
  const bool is_call = std::memchr(ss, '(', (std::size_t)(se - ss)) && se[-1] == ')';
  // Only picks the word for the message; the guard puts the old label back as the exception
  // leaves.
  construct_label = is_call ? "function call" : "item";
  throw_construct(ss, se, r.saved,
                  kovo::format("Unrecognized %s '%s'", construct_label, clip(ss).c_str()));
}

// Statements separated by ';' at the current level. The value is that of
// the last statement that is not an end() or end_t() block.
template<typename T>
bool Kovo<T>::kovo_math_parser::compile_sequence(range &r, unsigned int &slot) {
  char *semi = nullptr;
  // Starts at the second character, since trimming has removed any leading ';'.
  for (char *p = r.ss + 1; p < r.se; ++p)
    if (*p == ';' && level_at(p) == r.level) { semi = p; break; }
  if (!semi) return false;
  // Stays NaN when each statement is an end() or end_t() block.
  unsigned int value = slot_nan;
  char *start = r.ss;
  for (;;) {
    // function_stage() sets this flag, so it is cleared before each statement and read right after
    // it.
    end_statement = false;
    if (semi) {
      // Statements before the last pass no reference. The depth stays the same, so a long sequence
      // does not come nearer to the recursion limit.
      const unsigned int s = compile(start, semi, r.depth, nullptr);
      if (!end_statement) value = s;
      // The scan below also steps over blanks and repeated ';': in "a;;b" the next statement is
      // "b", and no empty range reaches compile().
      start = semi + 1;
      while (start < r.se && ((unsigned char)*start <= ' ' || *start == ';')) ++start;
      semi = nullptr;
      for (char *p = start + 1; p < r.se; ++p)
        if (*p == ';' && level_at(p) == r.level) { semi = p; break; }
      if (start >= r.se) break;
    } else {
      // Only the last statement can hand a reference to the caller.
      const unsigned int s = compile(start, r.se, r.depth, r.ref);
      if (!end_statement) value = s;
      break;
    }
  }
  slot = value;
  return true;
}

// A range in parentheses that trimming left (such as "(a)(b)").
template<typename T>
bool Kovo<T>::kovo_math_parser::compile_group(range &r, unsigned int &slot) {
  if (*r.ss != '(' || r.se[-1] != ')') return false;
  // Parentheses are transparent: the inner range's reference reaches the caller.
  slot = compile(r.ss + 1, r.se - 1, r.depth + 1, r.ref);
  return true;
}

// _(anything) is NaN; the text inside is never compiled.
template<typename T>
bool Kovo<T>::kovo_math_parser::compile_comment(range &r, unsigned int &slot) {
  if (r.ss[0] != '_' || r.ss[1] != '(' || r.se[-1] != ')') return false;
  // Gives a value without writing any opcode.
  slot = slot_nan;
  return true;
}

template<typename T>
bool Kovo<T>::kovo_math_parser::compile_long_reserved_name(range &r, unsigned int &slot) {
  int ind = -1;
  // 30 and 31 are the positions of these names in the table of reserved_name_index().
  if (!std::strcmp(r.ss, "interpolation")) ind = 30;
  else if (!std::strcmp(r.ss, "boundary")) ind = 31;
  if (ind < 0) return false;
  // A name without an entry in the map gives slot 0, not an error.
  slot = reserved_name_map.data[ind] != no_slot ? reserved_name_map.data[ind] : 0;
  return true;
}

template<typename T>
bool Kovo<T>::kovo_math_parser::compile_variable(range &r, unsigned int &slot) {
  // Any other text is declined, and compile() then reports it as unrecognized.
  if (!is_name(r.ss)) return false;
  unsigned int rind, uind;
  variable_position(r.ss, rind, uind);
  // A reserved name without a slot in the map ends up as no_slot too and is reported as undefined.
  slot = rind != no_slot ? reserved_name_map.data[rind] :
    uind != no_slot ? variable_slots.data[uind] : no_slot;
  if (slot != no_slot) return true;
  throw_construct(r.ss, r.se, r.saved,
                  kovo::format("Undefined variable '%s'", clip(r.ss).c_str()));
}

//----------------------------------------------------------------------------
// Built-in functions: each family contributes a table of names and handlers.
// A handler returns no_slot to decline a text (break() with arguments).
//----------------------------------------------------------------------------

template<typename T>
const typename Kovo<T>::kovo_math_parser::function_entry *
Kovo<T>::kovo_math_parser::find_function(const char *ss) const {
  static const function_entry control_functions[] = {
    { "break", &kovo_math_parser::function_break },
    { "continue", &kovo_math_parser::function_continue },
    { nullptr, nullptr } };
  // Searched in this order, and the first match wins, so a name in two tables goes to the earlier
  // one.
  static const function_entry *const tables[] = { control_functions, math_functions(),
                                                  image_functions(), matrix_functions(),
                                                  text_functions() };
  for (const function_entry *table : tables)
    for (const function_entry *f = table; f->name; ++f) {
      const std::size_t len = std::strlen(f->name);
      // The '(' must follow the name directly, which tells "cos(" from "cosh(". compile() has
      // already moved the bracket over blanks.
      if (!std::strncmp(ss, f->name, len) && ss[len] == '(') return f;
    }
  return nullptr;
}

template<typename T>
bool Kovo<T>::kovo_math_parser::compile_function(range &r, unsigned int &slot) {
  if (r.se[-1] != ')') return false;
  const function_entry *const f = find_function(r.ss);
  // Names outside the tables get one more try as vector functions.
  if (!f) return compile_vector_function(r, slot);
  // The handlers expect 'args' just after the '('.
  char *const args = r.ss + std::strlen(f->name) + 1;
  slot = (this->*(f->handler))(r, args);
  // A handler that returns no_slot has declined, and compile() goes on with macros and the later
  // constructs.
  return slot != no_slot;
}

// Cuts a call at the commas one level inside it. Stores at most max_args pieces but returns the
// full count, so a caller can tell that there were more. An empty argument list counts as one
// empty piece.
template<typename T>
unsigned int Kovo<T>::kovo_math_parser::split_arguments(range &r, char *args, char **starts,
                                                        char **ends, unsigned int max_args) const {
  unsigned int n = 0;
  char *const end = r.se - 1;  // the call's ')'
  char *s = args;
  for (char *p = args; p <= end; ++p)
    if (p == end || (*p == ',' && level_at(p) == r.level + 1)) {
      // Counting goes on when the arrays are full; only the storing stops.
      if (n < max_args) { starts[n] = s; ends[n] = p; }
      ++n;
      s = p + 1;
    }
  return n;
}

namespace {
  // Control characters count as blanks, and an empty range is accepted.
  bool only_blanks(const char *p, const char *end) {
    for (; p < end; ++p) if ((unsigned char)*p > ' ') return false;
    return true;
  }
} // namespace

template<typename T>
unsigned int Kovo<T>::kovo_math_parser::function_break(range &r, char *args) {
  // break(1) is declined here, so a user macro of that name can still take it.
  if (!only_blanks(args, r.se - 1)) return no_slot;
  // The opcode computes nothing; its result word names the NaN slot, which is also the value of
  // the call.
  const kovo_uint64 w[] = { word(&mp_break<T>), slot_nan };
  append(w, 2);
  return slot_nan;
}

template<typename T>
unsigned int Kovo<T>::kovo_math_parser::function_continue(range &r, char *args) {
  if (!only_blanks(args, r.se - 1)) return no_slot;
  const kovo_uint64 w[] = { word(&mp_continue<T>), slot_nan };
  append(w, 2);
  return slot_nan;
}

template struct Kovo<float>::kovo_math_parser;
template struct Kovo<double>::kovo_math_parser;

} // namespace kovo_library
