// Dispatch of an item: the registry of command families and its check
// against the rows of the built-in commands, the rewriting of
// shortcut names to long names, the forms each long name accepts, the end
// of the dispatch (input, custom command, assignment, implicit input), the
// services of the argument fetch and the report of unknown commands.
#include "interpreter/command_table.h"
#include "interpreter/loop_internal.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace vamo_lang {

// ---- Registry ----

namespace {

// Holds what is known about one command name. `handler` is the function that a lookup returns, and
// `provisional` tells whether a later regular registration may still replace it.
struct registered_handler {
  command_handler handler = nullptr;
  bool provisional = false;
  // The distinct handlers registered for the name, for the check of the
  // rows against the handlers.
  std::vector<command_handler> regular_handlers, provisional_handlers;
};

// Searches before adding, so registering the same function twice for a name counts once and is not
// reported by the check as two competing handlers.
void note_handler(std::vector<command_handler> &handlers, command_handler handler) {
  if (std::find(handlers.begin(), handlers.end(), handler) == handlers.end()) handlers.push_back(handler);
}

// Built on first use, which lets registrations made during static construction in other files find
// a ready table. Callers hold `registry_mutex()` while they use the reference.
std::unordered_map<std::string, registered_handler> &registry() {
  static std::unordered_map<std::string, registered_handler> table;
  return table;
}

std::mutex &registry_mutex() {
  static std::mutex m;
  return m;
}

// The loop's own families are registered when the first lookup happens, so
// that their files are linked whatever the order of static construction.
void register_loop_families() {
  static std::once_flag once;
  std::call_once(once, [] {
    loop::register_control_commands();
    loop::register_local_commands();
    loop::register_basic_commands();
  });
}

} // namespace

// Makes the outcome independent of the order between the two ranks: a regular handler replaces a
// provisional one, and a provisional one never displaces a regular one. Within the same rank, the
// last registration wins.
void register_commands(const command_entry *entries, std::size_t count, bool provisional) {
  std::lock_guard<std::mutex> lock(registry_mutex());
  for (std::size_t k = 0; k < count; ++k) {
    if (!entries[k].name || !entries[k].handler) continue;
    registered_handler &slot = registry()[entries[k].name];
    // Recorded before the skip below, so the check also sees provisional handlers that lost to a
    // regular one.
    note_handler(provisional ? slot.provisional_handlers : slot.regular_handlers, entries[k].handler);
    if (provisional && slot.handler && !slot.provisional) continue;
    slot.handler = entries[k].handler;
    slot.provisional = provisional;
  }
}

command_handler find_command_handler(const char *name) {
  // Must come before the lock: `registry_mutex()` is not recursive, and a family that registers
  // through `register_commands` takes it itself.
  register_loop_families();
  std::lock_guard<std::mutex> lock(registry_mutex());
  const auto it = registry().find(name ? name : "");
  return it == registry().end() ? nullptr : it->second.handler;
}

// Compares both ways, rows against handlers and then handlers against rows, and returns one
// message per disagreement. An empty result means that they agree.
std::vector<std::string> command_table::handler_mismatches() {
  register_loop_families();
  std::vector<std::string> found;
  std::lock_guard<std::mutex> lock(registry_mutex());
  for (const command_table::row &row : command_table::rows) {
    const auto it = registry().find(row.name);
    if (row.kind != command_table::code::handler) {
      if (it != registry().end())
        found.push_back(std::string("'") + row.name + "' has a handler but its row says it has none");
      continue;
    }
    // One regular handler, or else one provisional handler.
    const std::size_t regular = it == registry().end() ? 0 : it->second.regular_handlers.size();
    const std::size_t provisional = it == registry().end() ? 0 : it->second.provisional_handlers.size();
    // One regular handler passes whatever the number of provisional ones. Without a regular one,
    // exactly one provisional is needed: 1 and 2 pass, 0 and 1 pass, while 2 and 0, 0 and 0, or 0
    // and 2 are reported.
    if (regular > 1 || (!regular && provisional != 1))
      found.push_back(std::string("'") + row.name + "' has " + std::to_string(regular) + " handlers and " +
                      std::to_string(provisional) + " provisional ones");
  }
  for (const auto &entry : registry())
    if (!command_table::find(entry.first.c_str()))
      found.push_back("'" + entry.first + "' has a handler but no row");
  return found;
}

