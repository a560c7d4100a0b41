// The edge-preserving smoothing commands: bilateral (bilateral and joint
// bilateral filter), guided (guided filter), median (median filter) and
// denoise (patch-based denoising). Each argument form is a row of a table;
// a guide named in brackets is an image of the list, otherwise each image
// guides itself. Without '+' the images are filtered in place; with '+'
// the filtered versions are appended.
#include <cmath>
#include <string>

#include "interpreter/commands/arith.h"
#include "interpreter/commands/forms.h"
#include "interpreter/loop_internal.h"

namespace vamo_lang {
namespace {

using namespace pointwise_commands;
using namespace argument_forms;

// ---- Shared pieces ----

// A value written as a number with an optional "%" behind it.
struct percent_value {
  float value = 0;
  bool is_percent = false;
  const char *suffix() const { return is_percent ? "%" : ""; }
  // The value for the library: a percentage is passed negated.
  float signed_value() const { return is_percent ? -value : value; }
};

const form percent_forms[] = { { "%f%c", 1, 0 }, { "%f%c%c", 2, '%' } };

// Reads a value text ("%f" or "%f%"); false when it is neither.
bool read_percent_value(const char *text, percent_value &res) {
  void *const targets[] = { &res.value };
  const int f = match_form(text, percent_forms, targets);
  res.is_percent = f == 1;
  return f >= 0;
}

// The index of the one image that a selection text names; false when it
// names no image or several (errors of the selection parser end the
// command).
bool resolve_guide(command_context &ctx, const char *selection, unsigned int &index) {
  const Kovo<unsigned int> indices =
    ctx.interp.parse_selection(selection, ctx.images.size, ctx.names, ctx.name.c_str(), true);
  if (!indices.data || indices.size() != 1) return false;
  index = indices[0];
  return true;
}

// A size rounded to the nearest integer; false when it does not fit an
// unsigned 32-bit integer.
bool rounded_size(float value, float &rounded) {
  rounded = std::floor(value + 0.5f);
  return rounded >= 0 && (double)rounded <= 4294967295.0;
}

// Runs the filter on each selected image: in place, or with '+' the
// returning form, whose result is appended. `in_place(img, guide)` and
// `returning(img, guide)` get the guide image, or the image itself when no
// guide is named (`guide_index` < 0).
template<typename InPlace, typename Returning>
void filter_selected(command_context &ctx, int guide_index, InPlace in_place, Returning returning) {
  ctx.interp.images_changed = true;
  const Kovo<float> guide = guide_index >= 0 ? referenced_image(ctx, (unsigned int)guide_index) : Kovo<float>();
  const unsigned int n = selected_count(ctx);
  for (unsigned int k = 0; k < n; ++k) {
    const unsigned int index = ctx.selection[k];
    Kovo<float> &img = ctx.images[index];
    const Kovo<float> &g = guide_index >= 0 ? guide : img;
    if (ctx.is_plus) {
      Kovo<float> res = returning(img, g);
      append_result(ctx, res, index);
    } else
      in_place(img, g);
  }
}

#define GUIDE_FIELD "[%255[a-zA-Z0-9_.%+-]]"
#define VALUE_FIELD "%255[0-9.eE%+-]"

// ---- bilateral ----

const form bilateral_joint_forms[] = {
  { GUIDE_FIELD "," VALUE_FIELD "," VALUE_FIELD "%c", 3, 0 },
  { GUIDE_FIELD "," VALUE_FIELD "," VALUE_FIELD ",%f,%f%c", 5, 0 },
};
const form bilateral_plain_forms[] = {
  { VALUE_FIELD "," VALUE_FIELD "%c", 2, 0 },
  { VALUE_FIELD "," VALUE_FIELD ",%f,%f%c", 4, 0 },
};

struct bilateral_arguments {
  char guide[256] = { 0 }, sigma_s_text[256] = { 0 }, sigma_r_text[256] = { 0 };
  float sampling_s = 0, sampling_r = 0;
  percent_value sigma_s, sigma_r;
  int guide_index = -1;

