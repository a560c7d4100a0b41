// Control bytes of split command lines: the characters they stand for, the
// rules by which texts turn them back, and the reverse for texts that must
// stay one literal item.
#include "interpreter/vamo.h"

namespace vamo_lang {

char control_character(char c) {
  switch ((unsigned char)c) {
  case 23: return '$';
  case 24: return '{';
  case 25: return '}';
  case 26: return ',';
  case 28: return '"';
  default: return 0;
  }
}

void restore_controls(std::string &text, control_rule rule) {
  bool quoted = false;
  for (std::size_t k = 0; k < text.size(); ++k) {
    const char c = text[k];
    if (rule != control_rule::everywhere) {
      if (c == '\\' && rule == control_rule::outside_quotes_escapable) {
        ++k;
        continue;
      }
      if (c == '"') {
        quoted = !quoted;
        continue;
      }
      if (quoted) continue;
    }
    if (const char r = control_character(c)) text[k] = r;
  }
}

void restore_controls(char *text) {
  for (char *p = text; p && *p; ++p)
    if (const char r = control_character(*p)) *p = r;
}

std::string protect_controls(const std::string &text) {
  std::string res;
  res.reserve(text.size());
  for (const char c : text) switch (c) {
    case '$': res += (char)23; break;
    case '{': res += (char)24; break;
    case '}': res += (char)25; break;
    case ',': res += (char)26; break;
    case '"': res += (char)28; break;
    default: res += c;
    }
  return res;
}

} // namespace vamo_lang
