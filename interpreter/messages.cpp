// Interpreter messages: normal messages, warnings, debug lines and errors,
// with their scope prefix, colours, clipping and pending-newline discipline;
// the scope text of the call stack; the edit distance used for suggestions.
#include "interpreter/vamo.h"
#include "interpreter/terminal_styles.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace vamo_lang {

namespace {

const unsigned int message_buffer_size = 65536;
const unsigned int short_buffer_size = 1024;
// Leaves 512 bytes beyond a full short message for the scope, file name and framing that
// vthrow_error puts round it.
const unsigned int status_buffer_size = short_buffer_size + 512;

// Formats a message into a buffer of `size` bytes, turns control bytes back
// into their characters (unless `keep_controls`) and marks a text that did
// not fit with "(...)".
Kovo<char> format_text(unsigned int size, bool keep_controls, const char *format, va_list ap) {
  Kovo<char> buffer(size, 1, 1, 1);
  char *const text = buffer.data;
  text[0] = 0;
  // The last but one byte serves as the overflow mark: preset to 0, it is overwritten by the
  // formatting only when the text has at least size - 1 characters.
  text[size - 2] = 0;
  if (format) kovo::vsnprintf_locked(text, size, format, ap);
  text[size - 1] = 0;
  if (!keep_controls) restore_controls(text);
  if (text[size - 2]) {
    // For 1024 bytes keep is 1022, so the dots take places 1017 to 1021 and the text ends at 1022.
    // The length test skips a text that a 0 ends earlier.
    const unsigned int keep = std::max(size - 2, 5U);
    if (std::strlen(text) > keep) {
      std::memcpy(text + keep - 5, "(...)", 5);
      text[keep] = 0;
    }
  }
  return buffer;
}

// RAII holder of the console mutex.
struct console_lock {
  console_lock() { kovo::lock_mutex(kovo::kovo_lock::console); }
  ~console_lock() { kovo::unlock_mutex(kovo::kovo_lock::console); }
  console_lock(const console_lock &) = delete;
  console_lock &operator=(const console_lock &) = delete;
};

// Starts a message line: a leading carriage return replaces the pending
// newlines. Returns the text to print (past that carriage return).
const char *begin_line(std::FILE *out, unsigned int &counter, const char *text) {
  if (*text == '\r') {
    std::fputc('\r', out);
    ++text;
  } else
    for (unsigned int i = 0; i < counter; ++i) std::fputc('\n', out);
  // The text about to be printed gets no newline of its own, so one is left owing for the next
  // message. With counter at 3, this call prints three newlines and then resets it to 1.
  counter = 1;
  return text;
}

// Writes a debug text, showing control bytes as their escaped characters.
void write_escaped(std::FILE *out, const char *text) {
  for (const char *p = text; *p; ++p) {
    const char c = control_character(*p);
    if (c) {
      std::fputc('\\', out);
      std::fputc(c, out);
    } else
      std::fputc(*p, out);
  }
}

// True for a selection that is present but holds no data, unlike a null pointer, which stands for
// the whole call stack. Messages, warnings and errors then print the bare text with no '[vamo]'
// prefix.
bool is_empty_selection(const Kovo<unsigned int> *selection) {
  return selection && !selection->data;
}

} // namespace

// ---- Scope text ----

Kovo<char> vamo::scope_text(const Kovo<unsigned int> *selection, bool all) const {
  // The result joins the scope names, each followed by '/', so '.' and 'main' give './main/'.
  // Values of a selection are indexes into call_stack, not into the image list.
  if (is_empty_selection(selection)) {
    Kovo<char> res(3, 1, 1, 1);
    std::memcpy(res.data, "./", 3);
    return res;
  }
  std::vector<const char *> entries;
  if (selection) {
    const unsigned long long count = (unsigned long long)selection->width * selection->height *
                                     selection->depth * selection->spectrum;
    for (unsigned long long k = 0; k < count; ++k) {
      const unsigned int ind = selection->data[k];
      // Indexes past the top of the call stack are skipped; repeated ones are kept and printed
      // again.
      if (ind < call_stack.size) entries.push_back(call_stack.data[ind].data);
    }
  } else
    for (unsigned int k = 0; k < call_stack.size; ++k) entries.push_back(call_stack.data[k].data);
  if (entries.size() >= 10 && !all) {
    // With 12 entries the first four, the dots and the last four remain, nine pieces in all. Ten
    // is the shortest list clipped this way, losing its middle two.
    std::vector<const char *> kept(entries.begin(), entries.begin() + 4);
    kept.push_back("(...)");
    kept.insert(kept.end(), entries.end() - 4, entries.end());
    entries.swap(kept);
  }
  std::size_t length = 0;
  // This pass must count exactly what the copy below writes: null and empty names are skipped in
  // both, and the extra 1 is for the '/'.
  for (const char *e : entries)
    if (e && *e) length += std::strlen(e) + 1;
  Kovo<char> res((unsigned int)length + 1, 1, 1, 1);
  char *p = res.data;
  for (const char *e : entries)
    if (e && *e) {
      const std::size_t l = std::strlen(e);
      std::memcpy(p, e, l);
      p += l;
      *(p++) = '/';
    }
  *p = 0;
  return res;
}

