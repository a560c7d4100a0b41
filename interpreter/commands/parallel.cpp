// The `parallel` command: runs its comma-separated command lines each in a
// thread of its own, and waits for them before the next item (prefix "1,"
// or none) or when the current run ends (prefix "0,").
#include "interpreter/parallel.h"

#include "interpreter/commands/custom.h"
#include "interpreter/commands/readers.h"

#include <cstring>
#include <string>
#include <vector>

namespace vamo_lang {

namespace {

void remove_background(run_frame &frame, const run_background *work) {
  for (auto it = frame.background.begin(); it != frame.background.end(); ++it)
    if (it->get() == work) {
      frame.background.erase(it);
      return;
    }
}

command_result run_parallel(command_context &ctx) {
  vamo &interp = ctx.interp;
  std::string text = ctx.fetch_argument();
  bool wait = true;
  if ((text[0] == '0' || text[0] == '1') && (text[1] == ',' || !text[1])) {
    wait = text[0] == '1';
    text.erase(0, text[1] ? 2 : 1);
  }
  const std::vector<std::string> lines = argument_forms::split_at_commas(text);
  const unsigned int n = (unsigned int)lines.size();
  const std::string shown = ctx.messages_on() ? clip_text(text.c_str()) : std::string();
  interp.print_message(ctx.images, "Execute %u command%s '%s' in parallel%s.", n, n > 1 ? "s" : "",
                       shown.c_str(),
                       wait ? " and wait thread termination immediately"
                            : " and wait thread termination when current environment ends");

  std::unique_ptr<parallel_group> owned(new parallel_group(interp));
  parallel_group &group = *owned;
  for (unsigned int i = 0; i < n; ++i) {
    std::unique_ptr<parallel_thread> record(new parallel_thread());
    record->index = i;
    record->group = &group;
    record->set_up(interp, ctx.local_counts);
    std::string line = lines[i];
    restore_controls(line, control_rule::outside_quotes);
    try {
      record->interpreter.split_command_line(line.c_str()).move_to(record->items);
    } catch (vamo_exception &e) {
      const std::string command(e.command_name()), message(e.what());
      interp.throw_error(false, ctx.images, nullptr, command.c_str(), "%s", message.c_str());
    }
    record->images = &ctx.images;
    record->images_names = &ctx.names;
    record->parent_images = &ctx.parent_images;
    record->parent_images_names = &ctx.parent_names;
    record->selection = ctx.run_selection;
    group.records.push_back(std::move(record));
  }
  ctx.frame.background.push_back(std::move(owned));

  int error = 0;
  const std::size_t started = group.start(error);
  if (started < group.records.size()) {
    // The threads that started are stopped and waited for; the others never
    // ran.
    group.join(true);
    remove_background(ctx.frame, &group);
    ctx.error("Command 'parallel': Unable to start thread %u of %u (%s).", (unsigned int)started,
              n, std::strerror(error));
  }
  if (!wait) return command_result::next_item;

  group.join(false);
  interp.status_text.assign();
  if (!group.records.empty()) group.records.front()->interpreter.status_text.move_to(interp.status_text);
  Kovo<char> command, message;
  const bool failed = group.first_error(command, message);
  remove_background(ctx.frame, &group);
  if (failed) {
    const std::string name(command.data ? command.data : ""), text_of_error(message.data);
    interp.throw_error(false, ctx.images, nullptr, name.c_str(), "%s", text_of_error.c_str());
  }
  return command_result::next_item;
}

const command_entry parallel_commands[] = {
  { "parallel", run_parallel },
};
const command_registrar parallel_registrar(parallel_commands);

} // namespace

// Referenced by programs that link the interpreter library without all its
// objects, so that this family registers its commands.
void link_parallel_commands() {}

} // namespace vamo_lang
