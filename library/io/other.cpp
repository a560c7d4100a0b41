// The generic reader and writer for formats without a native reader or
// writer, and the GIF readers built on them. The generic reader tries its
// stages quietly (the exception mode is 0 meanwhile) and reports one final
// error; the stages that run outside programs come with the converters.
#include "library/io/io_internal.h"
#include "library/io/other_formats.h"

namespace kovo_library {
namespace kovo {

  using namespace io_detail;

  template<typename T> Kovo<T> &load_other(Kovo<T> &img, const char *filename) {
    if (!filename) throw_image<KovoArgumentException>(img, "load_other(): Specified filename is (null).");
    quiet_mode quiet;
    try {
      // No Magick++ in this system.
      throw_image<KovoIOException>(img, "load_magick(): Unable to load file '%s' unless libMagick++ is enabled.",
                                   filename);
    } catch (KovoException &) {
    }
    try {
      Kovo<T> res;
      res.load_kovo(filename);
      res.move_to(img);
      return img;
    } catch (KovoException &) {
    }
    bool readable = false;
    try {
      kovo::fclose(kovo::fopen(filename, "rb"));
      readable = true;
    } catch (KovoException &) {
    }
    quiet.restore();
    if (!readable) throw_image<KovoIOException>(img, "load_other(): Failed to open file '%s'.", filename);
    throw_image<KovoIOException>(img, "load_other(): Failed to recognize format of file '%s'.", filename);
  }

  template<typename T> const Kovo<T> &save_other(const Kovo<T> &img, const char *filename, unsigned int) {
    if (!filename) throw_image<KovoArgumentException>(img, "save_other(): Specified filename is (null).");
    if (img.is_empty()) { fempty(filename); return img; }
    if (img.depth > 1)
      warn_image(img, "save_other(): Instance is volumetric, only the first slice will be saved in file '%s'.", filename);
    {
      quiet_mode quiet;
      try {
        throw_image<KovoIOException>(img, "save_magick(): Unable to save file '%s' unless libMagick++ is enabled.",
                                     filename);
      } catch (KovoException &) {
      }
    }
    throw_image<KovoIOException>(img,
      "save_other(): Failed to save file '%s'. Format is not natively supported, and no external commands succeeded.",
      filename);
  }

  template<typename T> KovoList<T> &load_gif_external(KovoList<T> &list, const char *filename) {
    if (!filename) throw_list<KovoArgumentException>(list, "load_gif_external(): Specified filename is (null).");
    kovo::fclose(kovo::fopen(filename, "rb"));
    // Without a converter that splits the frames, the file is one image.
    KovoList<T> frames;
    try {
      Kovo<T> single;
      load_other(single, filename);
      frames.assign(1);
      single.move_to(frames[0]);
    } catch (KovoException &) {
    }
    if (!frames.size) throw_list<KovoIOException>(list, "load_gif_external(): Failed to open file '%s'.", filename);
    frames.move_to(list);
    return list;
  }

  template<typename T> Kovo<T> &load_gif_external(Kovo<T> &img, const char *filename) {
    if (!filename) throw_image<KovoArgumentException>(img, "load_gif_external(): Specified filename is (null).");
    KovoList<T> frames;
    load_gif_external(frames, filename);
    if (frames.size == 1) frames[0].move_to(img);
    else frames.get_append('z', 0).move_to(img);
    return img;
  }

#define KOVO_IO_OTHER(T) \
  template Kovo<T> &load_other(Kovo<T> &, const char *); \
  template const Kovo<T> &save_other(const Kovo<T> &, const char *, unsigned int); \
  template KovoList<T> &load_gif_external(KovoList<T> &, const char *); \
  template Kovo<T> &load_gif_external(Kovo<T> &, const char *);
  KOVO_IO_INSTANTIATE(KOVO_IO_OTHER)
#undef KOVO_IO_OTHER

} // namespace kovo
} // namespace kovo_library
