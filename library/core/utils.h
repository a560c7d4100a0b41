// Free utilities of the library: the temporary folder and the paths of
// external tools, random names, the library-wide random generator, file
// opening, closing and block reading/writing, locked scanning, byte counts
// as text and the decoder of backslash escapes.
#ifndef KOVO_CORE_UTILS_H
#define KOVO_CORE_UTILS_H

#include <cstdint>
#include <cstdio>
#include <string>

#include "library/core/exception.h"

namespace kovo_library {
namespace kovo {

  // Folder for temporary files, without final separator. Probed once
  // ($TMP, else $TEMP; then /tmp, /var/tmp, then the current folder) and
  // cached; a user path replaces it; reset forgets it. Throws KovoIOException
  // when no candidate is writable. The text stays valid until the next call
  // that changes the path.
  const char *temporary_path(const char *user_path = nullptr, bool reset_path = false);

  // Paths of external programs. Without a user path, the program is looked
  // up in PATH (never in the current folder); when not found, the bare
  // program name is returned.
  const char *curl_path(const char *user_path = nullptr, bool reset_path = false);
  const char *dcraw_path(const char *user_path = nullptr, bool reset_path = false);
  const char *ffmpeg_path(const char *user_path = nullptr, bool reset_path = false);
  const char *graphicsmagick_path(const char *user_path = nullptr, bool reset_path = false);
  const char *gunzip_path(const char *user_path = nullptr, bool reset_path = false);
  const char *gzip_path(const char *user_path = nullptr, bool reset_path = false);
  const char *imagemagick_path(const char *user_path = nullptr, bool reset_path = false);
  const char *medcon_path(const char *user_path = nullptr, bool reset_path = false);
  const char *wget_path(const char *user_path = nullptr, bool reset_path = false);

  // Full path of an executable found in a directory of PATH, or an empty
  // string. Names containing '/' are not searched.
  std::string find_in_path(const char *program);

  // 8 random characters from [0-9a-zA-Z] (static text, overwritten by each call).
  const char *filenamerand();

  // The library-wide random state (starts at 0xB16B00B5; advances as
  // state * 1103515245 + 12345 modulo 2^64; output = low 32 bits).
  std::uint64_t &rng();
  unsigned int rand_uint();              // advances the state, returns its low 32 bits
  double rand(double max = 1);           // in [0, max]
  void srand();                          // seed from time of day (ms) + process id
  void srand(std::uint64_t seed);

  // One step of the generator on a private state (for bulk draws without lock).
  inline unsigned int rand_uint(std::uint64_t &state) {
    state = state * 1103515245ULL + 12345ULL;
    return (unsigned int)state;
  }
  inline double rand(double max, std::uint64_t &state) {
    return (double)rand_uint(state) * (max * 0x1.00000001p-32);
  }

  // fopen/fclose that treat "-" (or a name starting with "-.") as
  // stdin ("r" modes) or stdout, and report failures as exceptions/warnings.
  // A failed open throws "kovo::fopen(): Failed to open file '%s' with mode
  // '%s'." followed by the system's reason.
  std::FILE *fopen(const char *path, const char *mode);

  // The system's reason for the error code 'code', as a sentence that
  // follows a message: " No such file or directory."; empty for 0.
  std::string system_reason(int code);
  int fclose(std::FILE *file);

  // Block reading and writing (at most 63 MiB per C-library call), with a
  // warning on a short read or write. Defined for the eleven pixel types.
  template<typename T> std::size_t fread(T *ptr, std::size_t nmemb, std::FILE *stream);
  template<typename T> std::size_t fwrite(const T *ptr, std::size_t nmemb, std::FILE *stream);

  // vsscanf under the c_library lock.
  int sscanf_locked(const char *str, const char *format, ...)
#if defined(__GNUC__)
    __attribute__((format(scanf, 2, 3)))
#endif
    ;

  // Human-readable byte count: "1 byte", "2 bytes", "1.5 Kio", "1.0 Mio",
  // "5.0 Gio" (static text, overwritten by each call).
  const char *strbuffersize(std::uint64_t size);

  // Decodes backslash escapes in place (\n, \t, octal, \xHH, \uHHHH, \UHHHHHHHH, ...).
  void unescape(char *str);

  // Attribute 'code' of the current local date (library/core/date.cpp):
  // 0 year, 1 month (1-12), 2 day of the month, 3 day of the week (0 is
  // Sunday), 4 hour, 5 minute, 6 second, 7 milliseconds; -1 for any other
  // code. The vector form converts n codes in place from one clock reading.
  double date(int code);
  void date(double *codes, unsigned int n);
  // The same attributes (0 to 6) of the modification date of a file or
  // folder; -1 (every value) when the path is empty or cannot be examined.
  double file_date(const char *path, int code);
  void file_date(const char *path, double *codes, unsigned int n);

} // namespace kovo
} // namespace kovo_library

#endif
