// The arithmetic, bitwise, comparison and extremum commands (add, sub, mul,
// div, pow, mod, and, or, xor, bsl, bsr, rol, ror, min, max, minabs,
// maxabs, eq, neq, lt, le, gt, ge) and atan2. Each combines the selected
// images with a constant (plain or percent of each image's range), with
// one image of the list, with a quoted math expression, or, without a
// usable argument, folds the selected images into the first.
#include "interpreter/commands/arith.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include "interpreter/commands/forms.h"
#include "interpreter/loop_internal.h"
#include "library/pointwise/pointwise.h"

namespace vamo_lang {
namespace pointwise_commands {

// Strips one pair of enclosing quotes, then lets restore_controls rewrite the rest in place. The
// quotes are tested first, on the characters as they came in, so 'x+1' with its quotes gives x+1.
// The size test keeps a lone quote from counting as both the opening and the closing one. Text
// with a quote at one end only stays whole.
std::string expression_text(const std::string &argument) {
  std::string text = argument;
  if (text.size() >= 2 && text.front() == '\'' && text.back() == '\'') text = text.substr(1, text.size() - 2);
  restore_controls(text);
  return text;
}

// The log counterpart of expression_text: it passes the argument through clip_text and leaves out
// restore_controls, so the result is for messages and not for evaluation. Quotes are looked for
// after clip_text, so if its result no longer ends in a quote, the opening one stays too.
std::string expression_log_text(const std::string &argument) {
  std::string text = clip_text(argument.c_str());
  if (text.size() >= 2 && text.front() == '\'' && text.back() == '\'') text = text.substr(1, text.size() - 2);
  return text;
}

// Gives the operand for a command that changes the selected images in place. If the operand is
// itself selected, it must not share pixels with the list, or the images handled after it would be
// combined with its already changed values.
Kovo<float> prepare_operand(command_context &ctx, unsigned int index) {
  const unsigned int n = selected_count(ctx);
  // A linear search is enough, as the first match settles the answer. With an empty selection the
  // loop does not run and the shared form is returned.
  for (unsigned int k = 0; k < n; ++k)
    if (ctx.selection[k] == index) return Kovo<float>(ctx.images[index], false);
  // Nothing in the selection will write to this image, so its pixels can be shared. The result
  // must then not outlive the list entry it refers to.
  return Kovo<float>(ctx.images[index], true);
}

} // namespace pointwise_commands

namespace {

using namespace pointwise_commands;
namespace pw = kovo_library::kovo::pointwise;

// ---- Constant operations (the value as parsed, in double) ----

void constant_add(Kovo<float> &img, double v) {
  // The constant is narrowed once, outside the lambda, so each pixel sum is plain float
  // arithmetic. The other float operations below do the same.
  const float c = (float)v;
  for_each_value(img, [c](float x) { return x + c; });
}
void constant_sub(Kovo<float> &img, double v) {
  const float c = (float)v;
  for_each_value(img, [c](float x) { return x - c; });
}
void constant_mul(Kovo<float> &img, double v) {
  const float c = (float)v;
  for_each_value(img, [c](float x) { return x * c; });
}
void constant_div(Kovo<float> &img, double v) {
  // A zero divisor is not filtered out: under IEEE rules a non-zero pixel becomes an infinity and
  // a zero pixel becomes NaN.
  const float c = (float)v;
  for_each_value(img, [c](float x) { return x / c; });
}
// The double cast around the float cast rounds the exponent to float precision before pow gets it
// as a double, so 0.1 is used as the float nearest to 0.1, as in the other float operations.
void constant_pow(Kovo<float> &img, double v) { img.pow((double)(float)v); }
void constant_mod(Kovo<float> &img, double v) {
  const float m = (float)v;
  // An infinite or NaN modulus leaves the image as it is. The test comes after the narrowing, so
  // it also catches a double that turned into an infinity as a float. A modulus of zero passes the
  // test and is handled by floored_mod.
  if (!std::isfinite(m)) return;
  for_each_value(img, [m](float x) { return (float)pw::floored_mod((double)x, (double)m); });
}
void constant_and(Kovo<float> &img, double v) {
  // Unlike add or mul, the mask is not cast to float first, since a float holds whole numbers
  // exactly only up to 2^24: 16777217 would become 16777216 and lose its lowest bit. The result
  // still goes back into a float pixel, so large results are rounded. Example: pixel 12 with
  // constant 10 gives 8.
  const std::uint64_t c = pw::to_uint64(v);
  for_each_value(img, [c](float x) { return (float)(pw::to_uint64(x) & c); });
}
void constant_or(Kovo<float> &img, double v) {
  const std::uint64_t c = pw::to_uint64(v);
  for_each_value(img, [c](float x) { return (float)(pw::to_uint64(x) | c); });
}
void constant_xor(Kovo<float> &img, double v) {
  const std::uint64_t c = pw::to_uint64(v);
  for_each_value(img, [c](float x) { return (float)(pw::to_uint64(x) ^ c); });
}
void constant_bsl(Kovo<float> &img, double v) {
  // The count is worked out once for the whole image. Pixels go through a signed 64-bit integer,
  // unlike the unsigned one of the bitwise commands, so negative pixels keep their sign on the way
  // in. Example: pixel 5 shifted by 2 gives 20.
  const unsigned int n = pw::shift_count(v);
  for_each_value(img, [n](float x) { return (float)pw::shift_left(pw::to_int64(x), n); });
}
void constant_bsr(Kovo<float> &img, double v) {
  const unsigned int n = pw::shift_count(v);
  for_each_value(img, [n](float x) { return (float)pw::shift_right(pw::to_int64(x), n); });
}
// The rotation count: the low 32 bits of the truncated value.
std::uint32_t rotation_count(double v) { return (std::uint32_t)(std::uint64_t)pw::to_int64(v); }
void constant_rol(Kovo<float> &img, double v) {
  const std::uint32_t n = rotation_count(v);
  // A count of zero, which 0.5 also gives after truncation, only drops the fraction: 3.7 becomes
  // 3. It avoids to_int32, so pixels too large for 32 bits keep their value here, whereas a
  // non-zero count forces them through 32 bits.
  if (!n) for_each_value(img, [](float x) { return std::trunc(x); });
  else for_each_value(img, [n](float x) { return (float)pw::rotate_left32(pw::to_int32(x), n); });
}
void constant_ror(Kovo<float> &img, double v) {
  const std::uint32_t n = rotation_count(v);
  // Zero is split off for the same reason as in constant_rol, so both rotations agree on a zero
  // count.
  if (!n) for_each_value(img, [](float x) { return std::trunc(x); });
  else for_each_value(img, [n](float x) { return (float)pw::rotate_right32(pw::to_int32(x), n); });
}
void constant_min(Kovo<float> &img, double v) {
  const float c = (float)v;
  // A comparison with NaN is false, so a NaN pixel is replaced by the constant, and a NaN constant
  // replaces every pixel. constant_max behaves alike.
  for_each_value(img, [c](float x) { return x < c ? x : c; });
}
void constant_max(Kovo<float> &img, double v) {
  const float c = (float)v;
  for_each_value(img, [c](float x) { return x > c ? x : c; });
}
void constant_minabs(Kovo<float> &img, double v) {
  const float c = (float)v;
  // Compares magnitudes but stores the signed value: pixel 5 with constant -2 gives -2. The strict
  // test keeps the pixel on a tie, so pixel -3 with constant 3 stays -3.
  for_each_value(img, [c](float x) { return std::fabs(c) < std::fabs(x) ? c : x; });
}
void constant_maxabs(Kovo<float> &img, double v) {
  const float c = (float)v;
  // The operands of the test are swapped against constant_minabs, yet a tie still keeps the pixel.
  // Pixel -5 with constant 3 stays -5.
  for_each_value(img, [c](float x) { return std::fabs(x) < std::fabs(c) ? c : x; });
}
// Defines one comparison that writes 1 or 0 into each pixel. The cast to float matters most here:
// a pixel holding 0.1 as a float equals the constant 0.1 only once that is narrowed too, as a
// comparison in double would tell them apart. With a NaN on either side, only != gives 1.
#define VAMO_CONSTANT_COMPARISON(fname, op) \
  void fname(Kovo<float> &img, double v) { \
    const float c = (float)v; \
    for_each_value(img, [c](float x) { return x op c ? 1.0f : 0.0f; }); \
  }
VAMO_CONSTANT_COMPARISON(constant_eq, ==)
VAMO_CONSTANT_COMPARISON(constant_neq, !=)
VAMO_CONSTANT_COMPARISON(constant_lt, <)
VAMO_CONSTANT_COMPARISON(constant_le, <=)
VAMO_CONSTANT_COMPARISON(constant_gt, >)
VAMO_CONSTANT_COMPARISON(constant_ge, >=)
#undef VAMO_CONSTANT_COMPARISON

// ---- The members ----

#define VAMO_IMAGE_FORM(call) [](Kovo<float> &img, const Kovo<float> &op) -> Kovo<float> & { return call; }
#define VAMO_EXPRESSION_FORM(call) \
  [](Kovo<float> &img, const char *e, KovoList<float> *l) -> Kovo<float> & { return call; }

const operator_command operator_commands[] = {
  { "add", constant_add, VAMO_IMAGE_FORM(img += op), VAMO_EXPRESSION_FORM(img.operator_add(e, l)), true,
    "Add %g%s to image%s.", "Add image [%d] to image%s.", "Add expression %s to image%s.", "Add image%s." },
  { "sub", constant_sub, VAMO_IMAGE_FORM(img -= op), VAMO_EXPRESSION_FORM(img.operator_sub(e, l)), true,
    "Subtract %g%s to image%s.", "Subtract image [%d] to image%s.", "Subtract expression %s to image%s.",
    "Subtract image%s." },
  { "mul", constant_mul, VAMO_IMAGE_FORM(img.mul(op)), VAMO_EXPRESSION_FORM(img.operator_mul(e, l)), false,
    "Multiply image%s by %g%s.", "Multiply image%s by image [%d].", "Multiply image%s by expression %s.",
    "Multiply image%s." },
  { "div", constant_div, VAMO_IMAGE_FORM(img.div(op)), VAMO_EXPRESSION_FORM(img.operator_div(e, l)), false,
    "Divide image%s by %g%s.", "Divide image%s by image [%d].", "Divide image%s by expression %s.",
    "Divide image%s." },
  { "pow", constant_pow, VAMO_IMAGE_FORM(img.pow(op)), VAMO_EXPRESSION_FORM(img.pow(e, l)), false,
    "Compute image%s to the power of %g%s.", "Compute image%s to the power of image [%d].",
    "Compute image%s to the power of expression %s.", "Compute sequential power of image%s." },
  { "mod", constant_mod, VAMO_IMAGE_FORM(img %= op), VAMO_EXPRESSION_FORM(img.operator_mod(e, l)), false,
    "Compute pointwise modulo of image%s by %g%s.", "Compute pointwise modulo of image%s by image [%d].",
    "Compute pointwise modulo of image%s by expression %s.", "Compute sequential pointwise modulo of image%s." },
  { "and", constant_and, VAMO_IMAGE_FORM(img &= op), VAMO_EXPRESSION_FORM(img.operator_and(e, l)), false,
    "Compute bitwise AND of image%s by %g%s.", "Compute bitwise AND of image%s by image [%d].",
    "Compute bitwise AND of image%s by expression %s.", "Compute sequential bitwise AND of image%s." },
  { "or", constant_or, VAMO_IMAGE_FORM(img |= op), VAMO_EXPRESSION_FORM(img.operator_or(e, l)), false,
    "Compute bitwise OR of image%s by %g%s.", "Compute bitwise OR of image%s by image [%d].",
    "Compute bitwise OR of image%s by expression %s.", "Compute sequential bitwise OR of image%s." },
  { "xor", constant_xor, VAMO_IMAGE_FORM(img ^= op), VAMO_EXPRESSION_FORM(img.operator_xor(e, l)), false,
    "Compute bitwise XOR of image%s by %g%s.", "Compute bitwise XOR of image%s by image [%d].",
    "Compute bitwise XOR of image%s by expression %s.", "Compute sequential bitwise XOR of image%s." },
  { "bsl", constant_bsl, VAMO_IMAGE_FORM(img <<= op), VAMO_EXPRESSION_FORM(img.operator_bsl(e, l)), false,
    "Compute bitwise left shift of image%s by %g%s.", "Compute bitwise left shift of image%s by image [%d].",
    "Compute bitwise left shift of image%s by expression %s.",
    "Compute sequential bitwise left shift of image%s." },
  { "bsr", constant_bsr, VAMO_IMAGE_FORM(img >>= op), VAMO_EXPRESSION_FORM(img.operator_bsr(e, l)), false,
    "Compute bitwise right shift of image%s by %g%s.", "Compute bitwise right shift of image%s by image [%d].",
    "Compute bitwise right shift of image%s by expression %s.",
    "Compute sequential bitwise right shift of image%s." },
  { "rol", constant_rol, VAMO_IMAGE_FORM(img.rol(op)), VAMO_EXPRESSION_FORM(img.rol(e, l)), false,
    "Compute bitwise left rotation of image%s by %g%s.", "Compute bitwise left rotation of image%s by image [%d].",
    "Compute bitwise left rotation of image%s by expression %s.",
    "Compute sequential bitwise left rotation of image%s." },
  { "ror", constant_ror, VAMO_IMAGE_FORM(img.ror(op)), VAMO_EXPRESSION_FORM(img.ror(e, l)), false,
    "Compute bitwise right rotation of image%s by %g%s.",
    "Compute bitwise right rotation of image%s by image [%d].",
    "Compute bitwise right rotation of image%s by expression %s.",
    "Compute sequential bitwise right rotation of image%s." },
  { "min", constant_min, VAMO_IMAGE_FORM(img.min(op)), VAMO_EXPRESSION_FORM(img.min(e, l)), false,
    "Compute pointwise minimum between image%s and %g%s.",
    "Compute pointwise minimum between image%s and image [%d].",
    "Compute pointwise minimum between image%s and expression %s.", "Compute pointwise minimum of image%s." },
  { "max", constant_max, VAMO_IMAGE_FORM(img.max(op)), VAMO_EXPRESSION_FORM(img.max(e, l)), false,
    "Compute pointwise maximum between image%s and %g%s.",
    "Compute pointwise maximum between image%s and image [%d].",
    "Compute pointwise maximum between image%s and expression %s.",
    "Compute pointwise maximum of all image%s together." },
  { "minabs", constant_minabs, VAMO_IMAGE_FORM(img.minabs(op)), VAMO_EXPRESSION_FORM(img.minabs(e, l)), false,
    "Compute pointwise minabs between image%s and %g%s.",
    "Compute pointwise minabs between image%s and image [%d].",
    "Compute pointwise minabs between image%s and expression %s.", "Compute pointwise minabs of image%s." },
  { "maxabs", constant_maxabs, VAMO_IMAGE_FORM(img.maxabs(op)), VAMO_EXPRESSION_FORM(img.maxabs(e, l)), false,
    "Compute pointwise maxabs between image%s and %g%s.",
    "Compute pointwise maxabs between image%s and image [%d].",
    "Compute pointwise maxabs between image%s and expression %s.",
    "Compute pointwise maxabs of all image%s together." },
  { "eq", constant_eq, VAMO_IMAGE_FORM(img.operator_eq(op)), VAMO_EXPRESSION_FORM(img.operator_eq(e, l)), false,
    "Compute boolean equality between image%s and %g%s.",
    "Compute boolean equality between image%s and image [%d].",
    "Compute boolean equality between image%s and expression %s'.", "Compute boolean equality between image%s." },
  { "neq", constant_neq, VAMO_IMAGE_FORM(img.operator_neq(op)), VAMO_EXPRESSION_FORM(img.operator_neq(e, l)),
    false, "Compute boolean inequality between image%s and %g%s.",
    "Compute boolean inequality between image%s and image [%d].",
    "Compute boolean inequality between image%s and expression %s'.",
    "Compute boolean inequality between image%s." },
  { "lt", constant_lt, VAMO_IMAGE_FORM(img.operator_lt(op)), VAMO_EXPRESSION_FORM(img.operator_lt(e, l)), false,
    "Compute boolean 'less than' between image%s and %g%s.",
    "Compute boolean 'less than' between image%s and image [%d].",
    "Compute boolean 'less than' between image%s and expression %s'.",
    "Compute boolean 'less than' between image%s." },
  { "le", constant_le, VAMO_IMAGE_FORM(img.operator_le(op)), VAMO_EXPRESSION_FORM(img.operator_le(e, l)), false,
    "Compute boolean 'less or equal than' between image%s and %g%s.",
    "Compute boolean 'less or equal than' between image%s and image [%d].",
    "Compute boolean 'less or equal than' between image%s and expression %s'.",
    "Compute boolean 'less or equal than' between image%s." },
  { "gt", constant_gt, VAMO_IMAGE_FORM(img.operator_gt(op)), VAMO_EXPRESSION_FORM(img.operator_gt(e, l)), false,
    "Compute boolean 'greater than' between image%s and %g%s.",
    "Compute boolean 'greater than' between image%s and image [%d].",
    "Compute boolean 'greater than' between image%s and expression %s'.",
    "Compute boolean 'greater than' between image%s." },
  { "ge", constant_ge, VAMO_IMAGE_FORM(img.operator_ge(op)), VAMO_EXPRESSION_FORM(img.operator_ge(e, l)), false,
    "Compute boolean 'greater or equal than' between image%s and %g%s.",
    "Compute boolean 'greater or equal than' between image%s and image [%d].",
    "Compute boolean 'greater or equal than' between image%s and expression %s'.",
    "Compute boolean 'greater or equal than' between image%s." },
};

#undef VAMO_IMAGE_FORM
#undef VAMO_EXPRESSION_FORM

// Scans the table from the top and returns a reference into it, which stays valid for the whole
// run. A name registered with run_operator but lacking a row would run as the first row, add, so a
// new command needs an entry in both tables.
const operator_command &find_operator(const std::string &name) {
  for (const operator_command &c : operator_commands)
    if (name == c.name) return c;
  return operator_commands[0];  // never reached: every registered name has an entry
}

// Applies a number to each selected image through the command's constant function. A percentage is
// turned into a value separately for each image, so the same argument can mean different constants
// within one command.
command_result run_number_form(command_context &ctx, const operator_command &c, double number, bool percent) {
  vamo &interp = ctx.interp;
  const char *const suffix = percent ? "%" : "";
  // The argument order must follow the placeholders of the row's log text: add and sub put the
  // value before the selection, the others after it. A value_first that disagrees with the text
  // would pair %g with a string. The percent sign travels as an argument, so it is not read as
  // part of the format.
  if (c.value_first) interp.print_message(ctx.images, c.log_number, number, suffix, ctx.selection_display.c_str());
  else interp.print_message(ctx.images, c.log_number, ctx.selection_display.c_str(), number, suffix);
  for_each_selected(ctx, [&](Kovo<float> &img) {
    double v = number;
    if (percent) {
      // An empty image has no range to take a percentage of. This return leaves only the lambda,
      // so the remaining images are still processed.
      if (img.is_empty()) return;
      float lowest = 0;
      const float highest = img.max_min(lowest);
      // The percentage is a position within the range, not a share of the highest value: with
      // pixels from 10 to 30, 25% gives 10 + 0.25 * 20 = 15.
      v = (double)lowest + (number * 0.01) * ((double)highest - (double)lowest);
    }
    c.constant(img, v);
  });
  // The argument was only peeked at so far. Without this step the command loop would meet it again
  // as the next item.
  ctx.consume_argument();
  return command_result::next_item;
}

// Combines each selected image with one image of the list. The index is cast to int because the
// log texts print it with %d.
command_result run_image_form(command_context &ctx, const operator_command &c, unsigned int index) {
  vamo &interp = ctx.interp;
  if (c.value_first) interp.print_message(ctx.images, c.log_image, (int)index, ctx.selection_display.c_str());
  else interp.print_message(ctx.images, c.log_image, ctx.selection_display.c_str(), (int)index);
  // Fetched once, before the loop changes any selected image, so one operand object serves the
  // whole selection.
  const Kovo<float> operand = referenced_image(ctx, index);
  for_each_selected(ctx, [&](Kovo<float> &img) { c.by_image(img, operand); });
  ctx.consume_argument();
  return command_result::next_item;
}

// Takes the text twice: the raw argument, clipped, for the log, and the unquoted expression with
// its controls restored for the evaluation.
command_result run_expression_form(command_context &ctx, const operator_command &c, const std::string &argument,
                                   const std::string &expression) {
  vamo &interp = ctx.interp;
  const std::string shown = clip_text(argument.c_str());
  if (c.value_first) interp.print_message(ctx.images, c.log_expression, shown.c_str(), ctx.selection_display.c_str());
  else interp.print_message(ctx.images, c.log_expression, ctx.selection_display.c_str(), shown.c_str());
  // Each call gets the address of the live list rather than of a snapshot taken before the loop.
  for_each_selected(ctx, [&](Kovo<float> &img) { c.by_expression(img, expression.c_str(), &ctx.images); });
  ctx.consume_argument();
  return command_result::next_item;
}

// No usable argument: the first selected image combined with each other one.
command_result run_fold_form(command_context &ctx, const operator_command &c) {
  // This form does not consume the argument: the peeked text was not usable here and is left for
  // the command loop to read as its next item.
  ctx.interp.print_message(ctx.images, c.log_fold, ctx.selection_display.c_str());
  const unsigned int n = selected_count(ctx);
  // Must come before selection[0] is read, which does not exist for an empty selection.
  if (!ctx.images.size || !n) return command_result::next_item;
  const unsigned int first = ctx.selection[0];
  // The plus variant folds into a separate image and appends it, so the selected images stay
  // unchanged. With a single selected image the loop does not run and a plain copy is appended.
  if (ctx.is_plus) {
    Kovo<float> result(ctx.images[first], false);
    for (unsigned int k = 1; k < n; ++k) c.by_image(result, ctx.images[ctx.selection[k]]);
    append_result(ctx, result, first);
    return command_result::next_item;
  }
  // In place, a single image has nothing to be combined with and stays as it is.
  if (n < 2) return command_result::next_item;
  // Folds from left to right in selection order, which matters for commands such as sub: pixels
  // 10, 3 and 2 give 10 - 3 = 7, then 7 - 2 = 5.
  for (unsigned int k = 1; k < n; ++k) c.by_image(ctx.images[first], ctx.images[ctx.selection[k]]);
  // Removes the images at selection positions 1 to n - 1 and keeps the first, which holds the
  // result. It must follow the loop, as erasing earlier would shift the list indices the loop
  // still uses.
  loop::erase_images(ctx.interp, ctx.images, ctx.names, ctx.selection, 1, n - 1);
  return command_result::next_item;
}

} // namespace

// Tries the argument as a number or percentage, then as a single image, then as a quoted
// expression, and runs the first form that fits. If none fits, it folds the selection.
command_result pointwise_commands::run_operator_forms(command_context &ctx, const operator_command &c) {
  const std::string argument = ctx.peek_argument(true);
  // Set before the form is known, so it holds even when the fold finds nothing to do.
  ctx.interp.images_changed = true;
  const char *const text = argument.c_str();
  // A number, or a percentage.
  static const argument_forms::form number_forms[] = { { "%lf%c", 1, 0 }, { "%lf%c%c", 2, 0, '%' } };
  double number = 0;
  void *const number_targets[] = { &number };
  // The trailing %c of each format detects leftover text. For "12" the first form reads one field
  // and fits. For "12%" it reads two, one too many, and the second form fits with its marker. For
  // "12ab" the second form reads three fields, so neither fits.
  const int number_form = argument_forms::match_form(text, number_forms, number_targets);
  // Index 1 means a percentage purely because of the row order in number_forms, so the rows cannot
  // be swapped without changing this test.
  if (number_form >= 0) return run_number_form(ctx, c, number, number_form == 1);
  unsigned int index = 0;
  if (single_image_argument(ctx, argument, index)) return run_image_form(ctx, c, index);
  // A quoted expression.
  static const argument_forms::form expression_forms[] = { { "'%4095[^']%c%c", 2, 0, '\'' } };
  // Room for the 4095 characters that the format admits plus the final NUL. The width in the
  // format and this size must change together.
  std::string expression(4096, '\0');
  void *const expression_targets[] = { &expression[0] };
  // Two quotes with nothing between them do not fit, since a scanf set needs at least one
  // character. Neither does an expression longer than 4095 characters, because the closing quote
  // is then not the next one read. Both end in the fold.
  if (argument_forms::match_form(text, expression_forms, expression_targets) >= 0) {
    // Cuts the buffer back to the text scanf wrote. Otherwise the string would keep its 4096
    // characters, and restore_controls would run over the NUL padding as well.
    expression.resize(std::strlen(expression.c_str()));
    restore_controls(expression);
    return run_expression_form(ctx, c, argument, expression);
  }
  return run_fold_form(ctx, c);
}

namespace {

// One handler serves all the operator names; the name the command was called by picks the row.
command_result run_operator(command_context &ctx) { return run_operator_forms(ctx, find_operator(ctx.name)); }

// Works like the image form of the operators, with the selected images as y and the operand as x.
// It has no number, expression or fold form.
command_result run_atan2(command_context &ctx) {
  const std::string argument = ctx.peek_argument(true);
  unsigned int index = 0;
  // Any argument that is not a single image goes to argument_error instead of falling back to
  // another form.
  if (!single_image_argument(ctx, argument, index)) ctx.argument_error(argument.c_str());
  ctx.interp.print_message(ctx.images, "Compute pointwise oriented arctangent of image%s, with x-argument [%u].",
                           ctx.selection_display.c_str(), index);
  const Kovo<float> operand = referenced_image(ctx, index);
  for_each_selected(ctx, [&](Kovo<float> &img) { img.atan2(operand); });
  ctx.consume_argument();
  ctx.interp.images_changed = true;
  return command_result::next_item;
}

// Maps command names to handlers. Each name given to run_operator also needs a row in
// operator_commands, while atan2 has its own handler and needs none.
const command_entry arith_entries[] = {
  { "add", run_operator },  { "sub", run_operator },    { "mul", run_operator },    { "div", run_operator },
  { "pow", run_operator },  { "mod", run_operator },    { "and", run_operator },    { "or", run_operator },
  { "xor", run_operator },  { "bsl", run_operator },    { "bsr", run_operator },    { "rol", run_operator },
  { "ror", run_operator },  { "min", run_operator },    { "max", run_operator },    { "minabs", run_operator },
  { "maxabs", run_operator }, { "eq", run_operator },   { "neq", run_operator },    { "lt", run_operator },
  { "le", run_operator },   { "gt", run_operator },     { "ge", run_operator },     { "atan2", run_atan2 },
};

// Constructed from the table during static initialisation, so it takes no explicit call.
const command_registrar arith_registrar(arith_entries);

} // namespace

// Passes the same table to register_commands on request. The count comes from the array size, so
// an added row needs no change here.
void register_arith_commands() { register_commands(arith_entries, sizeof(arith_entries) / sizeof(*arith_entries)); }

} // namespace vamo_lang
