// A file written whole or not at all: the writers of the library put their
// content into a temporary file in the target's folder, which replaces the
// target only after a complete write and a successful close. A failed save
// leaves an existing file as it was and leaves no partial file behind.
// Where no new file can be made beside the target (a folder that only the
// file itself may be written in), the target is written in place, with its
// old bytes kept aside in the temporary folder and put back when the write
// fails.
#ifndef KOVO_CORE_OUTPUT_FILE_H
#define KOVO_CORE_OUTPUT_FILE_H

#include <cstdio>
#include <string>

namespace kovo_library {
namespace kovo {

  class output_file {
  public:
    // Opens the output of 'filename' with an fopen mode ("w" or "wb"). "-"
    // and names beginning "-." are standard output, written directly and
    // never closed; so are targets that exist and are not regular files
    // (devices, pipes). A regular target is replaced as a whole: the
    // temporary file gets the target's permissions when it exists, those
    // of a new file otherwise. Throws KovoIOException "kovo::fopen(): Failed
    // to open file '%s' with mode '%s'." when the target cannot be written.
    output_file(const char *filename, const char *mode);
    // An output that was not committed is discarded: its temporary file is
    // removed and the target is left untouched.
    ~output_file();
    output_file(const output_file &) = delete;
    output_file &operator=(const output_file &) = delete;

    std::FILE *stream() const { return file; }

    // Flushes and closes the output and puts it in place. False when any
    // write, the flush, the close or the replacement failed; the target is
    // then unchanged (except for standard output, devices and pipes).
    bool commit();

    // Flushes and closes the output without putting it in place yet, for
    // files written as a set (a header and its data file): each is
    // completed before any replaces its target, and one that is not
    // committed afterwards leaves its target as it was. False when any
    // write, the flush or the close failed (the output is then discarded).
    bool complete();

  private:
    std::FILE *file = nullptr;
    std::string temporary; // empty when the output is written directly
    std::string target;    // the file that the temporary one replaces
    std::string aside;     // the old bytes of a target written in place
    bool is_standard = false;
    bool completed = false;
    void open_in_place(const char *filename, const char *mode);
    void discard();
  };

  // The refusal that output_file gives for a target that exists as a
  // regular file and that the caller may not write: throws KovoIOException
  // "kovo::fopen(): Failed to open file '%s' with mode '%s'.". Writers that
  // put a finished file in place by renaming it over the target (outside
  // converters) check with it first, so that they keep the same rule.
  void require_writable_target(const char *filename, const char *mode);

} // namespace kovo
} // namespace kovo_library

#endif
