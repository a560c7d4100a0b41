// The edge-preserving smoothing commands: bilateral (bilateral and joint
// bilateral filter), guided (guided filter), median (median filter),
// denoise (patch-based denoising), smooth (anisotropic smoothing along the
// image's own diffusion tensors or a tensor field of the list) and sharpen
// (inverse diffusion or shock filters). Each argument form is a row of a table;
// a guide named in brackets is an image of the list, otherwise each image
// guides itself. Without '+' the images are filtered in place; with '+'
// the filtered versions are appended.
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

// ---- Shared pieces ----

// A value written as a number with an optional "%" behind it, read in
// single (float) or double precision.
template<typename V>
struct percent_number {
  // Keeps the number as written. signed_value uses the sign to mark a percentage, so callers must
  // first reject negative values: 5% becomes -5, a plain 5 stays 5.
  V value = 0;
  bool is_percent = false;
  const char *suffix() const { return is_percent ? "%" : ""; }
  // The value for the library: a percentage is passed negated.
  V signed_value() const { return is_percent ? -value : value; }
};
typedef percent_number<float> percent_value;
typedef percent_number<double> percent_double;

// The order of the rows matters: read_percent_value takes row 1 to mean that a percent sign was
// present.
const form percent_forms[] = { { "%f%c", 1, 0 }, { "%f%c%c", 2, '%' } };
// Same row order as percent_forms, with the conversion for double.
const form percent_double_forms[] = { { "%lf%c", 1, 0 }, { "%lf%c%c", 2, '%' } };

// Reads a value text ("%f" or "%f%", "%lf" for doubles); false when it is
// neither.
template<typename V>
bool read_percent_value(const char *text, percent_number<V> &res) {
  void *const targets[] = { &res.value };
  // The size of V selects the table because the scan conversion must fit the target: "%f" writes a
  // float and "%lf" a double.
  const int f = sizeof(V) == sizeof(double) ? match_form(text, percent_double_forms, targets)
                                            : match_form(text, percent_forms, targets);
  // With no match f is negative, so the flag is reset to false as well.
  res.is_percent = f == 1;
  return f >= 0;
}

// The index of the one image that a selection text names; false when it
// names no image or several (errors of the selection parser end the
// command).
bool resolve_guide(command_context &ctx, const char *selection, unsigned int &index) {
  const Kovo<unsigned int> indices =
    ctx.interp.parse_selection(selection, ctx.images.size, ctx.names, ctx.name.c_str(), true);
  // Exactly one index is accepted; whether several would be usable is not left to the filters.
  if (!indices.data || indices.size() != 1) return false;
  index = indices[0];
  return true;
}

// A size rounded to the nearest integer; false when it does not fit an
// unsigned 32-bit integer.
bool rounded_size(float value, float &rounded) {
  // Rounds halves up, so 2.5 becomes 3. The result stays a float, which is what the log formats
  // take; callers convert it to an integer later.
  rounded = std::floor(value + 0.5f);
  // Compared in double because 4294967295 has no exact float form and would round up to
  // 4294967296, a value that does not fit. Negative results and NaN fail the first test.
  return rounded >= 0 && (double)rounded <= 4294967295.0;
}

// Runs the filter on each selected image: in place, or with '+' the
// returning form, whose result is appended. `in_place(img, guide)` and
// `returning(img, guide)` get the guide image, or the image itself when no
// guide is named (`guide_index` < 0).
template<typename InPlace, typename Returning>
void filter_selected(command_context &ctx, int guide_index, InPlace in_place, Returning returning) {
  ctx.interp.images_changed = true;
  // Fetched once, before the first image is filtered or appended, and used for all of them.
  // Without a guide it is just an empty placeholder that is not passed on.
  const Kovo<float> guide = guide_index >= 0 ? referenced_image(ctx, (unsigned int)guide_index) : Kovo<float>();
  const unsigned int n = selected_count(ctx);
  for (unsigned int k = 0; k < n; ++k) {
    const unsigned int index = ctx.selection[k];
    // Taken again from the list on each turn, since append_result can make the list grow and an
    // older reference could then be stale.
    Kovo<float> &img = ctx.images[index];
    // Without a named guide, g is the image itself, so an in-place callback gets the same object
    // twice.
    const Kovo<float> &g = guide_index >= 0 ? guide : img;
    if (ctx.is_plus) {
      // The result is complete before it is appended, so img is no longer needed when the list
      // changes.
      Kovo<float> res = returning(img, g);
      append_result(ctx, res, index);
    } else
      in_place(img, g);
  }
}

