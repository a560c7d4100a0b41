// What a built-in command sees of the command loop: the state of the run
// (frame) and of the item being run (context), the helpers every command
// uses (argument fetch, messages, clipping, the common argument error), and
// the registration of command families.
//
// A family of commands registers its handlers with a static registrar in its
// own source file:
//
//   namespace {
//   command_result run_blur(command_context &ctx) { ... }
//   const command_entry entries[] = { { "blur", run_blur }, ... };
//   const command_registrar registrar(entries);
//   }
//
// The names are the long names of the built-in table; shortcuts are rewritten
// to them before the handler runs, and the forms a name accepts (selection,
// '+' prefix) are checked before the handler is called.
#ifndef VAMO_INTERPRETER_LOOP_CONTEXT_H
#define VAMO_INTERPRETER_LOOP_CONTEXT_H

#include <cstddef>
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "interpreter/vamo.h"

namespace vamo_lang {

// Work started by a run that must be waited for when the run ends (the
// threads of `parallel`). join() with abort set asks the work to stop first.
// After a join, first_error() gives the first error of the work, if any.
class run_background {
public:
  virtual ~run_background() {}
  virtual void join(bool abort) = 0;
  // True when the work ended with an error; fills its command and message.
  virtual bool first_error(Kovo<char> &command, Kovo<char> &message) const = 0;
};

// State of one call of the command loop (one run of a list of items).
struct run_frame {
  // Debug position read ahead (debug-information items after a command, or
  // set by a loop that jumps back); made current before the next item.
  bool has_pending_debug = false;
  unsigned int pending_debug_line = ~0U;
  unsigned int pending_debug_file = ~0U;
  // Set when a false condition skipped to an `elif`, which then tests its
  // own condition.
  bool evaluate_elif = false;
  // Set when `endlocal` left the run.
  bool left_by_endlocal = false;
  // Set by a command that loaded a command file defining `_main_`: the loop
  // then runs "_main_" as its next item (the position was stepped back).
  bool run_main_next = false;
  // Position of the item being run, before its debug-information items.
  unsigned int item_start = 0;
  // Long name of the command being run ("" before a name is read).
  std::string command_name;
  // Background work of the run, waited for when the run ends.
  std::vector<std::unique_ptr<run_background>> background;
};

// How a command ends.
enum class command_result {
  next_item,  // the loop goes on with the item at the position
  leave_run,  // the loop stops at once (return, quit, endlocal)
  not_taken,  // the command does not take this form: end of the dispatch
};

// Texts shown in messages: at most `max` characters, a longer text shown as
// its head, "(...)" and its tail (80: 38 + 5 + 37).
std::string clip_text(const char *text, std::size_t max = 80);

// State of the item being run and services for its command.
struct command_context {
  vamo &interp;
  run_frame &frame;
  KovoList<char> &items;
  unsigned int &position;
  KovoList<float> &images;
  KovoList<char> &names;
  KovoList<float> &parent_images;
  KovoList<char> &parent_names;
  Kovo<unsigned int> &local_counts;
  bool *is_noarg;                          // the run's no-argument flag, or null
  const char *parent_arguments;            // arguments of the calling command, or null
  const Kovo<unsigned int> *run_selection; // selection of the calling command, or null

  // The item.
  unsigned int item_index = 0;  // index of the item in `items`
  std::string item_as_written;  // the item before substitution
  bool item_is_marked = false;  // the item carried the substitution mark
  std::string item_text;        // substituted item
  bool is_plus = false;         // '+' prefix
  std::string command_text;     // item text after the prefix
  std::string written_name;     // name as written, without selection and suffix
  std::string name;             // long name after rewriting
  std::string selection_text;   // text of the written selection (or suffix "-1"...)
  bool is_implicit_selection = true;
  Kovo<unsigned int> selection; // selected indices, ascending
  std::string selection_display; // "image%s" text: " [0]", "s [0,1]", or ""

