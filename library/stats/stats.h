// The value-statistics family of the Kovo library: its Kovo<T> members are
// declared in image_stats.inc (inside the class); this header adds the
// table of pixel type names that byte-order swapping reads, shared with the
// interpreter's `endian` command.
#ifndef KOVO_STATS_STATS_H
#define KOVO_STATS_STATS_H

namespace kovo_library {
namespace kovo {
namespace stats {

// The pixel types a byte-order swap may assume.
enum class named_type { none, one_byte, uint16, int16, uint32, int32, uint64, int64, float32, float64 };

// The type of a pixel type name, compared case-sensitively with "bool",
// "uchar", "unsigned char", "char", "ushort", "unsigned short", "short",
// "uint", "unsigned int", "int", "uint64", "unsigned int64", "int64",
// "float" and "double"; none for any other text (and for null).
named_type find_named_type(const char *name);

} // namespace stats
} // namespace kovo
} // namespace kovo_library

#endif
