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
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <type_traits>
#include <unistd.h>

#include "interpreter/commands/input.h"
#include "interpreter/loop_internal.h"
#include "library/io/io.h"
#include "library/io/other_formats.h"

extern char **environ;

namespace vamo_lang {

void link_output_commands() {}

namespace {

using namespace iocmd;
using kovo_library::KovoException;
using kovo_library::KovoIOException;

std::string lower(std::string s) {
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

// Runs a program found in PATH with an argument vector, its output and
// errors discarded; true when it ran and exited with status 0.
bool run_program(const std::vector<std::string> &argv) {
  std::vector<char *> args;
  for (const std::string &a : argv) args.push_back(const_cast<char *>(a.c_str()));
  args.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  if (posix_spawn_file_actions_init(&actions)) return false;
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
  std::fflush(stdout);
  pid_t pid = 0;
  const int failed = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  if (failed) return false;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0)
    if (errno != EINTR) return false;
  return WIFEXITED(status) && !WEXITSTATUS(status);
}

// Copies a file byte for byte; false when one of the two cannot be opened
// or a read or write fails.
bool copy_file(const std::string &from, const std::string &to) {
  std::FILE *const in = std::fopen(from.c_str(), "rb");
  if (!in) return false;
  std::FILE *const out = kovo::fopen(to.c_str(), "wb");
  char buffer[65536];
  std::size_t n;
  bool ok = true;
  while (ok && (n = std::fread(buffer, 1, sizeof(buffer), in)) > 0) ok = std::fwrite(buffer, 1, n, out) == n;
  if (std::ferror(in)) ok = false;
  std::fclose(in);
  if (kovo::fclose(out)) ok = false;
  return ok;
}

// Characters the splitter acts on, replaced by the control bytes that
// stand for them, so that a text stays one literal item.
std::string protect(const std::string &text) {
  std::string res;
  for (const char c : text) switch (c) {
    case '$': res += (char)23; break;
    case '{': res += (char)24; break;
    case '}': res += (char)25; break;
    case ',': res += (char)26; break;
    case '"': res += (char)28; break;
    default: res += c;
    }
  return res;
}

const char *const video_extensions[] = { "avi", "mov",   "asf", "divx", "flv", "mpg", "m1v",  "m2v",
                                         "m4v", "mjp",   "mp4", "mkv",  "mpe", "movie", "ogm", "ogg",
                                         "ogv", "qt",    "rm",  "vob",  "webm", "wmv",  "xvid", "mpeg" };

// ---- The command ----

struct output_run {
  command_context &ctx;
  vamo &interp;
  std::string prefix, filename, options, written, extension, lower_extension;
  bool is_stdout = false;
  std::string temporary;  // temporary name of a format prefix, or ""
  KovoList<float> views;
  unsigned int count = 0;

  explicit output_run(command_context &c) : ctx(c), interp(c.interp) {}
  output_run(const output_run &) = delete;
  output_run &operator=(const output_run &) = delete;

  const char *selection() const { return ctx.selection_display.c_str(); }
  const char *given() const { return filename.c_str(); }

