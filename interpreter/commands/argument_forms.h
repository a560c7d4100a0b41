// Argument forms of the built-in commands: a table of scanf formats, each
// ending in "%c", tried in order until one fits the whole argument.
#ifndef VAMO_INTERPRETER_CMD_ARGUMENT_FORMS_H
#define VAMO_INTERPRETER_CMD_ARGUMENT_FORMS_H

#include <cstddef>

#include "interpreter/loop_context.h"

namespace vamo_lang {

// One form: a scanf format ending in "%c", the number of fields that the
// whole argument fills, and the character that its second field must be
// (0 when the second field is a value of its own).
struct form {
  const char *format;
  int fields;
  char marker;
};

// The index of the first form that `text` fits, or -1. The values of a
// form go to `targets` in order; a marker field is checked, not stored.
template<std::size_t N>
int match_form(const char *text, const form (&forms)[N], void *const *targets) {
  for (std::size_t f = 0; f < N; ++f) {
    const form &row = forms[f];
    char marker = 0, end = 0;
    void *args[24] = { nullptr };
    int n = 0, t = 0;
    args[n++] = targets[t++];
    if (row.marker) args[n++] = &marker;
    while (n < row.fields) args[n++] = targets[t++];
    args[n] = &end;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#pragma GCC diagnostic ignored "-Wformat"
    const int read = kovo::sscanf_locked(text, row.format, args[0], args[1], args[2], args[3], args[4], args[5],
                                         args[6], args[7], args[8], args[9], args[10], args[11], args[12], args[13],
                                         args[14], args[15], args[16], args[17], args[18], args[19], args[20]);
#pragma GCC diagnostic pop
    if (read == row.fields && (!row.marker || marker == row.marker)) return (int)f;
  }
  return -1;
}

} // namespace vamo_lang

#endif
