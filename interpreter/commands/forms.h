// Argument forms of the built-in commands: a scanf format ending in "%c"
// that an argument must fill exactly, tried in table order. Every command
// whose argument (or option text) is one of a fixed list of such forms
// reads it with match_form(); what a form leaves as text (a coordinate
// with its '%', a selection) and the grammars no fixed list holds are read
// by the hand readers of readers.h.
#ifndef VAMO_INTERPRETER_CMD_FORMS_H
#define VAMO_INTERPRETER_CMD_FORMS_H

#include <cmath>
#include <cstddef>

#include "interpreter/commands/readers.h"
#include "interpreter/vamo.h"

namespace vamo_lang {
namespace argument_forms {

// One form: a scanf format ending in "%c", the number of fields that the
// whole argument fills, the character that its second field must be (0
// when the second field is a value of its own), and the character that its
// last field must be (0 when the last field is a value of its own). A form
// whose last field is such a character and that has no "%c" after it reads
// only the start of the argument, up to and including that character.
struct form {
  const char *format;
  int fields;
  char marker;
  char closing = 0;
};

// The index of the first form that `text` fits, or -1. The values of a
// form go to `targets` in order; a marker field is checked, not stored.
template<std::size_t N>
int match_form(const char *text, const form (&forms)[N], void *const *targets) {
  for (std::size_t f = 0; f < N; ++f) {
    const form &row = forms[f];
    char marker = 0, closing = 0, end = 0;
    void *args[24] = { nullptr };
    int n = 0, t = 0;
    args[n++] = targets[t++];
    if (row.marker) args[n++] = &marker;
    while (n < row.fields - (row.closing ? 1 : 0)) args[n++] = targets[t++];
    if (row.closing) args[n++] = &closing;
    args[n] = &end;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat"
    const int read = kovo::sscanf_locked(text, row.format, args[0], args[1], args[2], args[3], args[4], args[5],
                                         args[6], args[7], args[8], args[9], args[10], args[11], args[12], args[13],
                                         args[14], args[15], args[16], args[17], args[18], args[19], args[20]);
#pragma GCC diagnostic pop
    if (read == row.fields && (!row.marker || marker == row.marker) && (!row.closing || closing == row.closing))
      return (int)f;
  }
  return -1;
}

// floor(v + 0.5) as a count; false when v is no number, negative or beyond
// 32 bits once rounded.
inline bool rounded_uint(double v, unsigned int &res) {
  const double r = std::floor(v + 0.5);
  if (!(r >= 0 && r <= 4294967295.0)) return false;
  res = (unsigned int)r;
  return true;
}

// The colour of a drawing command: `size` values, 0 unless the colour text
// (a list of numbers, repeated over the values) sets them.
inline kovo_library::Kovo<float> color_vector(const char *text, unsigned int size) {
  kovo_library::Kovo<float> color(size, 1, 1, 1, 0.0f);
  if (*text) color.fill_from_expression(text, 0, nullptr, nullptr, "fill", nullptr);
  return color;
}
// The colour text as the log line names it.
inline const char *color_log(const char *text) { return *text ? text : "default"; }

// The boundary rule of a script's boundary code: true when the code names
// one of the first `count` rules (2: dirichlet and neumann; by default all
// four); false otherwise, and the command refuses the argument as it
// refuses its other bad values.
inline bool boundary_rule(unsigned int code, kovo_library::kovo::boundary &rule,
                          unsigned int count = kovo_library::kovo::boundary_count) {
  if (code >= count) return false;
  rule = kovo_library::kovo::boundary_of_code(code);
  return true;
}

} // namespace argument_forms
} // namespace vamo_lang

#endif
