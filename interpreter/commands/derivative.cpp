// The derivative and Fourier transform commands: gradient (first
// derivatives, one image per axis), hessian (second derivatives, one image
// per pair of axes), structuretensors (the structure-tensor field) and
// fft/ifft (forward and inverse transforms of real and imaginary pairs).
// The argument of each is optional: an item that fits none of its forms is
// left to run next and the defaults apply.
#include <cstdio>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "interpreter/commands/arith.h"
#include "interpreter/commands/forms.h"
#include "interpreter/loop_internal.h"

namespace vamo_lang {
namespace {

using namespace pointwise_commands;
using argument_forms::form;
using argument_forms::match_form;
using argument_forms::read_number;

// The images of a result list, moved out of it.
std::vector<Kovo<float>> take_images(KovoList<float> &&list) {
  // Turns the library's list into the vector that place_results expects, without copying pixels.
  // The list's images are moved from, so it must not be used afterwards.
  std::vector<Kovo<float>> res;
  res.reserve(list.size);
  for (unsigned int k = 0; k < list.size; ++k) res.emplace_back(std::move(list[k]));
  return res;
}

// ---- gradient ----

const char *const gradient_scheme_names[] = { "backward differences", "centered differences", "forward differences",
                                               "sobel", "rotation invariant", "deriche", "vanvliet" };

// The text is peeked at and consumed only when it fits a form and its scheme is from -1 to 5.
// "x,9" matches the second form but is left as the next item, and the defaults are used.
command_result run_gradient(command_context &ctx) {
  const std::string argument = ctx.peek_argument(false);
  // The trailing %c catches leftovers: in "xyw" it reads the 'w', so the conversion count is no
  // longer the expected one and the form is refused. The width 15 leaves room for the NUL in
  // `axes`.
  static const form forms[] = { { "%15[xyz]%c", 1, 0 }, { "%15[xyz],%d%c", 2, 0 } };
  char axes[16] = { 0 };
  int scheme = 3;
  void *const targets[] = { axes, &scheme };
  const int matched = match_form(argument.c_str(), forms, targets);
  const bool has_axes = matched == 0 || (matched == 1 && scheme >= -1 && scheme <= 5);
  if (has_axes) {
    ctx.consume_argument();
    // The names start at scheme -1, hence the + 1: -1 picks "backward differences", the default 3
    // picks entry 4, "rotation invariant", and 5 picks the last entry.
    ctx.interp.print_message(ctx.images, "Compute gradient of image%s along axes '%s', with %s scheme.",
                             ctx.selection_display.c_str(), axes, gradient_scheme_names[scheme + 1]);
  } else {
    // match_form may have stored the scheme of a refused argument, such as the 9 of "x,9".
    scheme = 3;
    ctx.interp.print_message(ctx.images, "Compute gradient of image%s, with rotation invariant scheme.",
                             ctx.selection_display.c_str());
  }
  ctx.interp.images_changed = true;
  // An image at index 2 with axes "xy" becomes two images at 2 and 3, and the later selected ones
  // are then looked up one place further on. Null axes leave the choice to the library.
  for_each_with_results(ctx, [&](const Kovo<float> &img) {
    return take_images(img.get_gradient(has_axes ? axes : nullptr, scheme));
  });
  return command_result::next_item;
}

// ---- hessian ----

command_result run_hessian(command_context &ctx) {
  const std::string argument = ctx.peek_argument(false);
  static const form forms[] = { { "%255[xyz]%c", 1, 0 } };
  char axes[256] = { 0 };
  void *const targets[] = { axes };
  // There is one form, so a match gives 0 and a failure a negative value; the item is then left to
  // run next.
  const bool has_axes = match_form(argument.c_str(), forms, targets) >= 0;
  if (has_axes) {
    ctx.consume_argument();
    ctx.interp.print_message(ctx.images, "Compute Hessian of image%s along axes '%s'.", ctx.selection_display.c_str(),
                             clip_text(axes).c_str());
  } else
    ctx.interp.print_message(ctx.images, "Compute Hessian of image%s.", ctx.selection_display.c_str());
  ctx.interp.images_changed = true;
  for_each_with_results(ctx, [&](const Kovo<float> &img) {
    return take_images(img.get_hessian(has_axes ? axes : nullptr));
  });
  return command_result::next_item;
}

// ---- structuretensors ----

command_result run_structuretensors(command_context &ctx) {
  const std::string argument = ctx.peek_argument(false);
  unsigned int scheme = 1;
  // A number above 1 is left as the next item, and since read_number may have stored it, the
  // default is set again.
  if (read_number(argument, scheme) && scheme <= 1) ctx.consume_argument();
  else scheme = 1;
  ctx.interp.print_message(ctx.images, "Compute structure tensor field of image%s, with %s scheme.",
                           ctx.selection_display.c_str(), scheme ? "forward-backward" : "centered");
  ctx.interp.images_changed = true;
  // Each image gives exactly one result, so no index shifts and the simpler replace helper is
  // enough.
  replace_each_selected(ctx, [&](const Kovo<float> &img) { return img.get_structure_tensor_field(scheme != 0); });
  return command_result::next_item;
}

// ---- fft, ifft ----

// The log line of fft/ifft, left open for the pieces of the pairs.
void log_fourier(command_context &ctx, bool is_inverse, const std::string &axes) {
  // Two images make one pair and three make two, the last one unpaired, so the plural starts above
  // 2. With nothing selected log_pair is not called, so the suffix closes the line here.
  const unsigned int n = selected_count(ctx);
  const char *const plural = n > 2 ? "s" : n ? "" : axes.empty() ? " ()." : "().";
  if (axes.empty())
    ctx.interp.print_message(ctx.images, "Compute %sfourier transform of image%s with complex pair%s",
                             is_inverse ? "inverse " : "", ctx.selection_display.c_str(), plural);
  else
    ctx.interp.print_message(ctx.images, "Compute %sfourier transform of image%s along the '%s'-ax%cs with complex "
                             "pair%s",
                             is_inverse ? "inverse " : "", ctx.selection_display.c_str(),
                             clip_text(axes.c_str()).c_str(), axes.size() == 1 ? 'i' : 'e', plural);
}

// The piece of the log line for one pair (imaginary index ~0U: unpaired).
void log_pair(command_context &ctx, unsigned int real, unsigned int imag, bool is_last) {
  // Ends in ',' until the last pair, which ends in '.'. Images 0, 1 and 2 give " ([0],[1])," and
  // then " ([2],0).".
  if (!ctx.messages_on()) return;
  kovo::mutex_guard lock(kovo::kovo_lock::console);
  std::FILE *const out = kovo::output();
  if (imag == ~0U) std::fprintf(out, " ([%u],0)%c", real, is_last ? '.' : ',');
  else std::fprintf(out, " ([%u],[%u])%c", real, imag, is_last ? '.' : ',');
  std::fflush(out);
}

// Without axes a single call transforms the pair as a whole. Otherwise there is one pass per
// letter in the order written, so a repeated letter is transformed again.
void transform(KovoList<float> &pair, const std::string &axes, bool is_inverse) {
  if (axes.empty()) pair.FFT(is_inverse);
  else
    for (const char a : axes) pair.FFT(a, is_inverse);
}

// One pair (imag ~0U: the unpaired last image) transformed and placed.
void transform_pair(command_context &ctx, unsigned int real, unsigned int imag, const std::string &axes,
                    bool is_inverse) {
  const bool is_unpaired = imag == ~0U;
  KovoList<float> pair(2);
  if (ctx.is_plus) {
    // Copies, so the selected images stay as they are. An unpaired image gets an imaginary part of
    // zeros in its own size, and both results are named after the real image.
    pair[0].assign(ctx.images[real], false);
    if (is_unpaired) pair[1].assign(pair[0].width, pair[0].height, pair[0].depth, pair[0].spectrum, 0.0f);
    else pair[1].assign(ctx.images[imag], false);
    transform(pair, axes, is_inverse);
    for (unsigned int k = 0; k < 2; ++k) append_result(ctx, pair[k], real);
    return;
  }
  // The images themselves go into the pair and come back to their places,
  // also when the transform fails.
  pair[0].swap(ctx.images[real]);
  // Leaves a list of one image; the transform is relied on to add the imaginary part, which is
  // read back as pair[1] below.
  if (is_unpaired) pair.remove(1);
  else pair[1].swap(ctx.images[imag]);
  auto put_back = [&]() {
    ctx.images[real].swap(pair[0]);
    // The size is tested because this also runs after a failure.
    if (!is_unpaired && pair.size > 1) ctx.images[imag].swap(pair[1]);
  };
  try {
    transform(pair, axes, is_inverse);
  } catch (...) {
    put_back();
    throw;
  }
  put_back();
  if (is_unpaired) {
    Kovo<char> name = get_mark_copy_name(ctx.names[real]);
    // The imaginary part goes right after its real image, and its name at the same position keeps
    // both lists aligned. The unpaired image is the last one processed, so this insertion cannot
    // upset an index that is still to be used.
    pair[1].move_to(ctx.images, real + 1);
    name.move_to(ctx.names, real + 1);
  }
}

command_result run_fourier(command_context &ctx) {
  // Both commands share this function, and the name they were called by sets the direction.
  const bool is_inverse = ctx.name == "ifft";
  const std::string argument = ctx.peek_argument(false);
  std::string axes;
  if (argument_forms::only_of(argument, "xyz")) {
    axes = argument;
    ctx.consume_argument();
  }
  log_fourier(ctx, is_inverse, axes);
  ctx.interp.images_changed = true;
  const unsigned int n = selected_count(ctx);
  for (unsigned int k = 0; k < n; k += 2) {
    // Takes the selection two by two: for three selected images, k = 0 gives the first two and k =
    // 2 gives the third with ~0U as its partner. The indices stay valid throughout, because '+'
    // results go to the end and complete pairs return to their own places.
    const unsigned int real = ctx.selection[k], imag = k + 1 < n ? ctx.selection[k + 1] : ~0U;
    log_pair(ctx, real, imag, k + 2 >= n);
    transform_pair(ctx, real, imag, axes, is_inverse);
  }
  return command_result::next_item;
}

const command_entry derivative_entries[] = {
  { "gradient", run_gradient },
  { "hessian", run_hessian },
  { "structuretensors", run_structuretensors },
  { "fft", run_fourier },
  { "ifft", run_fourier },
};

const command_registrar derivative_registrar(derivative_entries);

} // namespace
} // namespace vamo_lang