  // Step 1.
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
        if (q < t.size() && t[q] == ',' && kovo::sscanf_locked(t.c_str() + q + 1, "%255s", buffer) == 1)
          options = buffer;
        done = true;
      }
    }
    if (!done) {
      std::size_t q = 0;
      while (q < t.size() && t[q] != ',' && q < 4095) ++q;
      char buffer[256] = { 0 };
      if (q > 0 && q < t.size() && t[q] == ',' && kovo::sscanf_locked(t.c_str() + q + 1, "%255s", buffer) == 1) {
        filename = t.substr(0, q);
        options = buffer;
      } else
        filename = t.substr(0, 4095);
    }
    loop::restore_controls(filename);
    loop::restore_controls(options);
  }

  // Step 2.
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
      const std::string folder = kovo::temporary_path();
      // A name of no existing file, reserved by creating it.
      for (int attempt = 0; attempt < 1000 && temporary.empty(); ++attempt) {
        const std::string candidate = folder + "/" + kovo::filenamerand() + "." + prefix;
        const int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd >= 0) {
          close(fd);
          temporary = candidate;
        } else if (errno != EEXIST)
          break;
      }
      if (temporary.empty())
        throw KovoIOException("kovo::fopen(): Failed to open file '%s' with mode '%s'.",
                              (folder + "/" + prefix).c_str(), "wb");
      written = temporary;
    }
    extension = kovo::file_extension(written.c_str());
    lower_extension = lower(extension);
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
        interp.print_message(ctx.images, format_one, selection(), lower_extension.c_str(), given(), value.c_str(),
                             img.width, img.height, img.depth, img.spectrum);
      else
        interp.print_message(ctx.images, format_one, selection(), lower_extension.c_str(), given(), img.width,
                             img.height, img.depth, img.spectrum);
    } else if (with_value)
      interp.print_message(ctx.images, format_many, selection(), lower_extension.c_str(), given(), value.c_str());
    else
      interp.print_message(ctx.images, format_many, selection(), lower_extension.c_str(), given());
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

  void write_off();
  void write_typed_images();
  void write_tiff();
  void write_gif();
  void write_jpeg();
  void write_minc();
  void write_raw();
  void write_yuv();
  void write_container();
  void write_named_list();
  void write_video();
  bool write_with_custom_command();
  void write_other();
  void finish();
};

void output_run::write_off() {
  if (!options.empty())
    ctx.error("Command 'output': File '%s', format does not take any output options (options '%s' specified).",
              written.c_str(), options.c_str());
  interp.print_message(ctx.images, "Output 3D object%s as %s file '%s'.", selection(), lower_extension.c_str(),
                       written.c_str());
  for (unsigned int l = 0; l < count; ++l) {
    const Kovo<float> &img = views[l];
    throw KovoIOException("[instance(%u,%u,%u,%u,%p,%sshared)] Kovo<float>::save_off(): Unable to save file '%s' "
                          "(format not available in this build).",
                          img.width, img.height, img.depth, img.spectrum, (void *)img.data, "",
                          numbered(l).c_str());
  }
}

void output_run::write_typed_images() {
  const std::string type = type_option(true);
  warn_empty();
  log_sized("Output image%s as %s file '%s', with pixel type '%s' (1 image %dx%dx%dx%d).",
            "Output image%s as %s file '%s', with pixel type '%s'.", type, true);
  check_not_empty();
  const pixel p = resolve_type(type, false);
  for (unsigned int l = 0; l < count; ++l)
    with_type(p, [&](auto tag) {
      typedef typename decltype(tag)::type T;
      with_converted_image<T>(views[l], [&](const Kovo<T> &img) {
        kovo::save_image(img, written.c_str(), count > 1 ? (int)l : -1);
      });
    });
}

void output_run::write_tiff() {
  std::string rest;
  const std::string type = type_option(true, &rest);
  char word[256] = { 0 };
  float multipage = 0, bigtiff = 1;
  if (!rest.empty()) {
    float a = 0, b = 1;
    const int n = kovo::sscanf_locked(rest.c_str(), "%255[a-z],%f,%f", word, &a, &b);
    if (n >= 1) {
      if (n >= 2) multipage = a;
      if (n >= 3) bigtiff = b;
    } else {
      const int m = kovo::sscanf_locked(rest.c_str(), "%f,%f", &a, &b);
      if (m >= 1) multipage = a;
      if (m >= 2) bigtiff = b;
    }
  }
  const int pages = (int)std::lround(multipage), big = (int)std::lround(bigtiff);
  const std::string w = lower(word);
  const char *const compression = w == "jpeg" || w == "jpg" ? "JPEG" : w == "lzw" ? "LZW" : "no";
  warn_empty();
  if (count == 1) {
    const Kovo<float> &img = ctx.images[ctx.selection[0]];
    interp.print_message(ctx.images,
                         "Output image%s as %s file '%s', with pixel type '%s', %s compression and %sbigtiff support "
                         "(1 image %dx%dx%dx%d).",
                         selection(), lower_extension.c_str(), given(), type.c_str(), compression, big ? "" : "no ",
                         img.width, img.height, img.depth, img.spectrum);
  } else
    interp.print_message(ctx.images,
                         "Output image%s as %s file '%s', with pixel type '%s', %s compression, %s-page mode and %s "
                         "bigtiff support.",
                         selection(), lower_extension.c_str(), given(), type.c_str(), compression,
                         pages ? "multi" : "single", big ? "" : "no ");
  check_not_empty();
  const pixel p = resolve_type(type, false);
  with_type(p, [&](auto tag) {
    typedef typename decltype(tag)::type T;
    if (pages || count == 1)
      with_converted<T>(views, [&](const KovoList<T> &list) { kovo::save_tiff(list, written.c_str()); });
    else
      for (unsigned int l = 0; l < count; ++l)
        with_converted_image<T>(views[l], [&](const Kovo<T> &img) { kovo::save_tiff(img, numbered(l).c_str()); });
  });
}

