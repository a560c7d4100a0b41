// File names of image input and output (extensions, standard streams,
// numbered names), empty files, and the body reader shared by the binary
// readers.
#include <climits>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "library/io/io_internal.h"

namespace kovo_library {
namespace kovo {

  namespace {
    // Position of the dot that starts the extension, or npos.
    std::size_t extension_dot(const char *filename) {
      const char *dot = std::strrchr(filename, '.');
      if (!dot) return std::string::npos;
      // A separator after the last dot means the dot belongs to a folder name: "run.1/image" has
      // no extension.
      if (std::strchr(dot, '/') || std::strchr(dot, '\\')) return std::string::npos;
      return (std::size_t)(dot - filename);
    }
  } // namespace

  // "a.tar.gz" gives "gz". A name ending in a dot gives an empty string, just like a name without
  // one.
  std::string file_extension(const char *filename) {
    if (!filename) return std::string();
    const std::size_t d = extension_dot(filename);
    return d == std::string::npos ? std::string() : std::string(filename + d + 1);
  }

  std::string file_body(const char *filename) {
    if (!filename) return std::string();
    const std::size_t d = extension_dot(filename);
    return d == std::string::npos ? std::string(filename) : std::string(filename, d);
  }

  // "-" and "-.png" stand for a standard stream, the latter still carrying a format, while
  // "-a.png" is an ordinary file.
  bool is_stdio_name(const char *filename) {
    return filename && filename[0] == '-' && (filename[1] == 0 || filename[1] == '.');
  }

  // Only ASCII letters are folded, whatever the locale. A null never matches, not even another
  // null.
  bool same_text(const char *a, const char *b) {
    if (!a || !b) return false;
    for (; *a && *b; ++a, ++b) {
      char ca = *a, cb = *b;
      if (ca >= 'A' && ca <= 'Z') ca = (char)(ca - 'A' + 'a');
      if (cb >= 'A' && cb <= 'Z') cb = (char)(cb - 'A' + 'a');
      if (ca != cb) return false;
    }
    // The loop also stops when just one text ends, so "tif" and "tiff" are told apart here.
    return *a == *b;
  }

  // "dir/img.png" with number 7 and 4 digits gives "dir/img_0007.png". str must have room for 1024
  // characters; longer results are cut. Body and extension are copied before str is written, so
  // str may be the same buffer as filename.
  char *number_filename(const char *filename, unsigned int number, unsigned int digits, char *str) {
    if (!str) return nullptr;
    if (!filename) { *str = 0; return nullptr; }
    const std::string body = file_body(filename), ext = file_extension(filename);
    char format[64];
    if (!ext.empty()) std::snprintf(format, sizeof(format), "%%s_%%.%ud.%%s", digits);
    else std::snprintf(format, sizeof(format), "%%s_%%.%ud", digits);
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#endif
    if (!ext.empty()) std::snprintf(str, 1024, format, body.c_str(), (int)number, ext.c_str());
    else std::snprintf(str, 1024, format, body.c_str(), (int)number);
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
    return str;
  }

  void fempty(const char *filename) {
    if (!filename) throw KovoArgumentException("kovo::fempty(): Specified filename is (null).");
    if (is_stdio_name(filename)) return;
    // Opening with "wb" creates the file or cuts an existing one to zero length.
    std::FILE *file = kovo::fopen(filename, "wb");
    kovo::fclose(file);
  }

  namespace io_detail {

    // Succeeds only for regular files; on false, bytes is left untouched and callers fall back to
    // plain reading. A position past the end counts as 0 bytes left instead of wrapping around.
    bool remaining_bytes(std::FILE *file, std::uint64_t &bytes) {
      struct stat st;
      if (!file || fstat(fileno(file), &st) != 0 || !S_ISREG(st.st_mode)) return false;
      const long pos = std::ftell(file);
      if (pos < 0) return false;
      bytes = (std::uint64_t)st.st_size > (std::uint64_t)pos ? (std::uint64_t)st.st_size - (std::uint64_t)pos : 0;
      return true;
    }

    // For a regular file only the length is compared, and read() later takes the bytes from the
    // file itself.
    body_reader::body_reader(std::FILE *f, std::uint64_t count) : file(f) {
      std::uint64_t left = 0;
      if (remaining_bytes(file, left)) {
        ok = left >= count;
        return;
      }
      // A pipe: gather the bytes as they come, never more than promised.
      in_memory = true;
      // Growing by at most 1 MiB at a time keeps a large count from a header from reserving memory
      // before the data has really arrived.
      const std::uint64_t chunk = 1 << 20;
      while ((std::uint64_t)memory.size() < count) {
        const std::size_t old = memory.size();
        const std::size_t want = (std::size_t)std::min<std::uint64_t>(chunk, count - old);
        memory.resize(old + want);
        const std::size_t got = std::fread(memory.data() + old, 1, want, file);
        memory.resize(old + got);
        if (got < want) break;
      }
      ok = (std::uint64_t)memory.size() >= count;
    }

    // In memory, a request beyond the gathered bytes fails without moving position; from a file, a
    // short read has already consumed what was there.
    bool body_reader::read(unsigned char *dst, std::size_t n) {
      if (!n) return true;
      if (in_memory) {
        if (position + n > memory.size()) return false;
        std::memcpy(dst, memory.data() + position, n);
        position += n;
        return true;
      }
      return std::fread(dst, 1, n, file) == n;
    }

    bool skip_bytes(std::FILE *file, std::uint64_t n) {
      if (!n) return true;
      std::uint64_t left = 0;
      if (remaining_bytes(file, left)) {
        // fseek can move past the end of a file without an error, so the length has to be checked
        // first.
        if (left < n) return false;
        return n <= (std::uint64_t)LONG_MAX && !std::fseek(file, (long)n, SEEK_CUR);
      }
      // Pipes cannot seek, so the bytes are read and dropped: 10000 go as 4096, 4096 and 1808.
      unsigned char sink[4096];
      while (n) {
        const std::size_t want = (std::size_t)std::min<std::uint64_t>(n, sizeof(sink));
        if (std::fread(sink, 1, want, file) != want) return false;
        n -= want;
      }
      return true;
    }

  } // namespace io_detail

} // namespace kovo
} // namespace kovo_library
