// Calls of custom commands: the argument list, the expansion of the body's
// argument references, lending the selected images to the nested run (also
// used by local blocks) and putting them back, the local variables of the
// call and the errors on the way.
#include "interpreter/loop_internal.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <optional>
#include <vector>

namespace vamo_lang {
namespace loop {

// ---- Lending images to a nested run ----

bool is_in_use(const Kovo<float> &slot) { return (slot.width || slot.height) && !slot.spectrum; }

// Overwrites the geometry of an emptied slot with the address of the buffer it lent. Width takes
// the low 32 bits and height the high 32 bits, so address 0x00007f1234567890 gives width
// 0x34567890 and height 0x7f12. A spectrum of 0 beside a nonzero width or height is what
// is_in_use() tests for. A null address gives a plain empty slot, not a mark.
void mark_in_use(Kovo<float> &slot, const float *lent) {
  const std::uint64_t identity = (std::uint64_t)(std::uintptr_t)lent;
  // The pointer is dropped without freeing anything, so the buffer must already have been moved
  // out of the slot by the caller.
  slot.data = nullptr;
  slot.is_shared = false;
  slot.width = (unsigned int)identity;
  slot.height = (unsigned int)(identity >> 32);
  slot.depth = slot.spectrum = 0;
}

// Joins the two halves written by mark_in_use() back into the address. The result has a meaning
// just for a slot on which is_in_use() holds; for a normal image it would mix two real dimensions.
const float *lent_buffer(const Kovo<float> &slot) {
  return (const float *)(std::uintptr_t)(((std::uint64_t)slot.height << 32) | (std::uint64_t)slot.width);
}

namespace {


// The selection display text without its plural 's'.
std::string selection_without_plural(const command_context &ctx) {
  // format_selection() yields a text that may start with the plural 's' meant to follow the word
  // "image". The caller's message already reads "Invalid selection", so that letter is skipped
  // here.
  Kovo<char> display;
  vamo::format_selection(ctx.selection, ctx.names, 1, display);
  const char *text = display.data ? display.data : "";
  if (*text == 's') ++text;
  return text;
}

// Puts a lent image back into its slot: by value into a view when the sizes
// match, in place of the slot otherwise.
void put_back(Kovo<float> &slot, Kovo<float> &image) {
  // A view must keep pointing at the memory it shares, so an image of identical geometry is copied
  // into that memory. The four dimensions are compared one by one because an equal total size can
  // hide another shape, such as 4x2 against 2x4.
  if (slot.is_shared && slot.data && slot.size() == image.size() && slot.width == image.width &&
      slot.height == image.height && slot.depth == image.depth && slot.spectrum == image.spectrum) {
    std::memcpy(slot.data, image.data, sizeof(float) * image.size());
    image.assign();
    return;
  }
  // The geometry has changed, so the slot can no longer stay a view. Detaching it first makes the
  // slot an ordinary image that takes over the returned buffer, and leaves the memory it was
  // viewing untouched.
  if (slot.is_shared) {
    slot.data = nullptr;
    slot.is_shared = false;
  }
  slot.assign(); // an in-use mark holds no buffer
  image.move_to(slot);
}

} // namespace

// Fills sub_images and sub_names with one entry per selected index, in selection order, which is
// the pairing return_images() relies on later. With '+' the run gets copies; otherwise the buffers
// themselves move out and their slots are marked. On an error the sub lists end up empty and the
// slots already lent are restored.
void lend_images(command_context &ctx, const char *command, KovoList<float> &sub_images,
                 KovoList<char> &sub_names, bool mark_names) {
  // A selection without data counts as zero images: the nested run then starts on empty lists and
  // no slot is touched. Indices are checked before the first one is used, so a bad index raises
  // the error while the image list is still intact.
  const Kovo<unsigned int> &selection = ctx.selection;
  const unsigned int count = selection.data ? (unsigned int)selection.size() : 0;
  // A selection made for other things than images (scopes, windows,
  // insertion positions) may name no image.
  for (unsigned int k = 0; k < count; ++k)
    if (selection[k] >= ctx.images.size)
      ctx.interp.throw_error(true, ctx.images, nullptr, command,
                             "Command '%s': Invalid selection [%s] (contains index '%u', not in "
                             "range -%u...%u).",
                             command, ctx.selection_text.c_str(), selection[k], ctx.images.size,
                             ctx.images.size ? ctx.images.size - 1 : 0);
  sub_images.assign(count);
  sub_names.assign(count);
  for (unsigned int k = 0; k < count; ++k) {
    const unsigned int i = selection[k];
    // The name is copied, not moved, so the slot keeps its name in the caller's list while the
    // image is away.
    sub_names[k] = ctx.names[i];
    if (mark_names && ctx.is_plus) mark_copy_name(sub_names[k]);
  }
  if (ctx.is_plus) {
    // The copies leave the original slots unmarked, so other runs can still use them, and no claim
    // has to be taken.
    for (unsigned int k = 0; k < count; ++k) Kovo<float>(ctx.images[selection[k]], false).move_to(sub_images[k]);
    return;
  }
  unsigned int failed = ~0U;
  {
    // Testing a slot and marking it must be one step under the lock. Otherwise two threads could
    // both find the same slot free and both move its buffer out. The lock ends with this block, so
    // the error for a failed claim is raised after its release.
    kovo::mutex_guard lock(kovo::kovo_lock::image_claims);
    for (unsigned int k = 0; k < count && failed == ~0U; ++k) {
      Kovo<float> &slot = ctx.images[selection[k]];
      if (is_in_use(slot)) {
        failed = k;
        break;
      }
      if (slot.is_shared) {
        // A view does not own its memory and cannot give it away, so the run works on a copy. The
        // slot stays a view without a mark, and put_back() later writes the result into the shared
        // memory if the size still fits.
        Kovo<float>(slot, false).move_to(sub_images[k]);
        continue;
      }
      slot.move_to(sub_images[k]);
      // The mark is made from the address in its new place, after the move: at this point the slot
      // itself has nothing left that identifies the buffer.
      mark_in_use(slot, sub_images[k].data);
    }
    if (failed != ~0U)
      // Give back what was lent before the failing index.
      for (unsigned int k = 0; k < failed; ++k) {
        Kovo<float> &slot = ctx.images[selection[k]];
        // Slots that were copied because they are views carry no mark and still hold their pixels,
        // so they need no restoring.
        if (is_in_use(slot)) put_back(slot, sub_images[k]);
      }
  }
  if (failed != ~0U) {
    sub_images.assign();
    sub_names.assign();
    ctx.interp.throw_error(true, ctx.images, nullptr, command,
                           "Command '%s': Invalid selection%s (image [%u] is already used in "
                           "another thread).",
                           command, selection_without_plural(ctx).c_str(), selection[failed]);
  }
}

// Counterpart of lend_images(), to be called with the same selection and is_plus. With '+' the
// results are appended to the caller's lists; otherwise they go back to the selected slots, and a
// different number of results shrinks or grows the list. mark_names has an effect in the '+' case
// alone. Both sub lists are emptied on the way out.
void return_images(command_context &ctx, KovoList<float> &sub_images, KovoList<char> &sub_names,
                   bool mark_names) {
  KovoList<float> &images = ctx.images;
  KovoList<char> &names = ctx.names;
  if (ctx.is_plus) {
    if (mark_names)
      for (Kovo<char> &name : sub_names) mark_copy_name(name);
    while (sub_names.size < sub_images.size) sub_names.insert(make_text("[unnamed]"));
    // Names and images must stay parallel lists. The nested run may leave the two with different
    // lengths, so missing names are filled in and surplus ones cut before both are appended.
    if (sub_names.size > sub_images.size) sub_names.remove(sub_images.size, sub_names.size - 1);
    sub_images.move_to(images, ~0U);
    sub_names.move_to(names, ~0U);
    ctx.interp.images_changed = true;
    return;
  }
  const Kovo<unsigned int> &selection = ctx.selection;
  const unsigned int s = selection.data ? (unsigned int)selection.size() : 0;
  const unsigned int r = sub_images.size;
  // The first n results pair up with the first n selected slots. For a selection [1,4,6] and two
  // results, slots 1 and 4 are refilled and slot 6 is erased; with five results, three slots are
  // refilled and two images are inserted after slot 6.
  const unsigned int n = r < s ? r : s;
  for (unsigned int k = 0; k < n; ++k) {
    if (selection[k] >= images.size || selection[k] >= names.size) {
      // The slot went away meanwhile: the image is kept at the end.
      sub_images[k].move_to(images);
      if (k < sub_names.size) sub_names[k].move_to(names);
      else make_text("[unnamed]").move_to(names);
      continue;
    }
    put_back(images[selection[k]], sub_images[k]);
    Kovo<char> &name = names[selection[k]];
    name.assign();
    if (k < sub_names.size) sub_names[k].move_to(name);
    else make_text("[unnamed]").move_to(name);
  }
  // The removal comes after the refilling, since erasing a slot earlier would shift the indices
  // the selection still refers to.
  if (r < s) erase_images(ctx.interp, images, names, selection, n, s - 1);
  else if (r > s) {
    // The images added by the nested run follow the last selected image.
    KovoList<float> extra_images;
    KovoList<char> extra_names;
    for (unsigned int k = n; k < r; ++k) {
      sub_images[k].move_to(extra_images);
      if (k < sub_names.size) sub_names[k].move_to(extra_names);
      else make_text("[unnamed]").move_to(extra_names);
    }
    // The selection is ascending, so its last entry is the highest slot: [0,2] inserts at 3. An
    // empty selection appends at the end. Images and names use the same position so that they stay
    // aligned.
    const unsigned int position = s ? selection[s - 1] + 1 : images.size;
    extra_images.move_to(images, position);
    extra_names.move_to(names, position);
  }
  sub_images.assign();
  sub_names.assign();
}

// ---- Custom-command calls ----

namespace {

using kovo::is_name_char;
bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Reads an integer at p as the "%d" conversion does: white space, an
// optional sign, decimal digits (saturated to int). Returns the number of
// bytes read, 0 when there is no number.
std::size_t read_integer(const char *p, int &value) {
  std::size_t l = 0;
  while (p[l] == ' ' || (p[l] >= '\t' && p[l] <= '\r')) ++l;
  const bool negative = p[l] == '-';
  if (p[l] == '-' || p[l] == '+') ++l;
  if (!is_digit(p[l])) return 0;
  long long v = 0;
  while (is_digit(p[l])) {
    // Further digits are consumed but no longer added once the value reaches 100000000000. That is
    // already far beyond int, so the clamping below still gives the right limit, and the 64-bit
    // value cannot overflow however long the number is.
    if (v < 100000000000LL) v = v * 10 + (p[l] - '0');
    ++l;
  }
  if (negative) v = -v;
  value = v > INT_MAX ? INT_MAX : v < INT_MIN ? INT_MIN : (int)v;
  return l;
}

// Length of a reference as the body reads it: its text rebuilt from the
// numbers read ("$%d" of k, "${%d=$%d}" of k and m, ...), so that a number
// written with leading zeros or a '+' sign leaves its surplus in the body.
std::size_t reference_length(const char *format, int k, int m = 0) {
  char buffer[64];
#if defined(__GNUC__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
#endif
  // Formats that use k alone simply ignore the extra m. For the text "$007" the number read is 7
  // and the rebuilt "$7" is 2 bytes long, so the caller skips "$0" and the characters "07" stay in
  // the body after the value of argument 7.
  const int n = std::snprintf(buffer, sizeof(buffer), format, k, m);
#if defined(__GNUC__)
#pragma GCC diagnostic pop
#endif
  return n > 0 ? (std::size_t)n : 0;
}

// A shown body or expansion: long texts shortened, debug markers removed.
std::string shown_text(const std::string &text) {
  // From 264 characters on, the text is cut to 128 + 5 + 130 = 263 characters. The cut comes
  // before the marker removal, so the shown text can be shorter still.
  std::string shown = text.size() >= 264 ? text.substr(0, 128) + "(...)" + text.substr(text.size() - 130)
                                         : text;
  std::string res;
  for (std::size_t k = 0; k < shown.size(); ++k) {
    // A character of code 1 opens a marker that runs up to the next space. The loop's own step
    // then passes that space as well, so the marker leaves no gap.
    if (shown[k] == 1) {
      while (k < shown.size() && shown[k] != ' ') ++k;
      continue;
    }
    res += shown[k];
  }
  return res;
}

// The arguments of one call. An entry without a value is an undefined argument, which differs from
// an empty text. count is the number of arguments as the body sees it and can grow during the
// expansion; entries is usually longer than count. used records whether the body referred to its
// arguments, which decides whether the argument item is consumed after the call.
struct call_arguments {
  std::vector<std::optional<std::string>> entries; // 0: the command name
  unsigned int count = 0;
  bool used = false;