// A name or index in brackets, at most 255 characters, which fits the 256-byte buffers. The class
// has no comma, so a guide text cannot run into the next field.
#define GUIDE_FIELD "[%255[a-zA-Z0-9_.%+-]]"
// Reads the number as text because a plain "%f" cannot take in an optional percent sign.
// read_percent_value does the real parsing later, so text such as "1e%" passes here and is judged
// there.
#define VALUE_FIELD "%255[0-9.eE%+-]"

// ---- bilateral ----

const form bilateral_joint_forms[] = {
  { GUIDE_FIELD "," VALUE_FIELD "," VALUE_FIELD "%c", 3, 0 },
  { GUIDE_FIELD "," VALUE_FIELD "," VALUE_FIELD ",%f,%f%c", 5, 0 },
};
// The same fields as the joint forms without the guide. Both tables take either no sampling values
// or both of them.
const form bilateral_plain_forms[] = {
  { VALUE_FIELD "," VALUE_FIELD "%c", 2, 0 },
  { VALUE_FIELD "," VALUE_FIELD ",%f,%f%c", 4, 0 },
};

// Holds one attempt at reading the argument. run_bilateral tries read_joint first and read_plain
// second, and uses the values only after one of them has returned true.
struct bilateral_arguments {
  char guide[256] = { 0 }, sigma_s_text[256] = { 0 }, sigma_r_text[256] = { 0 };
  float sampling_s = 0, sampling_r = 0;
  percent_value sigma_s, sigma_r;
  // Stays -1 when no guide is named, which filter_selected takes as each image guiding itself.
  int guide_index = -1;

  // The values and checks once a form has matched.
  bool complete() {
    // Reads the two texts before testing their values. The comparisons are written so that NaN
    // fails them.
    return read_percent_value(sigma_s_text, sigma_s) && read_percent_value(sigma_r_text, sigma_r) &&
           sigma_s.value >= 0 && sigma_r.value >= 0 && sampling_s >= 0 && sampling_r >= 0;
  }
  // Returns false for every failure it finds itself, not an error, so that the plain form still
  // gets its turn.
  bool read_joint(command_context &ctx, const char *text) {
    void *const targets[] = { guide, sigma_s_text, sigma_r_text, &sampling_s, &sampling_r };
    unsigned int index = 0;
    // The form has to match first, because that is what fills the guide text that resolve_guide
    // reads.
    if (match_form(text, bilateral_joint_forms, targets) < 0 || !resolve_guide(ctx, guide, index)) return false;
    guide_index = (int)index;
    return complete();
  }
  // Starts by resetting the whole object. The joint attempt may have left texts, sampling values
  // or a guide index behind, and a leftover index would turn a plain filter into a joint one.
  bool read_plain(const char *text) {
    *this = bilateral_arguments();
    void *const targets[] = { sigma_s_text, sigma_r_text, &sampling_s, &sampling_r };
    return match_form(text, bilateral_plain_forms, targets) >= 0 && complete();
  }
};

