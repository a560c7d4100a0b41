// The commands that move values around inside the selected images: mirror
// (along axes), rotate (in the plane or about a 3D axis), shift (by a
// displacement vector), warp (through a field, optionally as an animation)
// and image (a sprite drawn in, optionally through a mask).
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "interpreter/commands/arith.h"
#include "interpreter/commands/forms.h"
#include "interpreter/loop_internal.h"

namespace vamo_lang {
namespace {

using namespace pointwise_commands;
using argument_forms::boundary_rule;

// Indexed by the interpolation number of an argument, so the order is fixed: 0, 1, 2. The commands
// refuse a larger number before they log.
const char *const interpolation_words[] = { "nearest-neighbor", "linear", "cubic" };

using argument_forms::form;
using argument_forms::match_form;
using argument_forms::read_number;

// A number, or a number followed by one of the unit characters in `units`
// (the unit is 0 for a plain number).
struct quantity {
  float value = 0;
  // Parsers leave a quantity that was not given at 0 with no unit, which the commands use as "no
  // displacement" or "position 0".
  char unit = 0;
};

// Fills q through references to its two members. The caller chooses the units: rotate and shift
// pass only '%', image passes '%' and '~'.
bool read_quantity(const char *text, const char *units, quantity &q) {
  return argument_forms::read_marked(text, units, q.value, q.unit);
}

// The result is handed to the log as a %s argument. A '%' written straight into the format text
// would be read as a conversion.
const char *unit_text(const quantity &q) { return q.unit == '%' ? "%" : q.unit == '~' ? "~" : ""; }

// floor(v + 0.5) when it fits a signed 32-bit integer.
bool rounded_int(float v, int &result) {
  const float r = std::floor(v + 0.5f);
  // The test is negated so that NaN, which fails both comparisons, is refused too. The upper bound
  // is strict because 2147483647 has no exact float, while 2147483648 has one. The cast below is
  // defined only for values that pass. Examples: 2.5 gives 3, and -2.5 gives -2.
  if (!(r >= -2147483648.0f && r < 2147483648.0f)) return false;
  result = (int)r;
  return true;
}

// Axes count 0 to 3 in the order x, y, z, c; a number outside 0 to 2 gives the spectrum.
unsigned int axis_size(const Kovo<float> &img, int axis) {
  return axis == 0 ? img.width : axis == 1 ? img.height : axis == 2 ? img.depth : img.spectrum;
}

// The image that a bracketed selection text names, or the argument error.
unsigned int referenced_index(command_context &ctx, const char *selection) {
  // The scan formats take the brackets off the selection, so they are put back here to get the
  // same text form that single_image_argument reads elsewhere. The argument error does not return,
  // so a returned index is one that was found.
  unsigned int index = 0;
  if (!single_image_argument(ctx, std::string("[") + selection + "]", index)) ctx.argument_error();
  return index;
}

// ---- mirror ----

command_result run_mirror(command_context &ctx) {
  const std::string axes = ctx.fetch_argument(false);
  // Checked before the log and the change flag, so a wrong axis letter leaves the images as they
  // were.
  if (!argument_forms::only_of(axes, "xyzc")) ctx.argument_error();
  ctx.interp.print_message(ctx.images, "Mirror image%s along the '%s'-ax%cs.", ctx.selection_display.c_str(),
                           clip_text(axes.c_str()).c_str(), axes.size() == 1 ? 'i' : 'e');
  ctx.interp.images_changed = true;
  // The letters are applied one after the other to the same image. A repeated letter therefore
  // cancels itself: "xx" mirrors twice and gives back the original.
  for_each_selected(ctx, [&](Kovo<float> &img) {
    for (const char axis : axes) img.mirror(axis);
  });
  return command_result::next_item;
}

// ---- rotate ----

struct rotate_arguments {
  // The defaults are those of the short form: an angle alone means linear interpolation and
  // boundary 0. The axis is used only when is_3d is set.
  float axis[3] = { 0, 0, 1 }, angle = 0;
  unsigned int interpolation = 1, boundary = 0;
  kovo::boundary rule = kovo::boundary::dirichlet;
  bool is_3d = false, has_centre = false;
  quantity centre[3];
};

// Tries the forms in the plane first and turns to the axis forms when none fits or a number is out
// of range. The two groups differ in field count (1, 2, 3 or 5 against 6 or 9), so "90,1,0" is a
// plane turn and "0,0,1,90,1,0" a turn about z.
bool parse_rotate(const std::string &argument, rotate_arguments &a) {
#define P ",%255[0-9.eE%+-]"
  // In the plane: angle[,interpolation,boundary[,cx,cy]] (the centre form first).
  static const form plane_forms[] = {
    { "%f,%u,%u" P P "%c", 5, 0 }, { "%f%c", 1, 0 }, { "%f,%u%c", 2, 0 }, { "%f,%u,%u%c", 3, 0 },
  };
  // About an axis: u,v,w,angle,interpolation,boundary[,cx,cy,cz].
  static const form axis_forms[] = { { "%f,%f,%f,%f,%u,%u" P P P "%c", 9, 0 }, { "%f,%f,%f,%f,%u,%u%c", 6, 0 } };
#undef P
  // Centre coordinates are scanned as text first because each may carry a '%'. The size of 256
  // holds the 255 characters the format allows and the terminator.
  char text[3][256] = {};
  void *const plane_targets[] = { &a.angle, &a.interpolation, &a.boundary, text[0], text[1] };
  const int plane = match_form(argument.c_str(), plane_forms, plane_targets);
  // Form 0 is the one with a centre in both tables, so reordering a table would break this test
  // and the one for the axis forms.
  a.has_centre = plane == 0;
  if (plane < 0 || a.interpolation > 2 || !boundary_rule(a.boundary, a.rule)) {
    // Brings back the defaults before the second attempt. Both axis forms contain interpolation
    // and boundary, so on success these values are replaced by the given ones.
    a.interpolation = 1;
    a.boundary = 0;
    a.is_3d = true;
    float *const u = a.axis;
    void *const axis_targets[] = { &u[0], &u[1], &u[2], &a.angle, &a.interpolation, &a.boundary,
                                   text[0], text[1], text[2] };
    const int axis = match_form(argument.c_str(), axis_forms, axis_targets);
    a.has_centre = axis == 0;
    if (axis < 0 || a.interpolation > 2 || !boundary_rule(a.boundary, a.rule)) return false;
  }
  // Reads two coordinates for a turn in the plane and three for a turn about an axis, and does not
  // run at all without a centre. A coordinate that is no number with an optional '%' makes the
  // whole argument invalid.
  for (int k = 0; a.has_centre && k < (a.is_3d ? 3 : 2); ++k)
    if (!read_quantity(text[k], "%", a.centre[k])) return false;
  return true;
}

// Chooses one of four messages by is_3d and has_centre. It needs arguments that parse_rotate
// accepted, since the interpolation number indexes the word table directly.
void log_rotate(command_context &ctx, const rotate_arguments &a) {
  const char *const sel = ctx.selection_display.c_str(), *const iw = interpolation_words[a.interpolation],
                    *const bw = kovo::boundary_name(a.rule);
  const quantity *const q = a.centre;
  vamo &interp = ctx.interp;
  if (!a.is_3d && a.has_centre)
    interp.print_message(ctx.images,
                         "Rotate image%s of %g deg., with %s interpolation, %s boundary conditions and center at "
                         "(%g%s,%g%s).",
                         sel, (double)a.angle, iw, bw, (double)q[0].value, unit_text(q[0]), (double)q[1].value,
                         unit_text(q[1]));
  else if (!a.is_3d)
    interp.print_message(ctx.images, "Rotate image%s of %g deg., with %s interpolation and %s boundary conditions.",
                         sel, (double)a.angle, iw, bw);
  else if (a.has_centre)
    interp.print_message(ctx.images,
                         "Rotate image%s around axis (%g,%g,%g) with angle %g deg., %s interpolation, %s boundary "
                         "conditions and center at (%g%s,%g%s,%g%s).",
                         sel, (double)a.axis[0], (double)a.axis[1], (double)a.axis[2], (double)a.angle, iw, bw,
                         (double)q[0].value, unit_text(q[0]), (double)q[1].value, unit_text(q[1]),
                         (double)q[2].value, unit_text(q[2]));
  else
    interp.print_message(ctx.images,
                         "Rotate image%s around axis (%g,%g,%g) with angle %g deg., %s interpolation and %s "
                         "boundary conditions.",
                         sel, (double)a.axis[0], (double)a.axis[1], (double)a.axis[2], (double)a.angle, iw, bw);
}

// A centre coordinate of an image: a percentage of size - 1, not rounded.
float centre_of(const quantity &q, unsigned int size) {
  // Using size - 1 makes 0% the first pixel and 100% the last one: 50% of a width of 101 gives 50.
  // A plain number is already a pixel coordinate.
  return q.unit ? q.value * 0.01f * ((float)size - 1) : q.value;
}

Kovo<float> rotated(const Kovo<float> &img, const rotate_arguments &a) {
  float c[3];
  // The centre is worked out per image, because a percentage means a different pixel in images of
  // different sizes. Without a centre the quantities are 0 and the results go unused.
  for (int k = 0; k < 3; ++k) c[k] = centre_of(a.centre[k], axis_size(img, k));
  // The calls without a centre are separate overloads, so the default centre is left to get_rotate
  // and is not the point (0,0).
  if (!a.is_3d)
    return a.has_centre ? img.get_rotate(a.angle, c[0], c[1], a.interpolation, a.rule)
                        : img.get_rotate(a.angle, a.interpolation, a.rule);
  const float *const u = a.axis;
  return a.has_centre ? img.get_rotate(u[0], u[1], u[2], a.angle, c[0], c[1], c[2], a.interpolation, a.rule)
                      : img.get_rotate(u[0], u[1], u[2], a.angle, a.interpolation, a.rule);
}

command_result run_rotate(command_context &ctx) {
  const std::string argument = ctx.fetch_argument(false);
  rotate_arguments a;
  // All checks end here; past this line the command logs and changes images.
  if (!parse_rotate(argument, a)) ctx.argument_error();
  log_rotate(ctx, a);
  ctx.interp.images_changed = true;
  // Turns that change nothing are skipped in place.
  const bool is_identity = (a.is_3d || !a.has_centre) &&
                           (!std::isfinite(a.angle) || std::fmod(a.angle, 360.0f) == 0);
  // Angles such as 0, 360 or -720 leave a remainder of 0, and a non-finite angle is treated the
  // same way. A plane turn with an explicit centre is not counted and always goes through
  // get_rotate. With is_plus set the command still has to deliver a result per image, so the skip
  // applies only to work in place.
  if (is_identity && !ctx.is_plus) return command_result::next_item;
  replace_each_selected(ctx, [&](const Kovo<float> &img) { return rotated(img, a); });
  return command_result::next_item;
}

// ---- shift ----

struct shift_arguments {
  // One displacement per axis in the order x, y, z, c. Those missing from the argument stay 0 and
  // do not move anything.
  quantity d[4];
  unsigned int boundary = 0, interpolation = 0;
  kovo::boundary rule = kovo::boundary::dirichlet;
};

bool parse_shift(const std::string &argument, shift_arguments &a) {
  // Splits at the fields instead of using one scan format, because the number of displacements
  // varies. Fields 1 to 4 are displacements, the fifth is the boundary and the sixth the
  // interpolation: "10,5%" shifts by 10 pixels in x and 5% of the height in y.
  const std::vector<std::string> fields = argument_forms::split_fields(argument);
  if (fields.size() > 6) return false;
  static const form displacement_form[] = { { "%255[0-9.eE%+-]%c", 1, 0 } };
  // Shared by all fields; each one is copied in and converted before the next overwrites it.
  char text[256];
  void *const targets[] = { text };
  for (std::size_t k = 0; k < fields.size(); ++k) {
    const char *const f = fields[k].c_str();
    if (k < 4) {
      if (match_form(f, displacement_form, targets) < 0 || !read_quantity(text, "%", a.d[k])) return false;
    } else if (!read_number(f, k == 4 ? a.boundary : a.interpolation))
      return false;
  }
  // Boundary and interpolation must start with a digit, so a signed field such as "-1" or "+1" is
  // refused here whatever read_number made of it.
  if (fields.size() == 5 || fields.size() == 6) {
    if (fields[4].empty() || !std::isdigit((unsigned char)fields[4][0])) return false;
    if (fields.size() == 6 && (fields[5].empty() || !std::isdigit((unsigned char)fields[5][0]))) return false;
  }
  // Shift knows only nearest-neighbor (0) and linear (1), so the third interpolation word is out
  // of reach for it.
  return boundary_rule(a.boundary, a.rule) && a.interpolation <= 1;
}

command_result run_shift(command_context &ctx) {
  const std::string argument = ctx.fetch_argument(false);
  shift_arguments a;
  if (!parse_shift(argument, a)) ctx.argument_error();
  // The work is done in two passes. The first computes and checks the displacements of all
  // selected images, the second applies them, so an argument error cannot leave some images
  // shifted and others not.
  const unsigned int n = selected_count(ctx);
  // Per image: the displacements, and whether they shift by whole pixels.
  std::vector<float> real(4 * (std::size_t)n);
  std::vector<int> whole(4 * (std::size_t)n);
  std::vector<char> is_whole(n);
  for (unsigned int k = 0; k < n; ++k) {
    const Kovo<float> &img = ctx.images[ctx.selection[k]];
    bool all_whole = true;
    for (int axis = 0; axis < 4; ++axis) {
      const quantity &q = a.d[axis];
      float &d = real[4 * k + axis];
      // A percentage refers to the full size of the axis, not to size - 1 as for a rotation
      // centre: 50% of a width of 200 shifts by 100 pixels.
      d = q.unit ? q.value * 0.01f * (float)axis_size(img, axis) : q.value;
      // True only for whole values: 3 equals floor(3.5), but 2.5 does not equal floor(3), and NaN
      // equals nothing.
      all_whole = all_whole && d == std::floor(d + 0.5f);
    }
    // Without interpolation the displacements are rounded, so 2.5 moves by 3 pixels. With linear
    // interpolation the integer path is taken only when all four are whole; one fractional axis
    // sends the image through the float path.
    is_whole[k] = a.interpolation == 0 || all_whole;
    // Converts only what the integer path will use. A displacement that does not fit an int,
    // infinity included, ends the command here; empty images are passed over because they are
    // never shifted.
    for (int axis = 0; axis < 4 && is_whole[k] && !img.is_empty(); ++axis)
      if (!rounded_int(real[4 * k + axis], whole[4 * k + axis])) ctx.argument_error();
  }
  const quantity *const d = a.d;
  ctx.interp.print_message(ctx.images,
                           "Shift image%s by displacement vector (%g%s,%g%s,%g%s,%g%s), %s boundary conditions and "
                           "%s interpolation.",
                           ctx.selection_display.c_str(), (double)d[0].value, unit_text(d[0]), (double)d[1].value,
                           unit_text(d[1]), (double)d[2].value, unit_text(d[2]), (double)d[3].value,
                           unit_text(d[3]), kovo::boundary_name(a.rule), interpolation_words[a.interpolation]);
  ctx.interp.images_changed = true;
  for (unsigned int k = 0; k < n; ++k) {
    const unsigned int index = ctx.selection[k];
    // Looked up by index in each pass, since an append in an earlier pass may have moved the
    // storage of the list.
    Kovo<float> &img = ctx.images[index];
    const int *const w = &whole[4 * (std::size_t)k];
    const float *const r = &real[4 * (std::size_t)k];
    if (img.is_empty()) {
      // An empty image still yields an empty result when results are appended, which keeps one
      // result per selected image. In place there is nothing to do.
      if (ctx.is_plus) {
        Kovo<float> empty;
        append_result(ctx, empty, index);
      }
    } else if (is_whole[k]) {
      if (ctx.is_plus) {
        // shift works in place, so the selected image is copied first and stays as it was.
        Kovo<float> copy(img, false);
        copy.shift(w[0], w[1], w[2], w[3], a.rule);
        append_result(ctx, copy, index);
      } else
        img.shift(w[0], w[1], w[2], w[3], a.rule);
    } else {
      // get_shift takes the unrounded displacements and returns a new image, which is either
      // appended or moved over the old one.
      Kovo<float> result = img.get_shift(r[0], r[1], r[2], r[3], a.rule);
      if (ctx.is_plus) append_result(ctx, result, index);
      else result.move_to(img);
    }
  }
  return command_result::next_item;
}

// ---- warp ----

struct warp_arguments {
  char field[256] = {};
  // Without further fields the warp is backward-absolute, linear, with boundary 1. The rule member
  // matches that number but is set again from it in run_warp.
  unsigned int mode = 0, interpolation = 1, boundary = 1;
  kovo::boundary rule = kovo::boundary::neumann;
  float frames = 1;
};

bool parse_warp(const std::string &argument, warp_arguments &a) {
  // [field][,mode[,interpolation[,boundary[,frames]]]]
#define FIELD "[%255[a-zA-Z0-9_.%+-]"
  static const form forms[] = {
    { FIELD "%c%c", 2, ']' },
    { FIELD "],%u%c", 2, 0 },
    { FIELD "],%u,%u%c", 3, 0 },
    { FIELD "],%u,%u,%u%c", 4, 0 },
    { FIELD "],%u,%u,%u,%f%c", 5, 0 },
  };
#undef FIELD
  void *const targets[] = { a.field, &a.mode, &a.interpolation, &a.boundary, &a.frames };
  // Only the shape of the argument is checked here. The ranges of mode, interpolation, boundary
  // and frames are left to run_warp.
  return match_form(argument.c_str(), forms, targets) >= 0;
}

// The field of frame k of n: relative fields scaled by k / (n - 1),
// absolute ones moved from the identity towards the given coordinates.
Kovo<float> frame_field(const Kovo<float> &field, unsigned int mode, unsigned int k, unsigned int n) {
  // The field is needed again for the next frame, so the scaling is done on a copy of its own.
  Kovo<float> res(field, false);
  if (res.is_empty()) return res;
  // Odd modes are relative. With n = 5 a displacement of 8 becomes 0, 2, 4, 6 and 8 over the
  // frames. n must be at least 2, or the division is by zero; run_warp handles a single frame
  // without calling this.
  if (mode % 2) {
    const float kf = (float)k, n1 = (float)(n - 1);
    for (float &v : res) v = (v * kf) / n1;
    return res;
  }
  const float t = (float)k / (float)(n - 1);
  // Channels 0, 1 and 2 hold x, y and z coordinates. Further channels have no axis to start from
  // and are left unchanged.
  for (unsigned int c = 0; c < res.spectrum && c < 3; ++c)
    for (unsigned int z = 0; z < res.depth; ++z)
      for (unsigned int y = 0; y < res.height; ++y) {
        float *const row = res.data + res.offset(0, y, z, c);
        // For y and z the starting coordinate is the same along the whole row; only channel 0
        // changes with x.
        const float p_yz = c == 1 ? (float)y : (float)z;
        for (unsigned int x = 0; x < res.width; ++x) {
          const float p = c == 0 ? (float)x : p_yz;
          // Moves from the pixel's own position p to the target: at x = 10 with target 20 and t =
          // 0.25 the result is 12.5. At t = 0 the field is the identity.
          row[x] = (row[x] - p) * t + p;
        }
      }
  return res;
}

command_result run_warp(command_context &ctx) {
  const std::string argument = ctx.fetch_argument(true);
  warp_arguments a;
  if (!parse_warp(argument, a)) ctx.argument_error();
  const unsigned int field_index = referenced_index(ctx, a.field);
  int frames = 0;
  // The frame test is written so that NaN fails. From 0.5 upwards the rounding gives at least 1,
  // for example 2.5 gives 3 frames.
  if (a.mode > 3 || a.interpolation > 2 || !boundary_rule(a.boundary, a.rule) || !(a.frames >= 0.5f) ||
      !rounded_int(a.frames, frames))
    ctx.argument_error();
  // The mode carries two choices: below 2 is backward and otherwise forward, even is absolute and
  // odd is relative. So mode 3 is forward-relative.
  const char *const direction = a.mode < 2 ? "backward" : "forward", *const kind = a.mode % 2 ? "relative" : "absolute";
  if (frames == 1)
    ctx.interp.print_message(ctx.images,
                             "Warp image%s with %s-%s displacement field [%u], %s interpolation, %s boundary "
                             "conditions.",
                             ctx.selection_display.c_str(), direction, kind, field_index,
                             interpolation_words[a.interpolation], kovo::boundary_name(a.rule));
  else
    ctx.interp.print_message(ctx.images,
                             "Warp image%s with %s-%s displacement field [%u], %s interpolation, %s boundary "
                             "conditions and %d frames.",
                             ctx.selection_display.c_str(), direction, kind, field_index,
                             interpolation_words[a.interpolation], kovo::boundary_name(a.rule), frames);
  ctx.interp.images_changed = true;
  // Held in a variable of its own before the loops start, because the field may itself be among
  // the selected images and because added frames move later positions of the list.
  const Kovo<float> field = referenced_image(ctx, field_index);
  if (frames == 1) {
    replace_each_selected(
      ctx, [&](const Kovo<float> &img) { return img.get_warp(field, a.mode, a.interpolation, a.rule); });
    return command_result::next_item;
  }
  const unsigned int n = selected_count(ctx), count = (unsigned int)frames;
  unsigned int inserted = 0;  // images added before the next selected one
  for (unsigned int k = 0; k < n; ++k) {
    // The selection holds positions from before the command, so images added in front must be
    // counted in. With images 1 and 3 selected and 4 frames, the first becomes images 1 to 4 and
    // the second is then found at 3 + 3 = 6. This relies on the selection being in ascending
    // order.
    const unsigned int index = ctx.selection[k] + inserted;
    // Every frame is computed before the list changes.
    KovoList<float> results(count);
    for (unsigned int f = 0; f < count; ++f)
      ctx.images[index].get_warp(frame_field(field, a.mode, f, count), a.mode, a.interpolation, a.rule)
        .move_to(results[f]);
    // Taken while the name is still in place; the in-place path removes it from the list below.
    const Kovo<char> copy_name = get_mark_copy_name(ctx.names[index]);
    if (ctx.is_plus) {
      // Appended frames go behind all the selected images, so no position moves and inserted stays
      // as it is. Each image is followed by its name to keep the two lists in step.
      for (unsigned int f = 0; f < count; ++f) {
        results[f].move_to(ctx.images);
        Kovo<char>(copy_name, false).move_to(ctx.names);
      }
      continue;
    }
    // Kept aside so that the last frame can carry the original name, while the frames before it
    // get the copy name.
    Kovo<char> name(ctx.names[index], false);
    ctx.images.remove(index);
    ctx.names.remove(index);
    for (unsigned int f = 0; f < count; ++f) {
      results[f].move_to(ctx.images, index + f);
      if (f + 1 < count) Kovo<char>(copy_name, false).move_to(ctx.names, index + f);
      else name.move_to(ctx.names, index + f);
    }
    // One image was removed and count were put in its place.
    inserted += count - 1;
  }
  return command_result::next_item;
}

// ---- image ----

struct image_arguments {
  char sprite[256] = {}, mask[256] = {};
  char positions[4][256] = {};
  // Positions left out stay 0 without a unit, which places the sprite at the start of that axis.
  quantity position[4];
  float opacity = 1, mask_max = 1;
  bool has_mask = false;
};

bool parse_image(const std::string &argument, image_arguments &a) {
  // [sprite][,x[,y[,z[,c[,opacity[,[mask][,max]]]]]]]
#define SELECTION "[%255[a-zA-Z0-9_.%+-]"
#define POS ",%255[0-9.eE%~+-]"
#define FOUR SELECTION "]" POS POS POS POS
  static const form forms[] = {
    { SELECTION "%c%c", 2, ']' },
    { SELECTION "]" POS "%c", 2, 0 },
    { SELECTION "]" POS POS "%c", 3, 0 },
    { SELECTION "]" POS POS POS "%c", 4, 0 },
    { FOUR "%c", 5, 0 },
    { FOUR ",%f%c", 6, 0 },
    { FOUR ",%f," SELECTION "%c%c", 8, 0, ']' },
    { FOUR ",%f," SELECTION "],%f%c", 8, 0 },
  };
#undef FOUR
#undef POS
#undef SELECTION
  char(*p)[256] = a.positions;
  // The order follows the fields of the argument. A short form fills only the first targets, and
  // the rest keep their defaults, such as opacity 1.
  void *const targets[] = { a.sprite, p[0], p[1], p[2], p[3], &a.opacity, a.mask, &a.mask_max };
  const int matched = match_form(argument.c_str(), forms, targets);
  if (matched < 0) return false;
  // The first five forms are ordered by their number of positions, so the index is the count: form
  // 2 gives x and y. The later forms all have four.
  const int given = matched < 4 ? matched : 4;  // positions given
  // Forms 6 and 7 are the ones with a mask, so a new form must not be put in between without
  // changing this number and the one above.
  a.has_mask = matched >= 6;
  for (int k = 0; k < given; ++k)
    if (!read_quantity(p[k], "%~", a.position[k])) return false;
  return true;
}

command_result run_image(command_context &ctx) {
  const std::string argument = ctx.fetch_argument(true);
  image_arguments a;
  if (!parse_image(argument, a)) ctx.argument_error();
  const unsigned int sprite_index = referenced_index(ctx, a.sprite);
  const unsigned int mask_index = a.has_mask ? referenced_index(ctx, a.mask) : 0;
  // The blend divides by the mask's maximum.
  if (a.has_mask && !(std::fabs(a.mask_max) > 0)) ctx.argument_error();
  const quantity *const q = a.position;
  const unsigned int n = selected_count(ctx);
  const Kovo<float> &sprite_ref = ctx.images[sprite_index];
  // Tests the placement on every selected image before any is drawn on, as percentages depend on
  // the size of each image. Only the fits flag is wanted; the computed position is dropped.
  for (unsigned int k = 0; k < n; ++k) {
    const Kovo<float> &img = ctx.images[ctx.selection[k]];
    bool fits = true;
    for (int axis = 0; axis < 4; ++axis)
      Kovo<float>::image_position(q[axis].value, q[axis].unit, axis_size(img, axis), axis_size(sprite_ref, axis),
                                  &fits);
    if (!fits) ctx.argument_error();
  }
  const char *const format = a.has_mask
                               ? "Draw image [%u] at (%g%s,%g%s,%g%s,%g%s) on image%s, with opacity %g and mask [%u]."
                               : "Draw image [%u] at (%g%s,%g%s,%g%s,%g%s) on image%s, with opacity %g.";
  // Both formats get the same arguments. The one without a mask has no conversion for the last,
  // and printf-style formatting ignores surplus arguments at the end.
  ctx.interp.print_message(ctx.images, format, sprite_index, (double)q[0].value, unit_text(q[0]), (double)q[1].value,
                           unit_text(q[1]), (double)q[2].value, unit_text(q[2]), (double)q[3].value, unit_text(q[3]),
                           ctx.selection_display.c_str(), (double)a.opacity, mask_index);
  ctx.interp.images_changed = true;
  const Kovo<float> sprite = referenced_image(ctx, sprite_index);
  // A full copy, because the mask may be selected too: drawing on it would change the values that
  // later images are still to be blended with.
  const Kovo<float> mask = a.has_mask ? Kovo<float>(ctx.images[mask_index], false) : Kovo<float>();
  // The units and values go on unresolved, so each image works out its own pixel position from its
  // size.
  for_each_selected(ctx, [&](Kovo<float> &img) {
    if (a.has_mask)
      img.draw_image_positioned(q[0].unit, q[1].unit, q[2].unit, q[3].unit, sprite, q[0].value, q[1].value,
                                q[2].value, q[3].value, mask, a.opacity, a.mask_max);
    else
      img.draw_image_positioned(q[0].unit, q[1].unit, q[2].unit, q[3].unit, sprite, q[0].value, q[1].value,
                                q[2].value, q[3].value, a.opacity);
  });
  return command_result::next_item;
}

const command_entry geometry_entries[] = {
  { "mirror", run_mirror }, { "rotate", run_rotate }, { "shift", run_shift },
  { "warp", run_warp },     { "image", run_image },
};

// Nothing refers to this object by name. Its constructor does the work during static
// initialization, and it has to stay below the table that it takes.
const command_registrar geometry_registrar(geometry_entries);

} // namespace
} // namespace vamo_lang
