// Library exceptions, the exception mode, the message stream, warnings,
// the locked formatters, the build report and the table of 32 library mutexes.
//
// Every error of the library is thrown as one of the KovoException classes
// below; each carries one formatted message and, depending on the exception
// mode, prints it on the message stream when it is built.
#ifndef KOVO_CORE_EXCEPTION_H
#define KOVO_CORE_EXCEPTION_H

#include <cstdarg>
#include <cstdio>
#include <exception>
#include <mutex>
#include <string>
#include <type_traits>

#include "library/core/locks.h"
#include "library/core/pixel_type.h"

#if defined(__GNUC__)
#define KOVO_PRINTF(fmt_index, first_arg) __attribute__((format(printf, fmt_index, first_arg)))
#else
#define KOVO_PRINTF(fmt_index, first_arg)
#endif

namespace kovo_library {

template<typename T> struct Kovo;
template<typename T> struct KovoList;

namespace kovo {
  // Tag selecting the constructors that take an already started argument list.
  struct va_tag {};

  // VT100 colour sequences used by every library message (always emitted).
  constexpr const char *t_red = "\x1b[0;31;59m";
  constexpr const char *t_green = "\x1b[0;32;59m";
  constexpr const char *t_bold = "\x1b[1m";
  constexpr const char *t_normal = "\x1b[0;0;0m";
} // namespace kovo

// Base of the library's exceptions. The message is owned, never null.
struct KovoException : public std::exception {
  char *message;

  KovoException(); // empty message, prints nothing
  explicit KovoException(const char *format, ...) KOVO_PRINTF(2, 3);
  KovoException(kovo::va_tag, const char *format, va_list ap);
  KovoException(const KovoException &e);
  KovoException(KovoException &&e) noexcept;
  KovoException &operator=(const KovoException &) = delete;
  ~KovoException() override;
  const char *what() const noexcept override;

protected:
  // Formats the message (size pass, then fill pass) and reports it by the
  // exception mode; 'with_dialog' false skips the modal dialog.
  void build(const char *class_name, bool with_dialog, const char *format, va_list ap);
};

// An image or list instance that is invalid for the operation.
struct KovoInstanceException : public KovoException {
  explicit KovoInstanceException(const char *format, ...) KOVO_PRINTF(2, 3);
  KovoInstanceException(kovo::va_tag, const char *format, va_list ap);
};

// An invalid argument.
struct KovoArgumentException : public KovoException {
  explicit KovoArgumentException(const char *format, ...) KOVO_PRINTF(2, 3);
  KovoArgumentException(kovo::va_tag, const char *format, va_list ap);
};

// A file that cannot be opened, read or written, or has a bad format.
struct KovoIOException : public KovoException {
  explicit KovoIOException(const char *format, ...) KOVO_PRINTF(2, 3);
  KovoIOException(kovo::va_tag, const char *format, va_list ap);
};

// A display-window failure. Prints by the mode but never opens the dialog.
struct KovoDisplayException : public KovoException {
  explicit KovoDisplayException(const char *format, ...) KOVO_PRINTF(2, 3);
  KovoDisplayException(kovo::va_tag, const char *format, va_list ap);
};

// Thrown by long operations when the abort flag is set. Empty message,
// never printed. Not a KovoException.
struct KovoAbortException : public std::exception {
  char *message;

  KovoAbortException();
  KovoAbortException(const KovoAbortException &e);
  KovoAbortException(KovoAbortException &&e) noexcept;
  KovoAbortException &operator=(const KovoAbortException &) = delete;
  ~KovoAbortException() override;
  const char *what() const noexcept override;
};

namespace kovo {

  // The table of 32 library mutexes, created once on first use.
  struct Mutex_info {
    static constexpr unsigned int count = 32;
    std::mutex mutex[count];
    void lock(unsigned int n);
    void unlock(unsigned int n);
    bool trylock(unsigned int n);
  };
  Mutex_info &Mutex_attr();
  void lock_mutex(unsigned int n);
  void unlock_mutex(unsigned int n);
  // Locks and unlocks a library mutex by its name (library/core/locks.h).
  inline void lock_mutex(kovo_lock n) { lock_mutex(static_cast<unsigned int>(n)); }
  inline void unlock_mutex(kovo_lock n) { unlock_mutex(static_cast<unsigned int>(n)); }

  // Holds library mutex n for its lifetime.
  class mutex_guard {
  public:
    explicit mutex_guard(unsigned int n) : index(n) { lock_mutex(n); }
    explicit mutex_guard(kovo_lock n) : mutex_guard(static_cast<unsigned int>(n)) {}
    ~mutex_guard() { if (locked) unlock_mutex(index); }
    void unlock() { if (locked) { unlock_mutex(index); locked = false; } }
    mutex_guard(const mutex_guard &) = delete;
    mutex_guard &operator=(const mutex_guard &) = delete;
  private:
    unsigned int index;
    bool locked = true;
  };

