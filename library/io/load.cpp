// Load dispatch: reading an image or an image list from a file in any
// supported format, chosen by the name's extension, then by the file's
// first bytes (kovo::ftype), then by the generic reader; the tables of
// readers are derived from the format list (library/io/format_list.h).
// Web addresses are downloaded first. Failed attempts are quiet: the
// exception mode is 0 while readers are tried and is given back on every
// exit.
#include <sys/stat.h>

#include <cstdio>

#include "library/io/format_table.h"
#include "library/io/io_internal.h"
#include "library/io/other_formats.h"

namespace kovo_library {
namespace kovo {

  using namespace io_detail;

  namespace {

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
    // as in "kovo|kovoz|", matches names without extension), the type that
    // kovo::ftype() gives for the format's files (or null), and the reader
    // (or null), named as in the format list.
    template<typename O> struct reader_row {
      const char *extensions;
      const char *sniffed;
      const char *name;
      void (*read)(O &, const char *);
    };

    template<typename O>
    const reader_row<O> *find_row(row_span<reader_row<O>> table, const std::string &ext) {
      for (const reader_row<O> &row : table)
        if (row.read && extension_in(ext, row.extensions)) return &row;
      return nullptr;
    }

    // The row of the format that kovo::ftype() called 'type'.
    template<typename O>
    const reader_row<O> *find_sniffed(row_span<reader_row<O>> table, const std::string &type) {
      for (const reader_row<O> &row : table)
        if (row.read && row.sniffed && type == row.sniffed) return &row;
      return nullptr;
    }

    // Frames of a list joined along 'axis' into an image.
    template<typename T> void join_into(KovoList<T> &list, char axis, Kovo<T> &img) {
      if (list.size == 1) list[0].move_to(img);
      else list.get_append(axis, 0).move_to(img);
    }

    // The readers of an image that the format list names.
    template<typename T> struct image_reader {
      typedef void (*reader)(Kovo<T> &, const char *);
      static constexpr reader none = nullptr;
      static void ascii(Kovo<T> &i, const char *f) { load_ascii(i, f); }
      static void dlm(Kovo<T> &i, const char *f) { load_dlm(i, f); }
      static void pdf(Kovo<T> &i, const char *f) { load_pdf_external(i, f, 400); }
      static void bmp(Kovo<T> &i, const char *f) { load_bmp(i, f); }
      static void other(Kovo<T> &i, const char *f) { load_other(i, f); }
      static void png(Kovo<T> &i, const char *f) { load_png(i, f); }
      static void pnm(Kovo<T> &i, const char *f) { load_pnm(i, f); }
      static void pfm(Kovo<T> &i, const char *f) { load_pfm(i, f); }
      static void dcraw(Kovo<T> &i, const char *f) { load_dcraw_external(i, f); }
      static void gif(Kovo<T> &i, const char *f) { load_gif_external(i, f); }
      static void medcon(Kovo<T> &i, const char *f) { load_medcon_external(i, f); }
      static void analyze(Kovo<T> &i, const char *f) { load_analyze(i, f); }
      static void parrec(Kovo<T> &i, const char *f) {
        KovoList<T> volumes;
        load_parrec(volumes, f);
        join_into(volumes, 'c', i);
      }
      static void inr(Kovo<T> &i, const char *f) { load_inr(i, f); }
      static void morvent(Kovo<T> &i, const char *f) { load_morvent(i, f); }
      static void kovo(Kovo<T> &i, const char *f) { i.load_kovo(f); }
      static void gzip(Kovo<T> &i, const char *f) { load_gzip_external(i, f); }
      static void ffmpeg(Kovo<T> &i, const char *f) {
        KovoList<T> frames;
        load_ffmpeg_external(frames, f);
        join_into(frames, 'z', i);
      }
    };

    // The readers of a list that the format list names.
    template<typename T> struct list_reader {
      typedef void (*reader)(KovoList<T> &, const char *);
      static constexpr reader none = nullptr;
      static void tiff(KovoList<T> &l, const char *f) { KovoList<T> t; load_tiff(t, f, 0, 4294967295U, 1); t.move_to(l); }
      static void gif(KovoList<T> &l, const char *f) { KovoList<T> t; load_gif_external(t, f); t.move_to(l); }
      static void kovo(KovoList<T> &l, const char *f) { KovoList<T> t; t.load_kovo(f); t.move_to(l); }
      // The PAR/REC reader appends its volumes to the list.
      static void parrec(KovoList<T> &l, const char *f) { KovoList<T> t; load_parrec(t, f); t.move_to(l, ~0U); }
      static void ffmpeg(KovoList<T> &l, const char *f) { KovoList<T> t; load_ffmpeg_external(t, f); t.move_to(l); }
      static void gzip(KovoList<T> &l, const char *f) { KovoList<T> t; load_gzip_external(t, f); t.move_to(l); }
    };

    // The readers of the format list, by extension and by sniffed type.
    template<typename T> struct image_readers {
      static row_span<reader_row<Kovo<T>>> table() {
        static const reader_row<Kovo<T>> rows[] = {
#define KOVO_FORMAT(extensions, sniffed, image, list, image_writer, list_writer, output) \
          {extensions, sniffed, #image, image_reader<T>::image},
#include "library/io/format_list.h"
#undef KOVO_FORMAT
        };
        return {rows, rows + sizeof(rows) / sizeof(rows[0])};
      }
    };

    template<typename T> struct list_readers {
      static row_span<reader_row<KovoList<T>>> table() {
        static const reader_row<KovoList<T>> rows[] = {
#define KOVO_FORMAT(extensions, sniffed, image, list, image_writer, list_writer, output) \
          {extensions, sniffed, #list, list_reader<T>::list},
#include "library/io/format_list.h"
#undef KOVO_FORMAT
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
      } catch (budget_refusal &e) {
        pass_on(e, quiet);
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
      if (const reader_row<Kovo<T>> *row = find_sniffed(image_readers<T>::table(), type)) {
        try {
          Kovo<T> res;
          row->read(res, filename);
          res.move_to(img);
          return img;
        } catch (budget_refusal &e) {
          pass_on(e, quiet);
        } catch (KovoIOException &) {
        }
      }
    }
    Kovo<T> res;
    try {
      load_other(res, filename);
    } catch (budget_refusal &e) {
      pass_on(e, quiet);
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
        if (const reader_row<KovoList<T>> *row = find_sniffed(list_readers<T>::table(), type)) {
          try {
            row->read(list, filename);
            return list;
          } catch (KovoIOException &) {
          }
        }
      }
    }

    // A single image.
    Kovo<T> single;
    try {
      load_image(single, filename);
    } catch (budget_refusal &e) {
      pass_on(e, quiet);
    } catch (KovoIOException &) {
      quiet.restore();
      throw_list<KovoIOException>(list, "load(): Failed to recognize format of file '%s'.", filename);
    }
    list.assign(1);
    single.move_to(list[0]);
    return list;
  }

  // ---- The choices of the tables -------------------------------------------

  const char *format_reader_choice(bool list, bool sniffed, const char *key) {
    const std::string k(key ? key : "");
    if (list) {
      const row_span<reader_row<KovoList<float>>> table = list_readers<float>::table();
      const reader_row<KovoList<float>> *const row = sniffed ? find_sniffed(table, k) : find_row(table, k);
      return row ? row->name : nullptr;
    }
    const row_span<reader_row<Kovo<float>>> table = image_readers<float>::table();
    const reader_row<Kovo<float>> *const row = sniffed ? find_sniffed(table, k) : find_row(table, k);
    return row ? row->name : nullptr;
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
