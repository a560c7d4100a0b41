// Dispatch of an item: the registry of command families, the rewriting of
// shortcut names to long names, the forms each long name accepts, the end
// of the dispatch (input, custom command, assignment, implicit input), the
// services of the argument fetch and the report of unknown commands.
#include "interpreter/loop_internal.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <set>
#include <unordered_map>

namespace vamo_lang {

// ---- Registry ----

namespace {

struct registered_handler {
  command_handler handler = nullptr;
  bool provisional = false;
};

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

void register_commands(const command_entry *entries, std::size_t count, bool provisional) {
  std::lock_guard<std::mutex> lock(registry_mutex());
  for (std::size_t k = 0; k < count; ++k) {
    if (!entries[k].name || !entries[k].handler) continue;
    registered_handler &slot = registry()[entries[k].name];
    if (provisional && slot.handler && !slot.provisional) continue;
    slot.handler = entries[k].handler;
    slot.provisional = provisional;
  }
}

command_handler find_command_handler(const char *name) {
  register_loop_families();
  std::lock_guard<std::mutex> lock(registry_mutex());
  const auto it = registry().find(name ? name : "");
  return it == registry().end() ? nullptr : it->second.handler;
}

// ---- The context's services ----

Kovo<char> command_context::expand(const char *text, bool image_reference) {
  return loop::expand_item(interp, text, images, names, parent_images, parent_names, local_counts,
                           run_selection, image_reference);
}

const std::string &command_context::peek_argument(bool image_reference) {
  if (!argument_ready || argument_image_reference != image_reference) {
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
  if (argument_index < items.size && position <= argument_index) position = argument_index + 1;
}

const std::string &command_context::fetch_argument(bool image_reference) {
  const std::string &res = peek_argument(image_reference);
  consume_argument();
  return res;
}

void command_context::argument_error() { argument_error(argument.c_str()); }

void command_context::argument_error(const char *argument_text) {
  interp.throw_error(true, images, nullptr, name.c_str(), "Command '%s': Invalid argument '%s'.",
                     name.c_str(), clip_text(argument_text).c_str());
}

void command_context::error(const char *format, ...) {
  va_list ap;
  va_start(ap, format);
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
  if (library_error && tried_name) {
    if (std::FILE *const file = std::fopen(tried_name, "rb")) {
      std::fclose(file);
      std::rethrow_exception(library_error);
    }
  }
  const std::string shown = clip_text(argument ? argument : "");
  if (is_explicit_input)
    interp.throw_error(true, ctx.images, nullptr, "input", "Unknown filename '%s'.", shown.c_str());
  std::string name(tried_name ? tried_name : "");
  if (!name.compare(0, 2, "--")) name.erase(0, 2);
  else if (!name.empty() && (name[0] == '+' || name[0] == '-')) name.erase(0, 1);
  const std::size_t bracket = name.find('[');
  if (bracket != std::string::npos) name.erase(bracket);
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
  if (std::FILE *const file = std::fopen(argument.c_str(), "rb")) {
    std::fclose(file);
    ctx.interp.throw_error(true, ctx.images, nullptr, "input",
                           "Command 'input': Reading files is not available in this build "
                           "(file '%s').",
                           clip_text(argument.c_str()).c_str());
  }
  report_unknown_command(ctx, argument.c_str(), argument.c_str(), is_explicit);
}

command_result run_implicit_input(command_context &ctx) {
  ctx.name = "input";
  ctx.frame.command_name = "input";
  ctx.selection_text.clear();
  ctx.is_implicit_selection = true;
  ctx.argument_index = ctx.item_index;
  ctx.argument_raw = ctx.item_as_written;
  ctx.argument_is_marked = ctx.item_is_marked;
  ctx.argument_ready = false;
  if (!ctx.item_is_marked) {
    // The argument is the item text with its prefix.
    ctx.argument = ctx.item_text;
    ctx.argument_ready = true;
    ctx.argument_image_reference = true;
  }
  if (const command_handler handler = find_command_handler("input")) return handler(ctx);
  return input_stand_in(ctx, false);
}

namespace {

// ---- Rewriting of shortcut names ----

enum class rewrite_when { only_whole, without_plus, always };

struct rewrite_rule {
  const char *written;
  const char *long_name;
  rewrite_when when;
  bool replaces_item;
};

const rewrite_rule rewrite_rules[] = {
  { "m", "command", rewrite_when::only_whole, true },
  { "q", "quit", rewrite_when::only_whole, true },
  { "u", "status", rewrite_when::only_whole, true },
  { "v", "verbose", rewrite_when::only_whole, true },
  { "x", "exec", rewrite_when::only_whole, true },
  { "d", "display", rewrite_when::without_plus, false },
  { "e", "echo", rewrite_when::without_plus, false },
  { "i", "input", rewrite_when::without_plus, false },
  { "o", "output", rewrite_when::without_plus, false },
  { "p", "print", rewrite_when::without_plus, false },
  { "w", "window", rewrite_when::without_plus, false },
  { "a", "append", rewrite_when::always, false },
  { "b", "blur", rewrite_when::always, false },
  { "c", "cut", rewrite_when::always, false },
  { "f", "fill", rewrite_when::always, false },
  { "g", "gradient", rewrite_when::always, false },
  { "j", "image", rewrite_when::always, false },
  { "k", "keep", rewrite_when::always, false },
  { "l", "local", rewrite_when::always, false },
  { "n", "normalize", rewrite_when::always, false },
  { "r", "resize", rewrite_when::always, false },
  { "s", "split", rewrite_when::always, false },
  { "t", "text", rewrite_when::always, false },
  { "y", "unroll", rewrite_when::always, false },
  { "z", "crop", rewrite_when::always, false },
  { "%", "mod", rewrite_when::always, false },
  { "&", "and", rewrite_when::always, false },
  { "*", "mul", rewrite_when::always, false },
  { "+", "add", rewrite_when::always, false },
  { "-", "sub", rewrite_when::always, false },
  { "/", "div", rewrite_when::always, false },
  { "<", "lt", rewrite_when::always, false },
  { "=", "set", rewrite_when::always, false },
  { ">", "gt", rewrite_when::always, false },
  { "^", "pow", rewrite_when::always, false },
  { "|", "or", rewrite_when::always, false },
  { "sh", "shared", rewrite_when::without_plus, false },
  { "nm", "name", rewrite_when::without_plus, false },
  { "mv", "move", rewrite_when::always, false },
  { "rm", "remove", rewrite_when::always, false },
  { "rv", "reverse", rewrite_when::always, false },
  { "<<", "bsl", rewrite_when::always, false },
  { ">>", "bsr", rewrite_when::always, false },
  { "==", "eq", rewrite_when::always, false },
  { ">=", "ge", rewrite_when::always, false },
  { "<=", "le", rewrite_when::always, false },
  { "!=", "neq", rewrite_when::always, false },
  { "m/", "mdiv", rewrite_when::always, false },
  { "m*", "mmul", rewrite_when::always, false },
  { "um", "uncommand", rewrite_when::always, true },
  { "nmd", "named", rewrite_when::without_plus, false },
  { "*3d", "mul3d", rewrite_when::always, false },
  { "+3d", "add3d", rewrite_when::always, false },
  { "-3d", "sub3d", rewrite_when::always, false },
  { "/3d", "div3d", rewrite_when::always, false },
  { "s3d", "split3d", rewrite_when::always, false },
  { "j3d", "object3d", rewrite_when::always, false },
  { "r3d", "rotate3d", rewrite_when::always, false },
  { "o3d", "opacity3d", rewrite_when::always, false },
  { "rv3d", "reverse3d", rewrite_when::always, false },
  { "f3d", "focale3d", rewrite_when::only_whole, true },
  { "l3d", "light3d", rewrite_when::only_whole, true },
  { "m3d", "mode3d", rewrite_when::only_whole, true },
  { "db3d", "double3d", rewrite_when::only_whole, true },
  { "md3d", "moded3d", rewrite_when::only_whole, true },
  { "sl3d", "specl3d", rewrite_when::only_whole, true },
  { "ss3d", "specs3d", rewrite_when::only_whole, true },
};

const rewrite_rule *find_rule(const std::string &name) {
  for (const rewrite_rule &rule : rewrite_rules)
    if (name == rule.written) return &rule;
  return nullptr;
}

const std::set<std::string> &whole_only_names() {
  static const std::set<std::string> names = {
    "break",    "camera",   "check",   "command",  "continue", "debug",    "delete", "do",
    "done",     "double3d", "elif",    "else",     "endif",    "endl",     "endlocal", "exec",
    "fi",       "files",    "focale3d", "for",     "if",       "light3d",  "mode3d", "moded3d",
    "mutex",    "network",  "noarg",   "onfail",   "parallel", "progress", "quit",   "repeat",
    "return",   "screen",   "skip",    "specl3d",  "specs3d",  "sphere3d", "srand",  "status",
    "uncommand", "verbose", "while",
  };
  return names;
}

const std::set<std::string> &no_plus_names() {
  static const std::set<std::string> names = [] {
    std::set<std::string> s = whole_only_names();
    for (const char *n : { "check3d", "cursor", "display", "name", "named", "output", "pass",
                           "plot", "print", "wait", "window", "w0", "w1", "w2", "w3", "w4", "w5",
                           "w6", "w7", "w8", "w9" })
      s.insert(n);
    return s;
  }();
  return names;
}

// Names that only the policy flags select, and names without code.
bool is_policy_name(const std::string &name) {
  return name == "verbose" || name == "echo" || name == "error" || name == "warn" ||
         name == "check" || name == "skip" || name == "input";
}
bool has_no_code(const std::string &name) {
  return name == "axes" || name == "eikonal" || name == "h";
}

command_result run_handler(command_context &ctx, const char *name) {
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
  if (const rewrite_rule *rule = find_rule(name)) {
    bool applies = false;
    switch (rule->when) {
    case rewrite_when::only_whole: applies = ctx.is_implicit_selection && !ctx.is_plus &&
                                             ctx.command_text == name;
      break;
    case rewrite_when::without_plus: applies = !ctx.is_plus; break;
    case rewrite_when::always: applies = true; break;
    }
    if (applies) {
      name = rule->long_name;
      if (rule->replaces_item) ctx.command_text = name;
    }
  }
  ctx.name = name;
  if (ctx.is_verbose) return run_handler(ctx, "verbose");
  if (ctx.is_echo) return run_handler(ctx, "echo");
  if (ctx.is_error) return run_handler(ctx, "error");
  if (ctx.is_warn) return run_handler(ctx, "warn");
  if (ctx.is_check) return run_handler(ctx, "check");
  if (ctx.is_skip) return run_handler(ctx, "skip");
  if (is_policy_name(name) || has_no_code(name) || find_rule(name)) return command_result::not_taken;
  if (whole_only_names().count(name) && ctx.command_text != name) return command_result::not_taken;
  if (ctx.is_plus && no_plus_names().count(name)) return command_result::not_taken;
  return run_handler(ctx, name.c_str());
}

// An item that is no command: an assignment, or the argument of an input.
command_result run_no_command(command_context &ctx) {
  const char c = ctx.command_text.empty() ? 0 : ctx.command_text[0];
  if (((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_') &&
      ctx.command_text.find('=') != std::string::npos) {
    ctx.name.clear();
    ctx.frame.command_name.clear();
    if (run_assignment(ctx)) return command_result::next_item;
  }
  return run_implicit_input(ctx);
}

} // namespace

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
  if (kind == item_kind::custom) {
    ctx.name = ctx.written_name;
    ctx.frame.command_name = ctx.name;
    return call_custom_command(ctx);
  }
  return run_no_command(ctx);
}

} // namespace loop
} // namespace vamo_lang
