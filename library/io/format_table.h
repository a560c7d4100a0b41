// The choices of the dispatch tables that load.cpp and save.cpp derive from
// the format list (library/io/format_list.h), by the names the list gives
// the readers and writers: the tables test checks that every extension of a
// row picks that row.
#ifndef KOVO_IO_FORMAT_TABLE_H
#define KOVO_IO_FORMAT_TABLE_H

namespace kovo_library {
namespace kovo {

  // The reader of an image, or of a list, that the load table picks for an
  // extension (sniffed: that the readers by sniffed type pick for a type
  // that kovo::ftype() gives); null when none does.
  const char *format_reader_choice(bool list, bool sniffed, const char *key);

  // The writer of an image, or of a list, that the save table picks for an
  // extension; null when none does.
  const char *format_writer_choice(bool list, const char *extension);

} // namespace kovo
} // namespace kovo_library

#endif
