// The viewing commands: `display` (the list viewer, or a console listing
// without a screen), `print` (a console description of the images) and
// `plot` (graphs of the images' values, or of a formula sampled over an
// x range).
#include <string>

#include "interpreter/commands/forms.h"
#include "interpreter/loop_internal.h"

namespace vamo_lang {
namespace {

using argument_forms::written_coordinate;

// Shows images without changing them: the three handlers pass the selected images to the
// interpreter, clear images_changed and go on to the next item. Display and plot first peek at the
// argument and match it against a table of scan formats. They consume it only if it fits and its
// values are in range; otherwise they run on defaults and leave it in place. Plot tries the quoted
// formula before the numeric form, and a formula is sampled into a temporary image that takes the
// place of the selection.
#define VAMO_POSITION "%255[0-9.eE%+-]"

// The verbosity raised by one while a report runs.
struct raised_verbosity {
  vamo &interp;
  explicit raised_verbosity(vamo &interp) : interp(interp) { ++interp.verbosity; }
  // Undoing the increment in the destructor restores the level even when the report throws.
  ~raised_verbosity() { --interp.verbosity; }
};

// X[%],Y[%],Z[%],exit_on_anykey of `display`; false when the argument is
// none of these forms or out of range.
bool read_display_argument(const std::string &argument, written_coordinate (&at)[3], unsigned int &exit_on_any_key) {
#define P VAMO_POSITION
  // The final %c of a format can be filled only by text left over after the form, which is how
  // trailing characters show up.
  static const argument_forms::form forms[] = {
    { P "%c", 1, 0 },
    { P "," P "%c", 2, 0 },
    { P "," P "," P "%c", 3, 0 },
    { P "," P "," P ",%u%c", 4, 0 },
  };
#undef P
  char text[3][256] = { { 0 }, { 0 }, { 0 } };
  void *const targets[] = { text[0], text[1], text[2], &exit_on_any_key };
  // Form k has k + 1 values, so the matched index plus one is the field count, and a failed match
  // (-1) gives 0. Keep the table in this order.
  const int fields = argument_forms::match_form(argument.c_str(), forms, targets) + 1;
  if (!fields) return false;
  // Coordinates not given keep the caller's value. Writing the test as !(value >= 0) rejects NaN
  // as well as negatives.
  for (int k = 0; k < 3 && k < fields; ++k)
    if (!at[k].read(text[k]) || !(at[k].value >= 0)) return false;
  return exit_on_any_key <= 1;
}

command_result run_display(command_context &ctx) {
  const written_coordinate centre = written_coordinate::centre();
  written_coordinate at[3] = { centre, centre, centre };
  unsigned int exit_on_any_key = 0;
  if (read_display_argument(ctx.peek_argument(), at, exit_on_any_key)) ctx.consume_argument();
  else {
    // A failed read may already have stored something: "10,-5" sets x to 10 before y is refused.
    for (written_coordinate &c : at) c = centre;
    exit_on_any_key = 0;
  }
  // With an empty selection the positions stay at ~0U. Otherwise the first selected image alone
  // sets the size they are resolved against.
  unsigned int x = ~0U, y = ~0U, z = ~0U;
  if (!ctx.selection.is_empty()) {
    const Kovo<float> &img = ctx.images[ctx.selection[0]];
    x = at[0].index_along(img.width);
    y = at[1].index_along(img.height);
    z = at[2].index_along(img.depth);
  }
  {
    raised_verbosity verbose(ctx.interp);
    ctx.interp.show_images(ctx.images, ctx.names, ctx.selection, x, y, z, exit_on_any_key != 0);
  }
  // Drawing commands set this flag to true; viewing clears it.
  ctx.interp.images_changed = false;
  return command_result::next_item;
}

command_result run_print(command_context &ctx) {
  {
    raised_verbosity verbose(ctx.interp);
    ctx.interp.describe_images(ctx.images, ctx.names, ctx.selection, true);
  }
  ctx.interp.images_changed = false;
  return command_result::next_item;
}

// ---- plot ----

struct plot_settings {
  unsigned int plot_type = 1, vertex_type = 0, exit_on_any_key = 0;
  double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
  bool is_valid() const { return plot_type <= 3 && vertex_type <= 7 && exit_on_any_key <= 1; }
};

// The formula form: 'formula'[,resolution[,...]]. False when the argument
// is no valid formula form.
bool read_formula_plot(const std::string &argument, std::string &formula, float &resolution, plot_settings &s) {
  // The first form reads the closing quote as a value, because a scan cannot report whether a
  // trailing literal matched.
  static const argument_forms::form forms[] = {
    { "'%1023[^']%c%c", 2, 0, '\'' },
    { "'%1023[^']',%f%c", 2, 0 },
    { "'%1023[^']',%f,%u%c", 3, 0 },
    { "'%1023[^']',%f,%u,%u%c", 4, 0 },
    { "'%1023[^']',%f,%u,%u,%lf,%lf%c", 6, 0 },
    { "'%1023[^']',%f,%u,%u,%lf,%lf,%lf,%lf%c", 8, 0 },
    { "'%1023[^']',%f,%u,%u,%lf,%lf,%lf,%lf,%u%c", 9, 0 },
  };
  char text[1024] = { 0 };
  resolution = 65536;
  s = plot_settings();
  // Formula plots default to vertex type 1, image plots to 0. This is written before matching, so
  // s is altered even when the result is false.
  s.vertex_type = 1;
  void *const targets[] = { text, &resolution, &s.plot_type, &s.vertex_type, &s.xmin, &s.xmax, &s.ymin,
                            &s.ymax, &s.exit_on_any_key };
  if (argument_forms::match_form(argument.c_str(), forms, targets) < 0) return false;
  formula = text;
  unsigned int n = 0;
  // Here n only proves that the resolution fits; plot_formula rounds it again.
  return resolution > 0 && argument_forms::rounded_uint(resolution, n) && s.is_valid();
}

// The image form: plot_type[,vertex_type[,xmin,xmax[,ymin,ymax[,exit]]]].
bool read_image_plot(const std::string &argument, plot_settings &s) {
  static const argument_forms::form forms[] = {
    { "%u%c", 1, 0 },
    { "%u,%u%c", 2, 0 },
    { "%u,%u,%lf,%lf%c", 4, 0 },
    { "%u,%u,%lf,%lf,%lf,%lf%c", 6, 0 },
    { "%u,%u,%lf,%lf,%lf,%lf,%u%c", 7, 0 },
  };
  void *const targets[] = { &s.plot_type, &s.vertex_type, &s.xmin, &s.xmax, &s.ymin, &s.ymax, &s.exit_on_any_key };
  return argument_forms::match_form(argument.c_str(), forms, targets) >= 0 && s.is_valid();
}

// Plots `formula` sampled at `resolution` points of x in xmin..xmax.
void plot_formula(command_context &ctx, std::string formula, float resolution, plot_settings s) {
  restore_controls(formula);
  unsigned int n = 0;
  argument_forms::rounded_uint(resolution, n);  // checked by read_formula_plot
  // 0,0 stands for "no range given", so an explicit 0,0 also becomes -4..4.
  if (s.xmin == 0 && s.xmax == 0) {
    s.xmin = -4;
    s.xmax = 4;
  }
  if (!s.plot_type && !s.vertex_type) s.plot_type = 1;
  // A small positive resolution can round to 0 and then gets the default.
  if (n < 1) n = 65536;
  // One column per sample: row 0 holds x, the other three rows stay 0.
  Kovo<double> points(4, n, 1, 1, 0.0);
  // Both ends are included: 5 points over -4..4 give -4, -2, 0, 2, 4. A single point sits at xmin,
  // which avoids dividing by zero.
  for (unsigned int k = 0; k < n; ++k)
    points(0, k) = n > 1 ? s.xmin + k * (s.xmax - s.xmin) / (n - 1) : s.xmin;
  KovoList<double> plotted(1);
  Kovo<double>().eval(formula.c_str(), points).move_to(plotted[0]);
  KovoList<char> names(1);
  names[0] = kovo::make_text("[Plot of '" + formula + "']");
  // A selection of one entry, index 0, picks the only image in the plotted list.
  Kovo<unsigned int> first(1, 1, 1, 1, 0U);
  ctx.interp.plot_images(plotted, names, first, (int)s.plot_type, (int)s.vertex_type, s.xmin, s.xmax, s.ymin,
                         s.ymax, s.exit_on_any_key != 0);
}

command_result run_plot(command_context &ctx) {
  const std::string argument = ctx.peek_argument();
  std::string formula;
  float resolution = 0;
  plot_settings s;
  if (read_formula_plot(argument, formula, resolution, s)) {
    plot_formula(ctx, formula, resolution, s);
    ctx.consume_argument();
    ctx.interp.images_changed = false;
    return command_result::next_item;
  }
  // Drops what the formula attempt left behind, such as vertex type 1.
  s = plot_settings();
  if (read_image_plot(argument, s)) ctx.consume_argument();
  else s = plot_settings();
  // An explicit "0,0" would ask for neither contours nor vertices.
  if (!s.plot_type && !s.vertex_type) s.plot_type = 1;
  ctx.interp.plot_images(ctx.images, ctx.names, ctx.selection, (int)s.plot_type, (int)s.vertex_type, s.xmin,
                         s.xmax, s.ymin, s.ymax, s.exit_on_any_key != 0);
  ctx.interp.images_changed = false;
  return command_result::next_item;
}

const command_entry entries[] = {
  { "display", run_display },
  { "print", run_print },
  { "plot", run_plot },
};
const command_registrar display_registrar(entries);

} // namespace
} // namespace vamo_lang

#undef VAMO_POSITION
