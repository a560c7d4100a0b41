// The pointwise math commands: abs, sign, sqr, sqrt, exp, log, log2, log10,
// the trigonometric and hyperbolic functions and their inverses, sinc
// (each replaces every value by a function of it) and round (by a step,
// toward the nearest, lower or upper multiple).
#include <cfloat>
#include <cmath>

#include "interpreter/commands/arith.h"
#include "interpreter/commands/forms.h"
#include "interpreter/loop_internal.h"

namespace vamo_lang {
namespace {

using namespace pointwise_commands;

// Applies scalar math to the values of the selected images. The command table near the end routes
// every name but round to one handler, which looks up the float function and message for the name
// and runs that function over each value. The round handler parses an optional step and direction
// and picks its own formula. Both handlers print their message before touching the images, then
// mark the images as changed and go on to the next item.
typedef float (*value_fn)(float x);

struct math_command {
  // Compared with the name of the running command to find the row.
  const char *name;
  value_fn f;
  // Format string whose single %s takes the selection text, so a new row needs exactly one.
  const char *log;
};

// Double precision: the value widened, the result rounded to float.
#define VAMO_DOUBLE_FN(fname, call) \
  float fname(float x) { return (float)call((double)x); }
// Single precision.
#define VAMO_SINGLE_FN(fname, call) \
  float fname(float x) { return call(x); }

float f_abs(float x) { return std::fabs(x); }
// NaN fails both comparisons and gives 0, as do both zeros.
float f_sign(float x) { return x < 0 ? -1.0f : x > 0 ? 1.0f : 0.0f; }
// The product stays in float, so magnitudes above about 1.8e19 overflow to infinity.
float f_sqr(float x) { return x * x; }
// Magnitudes below the smallest normal float, zeros included, give 0.
float f_sqrt(float x) { return std::fabs(x) < FLT_MIN ? 0.0f : std::sqrt(x); }
// Unnormalized form, sin(x)/x with x in radians. The test for zero also catches -0 and avoids 0/0,
// which would give NaN.
float f_sinc(float x) {
  if (x == 0) return 1;
  const double v = (double)x;
  return (float)(std::sin(v) / v);
}
VAMO_DOUBLE_FN(f_exp, std::exp)
VAMO_DOUBLE_FN(f_log, std::log)
VAMO_DOUBLE_FN(f_log2, std::log2)
VAMO_DOUBLE_FN(f_log10, std::log10)
VAMO_DOUBLE_FN(f_sin, std::sin)
VAMO_DOUBLE_FN(f_cos, std::cos)
VAMO_SINGLE_FN(f_tan, std::tan)
VAMO_SINGLE_FN(f_sinh, std::sinh)
VAMO_SINGLE_FN(f_cosh, std::cosh)
VAMO_SINGLE_FN(f_tanh, std::tanh)
VAMO_SINGLE_FN(f_asin, std::asin)
VAMO_SINGLE_FN(f_acos, std::acos)
VAMO_SINGLE_FN(f_atan, std::atan)
VAMO_SINGLE_FN(f_asinh, std::asinh)
VAMO_SINGLE_FN(f_acosh, std::acosh)
VAMO_SINGLE_FN(f_atanh, std::atanh)
#undef VAMO_DOUBLE_FN
#undef VAMO_SINGLE_FN

const math_command math_commands[] = {
  { "abs", f_abs, "Compute pointwise absolute value of image%s." },
  { "sign", f_sign, "Compute pointwise sign of image%s." },
  { "sqr", f_sqr, "Compute pointwise square function of image%s." },
  { "sqrt", f_sqrt, "Compute pointwise square root of image%s." },
  { "exp", f_exp, "Compute pointwise exponential of image%s." },
  { "log", f_log, "Compute pointwise base-e logarithm of image%s." },
  { "log2", f_log2, "Compute pointwise base-2 logarithm of image%s." },
  { "log10", f_log10, "Compute pointwise base-10 logarithm of image%s." },
  { "sin", f_sin, "Compute pointwise sine of image%s." },
  { "cos", f_cos, "Compute pointwise cosine of image%s." },
  { "tan", f_tan, "Compute pointwise tangent of image%s." },
  { "sinh", f_sinh, "Compute pointwise hyperpolic sine of image%s." },
  { "cosh", f_cosh, "Compute pointwise hyperbolic cosine of image%s." },
  { "tanh", f_tanh, "Compute pointwise hyperbolic tangent of image%s." },
  { "asin", f_asin, "Compute pointwise arcsine of image%s." },
  { "acos", f_acos, "Compute pointwise arccosine of image%s." },
  { "atan", f_atan, "Compute pointwise arctangent of image%s." },
  { "asinh", f_asinh, "Compute pointwise hyperbolic arcsine of image%s." },
  { "acosh", f_acosh, "Compute pointwise hyperbolic arccosine of image%s." },
  { "atanh", f_atanh, "Compute pointwise hyperbolic arctangent of image%s." },
  { "sinc", f_sinc, "Compute pointwise sinc function of image%s." },
};

command_result run_math(command_context &ctx) {
  // The search stops on the last row without checking its name, so a command bound to this handler
  // but absent from the table would run as sinc.
  const math_command *c = math_commands;
  while (ctx.name != c->name && c + 1 < math_commands + sizeof(math_commands) / sizeof(*math_commands)) ++c;
  ctx.interp.print_message(ctx.images, c->log, ctx.selection_display.c_str());
  const value_fn f = c->f;
  // The plus form of sqr builds each square as a new image and appends it, leaving the source
  // unmodified here. The count is taken before the loop, so appended images do not lengthen it.
  if (f == f_sqr && ctx.is_plus) {
    const unsigned int n = selected_count(ctx);
    for (unsigned int k = 0; k < n; ++k) {
      const unsigned int index = ctx.selection[k];
      Kovo<float> squared = ctx.images[index].get_sqr();
      append_result(ctx, squared, index);
    }
  } else
    for_each_selected(ctx, [f](Kovo<float> &img) { for_each_value(img, f); });
  ctx.interp.images_changed = true;
  return command_result::next_item;
}

command_result run_round(command_context &ctx) {
  // Only peeked at: the argument is consumed further down once it proves valid. Otherwise it stays
  // in place and the defaults apply, step 1 to the nearest.
  const std::string &argument = ctx.peek_argument(false);
  double step = 1;
  int direction = 0;
  // step[,direction]
  static const argument_forms::form forms[] = { { "%lf%c", 1, 0 }, { "%lf,%d%c", 2, 0 } };
  double y = 0;
  int d = 0;
  // Same order and types as the conversions in the forms: a double, then an int. With the short
  // form the direction stays 0.
  void *const targets[] = { &y, &d };
  const bool used = argument_forms::match_form(argument.c_str(), forms, targets) >= 0;
  // Written as !(y < 0) so that NaN passes along with zero; both are handled below as a step that
  // changes nothing. A direction such as 2 rejects the whole argument.
  if (used && !(y < 0) && d >= -1 && d <= 1) {
    step = y;
    direction = d;
    ctx.consume_argument();
  }
  ctx.interp.print_message(ctx.images, "Round values of image%s by %g and %s rounding.",
                           ctx.selection_display.c_str(), step,
                           direction < 0 ? "backward" : direction > 0 ? "forward" : "nearest");
  // Handled first because the general case divides by the step. The empty function still sends the
  // selection through the same path as the other cases.
  if (step == 0 || std::isnan(step)) for_each_selected(ctx, [](Kovo<float> &) {});
  else if (step == 1) {
    // Whole-number rounding needs no scaling. Nearest sends halves upward: 2.5 gives 3 and -2.5
    // gives -2.
    if (direction < 0) for_each_selected(ctx, [](Kovo<float> &img) { for_each_value(img, [](float x) { return std::floor(x); }); });
    else if (direction > 0) for_each_selected(ctx, [](Kovo<float> &img) { for_each_value(img, [](float x) { return std::ceil(x); }); });
    else for_each_selected(ctx, [](Kovo<float> &img) { for_each_value(img, [](float x) { return std::floor(x + 0.5f); }); });
  } else {
    // With step 4, the value 10 scales to 2.5: backward gives 8, forward 12, and nearest 12
    // because a fraction of exactly 0.5 goes up. For -10 the nearest result is -8.
    const double inverse = 1 / step;
    for_each_selected(ctx, [=](Kovo<float> &img) {
      for_each_value(img, [=](float x) {
        const double s = (double)x * inverse, lower = std::floor(s);
        const double r = direction < 0 ? lower : direction > 0 ? std::ceil(s) : (s - lower < 0.5 ? lower : std::ceil(s));
        return (float)(r * step);
      });
    });
  }
  ctx.interp.images_changed = true;
  return command_result::next_item;
}

// A new function needs a row here and one in math_commands, with the same spelling in both.
const command_entry math_entries[] = {
  { "abs", run_math },   { "sign", run_math },  { "sqr", run_math },   { "sqrt", run_math },
  { "exp", run_math },   { "log", run_math },   { "log2", run_math },  { "log10", run_math },
  { "sin", run_math },   { "cos", run_math },   { "tan", run_math },   { "sinh", run_math },
  { "cosh", run_math },  { "tanh", run_math },  { "asin", run_math },  { "acos", run_math },
  { "atan", run_math },  { "asinh", run_math }, { "acosh", run_math }, { "atanh", run_math },
  { "sinc", run_math },  { "round", run_round },
};

const command_registrar math_registrar(math_entries);

} // namespace

void register_math_commands() { register_commands(math_entries, sizeof(math_entries) / sizeof(*math_entries)); }

} // namespace vamo_lang
