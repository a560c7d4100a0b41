// Commands that write values into images or compute values from them:
// fill (a number, the values of one image, or a value list or math
// expression), set (one value at one position), eval (an expression once,
// into the status, or at every pixel of the selected images) and mse (the
// matrix of mean squared differences of the selected images).
#include <cmath>
#include <cstring>

#include "interpreter/commands/arith.h"
#include "interpreter/commands/forms.h"
#include "interpreter/loop_internal.h"

namespace vamo_lang {
namespace {

using namespace pointwise_commands;

// Overwrites the values of img in buffer order by those of source, repeated
// cyclically; an empty source changes nothing.
void fill_from_values(Kovo<float> &img, const Kovo<float> &source) {
  // The empty source must be caught here: with m equal to 0 the loop below would never advance.
  if (img.is_empty() || source.is_empty()) return;
  const std::size_t n = img.size(), m = source.size();
  // Each step copies one whole run of source, and the last one only what still fits: with n = 10
  // and m = 4 the copies are 4, 4 and 2 values. The two buffers must not overlap, as memcpy
  // requires.
  for (std::size_t k = 0; k < n; k += m)
    std::memcpy(img.data + k, source.data, (n - k < m ? n - k : m) * sizeof(float));
}

// The argument is tried as a number, then as a reference to one image, and what is left is taken
// as an expression. The order matters, since a text that reads as a number never reaches the later
// readings.
command_result run_fill(command_context &ctx) {
  vamo &interp = ctx.interp;
  const std::string argument = ctx.fetch_argument(true);
  interp.images_changed = true;
  double number = 0;
  if (argument_forms::read_number(argument, number)) {
    interp.print_message(ctx.images, "Fill image%s with %g.", ctx.selection_display.c_str(), number);
    const float value = (float)number;
    const unsigned int n = selected_count(ctx);
    for (unsigned int k = 0; k < n; ++k) {
      const unsigned int index = ctx.selection[k];
      if (ctx.is_plus) {
        // The reference serves only to read the sizes, before append_result is called, and is
        // bound again in each round, so it never has to outlive a growth of the list.
        const Kovo<float> &source = ctx.images[index];
        Kovo<float> filled(source.width, source.height, source.depth, source.spectrum, value);
        append_result(ctx, filled, index);
      } else
        ctx.images[index].fill(value);
    }
    return command_result::next_item;
  }

  unsigned int source_index = 0;
  if (single_image_argument(ctx, argument, source_index)) {
    interp.print_message(ctx.images, "Fill image%s with values from image [%u].", ctx.selection_display.c_str(),
                         source_index);
    bool is_selected = false;
    const unsigned int n = selected_count(ctx);
    for (unsigned int k = 0; k < n; ++k) is_selected |= ctx.selection[k] == source_index;
    // Appended images never move the source's buffer: a view stays valid.
    const Kovo<float> source(ctx.images[source_index], !is_selected);
    for (unsigned int k = 0; k < n; ++k) {
      const unsigned int index = ctx.selection[k];
      if (ctx.is_plus) {
        const Kovo<float> &target = ctx.images[index];
        Kovo<float> filled(target.width, target.height, target.depth, target.spectrum, 0.0f);
        fill_from_values(filled, source);
        append_result(ctx, filled, index);
      } else
        fill_from_values(ctx.images[index], source);
    }
    return command_result::next_item;
  }

  const std::string expression = expression_text(argument);
  interp.print_message(ctx.images, "Fill image%s with expression '%s'.", ctx.selection_display.c_str(),
                       expression_log_text(argument).c_str());
  // The call differs from the one in run_eval only in the mode number, 1 here and 2 there, and in
  // the command name passed along.
  for_each_selected(ctx, [&](Kovo<float> &img) {
    img.fill_from_expression(expression.c_str(), 1, &ctx.images, &ctx.images, "fill", nullptr);
  });
  return command_result::next_item;
}

// Coordinates left out of the argument stay 0, so "5" alone writes 5 at the first value of each
// selected image. The coordinates are first kept as text, because each one may end in '%'.
command_result run_set(command_context &ctx) {
  vamo &interp = ctx.interp;
  const std::string argument = ctx.fetch_argument(false);
  const char *const text = argument.c_str();
  // value[,x[%][,y[%][,z[%][,c[%]]]]]
#define P ",%255[0-9.eE%+-]"
  // The character set has no comma, so each field stops at the next one, and the width 255 leaves
  // room for the terminator in the 256-byte buffers. With "5,50%,0" the first two forms also read
  // a comma into their final "%c" and count one field too many; the third fits.
  static const argument_forms::form forms[] = {
    { "%lf%c", 1, 0 }, { "%lf" P "%c", 2, 0 }, { "%lf" P P "%c", 3, 0 }, { "%lf" P P P "%c", 4, 0 },
    { "%lf" P P P P "%c", 5, 0 },
  };
#undef P
  double value = 0;
  char coordinate_text[4][256] = { { 0 }, { 0 }, { 0 }, { 0 } };
  void *const targets[] = { &value, coordinate_text[0], coordinate_text[1], coordinate_text[2], coordinate_text[3] };
  // The index of the form doubles as the number of coordinates given, because row k of the table
  // holds exactly k of them. A row added or moved must keep this, or the loop below reads the
  // wrong number of texts.
  const int fields = argument_forms::match_form(text, forms, targets);
  if (fields < 0) ctx.argument_error(text);
  float coordinate[4] = { 0, 0, 0, 0 };
  bool is_percent[4] = { false, false, false, false };
  for (int k = 0; k < fields; ++k)
    if (!argument_forms::read_number_or_percent(coordinate_text[k], coordinate[k], is_percent[k]))
      ctx.argument_error(text);

  interp.print_message(ctx.images, "Set value %g in image%s, at coordinates (%g%s,%g%s,%g%s,%g%s).", value,
                       ctx.selection_display.c_str(), coordinate[0], is_percent[0] ? "%" : "", coordinate[1],
                       is_percent[1] ? "%" : "", coordinate[2], is_percent[2] ? "%" : "", coordinate[3],
                       is_percent[3] ? "%" : "");
  interp.images_changed = true;
  for_each_selected(ctx, [&](Kovo<float> &img) {
    const unsigned int sizes[4] = { img.width, img.height, img.depth, img.spectrum };
    long position[4];
    for (int k = 0; k < 4; ++k) {
      // A percentage runs over positions, not sizes: 0% is the first and 100% the last one. For a
      // width of 101, 50% gives 50 * 0.01 * 100 = 50. The test for a zero size keeps the unsigned
      // subtraction from wrapping.
      const float c = is_percent[k] ? coordinate[k] * 0.01f * (float)(sizes[k] ? sizes[k] - 1 : 0) : coordinate[k];
      const float rounded = std::floor(c + 0.5f);
      // The return leaves only the lambda, so images large enough to hold the position are still
      // written. An empty image always ends here, as no position is below a size of 0.
      if (!(rounded >= 0) || rounded >= (float)sizes[k]) return;  // outside (or not a number): nothing written
      position[k] = (long)rounded;
    }
    img((unsigned int)position[0], (unsigned int)position[1], (unsigned int)position[2],
        (unsigned int)position[3]) = (float)value;
  });
  return command_result::next_item;
}

command_result run_eval(command_context &ctx) {
  vamo &interp = ctx.interp;
  // Without a written selection the command only sets the status and yields no image to append, so
  // the plus variant is refused before the argument is fetched.
  if (ctx.is_plus && ctx.is_implicit_selection) ctx.error("Command 'eval': Image selection is missing.");
  const std::string argument = ctx.fetch_argument(false);
  const std::string expression = expression_text(argument);
  const std::string shown = expression_log_text(argument);
  if (ctx.is_implicit_selection) {
    interp.print_message(ctx.images, "Evaluate expression '%s' and assign it to status.", shown.c_str());
    Kovo<double> result;
    // The expression is evaluated with the last image of the list as its current image. An empty
    // list has none, so an empty image takes that place and the expression can still be evaluated.
    if (ctx.images.size) {
      Kovo<float> &img = ctx.images[ctx.images.size - 1];
      img.eval(result, &img, expression.c_str(), &ctx.images, &ctx.images);
    } else {
      Kovo<float> empty;
      empty.eval(result, &empty, expression.c_str(), &ctx.images, &ctx.images);
    }
    // Seventeen significant digits are enough for a double to be read back unchanged. A result of
    // several values becomes a comma-separated list.
    Kovo<char> status = result.values_to_text(',', 0, "%.17g");
    interp.status_text.assign();
    status.move_to(interp.status_text);
    return command_result::next_item;
  }
  interp.print_message(ctx.images, "Evaluate expression '%s' looped over image%s.", shown.c_str(),
                       ctx.selection_display.c_str());
  interp.images_changed = true;
  for_each_selected(ctx, [&](Kovo<float> &img) {
    img.fill_from_expression(expression.c_str(), 2, &ctx.images, &ctx.images, "eval", nullptr);
  });
  return command_result::next_item;
}

command_result run_mse(command_context &ctx) {
  vamo &interp = ctx.interp;
  const unsigned int n = selected_count(ctx);
  interp.print_message(ctx.images, "Compute the %dx%d matrix of MSE values, from image%s.", (int)n, (int)n,
                       ctx.selection_display.c_str());
  interp.images_changed = true;
  // This return also protects the later read of ctx.selection[0], which needs at least one
  // selected image.
  if (!n) return command_result::next_item;
  // The diagonal keeps this initial 0, and the loops visit each pair once and write it to both
  // halves. For n = 3 the pairs are (0,1), (0,2) and (1,2).
  Kovo<float> matrix(n, n, 1, 1, 0.0f);
  for (unsigned int i = 0; i < n; ++i)
    for (unsigned int j = i + 1; j < n; ++j) {
      const Kovo<float> &a = ctx.images[ctx.selection[i]], &b = ctx.images[ctx.selection[j]];
      // Only the numbers of values are compared, so a 4x2 and a 2x4 image are accepted and matched
      // in buffer order. A mismatch throws before any image has been erased or replaced.
      const std::size_t count = a.is_empty() ? 0 : a.size(), count_b = b.is_empty() ? 0 : b.size();
      if (count != count_b)
        kovo::throw_image<kovo_library::KovoArgumentException>(
          b, "MSE(): Instance and specified image (%u,%u,%u,%u,%p) have different dimensions.", a.width,
          a.height, a.depth, a.spectrum, (const void *)a.data);
      // The sum is kept in double and narrowed once at the end: values {1, 2} against {1, 5} give
      // (0 + 9) / 2 = 4.5. Two empty images give 0 rather than a division by zero.
      double sum = 0;
      for (std::size_t k = 0; k < count; ++k) {
        const double d = (double)a.data[k] - (double)b.data[k];
        sum += d * d;
      }
      const float mse = count ? (float)(sum / (double)count) : 0.0f;
      matrix(i, j) = matrix(j, i) = mse;
    }
  if (ctx.is_plus) {
    matrix.move_to(ctx.images);
    loop::make_text("[MSE]").move_to(ctx.names);
    return command_result::next_item;
  }
  const unsigned int first = ctx.selection[0];
  // The first selected image is kept to receive the matrix and the others go. With images 1, 3 and
  // 4 selected, selection positions 1 and 2 are erased, that is images 3 and 4, and the matrix
  // lands in image 1.
  if (n > 1) loop::erase_images(interp, ctx.images, ctx.names, ctx.selection, 1, n - 1);
  matrix.move_to(ctx.images[first]);
  ctx.names[first].assign();
  loop::make_text("[MSE]").move_to(ctx.names[first]);
  return command_result::next_item;
}

const command_entry fill_entries[] = {
  { "fill", run_fill },
  { "set", run_set },
  { "eval", run_eval },
  { "mse", run_mse },
};

const command_registrar fill_registrar(fill_entries);

} // namespace

// This function stands outside the unnamed namespace so that other files can register the same
// table by a call. The count is computed from the table, so a new row needs no change here.
void register_fill_commands() { register_commands(fill_entries, sizeof(fill_entries) / sizeof(*fill_entries)); }

} // namespace vamo_lang