  // Grows the table on demand, so asking for an index is enough to create it as undefined. Growing
  // moves the entries: a reference obtained earlier must not be used after a call with a larger
  // index.
  std::optional<std::string> &at(unsigned int k) {
    if (k >= entries.size()) entries.resize(2 * (std::size_t)k + 2);
    return entries[k];
  }
};

// Expansion of the argument references of a body.
class body_expander {
public:
  body_expander(command_context &ctx, const std::string &name, call_arguments &args,
                const std::string &argument_text)
      : ctx(ctx), name(name), args(args), argument_text(argument_text) {}

  // One pass from left to right. Inserted text goes straight to the output and is not scanned
  // again, so an argument containing "$2" stays as it is. When reference() returns 0, the '$' is
  // copied as an ordinary character and reading goes on just after it.
  std::string expand(const std::string &body) {
    std::string out;
    const char *const text = body.c_str();
    for (const char *p = text; *p;) {
      if (*p != '$') {
        out += *(p++);
        continue;
      }
      const std::size_t used = reference(p, out);
      if (used) p += used;
      else out += *(p++);
    }
    return out;
  }

private:
  command_context &ctx;
  const std::string &name;
  // The expansion changes these arguments: a default such as ${3=x} defines argument 3 for the
  // rest of the body and raises the count. With one given argument, "$# ${3=x} $#" becomes "1 x
  // 3".
  call_arguments &args;
  const std::string &argument_text;

