// The text command: a text drawn in the built-in bitmap fonts at a position
// in pixels, in percent of the image size ('%') or aligned in the room
// beside the text ('~'), with a font height in pixels or in percent of the
// image height, an opacity and a colour.
#include <algorithm>
#include <climits>
#include <cmath>
#include <string>
#include <vector>

#include "interpreter/commands/arith.h"
#include "interpreter/commands/forms.h"
#include "interpreter/loop_internal.h"

namespace vamo_lang {
namespace {

using namespace pointwise_commands;

#define VAMO_TEXT "%4095[^,]"
#define VAMO_POS ",%255[0-9.eE%~+-]"
#define VAMO_HEIGHT ",%255[0-9.eE%+-]"
const argument_forms::form text_forms[] = {
  { VAMO_TEXT "%c", 1, 0 },
  { VAMO_TEXT VAMO_POS "%c", 2, 0 },
  { VAMO_TEXT VAMO_POS VAMO_POS "%c", 3, 0 },
  { VAMO_TEXT VAMO_POS VAMO_POS VAMO_HEIGHT "%c", 4, 0 },
  { VAMO_TEXT VAMO_POS VAMO_POS VAMO_HEIGHT ",%f%c", 5, 0 },
  { VAMO_TEXT VAMO_POS VAMO_POS VAMO_HEIGHT ",%f,%4095[0-9.eEinfa,+-]%c", 6, 0 },
};
#undef VAMO_HEIGHT
#undef VAMO_POS
#undef VAMO_TEXT

// A value as written: a number, or a number followed by one of the marks
// in 'units' ("%" or "%~"). The mark is 0 for a plain number.
struct marked_value {
  float value = 0;
  char unit = 0;
  // False when the text is neither form.
  bool read(const char *text, const char *units) { return argument_forms::read_marked(text, units, value, unit); }
  const char *mark() const { return unit == '%' ? "%" : unit == '~' ? "~" : ""; }
};

struct text_fields {
  std::vector<char> text = std::vector<char>(4096, 0), color = std::vector<char>(4096, 0);
  char x[256] = { 0 }, y[256] = { 0 }, height[256] = { 0 };
  float opacity = 1;
};

// The font height in pixels on an image, rounded; INT_MAX when it is
// beyond the int range (the font then reports it as too large).
int font_height_on(const Kovo<float> &img, const marked_value &h) {
  const double v = std::floor((h.unit ? h.value * 0.01 * img.height : (double)h.value) + 0.5);
  return v < (double)INT_MAX ? (int)v : INT_MAX;
}

command_result run_text(command_context &ctx) {
  const std::string argument = ctx.fetch_argument(false);
  text_fields f;
  void *const targets[] = { f.text.data(), f.x, f.y, f.height, &f.opacity, f.color.data() };
  const int form = argument_forms::match_form(argument.c_str(), text_forms, targets);
  marked_value x, y, height;
  height.value = 16;
  if (form < 0 || (form >= 1 && !x.read(f.x, "%~")) || (form >= 2 && !y.read(f.y, "%~")) ||
      (form >= 3 && (!height.read(f.height, "%") || !(height.value >= 0))))
    ctx.argument_error(argument.c_str());
  char *const text = f.text.data();
  restore_controls(text);
  const char *const color_text = f.color.data();
  ctx.interp.print_message(ctx.images,
                           "Draw text '%s' at position (%g%s,%g%s) on image%s, with font height %s, opacity %g and "
                           "color (%s).",
                           text, x.value, x.mark(), y.value, y.mark(), ctx.selection_display.c_str(), f.height,
                           f.opacity, argument_forms::color_log(color_text));
  kovo::unescape(text);
  const int colors = 1 + (int)std::count(color_text, color_text + std::strlen(color_text), ',');
  ctx.interp.images_changed = true;
  for_each_selected(ctx, [&](Kovo<float> &img) {
    const Kovo<float> color = argument_forms::color_vector(color_text, std::max(img.spectrum, (unsigned int)colors));
    img.draw_text_aligned(x.value, y.value, x.unit, y.unit, text, color.data, f.opacity, font_height_on(img, height),
                          colors);
  });
  return command_result::next_item;
}

const command_entry text_entries[] = {
  { "text", run_text },
};

const command_registrar text_registrar(text_entries);

} // namespace
} // namespace vamo_lang
