// The output command (shortcut o): writes the selected images to a file
// whose format comes from the extension or from a format prefix, with the
// options of each format (pixel type, TIFF compression and pages, animated
// GIF, JPEG quality, MINC header, YUV chroma subsampling, video frame rate),
// through a custom "output_" command when one exists for the extension, or
// else through the library's writers. It never changes the images.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <type_traits>
#include <unistd.h>

#include "interpreter/commands/forms.h"
#include "interpreter/commands/input.h"
#include "interpreter/commands/output.h"
#include "interpreter/loop_internal.h"
#include "library/core/output_file.h"
#include "library/io/external.h"
#include "library/io/io.h"
#include "library/io/other_formats.h"

extern char **environ;

namespace vamo_lang {

void link_output_commands() {}

namespace {

using namespace iocmd;
using kovo_library::KovoException;
using kovo_library::KovoIOException;

std::string output_lower(std::string s) {
  for (char &c : s)
    if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
  return s;
}

bool is_alnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

bool only_type_chars(const std::string &s) {
  if (s.empty()) return false;
  for (char c : s)
    if (!((c >= 'a' && c <= 'z') || c == '6' || c == '4')) return false;
  return true;
}

bool can_open(const std::string &s) {
  if (std::FILE *const f = std::fopen(s.c_str(), "rb")) {
    std::fclose(f);
    return true;
  }
  return false;
}

// ---- Pixel types ----

template<typename T> struct type_tag { typedef T type; };

enum class pixel { is_bool, uchar, schar, ushort, sshort, uint, sint, uint64, int64, real, real64 };

bool find_type(const std::string &name, pixel &p) {
  static const struct {
    const char *name;
    pixel type;
  } table[] = { { "bool", pixel::is_bool }, { "uchar", pixel::uchar },   { "char", pixel::schar },
                { "ushort", pixel::ushort }, { "short", pixel::sshort }, { "uint", pixel::uint },
                { "int", pixel::sint },      { "uint64", pixel::uint64 }, { "int64", pixel::int64 },
                { "float", pixel::real },    { "double", pixel::real64 } };
  for (const auto &row : table)
    if (name == row.name) {
      p = row.type;
      return true;
    }
  return false;
}

template<typename F> void with_type(pixel p, F &&f) {
  switch (p) {
  case pixel::is_bool: f(type_tag<bool>()); break;
  case pixel::uchar: f(type_tag<unsigned char>()); break;
  case pixel::schar: f(type_tag<char>()); break;
  case pixel::ushort: f(type_tag<unsigned short>()); break;
  case pixel::sshort: f(type_tag<short>()); break;
  case pixel::uint: f(type_tag<unsigned int>()); break;
  case pixel::sint: f(type_tag<int>()); break;
  case pixel::uint64: f(type_tag<kovo_library::kovo_uint64>()); break;
  case pixel::int64: f(type_tag<kovo_library::kovo_int64>()); break;
  case pixel::real: f(type_tag<float>()); break;
  case pixel::real64: f(type_tag<double>()); break;
  }
}

// The list converted to T (the float views themselves for float).
template<typename T, typename F> void with_converted(const KovoList<float> &views, F &&f) {
  if constexpr (std::is_same<T, float>::value) f(views);
  else f(kovo::convert_list<T>(views));
}

// One image converted to T.
template<typename T, typename F> void with_converted_image(const Kovo<float> &view, F &&f) {
  if constexpr (std::is_same<T, float>::value) f(view);
  else {
    KovoList<float> one;
    one.insert(view, ~0U, true);
    const KovoList<T> converted = kovo::convert_list<T>(one);
    f(converted[0]);
  }
}

// ---- External programs ----

// Copies a file byte for byte into a new file that replaces the target only
// when the copy is complete. A target that cannot be written, a source that
// cannot be read or a copy that fails throws the library's error.
void copy_file(const std::string &from, const std::string &to) {
  kovo::output_file out(to.c_str(), "wb");
  std::FILE *const in = std::fopen(from.c_str(), "rb");
  if (!in) throw KovoIOException("kovo::fwrite(): Failed to write file '%s'.", to.c_str());
  char buffer[65536];
  std::size_t n;
  bool ok = true;
  while (ok && (n = std::fread(buffer, 1, sizeof(buffer), in)) > 0) ok = std::fwrite(buffer, 1, n, out.stream()) == n;
  if (std::ferror(in)) ok = false;
  std::fclose(in);
  if (!ok || !out.commit()) throw KovoIOException("kovo::fwrite(): Failed to write file '%s'.", to.c_str());
}

// ---- The command ----

// A folder of its own inside the temporary folder, removed with everything
// in it when the object goes away: the file of a format prefix and the
// numbered files of its writers are never left behind.
class private_folder {
public:
  private_folder() = default;
  ~private_folder() { remove(); }
  private_folder(const private_folder &) = delete;
  private_folder &operator=(const private_folder &) = delete;

