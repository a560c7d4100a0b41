// The rows of the built-in commands (interpreter/command_list.h) as the
// command loop reads them, and the check of the registered handlers
// against them.
#ifndef VAMO_INTERPRETER_COMMAND_TABLE_H
#define VAMO_INTERPRETER_COMMAND_TABLE_H

#include <string>
#include <vector>

#include "interpreter/vamo.h"

namespace vamo_lang {
namespace command_table {

// The columns of a row; command_list.h says what each value means.
enum class rewrite : unsigned char { never, whole, no_plus, always, always_replacing };
enum class forms : unsigned char { any, no_plus, whole_only };
enum class code : unsigned char { handler, alias, none };

struct row {
  const char *name;
  const char *long_name;  // null unless kind is alias
  rewrite when;
  forms form;
  bool policy;
  code kind;
};

// Whether rewriting a short name also replaces the item by the long name.
constexpr bool replaces_item(rewrite when) {
  return when == rewrite::whole || when == rewrite::always_replacing;
}

// The rows, in the order of vamo::builtin_command_table.
extern const row rows[vamo::builtin_command_count];

// The row of a built-in name (the same lookup as the command loop's), or
// null for a name that is no built-in command.
const row *find(const char *name);

// Where the rows and the registered handlers disagree, one line each: a
// row marked `handler` without exactly one handler, a handler for a name
// whose row has no code or that has no row. Empty when they agree.
std::vector<std::string> handler_mismatches();

} // namespace command_table
} // namespace vamo_lang

#endif
