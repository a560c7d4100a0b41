// The file forms of the input command: format prefixes (a temporary name
// with the prefix as extension), downloads of web addresses, files of size
// 0, the dispatch by extension (container crops, named lists, video frames,
// raw data, YUV, TIFF frames, PDF resolution, 3D objects, command files),
// custom "input_" readers, the library's reader, and the names given to the
// images read. A name that no reader can open is reported as an unknown
// command or file name.
#include "interpreter/commands/input_files.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "interpreter/commands/forms.h"
#include "interpreter/commands/input.h"
#include "interpreter/loop_internal.h"
#include "library/io/external.h"
#include "library/io/io.h"
#include "library/io/other_formats.h"

namespace vamo_lang {
namespace iocmd {

namespace {

using kovo_library::KovoArgumentException;
using kovo_library::KovoException;
using kovo_library::KovoIOException;

// Tests the ASCII ranges directly, so the result does not depend on the locale and accented
// letters do not count. parse uses it to find the extent of a format prefix.
bool is_alnum(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'); }

// Works on its own copy and changes only the ASCII capitals; other bytes pass through as they are.
std::string lower(std::string s) {
  for (char &c : s)
    if (c >= 'A' && c <= 'Z') c = (char)(c - 'A' + 'a');
  return s;
}

// The prefix must be given in lower case, since only the start of the string is lowered before the
// comparison. A string shorter than the prefix gives false.
bool starts_with_ci(const std::string &s, const char *prefix) {
  const std::size_t n = std::strlen(prefix);
  return s.size() >= n && lower(s.substr(0, n)) == prefix;
}

bool is_url(const std::string &s) { return starts_with_ci(s, "http://") || starts_with_ci(s, "https://"); }

// Accepts "-" alone or followed by an extension, as in "-.png". A file name that merely starts
// with a dash, such as "-a.png", is not matched.
bool is_stdio(const std::string &s) { return s == "-" || !s.compare(0, 2, "-."); }

// Tells a missing or unreadable file from one that a reader failed on. Opening can succeed on a
// directory on some systems, which is why run also asks for a regular file.
bool can_open(const std::string &s) {
  if (s.empty()) return false;
  if (std::FILE *const f = std::fopen(s.c_str(), "rb")) {
    std::fclose(f);
    return true;
  }
  return false;
}

// Halves go up, also below zero: 2.5 gives 3, -1.5 gives -1, and -1 stays -1 because floor(-0.5)
// is -1.
double round_half_up(double v) { return std::floor(v + 0.5); }

// A rounded value as an unsigned frame or index: negative values wrap, so
// that -1 stands for "last".
unsigned int as_index(double v) {
  // Rounding comes first, then the clamps, then a cast through long long, because converting a
  // negative double straight to unsigned is undefined. So -1 becomes 4294967295, 2.5 becomes 3,
  // and values from -2147483648 down become 0.
  const double r = round_half_up(v);
  if (r >= 4294967295.0) return UINT_MAX;
  if (r <= -2147483648.0) return 0;
  return (unsigned int)(long long)r;
}

using argument_forms::form;
using argument_forms::leading_values;
using argument_forms::match_form;
using argument_forms::read_number;

// Raw files of one pixel type, read with the given sizes and offset and
// appended as a float image.
template<typename T>
void load_raw_as(KovoList<float> &images, const std::string &filename, const unsigned int sizes[4],
                 std::uint64_t offset) {
  // The file is read in its own pixel type and converted afterwards, so integers that a float
  // cannot hold are rounded: 16777217 in an "int" file becomes 16777216.
  Kovo<T> img;
  kovo::load_raw(img, filename.c_str(), sizes[0], sizes[1], sizes[2], sizes[3], offset);
  images.insert(Kovo<float>(img));
}

// Pairs a type name with an instance of load_raw_as. The instances share one signature, which lets
// a name known only at run time select a template argument.
struct raw_type_row {
  const char *name;
  void (*load)(KovoList<float> &, const std::string &, const unsigned int[4], std::uint64_t);
};
// Names are compared exactly, in lower case. The typed forms in read_raw accept only the letters a
// to z and the digits 6 and 4 in a name, so a new row with another character in its name also
// needs a change there.
const raw_type_row raw_types[] = {
  { "bool", load_raw_as<bool> },
  { "uchar", load_raw_as<unsigned char> },
  { "char", load_raw_as<char> },
  { "ushort", load_raw_as<unsigned short> },
  { "short", load_raw_as<short> },
  { "uint", load_raw_as<unsigned int> },
  { "int", load_raw_as<int> },
  { "uint64", load_raw_as<kovo_library::kovo_uint64> },
  { "int64", load_raw_as<kovo_library::kovo_int64> },
  { "float", load_raw_as<float> },
  { "double", load_raw_as<double> },
};

// Compared with an extension already in lower case, so an entry containing a capital would not
// match.
const char *const video_extensions[] = { "avi", "mov", "asf", "divx", "flv", "mpg", "m1v", "m2v",
                                         "m4v", "mjp", "mp4", "mkv", "mpe", "movie", "ogm", "ogg",
                                         "qt",  "rm",  "vob", "webm", "wmv", "xvid", "mpeg" };

} // namespace

// The two lists should arrive holding nothing else: name_images and take_names_image clear the
// names and then name whatever is in the image list, so earlier entries would lose their names.
file_input::file_input(command_context &ctx, const std::string &argument, const std::string &text, bool is_explicit,
                       const std::string &position_display, KovoList<float> &images, KovoList<char> &names,
                       std::vector<std::string> &temporaries)
    : ctx(ctx), interp(ctx.interp), argument(argument), text(text), is_explicit(is_explicit),
      position_display(position_display), images(images), names(names), temporaries(temporaries) {}

// The format must hold two %s, the path first and then the options. Callers carry on as if this
// call does not return, so they place no return after it.
void file_input::options_error(const char *format) { ctx.error(format, path.c_str(), options.c_str()); }

// The format prefix, the path and the options.
void file_input::parse() {
  // Splits the text into prefix, path and options. With "png:photo.dat,5", p stops at 3 on the
  // colon and q at 13 on the comma, which gives prefix "png", path "photo.dat" and options "5".
  const std::string &t = text;
  std::size_t p = 0;
  while (p < t.size() && p < 11 && is_alnum(t[p])) ++p;
  // A prefix has 2 to 11 letters or digits. A single letter before the colon is left in the path,
  // so "c:photo.png" is taken as a plain name.
  if (p >= 2 && p < t.size() && t[p] == ':') {
    std::size_t q = p + 1;
    while (q < t.size() && t[q] != ',' && q - (p + 1) < 4095) ++q;
    // Nothing between the colon and the comma or the end means no prefix; the text is then handled
    // as a plain name below.
    if (q > p + 1) {
      const std::string candidate = t.substr(0, p);
      const std::string lowered = lower(candidate);
      // The scheme of a web address has the shape of a prefix. Excluding it sends the text to the
      // plain branch, where the path keeps "http:" and run can recognise the address.
      if (lowered != "http" && lowered != "https") {
        prefix = candidate;
        path = t.substr(p + 1, q - p - 1);
        if (q < t.size() && t[q] == ',') {
          // The width of 255 in the format leaves room for the final NUL in the 256 bytes; both
          // numbers must change together.
          char buffer[256] = { 0 };
          if (leading_values(t.c_str() + q + 1, "%255s", buffer) == 1) options = buffer;
        }
        return;
      }
    }
  }
  std::size_t q = 0;
  while (q < t.size() && t[q] != ',' && q < 4095) ++q;
  char buffer[256] = { 0 };
  // The comma separates options only when there is a name before it and something readable after
  // it. Otherwise the whole text is the path: "a.png," keeps its comma, and so does a name that
  // starts with one.
  if (q > 0 && q < t.size() && t[q] == ',' && leading_values(t.c_str() + q + 1, "%255s", buffer) == 1) {
    path = t.substr(0, q);
    options = buffer;
  } else
    path = t;
}

// A name in the temporary folder with the prefix as extension, linked to
// (or, when no link can be made, a copy of) the file.
void file_input::make_prefixed_name() {
  // Standard input has no file to link to, so the prefix is attached as an extension instead: "-"
  // with "png" becomes "-.png", which is_stdio still accepts.
  if (is_stdio(read_path)) {
    read_path = "-." + prefix;
    return;
  }
  // The link is made in another folder, where a relative target would be resolved against that
  // folder. The absolute path keeps it pointing at the right file.
  char real[PATH_MAX + 1] = { 0 };
  if (!realpath(read_path.c_str(), real)) return;  // the reader reports the missing file
  const std::string folder = kovo::temporary_path();
  // The names are random and may collide with an existing file. Neither symlink nor an open with
  // O_EXCL replaces what is there, so a collision just leads to another name, up to 1000 times.
  for (int attempt = 0; attempt < 1000; ++attempt) {
    const std::string candidate = folder + "/" + kovo::filenamerand() + "." + prefix;
    if (!symlink(real, candidate.c_str())) {
      temporaries.push_back(candidate);
      read_path = candidate;
      return;
    }
    if (errno == EEXIST) continue;
    // No link here: a copy of the bytes, in a file created anew.
    const int fd = open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    // EEXIST means that the name was taken since the link was tried. With another error the
    // function gives up and read_path keeps the file under its own extension.
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return;
    }
    // Recorded before the copy starts, so that a copy that fails halfway is still in the list of
    // temporary files.
    temporaries.push_back(candidate);
    std::FILE *const in = std::fopen(real, "rb");
    bool ok = in != nullptr;
    char buffer[65536];
    std::size_t n;
    // A write that stores fewer bytes than were read counts as a failure and ends the loop.
    while (ok && (n = std::fread(buffer, 1, sizeof(buffer), in)) > 0)
      ok = write(fd, buffer, n) == (ssize_t)n;
    if (in) std::fclose(in);
    close(fd);
    // Only a finished copy replaces read_path; after a failure the original file is read instead.
    if (ok) read_path = candidate;
    return;
  }
}

// Whether a downloaded copy of the address would be read as a command file:
// by a "vamo" prefix or extension, or, when names without extension are
// command files, by an extension that the download does not keep.
bool file_input::may_be_command_file() const {
  // A prefix decides alone, because make_prefixed_name later gives the local file that extension.
  // With the prefix "png", an address ending in ".vamo" is not treated as a command file.
  if (!prefix.empty()) return lower(prefix) == "vamo";
  const std::string ext = lower(kovo::file_extension(read_path.c_str()));
  if (ext == "vamo") return true;
  return interp.extensionless_as_commands && (ext.empty() || ext.size() >= 15 || !ext.compare(0, 3, "cgi"));
}

// A web address is downloaded into a temporary file. Command files are
// code: they come over HTTPS only (redirections included).
void file_input::download() {
  // This has to be settled before the transfer, from the address and prefix alone, since it
  // selects which of the two download functions may be used.
  const bool is_code = may_be_command_file();
  if (is_code && !starts_with_ci(read_path, "https://"))
    ctx.error("Command 'input': Unable to load custom command file '%s' from network.", path.c_str());
  char local[256] = { 0 };
  try {
    // A negative setting is raised to 0 before the cast, which would otherwise turn it into a huge
    // timeout.
    const unsigned int timeout = (unsigned int)std::max(0, interp.network_timeout);
    if (is_code) kovo::load_network_https(read_path.c_str(), local, timeout);
    else kovo::load_network(read_path.c_str(), local, timeout);
  } catch (KovoException &) {
    // A failed transfer may leave a partial file whose name is already in the buffer. It is not
    // yet in the list of temporaries, so it is removed here.
    if (*local && can_open(local)) std::remove(local);
    ctx.error("Command 'input': Unable to load image file '%s' from network.", path.c_str());
  }
  temporaries.push_back(local);
  read_path = local;
  // Lets read_command_file word its error as a network failure instead of a bad file.
  is_downloaded = true;
}

// Returns true when images were read and false when the file was a command file. The path stays as
// the user wrote it, for messages and names, while read_path moves on to the local copy or link.
// The download comes before the prefix step, which needs a local file to link to.
bool file_input::run() {
  parse();
  read_path = path;
  if (is_url(read_path)) download();
  if (!prefix.empty()) make_prefixed_name();

  // Extension, size and type.
  extension = lower(kovo::file_extension(read_path.c_str()));
  if (!is_stdio(read_path)) {
    struct stat info;
    // The test for a regular file matters for the size check below: pipes and devices can report
    // size 0 and still deliver data.
    if (!stat(read_path.c_str(), &info) && S_ISREG(info.st_mode) && can_open(read_path)) {
      // An empty file gives one empty image named after the path, whatever its extension. This
      // comes before the command file test, so an empty ".vamo" file also ends here.
      if (!info.st_size) {
        images.insert(Kovo<float>());
        names.insert(name_text(path));
        return true;
      }
      // A type found for a file without extension takes the extension's place. Such a file is
      // therefore read as commands under extensionless_as_commands only if no type was found.
      if (extension.empty())
        if (const char *const type = kovo::ftype(nullptr, read_path.c_str())) extension = type;
    }
  }
  if (extension == "vamo" || (extension.empty() && interp.extensionless_as_commands))
    return read_command_file();
  try {
    if (!dispatch()) return false;
  } catch (KovoException &) {
    // If the file can be opened, the reader's own error is the useful one and goes on to the
    // caller. The original path is tried too, because read_path may name a temporary file.
    if (can_open(read_path) || can_open(path)) throw;
    report_unknown_command(ctx, argument.c_str(), path.c_str(), is_explicit);
  }
  // Readers that bring their own names set has_names; without this test those names would be
  // cleared and replaced by the path.
  if (!has_names) name_images();
  return true;
}

// The reader chosen by the extension: the formats read here, then a custom
// command "input_" followed by the extension, then the generic reader.
bool file_input::dispatch() {
  // The order sets the priority. A custom command "input_png" takes over from the generic reader,
  // while one named "input_tiff" is not reached from here because the built-in branch matches
  // first.
  const std::string &e = extension;
  if (e == "off") read_off();
  else if (e == "kovo" || e == "kovoz") read_container();
  else if (e == "qvz") read_named_list();
  else if (std::find(std::begin(video_extensions), std::end(video_extensions), e) != std::end(video_extensions))
    read_video();
  else if (e == "raw") read_raw();
  else if (e == "yuv") read_yuv();
  else if (e == "tif" || e == "tiff") read_tiff();
  else if (e == "pdf") read_pdf();
  else if (!read_with_custom_command()) read_generic();
  return true;
}

void file_input::read_off() {
  interp.print_message(ctx.images, "Input 3D object '%s' at position%s", path.c_str(), position_display.c_str());
  if (!options.empty())
    options_error("Command 'input': File '%s', format does not take any input options (options '%s' specified).");
  Kovo<float> object;
  KovoList<unsigned int> primitives;
  KovoList<float> colors;
  object.load_off(primitives, colors, read_path.c_str());
  // Packs the vertices, primitives and colors into the object image itself, so that the whole 3D
  // object travels as one entry of the list.
  object.object3dtoKovo3d(primitives, colors, Kovo<float>());
  object.move_to(images);
}

void file_input::read_container() {
  // A "kovoz" file is loaded whole whether or not options were given; crops are handled for "kovo"
  // only.
  if (extension == "kovoz" || options.empty()) {
    interp.print_message(ctx.images, "Input file '%s' at position%s", path.c_str(), position_display.c_str());
    images.load_kovo(read_path.c_str());
    return;
  }
  // A crop: image range, then start and end coordinates.
  static const form crop_forms[] = {
    { "%f,%f%c", 2, 0 },
    { "%f,%f,%f,%f%c", 4, 0 },
    { "%f,%f,%f,%f,%f,%f%c", 6, 0 },
    { "%f,%f,%f,%f,%f,%f,%f,%f%c", 8, 0 },
    { "%f,%f,%f,%f,%f,%f,%f,%f,%f,%f%c", 10, 0 },
  };
  float v[10] = { 0 };
  void *const targets[] = { v, v + 1, v + 2, v + 3, v + 4, v + 5, v + 6, v + 7, v + 8, v + 9 };
  // The row index gives the number of values: row 0 holds 2, row 4 holds 10. No match is -1, which
  // makes n 0 and the options invalid. "0,2,10,20" matches row 1, so n is 4.
  const int n = 2 * (match_form(options.c_str(), crop_forms, targets) + 1);
  bool valid = n > 0;
  // Accepts exactly -1, meaning the last position, or a value from 0 up. Written as a negated test
  // so that NaN is refused as well.
  for (int k = 0; k < n; ++k)
    if (!(v[k] == -1 || v[k] >= 0)) valid = false;
  if (!valid) options_error("Command 'input': .kovo file '%s', invalid file options '%s'.");
  int r[10];
  // The limit keeps the cast within int. The value -1 is carried over unchanged and turns into
  // UINT_MAX in the unsigned casts below.
  for (int k = 0; k < n; ++k) r[k] = v[k] == -1 ? -1 : (int)std::min(round_half_up(v[k]), 2147483647.0);
  const char *const file = path.c_str(), *const at = position_display.c_str();
  // The start coordinates are stored together before the end ones, so each message has to pick
  // them apart: with 6 values the start is r[2], r[3] and the end r[4], r[5].
  switch (n) {
  case 2: interp.print_message(ctx.images, "Input crop [%d] -> [%d] of file '%s' at position%s", r[0], r[1], file, at); break;
  case 4:
    interp.print_message(ctx.images, "Input crop [%d](%d) -> [%d](%d) of file '%s' at position%s", r[0], r[2], r[1],
                         r[3], file, at);
    break;
  case 6:
    interp.print_message(ctx.images, "Input crop [%d](%d,%d) -> [%d](%d,%d) of file '%s' at position%s", r[0], r[2],
                         r[3], r[1], r[4], r[5], file, at);
    break;
  case 8:
    interp.print_message(ctx.images, "Input crop [%d](%d,%d,%d) -> [%d](%d,%d,%d) of file '%s' at position%s", r[0],
                         r[2], r[3], r[4], r[1], r[5], r[6], r[7], file, at);
    break;
  default:
    interp.print_message(ctx.images, "Input crop [%d](%d,%d,%d,%d) -> [%d](%d,%d,%d,%d) of file '%s' at position%s",
                         r[0], r[2], r[3], r[4], r[5], r[1], r[6], r[7], r[8], r[9], file, at);
  }
  // Coordinates: the start ones after the two indices, then the end ones;
  // those not written span the whole axis.
  const unsigned int m = (unsigned int)(n - 2) / 2;
  unsigned int start[4] = { 0, 0, 0, 0 }, stop[4] = { UINT_MAX, UINT_MAX, UINT_MAX, UINT_MAX };
  // With "0,2,5,6,50,60", n is 6 and m is 2: the start becomes 5, 6, 0, 0 and the stop 50, 60,
  // then UINT_MAX for the two axes not written.
  for (unsigned int k = 0; k < m; ++k) {
    start[k] = (unsigned int)r[2 + k];
    stop[k] = (unsigned int)r[2 + m + k];
  }
  images.load_kovo(read_path.c_str(), (unsigned int)r[0], (unsigned int)r[1], start[0], start[1], start[2], start[3],
                   stop[0], stop[1], stop[2], stop[3]);
}

void file_input::read_named_list() {
  interp.print_message(ctx.images, "Input file '%s' at position%s", path.c_str(), position_display.c_str());
  // Loaded into a local list, so that a file failing the checks below leaves the output lists
  // untouched.
  KovoList<float> list;
  list.load_kovo(read_path.c_str());
  if (!list.size || !is_names_image(list[list.size - 1]))
    ctx.error("Command 'input': File '%s' is not in .qvz format (magic number not found).", path.c_str());
  const std::vector<std::string> found = read_names_image(list[list.size - 1]);
  // The counts must agree exactly, unlike in take_names_image, which fills gaps. A list of 4
  // entries is 3 images and the names image, so 3 names are required.
  if (found.size() != list.size - 1)
    ctx.error("Command 'input': File '%s' is not in .qvz format (numbers of images and names do not match).",
              path.c_str());
  // The names were copied out above; the names image must go before the move or it would be
  // delivered as an ordinary image.
  list.remove(list.size - 1);
  for (const std::string &name : found) names.insert(name_text(name));
  list.move_to(images, ~0U);
  has_names = true;
}

void file_input::read_video() {
  const char *const file = path.c_str(), *const at = position_display.c_str();
  if (options.empty()) {
    interp.print_message(ctx.images, "Input all frames of file '%s' at position%s", file, at);
    kovo::load_ffmpeg_external(images, read_path.c_str());
    return;
  }
  // A range (first, last, then the step), or one frame.
  static const form frame_forms[] = { { "%f,%f%c", 2, 0 }, { "%f,%f,%f%c", 3, 0 }, { "%f%c", 1, 0 } };
  // The step starts at 1 because the two-value form does not write it.
  float v[3] = { 0, 0, 1 };
  void *const targets[] = { v, v + 1, v + 2 };
  const int matched = match_form(options.c_str(), frame_forms, targets);
  const bool is_range = matched == 0 || matched == 1;
  // The last frame may be -1 for the end of the video; otherwise it must not come before the
  // first. A range that fails this ends in the options error.
  if (is_range && v[0] >= 0 && v[2] >= 0 && (v[1] >= v[0] || v[1] == -1)) {
    const unsigned int first = (unsigned int)v[0];
    const double step = round_half_up(v[2]);
    if (v[1] == -1)
      interp.print_message(ctx.images, "Input frames %u...(last):%g of file '%s' at position%s", first, step, file,
                           at);
    else
      interp.print_message(ctx.images, "Input frames %u...%u:%g of file '%s' at position%s", first,
                           (unsigned int)v[1], step, file, at);
    // From frame 0 to the end with a step of 0 or 1 is the whole video, which the external reader
    // can deliver.
    if (first == 0 && v[1] == -1 && step <= 1) {
      kovo::load_ffmpeg_external(images, read_path.c_str());
      return;
    }
  } else if (matched == 2 && v[0] >= 0) {
    interp.print_message(ctx.images, "Input frame %u of file '%s' at position%s", (unsigned int)v[0], file, at);
  } else
    options_error("Command 'input': video file '%s', invalid file options '%s'.");
  // Reached for valid options that select part of a video. In run, the exception goes on to the
  // user if the file can be opened, and otherwise becomes the unknown command or file report.
  throw KovoArgumentException("[instance(0,0,%p)] KovoList<float>::load_video() : File '%s', arguments "
                              "'first_frame', 'last_frame' and 'step_frame' requires features from the OpenCV "
                              "library ('-Dkovo_use_opencv' must be defined).",
                              (void *)nullptr, read_path.c_str());
}

void file_input::read_raw() {
  std::string type = "float";
  // The width defaults to 0 and the other sizes to 1. The check below lets a width of 0 through to
  // load_raw but refuses 0 for the rest.
  double sizes[4] = { 0, 1, 1, 1 };
  unsigned long offset = 0;
  if (!options.empty()) {
    // The sizes and the offset, without or with a type first.
    static const form untyped_forms[] = {
      { "%f%c", 1, 0 }, { "%f,%f%c", 2, 0 }, { "%f,%f,%f%c", 3, 0 }, { "%f,%f,%f,%f%c", 4, 0 },
      { "%f,%f,%f,%f,%lu%c", 5, 0 },
    };
    static const form typed_forms[] = {
      { "%255[a-z64]%c", 1, 0 },
      { "%255[a-z64],%f%c", 2, 0 },
      { "%255[a-z64],%f,%f%c", 3, 0 },
      { "%255[a-z64],%f,%f,%f%c", 4, 0 },
      { "%255[a-z64],%f,%f,%f,%f%c", 5, 0 },
      { "%255[a-z64],%f,%f,%f,%f,%lu%c", 6, 0 },
    };
    const char *const o = options.c_str();
    char name[256] = { 0 };
    float f[4] = { 0, 0, 0, 0 };
    unsigned long off = 0;
    void *const untyped[] = { f, f + 1, f + 2, f + 3, &off };
    void *const typed[] = { name, f, f + 1, f + 2, f + 3, &off };
    // The forms without a type are tried first because the type pattern also accepts the digits 6
    // and 4: "64" has to be a width, not a type name.
    int fields = match_form(o, untyped_forms, untyped) + 1;  // number of sizes (5: with the offset)
    // In this table the row index already equals the number of sizes, as row 0 holds the type
    // alone. "uchar,16,16" matches row 2 and gives 2 sizes, just as "16,16" gives 1 + 1 above. No
    // match leaves -1.
    if (!fields) fields = match_form(o, typed_forms, typed);
    if (fields < 0) options_error("Command 'input': raw file '%s', invalid file options '%s'.");
    if (*name) type = name;
    // A fifth field is the offset, kept in its own variable, so at most four sizes are copied.
    // Those not written keep the default of 1.
    for (int k = 0; k < std::min(fields, 4); ++k) sizes[k] = round_half_up(f[k]);
    if (fields == 5) offset = off;
  }
  // Tested after rounding, so a height of 0.3 has become 0 and is refused.
  if (sizes[0] < 0 || sizes[1] <= 0 || sizes[2] <= 0 || sizes[3] <= 0)
    ctx.error("Command 'input': raw file '%s', invalid specified dimensions %gx%gx%gx%g.", path.c_str(), sizes[0],
              sizes[1], sizes[2], sizes[3]);
  if (offset)
    interp.print_message(ctx.images, "Input raw file '%s' (offset: %lu) with type '%s' at position%s", path.c_str(),
                         offset, type.c_str(), position_display.c_str());
  else
    interp.print_message(ctx.images, "Input raw file '%s' with type '%s' at position%s", path.c_str(), type.c_str(),
                         position_display.c_str());
  const raw_type_row *const row = std::find_if(std::begin(raw_types), std::end(raw_types),
                                               [&](const raw_type_row &r) { return type == r.name; });
  if (row == std::end(raw_types))
    ctx.error("Command 'input': raw file '%s', invalid specified pixel type '%s'.\n", path.c_str(), type.c_str());
  unsigned int dims[4];
  // Converting a double beyond the unsigned range is undefined, hence the limit before the cast.
  for (int k = 0; k < 4; ++k) dims[k] = sizes[k] >= 4294967295.0 ? UINT_MAX : (unsigned int)sizes[k];
  row->load(images, read_path, dims, offset);
}

void file_input::read_yuv() {
  float v[6] = { 0, 1, 444, 0, 0, 1 };
  const int n =
    options.empty() ? 0 : leading_values(options.c_str(), "%f,%f,%f,%f,%f,%f", v, v + 1, v + 2, v + 3, v + 4, v + 5);
  // Raw YUV data carries no header, so the dimensions must come from the options; missing options
  // give n = 0 and stop here.
  if (n <= 0) ctx.error("Command 'input': YUV file '%s', invalid or missing file options '%s'.", path.c_str(),
                        options.c_str());
  const double w = round_half_up(v[0]), h = round_half_up(v[1]);
  if (w <= 0 || h <= 0)
    ctx.error("Command 'input': YUV file '%s', specified dimensions (%g,%g) are invalid.", path.c_str(), w, h);
  const double chroma = round_half_up(v[2]);
  if (chroma != 420 && chroma != 422 && chroma != 444)
    ctx.error("Command 'input': YUV file '%s', specified chroma subsampling '%g' is invalid.", path.c_str(),
              (double)v[2]);
  const unsigned int c = (unsigned int)chroma;
  const double first = round_half_up(v[3]), last = round_half_up(v[4]), step = round_half_up(v[5]);
  const char *const file = path.c_str(), *const at = position_display.c_str();
  // The number of values read selects the frames: up to 3 means the whole file, 4 a single frame,
  // 5 or 6 a range. The subsampling is split into digits for display: 420 gives 4, 2 and 0.
  if (n <= 3)
    interp.print_message(ctx.images, "Input all frames of YUV-%u:%u:%u file '%s' at position%s", c / 100,
                         (c / 10) % 10, c % 10, file, at);
  else if (n == 4)
    interp.print_message(ctx.images, "Input frames %g of YUV-%u:%u:%u file '%s' at position%s", first, c / 100,
                         (c / 10) % 10, c % 10, file, at);
  else
    interp.print_message(ctx.images, "Input frames %g...%g:%g of YUV-%u:%u:%u file '%s' at position%s", first, last,
                         step, c / 100, (c / 10) % 10, c % 10, file, at);
  // The initial values cover the whole file. A last frame given as -1 becomes the same UINT_MAX
  // through as_index, so "640,480,420,10,-1" runs from frame 10 to the end with step 1.
  unsigned int first_frame = 0, last_frame = UINT_MAX, step_frame = 1;
  if (n == 4) first_frame = last_frame = as_index(v[3]);
  else if (n >= 5) {
    first_frame = as_index(v[3]);
    last_frame = as_index(v[4]);
    step_frame = as_index(v[5]);
  }
  const unsigned int size_x = w >= 4294967295.0 ? UINT_MAX : (unsigned int)w,
                     size_y = h >= 4294967295.0 ? UINT_MAX : (unsigned int)h;
  kovo::load_yuv(images, read_path.c_str(), size_x, size_y, c, first_frame, last_frame, step_frame);
}

void file_input::read_tiff() {
  unsigned int first = 0, last = UINT_MAX, step = 1;
  const char *const file = path.c_str(), *const at = position_display.c_str();
  if (options.empty())
    interp.print_message(ctx.images, "Input all frames of TIFF file '%s' at position%s", file, at);
  else {
    float v[3] = { 0, 0, 1 };
    const int n = leading_values(options.c_str(), "%f,%f,%f", v, v + 1, v + 2);
    if (n <= 0) options_error("Command 'input': TIFF file '%s', invalid file options '%s'.");
    // One value selects a single frame, so first and last are equal. With "2,-1" the other branch
    // gives first 2, last UINT_MAX and step 1.
    if (n == 1) {
      interp.print_message(ctx.images, "Input frames %g of TIFF file '%s' at position%s", round_half_up(v[0]), file,
                           at);
      first = last = as_index(v[0]);
    } else {
      if (n == 2) v[2] = 1;
      interp.print_message(ctx.images, "Input frames %g...%g:%g of TIFF file '%s' at position%s", round_half_up(v[0]),
                           round_half_up(v[1]), round_half_up(v[2]), file, at);
      first = as_index(v[0]);
      last = as_index(v[1]);
      step = as_index(v[2]);
    }
  }
  kovo::load_tiff(images, read_path.c_str(), first, last, step);
}

void file_input::read_pdf() {
  double resolution = 400;
  if (!options.empty()) {
    float v = 0;
    if (!read_number(options, v)) options_error("Command 'input': File '%s', invalid file options '%s'.");
    // Resolutions below 20 are raised to 20 before rounding, which also keeps negative input away
    // from the unsigned cast.
    resolution = round_half_up(std::max(20.0f, v));
  }
  interp.print_message(ctx.images, "Input file '%s' at position%s, with resolution %u", path.c_str(),
                       position_display.c_str(), (unsigned int)resolution);
  Kovo<float> img;
  kovo::load_pdf_external(img, read_path.c_str(), (unsigned int)resolution);
  img.move_to(images);
}

// A custom command "input_" followed by the extension.
bool file_input::read_with_custom_command() {
  // Without an extension the name built below would be just "input_", so the generic reader is
  // used instead.
  if (extension.empty()) return false;
  const std::string command = "input_" + extension;
  unsigned int bucket = 0;
  if (interp.find_command(command.c_str(), bucket) < 0) return false;
  // Builds an ordinary command line, for example input_abc[] "a.abc",5 for the options "5". The
  // quotes keep a path with spaces or commas together as one argument.
  std::string line = command + "[] \"" + protect_controls(path) + "\"";
  if (!options.empty()) line += "," + protect_controls(options);
  KovoList<char> items = interp.split_command_line(line.c_str());
  // The command works on fresh lists, so if it throws, nothing has been added to the output lists.
  KovoList<float> new_images;
  KovoList<char> new_names;
  unsigned int position = 0;
  // Opens a scope for the command. It has to be closed on both the normal and the throwing path,
  // or the call stack would stay one level too deep for whatever runs next.
  interp.call_stack.insert(loop::make_text(""));
  try {
    interp.run_items(items, position, new_images, new_names, ctx.images, ctx.names, ctx.local_counts, nullptr,
                     nullptr, nullptr);
  } catch (...) {
    loop::pop_scope(interp);
    throw;
  }
  loop::pop_scope(interp);
  new_images.move_to(images, ~0U);
  new_names.move_to(names, ~0U);
  // The command supplied a list of names itself, so run must not overwrite it with the path.
  has_names = true;
  return true;
}

void file_input::read_generic() {
  interp.print_message(ctx.images, "Input file '%s' at position%s", path.c_str(), position_display.c_str());
  if (!options.empty())
    options_error("Command 'input': File '%s', format does not take any input options (options '%s' specified).");
  images.load(read_path.c_str());
  // Must follow the load, since it looks at the last image read and may remove it.
  take_names_image();
}

// Names carried by a names image at the end of the images read.
void file_input::take_names_image() {
  // The size is tested first because size - 1 would wrap on an empty list.
  if (!images.size || !is_names_image(images[images.size - 1])) return;
  const std::vector<std::string> found = read_names_image(images[images.size - 1]);
  images.remove(images.size - 1);
  names.assign();
  // Names are matched by position and the image count decides: 3 images with 2 names give the
  // third "[unnamed]", and surplus names are dropped.
  for (unsigned int k = 0; k < images.size; ++k)
    names.insert(name_text(k < found.size() ? found[k] : std::string("[unnamed]")));
  has_names = true;
}

// The first image takes the path, the others its copy name.
void file_input::name_images() {
  names.assign();
  const Kovo<char> first = name_text(path);
  // Computed once from the path and shared by the second and later images.
  const Kovo<char> others = get_mark_copy_name(first);
  for (unsigned int k = 0; k < images.size; ++k) names.insert(k ? others : first);
}

// Command files.
bool file_input::read_command_file() {
  const bool without_debug = !options.empty() && options[0] == '0';
  interp.print_message(ctx.images, "Input custom command file '%s'%s", path.c_str(),
                       without_debug ? " without debug info" : "");
  // Must be read before debug_mode is switched off below, otherwise the markers would be lost.
  const bool with_markers = interp.debug_mode && !without_debug;
  std::FILE *const file = kovo::fopen(read_path.c_str(), "rb");
  // The status text, verbosity and debug mode are saved here because reading the file runs
  // silently with changed settings; they are put back below whether or not the reading succeeds.
  Kovo<char> status(interp.status_text);
  const int verbosity = interp.verbosity;
  const bool debug_mode = interp.debug_mode;
  interp.verbosity = 0;
  interp.debug_mode = false;
  unsigned int new_count = 0, replaced_count = 0;
  bool is_main = false, failed = false;
  try {
    interp.read_command_file(file, with_markers ? path.c_str() : nullptr, &new_count, &replaced_count, &is_main);
  } catch (KovoException &) {
    // Both handlers only note the failure, so that the file is closed and the interpreter's
    // settings are restored before the error is raised.
    failed = true;
  } catch (vamo_exception &) {
    failed = true;
  }
  kovo::fclose(file);
  interp.status_text.assign(status);
  interp.verbosity = verbosity;
  interp.debug_mode = debug_mode;
  if (failed) {
    if (is_downloaded) ctx.error("Command 'input': Unable to load custom command file '%s' from network.", path.c_str());
    ctx.error("Command 'input': File '%s' is not recognized as a custom command file.", path.c_str());
  }
  if (ctx.messages_on()) {
    const unsigned int total = interp.count_commands();
    // Held while the summary is written, so that output from other threads using the same lock
    // does not mix with it.
    kovo::mutex_guard lock(kovo::kovo_lock::console);
    std::FILE *const out = kovo::output();
    if (new_count && replaced_count)
      std::fprintf(out, " (%u new, %u replaced, total: %u).", new_count, replaced_count, total);
    else if (new_count || !replaced_count)
      std::fprintf(out, " (%u new, total: %u).", new_count, total);
    else
      std::fprintf(out, " (%u replaced, total: %u).", replaced_count, total);
    std::fflush(out);
  }
  // Applies only at the top level of the call stack, to a file holding a main command that was not
  // named through an explicit input command.
  if (is_main && interp.extensionless_as_commands && interp.call_stack.size == 1 && !is_explicit) {
    ctx.position = ctx.item_index;
    // Comes after the saved verbosity was put back, otherwise the increment would be undone.
    ++interp.verbosity;
    ctx.frame.run_main_next = true;
  }
  // Tells the caller of run that commands were added and there are no images to insert.
  return false;
}

} // namespace iocmd
} // namespace vamo_lang