  const char *plural() const { return args.count == 1 ? "" : "s"; }

  // Resolves k (negative from the end); false when not a defined argument.
  bool resolve(int k, unsigned int &index) {
    // With 3 arguments, -1 gives 3 and -3 gives 1, while -4 gives 0 and is refused: the command
    // name can be reached as 0 but not by counting back. The upper bound keeps at() from growing
    // the table for a huge number.
    const long long i = k < 0 ? (long long)k + args.count + 1 : k;
    if (i < 0 || (i == 0 && k != 0) || i > (long long)args.count + 1000000) return false;
    index = (unsigned int)i;
    return index == 0 || args.at(index).has_value();
  }

  [[noreturn]] void undefined(int k, bool braces) {
    ctx.interp.throw_error(true, ctx.images, nullptr, name.c_str(),
                           "Command '%s': Undefined argument '$%d', in expression '$%s%d%s' (for "
                           "%u argument%s specified).",
                           name.c_str(), k, braces ? "{" : "", k, braces ? "}" : "", args.count,
                           plural());
  }

  // An undefined argument adds nothing. References to a single argument check for this beforehand,
  // while the forms that list the arguments rely on it to show a gap as an empty text.
  void append_entry(std::string &out, unsigned int index) {
    if (index == 0) out += name;
    else if (const std::optional<std::string> &e = args.at(index); e.has_value()) out += *e;
  }

