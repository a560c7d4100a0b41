// The input command (shortcut i, and every item that is neither a command
// nor an assignment): images of given sizes filled with values or an
// expression, value lists and strings, empty images, copies of images,
// images stored in a variable, and the contents of files in any format the
// library reads (with the format handling done here: container crops, named
// lists, raw data, YUV, TIFF frames, PDF resolution, video frames, 3D
// objects, command files and custom "input_" readers). The new images are
// inserted before each position of the selection once the whole form has
// succeeded.
#include "interpreter/commands/input.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include "interpreter/commands/forms.h"
#include "interpreter/commands/input_files.h"
#include "interpreter/loop_internal.h"

namespace vamo_lang {

void link_output_commands();
void link_serialize_commands();
void link_files_commands();

namespace iocmd {

// The height test comes before the four reads, so an image with fewer than four values is not read
// past its end.
bool is_names_image(const Kovo<float> &img) {
  return !img.is_empty() && img.width == 1 && img.depth == 1 && img.spectrum == 1 && img.height >= 4 &&
         img[0] == 'Q' && img[1] == 'V' && img[2] == 'Z' && img[3] == 0;
}

std::vector<std::string> read_names_image(const Kovo<float> &img) {
  std::vector<std::string> res;
  const std::size_t n = img.size();
  std::string current;
  // Skips the four marker values without checking them; the caller has to know that this is a
  // names image.
  for (std::size_t k = 4; k < n; ++k) {
    const float v = img[k];
    // A zero ends a name, so two zeros in a row give an empty one. Characters after the last zero
    // are not returned.
    if (v == 0) {
      res.push_back(current);
      current.clear();
    } else
      current += (char)(int)v;
  }
  return res;
}

Kovo<float> make_names_image(const std::vector<std::string> &names) {
  // Counts the marker, the characters and one zero per name: "a" and "bc" need 4 + 2 + 3 = 9. The
  // length is measured up to the first zero byte, just as the copying below stops there, so both
  // agree even for a string with a zero inside.
  std::size_t n = 4;
  for (const std::string &name : names) n += std::strlen(name.c_str()) + 1;
  Kovo<float> res(1, (unsigned int)n, 1, 1, 0.0f);
  // The fourth marker value is the 0 that the image was filled with.
  res[0] = 'Q';
  res[1] = 'V';
  res[2] = 'Z';
  std::size_t k = 4;
  for (const std::string &name : names) {
    for (const char *p = name.c_str(); *p; ++p) res[k++] = (float)*p;
    res[k++] = 0;
  }
  return res;
}

// The terminating zero is part of the image, so its data can be used directly as a C string.
Kovo<char> name_text(const std::string &text) {
  return Kovo<char>(text.c_str(), (unsigned int)std::strlen(text.c_str()) + 1, 1, 1, 1, false);
}

const char *automatic_type(const KovoList<float> &list, bool with_bool) {
  bool any = false;
  float m = 0, M = 0;
  // Finds the range over all the images together, since one type has to hold the whole list.
  for (const Kovo<float> &img : list) {
    if (img.is_empty()) continue;
    const std::size_t n = img.size();
    for (std::size_t k = 0; k < n; ++k) {
      const float v = img[k];
      // The first value with a fraction settles the answer. NaN ends here too, as it differs from
      // itself, while infinity passes and fails every limit below.
      if (v != std::trunc(v)) return "float";
      if (!any) {
        m = M = v;
        any = true;
      } else if (v < m)
        m = v;
      else if (v > M)
        M = v;
    }
  }
  if (!any) return "uchar";
  // Needs both a 0 and a 1 as the extremes; a list of zeros alone goes on to uchar.
  if (with_bool && m == 0 && M == 1) return "bool";
  // Without negative values the unsigned types are tried from small to large, so a maximum of 300
  // gives ushort. With values from -1 to 200 char is too small and the answer is short.
  if (m >= 0) {
    if (M < 256) return "uchar";
    if (M < 65536) return "ushort";
    if (M < 4294967296.0) return "uint";
    return "float";
  }
  if (M < 128 && m >= -128) return "char";
  if (M < 32768 && m >= -32768) return "short";
  if (M < 2147483648.0 && m >= -2147483648.0) return "int";
  return "float";
}

} // namespace iocmd

namespace {

using namespace iocmd;

// ---- Texts ----

bool in_set(char c, const char *set) { return c && std::strchr(set, c); }

using argument_forms::form;
using argument_forms::match_form;
using argument_forms::read_number;
using argument_forms::read_percent;

// floor(v + 0.5).
double round_half_up(double v) { return std::floor(v + 0.5); }

// Values text of the sizes form as the log shows it: at most 71
// characters, a longer text shown as its first 32, "(...)" and its last 34.
std::string clip_values(const std::string &text) {
  if (text.size() < 72) return text;
  return text.substr(0, 32) + "(...)" + text.substr(text.size() - 34);
}

// ---- The command's state ----

struct input_run {
  command_context &ctx;
  vamo &interp;
  // Shown in messages and errors, so the user sees the text with its copies suffix.
  std::string argument;   // the argument as fetched (before the copies cut)
  std::string text;       // the argument with control bytes restored, then cut
  Kovo<unsigned int> positions;
  std::string position_display;
  unsigned int count = 1;
  bool has_copies_suffix = false;
  std::size_t copies_cut = 0;  // where the text was cut
  bool is_explicit = true;
  bool messages = false;
  // New images.
  KovoList<float> images;
  // Runs parallel to images: the name at an index belongs to the image at the same index.
  KovoList<char> names;
  // Temporary files removed when the command ends.
  std::vector<std::string> temporaries;