void output_run::write_gif() {
  float fps = 0, loops = 0;
  char end = 0;
  const int n = options.empty() ? 0 : kovo::sscanf_locked(options.c_str(), "%f,%f%c", &fps, &loops, &end);
  warn_empty();
  if (count <= 1 || n < 1 || !(fps > 0)) {
    log_sized("Output image%s as %s file '%s' (1 image %dx%dx%dx%d).", "Output image%s as %s file '%s'.", "", false);
    kovo::save_list(views, written.c_str());
    return;
  }
  const unsigned int loop_count = n >= 2 ? (unsigned int)std::max(0L, std::lround(loops)) : 0U;
  if (loop_count)
    interp.print_message(ctx.images, "Output image%s as animated %s file '%s', with %g fps and %u loops.", selection(),
                         lower_extension.c_str(), given(), (double)fps, loop_count);
  else
    interp.print_message(ctx.images, "Output image%s as animated %s file '%s', with %g fps.", selection(),
                         lower_extension.c_str(), given(), (double)fps);
  // Frames as PNG files in a folder of their own inside the temporary
  // folder, so that no other file can stand in for a frame.
  std::string pattern = std::string(kovo::temporary_path()) + "/vamo_gif_XXXXXX";
  if (!mkdtemp(&pattern[0]))
    throw KovoIOException("[instance(%u,%u,%p)] KovoList<float>::save_gif_external(): Failed to save file '%s' with "
                          "external command 'magick/convert'.",
                          views.size, views.allocated_size, (void *)views.data, written.c_str());
  std::string base;
  do base = pattern + "/" + kovo::filenamerand();
  while (can_open(base + "_000001.png"));
  std::vector<std::string> frames;
  struct frame_files {
    std::vector<std::string> &names;
    const std::string &folder;
    ~frame_files() {
      for (const std::string &f : names) std::remove(f.c_str());
      rmdir(folder.c_str());
    }
  } cleanup{ frames, pattern };
  for (unsigned int k = 1; k <= count; ++k) {
    char name[64];
    std::snprintf(name, sizeof(name), "_%.6u.png", k);
    frames.push_back(base + name);
    const Kovo<float> &img = views[k - 1];
    if (img.depth <= 1 && img.spectrum == 3) kovo::save_image(img, frames.back().c_str());
    else
      kovo::save_image(img.get_resize((int)img.width, (int)img.height, 1, 3, 1, 0, 0, 0, 0, 0), frames.back().c_str());
  }
  const double delay = std::max(0.0, std::floor(100 / fps + 0.5));
  std::vector<std::string> argv = { kovo::imagemagick_path(), "-delay", std::to_string((unsigned int)delay), "-loop",
                                    std::to_string(loop_count) };
  argv.insert(argv.end(), frames.begin(), frames.end());
  argv.push_back(written);
  {
    kovo::mutex_guard lock(31);
    run_program(argv);
  }
  if (!can_open(written))
    throw KovoIOException("[instance(%u,%u,%p)] KovoList<float>::save_gif_external(): Failed to save file '%s' with "
                          "external command 'magick/convert'.",
                          views.size, views.allocated_size, (void *)views.data, written.c_str());
}

