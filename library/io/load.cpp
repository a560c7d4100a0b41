// Load dispatch: reading an image or an image list from a file in any
// supported format, chosen by the name's extension, then by the file's
// first bytes (kovo::ftype), then by the generic reader. Web addresses are
// downloaded first. Failed attempts are quiet: the exception mode is 0 while
// readers are tried and is given back on every exit.
#include <sys/stat.h>

#include <cstdio>

#include "library/io/io_internal.h"
#include "library/io/other_formats.h"

namespace kovo_library {
namespace kovo {

  using namespace io_detail;

  namespace {

    const char *const video_extensions =
      "avi|mov|asf|divx|flv|mpg|m1v|m2v|m4v|mjp|mp4|mkv|mpe|movie|ogm|ogg|ogv|qt|rm|vob|webm|wmv|xvid|mpeg";

    bool is_web_address(const char *filename) {
      auto prefix = [filename](const char *p) {
        for (std::size_t i = 0; p[i]; ++i) {
          char c = filename[i];
          if (!c) return false;
          if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
          if (c != p[i]) return false;
        }
        return true;
      };
      return prefix("http://") || prefix("https://");
    }

    // A row of a dispatch table: '|'-separated extensions (an empty entry,
    // as in "kovo|kovoz|", matches names without extension) and its reader.
    template<typename O> struct reader_row {
      const char *extensions;
      void (*read)(O &, const char *);
    };

    template<typename O>
    const reader_row<O> *find_row(row_span<reader_row<O>> table, const std::string &ext) {
      for (const reader_row<O> &row : table)
        if (extension_in(ext, row.extensions)) return &row;
      return nullptr;
    }

    // Frames of a list joined along 'axis' into an image.
    template<typename T> void join_into(KovoList<T> &list, char axis, Kovo<T> &img) {
      if (list.size == 1) list[0].move_to(img);
      else list.get_append(axis, 0).move_to(img);
    }

    template<typename T> struct image_readers {
      static row_span<reader_row<Kovo<T>>> table() {
        static const reader_row<Kovo<T>> rows[] = {
          {"asc", [](Kovo<T> &i, const char *f) { load_ascii(i, f); }},
          {"csv|dlm|txt", [](Kovo<T> &i, const char *f) { load_dlm(i, f); }},
          {"pdf", [](Kovo<T> &i, const char *f) { load_pdf_external(i, f, 400); }},
          {"bmp", [](Kovo<T> &i, const char *f) { load_bmp(i, f); }},
          {"jpg|jpeg|jpe|jfif|jif", [](Kovo<T> &i, const char *f) { load_other(i, f); }},
          {"png", [](Kovo<T> &i, const char *f) { load_png(i, f); }},
          {"ppm|pgm|pnm|pbm|pnk", [](Kovo<T> &i, const char *f) { load_pnm(i, f); }},
          {"pfm", [](Kovo<T> &i, const char *f) { load_pfm(i, f); }},
          {"tif|tiff", [](Kovo<T> &i, const char *f) { load_other(i, f); }},
          {"exr", [](Kovo<T> &i, const char *f) { load_other(i, f); }},
          {"cr2|crw|dcr|mrw|nef|orf|pix|ptx|raf|srf", [](Kovo<T> &i, const char *f) { load_dcraw_external(i, f); }},
          {"gif", [](Kovo<T> &i, const char *f) { load_gif_external(i, f); }},
          {"heic|avif", [](Kovo<T> &i, const char *f) { load_other(i, f); }},
          {"dcm|dicom", [](Kovo<T> &i, const char *f) { load_medcon_external(i, f); }},
          {"hdr|nii", [](Kovo<T> &i, const char *f) { load_analyze(i, f); }},
          {"par|rec", [](Kovo<T> &i, const char *f) {
             KovoList<T> volumes;
             load_parrec(volumes, f);
             join_into(volumes, 'c', i);
           }},
          {"mnc", [](Kovo<T> &i, const char *f) { load_other(i, f); }},
          {"inr", [](Kovo<T> &i, const char *f) { load_inr(i, f); }},
          {"mor", [](Kovo<T> &i, const char *f) { load_morvent(i, f); }},
          {"kovo|kovoz|", [](Kovo<T> &i, const char *f) { i.load_kovo(f); }},
          {"gz", [](Kovo<T> &i, const char *f) { load_gzip_external(i, f); }},
          {video_extensions, [](Kovo<T> &i, const char *f) {
             KovoList<T> frames;
             load_ffmpeg_external(frames, f);
             join_into(frames, 'z', i);
           }},
        };
        return {rows, rows + sizeof(rows) / sizeof(rows[0])};
      }
      // Readers chosen by the sniffed type, in the order of the tests.
      static row_span<reader_row<Kovo<T>>> by_type() {
        static const reader_row<Kovo<T>> rows[] = {
          {"pnm", [](Kovo<T> &i, const char *f) { load_pnm(i, f); }},
          {"pfm", [](Kovo<T> &i, const char *f) { load_pfm(i, f); }},
          {"bmp", [](Kovo<T> &i, const char *f) { load_bmp(i, f); }},
          {"inr", [](Kovo<T> &i, const char *f) { load_inr(i, f); }},
          {"jpg", [](Kovo<T> &i, const char *f) { load_other(i, f); }},
          {"mor", [](Kovo<T> &i, const char *f) { load_morvent(i, f); }},
          {"png", [](Kovo<T> &i, const char *f) { load_png(i, f); }},
          {"tif", [](Kovo<T> &i, const char *f) { load_other(i, f); }},
          {"gif", [](Kovo<T> &i, const char *f) { load_gif_external(i, f); }},
          {"dcm", [](Kovo<T> &i, const char *f) { load_medcon_external(i, f); }},
        };
        return {rows, rows + sizeof(rows) / sizeof(rows[0])};
      }
    };

