// Save dispatch: writing an image or an image list in the format that the
// file name's extension selects, one numbered file per image where a format
// holds one image; the writers of the formats whose libraries are not part
// of the system; and the conversion of a float list into another pixel type
// for typed output.
#include <cmath>

#include "library/io/io_internal.h"
#include "library/io/other_formats.h"

namespace kovo_library {
namespace kovo {

  using namespace io_detail;

  namespace {

    const char *const video_extensions =
      "avi|mov|asf|divx|flv|mpg|m1v|m2v|m4v|mjp|mp4|mkv|mpe|movie|ogm|ogg|ogv|qt|rm|vob|webm|wmv|xvid|mpeg";

    template<typename T> struct writer_row {
      const char *extensions; // '|'-separated; an empty entry matches no extension
      void (*write)(const Kovo<T> &, const char *);
    };

    template<typename T> struct image_writers {
      static row_span<writer_row<T>> table() {
        static const writer_row<T> rows[] = {
          {"asc", [](const Kovo<T> &i, const char *f) { save_ascii(i, f); }},
          {"csv|dlm|txt", [](const Kovo<T> &i, const char *f) { save_dlm(i, f); }},
          {"cpp|hpp|h|c", [](const Kovo<T> &i, const char *f) { save_cpp(i, f); }},
          {"bmp", [](const Kovo<T> &i, const char *f) { save_bmp(i, f); }},
          {"jpg|jpeg|jpe|jfif|jif", [](const Kovo<T> &i, const char *f) { save_jpeg(i, f, 100); }},
          {"rgb", [](const Kovo<T> &i, const char *f) { save_rgb(i, f); }},
          {"rgba", [](const Kovo<T> &i, const char *f) { save_rgba(i, f); }},
          {"png", [](const Kovo<T> &i, const char *f) { save_png(i, f); }},
          {"pgm|ppm|pnm", [](const Kovo<T> &i, const char *f) { save_pnm(i, f); }},
          {"pnk", [](const Kovo<T> &i, const char *f) { save_pnk(i, f); }},
          {"pfm", [](const Kovo<T> &i, const char *f) { save_pfm(i, f); }},
          {"exr", [](const Kovo<T> &i, const char *f) { save_exr(i, f); }},
          {"tif|tiff", [](const Kovo<T> &i, const char *f) { save_tiff(i, f); }},
          {"", [](const Kovo<T> &i, const char *f) { i.save_kovo(f, true); }},
          {"kovoz", [](const Kovo<T> &i, const char *f) { i.save_kovo(f, true); }},
          {"kovo", [](const Kovo<T> &i, const char *f) { i.save_kovo(f, false); }},
          {"dcm", [](const Kovo<T> &i, const char *f) { save_medcon_external(i, f); }},
          {"hdr|nii", [](const Kovo<T> &i, const char *f) { save_analyze(i, f); }},
          {"inr", [](const Kovo<T> &i, const char *f) { save_inr(i, f); }},
          {"mnc", [](const Kovo<T> &i, const char *f) { save_minc2(i, f); }},
          {"mor", [](const Kovo<T> &i, const char *f) { save_morvent(i, f); }},
          {"raw", [](const Kovo<T> &i, const char *f) { save_raw(i, f); }},
          {"gz", [](const Kovo<T> &i, const char *f) { save_gzip_external(i, f); }},
          {"yuv", [](const Kovo<T> &i, const char *f) {
             KovoList<T> one;
             one.assign(i, true);
             save_yuv(one, f, 444);
           }},
          {video_extensions, [](const Kovo<T> &i, const char *f) {
             // One frame per slice.
             save_ffmpeg_external(i.get_split('z', -1), f, 25);
           }},
        };
        return {rows, rows + sizeof(rows) / sizeof(rows[0])};
      }
    };

    template<typename T> struct list_writer_row {
      const char *extensions;
      void (*write)(const KovoList<T> &, const char *);
    };

    template<typename T> struct list_writers {
      static row_span<list_writer_row<T>> table() {
        static const list_writer_row<T> rows[] = {
          {"kovoz", [](const KovoList<T> &l, const char *f) { l.save_kovo(f, true); }},
          {"kovo|", [](const KovoList<T> &l, const char *f) { l.save_kovo(f, false); }},
          {"yuv", [](const KovoList<T> &l, const char *f) { save_yuv(l, f, 444); }},
          {video_extensions, [](const KovoList<T> &l, const char *f) { save_ffmpeg_external(l, f, 25); }},
          {"gz", [](const KovoList<T> &l, const char *f) { save_gzip_external(l, f); }},
        };
        return {rows, rows + sizeof(rows) / sizeof(rows[0])};
      }
    };

  } // namespace