  // Library-wide exception mode (0 to 4, initially 1). With is_set true,
  // stores min(value, 4) under the settings lock. Returns the current mode.
  unsigned int exception_mode(unsigned int value, bool is_set);
  inline unsigned int exception_mode() { return exception_mode(0, false); }

  // The message stream (initially stderr). A non-null argument replaces it.
  std::FILE *output(std::FILE *file = nullptr);

  // Prints "\n<red>[Kovo] *** Warning ***<reset><text>\n" unless the mode is 0.
  // The text is cut to 16383 characters.
  void warn(const char *format, ...) KOVO_PRINTF(1, 2);
  void vwarn(const char *format, va_list ap);

  // Formatting serialised by the C library lock.
  int vsnprintf_locked(char *str, std::size_t size, const char *format, va_list ap);
  int snprintf_locked(char *str, std::size_t size, const char *format, ...) KOVO_PRINTF(3, 4);
  int sprintf_locked(char *str, const char *format, ...) KOVO_PRINTF(2, 3);

  // Prints the build report on the message stream.
  void info();

  // printf-style formatting into a std::string (through the locked formatter).
  std::string vformat(const char *format, va_list ap);
  std::string format(const char *format, ...) KOVO_PRINTF(1, 2);

  // Doubles every '%' so that a text can stand at the head of a format.
  std::string escape_percent(const std::string &text);

  // "[instance(%u,%u,%u,%u,%p,%sshared)] Kovo<%s>::" for any image-like
  // record with the public fields width, height, depth, spectrum, is_shared, data.
  template<typename I>
  std::string image_prefix(const I &img) {
    typedef typename std::remove_cv<typename std::remove_pointer<decltype(img.data)>::type>::type value_t;
    return format("[instance(%u,%u,%u,%u,%p,%sshared)] Kovo<%s>::",
                  (unsigned int)img.width, (unsigned int)img.height, (unsigned int)img.depth,
                  (unsigned int)img.spectrum, (const void *)img.data, img.is_shared ? "" : "non-",
                  type_name<value_t>());
  }

  // "[instance(%u,%u,%p)] KovoList<%s>::" for any list-like record with the
  // public fields size, allocated_size and data (an array of images).
  template<typename L>
  std::string list_prefix(const L &list) {
    typedef typename std::remove_pointer<decltype(list.data)>::type image_t;
    typedef typename std::remove_cv<typename std::remove_pointer<decltype(((image_t *)nullptr)->data)>::type>::type value_t;
    return format("[instance(%u,%u,%p)] KovoList<%s>::",
                  (unsigned int)list.size, (unsigned int)list.allocated_size, (const void *)list.data,
                  type_name<value_t>());
  }

  // Throws E (one of the KovoException classes) whose message is the image's
  // instance part followed by the formatted text, e.g.
  //   kovo::throw_image<KovoInstanceException>(*this, "crop(): Empty instance.");
  template<typename E, typename I>
  [[noreturn]] void throw_image(const I &img, const char *format, ...) KOVO_PRINTF(2, 3);
  template<typename E, typename I>
  [[noreturn]] void throw_image(const I &img, const char *format, ...) {
    const std::string fmt = escape_percent(image_prefix(img)) + format;
    va_list ap;
    va_start(ap, format);
    E e(va_tag(), fmt.c_str(), ap);
    va_end(ap);
    throw e;
  }

  // As throw_image, with the list's instance part.
  template<typename E, typename L>
  [[noreturn]] void throw_list(const L &list, const char *format, ...) KOVO_PRINTF(2, 3);
  template<typename E, typename L>
  [[noreturn]] void throw_list(const L &list, const char *format, ...) {
    const std::string fmt = escape_percent(list_prefix(list)) + format;
    va_list ap;
    va_start(ap, format);
    E e(va_tag(), fmt.c_str(), ap);
    va_end(ap);
    throw e;
  }

  // Warnings with the instance part of an image or a list.
  template<typename I>
  void warn_image(const I &img, const char *format, ...) KOVO_PRINTF(2, 3);
  template<typename I>
  void warn_image(const I &img, const char *format, ...) {
    if (!exception_mode()) return;
    const std::string fmt = escape_percent(image_prefix(img)) + format;
    va_list ap;
    va_start(ap, format);
    vwarn(fmt.c_str(), ap);
    va_end(ap);
  }
  template<typename L>
  void warn_list(const L &list, const char *format, ...) KOVO_PRINTF(2, 3);
  template<typename L>
  void warn_list(const L &list, const char *format, ...) {
    if (!exception_mode()) return;
    const std::string fmt = escape_percent(list_prefix(list)) + format;
    va_list ap;
    va_start(ap, format);
    vwarn(fmt.c_str(), ap);
    va_end(ap);
  }

} // namespace kovo
} // namespace kovo_library

#endif