  // One reference at p ('$'); the number of bytes it used, or 0.
  std::size_t reference(const char *p, std::string &out) {
    // For the arguments "a,,c" this gives "a","","c" with the quotes: the undefined second one
    // keeps its place.
    if (p[1] == '"' && p[2] == '*' && p[3] == '"') {
      for (unsigned int k = 1; k <= args.count; ++k) {
        if (k > 1) out += ',';
        out += '"';
        append_entry(out, k);
        out += '"';
      }
      args.used = true;
      return 4;
    }
    if (p[1] == '#') {
      out += std::to_string(args.count);
      args.used = true;
      return 2;
    }
    if (p[1] == '*') {
      out += argument_text;
      args.used = true;
      return 2;
    }
    // Writes one assignment per argument, starting with the command name as number 0. In a command
    // named blur called with 5, the reference $=a becomes a0="blur" a1="5", with a space on both
    // sides of each assignment so that they split into separate items.
    if (p[1] == '=' && is_name_char(p[2]) && !is_digit(p[2])) {
      std::size_t l = 0;
      while (l < 255 && is_name_char(p[2 + l])) ++l;
      const std::string variable(p + 2, l);
      for (unsigned int k = 0; k <= args.count; ++k) {
        out += ' ' + variable + std::to_string(k) + "=\"";
        append_entry(out, k);
        out += "\" ";
      }
      args.used = true;
      return 2 + l;
    }
    if (p[1] == '[' && p[2] == ']') {
      // The selection is not an argument, so this form leaves args.used alone. A body that refers
      // to nothing else lets the item after the command run as an item of its own.
      const Kovo<unsigned int> &selection = ctx.selection;
      const std::size_t n = selection.data ? selection.size() : 0;
      for (std::size_t k = 0; k < n; ++k) {
        if (k) out += ',';
        out += std::to_string(selection[k]);
      }
      return 3;
    }
    int k = 0;
    if (read_integer(p + 1, k)) {
      unsigned int index = 0;
      if (!resolve(k, index)) undefined(k, false);
      // $0 is the command name and does not count as use of the arguments.
      if (k) args.used = true;
      append_entry(out, index);
      return reference_length("$%d", k);
    }
    if (p[1] == '{') return braces(p, out);
    return 0;
  }