// ---- The context's services ----

Kovo<char> command_context::expand(const char *text, bool image_reference) {
  return loop::expand_item(interp, text, images, names, parent_images, parent_names, local_counts,
                           run_selection, image_reference);
}

// Returns the argument without moving `position`. The text is cached with the `image_reference` it
// was expanded for, so a repeated call with the same flag does no new expansion, while the other
// flag starts again from `argument_raw`. The reference points into the context and changes with
// it.
const std::string &command_context::peek_argument(bool image_reference) {
  if (!argument_ready || argument_image_reference != image_reference) {
    // Only marked text goes through substitution; other text is taken as written.
    if (argument_is_marked) {
      const Kovo<char> expanded = expand(argument_raw.c_str(), image_reference);
      argument = expanded.data ? expanded.data : "";
    } else
      argument = argument_raw;
    argument_ready = true;
    argument_image_reference = image_reference;
    if (interp.debug_mode) {
      const char *const shown = name.empty() ? command_text.c_str() : name.c_str();
      if (argument != argument_raw)
        interp.print_debug(images, "Command '%s': arguments = '%s' -> '%s'.", shown,
                           argument_raw.c_str(), argument.c_str());
      else
        interp.print_debug(images, "Command '%s': arguments = '%s'.", shown, argument.c_str());
    }
  }
  return argument;
}

void command_context::consume_argument() {
  // The second test makes a repeated call harmless and keeps `position` from moving back: with
  // `argument_index` 5, position 5 becomes 6, and another call leaves it at 6. An index beyond the
  // items means that there is no item to consume.
  if (argument_index < items.size && position <= argument_index) position = argument_index + 1;
}

const std::string &command_context::fetch_argument(bool image_reference) {
  const std::string &res = peek_argument(image_reference);
  consume_argument();
  return res;
}

// Reports the text left by the last peek or fetch, so one of them has to come first for the
// message to show the current argument.
void command_context::argument_error() { argument_error(argument.c_str()); }

void command_context::argument_error(const char *argument_text) {
  interp.throw_error(true, images, nullptr, name.c_str(), "Command '%s': Invalid argument '%s'.",
                     name.c_str(), clip_text(argument_text).c_str());
}

void command_context::error(const char *format, ...) {
  va_list ap;
  va_start(ap, format);
  // The throw would leave the function before `va_end`, which has to run in the same function as
  // `va_start`; hence the catch and rethrow.
  try {
    interp.vthrow_error(true, true, images.size, nullptr, name.c_str(), format, ap);
  } catch (...) {
    va_end(ap);
    throw;
  }
}

// ---- Unknown commands ----