command_result run_bilateral(command_context &ctx) {
  const std::string &argument = ctx.fetch_argument(true);
  bilateral_arguments a;
  if (!a.read_joint(ctx, argument.c_str()) && !a.read_plain(argument.c_str())) ctx.argument_error(argument.c_str());
  if (a.guide_index >= 0)
    ctx.interp.print_message(ctx.images,
                             "Apply joint bilateral filter on image%s, with guide image [%u],  standard deviations "
                             "(%g%s,%g%s) and sampling (%g,%g).",
                             ctx.selection_display.c_str(), (unsigned int)a.guide_index, a.sigma_s.value,
                             a.sigma_s.suffix(), a.sigma_r.value, a.sigma_r.suffix(), a.sampling_s, a.sampling_r);
  else
    ctx.interp.print_message(ctx.images,
                             "Apply bilateral filter on image%s, with standard deviations (%g%s,%g%s) and sampling "
                             "(%g,%g).",
                             ctx.selection_display.c_str(), a.sigma_s.value, a.sigma_s.suffix(), a.sigma_r.value,
                             a.sigma_r.suffix(), a.sampling_s, a.sampling_r);
  // From here on a negative sigma means a percentage; complete() has already turned away negative
  // input.
  const float sigma_s = a.sigma_s.signed_value(), sigma_r = a.sigma_r.signed_value();
  filter_selected(
    ctx, a.guide_index,
    [&](Kovo<float> &img, const Kovo<float> &guide) {
      // The in-place call takes one sigma per spatial axis, so the percentage is resolved here
      // against the largest of width, height and depth. For 5% on an image of 200x100x1, s is 5 /
      // 100 * 200 = 10.
      const float s = sigma_s < 0 ? -sigma_s / 100 * (float)std::max(std::max(img.width, img.height), img.depth)
                                  : sigma_s;
      img.blur_bilateral(guide, s, s, s, sigma_r, a.sampling_s, a.sampling_s, a.sampling_s, a.sampling_r);
    },
    [&](const Kovo<float> &img, const Kovo<float> &guide) {
      // The returning call takes a single spatial sigma and is given the signed value, so the
      // percentage is not resolved here.
      return img.get_blur_bilateral(guide, sigma_s, sigma_r, a.sampling_s, a.sampling_r);
    });
  return command_result::next_item;
}

// ---- guided ----

const form guided_joint_forms[] = { { GUIDE_FIELD "," VALUE_FIELD "," VALUE_FIELD "%c", 3, 0 } };
// Has no brackets in its classes, so an argument with a guide cannot match it.
const form guided_plain_forms[] = { { VALUE_FIELD "," VALUE_FIELD "%c", 2, 0 } };

command_result run_guided(command_context &ctx) {
  const std::string &argument = ctx.fetch_argument(true);
  char guide[256] = { 0 }, radius_text[256] = { 0 }, regularization_text[256] = { 0 };
  // Two target lists over the same buffers: whichever form matches, the radius and regularization
  // texts are in the same place for the shared checks below.
  void *const joint_targets[] = { guide, radius_text, regularization_text };
  void *const plain_targets[] = { radius_text, regularization_text };
  int guide_index = -1;
  if (match_form(argument.c_str(), guided_joint_forms, joint_targets) >= 0) {
    unsigned int index = 0;
    // Once the bracketed form has matched, a guide that cannot be resolved is an error at once;
    // the plain form is not tried.
    if (!resolve_guide(ctx, guide, index)) ctx.argument_error(argument.c_str());
    guide_index = (int)index;
  } else if (match_form(argument.c_str(), guided_plain_forms, plain_targets) < 0)
    ctx.argument_error(argument.c_str());
  percent_value radius, regularization;
  // Both texts must parse before their values are tested; writing !(x >= 0) makes NaN an error
  // too.
  if (!read_percent_value(radius_text, radius) || !read_percent_value(regularization_text, regularization) ||
      !(radius.value >= 0) || !(regularization.value >= 0))
    ctx.argument_error(argument.c_str());
  if (guide_index >= 0)
    ctx.interp.print_message(ctx.images,
                             "Apply guided filter on image%s, with guide image [%u], radius %g%s and regularization "
                             "%g%s.",
                             ctx.selection_display.c_str(), (unsigned int)guide_index, radius.value, radius.suffix(),
                             regularization.value, regularization.suffix());
  else
    ctx.interp.print_message(ctx.images, "Apply guided filter on image%s, with radius %g%s and regularization %g%s.",
                             ctx.selection_display.c_str(), radius.value, radius.suffix(), regularization.value,
                             regularization.suffix());
  // Both filter calls take these signed values, so a radius of 2% is passed as -2.
  const float r = radius.signed_value(), e = regularization.signed_value();
  filter_selected(
    ctx, guide_index, [&](Kovo<float> &img, const Kovo<float> &guide) { img.blur_guided(guide, r, e); },
    [&](const Kovo<float> &img, const Kovo<float> &guide) { return img.get_blur_guided(guide, r, e); });
  return command_result::next_item;
}

