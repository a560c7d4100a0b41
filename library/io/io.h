// Image file input and output: load and save dispatch by file extension and
// by content, numbered file names, and the readers and writers of the text
// formats, PNM/PNK/PFM and PNG.
//
// Each operation is a free function taking the image or the list it works on
// by reference; it throws the same exceptions, with the same instance part
// ("[instance(...)] Kovo<T>::load(): ..."), as the matching member would.
// "-" and names beginning "-." stand for standard input or output; their
// extension still chooses the format.
#ifndef KOVO_IO_IO_H
#define KOVO_IO_IO_H

#include <cstdio>
#include <string>

#include "library/core/exception.h"
#include "library/core/image.h"
#include "library/core/list.h"

namespace kovo_library {
namespace kovo {

  // ---- File names ---------------------------------------------------------

  // Extension of a file name: the text after its last '.', empty when there
  // is no '.' or when a '/' or '\' follows the last one.
  std::string file_extension(const char *filename);

  // The name without its extension and the dot before it (the whole name
  // when it has no extension).
  std::string file_body(const char *filename);

  // True for "-" and for names beginning "-." (standard input or output).
  bool is_stdio_name(const char *filename);

  // Whole-string, ASCII-case-insensitive comparison.
  bool same_text(const char *a, const char *b);

  // Numbered file name: body, "_", number with at least 'digits' digits,
  // then "." and the extension when there is one ("out.png", 3, 6 gives
  // "out_000003.png"). 'str' must hold 1024 characters; the result is cut to
  // 1023. A null name empties 'str' and returns null.
  char *number_filename(const char *filename, unsigned int number, unsigned int digits, char *str);

  // Creates or truncates a file (standard output is left untouched and open).
  void fempty(const char *filename);

  // ---- Content sniffing ----------------------------------------------------

  // Type of a file from its first 512 bytes: "off", "inr", "mor", "dcm",
  // "bmp", "gif", "tif", "png", "jpg", "pfm", "pnm", or null. Reads the open
  // stream from its start when 'file' is given, else opens the named file.
  const char *ftype(std::FILE *file, const char *filename);

  // ---- Dispatchers ---------------------------------------------------------

  // Replaces the image by the content of a file in any supported format.
  template<typename T> Kovo<T> &load_image(Kovo<T> &img, const char *filename);

  // Replaces the list by the content of a file (every frame or image it holds).
  template<typename T> KovoList<T> &load_list(KovoList<T> &list, const char *filename);

  // Writes the image in the format of the name's extension; a number >= 0
  // writes to the numbered name (6 digits) unless the name is standard output.
  template<typename T> const Kovo<T> &save_image(const Kovo<T> &img, const char *filename, int number = -1);

  // Writes the list by extension: container, YUV and video formats hold the
  // whole list; other formats get one numbered file per image.
  template<typename T> const KovoList<T> &save_list(const KovoList<T> &list, const char *filename);

  // A list of pixel type T converted from a float list (integer types:
  // floor(v + 0.5), saturated to the type's range, NaN giving 0).
  template<typename T> KovoList<T> convert_list(const KovoList<float> &list);

  // ---- Text formats --------------------------------------------------------

  template<typename T> Kovo<T> &load_ascii(Kovo<T> &img, const char *filename);
  template<typename T> Kovo<T> &load_dlm(Kovo<T> &img, const char *filename);
  template<typename T> const Kovo<T> &save_ascii(const Kovo<T> &img, const char *filename);
  template<typename T> const Kovo<T> &save_dlm(const Kovo<T> &img, const char *filename);
  template<typename T> const Kovo<T> &save_cpp(const Kovo<T> &img, const char *filename);

  // ---- PNM, PNK, PFM -------------------------------------------------------

  template<typename T> Kovo<T> &load_pnm(Kovo<T> &img, const char *filename);
  template<typename T> Kovo<T> &load_pnm(Kovo<T> &img, std::FILE *file);
  template<typename T> Kovo<T> &load_pfm(Kovo<T> &img, const char *filename);
  template<typename T> const Kovo<T> &save_pnm(const Kovo<T> &img, const char *filename);
  template<typename T> const Kovo<T> &save_pnk(const Kovo<T> &img, const char *filename);
  template<typename T> const Kovo<T> &save_pfm(const Kovo<T> &img, const char *filename);

  // ---- PNG -----------------------------------------------------------------

  template<typename T> Kovo<T> &load_png(Kovo<T> &img, const char *filename);
  template<typename T> Kovo<T> &load_png(Kovo<T> &img, std::FILE *file);
  template<typename T> const Kovo<T> &save_png(const Kovo<T> &img, const char *filename);

  // ---- Formats handled through other readers or writers ---------------------

  // Multi-page TIFF without a TIFF library: only the whole file
  // (first/last 0 and 4294967295 in any order, step 0 or 1) is accepted.
  template<typename T> KovoList<T> &load_tiff(KovoList<T> &list, const char *filename,
                                              unsigned int first_frame, unsigned int last_frame,
                                              unsigned int step_frame);
  template<typename T> Kovo<T> &load_tiff(Kovo<T> &img, const char *filename);

  // Generic reader for formats without a native reader.
  template<typename T> Kovo<T> &load_other(Kovo<T> &img, const char *filename);

  // Writers of formats whose libraries are not part of the system: they hand
  // non-empty images to the generic writer.
  template<typename T> const Kovo<T> &save_other(const Kovo<T> &img, const char *filename, unsigned int quality = 100);
  template<typename T> const Kovo<T> &save_jpeg(const Kovo<T> &img, const char *filename, unsigned int quality = 100);
  template<typename T> const Kovo<T> &save_exr(const Kovo<T> &img, const char *filename);
  template<typename T> const Kovo<T> &save_tiff(const Kovo<T> &img, const char *filename);
  template<typename T> const Kovo<T> &save_minc2(const Kovo<T> &img, const char *filename);
  template<typename T> const KovoList<T> &save_tiff(const KovoList<T> &list, const char *filename);

} // namespace kovo
} // namespace kovo_library

#endif
