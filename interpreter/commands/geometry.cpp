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

const char *const interpolation_words[] = { "nearest-neighbor", "linear", "cubic" };

// sscanf of the whole argument: the number of fields read.
template<typename... A> int scan(const std::string &text, const char *format, A... fields) {
  return kovo::sscanf_locked(text.c_str(), format, fields...);
}

// A number, or a number followed by one of the unit characters in `units`
// (the unit is 0 for a plain number).
struct quantity {
  float value = 0;
  char unit = 0;
};

bool read_quantity(const char *text, const char *units, quantity &q) {
  char c1 = 0, c2 = 0;
  q.unit = 0;
  if (kovo::sscanf_locked(text, "%f%c", &q.value, &c1) == 1) return true;
  if (kovo::sscanf_locked(text, "%f%c%c", &q.value, &c1, &c2) != 2 || !std::strchr(units, c1)) return false;
  q.unit = c1;
  return true;
}

const char *unit_text(const quantity &q) { return q.unit == '%' ? "%" : q.unit == '~' ? "~" : ""; }

// floor(v + 0.5) when it fits a signed 32-bit integer.
bool rounded_int(float v, int &result) {
  const float r = std::floor(v + 0.5f);
  if (!(r >= -2147483648.0f && r < 2147483648.0f)) return false;
  result = (int)r;
  return true;
}

unsigned int axis_size(const Kovo<float> &img, int axis) {
  return axis == 0 ? img.width : axis == 1 ? img.height : axis == 2 ? img.depth : img.spectrum;
}

// The image that a bracketed selection text names, or the argument error.
unsigned int referenced_index(command_context &ctx, const char *selection) {
  unsigned int index = 0;
  if (!single_image_argument(ctx, std::string("[") + selection + "]", index)) ctx.argument_error();
  return index;
}

// ---- mirror ----

command_result run_mirror(command_context &ctx) {
  const std::string axes = ctx.fetch_argument(false);
  if (axes.empty() || axes.find_first_not_of("xyzc") != std::string::npos) ctx.argument_error();
  ctx.interp.print_message(ctx.images, "Mirror image%s along the '%s'-ax%cs.", ctx.selection_display.c_str(),
                           clip_text(axes.c_str()).c_str(), axes.size() == 1 ? 'i' : 'e');
  ctx.interp.images_changed = true;
  for_each_selected(ctx, [&](Kovo<float> &img) {
    for (const char axis : axes) img.mirror(axis);
  });
  return command_result::next_item;
}

// ---- rotate ----

struct rotate_arguments {
  float axis[3] = { 0, 0, 1 }, angle = 0;
  unsigned int interpolation = 1, boundary = 0;
  kovo::boundary rule = kovo::boundary::dirichlet;
  bool is_3d = false, has_centre = false;
  quantity centre[3];
};

bool parse_rotate(const std::string &argument, rotate_arguments &a) {
  char text[3][256] = {}, end = 0;
  bool found = false;
  int n = scan(argument, "%f,%u,%u,%255[0-9.eE%+-],%255[0-9.eE%+-]%c", &a.angle, &a.interpolation, &a.boundary,
               text[0], text[1], &end);
  if (n == 5) found = a.has_centre = true;
  else if (scan(argument, "%f%c", &a.angle, &end) == 1 ||
           scan(argument, "%f,%u%c", &a.angle, &a.interpolation, &end) == 2 ||
           scan(argument, "%f,%u,%u%c", &a.angle, &a.interpolation, &a.boundary, &end) == 3)
    found = true;
  if (!found || a.interpolation > 2 || !boundary_rule(a.boundary, a.rule)) {
    a.interpolation = 1;
    a.boundary = 0;
    a.is_3d = true;
    float *const u = a.axis;
    n = scan(argument, "%f,%f,%f,%f,%u,%u,%255[0-9.eE%+-],%255[0-9.eE%+-],%255[0-9.eE%+-]%c", &u[0], &u[1], &u[2],
             &a.angle, &a.interpolation, &a.boundary, text[0], text[1], text[2], &end);
    a.has_centre = n == 9;
    if (!a.has_centre &&
        scan(argument, "%f,%f,%f,%f,%u,%u%c", &u[0], &u[1], &u[2], &a.angle, &a.interpolation, &a.boundary,
             &end) != 6)
      return false;
    if (a.interpolation > 2 || !boundary_rule(a.boundary, a.rule)) return false;
  }
  for (int k = 0; a.has_centre && k < (a.is_3d ? 3 : 2); ++k)
    if (!read_quantity(text[k], "%", a.centre[k])) return false;
  return true;
}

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
  return q.unit ? q.value * 0.01f * ((float)size - 1) : q.value;
}

