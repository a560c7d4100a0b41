// Item substitution: the main scan over an item's text, the dot shortcuts
// of image references, the dollar forms (interpreter values, loop counters,
// variables, custom-command bodies, commands run for their status) and the
// dispatch of brace forms; with the text helpers the family shares.
#include "interpreter/substitute/substitute_internal.h"
#include "interpreter/loop_internal.h"

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <cstring>
#include <sys/time.h>

namespace vamo_lang {
namespace subst {

// ---- Text helpers ----

std::size_t name_run(const char *p) {
  std::size_t n = 0;
  while (n < 255 && is_name_char(p[n])) ++n;
  return n;
}

bool is_exact_name(const std::string &text) {
  if (text.empty() || text.size() > 255 || !is_name_start(text[0])) return false;
  for (char c : text)
    if (!is_name_char(c)) return false;
  return true;
}

void append_protected(std::string &out, const char *text, std::size_t n) {
  out += protect_controls(std::string(text, n));
}

std::string clip(const std::string &text, std::size_t max) {
  if (text.size() <= max) return text;
  const std::size_t head = (max - 5 + 1) / 2, tail = max - 5 - head;
  return text.substr(0, head) + "(...)" + text.substr(text.size() - tail);
}

const char *message_tail(const char *message) {
  if (!message) return "";
  const char *const colon = std::strstr(message, ": ");
  return colon ? colon + 2 : message;
}

std::string format(const char *fmt, ...) {
  char buffer[128];
  std::va_list ap;
  va_start(ap, fmt);
  const int n = std::vsnprintf(buffer, sizeof(buffer), fmt, ap);
  va_end(ap);
  if (n < 0) return std::string();
  if ((std::size_t)n < sizeof(buffer)) return std::string(buffer, (std::size_t)n);
  std::string res((std::size_t)n + 1, '\0');
  va_start(ap, fmt);
  std::vsnprintf(&res[0], res.size(), fmt, ap);
  va_end(ap);
  res.resize((std::size_t)n);
  return res;
}

void append_values(std::string &out, const double *values, std::size_t n, char separator,
                   const char *number_format) {
  char buffer[64];
  for (std::size_t k = 0; k < n; ++k) {
    if (k) out += separator;
    const int len = std::snprintf(buffer, sizeof(buffer), number_format, values[k]);
    if (len > 0) out.append(buffer, std::min((std::size_t)len, sizeof(buffer) - 1));
  }
}

std::string expand_state::expand(const std::string &text) {
  const Kovo<char> res = interp.expand_item(text.c_str(), images, names, parent_images,
                                            parent_names, local_counts, selection, false);
  return res.data ? std::string(res.data) : std::string();
}

namespace {

// Position of the '}' that matches the '{' at `open` (nested pairs counted),
// or null.
const char *matching_brace(const char *open) {
  unsigned int depth = 0;
  for (const char *p = open; *p; ++p) {
    if (*p == '{') ++depth;
    else if (*p == '}' && !--depth) return p;
  }
  return nullptr;
}

std::uint64_t now_milliseconds() {
  struct timeval tv;
  gettimeofday(&tv, nullptr);
  return (std::uint64_t)tv.tv_sec * 1000 + (std::uint64_t)tv.tv_usec / 1000;
}

// Appends the value of a variable: the text without its NUL; for a variable
// holding stored images only the marker and the variable's name.
void append_variable(expand_state &st, const char *name) {
  const Kovo<char> value = st.interp.lookup_variable(name, st.local_counts, &st.names);
  if (!value.data || !value.width) return;
  const std::size_t n = strnlen(value.data, value.size());
  st.out.append(value.data, n);
}

// Appends the body of a custom command: debug markers at the start of the
// body or after a space removed, leading and trailing spaces trimmed.
void append_command_body(expand_state &st, const char *name) {
  Kovo<char> definition;
  bool takes_arguments = false;
  if (!st.interp.copy_command(name, definition, takes_arguments)) return;
  const std::string body(definition.data);
  std::string cleaned;
  cleaned.reserve(body.size());
  for (std::size_t k = 0; k < body.size();) {
    if (body[k] == 1 && (k == 0 || body[k - 1] == ' ')) {
      while (k < body.size() && body[k] != ' ') ++k;
      continue;
    }
    cleaned += body[k++];
  }
  const std::size_t first = cleaned.find_first_not_of(' ');
  if (first == std::string::npos) return;
  const std::size_t last = cleaned.find_last_not_of(' ');
  st.out.append(cleaned, first, last - first + 1);
}

// Runs a text as commands and appends the status it leaves.
void append_status_of_run(expand_state &st, const std::string &text) {
  vamo &interp = st.interp;
  std::string commands(text);
  restore_controls(commands);
  KovoList<char> items = interp.split_command_line(commands.c_str());
  Kovo<char>("*substitute", 12, 1, 1, 1, false).move_to(interp.call_stack);
  Kovo<unsigned int> counts(vamo::variable_slots, 1, 1, 1);
  for (unsigned int s = 0; s < vamo::variable_slots; ++s) counts[s] = interp.variable_values[s]->size;
  const unsigned int before = st.images.size;
  unsigned int position = 0;
  interp.run_items(items, position, st.images, st.names, st.parent_images, st.parent_names, counts,
                   nullptr, text.c_str(), st.selection);
  if (st.images.size != before)
    interp.throw_error(true, st.images, nullptr, nullptr,
                       "Item substitution '${\"%s\"}': Expression incorrectly changes the number "
                       "of images (from %u to %u).",
                       clip(text).c_str(), before, st.images.size);
  // Plain-name variables created by the run end with it.
  for (unsigned int s = 0; s < vamo::first_global_slot; ++s) {
    KovoList<char> &values = *interp.variable_values[s], &names = *interp.variable_names[s];
    if (values.size > counts[s]) values.remove(counts[s], values.size - 1);
    if (names.size > counts[s]) names.remove(counts[s], names.size - 1);
  }
  if (interp.call_stack.size) interp.call_stack.remove();
  interp.return_requested = false;
  if (interp.status_text.data)
    st.out.append(interp.status_text.data, strnlen(interp.status_text.data, interp.status_text.size()));
}

// A dollar form at `p` (which points at '$'); returns the position after it.
const char *dollar_form(expand_state &st, const char *p) {
  vamo &interp = st.interp;
  const char c = p[1];
  switch (c) {
  case '!':
    st.out += format("%u", st.images.size);
    return p + 2;
  case '/':
    for (const Kovo<char> &scope : interp.call_stack) {
      if (scope.data) st.out.append(scope.data, strnlen(scope.data, scope.size()));
      st.out += '/';
    }
    return p + 2;
  case '^':
    st.out += format("%d", interp.verbosity);
    return p + 2;
  case '|': {
    const double elapsed = (double)((std::int64_t)now_milliseconds() - (std::int64_t)interp.start_time);
    st.out += format("%.17g", elapsed * 0.001);
    return p + 2;
  }
  case '>':
  case '<': {
    if (!interp.repeat_count || !interp.repeat_loops.data ||
        interp.repeat_loops.size() < 6 * (std::size_t)interp.repeat_count)
      interp.throw_error(true, st.images, nullptr, nullptr,
                         "Item substitution '$%c': There is no loop currently running.", c);
    const unsigned int *const entry = interp.repeat_loops.data + 6 * (interp.repeat_count - 1);
    st.out += format("%u", c == '>' ? entry[2] : entry[1] - 1);
    return p + 2;
  }
  case '?': {
    if (!st.selection) {
      st.out += '$';
      return p + 1;
    }
    Kovo<char> text;
    vamo::format_selection(*st.selection, st.names, 1, text);
    if (text.data) st.out.append(text.data, strnlen(text.data, text.size()));
    return p + 2;
  }
  case '$':
    if (is_name_start(p[2])) {
      const std::size_t n = name_run(p + 2);
      st.grow_scratch(256);
      append_command_body(st, std::string(p + 2, n).c_str());
      return p + 2 + n;
    }
    if (p[2] == '{') {
      const char *const close = matching_brace(p + 2);
      if (!close) {
        st.out.append("$${");
        return p + 3;
      }
      const std::string name = st.expand(std::string(p + 3, close));
      append_command_body(st, name.c_str());
      return close + 1;
    }
    st.out += '$';
    return p + 1;
  case '{': {
    const char *const close = matching_brace(p + 1);
    if (!close) {
      st.out.append("${");
      return p + 2;
    }
    if (close == p + 2) {
      // ${}: the current status, nothing run.
      if (interp.status_text.data)
        st.out.append(interp.status_text.data,
                      strnlen(interp.status_text.data, interp.status_text.size()));
      return close + 1;
    }
    const std::string text = st.expand(std::string(p + 2, close));
    if (is_exact_name(text)) {
      st.grow_scratch(256);
      append_variable(st, text.c_str());
    } else
      append_status_of_run(st, text);
    return close + 1;
  }
  default:
    if (is_name_start(c)) {
      const std::size_t n = name_run(p + 1);
      st.grow_scratch(256);
      append_variable(st, std::string(p + 1, n).c_str());
      return p + 1 + n;
    }
    st.out += '$';
    return p + 1;
  }
}

// A brace form at `p` (which points at '{'); returns the position after it.
const char *brace_form(expand_state &st, const char *p) {
  const char *const close = matching_brace(p);
  if (!close) {
    st.out += '{';
    return p + 1;
  }
  std::string raw(p + 1, close);
  char separator = ',';
  const std::size_t n = raw.size();
  if (n >= 3 && raw[0] != '/' && !(raw[0] == '`' && raw[1] == '`') && raw[n - 2] == ':' &&
      std::strchr(" ,/;^", raw[n - 1])) {
    separator = raw[n - 1];
    raw.resize(n - 2);
  }
  std::string s = st.expand(raw);
  restore_controls(s);
  if (s.empty())
    st.interp.throw_error(true, st.images, nullptr, nullptr, "Item substitution '{}': Empty braces.");
  if (is_display_form(s)) append_display_value(st, s, separator);
  else append_brace_value(st, raw.size(), s, separator);
  return close + 1;
}

// A dot at `p`, at the start of the text or after ','; returns the position
// after what it consumed.
const char *dot_shortcut(expand_state &st, const char *p) {
  std::size_t n = 0;
  while (p[n] == '.') ++n;
  if (n <= 3) {
    const char *const r = p + n;
    bool is_shortcut = !*r || *r == ',';
    if (!is_shortcut && *r == 'x' && r[1] >= '0' && r[1] <= '9') {
      const char *d = r + 1;
      while (*d >= '0' && *d <= '9') ++d;
      is_shortcut = !*d;
    }
    if (is_shortcut) {
      st.out += n == 1 ? "[-1]" : n == 2 ? "[-2]" : "[-3]";
      return p + n;
    }
  }
  st.out += '.';
  return p + 1;
}

} // namespace
} // namespace subst

Kovo<char> vamo::expand_item(const char *text, KovoList<float> &images, KovoList<char> &names,
                             KovoList<float> &parent_images, KovoList<char> &parent_names,
                             const unsigned int *local_counts, const Kovo<unsigned int> *selection,
                             bool dot_shortcuts) {
  if (!text) return Kovo<char>();
  // Each pair of braces and each ${...} costs a nested call: deeply nested
  // forms end with the interpreter's overflow error, never with the stack.
  static thread_local unsigned int depth = 0;
  struct depth_guard {
    unsigned int &depth;
    explicit depth_guard(unsigned int &depth) : depth(depth) { ++depth; }
    ~depth_guard() { --depth; }
  } guard(depth);
  if (depth > subst::max_nesting)
    throw_error(true, images, nullptr, nullptr, "Call stack overflow (infinite recursion?).");
  loop::check_stack_depth(*this, images);
  subst::expand_state st(*this, images, names, parent_images, parent_names, local_counts, selection);
  st.out.reserve(64);
  const char *const stops = dot_shortcuts ? "${." : "${";
  for (const char *p = text; *p;) {
    if (*p == '$') p = subst::dollar_form(st, p);
    else if (*p == '{') p = subst::brace_form(st, p);
    else if (dot_shortcuts && *p == '.' && (p == text || p[-1] == ',')) p = subst::dot_shortcut(st, p);
    else {
      // A plain run; a dot not eligible for a shortcut is part of it.
      const char *q = p + 1;
      q += std::strcspn(q, stops);
      st.out.append(p, q);
      p = q;
      while (dot_shortcuts && *p == '.' && p[-1] != ',') {
        const char *r = p + 1;
        r += std::strcspn(r, stops);
        st.out.append(p, r);
        p = r;
      }
    }
  }
  Kovo<char> res((unsigned int)st.out.size() + 1, 1, 1, 1);
  if (!st.out.empty()) std::memcpy(res.data, st.out.data(), st.out.size());
  res.data[st.out.size()] = 0;
  return res;
}

} // namespace vamo_lang
