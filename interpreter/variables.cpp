// Variables: slots of local, global and shared names, assignment with its
// operators and their arithmetic, stored image lists, and lookup with its
// fall-backs to image names and the process environment.
#include "interpreter/vamo.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace vamo_lang {

namespace {

// First byte of a stored image list. It is followed by the tag, the variable's name and a NUL,
// then the serialised bytes. For a variable "img" this header takes 1 + 7 + 3 + 1 = 12 bytes.
const unsigned char stored_list_byte = 29;
const char stored_list_tag[] = "*store/";
const std::size_t stored_list_tag_length = sizeof(stored_list_tag) - 1;

// The second character is read only if the first is '_', so an empty name is never read past its
// NUL.
inline bool is_shared_name(const char *name) { return name[0] == '_' && name[1] == '_'; }

// Holds the shared_variables lock while an operation on a shared name runs.
class shared_lock {
public:
  // With `take` false the object does nothing, so callers can declare it for any name and leave
  // the choice to the flag.
  explicit shared_lock(bool take) : held(take) {
    if (held) kovo::lock_mutex(kovo::kovo_lock::shared_variables);
  }
  ~shared_lock() { release(); }
  // Clearing `held` makes a second call harmless: assign_variable() releases early on its error
  // paths, and the destructor then finds nothing to unlock.
  void release() {
    if (held) kovo::unlock_mutex(kovo::kovo_lock::shared_variables);
    held = false;
  }
  shared_lock(const shared_lock &) = delete;
  shared_lock &operator=(const shared_lock &) = delete;

private:
  bool held;
};

// Copies of values returned for shared names, so that they stay valid while
// other threads change the shared slots.
thread_local Kovo<char> shared_result;

Kovo<char> value_view(const Kovo<char> &value, bool is_shared);

// Must be called with the shared lock held. The returned pointer is good until this thread's next
// call, which replaces the text.
const char *keep_shared_result(const Kovo<char> &value) {
  Kovo<char> copy = value_view(value, false);
  shared_result.assign();
  copy.move_to(shared_result);
  return shared_result.data ? shared_result.data : "";
}


// Conversions of the bitwise operators; out-of-range values saturate.
std::uint64_t to_unsigned64(double v) {
  if (std::isnan(v)) return 0;
  // Converting a double outside the integer's range is undefined, so each range is handled by
  // itself. From 2^63 up to 2^64 the direct cast fits; negative values go through the signed type
  // and keep their bit pattern, so -1 becomes 18446744073709551615.
  if (v >= 18446744073709551616.0) return ~(std::uint64_t)0;
  if (v >= 9223372036854775808.0) return (std::uint64_t)v;
  if (v <= -9223372036854775808.0) return (std::uint64_t)INT64_MIN;
  return (std::uint64_t)(std::int64_t)v;
}

std::int64_t to_signed64(double v) {
  if (std::isnan(v)) return 0;
  // The bound is 2^63 because INT64_MAX itself has no exact double; 2^63 is the first value that
  // no longer fits.
  if (v >= 9223372036854775808.0) return INT64_MAX;
  if (v <= -9223372036854775808.0) return INT64_MIN;
  return (std::int64_t)v;
}

// Shifts are passed as a single '<' or '>' but are shown doubled, so a message reads "<<=" and not
// "<=".
const char *operator_name(char op) {
  switch (op) {
  case '<': return "<<";
  case '>': return ">>";
  case '+': return "+";
  case '-': return "-";
  case '*': return "*";
  case '/': return "/";
  case '%': return "%";
  case '^': return "^";
  case '&': return "&";
  case '|': return "|";
  default: return "?";
  }
}

// Whether a value is text that may hold room for appended text: a one-row
// value that is no stored image list.
bool is_growable_text(const Kovo<char> &value) {
  return value.data && value.width && value.height == 1 && value.depth == 1 && value.spectrum == 1 &&
         (unsigned char)value.data[0] != stored_list_byte;
}

// Appends `text` to a value. A text value grows geometrically and ends at
// its first NUL, so that repeated appends cost linear time; other values
// (stored image lists) get the text after their last byte.
void append_to_value(Kovo<char> &entry, const char *text) {
  const std::size_t text_length = std::strlen(text);
  if (!is_growable_text(entry)) {
    // The last byte counts as the terminator and is overwritten by the new text; an empty value
    // contributes nothing.
    const std::size_t old_length = entry.width ? entry.width - 1 : 0;
    Kovo<char> joined((unsigned int)(old_length + text_length + 1), 1, 1, 1);
    if (old_length) std::memcpy(joined.data, entry.data, old_length);
    std::memcpy(joined.data + old_length, text, text_length + 1);
    entry.assign();
    joined.move_to(entry);
    return;
  }
  // The buffer may be wider than its text, so the length comes from the first NUL, and the search
  // stops at the width if there is none.
  const std::size_t old_length = strnlen(entry.data, entry.width);
  const std::size_t needed = old_length + text_length + 1;
  // Widths are 32-bit, so the size is checked before the casts below could cut it off.
  if (needed > 0xFFFFFFFFULL)
    throw kovo_library::KovoInstanceException("Variable value of %zu bytes is too large.", needed);
  if (needed <= entry.width && !entry.is_shared) {
    // Room left: `text` may be this value itself, which memmove allows.
    std::memmove(entry.data + old_length, text, text_length + 1);
    return;
  }
  // At least doubles the buffer, up to the 32-bit limit. "abc" in 4 bytes plus "de" needs 6 and
  // gets 8, so a following "f" (7 bytes needed) is added in place.
  const std::size_t room = std::max<std::size_t>(needed, std::min<std::size_t>(2 * (std::size_t)entry.width, 0xFFFFFFFFULL));
  Kovo<char> joined((unsigned int)room, 1, 1, 1);
  std::memcpy(joined.data, entry.data, old_length);
  // Copied before the old buffer is released below, because `text` may point into it.
  std::memcpy(joined.data + old_length, text, text_length + 1);
  entry.assign();
  joined.move_to(entry);
}

// A view of a value: a grown text value is shown up to its NUL.
Kovo<char> value_view(const Kovo<char> &value, bool is_shared) {
  if (!is_growable_text(value)) return Kovo<char>(value, is_shared);
  // Counts the NUL as well: "abcdef" in an 8-byte buffer is shown 7 wide. If the buffer holds no
  // NUL, the sum exceeds the width and the whole value is shown.
  const unsigned int width = (unsigned int)strnlen(value.data, value.width) + 1;
  if (width > value.width) return Kovo<char>(value, is_shared);
  return Kovo<char>(value.data, width, 1, 1, 1, is_shared);
}

} // namespace

