// The interpreter record: vamo_exception, and the set-up, per-run reset and
// release of the fields of the vamo record.
#include "interpreter/vamo.h"

#include <cstring>
#include <sys/time.h>

namespace vamo_lang {

namespace {

// A NUL-terminated copy of a text, or an empty image for null.
Kovo<char> text_or_none(const char *text) { return text ? kovo::make_text(text) : Kovo<char>(); }

} // namespace

// ---- vamo_exception ----

vamo_exception::vamo_exception(const char *command_name, const char *message_text)
    : command(text_or_none(command_name)), message(text_or_none(message_text)) {}

// The false arguments ask for separate copies of both texts, so the new exception does not depend
// on the lifetime of the other.
vamo_exception::vamo_exception(const vamo_exception &other)
    : command(other.command, false), message(other.message, false) {}

// Both copies are made before the old texts are released, so a failed allocation leaves this
// exception unchanged.
vamo_exception &vamo_exception::operator=(const vamo_exception &other) {
  if (this != &other) {
    Kovo<char> c(other.command, false), m(other.message, false);
    command.assign();
    message.assign();
    c.move_to(command);
    m.move_to(message);
  }
  return *this;
}

vamo_exception::~vamo_exception() {}

// A null message was stored as an empty image, so its data is null; the caller gets "" and can
// print the result without a test.
const char *vamo_exception::what() const { return message.data ? message.data : ""; }

const char *vamo_exception::command_name() const { return command.data ? command.data : ""; }

// ---- Record ----

vamo::vamo(record_only_t) { make_record(); }

// Gives every field a usable value without init(), because the record-only constructor stops here.
// What it allocates is released by free_record().
void vamo::make_record() {
  command_bodies = new KovoList<char>[command_buckets];
  command_names = new KovoList<char>[command_buckets];
  command_argument_flags = new KovoList<char>[command_buckets];
  variable_values_store = new KovoList<char>[variable_slots];
  variable_names_store = new KovoList<char>[variable_slots];
  variable_values = new KovoList<char> *[variable_slots];
  variable_names = new KovoList<char> *[variable_slots];
  // The pointer tables own nothing: each entry refers to the list of the same index in the store.
  // Variable code reaches the lists through these pointers, and free_record() deletes tables and
  // stores separately.
  for (unsigned int i = 0; i < variable_slots; ++i) {
    variable_values[i] = variable_values_store + i;
    variable_names[i] = variable_names_store + i;
  }
  command_files.assign();
  call_stack.assign();
  do_loops.assign();
  for_loops.assign();
  repeat_loops.assign();
  light3d_texture.assign();
  display_windows.assign();
  status_text.assign();
  focal_length3d = 700;
  light3d_position[0] = 0;
  light3d_position[1] = 0;
  light3d_position[2] = -500000000.0f;
  specular_lightness3d = 0.15f;
  specular_shininess3d = 0.8f;
  struct timeval now;
  gettimeofday(&now, nullptr);
  // Milliseconds since the epoch, widened to 64 bits before the multiplication: 5 s and 250000 µs
  // give 5250.
  start_time = (std::uint64_t)now.tv_sec * 1000 + (std::uint64_t)now.tv_usec / 1000;
  saved_exception_mode = kovo::exception_mode();
  verbosity = 0;
  render3d_mode = 4;
  render3d_mode_dynamic = -1;
  network_timeout = 0;
  extensionless_as_commands = false;
  debug_mode = false;
  running = false;
  double_sided3d = true;
  command_line = nullptr;
  reset_run_fields(nullptr, nullptr);
}

// Runs at construction and at the start of each run. Variables and command tables are left alone,
// so they carry over from one run to the next.
void vamo::reset_run_fields(std::atomic<float> *progress, std::atomic<bool> *abort) {
  call_stack.assign();
  // Two bytes are the dot and its NUL. The call stack thus starts each run with one root entry
  // instead of empty.
  Kovo<char> root(".", 2, 1, 1, 1, false);
  root.move_to(call_stack);
  do_count = for_count = repeat_count = 0;
  do_loops.assign();
  for_loops.assign();
  repeat_loops.assign();
  status_text.assign();
  newlines_other = newlines_stdout = 0;
  debug_file = ~0U;
  debug_line = ~0U;
  images_changed = false;
  has_debug_info = false;
  run_starting = true;
  return_requested = false;
  quit_requested = false;
  if (!progress) {
    own_progress = -1.0f;
    progress = &own_progress;
  }
  progress_value = progress;
  // The interpreter's own flag is cleared, so an abort of an earlier run does not stop this one. A
  // caller's flag is left as it is, and one already set counts for this run.
  if (!abort) {
    own_abort = false;
    abort = &own_abort;
  }
  abort_flag = abort;
  thread_abort = false;
}

// Deletes whatever tables the fields hold at this moment, so tables exchanged with another
// interpreter, as the d2d viewer does, must be back in place first.
void vamo::free_record() {
  delete[] command_bodies;
  delete[] command_names;
  delete[] command_argument_flags;
  delete[] variable_values_store;
  delete[] variable_names_store;
  delete[] variable_values;
  delete[] variable_names;
  // With null pointers a repeated call does no harm, as delete[] ignores null.
  command_bodies = command_names = command_argument_flags = nullptr;
  variable_values_store = variable_names_store = nullptr;
  variable_values = variable_names = nullptr;
  command_files.assign();
  call_stack.assign();
  do_loops.assign();
  for_loops.assign();
  repeat_loops.assign();
  light3d_texture.assign();
  display_windows.assign();
  status_text.assign();
}

} // namespace vamo_lang