Kovo<float> rotated(const Kovo<float> &img, const rotate_arguments &a) {
  float c[3];
  for (int k = 0; k < 3; ++k) c[k] = centre_of(a.centre[k], axis_size(img, k));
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
  if (!parse_rotate(argument, a)) ctx.argument_error();
  log_rotate(ctx, a);
  ctx.interp.images_changed = true;
  // Turns that change nothing are skipped in place.
  const bool is_identity = (a.is_3d || !a.has_centre) &&
                           (!std::isfinite(a.angle) || std::fmod(a.angle, 360.0f) == 0);
  if (is_identity && !ctx.is_plus) return command_result::next_item;
  replace_each_selected(ctx, [&](const Kovo<float> &img) { return rotated(img, a); });
  return command_result::next_item;
}

// ---- shift ----

struct shift_arguments {
  quantity d[4];
  unsigned int boundary = 0, interpolation = 0;
  kovo::boundary rule = kovo::boundary::dirichlet;
};

bool parse_shift(const std::string &argument, shift_arguments &a) {
  std::vector<std::string> fields(1);
  for (const char c : argument)
    if (c == ',') fields.emplace_back();
    else fields.back() += c;
  if (fields.size() > 6) return false;
  char text[256], end = 0;
  for (std::size_t k = 0; k < fields.size(); ++k) {
    const char *const f = fields[k].c_str();
    if (k < 4) {
      if (kovo::sscanf_locked(f, "%255[0-9.eE%+-]%c", text, &end) != 1 || !read_quantity(text, "%", a.d[k]))
        return false;
    } else if (kovo::sscanf_locked(f, "%u%c", k == 4 ? &a.boundary : &a.interpolation, &end) != 1)
      return false;
  }
  if (fields.size() == 5 || fields.size() == 6) {
    if (fields[4].empty() || !std::isdigit((unsigned char)fields[4][0])) return false;
    if (fields.size() == 6 && (fields[5].empty() || !std::isdigit((unsigned char)fields[5][0]))) return false;
  }
  return boundary_rule(a.boundary, a.rule) && a.interpolation <= 1;
}

command_result run_shift(command_context &ctx) {
  const std::string argument = ctx.fetch_argument(false);
  shift_arguments a;
  if (!parse_shift(argument, a)) ctx.argument_error();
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
      d = q.unit ? q.value * 0.01f * (float)axis_size(img, axis) : q.value;
      all_whole = all_whole && d == std::floor(d + 0.5f);
    }
    is_whole[k] = a.interpolation == 0 || all_whole;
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
    Kovo<float> &img = ctx.images[index];
    const int *const w = &whole[4 * (std::size_t)k];
    const float *const r = &real[4 * (std::size_t)k];
    if (img.is_empty()) {
      if (ctx.is_plus) {
        Kovo<float> empty;
        append_result(ctx, empty, index);
      }
    } else if (is_whole[k]) {
      if (ctx.is_plus) {
        Kovo<float> copy(img, false);
        copy.shift(w[0], w[1], w[2], w[3], a.rule);
        append_result(ctx, copy, index);
      } else
        img.shift(w[0], w[1], w[2], w[3], a.rule);
    } else {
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
  unsigned int mode = 0, interpolation = 1, boundary = 1;
  kovo::boundary rule = kovo::boundary::neumann;
  float frames = 1;
};

bool parse_warp(const std::string &argument, warp_arguments &a) {
  char close = 0, end = 0;
  const char *const f = "[%255[a-zA-Z0-9_.%+-]],%u,%u,%u,%f%c";
  return (scan(argument, "[%255[a-zA-Z0-9_.%+-]%c%c", a.field, &close, &end) == 2 && close == ']') ||
         scan(argument, "[%255[a-zA-Z0-9_.%+-]],%u%c", a.field, &a.mode, &end) == 2 ||
         scan(argument, "[%255[a-zA-Z0-9_.%+-]],%u,%u%c", a.field, &a.mode, &a.interpolation, &end) == 3 ||
         scan(argument, "[%255[a-zA-Z0-9_.%+-]],%u,%u,%u%c", a.field, &a.mode, &a.interpolation, &a.boundary,
              &end) == 4 ||
         scan(argument, f, a.field, &a.mode, &a.interpolation, &a.boundary, &a.frames, &end) == 5;
}