// ---- Normal messages ----

vamo &vamo::vprint_message(unsigned int n_images, const Kovo<unsigned int> *selection,
                           const char *format, va_list ap) {
  if (verbosity <= 0 && !debug_mode) return *this;
  // Text and scope are built before the lock is taken, so other threads wait only for the writing
  // itself.
  Kovo<char> text = format_text(message_buffer_size, false, format, ap);
  Kovo<char> scope = scope_text(selection, false);
  std::FILE *const out = kovo::output();
  // Newlines owed are counted apart for stdout and for other streams, so a switch between them
  // does not carry them over.
  unsigned int &counter = out == stdout ? newlines_stdout : newlines_other;
  console_lock lock;
  const char *const body = begin_line(out, counter, text.data);
  if (is_empty_selection(selection))
    std::fputs(body, out);
  else
    std::fprintf(out, "[vamo]-%u%s %s", n_images, scope.data, body);
  std::fflush(out);
  return *this;
}

// The print_message overloads only collect their arguments; of the image list they pass on just
// the size, which is the number shown after '[vamo]-'.
vamo &vamo::print_message(const KovoList<float> &images, const char *format, ...) {
  va_list ap;
  va_start(ap, format);
  vprint_message(images.size, nullptr, format, ap);
  va_end(ap);
  return *this;
}

vamo &vamo::print_message(const KovoList<float> &images, const Kovo<unsigned int> *selection,
                          const char *format, ...) {
  va_list ap;
  va_start(ap, format);
  vprint_message(images.size, selection, format, ap);
  va_end(ap);
  return *this;
}

vamo &vamo::print_message(const KovoList<double> &images, const char *format, ...) {
  va_list ap;
  va_start(ap, format);
  vprint_message(images.size, nullptr, format, ap);
  va_end(ap);
  return *this;
}

vamo &vamo::print_message(const KovoList<double> &images, const Kovo<unsigned int> *selection,
                          const char *format, ...) {
  va_list ap;
  va_start(ap, format);
  vprint_message(images.size, selection, format, ap);
  va_end(ap);
  return *this;
}

// ---- Warnings ----

vamo &vamo::vprint_warning(unsigned int n_images, const Kovo<unsigned int> *selection, bool force,
                           const char *format, va_list ap) {
  if (!force && verbosity <= 0 && !debug_mode) return *this;
  Kovo<char> text = format_text(short_buffer_size, false, format, ap);
  Kovo<char> scope = scope_text(selection, false);
  // The position is usable only if debug_file indexes command_files and a line is set, ~0U being
  // the value for no line. Without has_debug_info the line is labelled 'call from'.
  const bool file_known = debug_file < command_files.size && debug_line != ~0U;
  std::FILE *const out = kovo::output();
  unsigned int &counter = out == stdout ? newlines_stdout : newlines_other;
  console_lock lock;
  const char *const body = begin_line(out, counter, text.data);
  if (is_empty_selection(selection))
    std::fprintf(out, "%s%s%s%s", vt_magenta, vt_bold, body, vt_reset);
  else if (file_known)
    std::fprintf(out, "[vamo]-%u%s %s%s*** Warning (file '%s', %sline #%u) *** %s%s", n_images,
                 scope.data, vt_magenta, vt_bold, command_files.data[debug_file].data,
                 has_debug_info ? "" : "call from ", debug_line, body, vt_reset);
  else
    std::fprintf(out, "[vamo]-%u%s %s%s*** Warning *** %s%s", n_images, scope.data, vt_magenta,
                 vt_bold, body, vt_reset);
  std::fflush(out);
  return *this;
}

vamo &vamo::print_warning(const KovoList<float> &images, bool force, const char *format, ...) {
  va_list ap;
  va_start(ap, format);
  vprint_warning(images.size, nullptr, force, format, ap);
  va_end(ap);
  return *this;
}

vamo &vamo::print_warning(const KovoList<float> &images, const Kovo<unsigned int> *selection,
                          bool force, const char *format, ...) {
  va_list ap;
  va_start(ap, format);
  vprint_warning(images.size, selection, force, format, ap);
  va_end(ap);
  return *this;
}

