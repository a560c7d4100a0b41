// The pointwise command families (arithmetic, bitwise and comparison
// operators; pointwise math functions; filling, setting and evaluating):
// their registration and the small helpers they share for selections and
// the images that '+' forms append.
#ifndef VAMO_INTERPRETER_CMD_ARITH_H
#define VAMO_INTERPRETER_CMD_ARITH_H

#include <string>
#include <vector>

#include "interpreter/commands/readers.h"
#include "interpreter/loop_context.h"

namespace vamo_lang {

// Each family registers itself when its file is linked; these calls do the
// same for a program that does not keep every object of the library.
void register_arith_commands();  // commands/arith.cpp
void register_math_commands();   // commands/math.cpp
void register_fill_commands();   // commands/fill.cpp

namespace pointwise_commands {

// Number of selected images.
inline unsigned int selected_count(const command_context &ctx) {
  return ctx.selection.data ? (unsigned int)ctx.selection.size() : 0U;
}

// Appends `img` to the image list (its buffer moves) with the copy name of
// the image at `source`.
inline void append_result(command_context &ctx, Kovo<float> &img, unsigned int source) {
  Kovo<char> name = get_mark_copy_name(ctx.names[source]);
  img.move_to(ctx.images);
  name.move_to(ctx.names);
}

// Applies `op` to each selected image in place, or, in '+' mode, to a copy
// of it that is then appended with its copy name.
template<typename Op>
void for_each_selected(command_context &ctx, Op op) {
  const unsigned int n = selected_count(ctx);
  for (unsigned int k = 0; k < n; ++k) {
    const unsigned int index = ctx.selection[k];
    if (ctx.is_plus) {
      Kovo<float> copy(ctx.images[index], false);
      op(copy);
      append_result(ctx, copy, index);
    } else
      op(ctx.images[index]);
  }
}

// Replaces each selected image by f(image), or, in '+' mode, appends
// f(image) with its copy name.
template<typename F>
void replace_each_selected(command_context &ctx, F f) {
  const unsigned int n = selected_count(ctx);
  for (unsigned int k = 0; k < n; ++k) {
    const unsigned int index = ctx.selection[k];
    Kovo<float> result = f(ctx.images[index]);
    if (ctx.is_plus) append_result(ctx, result, index);
    else result.move_to(ctx.images[index]);
  }
}

// Puts the results computed from the selected image at `index`: without
// '+', the first replaces it (keeping its name) and the others are inserted
// right after it; with '+', all are appended. Every new image is named as a
// copy of the source. No result leaves the image as it is. Returns the
// number of images inserted after `index`.
inline unsigned int place_results(command_context &ctx, unsigned int index, std::vector<Kovo<float>> &results) {
  if (results.empty()) return 0;
  const Kovo<char> name = get_mark_copy_name(ctx.names[index]);
  if (ctx.is_plus) {
    for (Kovo<float> &r : results) {
      r.move_to(ctx.images);
      Kovo<char>(name, false).move_to(ctx.names);
    }
    return 0;
  }
  results[0].move_to(ctx.images[index]);
  for (unsigned int k = 1; k < results.size(); ++k) {
    results[k].move_to(ctx.images, index + k);
    Kovo<char>(name, false).move_to(ctx.names, index + k);
  }
  return (unsigned int)results.size() - 1;
}

// Runs `compute` (image -> vector of results) on each selected image, taken
// at its index plus the images inserted so far, and places its results.
template<typename Compute>
void for_each_with_results(command_context &ctx, Compute compute) {
  const unsigned int n = selected_count(ctx);
  unsigned int inserted = 0;
  for (unsigned int k = 0; k < n; ++k) {
    const unsigned int index = ctx.selection[k] + inserted;
    std::vector<Kovo<float>> results = compute(ctx.images[index]);
    inserted += place_results(ctx, index, results);
  }
}

// An image of the list that a command reads while it changes the selected
// images: a copy when it is one of them (it would change while it is
// used), else a view.
inline Kovo<float> referenced_image(command_context &ctx, unsigned int index) {
  const unsigned int n = selected_count(ctx);
  for (unsigned int k = 0; k < n; ++k)
    if (ctx.selection[k] == index) return Kovo<float>(ctx.images[index], false);
  return Kovo<float>(ctx.images[index], true);
}

// Calls `op` on every value of an image.
template<typename Op>
void for_each_value(Kovo<float> &img, Op op) {
  for (float *p = img.data, *const end = img.data + (img.is_empty() ? 0 : img.size()); p < end; ++p)
    *p = op(*p);
}

// A math-expression argument as written between single quotes, or a whole
// argument: one enclosing pair of single quotes removed (when the text has
// at least two characters), control bytes turned back into their characters.
std::string expression_text(const std::string &argument);
// The text shown in log lines: clipped, then one enclosing pair of quotes
// removed.
std::string expression_log_text(const std::string &argument);

// The one image that a bracketed argument "[...]" names (readers.h).
using argument_forms::single_image_argument;

// The operand image at `index`: a copy when it is one of the selected images
// (it would change while it is used), else a view.
Kovo<float> prepare_operand(command_context &ctx, unsigned int index);

// A command of the operator family: its constant, image and expression
// operations and its four log lines (number, image, expression, fold).
typedef void (*constant_fn)(Kovo<float> &img, double v);
typedef Kovo<float> &(*image_fn)(Kovo<float> &img, const Kovo<float> &operand);
typedef Kovo<float> &(*expression_fn)(Kovo<float> &img, const char *expression, KovoList<float> *list);

struct operator_command {
  const char *name;
  constant_fn constant;
  image_fn by_image;
  expression_fn by_expression;
  bool value_first;  // "Add %g%s to image%s." rather than "Multiply image%s by %g%s."
  const char *log_number, *log_image, *log_expression, *log_fold;
};

// Runs `c` on the selected images in the form its argument takes: a number,
// a percentage, an operand image, a quoted expression, or else the fold of
// the selected images into the first (the argument is then left to the loop).
command_result run_operator_forms(command_context &ctx, const operator_command &c);

} // namespace pointwise_commands
} // namespace vamo_lang

#endif
