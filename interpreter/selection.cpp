// Image selections and names: parsing of selections and subsets (indices,
// ranges, steps, percentages, labels, exclusion), their short display text,
// the "_cN" names of image copies and the byte-wise ordering of texts.
#include "interpreter/vamo.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace vamo_lang {

namespace {

inline bool selection_is_digit(char c) { return c >= '0' && c <= '9'; }
using kovo::is_name_char;

// The first character may not be a digit, so an item such as "5x", which is no valid number form
// either, is refused as an invalid selection instead of being looked up among the names.
bool is_label(const std::string &s) {
  if (s.empty() || s.size() > 255 || selection_is_digit(s[0])) return false;
  for (char c : s)
    if (!is_name_char(c)) return false;
  return true;
}

// Reads a single-precision number at p; advances p past it.
bool read_float(const char *&p, float &v) {
  char *end = nullptr;
  // strtof takes a leading sign and stops at the first character that cannot continue the number.
  // "2-5" therefore yields 2 with p left on the '-', and "-3--1" can be read as -3, a dash, then
  // -1.
  v = std::strtof(p, &end);
  if (end == p) return false;
  p = end;
  return true;
}

// floor(v) as a 64-bit integer, saturated (NaN gives the lowest value).
long long floor_to_integer(double v) {
  const double f = std::floor(v);
  // The test is negated so that NaN, which fails every comparison, also lands here. Halving the
  // limits leaves room for the caller to add n or subtract 1 without overflowing.
  if (!(f > -9.0e18)) return LLONG_MIN / 2;
  if (f > 9.0e18) return LLONG_MAX / 2;
  return (long long)f;
}

// Clamps an index for the %d of the error messages; the range checks themselves use the 64-bit
// value.
int to_int(long long v) { return v < INT_MIN ? INT_MIN : v > INT_MAX ? INT_MAX : (int)v; }

Kovo<unsigned int> single_index(unsigned int index) {
  return Kovo<unsigned int>(1, 1, 1, 1, index);
}

Kovo<unsigned int> all_indices(unsigned int n) {
  Kovo<unsigned int> res(1, n, 1, 1);
  for (unsigned int i = 0; i < n; ++i) res.data[i] = i;
  return res;
}

} // namespace

