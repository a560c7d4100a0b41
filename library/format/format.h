// Free functions of the container-format family.
#ifndef KOVO_FORMAT_FORMAT_H
#define KOVO_FORMAT_FORMAT_H

#include <cstddef>
#include <cstdio>

namespace kovo_library {
namespace kovo {

// Writes 'count' values to 'file' in blocks of at most 63 MiB; a short
// write gives the warning "kovo::fwrite(): Only %lu/%lu elements could be
// written in file.". Returns the number of values written. Null pointers
// throw KovoArgumentException. Instantiated for every pixel type.
template<typename T>
std::size_t fwrite(const T *ptr, std::size_t count, std::FILE *file);

} // namespace kovo
} // namespace kovo_library

#endif