vamo &vamo::print_warning(const KovoList<double> &images, bool force, const char *format, ...) {
  va_list ap;
  va_start(ap, format);
  vprint_warning(images.size, nullptr, force, format, ap);
  va_end(ap);
  return *this;
}

vamo &vamo::print_warning(const KovoList<double> &images, const Kovo<unsigned int> *selection,
                          bool force, const char *format, ...) {
  va_list ap;
  va_start(ap, format);
  vprint_warning(images.size, selection, force, format, ap);
  va_end(ap);
  return *this;
}

// ---- Debug messages ----

vamo &vamo::vprint_debug(bool with_images, unsigned int n_images, const char *format, va_list ap) {
  // Debug lines depend on debug_mode alone, whatever the verbosity.
  if (!debug_mode) return *this;
  // Control bytes are kept here so that write_escaped can still recognise them and show each as a
  // backslash and a character.
  Kovo<char> text = format_text(short_buffer_size, true, format, ap);
  Kovo<char> scope = scope_text(nullptr, true);
  // Only the line number is printed, as in '<vamo>-2./main/#14 '; the scope before it is never
  // clipped.
  const bool position_shown =
      has_debug_info && debug_line != ~0U &&
      (with_images ? debug_file != ~0U : debug_file < command_files.size);
  std::FILE *const out = kovo::output();
  console_lock lock;
  const char *const body = begin_line(out, newlines_other, text.data);
  if (with_images) {
    if (position_shown)
      std::fprintf(out, "%s<vamo>-%u%s#%u ", vt_green, n_images, scope.data, debug_line);
    else
      std::fprintf(out, "%s<vamo>-%u%s ", vt_green, n_images, scope.data);
  } else {
    if (position_shown)
      std::fprintf(out, "%s<vamo>%s#%u ", vt_green, scope.data, debug_line);
    else
      std::fprintf(out, "%s<vamo>%s ", vt_green, scope.data);
  }
  write_escaped(out, body);
  std::fputs(vt_reset, out);
  std::fflush(out);
  return *this;
}

vamo &vamo::print_debug(const KovoList<float> &images, const char *format, ...) {
  va_list ap;
  va_start(ap, format);
  vprint_debug(true, images.size, format, ap);
  va_end(ap);
  return *this;
}

vamo &vamo::print_debug(const KovoList<double> &images, const char *format, ...) {
  va_list ap;
  va_start(ap, format);
  vprint_debug(true, images.size, format, ap);
  va_end(ap);
  return *this;
}

vamo &vamo::print_debug(const char *format, ...) {
  va_list ap;
  va_start(ap, format);
  vprint_debug(false, 0, format, ap);
  va_end(ap);
  return *this;
}

// ---- Errors ----

void vamo::vthrow_error(bool with_images, bool is_framed, unsigned int n_images,
                        const Kovo<unsigned int> *selection, const char *command,
                        const char *format, va_list ap) {
  // Formatted into a buffer of its own before status_text is replaced further down, so arguments
  // that point into the old status text are still readable here.
  Kovo<char> text = format_text(short_buffer_size, false, format, ap);
  if (!with_images) selection = nullptr;
  Kovo<char> scope = scope_text(selection, false);
  const bool file_known = debug_file < command_files.size && debug_line != ~0U;
  const char *const file_name = file_known ? command_files.data[debug_file].data : "";
  const char *const origin = has_debug_info ? "" : "call from ";

  // Verbosity governs only the printing. The status text and the exception follow in every case,
  // so a quiet run still reports its errors to whoever catches them.
  if (verbosity > 0 || debug_mode) {
    std::FILE *const out = kovo::output();
    console_lock lock;
    const char *const body = begin_line(out, newlines_other, text.data);
    if (!with_images) {
      if (file_known && has_debug_info)
        std::fprintf(out, "[vamo]%s %s%s*** Error (file '%s', %sline #%u) *** %s%s", scope.data,
                     vt_red, vt_bold, file_name, "", debug_line, body, vt_reset);
      else
        std::fprintf(out, "[vamo]%s %s%s*** Error *** %s%s", scope.data, vt_red, vt_bold, body,
                     vt_reset);
    } else if (is_empty_selection(selection))
      std::fputs(body, out);
    else if (!is_framed)
      std::fprintf(out, "[vamo]-%u%s %s%s%s%s", n_images, scope.data, vt_red, vt_bold, body,
                   vt_reset);
    else if (file_known)
      std::fprintf(out, "[vamo]-%u%s %s%s*** Error (file '%s', %sline #%u) *** %s%s", n_images,
                   scope.data, vt_red, vt_bold, file_name, origin, debug_line, body, vt_reset);
    else
      std::fprintf(out, "[vamo]-%u%s %s%s*** Error *** %s%s", n_images, scope.data, vt_red,
                   vt_bold, body, vt_reset);
    std::fflush(out);
  }

  // Status text: never marked, cut to its buffer.
  Kovo<char> status(status_buffer_size, 1, 1, 1);
  status.data[0] = 0;
  // The status names the scope even for an empty selection, whose printed form has no prefix: it
  // then starts with '*** Error in ./'.
  if (file_known)
    kovo::snprintf_locked(status.data, status_buffer_size,
                          "*** Error in %s (file '%s', %sline #%u) *** %s", scope.data, file_name,
                          origin, debug_line, text.data);
  else
    kovo::snprintf_locked(status.data, status_buffer_size, "*** Error in %s *** %s", scope.data,
                          text.data);
  status.data[status_buffer_size - 1] = 0;
  const unsigned int status_width = (unsigned int)std::strlen(status.data) + 1;
  if (status_text.is_shared &&
      (unsigned long long)status_text.width * status_text.height * status_text.depth *
              status_text.spectrum == status_width) {
    // A shared status_text of exactly this width, terminating 0 included, is overwritten in place,
    // so it stays tied to the memory it shares.
    std::memcpy(status_text.data, status.data, status_width);
  } else {
    // Otherwise status_text gets an image of its own, cut to the text instead of the whole
    // 1536-byte buffer. assign() drops the old contents before the move.
    Kovo<char> exact(status.data, status_width, 1, 1, 1, false);
    status_text.assign();
    exact.move_to(status_text);
  }

  // `running` belongs to run_command_line: an error caught inside the run
  // (by `local ... onfail`, say) does not end the run.
  throw vamo_exception(command, status_text.data);
}

