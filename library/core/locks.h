// The names of the library's mutexes: one constant per slot of the table of
// 32 mutexes (kovo::Mutex_attr()), each with what it guards. Library code
// and the interpreter lock a slot by its name, never by its number.
#ifndef KOVO_CORE_LOCKS_H
#define KOVO_CORE_LOCKS_H

namespace kovo_library {
namespace kovo {

// Slots 2, 9, 13, 16 to 20 and 23 are free.
enum class kovo_lock : unsigned int {
  // The library settings: the exception mode, the network switch and the
  // certificate file used for downloads.
  settings = 0,
  // The message stream that kovo::output() returns or replaces.
  message_stream = 1,
  // The start of the pacing timer of kovo::wait_ms().
  wait_timer = 3,
  // The library random generator kovo::rng(): each draw or take of its state.
  random_generator = 4,
  // The result buffer of kovo::strbuffersize().
  size_text = 5,
  // C library calls that are not thread-safe (formatting, scanning, local
  // time), the random file name buffer, and the expression evaluator's
  // print and image resize.
  c_library = 6,
  // The cached paths of outside programs and of the temporary folder.
  tool_paths = 7,
  // The 256-colour lookup table of the display, while it is built.
  colour_table = 8,
  // The cached light texture of phong rendering (render type 5).
  light_texture = 10,
  // The cache of decoded fonts.
  fonts = 11,
  // FFTW's planner and thread setting and the plans kept per shape, for
  // one transform at a time.
  fftw = 12,
  // The opening and reassigning of a display window.
  display_assign = 14,
  // The X11 connection and the table of open windows.
  x11 = 15,
  // The table of abort flags per thread.
  abort_flags = 21,
  // The index of built-in command names by first character, while it is built.
  builtin_index = 22,
  // The list of running interpreter instances that the expression hooks reach.
  running_instances = 24,
  // The records of the threads started by 'parallel', while they are joined.
  thread_join = 25,
  // An interpreter's 'running' flag: one command line at a time.
  interpreter_run = 26,
  // The images claimed by a command run on a selection: the in-use check
  // and the claim itself.
  image_claims = 27,
  // The interpreter's cached paths (configuration folder, user command
  // file), while they are computed.
  interpreter_paths = 28,
  // The console: a log line completed or a message written in several parts.
  console = 29,
  // The variables shared between threads (names starting with '__').
  shared_variables = 30,
  // The outside programs started by the interpreter, one at a time.
  external_programs = 31,
};

} // namespace kovo
} // namespace kovo_library

#endif