// ---- median ----

const form median_forms[] = { { "%f%c", 1, 0 }, { "%f,%f%c", 2, 0 } };

command_result run_median(command_context &ctx) {
  const std::string &argument = ctx.fetch_argument(false);
  // Size 3 and threshold 0 are starting values; the size is always overwritten, as each form
  // contains it, while the threshold stays 0 in the one-field form.
  float size = 3, threshold = 0, rounded = 0;
  void *const targets[] = { &size, &threshold };
  // The size is tested and rounded in the same condition, so `rounded` is valid for everything
  // that follows.
  if (match_form(argument.c_str(), median_forms, targets) < 0 || !(size >= 0) || !(threshold >= 0) ||
      !rounded_size(size, rounded))
    ctx.argument_error(argument.c_str());
  // Zero is treated as no threshold in the log, although it is still passed to the filter.
  if (threshold != 0)
    ctx.interp.print_message(ctx.images, "Apply median filter of size %g with threshold %g, on image%s.", rounded,
                             threshold, ctx.selection_display.c_str());
  else
    ctx.interp.print_message(ctx.images, "Apply median filter of size %g, on image%s.", rounded,
                             ctx.selection_display.c_str());
  const unsigned int n = (unsigned int)rounded;
  filter_selected(
    ctx, -1,
    [&](Kovo<float> &img, const Kovo<float> &) {
      // With size 0 the image is left as it is. Otherwise the filter builds a new image, which
      // then takes the place of the old one, so the filter never reads pixels it has already
      // written.
      if (n) img.get_median_filtered(n, threshold).move_to(img);
    },
    [&](const Kovo<float> &img, const Kovo<float> &) { return img.get_median_filtered(n, threshold); });
  return command_result::next_item;
}

// ---- denoise ----

const form denoise_joint_forms[] = {
  { GUIDE_FIELD "," VALUE_FIELD "%c", 2, 0 },
  { GUIDE_FIELD "," VALUE_FIELD "," VALUE_FIELD "%c", 3, 0 },
  { GUIDE_FIELD "," VALUE_FIELD "," VALUE_FIELD ",%f%c", 4, 0 },
  { GUIDE_FIELD "," VALUE_FIELD "," VALUE_FIELD ",%f,%f%c", 5, 0 },
  { GUIDE_FIELD "," VALUE_FIELD "," VALUE_FIELD ",%f,%f,%f%c", 6, 0 },
  { GUIDE_FIELD "," VALUE_FIELD "," VALUE_FIELD ",%f,%f,%f,%u%c", 7, 0 },
};
// Each row matches the joint row with the guide taken away, which lets both tables share one
// target array.
const form denoise_plain_forms[] = {
  { VALUE_FIELD "%c", 1, 0 },
  { VALUE_FIELD "," VALUE_FIELD "%c", 2, 0 },
  { VALUE_FIELD "," VALUE_FIELD ",%f%c", 3, 0 },
  { VALUE_FIELD "," VALUE_FIELD ",%f,%f%c", 4, 0 },
  { VALUE_FIELD "," VALUE_FIELD ",%f,%f,%f%c", 5, 0 },
  { VALUE_FIELD "," VALUE_FIELD ",%f,%f,%f,%u%c", 6, 0 },
};

struct denoise_arguments {
  // sigma_r has its default as text, so a one-value argument such as "5" goes through the same
  // reading and checks as a written 10. sigma_s needs no default because each form contains it.
  char guide[256] = { 0 }, sigma_s_text[256] = { 0 }, sigma_r_text[256] = "10";
  // Sizes are read as float and rounded later, so "4.6" is accepted and becomes 5.
  float patch_size = 5, lookup_size = 6, smoothness = 1;
  unsigned int is_fast_approx = 0;
  percent_value sigma_s, sigma_r;
  int guide_index = -1;
};

