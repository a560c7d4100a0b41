// Item substitution, brace forms other than the display forms: character
// codes, escaped and protected texts, image features (sizes, values,
// characters, name parts), "@" subsets of values, and math expressions
// evaluated once on an image of the list.
#include "interpreter/substitute/substitute_internal.h"

#include <cmath>
#include <cstring>
#include <vector>

#include "expr/math_parser.h"

namespace vamo_lang {
namespace subst {

namespace {

using kovo_library::KovoException;

// Turns the substituted content of one brace form into text appended to st.out. append_brace_value
// is the entry point: it tries the textual forms first, then splits off an optional image prefix,
// and then chooses between one-character features, "@" subsets and expressions, so text that no
// earlier test claims is evaluated as math. Errors raised by the subset parser and the evaluator
// are caught and thrown again through feature_error, which adds the clipped brace content so the
// user can see which form failed.
[[noreturn]] void feature_error(expand_state &st, const std::string &s, const char *text) {
  st.interp.throw_error(true, st.images, nullptr, nullptr, "Item substitution '{%s}': %s",
                        clip(s).c_str(), text);
}

// {'text'}: the codes of the unescaped characters.
void append_character_codes(expand_state &st, const std::string &s, char separator) {
  std::string inner = s.substr(1, s.size() - 2);
  kovo::unescape(&inner[0]);
  // unescape works in place and leaves the size of inner unchanged, so the length is measured
  // again up to the first NUL. With a ',' separator, 'AB' gives 65,66, and '' gives nothing.
  const std::size_t n = std::strlen(inner.c_str());
  for (std::size_t k = 0; k < n; ++k) {
    if (k) st.out += separator;
    st.out += format("%d", (int)(unsigned char)inner[k]);
  }
}

// {/text}: the text with backslash escapes for the bytes that need them.
void append_escaped(expand_state &st, const char *text, std::size_t n) {
  // Indexed by the byte minus 7, so the order matters: a newline (10) picks entry 3, 'n'. Bytes 23
  // to 28 pass through unescaped further down, because control bytes in that range stand for
  // characters such as '$' and ',' and are turned back later. Other unprintable bytes become three
  // octal digits, which keeps a digit that follows from being read as part of the escape.
  static const char letters[] = "abtnvfr";
  for (std::size_t k = 0; k < n; ++k) {
    const unsigned char c = (unsigned char)text[k];
    if (c == '"' || c == '\'' || c == '\\') {
      st.out += '\\';
      st.out += (char)c;
    } else if (c >= 7 && c <= 13) {
      st.out += '\\';
      st.out += letters[c - 7];
    } else if ((c >= 32 && c <= 126) || (c >= 23 && c <= 28))
      st.out += (char)c;
    else
      st.out += format("\\%03o", (unsigned int)c);
  }
}

// Low byte of a value truncated to an integer (0 for NaN; values beyond the
// integer range are clamped first).
int character_code(double value) {
  if (!(value == value)) return 0;
  if (value >= 2147483647.0) value = 2147483647.0;
  if (value <= -2147483648.0) value = -2147483648.0;
  // The clamps above keep this cast defined. 321.7 becomes 321 and then 65, while -1 becomes 255.
  return (int)value & 0xFF;
}

// Position of the extension dot of a name (the last '.', when no '/' or
// backslash follows it), or npos.
std::size_t extension_dot(const std::string &name) {
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return dot;
  // A dot inside a folder name does not count: "a.b/c" has no extension.
  if (name.find_first_of("/\\", dot + 1) != std::string::npos) return std::string::npos;
  return dot;
}

// Evaluates an expression once on `image` with the list as the expression's
// input and output lists; the values of its result (one for a scalar).
void evaluate(Kovo<float> &image, const char *text, KovoList<float> &list, std::vector<double> &res) {
  res.clear();
  double value = 0;
  // Missing or empty text yields the value 0, and an expression that eval_simple can handle skips
  // the cost of building a parser.
  if (!text || !*text || image.eval_simple(text, value)) {
    res.push_back(value);
    return;
  }
  if (*text == '*' || *text == ':' || *text == '<' || *text == '>') ++text;
  Kovo<float>::kovo_math_parser mp(text, "eval", image, &image, &list, &list, false);
  if (mp.begin_t_code.size) {
    mp.set_last_position();
    mp.run(mp.begin_t_code);
  }
  value = mp(0, 0, 0, 0);
  // A vector result starts one entry past result_ptr. It is copied out before the end_t and end
  // blocks run, as these execute more of the expression on the same parser.
  if (mp.result_size) res.assign(mp.result_ptr + 1, mp.result_ptr + 1 + mp.result_size);
  else res.push_back(value);
  mp.end_t();
  mp.end();
}

// All values of an image in buffer order ("%.9g").
void append_all_values(expand_state &st, const Kovo<float> &image, char separator) {
  const std::size_t n = image.is_empty() ? 0 : image.size();
  const std::vector<double> values(image.data, image.data + n);
  // Nine significant digits are enough to read the same float back.
  append_values(st.out, values.data(), n, separator, "%.9g");
}

// "@" followed by a subset: the values at the subset's offsets.
void append_subset(expand_state &st, const Kovo<float> &image, const std::string &s,
                   const std::string &subset, char separator) {
  vamo &interp = st.interp;
  const std::size_t count = image.size();
  // parse_selection takes a 32-bit count, so in a larger image only the first 0xFFFFFFFF values
  // can be selected.
  const unsigned int n = count > 0xFFFFFFFFULL ? 0xFFFFFFFFU : (unsigned int)count;
  const int saved_verbosity = interp.verbosity;
  const bool saved_debug = interp.debug_mode;
  Kovo<char> saved_status;
  // parse_selection reports errors by printing, storing a status and throwing. Silencing the
  // interpreter and setting its status aside keeps this inner error from being seen. All three
  // fields must be restored before feature_error is called below, or the final message would be
  // muted too.
  saved_status.swap(interp.status_text);
  interp.verbosity = 0;
  interp.debug_mode = false;
  Kovo<unsigned int> offsets;
  std::string error;
  bool failed = false;
  try {
    const KovoList<char> no_names;
    interp.parse_selection(subset.c_str(), n, no_names, "", false).move_to(offsets);
  } catch (vamo_exception &e) {
    failed = true;
    error = message_tail(e.what());
  }
  interp.verbosity = saved_verbosity;
  interp.debug_mode = saved_debug;
  interp.status_text.swap(saved_status);
  if (failed) feature_error(st, s, error.c_str());
  std::vector<double> values;
  values.reserve(offsets.size());
  for (std::size_t k = 0; k < offsets.size(); ++k) values.push_back((double)image[offsets[k]]);
  // The wider format shows the float as a double: 0.1f prints as 0.10000000149011612 here, but as
  // 0.100000001 through "@^".
  append_values(st.out, values.data(), values.size(), separator, "%.17g");
}

// Any other feature: a math expression.
void append_expression(expand_state &st, Kovo<float> &image, const std::string &s,
                       const std::string &feature, char separator) {
  // Reached with an image prefix, as in {0,''}; without one, '' has already been taken as
  // character codes.
  if (feature == "''") return;
  std::string expression = feature;
  // feature is the tail of s, so both end with the same character. The size test rejects an empty
  // pair of backquotes, which then goes to the evaluator as written.
  const bool is_string = feature.size() >= 3 && feature[0] == '`' && s.back() == '`';
  if (is_string) expression = feature.substr(1, feature.size() - 2);
  const char *number_format = "%.17g";
  const char *text = expression.c_str();
  // A leading '_' asks for short output of six significant digits, and is removed before
  // evaluation.
  if (*text == '_') {
    number_format = "%g";
    ++text;
  }
  std::vector<double> values;
  try {
    evaluate(image, text, st.images, values);
  } catch (KovoException &e) {
    feature_error(st, s, message_tail(e.what()));
  }
  if (is_string) {
    for (double v : values) {
      const int c = character_code(v);
      // A zero code ends the string, as in the 't' feature, but the characters here are appended
      // without protection.
      if (!c) break;
      st.out += (char)c;
    }
    return;
  }
  append_values(st.out, values.data(), values.size(), separator, number_format);
}

// A decimal integer followed by ',' at the start of `s`: its value (saturated)
// and the position of the ','; false when `s` does not start so.
bool leading_index(const std::string &s, long long &value, std::size_t &comma) {
  std::size_t k = 0;
  bool negative = false;
  if (k < s.size() && (s[k] == '-' || s[k] == '+')) negative = s[k++] == '-';
  const std::size_t digits = k;
  // Digits stop being added once v exceeds 10^17, so v stays below about 10^18 and can be negated
  // as a long long. Such an index is still far out of range, so the caller rejects it.
  unsigned long long v = 0;
  for (; k < s.size() && s[k] >= '0' && s[k] <= '9'; ++k)
    v = v > 100000000000000000ULL ? v : v * 10 + (unsigned long long)(s[k] - '0');
  if (k == digits || k >= s.size() || s[k] != ',') return false;
  value = negative ? -(long long)v : (long long)v;
  comma = k;
  return true;
}

} // namespace

void append_brace_value(expand_state &st, std::size_t raw_length, const std::string &s,
                        char separator) {
  vamo &interp = st.interp;
  // Character codes, escaped text, protected text.
  if (s.size() >= 2 && s.front() == '\'' && s.back() == '\'') {
    append_character_codes(st, s, separator);
    return;
  }
  if (s[0] == '/') {
    append_escaped(st, s.data() + 1, s.size() - 1);
    return;
  }
  if (s.size() >= 2 && s[0] == '`' && s[1] == '`') {
    append_protected(st.out, s.data() + 2, s.size() - 2);
    return;
  }

  // The image: an index or a name before the first ',', else the last one.
  long long index = -1;
  std::size_t comma = std::string::npos;
  bool has_prefix = false;
  // The shortest prefixed form, such as "0,w", has three characters. The test uses the length as
  // written, so two characters whose substitution is "0,w" are not split and are evaluated as an
  // expression on the last image.
  if (raw_length > 2) {
    long long written = 0;
    std::size_t run = 0;
    if (leading_index(s, written, comma)) {
      has_prefix = true;
      const unsigned int n = st.images.size;
      if (!n)
        interp.throw_error(true, st.images, nullptr, nullptr,
                           "Item substitution '{%s}': Invalid selection [%lld] (no image data "
                           "available).",
                           clip(s).c_str(), written);
      // Negative indices count from the end: with 3 images, -1 becomes 2 and -4 becomes -1, which
      // the range test refuses.
      index = written < 0 ? (long long)n + written : written;
      if (index < 0 || index >= (long long)n)
        interp.throw_error(true, st.images, nullptr, nullptr,
                           "Item substitution '{%s}': Invalid selection [%lld] (not in range "
                           "-%u...%u).",
                           clip(s).c_str(), written, n, n - 1);
    } else if ((run = name_run(s.c_str())) && run < s.size() && s[run] == ',') {
      has_prefix = true;
      comma = run;
      // A run of name characters directly before a ',' is taken as an image name. "max(1,2)" is
      // not split, because its run ends at '('.
      const std::string label = s.substr(0, run);
      const Kovo<unsigned int> selected = interp.parse_selection(
          label.c_str(), st.images.size, st.names, "Item substitution '{name,feature}'", true);
      if (selected.size() != 1)
        interp.throw_error(true, st.images, nullptr, nullptr,
                           "Item substitution '{%s}': Invalid selection [%s], specifies multiple "
                           "images.",
                           clip(s).c_str(), label.c_str());
      index = selected[0];
    }
  }
  // Without images the index stays -1 and the empty no_image stands in, so {w} gives 0 and the
  // name features give nothing.
  if (!has_prefix) index = st.images.size ? (long long)st.images.size - 1 : -1;
  const std::string feature = has_prefix ? s.substr(comma + 1) : s;
  if (feature.empty())
    interp.throw_error(true, st.images, nullptr, nullptr,
                       "Item substitution '{%s}': Request for empty feature.", clip(s).c_str());

  Kovo<float> no_image;
  // This is a reference into the list, not a copy, so the expression works on the listed image
  // itself.
  Kovo<float> &image = index >= 0 ? st.images[(unsigned int)index] : no_image;
  std::string name;
  if (index >= 0 && index < (long long)st.names.size) {
    const Kovo<char> &n = st.names[(unsigned int)index];
    // strnlen bounds the scan by the buffer size, in case the name has no terminating NUL.
    if (n.data) name.assign(n.data, strnlen(n.data, n.size()));
  }

  // Single characters not listed here leave the switch and reach the "@" test or the evaluator.
  if (feature.size() == 1) switch (feature[0]) {
    case 'w': st.out += format("%u", image.width); return;
    case 'h': st.out += format("%u", image.height); return;
    case 'd': st.out += format("%u", image.depth); return;
    case 's': st.out += format("%u", image.spectrum); return;
    case '^': append_all_values(st, image, separator); return;
    case 't': {
      std::string text;
      const std::size_t n = image.is_empty() ? 0 : image.size();
      for (std::size_t k = 0; k < n; ++k) {
        const int c = character_code(image.data[k]);
        if (!c) break;
        text += (char)c;
      }
      // Protection keeps a '$', brace or comma in the image's text from being substituted or split
      // later.
      append_protected(st.out, text.data(), text.size());
      return;
    }
    case 'n':
    case 'b':
    case 'f':
    case 'x': {
      // Done before the empty-name return, so even an empty name can raise the limit that later
      // cuts a window title.
      if (index >= 0 && index < (long long)st.names.size)
        st.grow_scratch(st.names[(unsigned int)index].width);
      if (name.empty()) return;
      const std::size_t dot = extension_dot(name);
      std::string part;
      if (feature[0] == 'n') part = name;
      else if (feature[0] == 'x') part = dot == std::string::npos ? std::string() : name.substr(dot + 1);
      else if (feature[0] == 'f') part = name.substr(0, (std::size_t)(vamo::base_name(name.c_str()) - name.c_str()));
      else {
        // For "dir/img.tar.gz", 'x' gives "gz", 'f' gives "dir/" and 'b' gives "img.tar", since
        // only the last extension is removed.
        const std::string stem = dot == std::string::npos ? name : name.substr(0, dot);
        part = vamo::base_name(stem.c_str());
      }
      append_protected(st.out, part.data(), part.size());
      return;
    }
    default: break;
    }

  if (feature[0] == '@') {
    if (feature.size() == 1) return;
    if (feature == "@^") {
      append_all_values(st, image, separator);
      return;
    }
    append_subset(st, image, s, feature.substr(1), separator);
    return;
  }
  append_expression(st, image, s, feature, separator);
}

} // namespace subst
} // namespace vamo_lang
