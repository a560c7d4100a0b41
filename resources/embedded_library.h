// The command library embedded in the program: the serialised, compressed
// byte stream of a one-image list holding the library text (generated at
// build time by the packing tool from the parts under resources/library/,
// joined in the order resources/CMakeLists.txt lists).
#ifndef VAMO_RESOURCES_EMBEDDED_LIBRARY_H
#define VAMO_RESOURCES_EMBEDDED_LIBRARY_H

#include <cstddef>

namespace vamo_resources {

extern const unsigned char embedded_library[];
extern const std::size_t embedded_library_size;

} // namespace vamo_resources

#endif
