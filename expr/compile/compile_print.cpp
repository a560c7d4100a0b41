// Output and debugging functions: print() and prints() (one opcode per
// argument, carrying the argument's text), print(#ind), echo(), display()
// of the memory, of an image or of a value, debug() of a sub-expression
// and breakpoint().
#include <cstring>
#include <vector>

#include "expr/math_parser.h"
#include "expr/mp_primitives.h"

namespace kovo_library {

namespace {
  // Control characters count as blank along with the space, and an empty range is blank too. The
  // cast keeps bytes above 127 from turning negative where char is signed, which would let them
  // pass as blanks.
  bool only_blanks(const char *p, const char *end) {
    for (; p < end; ++p) if ((unsigned char)*p > ' ') return false;
    return true;
  }
  const char *skip_blanks(const char *p, const char *end) {
    while (p < end && (unsigned char)*p <= ' ') ++p;
    return p;
  }
} // namespace

// Trims the blanks at both ends of [s, e) and stores the rest one character per word, closed by a
// 0 word, so that the text can travel inside an instruction. Text that is all blank yields the
// single word 0.
template<typename T>
typename Kovo<T>::kovo_math_parser::opcode
Kovo<T>::kovo_math_parser::text_words(const char *s, const char *e) const {
  while (s < e && (unsigned char)*s < '!') ++s;
  while (e > s && (unsigned char)e[-1] < '!') --e;
  const unsigned int n = (unsigned int)(e - s);
  opcode words(1, n + 1, 1, 1);
  for (unsigned int k = 0; k < n; ++k) words.data[k] = (kovo_uint64)(unsigned char)s[k];
  words.data[n] = 0;
  return words;
}

template<typename T>
void Kovo<T>::kovo_math_parser::emit_print(unsigned int slot, const char *s, const char *e, bool string_form) {
  // The size is 0 for a scalar. It picks both the primitive and the header: four words for a
  // scalar, five for a vector, whose size comes before the string flag.
  const unsigned int n = size_of(slot);
  code_list parts(2);
  if (n) parts.data[0].assign(1, 5, 1, 1);
  else parts.data[0].assign(1, 4, 1, 1);
  kovo_uint64 *const head = parts.data[0].data;
  head[0] = word(n ? &mp_vector_print<T> : &mp_print<T>);
  head[1] = slot;
  head[2] = 0;
  if (n) { head[3] = n; head[4] = string_form ? 1 : 0; }
  else head[3] = string_form ? 1 : 0;
  parts.data[1] = text_words(s, e);
  opcode op = append_opcode_parts(parts);
  // Word 2 holds the length of the whole instruction, known only once the text is joined on.
  // Printing a scalar x takes 4 header words plus 'x' and 0, so the word becomes 6.
  op.data[2] = op.height;
  append(op.data, op.height);
}

template<typename T>
unsigned int Kovo<T>::kovo_math_parser::function_print(range &r, char *args) {
  // Character 5 is the '(' of print( but the 's' of prints(.
  const bool string_form = r.ss[5] == 's';
  construct_label = string_form ? "Function 'prints()'" : "Function 'print()'";
  construct_start = r.ss;
  char *const end = r.se - 1;
  char *const first = (char *)skip_blanks(args, end);
  if (!string_form && first < end && *first == '#') {
    const unsigned int ind = compile(first + 1, end, r.depth + 1, nullptr);
    check_nonempty_list(true, r);
    const kovo_uint64 w[] = { word(&mp_image_print<T>), slot_nan, ind };
    append(w, 3);
    return slot_nan;
  }
  // The first call only counts, with no arrays to fill, so that the second can be given arrays of
  // the right size.
  const unsigned int count = split_arguments(r, args, nullptr, nullptr, 0);
  std::vector<char *> starts(count), ends(count);
  split_arguments(r, args, starts.data(), ends.data(), count);
  unsigned int slot = slot_nan;
  for (unsigned int k = 0; k < count; ++k) {
    // The print instruction is emitted right after its argument's code and before the next
    // argument is compiled. The call's own value is the slot of the last argument.
    slot = compile(starts[k], ends[k], r.depth + 1, r.ref);
    emit_print(slot, starts[k], ends[k], string_form);
  }
  return slot;
}

template<typename T>
unsigned int Kovo<T>::kovo_math_parser::function_echo(range &r, char *args) {
  construct_label = "Function 'echo()'";
  construct_start = r.ss;
  const unsigned int count = split_arguments(r, args, nullptr, nullptr, 0);
  std::vector<char *> starts(count), ends(count);
  split_arguments(r, args, starts.data(), ends.data(), count);
  // Word 2 is a placeholder for the total length. Each argument then adds its slot and its size, 0
  // for a scalar, so two arguments give 3 + 4 = 7 words.
  std::vector<kovo_uint64> w = { word(&mp_echo<T>), slot_nan, 0 };
  for (unsigned int k = 0; k < count; ++k) {
    const unsigned int slot = compile(starts[k], ends[k], r.depth + 1, nullptr);
    w.push_back(slot);
    w.push_back(size_of(slot));
  }
  w[2] = w.size();
  append(w.data(), (unsigned int)w.size());
  return slot_nan;
}

template<typename T>
unsigned int Kovo<T>::kovo_math_parser::function_display(range &r, char *args) {
  construct_label = "Function 'display()'";
  construct_start = r.ss;
  char *const end = r.se - 1;
  if (only_blanks(args, end)) {
    const kovo_uint64 w[] = { word(&mp_display_memory<T>), slot_nan };
    append(w, 2);
    return slot_nan;
  }
  char *const first = (char *)skip_blanks(args, end);
  if (*first == '#') {
    const unsigned int ind = compile(first + 1, end, r.depth + 1, nullptr);
    check_nonempty_list(true, r);
    const kovo_uint64 w[] = { word(&mp_image_display<T>), slot_nan, ind };
    append(w, 3);
    return slot_nan;
  }
  char *s[5], *e[5];
  unsigned int count = split_arguments(r, args, s, e, 5);
  // The arrays hold the value and four dimensions. With more arguments, the fifth range is
  // stretched to the closing parenthesis and takes in the surplus commas.
  if (count > 5) { e[4] = end; count = 5; }
  const unsigned int x = compile(s[0], e[0], r.depth + 1, nullptr);
  // These are slot numbers, not sizes: they are checked as arguments and stored in the instruction
  // just like the slots that compile() returns.
  unsigned int dims[4] = { 0, 1, 1, 1 };
  for (unsigned int k = 1; k < count; ++k) dims[k - 1] = compile(s[k], e[k], r.depth + 1, nullptr);
  for (unsigned int k = 0; k < 4; ++k) check_argument_type(dims[k], k + 2, 1, 0, r);
  emit_print(x, s[0], e[0], false);
  code_list parts(2);
  parts.data[0].assign(1, 8, 1, 1);
  kovo_uint64 *const head = parts.data[0].data;
  head[0] = word(&mp_vector_display<T>);
  head[1] = x;
  head[2] = 0;
  head[3] = size_of(x);
  for (unsigned int k = 0; k < 4; ++k) head[4 + k] = dims[k];
  parts.data[1] = text_words(s[0], e[0]);
  opcode op = append_opcode_parts(parts);
  op.data[2] = op.height;
  append(op.data, op.height);
  return x;
}

template<typename T>
unsigned int Kovo<T>::kovo_math_parser::function_debug(range &r, char *args) {
  construct_label = "Function 'debug()'";
  construct_start = r.ss;
  // Taken before the sub-expression is compiled, this is both the place where the debug
  // instruction goes and the base for counting. If the count rises from 10 to 13, head[3] is 3 and
  // the instruction is inserted at 10, ahead of the three it covers.
  const unsigned int p1 = opcode_count();
  const unsigned int slot = compile(args, r.se - 1, r.depth + 1, r.ref);
  code_list parts(2);
  parts.data[0].assign(1, 4, 1, 1);
  kovo_uint64 *const head = parts.data[0].data;
  head[0] = word(&mp_debug<T>);
  head[1] = slot;
  head[2] = 0;
  head[3] = opcode_count() - p1;
  parts.data[1] = text_words(args, r.se - 1);
  opcode op = append_opcode_parts(parts);
  op.data[2] = op.height;
  insert_opcode(op.data, op.height, p1);
  close_block();
  return slot;
}

template<typename T>
unsigned int Kovo<T>::kovo_math_parser::function_breakpoint(range &r, char *args) {
  if (!only_blanks(args, r.se - 1)) return no_slot;
  const kovo_uint64 w[] = { word(&mp_breakpoint<T>), slot_nan };
  append(w, 2);
  return slot_nan;
}

template struct Kovo<float>::kovo_math_parser;
template struct Kovo<double>::kovo_math_parser;

} // namespace kovo_library
