// Free utilities of the library: temporary folder, tool paths, random
// generator and names, file helpers, locked scanning, byte counts as text
// and backslash-escape decoding.
#include "library/core/utils.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

namespace kovo_library {
namespace kovo {

namespace {

// A cached path: empty until first use, at most 1023 characters.
struct cached_path {
  char text[1024] = {0};
  bool is_set = false;
  // A null path is stored as the empty text and still marks the entry as set, so no later lookup
  // replaces it until forget(). strncpy writes no NUL when the path fills the 1023 bytes it may
  // copy, hence the explicit one in the last byte; a longer path is cut there.
  void store(const char *path) {
    std::strncpy(text, path ? path : "", sizeof(text) - 1);
    text[sizeof(text) - 1] = 0;
    is_set = true;
  }
  void forget() { text[0] = 0; is_set = false; }
};

// Creates and removes a probe file in 'folder' (the current folder when
// empty). True when the folder is writable.
bool probe_folder(const std::string &folder) {
  // For an empty folder no '/' is added, since a leading one would place the probe file in the
  // root folder.
  std::string name = folder.empty() ? std::string() : folder + '/';
  name += filenamerand();
  name += "_XXXXXX";
  // mkstemp replaces the six X in place and creates the file, so it needs the string's own
  // writable characters and leaves the final name there for the removal below.
  const int fd = ::mkstemp(&name[0]);
  if (fd < 0) return false;
  ::close(fd);
  std::remove(name.c_str());
  return true;
}

// stat follows symbolic links, so a link to a program counts. The regular-file test is needed
// because folders usually carry the execute bit too and would pass access().
bool is_executable_file(const std::string &path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

// The shared steps of the tool-path functions: user path, cached path or
// the first program of 'candidates' found in PATH, else 'fallback'.
const char *tool_path(cached_path &s_path, const char *user_path, bool reset_path,
                      std::initializer_list<const char *> candidates, const char *fallback) {
  // Held during the whole search, so that two threads cannot fill the same cache entry at once.
  mutex_guard guard(kovo_lock::tool_paths);
  // Reset comes before the user path, so giving both stores the user path, while reset alone leads
  // to a new search below.
  if (reset_path) s_path.forget();
  if (user_path) s_path.store(user_path);
  else if (!s_path.is_set) {
    std::string found;
    for (const char *const c : candidates) {
      found = find_in_path(c);
      if (!found.empty()) break;
    }
    // The fallback is cached like a real result: a program installed after the first call is found
    // only once the path is reset.
    s_path.store(found.empty() ? fallback : found.c_str());
  }
  // The pointer leads into the function's static cache entry, so a later store changes the text
  // that earlier callers still point to.
  return s_path.text;
}

} // namespace

//----------------------------------------------------------------------
// Paths
//----------------------------------------------------------------------
std::string find_in_path(const char *program) {
  if (!program || !*program || std::strchr(program, '/')) return std::string();
  const char *const env = std::getenv("PATH");
  if (!env) return std::string();
  const std::string paths(env);
  std::size_t start = 0;
  // With "/bin:/usr/bin" (13 characters) the entries start at 0 and 5; the last one takes end =
  // 13, which makes start 14 and ends the loop. An empty PATH gives one empty entry, which is
  // skipped.
  while (start <= paths.size()) {
    std::size_t end = paths.find(':', start);
    if (end == std::string::npos) end = paths.size();
    const std::string dir = paths.substr(start, end - start);
    // Empty and relative entries would search the current folder.
    if (!dir.empty() && dir[0] == '/') {
      std::string candidate = dir;
      if (candidate.back() != '/') candidate += '/';
      candidate += program;
      if (is_executable_file(candidate)) return candidate;
    }
    start = end + 1;
  }
  return std::string();
}

const char *temporary_path(const char *user_path, bool reset_path) {
  static cached_path s_path;
  // Probing calls filenamerand(), which takes the c_library lock and then the random_generator
  // lock. The order is therefore tool_paths, c_library, random_generator, and code holding one of
  // the later locks must not call this function.
  lock_mutex(kovo_lock::tool_paths);
  if (reset_path) s_path.forget();
  if (user_path) s_path.store(user_path);
  else if (!s_path.is_set) {
    // Three slots are enough: at most one of TMP and TEMP is added, then the two fixed folders.
    std::string candidates[3];
    unsigned int count = 0;
    const char *const tmp = std::getenv("TMP");
    // TEMP is looked at only when TMP is not defined at all; a TMP that is empty or not writable
    // leads straight to the fixed folders.
    const char *const temp = tmp ? nullptr : std::getenv("TEMP");
    if (tmp) candidates[count++] = tmp;
    else if (temp) candidates[count++] = temp;
    candidates[count++] = "/tmp";
    candidates[count++] = "/var/tmp";
    bool found = false;
    for (unsigned int k = 0; k < count && !found; ++k)
      if (!candidates[k].empty() && probe_folder(candidates[k])) { s_path.store(candidates[k].c_str()); found = true; }
    // Last resort: the current folder, stored as "." so that the paths
    // that callers build as "<folder>/<name>" stay inside it.
    if (!found && probe_folder(std::string())) { s_path.store("."); found = true; }
    if (!found) {
      // The entry stays unset, so the next call probes again. The mutex is released by hand before
      // the throw because no guard object does it here.
      s_path.forget();
      unlock_mutex(kovo_lock::tool_paths);
      throw KovoIOException("kovo::temporary_path(): Failed to locate path for writing temporary files.\n");
    }
  }
  unlock_mutex(kovo_lock::tool_paths);
  return s_path.text;
}

// Each expansion defines one public function with its own static cache entry. The variable
// arguments are needed because the preprocessor splits a braced list such as {"magick", "convert"}
// at its comma; the names are tried in the listed order.
#define KOVO_TOOL_PATH(name, ...) \
  const char *name(const char *user_path, bool reset_path) { \
    static cached_path s_path; \
    return tool_path(s_path, user_path, reset_path, __VA_ARGS__); \
  }
KOVO_TOOL_PATH(curl_path, {"curl"}, "curl")
KOVO_TOOL_PATH(dcraw_path, {"dcraw"}, "dcraw")
KOVO_TOOL_PATH(ffmpeg_path, {"ffmpeg"}, "ffmpeg")
KOVO_TOOL_PATH(graphicsmagick_path, {"gm"}, "gm")
KOVO_TOOL_PATH(gunzip_path, {"gunzip"}, "gunzip")
KOVO_TOOL_PATH(gzip_path, {"gzip"}, "gzip")
KOVO_TOOL_PATH(imagemagick_path, {"magick", "convert"}, "convert")
KOVO_TOOL_PATH(medcon_path, {"medcon"}, "medcon")
KOVO_TOOL_PATH(wget_path, {"wget"}, "wget")
#undef KOVO_TOOL_PATH

//----------------------------------------------------------------------
// Random generator and names
//----------------------------------------------------------------------
std::uint64_t &rng() {
  // The reference is handed out without locking; the functions below take the random_generator
  // lock before they touch the state.
  static std::uint64_t rng = 0xB16B00B5ULL;
  return rng;
}

unsigned int rand_uint() {
  mutex_guard guard(kovo_lock::random_generator);
  return rand_uint(rng());
}

double rand(double max) {
  unsigned int u;
  {
    mutex_guard guard(kovo_lock::random_generator);
    u = rand_uint(rng());
  }
  // The factor is slightly above 2^-32 so that max itself can be reached: for u = 4294967295 and
  // max = 1 the product is 1 - 2^-64, which rounds to 1.0 as a double.
  return (double)u * (max * 0x1.00000001p-32);
}

void srand() {
  struct timeval tv;
  ::gettimeofday(&tv, nullptr);
  // Milliseconds since the epoch; adding the process id gives different seeds to processes that
  // start within the same millisecond.
  const std::uint64_t seed = (std::uint64_t)tv.tv_sec * 1000 + (std::uint64_t)(tv.tv_usec / 1000) +
                             (std::uint64_t)::getpid();
  mutex_guard guard(kovo_lock::random_generator);
  rng() = seed;
}

void srand(std::uint64_t seed) {
  mutex_guard guard(kovo_lock::random_generator);
  rng() = seed;
}

const char *filenamerand() {
  // The loop fills only the first 8 characters, so the ninth stays 0 and ends the text.
  static char randomid[9] = {0};
  mutex_guard guard(kovo_lock::c_library);
  for (unsigned int k = 0; k < 8; ++k) {
    // One draw picks digit, lower case or upper case, a second picks the character: v = 27 gives
    // '7', 'b' or 'B'. Each draw takes the random_generator lock inside the c_library lock held
    // here.
    const unsigned int kind = (unsigned int)kovo::rand(65535) % 3;
    const unsigned int v = (unsigned int)kovo::rand(65535);
    randomid[k] = kind == 0 ? (char)('0' + v % 10) : kind == 1 ? (char)('a' + v % 26) : (char)('A' + v % 26);
  }
  return randomid;
}

//----------------------------------------------------------------------
// Files
//----------------------------------------------------------------------
std::FILE *fopen(const char *path, const char *mode) {
  if (!path) throw KovoArgumentException("kovo::fopen(): Specified file path is (null).");
  if (!mode) throw KovoArgumentException("kovo::fopen(): File '%s', specified mode is (null).", path);
  std::FILE *res = nullptr;
  // Only the first letter of the mode decides: "r" and "rb" give stdin, anything else stdout. A
  // name such as "-.png" lets a caller state a format and still use the standard streams.
  if ((path[0] == '-' && path[1] == 0) || (path[0] == '-' && path[1] == '.'))
    res = *mode == 'r' ? stdin : stdout;
  else {
    // Cleared first so that the reason in the message below can only come from this attempt; with
    // a code of 0 system_reason() adds nothing.
    errno = 0;
    res = std::fopen(path, mode);
  }
  if (!res)
    throw KovoIOException("kovo::fopen(): Failed to open file '%s' with mode '%s'.%s", path, mode,
                          system_reason(errno).c_str());
  return res;
}

std::string system_reason(int code) {
  // The other results start with a space, so callers can append them to a finished sentence
  // without testing whether there is a reason.
  if (!code) return std::string();
  char buffer[256];
  // The GNU form: the text may be a static one instead of the buffer.
  const char *const text = strerror_r(code, buffer, sizeof(buffer));
  return std::string(" ") + text + ".";
}

int fclose(std::FILE *file) {
  if (!file) { warn("kovo::fclose(): Specified file is (null)."); return 0; }
  // fopen() may have returned one of these for "-"; they belong to the whole process and must stay
  // open for later use.
  if (file == stdin || file == stdout) return 0;
  const int errn = std::fclose(file);
  if (errn != 0) warn("kovo::fclose(): Error code %d returned during file closing.", errn);
  return errn;
}

template<typename T>
std::size_t fread(T *ptr, std::size_t nmemb, std::FILE *stream) {
  // Tested before the count, so a null pointer throws even when nothing is to be read.
  if (!ptr || !stream)
    throw KovoArgumentException("kovo::fread(): Invalid reading request of %u %s%s from file %p to buffer %p.",
                                (unsigned int)nmemb, type_name<T>(), nmemb > 1 ? "s" : "", (void *)stream,
                                (void *)ptr);
  if (!nmemb) return 0;
  // The limit is turned into whole elements: 66060288 bytes are 8257536 elements of 8 bytes.
  const std::size_t wlimitT = 63 * 1024 * 1024, wlimit = wlimitT / sizeof(T);
  std::size_t to_read = nmemb, al_read = 0, l_to_read = 0, l_al_read = 0;
  do {
    // A full block means that more may follow, a short one means end of file or an error and stops
    // the loop. 100 MiB of bytes are read as 63 MiB, then 37 MiB. The caller learns of a short
    // read from the warning and the returned count.
    l_to_read = (to_read * sizeof(T)) < wlimitT ? to_read : wlimit;
    l_al_read = std::fread((void *)(ptr + al_read), sizeof(T), l_to_read, stream);
    al_read += l_al_read;
    to_read -= l_al_read;
  } while (l_to_read == l_al_read && to_read > 0);
  if (to_read > 0)
    warn("kovo::fread(): Only %lu/%lu elements could be read from file.", (unsigned long)al_read,
         (unsigned long)nmemb);
  return al_read;
}

template<typename T>
std::size_t fwrite(const T *ptr, std::size_t nmemb, std::FILE *stream) {
  if (!ptr || !stream)
    throw KovoArgumentException("kovo::fwrite(): Invalid writing request of %u %s%s from buffer %p to file %p.",
                                (unsigned int)nmemb, type_name<T>(), nmemb > 1 ? "s" : "", (const void *)ptr,
                                (void *)stream);
  if (!nmemb) return 0;
  // Same block scheme as in fread(): a short block ends the loop and the count of elements written
  // so far is returned.
  const std::size_t wlimitT = 63 * 1024 * 1024, wlimit = wlimitT / sizeof(T);
  std::size_t to_write = nmemb, al_write = 0, l_to_write = 0, l_al_write = 0;
  do {
    l_to_write = (to_write * sizeof(T)) < wlimitT ? to_write : wlimit;
    l_al_write = std::fwrite((const void *)(ptr + al_write), sizeof(T), l_to_write, stream);
    al_write += l_al_write;
    to_write -= l_al_write;
  } while (l_to_write == l_al_write && to_write > 0);
  if (to_write > 0)
    warn("kovo::fwrite(): Only %lu/%lu elements could be written in file.", (unsigned long)al_write,
         (unsigned long)nmemb);
  return al_write;
}

// The templates are defined in this source file only, so a type used elsewhere must be
// instantiated here or the program will not link.
#define KOVO_INSTANTIATE_FILE_IO(T) \
  template std::size_t fread<T>(T *, std::size_t, std::FILE *); \
  template std::size_t fwrite<T>(const T *, std::size_t, std::FILE *);
KOVO_FOR_EACH_PIXEL_TYPE(KOVO_INSTANTIATE_FILE_IO)
KOVO_INSTANTIATE_FILE_IO(signed char)
KOVO_INSTANTIATE_FILE_IO(unsigned long long)
KOVO_INSTANTIATE_FILE_IO(long long)
#undef KOVO_INSTANTIATE_FILE_IO

int sscanf_locked(const char *str, const char *format, ...) {
  va_list ap;
  va_start(ap, format);
  int res;
  {
    // The inner scope releases the lock right after the scan; res is declared outside it so that
    // va_end can run before the return.
    mutex_guard guard(kovo_lock::c_library);
    res = std::vsscanf(str, format, ap);
  }
  va_end(ap);
  return res;
}

//----------------------------------------------------------------------
// Texts
//----------------------------------------------------------------------
const char *strbuffersize(std::uint64_t size) {
  static char res[256] = {0};
  mutex_guard guard(kovo_lock::size_text);
  // The unit changes at exact powers of 1024 and the value is rounded afterwards: 1536 gives "1.5
  // Kio", while 1048575 is still below the next limit and gives "1024.0 Kio". Zero gives "0 byte".
  if (size < 1024) snprintf_locked(res, sizeof(res), "%lu byte%s", (unsigned long)size, size > 1 ? "s" : "");
  else if (size < 1024 * 1024) {
    const float nsize = (float)size * 0x1p-10f;
    snprintf_locked(res, sizeof(res), "%.1f Kio", (double)nsize);
  } else if (size < 1024 * 1024 * 1024) {
    const float nsize = (float)size * 0x1p-20f;
    snprintf_locked(res, sizeof(res), "%.1f Mio", (double)nsize);
  } else {
    const float nsize = (float)size * 0x1p-30f;
    snprintf_locked(res, sizeof(res), "%.1f Gio", (double)nsize);
  }
  return res;
}

namespace {
int hex_value(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // Also the answer for the final NUL, which is what keeps the digit readers below from running
  // past the end of a text.
  return -1;
}

// Reads exactly 'count' hexadecimal digits; false when fewer are there.
bool read_hex(const char *s, unsigned int count, std::uint32_t &value) {
  value = 0;
  for (unsigned int k = 0; k < count; ++k) {
    const int h = hex_value(s[k]);
    if (h < 0) return false;
    // Each digit shifts the earlier ones up by four bits, so "00e9" gives 0xE9 and eight digits
    // fill the 32 bits exactly. After a failure the value holds only the digits read so far.
    value = (value << 4) | (std::uint32_t)h;
  }
  return true;
}

// Writes one to four bytes without a NUL and returns the position after them. 0xE9 takes two: 0xC0
// | 3 = 0xC3, then 0x80 | 0x29 = 0xA9.
char *write_utf8(char *out, std::uint32_t cp) {
  if (cp < 0x80) *out++ = (char)cp;
  else if (cp < 0x800) {
    *out++ = (char)(0xC0 | (cp >> 6));
    *out++ = (char)(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    *out++ = (char)(0xE0 | (cp >> 12));
    *out++ = (char)(0x80 | ((cp >> 6) & 0x3F));
    *out++ = (char)(0x80 | (cp & 0x3F));
  } else {
    *out++ = (char)(0xF0 | (cp >> 18));
    *out++ = (char)(0x80 | ((cp >> 12) & 0x3F));
    *out++ = (char)(0x80 | ((cp >> 6) & 0x3F));
    *out++ = (char)(0x80 | (cp & 0x3F));
  }
  return out;
}
} // namespace

void unescape(char *str) {
  if (!str) return;
  const char *in = str;
  char *out = str;
  while (*in) {
    if (*in != '\\') { *out++ = *in++; continue; }
    const char c = in[1];
    if (!c) break; // a final single backslash is dropped
    in += 2;
    // From here on, in points past the backslash and the letter, at the first possible digit.
    switch (c) {
    case 'a': *out++ = '\a'; break;
    case 'b': *out++ = '\b'; break;
    case 'e': *out++ = 0x1B; break;
    case 'f': *out++ = '\f'; break;
    case 'n': *out++ = '\n'; break;
    case 'r': *out++ = '\r'; break;
    case 't': *out++ = '\t'; break;
    case 'v': *out++ = '\v'; break;
    case 'x': {
      const int h0 = hex_value(in[0]);
      // Without a digit only the backslash is dropped and the 'x' is kept.
      if (h0 < 0) { *out++ = 'x'; break; }
      int v = h0;
      ++in;
      const int h1 = hex_value(in[0]);
      // The second digit is optional: "\x4g" gives the byte 4 followed by 'g'.
      if (h1 >= 0) { v = v * 16 + h1; ++in; }
      *out++ = (char)v;
      break;
    }
    case 'u': case 'U': {
      const unsigned int count = c == 'u' ? 4 : 8;
      std::uint32_t cp;
      // With too few digits the letter is written alone and in does not move, so the characters
      // after it are copied as ordinary text.
      if (read_hex(in, count, cp)) {
        out = write_utf8(out, cp);
        in += count;
      } else *out++ = c;
      break;
    }
    default:
      if (c >= '0' && c <= '7') {
        unsigned int v = (unsigned int)(c - '0');
        // Up to two more octal digits follow the first: "\101" goes 1, 8, 65 and gives 'A'. Three
        // digits can reach 511, so the mask keeps the low 8 bits, and "\777" gives 255.
        for (unsigned int k = 0; k < 2 && *in >= '0' && *in <= '7'; ++k) v = v * 8 + (unsigned int)(*in++ - '0');
        *out++ = (char)(v & 0xFF);
      } else *out++ = c; // \\, \', \", \? and any other character
    }
  }
  *out = 0;
}

} // namespace kovo
} // namespace kovo_library