  // Creates the folder; throws the library's error when it cannot.
  void create() {
    std::string pattern = std::string(kovo::temporary_path()) + "/vamo_output_XXXXXX";
    if (!mkdtemp(&pattern[0]))
      throw KovoIOException("kovo::fopen(): Failed to open file '%s' with mode '%s'.", pattern.c_str(), "wb");
    path = pattern;
  }
  const std::string &name() const { return path; }
  bool exists() const { return !path.empty(); }

private:
  std::string path;

  void remove() {
    if (path.empty()) return;
    if (DIR *const dir = opendir(path.c_str())) {
      while (const dirent *entry = readdir(dir))
        if (std::strcmp(entry->d_name, ".") && std::strcmp(entry->d_name, ".."))
          unlink((path + "/" + entry->d_name).c_str());
      closedir(dir);
    }
    rmdir(path.c_str());
    path.clear();
  }
};

// Option values of the formats, as their parsers read them.
struct format_options {
  std::string type;               // pixel type word ("auto" when none)
  const char *compression = "no"; // TIFF: "no", "LZW" or "JPEG"
  int pages = 0, bigtiff = 1;     // TIFF
  bool animated = false;          // GIF: several images and a frame rate
  float fps = 0;                  // GIF, video
  unsigned int loops = 0;         // GIF
  double quality = 100;           // JPEG
  unsigned int chroma = 444;      // YUV
  std::string codec;              // video ("" for the default)
};

struct output_run {
  command_context &ctx;
  vamo &interp;
  std::string prefix, filename, options, written, extension, lower_extension;
  bool is_stdout = false;
  private_folder folder;  // of the file of a format prefix
  std::string temporary;  // that file, or ""
  KovoList<float> views;
  unsigned int count = 0;

  explicit output_run(command_context &c) : ctx(c), interp(c.interp) {}
  output_run(const output_run &) = delete;
  output_run &operator=(const output_run &) = delete;

  const char *selection() const { return ctx.selection_display.c_str(); }
  const char *given() const { return filename.c_str(); }
  const char *ext() const { return lower_extension.c_str(); }

  // The format prefix, the file name and the options of the argument.
  void parse(const std::string &argument) {
    const std::string &t = argument;
    std::size_t p = 0;
    while (p < t.size() && p < 11 && is_alnum(t[p])) ++p;
    bool done = false;
    if (p >= 2 && p < t.size() && t[p] == ':') {
      std::size_t q = p + 1;
      while (q < t.size() && t[q] != ',' && q - (p + 1) < 4095) ++q;
      if (q > p + 1) {
        prefix = t.substr(0, p);
        filename = t.substr(p + 1, q - p - 1);
        char buffer[256] = { 0 };
        if (q < t.size() && t[q] == ',' && argument_forms::leading_values(t.c_str() + q + 1, "%255s", buffer) == 1)
          options = buffer;
        done = true;
      }
    }
    if (!done) {
      std::size_t q = 0;
      while (q < t.size() && t[q] != ',' && q < 4095) ++q;
      char buffer[256] = { 0 };
      if (q > 0 && q < t.size() && t[q] == ',' && argument_forms::leading_values(t.c_str() + q + 1, "%255s", buffer) == 1) {
        filename = t.substr(0, q);
        options = buffer;
      } else
        filename = t.substr(0, 4095);
    }
    restore_controls(filename);
    restore_controls(options);
  }