command_result run_denoise(command_context &ctx) {
  const std::string &argument = ctx.fetch_argument(true);
  denoise_arguments a;
  // Lists the targets in the field order of the longest joint form. The plain forms get the same
  // array from its second entry on, which skips the guide, so a new field must be added in the
  // same place in both tables.
  void *const joint_targets[] = { a.guide,        a.sigma_s_text,  a.sigma_r_text,     &a.patch_size,
                                  &a.lookup_size, &a.smoothness,   &a.is_fast_approx };
  if (match_form(argument.c_str(), denoise_joint_forms, joint_targets) >= 0) {
    unsigned int index = 0;
    if (!resolve_guide(ctx, a.guide, index)) ctx.argument_error(argument.c_str());
    a.guide_index = (int)index;
  } else if (match_form(argument.c_str(), denoise_plain_forms, joint_targets + 1) < 0)
    ctx.argument_error(argument.c_str());
  // The rounded sizes, kept apart from the values read; the log and the filter use these.
  float patch_size = 0, lookup_size = 0;
  // All texts are parsed, then ranges are checked, then sizes are rounded. The fast flag must be 0
  // or 1.
  if (!read_percent_value(a.sigma_s_text, a.sigma_s) || !read_percent_value(a.sigma_r_text, a.sigma_r) ||
      !(a.sigma_s.value >= 0) || !(a.sigma_r.value >= 0) || !(a.patch_size >= 0) || !(a.lookup_size >= 0) ||
      a.is_fast_approx > 1 || !rounded_size(a.patch_size, patch_size) || !rounded_size(a.lookup_size, lookup_size))
    ctx.argument_error(argument.c_str());
  if (a.guide_index >= 0)
    ctx.interp.print_message(ctx.images,
                             "Denoise image%s using guide image [%u], with %gx%g patches, standard deviations "
                             "(%g%s,%g%s), lookup size %g and smoothness %g.",
                             ctx.selection_display.c_str(), (unsigned int)a.guide_index, patch_size, patch_size,
                             a.sigma_s.value, a.sigma_s.suffix(), a.sigma_r.value, a.sigma_r.suffix(), lookup_size,
                             a.smoothness);
  else
    ctx.interp.print_message(ctx.images,
                             "Denoise image%s with %gx%g patches, standard deviations (%g%s,%g%s), lookup size %g "
                             "and smoothness %g.",
                             ctx.selection_display.c_str(), patch_size, patch_size, a.sigma_s.value,
                             a.sigma_s.suffix(), a.sigma_r.value, a.sigma_r.suffix(), lookup_size, a.smoothness);
  const float sigma_s = a.sigma_s.signed_value(), sigma_r = a.sigma_r.signed_value();
  // The conversion stays in range because rounded_size has accepted both values.
  const unsigned int P = (unsigned int)patch_size, L = (unsigned int)lookup_size;
  const bool fast = a.is_fast_approx != 0;
  filter_selected(
    ctx, a.guide_index,
    [&](Kovo<float> &img, const Kovo<float> &guide) {
      img.blur_patch(guide, sigma_s, sigma_r, P, L, a.smoothness, fast);
    },
    [&](const Kovo<float> &img, const Kovo<float> &guide) {
      return img.get_blur_patch(guide, sigma_s, sigma_r, P, L, a.smoothness, fast);
    });
  return command_result::next_item;
}

// ---- sharpen ----

const form sharpen_forms[] = {
  { "%f%c", 1, 0 },
  { "%f,%f%c", 2, 0 },
  { "%f,%f,%f%c", 3, 0 },
  { "%f,%f,%f,%f%c", 4, 0 },
};

