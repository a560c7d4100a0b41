// The 3D rendering settings: focale3d, light3d, specl3d, specs3d, mode3d,
// moded3d and double3d. Each sets one field of the interpreter that
// object3d reads; an argument that does not match is left to run next and
// the setting takes its default.
#include <cmath>
#include <string>

#include "interpreter/commands/arith.h"
#include "interpreter/commands/forms.h"
#include "interpreter/loop_internal.h"

namespace vamo_lang {
namespace {

using argument_forms::form;
using argument_forms::match_form;
using argument_forms::read_flag;
using argument_forms::read_number;
using argument_forms::single_image_argument;

// Only the form of the argument is checked, so zero and negative numbers are stored too. "500"
// stores 500, while "500x" fails read_number(), gives 700 and stays in place.
command_result run_focale3d(command_context &ctx) {
  const std::string &argument = ctx.peek_argument();
  double value = 0;
  if (read_number(argument, value)) {
    ctx.interp.focal_length3d = (float)value;
    ctx.consume_argument();
  } else
    ctx.interp.focal_length3d = 700;
  ctx.interp.print_message(ctx.images, "Set 3D focale to %g.", ctx.interp.focal_length3d);
  return command_result::next_item;
}

// specl3d and specs3d: a number of 0 or more, else the default.
void set_specular(command_context &ctx, float &setting, float default_value, const char *log) {
  const std::string &argument = ctx.peek_argument();
  double value = 0;
  // A negative number such as "-1" is refused although it reads well: the setting takes its
  // default and the argument is not consumed. NaN fails the comparison and ends the same way.
  if (read_number(argument, value) && value >= 0) {
    setting = (float)value;
    ctx.consume_argument();
  } else
    setting = default_value;
  // The log text serves as the format, so callers must pass one with a single %g conversion for
  // the setting.
  ctx.interp.print_message(ctx.images, log, setting);
}

command_result run_specl3d(command_context &ctx) {
  set_specular(ctx, ctx.interp.specular_lightness3d, 0.15f, "Set lightness of 3D specular light to %g.");
  return command_result::next_item;
}

command_result run_specs3d(command_context &ctx) {
  set_specular(ctx, ctx.interp.specular_shininess3d, 0.8f, "Set shininess of 3D specular light to %g.");
  return command_result::next_item;
}

// The codes start at -1, hence the shift by one into the table: -1 gives "bounding-box" and 4
// gives "Gouraud-shaded". There is no range check here, so the caller must pass a code from -1 to
// 5.
const char *mode_name(int mode) {
  static const char *const names[] = { "bounding-box", "pointwise", "linear", "flat", "flat-shaded",
                                       "Gouraud-shaded", "Phong-shaded" };
  return names[mode + 1];
}

// mode3d and moded3d: a code from -1 to 5 after rounding, else the default.
void set_mode(command_context &ctx, int &setting, int default_value, const char *log) {
  const std::string &argument = ctx.peek_argument();
  float value = 0;
  // An argument that is no number is turned into a code above 5, so that the range test below
  // sends it to the default: 104 for a default of 4, 99 for -1. Halves round upward, so "2.5"
  // gives 3, "-1.5" gives -1 and is accepted, and "5.5" gives 6 and is refused.
  const float rounded = read_number(argument, value) ? std::floor(value + 0.5f) : (float)default_value + 100;
  if (rounded >= -1 && rounded <= 5) {
    setting = (int)rounded;
    ctx.consume_argument();
  } else
    setting = default_value;
  // The setting is within the range that mode_name() needs on both paths, provided that
  // default_value is itself a code from -1 to 5.
  ctx.interp.print_message(ctx.images, log, mode_name(setting));
}

command_result run_mode3d(command_context &ctx) {
  set_mode(ctx, ctx.interp.render3d_mode, 4, "Set static 3D rendering mode to %s.");
  return command_result::next_item;
}

command_result run_moded3d(command_context &ctx) {
  set_mode(ctx, ctx.interp.render3d_mode_dynamic, -1, "Set dynamic 3D rendering mode to %s.");
  return command_result::next_item;
}

command_result run_double3d(command_context &ctx) {
  const std::string &argument = ctx.peek_argument();
  // The flag starts as true because read_flag() leaves it unchanged when it fails: without a "0"
  // or "1" the mode is enabled and the argument stays in place.
  bool flag = true;
  if (read_flag(argument, flag)) ctx.consume_argument();
  ctx.interp.double_sided3d = flag;
  ctx.interp.print_message(ctx.images, "%s double-sided mode for 3D rendering.", flag ? "Enable" : "Disable");
  return command_result::next_item;
}

// The 8-bit light texture made from an image: values clamped to 0..255,
// then truncated (NaN gives 0).
void set_light_texture(Kovo<unsigned char> &texture, const Kovo<float> &img) {
  // An empty image empties the texture as well, which leaves the same state as the reset in
  // run_light3d().
  if (img.is_empty()) {
    texture.assign();
    return;
  }
  // The texture takes all four dimensions of the image, so both buffers hold the same number of
  // values and one loop can walk them in step.
  texture.assign(img.width, img.height, img.depth, img.spectrum);
  const float *src = img.data;
  for (unsigned char *p = texture.data, *const end = p + texture.size(); p < end; ++p, ++src) {
    // The clamp must come before the cast, since converting a float outside the range of unsigned
    // char is undefined. 254.9 becomes 254, 300 becomes 255 and -3 becomes 0.
    const float v = *src;
    *p = (unsigned char)(v >= 255 ? 255.0f : v > 0 ? v : 0.0f);
  }
}

command_result run_light3d(command_context &ctx) {
  vamo &interp = ctx.interp;
  const std::string &argument = ctx.peek_argument(true);
  static const form position_forms[] = { { "%f,%f,%f%c", 3, 0 } };
  float x = 0, y = 0, z = 0;
  void *const targets[] = { &x, &y, &z };
  unsigned int j = 0;
  // Three numbers are tried first, then a bracketed image. Setting a position keeps the current
  // texture and setting a texture keeps the position; only the reset changes both.
  if (match_form(argument.c_str(), position_forms, targets) >= 0) {
    interp.print_message(ctx.images, "Set 3D light position to (%g,%g,%g).", x, y, z);
    interp.light3d_position[0] = x;
    interp.light3d_position[1] = y;
    interp.light3d_position[2] = z;
    ctx.consume_argument();
  } else if (single_image_argument(ctx, argument, j)) {
    interp.print_message(ctx.images, "Set 3D light texture from image [%u].", j);
    // The texture receives converted values of its own, so later changes to the image do not reach
    // it.
    set_light_texture(interp.light3d_texture, ctx.images[j]);
    ctx.consume_argument();
  } else {
    interp.print_message(ctx.images, "Reset 3D light to default.");
    interp.light3d_texture.assign();
    interp.light3d_position[0] = interp.light3d_position[1] = 0;
    interp.light3d_position[2] = -500000000.0f;
  }
  return command_result::next_item;
}

// A new setting needs an entry here that pairs its name with its handler; the registrar below is
// given this table during static initialization.
const command_entry render3d_entries[] = {
  { "focale3d", run_focale3d }, { "light3d", run_light3d }, { "specl3d", run_specl3d },
  { "specs3d", run_specs3d },   { "mode3d", run_mode3d },   { "moded3d", run_moded3d },
  { "double3d", run_double3d },
};
const command_registrar render3d_registrar(render3d_entries);

} // namespace
} // namespace vamo_lang