unsigned int vamo::name_hash(const char *name) {
  unsigned int h = 5381;
  // Wraps modulo 2^32. The signed char cast gives bytes above 127 the same hash whether plain char
  // is signed or not. "a" gives 5381 * 31 + 97 = 166908.
  for (const char *p = name; *p; ++p) h = h * 31 + (unsigned int)(int)(signed char)*p;
  return h;
}

// Two underscores are tested first, since such names would also pass the test for one. Local names
// use slots 0 to 1023: "a" hashes to 166908, which lands in slot 1020.
unsigned int vamo::variable_slot(const char *name) {
  const unsigned int h = name_hash(name);
  if (name[0] == '_' && name[1] == '_') return first_shared_slot + h % 293;
  if (name[0] == '_') return first_global_slot + h % 731;
  return h & 1023;
}

namespace {

// Index of the newest visible entry of `name` in its slot, or -1.
long find_variable(const vamo &interp, const char *name, unsigned int slot,
                   const unsigned int *local_counts) {
  const KovoList<char> &names = *interp.variable_names[slot];
  // Entries below the count belong to enclosing commands and stay hidden. With five names and a
  // count of 3, only indexes 4 and 3 are searched. Names starting with '_' and calls without
  // counts search the whole slot.
  const unsigned int start = local_counts && name[0] != '_' ? local_counts[slot] : 0;
  for (long k = (long)names.size - 1; k >= (long)start; --k)
    if (names.data[k].data && !std::strcmp(names.data[k].data, name)) return k;
  return -1;
}

} // namespace

bool vamo::read_number(const char *text, double &value) {
  // Hook: the expression evaluator may replace this plain number reader.
  char end = 0;
  // The extra %c detects trailing characters: "12" converts one item and is accepted, "12x"
  // converts two and is refused. Empty text converts none. `value` may have been written even when
  // the result is false.
  return text && kovo::sscanf_locked(text, "%lf%c", &value, &end) == 1;
}