command_result run_sharpen(command_context &ctx) {
  const std::string &argument = ctx.fetch_argument(false);
  // An edge of -1 stands for "no shock filter" and is the default, so a single value selects
  // inverse diffusion.
  float amplitude = 0, edge = -1, alpha = 0, sigma = 0;
  void *const targets[] = { &amplitude, &edge, &alpha, &sigma };
  // The edge may be exactly -1 or at least 0; anything between or below is an error, as is NaN.
  if (match_form(argument.c_str(), sharpen_forms, targets) < 0 || !(amplitude >= 0) || !(edge == -1 || edge >= 0))
    ctx.argument_error(argument.c_str());
  // An edge of 0 already selects the shock filter: "100,0" does, while "100" and "100,-1" do not.
  const bool is_shock = edge >= 0;
  if (is_shock)
    ctx.interp.print_message(ctx.images,
                             "Sharpen image%s with shock filters, amplitude %g, edge %g, alpha %g and sigma %g.",
                             ctx.selection_display.c_str(), amplitude, edge, alpha, sigma);
  else
    ctx.interp.print_message(ctx.images, "Sharpen image%s with inverse diffusion and amplitude %g.",
                             ctx.selection_display.c_str(), amplitude);
  ctx.interp.images_changed = true;
  // One in-place callback is enough here, while filter_selected needs an in-place and a returning
  // one. No guide is involved.
  for_each_selected(ctx, [&](Kovo<float> &img) { img.sharpen(amplitude, is_shock, edge, alpha, sigma); });
  return command_result::next_item;
}

// ---- smooth ----

// Settings shared by the two forms of smooth, with the defaults.
struct curve_arguments {
  // Left empty here: each structure form supplies the text, and run_smooth_field copies in its own
  // default before matching.
  char amplitude_text[256] = { 0 };
  // da decides how the amplitude is used. Above 0 it is an amplitude, possibly a percentage; at 0
  // it is a number of iterations, and the log then shows dl as dt.
  float dl = 0.8f, da = 30, precision = 2;
  unsigned int interpolation = 0, is_fast_approx = 1;
  percent_double amplitude;
  int iterations = 0;  // the rounded amplitude, when da is 0

  // The checks that both forms make, and the iteration count.
  bool complete() {
    // Reading the text comes first, as the later tests use its value. A percentage is refused when
    // da is 0 because a count of iterations cannot be relative. The limit of 2 on interpolation
    // keeps the index in interpolation_name within range.
    if (!read_percent_value(amplitude_text, amplitude) || !(amplitude.value >= 0) || !(dl > 0) || !(da >= 0) ||
        (da == 0 && amplitude.is_percent) || !(precision > 0) || interpolation > 2 || is_fast_approx > 1)
      return false;
    // With da above 0 the amplitude is used as it is, and iterations stays 0.
    if (da > 0) return true;
    // Rounds to the nearest count with halves going up: 2.5 gives 3 iterations and 0.4 gives none.
    const double rounded = std::floor(amplitude.value + 0.5);
    // Checked in double before the cast, since a value beyond the range of int must not be
    // converted. An infinite amplitude fails here too.
    if (!(rounded <= 2147483647.0)) return false;
    iterations = (int)rounded;
    return true;
  }
  // Valid only after complete() has returned true, because the index is not checked here.
  const char *interpolation_name() const {
    static const char *const names[] = { "nearest-neighbor", "linear", "runge-kutta" };
    return names[interpolation];
  }
  const char *fast_approx_name() const { return is_fast_approx ? "enabled" : "disabled"; }
  // The amplitude for the library: the iteration count with da 0, else
  // the amplitude (negated when it is a percentage).
  float library_amplitude() const { return da > 0 ? (float)amplitude.signed_value() : (float)iterations; }
};

