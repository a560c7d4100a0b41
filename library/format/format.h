// Public header of the container-format family. The family's operations are
// members of Kovo<T> (image_format.inc) and KovoList<T> (list_format.inc);
// the block writer kovo::fwrite and the file helpers are in core/utils.h.
// This header names the format's fixed texts for code that builds or
// recognises container streams without going through the readers.
#ifndef KOVO_FORMAT_FORMAT_H
#define KOVO_FORMAT_FORMAT_H

namespace kovo_library {
namespace kovo {

// Token written in a container header for the pixel type T ("float",
// "unsigned_char", "unsigned_int64", ...). Defined for the eleven pixel types.
template<typename T> const char *container_type_token();

// Size of the names-image magic of a ".qvz" file ("QVZ" and its NUL).
constexpr unsigned int qvz_magic_size = 4;

} // namespace kovo
} // namespace kovo_library

#endif
