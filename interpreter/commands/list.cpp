// The list commands: keep, remove, move, reverse, name and named rearrange
// the image list and its names or read and write names; append, split,
// unroll and permute build images along the axes from the selected ones.
//
// Without '+', images change places by exchanging their records (sizes,
// shared flag, buffer pointer): no pixel value is copied. Values are copied
// only for the '+' forms and when a result replaces a shared view.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "interpreter/commands/arith.h"
#include "interpreter/commands/forms.h"
#include "interpreter/loop_internal.h"

namespace vamo_lang {
namespace {

using pointwise_commands::append_result;
using pointwise_commands::selected_count;

// ---- Shared helpers ----

// Moves the records of `from` into `to` from position `pos` on; `from`
// becomes empty.
template<typename T>
void move_records(KovoList<T> &from, KovoList<T> &to, unsigned int pos) {
  // An empty source leaves the target as it is.
  if (!from.size) return;
  // Opens from.size places at pos, and the loop then swaps the records into them. The two lists
  // must be different objects, and pos at most to.size. With to = A B, from = X Y and pos 1, the
  // result is A X Y B.
  to.insert(from.size, pos);
  for (unsigned int k = 0; k < from.size; ++k) to[pos + k].swap(from[k]);
  from.assign();
}

// Completes the open log line with the number of images left.
void complete_images_left(command_context &ctx) {
  // Used by keep and remove, whose first message ends without a full stop. The same test for
  // messages keeps a lone line ending from being printed when the messages are off.
  if (!ctx.messages_on()) return;
  const unsigned int n = ctx.images.size;
  // Held until the function returns, so the text is written and flushed under one lock.
  kovo::mutex_guard lock(kovo::kovo_lock::console);
  std::FILE *const out = kovo::output();
  std::fprintf(out, " (%u image%s left).", n, n == 1 ? "" : "s");
  std::fflush(out);
}

// A rounded number that fits a signed 32-bit integer.
bool to_int32(double value, int &res) {
  // The negated test also refuses NaN, for which both comparisons are false. Converting a double
  // outside these bounds to int would be undefined behaviour. Nothing is rounded here: callers
  // apply floor(x + 0.5) first.
  if (!(value >= -2147483648.0 && value <= 2147483647.0)) return false;
  res = (int)value;
  return true;
}

inline bool is_axis(char c) { return c == 'x' || c == 'y' || c == 'z' || c == 'c'; }

using argument_forms::form;
using argument_forms::match_form;

// The texts of a comma-separated list, each with the control bytes turned
// back into their characters.
std::vector<std::string> cut_at_commas(const std::string &text) { return argument_forms::restored_fields(text); }

void set_status(vamo &interp, const std::string &text) {
  interp.status_text.assign();
  loop::make_text(text).move_to(interp.status_text);
}

// ---- keep, remove ----

command_result run_keep(command_context &ctx) {
  // The line is left open on purpose; complete_images_left ends it once the final number of images
  // is known.
  ctx.interp.print_message(ctx.images, "Keep image%s", ctx.selection_display.c_str());
  const unsigned int n = selected_count(ctx);
  if (ctx.is_plus) {
    // With '+' the whole list stays, and copies with buffers of their own are added for the
    // selected images.
    for (unsigned int k = 0; k < n; ++k) {
      const unsigned int index = ctx.selection[k];
      Kovo<float> copy(ctx.images[index], false);
      append_result(ctx, copy, index);
    }
  } else {
    KovoList<float> kept(n);
    KovoList<char> kept_names(n);
    for (unsigned int k = 0; k < n; ++k) {
      // Swapping leaves empty records in the old list. For A B C with 0 and 2 selected, kept
      // becomes A C; after the list swap below, kept holds the leftovers, B among them, and frees
      // them at the end of the block. An empty selection therefore empties the list.
      kept[k].swap(ctx.images[ctx.selection[k]]);
      kept_names[k].swap(ctx.names[ctx.selection[k]]);
    }
    ctx.images.swap(kept);
    ctx.names.swap(kept_names);
  }
  ctx.interp.images_changed = true;
  complete_images_left(ctx);
  return command_result::next_item;
}

command_result run_remove(command_context &ctx) {
  ctx.interp.print_message(ctx.images, "Remove image%s", ctx.selection_display.c_str());
  KovoList<float> old_images;
  KovoList<char> old_names;
  if (ctx.is_plus) {
    // The copies are full ones, taken before the removal, so they do not depend on buffers that
    // erase_images releases.
    old_images.assign(ctx.images, false);
    old_names.assign(ctx.names, false);
  }
  const unsigned int n = selected_count(ctx);
  // The test for n matters because n - 1 would wrap to the largest unsigned value on an empty
  // selection.
  if (n) loop::erase_images(ctx.interp, ctx.images, ctx.names, ctx.selection, 0, n - 1);
  if (ctx.is_plus) {
    // The complete original list goes back in front of the survivors: removing image 1 of A B C
    // with '+' gives A B C A C.
    move_records(old_images, ctx.images, 0);
    move_records(old_names, ctx.names, 0);
  }
  ctx.interp.images_changed = true;
  complete_images_left(ctx);
  return command_result::next_item;
}

// ---- move ----

// The position of `move`, checked against the number of images; raises the
// command's errors.
unsigned int move_position(command_context &ctx, const std::string &argument) {
  const unsigned int count = ctx.images.size;
  float value = 0;
  bool is_percent = false;
  if (!argument_forms::read_number_or_percent(argument, value, is_percent)) ctx.argument_error(argument.c_str());
  // Both forms round to the nearest integer, halves upwards. A percentage is taken of the number
  // of images: 50% of 4 images gives position 2.
  const float rounded = is_percent ? std::floor(value * 0.01f * (float)count + 0.5f) : std::floor(value + 0.5f);
  int written = 0;
  if (!to_int32(rounded, written)) ctx.argument_error(argument.c_str());
  // A negative position counts from the end: with 4 images, -1 becomes 3. The sum is made in long
  // long, because adding an int to an unsigned count would wrap instead of going below zero.
  const long long position = written < 0 ? (long long)written + count : (long long)written;
  // A position equal to count is accepted and puts the images behind the last one.
  if (position < 0 || position > (long long)count)
    ctx.error("Command 'move': Invalid position '%d' (not in range -%u...%u).", written, count, count - 1);
  return (unsigned int)position;
}

command_result run_move(command_context &ctx) {
  const std::string argument = ctx.fetch_argument(false);
  const unsigned int position = move_position(ctx, argument);
  ctx.interp.print_message(ctx.images, "Move image%s to position %d.", ctx.selection_display.c_str(),
                           (int)position);
  KovoList<float> old_images;
  KovoList<char> old_names;
  if (ctx.is_plus) {  // views stay views
    old_images = KovoList<float>(ctx.images);
    old_names = KovoList<char>(ctx.names);
  }
  // The selected images leave empty places behind, then go in at the
  // position, counted in the list that still holds those places.
  const unsigned int n = selected_count(ctx);
  KovoList<float> moved(n);
  KovoList<char> moved_names(n);
  Kovo<unsigned int> places;
  if (n) places.assign(1, n, 1, 1);
  for (unsigned int k = 0; k < n; ++k) {
    const unsigned int index = ctx.selection[k];
    if (ctx.is_plus) ctx.images[index].move_to(moved[k]);
    else moved[k].swap(ctx.images[index]);
    moved_names[k].swap(ctx.names[index]);
    // Gives the index that the emptied place will have once n records are inserted at position:
    // places before it keep their index, the others shift by n. Moving 0 and 3 of A B C D to
    // position 2 gives places 0 and 5; the list passes through _ B A D C _ and ends as B A D C.
    places[k] = index < position ? index : index + n;
  }
  // Insertion has to come before the removal, since both position and places are counted with the
  // emptied records still in the list.
  move_records(moved, ctx.images, position);
  move_records(moved_names, ctx.names, position);
  if (n) loop::erase_images(ctx.interp, ctx.images, ctx.names, places, 0, n - 1);
  if (ctx.is_plus) {
    // The original list, put back in front below, keeps its views. A view in the rearranged part
    // therefore needs a buffer of its own, or two images of the list would share the same memory.
    for (Kovo<float> &img : ctx.images)
      if (img.is_shared) {
        Kovo<float> copy(img, false);
        img.swap(copy);
      }
    move_records(old_images, ctx.images, 0);
    move_records(old_names, ctx.names, 0);
  }
  ctx.interp.images_changed = true;
  return command_result::next_item;
}

// ---- reverse ----

command_result run_reverse(command_context &ctx) {
  ctx.interp.print_message(ctx.images, "Reverse positions of image%s.", ctx.selection_display.c_str());
  const unsigned int n = selected_count(ctx);
  if (ctx.is_plus) {
    // Counts down with an unsigned index: the test is made before the decrement, so the loop ends
    // at 0, and an empty selection does nothing. The copies are added last one first, and since
    // they go to the end, the selected indices stay valid.
    for (unsigned int k = n; k-- > 0;) {
      const unsigned int index = ctx.selection[k];
      ctx.images.insert(ctx.images[index]);
      ctx.names.insert(ctx.names[index]);
    }
  } else {
    // Exchanges mirrored pairs of the selection; the middle one of an odd count stays, and so do
    // unselected images. For A B C D with 0, 1 and 3 selected, only 0 and 3 change places, giving
    // D B C A.
    for (unsigned int k = 0; k < n / 2; ++k) {
      const unsigned int a = ctx.selection[k], b = ctx.selection[n - 1 - k];
      ctx.images[a].swap(ctx.images[b]);
      ctx.names[a].swap(ctx.names[b]);
    }
  }
  ctx.interp.images_changed = true;
  return command_result::next_item;
}

// ---- name, named ----

command_result run_name(command_context &ctx) {
  const std::string argument = ctx.fetch_argument(false);
  const unsigned int n = selected_count(ctx);
  std::vector<std::string> pieces;
  // Commas separate names only when at least two images are selected. For a single image the whole
  // argument is its name, commas included.
  if (n >= 2) pieces = cut_at_commas(argument);
  else {
    pieces.push_back(argument);
    restore_controls(pieces.back());
  }
  ctx.interp.print_message(ctx.images, "Set name%s of image%s to '%s'.", n > 1 ? "s" : "",
                           ctx.selection_display.c_str(), clip_text(argument.c_str()).c_str());
  for (unsigned int k = 0; k < n; ++k) {
    Kovo<char> &name = ctx.names[ctx.selection[k]];
    name.assign();
    // Names are reused in turn when there are fewer of them than images: "a,b" on three images
    // gives a, b, a. Names beyond the number of images are ignored.
    loop::make_text(pieces[k % pieces.size()]).move_to(name);
  }
  return command_result::next_item;
}

bool same_name(const char *a, const char *b, bool ignore_case) {
  if (!ignore_case) return !std::strcmp(a, b);
  for (;; ++a, ++b) {
    char x = *a, y = *b;
    // Only the letters A to Z are folded, whatever the locale; other bytes, such as those of
    // accented letters, must be equal.
    if (x >= 'A' && x <= 'Z') x = (char)(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = (char)(y - 'A' + 'a');
    if (x != y) return false;
    // Both characters are equal at this point, so testing one of them is enough to detect the end
    // of both names.
    if (!x) return true;
  }
}

// The names searched by `named`: the non-empty pieces, and one empty name
// when the list has an empty piece.
std::vector<std::string> searched_names(const std::string &text) {
  std::vector<std::string> res;
  // Without this exit an empty argument could be taken for one empty name. As it is, it searches
  // for nothing and named reports no index.
  if (text.empty()) return res;
  bool has_empty = false;
  for (std::string &piece : cut_at_commas(text)) {
    if (piece.empty()) has_empty = true;
    else res.push_back(piece);
  }
  if (has_empty) res.push_back(std::string());
  return res;
}

// Writes the indices of the matching selected images to the status as a comma-separated list, and
// changes no image. When nothing matches, the status becomes empty.
command_result run_named(command_context &ctx) {
  const std::string argument = ctx.fetch_argument(false);
  // A mode and a comma before the names.
  static const form mode_forms[] = { { "%u%c", 2, 0, ',' } };
  unsigned int mode = 0;
  void *const targets[] = { &mode };
  // A number above 5 is not a mode: "7,a" is then searched as the two names 7 and a. The reset on
  // the next line is needed because match_form has already stored the 7.
  const bool has_mode = match_form(argument.c_str(), mode_forms, targets) >= 0 && mode <= 5;
  if (!has_mode) mode = 0;
  const std::string list_text = has_mode ? argument.substr(2) : argument;
  const std::vector<std::string> searched = searched_names(list_text);
  // The six modes are three choices repeated: 0 to 2 respect case, 3 to 5 ignore it. Mode 5, for
  // instance, gives 5 % 3 = 2, the highest index, with case ignored.
  const unsigned int which = mode % 3;
  const bool ignore_case = mode >= 3, several = searched.size() > 1;
  static const char *const what[] = { "all image ind", "lowest image ind", "highest image ind" };
  ctx.interp.print_message(ctx.images, "Get %s%s with name%s '%s' for image%s (case-%s).", what[which],
                           which == 0 || several ? "ices" : "ex", several ? "s" : "",
                           clip_text(list_text.c_str()).c_str(), ctx.selection_display.c_str(),
                           ignore_case ? "insensitive" : "sensitive");
  const unsigned int n = selected_count(ctx);
  std::vector<bool> flagged(n, false);
  auto matches = [&](unsigned int k, const std::string &searched_name) {
    const Kovo<char> &name = ctx.names[ctx.selection[k]];
    // A record without a buffer counts as the empty name, which keeps a null pointer out of the
    // comparison.
    return same_name(name.data ? name.data : "", searched_name.c_str(), ignore_case);
  };
  if (which == 0) {
    for (unsigned int k = 0; k < n; ++k)
      for (const std::string &s : searched)
        if (matches(k, s)) flagged[k] = true;
  } else {
    // Here each searched name flags at most one image, its first match in the direction of the
    // scan. Several names can thus give several indices even in the lowest and highest modes.
    for (const std::string &s : searched)
      for (unsigned int j = 0; j < n; ++j) {
        const unsigned int k = which == 1 ? j : n - 1 - j;
        if (matches(k, s)) {
          flagged[k] = true;
          break;
        }
      }
  }
  std::string status;
  // The flags put the indices in selection order and list an image once even if two names match
  // it. The number written is the index in the image list, not the rank in the selection.
  for (unsigned int k = 0; k < n; ++k)
    if (flagged[k]) {
      if (!status.empty()) status += ',';
      status += std::to_string(ctx.selection[k]);
    }
  set_status(ctx.interp, status);
  return command_result::next_item;
}

// ---- append ----

// An alignment that is not a finite number is refused.
void check_alignment(command_context &ctx, const std::string &argument, float alignment) {
  if (!std::isfinite(alignment)) ctx.argument_error(argument.c_str());
}

void append_along_axis(command_context &ctx, char axis, float alignment) {
  ctx.interp.print_message(ctx.images, "Append image%s along the '%c'-axis, with alignment %g.",
                           ctx.selection_display.c_str(), axis, (double)alignment);
  const unsigned int n = selected_count(ctx);
  if (!n) return;
  // Holds views of the selected images, not copies, and skips empty ones, so only the joined
  // result needs new memory for pixels.
  KovoList<float> parts;
  for (unsigned int k = 0; k < n; ++k) {
    const Kovo<float> &img = ctx.images[ctx.selection[k]];
    if (!img.is_empty()) parts.insert(img, ~0U, true);
  }
  const unsigned int first = ctx.selection[0];
  if (ctx.is_plus) {
    Kovo<float> joined = parts.get_append(axis, alignment);
    append_result(ctx, joined, first);
    return;
  }
  // A single image has nothing to be joined to and stays unchanged, whereas the '+' form above
  // still appends a result for it.
  if (n < 2) return;
  Kovo<float> joined = parts.get_append(axis, alignment);
  // The views point into the buffers of the selected images, so they are dropped before the first
  // of those images is replaced.
  parts.assign();
  // The first image takes the result before the others go: a shared view
  // that cannot take it fails with the list unchanged.
  joined.move_to(ctx.images[first]);
  // Starts at rank 1 of the selection because rank 0 now holds the result.
  loop::erase_images(ctx.interp, ctx.images, ctx.names, ctx.selection, 1, n - 1);
}

void append_reference(command_context &ctx, unsigned int reference, char axis, float alignment) {
  ctx.interp.print_message(ctx.images, "Append image [%u] to image%s, along the '%c'-axis, with alignment %g.",
                           reference, ctx.selection_display.c_str(), axis, (double)alignment);
  const unsigned int n = selected_count(ctx);
  // A selected reference is rewritten by the loop, so the operand has to be a real copy in that
  // case. With 0 and 1 selected and 0 as reference, image 0 is doubled first, and image 1 must
  // still receive the original image 0.
  bool is_selected = false;
  for (unsigned int k = 0; k < n; ++k) is_selected |= ctx.selection[k] == reference;
  // Appended images never move the reference's buffer: a view stays valid.
  const Kovo<float> operand(ctx.images[reference], !is_selected);
  for (unsigned int k = 0; k < n; ++k) {
    const unsigned int index = ctx.selection[k];
    if (!ctx.is_plus) {
      ctx.images[index].append(operand, axis, alignment);
      continue;
    }
    // The temporary list only views its two images; get_append builds the joined image from them,
    // and the source stays unchanged.
    Kovo<float> joined = KovoList<float>(ctx.images[index], operand, true).get_append(axis, alignment);
    append_result(ctx, joined, index);
  }
}

command_result run_append(command_context &ctx) {
  const std::string argument = ctx.fetch_argument(true);
  const char *const text = argument.c_str();
  // axis[,alignment], or [image],axis[,alignment].
  static const form axis_forms[] = { { "%c%c", 1, 0 }, { "%c,%f%c", 2, 0 } };
  static const form reference_forms[] = {
    { "[%255[a-zA-Z0-9_.%+-]%c,%c%c", 3, ']' },
    { "[%255[a-zA-Z0-9_.%+-]%c,%c,%f%c", 4, ']' },
  };
  char axis = 0;
  float alignment = 0;
  void *const axis_targets[] = { &axis, &alignment };
  if (match_form(text, axis_forms, axis_targets) >= 0) {
    if (!is_axis(axis)) ctx.argument_error(text);
    check_alignment(ctx, argument, alignment);
    append_along_axis(ctx, axis, alignment);
    ctx.interp.images_changed = true;
    return command_result::next_item;
  }
  char selection_text[256] = { 0 };
  // Reset because the failed match of the axis forms may have stored a number here, which would
  // otherwise replace the default of 0 when the reference form gives no alignment.
  alignment = 0;
  void *const reference_targets[] = { selection_text, &axis, &alignment };
  if (match_form(text, reference_forms, reference_targets) < 0 || !is_axis(axis)) ctx.argument_error(text);
  check_alignment(ctx, argument, alignment);
  const Kovo<unsigned int> reference =
    ctx.interp.parse_selection(selection_text, ctx.images.size, ctx.names, "append", true);
  // A selection text can name several images or none, but the operand must be exactly one.
  if (!reference.data || reference.size() != 1) ctx.argument_error(text);
  append_reference(ctx, reference[0], axis, alignment);
  ctx.interp.images_changed = true;
  return command_result::next_item;
}

// ---- split ----

enum class split_form { axes_count, value_sequence, one_column };

// Filled by read_axes_count or read_value_sequence. Left with its defaults it asks for constant
// one-column vectors, which is what run_split does when the argument fits neither form.
struct split_request {
  split_form form = split_form::one_column;
  std::string axes;    // axis letters (empty: the whole buffer as one column)
  int count = -1;      // axes_count: > 0 parts, -1 one pixel, < -1 blocks, 0 constant runs
  Kovo<float> values;  // value_sequence
  bool keep_values = false;
};

// The axes-and-count form; false when the argument has not its shape.
bool read_axes_count(command_context &ctx, const std::string &argument, split_request &request) {
  static const form forms[] = { { "%255[xyzc],%f%c", 2, 0 }, { "%255[xyzc]%c", 1, 0 } };
  char axes[256] = { 0 };
  float count = 0;
  void *const targets[] = { axes, &count };
  const int matched = match_form(argument.c_str(), forms, targets);
  if (matched < 0) return false;
  // Index 1 is the form without a count, which means one-pixel slices. A given count is rounded to
  // the nearest integer, so "x,2.5" asks for 3 parts; one that does not fit an int is an argument
  // error.
  if (matched == 1) request.count = -1;
  else if (!to_int32(std::floor((double)count + 0.5), request.count)) ctx.argument_error(argument.c_str());
  request.form = split_form::axes_count;
  request.axes = axes;
  return true;
}

// The value-sequence form ("+," or "-," first); false when the argument has
// not its shape. Returns the value text in `value_text`.
bool read_value_sequence(command_context &ctx, const std::string &argument, split_request &request,
                         std::string &value_text) {
  // Both a sign and a comma are required, so a plain number such as "-1" is not taken for a value
  // sequence and remains unconsumed.
  if (argument.size() < 2 || (argument[0] != '+' && argument[0] != '-') || argument[1] != ',') return false;
  const std::string rest = argument.substr(2);
  // Axes and a comma before the values.
  static const form axes_forms[] = { { "%255[xyzc]%c", 2, 0, ',' } };
  char axes[256] = { 0 };
  void *const targets[] = { axes };
  // Axes are optional before the values. For "+,xy,1,2" the rest is "xy,1,2": the axes are "xy",
  // and skipping them with their comma leaves "1,2". Without axes the whole rest is the value
  // text.
  if (match_form(rest.c_str(), axes_forms, targets) >= 0) {
    request.axes = axes;
    value_text = rest.substr(request.axes.size() + 1);
  } else
    value_text = rest;
  if (value_text.empty()) ctx.argument_error(argument.c_str());
  request.form = split_form::value_sequence;
  request.keep_values = argument[0] == '+';
  // One value more than there are commas: "1,2" gives a row of width 2. The commas are counted in
  // the text itself, before any expression in it is evaluated.
  const unsigned int width = 1 + (unsigned int)std::count(value_text.begin(), value_text.end(), ',');
  request.values.assign(width, 1, 1, 1);
  request.values.fill_from_expression(value_text.c_str(), 1, &ctx.images, &ctx.images, "fill");
  return true;
}

void log_split(command_context &ctx, const split_request &request, const std::string &value_text) {
  vamo &interp = ctx.interp;
  const char *const shown = ctx.selection_display.c_str(), *const axes = request.axes.c_str();
  // Completes "ax%cs" in the messages as "axis" for one letter and "axes" for several.
  const char letter = request.axes.size() == 1 ? 'i' : 'e';
  switch (request.form) {
  case split_form::axes_count:
    // The sign of the count tells the kind of split, and a block size is shown without its minus
    // sign. The conversion to double comes before the negation, because the opposite of the
    // smallest int does not fit an int.
    if (request.count > 0)
      interp.print_message(ctx.images, "Split image%s along the '%s'-ax%cs, into %g parts.", shown, axes, letter,
                           (double)request.count);
    else if (request.count == -1)
      interp.print_message(ctx.images, "Split image%s along the '%s'-ax%cs.", shown, axes, letter);
    else if (request.count < -1)
      interp.print_message(ctx.images, "Split image%s along the '%s'-ax%cs, into blocs of %g pixels.", shown,
                           axes, letter, -(double)request.count);
    else
      interp.print_message(ctx.images, "Split image%s along the '%s'-ax%cs, according to constant values.",
                           shown, axes, letter);
    break;
  case split_form::value_sequence: {
    const char *const mode = request.keep_values ? "keep" : "discard";
    const std::string sequence = clip_text(value_text.c_str());
    if (request.axes.empty())
      interp.print_message(ctx.images, "Split image%s in '%s' mode, according to value sequence '%s'.", shown,
                           mode, sequence.c_str());
    else
      interp.print_message(ctx.images, "Split image%s in '%s' mode along '%s'-ax%cs, according to value "
                           "sequence '%s'.", shown, mode, axes, letter, sequence.c_str());
    break;
  }
  case split_form::one_column:
    interp.print_message(ctx.images, "Split image%s as constant one-column vectors.", shown);
    break;
  }
}

// The parts of one image.
KovoList<float> split_parts(const Kovo<float> &img, const split_request &request) {
  KovoList<float> parts;
  // An empty image has no parts, so without '+' the caller removes it from the list.
  if (img.is_empty()) return parts;
  if (request.form == split_form::one_column) return img.get_split((char)0, 0);
  if (request.axes.empty()) return img.get_split(request.values, (char)0, request.keep_values);
  // Starts from one view of the whole image and splits the current parts again for each axis
  // letter. A 4x2 image with axes "xy" and count 2 becomes two 2x2 parts and then four 2x1 parts.
  parts.insert(img, ~0U, true);
  for (const char axis : request.axes) {
    KovoList<float> next;
    for (Kovo<float> &part : parts) {
      KovoList<float> pieces = request.form == split_form::axes_count
                                 ? part.get_split(axis, request.count)
                                 : part.get_split(request.values, axis, request.keep_values);
      // Adding at the end keeps the pieces of one part together and in the order of the parts, so
      // the first axis varies slowest in the result.
      move_records(pieces, next, next.size);
    }
    parts.swap(next);
  }
  return parts;
}

// Puts the parts of the image at `index` in place of it (in '+' mode after
// the list); returns the number of images now in its place.
unsigned int place_parts(command_context &ctx, unsigned int index, KovoList<float> &parts) {
  const unsigned int count = parts.size;
  KovoList<char> part_names(count);
  for (unsigned int k = 0; k < count; ++k)
    get_mark_copy_name(ctx.names[index]).move_to(part_names[k]);
  // Returns 1 in this mode because the source keeps its place and the parts go behind the whole
  // list, so no later index shifts.
  if (ctx.is_plus) {
    move_records(parts, ctx.images, ctx.images.size);
    move_records(part_names, ctx.names, ctx.names.size);
    return 1;
  }
  // The first part takes over the original name in place of the marked copy name. This must happen
  // before the name record is removed below.
  if (count) part_names[0].swap(ctx.names[index]);
  ctx.images.remove(index);
  ctx.names.remove(index);
  move_records(parts, ctx.images, index);
  move_records(part_names, ctx.names, index);
  return count;
}

command_result run_split(command_context &ctx) {
  const std::string argument = ctx.peek_argument(false);
  split_request request;
  std::string value_text;
  // Both readers are tried on a peeked argument, and it is consumed only if one accepts it.
  // Otherwise it stays as the next item and the default form of the request applies.
  if (read_axes_count(ctx, argument, request) || read_value_sequence(ctx, argument, request, value_text))
    ctx.consume_argument();
  log_split(ctx, request, value_text);
  ctx.interp.images_changed = true;
  const unsigned int n = selected_count(ctx);
  // Sum of the shifts caused by earlier splits, since the selection holds the indices from before
  // the command. With 0 and 2 selected, splitting image 0 into 3 parts makes the offset 2, and the
  // old image 2 is found at index 4. It can become negative when empty images are removed.
  long long offset = 0;
  for (unsigned int k = 0; k < n; ++k) {
    const unsigned int index = (unsigned int)(ctx.selection[k] + offset);
    KovoList<float> parts = split_parts(ctx.images[index], request);
    if (ctx.is_plus && ctx.images[index].is_empty()) continue;
    offset += (long long)place_parts(ctx, index, parts) - 1;
  }
  return command_result::next_item;
}

// ---- unroll, permute ----

command_result run_unroll(command_context &ctx) {
  const std::string &argument = ctx.peek_argument(false);
  char axis = 'y';
  // Only a single axis letter is consumed; with anything else the y-axis is used and the argument
  // is left for the next item.
  if (argument.size() == 1 && is_axis(argument[0])) {
    axis = argument[0];
    ctx.consume_argument();
  }
  ctx.interp.print_message(ctx.images, "Unroll image%s along the '%c'-axis.", ctx.selection_display.c_str(), axis);
  // Set before the loop, because an error on a later image can end the command after earlier ones
  // have already been changed.
  ctx.interp.images_changed = true;
  const unsigned int n = selected_count(ctx);
  for (unsigned int k = 0; k < n; ++k) {
    const unsigned int index = ctx.selection[k];
    const std::size_t count = ctx.images[index].is_empty() ? 0 : ctx.images[index].size();
    // The whole count has to fit one 32-bit dimension. An image of 65536x65536 values has 2^32 of
    // them, one more than the limit, and is refused before its sizes are touched.
    if (count > 0xFFFFFFFFULL)
      ctx.error("Command 'unroll': Image [%u] has too many values (%llu) to be unrolled along the '%c'-axis.",
                index, (unsigned long long)count, axis);
    Kovo<float> copy;
    if (ctx.is_plus) copy.assign(ctx.images[index], false);
    Kovo<float> &img = ctx.is_plus ? copy : ctx.images[index];
    if (count) {
      const unsigned int N = (unsigned int)count;
      // Only the sizes are rewritten; the buffer and the order of its values stay. Their product
      // must remain equal to the number of values: a 2x3 image with one channel becomes 1x6 along
      // y. An empty image skips this and keeps its sizes.
      img.width = axis == 'x' ? N : 1;
      img.height = axis == 'y' ? N : 1;
      img.depth = axis == 'z' ? N : 1;
      img.spectrum = axis == 'c' ? N : 1;
    }
    if (ctx.is_plus) append_result(ctx, copy, index);
  }
  return command_result::next_item;
}

command_result run_permute(command_context &ctx) {
  const std::string argument = ctx.fetch_argument(false);
  ctx.interp.print_message(ctx.images, "Permute axes of image%s, with permutation '%s'.",
                           ctx.selection_display.c_str(), clip_text(argument.c_str()).c_str());
  // Set ahead of the loop as in run_unroll: a failure part-way leaves the images already permuted
  // marked as changed.
  ctx.interp.images_changed = true;
  const unsigned int n = selected_count(ctx);
  for (unsigned int k = 0; k < n; ++k) {
    const unsigned int index = ctx.selection[k];
    if (!ctx.is_plus) {
      ctx.images[index].permute_axes(argument.c_str());
      continue;
    }
    Kovo<float> permuted = ctx.images[index].get_permute_axes(argument.c_str());
    append_result(ctx, permuted, index);
  }
  return command_result::next_item;
}

// Each name is bound to its handler here, so a new command of this kind needs a row in the table
// as well as a function.
const command_entry list_entries[] = {
  { "keep", run_keep },     { "remove", run_remove }, { "move", run_move },     { "reverse", run_reverse },
  { "name", run_name },     { "named", run_named },   { "append", run_append }, { "split", run_split },
  { "unroll", run_unroll }, { "permute", run_permute },
};

// Must stay below the table, which has to be initialized before the registrar reads it.
const command_registrar list_registrar(list_entries);

} // namespace
} // namespace vamo_lang
