// The morphology and segmentation commands: dilate and erode (by a kernel
// image or a box), distance (distance maps to an isovalue, by a metric or
// over a metric map), label (connected components) and watershed (region
// growing from seeds along a priority map). Each
// argument form is a row of a table; the first form that the whole
// argument fits is used.
#include <cmath>
#include <string>
#include <vector>

#include "interpreter/commands/arith.h"
#include "interpreter/commands/forms.h"
#include "interpreter/loop_internal.h"
#include "library/morph/erode_box.h"

namespace vamo_lang {
namespace {

using namespace pointwise_commands;
using namespace argument_forms;

// Matches '[' and then up to 255 characters of a selection text, so a target buffer needs 256
// bytes with the terminator. The closing ']' is left to the row that uses the macro, which reads
// it as a marker character or as literal text before the next field.
#define IMAGE_FIELD "[%255[a-zA-Z0-9_.%+-]"

// The index of the one image that a selection text names, or the common
// argument error.
unsigned int referenced_index(command_context &ctx, const char *selection, const std::string &argument) {
  const Kovo<unsigned int> indices =
    ctx.interp.parse_selection(selection, ctx.images.size, ctx.names, ctx.name.c_str(), true);
  // An empty selection has no data and a wider one is ambiguous; both end here. The return below
  // relies on argument_error not coming back, since indices[0] needs one element.
  if (!indices.data || indices.size() != 1) ctx.argument_error(argument.c_str());
  return indices[0];
}

// ---- dilate, erode ----

const form kernel_forms[] = {
  { IMAGE_FIELD "%c%c", 2, ']' }, { IMAGE_FIELD "],%u%c", 2, 0 }, { IMAGE_FIELD "],%u,%u%c", 3, 0 }
};
// The number in a row is how many conversions must succeed. The last %c is one more than that, so
// text left after the final value makes the row fail: "3,3x" reads three items where the second
// row wants two.
const form box_forms[] = { { "%f%c", 1, 0 }, { "%f,%f%c", 2, 0 }, { "%f,%f,%f%c", 3, 0 } };

// Holds what differs between dilate and erode, so that run_kernel_form and run_morph serve both
// commands. The pointers are called on each selected image.
struct morph_command {
  const char *verb;  // "Dilate" or "Erode"
  // Gives its result as a new image and leaves the source alone, whereas by_box changes the image
  // it is called on.
  Kovo<float> (Kovo<float>::*by_kernel)(const Kovo<float> &, kovo::boundary, bool) const;
  Kovo<float> &(Kovo<float>::*by_box)(unsigned int, unsigned int, unsigned int);
  // The same from a source into a result image, for the '+' form.
  Kovo<float> &(*box_into)(const Kovo<float> &, Kovo<float> &, unsigned int, unsigned int, unsigned int);
};

// The kernel forms, when the argument fits one with a single kernel image
// and a boundary of 0 or 1.
bool run_kernel_form(command_context &ctx, const morph_command &c, const std::string &argument) {
  char selection[256] = { 0 };
  // These stand when the fields are left out: boundary 1 and binary mode. Any nonzero third field
  // selects real mode.
  unsigned int boundary = 1, is_real = 0;
  kovo::boundary rule = kovo::boundary::neumann;
  void *const targets[] = { selection, &boundary, &is_real };
  // Leaves before any message or change, so that run_morph can still try the box forms on the same
  // argument.
  if (match_form(argument.c_str(), kernel_forms, targets) < 0 || !boundary_rule(boundary, rule, 2)) return false;
  const Kovo<unsigned int> indices =
    ctx.interp.parse_selection(selection, ctx.images.size, ctx.names, ctx.name.c_str(), true);
  // No error is raised here, unlike in referenced_index. An argument that starts with '[' fits no
  // box form either, so run_morph reports it.
  if (!indices.data || indices.size() != 1) return false;
  const unsigned int index = indices[0];
  ctx.interp.print_message(ctx.images, "%s image%s with kernel [%u] and %s boundary conditions, in %s mode.", c.verb,
                           ctx.selection_display.c_str(), index, kovo::boundary_name(rule),
                           is_real ? "real" : "binary");
  ctx.interp.images_changed = true;
  // Fetched once ahead of the loop, so that each selected image is processed with the same kernel
  // object.
  const Kovo<float> kernel = referenced_image(ctx, index);
  replace_each_selected(ctx, [&](const Kovo<float> &img) { return (img.*c.by_kernel)(kernel, rule, is_real != 0); });
  return true;
}

command_result run_morph(command_context &ctx, const morph_command &c) {
  const std::string &argument = ctx.fetch_argument(true);
  if (run_kernel_form(ctx, c, argument)) return command_result::next_item;
  // The depth starts at 1, so "5,3" means a 5x3x1 box.
  float sizes[3] = { 0, 0, 1 };
  void *const targets[] = { &sizes[0], &sizes[1], &sizes[2] };
  const int f = match_form(argument.c_str(), box_forms, targets);
  if (f < 0) ctx.argument_error(argument.c_str());
  // A single number gives a cube: "3" becomes 3x3x3. This must come before the checks below, which
  // run over all three sizes.
  if (f == 0) sizes[1] = sizes[2] = sizes[0];
  unsigned int box[3];
  for (unsigned int k = 0; k < 3; ++k) {
    // Sizes that are no number, negative, or beyond 32 bits once rounded.
    if (!(sizes[k] >= 0)) ctx.argument_error(argument.c_str());
    // Rounds halves up, so 2.5 becomes 3 and 0.4 becomes 0. Working in double keeps the added 0.5
    // exact enough for large sizes.
    const double rounded = std::floor((double)sizes[k] + 0.5);
    if (!(rounded <= 4294967295.0)) ctx.argument_error(argument.c_str());
    // Stored back so that the message shows the size in use and not the one typed.
    sizes[k] = (float)rounded;
    box[k] = (unsigned int)rounded;
  }
  if (f == 0)
    ctx.interp.print_message(ctx.images, "%s image%s with kernel of size %g and neumann boundary conditions.", c.verb,
                             ctx.selection_display.c_str(), sizes[0]);
  else
    ctx.interp.print_message(ctx.images, "%s image%s with %gx%gx%g kernel and neumann boundary conditions.", c.verb,
                             ctx.selection_display.c_str(), sizes[0], sizes[1], sizes[2]);
  ctx.interp.images_changed = true;
  if (ctx.is_plus)  // the box passes read the image itself: no copy of it first
    replace_each_selected(ctx, [&](const Kovo<float> &img) {
      Kovo<float> res;
      c.box_into(img, res, box[0], box[1], box[2]);
      return res;
    });
  else
    for_each_selected(ctx, [&](Kovo<float> &img) { (img.*c.by_box)(box[0], box[1], box[2]); });
  return command_result::next_item;
}

const morph_command dilate_command = { "Dilate", &Kovo<float>::get_dilate, &Kovo<float>::dilate,
                                       &kovo_library::dilate_box_into<float> };
const morph_command erode_command = { "Erode", &Kovo<float>::get_erode, &Kovo<float>::erode,
                                      &kovo_library::erode_box_into<float> };

command_result run_dilate(command_context &ctx) { return run_morph(ctx, dilate_command); }
command_result run_erode(command_context &ctx) { return run_morph(ctx, erode_command); }

// ---- distance ----

const form metric_forms[] = {
  { "%lf%c", 1, 0 }, { "%lf%c%c", 2, '%' }, { "%lf,%d%c", 2, 0 }, { "%lf%c,%d%c", 3, '%' }
};
// Here the marker column is kept for '%', because run_metric_map reads it to tell a percentage
// from a plain isovalue. A closing ']' that ends the argument goes in the last column instead.
// "50%,[2]" fits the second row with four items: 50, '%', "2" and ']'.
const form metric_map_forms[] = {
  { "%lf," IMAGE_FIELD "%c%c", 3, 0, ']' },
  { "%lf%c," IMAGE_FIELD "%c%c", 4, '%', ']' },
  { "%lf," IMAGE_FIELD "],%u%c", 3, 0 },
  { "%lf%c," IMAGE_FIELD "],%u%c", 4, '%' },
};
const char *const metric_names[] = { "chebyshev", "manhattan", "euclidean", "squared-euclidean" };
// Indexed by the algorithm number 0 to 4. Numbers 3 and 4 repeat the names of 1 and 2 because they
// run the same kind of search and also return the paths.
const char *const algorithm_names[] = { "fast-marching", "low-connectivity dijkstra", "high-connectivity dijkstra",
                                        "low-connectivity dijkstra", "high-connectivity dijkstra" };

// The isovalue for one image: a percentage maps onto its value range.
float isovalue_of(const Kovo<float> &img, double isovalue, bool is_percent) {
  // An empty image has no value range to scale, so the number is passed on as it is.
  if (!is_percent || img.is_empty()) return (float)isovalue;
  float lowest = 0;
  const float highest = img.max_min(lowest);
  // With values from 20 to 220, an isovalue of 25% gives 20 + 200 * 25 / 100 = 70. The range is
  // taken per image, so one percentage can mean different isovalues across the selection.
  return (float)(lowest + (highest - lowest) * isovalue / 100);
}

command_result run_metric_map(command_context &ctx, const std::string &argument) {
  double isovalue = 0;
  char selection[256] = { 0 };
  unsigned int algorithm = 0;
  void *const targets[] = { &isovalue, selection, &algorithm };
  const int f = match_form(argument.c_str(), metric_map_forms, targets);
  // The bound on algorithm also protects the lookup in algorithm_names below.
  if (f < 0 || algorithm > 4) ctx.argument_error(argument.c_str());
  const Kovo<unsigned int> indices =
    ctx.interp.parse_selection(selection, ctx.images.size, ctx.names, ctx.name.c_str(), true);
  if (!indices.data || indices.size() != 1) ctx.argument_error(argument.c_str());
  const unsigned int index = indices[0];
  const bool is_percent = metric_map_forms[f].marker != 0, several = selected_count(ctx) > 1,
             with_path = algorithm >= 3;
  const char *const maps = with_path ? (several ? "s and return paths" : " and return path") : several ? "s" : "";
  ctx.interp.print_message(ctx.images,
                           "Compute distance map%s to isovalue %g%s in image%s, using %s algorithm, with metric [%u].",
                           maps, isovalue, is_percent ? "%" : "", ctx.selection_display.c_str(),
                           algorithm_names[algorithm], index);
  ctx.interp.images_changed = true;
  const Kovo<float> metric = referenced_image(ctx, index);
  if (with_path) {
    for_each_with_results(ctx, [&](const Kovo<float> &img) {
      // Two results per image: res[0] is the distance map and res[1] the return path, which the
      // distance call receives as its last argument.
      std::vector<Kovo<float>> res(2);
      res[1].assign(1, 1, 1, 1, 0.0f);
      const Kovo<double> distances =
        img.get_distance_dijkstra(isovalue_of(img, isovalue, is_percent), metric, algorithm == 4, res[1]);
      // The distances come back in double precision and are converted to float to join the image
      // list.
      res[0].assign(distances);
      return res;
    });
    return command_result::next_item;
  }
  replace_each_selected(ctx, [&](const Kovo<float> &img) {
    const float value = isovalue_of(img, isovalue, is_percent);
    // 0 is fast marching; 1 and 2 are Dijkstra with low and high connectivity. The path variants 3
    // and 4 have already returned above.
    return algorithm == 0 ? img.distance_eikonal(value, metric) : img.distance_dijkstra(value, metric, algorithm == 2);
  });
  return command_result::next_item;
}

command_result run_distance(command_context &ctx) {
  const std::string &argument = ctx.fetch_argument(true);
  double isovalue = 0;
  int metric = 2;
  void *const targets[] = { &isovalue, &metric };
  const int f = match_form(argument.c_str(), metric_forms, targets);
  // An argument with no metric number may still name a metric image. run_metric_map raises the
  // argument error if that fails too.
  if (f < 0) return run_metric_map(ctx, argument);
  // Once a form has fitted, a metric outside 0 to 3 is an error and the metric map forms are not
  // tried. The check also guards metric_names.
  if (metric < 0 || metric > 3) ctx.argument_error(argument.c_str());
  const bool is_percent = metric_forms[f].marker != 0;
  ctx.interp.print_message(ctx.images, "Compute distance map to isovalue %g%s in image%s, with %s metric.", isovalue,
                           is_percent ? "%" : "", ctx.selection_display.c_str(), metric_names[metric]);
  ctx.interp.images_changed = true;
  for_each_selected(ctx, [&](Kovo<float> &img) { img.distance(isovalue_of(img, isovalue, is_percent), metric); });
  return command_result::next_item;
}

// ---- label ----

const form label_forms[] = { { "%f%c", 1, 0 }, { "%f,%u%c", 2, 0 }, { "%f,%u,%u%c", 3, 0 } };

command_result run_label(command_context &ctx) {
  float tolerance = 0;
  unsigned int is_high_connectivity = 0, is_L2_norm = 1;
  {
    // The optional argument is taken only when it fits a form and its checks.
    float t = 0;
    // Parsed into locals first, so that the defaults above survive an argument that is turned
    // down.
    unsigned int h = 0, l = 1;
    void *const targets[] = { &t, &h, &l };
    const std::string argument = ctx.peek_argument(false);
    // "5,2" fits the second form but fails h <= 1, so it is not consumed and stays in place for
    // whatever reads next. A tolerance that is not a number fails t >= 0.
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
  // Checked after the image reference, and before any message is printed or image touched.
  if (is_high_connectivity > 1) ctx.argument_error(argument.c_str());
  ctx.interp.print_message(ctx.images, "Compute watershed transform of image%s with priority map [%u] and %s "
                                       "connectivity.",
                           ctx.selection_display.c_str(), index, is_high_connectivity ? "high" : "low");
  ctx.interp.images_changed = true;
  const Kovo<float> priority = referenced_image(ctx, index);
  // The selected images hold the seeds and are grown in place; the priority map is the same object
  // for each of them.
  for_each_selected(ctx, [&](Kovo<float> &img) { img.watershed(priority, is_high_connectivity != 0); });
  return command_result::next_item;
}

#undef IMAGE_FIELD

const command_entry morph_entries[] = {
  { "dilate", run_dilate }, { "distance", run_distance }, { "erode", run_erode },
  { "label", run_label },   { "watershed", run_watershed },
};

// Built from the table during static initialisation. The run functions are local to this
// namespace, so a new command needs a row above to be reachable.
const command_registrar morph_registrar(morph_entries);

} // namespace
} // namespace vamo_lang