  explicit input_run(command_context &c) : ctx(c), interp(c.interp) {}
  // Runs on every way out of the command, an exception included, so temporary files do not outlive
  // a failed input.
  ~input_run() {
    for (const std::string &path : temporaries) std::remove(path.c_str());
  }
  // A copy would delete the same temporary files a second time, perhaps while the other one still
  // reads them.
  input_run(const input_run &) = delete;
  input_run &operator=(const input_run &) = delete;

  [[noreturn]] void invalid_argument() { ctx.argument_error(argument.c_str()); }

  // Appends `count` copies of an image with its name (the last one moved).
  // The slots are made first, so that an impossible count fails at once.
  void add_copies(Kovo<float> &img, const std::string &name) {
    // Images may already be waiting in the list, so the new slots begin after them.
    const unsigned int first = images.size;
    images.insert(count, ~0U);
    names.insert(count, ~0U);
    const Kovo<char> text = name_text(name);
    for (unsigned int k = 0; k < count; ++k) {
      // With count 3 the first two slots get copies and the third takes the image itself, which
      // saves one copy. The caller's image must not be used afterwards.
      if (k + 1 < count) images[first + k].assign(img);
      else img.move_to(images[first + k]);
      names[first + k].assign(text);
    }
  }
};

// ---- Log completion and insertion ----

void complete_log(input_run &run) {
  // The forms print their message without an end, and this adds the sizes and the full stop. It
  // has to run before insert_new_images, which moves the images out of run.
  if (!run.messages) return;
  // Held until the function returns, so that other threads using the console lock cannot write
  // into the middle of the line.
  kovo::mutex_guard lock(kovo::kovo_lock::console);
  std::FILE *const out = kovo::output();
  const KovoList<float> &images = run.images;
  if (!images.size)
    std::fputs(" (no available data).", out);
  else if (images.size == 1) {
    const Kovo<float> &img = images[0];
    // A 3D object is stored as a plain image of values, so its dimensions say little; its counts
    // of vertices and primitives are in values 6 and 7.
    if (loop::is_3d_object(img))
      std::fprintf(out, " (%u vertices, %u primitives).", kovo::float_to_count(img[6]), kovo::float_to_count(img[7]));
    else
      std::fprintf(out, " (1 image %dx%dx%dx%d).", (int)img.width, (int)img.height, (int)img.depth,
                   (int)img.spectrum);
  } else {
    // Names only the first and the last image; the "(...)," appears when there are others between
    // them.
    const Kovo<float> &first = images[0], &last = images[images.size - 1];
    std::fprintf(out, " (%u images [0] = %dx%dx%dx%d, %s[%u] = %dx%dx%dx%d).", images.size, (int)first.width,
                 (int)first.height, (int)first.depth, (int)first.spectrum, images.size > 2 ? "(...)," : "",
                 images.size - 1, (int)last.width, (int)last.height, (int)last.depth, (int)last.spectrum);
  }
  std::fflush(out);
}

void insert_new_images(input_run &run) {
  command_context &ctx = run.ctx;
  const unsigned int n = run.positions.is_empty() ? 0 : (unsigned int)run.positions.size();
  const unsigned int added = run.images.size;
  for (unsigned int k = 0; k < n; ++k) {
    // The positions refer to the list before the command, and each earlier round has put added
    // images in front. Positions 2 and 5 with 3 new images become 2 and 5 + 3 = 8. The positions
    // have to be in ascending order for this.
    unsigned int pos = run.positions[k] + k * added;
    // Keeps a position beyond the end from leaving a gap; the images are then appended.
    if (pos > ctx.images.size) pos = ctx.images.size;
    // All positions but the last receive copies, and the last one takes the originals. Images and
    // names go in at the same place so the two lists stay aligned.
    if (k + 1 < n) {
      ctx.images.insert(run.images, pos);
      ctx.names.insert(run.names, pos);
    } else {
      run.images.move_to(ctx.images, pos);
      run.names.move_to(ctx.names, pos);
    }
  }
  run.interp.images_changed = true;
}

// ---- Stored variables ----

bool input_stored_variable(input_run &run) {
  // The cut 'x' belongs to the name: use the text before the cut.
  const std::string &whole = run.has_copies_suffix ? run.argument : run.text;
  // A stored variable is marked by the byte 29 in front of the text. Without it the other forms
  // are tried.
  if (whole.size() < 2 || whole[0] != 29) return false;
  static const form stored_forms[] = { { "*store/%255[a-zA-Z0-9_]%c", 1, 0 } };
  char name[256] = { 0 };
  void *const targets[] = { name };
  // The pattern also lets a digit come first, which is no valid start of a name, so it is refused
  // separately.
  if (match_form(whole.c_str() + 1, stored_forms, targets) < 0 || (name[0] >= '0' && name[0] <= '9')) return false;
  // An ending such as the "x2" in "max2" was read as a copies suffix but belongs to the name, so
  // the count taken from it is withdrawn.
  run.count = 1;
  vamo &interp = run.interp;
  interp.print_message(run.ctx.images, "Input image from variable '%s', at position%s", name,
                       run.position_display.c_str());
  const Kovo<char> value = interp.lookup_variable(name, run.ctx.local_counts.data);
  const std::size_t size = value.is_empty() ? 0 : value.size();
  // The value holds a text, a zero byte and then the serialized images. The search is limited to
  // the size, so a value without a zero byte is found out instead of read past its end.
  const char *const nul = size ? (const char *)std::memchr(value.data, 0, size) : nullptr;
  KovoList<float> list;
  bool ok = nul != nullptr;
  if (ok) {
    const std::size_t offset = (std::size_t)(nul - value.data) + 1;
    if (offset >= size) ok = false;
    else {
      // A shared view of the bytes behind the zero, made without copying. It is valid only as long
      // as value is alive and unchanged.
      const Kovo<unsigned char> buffer((const unsigned char *)value.data + offset, 1,
                                       (unsigned int)(size - offset), 1, 1, true);
      // Bytes that are no serialized list lead to the same message as a variable without stored
      // data.
      try {
        list = KovoList<float>::get_unserialize(buffer);
      } catch (kovo_library::KovoException &) {
        ok = false;
      }
    }
  }
  if (!ok)
    run.ctx.error("Command 'input': Variable '%s' has not been assigned with command 'store'.", name);
  // The last image of the list holds the names, so a single image means that no others were
  // stored. That is a success with nothing to insert.
  if (list.size <= 1) return true;
  const std::vector<std::string> found = read_names_image(list[list.size - 1]);
  // There must be one name for each image before the names image, or names and images would no
  // longer match up in the run.
  if (found.size() != list.size - 1)
    run.ctx.error("Command 'input': Invalid binary encoding of variable '%s' (%d items, %d names)", name,
                  (int)(list.size - 1), (int)found.size());
  list.remove(list.size - 1);
  for (unsigned int k = 0; k < list.size; ++k) run.names.insert(name_text(found[k]));
  list.move_to(run.images, ~0U);
  return true;
}

// ---- Value lists and strings ----

// Unrolls an image along an axis character (x, y, z, c).
void unroll(Kovo<float> &img, char axis) {
  // Only the dimensions change; the values stay in memory order and their product of sizes stays
  // n.
  const unsigned int n = (unsigned int)img.size();
  if (!n) return;
  switch (axis) {
  case 'y': img.width = 1, img.height = n, img.depth = 1, img.spectrum = 1; break;
  case 'z': img.width = 1, img.height = 1, img.depth = n, img.spectrum = 1; break;
  case 'c': img.width = 1, img.height = 1, img.depth = 1, img.spectrum = n; break;
  default: img.width = n, img.height = 1, img.depth = 1, img.spectrum = 1;
  }
}

// Takes either the axis letter or the separator that advances along that axis in a value list, and
// returns 0 for anything else.
char axis_of(char c) {
  switch (c) {
  case ',': case 'x': return 'x';
  case ';': case 'y': return 'y';
  case '/': case 'z': return 'z';
  case '^': case 'c': return 'c';
  default: return 0;
  }
}

bool input_string(input_run &run) {
  const std::string &t = run.text;
  const std::size_t n = t.size();
  std::string inner;
  char axis = 'x';
  // The form with an axis, ('text':y). The shortest is ('':x) with 6 characters, and those 6 are
  // what the text is shortened by: ('ab':y) has 8 and leaves "ab". It is tested before the plain
  // form ('text').
  if (n >= 6 && t[n - 4] == '\'' && t[n - 3] == ':' && t[1] == '\'' && axis_of(t[n - 2])) {
    inner = t.substr(2, n - 6);
    axis = axis_of(t[n - 2]);
  } else if (n >= 4 && t[1] == '\'' && t[n - 2] == '\'' && !(n >= 6 && t[n - 3] == ':' && t[n - 4] == '\''))
    inner = t.substr(2, n - 4);
  else
    return false;
  // unescape changes the text in place and needs a terminated, writable buffer. The length is
  // measured only afterwards, since an escape takes fewer characters once it is resolved.
  std::vector<char> buffer(inner.begin(), inner.end());
  buffer.push_back(0);
  kovo::unescape(buffer.data());
  const std::size_t length = std::strlen(buffer.data());
  run.interp.print_message(run.ctx.images, "Input image at position%s, with values %s", run.position_display.c_str(),
                           clip_text(run.argument.c_str()).c_str());
  Kovo<float> img;
  if (length) {
    img.assign((unsigned int)length, 1, 1, 1);
    // Through unsigned char, so that bytes from 128 up become 128 to 255 and not negative values.
    for (std::size_t k = 0; k < length; ++k) img[k] = (float)(unsigned char)buffer[k];
    unroll(img, axis);
  }
  run.add_copies(img, run.text);
  return true;
}

// Reads the list in one pass, noting each value with its coordinates, and builds the image
// afterwards because its size is known only at the end. Bad text is an error here and does not
// fall through to another form.
void input_value_list(input_run &run) {
  const std::string &t = run.text;
  const std::size_t n = t.size();
  struct entry {
    unsigned int x, y, z, c;
    double value;
  };
  std::vector<entry> values;
  // x, y, z and c are the place of the next value; W, H, D and S grow to the largest place used so
  // far.
  unsigned int x = 0, y = 0, z = 0, c = 0, W = 0, H = 0, D = 0, S = 0;
  std::size_t p = 1;
  char unroll_axis = 0;
  std::string permutation;
  for (bool done = false; !done;) {
    const std::size_t start = p;
    while (p < n && in_set(t[p], "0123456789+-.Eaefin")) ++p;
    double value = 0;
    if (p == start || !read_number(t.substr(start, p - start), value)) run.invalid_argument();
    values.push_back({ x, y, z, c, value });
    W = std::max(W, x + 1), H = std::max(H, y + 1), D = std::max(D, z + 1), S = std::max(S, c + 1);
    if (p >= n) run.invalid_argument();
    // Each separator advances its own axis and sets the lower ones back to 0. "(1,2;3)" puts 1 and
    // 2 in the first row and 3 below the 1, giving a 2x2 image whose missing value is 0.
    switch (t[p]) {
    case ',': ++x; break;
    case ';': ++y, x = 0; break;
    case '/': ++z, x = y = 0; break;
    case '^': ++c, x = y = z = 0; break;
    case ')':
      if (p + 1 != n) run.invalid_argument();
      done = true;
      break;
    // After a colon comes either one axis, as in "(1,2,3:y)", or an order of four axis letters, as
    // in "(1,2;3,4:yxzc)". Both must end exactly at the closing parenthesis.
    case ':':
      if (p + 3 == n && axis_of(t[p + 1]) && t[p + 2] == ')') unroll_axis = axis_of(t[p + 1]);
      else if (p + 6 == n && t[p + 5] == ')' && in_set(t[p + 1], "xyzc") && in_set(t[p + 2], "xyzc") &&
               in_set(t[p + 3], "xyzc") && in_set(t[p + 4], "xyzc"))
        permutation = t.substr(p + 1, 4);
      else
        run.invalid_argument();
      done = true;
      break;
    default: run.invalid_argument();
    }
    ++p;
  }
  run.interp.print_message(run.ctx.images, "Input image at position%s, with values %s", run.position_display.c_str(),
                           clip_text(run.argument.c_str()).c_str());
  // Filled with zeros first, as rows of different lengths leave places that no value is written
  // to.
  Kovo<float> img(W, H, D, S, 0.0f);
  for (const entry &e : values) img(e.x, e.y, e.z, e.c) = (float)e.value;
  if (unroll_axis) unroll(img, unroll_axis);
  else if (!permutation.empty())
    img.permute_axes(permutation.c_str());
  run.add_copies(img, run.text);
}

// ---- Copies of images of the list ----

bool input_copies(input_run &run) {
  const std::string &t = run.text;
  static const form copies_forms[] = { { "[%255[a-zA-Z_0-9%.eE%^,:+-]%c%c", 2, ']' } };
  char inner[256] = { 0 };
  void *const targets[] = { inner };
  if (match_form(t.c_str(), copies_forms, targets) < 0) return false;
  command_context &ctx = run.ctx;
  // The selection is resolved against the list as it is now; nothing is inserted until the whole
  // form has succeeded, so the indices stay valid.
  const Kovo<unsigned int> selection = run.interp.parse_selection(inner, ctx.images.size, ctx.names, "input", true);
  Kovo<char> shown;
  if (run.messages) vamo::format_selection(selection, ctx.names, 1, shown);
  const char *const shown_text = shown.data ? shown.data : "";
  if (run.count == 1)
    run.interp.print_message(ctx.images, "Input copy of image%s at position%s", shown_text,
                             run.position_display.c_str());
  else
    run.interp.print_message(ctx.images, "Input %u copies of image%s at position%s", run.count, shown_text,
                             run.position_display.c_str());
  const unsigned int m = selection.is_empty() ? 0 : (unsigned int)selection.size();
  // Multiplied in 64 bits, because the product of two 32-bit numbers could wrap to a small total
  // and pass.
  if ((unsigned long long)run.count * m > 0x80000000ULL) run.invalid_argument();
  const unsigned int total = run.count * m;
  run.images.insert(total, ~0U);
  run.names.insert(total, ~0U);
  for (unsigned int k = 0; k < total; ++k) {
    // Repeats the selection as a whole: "[0,2]x2" gives images 0, 2, 0, 2. An empty selection
    // makes total 0, so the remainder is never taken with m = 0.
    const unsigned int index = selection[k % m];
    run.images[k].assign(ctx.images[index], false);
    get_mark_copy_name(ctx.names[index]).move_to(run.names[k]);
  }
  return true;
}

// ---- Sizes and values ----

// Splits the text into one to four size fields and the values after a
// fourth comma; false when it has not that shape.
bool split_size_fields(const std::string &t, std::vector<std::string> &fields, std::string &values,
                       bool &has_values) {
  static const char *const field_chars = "[]abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_.eE%+-";
  std::size_t p = 0;
  has_values = false;
  for (int k = 0; k < 4; ++k) {
    const std::size_t start = p;
    while (p < t.size() && in_set(t[p], field_chars)) ++p;
    if (p == start || p - start > 255) return false;
    fields.push_back(t.substr(start, p - start));
    // Ends after one to three commas at most: "100,50" has two fields, and the missing sizes stay
    // 1 in input_sizes. A comma at the very end leaves an empty field and is refused.
    if (p == t.size()) return true;
    if (t[p] != ',') return false;
    ++p;
    if (k == 3) {
      if (p == t.size()) return false;
      // Everything behind the fourth comma is taken as it stands, so the values may contain commas
      // and any other characters.
      values = t.substr(p);
      has_values = true;
      return true;
    }
  }
  return false;
}

// One size field along an axis (0 to 3); false when the field is no size.
bool read_size_field(input_run &run, const std::string &field, unsigned int axis, double &size) {
  command_context &ctx = run.ctx;
  if (field.size() >= 3 && field[0] == '[' && field.back() == ']') {
    const std::string inner = field.substr(1, field.size() - 2);
    if (inner.find_first_of("[]") != std::string::npos) return false;
    const Kovo<unsigned int> selection =
        run.interp.parse_selection(inner.c_str(), ctx.images.size, ctx.names, "input", true);
    // A size can be taken from one image only. It is the size along the field's own axis, so
    // "[0],[0]" copies the width and then the height of image 0.
    if (selection.is_empty() || selection.size() != 1) return false;
    const Kovo<float> &img = ctx.images[selection[0]];
    const unsigned int dims[4] = { img.width, img.height, img.depth, img.spectrum };
    size = dims[axis];
    return true;
  }
  double value = 0;
  if (read_number(field, value)) {
    // Returning false does not end the command: the text may still be a file name, which is tried
    // last.
    if (!(value >= 1)) return false;
    size = round_half_up(value);
    return true;
  }
  if (read_percent(field, value) && value > 0) {
    // A percentage refers to the last image of the list: 50% of a width of 301 is 150.5 and gives
    // 151. With no image the reference is 0, and the result is raised to 1 like every other that
    // rounds to 0.
    double reference = 0;
    if (ctx.images.size) {
      const Kovo<float> &last = ctx.images[ctx.images.size - 1];
      const unsigned int dims[4] = { last.width, last.height, last.depth, last.spectrum };
      reference = dims[axis];
    }
    size = round_half_up(value * reference / 100);
    if (size == 0) size = 1;
    return true;
  }
  return false;
}

bool input_sizes(input_run &run) {
  std::vector<std::string> fields;
  std::string values;
  bool has_values = false;
  if (!split_size_fields(run.text, fields, values, has_values)) return false;
  double sizes[4] = { 1, 1, 1, 1 };
  for (unsigned int k = 0; k < fields.size(); ++k)
    if (!read_size_field(run, fields[k], k, sizes[k])) return false;
  // By now all fields have been read as sizes, so a value out of range is an error and not another
  // form. This catches a size of 0 taken from an empty image and guards the casts below.
  for (double s : sizes)
    if (!(s >= 1) || s > (double)UINT_MAX) run.invalid_argument();
  const unsigned int w = (unsigned int)sizes[0], h = (unsigned int)sizes[1], d = (unsigned int)sizes[2],
                     s = (unsigned int)sizes[3];
  command_context &ctx = run.ctx;
  if (has_values) {
    if (values.size() >= 2 && values.front() == '\'' && values.back() == '\'')
      values = values.substr(1, values.size() - 2);
    if (run.count == 1)
      run.interp.print_message(ctx.images, "Input image at position%s, with values '%s'",
                               run.position_display.c_str(), clip_values(values).c_str());
    else
      run.interp.print_message(ctx.images, "Input %u images at position%s, with values '%s'", run.count,
                               run.position_display.c_str(), clip_values(values).c_str());
    Kovo<float> img(w, h, d, s);
    // Evaluated once, before copying, so all the copies have the same content even when the
    // expression is random.
    img.fill_from_expression(values.c_str(), 1, &ctx.images, &ctx.images, "fill", nullptr);
    run.add_copies(img, "[image of '" + values + "']");
  } else {
    run.interp.print_message(ctx.images, "Input black image at position%s", run.position_display.c_str());
    Kovo<float> img(w, h, d, s, 0.0f);
    run.add_copies(img, "[unnamed]");
  }
  return true;
}

// ---- The command ----

command_result run_input(command_context &ctx) {
  // Lives until the command returns and removes the temporary files then, on the error paths as
  // well.
  input_run run(ctx);
  vamo &interp = ctx.interp;
  run.is_explicit = ctx.argument_index != ctx.item_index;
  run.argument = ctx.fetch_argument(true);
  run.messages = ctx.messages_on();
  // Positions and the restored text.
  if (ctx.is_implicit_selection) {
    // Without a selection there is one position, the end of the list.
    run.positions.assign(1, 1, 1, 1);
    run.positions[0] = ctx.images.size;
  } else
    run.positions = ctx.selection;
  run.text = run.argument;
  restore_controls(run.text);
  if (run.messages) {
    Kovo<char> shown;
    vamo::format_selection(run.positions, ctx.names, 1, shown);
    run.position_display = shown.data ? shown.data : "";
  }
  // Copies suffix.
  const std::size_t last_x = run.text.rfind('x');
  if (last_x != std::string::npos) {
    int copies = 0;
    // "10,10x3" becomes "10,10" with count 3. When the text behind the last 'x' is no number from
    // 1 up, as in a plain file name, nothing is cut.
    if (read_number(run.text.c_str() + last_x + 1, copies) && copies >= 1) {
      run.count = (unsigned int)copies;
      run.has_copies_suffix = true;
      run.text.erase(last_x);
    }
  }

  // Comes first because it may have to undo the copies cut. The forms after it are tried in turn
  // until one takes the text, and a file is the last resort.
  bool done = input_stored_variable(run);
  if (!done && run.text.size() >= 2 && run.text.front() == '(' && run.text.back() == ')') {
    // input_string declines without a trace when there are no quotes; input_value_list either
    // succeeds or raises the error, so done can be set in both cases.
    if (!input_string(run)) input_value_list(run);
    done = true;
  }
  // Needs its own test, as input_sizes refuses sizes below 1 and would pass "0" on as a file name.
  if (!done && run.text == "0") {
    if (run.count == 1) interp.print_message(ctx.images, "Input empty image at position%s", run.position_display.c_str());
    else
      interp.print_message(ctx.images, "Input %u empty images at position%s", run.count, run.position_display.c_str());
    Kovo<float> empty;
    run.add_copies(empty, "[empty]");
    done = true;
  }
  // Must come before the sizes: "[0]" alone would otherwise be accepted as a size field and give a
  // black image as wide as image 0.
  if (!done) done = input_copies(run);
  if (!done) done = input_sizes(run);
  if (!done) {
    // Works directly on the lists of run, so what it reads is logged and inserted below like the
    // result of any other form.
    file_input input(ctx, run.argument, run.text, run.is_explicit, run.position_display, run.images, run.names,
                     run.temporaries);
    if (!input.run()) return command_result::next_item;  // a command file: nothing inserted
  }
  // Logging comes first, since the insertion moves the images away and leaves nothing to describe.
  complete_log(run);
  insert_new_images(run);
  return command_result::next_item;
}

const command_entry input_entries[] = {
  { "input", run_input },
};

const command_registrar input_registrar(input_entries);

} // namespace

// A linker takes an object file from a static library only when one of its symbols is needed.
// These calls create that need, so the file-scope objects of those sources are linked in and
// constructed as well.
void link_io_commands() {
  link_output_commands();
  link_serialize_commands();
  link_files_commands();
}

} // namespace vamo_lang