  // The names written: the file of a format prefix is written in a private folder and
  // copied to the given name when the writer is done.
  void choose_names() {
    if (prefix.empty()) {
      written = filename;
      is_stdout = filename == "-" || !filename.compare(0, 2, "-.");
    } else if (filename == "-" || !filename.compare(0, 2, "-.")) {
      filename = "-." + prefix;
      prefix.clear();
      is_stdout = true;
      written = filename;
    } else {
      folder.create();
      temporary = folder.name() + "/" + kovo::filenamerand() + "." + prefix;
      written = temporary;
    }
    extension = kovo::file_extension(written.c_str());
    lower_extension = output_lower(extension);
  }

  void build_views() {
    count = ctx.selection.is_empty() ? 0 : (unsigned int)ctx.selection.size();
    views.assign(count);
    for (unsigned int k = 0; k < count; ++k) {
      const Kovo<float> &img = ctx.images[ctx.selection[k]];
      if (!img.is_empty()) views[k].assign(img.data, img.width, img.height, img.depth, img.spectrum, true);
    }
  }

  // The warning for empty images among the selected ones.
  void warn_empty() {
    if (!ctx.messages_on()) return;
    std::vector<unsigned int> empty;
    for (unsigned int k = 0; k < count; ++k)
      if (ctx.images[ctx.selection[k]].is_empty()) empty.push_back(ctx.selection[k]);
    if (empty.empty()) return;
    Kovo<unsigned int> indices(1, (unsigned int)empty.size(), 1, 1);
    for (std::size_t k = 0; k < empty.size(); ++k) indices[k] = empty[k];
    Kovo<char> shown;
    vamo::format_selection(indices, ctx.names, 1, shown);
    interp.print_warning(ctx.images, false, "Command 'output': Image%s %s empty.", shown.data,
                         empty.size() == 1 ? "is" : "are");
  }

  void check_not_empty() {
    if (!count) ctx.error("Command 'output': File '%s', instance list (%u,%p) is empty.", given(), 0U, (void *)nullptr);
  }

  // Log line with the size of the image when exactly one is selected.
  void log_sized(const char *format_one, const char *format_many, const std::string &value, bool with_value) {
    if (count == 1) {
      const Kovo<float> &img = ctx.images[ctx.selection[0]];
      if (with_value)
        interp.print_message(ctx.images, format_one, selection(), ext(), given(), value.c_str(), img.width,
                             img.height, img.depth, img.spectrum);
      else
        interp.print_message(ctx.images, format_one, selection(), ext(), given(), img.width, img.height, img.depth,
                             img.spectrum);
    } else if (with_value)
      interp.print_message(ctx.images, format_many, selection(), ext(), given(), value.c_str());
    else
      interp.print_message(ctx.images, format_many, selection(), ext(), given());
  }

  // Name of image l of the selection for the writers that write one file
  // per image.
  std::string numbered(unsigned int l) const {
    if (count <= 1 || is_stdout) return written;
    char buffer[1024];
    kovo::number_filename(written.c_str(), l, 6, buffer);
    return buffer;
  }

  // The pixel type: "auto" resolved over the views; an unknown name fails.
  pixel resolve_type(const std::string &name, bool with_bool) {
    pixel p = pixel::real;
    const std::string resolved = name == "auto" ? automatic_type(views, with_bool) : name;
    if (!find_type(resolved, p) || (p == pixel::is_bool && !with_bool))
      ctx.error("Command 'output': File '%s', invalid specified pixel type '%s'.", given(), name.c_str());
    return p;
  }