// Each item of the text sets marks on the indices it names, and the result is read back from the
// marks. Indices therefore come out ascending and without duplicates, whatever the order written:
// "3,1,1" gives 1,3.
Kovo<unsigned int> vamo::parse_selection(const char *text, unsigned int n,
                                         const KovoList<char> &names, const char *command,
                                         bool is_selection, unsigned int *first_past_end) {
  // ~0U stands for "no index past the end"; any real report is smaller, so the minimum taken over
  // the items below needs no special first case.
  if (first_past_end) *first_past_end = ~0U;
  // Shortcuts.
  if (!text || (text[0] == '^' && !text[1])) return all_indices(n);
  // Empty text selects nothing, whereas a null text or a lone "^" selects everything.
  if (!*text) return Kovo<unsigned int>();
  // A digit that is out of range is not refused here: it falls through to the general parser,
  // which either raises the error or reports it through first_past_end.
  if (selection_is_digit(text[0]) && !text[1] && (unsigned int)(text[0] - '0') < n)
    return single_index(text[0] - '0');
  // Negative indices count from the end: with n = 5, "-1" gives 4 and "-5" gives 0.
  if (text[0] == '-' && text[1] >= '1' && text[1] <= '9' && !text[2] &&
      (unsigned int)(text[1] - '0') <= n)
    return single_index(n - (text[1] - '0'));

  const char *const command_name = command ? command : "";
  const char *const kind = is_selection ? "selection" : "subset";
  const char open = is_selection ? '[' : '\'', close = is_selection ? ']' : '\'';

  std::vector<unsigned char> marks(n, 0);
  const char *p = text;
  bool exclude = false;
  if (*p == '^') {
    exclude = true;
    ++p;
  }
  // Percentages span the indices 0 to n - 1, not the count n, so that 0% is the first image and
  // 100% the last.
  const double L = ((double)n - 1) * 0.01;
  auto R = [](float v) { return floor_to_integer((double)v + 0.5); };
  // The extra -1 for negative percentages matches indices counted from the end, where -1 is the
  // last one. With n = 11, "50%" gives floor(5.5) = 5, while "-100%" gives floor(-9.5) - 1 = -11,
  // which becomes index 0 once n is added.
  auto P = [L](float v) { return floor_to_integer(L * v + 0.5) - (v < 0 ? 1 : 0); };

  for (;;) {
    const char *const comma = std::strchr(p, ',');
    std::string item = comma ? std::string(p, comma) : std::string(p);

    // The step of a range, after its colon.
    unsigned long long step = 1;
    const std::size_t colon = item.find(':');
    if (colon != std::string::npos) {
      const std::string step_text = item.substr(colon + 1);
      item.erase(colon);
      double value = 0;
      const char *q = step_text.c_str();
      float number;
      if (read_float(q, number)) {
        // The step must use up all the text after the colon, or value stays 0 and the item is
        // refused. A percentage step is relative to n: with n = 10, "0-9:20%" steps by 2 and marks
        // 0,2,4,6,8.
        if (!*q)
          value = number;
        else if (*q == '%' && !q[1])
          value = (double)number * n * 0.01;
      }
      // Written as a negation so that a NaN step becomes 0 too and is refused below.
      if (!(value > 0)) value = 0;
      value = std::floor(value + 0.5);
      if (value < 1)
        throw_error("Command '%s': Invalid %s %c%s%c (syntax error after colon ':').",
                    command_name, kind, open, text, close);
      // The cap exceeds every unsigned index, so a huge step marks just the start of the range and
      // the 64-bit additions of the marking loop cannot wrap.
      step = value > 4294967296.0 ? 4294967296ULL : (unsigned long long)value;
    }

    if (item.empty()) {
      // An empty item while exclusion is on selects by step and turns exclusion off: with n = 5,
      // "^:2" marks 0,2,4 and returns exactly those. Without exclusion, an empty item marks
      // nothing.
      if (exclude) {
        for (unsigned long long i = 0; i < n; i += step) marks[i] = 1;
        exclude = false;
      }
    } else {
      // Numeric forms, then labels.
      long long first = 0, last = 0;
      bool numeric = false;
      const char *q = item.c_str();
      float a, b;
      // The accepted forms are a, a%, a-b, a-b%, a%-b and a%-b%. The numeric flag is set only once
      // the whole item has been consumed; anything left over sends the item to the label branch.
      // With n = 11, "50%-100%" becomes 5 to 10.
      if (read_float(q, a)) {
        if (!*q) {
          first = last = R(a);
          numeric = true;
        } else if (*q == '-') {
          ++q;
          if (read_float(q, b)) {
            if (!*q) {
              first = R(a);
              last = R(b);
              numeric = true;
            } else if (*q == '%' && !q[1]) {
              first = R(a);
              last = P(b);
              numeric = true;
            }
          }
        } else if (*q == '%') {
          ++q;
          if (!*q) {
            first = last = P(a);
            numeric = true;
          } else if (*q == '-') {
            ++q;
            if (read_float(q, b)) {
              if (*q == '%' && !q[1]) {
                first = P(a);
                last = P(b);
                numeric = true;
              } else if (!*q) {
                first = P(a);
                last = R(b);
                numeric = true;
              }
            }
          }
        }
      }
      if (!numeric) {
        if (!is_label(item))
          throw_error("Command '%s': Invalid %s %c%s%c.", command_name, kind, open, text, close);
        bool found = false;
        // Every image bearing the label is marked, not just the first, since names may repeat.
        for (unsigned int i = 0; i < n && i < names.size; ++i)
          if (names.data[i].data && item == names.data[i].data) {
            marks[i] = 1;
            found = true;
          }
        if (!found)
          throw_error("Command '%s': Invalid %s %c%s%c (undefined label '%s').", command_name,
                      kind, open, text, close, item.c_str());
      } else {
        // This check must precede the range errors, whose messages print n - 1, which would wrap
        // for n = 0.
        if (!n)
          throw_error("Command '%s': Invalid %s %c%s%c (no data available).", command_name, kind,
                      open, text, close);
        const long long i0 = first < 0 ? (long long)n + first : first;
        const long long i1 = last < 0 ? (long long)n + last : last;
        // A reversed range is the same as the ordered one, and a step counts from its low end:
        // "4-1:2" marks 1 and 3. The written bounds are swapped along with the resolved ones so
        // that errors quote the index as it was typed.
        const bool ordered = i0 <= i1;
        const long long lo = ordered ? i0 : i1, hi = ordered ? i1 : i0;
        const long long written_lo = ordered ? first : last, written_hi = ordered ? last : first;
        // Indices past the end, when the caller takes them, are left out and
        // the first of them is reported.
        const bool past_taken = first_past_end && !exclude && lo >= 0;
        if (lo < 0 || (lo >= (long long)n && !past_taken))
          throw_error("Command '%s': Invalid %s %c%s%c (contains index '%d', not in range -%u...%u).",
                      command_name, kind, open, text, close, to_int(written_lo), n, n - 1);
        if (hi < 0 || (hi >= (long long)n && !past_taken))
          throw_error("Command '%s': Invalid %s %c%s%c (contains index '%d', not in range -%u...%u).",
                      command_name, kind, open, text, close, to_int(written_hi), n, n - 1);
        unsigned long long i = (unsigned long long)lo;
        for (; i <= (unsigned long long)hi && i < n; i += step) marks[i] = 1;
        // The loop leaves i on the first stepped index it could not mark. With n = 5, "3-8:2"
        // marks 3 and reports 5. Such an i within the range occurs only when past_taken holds, so
        // first_past_end is not null here. The clamp keeps a report distinct from ~0U.
        if (i <= (unsigned long long)hi && i < *first_past_end) *first_past_end = (unsigned int)std::min(i, 0xFFFFFFFEULL);
      }
    }
    if (!comma) break;
    p = comma + 1;
  }

  unsigned int count = 0;
  // Comparing with exclude inverts the marks when needed: with n = 5, "^1,3" keeps 0,2,4. The same
  // test must be used in the filling loop, because count sizes the array that loop writes.
  for (unsigned int i = 0; i < n; ++i)
    if ((marks[i] != 0) != exclude) ++count;
  if (!count) return Kovo<unsigned int>();
  Kovo<unsigned int> res(1, count, 1, 1);
  unsigned int *o = res.data;
  for (unsigned int i = 0; i < n; ++i)
    if ((marks[i] != 0) != exclude) *(o++) = i;
  return res;
}

