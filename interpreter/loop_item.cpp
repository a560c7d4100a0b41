// One item of the command loop, as a sequence of named steps: the debug
// items before it, reading and substituting the item and its prefix, the
// command name (shortcut or candidate), the selection and suffix, the
// images it selects, the argument policy, `verbose` before any message, the
// item's log and debug lines, the abort test and the dispatch.
#include "interpreter/loop_internal.h"

#include <cmath>
#include <cstring>

#include "interpreter/commands/readers.h"

namespace vamo_lang {
namespace loop {

namespace {

bool is_selection_char(char c) {
  return kovo::is_name_char(c) || c == '%' || c == '+' || c == ',' || c == '-' || c == '.' ||
         c == ':' || c == '^';
}

// Length of the shortcut name at the start of `t`, or 0 (a name recognised
// without table lookup, followed by the end, '[', or '.' then end or '.').
std::size_t shortcut_length(const char *t) {
  static const char *const long_forms[] = { "+3d", "-3d", "*3d", "/3d", "m*", "m/", "um", "!=",
                                            "fi",  "<<",  "<=",  "==",  ">=", ">>" };
  auto follows = [t](std::size_t l) {
    const char c = t[l];
    return !c || c == '[' || (c == '.' && (!t[l + 1] || t[l + 1] == '.'));
  };
  for (const char *form : long_forms) {
    const std::size_t l = std::strlen(form);
    if (!std::strncmp(t, form, l) && follows(l)) return l;
  }
  const char c = t[0];
  if (((c >= 'a' && c <= 'z') || std::strchr("%&^|*+-/<=>", c)) && c && follows(1)) return 1;
  return 0;
}

// Length of the candidate name at the start of `t`, or 0.
std::size_t candidate_length(const char *t) {
  std::size_t l = 0;
  while (l < 256 && kovo::is_name_char(t[l])) ++l;
  if (!l || l > 255 || (t[0] >= '0' && t[0] <= '9')) return 0;
  const char *const rest = t + l;
  if (!*rest) return l;
  if (rest[0] == '[' && rest[1]) return l;
  if (rest[0] == '.' && !rest[1]) return l;
  if (rest[0] == '.' && rest[1] == '.') return l;
  return 0;
}

// Whether a name is a built-in or a custom command.
item_kind kind_of_name(const vamo &interp, const char *name) {
  if (vamo::find_builtin_command(name) >= 0) return item_kind::builtin;
  unsigned int bucket = 0;
  return interp.find_command(name, bucket) >= 0 ? item_kind::custom : item_kind::none;
}

// The pending debug position, then the debug-information
// items before the item. False when the items end here.
bool read_debug_items(vamo &interp, run_frame &frame, const KovoList<char> &items,
                      unsigned int &position) {
  frame.command_name.clear();
  if (frame.has_pending_debug) {
    interp.debug_line = frame.pending_debug_line;
    interp.debug_file = frame.pending_debug_file;
    frame.has_pending_debug = false;
  }
  frame.item_start = position;
  while (is_debug_item(items[position])) {
    unsigned int line, file;
    if (read_debug_item(items[position].data, line, file)) {
      interp.debug_line = line;
      interp.debug_file = file;
      interp.has_debug_info = true;
    }
    if (++position >= items.size) return false;
  }
  return true;
}

// In debug mode: the fatal inconsistencies.
void check_consistency(vamo &interp, const KovoList<float> &images, const KovoList<char> &names) {
  if (!interp.debug_mode) return;
  if (images.size != names.size)
    interp.throw_error("Internal error: Images (%u) and images names (%u) have different size.",
                       images.size, names.size);
  if (!interp.call_stack.size) interp.throw_error("Internal error: Empty call stack.");
  if (interp.call_stack.size >= 64) interp.throw_error("Call stack overflow (infinite recursion?).");
}

// The item's source, its argument item, its substitution and
// its prefix. False for an item "," (skipped).
bool read_item(command_context &ctx) {
  run_frame &frame = ctx.frame;
  if (frame.run_main_next) {
    frame.run_main_next = false;
    ctx.is_main_call = true;
    ctx.item_as_written = "_main_";
  } else {
    ctx.item_as_written = item_text(ctx.items[ctx.position]);
    ctx.item_is_marked = item_is_marked(ctx.items[ctx.position]);
  }
  ctx.argument_index = next_real_item(ctx.interp, ctx.items, ctx.position, &frame);
  if (ctx.argument_index < ctx.items.size) {
    ctx.argument_raw = item_text(ctx.items[ctx.argument_index]);
    ctx.argument_is_marked = item_is_marked(ctx.items[ctx.argument_index]);
  }
  if (ctx.item_is_marked) {
    const Kovo<char> expanded = ctx.expand(ctx.item_as_written.c_str(), false);
    ctx.item_text = expanded.data ? expanded.data : "";
  } else
    ctx.item_text = ctx.item_as_written;
  if (ctx.item_text == ",") return false;
  const char *t = ctx.item_text.c_str();
  if ((t[0] == '+' || t[0] == '-') && t[1] && t[1] != '.' && t[1] != '[' &&
      !(t[1] == '3' && t[2] == 'd')) {
    ctx.is_plus = t[0] == '+';
    ++t;
  }
  ctx.command_text = t;
  return true;
}

// Whether the command text names a built-in command (as a
// shortcut or a candidate name) or a custom command.
item_kind find_command_kind(const command_context &ctx) {
  const char *const t = ctx.command_text.c_str();
  if (shortcut_length(t)) return item_kind::builtin;
  const std::size_t length = candidate_length(t);
  return length ? kind_of_name(ctx.interp, std::string(t, length).c_str()) : item_kind::none;
}

// The selection or suffix written after the name, and the name
// without them. Returns the kind of the item, none when the text has no
// valid command form.
item_kind parse_selection_and_suffix(command_context &ctx, item_kind kind) {
  if (kind == item_kind::none) return kind;
  restore_controls(ctx.command_text);
  const std::string &c = ctx.command_text;
  const std::size_t bracket = c.find('[');
  std::string name = c.substr(0, std::min(bracket, (std::size_t)255));
  if (bracket == std::string::npos) {
    if (name.size() >= 2 && name.back() == '.') {
      std::size_t dots = 0;
      while (dots < name.size() && name[name.size() - 1 - dots] == '.') ++dots;
      if (dots >= 4 || dots == name.size()) return item_kind::none;
      ctx.selection_text = "-" + std::to_string(dots);
      ctx.is_implicit_selection = false;
      name.erase(name.size() - dots);
    }
  } else if (bracket < 256 && c.compare(bracket, std::string::npos, "[]") == 0) {
    ctx.is_implicit_selection = false; // explicit empty selection
  } else if (bracket < 256 && c.size() > bracket + 2 && c.back() == ']') {
    const std::string inside = c.substr(bracket + 1, c.size() - bracket - 2);
    for (char ch : inside)
      if (!is_selection_char(ch)) return item_kind::none;
    ctx.selection_text = inside;
    ctx.is_implicit_selection = false;
  } else
    return item_kind::none;
  ctx.written_name = name;
  // A name that differs from the shortcut or candidate read before (as in
  // "blur..x") is looked up again.
  const char *const t = ctx.item_text.c_str() + (ctx.item_text.size() - c.size());
  if (kind == item_kind::builtin && !shortcut_length(t)) return kind_of_name(ctx.interp, name.c_str());
  if (kind == item_kind::custom && name != std::string(t, candidate_length(t)))
    return kind_of_name(ctx.interp, name.c_str());
  return kind;
}

// Indices 0..n-1 as a selection.
void select_all(Kovo<unsigned int> &selection, unsigned int n) {
  if (!n) return;
  selection.assign(1, n, 1, 1);
  for (unsigned int i = 0; i < n; ++i) selection[i] = i;
}

// The selection of the item: all images without a written selection, else
// the parsed one, over the things the command selects (windows, scopes,
// insertion positions, the parent's images).
void select_images(command_context &ctx, bool is_command) {
  if (!is_command) {
    ctx.written_name = ctx.command_text;
    ctx.selection_text.clear();
    ctx.is_implicit_selection = true;
    select_all(ctx.selection, ctx.images.size);
    return;
  }
  const std::string &written = ctx.written_name;
  unsigned int n = ctx.images.size;
  const KovoList<char> *selection_names = &ctx.names;
  KovoList<char> no_names;
  if (!ctx.is_plus) {
    if (written == "wait" || written == "cursor") {
      n = 10;
      selection_names = &no_names;
    } else if (written == "e" || written == "echo" || written == "error" || written == "warn") {
      n = ctx.interp.call_stack.size;
      selection_names = &no_names;
    } else if (written == "i" || written == "input") {
      n = ctx.images.size + 1;
    } else if (written == "pass") {
      n = ctx.parent_images.size;
      selection_names = &ctx.parent_names;
    }
  }
  if (ctx.is_implicit_selection)
    select_all(ctx.selection,
               !ctx.is_plus && written == "pass" ? ctx.parent_images.size : ctx.images.size);
  else if (!ctx.selection_text.empty())
    ctx.selection = ctx.interp.parse_selection(ctx.selection_text.c_str(), n, *selection_names,
                                               written.c_str(), true);
}

// The argument policy of the commands that the loop treats apart.
void set_policy_flags(command_context &ctx) {
  const std::string &c = ctx.command_text, &written = ctx.written_name;
  const bool plus = ctx.is_plus;
  if (!plus && (c == "v" || c == "verbose")) ctx.is_verbose = true;
  else if (written == "e" || written == "echo") ctx.is_echo = true;
  else if (!plus && written == "error") ctx.is_error = true;
  else if (written == "warn") ctx.is_warn = true;
  else if (!plus && (written == "i" || written == "input")) ctx.is_input = true;
  else if (!plus && c == "check") ctx.is_check = true;
  else if (!plus && c == "skip") ctx.is_skip = true;
}

// `verbose` changes the level before any message of its item.
void apply_verbose(command_context &ctx) {
  if (!ctx.is_verbose) return;
  vamo &interp = ctx.interp;
  ctx.verbosity_before = interp.verbosity;
  if (ctx.argument_raw == "-" || ctx.argument_raw == "+") {
    ctx.verbose_change = ctx.argument_raw[0];
    interp.verbosity += ctx.verbose_change == '+' ? 1 : -1;
    return;
  }
  const std::string &arg = ctx.fetch_argument();
  float value = 0;
  if (arg == "-" || arg == "+") {
    ctx.verbose_change = arg[0];
    interp.verbosity += ctx.verbose_change == '+' ? 1 : -1;
  } else if (argument_forms::read_number(arg, value)) {
    ctx.verbose_change = '=';
    const double level = std::floor((double)value + 0.5);
    interp.verbosity = level >= 2147483647.0 ? 2147483647
                     : level <= -2147483648.0 ? (int)-2147483647 - 1
                     : (int)level;
  } else
    interp.throw_error(true, ctx.images, nullptr, "verbose", "Command '%s': Invalid argument '%s'.",
                       "verbose", clip_text(arg.c_str()).c_str());
}

// The selection display text, the item's debug line and
// the start message.
void show_item(command_context &ctx) {
  vamo &interp = ctx.interp;
  if (interp.debug_mode ||
      (interp.verbosity > 0 && !ctx.is_check && !ctx.is_skip && !ctx.is_verbose && !ctx.is_echo &&
       !ctx.is_error && !ctx.is_warn)) {
    Kovo<char> display;
    vamo::format_selection(ctx.selection, ctx.names, 1, display);
    ctx.selection_display = display.data ? display.data : "";
  }
  if (interp.debug_mode) {
    if (ctx.command_text != ctx.item_as_written)
      interp.print_debug(ctx.images, "Item '%s' -> '%s', selection%s.", ctx.item_as_written.c_str(),
                         ctx.command_text.c_str(), ctx.selection_display.c_str());
    else
      interp.print_debug(ctx.images, "Item '%s', selection%s.", ctx.item_as_written.c_str(),
                         ctx.selection_display.c_str());
  }
  if (interp.run_starting) {
    interp.print_message(ctx.images, "Start V'AMO interpreter.");
    interp.run_starting = false;
  }
}

} // namespace

bool run_item(vamo &interp, run_frame &frame, KovoList<char> &items, unsigned int &position,
              KovoList<float> &images, KovoList<char> &names, KovoList<float> &parent_images,
              KovoList<char> &parent_names, Kovo<unsigned int> &local_counts, bool *is_noarg,
              const char *parent_arguments, const Kovo<unsigned int> *selection) {
  if (!read_debug_items(interp, frame, items, position)) return false;
  check_consistency(interp, images, names);
  command_context ctx(interp, frame, items, position, images, names, parent_images, parent_names,
                      local_counts, is_noarg, parent_arguments, selection);
  ctx.item_index = position;
  if (!read_item(ctx)) {
    ++position;
    return true;
  }
  const item_kind kind = parse_selection_and_suffix(ctx, find_command_kind(ctx));
  const bool is_command = kind != item_kind::none;
  select_images(ctx, is_command);
  position = ctx.argument_index;  // on to the argument item
  if (is_command) set_policy_flags(ctx);
  apply_verbose(ctx);
  show_item(ctx);
  // Abort test.
  test_run_abort(interp);
  // The command, custom command or expression runs.
  return dispatch_item(ctx, kind) != command_result::leave_run;
}

} // namespace loop
} // namespace vamo_lang