double vamo::variable_arithmetic(char op, double a, double b) {
  switch (op) {
  case '+': return a + b;
  case '-': return a - b;
  case '*': return a * b;
  case '/': return a / b;
  case '%':
    // The order of the two tests matters: with both operands non-finite, the result is a and not
    // 0.
    if (!std::isfinite(b)) return a;
    if (!std::isfinite(a)) return 0;
    // The result takes the sign of b: -7 % 3 gives -7 - (-3 * 3) = 2. A zero b gives NaN.
    return a - std::floor(a / b) * b;
  case '^': return std::pow(a, b);
  case '&': return (double)(to_unsigned64(a) & to_unsigned64(b));
  case '|': return (double)(to_unsigned64(a) | to_unsigned64(b));
  case '<':
    // Shifts the unsigned pattern, so negative values are well defined, and keeps only the low six
    // bits of the count: a shift by 65 acts like one by 1, turning 3 into 6.
    return (double)(std::int64_t)((std::uint64_t)to_signed64(a)
                                  << ((std::uint64_t)to_signed64(b) & 63));
  case '>': return (double)(to_signed64(a) >> ((std::uint64_t)to_signed64(b) & 63));
  default: return a;
  }
}

// Operator 0 always adds an entry that hides older ones, '=' replaces the newest visible one or
// adds it, '.' appends, and the rest compute on an existing number. For an unshared name the
// result points into the slot and lasts until that variable changes. A null name or value changes
// nothing and gives "".
const char *vamo::assign_variable(const char *name, const char *value, char op,
                                  const unsigned int *local_counts) {
  static const char empty[] = "";
  if (!name || !value) return empty;
  const bool shared = is_shared_name(name);
  shared_lock lock(shared);
  const unsigned int slot = variable_slot(name);
  KovoList<char> &names = *variable_names[slot];
  KovoList<char> &values = *variable_values[slot];

  // New value for the plain operators.
  Kovo<char> new_value;
  const bool is_plain = !op || op == '=' || op == '.';
  // Recognises a reference to a stored list: marker byte, tag and a non-empty source name. The
  // character after the tag is read only once the tag has matched, so a short value is not
  // overrun.
  if ((!op || op == '=') && (unsigned char)value[0] == stored_list_byte &&
      !std::strncmp(value + 1, stored_list_tag, stored_list_tag_length) &&
      value[1 + stored_list_tag_length]) {
    // Copy of a stored image list: the same serialised bytes under a header
    // that names this variable.
    const char *const source = value + 1 + stored_list_tag_length;
    // Both kinds of shared name use one lock. If the target is shared it is already held, and it
    // must not be taken a second time.
    const bool source_lock = is_shared_name(source) && !shared;
    shared_lock lock_source(source_lock);
    const unsigned int source_slot = variable_slot(source);
    const long k = find_variable(*this, source, source_slot, local_counts);
    // An unknown source is no error: the target then receives an empty text.
    if (k >= 0) {
      const Kovo<char> &src = variable_values[source_slot]->data[k];
      const long long src_width = (long long)src.width;
      const std::size_t name_length = std::strlen(name);
      const long long header = 1 + (long long)stored_list_tag_length + (long long)name_length + 1;
      // Only the name's length differs between the two headers. Copying 100 bytes from "ab" to
      // "image" gives 103: the header grows from 11 to 14 bytes and the remaining 89 stay the
      // same. The minimum below keeps the header writes inside the buffer.
      long long width = src_width + (long long)name_length - (long long)std::strlen(source);
      if (width < header) width = header;
      Kovo<char> copy((unsigned int)width, 1, 1, 1, (char)0);
      const long long kept = src_width < width ? src_width : width;
      // Aligns both buffers at their ends so that the serialised bytes land right after the new
      // header. The old header comes along and is overwritten next, so this copy has to go first.
      if (kept > 0) std::memcpy(copy.data + width - kept, src.data + src_width - kept, (std::size_t)kept);
      copy.data[0] = (char)stored_list_byte;
      std::memcpy(copy.data + 1, stored_list_tag, stored_list_tag_length);
      std::memcpy(copy.data + 1 + stored_list_tag_length, name, name_length + 1);
      copy.move_to(new_value);
    } else
      kovo::make_text(empty).move_to(new_value);
  } else if (is_plain)
    kovo::make_text(value).move_to(new_value);

  if (!op) {
    // Names and values are parallel lists: an index found in one is used in the other, so both
    // must grow together.
    kovo::make_text(name).move_to(names);
    new_value.move_to(values);
    const char *res = values.data[values.size - 1].data;
    return shared ? keep_shared_result(values.data[values.size - 1]) : res;
  }

  const long k = find_variable(*this, name, slot, local_counts);
  Kovo<char> *entry = nullptr;
  if (op == '=') {
    if (k >= 0) {
      entry = values.data + k;
      // `value` may point into this very entry; it was copied into new_value above, so the old
      // text can go.
      entry->assign();
      new_value.move_to(*entry);
    } else {
      kovo::make_text(name).move_to(names);
      new_value.move_to(values);
      entry = values.data + values.size - 1;
    }
  } else if (op == '.') {
    // Appending to an undefined name defines it. A stored-list reference is not resolved for this
    // operator; its text is taken as it stands.
    if (k < 0) {
      kovo::make_text(name).move_to(names);
      new_value.move_to(values);
      entry = values.data + values.size - 1;
    } else {
      entry = values.data + k;
      if (*value) append_to_value(*entry, value);
    }
  } else {
    const char *const op_name = operator_name(op);
    if (k < 0) {
      // The error is built and thrown without holding the shared lock.
      lock.release();
      throw_error("Operation '%s=' requested on undefined variable '%s'.", op_name, name);
    }
    entry = values.data + k;
    double a = 0, b = 0;
    if (!read_number(entry->data, a)) {
      // Copied while the lock is still held, because another thread may change the slot once it is
      // released.
      Kovo<char> current(*entry, false);
      lock.release();
      throw_error("Operation '%s=' requested on non-numerical variable '%s=%s'.", op_name, name,
                  current.data ? current.data : "");
    }
    // Both operands are read before the entry is touched, so a refused operation leaves the
    // variable as it was.
    if (!read_number(value, b)) {
      lock.release();
      throw_error("Operation '%s=' requested on variable '%s', with non-numerical argument '%s'.",
                  op_name, name, value);
    }
    char result[24];
    kovo::snprintf_locked(result, sizeof(result), "%.17g", variable_arithmetic(op, a, b));
    entry->assign();
    kovo::make_text(result).move_to(*entry);
  }
  return shared ? keep_shared_result(*entry) : (entry->data ? entry->data : empty);
}

