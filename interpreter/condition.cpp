// The condition test of the control commands (if, elif, while, for, check):
// plain numbers, the signed-zero and negated forms and the one-letter image
// sizes are read directly; any other text is a math expression evaluated
// once on the last image of the list.
#include "interpreter/vamo.h"

#include <cmath>
#include <cstring>
#include <string>

#include "interpreter/commands/readers.h"

namespace vamo_lang {

namespace {

// Whether the whole text reads as one number.
bool read_one_number(const char *text, double &value) { return argument_forms::read_number(text, value); }

// Value of a fast form; false when the text is none.
template<typename T>
bool fast_condition(const char *text, const Kovo<T> &reference, double &value) {
  const char c = text[0];
  if (c >= '0' && c <= '9') {
    if (!text[1]) {
      value = c - '0';
      return true;
    }
    return read_one_number(text, value);
  }
  if ((c == '!' || c == '+' || c == '-') && text[1] == '0') {
    if (!text[2]) {
      value = c == '!' ? 1 : 0;
      return true;
    }
    double v = 0;
    if (!read_one_number(text + 1, v)) return false;
    value = c == '+' ? v : c == '-' ? -v : (v == 0 ? 1 : 0);
    return true;
  }
  if (!text[1]) switch (c) {
    case 'w': value = reference.width; return true;
    case 'h': value = reference.height; return true;
    case 'd': value = reference.depth; return true;
    case 's': value = reference.spectrum; return true;
    case 'r': value = reference.is_shared ? 1 : 0; return true;
    default: break;
    }
  return false;
}

template<typename T>
bool condition(vamo &interp, const char *text, KovoList<T> &images, const char *command) {
  Kovo<T> no_image;
  Kovo<T> &reference = images.size ? images.back() : no_image;
  if (!text || !*text) return false;
  double value = 0;
  if (fast_condition(text, reference, value)) {
    // The value as a pixel of the list: too small a number reads as 0.
    const T v = (T)value;
    return !std::isnan((double)v) && v != 0;
  }
  std::string expression(text);
  restore_controls(expression);
  double result = 0;
  try {
    result = reference.eval(&reference, expression.c_str(), &images, &images);
  } catch (kovo_library::KovoException &e) {
    const char *message = e.what();
    const char *const colon = std::strstr(message, ": ");
    if (colon) message = colon + 2;
    std::string shown = expression;
    if (shown.size() >= 65) shown = shown.substr(0, 30) + "(...)" + shown.substr(shown.size() - 29);
    const char *const name = command ? command : "";
    interp.throw_error(true, images, nullptr, name, "Command '%s': Invalid argument '%s': %s", name,
                       shown.c_str(), message);
  }
  return !std::isnan(result) && result != 0;
}

} // namespace

bool vamo::test_condition(const char *text, KovoList<float> &images, const char *command) {
  return condition(*this, text, images, command);
}

bool vamo::test_condition(const char *text, KovoList<double> &images, const char *command) {
  return condition(*this, text, images, command);
}

} // namespace vamo_lang
