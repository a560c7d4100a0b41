// Local blocks and early exits: local ... onfail ... endlocal (a nested run
// of the following items on the selected images, with error recovery),
// skip, check, return and quit.
#include "interpreter/loop_internal.h"

#include <cstring>

namespace vamo_lang {
namespace loop {

namespace {

// One leading '-' is dropped; '+' and "--" make no onfail.
bool is_onfail(const char *text) {
  if (text[0] == '-' && text[1] != '-') ++text;
  return !std::strcmp(text, "onfail");
}

// From `start`, at nesting level 1 of the current local block: the index of
// its `onfail` (when `want_onfail`) or of its `endlocal`; items.size when
// the items end first. Debug items met go into the pending debug position.
unsigned int scan_block(command_context &ctx, unsigned int start, bool want_onfail,
                        unsigned int *closer = nullptr) {
  const KovoList<char> &items = ctx.items;
  unsigned int level = 1;
  if (closer) *closer = items.size;
  for (unsigned int k = start; k < items.size; ++k) {
    if (is_debug_item(items[k])) {
      unsigned int line, file;
      if (read_debug_item(items[k].data, line, file)) {
        ctx.frame.has_pending_debug = true;
        ctx.frame.pending_debug_line = line;
        ctx.frame.pending_debug_file = file;
        ctx.interp.has_debug_info = true;
      }
      continue;
    }
    const char *const text = item_text(items[k]);
    if (is_local_opener(text)) ++level;
    else if (is_local_closer(text)) {
      if (!--level) {
        if (closer) *closer = k;
        return want_onfail ? items.size : k;
      }
    } else if (want_onfail && level == 1 && is_onfail(text))
      return k;
  }
  return items.size;
}

command_result run_local(command_context &ctx) {
  vamo &interp = ctx.interp;
  push_scope(interp, "*local");
  if (ctx.details_on())
    interp.print_message(ctx.images, "Start 'local...endlocal' block, with selected image%s.",
                         ctx.selection_display.c_str());
  KovoList<float> sub_images;
  KovoList<char> sub_names;
  try {
    lend_images(ctx, "local", sub_images, sub_names, true);
  } catch (...) {
    pop_scope(interp);
    throw;
  }
  // The block's nested run, then its `onfail` part when the block failed.
  std::unique_ptr<vamo_exception> pending;
  if (ctx.frame.has_pending_debug) {
    interp.debug_line = ctx.frame.pending_debug_line;
    interp.debug_file = ctx.frame.pending_debug_file;
    ctx.frame.has_pending_debug = false;
  }
  const int verbosity_before = interp.verbosity;
  try {
    interp.run_items(ctx.items, ctx.position, sub_images, sub_names, ctx.images, ctx.names,
                     ctx.local_counts, ctx.is_noarg, nullptr, ctx.run_selection);
  } catch (vamo_exception &e) {
    unsigned int closer = ctx.items.size;
    const unsigned int onfail = scan_block(ctx, ctx.position, true, &closer);
    if (onfail < ctx.items.size) {
      interp.verbosity = verbosity_before;
      if (ctx.details_on()) interp.print_message(ctx.images, "Reach 'onfail' block.");
      ctx.position = onfail + 1;
      try {
        interp.run_items(ctx.items, ctx.position, sub_images, sub_names, ctx.parent_images,
                         ctx.parent_names, ctx.local_counts, ctx.is_noarg, nullptr, nullptr);
      } catch (vamo_exception &f) {
        pending.reset(new vamo_exception(f));
        // As for a block without `onfail`: enclosing blocks look for their
        // own `onfail` after this block's closer.
        scan_block(ctx, ctx.position, false, &closer);
        if (closer < ctx.items.size) ctx.position = closer + 1;
      }
    } else {
      pending.reset(new vamo_exception(e));
      // Enclosing blocks look for their own `onfail` after this block.
      if (closer < ctx.items.size) ctx.position = closer + 1;
    }
  } catch (...) {
    pop_scope(interp);
    return_images(ctx, sub_images, sub_names, false);
    throw;
  }
  pop_scope(interp);
  return_images(ctx, sub_images, sub_names, false);
  if (!ctx.is_plus) interp.images_changed = true;
  if (pending) throw vamo_exception(*pending);
  return command_result::next_item;
}

command_result run_endlocal(command_context &ctx) {
  if (!is_block(current_scope(ctx.interp), 'l'))
    ctx.error("Command 'endlocal': Not associated to a 'local' command within the same scope.");
  if (ctx.details_on()) ctx.interp.print_message(ctx.images, "End 'local...endlocal' block.");
  ctx.frame.left_by_endlocal = true;
  return command_result::leave_run;
}

command_result run_onfail(command_context &ctx) {
  if (!is_block(current_scope(ctx.interp), 'l'))
    ctx.error("Command 'onfail': Not associated to a 'local' command within the same scope.");
  unsigned int closer = ctx.items.size;
  scan_block(ctx, ctx.position, false, &closer);
  ctx.position = closer;
  return command_result::next_item;
}

command_result run_skip(command_context &ctx) {
  const std::string &argument = ctx.fetch_argument();
  if (ctx.details_on())
    ctx.interp.print_message(ctx.images, "Skip argument '%s'.", clip_text(argument.c_str()).c_str());
  return command_result::next_item;
}

command_result run_check(command_context &ctx) {
  vamo &interp = ctx.interp;
  const std::string argument = ctx.fetch_argument();
  const bool holds = test_condition(interp, argument.c_str(), ctx.images, "check");
  if (ctx.details_on())
    interp.print_message(ctx.images, "Check condition '%s' -> %s.",
                         clip_text(argument.c_str()).c_str(), holds ? "true" : "false");
  if (holds) return command_result::next_item;
  bool is_first = true;
  for (unsigned int k = 0; k < ctx.item_index && k < ctx.items.size; ++k)
    if (!is_debug_item(ctx.items[k])) is_first = false;
  const char *const scope = current_scope(interp);
  if (is_first && interp.call_stack.size >= 2 && scope[0] != '*') {
    const std::string command(scope);
    interp.throw_error(true, ctx.images, nullptr, command.c_str(),
                       "Command '%s': Invalid argument '%s'.", command.c_str(),
                       clip_text(ctx.parent_arguments ? ctx.parent_arguments : "").c_str());
  }
  ctx.error("Command 'check': Expression '%s' evaluated to false.",
            clip_text(argument.c_str()).c_str());
}

command_result run_return(command_context &ctx) {
  if (ctx.details_on()) ctx.interp.print_message(ctx.images, "Return.");
  ctx.position = ctx.items.size;
  ctx.interp.return_requested = true;
  return command_result::leave_run;
}

command_result run_quit(command_context &ctx) {
  vamo &interp = ctx.interp;
  interp.print_message(ctx.images, "Quit V'AMO interpreter.");
  clear_loop_stacks(interp);
  ctx.position = ctx.items.size;
  interp.images_changed = false;
  // The script's own request: every enclosing run stops at its next item
  // test and the run ends normally, its images kept. The caller's abort
  // flag is the user's Cancel and stays untouched.
  interp.quit_requested = true;
  return command_result::leave_run;
}

const command_entry local_commands[] = {
  { "local", run_local },   { "endlocal", run_endlocal }, { "endl", run_endlocal },
  { "onfail", run_onfail }, { "skip", run_skip },         { "check", run_check },
  { "return", run_return }, { "quit", run_quit },
};

} // namespace

void register_local_commands() {
  register_commands(local_commands, sizeof(local_commands) / sizeof(*local_commands));
}

} // namespace loop
} // namespace vamo_lang