// Stores the bytes as given, without resolving stored-list references as '=' does. A value without
// data is ignored and does not clear the variable.
void vamo::put_variable(const char *name, const Kovo<char> &value,
                        const unsigned int *local_counts) {
  if (!name || !value.data) return;
  shared_lock lock(is_shared_name(name));
  const unsigned int slot = variable_slot(name);
  // Copied before the old entry is released, since `value` may be a view of that entry, such as
  // lookup_variable() returns for unshared names.
  Kovo<char> copy(value, false);
  const long k = find_variable(*this, name, slot, local_counts);
  if (k >= 0) {
    Kovo<char> &entry = variable_values[slot]->data[k];
    entry.assign();
    copy.move_to(entry);
  } else {
    kovo::make_text(name).move_to(*variable_names[slot]);
    copy.move_to(*variable_values[slot]);
  }
}

// Tries variables, then image names, then the environment. For an unshared name the result is a
// view into the slot, so it must not be used after that variable changes.
Kovo<char> vamo::lookup_variable(const char *name, const unsigned int *local_counts,
                                 const KovoList<char> *image_names) {
  if (!name) return Kovo<char>();
  const bool shared = is_shared_name(name);
  shared_lock lock(shared);
  const unsigned int slot = variable_slot(name);
  const long k = find_variable(*this, name, slot, local_counts);
  if (k >= 0) {
    const Kovo<char> &value = variable_values[slot]->data[k];
    // A shared slot may change as soon as the lock is released: copy it.
    return value_view(value, !shared);
  }
  // The lock covers only the variable slots; the fall-backs below do not read them.
  lock.release();
  // Searched from the end, so the last image of that name wins: for names a, b, a, looking up "a"
  // gives the text "2".
  if (image_names)
    for (long i = (long)image_names->size - 1; i >= 0; --i) {
      const char *const image_name = image_names->data[i].data;
      if (image_name && !std::strcmp(image_name, name)) {
        char digits[16];
        kovo::snprintf_locked(digits, sizeof(digits), "%d", (int)i);
        return kovo::make_text(digits);
      }
    }
  const char *const env = std::getenv(name);
  // A view of the environment's own memory, including the NUL; it holds only until that
  // environment entry is changed.
  if (env)
    return Kovo<char>(const_cast<char *>(env), (unsigned int)std::strlen(env) + 1, 1, 1, 1, true);
  return Kovo<char>();
}

} // namespace vamo_lang
