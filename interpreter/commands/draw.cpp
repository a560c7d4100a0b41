// The drawing commands point, line, polygon and ellipse. Coordinates are
// pixels or percentages of each image's size (radii: of its diagonal), a
// colour is a list of numbers repeated over the channels, and a line
// pattern is written 0x followed by hexadecimal digits.
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "interpreter/commands/arith.h"
#include "interpreter/commands/forms.h"
#include "interpreter/loop_internal.h"

namespace vamo_lang {
namespace {

using namespace pointwise_commands;

// A coordinate as written: a number, or a number followed by '%'.
struct coordinate {
  float value = 0;
  bool percent = false;

  // False when the text is neither form.
  bool read(const char *text) { return argument_forms::read_number_or_percent(text, value, percent); }
  const char *mark() const { return percent ? "%" : ""; }
  // The pixel position along an axis of 'size' pixels, rounded; false when
  // it does not fit a 32-bit integer.
  bool resolve(unsigned int size, int &res) const {
    const float v = percent ? value * 0.01f * (float)(size ? size - 1 : 0) : value, r = std::floor(v + 0.5f);
    if (!(r >= -2147483648.0f && r < 2147483648.0f)) return false;
    res = (int)r;
    return true;
  }
  // A length in percent of the diagonal of an image (not rounded).
  float length(const Kovo<float> &img) const {
    return percent ? value * 0.01f * std::sqrt((float)img.width * img.width + (float)img.height * img.height) : value;
  }
};

// Fields of an argument, filled by the forms of a command.
struct draw_fields {
  char text[4][256] = { { 0 }, { 0 }, { 0 }, { 0 } };  // coordinate texts
  int texts = 0;          // how many were given
  float opacity = 1, angle = 0, tolerance = 0;
  unsigned int pattern = ~0U, connectivity = 0;
  bool has_pattern = false;
  char color[4096] = { 0 };
  coordinate at[4];
};

// The field of draw_fields that a value of a form goes to.
enum class slot : unsigned char { x, y, z, w, opacity, angle, tolerance, connectivity, pattern, color };

void *slot_address(draw_fields &f, slot s) {
  switch (s) {
  case slot::x: return f.text[0];
  case slot::y: return f.text[1];
  case slot::z: return f.text[2];
  case slot::w: return f.text[3];
  case slot::opacity: return &f.opacity;
  case slot::angle: return &f.angle;
  case slot::tolerance: return &f.tolerance;
  case slot::connectivity: return &f.connectivity;
  case slot::pattern: return &f.pattern;
  case slot::color: return f.color;
  }
  return nullptr;
}

// One argument form of a drawing command and the fields its values go to,
// in order; its first values are coordinate texts.
struct draw_form {
  argument_forms::form scan;
  slot slots[8];
};

// The first form of 'forms' that matches, with its coordinate texts read;
// the common argument error otherwise. Each form starts from the defaults.
template<std::size_t N>
draw_fields read_argument(command_context &ctx, const std::string &argument, const draw_form (&forms)[N]) {
  for (const draw_form &d : forms) {
    draw_fields f;
    void *targets[8] = { nullptr };
    for (int k = 0; k < d.scan.fields; ++k) targets[k] = slot_address(f, d.slots[k]);
    const argument_forms::form one[] = { d.scan };
    if (argument_forms::match_form(argument.c_str(), one, targets) < 0) continue;
    for (int k = 0; k < d.scan.fields; ++k) {
      if (d.slots[k] <= slot::w) ++f.texts;
      if (d.slots[k] == slot::pattern) f.has_pattern = true;
    }
    for (int k = 0; k < f.texts; ++k)
      if (!f.at[k].read(f.text[k])) ctx.argument_error(argument.c_str());
    return f;
  }
  ctx.argument_error(argument.c_str());
}

// The text of one coordinate, a colour, and a line pattern written 0x and
// hexadecimal digits.
#define C "%255[0-9.eE%+-]"
#define COLOR "%4095[0-9.eEinfa,+-]"
#define PATTERN "0x%x"
#define FOUR C "," C "," C "," C
#define XYZW slot::x, slot::y, slot::z, slot::w

const draw_form point_forms[] = {
  { { C "%c", 1, 0 }, { slot::x } },
  { { C "," C "%c", 2, 0 }, { slot::x, slot::y } },
  { { C "," C "," C "%c", 3, 0 }, { slot::x, slot::y, slot::z } },
  { { C "," C "," C ",%f%c", 4, 0 }, { slot::x, slot::y, slot::z, slot::opacity } },
  { { C "," C "," C ",%f," COLOR "%c", 5, 0 }, { slot::x, slot::y, slot::z, slot::opacity, slot::color } },
};

const draw_form line_forms[] = {
  { { FOUR "%c", 4, 0 }, { XYZW } },
  { { FOUR ",%f%c", 5, 0 }, { XYZW, slot::opacity } },
  { { FOUR ",%f," PATTERN "%c", 6, 0 }, { XYZW, slot::opacity, slot::pattern } },
  { { FOUR ",%f," COLOR "%c", 6, 0 }, { XYZW, slot::opacity, slot::color } },
  { { FOUR ",%f," PATTERN "," COLOR "%c", 7, 0 }, { XYZW, slot::opacity, slot::pattern, slot::color } },
};

const draw_form ellipse_forms[] = {
  { { C "," C "," C "%c", 3, 0 }, { slot::x, slot::y, slot::z } },
  { { FOUR "%c", 4, 0 }, { XYZW } },
  { { FOUR ",%f%c", 5, 0 }, { XYZW, slot::angle } },
  { { FOUR ",%f,%f%c", 6, 0 }, { XYZW, slot::angle, slot::opacity } },
  { { FOUR ",%f,%f," PATTERN "%c", 7, 0 }, { XYZW, slot::angle, slot::opacity, slot::pattern } },
  { { FOUR ",%f,%f," PATTERN "," COLOR "%c", 8, 0 },
    { XYZW, slot::angle, slot::opacity, slot::pattern, slot::color } },
  { { FOUR ",%f,%f," COLOR "%c", 7, 0 }, { XYZW, slot::angle, slot::opacity, slot::color } },
};

// Seed, tolerance (the third text also admits the letters of inf and nan),
// connectivity, opacity and colour.
#define SEED C "," C ",%255[0-9.eEinfa%+-],%f"
#define SEED_SLOTS slot::x, slot::y, slot::z, slot::tolerance
const draw_form flood_forms[] = {
  point_forms[0],
  point_forms[1],
  point_forms[2],
  { { SEED "%c", 4, 0 }, { SEED_SLOTS } },
  { { SEED ",%u%c", 5, 0 }, { SEED_SLOTS, slot::connectivity } },
  { { SEED ",%u,%f%c", 6, 0 }, { SEED_SLOTS, slot::connectivity, slot::opacity } },
  { { SEED ",%u,%f," COLOR "%c", 7, 0 }, { SEED_SLOTS, slot::connectivity, slot::opacity, slot::color } },
};
#undef SEED_SLOTS
#undef SEED

#undef XYZW
#undef FOUR
#undef PATTERN
#undef COLOR
#undef C

// The colour vector of an image: one value per channel.
Kovo<float> color_vector(const Kovo<float> &img, const char *text) {
  return argument_forms::color_vector(text, img.spectrum);
}
using argument_forms::color_log;

// The positions of a list of coordinates on one image: coordinate k is
// resolved against the size of axis axes[k] (0 width, 1 height, 2 depth).
bool resolve_all(const Kovo<float> &img, const coordinate *at, const int *axes, std::size_t n, int *res) {
  const unsigned int sizes[3] = { img.width, img.height, img.depth };
  for (std::size_t k = 0; k < n; ++k)
    if (!at[k].resolve(sizes[axes[k]], res[k])) return false;
  return true;
}

// Draws on each selected image (or, with '+', on a copy appended to the
// list) with its resolved coordinates and colour vector. All coordinates
// are resolved before anything is drawn: one that does not fit makes the
// argument invalid and leaves every image unchanged.
template<typename Draw>
void draw_each(command_context &ctx, const std::string &argument, const coordinate *at, const int *axes,
               std::size_t n, const char *color_text, Draw draw) {
  std::vector<int> position(n ? n : 1);
  for (unsigned int k = 0; k < selected_count(ctx); ++k)
    if (!resolve_all(ctx.images[ctx.selection[k]], at, axes, n, position.data())) ctx.argument_error(argument.c_str());
  ctx.interp.images_changed = true;
  for_each_selected(ctx, [&](Kovo<float> &img) {
    resolve_all(img, at, axes, n, position.data());
    const Kovo<float> color = color_vector(img, color_text);
    draw(img, position.data(), color.data);
  });
}

command_result run_point(command_context &ctx) {
  const std::string argument = ctx.fetch_argument(false);
  const draw_fields f = read_argument(ctx, argument, point_forms);
  ctx.interp.print_message(ctx.images, "Draw point (%g%s,%g%s,%g%s) on image%s, with opacity %g and color (%s).",
                           f.at[0].value, f.at[0].mark(), f.at[1].value, f.at[1].mark(), f.at[2].value,
                           f.at[2].mark(), ctx.selection_display.c_str(), f.opacity, color_log(f.color));
  static const int axes[3] = { 0, 1, 2 };
  draw_each(ctx, argument, f.at, axes, 3, f.color, [&](Kovo<float> &img, const int *p, const float *color) {
    img.draw_point(p[0], p[1], p[2], color, f.opacity);
  });
  return command_result::next_item;
}

command_result run_line(command_context &ctx) {
  const std::string argument = ctx.fetch_argument(false);
  const draw_fields f = read_argument(ctx, argument, line_forms);
  ctx.interp.print_message(ctx.images,
                           "Draw line (%g%s,%g%s) - (%g%s,%g%s) on image%s, with opacity %g, pattern 0x%x and "
                           "color (%s).",
                           f.at[0].value, f.at[0].mark(), f.at[1].value, f.at[1].mark(), f.at[2].value,
                           f.at[2].mark(), f.at[3].value, f.at[3].mark(), ctx.selection_display.c_str(), f.opacity,
                           f.pattern, color_log(f.color));
  static const int axes[4] = { 0, 1, 0, 1 };
  draw_each(ctx, argument, f.at, axes, 4, f.color, [&](Kovo<float> &img, const int *p, const float *color) {
    img.draw_line(p[0], p[1], p[2], p[3], color, f.opacity, f.pattern, true);
  });
  return command_result::next_item;
}

// The polygon's argument: N, N vertices, then optionally an opacity, a
// pattern and a colour text.
struct polygon_fields {
  unsigned int n = 0;
  std::vector<coordinate> at;  // x0, y0, x1, y1, ...
  float opacity = 1;
  bool has_pattern = false;
  unsigned int pattern = ~0U;
  std::string color;
};

bool read_polygon(const std::string &argument, polygon_fields &f) {
  const char *const text = argument.c_str();
  const std::size_t length = argument.size();
  float count = 0;
  char c = 0;
  if (argument_forms::leading_values(text, "%f%c", &count, &c) != 2 || !(count >= 1)) return false;
  const float rounded = std::floor(count + 0.5f);
  // Each vertex takes at least two characters: a larger N runs out of text.
  if (!(rounded <= (float)length)) return false;
  f.n = (unsigned int)rounded;
  std::size_t pos = std::to_string(f.n).size() + 1;
  f.at.resize(2 * (std::size_t)f.n);
  for (unsigned int k = 0; k < f.n; ++k) {
    char x[256] = { 0 }, y[256] = { 0 };
    if (pos >= length ||
        argument_forms::leading_values(text + pos, "%255[0-9.eE%+-],%255[0-9.eE%+-]", x, y) != 2 ||
        !f.at[2 * k].read(x) || !f.at[2 * k + 1].read(y))
      return false;
    pos += std::strlen(x) + std::strlen(y) + 2;
  }
  if (pos >= length) return true;
  std::string field(4096, '\0');
  if (argument_forms::leading_values(text + pos, "%4095[0-9.eEinfa+-]", &field[0]) != 1 ||
      argument_forms::leading_values(field.c_str(), "%f", &f.opacity) != 1)
    return false;
  pos += std::strlen(field.c_str()) + 1;
  if (pos >= length) return true;
  char x = 0;
  if (argument_forms::leading_values(text + pos, "0%c%4095[0-9a-fA-F]", &x, &field[0]) == 2 && x == 'x') {
    static const argument_forms::form hexadecimal[] = { { "%x%c", 1, 0 } };
    void *const targets[] = { &f.pattern };
    f.has_pattern = argument_forms::match_form(field.c_str(), hexadecimal, targets) >= 0;
    if (!f.has_pattern) return false;
    pos += std::strlen(field.c_str()) + 3;
  }
  if (pos < length) f.color = text + pos;
  return true;
}

command_result run_polygon(command_context &ctx) {
  const std::string argument = ctx.fetch_argument(false);
  polygon_fields f;
  if (!read_polygon(argument, f)) ctx.argument_error(argument.c_str());
  if (f.has_pattern)
    ctx.interp.print_message(ctx.images,
                             "Draw %g-vertices outlined polygon on image%s, with opacity %g, pattern 0x%x and "
                             "color (%s).",
                             (double)f.n, ctx.selection_display.c_str(), f.opacity, f.pattern,
                             color_log(f.color.c_str()));
  else
    ctx.interp.print_message(ctx.images, "Draw %g-vertices filled polygon on image%s, with opacity %g and color (%s).",
                             (double)f.n, ctx.selection_display.c_str(), f.opacity, color_log(f.color.c_str()));
  std::vector<int> axes(f.at.size());
  for (std::size_t k = 0; k < axes.size(); ++k) axes[k] = (int)(k & 1);
  draw_each(ctx, argument, f.at.data(), axes.data(), f.at.size(), f.color.c_str(),
            [&](Kovo<float> &img, const int *p, const float *color) {
    Kovo<int> points(f.n, 2);
    for (unsigned int k = 0; k < f.n; ++k) {
      points(k, 0) = p[2 * k];
      points(k, 1) = p[2 * k + 1];
    }
    if (f.has_pattern) img.draw_polygon(points, color, f.opacity, f.pattern);
    else img.draw_polygon(points, color, f.opacity);
  });
  return command_result::next_item;
}

command_result run_ellipse(command_context &ctx) {
  const std::string argument = ctx.fetch_argument(false);
  draw_fields f = read_argument(ctx, argument, ellipse_forms);
  if (f.texts == 3) f.at[3] = f.at[2];
  ctx.interp.print_message(ctx.images,
                           "Draw %s ellipse at (%g%s,%g%s) with radii (%g%s,%g%s) on image%s, with orientation %g "
                           "deg., opacity %g and color (%s).",
                           f.has_pattern ? "outlined" : "filled", f.at[0].value, f.at[0].mark(), f.at[1].value,
                           f.at[1].mark(), f.at[2].value, f.at[2].mark(), f.at[3].value, f.at[3].mark(),
                           ctx.selection_display.c_str(), f.angle, f.opacity, color_log(f.color));
  static const int axes[2] = { 0, 1 };
  draw_each(ctx, argument, f.at, axes, 2, f.color, [&](Kovo<float> &img, const int *p, const float *color) {
    if (f.has_pattern && !f.pattern) return;
    img.draw_ellipse(p[0], p[1], f.at[2].length(img), f.at[3].length(img), f.angle, color, f.opacity,
                     f.has_pattern ? f.pattern : 0U, !f.has_pattern);
  });
  return command_result::next_item;
}

command_result run_flood(command_context &ctx) {
  const std::string argument = ctx.fetch_argument(false);
  const draw_fields f = read_argument(ctx, argument, flood_forms);
  if (f.tolerance < 0) ctx.argument_error(argument.c_str());
  ctx.interp.print_message(ctx.images,
                           "Flood fill image%s from (%g%s,%g%s,%g%s), with tolerance %g, %s connectivity, opacity %g "
                           "and color (%s).",
                           ctx.selection_display.c_str(), f.at[0].value, f.at[0].mark(), f.at[1].value,
                           f.at[1].mark(), f.at[2].value, f.at[2].mark(), f.tolerance,
                           f.connectivity ? "high" : "low", f.opacity, color_log(f.color));
  static const int axes[3] = { 0, 1, 2 };
  draw_each(ctx, argument, f.at, axes, 3, f.color, [&](Kovo<float> &img, const int *p, const float *color) {
    Kovo<unsigned char> region;
    img.draw_flood_fill(p[0], p[1], p[2], color, region, f.opacity, f.tolerance, f.connectivity != 0);
  });
  return command_result::next_item;
}

// ---- graph, mandelbrot, plasma ----

using argument_forms::form;
using argument_forms::match_form;

using argument_forms::rounded_uint;

#define VAMO_COLOR "%4095[0-9.eEinfa,+-]"
#define VAMO_FORMULA "'%1023[^']',%f,%u,%u,%lf,%lf,%lf,%lf,%f"
#define VAMO_DATASET "[%255[a-zA-Z0-9_.%+-]],%u,%u,%lf,%lf,%f"

// Forms of graph: a formula in quotes, then resolution, plot type, vertex
// type, x-range, y-range, opacity, pattern and colour; or a dataset in
// brackets, then plot type, vertex type, y-range, opacity, pattern and
// colour. The forms with a colour and no pattern take their own targets.
const form graph_formula_forms[] = {
  { "'%1023[^']%c%c", 2, 0, '\'' },
  { "'%1023[^']',%f%c", 2, 0 },
  { "'%1023[^']',%f,%u%c", 3, 0 },
  { "'%1023[^']',%f,%u,%u%c", 4, 0 },
  { "'%1023[^']',%f,%u,%u,%lf,%lf%c", 6, 0 },
  { "'%1023[^']',%f,%u,%u,%lf,%lf,%lf,%lf%c", 8, 0 },
  { VAMO_FORMULA "%c", 9, 0 },
  { VAMO_FORMULA ",0x%x%c", 10, 0 },
  { VAMO_FORMULA ",0x%x," VAMO_COLOR "%c", 11, 0 },
};
const form graph_formula_color_form[] = { { VAMO_FORMULA "," VAMO_COLOR "%c", 10, 0 } };
const form graph_dataset_forms[] = {
  { "[%255[a-zA-Z0-9_.%+-]%c%c", 2, 0, ']' },
  { "[%255[a-zA-Z0-9_.%+-]],%u%c", 2, 0 },
  { "[%255[a-zA-Z0-9_.%+-]],%u,%u%c", 3, 0 },
  { "[%255[a-zA-Z0-9_.%+-]],%u,%u,%lf,%lf%c", 5, 0 },
  { VAMO_DATASET "%c", 6, 0 },
  { VAMO_DATASET ",0x%x%c", 7, 0 },
  { VAMO_DATASET ",0x%x," VAMO_COLOR "%c", 8, 0 },
};
const form graph_dataset_color_form[] = { { VAMO_DATASET "," VAMO_COLOR "%c", 7, 0 } };

#undef VAMO_DATASET
#undef VAMO_FORMULA

struct graph_fields {
  char text[1024] = { 0 };  // formula or dataset selection
  float resolution = 65536, opacity = 1;
  unsigned int plot = 1, vertex = 1, pattern = ~0U, samples = 65536;
  double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
  char color[4096] = { 0 };
};

// The fields of the forms of one kind: the plain forms, then the form with
// a colour and no pattern; false when none fits.
template<std::size_t N>
bool match_graph(const std::string &argument, const form (&forms)[N], const form (&color_form)[1],
                 void *const *targets, void *const *color_targets, graph_fields &g) {
  if (match_form(argument.c_str(), forms, targets) >= 0) return true;
  g.pattern = ~0U;
  return match_form(argument.c_str(), color_form, color_targets) >= 0;
}

const char *const plot_names[] = { "no", "linear", "spline", "bar" };
const char *const vertex_names[] = { "no", "dot", "straight cross", "diagonal cross", "filled circle",
                                     "outlined circle", "square", "diamond" };

bool read_graph_formula(const std::string &argument, graph_fields &g) {
  void *const targets[] = { g.text, &g.resolution, &g.plot, &g.vertex, &g.xmin, &g.xmax,
                            &g.ymin, &g.ymax, &g.opacity, &g.pattern, g.color };
  void *const color_targets[] = { g.text, &g.resolution, &g.plot, &g.vertex, &g.xmin,
                                  &g.xmax, &g.ymin, &g.ymax, &g.opacity, g.color };
  return match_graph(argument, graph_formula_forms, graph_formula_color_form, targets, color_targets, g) &&
         g.resolution > 0 && g.plot <= 3 && g.vertex <= 7 && rounded_uint(g.resolution, g.samples);
}

bool read_graph_dataset(const std::string &argument, graph_fields &g) {
  void *const targets[] = { g.text, &g.plot, &g.vertex, &g.ymin, &g.ymax, &g.opacity, &g.pattern, g.color };
  void *const color_targets[] = { g.text, &g.plot, &g.vertex, &g.ymin, &g.ymax, &g.opacity, g.color };
  return match_graph(argument, graph_dataset_forms, graph_dataset_color_form, targets, color_targets, g) &&
         g.plot <= 3 && g.vertex <= 7;
}

// The formula sampled at 'n' points spread over [xmin, xmax] (one point at
// xmin when n is 1).
Kovo<double> sample_formula(const char *formula, unsigned int n, double xmin, double xmax) {
  Kovo<double> points(4, n, 1, 1, 0.0);
  for (unsigned int i = 0; i < n; ++i) points[4 * (std::size_t)i] = n > 1 ? xmin + i * (xmax - xmin) / (n - 1) : xmin;
  return Kovo<float>().eval(formula, points);
}

template<typename t> void draw_graphs(command_context &ctx, const Kovo<t> &values, const graph_fields &g) {
  ctx.interp.images_changed = true;
  for_each_selected(ctx, [&](Kovo<float> &img) {
    const Kovo<float> color = color_vector(img, g.color);
    img.draw_graph(values, color.data, g.opacity, (int)g.plot, g.vertex, g.ymin, g.ymax, g.pattern);
  });
}

command_result run_graph(command_context &ctx) {
  const std::string argument = ctx.fetch_argument(true);
  graph_fields g;
  if (read_graph_formula(argument, g)) {
    std::string formula = g.text;
    restore_controls(formula);
    ctx.interp.print_message(ctx.images,
                             "Draw graph of formula '%s' on image%s, with resolution %g, %s contours, %s vertices, "
                             "x-range = (%g,%g), y-range = (%g,%g), opacity %g, pattern 0x%x and color (%s).",
                             clip_text(formula.c_str()).c_str(), ctx.selection_display.c_str(), (double)g.samples,
                             plot_names[g.plot], vertex_names[g.vertex], g.xmin, g.xmax, g.ymin, g.ymax, g.opacity,
                             g.pattern, color_log(g.color));
    if (g.xmin == 0 && g.xmax == 0) {
      g.xmin = -4;
      g.xmax = 4;
    }
    if (!g.plot && !g.vertex) g.plot = 1;
    if (g.samples < 1) g.samples = 65536;
    draw_graphs(ctx, sample_formula(formula.c_str(), g.samples, g.xmin, g.xmax), g);
    return command_result::next_item;
  }
  g = graph_fields();
  if (!read_graph_dataset(argument, g)) ctx.argument_error(argument.c_str());
  unsigned int index = 0;
  if (!single_image_argument(ctx, std::string("[") + g.text + "]", index)) ctx.argument_error(argument.c_str());
  if (!g.plot && !g.vertex) g.plot = 1;
  ctx.interp.print_message(ctx.images,
                           "Draw graph of dataset [%u] on image%s, with %s contours, %s vertices, y-range = (%g,%g), "
                           "opacity %g, pattern 0x%x and color (%s).",
                           index, ctx.selection_display.c_str(), plot_names[g.plot], vertex_names[g.vertex], g.ymin,
                           g.ymax, g.opacity, g.pattern, color_log(g.color));
  draw_graphs(ctx, referenced_image(ctx, index), g);
  return command_result::next_item;
}

#undef VAMO_COLOR

const form mandelbrot_forms[] = {
  { "%lf,%lf,%lf,%lf%c", 4, 0 },
  { "%lf,%lf,%lf,%lf,%f%c", 5, 0 },
  { "%lf,%lf,%lf,%lf,%f,%u%c", 6, 0 },
  { "%lf,%lf,%lf,%lf,%f,%u,%lf,%lf%c", 8, 0 },
  { "%lf,%lf,%lf,%lf,%f,%u,%lf,%lf,%f%c", 9, 0 },
};

command_result run_mandelbrot(command_context &ctx) {
  const std::string argument = ctx.fetch_argument(false);
  double z0r = 0, z0i = 0, z1r = 0, z1i = 0, c0r = 0, c0i = 0;
  float iterations = 100, opacity = 1;
  unsigned int julia = 0, count = 0;
  void *const targets[] = { &z0r, &z0i, &z1r, &z1i, &iterations, &julia, &c0r, &c0i, &opacity };
  if (match_form(argument.c_str(), mandelbrot_forms, targets) < 0 || iterations < 0 || julia > 1 ||
      !rounded_uint(iterations, count))
    ctx.argument_error(argument.c_str());
  ctx.interp.print_message(ctx.images,
                           "Draw %s fractal on image%s, from complex area (%g,%g)-(%g,%g) with c0 = (%g,%g) and %g "
                           "iterations.",
                           julia ? "julia" : "mandelbrot", ctx.selection_display.c_str(), z0r, z0i, z1r, z1i, c0r,
                           c0i, (double)count);
  ctx.interp.images_changed = true;
  const Kovo<float> no_colormap;
  for_each_selected(ctx, [&](Kovo<float> &img) {
    img.draw_mandelbrot((int)std::min(img.width, 2147483647U) - 1, (int)std::min(img.height, 2147483647U) - 1, no_colormap, opacity, z0r, z0i, z1r, z1i, count,
                        julia != 0, c0r, c0i);
  });
  return command_result::next_item;
}

const form plasma_forms[] = {
  { "%f%c", 1, 0 },
  { "%f,%f%c", 2, 0 },
  { "%f,%f,%f%c", 3, 0 },
};

command_result run_plasma(command_context &ctx) {
  float alpha = 1, beta = 1, scale = 8;
  void *const targets[] = { &alpha, &beta, &scale };
  unsigned int levels = 8;
  const std::string &argument = ctx.peek_argument(false);
  // Without a fitting argument the defaults are used and the item is left
  // to the loop.
  if (match_form(argument.c_str(), plasma_forms, targets) >= 0 && scale >= 0) {
    ctx.consume_argument();
    // Scales of 31 and more draw nothing: larger ones need not fit.
    levels = scale < 4294967295.0f && rounded_uint(scale, levels) ? levels : ~0U;
  } else
    alpha = beta = 1;
  ctx.interp.print_message(ctx.images, "Draw plasma fractal on image%s, with alpha %g, beta %g and scale %u.",
                           ctx.selection_display.c_str(), alpha, beta, levels);
  ctx.interp.images_changed = true;
  for_each_selected(ctx, [&](Kovo<float> &img) { img.draw_plasma(alpha, beta, levels); });
  return command_result::next_item;
}

const command_entry draw_entries[] = {
  { "point", run_point },     { "line", run_line },     { "polygon", run_polygon },       { "ellipse", run_ellipse },
  { "flood", run_flood },     { "graph", run_graph },   { "mandelbrot", run_mandelbrot }, { "plasma", run_plasma },
};

const command_registrar draw_registrar(draw_entries);

} // namespace
} // namespace vamo_lang