// The field of frame k of n: relative fields scaled by k / (n - 1),
// absolute ones moved from the identity towards the given coordinates.
Kovo<float> frame_field(const Kovo<float> &field, unsigned int mode, unsigned int k, unsigned int n) {
  Kovo<float> res(field, false);
  if (res.is_empty()) return res;
  if (mode % 2) {
    const float kf = (float)k, n1 = (float)(n - 1);
    for (float &v : res) v = (v * kf) / n1;
    return res;
  }
  const float t = (float)k / (float)(n - 1);
  for (unsigned int c = 0; c < res.spectrum && c < 3; ++c)
    for (unsigned int z = 0; z < res.depth; ++z)
      for (unsigned int y = 0; y < res.height; ++y) {
        float *const row = res.data + res.offset(0, y, z, c);
        const float p_yz = c == 1 ? (float)y : (float)z;
        for (unsigned int x = 0; x < res.width; ++x) {
          const float p = c == 0 ? (float)x : p_yz;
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
  if (a.mode > 3 || a.interpolation > 2 || !boundary_rule(a.boundary, a.rule) || !(a.frames >= 0.5f) ||
      !rounded_int(a.frames, frames))
    ctx.argument_error();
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
  const Kovo<float> field = referenced_image(ctx, field_index);
  if (frames == 1) {
    replace_each_selected(
      ctx, [&](const Kovo<float> &img) { return img.get_warp(field, a.mode, a.interpolation, a.rule); });
    return command_result::next_item;
  }
  const unsigned int n = selected_count(ctx), count = (unsigned int)frames;
  unsigned int inserted = 0;  // images added before the next selected one
  for (unsigned int k = 0; k < n; ++k) {
    const unsigned int index = ctx.selection[k] + inserted;
    // Every frame is computed before the list changes.
    KovoList<float> results(count);
    for (unsigned int f = 0; f < count; ++f)
      ctx.images[index].get_warp(frame_field(field, a.mode, f, count), a.mode, a.interpolation, a.rule)
        .move_to(results[f]);
    const Kovo<char> copy_name = get_mark_copy_name(ctx.names[index]);
    if (ctx.is_plus) {
      for (unsigned int f = 0; f < count; ++f) {
        results[f].move_to(ctx.images);
        Kovo<char>(copy_name, false).move_to(ctx.names);
      }
      continue;
    }
    Kovo<char> name(ctx.names[index], false);
    ctx.images.remove(index);
    ctx.names.remove(index);
    for (unsigned int f = 0; f < count; ++f) {
      results[f].move_to(ctx.images, index + f);
      if (f + 1 < count) Kovo<char>(copy_name, false).move_to(ctx.names, index + f);
      else name.move_to(ctx.names, index + f);
    }
    inserted += count - 1;
  }
  return command_result::next_item;
}

// ---- image ----

struct image_arguments {
  char sprite[256] = {}, mask[256] = {};
  char positions[4][256] = {};
  quantity position[4];
  float opacity = 1, mask_max = 1;
  bool has_mask = false;
};

bool parse_image(const std::string &argument, image_arguments &a) {
  char close = 0, end = 0, (*p)[256] = a.positions;
  const std::string head = "[%255[a-zA-Z0-9_.%+-]]", pos = ",%255[0-9.eE%~+-]";
  const std::string four = head + pos + pos + pos + pos;
  int given = 0;  // positions given
  if (scan(argument, "[%255[a-zA-Z0-9_.%+-]%c%c", a.sprite, &close, &end) == 2 && close == ']') given = 0;
  else if (scan(argument, (head + pos + "%c").c_str(), a.sprite, p[0], &end) == 2) given = 1;
  else if (scan(argument, (head + pos + pos + "%c").c_str(), a.sprite, p[0], p[1], &end) == 3) given = 2;
  else if (scan(argument, (head + pos + pos + pos + "%c").c_str(), a.sprite, p[0], p[1], p[2], &end) == 4) given = 3;
  else if (scan(argument, (four + "%c").c_str(), a.sprite, p[0], p[1], p[2], p[3], &end) == 5) given = 4;
  else if (scan(argument, (four + ",%f%c").c_str(), a.sprite, p[0], p[1], p[2], p[3], &a.opacity, &end) == 6)
    given = 4;
  else if (scan(argument, (four + ",%f,[%255[a-zA-Z0-9_.%+-]%c%c").c_str(), a.sprite, p[0], p[1], p[2], p[3],
                &a.opacity, a.mask, &close, &end) == 8 && close == ']')
    given = 4, a.has_mask = true;
  else if (scan(argument, (four + ",%f,[%255[a-zA-Z0-9_.%+-]],%f%c").c_str(), a.sprite, p[0], p[1], p[2], p[3],
                &a.opacity, a.mask, &a.mask_max, &end) == 8)
    given = 4, a.has_mask = true;
  else
    return false;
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
  ctx.interp.print_message(ctx.images, format, sprite_index, (double)q[0].value, unit_text(q[0]), (double)q[1].value,
                           unit_text(q[1]), (double)q[2].value, unit_text(q[2]), (double)q[3].value, unit_text(q[3]),
                           ctx.selection_display.c_str(), (double)a.opacity, mask_index);
  ctx.interp.images_changed = true;
  const Kovo<float> sprite = referenced_image(ctx, sprite_index);
  const Kovo<float> mask = a.has_mask ? Kovo<float>(ctx.images[mask_index], false) : Kovo<float>();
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

const command_registrar geometry_registrar(geometry_entries);

} // namespace
} // namespace vamo_lang