void report_unknown_command(command_context &ctx, const char *argument, const char *tried_name,
                            bool is_explicit_input, std::exception_ptr library_error) {
  vamo &interp = ctx.interp;
  // If the tried name can be opened, the file exists and the name is not the problem, so the
  // library's own error is passed on unchanged.
  if (library_error && tried_name) {
    if (std::FILE *const file = std::fopen(tried_name, "rb")) {
      std::fclose(file);
      std::rethrow_exception(library_error);
    }
  }
  const std::string shown = clip_text(argument ? argument : "");
  if (is_explicit_input)
    interp.throw_error(true, ctx.images, nullptr, "input", "Unknown filename '%s'.", shown.c_str());
  // Reduces the item to a bare name for the comparison: `--blur[0]` and `+blur[0]` both become
  // `blur`. The double dash is tested first, as the single-character case would leave one dash
  // behind.
  std::string name(tried_name ? tried_name : "");
  if (!name.compare(0, 2, "--")) name.erase(0, 2);
  else if (!name.empty() && (name[0] == '+' || name[0] == '-')) name.erase(0, 1);
  const std::size_t bracket = name.find('[');
  if (bracket != std::string::npos) name.erase(bracket);
  // With the strict comparison below, only names at distance 3 or less are suggested. On a tie the
  // earlier candidate stays, so a built-in name is preferred to a custom one that is equally
  // close.
  int best = 4;
  const char *suggestion = nullptr;
  for (unsigned int k = 0; k < vamo::builtin_command_count; ++k) {
    const int d = vamo::edit_distance(name.c_str(), vamo::builtin_command_table[k]);
    if (d < best) {
      best = d;
      suggestion = vamo::builtin_command_table[k];
    }
  }
  std::string custom_suggestion;
  for (const Kovo<char> &candidate : interp.command_name_list()) {
    const int d = vamo::edit_distance(name.c_str(), candidate.data);
    if (d < best) {
      best = d;
      custom_suggestion = candidate.data ? candidate.data : "";
      // Set again after each assignment, because assigning to the string can move its buffer. The
      // string is declared outside the loop so that the pointer stays valid after it.
      suggestion = custom_suggestion.c_str();
    }
  }
  if (suggestion) {
    const std::string kept(suggestion);
    interp.throw_error(true, ctx.images, nullptr, "input",
                       "Unknown command or filename '%s'; did you mean '%s'?", shown.c_str(),
                       kept.c_str());
  }
  interp.throw_error(true, ctx.images, nullptr, "input", "Unknown command or filename '%s'.",
                     shown.c_str());
}

