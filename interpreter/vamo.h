// The vamo interpreter record: the fields one interpreter keeps between and
// during runs, its exception class, and the members of the environment
// families (messages and errors, command-line splitting, variables, image
// selections). The command library (vamo_library.inc) and the command loop
// (vamo_loop.inc) add their own members inside the class body.
#ifndef VAMO_INTERPRETER_VAMO_H
#define VAMO_INTERPRETER_VAMO_H

#include <atomic>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <shared_mutex>
#include <string>

#include "library/kovo.h"

namespace vamo_lang {

using kovo_library::Kovo;
using kovo_library::KovoList;
namespace kovo = kovo_library::kovo;

// Interpreter error: the name of the command that failed (may be empty) and
// the message, each a NUL-terminated character image or an empty image.
class vamo_exception {
public:
  Kovo<char> command;
  Kovo<char> message;

  vamo_exception(const char *command_name, const char *message_text);
  vamo_exception(const vamo_exception &other);
  vamo_exception &operator=(const vamo_exception &other);
  ~vamo_exception();

  // The message, or "" when none was given.
  const char *what() const;
  // The command name, or "" when none was given.
  const char *command_name() const;
};

class vamo {
public:
  // Number of hash buckets of the command tables, and of variable slots.
  static constexpr unsigned int command_buckets = 1024;
  static constexpr unsigned int variable_slots = 2048;
  // First slots of the global and the shared variables.
  static constexpr unsigned int first_global_slot = 1024;
  static constexpr unsigned int first_shared_slot = 1755;

  // ---- Record (in this order) ----
  KovoList<char> *command_bodies;          // [1024] bodies per hash bucket
  KovoList<char> *command_names;           // [1024] sorted names per bucket
  KovoList<char> *command_argument_flags;  // [1024] one-value flags
  KovoList<char> *variable_values_store;   // [2048] own values per slot
  KovoList<char> *variable_names_store;    // [2048] own names per slot
  KovoList<char> **variable_values;        // [2048] value list used by each slot
  KovoList<char> **variable_names;         // [2048] name list used by each slot
  KovoList<char> command_files;            // command files read with debug info
  KovoList<char> call_stack;               // scope names, "." at the root
  Kovo<unsigned int> do_loops;
  Kovo<unsigned int> for_loops;
  Kovo<unsigned int> repeat_loops;         // 6 values per open repeat loop
  Kovo<unsigned char> light3d_texture;
  Kovo<std::uint64_t> display_windows;     // pointers to owned display windows
  Kovo<char> status_text;
  float focal_length3d;                    // 700
  float light3d_position[3];               // 0, 0, -500000000
  float specular_lightness3d;              // 0.15
  float specular_shininess3d;              // 0.8
  std::atomic<float> own_progress;         // -1 at run start
  std::atomic<float> *progress_value;      // the caller's or own_progress
  std::uint64_t start_time;                // construction time, milliseconds
  unsigned int do_count, for_count, repeat_count;
  unsigned int newlines_other, newlines_stdout;
  unsigned int debug_file;                 // ~0U when none
  unsigned int debug_line;                 // ~0U when none
  unsigned int saved_exception_mode;
  int verbosity;                           // 0
  int render3d_mode;                       // 4
  int render3d_mode_dynamic;               // -1
  int network_timeout;                     // 0
  bool extensionless_as_commands;          // false
  bool images_changed;
  bool debug_mode;
  bool running;                            // a run_command_line is under way (interpreter_run lock)
  bool run_starting;
  bool return_requested;
  bool quit_requested;
  bool double_sided3d;                     // true
  bool has_debug_info;
  std::atomic<bool> own_abort;             // false at run start
  std::atomic<bool> *abort_flag;           // the caller's or own_abort
  std::atomic<bool> thread_abort;          // set by sibling/joining threads
  const char *command_line;                // not owned

