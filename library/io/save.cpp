// Save dispatch: writing an image or an image list in the format that the
// file name's extension selects (the tables of writers are derived from the
// format list, library/io/format_list.h), one numbered file per image where
// a format holds one image; the writers of the formats that go through
// outside converters (JPEG, MINC2); and the conversion of a float list into another
// pixel type for typed output.
#include <cmath>

#include "library/io/format_table.h"
#include "library/io/io_internal.h"
#include "library/io/other_formats.h"

namespace kovo_library {
namespace kovo {

  using namespace io_detail;

  namespace {

    // A row of a dispatch table: '|'-separated extensions (an empty entry
    // matches names without extension) and the writer (or null), named as
    // in the format list.
    template<typename O> struct writer_row {
      const char *extensions;
      const char *name;
      void (*write)(const O &, const char *);
    };

    // The first matching row wins, so the order of the format list matters. Rows with a null
    // writer are passed over, which lets a later row with the same extension match. A null result
    // tells the caller to use its fallback.
    template<typename O> const writer_row<O> *find_writer(row_span<writer_row<O>> table, const std::string &ext) {
      for (const writer_row<O> &row : table)
        if (row.write && extension_in(ext, row.extensions)) return &row;
      return nullptr;
    }

    // The writers of an image that the format list names.
    template<typename T> struct image_writer {
      // The functions below give every writer this one signature, dropping return values and
      // fixing extra arguments such as the JPEG quality. Their names are the words used in the
      // image column of the format list, so a new word there needs a function of the same name
      // here.
      typedef void (*writer)(const Kovo<T> &, const char *);
      // The format list writes this name for a format without an image writer. It puts a null
      // pointer in the row, which find_writer skips.
      static constexpr writer none = nullptr;
      static void ascii(const Kovo<T> &i, const char *f) { save_ascii(i, f); }
      static void dlm(const Kovo<T> &i, const char *f) { save_dlm(i, f); }
      static void cpp(const Kovo<T> &i, const char *f) { save_cpp(i, f); }
      static void bmp(const Kovo<T> &i, const char *f) { save_bmp(i, f); }
      static void jpeg(const Kovo<T> &i, const char *f) { save_jpeg(i, f, 100); }
      static void rgb(const Kovo<T> &i, const char *f) { save_rgb(i, f); }
      static void rgba(const Kovo<T> &i, const char *f) { save_rgba(i, f); }
      static void png(const Kovo<T> &i, const char *f) { save_png(i, f); }
      static void pnm(const Kovo<T> &i, const char *f) { save_pnm(i, f); }
      static void pnk(const Kovo<T> &i, const char *f) { save_pnk(i, f); }
      static void pfm(const Kovo<T> &i, const char *f) { save_pfm(i, f); }
      static void exr(const Kovo<T> &i, const char *f) { save_exr(i, f); }
      static void tiff(const Kovo<T> &i, const char *f) { save_tiff(i, f); }
      static void kovoz(const Kovo<T> &i, const char *f) { i.save_kovo(f, true); }
      static void kovo(const Kovo<T> &i, const char *f) { i.save_kovo(f, false); }
      static void medcon(const Kovo<T> &i, const char *f) { save_medcon_external(i, f); }
      static void analyze(const Kovo<T> &i, const char *f) { save_analyze(i, f); }
      static void inr(const Kovo<T> &i, const char *f) { save_inr(i, f); }
      static void minc2(const Kovo<T> &i, const char *f) { save_minc2(i, f); }
      static void morvent(const Kovo<T> &i, const char *f) { save_morvent(i, f); }
      static void raw(const Kovo<T> &i, const char *f) { save_raw(i, f); }
      static void gzip(const Kovo<T> &i, const char *f) { save_gzip_external(i, f); }
      static void yuv(const Kovo<T> &i, const char *f) {
        // save_yuv takes a list, so the image is wrapped in a list of one.
        KovoList<T> one;
        one.assign(i, true);
        save_yuv(one, f, 444);
      }
      // One frame per slice.
      static void ffmpeg(const Kovo<T> &i, const char *f) { save_ffmpeg_external(i.get_split('z', -1), f, 25); }
    };