namespace loop {

// The `input` command when no family provides it: names that are no file
// are reported as unknown; reading files is refused with a clear error.
command_result input_stand_in(command_context &ctx, bool is_explicit) {
  const std::string argument = ctx.fetch_argument(true);
  // Opening serves only to tell an existing readable file from an unknown name; nothing is read
  // from it.
  if (std::FILE *const file = std::fopen(argument.c_str(), "rb")) {
    std::fclose(file);
    ctx.interp.throw_error(true, ctx.images, nullptr, "input",
                           "Command 'input': Reading files is not available in this build "
                           "(file '%s').",
                           clip_text(argument.c_str()).c_str());
  }
  report_unknown_command(ctx, argument.c_str(), argument.c_str(), is_explicit);
}

// Turns the item itself into the argument of `input`: the argument fields are pointed at the item
// and the selection is cleared, so a handler can use `fetch_argument` as it would for a written
// command.
command_result run_implicit_input(command_context &ctx) {
  ctx.name = "input";
  ctx.frame.command_name = "input";
  ctx.selection_text.clear();
  ctx.is_implicit_selection = true;
  ctx.argument_index = ctx.item_index;
  ctx.argument_raw = ctx.item_as_written;
  ctx.argument_is_marked = ctx.item_is_marked;
  // A marked item stays unready, so the first peek expands it.
  ctx.argument_ready = false;
  if (!ctx.item_is_marked) {
    // The argument is the item text with its prefix.
    ctx.argument = ctx.item_text;
    // Marked ready for `image_reference` true, so a fetch with that flag returns `item_text` as it
    // stands. A fetch with false would rebuild the argument from `argument_raw`.
    ctx.argument_ready = true;
    ctx.argument_image_reference = true;
  }
  if (const command_handler handler = find_command_handler("input")) return handler(ctx);
  return input_stand_in(ctx, false);
}

namespace {

// ---- Built-in names ----
//
// The rows of interpreter/command_list.h say which names are short names
// and when they are rewritten, which forms a name takes, and which names
// only a policy flag or nothing runs.

using command_table::rewrite;
using command_table::forms;
using command_table::code;

command_result run_handler(command_context &ctx, const char *name) {
  // Both names are set before the handler runs: `ctx.name` serves the context's error messages,
  // and `frame.command_name` is what `run_items` puts into a translated library error.
  ctx.name = name;
  ctx.frame.command_name = name;
  if (const command_handler handler = find_command_handler(name)) return handler(ctx);
  if (!std::strcmp(name, "input")) return input_stand_in(ctx, true);
  ctx.interp.throw_error(true, ctx.images, nullptr, name,
                         "Command '%s': This built-in command is not available yet.", name);
}

// Built-in dispatch; not_taken sends the item to the end of the dispatch.
command_result dispatch_builtin(command_context &ctx) {
  std::string name = ctx.written_name;
  if (const command_table::row *const row = command_table::find(name.c_str())) {
    bool applies = false;
    switch (row->when) {
    case rewrite::never: break;
    // Applies only to the bare short name; an item with a selection or a '+' prefix keeps the name
    // as written.
    case rewrite::whole: applies = ctx.is_implicit_selection && !ctx.is_plus &&
                                   ctx.command_text == name;
      break;
    case rewrite::no_plus: applies = !ctx.is_plus; break;
    case rewrite::always:
    case rewrite::always_replacing: applies = true; break;
    }
    if (applies) {
      name = row->long_name;
      // Matters for the `whole_only` test below, which compares `command_text` with the long name:
      // without the replacement, a rewritten short name would fail it.
      if (command_table::replaces_item(row->when)) ctx.command_text = name;
    }
  }
  // Set before any refusal, because after `not_taken` the caller looks for a custom command under
  // this name, already rewritten.
  ctx.name = name;
  // These flags are tested ahead of the row, so the form limits below do not apply to them.
  if (ctx.is_verbose) return run_handler(ctx, "verbose");
  if (ctx.is_echo) return run_handler(ctx, "echo");
  if (ctx.is_error) return run_handler(ctx, "error");
  if (ctx.is_warn) return run_handler(ctx, "warn");
  if (ctx.is_check) return run_handler(ctx, "check");
  if (ctx.is_skip) return run_handler(ctx, "skip");
  // Looked up again, since the name may now be the long one. A name without a row skips these
  // tests and goes to `run_handler`, which reports it if it has no handler.
  if (const command_table::row *const row = command_table::find(name.c_str())) {
    if (row->policy || row->kind != code::handler) return command_result::not_taken;
    if (row->form == forms::whole_only && ctx.command_text != name) return command_result::not_taken;
    // A '+' prefix is accepted only by rows whose form is `any`.
    if (ctx.is_plus && row->form != forms::any) return command_result::not_taken;
  }
  return run_handler(ctx, name.c_str());
}

// An item that is no command: an assignment, or the argument of an input.
command_result run_no_command(command_context &ctx) {
  const char c = ctx.command_text.empty() ? 0 : ctx.command_text[0];
  // A cheap filter: `a=5` is tried as an assignment, while `3=4` goes straight to the input.
  // `run_assignment` has the final say, and an item it declines is treated as input too.
  if (((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_') &&
      ctx.command_text.find('=') != std::string::npos) {
    // With the names cleared, a library error raised during the assignment is reported without a
    // "Command" prefix.
    ctx.name.clear();
    ctx.frame.command_name.clear();
    if (run_assignment(ctx)) return command_result::next_item;
  }
  return run_implicit_input(ctx);
}

} // namespace

// Tries the readings of an item in order. A built-in that refuses the written form can still run
// as `input`, then as a custom command of the same name, and last as an assignment or a file name.
command_result dispatch_item(command_context &ctx, item_kind kind) {
  if (kind == item_kind::builtin) {
    const command_result result = dispatch_builtin(ctx);
    if (result != command_result::not_taken) return result;
    // End of the dispatch.
    if (ctx.is_input) return run_handler(ctx, "input");
    unsigned int b = 0;
    if (ctx.interp.find_command(ctx.name.c_str(), b) >= 0) {
      ctx.frame.command_name = ctx.name;
      return call_custom_command(ctx);
    }
    return run_no_command(ctx);
  }
  // Uses the written name directly, so the short-name rewriting does not touch custom commands
  // found this way.
  if (kind == item_kind::custom) {
    ctx.name = ctx.written_name;
    ctx.frame.command_name = ctx.name;
    return call_custom_command(ctx);
  }
  return run_no_command(ctx);
}

} // namespace loop
} // namespace vamo_lang
