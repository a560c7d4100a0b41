// What the output command's table of options, derived from the format list
// (library/io/format_list.h), picks for an extension: the tables test
// checks that every extension of a row picks that row.
#ifndef VAMO_INTERPRETER_COMMANDS_OUTPUT_H
#define VAMO_INTERPRETER_COMMANDS_OUTPUT_H

namespace vamo_lang {

// The output column of the format row that the output command uses for an
// extension (ASCII case ignored), with or without output options: "other"
// when the library's writer by extension writes the file.
const char *output_options_choice(const char *extension, bool has_options);

} // namespace vamo_lang

#endif