    // The writers of a list that the format list names.
    template<typename T> struct list_writer {
      // Fewer formats can hold a whole list than a single image. Where the list column says none,
      // save_list falls back to saving image by image.
      typedef void (*writer)(const KovoList<T> &, const char *);
      static constexpr writer none = nullptr;
      static void kovoz(const KovoList<T> &l, const char *f) { l.save_kovo(f, true); }
      static void kovo(const KovoList<T> &l, const char *f) { l.save_kovo(f, false); }
      static void yuv(const KovoList<T> &l, const char *f) { save_yuv(l, f, 444); }
      static void ffmpeg(const KovoList<T> &l, const char *f) { save_ffmpeg_external(l, f, 25); }
      static void gzip(const KovoList<T> &l, const char *f) { save_gzip_external(l, f); }
    };

    template<typename T> struct image_writers {
      static row_span<writer_row<Kovo<T>>> table() {
        // Each entry of the included list expands to one row: the extensions, the image column as
        // text, and the same word looked up as a member of image_writer. The macro must be defined
        // just before the include and undefined after it, since the list is included again below
        // with another meaning.
        static const writer_row<Kovo<T>> rows[] = {
#define KOVO_FORMAT(extensions, sniffed, image_reader, list_reader, image, list, output) \
          {extensions, #image, image_writer<T>::image},
#include "library/io/format_list.h"
#undef KOVO_FORMAT
        };
        // The span only points at the rows. They are static, so it stays valid after the return.
        return {rows, rows + sizeof(rows) / sizeof(rows[0])};
      }
    };

    template<typename T> struct list_writers {
      static row_span<writer_row<KovoList<T>>> table() {
        // The same format list, now with its list column, so both tables keep the same row order
        // and extensions.
        static const writer_row<KovoList<T>> rows[] = {
#define KOVO_FORMAT(extensions, sniffed, image_reader, list_reader, image, list, output) \
          {extensions, #list, list_writer<T>::list},
#include "library/io/format_list.h"
#undef KOVO_FORMAT
        };
        return {rows, rows + sizeof(rows) / sizeof(rows[0])};
      }
    };

  } // namespace

  // A number of 0 or more is worked into the file name, and a negative one leaves the name as
  // given. Formats without a writer in the table go to save_other.
  template<typename T> const Kovo<T> &save_image(const Kovo<T> &img, const char *filename, int number) {
    if (!filename) throw_image<KovoArgumentException>(img, "save(): Specified filename is (null).");
    const std::string ext = file_extension(filename);
    // target may point into this buffer, so it has to live until the writer has returned.
    char numbered[1024];
    const char *target = filename;
    // Standard output has no file name to number. The extension was taken from the original name
    // above, so numbering cannot change which format is chosen.
    if (number >= 0 && !is_stdio_name(filename)) target = number_filename(filename, (unsigned int)number, 6, numbered);
    if (const writer_row<Kovo<T>> *row = find_writer(image_writers<T>::table(), ext)) {
      row->write(img, target);
      return img;
    }
    save_other(img, target, 100);
    return img;
  }

  template<typename T> const KovoList<T> &save_list(const KovoList<T> &list, const char *filename) {
    if (!filename) throw_list<KovoArgumentException>(list, "save(): Specified filename is (null).");
    const std::string ext = file_extension(filename);
    // A format with a list writer gets the whole list under the plain name, even when the list is
    // empty or holds one image.
    if (const writer_row<KovoList<T>> *row = find_writer(list_writers<T>::table(), ext)) {
      row->write(list, filename);
      return list;
    }
    // A single image keeps the plain name, while two or more are numbered from 0 in list order. An
    // empty list without a list writer produces no file here.
    if (list.size == 1) {
      save_image(list[0], filename, -1);
    } else if (list.size > 1) {
      if (is_stdio_name(filename)) {
        // One stream after the other on standard output, each ended by 255.
        for (unsigned int l = 0; l < list.size; ++l) {
          save_image(list[l], filename, -1);
          std::fputc(255, stdout);
        }
      } else {
        for (unsigned int l = 0; l < list.size; ++l) save_image(list[l], filename, (int)l);
      }
    }
    return list;
  }

  // Tells which writer a save would pick, without saving. The float tables can answer for every
  // pixel type because the names and extensions come from the format list and do not depend on T.
  // A null extension counts as none, and a null result means no row has a writer for it. The
  // returned text is a string literal, so the caller must not free it.
  const char *format_writer_choice(bool list, const char *extension) {
    const std::string ext(extension ? extension : "");
    if (list) {
      const writer_row<KovoList<float>> *const row = find_writer(list_writers<float>::table(), ext);
      return row ? row->name : nullptr;
    }
    const writer_row<Kovo<float>> *const row = find_writer(image_writers<float>::table(), ext);
    return row ? row->name : nullptr;
  }

  template<typename T> KovoList<T> convert_list(const KovoList<float> &list) {
    KovoList<T> res(list.size);
    for (unsigned int l = 0; l < list.size; ++l) {
      const Kovo<float> &src = list[l];
      // An empty source leaves an empty image at the same index, so positions in both lists still
      // correspond.
      if (src.is_empty()) continue;
      Kovo<T> &dst = res[l];
      dst.assign(src.width, src.height, src.depth, src.spectrum);
      const std::size_t n = src.size();
      for (std::size_t i = 0; i < n; ++i) {
        // The sum with 0.5 below needs double. In float, 8388609 + 0.5 would round to 8388610, and
        // floor() would keep that wrong value.
        const double v = (double)src.data[i];
        // Floating-point targets take the value unrounded. Other types round to the nearest
        // integer with halves going up, so 2.5 becomes 3 and -2.5 becomes -2, before to_pixel
        // converts the result to T.
        if constexpr (std::is_floating_point<T>::value) dst.data[i] = (T)v;
        else dst.data[i] = to_pixel<T>(std::floor(v + 0.5));
      }
    }
    return res;
  }

  // ---- Formats without their libraries --------------------------------------

  template<typename T> const Kovo<T> &save_jpeg(const Kovo<T> &img, const char *filename, unsigned int quality) {
    if (!filename) throw_image<KovoArgumentException>(img, "save_jpeg(): Specified filename is (null).");
    if (img.is_empty()) { fempty(filename); return img; }
    if (img.depth > 1)
      warn_image(img, "save_jpeg(): Instance is volumetric, only the first slice will be saved in file '%s'.", filename);
    // quality matters only on this path: a save chosen by extension arrives through image_writer
    // with 100, while a direct caller can pass another value.
    return save_other(img, filename, quality);
  }

  template<typename T> const Kovo<T> &save_minc2(const Kovo<T> &img, const char *filename) {
    if (!filename) throw_image<KovoArgumentException>(img, "save_minc2(): Specified filename is (null).");
    if (img.is_empty()) { fempty(filename); return img; }
    return save_other(img, filename, 100);
  }

// convert_list names its T explicitly because its argument is a float list whatever the target, so
// the type cannot be deduced. Callers have to write it out too.
#define KOVO_IO_SAVE(T) \
  template const Kovo<T> &save_image(const Kovo<T> &, const char *, int); \
  template const KovoList<T> &save_list(const KovoList<T> &, const char *); \
  template KovoList<T> convert_list<T>(const KovoList<float> &); \
  template const Kovo<T> &save_jpeg(const Kovo<T> &, const char *, unsigned int); \
  template const Kovo<T> &save_minc2(const Kovo<T> &, const char *);
  KOVO_IO_INSTANTIATE(KOVO_IO_SAVE)
#undef KOVO_IO_SAVE

} // namespace kovo
} // namespace kovo_library