  // ---- Record set-up (vamo_record.cpp) ----
  // Tag of the constructor that builds the record only: tables and stores
  // allocated, every field at its default, nothing run, no library loaded.
  struct record_only_t {};
  explicit vamo(record_only_t);
  // Allocates the command tables, the variable stores and the slot pointer
  // arrays (every list empty, slot i pointing at store entry i) and gives
  // every other field its default. Used by the constructors.
  void make_record();
  // Releases what make_record() allocated and empties the owned lists and
  // images (the display windows are the lifecycle's to close first).
  void free_record();
  // Resets the per-run fields of the record (call stack ".", loops, status,
  // newline counters, debug position and flags, progress and abort).
  void reset_run_fields(std::atomic<float> *progress, std::atomic<bool> *abort);

  // ---- Messages, warnings, debug lines and errors (messages.cpp) ----
  // Normal message: printed when verbosity > 0 or in debug mode.
  // A null selection stands for the whole call stack; a given but empty one
  // prints the bare text.
  vamo &print_message(const KovoList<float> &images, const char *format, ...);
  vamo &print_message(const KovoList<float> &images, const Kovo<unsigned int> *selection,
                      const char *format, ...);
  vamo &print_message(const KovoList<double> &images, const char *format, ...);
  vamo &print_message(const KovoList<double> &images, const Kovo<unsigned int> *selection,
                      const char *format, ...);
  // Warning: printed when forced, verbosity > 0 or in debug mode.
  vamo &print_warning(const KovoList<float> &images, bool force, const char *format, ...);
  vamo &print_warning(const KovoList<float> &images, const Kovo<unsigned int> *selection,
                      bool force, const char *format, ...);
  vamo &print_warning(const KovoList<double> &images, bool force, const char *format, ...);
  vamo &print_warning(const KovoList<double> &images, const Kovo<unsigned int> *selection,
                      bool force, const char *format, ...);
  // Debug messages: printed in debug mode only.
  vamo &print_debug(const KovoList<float> &images, const char *format, ...);
  vamo &print_debug(const KovoList<double> &images, const char *format, ...);
  vamo &print_debug(const char *format, ...);
  // Errors: print (verbosity > 0 or debug mode), store the status text and
  // throw vamo_exception (`running` is left to run_command_line).
  [[noreturn]] void throw_error(const char *format, ...);
  [[noreturn]] void throw_error(bool is_framed, const KovoList<float> &images,
                                const Kovo<unsigned int> *selection, const char *command,
                                const char *format, ...);
  [[noreturn]] void throw_error(bool is_framed, const KovoList<double> &images,
                                const Kovo<unsigned int> *selection, const char *command,
                                const char *format, ...);
  // va_list forms of the printers (n_images: the number of images shown).
  vamo &vprint_message(unsigned int n_images, const Kovo<unsigned int> *selection,
                       const char *format, va_list ap);
  vamo &vprint_warning(unsigned int n_images, const Kovo<unsigned int> *selection, bool force,
                       const char *format, va_list ap);
  vamo &vprint_debug(bool with_images, unsigned int n_images, const char *format, va_list ap);
  [[noreturn]] void vthrow_error(bool with_images, bool is_framed, unsigned int n_images,
                                 const Kovo<unsigned int> *selection, const char *command,
                                 const char *format, va_list ap);
  // Scope text of the call stack (or of the given call-stack indices),
  // elided to 4 + "(...)" + 4 entries unless `all` is set.
  Kovo<char> scope_text(const Kovo<unsigned int> *selection = nullptr, bool all = false) const;
  // Levenshtein distance (unit costs, byte-wise, case sensitive); null is "".
  static int edit_distance(const char *a, const char *b);

  // ---- Command-line splitting (split.cpp) ----
  // Splits a command line into items; a marked item ends with NUL then 1.
  // Throws the unclosed-quotes error. Const for its callers; printing and
  // the error path update the counters, status and debug position.
  KovoList<char> split_command_line(const char *text) const;
  // File part of a path or image name (a pointer into `text`).
  static const char *base_name(const char *text);