  // The values and checks once a form has matched.
  bool complete() {
    return read_percent_value(sigma_s_text, sigma_s) && read_percent_value(sigma_r_text, sigma_r) &&
           sigma_s.value >= 0 && sigma_r.value >= 0 && sampling_s >= 0 && sampling_r >= 0;
  }
  bool read_joint(command_context &ctx, const char *text) {
    void *const targets[] = { guide, sigma_s_text, sigma_r_text, &sampling_s, &sampling_r };
    unsigned int index = 0;
    if (match_form(text, bilateral_joint_forms, targets) < 0 || !resolve_guide(ctx, guide, index)) return false;
    guide_index = (int)index;
    return complete();
  }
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
  const float sigma_s = a.sigma_s.signed_value(), sigma_r = a.sigma_r.signed_value();
  filter_selected(
    ctx, a.guide_index,
    [&](Kovo<float> &img, const Kovo<float> &guide) {
      const float s = sigma_s < 0 ? -sigma_s / 100 * (float)std::max(std::max(img.width, img.height), img.depth)
                                  : sigma_s;
      img.blur_bilateral(guide, s, s, s, sigma_r, a.sampling_s, a.sampling_s, a.sampling_s, a.sampling_r);
    },
    [&](const Kovo<float> &img, const Kovo<float> &guide) {
      return img.get_blur_bilateral(guide, sigma_s, sigma_r, a.sampling_s, a.sampling_r);
    });
  return command_result::next_item;
}

// ---- guided ----

const form guided_joint_forms[] = { { GUIDE_FIELD "," VALUE_FIELD "," VALUE_FIELD "%c", 3, 0 } };
const form guided_plain_forms[] = { { VALUE_FIELD "," VALUE_FIELD "%c", 2, 0 } };

command_result run_guided(command_context &ctx) {
  const std::string &argument = ctx.fetch_argument(true);
  char guide[256] = { 0 }, radius_text[256] = { 0 }, regularization_text[256] = { 0 };
  void *const joint_targets[] = { guide, radius_text, regularization_text };
  void *const plain_targets[] = { radius_text, regularization_text };
  int guide_index = -1;
  if (match_form(argument.c_str(), guided_joint_forms, joint_targets) >= 0) {
    unsigned int index = 0;
    if (!resolve_guide(ctx, guide, index)) ctx.argument_error(argument.c_str());
    guide_index = (int)index;
  } else if (match_form(argument.c_str(), guided_plain_forms, plain_targets) < 0)
    ctx.argument_error(argument.c_str());
  percent_value radius, regularization;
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
  float size = 3, threshold = 0, rounded = 0;
  void *const targets[] = { &size, &threshold };
  if (match_form(argument.c_str(), median_forms, targets) < 0 || !(size >= 0) || !(threshold >= 0) ||
      !rounded_size(size, rounded))
    ctx.argument_error(argument.c_str());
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
const form denoise_plain_forms[] = {
  { VALUE_FIELD "%c", 1, 0 },
  { VALUE_FIELD "," VALUE_FIELD "%c", 2, 0 },
  { VALUE_FIELD "," VALUE_FIELD ",%f%c", 3, 0 },
  { VALUE_FIELD "," VALUE_FIELD ",%f,%f%c", 4, 0 },
  { VALUE_FIELD "," VALUE_FIELD ",%f,%f,%f%c", 5, 0 },
  { VALUE_FIELD "," VALUE_FIELD ",%f,%f,%f,%u%c", 6, 0 },
};

struct denoise_arguments {
  char guide[256] = { 0 }, sigma_s_text[256] = { 0 }, sigma_r_text[256] = "10";
  float patch_size = 5, lookup_size = 6, smoothness = 1;
  unsigned int is_fast_approx = 0;
  percent_value sigma_s, sigma_r;
  int guide_index = -1;
};

command_result run_denoise(command_context &ctx) {
  const std::string &argument = ctx.fetch_argument(true);
  denoise_arguments a;
  void *const joint_targets[] = { a.guide,        a.sigma_s_text,  a.sigma_r_text,     &a.patch_size,
                                  &a.lookup_size, &a.smoothness,   &a.is_fast_approx };
  if (match_form(argument.c_str(), denoise_joint_forms, joint_targets) >= 0) {
    unsigned int index = 0;
    if (!resolve_guide(ctx, a.guide, index)) ctx.argument_error(argument.c_str());
    a.guide_index = (int)index;
  } else if (match_form(argument.c_str(), denoise_plain_forms, joint_targets + 1) < 0)
    ctx.argument_error(argument.c_str());
  float patch_size = 0, lookup_size = 0;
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

#undef GUIDE_FIELD
#undef VALUE_FIELD

const command_entry smoothing_entries[] = {
  { "bilateral", run_bilateral },
  { "denoise", run_denoise },
  { "guided", run_guided },
  { "median", run_median },
};

const command_registrar registrar(smoothing_entries);

} // namespace
} // namespace vamo_lang
