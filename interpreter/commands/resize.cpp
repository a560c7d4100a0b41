// The commands that change the size of the selected images: resize (with
// one of the library's interpolations), crop (a box, with a rule for the
// values outside), autocrop (uniform borders removed) and the range
// commands columns, rows, slices and channels. Sizes and positions are
// taken per image (percentages, references to other images) and checked
// for every selected image before the first one changes.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "interpreter/commands/arith.h"
#include "interpreter/commands/forms.h"
#include "interpreter/loop_internal.h"

namespace vamo_lang {
namespace {

using namespace pointwise_commands;
using argument_forms::boundary_rule;

// Changes image extents by resizing, cropping or keeping a range along one axis. Resize, crop and
// the range commands parse the argument into values that may be relative, turn these into integers
// for each selected image in a flat array, and then print the log line. Only after that do they
// set images_changed and run a second loop that changes the images, or appends results with '+'.
// The code after argument_error relies on that call not returning. Autocrop differs: its argument
// is optional, and its colour is evaluated again for each non-empty image.
const char *interpolation_word(int code) {
  static const char *const words[] = { "no", "no", "nearest-neighbor", "moving average", "linear",
                                       "grid", "cubic", "lanczos" };
  // The shift by one makes room for code -1, so -1 reads words[0] and 6 reads words[7], "lanczos".
  // There is no bounds check here; parse_resize has already limited the code to -1..6.
  return words[code + 1];
}

using argument_forms::form;
using argument_forms::match_form;
using argument_forms::read_number;
using argument_forms::read_number_or_percent;
using argument_forms::read_percent;
using argument_forms::split_fields;

// The character classes of a field: one field of the class and nothing
// else.
const form size_field_class[] = { { "%255[][a-zA-Z0-9_.eE%+-]%c", 1, 0 } };
// Without brackets or letters other than e and E, this class turns away image references, which
// size_field_class lets through.
const form coordinate_field_class[] = { { "%63[0-9.eE%+-]%c", 1, 0 } };

// Only the verdict matters: the text read into the buffer is dropped, and the caller parses the
// original string again.
template<std::size_t N> bool is_field(const std::string &text, const form (&field_class)[N]) {
  // Has to hold the widest field of any class passed in, plus the terminator. The colour class of
  // autocrop reads up to 4095 characters, so widening it means enlarging this buffer.
  char buffer[4096];
  void *const targets[] = { buffer };
  return match_form(text.c_str(), field_class, targets) >= 0;
}

// floor(v + 0.5) in the precision of v, when it fits a signed 32-bit integer.
template<typename F> bool round_to_int(F v, int &result) {
  // Halves go up, also below zero: 2.5 gives 3 and -2.5 gives -2.
  const F r = std::floor(v + (F)0.5);
  // Written as a negated range test so that NaN fails too. The upper bound is exclusive because
  // 2147483648 is exact in float while 2147483647 is not. On failure result keeps its old value.
  if (!(r >= (F)-2147483648.0 && r < (F)2147483648.0)) return false;
  result = (int)r;
  return true;
}

// Axes 0 to 3 are width, height, depth and spectrum; any other number would also give the
// spectrum.
unsigned int resize_axis_size(const Kovo<float> &img, int axis) {
  return axis == 0 ? img.width : axis == 1 ? img.height : axis == 2 ? img.depth : img.spectrum;
}

// ---- resize ----

struct size_field {
  // The default of 100 percent is what keeps an axis unchanged when its field is left out:
  // "50%,50%" halves width and height and leaves depth and spectrum alone.
  double value = 100;  // absolute size, or percentage of the current size
  bool is_percent = true;
};

// A size: a reference to one image (its size along the axis), a number of
// at least 1, or a percentage; false for anything else or a size not above 0.
bool read_size(command_context &ctx, const std::string &text, int axis, size_field &field) {
  // The character check comes first, so the readers below see only text of at most 255 characters
  // from the class.
  if (!is_field(text, size_field_class)) return false;
  unsigned int index = 0;
  float v = 0;
  if (single_image_argument(ctx, text, index)) {
    // The referenced size is read while parsing, before any image changes, so resizing the
    // referenced image in the same command has no effect on it.
    field.value = resize_axis_size(ctx.images[index], axis);
    field.is_percent = false;
  } else if (read_number(text, v) && v >= 1) {
    // A plain number below 1 does not get here but falls through to the percentage reader.
    field.value = v;
    field.is_percent = false;
  } else if (read_percent(text, v)) {
    field.value = v;
    field.is_percent = true;
  } else
    return false;
  // Catches what the branches let pass: a reference to an empty image, whose size is 0, and
  // percentages that are zero or negative.
  return field.value > 0;
}

// The members follow the order of the argument fields: four sizes, interpolation, boundary, four
// centerings. Fields missing at the end leave the defaults in place.
struct resize_arguments {
  size_field size[4];
  int interpolation = 1;
  unsigned int boundary = 0;
  kovo::boundary rule = kovo::boundary::dirichlet;
  float centering[4] = { 0, 0, 0, 0 };
};

// The position of a field decides its meaning and its checks. A false return can leave the
// structure partly filled, so the caller must not use it then.
bool parse_resize(command_context &ctx, const std::string &argument, resize_arguments &a) {
  const std::vector<std::string> fields = split_fields(argument);
  // This limit also protects the centering array: the last field allowed is k = 9, which is
  // centering[3].
  if (fields.size() > 10) return false;
  for (std::size_t k = 0; k < fields.size(); ++k) {
    bool ok = false;
    // The field number doubles as the axis, so a reference in the second field gives the height of
    // that image.
    if (k < 4) ok = read_size(ctx, fields[k], (int)k, a.size[k]);
    else if (k == 4) ok = read_number(fields[k], a.interpolation) && a.interpolation >= -1 && a.interpolation <= 6;
    else if (k == 5) ok = read_number(fields[k], a.boundary) && boundary_rule(a.boundary, a.rule);
    else ok = read_number(fields[k], a.centering[k - 6]) && a.centering[k - 6] >= 0 && a.centering[k - 6] <= 1;
    if (!ok) return false;
  }
  return true;
}

// The target size of one axis of an image: rounded, 0 raised to 1.
bool target_size(const size_field &field, unsigned int current, int &size) {
  // Percentages are worked out in single precision, absolute sizes in double. For 50% of 5 the
  // product is 2.5, which rounds to 3.
  const bool fits = field.is_percent
                      ? round_to_int((float)field.value * 0.01f * (float)current, size)
                      : round_to_int(field.value, size);
  // 1% of 20 is 0.2 and rounds to 0, which becomes 1 here. The same happens to a percentage of an
  // axis whose current size is 0.
  if (fits && size == 0) size = 1;
  return fits;
}

command_result run_resize(command_context &ctx) {
  vamo &interp = ctx.interp;
  const std::string argument = ctx.fetch_argument(true);
  resize_arguments a;
  if (!parse_resize(ctx, argument, a)) ctx.argument_error();
  const unsigned int n = selected_count(ctx);
  // Four entries per selected image: axis a of the k-th one is at 4 * k + a.
  std::vector<int> sizes(4 * (std::size_t)n);
  // This pass finishes for all selected images before the loop that changes them, so a size that
  // does not fit stops the command with the list untouched.
  for (unsigned int k = 0; k < n; ++k)
    for (int axis = 0; axis < 4; ++axis)
      if (!target_size(a.size[axis], resize_axis_size(ctx.images[ctx.selection[k]], axis), sizes[4 * k + axis]))
        ctx.argument_error();
  const size_field *s = a.size;
  // The log shows the sizes as requested, percentages included, since the resulting sizes can
  // differ from image to image.
  interp.print_message(ctx.images,
                       "Resize image%s to %g%s%g%s%g%s%g%s, with %s interpolation, %s boundary conditions and "
                       "alignment (%g,%g,%g,%g).",
                       ctx.selection_display.c_str(), s[0].value, s[0].is_percent ? "%x" : "x", s[1].value,
                       s[1].is_percent ? "%x" : "x", s[2].value, s[2].is_percent ? "%x" : "x", s[3].value,
                       s[3].is_percent ? "% " : "", interpolation_word(a.interpolation), kovo::boundary_name(a.rule),
                       (double)a.centering[0], (double)a.centering[1], (double)a.centering[2],
                       (double)a.centering[3]);
  interp.images_changed = true;
  const float *const c = a.centering;
  for (unsigned int k = 0; k < n; ++k) {
    const unsigned int index = ctx.selection[k];
    const int *const t = &sizes[4 * (std::size_t)k];
    // With '+' the source stays as it is and the result goes through append_result. The list can
    // grow there, so images are looked up by index on each turn.
    if (ctx.is_plus) {
      Kovo<float> result =
        ctx.images[index].get_resize(t[0], t[1], t[2], t[3], a.interpolation, a.rule, c[0], c[1], c[2], c[3]);
      append_result(ctx, result, index);
    } else
      ctx.images[index].resize(t[0], t[1], t[2], t[3], a.interpolation, a.rule, c[0], c[1], c[2], c[3]);
  }
  return command_result::next_item;
}

// ---- crop ----

struct resize_coordinate {
  float value = 0;
  bool is_percent = false;
};

// The class check rules out image references here, unlike in read_size and read_bound.
bool read_coordinate(const std::string &text, resize_coordinate &c) {
  return is_field(text, coordinate_field_class) && read_number_or_percent(text, c.value, c.is_percent);
}

// A coordinate of an image along an axis of extent `size`: percentages
// of size - 1, rounded half up in single precision.
bool crop_position(const resize_coordinate &c, unsigned int size, int &position) {
  // Percentages span the valid positions: on an axis of 256, 0% is 0 and 100% is 255. The
  // subtraction is done in double because an unsigned 0 - 1 would wrap to a huge number; here it
  // gives -1.
  return c.is_percent ? round_to_int(c.value * 0.01f * (float)((double)size - 1), position)
                      : round_to_int(c.value, position);
}

command_result run_crop(command_context &ctx) {
  vamo &interp = ctx.interp;
  const std::string argument = ctx.fetch_argument(false);
  const std::vector<std::string> fields = split_fields(argument);
  // x0,x1 / x0,y0,x1,y1 / ... each optionally followed by the boundary.
  const unsigned int axes = (unsigned int)fields.size() / 2;
  // Coordinates come in pairs, so an odd count means that the last field is the boundary: five
  // fields are two axes and a boundary.
  const bool has_boundary = fields.size() % 2 == 1;
  unsigned int boundary = 0;
  kovo::boundary rule = kovo::boundary::dirichlet;
  // corner[0] holds the start of the box and corner[1] its end, indexed by axis. The check on axes
  // below must come before the loop that fills them.
  resize_coordinate corner[2][4];
  if (axes < 1 || axes > 4 ||
      (has_boundary && !(read_number(fields.back(), boundary) && boundary_rule(boundary, rule))))
    ctx.argument_error();
  // The first half of the fields fills the start corner, the second half the end corner. In
  // "10,20,90,80" axes is 2, so field 2 (90) goes to corner[1][0].
  for (unsigned int k = 0; k < 2 * axes; ++k)
    if (!read_coordinate(fields[k], corner[k / axes][k % axes])) ctx.argument_error();

  std::string shown = "(";
  for (unsigned int k = 0; k < 2 * axes; ++k) {
    char text[64];
    const resize_coordinate &c = corner[k / axes][k % axes];
    std::snprintf(text, sizeof(text), "%g%s", (double)c.value, c.is_percent ? "%" : "");
    shown += text;
    // Closes the first corner after its last axis and the second one at the end, for example
    // "(10,20) - (90,80)".
    shown += k == axes - 1 ? ") - (" : k == 2 * axes - 1 ? ")" : ",";
  }
  const unsigned int n = selected_count(ctx);
  // Eight entries per image: the four start positions, then the four end positions, in the order
  // the crop calls take them.
  std::vector<int> box(8 * (std::size_t)n);
  for (unsigned int k = 0; k < n; ++k) {
    const Kovo<float> &img = ctx.images[ctx.selection[k]];
    for (int axis = 0; axis < 4; ++axis) {
      int *const b = &box[8 * (std::size_t)k];
      const unsigned int size = resize_axis_size(img, axis);
      // Axes that the argument does not name keep their whole extent, 0 to size - 1.
      if ((unsigned int)axis >= axes) {
        b[axis] = 0;
        b[4 + axis] = (int)size - 1;
      } else if (!crop_position(corner[0][axis], size, b[axis]) || !crop_position(corner[1][axis], size, b[4 + axis]))
        ctx.argument_error();
    }
  }
  interp.print_message(ctx.images, "Crop image%s with coordinates %s and %s boundary conditions.",
                       ctx.selection_display.c_str(), shown.c_str(), kovo::boundary_name(rule));
  interp.images_changed = true;
  for (unsigned int k = 0; k < n; ++k) {
    const unsigned int index = ctx.selection[k];
    const int *const b = &box[8 * (std::size_t)k];
    if (ctx.is_plus) {
      Kovo<float> result = ctx.images[index].get_crop(b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], rule);
      append_result(ctx, result, index);
    } else
      ctx.images[index].crop(b[0], b[1], b[2], b[3], b[4], b[5], b[6], b[7], rule);
  }
  return command_result::next_item;
}

// ---- autocrop ----

command_result run_autocrop(command_context &ctx) {
  vamo &interp = ctx.interp;
  // Peeked, not fetched: text that does not look like a colour is left in place for the
  // interpreter, and consume_argument runs only once it has been accepted.
  const std::string argument = ctx.peek_argument(false);
  static const form colour_form[] = { { "%4095[0-9.,eEinfa+-]%c", 1, 0 } };
  const bool has_colour = is_field(argument, colour_form);
  interp.images_changed = true;
  if (has_colour) {
    // The values of the probe are never read. It evaluates the colour once before the argument is
    // consumed, so an error raised by the evaluation comes before the first image is cropped.
    Kovo<float> probe(1, 1, 1, 1, 0.0f);
    probe.fill_from_expression(argument.c_str(), 1, &ctx.images, &ctx.images, "fill");
    interp.print_message(ctx.images, "Auto-crop image%s by vector '%s'.", ctx.selection_display.c_str(),
                         clip_text(argument.c_str()).c_str());
    ctx.consume_argument();
  } else
    interp.print_message(ctx.images, "Auto-crop image%s.", ctx.selection_display.c_str());
  const unsigned int n = selected_count(ctx);
  for (unsigned int k = 0; k < n; ++k) {
    const unsigned int index = ctx.selection[k];
    // Stays empty when no colour was given or the image is empty; the calls below take that as no
    // colour.
    Kovo<float> colour;
    if (has_colour && !ctx.images[index].is_empty()) {
      // One value per channel, built again for each image because the number of channels can
      // differ.
      colour.assign(ctx.images[index].spectrum, 1, 1, 1, 0.0f);
      colour.fill_from_expression(argument.c_str(), 1, &ctx.images, &ctx.images, "fill");
    }
    Kovo<float> &img = ctx.images[index];
    // The in-place side splits three ways: a null pointer without a colour, a single value for one
    // channel, and a pointer to the values for several.
    if (ctx.is_plus) {
      Kovo<float> result = img.get_autocrop(colour);
      append_result(ctx, result, index);
    } else if (colour.is_empty()) img.autocrop((const float *)nullptr);
    else if (colour.width == 1) img.autocrop(colour[0]);
    else img.autocrop((const float *)colour.data);
  }
  return command_result::next_item;
}

// ---- columns, rows, slices, channels ----

struct resize_range_command {
  // Matched against the name of the running command in run_range.
  const char *name;
  int axis;
  // The in-place method for the axis. It has no returning counterpart in the table, so run_range
  // uses get_crop for '+'.
  Kovo<float> &(Kovo<float>::*keep)(int, int);
  // Both are format strings: log_one takes value, suffix and selection, log_two takes two value
  // and suffix pairs and then the selection. A new row must keep that order.
  const char *log_one, *log_two;
};

// Each name registered with run_range needs a row here.
const resize_range_command range_commands[] = {
  { "columns", 0, &Kovo<float>::columns, "Keep column %g%s of image%s.", "Keep columns %g%s...%g%s of image%s." },
  { "rows", 1, &Kovo<float>::rows, "Keep rows %g%s of image%s.", "Keep rows %g%s...%g%s of image%s." },
  { "slices", 2, &Kovo<float>::slices, "Keep slice %g%s of image%s.", "Keep slices %g%s...%g%s of image%s." },
  { "channels", 3, &Kovo<float>::channels, "Keep channel %g%s of image%s.",
    "Keep channels %g%s...%g%s of image%s." },
};

struct range_bound {
  double value = 0;
  bool is_percent = false;
};

// A bound: a reference to one image (its size along the axis minus one), a
// number or a percentage.
bool read_bound(command_context &ctx, const std::string &text, int axis, range_bound &bound) {
  if (!is_field(text, size_field_class)) return false;
  unsigned int index = 0;
  bound.is_percent = false;
  if (single_image_argument(ctx, text, index)) {
    // The last position of the referenced image: a width of 100 gives 99. Done in double, so a
    // size of 0 gives -1 and does not wrap.
    bound.value = (double)resize_axis_size(ctx.images[index], axis) - 1;
    return true;
  }
  return read_number_or_percent(text, bound.value, bound.is_percent);
}

// Like crop_position, but in double precision: 50% on an axis of 10 is 4.5 and rounds to 5.
bool range_position(const range_bound &bound, unsigned int size, int &position) {
  return round_to_int(bound.is_percent ? bound.value * 0.01 * ((double)size - 1) : bound.value, position);
}

command_result run_range(command_context &ctx) {
  // The search has no end test and relies on the name being in the table.
  const resize_range_command *cmd = range_commands;
  while (ctx.name != cmd->name) ++cmd;
  const std::string argument = ctx.fetch_argument(true);
  const std::vector<std::string> fields = split_fields(argument);
  range_bound bound[2];
  // Must come before the loop, as bound has room for two entries only.
  if (fields.size() > 2) ctx.argument_error();
  for (std::size_t k = 0; k < fields.size(); ++k)
    if (!read_bound(ctx, fields[k], cmd->axis, bound[k])) ctx.argument_error();
  // A single field names one position, so it serves as first and last.
  if (fields.size() == 1) bound[1] = bound[0];

  const unsigned int n = selected_count(ctx);
  // Two entries per image, first then last, filled completely before any image changes.
  std::vector<int> range(2 * (std::size_t)n);
  for (unsigned int k = 0; k < n; ++k) {
    const unsigned int size = resize_axis_size(ctx.images[ctx.selection[k]], cmd->axis);
    if (!range_position(bound[0], size, range[2 * k]) || !range_position(bound[1], size, range[2 * k + 1]))
      ctx.argument_error();
  }
  const char *const p0 = bound[0].is_percent ? "%" : "", *const p1 = bound[1].is_percent ? "%" : "";
  if (fields.size() == 1)
    ctx.interp.print_message(ctx.images, cmd->log_one, bound[0].value, p0, ctx.selection_display.c_str());
  else
    ctx.interp.print_message(ctx.images, cmd->log_two, bound[0].value, p0, bound[1].value, p1,
                             ctx.selection_display.c_str());
  ctx.interp.images_changed = true;
  for (unsigned int k = 0; k < n; ++k) {
    const unsigned int index = ctx.selection[k];
    Kovo<float> &img = ctx.images[index];
    const int first = range[2 * k], last = range[2 * k + 1];
    if (!ctx.is_plus) {
      (img.*(cmd->keep))(first, last);
      continue;
    }
    // Starts as the whole image; the axis of the command is then narrowed, which makes the crop
    // equal to a range on that axis.
    int lo[4] = { 0, 0, 0, 0 }, hi[4] = { (int)img.width - 1, (int)img.height - 1, (int)img.depth - 1,
                                          (int)img.spectrum - 1 };
    lo[cmd->axis] = first;
    hi[cmd->axis] = last;
    Kovo<float> result =
      img.get_crop(lo[0], lo[1], lo[2], lo[3], hi[0], hi[1], hi[2], hi[3], kovo::boundary::dirichlet);
    append_result(ctx, result, index);
  }
  return command_result::next_item;
}

// The four range names share one function, which tells them apart by ctx.name.
const command_entry resize_entries[] = {
  { "resize", run_resize }, { "crop", run_crop },       { "autocrop", run_autocrop }, { "columns", run_range },
  { "rows", run_range },    { "slices", run_range },    { "channels", run_range },
};

// A namespace-scope object: its constructor receives the table without any function here being
// called.
const command_registrar resize_registrar(resize_entries);

} // namespace
} // namespace vamo_lang
