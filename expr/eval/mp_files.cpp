// Evaluation primitives of dates and files: date() of the current local
// time or of a file's modification time, fsize(), isdir() and isfile().
// Paths are vectors of character codes, used as written. Files are opened
// without blocking, so that a named pipe never stalls an expression.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "expr/eval/mp_text.h"
#include "expr/eval/mp_family.h"

namespace kovo_library {

#define MP_DEF(name) template<typename T> double name(typename Kovo<T>::kovo_math_parser &mp)

namespace {

// The path held by the vector at word 'head' with the length of word
// 'head' + 1.
template<typename T>
std::string path_of(typename Kovo<T>::kovo_math_parser &mp, unsigned int head) {
  return kovo::mp_text(&_mp_slot(head) + 1, (std::size_t)_mp_op(head + 1));
}

// The path opened for reading without blocking, or null.
std::FILE *open_for_reading(const std::string &path) {
  if (path.empty() || !path[0]) return nullptr;
  const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return nullptr;
  std::FILE *const file = ::fdopen(fd, "rb");
  if (!file) ::close(fd);
  return file;
}

bool is_folder(const std::string &path) {
  struct stat st;
  return !path.empty() && path[0] && !::stat(path.c_str(), &st) && S_ISDIR(st.st_mode);
}

} // namespace

// [mp_date, result, result size, fields, fields size, path, path size];
// ~0 (low 32 bits) for an absent fields or path.
MP_DEF(mp_date) {
  const unsigned int rsize = (unsigned int)_mp_op(2);
  const bool has_fields = (_mp_op(4) & 0xFFFFFFFFU) != 0xFFFFFFFFU;
  const bool has_path = (_mp_op(6) & 0xFFFFFFFFU) != 0xFFFFFFFFU;
  const unsigned int fsize = has_fields ? (unsigned int)_mp_op(4) : 0;
  const std::string path = has_path ? path_of<T>(mp, 5) : std::string();
  if (has_fields && !fsize) {
    const int code = kovo::mp_to_int32(_mp_arg(3));
    return has_path ? kovo::file_date(path.c_str(), code) : kovo::date(code);
  }
  double *const dst = &_mp_slot(1) + 1;
  if (has_fields) std::copy(&_mp_slot(3) + 1, &_mp_slot(3) + 1 + fsize, dst);
  else for (unsigned int k = 0; k < rsize; ++k) dst[k] = k;
  const unsigned int n = has_fields ? fsize : rsize;
  if (has_path) kovo::file_date(path.c_str(), dst, n);
  else kovo::date(dst, n);
  return nan_value;
}

// [mp_fsize, result, path, size of path]: the size in bytes, -1 when the
// path does not open for reading.
MP_DEF(mp_fsize) {
  std::FILE *const file = open_for_reading(path_of<T>(mp, 2));
  if (!file) return -1;
  double size = -1;
  if (!std::fseek(file, 0, SEEK_END)) size = (double)std::ftell(file);
  kovo::fclose(file);
  return size;
}

MP_DEF(mp_isdir) { return is_folder(path_of<T>(mp, 2)) ? 1 : 0; }

MP_DEF(mp_isfile) {
  const std::string path = path_of<T>(mp, 2);
  std::FILE *const file = open_for_reading(path);
  if (!file) return 0;
  kovo::fclose(file);
  return is_folder(path) ? 0 : 1;
}

KOVO_MP_FILES(KOVO_MP_INSTANTIATE)

} // namespace kovo_library

#undef MP_DEF