// Amplitude, alpha and sigma are text fields as they may carry a percent sign; sharpness and
// anisotropy are plain numbers. Alpha is the fourth field and sigma the fifth.
const form smooth_forms[] = {
  { VALUE_FIELD "%c", 1, 0 },
  { VALUE_FIELD ",%f%c", 2, 0 },
  { VALUE_FIELD ",%f,%f%c", 3, 0 },
  { VALUE_FIELD ",%f,%f," VALUE_FIELD "%c", 4, 0 },
  { VALUE_FIELD ",%f,%f," VALUE_FIELD "," VALUE_FIELD "%c", 5, 0 },
  { VALUE_FIELD ",%f,%f," VALUE_FIELD "," VALUE_FIELD ",%f%c", 6, 0 },
  { VALUE_FIELD ",%f,%f," VALUE_FIELD "," VALUE_FIELD ",%f,%f%c", 7, 0 },
  { VALUE_FIELD ",%f,%f," VALUE_FIELD "," VALUE_FIELD ",%f,%f,%f%c", 8, 0 },
  { VALUE_FIELD ",%f,%f," VALUE_FIELD "," VALUE_FIELD ",%f,%f,%f,%u%c", 9, 0 },
  { VALUE_FIELD ",%f,%f," VALUE_FIELD "," VALUE_FIELD ",%f,%f,%f,%u,%u%c", 10, 0 },
};

// The first row covers a field name alone. A literal bracket after the last conversion would not
// show up in the count of conversions, so the closing bracket is read as a character and compared.
const form smooth_field_forms[] = {
  { "[%255[a-zA-Z0-9_.%+-]%c%c", 2, ']' },
  { GUIDE_FIELD "," VALUE_FIELD "%c", 2, 0 },
  { GUIDE_FIELD "," VALUE_FIELD ",%f%c", 3, 0 },
  { GUIDE_FIELD "," VALUE_FIELD ",%f,%f%c", 4, 0 },
  { GUIDE_FIELD "," VALUE_FIELD ",%f,%f,%f%c", 5, 0 },
  { GUIDE_FIELD "," VALUE_FIELD ",%f,%f,%f,%u%c", 6, 0 },
  { GUIDE_FIELD "," VALUE_FIELD ",%f,%f,%f,%u,%u%c", 7, 0 },
};

// The form that builds its tensors from the image itself.
bool run_smooth_structure(command_context &ctx, const std::string &argument) {
  // Returns false only when no form matches, which hands the argument to run_smooth_field. Once a
  // form has matched, bad values are an error of this form.
  curve_arguments a;
  float sharpness = 0.7f, anisotropy = 0.3f;
  // Defaults in text form, so omitted fields are parsed in the same way as written ones.
  char alpha_text[256] = "0.6", sigma_text[256] = "1.1";
  // Ten targets in the order of the longest form. Shorter arguments stop early: "50,0.9" sets
  // amplitude and sharpness and leaves the other eight at their defaults.
  void *const targets[] = { a.amplitude_text, &sharpness, &anisotropy, alpha_text,           sigma_text,
                            &a.dl,            &a.da,      &a.precision, &a.interpolation, &a.is_fast_approx };
  if (match_form(argument.c_str(), smooth_forms, targets) < 0) return false;
  percent_double alpha, sigma;
  // a.complete() runs first and also sets the iteration count that the log and library_amplitude
  // need.
  if (!a.complete() || !read_percent_value(alpha_text, alpha) || !read_percent_value(sigma_text, sigma) ||
      !(anisotropy >= 0 && anisotropy <= 1) || !(alpha.value >= 0) || !(sigma.value >= 0) || !(sharpness >= 0))
    ctx.argument_error(argument.c_str());
  // The log follows the same split as library_amplitude: with da 0 it reports iterations and
  // leaves out the settings for precision, interpolation and fast approximation.
  if (a.da > 0)
    ctx.interp.print_message(ctx.images,
                             "Smooth image%s anisotropically, with amplitude %g%s, sharpness %g, anisotropy %g, "
                             "alpha %g%s, sigma %g%s, dl %g, da %g, precision %g, %s interpolation and fast "
                             "approximation %s.",
                             ctx.selection_display.c_str(), a.amplitude.value, a.amplitude.suffix(), sharpness,
                             anisotropy, alpha.value, alpha.suffix(), sigma.value, sigma.suffix(), a.dl, a.da,
                             a.precision, a.interpolation_name(), a.fast_approx_name());
  else
    ctx.interp.print_message(ctx.images,
                             "Smooth image%s anisotropically, with %d iterations, sharpness %g, anisotropy %g, "
                             "alpha %g%s, sigma %g%s and dt %g.",
                             ctx.selection_display.c_str(), a.iterations, sharpness, anisotropy, alpha.value,
                             alpha.suffix(), sigma.value, sigma.suffix(), a.dl);
  // Parsed and logged in double, but narrowed to float for the filter. A percentage arrives
  // negated: an alpha of 2% is passed as -2.
  const float amplitude = a.library_amplitude(), nalpha = (float)alpha.signed_value(),
              nsigma = (float)sigma.signed_value();
  ctx.interp.images_changed = true;
  // The tensors come from the image being smoothed, so no guide has to be fetched before the loop.
  for_each_selected(ctx, [&](Kovo<float> &img) {
    img.blur_anisotropic(amplitude, sharpness, anisotropy, nalpha, nsigma, a.dl, a.da, a.precision,
                         a.interpolation, a.is_fast_approx != 0);
  });
  return true;
}

