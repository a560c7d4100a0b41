// The morphology and segmentation commands: label (connected components)
// and watershed (region growing from seeds along a priority map). Each
// argument form is a row of a table; the first form that the whole
// argument fits is used.
#include <string>

#include "interpreter/commands/arith.h"
#include "interpreter/commands/forms.h"
#include "interpreter/loop_internal.h"

namespace vamo_lang {
namespace {

using namespace pointwise_commands;
using namespace argument_forms;

#define IMAGE_FIELD "[%255[a-zA-Z0-9_.%+-]"

// The index of the one image that a selection text names, or the common
// argument error.
unsigned int referenced_index(command_context &ctx, const char *selection, const std::string &argument) {
  const Kovo<unsigned int> indices =
    ctx.interp.parse_selection(selection, ctx.images.size, ctx.names, ctx.name.c_str(), true);
  if (!indices.data || indices.size() != 1) ctx.argument_error(argument.c_str());
  return indices[0];
}

// ---- label ----

const form label_forms[] = { { "%f%c", 1, 0 }, { "%f,%u%c", 2, 0 }, { "%f,%u,%u%c", 3, 0 } };

command_result run_label(command_context &ctx) {
  float tolerance = 0;
  unsigned int is_high_connectivity = 0, is_L2_norm = 1;
  {
    // The optional argument is taken only when it fits a form and its checks.
    float t = 0;
    unsigned int h = 0, l = 1;
    void *const targets[] = { &t, &h, &l };
    const std::string argument = ctx.peek_argument(false);
    if (match_form(argument.c_str(), label_forms, targets) >= 0 && t >= 0 && h <= 1 && l <= 1) {
      ctx.consume_argument();
      tolerance = t;
      is_high_connectivity = h;
      is_L2_norm = l;
    }
  }
  ctx.interp.print_message(ctx.images,
                           "Label connected components on image%s, with tolerance %g (L%d-norm) and %s connectivity.",
                           ctx.selection_display.c_str(), tolerance, 1 + (int)is_L2_norm,
                           is_high_connectivity ? "high" : "low");
  ctx.interp.images_changed = true;
  replace_each_selected(ctx, [&](const Kovo<float> &img) {
    return Kovo<float>(img.get_label_map(is_high_connectivity != 0, tolerance, is_L2_norm != 0));
  });
  return command_result::next_item;
}

// ---- watershed ----

const form watershed_forms[] = { { IMAGE_FIELD "%c%c", 2, ']' }, { IMAGE_FIELD "],%u%c", 2, 0 } };

command_result run_watershed(command_context &ctx) {
  const std::string &argument = ctx.fetch_argument(true);
  char selection[256] = { 0 };
  unsigned int is_high_connectivity = 1;
  void *const targets[] = { selection, &is_high_connectivity };
  if (match_form(argument.c_str(), watershed_forms, targets) < 0) ctx.argument_error(argument.c_str());
  const unsigned int index = referenced_index(ctx, selection, argument);
  if (is_high_connectivity > 1) ctx.argument_error(argument.c_str());
  ctx.interp.print_message(ctx.images, "Compute watershed transform of image%s with priority map [%u] and %s "
                                       "connectivity.",
                           ctx.selection_display.c_str(), index, is_high_connectivity ? "high" : "low");
  ctx.interp.images_changed = true;
  const Kovo<float> priority = referenced_image(ctx, index);
  for_each_selected(ctx, [&](Kovo<float> &img) { img.watershed(priority, is_high_connectivity != 0); });
  return command_result::next_item;
}

#undef IMAGE_FIELD

const command_entry morph_entries[] = {
  { "label", run_label },
  { "watershed", run_watershed },
};

const command_registrar registrar(morph_entries);

} // namespace
} // namespace vamo_lang
