// The 3D object commands: add3d, sub3d, mul3d, div3d, color3d (col3d),
// opacity3d, rotate3d, reverse3d, split3d and check3d on objects stored as
// Kovo3d images, and the generators isoline3d and isosurface3d (marching
// squares and marching cubes over an image or a formula), streamline3d (a
// traced vector field) and sphere3d (a subdivided icosahedron); object3d
// draws an object into the selected images.
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "expr/math_parser.h"
#include "interpreter/commands/arith.h"
#include "interpreter/commands/forms.h"
#include "interpreter/loop_internal.h"
#include "library/d3/marching.h"
#include "library/d3/mesh.h"
#include "library/d3/streamline_trace.h"

namespace vamo_lang {

namespace {

using namespace pointwise_commands;
using kovo_library::KovoAbortException;
using kovo_library::KovoArgumentException;
using kovo_library::KovoInstanceException;
typedef Kovo<float>::kovo_math_parser math_parser;

// ---- Argument forms ----

using argument_forms::form;
using argument_forms::match_form;
using argument_forms::read_formula;
using argument_forms::read_number;
using argument_forms::read_number_or_percent;
using argument_forms::split_fields;

// One to three numbers: the displacement of add3d and sub3d, the factors of
// mul3d and div3d; the targets are the three values in order.
const form one_to_three_numbers[] = { { "%f%c", 1, 0 }, { "%f,%f%c", 2, 0 }, { "%f,%f,%f%c", 3, 0 } };

// The number of values of the form an argument fits, or 0.
template<std::size_t N, std::size_t M>
unsigned int read_values(const std::string &argument, const form (&forms)[N], float (&values)[M]) {
  // Targets follow the order of the values, so a form with fewer fields than M fills the leading
  // ones. The rest are the caller's to set beforehand.
  void *targets[M];
  for (std::size_t k = 0; k < M; ++k) targets[k] = &values[k];
  // Turns the row index into a count, with -1 for no fit becoming 0. The result equals the number
  // of values just when row k holds k + 1 of them. rotate3d has a single row of four values, gets
  // 1, and must treat it as yes or no.
  return (unsigned int)(match_form(argument.c_str(), forms, targets) + 1);
}

// A position field: up to 255 characters of a number, or of a number
// followed by '%'.
bool read_position(const std::string &field, float &value, bool &is_percent) {
  // The character class is checked first because it shuts out spellings such as "inf", "nan" or
  // hexadecimal, whose letters are not in the set. The number itself is read by
  // read_number_or_percent. The 256 byte buffer is for the scan and is then dropped.
  static const form position_class[] = { { "%255[0-9.eE%+-]%c", 1, 0 } };
  char text[256];
  void *const targets[] = { text };
  return match_form(field.c_str(), position_class, targets) >= 0 && read_number_or_percent(field, value, is_percent);
}

const char *percent_mark(bool is_percent) { return is_percent ? "%" : ""; }

// Rounded size of a grid argument (above 0 before rounding).
float rounded_size(float v) { return std::floor(v + 0.5f); }

// ---- Messages and reports ----

// The selection of the command as written in reports, whether messages are
// on or not.
std::string selection_text(command_context &ctx) {
  // The text is returned as a std::string of its own, so callers can use c_str() within a call
  // after the local buffer is gone. An empty result has null data and becomes "".
  Kovo<char> shown;
  vamo::format_selection(ctx.selection, ctx.names, 1, shown);
  return shown.data ? shown.data : "";
}

// The invalid-object report: raised when the image at 'index' fails the
// full check; returns when it passes (the caller then rethrows).
void report_invalid_object(command_context &ctx, unsigned int index) {
  char message[1024];
  // The full check fills 'message' with the reason when it fails, and that text ends up in the
  // error below.
  if (ctx.images[index].validate_Kovo3d(true, message)) return;
  ctx.error("Command '%s': Invalid 3D object [%d], in selected image%s (%s).", ctx.name.c_str(), (int)index,
            selection_text(ctx).c_str(), message);
}

// Applies 'op' to each selected object in place, or to a copy appended with
// its copy name in '+' mode; a library error is reported as an invalid
// object when the image is one.
template<typename Op>
void edit_each_object(command_context &ctx, bool with_report, Op op) {
  // Set before the loop, so that it also holds when a later object throws after earlier ones were
  // changed.
  ctx.interp.images_changed = true;
  // The count is taken once, because '+' mode makes the image list grow while the loop runs.
  // Appending leaves the selected indices valid.
  const unsigned int n = selected_count(ctx);
  for (unsigned int k = 0; k < n; ++k) {
    const unsigned int index = ctx.selection[k];
    try {
      if (ctx.is_plus) {
        // The edit is done on this copy, so an error in 'op' leaves both the original and the list
        // as they were.
        Kovo<float> copy(ctx.images[index], false);
        op(copy, index);
        append_result(ctx, copy, index);
      } else
        op(ctx.images[index], index);
    } catch (KovoException &) {
      // Does not return if the object is invalid. If the object passes the full check, the cause
      // lies elsewhere and the library's own error goes on unchanged.
      if (with_report) report_invalid_object(ctx, index);
      throw;
    }
  }
}

// Places the object made for the selected image at 'index': in its place
// (the name stays), or appended with the copy name in '+' mode.
void place_object(command_context &ctx, unsigned int index, Kovo<float> &object) {
  // The caller must not use a reference to ctx.images[index] after this: the image is either
  // replaced, or the list may have moved as it grew.
  if (ctx.is_plus) append_result(ctx, object, index);
  else object.move_to(ctx.images[index]);
}

// Appends an object made from nothing at the end of the list.
void append_named(command_context &ctx, Kovo<float> &object, const char *format, ...) KOVO_PRINTF(3, 4);
// The two lists run in parallel, so an image and its name are added together. The buffer limits a
// name to 255 characters, which cuts the text of a long formula. Setting images_changed is left to
// the caller.
void append_named(command_context &ctx, Kovo<float> &object, const char *format, ...) {
  char name[256];
  va_list ap;
  va_start(ap, format);
  kovo::vsnprintf_locked(name, sizeof(name), format, ap);
  va_end(ap);
  object.move_to(ctx.images);
  kovo::make_text(name).move_to(ctx.names);
}


// ---- Editing commands ----

// One to three numbers, missing ones 0: the displacement of add3d and sub3d.
bool read_displacement(const std::string &text, float (&d)[3]) {
  // Cleared first so that short forms are padded: "5" shifts by (5,0,0). This differs from mul3d,
  // where one number applies to all three axes.
  d[0] = d[1] = d[2] = 0;
  return read_values(text, one_to_three_numbers, d) > 0;
}

command_result run_add3d(command_context &ctx) {
  // Held by value, because the text is still needed in the error report after consume_argument.
  // Three readings are tried in order: a displacement, a single image to merge with, and no
  // argument at all, in which case the selected objects are merged together.
  const std::string argument = ctx.peek_argument(true);
  float d[3];
  unsigned int j = 0;
  if (read_displacement(argument, d)) {
    ctx.consume_argument();
    ctx.interp.print_message(ctx.images, "Shift 3D object%s by displacement (%g,%g,%g).",
                             ctx.selection_display.c_str(), d[0], d[1], d[2]);
    edit_each_object(ctx, true, [&](Kovo<float> &img, unsigned int) { img.shift_Kovo3d(d[0], d[1], d[2]); });
    return command_result::next_item;
  }
  if (single_image_argument(ctx, argument, j)) {
    ctx.consume_argument();
    ctx.interp.print_message(ctx.images, "Merge 3D object%s with 3D object [%u].", ctx.selection_display.c_str(), j);
    const Kovo<float> other = referenced_image(ctx, j);
    ctx.interp.images_changed = true;
    const unsigned int n = selected_count(ctx);
    for (unsigned int k = 0; k < n; ++k) {
      const unsigned int index = ctx.selection[k];
      // Declared outside the try block, so that placing the result is not covered by the handler
      // that blames one of the inputs.
      Kovo<float> merged;
      try {
        // The pair refers to the two objects without copying them, since merging builds a new
        // object.
        KovoList<float> pair(2);
        pair[0].assign(ctx.images[index], true);
        pair[1].assign(other, true);
        merged = Kovo<float>::append_Kovo3d(pair);
      } catch (KovoException &) {
        char message[1024];
        // Finds out which input caused the failure. The object named in the argument is checked
        // first, then the selected one; if both are valid, the library error is passed on.
        if (!other.validate_Kovo3d(true, message))
          ctx.error("Command 'add3d': Invalid 3D object [%u], in specified argument '%s' (%s).", j,
                    clip_text(argument.c_str()).c_str(), message);
        report_invalid_object(ctx, index);
        throw;
      }
      place_object(ctx, index, merged);
    }
    return command_result::next_item;
  }
  // Merge of all selected objects; the argument stays.
  ctx.interp.print_message(ctx.images, "Merge 3D object%s.", ctx.selection_display.c_str());
  const unsigned int n = selected_count(ctx);
  // Needed before ctx.selection[0] is read below.
  if (!n) return command_result::next_item;
  ctx.interp.images_changed = true;
  KovoList<float> objects(n);
  // Shared views save a copy of each object, but they stay valid just as long as the images behind
  // them.
  for (unsigned int k = 0; k < n; ++k) objects[k].assign(ctx.images[ctx.selection[k]], true);
  Kovo<float> merged = Kovo<float>::append_Kovo3d(objects);
  // Drops the shared views before the images they point into are erased or replaced.
  objects.assign();
  const unsigned int first = ctx.selection[0];
  if (ctx.is_plus) {
    append_result(ctx, merged, first);
    return command_result::next_item;
  }
  // Removes the second to last selected images and keeps the first as the place for the result.
  // With selection 2, 4, 5, images 4 and 5 go and the merged object lands in 2. This relies on
  // indices in rising order, so that the removals do not move the first one.
  if (n > 1) loop::erase_images(ctx.interp, ctx.images, ctx.names, ctx.selection, 1, n - 1);
  merged.move_to(ctx.images[first]);
  return command_result::next_item;
}

command_result run_sub3d(command_context &ctx) {
  const std::string &argument = ctx.fetch_argument(false);
  float d[3];
  if (!read_displacement(argument, d)) ctx.argument_error(argument.c_str());
  ctx.interp.print_message(ctx.images, "Shift 3D object%s with displacement -(%g,%g,%g).",
                           ctx.selection_display.c_str(), d[0], d[1], d[2]);
  // The values are negated here and not earlier, because the message above prints them unsigned
  // behind a minus sign.
  edit_each_object(ctx, true, [&](Kovo<float> &img, unsigned int) { img.shift_Kovo3d(-d[0], -d[1], -d[2]); });
  return command_result::next_item;
}

// mul3d and div3d: one, two or three factors.
command_result run_scale3d(command_context &ctx, bool is_div) {
  const std::string &argument = ctx.fetch_argument(false);
  // Factors left out with two values stay 1, so "2,3" scales by (2,3,1). The count, not these
  // values, tells whether an argument was given.
  float f[3] = { 0, 1, 1 };
  const unsigned int count = read_values(argument, one_to_three_numbers, f);
  if (!count) ctx.argument_error(argument.c_str());
  // A single factor scales all axes alike: "2" becomes (2,2,2).
  if (count == 1) f[1] = f[2] = f[0];
  ctx.interp.print_message(ctx.images,
                           is_div ? "Scale 3D object%s with factors (1/%g,1/%g,1/%g)."
                                  : "Scale 3D object%s with factors (%g,%g,%g).",
                           ctx.selection_display.c_str(), f[0], f[1], f[2]);
  // Done after the message, which shows the factors as typed in the form 1/f. From here on both
  // commands multiply, so div3d by 4 scales by 0.25.
  if (is_div)
    for (float &v : f) v = 1.0f / v;
  edit_each_object(ctx, true, [&](Kovo<float> &img, unsigned int) { img.scale_Kovo3d(f[0], f[1], f[2]); });
  return command_result::next_item;
}
command_result run_mul3d(command_context &ctx) { return run_scale3d(ctx, false); }
command_result run_div3d(command_context &ctx) { return run_scale3d(ctx, true); }

command_result run_color3d(command_context &ctx) {
  const std::string argument = ctx.peek_argument(false);
  static const form forms[] = { { "%f%c", 1, 0 }, { "%f,%f%c", 2, 0 }, { "%f,%f,%f%c", 3, 0 },
                                { "%f,%f,%f,%f%c", 4, 0 } };
  // Separate from the colour variables below, so an argument that fits no form cannot disturb the
  // defaults.
  float v[4] = { 0, 0, 0, -1 };
  // Used when no argument fits: a light grey, with a negative opacity meaning that opacity is left
  // alone.
  float r = 200, g = 200, b = 200, opacity = -1;
  if (const unsigned int count = read_values(argument, forms, v)) {
    ctx.consume_argument();
    r = v[0];
    // One value gives a grey, so "100" is (100,100,100). With two values the blue part is 0, so
    // "100,50" is (100,50,0).
    g = count == 1 ? v[0] : v[1];
    b = count == 1 ? v[0] : count == 2 ? 0 : v[2];
    if (count == 4) opacity = v[3];
  }
  if (opacity < 0)
    ctx.interp.print_message(ctx.images, "Set color of 3D object%s to (%g,%g,%g).", ctx.selection_display.c_str(), r,
                             g, b);
  else
    ctx.interp.print_message(ctx.images, "Set colors of 3D object%s to (%g,%g,%g), with opacity %g.",
                             ctx.selection_display.c_str(), r, g, b, opacity);
  // Reporting is off here, so a library error reaches the caller as it is and is not turned into
  // the invalid-object report.
  edit_each_object(ctx, false, [&](Kovo<float> &img, unsigned int) {
    // The last two arguments select what is written, colours and then opacities. A typed opacity
    // below 0 acts like a missing one.
    img.color_Kovo3d(r, g, b, opacity, true, opacity >= 0);
  });
  return command_result::next_item;
}

command_result run_opacity3d(command_context &ctx) {
  const std::string argument = ctx.peek_argument(false);
  double opacity = 1;
  if (read_number(argument, opacity)) ctx.consume_argument();
  else opacity = 1;
  ctx.interp.print_message(ctx.images, "Set opacity of 3D object%s to %g.", ctx.selection_display.c_str(), opacity);
  edit_each_object(ctx, true, [&](Kovo<float> &img, unsigned int) {
    // The three zeros are placeholders, since the first flag turns colour writing off.
    img.color_Kovo3d(0, 0, 0, (float)opacity, false, true);
  });
  return command_result::next_item;
}

command_result run_rotate3d(command_context &ctx) {
  const std::string &argument = ctx.fetch_argument(false);
  static const form forms[] = { { "%f,%f,%f,%f%c", 4, 0 } };
  float v[4] = { 0, 0, 0, 0 };
  if (!read_values(argument, forms, v)) ctx.argument_error(argument.c_str());
  ctx.interp.print_message(ctx.images, "Rotate 3D object%s around axis (%g,%g,%g), with angle %g deg.",
                           ctx.selection_display.c_str(), v[0], v[1], v[2], v[3]);
  // Computed once and shared by all selected objects, as it depends on the arguments alone. The
  // angle is in degrees.
  const Kovo<float> matrix = kovo::d3::axis_rotation_matrix(v[0], v[1], v[2], v[3]);
  edit_each_object(ctx, true, [&](Kovo<float> &img, unsigned int) { img.rotate_Kovo3d(matrix); });
  return command_result::next_item;
}

command_result run_reverse3d(command_context &ctx) {
  ctx.interp.print_message(ctx.images, "Reverse orientation of 3D object%s.", ctx.selection_display.c_str());
  edit_each_object(ctx, true, [](Kovo<float> &img, unsigned int) { img.reverse_Kovo3d(); });
  return command_result::next_item;
}

// An optional argument that is exactly "0" or "1": consumed, its value in
// 'flag'; anything else leaves it and 'flag' unchanged.
void read_optional_flag(command_context &ctx, bool &flag) {
  if (argument_forms::read_flag(ctx.peek_argument(false), flag)) ctx.consume_argument();
}

// ---- split3d ----

command_result run_split3d(command_context &ctx) {
  // The default, 0, is the one the message calls a full split; 1 asks for the finer variant of
  // split_Kovo3d.
  bool is_fine = false;
  read_optional_flag(ctx, is_fine);
  ctx.interp.print_message(ctx.images, "Split 3D object%s into property vectors%s.", ctx.selection_display.c_str(),
                           is_fine ? "" : " (full split)");
  ctx.interp.images_changed = true;
  const unsigned int n = selected_count(ctx);
  // How far the remaining selected images have moved because earlier ones were replaced by several
  // parts. It stays 0 in '+' mode, where the parts go to the end of the list.
  unsigned int shift = 0;
  for (unsigned int k = 0; k < n; ++k) {
    const unsigned int index = ctx.selection[k] + shift;
    KovoList<float> parts;
    // The quick check runs before the split, and a failure of either leads to the reports. The
    // first gives the reason found by the full check. If that check passes, the plain error after
    // it still stops the command.
    if (!ctx.images[index].validate_Kovo3d(false) || !kovo::d3::split_Kovo3d(ctx.images[index], is_fine, parts)) {
      report_invalid_object(ctx, index);
      ctx.error("Command 'split3d': Invalid 3D object [%d], in selected image%s.", (int)index,
                selection_text(ctx).c_str());
    }
    // Taken now, because the original entry is removed further down in the in-place case.
    const Kovo<char> copy_name = get_mark_copy_name(ctx.names[index]);
    const unsigned int count = parts.size;
    if (ctx.is_plus) {
      for (unsigned int p = 0; p < count; ++p) {
        parts[p].move_to(ctx.images);
        // Moves a fresh copy each time, since move_to gives its source away and copy_name is
        // needed for the next part.
        Kovo<char>(copy_name).move_to(ctx.names);
      }
      continue;
    }
    // Saved before the entry is removed. The first part inherits this name, and the others get the
    // copy name.
    Kovo<char> name(ctx.names[index]);
    ctx.images.remove(index);
    ctx.names.remove(index);
    for (unsigned int p = 0; p < count; ++p) {
      parts[p].move_to(ctx.images, index + p);
      (p ? Kovo<char>(copy_name) : name).move_to(ctx.names, index + p);
    }
    // One image became 'count' images, so what follows moves by count - 1. With selection 1 and 3
    // and six parts from the first, the parts fill 1 to 6, shift is 5, and the second object is
    // found at 8.
    shift += count - 1;
  }
  return command_result::next_item;
}

// ---- check3d ----

// Writes a result text after the log line, when detail messages are on.
void complete_check_line(command_context &ctx, const char *text) {
  if (!ctx.details_on()) return;
  // Held until the function returns, so that the text and its flush are not mixed with console
  // output from other threads that take the same lock.
  kovo::mutex_guard lock(kovo::kovo_lock::console);
  std::FILE *const out = kovo::output();
  std::fputs(text, out);
  std::fflush(out);
}

command_result run_check3d(command_context &ctx) {
  bool is_full = true;
  read_optional_flag(ctx, is_full);
  // The line is logged without a result, which complete_check_line adds later. Both depend on
  // details_on, so a result never appears without its line.
  if (ctx.details_on())
    ctx.interp.print_message(ctx.images, "Check validity of 3D object%s (%s check)", ctx.selection_display.c_str(),
                             is_full ? "full" : "fast");
  const unsigned int n = selected_count(ctx);
  for (unsigned int k = 0; k < n; ++k) {
    const unsigned int index = ctx.selection[k];
    char message[1024];
    // The check stops at the first invalid object, so later ones are not examined. Nothing is
    // modified, which is why images_changed is not set here.
    if (ctx.images[index].validate_Kovo3d(is_full, message)) continue;
    // Completes the pending log line before the error is raised, as control does not come back to
    // this loop.
    complete_check_line(ctx, " -> invalid.");
    ctx.error("Command 'check3d': Invalid 3D object [%d], in selected image%s (%s).", (int)index,
              selection_text(ctx).c_str(), message);
  }
  // Reached when no selected object failed, which includes an empty selection.
  complete_check_line(ctx, " -> valid.");
  return command_result::next_item;
}

// ---- Generators ----

// A formula compiled for sampling, with no image attached. finish() runs its
// end code and deletes it; an error path deletes it without the end code.
class sampled_formula {
public:
  // The object owns the parser through a plain pointer, so it should be passed by reference, as
  // formula_field does, and not copied.
  sampled_formula(const std::string &text, const char *caller)
      : parser(new math_parser(text.c_str(), caller, no_image)) {}
  // After finish() the pointer is null and this does nothing. Otherwise an exception or early
  // return is unwinding the scope, and the parser is released without its end code.
  ~sampled_formula() { delete parser; }
  // Must not be called after finish(), which leaves no parser to evaluate.
  double operator()(float x, float y, float z, float c) const { return (*parser)(x, y, z, c); }
  void finish() {
    math_parser *const p = parser;
    // Cleared before the end code runs, so that an exception from there does not make the
    // destructor delete the same parser again.
    parser = nullptr;
    Kovo<float>::formula_functor_delete(p);
  }

private:
  // Static, so that it outlives each parser that was given it.
  static const Kovo<float> no_image;
  math_parser *parser;
};
const Kovo<float> sampled_formula::no_image;

// The parts shared by the image forms of isoline3d and isosurface3d.
struct mesh_command {
  const char *name;          // "isoline3d" or "isosurface3d"
  // A printf format that must take a string, a double and a string, in that order: the selection,
  // the isovalue and the percent mark. mesh_of_images passes exactly these.
  const char *log_image;     // log of the image form
  unsigned int arity;        // 2 segments, 3 triangles
  bool is_surface;
};

// The image form: one object per selected image, each channel's mesh in its
// colour.
void mesh_of_images(command_context &ctx, const mesh_command &c, double value, bool is_percent) {
  ctx.interp.print_message(ctx.images, c.log_image, ctx.selection_display.c_str(), value, percent_mark(is_percent));
  ctx.interp.images_changed = true;
  const unsigned int n = selected_count(ctx);
  for (unsigned int k = 0; k < n; ++k) {
    const unsigned int index = ctx.selection[k];
    // Refers into the list, so it must not be used once place_object or append_result has run.
    const Kovo<float> &img = ctx.images[index];
    if (img.is_empty()) {
      // An empty image is left as it is. In '+' mode an empty result is still appended, so each
      // selected image has one output.
      if (ctx.is_plus) {
        Kovo<float> empty;
        append_result(ctx, empty, index);
      }
      continue;
    }
    unsigned int vertex_count = 0;
    Kovo<float> object = kovo::d3::channel_meshes(img, value, is_percent, c.arity, vertex_count);
    // A missing isovalue is a warning and not an error: the object without vertices is still
    // placed below.
    if (!vertex_count) {
      // A surface needs at least two slices, so a flat image gets a message that names this as the
      // cause.
      if (c.is_surface && img.depth < 2)
        ctx.interp.print_warning(ctx.images, false,
                                 "Command 'isosurface3d': Image [%u] has a single slice, isovalue %g%s not found.",
                                 index, value, percent_mark(is_percent));
      else
        ctx.interp.print_warning(ctx.images, false, "Command '%s': Isovalue %g%s not found in image [%u].", c.name,
                                 value, percent_mark(is_percent), index);
    }
    place_object(ctx, index, object);
  }
}

// Sizes of a formula form: 'count' fields, each a number above 0 optionally
// followed by '%' (a percentage is returned negated), rounded.
bool read_sizes(const std::vector<std::string> &fields, std::size_t first, unsigned int count, float *sizes,
                bool *is_percent) {
  for (unsigned int k = 0; k < count; ++k) {
    // The test is written as !(x > 0) so that a value that is not a number fails as well. It comes
    // before rounding, so 0.6 is accepted and becomes 1. Sizes are stored positive with their
    // flag, and it is the callers that negate percentages.
    if (!read_number_or_percent(fields[first + k], sizes[k], is_percent[k]) || !(sizes[k] > 0)) return false;
    sizes[k] = rounded_size(sizes[k]);
  }
  return true;
}

// The formula form of isoline3d; false when the argument is not one.
bool isoline_of_formula(command_context &ctx, const std::string &argument) {
  std::string formula;
  std::vector<std::string> fields;
  if (!read_formula(argument, formula, fields)) return false;
  // The range is stored as x0, y0, x1, y1, which is why the axes below pair r[0] with r[2] and
  // r[1] with r[3].
  float value = 0, r[4] = { -3, -3, 3, 3 }, sizes[2] = { 256, 256 };
  bool is_percent[2] = { false, false };
  const std::size_t nf = fields.size();
  // The groups are all or nothing: the isovalue alone, with a range of four numbers, or with the
  // range and two sizes. Any other count is turned down before something is printed.
  if ((nf != 1 && nf != 5 && nf != 7) || !read_number(fields[0], value)) return false;
  // The upper limit of 5 stops at the end of the range, since the size fields may carry a '%' that
  // read_number is not meant to handle.
  for (std::size_t k = 1; k < std::min<std::size_t>(nf, 5); ++k)
    if (!read_number(fields[k], r[k - 1])) return false;
  if (nf == 7 && !read_sizes(fields, 5, 2, sizes, is_percent)) ctx.argument_error(argument.c_str());
  ctx.interp.print_message(ctx.images,
                           "Extract 3D isoline %g from formula '%s', in range (%g,%g)-(%g,%g) with size %g%sx%g%s.",
                           value, formula.c_str(), r[0], r[1], r[2], r[3], sizes[0], percent_mark(is_percent[0]),
                           sizes[1], percent_mark(is_percent[1]));
  // Built after the message, so that a formula that does not compile is reported below the log
  // line it belongs to.
  sampled_formula f(formula, nullptr);
  kovo::d3::vertex_list vertices;
  kovo::d3::primitive_list segments(2);
  // axis_over_range takes one signed size, with a negative value standing for a percentage: 50% is
  // passed as -50 and 50 as 50.
  const kovo::d3::grid_axis ax = kovo::d3::axis_over_range(r[0], r[2], is_percent[0] ? -sizes[0] : sizes[0]),
                            ay = kovo::d3::axis_over_range(r[1], r[3], is_percent[1] ? -sizes[1] : sizes[1]);
  // The grid indices are ignored and the formula is sampled by position, with z and the channel
  // fixed at 0.
  auto sample = [&](unsigned int, unsigned int, float X, float Y) { return (float)f(X, Y, 0, 0); };
  kovo::d3::march_squares(ax, ay, value, sample, vertices, segments);
  // The end code has to run after the last sample and before the result is added. If sampling
  // throws, the destructor skips it.
  f.finish();
  ctx.interp.images_changed = true;
  Kovo<float> object = kovo::d3::pack_mesh(vertices, segments);
  append_named(ctx, object, "[3D isoline %g of '%s']", value, formula.c_str());
  return true;
}

// The formula form of isosurface3d; false when the argument is not one.
bool isosurface_of_formula(command_context &ctx, const std::string &argument) {
  std::string formula;
  std::vector<std::string> fields;
  if (!read_formula(argument, formula, fields)) return false;
  // The range holds the three lower bounds and then the three upper ones, so axis k spans r[k] to
  // r[k + 3].
  float value = 0, r[6] = { -3, -3, -3, 3, 3, 3 }, sizes[3] = { 32, 32, 32 };
  bool is_percent[3] = { false, false, false };
  const std::size_t nf = fields.size();
  // Same rule as for isolines, with six range numbers and three sizes: 1, 7 or 10 fields.
  if ((nf != 1 && nf != 7 && nf != 10) || !read_number(fields[0], value)) return false;
  for (std::size_t k = 1; k < std::min<std::size_t>(nf, 7); ++k)
    if (!read_number(fields[k], r[k - 1])) return false;
  if (nf == 10 && !read_sizes(fields, 7, 3, sizes, is_percent)) ctx.argument_error(argument.c_str());
  ctx.interp.print_message(
    ctx.images, "Extract 3D isosurface %g from formula '%s', in range (%g,%g,%g)-(%g,%g,%g) with size %g%sx%g%sx%g%s.",
    value, formula.c_str(), r[0], r[1], r[2], r[3], r[4], r[5], sizes[0], percent_mark(is_percent[0]), sizes[1],
    percent_mark(is_percent[1]), sizes[2], percent_mark(is_percent[2]));
  sampled_formula f(formula, nullptr);
  kovo::d3::vertex_list vertices;
  kovo::d3::primitive_list triangles(3);
  kovo::d3::grid_axis axes[3];
  for (unsigned int k = 0; k < 3; ++k)
    axes[k] = kovo::d3::axis_over_range(r[k], r[k + 3], is_percent[k] ? -sizes[k] : sizes[k]);
  auto sample = [&](unsigned int, unsigned int, unsigned int, float X, float Y, float Z) {
    return (float)f(X, Y, Z, 0);
  };
  // Visits the grid through 'sample', which calls the formula at real coordinates with channel 0,
  // and fills the two lists that pack_mesh joins into one object.
  kovo::d3::march_cubes(axes[0], axes[1], axes[2], value, sample, vertices, triangles);
  f.finish();
  ctx.interp.images_changed = true;
  Kovo<float> object = kovo::d3::pack_mesh(vertices, triangles);
  append_named(ctx, object, "[3D isosurface %g of '%s']", value, formula.c_str());
  return true;
}

// The image form's isovalue: a number, or a number followed by '%'.
command_result run_mesh_command(command_context &ctx, const mesh_command &c) {
  const std::string &argument = ctx.fetch_argument(false);
  double value = 0;
  bool is_percent = false;
  // A plain number or percentage means the image form, so it is tried first. The formula forms
  // return false without side effects on a bad layout, which lets the error be raised in one
  // place.
  if (read_number_or_percent(argument, value, is_percent)) mesh_of_images(ctx, c, value, is_percent);
  else if (!(c.is_surface ? isosurface_of_formula(ctx, argument) : isoline_of_formula(ctx, argument)))
    ctx.argument_error(argument.c_str());
  return command_result::next_item;
}

command_result run_isoline3d(command_context &ctx) {
  static const mesh_command c = { "isoline3d", "Extract 3D isolines from image%s, using isovalue %g%s.", 2, false };
  return run_mesh_command(ctx, c);
}
command_result run_isosurface3d(command_context &ctx) {
  static const mesh_command c = { "isosurface3d", "Extract 3D isosurface from image%s, using isovalue %g%s.", 3,
                                  true };
  return run_mesh_command(ctx, c);
}

// ---- streamline3d ----

// Trailing fields of streamline3d: L, dl, interpolation, backward, oriented.
struct trace_options {
  // With these defaults a formula trace has floor(100 / 0.1 + 1.5) = 1001 points.
  float L = 100, dl = 0.1f;
  unsigned int interpolation = 2, backward = 0, oriented = 0;
};
bool read_trace_options(const std::vector<std::string> &fields, std::size_t first, trace_options &o) {
  const std::size_t n = fields.size();
  // Up to five trailing fields, which can be left out from the end only. Omitted ones keep the
  // defaults of trace_options. Ranges are not checked here, because the two callers apply
  // different limits.
  if (n < first || n > first + 5) return false;
  if (n > first && !read_number(fields[first], o.L)) return false;
  if (n > first + 1 && !read_number(fields[first + 1], o.dl)) return false;
  unsigned int *const u[3] = { &o.interpolation, &o.backward, &o.oriented };
  for (std::size_t k = first + 2; k < n; ++k)
    if (!read_number(fields[k], *u[k - first - 2])) return false;
  return true;
}

// The image form; false when the argument is not one.
bool streamline_of_images(command_context &ctx, const std::string &argument) {
  const std::vector<std::string> fields = split_fields(argument);
  float p[3];
  bool is_percent[3];
  trace_options o;
  // Checked ahead of the loop that indexes the first three fields.
  if (fields.size() < 3) return false;
  for (unsigned int k = 0; k < 3; ++k)
    if (!read_position(fields[k], p[k], is_percent[k])) return false;
  // Written as negated comparisons so that values that are not numbers fail too. A failure here
  // returns false, and the caller then tries the argument as a formula.
  if (!read_trace_options(fields, 3, o) || !(o.L >= 0) || !(o.dl > 0) || o.interpolation > 3 || o.backward > 1 ||
      o.oriented > 1)
    return false;
  ctx.interp.print_message(ctx.images, "Extract 3D streamline from image%s, starting from (%g%s,%g%s,%g%s).",
                           ctx.selection_display.c_str(), p[0], percent_mark(is_percent[0]), p[1],
                           percent_mark(is_percent[1]), p[2], percent_mark(is_percent[2]));
  ctx.interp.images_changed = true;
  const unsigned int n = selected_count(ctx);
  for (unsigned int k = 0; k < n; ++k) {
    const unsigned int index = ctx.selection[k];
    const Kovo<float> &img = ctx.images[index];
    const unsigned int sizes[3] = { img.width, img.height, img.depth };
    float start[3];
    for (unsigned int c = 0; c < 3; ++c) {
      // A percentage runs from the first to the last pixel: 50% of a width of 101 gives 100 * 0.5
      // = 50. The cast to int keeps an empty size from wrapping around, giving -1 instead.
      const float v = is_percent[c] ? p[c] * 0.01f * (float)((int)sizes[c] - 1) : p[c];
      // Starts are rounded to whole pixels, halves upwards, whether typed as numbers or
      // percentages.
      start[c] = std::floor(v + 0.5f);
    }
    Kovo<float> object = kovo::d3::polyline_object(
      img.streamline(start[0], start[1], start[2], o.L, o.dl, o.interpolation, o.backward != 0, o.oriented != 0));
    // Fewer than two points make no line. The warning does not stop the command, and the object is
    // still placed.
    if (kovo::float_to_count(object[6]) < 2)
      ctx.interp.print_warning(ctx.images, false,
                               "Command 'streamline3d': Empty streamline starting from (%g%s,%g%s,%g%s) in image [%u].",
                               p[0], percent_mark(is_percent[0]), p[1], percent_mark(is_percent[1]), p[2],
                               percent_mark(is_percent[2]), index);
    // Has to stay last in the loop body, because 'img' is a reference into the list that this
    // changes.
    place_object(ctx, index, object);
  }
  return true;
}

// A formula field f(p, 0..2) scaled by a step, in single precision.
struct formula_field {
  // A reference, so the formula must outlive the trace and must not be finished before it ends.
  const sampled_formula &f;
  void operator()(const float p[3], float dl, float res[3]) const {
    // The formula's channel argument selects the vector component: 0, 1 and 2 give the x, y and z
    // parts. Each is cast to float before it is scaled.
    for (unsigned int c = 0; c < 3; ++c) res[c] = (float)f(p[0], p[1], p[2], (float)c) * dl;
  }
};

// The formula form; false when the argument is not one.
bool streamline_of_formula(command_context &ctx, const std::string &argument) {
  std::string formula;
  std::vector<std::string> fields;
  if (!read_formula(argument, formula, fields)) return false;
  float p[3];
  trace_options o;
  if (fields.size() < 3) return false;
  for (unsigned int k = 0; k < 3; ++k)
    if (!read_number(fields[k], p[k])) return false;
  // The limits are looser than in the image form: any nonzero 'backward' or 'oriented' counts as
  // set, and a length of 0 or less is let through to give no points.
  if (!read_trace_options(fields, 3, o) || !(o.dl > 0) || o.interpolation > 3) return false;
  unsigned int N = 0;
  if (o.L > 0) {
    // Rounds the number of steps and adds one for the starting point: length 1 with step 0.25
    // gives floor(4 + 1.5) = 5 points.
    const double count = std::floor((double)(o.L / o.dl) + 1.5);
    // Keeps the count within a signed 32-bit range before the cast. An infinite quotient fails
    // this test as well.
    if (!(count <= 2147483647.0)) ctx.argument_error(argument.c_str());
    N = (unsigned int)count;
  }
  ctx.interp.print_message(ctx.images, "Extract 3D streamline from formula '%s', starting from (%g,%g,%g).",
                           formula.c_str(), p[0], p[1], p[2]);
  sampled_formula f(formula, "streamline");
  Kovo<float> object = kovo::d3::polyline_object(kovo::d3::trace_streamline(
    formula_field{ f }, p, N, kovo::d3::trace_steps{ o.dl, o.interpolation, o.backward != 0, o.oriented != 0 }));
  if (N < 2)
    ctx.interp.print_warning(ctx.images, false,
                             "Command 'streamline3d': Empty streamline starting from (%g,%g,%g) in expression '%s'.",
                             p[0], p[1], p[2], formula.c_str());
  // Follows the whole trace, since the field evaluates the formula at each step.
  f.finish();
  ctx.interp.images_changed = true;
  append_named(ctx, object, "[3D streamline of '%s' at (%g,%g,%g)]", formula.c_str(), p[0], p[1], p[2]);
  return true;
}

command_result run_streamline3d(command_context &ctx) {
  const std::string &argument = ctx.fetch_argument(false);
  // The image form comes first. A formula does not pass its position fields, so it falls through
  // to the second reader before anything is printed.
  if (!streamline_of_images(ctx, argument) && !streamline_of_formula(ctx, argument))
    ctx.argument_error(argument.c_str());
  return command_result::next_item;
}

// ---- sphere3d ----

command_result run_sphere3d(command_context &ctx) {
  const std::string &argument = ctx.fetch_argument(false);
  static const form forms[] = { { "%f%c", 1, 0 }, { "%f,%f%c", 2, 0 } };
  float v[2] = { 100, 3 };
  // The radius is taken as typed, while a negative or undefined recursion count is turned down.
  if (!read_values(argument, forms, v) || !(v[1] >= 0)) ctx.argument_error(argument.c_str());
  // Halves round up, so "50,2.5" gives 3 recursions. The value stays a float for both the message
  // and the generator.
  const float radius = v[0], recursions = std::floor(v[1] + 0.5f);
  ctx.interp.print_message(ctx.images, "Input 3D sphere, with radius %g and %g recursions.", radius, recursions);
  // Built before images_changed is set, so a failure here leaves the state untouched. The
  // selection is not used: the sphere is a new image at the end.
  Kovo<float> object = kovo::d3::sphere_object(radius, recursions);
  ctx.interp.images_changed = true;
  append_named(ctx, object, "[3D sphere]");
  return command_result::next_item;
}

// ---- object3d ----

// The drawing parameters of object3d after the object: x, y, z, opacity,
// render, sided, zbuffer, focale, light position, specular lightness and
// shininess (defaults from the rendering settings).
struct object3d_parameters {
  // render, sided, focale and the light values are overwritten from the interpreter's settings
  // before parsing. Fields left out of the argument therefore keep the settings, not these zeros.
  float x = 0, y = 0, z = 0, opacity = 1;
  bool x_percent = false, y_percent = false;
  unsigned int render = 0, sided = 0, zbuffer = 1;
  float focale = 0, light[3] = { 0, 0, 0 }, specl = 0, specs = 0;
};


// The fields after the object; false when they match no form.
bool read_object3d_fields(const std::vector<std::string> &fields, object3d_parameters &o) {
  // Counts the fields after the object, which is fields[0] and is read by the caller.
  const std::size_t n = fields.size() - 1;
  // The light position takes fields 8, 9 and 10 and must be given whole. A count of 9 or 10 would
  // stop after its x or y, while 8 ends with the focale and 11 with a complete light.
  if (n > 13 || n == 9 || n == 10) return false;
  const auto field = [&](std::size_t k) -> const std::string & { return fields[k + 1]; };
  float *const numbers[] = { &o.z, &o.opacity };
  unsigned int *const flags[] = { &o.render, &o.sided, &o.zbuffer };
  // The highest value for render, sided and zbuffer. The 5 must match the last index of
  // render_names, which is looked up without a further check.
  const unsigned int most[] = { 5, 1, 1 };
  float *const tail[] = { &o.focale, &o.light[0], &o.light[1], &o.light[2], &o.specl, &o.specs };
  if (n > 0 && !read_position(field(0), o.x, o.x_percent)) return false;
  if (n > 1 && !read_position(field(1), o.y, o.y_percent)) return false;
  for (std::size_t k = 2; k < 4 && k < n; ++k)
    if (!read_number(field(k), *numbers[k - 2])) return false;
  for (std::size_t k = 4; k < 7 && k < n; ++k)
    if (!read_number(field(k), *flags[k - 4]) || *flags[k - 4] > most[k - 4]) return false;
  // From field 7 on: focale, the three light coordinates, then lightness and shininess.
  for (std::size_t k = 7; k < n; ++k)
    if (!read_number(field(k), *tail[k - 7])) return false;
  return true;
}

const char *const render_names[] = { "dot", "wireframe", "flat", "flat-shaded", "gouraud-shaded", "phong-shaded" };

// Draws the unpacked object on one target with the colours of its type.
template<typename tc>
void draw_object(Kovo<float> &target, const Kovo<float> &vertices, const KovoList<unsigned int> &primitives,
                 const KovoList<tc> &colors, const KovoList<float> &opacities, const object3d_parameters &o) {
  // Percentages are taken against the size of each target minus one, so 100% is the last pixel and
  // one argument can give different positions on images of different sizes.
  const float x = o.x_percent ? o.x * 0.01f * (target.width - 1) : o.x,
              y = o.y_percent ? o.y * 0.01f * (target.height - 1) : o.y;
  // Stays empty when depth testing is off. It is created anew for each target, so depths from one
  // image do not hide parts in the next.
  Kovo<float> zbuffer;
  if (o.zbuffer) zbuffer.assign(target.width, target.height, 1, 1, 0.0f);
  target.draw_object3d(zbuffer, x, y, o.z, vertices, primitives, colors, opacities, o.render, o.sided != 0, o.focale,
                       o.light[0], o.light[1], o.light[2], o.specl, o.specs, o.opacity);
}

command_result run_object3d(command_context &ctx) {
  const std::string &argument = ctx.fetch_argument(true);
  vamo &interp = ctx.interp;
  const std::vector<std::string> fields = split_fields(argument);
  unsigned int j = 0;
  object3d_parameters o;
  // A negative setting has no entry in render_names, so it falls back to 0, the dot mode.
  o.render = interp.render3d_mode < 0 ? 0U : (unsigned int)interp.render3d_mode;
  o.sided = interp.double_sided3d ? 1U : 0U;
  o.focale = interp.focal_length3d;
  for (int k = 0; k < 3; ++k) o.light[k] = interp.light3d_position[k];
  o.specl = interp.specular_lightness3d;
  o.specs = interp.specular_shininess3d;
  // Evaluated from left to right, so the object reference is checked before the other fields are
  // read into 'o'.
  if (!single_image_argument(ctx, fields[0], j) || !read_object3d_fields(fields, o))
    ctx.argument_error(argument.c_str());
  interp.print_message(ctx.images,
                       "Draw 3D object [%u] at (%g%s,%g%s,%g) on image%s, with opacity %g, %s rendering, %s-sided "
                       "mode, %sz-buffer, focale %g, 3D light at (%g,%g,%g) and specular properties (%g,%g)",
                       j, o.x, percent_mark(o.x_percent), o.y, percent_mark(o.y_percent), o.z,
                       ctx.selection_display.c_str(), o.opacity, render_names[o.render], o.sided ? "double" : "simple",
                       o.zbuffer ? "" : "no ", o.focale, o.light[0], o.light[1], o.light[2], o.specl, o.specs);
  // A copy of its own, because unpacking changes it from a packed object into a vertex list. The
  // object in the image list stays packed.
  Kovo<float> vertices(ctx.images[j], false);
  KovoList<unsigned int> primitives;
  KovoList<float> colors, opacities;
  KovoList<unsigned char> colors8;
  // The shaded modes, 3 to 5, use 8-bit colours and the others float colours. One of the two lists
  // is filled, and the drawing loop goes by that.
  if (o.render >= 3) {
    vertices.Kovo3dtoobject3d(primitives, colors8, opacities);
    // Added at the end of the list, where it follows the colours of the primitives. It is shared,
    // so the settings keep their texture.
    if (!interp.light3d_texture.is_empty()) colors8.insert(interp.light3d_texture, ~0U, true);
  } else
    vertices.Kovo3dtoobject3d(primitives, colors, opacities);
  ctx.interp.images_changed = true;
  const unsigned int n = selected_count(ctx);
  for (unsigned int k = 0; k < n; ++k) {
    const unsigned int index = ctx.selection[k];
    Kovo<float> copy;
    if (ctx.is_plus) copy.assign(ctx.images[index], false);
    // Bound again in each round, since appending in '+' mode can move the images of the list.
    Kovo<float> &target = ctx.is_plus ? copy : ctx.images[index];
    // 'colors' is empty in the shaded modes, and the 8-bit list is then used. draw_object is a
    // template for this reason.
    if (colors.size) draw_object(target, vertices, primitives, colors, opacities, o);
    else draw_object(target, vertices, primitives, colors8, opacities, o);
    if (ctx.is_plus) append_result(ctx, copy, index);
  }
  return command_result::next_item;
}

// "col3d" is a second name for color3d and runs the same function.
const command_entry object3d_entries[] = {
  { "add3d", run_add3d },         { "sub3d", run_sub3d },
  { "mul3d", run_mul3d },         { "div3d", run_div3d },
  { "color3d", run_color3d },     { "col3d", run_color3d },
  { "opacity3d", run_opacity3d }, { "rotate3d", run_rotate3d },
  { "reverse3d", run_reverse3d }, { "split3d", run_split3d },
  { "check3d", run_check3d },     { "isoline3d", run_isoline3d },
  { "isosurface3d", run_isosurface3d }, { "streamline3d", run_streamline3d },
  { "sphere3d", run_sphere3d },   { "object3d", run_object3d },
};
const command_registrar object3d_registrar(object3d_entries);

} // namespace
} // namespace vamo_lang
