// The select command: the user picks a point, a segment, a rectangle or an
// ellipse in each selected image with the feature picker, and the picked
// coordinates replace the image (or, with '+', are appended as new images).
#include <cstdint>

#include "interpreter/commands/arith.h"
#include "interpreter/commands/forms.h"
#include "interpreter/loop_internal.h"

namespace vamo_lang {
namespace {

using kovo_library::KovoDisplay;
using pointwise_commands::replace_each_selected;

// Lets the user pick a feature in each selected image and puts the picked coordinates in the
// image's place. The argument is matched against a table of forms, checked, and kept as written
// coordinates, which become pixel positions only when the size of an image is known. The picking
// uses display window 0 if it is open, otherwise a call that is given the image's name. Without a
// screen the command logs that it was skipped and picks nothing.
#define VAMO_POSITION ",%255[0-9.eE%+-]"
// The row number carries meaning: rows 0 to 3 have that many coordinates, and read_arguments
// counts on it. The width 255 fits its 256-byte buffers.
const argument_forms::form select_forms[] = {
  { "%u%c", 1, 0 },
  { "%u" VAMO_POSITION "%c", 2, 0 },
  { "%u" VAMO_POSITION VAMO_POSITION "%c", 3, 0 },
  { "%u" VAMO_POSITION VAMO_POSITION VAMO_POSITION "%c", 4, 0 },
  { "%u" VAMO_POSITION VAMO_POSITION VAMO_POSITION ",%u%c", 5, 0 },
  { "%u" VAMO_POSITION VAMO_POSITION VAMO_POSITION ",%u,%u%c", 6, 0 },
};
#undef VAMO_POSITION

using argument_forms::written_coordinate;

struct select_arguments {
  unsigned int feature = 0, exit_on_anykey = 0, is_deep_selection = 0;
  // The starting point; an axis not written is at its centre.
  written_coordinate xyz[3] = { written_coordinate::centre(), written_coordinate::centre(),
                                written_coordinate::centre() };
};

select_arguments read_arguments(command_context &ctx, const std::string &argument) {
  select_arguments a;
  char texts[3][256] = { { 0 } };
  // Same order as the fields of the longest form; shorter forms leave the later defaults alone.
  void *const targets[] = { &a.feature, texts[0], texts[1], texts[2], &a.exit_on_anykey, &a.is_deep_selection };
  const int form = argument_forms::match_form(argument.c_str(), select_forms, targets);
  // The limit of 3 on feature also keeps the index into feature_names in run_select within range.
  bool valid = form >= 0 && a.feature <= 3 && a.exit_on_anykey <= 1 && a.is_deep_selection <= 1;
  // Reads as many coordinates as the row has, at most three. "2,10,50%" matches row 2, so x and y
  // are read and z stays at the centre.
  for (int k = 0; valid && k < 3 && k < form; ++k) valid = a.xyz[k].read(texts[k]) && a.xyz[k].value >= 0;
  if (!valid) ctx.argument_error(argument.c_str());
  return a;
}

// Display window 0 of the interpreter when it is open, else null.
KovoDisplay *open_window0(const vamo &interp) {
  if (interp.display_windows.is_empty()) return nullptr;
  // The window list stores addresses as numbers, hence the cast through an integer type.
  KovoDisplay *const disp = (KovoDisplay *)(std::uintptr_t)interp.display_windows[0];
  // A display object that exists but is empty counts as not open.
  return disp && !disp->is_empty() ? disp : nullptr;
}

command_result run_select(command_context &ctx) {
  const std::string argument = ctx.fetch_argument(false);
  const select_arguments a = read_arguments(ctx, argument);
  static const char *const feature_names[] = { "point", "segment", "rectangle", "ellipse" };
  const written_coordinate *const p = a.xyz;
  const bool has_display = vamo::has_screen();
  ctx.interp.print_message(ctx.images, "Select %s in image%s in interactive mode, from point (%g%s,%g%s,%g%s)%s.",
                           feature_names[a.feature], ctx.selection_display.c_str(), p[0].value, p[0].mark(),
                           p[1].value, p[1].mark(), p[2].value, p[2].mark(),
                           has_display ? "" : " (skipped no display available)");
  if (has_display) {
    // The callback gets the image but not its position, so this counter follows the selection. It
    // relies on one call per selected image, in selection order.
    unsigned int index = 0;
    replace_each_selected(ctx, [&](const Kovo<float> &img) {
      const unsigned int source = ctx.selection[index++];
      // Worked out per image, since a percentage or the centre depends on its size.
      unsigned int point[3] = { p[0].index_along(img.width), p[1].index_along(img.height),
                                 p[2].index_along(img.depth) };
      // Looked up anew for each image, so a window closed during one pick is not used for the
      // next.
      KovoDisplay *const window0 = open_window0(ctx.interp);
      const Kovo<int> picked =
        window0 ? img.select_feature(*window0, nullptr, a.feature, point, 0, 0, 0, a.exit_on_anykey != 0, true, false,
                                     a.is_deep_selection != 0)
                : img.get_select_feature(ctx.names[source].data, a.feature, point, a.exit_on_anykey != 0,
                                         a.is_deep_selection != 0);
      // The picker gives integers, while the list holds float images.
      return Kovo<float>(picked);
    });
  }
  ctx.interp.images_changed = true;
  return command_result::next_item;
}

const command_entry select_entries[] = {
  { "select", run_select },
};

const command_registrar select_registrar(select_entries);

} // namespace
} // namespace vamo_lang