    template<typename T> struct list_readers {
      static row_span<reader_row<KovoList<T>>> table() {
        static const reader_row<KovoList<T>> rows[] = {
          {"tif|tiff", [](KovoList<T> &l, const char *f) { KovoList<T> t; load_tiff(t, f, 0, 4294967295U, 1); t.move_to(l); }},
          {"gif", [](KovoList<T> &l, const char *f) { KovoList<T> t; load_gif_external(t, f); t.move_to(l); }},
          {"kovo|kovoz|", [](KovoList<T> &l, const char *f) { KovoList<T> t; t.load_kovo(f); t.move_to(l); }},
          // The PAR/REC reader appends its volumes to the list.
          {"rec|par", [](KovoList<T> &l, const char *f) { KovoList<T> t; load_parrec(t, f); t.move_to(l, ~0U); }},
          {video_extensions, [](KovoList<T> &l, const char *f) { KovoList<T> t; load_ffmpeg_external(t, f); t.move_to(l); }},
          {"gz", [](KovoList<T> &l, const char *f) { KovoList<T> t; load_gzip_external(t, f); t.move_to(l); }},
        };
        return {rows, rows + sizeof(rows) / sizeof(rows[0])};
      }
      static row_span<reader_row<KovoList<T>>> by_type() {
        static const reader_row<KovoList<T>> rows[] = {
          {"gif", [](KovoList<T> &l, const char *f) { KovoList<T> t; load_gif_external(t, f); t.move_to(l); }},
          {"tif", [](KovoList<T> &l, const char *f) { KovoList<T> t; load_tiff(t, f, 0, 4294967295U, 1); t.move_to(l); }},
        };
        return {rows, rows + sizeof(rows) / sizeof(rows[0])};
      }
    };

    // Reads a downloaded copy of a web address with 'load' and removes it.
    template<typename O, typename F> O &load_downloaded(O &obj, const char *url, F load) {
      char local[256] = {0};
      load_network(url, local, 0);
      try {
        load(obj, local);
      } catch (...) {
        std::remove(local);
        throw;
      }
      std::remove(local);
      return obj;
    }

  } // namespace

  // ---- Content sniffing ---------------------------------------------------

  const char *ftype(std::FILE *file, const char *filename) {
    if (!file && !filename) throw KovoArgumentException("kovo::ftype(): Specified filename is (null).");
    quiet_mode quiet;
    // The first 512 bytes (zeros past the end of the file).
    Kovo<char> header;
    try {
      load_raw(header, file, filename, 512, 1, 1, 1, 0);
    } catch (KovoIOException &) {
      return nullptr;
    }
    const unsigned char *const h = reinterpret_cast<const unsigned char *>(header.data);
    const std::size_t h_size = 512;
    auto starts = [&h](std::size_t at, const char *text) {
      return std::memcmp(h + at, text, std::strlen(text)) == 0;
    };
    if (starts(0, "OFF\n")) return "off";
    if (starts(0, "#INRIMAGE")) return "inr";
    if (starts(0, "MORVENT")) return "mor";
    if (starts(128, "DICM")) return "dcm";
    if (h[0] == 'B' && h[1] == 'M') return "bmp";
    if (starts(0, "GIF8") && (h[4] == '7' || h[4] == '9') && h[5] == 'a') return "gif";
    if ((h[0] == 'I' && h[1] == 'I') || (h[0] == 'M' && h[1] == 'M')) return "tif";
    if (starts(0, "\x89PNG\r\n\x1a\n")) return "png";
    if (h[0] == 0xFF && h[1] == 0xD8 && h[2] == 0xFF) return "jpg";
    // The first line that is not a comment decides (runs of line feeds
    // count as one cut; bytes past the end of the file are 0).
    std::size_t i = 0;
    while (i < h_size) {
      while (i < h_size && h[i] == '\n') ++i;
      if (i == h_size) break;
      std::size_t j = i;
      while (j < h_size && h[j] != '\n') ++j;
      if (h[i] != '#') {
        if (j - i == 2 && h[i] == 'P') {
          if (h[i + 1] == 'f' || h[i + 1] == 'F') return "pfm";
          if (h[i + 1] >= '1' && h[i + 1] <= '9') return "pnm";
        }
        return nullptr;
      }
      i = j;
    }
    return nullptr;
  }