  std::size_t braces(const char *p, std::string &out) {
    // The matching '}', nested braces counted.
    const char *q = p + 2;
    int level = 1;
    for (; *q; ++q) {
      if (*q == '{') ++level;
      else if (*q == '}' && !--level) break;
    }
    // Without a matching '}' the text is not a reference, and the '$' stays in the body.
    if (!*q) return 0;
    const std::string content(p + 2, q);
    const std::size_t used = (std::size_t)(q - p) + 1;
    const char *const c = content.c_str();
    int k = 0;
    const std::size_t l = read_integer(c, k);
    // The content is a plain number, as in ${2} or ${-1}; it behaves like $2 or $-1, but the
    // closing brace lets a digit or letter follow directly.
    if (l && !c[l]) {
      unsigned int index = 0;
      if (!resolve(k, index)) undefined(k, true);
      if (k) args.used = true;
      append_entry(out, index);
      return reference_length("${%d}", k);
    }
    if (l && k >= 1 && c[l] == '=') {
      const char *const rest = c + l + 1;
      // A default is stored when argument k is undefined; a given value wins. Either way the
      // entry's value is what goes into the output.
      std::optional<std::string> &entry = args.at((unsigned int)k);
      int m = 0;
      const std::size_t lm = rest[0] == '$' ? read_integer(rest + 1, m) : 0;
      std::size_t length = used;
      if (lm && !rest[1 + lm]) {
        length = reference_length("${%d=$%d}", k, m);
        // ${k=$m}
        if (!entry.has_value()) {
          unsigned int index = 0;
          if (!resolve(m, index) || index == 0)
            ctx.interp.throw_error(true, ctx.images, nullptr, name.c_str(),
                                   "Command '%s': Undefined argument '$%d', in expression "
                                   "'${%d=$%d}' (for %u argument%s specified).",
                                   name.c_str(), m, k, m, args.count, plural());
          const std::string copy = *args.at(index);
          // The entry is looked up again because resolve() may have grown the table and left the
          // earlier reference dangling. The value is copied first for the same reason.
          args.at((unsigned int)k) = copy;
          if ((unsigned int)k > args.count) args.count = (unsigned int)k;
        }
      } else if (rest[0] == '$' && rest[1] == '#' && !rest[2]) {
        // ${k=$#}
        length = reference_length("${%d=$#}", k);
        if (!entry.has_value()) {
          // The count is stored as it was before k raises it: with one given argument, ${3=$#}
          // stores "1" and the count then becomes 3.
          entry = std::to_string(args.count);
          if ((unsigned int)k > args.count) args.count = (unsigned int)k;
        }
      } else if (!entry.has_value()) {
        // ${k=text}
        entry = std::string(rest);
        if ((unsigned int)k > args.count) args.count = (unsigned int)k;
      }
      args.used = true;
      append_entry(out, (unsigned int)k);
      return length;
    }
    // ${selection}
    const char first = c[0];
    // A '-' followed by a letter or underscore is not taken as a selection, so such a text is left
    // in the body.
    if (is_digit(first) || first == '.' || first == ':' || first == '^' ||
        (first == '-' && !(is_name_char(c[1]) && !is_digit(c[1])))) {
      vamo &interp = ctx.interp;
      const int verbosity = interp.verbosity;
      const bool debug_mode = interp.debug_mode;
      // Parsing is an attempt that may fail without being an error of the command. Messages are
      // silenced and the status text is saved, so that a failure leaves no trace and the braces
      // stay in the body.
      Kovo<char> status(interp.status_text, false);
      interp.verbosity = 0;
      interp.debug_mode = false;
      Kovo<unsigned int> selection;
      bool parsed = true;
      KovoList<char> no_names;
      // A range that reaches past the given arguments names undefined ones,
      // whatever its bound: the first of them is reported below.
      unsigned int first_past = ~0U;
      try {
        // The size passed is count + 1 because index 0, the command name, is selectable too: with
        // 3 arguments the indices run from 0 to 3.
        selection = interp.parse_selection(c, args.count + 1, no_names, name.c_str(), false,
                                           &first_past);
      } catch (vamo_exception &) {
        parsed = false;
      }
      interp.verbosity = verbosity;
      interp.debug_mode = debug_mode;
      interp.status_text.assign();
      status.move_to(interp.status_text);
      if (!parsed) return 0;
      const std::size_t n = selection.data ? selection.size() : 0;
      // The additional turn at j == n handles first_past, after the selected indices have had
      // their own check. An undefined argument inside the range is therefore reported before one
      // beyond its end.
      for (std::size_t j = 0; j <= n; ++j) {
        const unsigned int index = j < n ? selection[j] : first_past;
        if (j == n && index == ~0U) break;
        if (index && (j == n || !args.at(index).has_value()))
          interp.throw_error(true, ctx.images, nullptr, name.c_str(),
                             "Command '%s': Undefined argument '$%d', in expression '${%s}'.",
                             name.c_str(), (int)std::min(index, (unsigned int)INT_MAX), content.c_str());
        if (j) out += ',';
        append_entry(out, index);
      }
      args.used = true;
      return used;
    }
    return 0;
  }
};

} // namespace

} // namespace loop

command_result call_custom_command(command_context &ctx) {
  using namespace loop;
  vamo &interp = ctx.interp;
  const std::string name = ctx.name;
  // The definition, copied under the tables' lock: the body may redefine
  // it, and threads of `parallel` may edit the tables meanwhile.
  Kovo<char> definition;
  bool takes_arguments = false;
  if (!interp.copy_command(name.c_str(), definition, takes_arguments)) return run_implicit_input(ctx);
  const std::string body(definition.data);
  definition.assign();
  if (interp.debug_mode)
    interp.print_debug(ctx.images, "Found custom command '%s: %s' (%s).", name.c_str(),
                       shown_text(body).c_str(),
                       takes_arguments ? "takes arguments" : "takes no arguments");

  // Arguments.
  call_arguments args;
  // Makes room for 64 entries at once, so the usual small argument numbers cause no further
  // growth.
  args.at(31);
  args.at(0) = name;
  std::string argument_text;
  if (takes_arguments) {
    // The argument is looked at without moving past it, since the body decides through its
    // references whether it belongs to this call. The copy must live until the nested run ends,
    // which receives a pointer to its text.
    argument_text = ctx.peek_argument(false);
    const char *p = argument_text.c_str();
    unsigned int k = 0;
    for (;;) {
      const char *const comma = std::strchr(p, ',');
      if (!comma) {
        if (*p) args.at(++k) = std::string(p);
        break;
      }
      ++k;
      // Nothing between two commas leaves the argument undefined but still counted: "a,,c" gives 3
      // arguments with the second undefined. A trailing comma adds none, so "a," gives 1.
      if (comma > p) args.at(k) = std::string(p, comma);
      p = comma + 1;
    }
    args.count = k;
    if (interp.debug_mode) {
      interp.print_debug(ctx.images, "Found %d given argument%s for command '%s'%s", (int)k,
                         k == 1 ? "" : "s", name.c_str(), k ? ":" : ".");
      for (unsigned int j = 1; j <= k; ++j) {
        if (args.at(j).has_value())
          interp.print_debug(ctx.images, "  $%d = '%s'", (int)j, args.at(j)->c_str());
        else
          interp.print_debug(ctx.images, "  $%d = (undefined)", (int)j);
      }
    }
  }

  // Expansion.
  body_expander expander(ctx, name, args, argument_text);
  // Expansion, splitting and the depth check come before the scope is pushed and the images are
  // lent, so an error in them has nothing to undo.
  std::string expanded = expander.expand(body);
  restore_controls(expanded, control_rule::outside_quotes_escapable);
  if (interp.debug_mode)
    interp.print_debug(ctx.images, "Expand command line for command '%s' to: '%s'.", name.c_str(),
                       shown_text(expanded).c_str());
  KovoList<char> items = interp.split_command_line(expanded.c_str());

  // Scope, local variables and the debug position.
  check_stack_depth(interp, ctx.images);
  Kovo<unsigned int> counts(vamo::variable_slots, 1, 1, 1, 0U);
  for (unsigned int s = 0; s < vamo::variable_slots; ++s) {
    optional_lock lock(kovo::kovo_lock::shared_variables, s >= vamo::first_shared_slot);
    // The sizes mark where the caller's variables end in their slots. The nested run gets them as
    // the limits of its local variables, and finish() removes what lies beyond them.
    counts[s] = interp.variable_names[s]->size;
  }
  const unsigned int debug_file = interp.debug_file, debug_line = interp.debug_line;
  const bool has_debug_info = interp.has_debug_info;
  interp.call_stack.insert(make_text(name));
  const unsigned int stack_size = interp.call_stack.size;

  KovoList<float> sub_images;
  KovoList<char> sub_names;
  bool is_noarg = false;
  bool lent = false;
  const int verbosity_before = interp.verbosity;
  // Shared by the normal and the failing path. It cuts the call's local variables, leaving the
  // global slots alone, then removes the scopes still open inside the call and last the call's
  // own, which stack_size includes. return_requested is cleared so that a return ends this command
  // and not its caller.
  auto finish = [&]() {
    // Local variables created by the call.
    for (unsigned int s = 0; s < vamo::first_global_slot; ++s) {
      KovoList<char> &names = *interp.variable_names[s];
      KovoList<char> &values = *interp.variable_values[s];
      if (names.size > counts[s]) names.remove(counts[s], names.size - 1);
      if (values.size > counts[s]) values.remove(counts[s], values.size - 1);
    }
    unwind_scopes(interp, stack_size);
    pop_scope(interp);
    interp.debug_file = debug_file;
    interp.debug_line = debug_line;
    interp.has_debug_info = has_debug_info;
    interp.return_requested = false;
  };
  try {
    lend_images(ctx, name.c_str(), sub_images, sub_names, false);
    // Set after lend_images() has succeeded. If lending itself fails, it has already restored the
    // slots, and giving back empty lists would erase the selected images.
    lent = true;
    interp.has_debug_info = false;
    --interp.verbosity;
    unsigned int position = 0;
    interp.run_items(items, position, sub_images, sub_names, ctx.images, ctx.names, counts,
                     &is_noarg, argument_text.c_str(), &ctx.selection);
    // Undoes the decrement relative to the current level, so a change of verbosity made by the
    // body survives the call. After an error the level is instead computed from the one saved
    // before the call.
    ++interp.verbosity;
    if (ctx.is_main_call) --interp.verbosity;
    return_images(ctx, sub_images, sub_names, true);
  } catch (...) {
    interp.verbosity = verbosity_before - (ctx.is_main_call ? 1 : 0);
    if (lent) {
      try {
        // The images go back even when the body failed, as their slots would otherwise stay marked
        // as in use. A second error here is dropped so that the first one reaches the caller.
        return_images(ctx, sub_images, sub_names, true);
      } catch (...) {
      }
    }
    finish();
    throw;
  }
  finish();
  // If the body did not refer to its arguments, or the run raised its no-argument flag, the
  // position stays on the argument item and the loop runs it as the next item.
  if (args.used && !is_noarg) ctx.consume_argument();
  return command_result::next_item;
}

} // namespace vamo_lang
