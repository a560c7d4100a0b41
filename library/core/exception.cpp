// Library exceptions, the exception mode, the message stream, warnings,
// the locked formatters, the build report and the mutex table.
#include "library/core/exception.h"

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <new>

#include "library/display/display.h"
#include "library/core/image.h"
#include "library/core/utils.h"

namespace kovo_library {

namespace {

// Even an empty message is a heap array, because the destructors pass the pointer to delete[],
// which a string literal would not survive.
char *empty_text() {
  char *const s = new char[1];
  *s = 0;
  return s;
}

// Gives a separately owned copy. A null text, as left in an exception that was moved from, becomes
// an empty string.
char *copy_text(const char *text) {
  const std::size_t n = text ? std::strlen(text) : 0;
  char *const s = new char[n + 1];
  if (n) std::memcpy(s, text, n);
  s[n] = 0;
  return s;
}

// A static inside a function is initialised on first use, so an exception built while another
// file's statics are being initialised already finds mode 1.
std::atomic<unsigned int> &mode_value() {
  static std::atomic<unsigned int> mode(1);
  return mode;
}

} // namespace

//----------------------------------------------------------------------
// Exceptions
//----------------------------------------------------------------------
KovoException::KovoException() : message(empty_text()) {}

// The message starts as an owned empty string, which build() can replace, or leave in place when
// the format is null or the formatting fails.
KovoException::KovoException(const char *format, ...) : message(empty_text()) {
  va_list ap;
  va_start(ap, format);
  build("KovoException", true, format, ap);
  va_end(ap);
}

// The caller starts and ends ap. Its contents are used up here, so the caller may only call va_end
// on it afterwards.
KovoException::KovoException(kovo::va_tag, const char *format, va_list ap) : message(empty_text()) {
  build("KovoException", true, format, ap);
}

KovoException::KovoException(const KovoException &e) : std::exception(e), message(copy_text(e.message)) {}

// Takes over the buffer without allocating, so it can be noexcept. The null left behind makes the
// source's delete[] harmless, and what() turns it into an empty string.
KovoException::KovoException(KovoException &&e) noexcept : std::exception(e), message(e.message) {
  e.message = nullptr;
}

KovoException::~KovoException() { delete[] message; }

const char *KovoException::what() const noexcept { return message ? message : ""; }

void KovoException::build(const char *class_name, bool with_dialog, const char *format, va_list ap) {
  if (!format) return;
  va_list ap2;
  // The measuring pass uses up ap, so the filling pass needs its own copy.
  va_copy(ap2, ap);
  const int n = kovo::vsnprintf_locked(nullptr, 0, format, ap);
  if (n < 0) { va_end(ap2); return; }
  char *const text = new char[(std::size_t)n + 1];
  kovo::vsnprintf_locked(text, (std::size_t)n + 1, format, ap2);
  va_end(ap2);
  // The old message is released only once the new text is complete, so a failed measurement above
  // leaves the old one valid.
  delete[] message;
  message = text;

  // Mode 0 is silent and the others print. Modes 2 and 4 also open the dialog, while 3 and 4 add
  // the build report, so mode 4 does all three.
  const unsigned int mode = kovo::exception_mode();
  if (!mode) return;
  std::FILE *const out = kovo::output();
  std::fprintf(out, "\n%s[Kovo] *** %s ***%s %s\n", kovo::t_red, class_name, kovo::t_normal, message);
  std::fflush(out);
  if (with_dialog && !(mode % 2)) {
    // A dialog failure must not replace the exception being built, so it is caught here. The
    // chosen button is not used: construction continues however the dialog closes.
    try {
      const Kovo<unsigned char> logo = kovo::dialog_logo();
      kovo::dialog(class_name, message, "Abort", nullptr, nullptr, nullptr, nullptr, nullptr, logo, false);
    } catch (KovoException &) {
      // No display: the display exception has printed itself by the mode.
    }
  }
  if (mode >= 3) kovo::info();
}

// The base's default constructor runs first and gives an owned empty message without printing.
// Calling build() from the derived class lets #name put that class's own name in the report.
#define KOVO_DEFINE_EXCEPTION(name, dialog) \
  name::name(const char *format, ...) { \
    va_list ap; \
    va_start(ap, format); \
    build(#name, dialog, format, ap); \
    va_end(ap); \
  } \
  name::name(kovo::va_tag, const char *format, va_list ap) { build(#name, dialog, format, ap); }

// The flag is false for KovoDisplayException because the dialog itself throws that class when it
// finds no display. With true, modes 2 and 4 would open a dialog for each dialog failure, without
// end.
KOVO_DEFINE_EXCEPTION(KovoInstanceException, true)
KOVO_DEFINE_EXCEPTION(KovoArgumentException, true)
KOVO_DEFINE_EXCEPTION(KovoIOException, true)
KOVO_DEFINE_EXCEPTION(KovoDisplayException, false)
#undef KOVO_DEFINE_EXCEPTION

KovoAbortException::KovoAbortException() : message(empty_text()) {}
// This class does not derive from KovoException, so it manages its own message and passes through
// handlers that catch KovoException.
KovoAbortException::KovoAbortException(const KovoAbortException &e)
  : std::exception(e), message(copy_text(e.message)) {}
KovoAbortException::KovoAbortException(KovoAbortException &&e) noexcept : std::exception(e), message(e.message) {
  e.message = nullptr;
}
KovoAbortException::~KovoAbortException() { delete[] message; }
const char *KovoAbortException::what() const noexcept { return message ? message : ""; }

namespace kovo {

//----------------------------------------------------------------------
// Mutex table
//----------------------------------------------------------------------
void Mutex_info::lock(unsigned int n) { if (n < count) mutex[n].lock(); }
// An index of 32 or more is ignored, as in lock(), so a matching pair of calls stays balanced.
void Mutex_info::unlock(unsigned int n) { if (n < count) mutex[n].unlock(); }
// False means either that the mutex was not obtained or that the index is out of range; in both
// cases unlock() must not follow.
bool Mutex_info::trylock(unsigned int n) { return n < count && mutex[n].try_lock(); }

Mutex_info &Mutex_attr() {
  // Never destroyed: threads still running at process exit may lock it.
  static Mutex_info *const val = new Mutex_info;
  return *val;
}

void lock_mutex(unsigned int n) { Mutex_attr().lock(n); }
void unlock_mutex(unsigned int n) { Mutex_attr().unlock(n); }

//----------------------------------------------------------------------
// Mode, stream, warnings
//----------------------------------------------------------------------
unsigned int exception_mode(unsigned int value, bool is_set) {
  // Values above 4 are stored as 4, so 7 becomes 4. Reading takes no lock, as the value is atomic
  // and no other data depends on it.
  if (is_set) {
    mutex_guard guard(kovo_lock::settings);
    mode_value().store(value < 4 ? value : 4, std::memory_order_relaxed);
  }
  return mode_value().load(std::memory_order_relaxed);
}

// The lock covers the pointer, not the writing done through it. The function never closes a
// stream, so a replaced one stays the caller's to close, and the current one must stay open while
// messages can be printed.
std::FILE *output(std::FILE *file) {
  mutex_guard guard(kovo_lock::message_stream);
  static std::FILE *res = stderr;
  if (file) res = file;
  return res;
}

// The two locks are taken one after the other, never nested: the formatter releases c_library
// before output() takes message_stream.
void vwarn(const char *format, va_list ap) {
  if (!exception_mode() || !format) return;
  char *const text = new char[16384];
  vsnprintf_locked(text, 16384, format, ap);
  std::FILE *const out = output();
  std::fprintf(out, "\n%s[Kovo] *** Warning ***%s%s\n", t_red, t_normal, text);
  std::fflush(out);
  delete[] text;
}

void warn(const char *format, ...) {
  va_list ap;
  va_start(ap, format);
  vwarn(format, ap);
  va_end(ap);
}

//----------------------------------------------------------------------
// Locked formatters
//----------------------------------------------------------------------
int vsnprintf_locked(char *str, std::size_t size, const char *format, va_list ap) {
  // These mutexes are not recursive, so a thread already holding c_library must not call the
  // locked formatters. The result is the full length needed even when size is smaller, which
  // build() and vformat() use to measure with size 0.
  mutex_guard guard(kovo_lock::c_library);
  return std::vsnprintf(str, size, format, ap);
}

int snprintf_locked(char *str, std::size_t size, const char *format, ...) {
  va_list ap;
  va_start(ap, format);
  const int res = vsnprintf_locked(str, size, format, ap);
  va_end(ap);
  return res;
}

// No size is passed, so str must have room for the whole text and its terminator.
int sprintf_locked(char *str, const char *format, ...) {
  va_list ap;
  va_start(ap, format);
  int res;
  {
    mutex_guard guard(kovo_lock::c_library);
    res = std::vsprintf(str, format, ap);
  }
  va_end(ap);
  return res;
}

// A failed formatting and an empty text both give an empty string.
std::string vformat(const char *format, va_list ap) {
  if (!format) return std::string();
  va_list ap2;
  va_copy(ap2, ap);
  const int n = vsnprintf_locked(nullptr, 0, format, ap);
  std::string res;
  if (n > 0) {
    // The formatter also writes a terminator, so the string is one longer during the fill and then
    // trimmed: "ab" takes 3 characters, then 2.
    res.resize((std::size_t)n + 1);
    vsnprintf_locked(&res[0], (std::size_t)n + 1, format, ap2);
    res.resize((std::size_t)n);
  }
  va_end(ap2);
  return res;
}

std::string format(const char *format, ...) {
  va_list ap;
  va_start(ap, format);
  std::string res = vformat(format, ap);
  va_end(ap);
  return res;
}

// throw_image() and its siblings put the escaped instance text before the caller's format. A "50%"
// in it becomes "50%%", which formatting turns back into "50%" without consuming an argument.
std::string escape_percent(const std::string &text) {
  std::string res;
  res.reserve(text.size());
  for (const char c : text) {
    res += c;
    if (c == '%') res += '%';
  }
  return res;
}

//----------------------------------------------------------------------
// Build report
//----------------------------------------------------------------------
namespace {
// label_format must take three strings: bold, the quoted path, reset. The quotes count towards the
// 1020 characters kept, so a path longer than 1018 loses its closing quote.
void info_path(std::FILE *out, const char *label_format, const char *path) {
  char tmp[1024];
  snprintf_locked(tmp, sizeof(tmp), "\"%s\"", path ? path : "");
  if (std::strlen(tmp) > 1020) tmp[1020] = 0;
  std::fprintf(out, label_format, t_bold, tmp, t_normal);
}
} // namespace

void info() {
  // The report probes the temporary folder, whose failure builds an
  // exception that prints the report again: print it once per thread.
  static thread_local bool is_running = false;
  if (is_running) return;
  // The destructor clears the flag even if something below throws; otherwise this thread would
  // never print the report again.
  struct running_guard {
    running_guard() { is_running = true; }
    ~running_guard() { is_running = false; }
  } running;
  std::FILE *const out = output();
  std::fprintf(out, "\n %s%sKovo Library %u.%u.%u%s, compiled %s ( %s ) with the following flags:\n\n",
               t_red, t_bold, 2U, 9U, 8U, t_normal, __DATE__, __TIME__);
  std::fprintf(out, "  > Operating System:         %s%-13s%s %s('kovo_OS'=%d)%s\n",
               t_bold, "Unix", t_normal, t_green, 1, t_normal);
  std::fprintf(out, "  > CPU endianness:           %s%s Endian%s\n", t_bold, "Little", t_normal);
  std::fprintf(out, "  > Verbosity mode:           %s%-13s%s %s('kovo_verbosity'=%d)%s\n",
               t_bold, "Console", t_normal, t_green, 1, t_normal);
  std::fprintf(out, "  > Stricts warnings:         %s%-13s%s %s('kovo_strict_warnings' %s)%s\n",
               t_bold, "No", t_normal, t_green, "undefined", t_normal);
  std::fprintf(out, "  > Support for C++11:        %s%-13s%s %s('kovo_use_cpp11'=%d)%s\n",
               t_bold, "Yes", t_normal, t_green, 1, t_normal);
  std::fprintf(out, "  > Using VT100 messages:     %s%-13s%s %s('kovo_use_vt100' %s)%s\n",
               t_bold, "Yes", t_normal, t_green, "defined", t_normal);
  std::fprintf(out, "  > Display type:             %s%-13s%s %s('kovo_display'=%d)%s\n",
               t_bold, "X11", t_normal, t_green, 1, t_normal);
  // Each row holds a format, a word and a state. The format must take six strings in the order the
  // loop passes them: bold, word, reset, green, state, reset. The rows are fixed text, so a
  // changed build option has to be edited here too.
  static const char *const options[][3] = {
    {"  > Using XShm for X11:       %s%-13s%s %s('kovo_use_xshm' %s)%s\n", "No", "undefined"},
    {"  > Using XRand for X11:      %s%-13s%s %s('kovo_use_xrandr' %s)%s\n", "No", "undefined"},
    {"  > Using OpenMP:             %s%-13s%s %s('kovo_use_openmp' %s)%s\n", "No", "undefined"},
    {"  > Using PNG library:        %s%-13s%s %s('kovo_use_png' %s)%s\n", "Yes", "defined"},
    {"  > Using JPEG library:       %s%-13s%s %s('kovo_use_jpeg' %s)%s\n", "No", "undefined"},
    {"  > Using TIFF library:       %s%-13s%s %s('kovo_use_tiff' %s)%s\n", "No", "undefined"},
    {"  > Using Magick++ library:   %s%-13s%s %s('kovo_use_magick' %s)%s\n", "No", "undefined"},
    {"  > Using FFTW3 library:      %s%-13s%s %s('kovo_use_fftw3' %s)%s\n", "Yes", "defined"},
    {"  > Using LAPACK library:     %s%-13s%s %s('kovo_use_lapack' %s)%s\n", "No", "undefined"},
  };
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  for (const auto &o : options) std::fprintf(out, o[0], t_bold, o[1], t_normal, t_green, o[2], t_normal);
#pragma GCC diagnostic pop

  info_path(out, "  > Path of 'curl':           %s%-13s%s\n", curl_path());
  info_path(out, "  > Path of 'dcraw':          %s%-13s%s\n", dcraw_path());
  info_path(out, "  > Path of 'ffmpeg':         %s%-13s%s\n", ffmpeg_path());
  info_path(out, "  > Path of 'graphicsmagick': %s%-13s%s\n", graphicsmagick_path());
  info_path(out, "  > Path of 'gunzip':         %s%-13s%s\n", gunzip_path());
  info_path(out, "  > Path of 'gzip':           %s%-13s%s\n", gzip_path());
  info_path(out, "  > Path of 'imagemagick':    %s%-13s%s\n", imagemagick_path());
  info_path(out, "  > Path of 'medcon':         %s%-13s%s\n", medcon_path());
  // A report printed by an exception must not turn into another exception.
  const char *tmp_path = "";
  // In modes 3 and 4 the caught exception has already called info() while being built, and
  // is_running made that call return at once. The report then continues with an empty path.
  try {
    tmp_path = temporary_path();
  } catch (KovoException &) {
    tmp_path = "";
  }
  info_path(out, "  > Temporary path:           %s%-13s%s\n", tmp_path);
  info_path(out, "  > Path of 'wget':           %s%-13s%s\n", wget_path());
  std::fprintf(out, "\n");
  std::fflush(out);
}

} // namespace kovo
} // namespace kovo_library