// The form along a tensor field of the list.
void run_smooth_field(command_context &ctx, const std::string &argument) {
  curve_arguments a;
  // Needed for an argument that is only a bracketed name. If da were 0, this default would round
  // to one iteration; with the default da of 30 it is passed as 0.6.
  std::strcpy(a.amplitude_text, "0.6");
  char field_text[256] = { 0 };
  // The field name comes first, then the shared settings. Sharpness, anisotropy, alpha and sigma
  // have no place here, since the tensors are given.
  void *const targets[] = { field_text, a.amplitude_text, &a.dl, &a.da, &a.precision, &a.interpolation,
                            &a.is_fast_approx };
  unsigned int index = 0;
  // This is the last form tried, so any failure is an error. The order matters: matching fills
  // field_text, resolve_guide turns it into an index, and complete() checks the numbers.
  if (match_form(argument.c_str(), smooth_field_forms, targets) < 0 || !resolve_guide(ctx, field_text, index) ||
      !a.complete())
    ctx.argument_error(argument.c_str());
  if (a.da > 0)
    ctx.interp.print_message(ctx.images,
                             "Smooth image%s anisotropically, with tensor field [%u], amplitude %g%s, dl %g, da %g, "
                             "precision %g, %s interpolation and fast approximation %s.",
                             ctx.selection_display.c_str(), index, a.amplitude.value, a.amplitude.suffix(), a.dl,
                             a.da, a.precision, a.interpolation_name(), a.fast_approx_name());
  else
    ctx.interp.print_message(ctx.images,
                             "Smooth image%s anisotropically, with tensor field [%u], %d iterations and dt %g.",
                             ctx.selection_display.c_str(), index, a.iterations, a.dl);
  const float amplitude = a.library_amplitude();
  ctx.interp.images_changed = true;
  // Fetched before the loop, ahead of the first change, and then used for all selected images.
  const Kovo<float> field = referenced_image(ctx, index);
  for_each_selected(ctx, [&](Kovo<float> &img) {
    img.blur_anisotropic(field, amplitude, a.dl, a.da, a.precision, a.interpolation, a.is_fast_approx != 0);
  });
}

command_result run_smooth(command_context &ctx) {
  const std::string &argument = ctx.fetch_argument(true);
  // The forms cannot be confused: the field forms start with a bracket, which the amplitude field
  // of the structure forms does not accept.
  if (!run_smooth_structure(ctx, argument)) run_smooth_field(ctx, argument);
  return command_result::next_item;
}

#undef GUIDE_FIELD
#undef VALUE_FIELD

// Ties each command name to its function; a new smoothing command needs a row here to be
// registered.
const command_entry smoothing_entries[] = {
  { "bilateral", run_bilateral },
  { "denoise", run_denoise },
  { "guided", run_guided },
  { "median", run_median },
  { "sharpen", run_sharpen },
  { "smooth", run_smooth },
};

// Constructed from the table at namespace scope, so no function in the code above has to call it.
const command_registrar smoothing_registrar(smoothing_entries);

} // namespace
} // namespace vamo_lang
