// The generic reader and writer for formats without a native reader or
// writer (ImageMagick, then GraphicsMagick, then the container format), and
// the GIF readers built on them. The readers try their stages quietly (the
// exception mode is 0 meanwhile) and report one final error. Every file
// exchanged with a converter lives in a private folder removed after the
// call; a written target replaces the old one only once it is complete.
#include <sys/stat.h>

#include <cmath>
#include <cstring>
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
    // back. A multi-image input gives its first image.
    template<typename T> void load_magick_png(Kovo<T> &img, const char *filename, const std::string &source,
                                              magick tool) {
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
      argv.insert(argv.end(), { program_file(source.c_str()), "-quality", "11", out });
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

    // The image, saved as PNG, converted into the output by ImageMagick or
    // GraphicsMagick (the target's extension chooses the format).
    template<typename T> void save_magick(const Kovo<T> &img, const char *filename, unsigned int quality, magick tool,
                                          const std::string &png, converted_output &out) {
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

    // Reads the numbers of a comment line "<key> n n n n" (or, for the media
    // comment, "<key> name w h"): the width and height in points, 0 when
    // the line gives none.
    void declared_box(const char *line, double &width, double &height) {
      double v[4];
      width = height = 0;
      static const char *const boxes[] = { "%%BoundingBox:", "%%HiResBoundingBox:", "%%PageBoundingBox:" };
      for (const char *key : boxes)
        if (!std::strncmp(line, key, std::strlen(key)) &&
            std::sscanf(line + std::strlen(key), "%lf %lf %lf %lf", v, v + 1, v + 2, v + 3) == 4) {
          width = v[2] - v[0];
          height = v[3] - v[1];
        }
      if (!std::strncmp(line, "%%DocumentMedia:", 16) && std::sscanf(line + 16, "%*s %lf %lf", v, v + 1) == 2) {
        width = v[0];
        height = v[1];
      }
      if (!(width > 0 && height > 0 && std::isfinite(width * height))) width = height = 0;
    }

    // The largest page that the comments of a PostScript file declare, in
    // points; false when the file is no PostScript (nor an EPS with a
    // binary header) or declares no page. The converters render a page of
    // that size at 72 dots per inch, a point a pixel.
    bool postscript_page(const std::string &source, double &width, double &height) {
      std::FILE *const f = std::fopen(source.c_str(), "rb");
      if (!f) return false;
      char line[4096];
      const std::size_t n = std::fread(line, 1, 4, f);
      const bool postscript = (n >= 2 && line[0] == '%' && line[1] == '!') ||
                              (n == 4 && !std::memcmp(line, "\xC5\xD0\xD3\xC6", 4));
      width = height = 0;
      if (postscript) {
        std::rewind(f);
        while (std::fgets(line, sizeof(line), f)) {
          // A carriage return ends a line as well.
          for (char *p = line; p; p = std::strchr(p, '\r')) {
            if (*p == '\r') ++p;
            double w, h;
            declared_box(p, w, h);
            if (w * h > width * height) { width = w; height = h; }
          }
        }
      }
      std::fclose(f);
      return width > 0;
    }

    // Width and height of the (first) image of a file as GraphicsMagick or
    // ImageMagick's identify read them from its header, without decoding
    // it; false when neither can tell.
    bool declared_size(const std::string &source, double &width, double &height) {
      exchange_folder exchange;
      const std::string answer = exchange.file("size.txt");
      const std::vector<std::string> asks[] = {
        { graphicsmagick_path(), "identify", "-ping", "-format", "%w %h\n", program_file(source.c_str()) },
        { "identify", "-ping", "-format", "%w %h\n", program_file(source.c_str()) },
      };
      for (const std::vector<std::string> &argv : asks) {
        if (run_silent(argv, answer.c_str()) != 0) continue;
        std::FILE *const f = std::fopen(answer.c_str(), "rb");
        if (!f) continue;
        const bool read = std::fscanf(f, "%lf %lf", &width, &height) == 2;
        std::fclose(f);
        if (read && width > 0 && height > 0 && std::isfinite(width * height)) return true;
      }
      return false;
    }

  } // namespace

  template<typename T> Kovo<T> &load_other(Kovo<T> &img, const char *filename) {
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
    // A page past the budget is refused before a converter renders any of it.
    double width = 0, height = 0;
    if (postscript_page(source, width, height) && std::ceil(width) * std::ceil(height) > converter_pixel_budget) {
      quiet.restore();
      throw_image<budget_refusal>(img, "load_other(): Page of file '%s' (%gx%g points) exceeds the limit of %.0f "
                                       "pixels.", filename, width, height, converter_pixel_budget);
    }
    for (const magick tool : { magick::image, magick::graphics }) {
      try {
        load_magick_png(img, filename, source, tool);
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
    // The converters refuse an image past their budget: say so.
    const bool too_large = readable && declared_size(source, width, height) && width * height > converter_pixel_budget;
    quiet.restore();
    if (too_large)
      throw_image<budget_refusal>(img, "load_other(): Image of file '%s' (%gx%g pixels) exceeds the limit of %.0f "
                                       "pixels.", filename, width, height, converter_pixel_budget);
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
    // The exchange files serve both converters. A failure to make them
    // counts as a failed attempt; an output that cannot be made beside the
    // target fails with its own reason.
    std::unique_ptr<exchange_folder> exchange;
    std::string png;
    {
      quiet_mode quiet;
      try {
        exchange.reset(new exchange_folder());
        png = exchange->file("image.png");
        save_png(img, png.c_str());
      } catch (KovoException &) {
        exchange.reset();
      }
    }
    int reason = 0;
    if (exchange) {
      converted_output out(filename, *exchange);
      quiet_mode quiet;
      for (const magick tool : { magick::image, magick::graphics }) {
        try {
          save_magick(img, filename, quality, tool, png, out);
          return img;
        } catch (KovoException &) {
        }
      }
      reason = out.failure();
    }
    throw_image<KovoIOException>(img, "save_other(): Failed to save file '%s'. Format is not natively supported, "
                                      "and no external commands succeeded.%s", filename, system_reason(reason).c_str());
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
  template const Kovo<T> &save_other(const Kovo<T> &, const char *, unsigned int); \
  template KovoList<T> &load_gif_frames(KovoList<T> &, const char *, bool); \
  template KovoList<T> &load_gif_external(KovoList<T> &, const char *); \
  template Kovo<T> &load_gif_external(Kovo<T> &, const char *);
  KOVO_IO_INSTANTIATE(KOVO_IO_OTHER)
#undef KOVO_IO_OTHER

} // namespace kovo
} // namespace kovo_library
