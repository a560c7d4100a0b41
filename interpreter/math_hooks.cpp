// The interpreter's side of the math-expression functions that call back
// into it: run(), store(), get() and name(). An expression knows only its
// image list: its interpreter is the newest running instance whose image
// list is that list (vamo::running_instances, running_instances lock). run()
// holds the lock only while it searches; store() and get() hold it for
// their whole work (the lock order is running_instances, then shared_variables).
#include <cstdint>
#include <cstring>
#include <string>

#include "expr/math_parser.h"
#include "interpreter/commands/custom.h"
#include "interpreter/commands/input.h"
#include "interpreter/loop_internal.h"

namespace vamo_lang {
namespace {

using kovo_library::KovoArgumentException;
using kovo_library::kovo_uint64;

// One running instance: the seven pointers of its entry.
struct instance {
  vamo *interp;
  KovoList<float> *images, *parent_images;
  KovoList<char> *names, *parent_names;
  Kovo<unsigned int> *local_counts;
  const Kovo<unsigned int> *selection;
  // The order inside an entry differs from the member order: words 0 to 6 are interpreter, images,
  // names, parent images, parent names, local counts and selection. find_locked matches on word 1.
  explicit instance(const kovo_uint64 *e)
    : interp((vamo *)(std::uintptr_t)e[0]), images((KovoList<float> *)(std::uintptr_t)e[1]),
      parent_images((KovoList<float> *)(std::uintptr_t)e[3]), names((KovoList<char> *)(std::uintptr_t)e[2]),
      parent_names((KovoList<char> *)(std::uintptr_t)e[4]),
      local_counts((Kovo<unsigned int> *)(std::uintptr_t)e[5]),
      selection((const Kovo<unsigned int> *)(std::uintptr_t)e[6]) {}
};

[[noreturn]] void no_instance(const char *function) {
  throw KovoArgumentException("[vamo_math_parser] Kovo<float>: Function '%s()': Cannot determine instance of the "
                              "V'AMO interpreter.",
                              function);
}

// The entry of the interpreter of 'list', searched while the caller holds
// the running_instances lock.
bool find_locked(const KovoList<float> &list, kovo_uint64 *entry) {
  const KovoList<kovo_uint64> &instances = vamo::running_instances();
  // Searched from the end, so when nested runs share one image list the most recently added entry
  // wins.
  for (unsigned int i = instances.size; i-- > 0;)
    if (instances[i][1] == (std::uintptr_t)&list) {
      std::memcpy(entry, instances[i].data, 7 * sizeof(kovo_uint64));
      return true;
    }
  return false;
}

// A variable name: 1 to 255 of a-z, A-Z, 0-9 and '_', not starting with a digit.
bool is_variable_name(const char *name) {
  const std::size_t n = std::strlen(name);
  if (!n || n > 255 || (*name >= '0' && *name <= '9')) return false;
  for (const char *p = name; *p; ++p)
    if (!((*p >= 'a' && *p <= 'z') || (*p >= 'A' && *p <= 'Z') || (*p >= '0' && *p <= '9') || *p == '_'))
      return false;
  return true;
}

void check_name(const char *name, const char *function) {
  if (!is_variable_name(name))
    throw KovoArgumentException("[vamo_math_parser] Kovo<float>: Function '%s()': Invalid variable name '%s'.",
                                function, name);
}

// Returns 0 when no instance owns the list, 1 with the interpreter's status text in 'status', or 2
// with the message in 'error' after a vamo_exception. Other exceptions pass through, once the
// guard has unwound the scopes.
int run_hook(const char *command_line, KovoList<float> &list, std::string &status, std::string &error) {
  kovo_uint64 e[7];
  {
    // The inner block ends the lock before the commands run, since they may evaluate expressions
    // whose own hooks take the same mutex.
    kovo::mutex_guard lock(kovo::kovo_lock::running_instances);
    if (!find_locked(list, e)) return 0;
  }
  const instance in(e);
  vamo &interp = *in.interp;
  std::string scope = "*expr";
  if (interp.debug_mode && interp.debug_line != ~0U) scope += "#" + std::to_string(interp.debug_line);
  // Taken before '*expr' is pushed, so unwinding to this depth removes that scope as well as
  // whatever the commands left open above it.
  const unsigned int depth = interp.call_stack.size;
  interp.call_stack.insert(kovo::make_text(scope));
  struct scope_guard {
    vamo &interp;
    unsigned int depth;
    // Runs on the normal return, on the caught error and on an escaping exception; unwind_scopes
    // also drops the do, for and repeat records of the blocks it removes.
    ~scope_guard() { loop::unwind_scopes(interp, depth); }
  } guard{ interp, depth };
  std::string text(command_line);
  restore_controls(text);
  try {
    KovoList<char> items = interp.split_command_line(text.c_str());
    unsigned int position = 0;
    interp.run_items(items, position, *in.images, *in.names, *in.parent_images, *in.parent_names,
                     *in.local_counts, nullptr, nullptr, in.selection);
  } catch (vamo_exception &x) {
    error = x.what();
    return 2;
  }
  status = interp.status_text.data ? interp.status_text.data : "";
  return 1;
}

// Builds a list of two images, the data and then its name, which is the layout get_hook expects
// back. The lock stays held until put_variable returns, so the entry's pointers are used under it.
void store_hook(const double *values, unsigned int count, unsigned int w, unsigned int h, unsigned int d,
                unsigned int s, bool is_compressed, const char *name, KovoList<float> &list) {
  kovo::mutex_guard lock(kovo::kovo_lock::running_instances);
  kovo_uint64 e[7];
  if (!find_locked(list, e)) no_instance("store");
  check_name(name, "store");
  const instance in(e);
  // The values in memory order, as a w x h x d x s image (missing values 0).
  KovoList<float> stored(2);
  // (Sizes too large for the memory get the library's allocation error.)
  if (w && h && d && s) {
    stored[0].assign(w, h, d, s, 0.0f);
    // Extra values are dropped and missing ones stay 0: a 2 x 2 x 1 x 1 image given 3 values keeps
    // a 0 in its fourth place.
    const std::size_t n = stored[0].size(), m = count < n ? count : n;
    for (std::size_t k = 0; k < m; ++k) stored[0].data[k] = (float)values[k];
  }
  iocmd::make_names_image({ name }).move_to(stored[1]);
  in.interp->put_variable(name, stored_value(name, stored, is_compressed), in.local_counts->data);
}

// With as_string the characters go to dest; with size 0 the leading number of the value is
// returned; otherwise dest is filled as a vector. Where the answer is in dest alone, the return
// value is NaN.
double get_hook(double *dest, unsigned int size, bool as_string, const char *name, KovoList<float> &list) {
  kovo::mutex_guard lock(kovo::kovo_lock::running_instances);
  kovo_uint64 e[7];
  if (!find_locked(list, e)) no_instance("get");
  check_name(name, "get");
  const instance in(e);
  const Kovo<char> value = in.interp->lookup_variable(name, in.local_counts->data, in.names);
  const unsigned int n = size ? size : 1;
  if (as_string) {
    if (!size) return std::nan("");
    // An undefined variable reads as an empty text here and gives all zeros, while the numeric
    // paths below throw for it.
    std::string text(value.data ? value.data : "");
    restore_controls(text);
    // Bytes above 127 come out negative, 200 as -56 for example. A text of n or more characters
    // fills dest without a closing 0.
    for (unsigned int k = 0; k < n; ++k) dest[k] = k < text.size() ? (double)(signed char)text[k] : 0;
    return std::nan("");
  }
  if (!value.data)
    throw KovoArgumentException("[vamo_math_parser] Kovo<float>: Function 'get()': Undefined variable '%s'.", name);
  double number = 0;
  char next = 0;
  if (!size) {
    // Only a leading number is asked for, so a value such as '12abc' gives 12.
    if (kovo::sscanf_locked(value.data, "%lf", &number) != 1)
      throw KovoArgumentException("[vamo_math_parser] Kovo<float>: Function 'get()': Variable '%s' has value '%s', "
                                  "cannot be returned as a scalar.",
                                  name, value.data);
    return *dest = number;
  }
  std::fill(dest, dest + n, 0.0);
  if ((unsigned char)value.data[0] == 29) {
    // A stored-images value: the serialised list after the first NUL.
    const std::size_t total = value.size();
    const char *const nul = (const char *)std::memchr(value.data, 0, total);
    // Without a NUL the offset equals the total, the list stays empty and the size test below
    // throws.
    const std::size_t offset = nul ? (std::size_t)(nul - value.data) + 1 : total;
    KovoList<float> images;
    if (offset < total) {
      const Kovo<unsigned char> bytes((const unsigned char *)value.data + offset, 1,
                                      (unsigned int)(total - offset), 1, 1, true);
      images = KovoList<float>::get_unserialize(bytes);
    }
    if (images.size != 2)
      throw KovoArgumentException("[vamo_math_parser] Kovo<float>: Function 'get()': Variable '%s' stores %u "
                                  "images, cannot be returned as a single vector.",
                                  name, images.size);
    const Kovo<float> &img = images[0];
    const std::size_t m = img.is_empty() ? 0 : std::min<std::size_t>(img.size(), n);
    for (std::size_t k = 0; k < m; ++k) dest[k] = img.data[k];
  } else if (kovo::sscanf_locked(value.data, "%lf%c", &number, &next) == 1)
    dest[0] = number;
  else {
    // Reached when more text follows the number or no number is read: '5' matches one field above
    // and sets dest[0], whereas '1,2,3' matches two and is evaluated here. The image wraps dest
    // itself, so no copy back is needed.
    Kovo<double> numbers(dest, n, 1, 1, 1, true);
    try {
      numbers.fill_from_expression(value.data, 0, nullptr, nullptr, "get", nullptr, false);
    } catch (kovo_library::KovoException &) {
      throw KovoArgumentException("[vamo_math_parser] Kovo<float>: Function 'get()': Variable '%s' has value "
                                  "'%s', cannot be returned as a vector.",
                                  name, value.data);
    }
  }
  return std::nan("");
}

// False means only that no instance was found; an index past the list or a missing name returns
// true with dest untouched.
bool name_hook(unsigned int index, KovoList<float> &list, double *dest, unsigned int size) {
  kovo_uint64 e[7];
  {
    kovo::mutex_guard lock(kovo::kovo_lock::running_instances);
    if (!find_locked(list, e)) return false;
  }
  const instance in(e);
  if (index >= in.names->size || !in.names->data[index].data) return true;
  const char *const text = in.names->data[index].data;
  for (unsigned int k = 0; k < size; ++k) {
    dest[k] = (double)(signed char)text[k];
    // The 0 is written before the loop stops: 'ab' with size 5 sets 97, 98 and 0 and leaves the
    // last two entries as they were.
    if (!text[k]) break;
  }
  return true;
}

// The constructor of the static object sets the four function pointers during static
// initialisation, so no explicit call is needed to connect the hooks.
struct installer {
  installer() {
    kovo_library::kovo_math_hooks<float>::run = &run_hook;
    kovo_library::kovo_math_hooks<float>::store = &store_hook;
    kovo_library::kovo_math_hooks<float>::get = &get_hook;
    kovo_library::kovo_math_hooks<float>::name = &name_hook;
  }
} const install;

} // namespace
} // namespace vamo_lang
