// The services the command loop takes from the interpreter environment:
// item substitution, the condition test, the removal of images and the
// image reports of the end display. Each forwards to the environment's
// member when it is declared; otherwise a reduced stand-in is used
// (variables and loop counters only for substitution, the plain and
// expression forms of conditions, nothing for the reports).
#include "interpreter/loop_internal.h"

#include <cmath>
#include <cstring>
#include <type_traits>
#include <utility>

namespace vamo_lang {
namespace loop {

namespace {

// ---- Detection of the environment's members ----

template<typename V, typename = void>
struct has_expand_counts : std::false_type {};
template<typename V>
struct has_expand_counts<
    V, std::void_t<decltype(std::declval<V &>().expand_item(
           std::declval<const char *>(), std::declval<KovoList<float> &>(),
           std::declval<KovoList<char> &>(), std::declval<KovoList<float> &>(),
           std::declval<KovoList<char> &>(), std::declval<Kovo<unsigned int> &>(),
           std::declval<const Kovo<unsigned int> *>(), std::declval<bool>()))>>
    : std::true_type {};

template<typename V, typename = void>
struct has_expand_pointer : std::false_type {};
template<typename V>
struct has_expand_pointer<
    V, std::void_t<decltype(std::declval<V &>().expand_item(
           std::declval<const char *>(), std::declval<KovoList<float> &>(),
           std::declval<KovoList<char> &>(), std::declval<KovoList<float> &>(),
           std::declval<KovoList<char> &>(), std::declval<const unsigned int *>(),
           std::declval<const Kovo<unsigned int> *>(), std::declval<bool>()))>>
    : std::true_type {};

template<typename V, typename = void>
struct has_test_condition : std::false_type {};
template<typename V>
struct has_test_condition<
    V, std::void_t<decltype(std::declval<V &>().test_condition(
           std::declval<const char *>(), std::declval<KovoList<float> &>(),
           std::declval<const char *>()))>> : std::true_type {};

template<typename V, typename = void>
struct has_erase_images : std::false_type {};
template<typename V>
struct has_erase_images<
    V, std::void_t<decltype(std::declval<V &>().erase_images(
           std::declval<KovoList<float> &>(), std::declval<KovoList<char> &>(),
           std::declval<const Kovo<unsigned int> &>(), std::declval<unsigned int>(),
           std::declval<unsigned int>()))>> : std::true_type {};

template<typename V, typename = void>
struct has_describe_images : std::false_type {};
template<typename V>
struct has_describe_images<
    V, std::void_t<decltype(std::declval<V &>().describe_images(
           std::declval<KovoList<float> &>(), std::declval<KovoList<char> &>(),
           std::declval<const Kovo<unsigned int> &>(), std::declval<bool>()))>>
    : std::true_type {};

template<typename V, typename = void>
struct has_show_images : std::false_type {};
template<typename V>
struct has_show_images<
    V, std::void_t<decltype(std::declval<V &>().show_images(
           std::declval<KovoList<float> &>(), std::declval<KovoList<char> &>(),
           std::declval<const Kovo<unsigned int> &>(), std::declval<unsigned int>(),
           std::declval<unsigned int>(), std::declval<unsigned int>(), std::declval<bool>()))>>
    : std::true_type {};

template<typename I, typename = void>
struct has_validate_3d : std::false_type {};
template<typename I>
struct has_validate_3d<I, std::void_t<decltype(std::declval<const I &>().validate_Kovo3d(
                              std::declval<bool>(), std::declval<char *>()))>>
    : std::true_type {};

// ---- Stand-ins ----

bool is_name_char(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// Variables ($name, ${name}), loop counters ($>, $<) and image shortcuts.
template<typename V>
Kovo<char> reduced_expand(V &interp, const char *text, KovoList<char> &names,
                          Kovo<unsigned int> &local_counts, bool image_reference) {
  std::string out;
  const char *p = text;
  while (*p) {
    if (*p == '$' && (p[1] == '>' || p[1] == '<')) {
      if (!interp.repeat_count)
        interp.throw_error("Item substitution '$%c': There is no loop currently running.", p[1]);
      const unsigned int *const record =
          interp.repeat_loops.data + repeat_record_size * (interp.repeat_count - 1);
      out += std::to_string(p[1] == '>' ? record[2] : record[1] - 1);
      p += 2;
      continue;
    }
    if (*p == '$' && (is_name_char(p[1]) || p[1] == '{')) {
      const bool braces = p[1] == '{';
      const char *q = p + (braces ? 2 : 1);
      const char *r = q;
      while (is_name_char(*r)) ++r;
      if (r > q && !(*q >= '0' && *q <= '9') && (!braces || *r == '}')) {
        const std::string name(q, r);
        const Kovo<char> value = interp.lookup_variable(name.c_str(), local_counts.data, &names);
        if (value.data) out += value.data;
        p = r + (braces ? 1 : 0);
        continue;
      }
    }
    if (image_reference && *p == '.' && (p == text || p[-1] == ',')) {
      unsigned int dots = 1;
      while (p[dots] == '.') ++dots;
      if (dots <= 3 && (!p[dots] || p[dots] == ',')) {
        out += dots == 1 ? "[-1]" : dots == 2 ? "[-2]" : "[-3]";
        p += dots;
        continue;
      }
    }
    out += *(p++);
  }
  return make_text(out);
}

// The fast forms of conditions, then math expressions.
template<typename V>
bool reduced_condition(V &interp, const char *text, KovoList<float> &images, const char *command) {
  if (!text || !*text) return false;
  Kovo<float> empty;
  Kovo<float> &reference = images.size ? images.back() : empty;
  double value = 0;
  const char c = text[0];
  char end = 0;
  bool is_fast = false;
  if (c >= '0' && c <= '9') {
    if (!text[1]) {
      value = c - '0';
      is_fast = true;
    } else if (kovo::sscanf_locked(text, "%lf%c", &value, &end) == 1)
      is_fast = true;
  } else if ((c == '!' || c == '+' || c == '-') && text[1] == '0' && !text[2]) {
    value = c == '!' ? 1 : 0;
    is_fast = true;
  } else if ((c == '!' || c == '+' || c == '-') &&
             kovo::sscanf_locked(text + 1, "%lf%c", &value, &end) == 1) {
    value = c == '+' ? value : c == '-' ? -value : (value == 0 ? 1 : 0);
    is_fast = true;
  } else if (!text[1] && (c == 'w' || c == 'h' || c == 'd' || c == 's' || c == 'r')) {
    value = c == 'w' ? reference.width : c == 'h' ? reference.height
          : c == 'd' ? reference.depth : c == 's' ? reference.spectrum
          : (reference.is_shared ? 1 : 0);
    is_fast = true;
  }
  if (is_fast) {
    const float v = (float)value;
    return !std::isnan(v) && v != 0;
  }
  std::string expression(text);
  restore_controls(expression);
  try {
    const double res = reference.eval(expression.c_str(), &images);
    return !std::isnan(res) && res != 0;
  } catch (KovoException &e) {
    const char *message = e.what();
    const char *const colon = std::strstr(message, ": ");
    if (colon) message = colon + 2;
    interp.throw_error(true, images, nullptr, command, "Command '%s': Invalid argument '%s': %s",
                       command, clip_text(expression.c_str(), 64).c_str(), message);
  }
}

void reduced_erase(KovoList<float> &images, KovoList<char> &names,
                   const Kovo<unsigned int> &selection, unsigned int first, unsigned int last) {
  const unsigned int rows = selection.data ? (unsigned int)selection.size() : 0;
  if (!rows || last < first) return;
  if (first == 0 && last == rows - 1 && rows == images.size) {
    images.assign();
    names.assign();
    return;
  }
  for (long k = (long)last; k >= (long)first;) {
    long start = k;
    while (start > (long)first && selection[start - 1] + 1 == selection[start]) --start;
    images.remove(selection[start], selection[k]);
    if (selection[k] < names.size)
      names.remove(selection[start], std::min(selection[k], names.size - 1));
    k = start - 1;
  }
}

// ---- Dispatchers (a template so that an absent member is never named) ----

template<typename V>
Kovo<char> expand_dispatch(V &interp, const char *text, KovoList<float> &images,
                           KovoList<char> &names, KovoList<float> &parent_images,
                           KovoList<char> &parent_names, Kovo<unsigned int> &local_counts,
                           const Kovo<unsigned int> *selection, bool image_reference) {
  if constexpr (has_expand_counts<V>::value)
    return interp.expand_item(text, images, names, parent_images, parent_names, local_counts,
                              selection, image_reference);
  else if constexpr (has_expand_pointer<V>::value)
    return interp.expand_item(text, images, names, parent_images, parent_names,
                              (const unsigned int *)local_counts.data, selection, image_reference);
  else
    return reduced_expand(interp, text, names, local_counts, image_reference);
}

template<typename V>
bool condition_dispatch(V &interp, const char *text, KovoList<float> &images, const char *command) {
  if constexpr (has_test_condition<V>::value)
    return interp.test_condition(text, images, command);
  else
    return reduced_condition(interp, text, images, command);
}

template<typename V>
void erase_dispatch(V &interp, KovoList<float> &images, KovoList<char> &names,
                    const Kovo<unsigned int> &selection, unsigned int first, unsigned int last) {
  if constexpr (has_erase_images<V>::value)
    interp.erase_images(images, names, selection, first, last);
  else
    reduced_erase(images, names, selection, first, last);
}

template<typename V>
void describe_dispatch(V &interp, KovoList<float> &images, KovoList<char> &names,
                       const Kovo<unsigned int> &selection) {
  if constexpr (has_describe_images<V>::value) interp.describe_images(images, names, selection, true);
}

template<typename V>
void show_dispatch(V &interp, KovoList<float> &images, KovoList<char> &names,
                   const Kovo<unsigned int> &selection) {
  if constexpr (has_show_images<V>::value)
    interp.show_images(images, names, selection, ~0U, ~0U, ~0U, false);
}

template<typename I>
bool validate_dispatch(const I &image) {
  if constexpr (has_validate_3d<I>::value) {
    char message[1024] = { 0 };
    return image.validate_Kovo3d(false, message);
  } else
    return false;
}

} // namespace

bool is_3d_object(const Kovo<float> &image) { return validate_dispatch(image); }

Kovo<char> expand_item(vamo &interp, const char *text, KovoList<float> &images,
                       KovoList<char> &names, KovoList<float> &parent_images,
                       KovoList<char> &parent_names, Kovo<unsigned int> &local_counts,
                       const Kovo<unsigned int> *selection, bool image_reference) {
  return expand_dispatch(interp, text, images, names, parent_images, parent_names, local_counts,
                         selection, image_reference);
}

bool test_condition(vamo &interp, const char *text, KovoList<float> &images, const char *command) {
  return condition_dispatch(interp, text, images, command);
}

void erase_images(vamo &interp, KovoList<float> &images, KovoList<char> &names,
                  const Kovo<unsigned int> &selection, unsigned int first, unsigned int last) {
  erase_dispatch(interp, images, names, selection, first, last);
}

void describe_images(vamo &interp, KovoList<float> &images, KovoList<char> &names,
                     const Kovo<unsigned int> &selection) {
  describe_dispatch(interp, images, names, selection);
}

void show_images(vamo &interp, KovoList<float> &images, KovoList<char> &names,
                 const Kovo<unsigned int> &selection) {
  show_dispatch(interp, images, names, selection);
}

} // namespace loop
} // namespace vamo_lang
