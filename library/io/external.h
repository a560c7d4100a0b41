// Services of the image file family that reach outside the process: the
// runner of outside programs, the shell escaping of names, the switch and
// the certificate setting of downloads, and folder listings.
#ifndef KOVO_IO_EXTERNAL_H
#define KOVO_IO_EXTERNAL_H

#include <string>
#include <vector>

#include "library/core/image.h"
#include "library/core/list.h"

namespace kovo_library {
namespace kovo {

  // Runs an outside program with an argument vector (argv[0] is looked up
  // in the directories of PATH only; never through a shell). Its standard
  // input is /dev/null, its standard error is discarded, its standard output
  // goes into 'stdout_path' (created or truncated) when given, else it is
  // the caller's. While it runs the calling thread's abort flag is watched:
  // when it is set, the program (with its process group) is killed and
  // KovoAbortException thrown. Returns the exit status, -1 when the program
  // could not be started or ended by a signal.
  int run_silent(const std::vector<std::string> &argv, const char *stdout_path = nullptr);

  // Escapes a string image (final NUL included) for a double-quoted shell
  // argument: backslash, double quote, dollar sign and backquote get a
  // backslash in front; '!' becomes the four characters "\!". Changes
  // the image in place and returns it.
  Kovo<char> &escape_for_shell(Kovo<char> &str);

  // Allows (true, the initial state) or forbids downloads of web addresses
  // for the whole process (under the settings lock).
  void network_mode(bool enabled);

  // File of certificate authorities that downloads trust instead of the
  // system's store (tests name their own); an empty text returns to the
  // system's store. With no argument, returns the current setting.
  std::string network_certificates(const char *ca_file = nullptr);

  // Downloads 'url' like load_network, but only over HTTPS, redirections
  // included: for code, which is never fetched in the clear.
  const char *load_network_https(const char *url, char *filename_local, unsigned int timeout = 0);

  // Entries of a folder, or those of the folder part of a wildcard pattern
  // that match it: mode 0 files (anything but folders), 1 folders, 2 both
  // (others: none); with the folder part in front when include_path is set;
  // sorted byte-wise. A null or empty path is "*".
  KovoList<char> files(const char *path, unsigned int mode = 2, bool include_path = false);

} // namespace kovo
} // namespace kovo_library

#endif
