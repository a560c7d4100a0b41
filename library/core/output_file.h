// A file written whole or not at all: the writers of the library put their
// content into a temporary file in the target's folder, which replaces the
// target only after a complete write and a successful close. A failed save
// leaves an existing file as it was and leaves no partial file behind.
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
    // then unchanged (except for outputs written directly).
    bool commit();

  private:
    std::FILE *file = nullptr;
    std::string temporary; // empty when the output is written directly
    std::string target;    // the file that the temporary one replaces
    bool is_standard = false;
    void discard();
  };

} // namespace kovo
} // namespace kovo_library

#endif