// Modes 0 and 1 list indices, bare or in brackets, after a space, or after "s " for two or more.
// In mode 1, a single 3 gives " [3]" and ten indices from 0 to 9 give "s [0,1,2,(...),7,8,9]".
// Higher modes list base names instead. The previous content of out is replaced.
Kovo<char> &vamo::format_selection(const Kovo<unsigned int> &selection,
                                   const KovoList<char> &names, unsigned int mode,
                                   Kovo<char> &out) {
  out.assign(256, 1, 1, 1);
  char *const s = out.data;
  // This is the whole result for an empty selection in the name modes, where the switch below
  // writes nothing.
  s[0] = 0;
  const unsigned int N = selection.data ? selection.height * selection.width * selection.depth *
                                              selection.spectrum
                                        : 0;
  const unsigned int *const v = selection.data;
  if (mode < 2) {
    const char *const o = mode ? "[" : "", *const c = mode ? "]" : "";
    switch (N) {
    case 0: kovo::snprintf_locked(s, 256, " %s%s", o, c); break;
    case 1: kovo::snprintf_locked(s, 256, " %s%u%s", o, v[0], c); break;
    case 2: kovo::snprintf_locked(s, 256, "s %s%u,%u%s", o, v[0], v[1], c); break;
    case 3: kovo::snprintf_locked(s, 256, "s %s%u,%u,%u%s", o, v[0], v[1], v[2], c); break;
    case 4:
      kovo::snprintf_locked(s, 256, "s %s%u,%u,%u,%u%s", o, v[0], v[1], v[2], v[3], c);
      break;
    case 5:
      kovo::snprintf_locked(s, 256, "s %s%u,%u,%u,%u,%u%s", o, v[0], v[1], v[2], v[3], v[4], c);
      break;
    case 6:
      kovo::snprintf_locked(s, 256, "s %s%u,%u,%u,%u,%u,%u%s", o, v[0], v[1], v[2], v[3], v[4],
                            v[5], c);
      break;
    case 7:
      kovo::snprintf_locked(s, 256, "s %s%u,%u,%u,%u,%u,%u,%u%s", o, v[0], v[1], v[2], v[3],
                            v[4], v[5], v[6], c);
      break;
    default:
      kovo::snprintf_locked(s, 256, "s %s%u,%u,%u,(...),%u,%u,%u%s", o, v[0], v[1], v[2],
                            v[N - 3], v[N - 2], v[N - 1], c);
    }
  } else {
    // An index with no entry in names, or with a null one, is shown as an empty name, so a
    // selection may be longer-lived than the list.
    auto name = [&](unsigned int k) -> const char * {
      const unsigned int i = v[k];
      return base_name(i < names.size && names.data[i].data ? names.data[i].data : "");
    };
    switch (N) {
    case 0: break;
    case 1: kovo::snprintf_locked(s, 256, "%s", name(0)); break;
    case 2: kovo::snprintf_locked(s, 256, "%s, %s", name(0), name(1)); break;
    case 3: kovo::snprintf_locked(s, 256, "%s, %s, %s", name(0), name(1), name(2)); break;
    case 4:
      kovo::snprintf_locked(s, 256, "%s, %s, %s, %s", name(0), name(1), name(2), name(3));
      break;
    default: kovo::snprintf_locked(s, 256, "%s, (...), %s", name(0), name(N - 1));
    }
  }
  s[255] = 0;
  return out;
}