  // Type option of the typed writers: the options when they are a type
  // word, or the word before a comma.
  std::string type_option(bool allow_before_comma, std::string *rest = nullptr) const {
    if (only_type_chars(options)) return options;
    const std::size_t comma = options.find(',');
    if (allow_before_comma && comma != std::string::npos && only_type_chars(options.substr(0, comma))) {
      if (rest) *rest = options.substr(comma + 1);
      return options.substr(0, comma);
    }
    if (rest) *rest = options;
    return "auto";
  }

  bool write_with_custom_command();
  void finish();
};

// ---- Formats ----
//
// A kind of output options, named in the output column of the format list
// (library/io/format_list.h): whether a format takes it only with options,
// the common steps it has (the empty-image warning, the refusal of an
// empty selection), its options parser, its log line and its writer. The
// steps run as parser, warning, log line, refusal, writer.

typedef void (*options_parser)(output_run &, format_options &);
typedef void (*format_step)(output_run &, const format_options &);

struct format_writer {
  bool only_with_options;
  bool warns_empty;
  bool needs_images;
  options_parser parse;
  format_step log;
  format_step write;
};

void no_options(output_run &, format_options &) {}

// Pixel type: the options when they are a type word, or that word before a
// comma (`with_rest`: the rest goes to the format), else "auto".
void type_before_comma(output_run &run, format_options &o) { o.type = run.type_option(true); }
void type_alone(output_run &run, format_options &o) { o.type = run.type_option(false); }

void log_type(output_run &run, const format_options &o) {
  run.log_sized("Output image%s as %s file '%s', with pixel type '%s' (1 image %dx%dx%dx%d).",
                "Output image%s as %s file '%s', with pixel type '%s'.", o.type, true);
}

void log_type_only(output_run &run, const format_options &o) {
  run.interp.print_message(run.ctx.images, "Output image%s as %s file '%s', with pixel type '%s'.", run.selection(),
                           run.ext(), run.given(), o.type.c_str());
}

void log_plain(output_run &run, const format_options &) {
  run.log_sized("Output image%s as %s file '%s' (1 image %dx%dx%dx%d).", "Output image%s as %s file '%s'.", "", false);
}

// "off": 3D objects.
void parse_off(output_run &run, format_options &) {
  if (!run.options.empty())
    run.ctx.error("Command 'output': File '%s', format does not take any output options (options '%s' specified).",
                  run.written.c_str(), run.options.c_str());
}
void log_off(output_run &run, const format_options &) {
  run.interp.print_message(run.ctx.images, "Output 3D object%s as %s file '%s'.", run.selection(), run.ext(),
                           run.written.c_str());
}
void write_off(output_run &run, const format_options &) {
  for (unsigned int l = 0; l < run.count; ++l) {
    const std::string file = run.numbered(l);
    const unsigned int index = run.ctx.selection[l];
    try {
      Kovo<float> vertices(run.views[l], false);
      KovoList<unsigned int> primitives;
      KovoList<float> colors, opacities;
      vertices.Kovo3dtoobject3d(primitives, colors, opacities);
      vertices.save_off(primitives, colors, file.c_str());
    } catch (kovo_library::KovoException &) {
      char message[1024];
      if (run.views[l].validate_Kovo3d(true, message)) throw;
      Kovo<char> shown;
      vamo::format_selection(run.ctx.selection, run.ctx.names, 1, shown);
      run.ctx.error("Command 'output': 3D object file '%s', invalid 3D object [%u] in selected image%s (%s).",
                    file.c_str(), index, shown.data ? shown.data : "", message);
    }
  }
}

// Typed raster and header formats, one file per image.
void write_typed_images(output_run &run, const format_options &o) {
  const pixel p = run.resolve_type(o.type, false);
  for (unsigned int l = 0; l < run.count; ++l)
    with_type(p, [&](auto tag) {
      typedef typename decltype(tag)::type T;
      with_converted_image<T>(run.views[l], [&](const Kovo<T> &img) {
        kovo::save_image(img, run.written.c_str(), run.count > 1 ? (int)l : -1);
      });
    });
}

// TIFF: pixel type, compression, multipage and bigtiff flags.
void parse_tiff(output_run &run, format_options &o) {
  std::string rest;
  o.type = run.type_option(true, &rest);
  char word[256] = { 0 };
  float multipage = 0, bigtiff = 1;
  if (!rest.empty()) {
    float a = 0, b = 1;
    const int n = argument_forms::leading_values(rest.c_str(), "%255[a-z],%f,%f", word, &a, &b);
    if (n >= 1) {
      if (n >= 2) multipage = a;
      if (n >= 3) bigtiff = b;
    } else {
      const int m = argument_forms::leading_values(rest.c_str(), "%f,%f", &a, &b);
      if (m >= 1) multipage = a;
      if (m >= 2) bigtiff = b;
    }
  }
  o.pages = (int)std::lround(multipage);
  o.bigtiff = (int)std::lround(bigtiff);
  const std::string w = output_lower(word);
  o.compression = w == "jpeg" || w == "jpg" ? "JPEG" : w == "lzw" ? "LZW" : "no";
}
void log_tiff(output_run &run, const format_options &o) {
  if (run.count == 1) {
    const Kovo<float> &img = run.ctx.images[run.ctx.selection[0]];
    run.interp.print_message(run.ctx.images,
                             "Output image%s as %s file '%s', with pixel type '%s', %s compression and %sbigtiff "
                             "support (1 image %dx%dx%dx%d).",
                             run.selection(), run.ext(), run.given(), o.type.c_str(), o.compression,
                             o.bigtiff ? "" : "no ", img.width, img.height, img.depth, img.spectrum);
  } else
    run.interp.print_message(run.ctx.images,
                             "Output image%s as %s file '%s', with pixel type '%s', %s compression, %s-page mode "
                             "and %s bigtiff support.",
                             run.selection(), run.ext(), run.given(), o.type.c_str(), o.compression,
                             o.pages ? "multi" : "single", o.bigtiff ? "" : "no ");
}
void write_tiff(output_run &run, const format_options &o) {
  const pixel p = run.resolve_type(o.type, false);
  with_type(p, [&](auto tag) {
    typedef typename decltype(tag)::type T;
    if (o.pages || run.count == 1)
      with_converted<T>(run.views, [&](const KovoList<T> &list) { kovo::save_tiff(list, run.written.c_str()); });
    else
      for (unsigned int l = 0; l < run.count; ++l)
        with_converted_image<T>(run.views[l],
                                [&](const Kovo<T> &img) { kovo::save_tiff(img, run.numbered(l).c_str()); });
  });
}

// GIF: an animation with several images and a frame rate, else the
// library's writer.
void parse_gif(output_run &run, format_options &o) {
  float fps = 0, loops = 0;
  char end = 0;
  const int n =
    run.options.empty() ? 0 : argument_forms::leading_values(run.options.c_str(), "%f,%f%c", &fps, &loops, &end);
  o.animated = run.count > 1 && n >= 1 && fps > 0;
  o.fps = fps;
  o.loops = n >= 2 ? (unsigned int)std::max(0L, std::lround(loops)) : 0U;
}
void log_gif(output_run &run, const format_options &o) {
  if (!o.animated) log_plain(run, o);
  else if (o.loops)
    run.interp.print_message(run.ctx.images, "Output image%s as animated %s file '%s', with %g fps and %u loops.",
                             run.selection(), run.ext(), run.given(), (double)o.fps, o.loops);
  else
    run.interp.print_message(run.ctx.images, "Output image%s as animated %s file '%s', with %g fps.", run.selection(),
                             run.ext(), run.given(), (double)o.fps);
}
[[noreturn]] void gif_failed(const output_run &run) {
  throw KovoIOException("[instance(%u,%u,%p)] KovoList<float>::save_gif_external(): Failed to save file '%s' with "
                        "external command 'magick/convert'.",
                        run.views.size, run.views.allocated_size, (void *)run.views.data, run.written.c_str());
}
void write_gif(output_run &run, const format_options &o) {
  if (!o.animated) {
    kovo::save_list(run.views, run.written.c_str());
    return;
  }
  // Frames as PNG files in a folder of their own inside the temporary
  // folder, so that no other file can stand in for a frame.
  private_folder frames_folder;
  try {
    frames_folder.create();
  } catch (KovoException &) {
    gif_failed(run);
  }
  std::string base;
  do base = frames_folder.name() + "/" + kovo::filenamerand();
  while (can_open(base + "_000001.png"));
  std::vector<std::string> frames;
  for (unsigned int k = 1; k <= run.count; ++k) {
    char name[64];
    std::snprintf(name, sizeof(name), "_%.6u.png", k);
    frames.push_back(base + name);
    const Kovo<float> &img = run.views[k - 1];
    if (img.depth <= 1 && img.spectrum == 3) kovo::save_image(img, frames.back().c_str());
    else
      kovo::save_image(img.get_resize((int)img.width, (int)img.height, 1, 3, 1,
                                      kovo::boundary::dirichlet, 0, 0, 0, 0), frames.back().c_str());
  }
  const double delay = std::max(0.0, std::floor(100 / o.fps + 0.5));
  std::vector<std::string> argv = { kovo::imagemagick_path(), "-delay", std::to_string((unsigned int)delay), "-loop",
                                    std::to_string(o.loops) };
  argv.insert(argv.end(), frames.begin(), frames.end());
  // Made beside the frames, under the converters' limits; it replaces the
  // target (through a link, with the old file's permissions) once complete.
  const std::string made = base + ".gif";
  argv.push_back(made);
  {
    kovo::mutex_guard lock(kovo::kovo_lock::external_programs);
    kovo::run_silent(argv);
  }
  if (!can_open(made)) gif_failed(run);
  copy_file(made, run.written);
}

// JPEG: quality.
void parse_jpeg(output_run &run, format_options &o) {
  float value = 100;
  double quality = 100;
  if (argument_forms::read_number(run.options, value)) quality = value;
  o.quality = std::min(100.0, std::max(0.0, quality));
}
void log_jpeg(output_run &run, const format_options &o) {
  char shown[64];
  std::snprintf(shown, sizeof(shown), "%g", o.quality);
  run.log_sized("Output image%s as %s file '%s', with quality %s%% (1 image %dx%dx%dx%d).",
                "Output image%s as %s file '%s', with quality %s%%.", shown, true);
}
void write_jpeg(output_run &run, const format_options &o) {
  for (unsigned int l = 0; l < run.count; ++l)
    kovo::save_jpeg(run.views[l], run.numbered(l).c_str(), (unsigned int)std::lround(o.quality));
}

// MINC with a header file.
void log_minc(output_run &run, const format_options &) {
  run.log_sized("Output image%s as %s file '%s', with header get from file '%s' (1 image %dx%dx%dx%d).",
                "Output image%s as %s file '%s', with header get from file '%s'.", run.options, true);
}
void write_minc(output_run &run, const format_options &) {
  for (unsigned int l = 0; l < run.count; ++l) kovo::save_minc2(run.views[l], run.numbered(l).c_str());
}

// Raw dumps.
void write_raw(output_run &run, const format_options &o) {
  const pixel p = run.resolve_type(o.type, true);
  for (unsigned int l = 0; l < run.count; ++l)
    with_type(p, [&](auto tag) {
      typedef typename decltype(tag)::type T;
      with_converted_image<T>(run.views[l], [&](const Kovo<T> &img) { kovo::save_raw(img, run.numbered(l).c_str()); });
    });
}

// YUV: chroma subsampling.
void parse_yuv(output_run &run, format_options &o) {
  float value = 444;
  double chroma = 444;
  if (argument_forms::leading_values(run.options.c_str(), "%f", &value) == 1) chroma = std::floor(value + 0.5);
  if (chroma != 420 && chroma != 422 && chroma != 444)
    run.ctx.error("Command 'output': YUV file '%s', specified chroma subsampling '%g' is invalid.", run.given(),
                  chroma);
  o.chroma = (unsigned int)chroma;
}
void log_yuv(output_run &run, const format_options &o) {
  const unsigned int c = o.chroma;
  run.interp.print_message(run.ctx.images, "Output image%s as YUV-%u:%u:%u file '%s'.", run.selection(), c / 100,
                           (c / 10) % 10, c % 10, run.given());
}
void write_yuv(output_run &run, const format_options &o) { kovo::save_yuv(run.views, run.written.c_str(), o.chroma); }

// The container format.
void write_container(output_run &run, const format_options &o) {
  const pixel p = run.resolve_type(o.type, true);
  with_type(p, [&](auto tag) {
    typedef typename decltype(tag)::type T;
    with_converted<T>(run.views, [&](const KovoList<T> &list) { kovo::save_list(list, run.written.c_str()); });
  });
}

// QVZ named lists (and names without extension).
void write_named_list(output_run &run, const format_options &o) {
  KovoList<char> name_views(run.count);
  for (unsigned int k = 0; k < run.count; ++k) {
    const Kovo<char> &name = run.ctx.names[run.ctx.selection[k]];
    if (!name.is_empty()) name_views[k].assign(name.data, name.width, name.height, name.depth, name.spectrum, true);
  }
  const pixel p = run.resolve_type(o.type, false);
  with_type(p, [&](auto tag) {
    typedef typename decltype(tag)::type T;
    with_converted<T>(run.views,
                      [&](const KovoList<T> &list) { KovoList<T>::save_qvz(run.written.c_str(), list, name_views); });
  });
}

// Videos: frame rate and codec.
void parse_video(output_run &run, format_options &o) {
  float fps = 0, keep_open = 0;
  char codec[8] = { 0 };
  if (!run.options.empty())
    argument_forms::leading_values(run.options.c_str(), "%f,%7[a-zA-Z0-9],%f", &fps, codec, &keep_open);
  const double rate = std::floor(fps + 0.5);
  o.fps = rate == 0 ? 25.0f : (float)rate;
  o.codec = *codec && std::strcmp(codec, "0") ? codec : "";
}
void log_video(output_run &run, const format_options &o) {
  run.interp.print_message(run.ctx.images, "Output image%s as %s file '%s', with %g fps and %s codec.", run.selection(),
                           run.ext(), run.given(), (double)o.fps, o.codec.empty() ? "(default)" : o.codec.c_str());
}
void write_video(output_run &run, const format_options &o) {
  kovo::save_ffmpeg_external(run.views, run.written.c_str(), (unsigned int)std::max(0.0f, o.fps));
  struct stat info;
  if (!stat(run.written.c_str(), &info) && S_ISREG(info.st_mode) && !info.st_size)
    throw KovoException("Output file '%s' is empty. Something went wrong!", run.given());
}

// Any other extension: the library's writer by extension.
void write_other(output_run &run, const format_options &) {
  if (!run.options.empty())
    run.ctx.error("Command 'output': File '%s', format '%s' does not take any output options (options '%s' specified).",
                  run.given(), run.extension.c_str(), run.options.c_str());
  if (run.count == 1) kovo::save_image(run.views[0], run.written.c_str(), -1);
  else kovo::save_list(run.views, run.written.c_str());
}

namespace output_kind {
// only with options, W, E, options, log line, writer
const format_writer off = { false, false, false, parse_off, log_off, write_off };
const format_writer typed_images = { false, true, true, type_before_comma, log_type, write_typed_images };
const format_writer tiff = { false, true, true, parse_tiff, log_tiff, write_tiff };
const format_writer gif = { false, true, false, parse_gif, log_gif, write_gif };
const format_writer jpeg = { false, true, true, parse_jpeg, log_jpeg, write_jpeg };
const format_writer minc = { true, true, false, no_options, log_minc, write_minc };
const format_writer raw = { false, true, true, type_alone, log_type, write_raw };
const format_writer yuv = { false, false, false, parse_yuv, log_yuv, write_yuv };
const format_writer container = { false, false, false, type_alone, log_type_only, write_container };
const format_writer named_list = { false, false, false, type_alone, log_type_only, write_named_list };
const format_writer video = { false, true, false, parse_video, log_video, write_video };
// The extensions without options of their own.
const format_writer other = { false, true, false, no_options, log_plain, write_other };
} // namespace output_kind

// The output column of the format list.
struct format_row {
  const char *extensions;  // '|'-separated; "" is the name without extension
  const char *kind;
  const format_writer *writer;
};

const format_row format_rows[] = {
#define KOVO_FORMAT(extensions, sniffed, image_reader, list_reader, image_writer, list_writer, output) \
  { extensions, #output, &output_kind::output },
#include "library/io/format_list.h"
#undef KOVO_FORMAT
};

// True when 'extension' is one of the '|'-separated entries of 'list'.
bool listed(const std::string &extension, const char *list) {
  for (const char *p = list;;) {
    const char *const end = std::strchr(p, '|');
    const std::size_t n = end ? (std::size_t)(end - p) : std::strlen(p);
    if (n == extension.size() && !extension.compare(0, n, p, n)) return true;
    if (!end) return false;
    p = end + 1;
  }
}

const format_row other_row = { "", "other", &output_kind::other };

// The row of a (lower-case) extension.
const format_row &find_row(const std::string &extension, bool has_options) {
  for (const format_row &row : format_rows)
    if (listed(extension, row.extensions) && (has_options || !row.writer->only_with_options)) return row;
  return other_row;
}

// A custom command "output_" followed by the extension, when one exists.
bool output_run::write_with_custom_command() {
  const std::string command = "output_" + lower_extension;
  unsigned int bucket = 0;
  if (interp.find_command(command.c_str(), bucket) < 0) return false;
  std::string line = command + "[" + (ctx.is_implicit_selection ? std::string("^") : ctx.selection_text) + "] \"" +
                     protect_controls(written) + "\"";
  if (!options.empty()) line += "," + protect_controls(options);
  KovoList<char> items = interp.split_command_line(line.c_str());
  unsigned int position = 0;
  interp.call_stack.insert(loop::make_text(""));
  try {
    interp.run_items(items, position, ctx.images, ctx.names, ctx.images, ctx.names, ctx.local_counts, nullptr,
                     nullptr, nullptr);
  } catch (...) {
    loop::pop_scope(interp);
    throw;
  }
  loop::pop_scope(interp);
  return true;
}

// The file of a format prefix goes to the given name; the files of
// a writer that wrote one numbered file per image go to the given name,
// numbered the same way. The private folder goes with the run.
void output_run::finish() {
  if (!temporary.empty()) {
    if (can_open(temporary)) {
      copy_file(temporary, filename);
    } else
      for (unsigned int l = 0; l < count; ++l) {
        char from[1024], to[1024];
        kovo::number_filename(temporary.c_str(), l, 6, from);
        kovo::number_filename(filename.c_str(), l, 6, to);
        if (can_open(from)) copy_file(from, to);
      }
  }
  if (is_stdout) std::fflush(stdout);
}

command_result run_output(command_context &ctx) {
  output_run run(ctx);
  run.parse(ctx.fetch_argument());
  run.choose_names();
  run.build_views();
  const format_writer &row = *find_row(run.lower_extension, !run.options.empty()).writer;
  if (&row != &output_kind::other || !run.write_with_custom_command()) {
    format_options options;
    row.parse(run, options);
    if (row.warns_empty) run.warn_empty();
    row.log(run, options);
    if (row.needs_images) run.check_not_empty();
    row.write(run, options);
  }
  run.finish();
  ctx.interp.images_changed = false;
  return command_result::next_item;
}

const command_entry output_entries[] = {
  { "output", run_output },
};

const command_registrar output_registrar(output_entries);

} // namespace

const char *output_options_choice(const char *extension, bool has_options) {
  return find_row(output_lower(extension ? extension : ""), has_options).kind;
}
} // namespace vamo_lang
