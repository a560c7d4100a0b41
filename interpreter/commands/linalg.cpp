// The linear-algebra commands: eigen (matrices and tensor fields), svd,
// invert, solve, trisolve, mproj, and the matrix product and division mmul
// and mdiv (whose number, percent and expression forms are pointwise).
#include <climits>
#include <cstring>
#include <string>
#include <vector>

#include "interpreter/commands/arith.h"
#include "interpreter/commands/forms.h"
#include "interpreter/loop_internal.h"
#include "library/linalg/linalg.h"
#include "library/pointwise/pointwise.h"

namespace vamo_lang {
namespace {

using namespace pointwise_commands;

// "x" for one selected image, "ce" for more ("matrix", "matrices").
const char *matrix_suffix(const command_context &ctx) { return selected_count(ctx) > 1 ? "ce" : "x"; }

// Hands for_each_with_results a function that returns two matrices per image, res[0] and res[1],
// in the order in which both eigen calls fill them.
command_result run_eigen(command_context &ctx) {
  ctx.interp.print_message(ctx.images, "Compute eigen-values/vectors of symmetric matri%s or matrix field%s.",
                           matrix_suffix(ctx), ctx.selection_display.c_str());
  for_each_with_results(ctx, [](const Kovo<float> &img) {
    std::vector<Kovo<float>> res(2);
    // The channel count alone chooses the method. A symmetric 2x2 matrix has 3 distinct
    // coefficients and a symmetric 3x3 matrix has 6, so such an image is treated as a field
    // holding one matrix per pixel; with another count the image itself is the matrix.
    if (img.spectrum == 3 || img.spectrum == 6) kovo::linalg::eigen_field(img, res[0], res[1]);
    else img.eigen(res[0], res[1]);
    return res;
  });
  ctx.interp.images_changed = true;
  return command_result::next_item;
}

// Works like run_eigen, but each image yields three matrices, kept in the order in which SVD fills
// them.
command_result run_svd(command_context &ctx) {
  const bool several = selected_count(ctx) > 1;
  ctx.interp.print_message(ctx.images, "Compute SVD decomposition%s of matri%s%s.", several ? "s" : "",
                           several ? "ce" : "x", ctx.selection_display.c_str());
  for_each_with_results(ctx, [](const Kovo<float> &img) {
    std::vector<Kovo<float>> res(3);
    img.SVD(res[0], res[1], res[2], true, 100, 0);
    return res;
  });
  ctx.interp.images_changed = true;
  return command_result::next_item;
}

// The solver argument is optional, so it is only peeked at and is consumed once it proves to be 0
// or 1. Anything else stays in place as the next item of the command line.
command_result run_invert(command_context &ctx) {
  const std::string argument = ctx.peek_argument(false);
  unsigned long solver = 1;
  // The else branch restores the default because read_number may already have written to solver.
  // With "2", for example, the number is read but refused: solver goes back to 1 (LU) and "2" is
  // not consumed.
  if (argument_forms::read_number(argument, solver) && solver <= 1) ctx.consume_argument();
  else solver = 1;
  ctx.interp.print_message(ctx.images, "Invert matrix image%s, using %s-based solver.", ctx.selection_display.c_str(),
                           solver ? "LU" : "SVD");
  for_each_selected(ctx, [solver](Kovo<float> &img) { img.invert(solver != 0); });
  ctx.interp.images_changed = true;
  return command_result::next_item;
}

// The matrix that a "[...]" argument names, or the common argument error.
unsigned int referenced_matrix(command_context &ctx, const std::string &argument) {
  unsigned int index = 0;
  if (!single_image_argument(ctx, argument, index)) ctx.argument_error(argument.c_str());
  return index;
}

// Each selected image converted to double, changed by `op`, and converted
// back in place or appended ('+').
template<typename Op>
void for_each_in_double(command_context &ctx, Op op) {
  // The operation runs on a double copy, so rounding to float happens once, when the result is
  // assigned back, and not at each step of the computation.
  for_each_selected(ctx, [&op](Kovo<float> &img) {
    Kovo<double> value(img);
    op(value);
    img.assign(value);
  });
}

// Serves both solve and trisolve; the command name picks the message and the solver. The selected
// images are the right-hand sides B, and each one is replaced by its solution X.
command_result run_solve(command_context &ctx) {
  const std::string argument = ctx.fetch_argument(true);
  const unsigned int index = referenced_matrix(ctx, argument);
  const bool is_tridiagonal = ctx.name == "trisolve";
  ctx.interp.print_message(ctx.images,
                           is_tridiagonal ? "Solve tridiagonal system AX = B, with B-vector%s and tridiagonal "
                                            "A-matrix [%d]."
                                          : "Solve linear system AX = B, with B-vector%s and A-matrix [%d].",
                           ctx.selection_display.c_str(), (int)index);
  // A has to be a copy made before the loop, because the matrix may itself be selected. With
  // images 0 and 1 selected and A = [0], image 0 is overwritten first, yet image 1 is still solved
  // against the original values.
  const Kovo<double> A(ctx.images[index]);
  if (is_tridiagonal) for_each_in_double(ctx, [&A](Kovo<double> &B) { B.solve_tridiagonal(A); });
  else for_each_in_double(ctx, [&A](Kovo<double> &B) { B.solve(A); });
  ctx.interp.images_changed = true;
  return command_result::next_item;
}

// The arguments of mproj: [dictionary][,method[,max_iterations[,max_residual]]].
struct projection_arguments {
  // Index in the image list, found from the bracketed text by read_projection_arguments.
  unsigned int dictionary = 0;
  int method = 0, max_iterations = 0;
  double max_residual = 1e-6;
};

// Reads into wide local variables first and copies them to res after the range checks. On false
// the caller raises the argument error, so res must not be used then.
bool read_projection_arguments(command_context &ctx, const std::string &argument, projection_arguments &res) {
  const char *const text = argument.c_str();
#define DICTIONARY "[%255[a-zA-Z0-9_.%+-]%c"
  static const argument_forms::form forms[] = {
    { DICTIONARY "%c", 2, ']' },
    { DICTIONARY ",%ld%c", 3, ']' },
    { DICTIONARY ",%ld,%ld%c", 4, ']' },
    { DICTIONARY ",%ld,%ld,%lf%c", 5, ']' },
  };
#undef DICTIONARY
  // Holds the 255 characters that the format admits, plus the terminating zero.
  char selection[256] = { 0 };
  long method = 0, iterations = 0;
  double residual = 1e-6;
  void *const targets[] = { selection, &method, &iterations, &residual };
  const bool matched = argument_forms::match_form(text, forms, targets) >= 0;
  // The test is written as !(residual >= 0) so that it refuses NaN as well as negative numbers.
  // The INT_MAX limits keep the casts to int below from changing a value where long is wider than
  // int.
  if (!matched || !(residual >= 0) || method < 0 || method > INT_MAX || iterations < 0 || iterations > INT_MAX)
    return false;
  res.method = (int)method;
  res.max_iterations = (int)iterations;
  res.max_residual = residual;
  // The format strips the brackets from the selection, and they are put back here because
  // single_image_argument takes the bracketed form, as in referenced_matrix.
  return single_image_argument(ctx, "[" + std::string(selection) + "]", res.dictionary);
}

void log_projection(command_context &ctx, const projection_arguments &a) {
  const char *const suffix = matrix_suffix(ctx), *const shown = ctx.selection_display.c_str();
  // An iteration count of 0 stands for the width of the dictionary, so the log shows that width
  // instead of 0.
  const int iterations = a.max_iterations ? a.max_iterations : (int)ctx.images[a.dictionary].width;
  static const char *const methods[] = { "matching pursuit", "matching pursuit + orthogonal projection",
                                         "orthogonal matching pursuit (ortho-projection every iteration)" };
  // Method 0 is the plain orthogonal projection, and 1 to 3 index the table above after
  // subtracting 1. From 4 on, the number also carries the projection interval plus 2: method 5
  // means a projection every 3 iterations.
  if (!a.method)
    ctx.interp.print_message(ctx.images, "Project matri%s%s to dictionary [%d] with orthogonal projection.", suffix,
                             shown, (int)a.dictionary);
  else if (a.method <= 3)
    ctx.interp.print_message(ctx.images,
                             "Project matri%s%s to dictionary [%d] with %s, max iterations %d and max residual %g.",
                             suffix, shown, (int)a.dictionary, methods[a.method - 1], iterations, a.max_residual);
  else
    ctx.interp.print_message(ctx.images,
                             "Project matri%s%s to dictionary [%d] with orthogonal matching pursuit "
                             "(ortho-projection every %d iterations), max iterations %d and max residual %g.",
                             suffix, shown, (int)a.dictionary, a.method - 2, iterations, a.max_residual);
}

command_result run_mproj(command_context &ctx) {
  const std::string argument = ctx.fetch_argument(true);
  projection_arguments a;
  if (!read_projection_arguments(ctx, argument, a)) ctx.argument_error(argument.c_str());
  log_projection(ctx, a);
  // Copied before the loop for the same reason as A in run_solve: the dictionary may be among the
  // images that the loop overwrites.
  const Kovo<double> dictionary(ctx.images[a.dictionary]);
  const unsigned int method = (unsigned int)a.method, iterations = (unsigned int)a.max_iterations;
  const unsigned int n = selected_count(ctx);
  for (unsigned int k = 0; k < n; ++k) {
    const unsigned int index = ctx.selection[k];
    Kovo<double> X(ctx.images[index]);
    if (ctx.is_plus) {
      Kovo<float> res(X.get_project_matrix(dictionary, method, iterations, a.max_residual));
      append_result(ctx, res, index);
    } else {
      X.project_matrix(dictionary, method, iterations, a.max_residual);
      ctx.images[index].assign(X);
    }
  }
  ctx.interp.images_changed = true;
  return command_result::next_item;
}

// ---- mmul and mdiv: the operator forms, with matrix products for images ----

void constant_multiply(Kovo<float> &img, double v) {
  // Narrowed once before the loop, so each pixel is multiplied by the same float constant.
  const float c = (float)v;
  for_each_value(img, [c](float x) { return x * c; });
}
void constant_divide(Kovo<float> &img, double v) {
  const float c = (float)v;
  // Divides each value instead of multiplying by 1 / c, which would round twice.
  for_each_value(img, [c](float x) { return x / c; });
}

// run_matrix_operator picks the rows by position, so mmul has to stay first and mdiv second. Each
// row gives the number, image and expression forms and then their messages; in the image form *=
// and /= are matrix operations, not pointwise ones.
const operator_command matrix_operators[] = {
  { "mmul", constant_multiply,
    [](Kovo<float> &img, const Kovo<float> &op) -> Kovo<float> & { return img *= op; },
    [](Kovo<float> &img, const char *e, KovoList<float> *l) -> Kovo<float> & { return img.operator_mul(e, l); },
    false, "Multiply matrix/vector%s by %g%s.", "Multiply matrix/vector%s by matrix/vector image [%d].",
    "Multiply matrix/vector%s by expression %s.", "Multiply matrix/vector%s." },
  { "mdiv", constant_divide,
    [](Kovo<float> &img, const Kovo<float> &op) -> Kovo<float> & { return img /= op; },
    [](Kovo<float> &img, const char *e, KovoList<float> *l) -> Kovo<float> & { return img.operator_div(e, l); },
    false, "Divide matrix/vector%s by %g%s.", "Divide matrix/vector%s by matrix/vector image [%d].",
    "Divide matrix/vector%s by expression %s.", "Divide matrix/vector%s." },
};

// Only mmul and mdiv are registered with this handler, so a name other than mmul means mdiv. A
// third operator would need a test of its own here.
command_result run_matrix_operator(command_context &ctx) {
  return run_operator_forms(ctx, ctx.name == "mmul" ? matrix_operators[0] : matrix_operators[1]);
}

// Shared handlers tell their commands apart by ctx.name, so the spelling here must agree with the
// strings they compare. If "trisolve" differed, run_solve would use the general solver without any
// error.
const command_entry linalg_entries[] = {
  { "eigen", run_eigen }, { "svd", run_svd },     { "invert", run_invert },          { "solve", run_solve },
  { "trisolve", run_solve }, { "mproj", run_mproj }, { "mmul", run_matrix_operator }, { "mdiv", run_matrix_operator },
};

// Built during static initialization. It has to follow the table, since objects in one source file
// are initialized in the order of their definitions.
const command_registrar linalg_registrar(linalg_entries);

} // namespace
} // namespace vamo_lang
