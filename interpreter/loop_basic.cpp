// The small commands on messages and on the run that the loop needs from
// the start: verbose, debug, echo, warn, error, status and noarg. They are
// registered as provisional handlers: a family that provides a full version
// of one of them replaces it.
#include "interpreter/loop_internal.h"

#include <cstring>
#include <vector>

namespace vamo_lang {
namespace loop {

namespace {

// The selection of scopes written after echo, warn or error, or null.
const Kovo<unsigned int> *scope_selection(const command_context &ctx) {
  // Null for the plus form as well, even when a selection was written.
  return ctx.is_implicit_selection || ctx.is_plus ? nullptr : &ctx.selection;
}

// Unescaping works in place on a terminated text, so the zero is added first. The result can be
// shorter than the vector: read it up to its terminator, not by size().
std::vector<char> unescaped(const std::string &text) {
  std::vector<char> buffer(text.begin(), text.end());
  buffer.push_back(0);
  kovo::unescape(buffer.data());
  return buffer;
}

// Reports a level that has already been changed when this handler runs, and then consumes the
// argument; it does not set the level itself.
command_result run_verbose(command_context &ctx) {
  vamo &interp = ctx.interp;
  switch (ctx.verbose_change) {
  case '-':
    interp.print_message(ctx.images, "Decrement verbosity level (set to %d).", interp.verbosity);
    break;
  case '+':
    // Going from 0 to 1 is silent outside debug mode, since the new level must exceed 1.
    if (interp.verbosity > 1 || interp.debug_mode)
      interp.print_message(ctx.images, "Increment verbosity level (set to %d).", interp.verbosity);
    break;
  case '=':
    // Outside debug mode both the old and the new level must be above 0, so switching messages on
    // or off this way is not announced.
    if ((ctx.verbosity_before > 0 && interp.verbosity > 0) || interp.debug_mode)
      interp.print_message(ctx.images, "Set verbosity level to %d.", interp.verbosity);
    break;
  default: break;
  }
  ctx.consume_argument();
  return command_result::next_item;
}

// Changes the flag alone and leaves verbosity as it is.
command_result run_debug(command_context &ctx) {
  ctx.interp.debug_mode = true;
  return command_result::next_item;
}

// echo and warn.
command_result print_text(command_context &ctx, bool is_warning) {
  vamo &interp = ctx.interp;
  // Even when nothing is to be printed the argument has to be consumed, or it would be left behind
  // as the next item.
  if (interp.verbosity < 0 && !interp.debug_mode && !ctx.is_plus) {
    ctx.consume_argument();
    return command_result::next_item;
  }
  // A copy is taken because the prefix of a warning is erased from it below.
  std::string text = ctx.fetch_argument();
  bool force = false;
  // A warning may start with a force flag: "1,disk full" sets force and prints "disk full", while
  // "2,disk full" has no flag and is printed whole.
  if (is_warning && text.size() >= 2 && (text[0] == '0' || text[0] == '1') && text[1] == ',') {
    force = text[0] == '1';
    text.erase(0, 2);
  }
  const std::vector<char> message = unescaped(text);
  const int level = interp.verbosity;
  // The level is raised by one for this call, so a text is let through at level 0. The plus form
  // writes to stdout at the fixed level 1, whatever the current level.
  ++interp.verbosity;
  std::FILE *const previous_output = kovo::output();
  if (ctx.is_plus) {
    kovo::output(stdout);
    interp.verbosity = 1;
  }
  // Output stream and level are shared by the whole run, so they are put back on both ways out,
  // before an exception is passed on.
  try {
    if (is_warning)
      interp.print_warning(ctx.images, scope_selection(ctx), force, "%s", message.data());
    else
      interp.print_message(ctx.images, scope_selection(ctx), "%s", message.data());
  } catch (...) {
    if (ctx.is_plus) kovo::output(previous_output);
    interp.verbosity = level;
    throw;
  }
  if (ctx.is_plus) kovo::output(previous_output);
  interp.verbosity = level;
  return command_result::next_item;
}

command_result run_echo(command_context &ctx) { return print_text(ctx, false); }
command_result run_warn(command_context &ctx) { return print_text(ctx, true); }

// There is no return value because throw_error is expected to leave by an exception, which carries
// the message to the caller.
command_result run_error(command_context &ctx) {
  const std::vector<char> message = unescaped(ctx.fetch_argument());
  ctx.interp.throw_error(true, ctx.images, scope_selection(ctx), "error", "%s", message.data());
}

command_result run_status(command_context &ctx) {
  vamo &interp = ctx.interp;
  const std::string &text = ctx.fetch_argument();
  interp.print_message(ctx.images, "Set status to '%s'.", clip_text(text.c_str()).c_str());
  // The old status is released before the new text is moved in. The full text is stored; clipping
  // affects the message only.
  interp.status_text.assign();
  make_text(text).move_to(interp.status_text);
  return command_result::next_item;
}

command_result run_noarg(command_context &ctx) {
  ctx.interp.print_message(ctx.images, "Discard command arguments.");
  // The flag belongs to the caller and may be absent, in which case the message is the sole
  // effect.
  if (ctx.is_noarg) *ctx.is_noarg = true;
  return command_result::next_item;
}

// Pairs each command name with its handler. The size is computed at registration, so a new entry
// needs no other change.
const command_entry basic_commands[] = {
  { "verbose", run_verbose }, { "debug", run_debug },   { "echo", run_echo },
  { "warn", run_warn },       { "error", run_error },   { "status", run_status },
  { "noarg", run_noarg },
};

} // namespace

void register_basic_commands() {
  register_commands(basic_commands, sizeof(basic_commands) / sizeof(*basic_commands), true);
}

} // namespace loop
} // namespace vamo_lang
