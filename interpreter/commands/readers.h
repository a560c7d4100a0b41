// The hand readers of command arguments, for what the table of forms
// (forms.h) does not hold: one field read as a number, a number with a unit
// mark, comma-separated fields read one by one, a quoted formula followed
// by fields, the values a text begins with, switches, axis letters and a
// bracketed reference to one image. A command whose whole argument fits a
// fixed list of forms reads it with match_form() (a single number with
// read_number(), the one-field form "%f%c"); the texts that a form leaves
// and the grammars that no fixed list holds are read here.
#ifndef VAMO_INTERPRETER_CMD_READERS_H
#define VAMO_INTERPRETER_CMD_READERS_H

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "interpreter/loop_context.h"

namespace vamo_lang {
namespace argument_forms {

// The scanf conversion of a number type.
template<typename N> struct conversion;
template<> struct conversion<float> {
  static constexpr const char *whole = "%f%c", *marked = "%f%c%c";
};
template<> struct conversion<double> {
  static constexpr const char *whole = "%lf%c", *marked = "%lf%c%c";
};
template<> struct conversion<int> {
  static constexpr const char *whole = "%d%c", *marked = "%d%c%c";
};
template<> struct conversion<unsigned int> {
  static constexpr const char *whole = "%u%c", *marked = "%u%c%c";
};
template<> struct conversion<unsigned long> {
  static constexpr const char *whole = "%lu%c", *marked = "%lu%c%c";
};

// A whole text read as one number of the type of `value`: the scanf
// conversion gives exactly one field, and nothing follows it.
template<typename N> bool read_number(const char *text, N &value) {
  char end = 0;
  return kovo::sscanf_locked(text, conversion<N>::whole, &value, &end) == 1;
}
template<typename N> bool read_number(const std::string &text, N &value) { return read_number(text.c_str(), value); }

// A non-empty text made only of the characters of `set` (axis letters).
inline bool only_of(const std::string &text, const char *set) {
  return !text.empty() && text.find_first_not_of(set) == std::string::npos;
}

// A switch written as exactly "0" or "1".
inline bool read_flag(const std::string &text, bool &flag) {
  if (text != "0" && text != "1") return false;
  flag = text == "1";
  return true;
}

// A switch written as "0," or "1," before the rest of a text: true, the
// switch in `flag` and the two characters taken off `text`; else false and
// both unchanged.
inline bool take_flag_prefix(std::string &text, bool &flag) {
  if (text.size() < 2 || (text[0] != '0' && text[0] != '1') || text[1] != ',') return false;
  flag = text[0] == '1';
  text.erase(0, 2);
  return true;
}

// A number, or a number followed by one of the characters of `units` and
// nothing else; `unit` is that character, or 0 for a plain number.
template<typename N> bool read_marked(const char *text, const char *units, N &value, char &unit) {
  char c1 = 0, c2 = 0;
  unit = 0;
  if (kovo::sscanf_locked(text, conversion<N>::whole, &value, &c1) == 1) return true;
  if (kovo::sscanf_locked(text, conversion<N>::marked, &value, &c1, &c2) != 2 || !c1 || !std::strchr(units, c1))
    return false;
  unit = c1;
  return true;
}

// A number, or a number followed by '%' (then `is_percent`).
template<typename N> bool read_number_or_percent(const char *text, N &value, bool &is_percent) {
  char unit = 0;
  const bool ok = read_marked(text, "%", value, unit);
  is_percent = unit == '%';
  return ok;
}
template<typename N> bool read_number_or_percent(const std::string &text, N &value, bool &is_percent) {
  return read_number_or_percent(text.c_str(), value, is_percent);
}

// A number followed by '%', and nothing else.
template<typename N> bool read_percent(const std::string &text, N &value) {
  bool is_percent = false;
  return read_number_or_percent(text, value, is_percent) && is_percent;
}

// A coordinate as written in an argument: a number, or a number followed by
// '%' (a percentage).
struct written_coordinate {
  double value = 0;
  bool percent = false;
  // False when `text` is neither form.
  bool read(const char *text) { return read_number_or_percent(text, value, percent); }
  const char *mark() const { return percent ? "%" : ""; }
  // The position along an axis of n points: p% is p * (n - 1) / 100.
  double along(unsigned int n) const { return percent ? value * (n ? n - 1 : 0) / 100 : value; }
  // A fraction of a size: p% is p * size / 100.
  double of_size(double size) const { return percent ? value * size / 100 : value; }
  // The index of a point along an axis of n points: along(n) rounded
  // (halves upward) and clamped to 0 .. n - 1.
  unsigned int index_along(unsigned int n) const {
    const double v = std::floor(along(n) + 0.5);
    if (!(v > 0) || !n) return 0;
    return v >= (double)(n - 1) ? n - 1 : (unsigned int)v;
  }
  // The centre of an axis: 50%.
  static written_coordinate centre() {
    written_coordinate c;
    c.value = 50;
    c.percent = true;
    return c;
  }
};

// The comma-separated fields of a text ("" gives one empty field, "a," two).
std::vector<std::string> split_fields(const std::string &text);

// The fields of a text as split_fields() gives them, each with the control
// bytes turned back into their characters.
std::vector<std::string> restored_fields(const std::string &text);

// The pieces of a comma-separated text, taken as the maximal runs of
// characters other than ',' in the text followed by its NUL: runs of commas
// and leading commas give no empty piece, a final comma (or an empty text)
// leaves a last, empty one.
std::vector<std::string> split_at_commas(const std::string &text);

// A formula argument: the text between the first two single quotes (1 to
// 4095 characters, control bytes turned back) and the comma-separated
// fields after the comma that follows it.
bool read_formula(const std::string &argument, std::string &formula, std::vector<std::string> &fields);

// The values that a text begins with, read by the scanf `format` with no
// check of what follows them: the number of values read (0 or less for
// none). For options whose trailing text is ignored.
template<typename... A> int leading_values(const char *text, const char *format, A... targets) {
  return kovo::sscanf_locked(text, format, targets...);
}

// The one image that a bracketed argument "[...]" names: true and the index
// when the text between the brackets is a selection of exactly one image
// (errors of the selection parser end the command); false for any other text.
bool single_image_argument(command_context &ctx, const std::string &argument, unsigned int &index);

} // namespace argument_forms
} // namespace vamo_lang

#endif
