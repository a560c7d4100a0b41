// The interpreter object's lifecycle: the three constructors and the
// initialisation they share (built-in index, standard library, custom
// commands, built-in variables, first run), the destructor, the run entry
// with its guard against a second run, the per-run reset, the abort-flag
// forwarding, the list of running interpreters and the screen probe.
#include "interpreter/vamo.h"

#include <clocale>
#include <cstring>
#include <mutex>
#include <unistd.h>

namespace vamo_lang {

namespace {

// Builds the record, then runs init(); on failure releases everything the
// construction built before the exception travels on (no destructor runs).
void construct(vamo &v, const char *commands, KovoList<float> &images, KovoList<char> &names,
               const char *custom_commands) {
  // Stands outside the try because the handler relies on it: free_record() deletes the tables
  // allocated here, and the mode put back is the one saved here, even if init() fails before it
  // saves its own.
  v.make_record();
  try {
    v.init(commands, images, names, custom_commands);
  } catch (...) {
    // init() switches the library's exception mode to 0, so a failed construction has to give the
    // earlier mode back as the destructor would.
    kovo::exception_mode(v.saved_exception_mode, true);
    v.free_display_windows();
    v.free_record();
    throw;
  }
}

} // namespace

// A null command line still goes through a whole run: init() passes start_run() an empty item
// list. The two lists are locals, so whatever the run leaves in them goes when the constructor
// returns.
vamo::vamo() {
  KovoList<float> images;
  KovoList<char> names;
  construct(*this, nullptr, images, names, nullptr);
}

vamo::vamo(const char *commands, const char *custom_commands) {
  KovoList<float> images;
  KovoList<char> names;
  construct(*this, commands, images, names, custom_commands);
}

// The first run works directly on the caller's lists, which therefore hold its results once the
// constructor returns.
vamo::vamo(const char *commands, KovoList<float> &images, KovoList<char> &names,
           const char *custom_commands) {
  construct(*this, commands, images, names, custom_commands);
}

// Mirrors the failure path of construct(). The windows go before the record, since free_record()
// empties display_windows, the list that holds them.
vamo::~vamo() {
  kovo::exception_mode(saved_exception_mode, true);
  free_display_windows();
  free_record();
}

void vamo::init(const char *commands, KovoList<float> &images, KovoList<char> &names,
                const char *custom_commands) {
  build_builtin_command_ranges();
  kovo::srand();
  // Number texts need '.' as the decimal point whatever the user's locale, because variables are
  // read with "%lf" and written with "%.17g". The setting is process-wide, so start_run() makes it
  // again for each run.
  std::setlocale(LC_NUMERIC, "C");
  // Read before the switch to 0 on the next line; in the other order the destructor would restore
  // 0 instead of the mode found at construction.
  saved_exception_mode = kovo::exception_mode();
  kovo::exception_mode(0, true);

  extensionless_as_commands = false;
  debug_mode = false;
  double_sided3d = true;
  newlines_other = newlines_stdout = 0;
  verbosity = 0;
  render3d_mode = 4;
  render3d_mode_dynamic = -1;
  network_timeout = 0;
  focal_length3d = 700;
  light3d_texture.assign();
  light3d_position[0] = 0;
  light3d_position[1] = 0;
  light3d_position[2] = -500000000.0f;
  specular_lightness3d = 0.15f;
  specular_shininess3d = 0.8f;
  command_line = commands;
  // start_time was taken by make_record(), when the construction began.

  // The screen is probed once per process. With a screen the interpreter
  // owns 10 display windows, made closed; without one it has none.
  make_display_windows();

  unpack_standard_library();
  define_commands(standard_library_text.data);
  // The pointer may be null here, as the default constructor passes none.
  define_commands(custom_commands);

  // Built-in variables.
  char buf[32];
  // These are set before start_run() so that the first run can read them. A single leading
  // underscore puts them in the global slots, where lookup ignores the local counts. '=' replaces
  // an existing entry, while operator 0 adds one without searching.
  assign_variable("_os", "linux", '=');
  assign_variable("_path_rc", config_folder_path(), 0);
  assign_variable("_path_user", user_command_file_path(), 0);
  long cpus = sysconf(_SC_NPROCESSORS_ONLN);
  // sysconf() returns -1 when the count is unknown; the variable then reads 1, so it is never zero
  // or negative.
  std::snprintf(buf, sizeof(buf), "%u", cpus > 0 ? (unsigned int)cpus : 1U);
  assign_variable("_cpus", buf, 0);
  assign_variable("_version", "298", 0);
  std::snprintf(buf, sizeof(buf), "%u", (unsigned int)getpid());
  assign_variable("_pid", buf, 0);
  assign_variable("_vt100", "1", 0);
  assign_variable("_prerelease", "210502", 0);
  assign_variable("_flags", "curl,fftw3,openmp,parallel,png,vt100,x11,zlib", 0);
  assign_variable("_pixeltype", "float", 0);

  KovoList<char> items;
  if (commands) split_command_line(commands).move_to(items);
  try {
    // Called directly, without the `running` guard of run_command_line(). The null progress and
    // abort pointers make the run use the interpreter's own atomics.
    start_run(items, images, names, nullptr, nullptr);
  } catch (vamo_exception &) {
    // Only vamo_exception is reported here. Rethrowing it leads to the handler in construct(),
    // which releases the record; other exceptions go there straight away.
    print_message(images, "Abort V'AMO interpreter (caught exception).\n");
    throw;
  }
}

vamo &vamo::start_run(KovoList<char> &items, KovoList<float> &images, KovoList<char> &names,
                      std::atomic<float> *progress, std::atomic<bool> *abort) {
  Kovo<unsigned int> local_counts(variable_slots, 1, 1, 1, 0U);
  unsigned int position = 0;
  std::setlocale(LC_NUMERIC, "C");
  // Has to precede the abort scope and the progress write below: it points abort_flag and
  // progress_value at the caller's atomics or at the interpreter's own, so neither is null
  // afterwards.
  reset_run_fields(progress, abort);
  debug_mode = false;
  // The run's abort flag is this thread's abort flag while the run lasts.
  kovo::abort_flag_scope abort_scope(abort_flag);
  *progress_value = -1.0f;
  for (const Kovo<char> &item : items) {
    const char *s = item.data;
    // Accepts exactly "debug" or "-debug", at any position, so that debug mode is on before the
    // first item runs. "--debug" does not match, as skipping one dash leaves "-debug".
    if (s && (!std::strcmp(s, "debug") || (s[0] == '-' && !std::strcmp(s + 1, "debug")))) {
      debug_mode = true;
      break;
    }
  }
  // At the top level there is no enclosing command, so the same two lists also serve as the parent
  // lists. The zeroed local_counts make every local variable visible from index 0.
  run_items(items, position, images, names, images, names, local_counts, nullptr, nullptr, nullptr);
  return *this;
}

// Tests and sets `running` in one locked step, then runs without the lock. A second call on the
// same object therefore fails at once instead of waiting, while other interpreters may run at the
// same time.
vamo &vamo::run_command_line(const char *commands, KovoList<float> &images, KovoList<char> &names,
                             std::atomic<float> *progress, std::atomic<bool> *abort) {
  {
    kovo::mutex_guard lock(kovo::kovo_lock::interpreter_run);
    if (running) {
      lock.unlock();
      // The run under way keeps its state: this error touches nothing of it.
      char message[256];
      std::snprintf(message, sizeof(message),
                    "*** Error in ./ *** An instance of V'AMO interpreter %p is already running.",
                    (const void *)this);
      // Thrown outside the try below, so the handler that clears `running` is not reached and the
      // flag stays true for the run under way.
      throw vamo_exception(nullptr, message);
    }
    running = true;
  }
  try {
    command_line = commands;
    KovoList<char> items = split_command_line(commands);
    start_run(items, images, names, progress, abort);
  } catch (...) {
    // Any exception must clear the flag, or this object would refuse every later run.
    kovo::mutex_guard lock(kovo::kovo_lock::interpreter_run);
    running = false;
    throw;
  }
  kovo::mutex_guard lock(kovo::kovo_lock::interpreter_run);
  running = false;
  return *this;
}

const std::atomic<bool> *vamo::current_abort_flag(const std::atomic<bool> *flag) {
  return kovo::current_abort_flag(flag);
}

// ---- Running interpreters ----

KovoList<kovo_library::kovo_uint64> &vamo::running_instances() {
  // Built on the first call. Push, pop and find each hold the running_instances lock for as long
  // as they use the reference.
  static KovoList<kovo_library::kovo_uint64> list;
  return list;
}

namespace {

// Push and pop build their entries here so that the order of the seven addresses agrees: pop
// compares them as raw bytes, and find reads elements 0 and 1 by position.
Kovo<kovo_library::kovo_uint64> instance_entry(vamo *interpreter, KovoList<float> *images,
                                              KovoList<char> *names, KovoList<float> *parent_images,
                                              KovoList<char> *parent_names,
                                              Kovo<unsigned int> *local_counts,
                                              const Kovo<unsigned int> *selection) {
  Kovo<kovo_library::kovo_uint64> e(7, 1, 1, 1);
  e[0] = (std::uintptr_t)interpreter;
  e[1] = (std::uintptr_t)images;
  e[2] = (std::uintptr_t)names;
  e[3] = (std::uintptr_t)parent_images;
  e[4] = (std::uintptr_t)parent_names;
  e[5] = (std::uintptr_t)local_counts;
  e[6] = (std::uintptr_t)selection;
  return e;
}

} // namespace

// Returns true only if an entry was added, and the caller must pop only in that case, as
// run_items() does. Just the newest entry is checked for the same interpreter and image list.
bool vamo::push_running_instance(vamo *interpreter, KovoList<float> *images, KovoList<char> *names,
                                 KovoList<float> *parent_images, KovoList<char> *parent_names,
                                 Kovo<unsigned int> *local_counts,
                                 const Kovo<unsigned int> *selection) {
  kovo::mutex_guard lock(kovo::kovo_lock::running_instances);
  KovoList<kovo_library::kovo_uint64> &list = running_instances();
  if (list.size && list.back()[0] == (std::uintptr_t)interpreter &&
      list.back()[1] == (std::uintptr_t)images)
    return false;
  list.insert(instance_entry(interpreter, images, names, parent_images, parent_names, local_counts,
                             selection));
  return true;
}

void vamo::pop_running_instance(vamo *interpreter, KovoList<float> *images, KovoList<char> *names,
                                KovoList<float> *parent_images, KovoList<char> *parent_names,
                                Kovo<unsigned int> *local_counts,
                                const Kovo<unsigned int> *selection) {
  // Takes the same seven pointers as the push; a single different one means no match, and the list
  // stays as it is.
  const Kovo<kovo_library::kovo_uint64> e =
      instance_entry(interpreter, images, names, parent_images, parent_names, local_counts, selection);
  kovo::mutex_guard lock(kovo::kovo_lock::running_instances);
  KovoList<kovo_library::kovo_uint64> &list = running_instances();
  // Goes from the newest entry down, so nested runs unwind in reverse order. With three entries i
  // takes 2, 1, 0; with none the body is skipped.
  for (unsigned int i = list.size; i-- > 0;)
    if (!std::memcmp(list[i].data, e.data, 7 * sizeof(kovo_library::kovo_uint64))) {
      list.remove(i);
      return;
    }
}

// Finds the newest run working on the image list at this address, or returns null. A caller that
// wants the other addresses passes room for seven values.
vamo *vamo::find_running_instance(const void *images, kovo_library::kovo_uint64 *entry) {
  kovo::mutex_guard lock(kovo::kovo_lock::running_instances);
  KovoList<kovo_library::kovo_uint64> &list = running_instances();
  for (unsigned int i = list.size; i-- > 0;)
    if (list[i][1] == (std::uintptr_t)images) {
      // Copied while the lock is held, since the list may change as soon as it is released.
      if (entry) std::memcpy(entry, list[i].data, 7 * sizeof(kovo_library::kovo_uint64));
      return (vamo *)(std::uintptr_t)list[i][0];
    }
  return nullptr;
}

// ---- Screen probe ----

bool vamo::has_screen() {
  static std::once_flag probed;
  static bool screen = false;
  std::call_once(probed, [] {
    try {
      // The exception has to be caught inside the lambda: one that left call_once would not count
      // as a finished probe, and the next call would probe again.
      screen = kovo_library::KovoDisplay::screen_width() != 0;
    } catch (kovo_library::KovoDisplayException &) {
      screen = false;
    }
  });
  return screen;
}

} // namespace vamo_lang