  // ---- Variables (variables.cpp) ----
  // Hash shared by command names and variable names.
  static unsigned int name_hash(const char *name);
  // Slot of a variable name: 0..1023 local, 1024..1754 global ("_"),
  // 1755..2047 shared ("__").
  static unsigned int variable_slot(const char *name);
  // Assignment with an operator: 0 (new entry), '=', '.', '+', '-', '*',
  // '/', '%', '^', '&', '|', '<' (<<=), '>' (>>=). Returns the value text.
  const char *assign_variable(const char *name, const char *value, char op,
                              const unsigned int *local_counts = nullptr);
  // Stores a copy of `value` (e.g. a stored image list) under `name`.
  void put_variable(const char *name, const Kovo<char> &value,
                    const unsigned int *local_counts = nullptr);
  // Value of a variable (a view), else the index of the last image of that
  // name, else the environment variable, else an empty image.
  Kovo<char> lookup_variable(const char *name, const unsigned int *local_counts = nullptr,
                             const KovoList<char> *image_names = nullptr);
  // Arithmetic of the assignment operators on numbers (for '+', ..., '>').
  static double variable_arithmetic(char op, double a, double b);
  // Reads a whole text as one number; the hook where the expression
  // evaluator may take over. Returns false when it is no plain number.
  static bool read_number(const char *text, double &value);

  // ---- Image selections (selection.cpp) ----
  // Parses a selection ("[...]", is_selection true) or a subset ('...').
  // With `first_past_end`, ranges that reach past the n indices are no
  // error: their indices below n are selected and the smallest one from n on
  // is stored there (~0U when none).
  Kovo<unsigned int> parse_selection(const char *text, unsigned int n,
                                     const KovoList<char> &names, const char *command,
                                     bool is_selection, unsigned int *first_past_end = nullptr);
  // Short text of a selection: mode 0 numbers, 1 numbers in brackets,
  // 2+ names. `out` becomes 256 bytes long; returned.
  static Kovo<char> &format_selection(const Kovo<unsigned int> &selection,
                                      const KovoList<char> &names, unsigned int mode,
                                      Kovo<char> &out);

  // ---- Command library (Part owned by the command-library family) ----
#include "interpreter/vamo_library.inc"

  // ---- Command loop ----
#include "interpreter/vamo_loop.inc"

  // ---- Item substitution, condition test, image removal ----
#include "interpreter/vamo_subst.inc"

  // ---- Image reports and viewers ----
#include "interpreter/vamo_reports.inc"
};

// ---- Control bytes (control_bytes.cpp) ----
// Command-line splitting keeps five characters of quoted or escaped text as
// control bytes: 23 '$', 24 '{', 25 '}', 26 ',' and 28 the double quote
// (27 is no control byte). The character a control byte stands for, or 0.
char control_character(char c);
// Where control bytes are turned back into their characters.
enum class control_rule {
  // Every control byte: texts taken as written (file names, messages,
  // expressions, statuses).
  everywhere,
  // Outside double quotes only, a backslash keeping the byte after it as it
  // is: the expanded body of a custom command, which is split again.
  outside_quotes_escapable,
  // Outside double quotes only, backslashes protecting nothing: the command
  // lines of `parallel`.
  outside_quotes,
};
void restore_controls(std::string &text, control_rule rule = control_rule::everywhere);
void restore_controls(char *text);
// The reverse: the characters that the splitter acts on become the control
// bytes that stand for them, so that a text stays one literal item.
std::string protect_controls(const std::string &text);

// ---- Text helpers (split.cpp, selection.cpp) ----
// Appends the bytes of `piece` (its whole width) at `pos` in `buffer`,
// growing the buffer by half plus what is needed; `pos` follows the buffer.
Kovo<char> &append_string_at(const Kovo<char> &piece, Kovo<char> &buffer, char *&pos);
// Appends one byte the same way.
Kovo<char> &append_char_at(char c, Kovo<char> &buffer, char *&pos);
// Copy name of an image name: name.ext -> name_c1.ext -> name_c2.ext.
Kovo<char> get_mark_copy_name(const Kovo<char> &name);
Kovo<char> &mark_copy_name(Kovo<char> &name);
// Byte-wise ordering of two texts, for sorting (pointers to two images).
int compare_strings(const void *a, const void *b);

} // namespace vamo_lang

#endif
