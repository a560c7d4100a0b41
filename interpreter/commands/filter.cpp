// The smoothing and convolution commands: blur (recursive Gaussian or
// quasi-Gaussian), boxfilter (repeated normalized box filter), convolve and
// correlate (with a kernel image of the list), deriche and vanvliet (one
// recursive filter of a given order along one axis). Each argument form is
// a row of a table; the first form that the whole argument fits is used.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "interpreter/commands/arith.h"
#include "interpreter/commands/forms.h"
#include "interpreter/loop_internal.h"

namespace vamo_lang {
namespace {

using namespace pointwise_commands;
using namespace argument_forms;

// The axis prefix of blur and boxfilter: a run of x, y, z and c (at most
// 255 letters) directly followed by ','. `rest` is what follows the comma,
// or the whole argument without a prefix.
struct axis_prefix {
  std::string axes;
  // This points into the string given to the constructor, so that string must outlive the prefix
  // and stay unchanged. The callers hold it for their whole run.
  const char *rest;
  explicit axis_prefix(const std::string &argument) : rest(argument.c_str()) {
    std::size_t n = 0;
    while (n < argument.size() && n <= 255 && std::strchr("xyzc", argument[n]) && argument[n]) ++n;
    // "xy,2,1" gives axes "xy" and rest "2,1", whereas "2,1" or a bare "xy" stays whole. The scan
    // may count up to 256 letters, so a run that is too long fails the test here instead of being
    // cut.
    if (n >= 1 && n <= 255 && n < argument.size() && argument[n] == ',') {
      axes = argument.substr(0, n);
      rest = argument.c_str() + n + 1;
    }
  }
  // The four strings that follow "image" in the log lines.
  const char *along() const { return axes.empty() ? "" : " along the '"; }
  // This closes the quote that along() opens, so the log reads "along the 'x'-axis," or "along the
  // 'xy'-axes,". Both return an empty string without a prefix.
  const char *axes_word() const { return axes.empty() ? "" : axes.size() > 1 ? "'-axes," : "'-axis,"; }
  // Per-axis values (x, y, z, c): `value` added once for each letter.
  void per_axis(float value, float res[4]) const {
    res[0] = res[1] = res[2] = res[3] = 0;
    // Repeated letters add up: "xxy" with value 2 gives 4, 2, 0, 0. A negative value, which stands
    // for a percentage, adds up in the same way.
    for (const char a : axes) res[a == 'x' ? 0 : a == 'y' ? 1 : a == 'z' ? 2 : 3] += value;
  }
};

// ---- blur ----

const form blur_forms[] = {
  { "%f%c", 1, 0 },        { "%f%c%c", 2, '%' },         { "%f,%u%c", 2, 0 },
  { "%f%c,%u%c", 3, '%' }, { "%f,%u,%u%c", 3, 0 },       { "%f%c,%u,%u%c", 4, '%' },
};

command_result run_blur(command_context &ctx) {
  const std::string &argument = ctx.fetch_argument(false);
  const axis_prefix prefix(argument);
  float sigma = 0;
  unsigned int boundary = 1, kernel = 1;
  kovo::boundary rule = kovo::boundary::neumann;
  void *const targets[] = { &sigma, &boundary, &kernel };
  // For "2%" the first form fails because its "%c" swallows the '%' and makes two fields; the
  // second form then fits, with '%' as its marker. Fields that the form lacks keep the defaults
  // set above.
  const int f = match_form(prefix.rest, blur_forms, targets);
  // Writing !(sigma >= 0) refuses a sigma that is not a number as well as a negative one.
  // boundary_rule() also sets rule, so this test must come before the log line and the filter use
  // it.
  if (f < 0 || !(sigma >= 0) || !boundary_rule(boundary, rule, 2) || kernel > 1) ctx.argument_error(argument.c_str());
  const bool is_percent = blur_forms[f].marker != 0;
  ctx.interp.print_message(ctx.images,
                           "Blur image%s%s%s%s with standard deviation %g%s, %s boundary conditions and %s kernel.",
                           ctx.selection_display.c_str(), prefix.along(), prefix.axes.c_str(), prefix.axes_word(),
                           sigma, is_percent ? "%" : "", kovo::boundary_name(rule),
                           kernel ? "gaussian" : "quasi-gaussian");
  // The filter receives a percentage as a negative number, which is free for this use because
  // negative input was refused above. The sign changes only after the log line, which thus shows
  // the value as given.
  if (is_percent) sigma = -sigma;
  ctx.interp.images_changed = true;
  if (!prefix.axes.empty()) {
    float sigmas[4];
    prefix.per_axis(sigma, sigmas);
    for_each_selected(ctx, [&](Kovo<float> &img) {
      img.blur(sigmas[0], sigmas[1], sigmas[2], sigmas[3], rule, kernel != 0);
    });
  } else
    for_each_selected(ctx, [&](Kovo<float> &img) { img.blur(sigma, rule, kernel != 0); });
  return command_result::next_item;
}

// ---- boxfilter ----

const form boxfilter_forms[] = {
  { "%f%c", 1, 0 },          { "%f%c%c", 2, '%' },            { "%f,%u%c", 2, 0 },
  { "%f%c,%u%c", 3, '%' },   { "%f,%u,%u%c", 3, 0 },          { "%f%c,%u,%u%c", 4, '%' },
  { "%f,%u,%u,%lf%c", 4, 0 }, { "%f%c,%u,%u,%lf%c", 5, '%' },
};

command_result run_boxfilter(command_context &ctx) {
  const std::string &argument = ctx.fetch_argument(false);
  const axis_prefix prefix(argument);
  float size = 0;
  unsigned int order = 0, boundary = 1;
  kovo::boundary rule = kovo::boundary::neumann;
  double iterations = 1;
  void *const targets[] = { &size, &order, &boundary, &iterations };
  const int f = match_form(prefix.rest, boxfilter_forms, targets);
  if (f < 0 || !(size >= 0) || !boundary_rule(boundary, rule, 2) || order > 2 || !(iterations >= 0))
    ctx.argument_error(argument.c_str());
  // Iterations are read as a double and rounded to the nearest count, so 1.5 gives 2, and 0 is
  // accepted. The limit is checked before the cast, because converting a double beyond the range
  // of unsigned int, infinity included, is undefined in C++.
  const double rounded = std::floor(iterations + 0.5);
  if (!(rounded <= 4294967295.0)) ctx.argument_error(argument.c_str());
  const unsigned int nb_iter = (unsigned int)rounded;
  const bool is_percent = boxfilter_forms[f].marker != 0;
  ctx.interp.print_message(ctx.images,
                           "Blur image%s%s%s%s with normalized box filter of size %g%s, order %u and %s boundary "
                           "conditions (%u iteration%s).",
                           ctx.selection_display.c_str(), prefix.along(), prefix.axes.c_str(), prefix.axes_word(),
                           size, is_percent ? "%" : "", order, kovo::boundary_name(rule), nb_iter,
                           nb_iter != 1 ? "s" : "");
  if (is_percent) size = -size;
  ctx.interp.images_changed = true;
  if (!prefix.axes.empty()) {
    float sizes[4];
    prefix.per_axis(size, sizes);
    for_each_selected(ctx, [&](Kovo<float> &img) {
      img.blur_box(sizes[0], sizes[1], sizes[2], sizes[3], order, rule, nb_iter);
    });
  } else
    for_each_selected(ctx, [&](Kovo<float> &img) {
      // A percentage is resolved for each image, as selected images may differ in size: 10% of a
      // 200x100x1 image is -10 * -0.01 * 200 = 20. The number of channels does not count, and the
      // channel axis gets size 0. With an axis prefix the negative value goes to blur_box() as it
      // is.
      const float s = size < 0 ? size * -0.01f * (float)std::max(std::max(img.width, img.height), img.depth) : size;
      img.blur_box(s, s, s, 0, order, rule, nb_iter);
    });
  return command_result::next_item;
}

// ---- convolve, correlate ----

#define KERNEL_FIELD "[%255[a-zA-Z0-9_.%+-]]"
// The first row reads the closing ']' as a marker, since sscanf's count would not reveal a missing
// literal after the last stored field. In the other rows a number follows the bracket and cannot
// be read without it. For "[1],2" the first row reads three fields instead of two, and the second
// fits.
const form correlation_forms[] = {
  { "[%255[a-zA-Z0-9_.%+-]%c%c", 2, ']' },
  { KERNEL_FIELD ",%u%c", 2, 0 },
  { KERNEL_FIELD ",%u,%u%c", 3, 0 },
  { KERNEL_FIELD ",%u,%u,%u%c", 4, 0 },
  { KERNEL_FIELD ",%u,%u,%u,%u,%u,%u%c", 7, 0 },
  { KERNEL_FIELD ",%u,%u,%u,%u,%u,%u,%u,%u,%u,%u,%u,%u%c", 13, 0 },
  { KERNEL_FIELD ",%u,%u,%u,%u,%u,%u,%u,%u,%u,%u,%u,%u,%f,%f,%f%c", 16, 0 },
  { KERNEL_FIELD ",%u,%u,%u,%u,%u,%u,%u,%u,%u,%u,%u,%u,%f,%f,%f,%f,%f,%f%c", 19, 0 },
};
#undef KERNEL_FIELD

// The channel mode indexes this table directly, so run_correlation must refuse modes above 2
// before it logs.
const char *const channel_mode_names[] = { "sum input", "one-for-one", "expand" };

// The initial values are the defaults of the fields that a shorter form leaves out.
// correlation_suffixes() compares against a fresh object of this type, so a default changed here
// is followed there too.
struct correlation_arguments {
  char kernel[256] = { 0 };
  unsigned int boundary = 1, is_normalized = 0, channel_mode = 1;
  // The unset value ~0U is cast to int in the log line, where it shows as -1.
  unsigned int center[3] = { ~0U, ~0U, ~0U }, start[3] = { 0, 0, 0 }, end[3] = { ~0U, ~0U, ~0U };
  float stride[3] = { 1, 1, 1 }, dilation[3] = { 1, 1, 1 };
};

// The optional parts of the log line, each when its values are not the
// defaults.
std::string correlation_suffixes(const correlation_arguments &a) {
  std::string res;
  const correlation_arguments defaults;
  if (!std::equal(a.center, a.center + 3, defaults.center))
    res += kovo::format(", kernel center (%d,%d,%d)", (int)a.center[0], (int)a.center[1], (int)a.center[2]);
  if (!std::equal(a.start, a.start + 3, defaults.start) || !std::equal(a.end, a.end + 3, defaults.end))
    res += kovo::format(", crop coordinates (%d,%d,%d) - (%d,%d,%d)", (int)a.start[0], (int)a.start[1],
                        (int)a.start[2], (int)a.end[0], (int)a.end[1], (int)a.end[2]);
  if (!std::equal(a.stride, a.stride + 3, defaults.stride))
    res += kovo::format(", strides (%g,%g,%g)", a.stride[0], a.stride[1], a.stride[2]);
  if (!std::equal(a.dilation, a.dilation + 3, defaults.dilation))
    res += kovo::format(", dilations (%g,%g,%g)", a.dilation[0], a.dilation[1], a.dilation[2]);
  return res;
}

command_result run_correlation(command_context &ctx) {
  // One function serves both commands and tells them apart by the third letter, 'n' in "convolve"
  // and 'r' in "correlate". The result picks the verb of the log line and is the last argument of
  // correlate().
  const bool is_convolve = ctx.name.size() > 2 && ctx.name[2] == 'n';
  const std::string &argument = ctx.fetch_argument(true);
  correlation_arguments a;
  // The order must be that of the fields in correlation_forms, because match_form() hands out the
  // targets from the left. The longest form fills all 19: kernel, three options, then three values
  // each for center, start, end, stride and dilation.
  void *const targets[] = { a.kernel,     &a.boundary,   &a.is_normalized, &a.channel_mode, &a.center[0],
                            &a.center[1], &a.center[2],  &a.start[0],      &a.start[1],     &a.start[2],
                            &a.end[0],    &a.end[1],     &a.end[2],        &a.stride[0],    &a.stride[1],
                            &a.stride[2], &a.dilation[0], &a.dilation[1],  &a.dilation[2] };
  if (match_form(argument.c_str(), correlation_forms, targets) < 0) ctx.argument_error(argument.c_str());
  const Kovo<unsigned int> indices =
    ctx.interp.parse_selection(a.kernel, ctx.images.size, ctx.names, ctx.name.c_str(), true);
  kovo::boundary rule = kovo::boundary::neumann;
  // The kernel text must select exactly one image, and this is checked before indices[0] is read.
  if (!indices.data || indices.size() != 1 || !boundary_rule(a.boundary, rule) || a.channel_mode > 2)
    ctx.argument_error(argument.c_str());
  const unsigned int kernel_index = indices[0];
  const std::string suffixes = ctx.messages_on() ? correlation_suffixes(a) : std::string();
  ctx.interp.print_message(ctx.images, "%s image%s with kernel [%u], %s boundary conditions, with%s normalization, "
                                       "%s channel mode%s.",
                           is_convolve ? "Convolve" : "Correlate", ctx.selection_display.c_str(), kernel_index,
                           kovo::boundary_name(rule), a.is_normalized ? "" : "out",
                           channel_mode_names[a.channel_mode], suffixes.c_str());
  ctx.interp.images_changed = true;
  // The kernel is looked up once, before the loop starts replacing images of the list.
  const Kovo<float> kernel = referenced_image(ctx, kernel_index);
  replace_each_selected(ctx, [&](const Kovo<float> &img) {
    return img.correlate(kernel, rule, a.is_normalized != 0, a.channel_mode, a.stride[0], a.stride[1],
                         a.stride[2], a.dilation[0], a.dilation[1], a.dilation[2], a.center[0], a.center[1],
                         a.center[2], a.start[0], a.start[1], a.start[2], a.end[0], a.end[1], a.end[2], is_convolve);
  });
  return command_result::next_item;
}

// ---- deriche, vanvliet ----

const form recursive_forms[] = {
  { "%f,%u,%c%c", 3, 0 },
  { "%f%c,%u,%c%c", 4, '%' },
  { "%f,%u,%c,%u%c", 4, 0 },
  { "%f%c,%u,%c,%u%c", 5, '%' },
};

// What differs between the two commands is held as data, and run_recursive() does the work. The
// log format must take its values in the order of the call there: order, selection, axis, sigma,
// percent sign and boundary name.
struct recursive_command {
  const char *log;
  unsigned int max_order;
  Kovo<float> &(Kovo<float>::*filter)(float, unsigned int, char, kovo::boundary);
};

const recursive_command deriche_command = {
  "Apply %u-order Deriche filter on image%s, along axis '%c' with standard deviation %g%s and %s boundary "
  "conditions.",
  2, &Kovo<float>::deriche
};
// The highest order is 3 here and 2 for deriche, so "1.5,3,x" is accepted by this command only.
const recursive_command vanvliet_command = {
  "Apply %u-order Vanvliet filter on image%s, along axis '%c' with standard deviation %g%s and %s boundary "
  "conditions.",
  3, &Kovo<float>::vanvliet
};

command_result run_recursive(command_context &ctx, const recursive_command &c) {
  const std::string &argument = ctx.fetch_argument(false);
  float sigma = 0;
  unsigned int order = 0, boundary = 1;
  kovo::boundary rule = kovo::boundary::neumann;
  char axis = 0;
  void *const targets[] = { &sigma, &order, &axis, &boundary };
  // "2,1,x" fits the first form and keeps boundary code 1. In "2,1,x,0" the second comma lands in
  // the first form's final "%c", so that form is rejected and the third sets the boundary code to
  // 0.
  const int f = match_form(argument.c_str(), recursive_forms, targets);
  // The test for a zero axis is needed because strchr also finds the terminator of "xyzc" and
  // would accept a null character.
  if (f < 0 || !(sigma >= 0) || order > c.max_order || !axis || !std::strchr("xyzc", axis) ||
      !boundary_rule(boundary, rule, 2))
    ctx.argument_error(argument.c_str());
  const bool is_percent = recursive_forms[f].marker != 0;
  ctx.interp.print_message(ctx.images, c.log, order, ctx.selection_display.c_str(), axis, sigma,
                           is_percent ? "%" : "", kovo::boundary_name(rule));
  if (is_percent) sigma = -sigma;
  ctx.interp.images_changed = true;
  // The filter is called through the member pointer of the command's record, so any filter added
  // this way needs the same four parameters and return type.
  for_each_selected(ctx, [&](Kovo<float> &img) { (img.*c.filter)(sigma, order, axis, rule); });
  return command_result::next_item;
}

command_result run_deriche(command_context &ctx) { return run_recursive(ctx, deriche_command); }
command_result run_vanvliet(command_context &ctx) { return run_recursive(ctx, vanvliet_command); }

const command_entry filter_entries[] = {
  { "blur", run_blur },           { "boxfilter", run_boxfilter }, { "convolve", run_correlation },
  { "correlate", run_correlation }, { "deriche", run_deriche },   { "vanvliet", run_vanvliet },
};

const command_registrar filter_registrar(filter_entries);

} // namespace
} // namespace vamo_lang
