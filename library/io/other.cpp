// The generic reader and writer for formats without a native reader or
// writer (ImageMagick, then GraphicsMagick, then the container format), and
// the GIF readers built on them. The readers try their stages quietly (the
// exception mode is 0 meanwhile) and report one final error. Every file
// exchanged with a converter lives in a private folder removed after the
// call; a written target replaces the old one only once it is complete.
#include <sys/stat.h>

#include <memory>

#include "library/io/external.h"
#include "library/io/io_internal.h"
#include "library/io/other_formats.h"

namespace kovo_library {
namespace kovo {

  using namespace io_detail;

  namespace {

    enum class magick { image, graphics };

    // Copies what is left of a stream into a new file.
    void copy_stream(std::FILE *in, const std::string &target) {
      output_file out(target.c_str(), "wb");
      char buffer[65536];
      std::size_t n;
      while ((n = std::fread(buffer, 1, sizeof(buffer), in)) > 0)
        if (std::fwrite(buffer, 1, n, out.stream()) != n) break;
      out.commit();
    }

    // One image converted to PNG by ImageMagick or GraphicsMagick and read
    // back (with 16-bit samples when 'wide', else with the depth that the
    // converter chooses). A multi-image input gives its first image.
    template<typename T> void load_magick_png(Kovo<T> &img, const char *filename, const std::string &source,
                                              magick tool, bool wide) {
      require_input(source.c_str());
      exchange_folder exchange;
      const std::string out = exchange.file("image.png");
      std::vector<std::string> argv;
      if (tool == magick::image) {
        argv.push_back(imagemagick_path());
        if (same_text(file_extension(filename).c_str(), "pdf")) argv.insert(argv.end(), { "-density", "400x400" });
      } else
        argv = { graphicsmagick_path(), "convert" };
      // The exchange file is read once: light compression (zlib level 1,
      // "sub" filter) costs far less to write and to read.
      argv.push_back(program_file(source.c_str()));
      if (wide) argv.insert(argv.end(), { "-depth", "16", "-define", "png:bit-depth=16" });
      argv.insert(argv.end(), { "-quality", "11", out });
      const bool ran = run_silent(argv) == 0;
      std::string written = out;
      if (ran && !has_content(written)) written = exchange.file("image-0.png"); // several images
      if (!ran || !has_content(written)) {
        if (tool == magick::image)
          throw_image<KovoIOException>(
            img, "load_imagemagick_external(): Failed to load file '%s' with external command 'magick/convert'.",
            filename);
        throw_image<KovoIOException>(
          img, "load_graphicsmagick_external(): Failed to load file '%s' with external command 'gm'.", filename);
      }
      Kovo<T> res;
      load_png(res, written.c_str());
      res.move_to(img);
    }

    // The image saved as PNG and converted into the target by ImageMagick
    // or GraphicsMagick (the target's extension chooses the format).
    template<typename T> void save_magick(const Kovo<T> &img, const char *filename, unsigned int quality, magick tool) {
      exchange_folder exchange;
      const std::string png = exchange.file("image.png");
      save_png(img, png.c_str());
      converted_output out(filename, exchange);
      std::vector<std::string> argv;
      if (tool == magick::image) argv = { imagemagick_path() };
      else argv = { graphicsmagick_path(), "convert" };
      argv.insert(argv.end(), { "-quality", std::to_string(quality), png, out.argument() });
      if (run_silent(argv) == 0 && out.commit()) return;
      if (tool == magick::image)
        throw_image<KovoIOException>(
          img, "save_imagemagick_external(): Failed to save file '%s' with external command 'magick/convert'.",
          filename);
      throw_image<KovoIOException>(img, "save_graphicsmagick_external(): Failed to save file '%s' with external "
                                        "command 'gm'.", filename);
    }

  } // namespace

  // The generic reader's stages; 'wide' asks the converters for 16-bit samples.
  template<typename T> Kovo<T> &load_other_as(Kovo<T> &img, const char *filename, bool wide);

  template<typename T> Kovo<T> &load_other(Kovo<T> &img, const char *filename) {
    return load_other_as(img, filename, false);
  }

  template<typename T> Kovo<T> &load_other_wide(Kovo<T> &img, const char *filename) {
    return load_other_as(img, filename, true);
  }

