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

#define KOVO_IO_NATIVE_READER(method) \
  template<typename T> Kovo<T> &method(Kovo<T> &img, const char *filename) { \
    KOVO_IO_NULL_IMAGE(#method); \
    require_input(filename); \
    throw_image<KovoIOException>(img, #method "(): Unable to load file '%s' (format not available in this build).", \
                                 filename); \
  }
  KOVO_IO_NATIVE_READER(load_bmp)
  KOVO_IO_NATIVE_READER(load_inr)
  KOVO_IO_NATIVE_READER(load_analyze)
  KOVO_IO_NATIVE_READER(load_morvent)
#undef KOVO_IO_NATIVE_READER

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



  template<typename T> KovoList<T> &load_parrec(KovoList<T> &list, const char *filename) {
    KOVO_IO_NULL_LIST("load_parrec");
    require_input(filename);
    throw_list<KovoIOException>(list, "load_parrec(): Failed to recognize valid PAR-REC data in file '%s'.", filename);
  }

  template<typename T> KovoList<T> &load_ffmpeg_external(KovoList<T> &list, const char *filename) {
    KOVO_IO_NULL_LIST("load_ffmpeg_external");
    throw_list<KovoIOException>(list, "load_ffmpeg_external(): Failed to open file '%s' with external command 'ffmpeg'.",
                                filename);
  }

  // ---- Writers -------------------------------------------------------------

#define KOVO_IO_NATIVE_WRITER(method) \
  template<typename T> const Kovo<T> &method(const Kovo<T> &img, const char *filename) { \
    KOVO_IO_NULL_IMAGE(#method); \
    if (img.is_empty()) { fempty(filename); return img; } \
    throw_image<KovoIOException>(img, #method "(): Unable to save file '%s' (format not available in this build).", \
                                 filename); \
  }
  KOVO_IO_NATIVE_WRITER(save_bmp)
  KOVO_IO_NATIVE_WRITER(save_rgb)
  KOVO_IO_NATIVE_WRITER(save_rgba)
  KOVO_IO_NATIVE_WRITER(save_raw)
  KOVO_IO_NATIVE_WRITER(save_analyze)
  KOVO_IO_NATIVE_WRITER(save_inr)
  KOVO_IO_NATIVE_WRITER(save_morvent)
#undef KOVO_IO_NATIVE_WRITER

  template<typename T> const Kovo<T> &save_medcon_external(const Kovo<T> &img, const char *filename) {
    KOVO_IO_NULL_IMAGE("save_medcon_external");
    if (img.is_empty()) { fempty(filename); return img; }
    throw_image<KovoIOException>(img, "save_medcon_external(): Failed to save file '%s' with external command 'medcon'.",
                                 filename);
  }


  template<typename T> const KovoList<T> &save_yuv(const KovoList<T> &list, const char *filename, unsigned int) {
    KOVO_IO_NULL_LIST("save_yuv");
    if (!list.size) { fempty(filename); return list; }
    throw_list<KovoIOException>(list, "save_yuv(): Unable to save file '%s' (format not available in this build).",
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
  template Kovo<T> &load_bmp(Kovo<T> &, const char *); \
  template Kovo<T> &load_inr(Kovo<T> &, const char *); \
  template Kovo<T> &load_analyze(Kovo<T> &, const char *); \
  template Kovo<T> &load_morvent(Kovo<T> &, const char *); \
  template Kovo<T> &load_pdf_external(Kovo<T> &, const char *, unsigned int); \
  template Kovo<T> &load_dcraw_external(Kovo<T> &, const char *); \
  template Kovo<T> &load_medcon_external(Kovo<T> &, const char *); \
  template KovoList<T> &load_parrec(KovoList<T> &, const char *); \
  template KovoList<T> &load_ffmpeg_external(KovoList<T> &, const char *); \
  template const Kovo<T> &save_bmp(const Kovo<T> &, const char *); \
  template const Kovo<T> &save_rgb(const Kovo<T> &, const char *); \
  template const Kovo<T> &save_rgba(const Kovo<T> &, const char *); \
  template const Kovo<T> &save_raw(const Kovo<T> &, const char *); \
  template const Kovo<T> &save_analyze(const Kovo<T> &, const char *); \
  template const Kovo<T> &save_inr(const Kovo<T> &, const char *); \
  template const Kovo<T> &save_morvent(const Kovo<T> &, const char *); \
  template const Kovo<T> &save_medcon_external(const Kovo<T> &, const char *); \
  template const KovoList<T> &save_yuv(const KovoList<T> &, const char *, unsigned int); \
  template const KovoList<T> &save_ffmpeg_external(const KovoList<T> &, const char *, unsigned int);
  KOVO_IO_INSTANTIATE(KOVO_IO_NOT_BUILT)
#undef KOVO_IO_NOT_BUILT

} // namespace kovo
} // namespace kovo_library