// ---- Copy names ----

Kovo<char> get_mark_copy_name(const Kovo<char> &name) {
  if (!name.data || !name.data[0]) return Kovo<char>("_c1", 4, 1, 1, 1, false);
  const unsigned long long size =
      (unsigned long long)name.width * name.height * name.depth * name.spectrum;
  // The length is bounded by the buffer size, so a name without a terminator is not read past its
  // end.
  const std::string text(name.data, strnlen(name.data, (std::size_t)size));
  std::string stem = text, tail;
  // The extension is kept behind the suffix, so "img.png" becomes "img_c1.png". A dot that ends
  // the name or is followed by a path separator starts no extension: "dir.v2/img" becomes
  // "dir.v2/img_c1".
  const std::size_t dot = text.rfind('.');
  if (dot != std::string::npos && dot + 1 < text.size() &&
      text.find_first_of("/\\", dot + 1) == std::string::npos) {
    stem = text.substr(0, dot);
    tail = text.substr(dot);
  }
  // An existing suffix "_c<digits>" (not starting with 0) is incremented.
  std::string number = "0";
  std::size_t k = stem.size();
  while (k > 0 && selection_is_digit(stem[k - 1])) --k;
  // Here k is the start of the trailing digits. "img_c9.png" has its 9 taken out and becomes
  // "img_c10.png", while "img2" and "img_c05" do not qualify and get a fresh "_c1" appended.
  if (stem.size() >= 3 && k < stem.size() && stem[k] != '0' && k >= 2 && stem[k - 1] == 'c' &&
      stem[k - 2] == '_') {
    number = stem.substr(k);
    stem.erase(k - 2);
  }
  // Decimal increment of the number, whatever its length.
  std::size_t i = number.size();
  while (i > 0 && number[i - 1] == '9') number[--i] = '0';
  // Reaching 0 means every digit was a 9 and is now 0, so a leading 1 is needed: "99" turns into
  // "00", then "100".
  if (i == 0)
    number.insert(number.begin(), '1');
  else
    ++number[i - 1];
  const std::string result = stem + "_c" + number + tail;
  return Kovo<char>(result.c_str(), (unsigned int)result.size() + 1, 1, 1, 1, false);
}

Kovo<char> &mark_copy_name(Kovo<char> &name) {
  // The new name is built before the old one is released, because it is derived from the old text.
  Kovo<char> res = get_mark_copy_name(name);
  name.assign();
  res.move_to(name);
  return name;
}

// Takes untyped pointers to Kovo<char> elements, the form qsort expects. Null texts compare equal
// to empty ones, and digits are not compared as numbers, so "img10" sorts before "img2".
int compare_strings(const void *a, const void *b) {
  const Kovo<char> &x = *static_cast<const Kovo<char> *>(a);
  const Kovo<char> &y = *static_cast<const Kovo<char> *>(b);
  return std::strcmp(x.data ? x.data : "", y.data ? y.data : "");
}

} // namespace vamo_lang