  template<typename T> Kovo<T> &load_other_as(Kovo<T> &img, const char *filename, bool wide) {
    if (!filename) throw_image<KovoArgumentException>(img, "load_other(): Specified filename is (null).");
    quiet_mode quiet;
    try {
      // No Magick++ in this system.
      throw_image<KovoIOException>(img, "load_magick(): Unable to load file '%s' unless libMagick++ is enabled.",
                                   filename);
    } catch (KovoException &) {
    }
    // Standard input is read once, into a file that every stage can read.
    std::unique_ptr<exchange_folder> copy;
    std::string source = filename;
    if (is_stdio_name(filename)) {
      try {
        copy.reset(new exchange_folder());
        source = copy->file("input." + file_extension(filename));
        copy_stream(stdin, source);
      } catch (KovoException &) {
      }
    }
    for (const magick tool : { magick::image, magick::graphics }) {
      try {
        load_magick_png(img, filename, source, tool, wide);
        return img;
      } catch (KovoException &) {
      }
    }
    try {
      Kovo<T> res;
      res.load_kovo(source.c_str());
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

  template<typename T> const Kovo<T> &save_other(const Kovo<T> &img, const char *filename, unsigned int quality) {
    if (!filename) throw_image<KovoArgumentException>(img, "save_other(): Specified filename is (null).");
    if (img.is_empty()) { fempty(filename); return img; }
    // Refused as the native writers refuse it, before any converter runs.
    require_writable_target(filename, "wb");
    if (img.depth > 1)
      warn_image(img, "save_other(): File '%s', saving a volumetric image with an external call to ImageMagick or "
                      "GraphicsMagick only writes the first image slice.", filename);
    bool saved = false;
    {
      quiet_mode quiet;
      for (const magick tool : { magick::image, magick::graphics }) {
        try {
          save_magick(img, filename, quality, tool);
          saved = true;
          break;
        } catch (KovoException &) {
        }
      }
    }
    if (!saved)
      throw_image<KovoIOException>(img, "save_other(): Failed to save file '%s'. Format is not natively supported, "
                                        "and no external commands succeeded.", filename);
    return img;
  }

  template<typename T> KovoList<T> &load_gif_frames(KovoList<T> &list, const char *filename, bool use_graphicsmagick) {
    exchange_folder exchange;
    const std::string base = exchange.file("frame");
    if (use_graphicsmagick)
      // GraphicsMagick writes every frame only with +adjoin and a number in
      // the name, whose last extension is then the number: the format is named.
      run_silent({ graphicsmagick_path(), "convert", program_file(filename), "+adjoin", "png:" + base + ".png.%d" });
    else
      run_silent({ imagemagick_path(), "-coalesce", program_file(filename), base + ".png" });
    quiet_mode quiet;
    KovoList<T> frames;
    auto read_frame = [&frames](const std::string &name) {
      try {
        Kovo<T> frame;
        load_png(frame, name.c_str());
        frames.insert(1, ~0U);
        frame.move_to(frames[frames.size - 1]);
        return true;
      } catch (KovoException &) {
        return false;
      }
    };
    if (!read_frame(base + ".png"))
      for (unsigned int i = 0;; ++i) {
        const std::string name = use_graphicsmagick ? base + ".png." + std::to_string(i)
                                                    : base + "-" + std::to_string(i) + ".png";
        if (!read_frame(name)) break;
      }
    frames.move_to(list);
    return list;
  }

  template<typename T> KovoList<T> &load_gif_external(KovoList<T> &list, const char *filename) {
    if (!filename) throw_list<KovoArgumentException>(list, "load_gif_external(): Specified filename is (null).");
    require_input(filename);
    KovoList<T> frames;
    load_gif_frames(frames, filename, false);
    if (!frames.size) load_gif_frames(frames, filename, true);
    if (!frames.size) {
      try {
        Kovo<T> single;
        load_other(single, filename);
        frames.assign(1);
        single.move_to(frames[0]);
      } catch (KovoException &) {
      }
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
  template Kovo<T> &load_other_wide(Kovo<T> &, const char *); \
  template const Kovo<T> &save_other(const Kovo<T> &, const char *, unsigned int); \
  template KovoList<T> &load_gif_frames(KovoList<T> &, const char *, bool); \
  template KovoList<T> &load_gif_external(KovoList<T> &, const char *); \
  template Kovo<T> &load_gif_external(Kovo<T> &, const char *);
  KOVO_IO_INSTANTIATE(KOVO_IO_OTHER)
#undef KOVO_IO_OTHER

} // namespace kovo
} // namespace kovo_library
