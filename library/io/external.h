// Services of the image file family that reach outside the process: the
// runner of outside programs, the shell escaping of names, the switch and
// the certificate setting of downloads, and folder listings.
#ifndef KOVO_IO_EXTERNAL_H
#define KOVO_IO_EXTERNAL_H

#include <sys/types.h>

#include <string>
#include <vector>

#include "library/core/exchange_paths.h"
#include "library/core/image.h"
#include "library/core/list.h"

namespace kovo_library {
namespace kovo {

  // Runs an outside program with an argument vector (argv[0] is looked up
  // in the directories of PATH only; never through a shell). Its standard
  // input is /dev/null, its standard error is discarded, its standard output
  // goes into 'stdout_path' (created or truncated) when given, else it is
  // discarded too (never the caller's). It is started as start_contained()
  // does, under the converters' limits (address space, file size, processor
  // time, and the pixel, memory and disk budgets of ImageMagick and
  // GraphicsMagick), with its temporary folder (TMPDIR and the converters'
  // own) in the calling thread's innermost exchange folder, or in one made
  // for the run. While it runs the calling thread's abort flag is watched:
  // when it is set, the program (with its process group) is killed and
  // KovoAbortException thrown. Returns the exit status, -1 when the program
  // could not be started or ended by a signal.
  int run_silent(const std::vector<std::string> &argv, const char *stdout_path = nullptr);

  // One standard stream of a started program: the caller's own, /dev/null,
  // a file created or truncated by name, or a copy of an open descriptor.
  struct child_stream {
    enum kind_t { keep, discard, file, descriptor } kind = discard;
    const char *name = nullptr;
    int fd = -1;
  };

  // Starts 'program' (a path) with the argument vector 'argv' (argv[0] is
  // replaced by 'program') in a process group of its own, with the given
  // standard streams and the default signal setup. The group's leader is a
  // small guard process that waits for the program and ends as it did, and
  // that kills the whole group when this process ends, even killed (the
  // parent-death signal), so that nothing the program started outlives
  // the process. The returned id is the guard's (the group's). The group
  // is recorded until forget_contained() is called after the child is
  // reaped. Returns the child's process id, -1 when no process was made.
  //
  // With 'limits', the program runs with that environment and under those
  // resource limits (set in the child, before the program starts).
  struct child_limits {
    std::vector<std::string> environment; // "NAME=value" entries, the whole environment
    unsigned long long address_space = 0, file_size = 0, cpu_seconds = 0; // 0: unlimited
  };
  pid_t start_contained(const std::string &program, const std::vector<std::string> &argv,
                        const child_stream &in, const child_stream &out, const child_stream &err,
                        const child_limits *limits = nullptr);
  void forget_contained(pid_t pid);

  // Called once at the start of a program (vamo-run, the plug-in): a write
  // past the file-size limit fails with its error instead of killing the
  // process (SIGXFSZ ignored), and SIGTERM, SIGINT and SIGHUP end the
  // recorded child groups and remove the recorded exchange paths
  // (library/core/exchange_paths.h) before the process ends with the
  // signal's default action. Signals that the process
  // was started with ignored stay ignored.
  void contain_process();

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