void output_run::write_jpeg() {
  float value = 100;
  char end = 0;
  double quality = 100;
  if (kovo::sscanf_locked(options.c_str(), "%f%c", &value, &end) == 1) quality = value;
  quality = std::min(100.0, std::max(0.0, quality));
  warn_empty();
  char shown[64];
  std::snprintf(shown, sizeof(shown), "%g", quality);
  log_sized("Output image%s as %s file '%s', with quality %s%% (1 image %dx%dx%dx%d).",
            "Output image%s as %s file '%s', with quality %s%%.", shown, true);
  check_not_empty();
  for (unsigned int l = 0; l < count; ++l)
    kovo::save_jpeg(views[l], numbered(l).c_str(), (unsigned int)std::lround(quality));
}

void output_run::write_minc() {
  warn_empty();
  log_sized("Output image%s as %s file '%s', with header get from file '%s' (1 image %dx%dx%dx%d).",
            "Output image%s as %s file '%s', with header get from file '%s'.", options, true);
  for (unsigned int l = 0; l < count; ++l) kovo::save_minc2(views[l], numbered(l).c_str());
}

void output_run::write_raw() {
  const std::string type = type_option(false);
  warn_empty();
  log_sized("Output image%s as %s file '%s', with pixel type '%s' (1 image %dx%dx%dx%d).",
            "Output image%s as %s file '%s', with pixel type '%s'.", type, true);
  check_not_empty();
  const pixel p = resolve_type(type, true);
  for (unsigned int l = 0; l < count; ++l)
    with_type(p, [&](auto tag) {
      typedef typename decltype(tag)::type T;
      with_converted_image<T>(views[l], [&](const Kovo<T> &img) { kovo::save_raw(img, numbered(l).c_str()); });
    });
}

void output_run::write_yuv() {
  float value = 444;
  double chroma = 444;
  if (kovo::sscanf_locked(options.c_str(), "%f", &value) == 1) chroma = std::floor(value + 0.5);
  if (chroma != 420 && chroma != 422 && chroma != 444)
    ctx.error("Command 'output': YUV file '%s', specified chroma subsampling '%g' is invalid.", given(), chroma);
  const unsigned int c = (unsigned int)chroma;
  interp.print_message(ctx.images, "Output image%s as YUV-%u:%u:%u file '%s'.", selection(), c / 100, (c / 10) % 10,
                       c % 10, given());
  kovo::save_yuv(views, written.c_str(), c);
}

void output_run::write_container() {
  const std::string type = type_option(false);
  interp.print_message(ctx.images, "Output image%s as %s file '%s', with pixel type '%s'.", selection(),
                       lower_extension.c_str(), given(), type.c_str());
  const pixel p = resolve_type(type, true);
  with_type(p, [&](auto tag) {
    typedef typename decltype(tag)::type T;
    with_converted<T>(views, [&](const KovoList<T> &list) { kovo::save_list(list, written.c_str()); });
  });
}

void output_run::write_named_list() {
  const std::string type = type_option(false);
  KovoList<char> name_views(count);
  for (unsigned int k = 0; k < count; ++k) {
    const Kovo<char> &name = ctx.names[ctx.selection[k]];
    if (!name.is_empty()) name_views[k].assign(name.data, name.width, name.height, name.depth, name.spectrum, true);
  }
  interp.print_message(ctx.images, "Output image%s as %s file '%s', with pixel type '%s'.", selection(),
                       lower_extension.c_str(), given(), type.c_str());
  const pixel p = resolve_type(type, false);
  with_type(p, [&](auto tag) {
    typedef typename decltype(tag)::type T;
    with_converted<T>(views, [&](const KovoList<T> &list) {
      KovoList<T>::save_qvz(written.c_str(), list, name_views);
    });
  });
}

