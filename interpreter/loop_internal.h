// Internal helpers of the command loop shared by its source files: the
// services it takes from the interpreter environment, scopes and loop
// stacks, the forward scans over items and the families of commands that
// the loop itself defines.
#ifndef VAMO_INTERPRETER_LOOP_INTERNAL_H
#define VAMO_INTERPRETER_LOOP_INTERNAL_H

#include <string>

#include "interpreter/loop_context.h"

namespace vamo_lang {

using kovo_library::KovoAbortException;
using kovo_library::KovoException;

namespace loop {

// ---- Services of the environment (loop_services.cpp) ----

// Substitution of an item text.
Kovo<char> expand_item(vamo &interp, const char *text, KovoList<float> &images,
                       KovoList<char> &names, KovoList<float> &parent_images,
                       KovoList<char> &parent_names, Kovo<unsigned int> &local_counts,
                       const Kovo<unsigned int> *selection, bool image_reference);
// Condition of the control commands.
bool test_condition(vamo &interp, const char *text, KovoList<float> &images,
                    const char *command);
// Removal of the images at selection rows first..last, with their names.
void erase_images(vamo &interp, KovoList<float> &images, KovoList<char> &names,
                  const Kovo<unsigned int> &selection, unsigned int first, unsigned int last);
// Quick check that an image holds a 3D object.
bool is_3d_object(const Kovo<float> &image);

// ---- The run's abort test ----

// Whether the run is to stop: its abort flag is set, or its thread-abort
// flag (a sibling thread failed, or the joining side asks it to stop).
inline bool is_run_aborted(const vamo &interp) { return interp.abort_flag->load() || interp.thread_abort.load(); }
// Stops the run (KovoAbortException) when it is to stop: before every item,
// and in the loops of the commands that wait.
inline void test_run_abort(const vamo &interp) {
  if (is_run_aborted(interp)) throw KovoAbortException();
}

// ---- Texts ----

// The text of an item (up to its NUL) and whether it carries the
// substitution mark (a non-zero byte after the NUL).
inline const char *item_text(const Kovo<char> &item) { return item.data ? item.data : ""; }
bool item_is_marked(const Kovo<char> &item);
// A NUL-terminated character image of a text.
using kovo::make_text;
// A debug-information item: byte 1 first.
inline bool is_debug_item(const Kovo<char> &item) { return item.data && item.data[0] == 1; }
// Reads the debug position of a debug-information item; false when its
// text does not start with a lower-case hexadecimal digit.
bool read_debug_item(const char *text, unsigned int &line, unsigned int &file);

// ---- Scopes and loop stacks ----

// Pushes a block scope ("*if" and the like, with "#<line>" when the item
// has a known debug line).
void push_scope(vamo &interp, const char *name);
void pop_scope(vamo &interp);
// The current scope (top of the call stack), or "".
const char *current_scope(const vamo &interp);
// Whether a scope name begins with '*' and the given letter.
inline bool is_block(const char *scope, char letter) { return scope[0] == '*' && scope[1] == letter; }
// Removes the call-stack entries above `size`, lowering the loop counts of
// the loop scopes removed.
void unwind_scopes(vamo &interp, unsigned int size);
// Empties the three loop stacks.
void clear_loop_stacks(vamo &interp);

// Loop records: do (2 values), for (4 values), repeat (6 values).
constexpr unsigned int do_record_size = 2;
constexpr unsigned int for_record_size = 4;
constexpr unsigned int repeat_record_size = 6;
// Appends a record to a loop stack, growing it (twice, at least 8 records).
unsigned int *push_record(Kovo<unsigned int> &stack, unsigned int &count, unsigned int record_size);
// The innermost record, or null.
unsigned int *top_record(Kovo<unsigned int> &stack, unsigned int count, unsigned int record_size);
inline void drop_record(unsigned int &count) {
  if (count) --count;
}

// Holds a library mutex when asked to.
class optional_lock {
public:
  optional_lock(kovo::kovo_lock index, bool take) : index(index), held(take) {
    if (held) kovo::lock_mutex(index);
  }
  ~optional_lock() {
    if (held) kovo::unlock_mutex(index);
  }
  optional_lock(const optional_lock &) = delete;
  optional_lock &operator=(const optional_lock &) = delete;

private:
  kovo::kovo_lock index;
  bool held;
};

// ---- Forward scans ----

// The item text compared by the scans: one leading '-' dropped.
const char *scan_text(const Kovo<char> &item);
// Index of the next item after `index` that is not a debug-information
// item (items.size when none), reading the skipped debug items into the
// frame's pending debug position when `frame` is given.
unsigned int next_real_item(vamo &interp, const KovoList<char> &items, unsigned int index,
                            run_frame *frame);
// Opener and closer forms of local blocks.
bool is_local_opener(const char *text);
bool is_local_closer(const char *text);

// ---- Lending images to nested runs (loop_call.cpp) ----

// The in-use mark of a slot whose buffer is lent to a nested run: no
// buffer, 0 depth and channels, and the address of the lent buffer in the
// width and height. A slot with width and height 0 is never in use.
void mark_in_use(Kovo<float> &slot, const float *lent);
bool is_in_use(const Kovo<float> &slot);
// The address of the buffer lent from an in-use slot.
const float *lent_buffer(const Kovo<float> &slot);

// Builds the sub-lists of the selected images: copies in '+' mode (names
// marked as copies when asked), otherwise the images themselves, their
// slots marked as in use (the image_claims lock). Raises the "already used in
// another thread" error of `command`, giving back what was lent.
void lend_images(command_context &ctx, const char *command, KovoList<float> &sub_images,
                 KovoList<char> &sub_names, bool mark_names);
// Puts the sub-lists back: appended in '+' mode (names marked first when
// asked), otherwise into the selected slots, the surplus removed or
// inserted after the last selected image.
void return_images(command_context &ctx, KovoList<float> &sub_images, KovoList<char> &sub_names,
                   bool mark_names);

// ---- Families of the loop ----

void register_control_commands();  // loop_control.cpp
void register_local_commands();    // loop_local.cpp
void register_basic_commands();    // loop_basic.cpp

// The dispatch of one item (loop_dispatch.cpp).
enum class item_kind { builtin, custom, none };
command_result dispatch_item(command_context &ctx, item_kind kind);

// One item of the loop, from its debug items to its dispatch
// (loop_item.cpp). Returns false when the run must stop (the items ended or
// a command left the run).
bool run_item(vamo &interp, run_frame &frame, KovoList<char> &items, unsigned int &position,
              KovoList<float> &images, KovoList<char> &names, KovoList<float> &parent_images,
              KovoList<char> &parent_names, Kovo<unsigned int> &local_counts, bool *is_noarg,
              const char *parent_arguments, const Kovo<unsigned int> *selection);

// Variable assignment item; false when the text has not the shape of one.
bool run_assignment(command_context &ctx);

// The implicit input of an item that is no command.
command_result run_implicit_input(command_context &ctx);

// Maximum depth of the call stack, and the stack reserve below which a new
// nested run is refused.
constexpr unsigned int max_call_depth = 4096;
// Raises "Call stack overflow (infinite recursion?)." when the call stack
// is too deep or the thread's stack is nearly exhausted.
void check_stack_depth(vamo &interp, KovoList<float> &images);

} // namespace loop
} // namespace vamo_lang

#endif
