// Conditionals and loops: if, elif, else, endif (fi), do and while, repeat,
// for and done, break and continue. Blocks are item ranges between an
// opener and its closer: entering one pushes a scope on the call stack,
// loops keep their restart points on the three loop stacks, and skipping a
// block scans forward counting nested openers and closers.
#include "interpreter/loop_internal.h"

#include <cmath>
#include <cstring>

#include "interpreter/commands/readers.h"

namespace vamo_lang {
namespace loop {

namespace {

const char *holds_text(bool holds) { return holds ? "holds" : "does not hold"; }

bool equals(const char *a, const char *b) { return !std::strcmp(a, b); }

// Reads the debug position of a debug item met by a scan into the pending one.
void read_pending(command_context &ctx, const Kovo<char> &item) {
  unsigned int line, file;
  // The position is kept as pending because the scan runs ahead of execution. The last debug item
  // met wins, so after the jump errors point at the place where the run resumes.
  if (read_debug_item(item.data, line, file)) {
    ctx.frame.has_pending_debug = true;
    ctx.frame.pending_debug_line = line;
    ctx.frame.pending_debug_file = file;
    ctx.interp.has_debug_info = true;
  }
}

// From `start`, the index of the `done` closing the current repeat or for
// block, or items.size.
unsigned int find_done(const KovoList<char> &items, unsigned int start) {
  // The level starts at 1 for the block whose body begins at `start`. For the items repeat, 3,
  // done, done it goes to 2, back to 1 at the first done and to 0 at the second, whose index 3 is
  // returned.
  unsigned int level = 1;
  for (unsigned int k = start; k < items.size; ++k) {
    const char *const t = scan_text(items[k]);
    if (equals(t, "repeat") || equals(t, "for")) ++level;
    else if (equals(t, "done") && !--level) return k;
  }
  return items.size;
}

// The position after the argument of the item at `index`.
unsigned int after_argument(vamo &interp, const KovoList<char> &items, unsigned int index) {
  const unsigned int argument = next_real_item(interp, items, index, nullptr);
  return argument < items.size ? argument + 1 : items.size;
}

// ---- if, elif, else, endif ----

// The skip of a false condition: to the branch that runs next.
void skip_false_branch(command_context &ctx, unsigned int start) {
  // Chooses among the branches of this `if` alone: at a deeper level `else` and `elif` belong to a
  // nested block and are passed over. evaluate_elif is set on each way out, so no value from an
  // earlier condition remains.
  const KovoList<char> &items = ctx.items;
  unsigned int level = 1;
  for (unsigned int k = start; k < items.size; ++k) {
    if (is_debug_item(items[k])) {
      read_pending(ctx, items[k]);
      continue;
    }
    const char *const t = scan_text(items[k]);
    if (equals(t, "if")) ++level;
    else if (equals(t, "endif") || equals(t, "fi")) {
      if (!--level) {
        // The position stays on the `endif` itself, which must run to remove the scope pushed by
        // `if`.
        ctx.position = k;
        ctx.frame.evaluate_elif = false;
        return;
      }
    } else if (level == 1 && equals(t, "else")) {
      // The position goes past the `else`. Running that item would mean that a branch has just
      // finished, and would skip the very block wanted here.
      ctx.position = k + 1;
      ctx.frame.evaluate_elif = false;
      return;
    } else if (level == 1 && equals(t, "elif")) {
      // Here the position stays on the `elif`, and the flag tells run_if() to test its condition
      // instead of treating it as the end of a branch that ran.
      ctx.position = k;
      ctx.frame.evaluate_elif = true;
      return;
    }
  }
  // The exit of the run reports the missing `endif`.
  ctx.position = items.size;
  ctx.frame.evaluate_elif = false;
}

// `else`, or `elif` after a branch that ran: to the `endif`.
command_result skip_to_endif(command_context &ctx) {
  // The innermost scope must be the `if` block. A loop still open inside the branch, or an `else`
  // without an `if`, is caught here before the scan moves the position.
  if (!is_block(current_scope(ctx.interp), 'i'))
    ctx.error("Command '%s': Not associated to a 'if' command within the same scope.",
              ctx.command_text.c_str());
  if (ctx.details_on()) ctx.interp.print_message(ctx.images, "Reach 'else' block.");
  ctx.frame.evaluate_elif = false;
  const KovoList<char> &items = ctx.items;
  unsigned int level = 1;
  for (unsigned int k = ctx.position; k < items.size; ++k) {
    if (is_debug_item(items[k])) {
      read_pending(ctx, items[k]);
      continue;
    }
    const char *const t = scan_text(items[k]);
    if (equals(t, "if")) ++level;
    else if ((equals(t, "endif") || equals(t, "fi")) && !--level) {
      // Stops on the `endif` so that it runs and closes the scope. Other `elif` and `else` items
      // of the same level are passed over, which is what limits an `if` to one executed branch.
      ctx.position = k;
      return command_result::next_item;
    }
  }
  ctx.position = items.size;
  return command_result::next_item;
}

command_result run_if(command_context &ctx) {
  const bool is_elif = ctx.name == "elif";
  // An `elif` reached without the flag comes after a branch that ran to its end, so its condition
  // is not even fetched. Evaluating it could have effects or raise an error for a branch that
  // cannot run.
  if (is_elif && !ctx.frame.evaluate_elif) return skip_to_endif(ctx);
  const std::string argument = ctx.fetch_argument();
  const bool holds = test_condition(ctx.interp, argument.c_str(), ctx.images, is_elif ? "elif" : "if");
  // The scope is pushed after the test, so a condition that raises an error leaves no open block.
  // An `elif` goes on in the scope its `if` has pushed.
  if (!is_elif) push_scope(ctx.interp, "*if");
  if (ctx.details_on())
    ctx.interp.print_message(ctx.images,
                             is_elif ? "Reach 'elif' block -> condition '%s' %s."
                                     : "Start 'if...endif' block -> condition '%s' %s.",
                             clip_text(argument.c_str()).c_str(), holds_text(holds));
  if (holds) {
    ctx.frame.evaluate_elif = false;
    return command_result::next_item;
  }
  // The argument has been fetched, so the scan starts at the first item of the branch, inside the
  // block.
  skip_false_branch(ctx, ctx.position);
  return command_result::next_item;
}

command_result run_else(command_context &ctx) { return skip_to_endif(ctx); }

command_result run_endif(command_context &ctx) {
  // Just a scope opened by `if` may be closed here. The check precedes the pop, as otherwise a
  // stray `endif` would remove the scope of a surrounding loop or command and shift the nesting
  // for the rest of the run.
  if (!is_block(current_scope(ctx.interp), 'i'))
    ctx.error("Command 'endif': Not associated to a 'if' command within the same scope.");
  if (ctx.details_on()) ctx.interp.print_message(ctx.images, "End 'if...endif' block.");
  pop_scope(ctx.interp);
  ctx.frame.evaluate_elif = false;
  return command_result::next_item;
}

// ---- do, while ----

command_result run_do(command_context &ctx) {
  vamo &interp = ctx.interp;
  push_scope(interp, "*do");
  if (ctx.details_on()) interp.print_message(ctx.images, "Start 'do...while' block.");
  // The scope and the record belong together: run_while() and a `break` remove both. do takes no
  // argument, so the position already names the first item of the body, and record[0] can serve as
  // the restart point.
  unsigned int *const record = push_record(interp.do_loops, interp.do_count, do_record_size);
  record[0] = ctx.position;
  record[1] = interp.debug_line;
  return command_result::next_item;
}

command_result run_while(command_context &ctx) {
  vamo &interp = ctx.interp;
  const std::string argument = ctx.fetch_argument();
  unsigned int *const record = top_record(interp.do_loops, interp.do_count, do_record_size);
  // Both checks are needed before the record is read: the scope shows that the innermost block is
  // a `do`, and a null record means that there is no loop to restart.
  if (!is_block(current_scope(interp), 'd') || !record)
    ctx.error("Command 'while': Not associated to a 'do' command within the same scope.");
  const bool holds = test_condition(interp, argument.c_str(), ctx.images, "while");
  if (ctx.details_on())
    interp.print_message(ctx.images, "Reach 'while' command -> condition '%s' %s.",
                         clip_text(argument.c_str()).c_str(), holds_text(holds));
  if (holds) {
    // Jumps into the body, behind the `do` item, so the scope and the record are reused and not
    // pushed a second time. The debug line saved at the `do` is made pending for the same jump.
    ctx.position = record[0];
    ctx.frame.has_pending_debug = true;
    ctx.frame.pending_debug_line = record[1];
    ctx.frame.pending_debug_file = interp.debug_file;
    return command_result::next_item;
  }
  if (ctx.details_on()) interp.print_message(ctx.images, "End 'do...while' block.");
  drop_record(interp.do_count);
  pop_scope(interp);
  return command_result::next_item;
}

// ---- repeat, for, done ----

using kovo::is_name_char;

// The loop variable of the repeat loop `record`, when it still exists.
Kovo<char> *loop_variable(vamo &interp, const unsigned int *record, const std::string &name,
                          bool names_only = false) {
  // Finds the variable by the slot and index noted when the loop began. A loop without a variable
  // holds ~0U as slot and gives null, as does an index past the end of the list. With an empty
  // name the name is not compared. For a shared slot the caller must hold the lock while it uses
  // the pointer.
  const unsigned int slot = record[3], index = record[4];
  if (slot >= vamo::variable_slots) return nullptr;
  KovoList<char> &names = *interp.variable_names[slot];
  if (index >= names.size) return nullptr;
  if (!name.empty() && (!names[index].data || name != names[index].data)) return nullptr;
  return names_only ? &names[index] : &(*interp.variable_values[slot])[index];
}

// Reads the argument as a plain number first, then as a count followed by a variable, and last as
// an expression. Zero iterations skip the block without opening a scope; otherwise a scope and a
// record are pushed for run_done() to work on.
command_result run_repeat(command_context &ctx) {
  vamo &interp = ctx.interp;
  const unsigned int argument_index = ctx.argument_index;
  const std::string argument = ctx.fetch_argument();
  double count = 0;
  std::string variable;
  if (!argument_forms::read_number(argument, count)) {
    // A loop variable after the last ',' (a name not starting with a digit).
    std::string count_text = argument;
    std::size_t k = argument.size();
    while (k > 0 && is_name_char(argument[k - 1])) --k;
    // For "5,i" the backward scan stops after the comma, giving the variable "i" and the count
    // "5". In "5,2" the last part starts with a digit, so the text stays whole and is evaluated as
    // an expression.
    if (k > 0 && argument[k - 1] == ',' && k < argument.size() &&
        !(argument[k] >= '0' && argument[k] <= '9')) {
      variable = argument.substr(k);
      count_text = argument.substr(0, k - 1);
    }
    if (!argument_forms::read_number(count_text, count)) {
      // An argument such as ",i" leaves no count text, which means zero iterations and not an
      // error.
      if (count_text.empty()) count = 0;
      else {
        restore_controls(count_text);
        Kovo<float> empty;
        // The expression is evaluated on the last image of the list, or on an empty one when the
        // list is empty, so a count can be computed without images.
        Kovo<float> &image = ctx.images.size ? ctx.images.back() : empty;
        try {
          count = image.eval(count_text.c_str(), &ctx.images);
        } catch (KovoException &e) {
          // The text up to the first ": " is the library's own prefix; what follows it is shown
          // behind this command's name.
          const char *message = e.what();
          const char *const colon = std::strstr(message, ": ");
          if (colon) message = colon + 2;
          ctx.error("Command 'repeat': Invalid argument '%s': %s",
                    clip_text(count_text.c_str(), 64).c_str(), message);
        }
      }
    }
  }
  unsigned int iterations = 0;
  // Zero, negative and NaN counts fail this test and give no iteration. Others are rounded to the
  // nearest integer, so 2.5 gives 3 and 0.4 gives 0. Infinity and values too large for the counter
  // become 4294967295, since converting them directly would be undefined.
  if (count > 0) {
    if (std::isinf(count)) iterations = 4294967295U;
    else {
      const double rounded = std::floor(count + 0.5);
      iterations = rounded >= 4294967295.0 ? 4294967295U : (unsigned int)rounded;
    }
  }
  if (!iterations) {
    if (ctx.details_on()) {
      if (!variable.empty())
        interp.print_message(ctx.images,
                             "Skip 'repeat...done' block with variable '%s' (0 iteration).",
                             variable.c_str());
      else
        interp.print_message(ctx.images, "Skip 'repeat...done' block (0 iteration).");
    }
    // The search begins after the argument, at the first item of the body. The position then goes
    // past the `done`, which must not run because no scope or record exists for it.
    const unsigned int done = find_done(ctx.items, argument_index + 1);
    if (done >= ctx.items.size) ctx.error("Command 'repeat': Missing associated 'done' command.");
    ctx.position = done + 1;
    return command_result::next_item;
  }
  push_scope(interp, "*repeat");
  if (ctx.details_on()) {
    if (!variable.empty())
      interp.print_message(ctx.images,
                           "Start 'repeat...done' block with variable '%s' (%u iteration%s).",
                           variable.c_str(), iterations, iterations > 1 ? "s" : "");
    else
      interp.print_message(ctx.images, "Start 'repeat...done' block (%u iteration%s).", iterations,
                           iterations > 1 ? "s" : "");
  }
  unsigned int slot = ~0U, index = ~0U;
  if (!variable.empty()) {
    // The variable starts at "0". Its index is taken as the last entry of its slot, which relies
    // on the assignment having appended it; the slot and the index then let run_done() find it
    // without searching by name.
    interp.assign_variable(variable.c_str(), "0", 0, ctx.local_counts.data);
    slot = vamo::variable_slot(variable.c_str());
    kovo::mutex_guard lock(kovo::kovo_lock::shared_variables);
    index = interp.variable_names[slot]->size - 1;
  }
  unsigned int *const record =
      push_record(interp.repeat_loops, interp.repeat_count, repeat_record_size);
  // The six fields are the argument's index, the iterations left, the iterations completed, the
  // slot and index of the variable (~0U without one) and the debug line to return to. run_done()
  // depends on this layout.
  record[0] = argument_index;
  record[1] = iterations;
  record[2] = 0;
  record[3] = slot;
  record[4] = index;
  record[5] = interp.debug_line;
  return command_result::next_item;
}

// The for record made by the `for` item of this run, if it is the innermost.
unsigned int *own_for_record(command_context &ctx) {
  // The `for` item runs again before each iteration, so it has to tell a return from `done` from a
  // first arrival. The argument index alone is not enough: a recursive call of the same command
  // has equal indices, but its scope lies at another depth of the call stack, which record[3]
  // holds.
  vamo &interp = ctx.interp;
  unsigned int *const record = top_record(interp.for_loops, interp.for_count, for_record_size);
  if (!record || record[0] != ctx.argument_index || !is_block(current_scope(interp), 'f') ||
      record[3] != interp.call_stack.size - 1)
    return nullptr;
  return record;
}

command_result run_for(command_context &ctx) {
  vamo &interp = ctx.interp;
  const unsigned int argument_index = ctx.argument_index;
  unsigned int *const record = own_for_record(ctx);
  const std::string argument = ctx.fetch_argument();
  const bool holds = test_condition(interp, argument.c_str(), ctx.images, "for");
  if (ctx.details_on())
    interp.print_message(ctx.images, "%s %s -> condition '%s' %s.",
                         record ? "Reach" : holds ? "Start" : "Skip",
                         record ? "'for' command" : "'for...done' block",
                         clip_text(argument.c_str()).c_str(), holds_text(holds));
  // On a return with a true condition nothing has to be done: fetching the argument has moved the
  // position to the body, and the scope and record are still in place.
  if (holds) {
    if (!record) {
      push_scope(interp, "*for");
      unsigned int *const created = push_record(interp.for_loops, interp.for_count, for_record_size);
      created[0] = argument_index;
      created[1] = 0;
      created[2] = interp.debug_line;
      // Taken after push_scope(), so it is the index of the loop's own scope, the value
      // own_for_record() compares with the top of the stack.
      created[3] = interp.call_stack.size - 1;
    }
    return command_result::next_item;
  }
  const unsigned int done = find_done(ctx.items, argument_index + 1);
  if (done >= ctx.items.size) ctx.error("Command 'for': Missing associated 'done' command.");
  ctx.position = done + 1;
  // A loop whose first condition was false has pushed nothing, so nothing may be removed for it.
  // After at least one iteration the record and the scope go together.
  if (record) {
    drop_record(interp.for_count);
    pop_scope(interp);
  }
  return command_result::next_item;
}

command_result run_done(command_context &ctx) {
  vamo &interp = ctx.interp;
  const char *const scope = current_scope(interp);
  // The scope decides which of the two loop stacks is read. Any other innermost scope, such as an
  // `if` left open in the body, gives no record and ends in the error below.
  const bool is_repeat = is_block(scope, 'r');
  unsigned int *const record =
      is_repeat ? top_record(interp.repeat_loops, interp.repeat_count, repeat_record_size)
                : is_block(scope, 'f') ? top_record(interp.for_loops, interp.for_count, for_record_size)
                                       : nullptr;
  if (!record)
    ctx.error("Command 'done': Not associated to a 'repeat' or 'for' command within the same scope.");
  if (is_repeat) {
    // With 3 iterations the pair (left, completed) goes from (3,0) to (2,1), (1,2) and (0,3). The
    // body runs with the variable at 0, 1 and 2, and the third `done` ends the loop.
    ++record[2];
    --record[1];
    const bool is_shared = record[3] >= vamo::first_shared_slot && record[3] < vamo::variable_slots;
    if (!record[1]) {
      if (ctx.details_on()) interp.print_message(ctx.images, "End 'repeat...done' block.");
      if (record[3] < vamo::variable_slots) {
        optional_lock lock(kovo::kovo_lock::shared_variables, is_shared);
        // The body may have removed the variable, so its existence is checked first. Name and
        // value are removed at the same index, which keeps the two lists parallel.
        if (loop_variable(interp, record, std::string())) {
          interp.variable_names[record[3]]->remove(record[4]);
          interp.variable_values[record[3]]->remove(record[4]);
        }
      }
      drop_record(interp.repeat_count);
      pop_scope(interp);
      return command_result::next_item;
    }
    // record[0] is the index of the argument, so the body starts one item later. The `repeat` item
    // is not run again and its count is not evaluated a second time.
    ctx.position = record[0] + 1;
    if (record[3] < vamo::variable_slots) {
      optional_lock lock(kovo::kovo_lock::shared_variables, is_shared);
      if (Kovo<char> *const value = loop_variable(interp, record, std::string())) {
        value->assign();
        make_text(std::to_string(record[2])).move_to(*value);
      }
    }
    ctx.frame.has_pending_debug = true;
    ctx.frame.pending_debug_line = record[5];
    ctx.frame.pending_debug_file = interp.debug_file;
    return command_result::next_item;
  }
  // Back to the `for` item, which tests its condition again.
  unsigned int k = record[0] ? record[0] - 1 : 0;
  while (k > 0 && is_debug_item(ctx.items[k])) --k;
  // record[0] is the condition's index, and debug items may lie between it and the `for`. With
  // `for` at 4, a debug item at 5 and the condition at 6, the search starts at 5 and steps back to
  // 4.
  ctx.position = k;
  record[1] = 1;
  ctx.frame.has_pending_debug = true;
  ctx.frame.pending_debug_line = record[2];
  ctx.frame.pending_debug_file = interp.debug_file;
  return command_result::next_item;
}

// ---- break, continue ----

command_result run_break_continue(command_context &ctx) {
  vamo &interp = ctx.interp;
  // Both commands find the innermost loop or local block and its closing item. They differ in the
  // end: `continue` goes on at the closer and lets it decide, while `break` removes the loop and
  // goes past it.
  const bool is_break = ctx.name == "break";
  const char *const action = is_break ? "Break" : "Continue";
  // The loop or local environment acted on.
  unsigned int found = 0;
  char kind = 0;
  for (unsigned int k = interp.call_stack.size; k-- > 1;) {
    // The search goes from the innermost scope outwards. `if` blocks are passed over, since a
    // break usually stands inside one, and the first other scope ends the search. The scope of a
    // custom command is such an end, so a break in its body cannot reach a loop of the caller.
    const char *const scope = interp.call_stack[k].data ? interp.call_stack[k].data : "";
    if (is_block(scope, 'i')) continue;
    if (is_block(scope, 'd') || is_block(scope, 'f') || is_block(scope, 'r') ||
        is_block(scope, 'l')) {
      found = k;
      kind = scope[1];
    }
    break;
  }
  if (!kind) {
    if (ctx.messages_on()) interp.print_message(ctx.images, "%s", action);
    ctx.error("Command '%s': There are no loops or local environment to %s.", ctx.name.c_str(),
              ctx.name.c_str());
  }
  if (ctx.messages_on()) {
    if (kind == 'l')
      interp.print_message(ctx.images, "%s %scurrent local environment.", action,
                           is_break ? "" : "to end of ");
    else
      interp.print_message(ctx.images,
                           kind == 'd'   ? "%s %scurrent 'do...while' block."
                           : kind == 'f' ? "%s %scurrent 'for...done' block."
                                         : "%s %scurrent 'repeat...done' block.",
                           action, is_break ? "" : "to next iteration of ");
  }
  // The closer of the block.
  const KovoList<char> &items = ctx.items;
  unsigned int level = 1, closer = items.size;
  // The scan starts inside the block at level 1 and counts openers and closers of the same kind of
  // block alone. `repeat` and `for` are counted together because both end with `done`.
  for (unsigned int k = ctx.position; k < items.size && closer == items.size; ++k) {
    const char *const t = scan_text(items[k]);
    if (kind == 'd') {
      if (equals(t, "do")) ++level;
      else if (equals(t, "while") && !--level) closer = k;
    } else if (kind == 'l') {
      if (is_local_opener(item_text(items[k]))) ++level;
      else if (is_local_closer(item_text(items[k])) && !--level) closer = k;
    } else {
      if (equals(t, "repeat") || equals(t, "for")) ++level;
      else if (equals(t, "done") && !--level) closer = k;
    }
  }
  if (closer >= items.size) {
    const char *opener = kind == 'd' ? "do" : kind == 'f' ? "for" : kind == 'r' ? "repeat" : "local";
    const char *closing = kind == 'd' ? "while" : kind == 'l' ? "endlocal" : "done";
    ctx.error("Command '%s': Missing associated '%s' command.", opener, closing);
  }
  // The `if` scopes above the block are removed and the block's own is kept, because the closer
  // now runs as usual: `while` tests its condition, `done` counts or returns to `for`, and
  // `endlocal` closes the environment. Leaving a local block takes this way even for `break`,
  // since its closer has that work to do.
  if (!is_break || kind == 'l') {
    while (interp.call_stack.size > found + 1) pop_scope(interp);
    ctx.position = closer;
    return command_result::next_item;
  }
  while (interp.call_stack.size > found) pop_scope(interp);
  // The loop's scope has been removed by now, and its record must go with it, or an enclosing loop
  // of the same kind would find the wrong record on top.
  if (kind == 'd') {
    drop_record(interp.do_count);
    // `while` is followed by its condition, which has to be skipped too; otherwise the loop would
    // run that text as an item. `done` has no argument, so one step is enough there.
    ctx.position = after_argument(interp, items, closer);
  } else {
    drop_record(kind == 'f' ? interp.for_count : interp.repeat_count);
    ctx.position = closer + 1;
  }
  return command_result::next_item;
}

// Some names share a handler: `if` with `elif`, and `break` with `continue`, are told apart by
// ctx.name inside it, while `fi` is a plain synonym of `endif`. A new block command also has to be
// known to the scans above, which compare item texts directly.
const command_entry control_commands[] = {
  { "if", run_if },         { "elif", run_if },        { "else", run_else },
  { "endif", run_endif },   { "fi", run_endif },       { "do", run_do },
  { "while", run_while },   { "repeat", run_repeat },  { "for", run_for },
  { "done", run_done },     { "break", run_break_continue }, { "continue", run_break_continue },
};

} // namespace

void register_control_commands() {
  register_commands(control_commands, sizeof(control_commands) / sizeof(*control_commands));
}

} // namespace loop
} // namespace vamo_lang