  template<typename T> const Kovo<T> &save_image(const Kovo<T> &img, const char *filename, int number) {
    if (!filename) throw_image<KovoArgumentException>(img, "save(): Specified filename is (null).");
    const std::string ext = file_extension(filename);
    char numbered[1024];
    const char *target = filename;
    if (number >= 0 && !is_stdio_name(filename)) target = number_filename(filename, (unsigned int)number, 6, numbered);
    for (const writer_row<T> &row : image_writers<T>::table())
      if (extension_in(ext, row.extensions)) {
        row.write(img, target);
        return img;
      }
    save_other(img, target, 100);
    return img;
  }

  template<typename T> const KovoList<T> &save_list(const KovoList<T> &list, const char *filename) {
    if (!filename) throw_list<KovoArgumentException>(list, "save(): Specified filename is (null).");
    const std::string ext = file_extension(filename);
    for (const list_writer_row<T> &row : list_writers<T>::table())
      if (extension_in(ext, row.extensions)) {
        row.write(list, filename);
        return list;
      }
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

  template<typename T> KovoList<T> convert_list(const KovoList<float> &list) {
    KovoList<T> res(list.size);
    for (unsigned int l = 0; l < list.size; ++l) {
      const Kovo<float> &src = list[l];
      if (src.is_empty()) continue;
      Kovo<T> &dst = res[l];
      dst.assign(src.width, src.height, src.depth, src.spectrum);
      const std::size_t n = src.size();
      for (std::size_t i = 0; i < n; ++i) {
        const double v = (double)src.data[i];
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
    return save_other(img, filename, quality);
  }

  template<typename T> const Kovo<T> &save_exr(const Kovo<T> &img, const char *filename) {
    if (!filename) throw_image<KovoArgumentException>(img, "save_exr(): Specified filename is (null).");
    if (img.is_empty()) { fempty(filename); return img; }
    if (img.depth > 1)
      warn_image(img, "save_exr(): Instance is volumetric, only the first slice will be saved in file '%s'.", filename);
    return save_other(img, filename, 100);
  }

  template<typename T> const Kovo<T> &save_tiff(const Kovo<T> &img, const char *filename) {
    if (!filename) throw_image<KovoArgumentException>(img, "save_tiff(): Specified filename is (null).");
    if (img.is_empty()) { fempty(filename); return img; }
    return save_other(img, filename, 100);
  }

  template<typename T> const Kovo<T> &save_minc2(const Kovo<T> &img, const char *filename) {
    if (!filename) throw_image<KovoArgumentException>(img, "save_minc2(): Specified filename is (null).");
    if (img.is_empty()) { fempty(filename); return img; }
    return save_other(img, filename, 100);
  }

  template<typename T> const KovoList<T> &save_tiff(const KovoList<T> &list, const char *filename) {
    if (!filename) throw_list<KovoArgumentException>(list, "save_tiff(): Specified filename is (null).");
    if (!list.size) { fempty(filename); return list; }
    if (list.size == 1) { save_tiff(list[0], filename); return list; }
    char numbered[1024];
    for (unsigned int l = 0; l < list.size; ++l) save_tiff(list[l], number_filename(filename, l, 6, numbered));
    return list;
  }

#define KOVO_IO_SAVE(T) \
  template const Kovo<T> &save_image(const Kovo<T> &, const char *, int); \
  template const KovoList<T> &save_list(const KovoList<T> &, const char *); \
  template KovoList<T> convert_list<T>(const KovoList<float> &); \
  template const Kovo<T> &save_jpeg(const Kovo<T> &, const char *, unsigned int); \
  template const Kovo<T> &save_exr(const Kovo<T> &, const char *); \
  template const Kovo<T> &save_tiff(const Kovo<T> &, const char *); \
  template const Kovo<T> &save_minc2(const Kovo<T> &, const char *); \
  template const KovoList<T> &save_tiff(const KovoList<T> &, const char *);
  KOVO_IO_INSTANTIATE(KOVO_IO_SAVE)
#undef KOVO_IO_SAVE

} // namespace kovo
} // namespace kovo_library
