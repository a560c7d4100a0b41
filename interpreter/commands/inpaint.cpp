// The inpaint command: fills the pixels that a mask image marks, by
// propagation from their neighbours (the diffusion forms, tried first) or
// by copying patches from the known part of the image (the patch forms).
#include <cmath>
#include <string>

#include "interpreter/commands/arith.h"
#include "interpreter/commands/forms.h"
#include "interpreter/loop_internal.h"

namespace vamo_lang {
namespace {

using namespace pointwise_commands;
using namespace argument_forms;

// Reads up to 255 characters after the opening bracket, so the receiving buffers need 256. The
// closing bracket is left to each form, since the shortest one has to read it as a character to
// check it.
#define MASK_FIELD "[%255[a-zA-Z0-9_.%+-]"

// Covers "[mask]", "[mask],0" and "[mask],0,method". The 0 is what tells these from the patch
// forms: "[2],0,3" is diffusion with method 3, while "[2],7" and "[2],0.5" match none and go on as
// patch sizes.
const form diffusion_forms[] = {
  { MASK_FIELD "%c%c", 2, ']' }, { MASK_FIELD "],%c%c", 2, '0' }, { MASK_FIELD "],0,%u%c", 2, 0 }
};
// The position is the method number of the argument, which is checked against 3 before it is used
// here.
const char *const method_names[] = { "low-connectivity average", "high-connectivity average",
                                     "low-connectivity median", "high-connectivity median" };

// Each form has one parameter more than the one before, and its count includes the mask. The %c at
// the end catches leftover text, so "[1],7,15" does not pass as the first form with patch size 7
// but goes on to the second.
const form patch_forms[] = {
  { MASK_FIELD "],%f%c", 2, 0 },
  { MASK_FIELD "],%f,%f%c", 3, 0 },
  { MASK_FIELD "],%f,%f,%f%c", 4, 0 },
  { MASK_FIELD "],%f,%f,%f,%f%c", 5, 0 },
  { MASK_FIELD "],%f,%f,%f,%f,%f%c", 6, 0 },
  { MASK_FIELD "],%f,%f,%f,%f,%f,%f%c", 7, 0 },
  { MASK_FIELD "],%f,%f,%f,%f,%f,%f,%f%c", 8, 0 },
  { MASK_FIELD "],%f,%f,%f,%f,%f,%f,%f,%f%c", 9, 0 },
  { MASK_FIELD "],%f,%f,%f,%f,%f,%f,%f,%f,%u%c", 10, 0 },
};

#undef MASK_FIELD

// The index of the one image that a selection names, or the argument error.
unsigned int mask_index(command_context &ctx, const char *selection, const std::string &argument) {
  unsigned int index = 0;
  if (!single_image_argument(ctx, std::string("[") + selection + "]", index)) ctx.argument_error(argument.c_str());
  return index;
}

// True and the diffusion form's work done when the argument fits one.
bool run_diffusion_form(command_context &ctx, const std::string &argument) {
  char selection[256] = { 0 };
  // Stays in force for the two forms that give no method.
  unsigned int method = 1;
  void *const targets[] = { selection, &method };
  // Returning here has changed and logged nothing, so the caller is free to try the patch forms on
  // the same argument.
  if (match_form(argument.c_str(), diffusion_forms, targets) < 0) return false;
  const unsigned int index = mask_index(ctx, selection, argument);
  // The form has already been recognized, so a bad method is an error and not a reason to try the
  // patch forms.
  if (method > 3) ctx.argument_error(argument.c_str());
  ctx.interp.print_message(ctx.images, "Inpaint image%s masked by image [%u], with %s algorithm.",
                           ctx.selection_display.c_str(), index, method_names[method]);
  ctx.interp.images_changed = true;
  // Fetched before the loop because the mask image may itself be selected and would then be filled
  // in place.
  const Kovo<float> mask = referenced_image(ctx, index);
  for_each_selected(ctx, [&](Kovo<float> &img) { img.inpaint(mask, (int)method); });
  return true;
}

// floor(v + 0.5) when it lies in lo .. hi, else the argument error.
double rounded_in_range(command_context &ctx, float v, double lo, double hi, const std::string &argument) {
  // Computed in double, which holds every 32-bit integer and its half steps exactly; float would
  // already round beyond 24 bits.
  const double r = std::floor((double)v + 0.5);
  // Negated so that NaN is refused.
  if (!(r >= lo && r <= hi)) ctx.argument_error(argument.c_str());
  return r;
}

command_result run_inpaint(command_context &ctx) {
  const std::string &argument = ctx.fetch_argument(true);
  if (run_diffusion_form(ctx, argument)) return command_result::next_item;
  char selection[256] = { 0 };
  // Every number but the last is scanned as a float, including those that are used as integers.
  // Parameters missing from the argument keep these values.
  float patch_size = 11, lookup_size = 22, lookup_factor = 0.5f, lookup_increment = 1, blend_size = 0,
        blend_threshold = 0, blend_decay = 0.05f, blend_scales = 10;
  unsigned int is_blend_outer = 1;
  void *const targets[] = { selection,     &patch_size,      &lookup_size, &lookup_factor, &lookup_increment,
                            &blend_size,   &blend_threshold, &blend_decay, &blend_scales,  &is_blend_outer };
  if (match_form(argument.c_str(), patch_forms, targets) < 0) ctx.argument_error(argument.c_str());
  const unsigned int index = mask_index(ctx, selection, argument);
  // Each test is negated so that NaN is caught as well. Patch size, lookup size and scale count
  // start at 0.5 because that rounds up to 1, so none of them can become 0. The lookup increment
  // is not limited here and may be negative.
  if (!(patch_size >= 0.5f) || !(blend_scales >= 0.5f) || !(blend_decay >= 0) || !(blend_threshold >= 0) ||
      !(blend_threshold <= 1) || !(lookup_size >= 0.5f) || !(lookup_factor >= 0) || !(blend_size >= 0) ||
      is_blend_outer > 1)
    ctx.argument_error(argument.c_str());
  // The integer arguments, rounded; beyond 32 bits they have no integer value.
  const double most = 4294967295.0;
  // 7.4 becomes 7 and 7.5 becomes 8. The results stay doubles for the log, and having passed the
  // range check they can be cast to their integer types later without overflow.
  const double patch = rounded_in_range(ctx, patch_size, 0, most, argument),
               lookup = rounded_in_range(ctx, lookup_size, 0, most, argument),
               increment = rounded_in_range(ctx, lookup_increment, -2147483648.0, 2147483647.0, argument),
               blend = rounded_in_range(ctx, blend_size, 0, most, argument),
               scales = rounded_in_range(ctx, blend_scales, 0, most, argument);
  ctx.interp.print_message(ctx.images,
                           "Inpaint image%s masked by image [%d], with patch size %g, lookup size %g, lookup factor "
                           "%g, lookup_increment %g, blend size %g, blend threshold %g, blend decay %g, %g blend "
                           "scale%s and outer blending %s.",
                           ctx.selection_display.c_str(), (int)index, patch, lookup, (double)lookup_factor,
                           increment, blend, (double)blend_threshold, (double)blend_decay, scales,
                           scales == 1 ? "" : "s", is_blend_outer ? "enabled" : "disabled");
  ctx.interp.images_changed = true;
  const Kovo<float> mask = referenced_image(ctx, index);
  // The rounded values are used here, the same ones that were logged, while the factor, threshold
  // and decay are passed as they were given.
  for_each_selected(ctx, [&](Kovo<float> &img) {
    img.inpaint_patch(mask, (unsigned int)patch, (unsigned int)lookup, lookup_factor, (int)increment,
                      (unsigned int)blend, blend_threshold, blend_decay, (unsigned int)scales, is_blend_outer != 0);
  });
  return command_result::next_item;
}

const command_entry inpaint_entries[] = { { "inpaint", run_inpaint } };

const command_registrar inpaint_registrar(inpaint_entries);

} // namespace
} // namespace vamo_lang