  // ---- Image dispatch -----------------------------------------------------

  template<typename T> Kovo<T> &load_image(Kovo<T> &img, const char *filename) {
    if (!filename) throw_image<KovoArgumentException>(img, "load(): Specified filename is (null).");
    if (is_web_address(filename))
      return load_downloaded(img, filename, [](Kovo<T> &i, const char *f) { load_image(i, f); });

    const std::string ext = file_extension(filename);
    quiet_mode quiet;
    if (const reader_row<Kovo<T>> *row = find_row(image_readers<T>::table(), ext)) {
      try {
        Kovo<T> res;
        row->read(res, filename);
        res.move_to(img);
        return img;
      } catch (KovoIOException &) {
        // Not this format after all: recognise the file by content.
      }
    }

    std::FILE *f = std::fopen(filename, "rb");
    if (!f) {
      quiet.restore();
      throw_image<KovoIOException>(img, "load(): Failed to open file '%s'.", filename);
    }
    const char *type = nullptr;
    try {
      type = ftype(f, filename);
    } catch (...) {
      std::fclose(f);
      throw;
    }
    std::fclose(f);
    if (type) {
      const std::string t(type);
      for (const reader_row<Kovo<T>> &row : image_readers<T>::by_type()) {
        if (t != row.extensions) continue;
        try {
          Kovo<T> res;
          row.read(res, filename);
          res.move_to(img);
          return img;
        } catch (KovoIOException &) {
        }
        break;
      }
    }
    Kovo<T> res;
    try {
      load_other(res, filename);
    } catch (KovoIOException &) {
      quiet.restore();
      throw_image<KovoIOException>(img, "load(): Failed to recognize format of file '%s'.", filename);
    }
    res.move_to(img);
    return img;
  }

  // ---- List dispatch ------------------------------------------------------

  template<typename T> KovoList<T> &load_list(KovoList<T> &list, const char *filename) {
    if (!filename) throw_list<KovoArgumentException>(list, "load(): Specified filename is (null).");
    if (is_web_address(filename))
      return load_downloaded(list, filename, [](KovoList<T> &l, const char *f) { load_list(l, f); });

    const bool stdio = is_stdio_name(filename);
    const std::string ext = file_extension(filename);
    quiet_mode quiet;
    if (const reader_row<KovoList<T>> *row = find_row(list_readers<T>::table(), ext)) {
      try {
        row->read(list, filename);
        return list;
      } catch (KovoIOException &) {
      }
    }

    if (!stdio) {
      std::FILE *f = std::fopen(filename, "rb");
      if (!f) {
        quiet.restore();
        throw_list<KovoIOException>(list, "load(): Failed to open file '%s'.", filename);
      }
      const char *type = nullptr;
      try {
        type = ftype(f, filename);
      } catch (...) {
        std::fclose(f);
        throw;
      }
      std::fclose(f);
      if (type) {
        const std::string t(type);
        for (const reader_row<KovoList<T>> &row : list_readers<T>::by_type()) {
          if (t != row.extensions) continue;
          try {
            row.read(list, filename);
            return list;
          } catch (KovoIOException &) {
          }
          break;
        }
      }
    }

    // A single image.
    Kovo<T> single;
    try {
      load_image(single, filename);
    } catch (KovoIOException &) {
      quiet.restore();
      throw_list<KovoIOException>(list, "load(): Failed to recognize format of file '%s'.", filename);
    }
    list.assign(1);
    single.move_to(list[0]);
    return list;
  }

  // ---- TIFF without a TIFF library ----------------------------------------

  template<typename T> KovoList<T> &load_tiff(KovoList<T> &list, const char *filename, unsigned int first_frame,
                                              unsigned int last_frame, unsigned int step_frame) {
    const unsigned int lo = first_frame < last_frame ? first_frame : last_frame;
    const unsigned int hi = first_frame < last_frame ? last_frame : first_frame;
    if (step_frame > 1 || lo != 0 || hi != 4294967295U)
      throw_list<KovoArgumentException>(list,
        "load_tiff(): Unable to load sub-images from file '%s' unless libtiff is enabled.",
        filename ? filename : "(null)");
    Kovo<T> img;
    load_tiff(img, filename);
    list.assign(1);
    img.move_to(list[0]);
    return list;
  }

  template<typename T> Kovo<T> &load_tiff(Kovo<T> &img, const char *filename) {
    if (!filename) throw_image<KovoArgumentException>(img, "load_tiff(): Specified filename is (null).");
    return load_other(img, filename);
  }

#define KOVO_IO_LOAD(T) \
  template Kovo<T> &load_image(Kovo<T> &, const char *); \
  template KovoList<T> &load_list(KovoList<T> &, const char *); \
  template KovoList<T> &load_tiff(KovoList<T> &, const char *, unsigned int, unsigned int, unsigned int); \
  template Kovo<T> &load_tiff(Kovo<T> &, const char *);
  KOVO_IO_INSTANTIATE(KOVO_IO_LOAD)
#undef KOVO_IO_LOAD

} // namespace kovo
} // namespace kovo_library
