// Formats of this family whose readers and writers are not built yet: each
// checks its arguments and then reports that the file could not be read or
// written, with the message its own reader or writer gives for a failure.
// The load dispatchers catch these errors and go on recognising the file by
// content, so such files end in "Failed to recognize format of file".
#include "library/io/io_internal.h"
#include "library/io/other_formats.h"

namespace kovo_library {
namespace kovo {

  using namespace io_detail;

  namespace {
    // The input must exist (the converters check this first).
    void require_input(const char *filename) { kovo::fclose(kovo::fopen(filename, "rb")); }
  } // namespace

#define KOVO_IO_NULL_IMAGE(method) \
  if (!filename) throw_image<KovoArgumentException>(img, method "(): Specified filename is (null).")
#define KOVO_IO_NULL_LIST(method) \
  if (!filename) throw_list<KovoArgumentException>(list, method "(): Specified filename is (null).")

  // ---- Readers -------------------------------------------------------------

  template<typename T> Kovo<T> &load_pdf_external(Kovo<T> &img, const char *filename, unsigned int) {
    KOVO_IO_NULL_IMAGE("load_pdf_external");
    throw_image<KovoIOException>(img, "load_pdf_external(): Failed to load file '%s' with external command 'gs'.",
                                 filename);
  }

  template<typename T> Kovo<T> &load_dcraw_external(Kovo<T> &img, const char *filename) {
    KOVO_IO_NULL_IMAGE("load_dcraw_external");
    require_input(filename);
    throw_image<KovoIOException>(img, "load_dcraw_external(): Failed to load file '%s' with external command 'dcraw'.",
                                 filename);
  }

  template<typename T> Kovo<T> &load_medcon_external(Kovo<T> &img, const char *filename) {
    KOVO_IO_NULL_IMAGE("load_medcon_external");
    require_input(filename);
    throw_image<KovoIOException>(img, "load_medcon_external(): Failed to load file '%s' with external command 'medcon'.",
                                 filename);
  }


  template<typename T> KovoList<T> &load_ffmpeg_external(KovoList<T> &list, const char *filename) {
    KOVO_IO_NULL_LIST("load_ffmpeg_external");
    throw_list<KovoIOException>(list, "load_ffmpeg_external(): Failed to open file '%s' with external command 'ffmpeg'.",
                                filename);
  }

  // ---- Writers -------------------------------------------------------------

  template<typename T> const Kovo<T> &save_medcon_external(const Kovo<T> &img, const char *filename) {
    KOVO_IO_NULL_IMAGE("save_medcon_external");
    if (img.is_empty()) { fempty(filename); return img; }
    throw_image<KovoIOException>(img, "save_medcon_external(): Failed to save file '%s' with external command 'medcon'.",
                                 filename);
  }


  template<typename T> const KovoList<T> &save_ffmpeg_external(const KovoList<T> &list, const char *filename,
                                                               unsigned int) {
    KOVO_IO_NULL_LIST("save_ffmpeg_external");
    if (!list.size) { fempty(filename); return list; }
    throw_list<KovoIOException>(list, "save_ffmpeg_external(): Failed to save file '%s' with external command 'ffmpeg'.",
                                filename);
  }


  // ---- Network -------------------------------------------------------------

  const char *load_network(const char *url, char *filename_local, unsigned int) {
    if (!url) throw KovoArgumentException("kovo::load_network(): Specified URL is (null).");
    if (!filename_local) throw KovoArgumentException("kovo::load_network(): Specified destination string is (null).");
    throw KovoIOException("kovo::load_network(): Loading files from network is disabled.");
  }

#define KOVO_IO_NOT_BUILT(T) \
  template Kovo<T> &load_pdf_external(Kovo<T> &, const char *, unsigned int); \
  template Kovo<T> &load_dcraw_external(Kovo<T> &, const char *); \
  template Kovo<T> &load_medcon_external(Kovo<T> &, const char *); \
  template KovoList<T> &load_ffmpeg_external(KovoList<T> &, const char *); \
  template const Kovo<T> &save_medcon_external(const Kovo<T> &, const char *); \
  template const KovoList<T> &save_ffmpeg_external(const KovoList<T> &, const char *, unsigned int);
  KOVO_IO_INSTANTIATE(KOVO_IO_NOT_BUILT)
#undef KOVO_IO_NOT_BUILT

} // namespace kovo
} // namespace kovo_library