  // The item runs "_main_" after a command file was loaded.
  bool is_main_call = false;
  // `verbose`: the level before the item and the change made when the item
  // was read ('-', '+', or '=' for a number; 0 before).
  int verbosity_before = 0;
  char verbose_change = 0;

  // Policy flags of the item.
  bool is_verbose = false, is_echo = false, is_error = false, is_warn = false,
       is_input = false, is_check = false, is_skip = false;

  // The argument item: its index (items.size when none) and raw text.
  unsigned int argument_index = 0;
  std::string argument_raw;
  bool argument_is_marked = false;
  // The argument once fetched (substituted when marked).
  std::string argument;
  bool argument_ready = false;        // `argument` holds the substituted text
  bool argument_image_reference = false; // ... in image-reference mode

  command_context(vamo &interp, run_frame &frame, KovoList<char> &items, unsigned int &position,
                  KovoList<float> &images, KovoList<char> &names, KovoList<float> &parent_images,
                  KovoList<char> &parent_names, Kovo<unsigned int> &local_counts, bool *is_noarg,
                  const char *parent_arguments, const Kovo<unsigned int> *run_selection)
      : interp(interp), frame(frame), items(items), position(position), images(images),
        names(names), parent_images(parent_images), parent_names(parent_names),
        local_counts(local_counts), is_noarg(is_noarg), parent_arguments(parent_arguments),
        run_selection(run_selection) {}
  command_context(const command_context &) = delete;
  command_context &operator=(const command_context &) = delete;

  // Messages are on (verbosity above 0 or debug mode), detail messages on
  // (verbosity above 1 or debug mode).
  bool messages_on() const { return interp.verbosity > 0 || interp.debug_mode; }
  bool details_on() const { return interp.verbosity > 1 || interp.debug_mode; }

  // Argument fetch: moves the position past the argument item, substitutes
  // it when marked (image references "." ".." "..." expanded when asked),
  // prints the debug line and returns the text (also kept in `argument`).
  const std::string &fetch_argument(bool image_reference = false);
  // The argument substituted, without moving the position (optional
  // arguments); consume_argument() then moves past it.
  const std::string &peek_argument(bool image_reference = false);
  void consume_argument();

  // The common argument error: "Command '<name>': Invalid argument '<argument>'."
  [[noreturn]] void argument_error();
  [[noreturn]] void argument_error(const char *argument_text);
  // An error of this command with the image list (framed, no selection).
  [[noreturn]] void error(const char *format, ...) KOVO_PRINTF(2, 3);

  // Substitution of a text in the scope of this item.
  Kovo<char> expand(const char *text, bool image_reference);
};

// ---- Command families ----

typedef command_result (*command_handler)(command_context &ctx);

struct command_entry {
  const char *name;  // long name of the built-in table
  command_handler handler;
};

// Registers a family of handlers. A name registered twice keeps the
// handler registered last, except that a provisional handler never
// replaces a regular one (and is replaced by one).
void register_commands(const command_entry *entries, std::size_t count, bool provisional = false);

class command_registrar {
public:
  template<std::size_t N>
  explicit command_registrar(const command_entry (&entries)[N], bool provisional = false) {
    register_commands(entries, N, provisional);
  }
};

// The handler registered for a long name, or null.
command_handler find_command_handler(const char *name);

// ---- Services of the loop for other commands ----

// Report of a name that is neither a command nor a readable file (the
// implicit or explicit `input` of it failed to load `tried_name` with the
// library error `library_error`): when a file of that name opens for
// reading, the library error is thrown on unchanged (the loop translates
// it); otherwise raises "Unknown filename '%s'." for an explicit input, else
// "Unknown command or filename '%s'" with the nearest command name as a
// suggestion.
[[noreturn]] void report_unknown_command(command_context &ctx, const char *argument,
                                         const char *tried_name, bool is_explicit_input,
                                         std::exception_ptr library_error = nullptr);

// Runs the custom command named ctx.name as the call of the current item
// (the custom-command call path); an item whose command went away meanwhile
// is the argument of an implicit input.
command_result call_custom_command(command_context &ctx);

} // namespace vamo_lang

#endif
