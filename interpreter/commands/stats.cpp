// The value-mapping and statistics commands: cut, normalize and rand (two
// bounds or one reference image), noise, histogram and equalize (levels
// and a range), index and map (a colour table), cumulate, sort, discard,
// endian, and dijkstra (shortest paths in an adjacency matrix).
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "interpreter/commands/arith.h"
#include "interpreter/commands/forms.h"
#include "interpreter/loop_internal.h"
#include "library/stats/stats.h"

namespace vamo_lang {
namespace {

using namespace pointwise_commands;

// ---- Shared pieces ----

using argument_forms::form;
using argument_forms::match_form;
using argument_forms::read_number_or_percent;
using argument_forms::single_image_argument;
using argument_forms::split_fields;

// A value bound, resolved for one image: p percent of the image's range
// (both ends 0 for an empty image), or the value itself.
struct value_bound {
  // Read together with is_percent: 10 with the flag set means 10 percent of an image's range, so
  // the resolved number differs between images; without the flag, 10 is the value itself.
  double value = 0;
  bool is_percent = false;
  double resolve(const Kovo<float> &img) const;
  const char *suffix() const { return is_percent ? "%" : ""; }
};

// The range of an image: its minimum and maximum, [0,0] when it is empty.
void reference_range(const Kovo<float> &img, double &lo, double &hi) {
  // max_min returns the maximum and writes the minimum through its argument, so one call fills
  // both ends. Both are zeroed first, which is what an empty image keeps.
  lo = hi = 0;
  if (!img.is_empty()) hi = img.max_min(lo);
}

// Interpolates linearly between the image's extremes: 10% on an image spanning 50 to 250 gives 50
// + 10 * 0.01 * 200 = 70. A percentage below 0 or above 100 lands outside the range, and on a
// constant image any percentage gives that constant.
double value_bound::resolve(const Kovo<float> &img) const {
  if (!is_percent) return value;
  double m, M;
  reference_range(img, m, M);
  return m + value * 0.01 * (M - m);
}

using argument_forms::rounded_uint;

// ---- cut, normalize, rand: two bounds or one reference ----

struct range_argument {
  // Percentages stay unresolved here and are worked out image by image when the command is
  // applied; bounds taken from an image are already plain numbers.
  value_bound low, high;
  // Stays 0 unless a third field was read, which only the with_ratio form list allows.
  double ratio = 0;
  bool is_reference = false;  // the whole argument named one image
  // Meaningful only when is_reference is set.
  unsigned int reference = 0;
};

// One bound text: an image of exactly one index (its minimum for the low
// bound, its maximum for the high one), a percentage or a number.
bool read_bound(command_context &ctx, const char *text, bool is_low, value_bound &bound) {
  // The image reading is tried before the numeric one, so a text that names one image is never
  // parsed as a number. A false result means that neither reading fits.
  unsigned int index = 0;
  if (single_image_argument(ctx, text, index)) {
    const Kovo<float> &img = ctx.images[index];
    bound.value = is_low ? (double)img.min() : (double)img.max();
    bound.is_percent = false;
    return true;
  }
  return read_number_or_percent(text, bound.value, bound.is_percent);
}

// Tries the pair forms first and falls back to one reference image: "10%,90%" gives two percentage
// bounds, and "0,255,0.5" is a pair with ratio 0.5 when with_ratio is set. An argument that fits
// neither reading ends in argument_error, which must not return, since the lines after it index
// the list with res.reference.
range_argument read_range(command_context &ctx, const std::string &argument, bool with_ratio) {
  range_argument res;
  const char *const text = argument.c_str();
// The set leaves out the comma, so the first bound stops at the separator. Within the set, "]"
// stands first and "-" last so that both are literal characters. The width of 255 leaves room for
// the terminator in the 256-byte buffers below.
#define BOUND "%255[][a-zA-Z0-9_.eE%+-]"
  static const form pair_forms[] = { { BOUND "," BOUND "%c", 2, 0 } };
  static const form pair_ratio_forms[] = { { BOUND "," BOUND "%c", 2, 0 }, { BOUND "," BOUND ",%lf%c", 3, 0 } };
#undef BOUND
  char low[256] = { 0 }, high[256] = { 0 };
  // Listed in the order of the conversions in the forms; the third target is reached only by the
  // form with a ratio.
  void *const targets[] = { low, high, &res.ratio };
  const bool is_pair = with_ratio ? match_form(text, pair_ratio_forms, targets) >= 0
                                  : match_form(text, pair_forms, targets) >= 0;
  if (is_pair && read_bound(ctx, low, true, res.low) && read_bound(ctx, high, false, res.high)) return res;
  // Reached also when a pair matched but one of its bounds could not be read. The ratio is cleared
  // here and both bounds are overwritten below, so nothing of the failed attempt remains.
  res.ratio = 0;
  if (!single_image_argument(ctx, argument, res.reference)) ctx.argument_error(text);
  res.is_reference = true;
  // The range is taken now, before the command changes anything, so it stays the same for each
  // selected image even if the reference is itself selected.
  reference_range(ctx.images[res.reference], res.low.value, res.high.value);
  res.low.is_percent = res.high.is_percent = false;
  return res;
}

// Uniform random values between low and high, drawn from the library
// generator from the last value back to the first (the state is taken
// after one discarded step and given back at the end).
void fill_random(Kovo<float> &img, float low, float high) {
  std::uint64_t state;
  {
    // The lock lasts for this block: one step of the shared generator and a copy of its state. The
    // values are then drawn from the local copy, without holding the lock.
    kovo::mutex_guard lock(kovo::kovo_lock::random_generator);
    kovo::rand_uint(kovo::rng());
    state = kovo::rng();
  }
  // The difference is rounded to float before being widened again. A draw of 0 gives low, and a
  // draw of 4294967295 gives low + width, so both ends can occur.
  const double width = (double)(float)(high - low);
  if (!img.is_empty())
    for (float *p = img.data + img.size(); p-- > img.data;)
      *p = (float)((double)low + width * (double)kovo::rand_uint(state) / 4294967295.0);
  // Runs for an empty image too, which therefore still moves the shared generator on by the
  // discarded step.
  kovo::srand(state);
}

// The three commands of a range: whether a ratio may follow the bounds,
// the log line of two bounds (selection, bounds with their '%', ratio) and
// of one reference (selection, its range, its index), and the work.
struct range_command {
  bool with_ratio;
  // Both are printf-style formats given a fixed argument list by run_range_command. A format may
  // leave out trailing arguments, as cut does with the ratio, but it cannot reorder them or change
  // their types.
  const char *log_bounds, *log_reference;
  void (*apply)(command_context &ctx, const range_argument &r);
};

const range_command cut_command = {
  false, "Cut image%s in range [%g%s,%g%s].", "Cut image%s in range [%g,%g].",
  [](command_context &ctx, const range_argument &r) {
    // Both bounds are resolved before cut runs on the image, so percentages refer to its range
    // before the change.
    for_each_selected(ctx, [&](Kovo<float> &img) { img.cut((float)r.low.resolve(img), (float)r.high.resolve(img)); });
  }
};

const range_command normalize_command = {
  true, "Normalize image%s in range [%g%s,%g%s], with constant-case ratio %g.", "Normalize image%s in range [%g,%g].",
  [](command_context &ctx, const range_argument &r) {
    for_each_selected(ctx, [&](Kovo<float> &img) {
      // The ratio is the third field of the argument, or 0 when it was left out or the bounds came
      // from a reference image.
      img.normalize((float)r.low.resolve(img), (float)r.high.resolve(img), (float)r.ratio);
    });
  }
};

const range_command rand_command = {
  false, "Fill image%s with random values, in range [%g%s,%g%s].",
  "Fill image%s with random values, in range [%g,%g] from image [%d].",
  [](command_context &ctx, const range_argument &r) {
    // The plus variant builds new images with get_rand; the other one overwrites the selected
    // images through fill_random. In both, percentages are resolved on the old contents, before
    // any random value is written.
    if (ctx.is_plus)
      replace_each_selected(ctx, [&](const Kovo<float> &img) {
        return img.get_rand((float)r.low.resolve(img), (float)r.high.resolve(img));
      });
    else
      for_each_selected(ctx, [&](Kovo<float> &img) {
        fill_random(img, (float)r.low.resolve(img), (float)r.high.resolve(img));
      });
  }
};

// Shared driver of cut, normalize and rand. The argument is read and checked first, so an invalid
// one stops the command before the log line, the changed flag and any work on the images.
command_result run_range_command(command_context &ctx, const range_command &c) {
  const range_argument r = read_range(ctx, ctx.fetch_argument(true), c.with_ratio);
  if (r.is_reference)
    ctx.interp.print_message(ctx.images, c.log_reference, ctx.selection_display.c_str(), r.low.value, r.high.value,
                             (int)r.reference);
  else
    ctx.interp.print_message(ctx.images, c.log_bounds, ctx.selection_display.c_str(), r.low.value, r.low.suffix(),
                             r.high.value, r.high.suffix(), r.ratio);
  // Set ahead of the work, so the flag already holds if apply stops partway through the selection.
  ctx.interp.images_changed = true;
  c.apply(ctx, r);
  return command_result::next_item;
}

command_result run_cut(command_context &ctx) { return run_range_command(ctx, cut_command); }
command_result run_normalize(command_context &ctx) { return run_range_command(ctx, normalize_command); }
command_result run_rand(command_context &ctx) { return run_range_command(ctx, rand_command); }

// ---- noise ----

command_result run_noise(command_context &ctx) {
  const std::string &argument = ctx.fetch_argument(false);
  const char *const text = argument.c_str();
  // sigma[%][,type]: the percent forms are the odd ones.
  static const form forms[] = {
    { "%f%c", 1, 0 }, { "%f%c%c", 2, 0, '%' }, { "%f,%d%c", 2, 0 }, { "%f%c,%d%c", 3, '%' },
  };
  float sigma = 0;
  int type = 0;
  // Holds only the numbers. The characters read by %c are compared with the expected ones listed
  // in the form and are not stored here.
  void *const targets[] = { &sigma, &type };
  const int matched = match_form(text, forms, targets);
  if (matched < 0) ctx.argument_error(text);
  // These are positions in the forms table, so reordering its rows means changing this test as
  // well.
  const bool is_percent = matched == 1 || matched == 3;
  // Written as a negated comparison so that a NaN sigma is rejected along with negative ones. The
  // limits on type also keep the lookup in type_names within its five entries.
  if (!(sigma >= 0) || type < 0 || type > 4) ctx.argument_error(text);
  static const char *const type_names[] = { "gaussian", "uniform", "salt&pepper", "poisson", "rice" };
  // A sigma of -0 passes the test above; fabs makes it print as 0 and not as -0.
  ctx.interp.print_message(ctx.images, "Add %s noise to image%s, with standard deviation %g%s.", type_names[type],
                           ctx.selection_display.c_str(), std::fabs(sigma), is_percent ? "%" : "");
  // A percentage reaches the library as a negative sigma, except for salt
  // and pepper, whose amplitude is a percentage already.
  const double amplitude = is_percent && type != 2 ? -(double)sigma : (double)sigma;
  ctx.interp.images_changed = true;
  for_each_selected(ctx, [&](Kovo<float> &img) { img.noise(amplitude, (unsigned int)type); });
  return command_result::next_item;
}

// ---- histogram, equalize: levels[%][,low[%],high[%]] ----

struct levels_argument {
  // A count of levels, or a percentage when is_percent is set; the rounding is done later, in
  // fetch_levels.
  float levels = 256;  // as written
  bool is_percent = false;
  value_bound low, high;
  // Tells fetch_levels whether the text belonged to the command and may be consumed.
  bool is_matched = false;
};

// The argument of histogram and equalize. A text that fits no form, or
// fewer than 0.5 levels, gives 256 levels over 0% to 100%, unmatched.
levels_argument read_levels(const std::string &argument) {
  // Holds the defaults, while the text is parsed into a separate object. Each failure returns this
  // one, so a half-read argument such as "64,abc,10" leaves no trace of its 64.
  levels_argument res;
  res.high.value = 100;
  res.low.is_percent = res.high.is_percent = true;
  // One field gives the levels alone and three add both bounds; two fields are refused, since a
  // lone bound has no partner.
  const std::vector<std::string> parts = split_fields(argument);
  levels_argument read;
  if ((parts.size() != 1 && parts.size() != 3) || !read_number_or_percent(parts[0], read.levels, read.is_percent))
    return res;
  if (parts.size() == 3) {
    if (!read_number_or_percent(parts[1], read.low.value, read.low.is_percent) ||
        !read_number_or_percent(parts[2], read.high.value, read.high.is_percent))
      return res;
  } else {
    read.low = res.low;
    read.high = res.high;
  }
  // Applies to percentages as well: "0.4%" counts as unmatched and gives the default 256 levels.
  if (read.levels < 0.5f) return res;
  read.is_matched = true;
  return read;
}

// The levels of the argument rounded, and per selected image the bounds
// and the level count (a percentage of the range of levels, at least 1).
// A number beyond 32 bits is an invalid argument, raised before any image
// changes.
struct image_levels {
  // The bounds after percentages are resolved, so lo and hi are plain values of that image.
  double lo, hi;
  unsigned int count;
};
struct resolved_levels {
  levels_argument argument;
  unsigned int levels = 256;
  // One entry per selected image, in selection order; the commands walk it with a counter, not
  // with image indices.
  std::vector<image_levels> images;
};
// Reads and resolves the argument, and consumes it when it fits a form.
resolved_levels fetch_levels(command_context &ctx) {
  resolved_levels res;
  // The argument is only peeked at. If it fits no form it stays in place, and the command runs
  // with the defaults.
  const levels_argument &a = res.argument = read_levels(ctx.peek_argument(false));
  if (a.is_matched && !rounded_uint(a.levels, res.levels)) ctx.argument_error(ctx.argument.c_str());
  const unsigned int n = selected_count(ctx);
  for (unsigned int k = 0; k < n; ++k) {
    const Kovo<float> &img = ctx.images[ctx.selection[k]];
    image_levels l = { a.low.resolve(img), a.high.resolve(img), res.levels };
    if (a.is_percent) {
      // A percentage of the whole-number levels in the range: 50% over [0,255] gives 50 * 0.01 *
      // 256 = 128. The percentage was itself rounded first, so 12.6% works as 13%.
      const double count = std::floor(res.levels * 0.01 * (l.hi - l.lo + 1) + 0.5);
      // A small share can round to zero: 10% over [0,1] gives floor(0.2 + 0.5) = 0, which is
      // raised to 1. Reversed bounds can make the count negative, and that becomes 1 too.
      if (!rounded_uint(count < 1 ? 1 : count, l.count)) ctx.argument_error(ctx.argument.c_str());
    }
    res.images.push_back(l);
  }
  // Done last, once every image has passed its checks.
  if (a.is_matched) ctx.consume_argument();
  return res;
}

command_result run_histogram(command_context &ctx) {
  const resolved_levels levels = fetch_levels(ctx);
  const levels_argument &a = levels.argument;
  // The rounded figure from the argument, which is the percentage itself in the "%" case; the
  // counts worked out per image are not logged.
  const unsigned int shown = levels.levels;
  ctx.interp.print_message(ctx.images, "Compute histogram of image%s, using %g%s level%s in range [%g%s,%g%s].",
                           ctx.selection_display.c_str(), (double)shown, a.is_percent ? "%" : "",
                           shown > 1 ? "s" : "", a.low.value, a.low.suffix(), a.high.value, a.high.suffix());
  ctx.interp.images_changed = true;
  unsigned int k = 0;
  replace_each_selected(ctx, [&](const Kovo<float> &img) {
    // Relies on the images being visited once each and in selection order, the order in which
    // fetch_levels filled the entries.
    const image_levels &l = levels.images[k++];
    return Kovo<float>(img.get_histogram(l.count, (float)l.lo, (float)l.hi));
  });
  return command_result::next_item;
}

command_result run_equalize(command_context &ctx) {
  const resolved_levels levels = fetch_levels(ctx);
  const levels_argument &a = levels.argument;
  const unsigned int shown = levels.levels;
  ctx.interp.print_message(ctx.images, "Equalize histogram of image%s, with %g%s levels in range [%g%s,%g%s].",
                           ctx.selection_display.c_str(), (double)shown, a.is_percent ? "%" : "", a.low.value,
                           a.low.suffix(), a.high.value, a.high.suffix());
  ctx.interp.images_changed = true;
  unsigned int k = 0;
  // Works in place, whereas histogram replaces each image by its result. The counter k pairs
  // images with entries in the same way, and the bounds date from before the first image was
  // changed.
  for_each_selected(ctx, [&](Kovo<float> &img) {
    const image_levels &l = levels.images[k++];
    img.equalize(l.count, (float)l.lo, (float)l.hi);
  });
  return command_result::next_item;
}

// ---- index, map: a colour table of the list ----

// "[table]" alone, or followed by more fields: `forms` reads the table's
// selection and the fields into `first` and `second`; false when no form
// fits or the table is not exactly one image.
#define TABLE "[%255[a-zA-Z0-9_.%+-]"
// N is deduced from the table of forms, so index and map can pass tables of different lengths. A
// false result has consumed nothing, which lets the callers answer not_taken.
template<std::size_t N>
bool read_table_argument(command_context &ctx, const std::string &argument, const form (&forms)[N],
                         unsigned int &table, void *first, void *second) {
  char selection[256] = { 0 };
  // The selection text comes first, then the optional fields. A caller whose forms have a single
  // extra field can pass a null second target, as map does.
  void *const targets[] = { selection, first, second };
  if (match_form(argument.c_str(), forms, targets) < 0) return false;
  const Kovo<unsigned int> indices =
    ctx.interp.parse_selection(selection, ctx.images.size, ctx.names, ctx.name.c_str(), true);
  // The selection must resolve to exactly one image; an empty result or several images are
  // refused.
  if (!indices.data || indices.size() != 1) return false;
  table = indices[0];
  return true;
}

command_result run_index(command_context &ctx) {
  const std::string argument = ctx.peek_argument(true);
  unsigned int table = 0, mapping = 0;
  float dithering = 0;
  // In the first form the closing bracket is read by %c and compared, because scanf does not
  // report whether a literal at the very end matched. In the other two, the field after "]," can
  // only be read if the bracket was there.
  static const form forms[] = { { TABLE "%c%c", 2, ']' }, { TABLE "],%f%c", 2, 0 }, { TABLE "],%f,%u%c", 3, 0 } };
  if (!read_table_argument(ctx, argument, forms, table, &dithering, &mapping))
    return command_result::not_taken;
  ctx.consume_argument();
  // Clamped to [0,1] before logging, so the message shows the level really used: 1.5 becomes 1 and
  // -0.2 becomes 0.
  dithering = dithering < 0 ? 0 : dithering > 1 ? 1 : dithering;
  ctx.interp.print_message(ctx.images, "Index values in image%s by LUT [%u], with dithering level %g%s.",
                           ctx.selection_display.c_str(), table, dithering, mapping ? " and index mapping" : "");
  ctx.interp.images_changed = true;
  // Fetched once before the loop starts replacing images, since the table may itself be one of the
  // selected images.
  const Kovo<float> colormap = referenced_image(ctx, table);
  replace_each_selected(ctx, [&](const Kovo<float> &img) { return img.index(colormap, dithering, mapping != 0); });
  return command_result::next_item;
}

command_result run_map(command_context &ctx) {
  const std::string argument = ctx.peek_argument(true);
  static const form forms[] = { { TABLE "%c%c", 2, ']' }, { TABLE "],%u%c", 2, 0 } };
  unsigned int table = 0, boundary = 0;
  kovo::boundary rule = kovo::boundary::dirichlet;
  // The order matters: the first call fills boundary, or leaves it 0 when the field is absent, and
  // boundary_rule then turns it into rule. A number it refuses makes the whole argument not taken,
  // before anything is consumed.
  if (!read_table_argument(ctx, argument, forms, table, &boundary, nullptr) ||
      !argument_forms::boundary_rule(boundary, rule))
    return command_result::not_taken;
  ctx.consume_argument();
  ctx.interp.print_message(ctx.images, "Map LUT [%u] on image%s, with %s boundary conditions.", table,
                           ctx.selection_display.c_str(), kovo::boundary_name(rule));
  ctx.interp.images_changed = true;
  const Kovo<float> palette = referenced_image(ctx, table);
  replace_each_selected(ctx, [&](const Kovo<float> &img) { return img.get_map(palette, rule); });
  return command_result::next_item;
}

#undef TABLE

// ---- cumulate, sort, discard, endian ----

// "i" for one axis, "e" for several ("axis", "axes").
char axis_plural(const std::string &axes) { return axes.size() > 1 ? 'e' : 'i'; }

command_result run_cumulate(command_context &ctx) {
  const std::string axes = ctx.peek_argument(false);
  // Text with other characters is not an axis list; it stays unconsumed and the images are
  // cumulated without an axis.
  const bool is_axes = argument_forms::only_of(axes, "xyzc");
  if (is_axes) {
    ctx.consume_argument();
    ctx.interp.print_message(ctx.images, "Cumulate values of image%s along the '%s'-ax%cs.",
                             ctx.selection_display.c_str(), axes.c_str(), axis_plural(axes));
  } else
    ctx.interp.print_message(ctx.images, "Cumulate values of image%s.", ctx.selection_display.c_str());
  // Generic because it runs on two pixel types: double for the copies of the plus variant and
  // float in place. Axes are applied in the order written, each on the result of the previous one,
  // so "xy" does x and then y, and a repeated letter counts twice.
  auto cumulate = [&](auto &img) {
    if (!is_axes) img.cumulate(0);
    else
      for (const char axis : axes) img.cumulate(axis);
  };
  ctx.interp.images_changed = true;
  if (ctx.is_plus)
    replace_each_selected(ctx, [&](const Kovo<float> &img) {
      Kovo<double> sums(img);  // the copy is cumulated in double precision
      cumulate(sums);
      return Kovo<float>(sums);
    });
  else
    for_each_selected(ctx, cumulate);
  return command_result::next_item;
}

command_result run_sort(command_context &ctx) {
  const std::string &argument = ctx.peek_argument(false);
  // order[,axis]
  static const form forms[] = { { "%c%c", 1, 0 }, { "%c,%c%c", 2, 0 } };
  // The defaults also serve partial input: "-" alone matches the first form and leaves axis at 0,
  // which means no axis.
  char order = '+', axis = 0;
  void *const targets[] = { &order, &axis };
  const int matched = match_form(argument.c_str(), forms, targets);
  // The axis letter is checked only for the two-field form, the one that sets it.
  bool is_matched = matched == 0 || (matched == 1 && (axis == 'x' || axis == 'y' || axis == 'z' || axis == 'c'));
  // One bad part rejects the whole text: "-,q" falls back to ascending order with no axis, and the
  // argument is left for the next item.
  if (!is_matched || (order != '+' && order != '-')) {
    order = '+';
    axis = 0;
    is_matched = false;
  }
  if (is_matched) ctx.consume_argument();
  const char *const order_name = order == '+' ? "ascending" : "descending";
  if (axis)
    ctx.interp.print_message(ctx.images, "Sort values of image%s in %s order, according to axis '%c'.",
                             ctx.selection_display.c_str(), order_name, axis);
  else
    ctx.interp.print_message(ctx.images, "Sort values of image%s in %s order.", ctx.selection_display.c_str(),
                             order_name);
  ctx.interp.images_changed = true;
  for_each_selected(ctx, [&](Kovo<float> &img) { img.sort(order == '+', axis); });
  return command_result::next_item;
}

// A value sequence as a column image: 1 + (number of commas) values.
Kovo<float> value_sequence(const std::string &text) {
  // Copied because restore_controls edits the string in place.
  std::string values = text;
  restore_controls(values);
  unsigned int count = 1;
  // The comparison adds 1 for each comma, so "4,5,6" has two commas and gives a column of three
  // values.
  for (const char c : values) count += c == ',';
  Kovo<float> res(1, count, 1, 1, 0.0f);
  res.fill_from_expression(values.c_str(), 0, nullptr, nullptr, "fill", nullptr);
  return res;
}

// One pass of discarding: neighbouring duplicates, or the sequence.
Kovo<float> discarded(const Kovo<float> &img, const Kovo<float> &sequence, char axis) {
  // An empty sequence is the signal for the duplicate mode, so the caller leaves it empty unless
  // values were given.
  return sequence.is_empty() ? img.get_discard(axis) : img.get_discard(sequence, axis);
}

command_result run_discard(command_context &ctx) {
  const std::string argument = ctx.peek_argument(false);
  // Axes alone, or axes and a comma before the values.
  static const form forms[] = { { "%255[xyzc]%c", 1, 0 }, { "%255[xyzc]%c", 2, 0, ',' } };
  char axes_text[256] = { 0 };
  void *const targets[] = { axes_text };
  // "xy" matches the first form and "xy,1,2" the second, which checks the comma and leaves the
  // values unread. Any other text gives a negative result and is treated as a list of values
  // without axes.
  const int matched = match_form(argument.c_str(), forms, targets);
  const bool is_axes = matched == 0, is_axes_values = matched == 1;
  const std::string axes = is_axes || is_axes_values ? axes_text : "";
  // Skips the axes and their comma: for "xy,1,2" the text from position 3 is "1,2".
  const std::string sequence_text = is_axes ? "" : is_axes_values ? argument.substr(axes.size() + 1) : argument;
  // Shortened for the log only; the sequence is built from the full text.
  const std::string shown = clip_text(sequence_text.c_str());
  Kovo<float> sequence;
  if (is_axes)
    ctx.interp.print_message(ctx.images, "Discard neighboring duplicate values along '%s'-ax%cs, in image%s.",
                             axes.c_str(), axis_plural(axes), ctx.selection_display.c_str());
  else if (is_axes_values) {
    sequence = value_sequence(sequence_text);
    ctx.interp.print_message(ctx.images, "Discard sequence of values '%s' along '%s'-ax%cs, in image%s.",
                             shown.c_str(), axes.c_str(), axis_plural(axes), ctx.selection_display.c_str());
  } else if (!sequence_text.empty()) {
    sequence = value_sequence(sequence_text);
    ctx.interp.print_message(ctx.images, "Discard sequence of values '%s' in image%s.", shown.c_str(),
                             ctx.selection_display.c_str());
  } else
    ctx.interp.print_message(ctx.images, "Discard neighboring duplicate values in image%s.",
                             ctx.selection_display.c_str());
  // Unlike in sort or cumulate, any non-empty text is consumed, since whatever is not an axis list
  // is read as values.
  if (!argument.empty()) ctx.consume_argument();
  // Without axes this is one zero character, so the code below makes a single pass with axis 0.
  const std::string order = axes.empty() ? std::string(1, '\0') : axes;
  ctx.interp.images_changed = true;
  replace_each_selected(ctx, [&](const Kovo<float> &img) {
    Kovo<float> res = discarded(img, sequence, order[0]);
    // Each further axis works on the result of the pass before it, so the order of the letters can
    // change the outcome.
    for (std::size_t k = 1; k < order.size(); ++k) res = discarded(res, sequence, order[k]);
    return res;
  });
  return command_result::next_item;
}

command_result run_endian(command_context &ctx) {
  const std::string type = ctx.peek_argument(false);
  // The text is consumed only if it names a known pixel type; otherwise it stays for the next
  // item.
  if (kovo::stats::find_named_type(type.c_str()) != kovo::stats::named_type::none) {
    ctx.consume_argument();
    ctx.interp.print_message(ctx.images, "Invert data endianness of image%s, with assumed pixel type '%s'.",
                             ctx.selection_display.c_str(), type.c_str());
  } else
    ctx.interp.print_message(ctx.images, "Invert data endianness of image%s.", ctx.selection_display.c_str());
  ctx.interp.images_changed = true;
  for_each_selected(ctx, [&](Kovo<float> &img) { img.invert_endianness(type.c_str()); });
  return command_result::next_item;
}

// ---- dijkstra ----

command_result run_dijkstra(command_context &ctx) {
  const std::string &argument = ctx.fetch_argument(false);
  static const form forms[] = { { "%f,%f%c", 2, 0 } };
  float start = 0, end = 0;
  void *const targets[] = { &start, &end };
  unsigned int starting_node = 0, ending_node = 0;
  // Nodes are read as floats and then rounded to unsigned integers. The negated comparisons refuse
  // NaN as well as negatives, and rounded_uint refuses numbers that do not fit, all before any
  // image is touched.
  if (match_form(argument.c_str(), forms, targets) < 0 || !(start >= 0) || !(end >= 0) ||
      !rounded_uint(start, starting_node) || !rounded_uint(end, ending_node))
    ctx.argument_error(argument.c_str());
  const unsigned int n = selected_count(ctx);
  ctx.interp.print_message(ctx.images, "Compute minimal path from adjacency matri%s%s with the Dijkstra algorithm.",
                           n > 1 ? "ce" : "x", ctx.selection_display.c_str());
  ctx.interp.images_changed = true;
  for (unsigned int k = 0, inserted = 0; k < n; ++k) {
    // Each in-place pass adds one image to the list, which shifts the later selected ones. With
    // images 0 and 2 selected, the first pass inserts at 1, so the second finds its matrix at 2 +
    // 1 = 3. This needs the selection in ascending order.
    const unsigned int index = ctx.selection[k] + inserted;
    Kovo<float> previous;
    Kovo<float> distances = ctx.images[index].dijkstra(starting_node, ending_node, previous);
    // The plus variant keeps the matrices and appends the distances, then the previous nodes. It
    // skips the insertion below, so inserted stays 0 and the selection indices are used unchanged.
    if (ctx.is_plus) {
      append_result(ctx, distances, index);
      append_result(ctx, previous, index);
      continue;
    }
    // The name is derived before the lists change. The distances then take the matrix's place and
    // its name, and the second result goes right after them.
    Kovo<char> name = get_mark_copy_name(ctx.names[index]);
    distances.move_to(ctx.images[index]);
    previous.move_to(ctx.images, index + 1);
    // Uses the same position as the image inserted above; the two lists must stay aligned, since
    // names are looked up by image index.
    name.move_to(ctx.names, index + 1);
    ++inserted;
  }
  return command_result::next_item;
}

// Ties each command name to its handler; a new command needs a row here besides its run function.
const command_entry stats_entries[] = {
  { "cut", run_cut },           { "normalize", run_normalize }, { "rand", run_rand },
  { "noise", run_noise },       { "histogram", run_histogram }, { "equalize", run_equalize },
  { "index", run_index },       { "map", run_map },             { "cumulate", run_cumulate },
  { "sort", run_sort },         { "discard", run_discard },     { "endian", run_endian },
  { "dijkstra", run_dijkstra },
};

// A namespace-scope object, so its constructor receives the table during static initialization.
// The table must stay above it in the file.
const command_registrar stats_registrar(stats_entries);

} // namespace
} // namespace vamo_lang
