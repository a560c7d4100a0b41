// The files and folders that a terminating signal must not leave behind:
// the private exchange folders of the outside converters, the outputs that
// converters make beside their targets, and the staging files of the
// writers that replace a target only once it is complete. They are kept in
// a fixed table that a signal handler can read.
#ifndef KOVO_CORE_EXCHANGE_PATHS_H
#define KOVO_CORE_EXCHANGE_PATHS_H

#include <string>

namespace kovo_library {
namespace kovo {

  // Records a folder (removed with everything in it) or a file (when
  // 'folder' is false) until forget_exchange_path() once the path is gone
  // or kept; false when the table is full or the path too long (the path is
  // then not removed on a signal).
  bool record_exchange_path(const std::string &path, bool folder);
  void forget_exchange_path(const std::string &path);

  // Creates a new file "<folder>/<prefix><random><suffix>" exclusively,
  // with 'mode' (less the process's mask), recorded before it exists so
  // that a signal never finds it unrecorded (forget_exchange_path() once it
  // is gone or kept). Its descriptor (close-on-exec) and its name; -1 with
  // errno set when none can be made.
  int create_recorded_file(const std::string &folder, const char *prefix, const std::string &suffix, int mode,
                           std::string &name);

  // Removes every recorded path. System calls only: callable from a signal
  // handler and from a copy of a process that has threads.
  void remove_recorded_paths();

} // namespace kovo
} // namespace kovo_library

#endif