// vthrow_error always leaves by an exception, so va_end has to run in the handler; placed after
// the call it would never be reached. The rethrow passes the same exception on.
void vamo::throw_error(const char *format, ...) {
  va_list ap;
  va_start(ap, format);
  try {
    vthrow_error(false, true, 0, nullptr, nullptr, format, ap);
  } catch (...) {
    va_end(ap);
    throw;
  }
}

// With is_framed false the printed line leaves out the '*** Error ***' frame, though the status
// text keeps it. 'command' is not printed; it goes into the exception.
void vamo::throw_error(bool is_framed, const KovoList<float> &images,
                       const Kovo<unsigned int> *selection, const char *command,
                       const char *format, ...) {
  va_list ap;
  va_start(ap, format);
  try {
    vthrow_error(true, is_framed, images.size, selection, command, format, ap);
  } catch (...) {
    va_end(ap);
    throw;
  }
}

void vamo::throw_error(bool is_framed, const KovoList<double> &images,
                       const Kovo<unsigned int> *selection, const char *command,
                       const char *format, ...) {
  va_list ap;
  va_start(ap, format);
  try {
    vthrow_error(true, is_framed, images.size, selection, command, format, ap);
  } catch (...) {
    va_end(ap);
    throw;
  }
}

// ---- Suggestions ----

int vamo::edit_distance(const char *a, const char *b) {
  // Null counts as an empty text, and the distance to an empty text is the other text's length.
  if (!a) a = "";
  if (!b) b = "";
  const std::size_t la = std::strlen(a), lb = std::strlen(b);
  if (!la) return (int)lb;
  if (!lb) return (int)la;
  // d(i, j) is the distance between the suffixes a[i..] and b[j..]; rows are
  // computed from i = la down to 0, keeping one row.
  std::vector<int> row(lb + 1);
  // The starting row is i = la, where nothing of a is left and the lb - j remaining characters of
  // b must be inserted: 3, 2, 1, 0 for a b of three characters.
  for (std::size_t j = 0; j <= lb; ++j) row[j] = (int)(lb - j);
  for (std::size_t i = la; i-- > 0;) {
    int diagonal = row[lb]; // d(i + 1, lb)
    row[lb] = (int)(la - i);
    // Going down in j, row[j + 1] already belongs to row i while row[j] still holds row i + 1.
    // diagonal keeps d(i + 1, j + 1), which the previous step has overwritten in the row.
    for (std::size_t j = lb; j-- > 0;) {
      const int below = row[j]; // d(i + 1, j)
      int value;
      if (a[i] == b[j])
        value = diagonal;
      else
        value = 1 + std::min(diagonal, std::min(row[j + 1], below));
      diagonal = below;
      row[j] = value;
    }
  }
  // For a = 'ab' and b = 'b' the row goes from 1, 0 to 0, 1 and then to 1, 2, so the distance is
  // 1.
  return row[0];
}

} // namespace vamo_lang
