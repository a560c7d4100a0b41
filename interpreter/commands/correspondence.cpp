// The correspondence commands: displacement (a dense displacement field
// from a source image to each selected image) and matchpatch (the map of
// the most similar patches of a patch image). Each argument form is a row
// of a table that adds one field to the one before; the first form that
// the whole argument fits is used.
#include <cmath>
#include <cstdio>
#include <string>

#include "interpreter/commands/arith.h"
#include "interpreter/commands/forms.h"
#include "interpreter/loop_internal.h"

namespace vamo_lang {
namespace {

using namespace pointwise_commands;
using namespace argument_forms;

#define IMAGE_FIELD "[%255[a-zA-Z0-9_.%+-]"

// The index of the one image that a selection text names, or false.
bool selected_index(command_context &ctx, const char *selection, unsigned int &index) {
  return single_image_argument(ctx, std::string("[") + selection + "]", index);
}

// A count rounded half up; false when it is no number, negative or beyond
// 32 bits once rounded.
bool rounded_count(float value, float &rounded, unsigned int &count) {
  if (!argument_forms::rounded_uint(value, count)) return false;
  rounded = (float)count;
  return true;
}

// ---- displacement ----

const form displacement_forms[] = {
  { IMAGE_FIELD "%c%c", 2, ']' },
  { IMAGE_FIELD "],%f%c", 2, 0 },
  { IMAGE_FIELD "],%f,%f%c", 3, 0 },
  { IMAGE_FIELD "],%f,%f,%f%c", 4, 0 },
  { IMAGE_FIELD "],%f,%f,%f,%f%c", 5, 0 },
  { IMAGE_FIELD "],%f,%f,%f,%f,%u%c", 6, 0 },
  { IMAGE_FIELD "],%f,%f,%f,%f,%u," IMAGE_FIELD "%c%c", 8, 0, ']' },
};

command_result run_displacement(command_context &ctx) {
  const std::string &argument = ctx.fetch_argument(true);
  char source_text[256] = { 0 }, guide_text[256] = { 0 };
  float smoothness = 0.1f, precision = 5, scales = 0, iterations = 10000;
  unsigned int is_backward = 1, source_index = 0, guide_index = 0, nb_scales = 0, iteration_max = 0;
  void *const targets[] = { source_text, &smoothness, &precision, &scales, &iterations, &is_backward, guide_text };
  const int f = match_form(argument.c_str(), displacement_forms, targets);
  const bool has_guide = f == 6;
  // A precision that is no number goes on to the library, which names it.
  if (f < 0 || !selected_index(ctx, source_text, source_index) || precision < 0 ||
      !rounded_count(scales, scales, nb_scales) || !rounded_count(iterations, iterations, iteration_max) ||
      is_backward > 1 || (has_guide && !selected_index(ctx, guide_text, guide_index)))
    ctx.argument_error(argument.c_str());
  char scales_text[64] = "auto-";
  if (nb_scales) std::snprintf(scales_text, sizeof(scales_text), "%g ", scales);
  char with_guide[64] = "";
  if (has_guide) std::snprintf(with_guide, sizeof(with_guide), " with guide [%u]", guide_index);
  ctx.interp.print_message(ctx.images,
                           "Estimate displacement field from source [%u] to image%s, with %s smoothness %g, "
                           "precision %g, %sscales, %g iteration%s, in %s direction%s.",
                           source_index, ctx.selection_display.c_str(), smoothness < 0 ? "anisotropic" : "isotropic",
                           std::fabs(smoothness), precision, scales_text, iterations, iteration_max != 1 ? "s" : "",
                           is_backward ? "backward" : "forward", with_guide);
  ctx.interp.images_changed = true;
  const Kovo<float> source = referenced_image(ctx, source_index);
  const Kovo<float> guide = has_guide ? referenced_image(ctx, guide_index) : Kovo<float>();
  replace_each_selected(ctx, [&](const Kovo<float> &img) {
    return img.displacement(source, smoothness, precision, nb_scales, iteration_max, is_backward != 0, guide);
  });
  return command_result::next_item;
}

// ---- matchpatch ----

const form matchpatch_forms[] = {
  { IMAGE_FIELD "],%f%c", 2, 0 },
  { IMAGE_FIELD "],%f,%f%c", 3, 0 },
  { IMAGE_FIELD "],%f,%f,%f%c", 4, 0 },
  { IMAGE_FIELD "],%f,%f,%f,%f%c", 5, 0 },
  { IMAGE_FIELD "],%f,%f,%f,%f,%f%c", 6, 0 },
  { IMAGE_FIELD "],%f,%f,%f,%f,%f,%f%c", 7, 0 },
  { IMAGE_FIELD "],%f,%f,%f,%f,%f,%f,%u%c", 8, 0 },
  { IMAGE_FIELD "],%f,%f,%f,%f,%f,%f,%u," IMAGE_FIELD "%c%c", 10, 0, ']' },
};

struct matchpatch_arguments {
  float sizes[3] = { 0, 0, 1 }, iterations = 5, randoms = 5, penalization = 0;
  unsigned int is_score = 0, patch_index = 0, guide_index = 0;
  unsigned int patch[3] = { 0, 0, 1 }, nb_iterations = 0, nb_randoms = 0;
  bool has_guide = false;
};

// Reads and checks the argument; false when it is invalid.
bool read_matchpatch(command_context &ctx, const std::string &argument, matchpatch_arguments &a) {
  char patch_text[256] = { 0 }, guide_text[256] = { 0 };
  a.sizes[1] = NAN;
  void *const targets[] = { patch_text,  &a.sizes[0], &a.sizes[1],      &a.sizes[2], &a.iterations,
                            &a.randoms, &a.penalization, &a.is_score, guide_text };
  const int f = match_form(argument.c_str(), matchpatch_forms, targets);
  if (f < 0 || !selected_index(ctx, patch_text, a.patch_index)) return false;
  if (f == 0) a.sizes[1] = a.sizes[0];
  a.has_guide = f == 7;
  if (a.has_guide && !selected_index(ctx, guide_text, a.guide_index)) return false;
  for (unsigned int k = 0; k < 3; ++k)
    if (!(a.sizes[k] >= 1) || !rounded_count(a.sizes[k], a.sizes[k], a.patch[k])) return false;
  return rounded_count(a.iterations, a.iterations, a.nb_iterations) &&
         rounded_count(a.randoms, a.randoms, a.nb_randoms) && a.is_score <= 1;
}

command_result run_matchpatch(command_context &ctx) {
  const std::string &argument = ctx.fetch_argument(true);
  matchpatch_arguments a;
  if (!read_matchpatch(ctx, argument, a)) ctx.argument_error(argument.c_str());
  ctx.interp.print_message(ctx.images,
                           "Estimate correspondence map between image%s and patch image [%u], using %gx%gx%g patches, "
                           "%g iteration%s, %g randomization%s and occurrence penalization %g (%sscore returned).",
                           ctx.selection_display.c_str(), a.patch_index, a.sizes[0], a.sizes[1], a.sizes[2],
                           a.iterations, a.nb_iterations != 1 ? "s" : "", a.randoms, a.nb_randoms != 1 ? "s" : "",
                           a.penalization, a.is_score ? "" : "no ");
  ctx.interp.images_changed = true;
  const Kovo<float> patch_image = referenced_image(ctx, a.patch_index);
  replace_each_selected(ctx, [&](const Kovo<float> &img) {
    // The guide as the list holds it when this image is processed.
    const Kovo<float> guide = a.has_guide ? Kovo<float>(ctx.images[a.guide_index], true) : Kovo<float>();
    return img.matchpatch(patch_image, a.patch[0], a.patch[1], a.patch[2], a.nb_iterations, a.nb_randoms,
                          a.penalization, a.is_score != 0, a.has_guide ? &guide : nullptr);
  });
  return command_result::next_item;
}

#undef IMAGE_FIELD

const command_entry correspondence_entries[] = {
  { "displacement", run_displacement },
  { "matchpatch", run_matchpatch },
};

const command_registrar correspondence_registrar(correspondence_entries);

} // namespace
} // namespace vamo_lang