void output_run::write_video() {
  float fps = 0, keep_open = 0;
  char codec[8] = { 0 };
  if (!options.empty()) kovo::sscanf_locked(options.c_str(), "%f,%7[a-zA-Z0-9],%f", &fps, codec, &keep_open);
  double rate = std::floor(fps + 0.5);
  if (rate == 0) rate = 25;
  const bool has_codec = *codec && std::strcmp(codec, "0");
  warn_empty();
  interp.print_message(ctx.images, "Output image%s as %s file '%s', with %g fps and %s codec.", selection(),
                       lower_extension.c_str(), given(), rate, has_codec ? codec : "(default)");
  kovo::save_ffmpeg_external(views, written.c_str(), (unsigned int)std::max(0.0, rate));
  struct stat info;
  if (!stat(written.c_str(), &info) && S_ISREG(info.st_mode) && !info.st_size)
    throw KovoException("Output file '%s' is empty. Something went wrong!", given());
}

bool output_run::write_with_custom_command() {
  const std::string command = "output_" + lower_extension;
  unsigned int bucket = 0;
  if (interp.find_command(command.c_str(), bucket) < 0) return false;
  std::string line = command + "[" + (ctx.is_implicit_selection ? std::string("^") : ctx.selection_text) + "] \"" +
                     protect(written) + "\"";
  if (!options.empty()) line += "," + protect(options);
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

void output_run::write_other() {
  if (write_with_custom_command()) return;
  warn_empty();
  log_sized("Output image%s as %s file '%s' (1 image %dx%dx%dx%d).", "Output image%s as %s file '%s'.", "", false);
  if (!options.empty())
    ctx.error("Command 'output': File '%s', format '%s' does not take any output options (options '%s' specified).",
              given(), extension.c_str(), options.c_str());
  if (count == 1) kovo::save_image(views[0], written.c_str(), -1);
  else kovo::save_list(views, written.c_str());
}

// Step 10: the bytes of a prefixed file go to the given name.
void output_run::finish() {
  if (!temporary.empty()) {
    // Writers of one numbered file per image leave the reserved name empty:
    // there is nothing to copy under the given name.
    struct stat info;
    if (count > 1 && !stat(temporary.c_str(), &info) && !info.st_size) {
      std::remove(temporary.c_str());
      throw KovoIOException("kovo::fopen(): Failed to open file '%s' with mode '%s'.", temporary.c_str(), "rb");
    }
    if (!copy_file(temporary, filename))
      throw KovoIOException("kovo::fopen(): Failed to open file '%s' with mode '%s'.", temporary.c_str(), "rb");
    std::remove(temporary.c_str());
    temporary.clear();
  }
  if (is_stdout) std::fflush(stdout);
}

command_result run_output(command_context &ctx) {
  output_run run(ctx);
  run.parse(ctx.fetch_argument());
  run.choose_names();
  try {
    run.build_views();
    const std::string &e = run.lower_extension;
    auto is = [&](std::initializer_list<const char *> list) {
      return std::any_of(list.begin(), list.end(), [&](const char *x) { return e == x; });
    };
    if (e == "off") run.write_off();
    else if (is({ "cpp", "c", "hpp", "h", "ziz", "pnk", "pgm", "ppm", "hdr", "nii" })) run.write_typed_images();
    else if (is({ "tiff", "tif" })) run.write_tiff();
    else if (e == "gif") run.write_gif();
    else if (is({ "jpeg", "jpg" })) run.write_jpeg();
    else if (e == "mnc" && !run.options.empty()) run.write_minc();
    else if (e == "raw") run.write_raw();
    else if (e == "yuv") run.write_yuv();
    else if (is({ "kovo", "kovoz" })) run.write_container();
    else if (e == "qvz" || e.empty()) run.write_named_list();
    else if (std::find(std::begin(video_extensions), std::end(video_extensions), e) != std::end(video_extensions))
      run.write_video();
    else
      run.write_other();
    run.finish();
  } catch (...) {
    // A reserved but unwritten temporary name is not left behind empty.
    struct stat info;
    if (!run.temporary.empty() && !stat(run.temporary.c_str(), &info) && !info.st_size)
      std::remove(run.temporary.c_str());
    throw;
  }
  ctx.interp.images_changed = false;
  return command_result::next_item;
}

const command_entry output_entries[] = {
  { "output", run_output },
};

const command_registrar registrar(output_entries);

} // namespace
} // namespace vamo_lang
