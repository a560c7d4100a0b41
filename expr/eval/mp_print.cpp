// Evaluation primitives that show values while an expression runs:
// print() and prints() of scalars and vectors with the text of their
// argument, print(#ind) of an image summary, echo() of a line of text,
// and display() of a vector, an image of the output list or the memory.
#include <cmath>
#include <cstdio>
#include <string>

#include "expr/mp_image.h"
#include "expr/eval/mp_text.h"
#include "expr/eval/mp_family.h"

namespace kovo_library {

// Writes values and images to the stream of kovo::output() or hands them to a viewer. The value
// primitives show what already sits in the slots of word 1, so the expression must be evaluated
// before them, and they take its text from the opcode itself. The image primitives resolve an
// index into the output list and do nothing when that list is empty. Messages start with a newline
// instead of ending with one.
#define MP_DEF(name) template<typename T> double name(typename Kovo<T>::kovo_math_parser &mp)

namespace {

// The text carried by the running opcode from word 'first' on (word 2
// holds the opcode's length), shortened to 59 characters and "(...)"
// beyond 64.
template<typename T>
std::string carried_text(const parser_t<T> &mp, unsigned int first, bool is_clipped = true) {
  const kovo_uint64 *const op = mp.current_opcode.data;
  const kovo_uint64 total = op[2];
  std::string s;
  // Each opcode word holds one character, and the text ends at a zero character or at the end of
  // the opcode.
  for (kovo_uint64 k = first; k < total; ++k) {
    const char ch = (char)(unsigned char)op[k];
    if (!ch) break;
    s.push_back(ch);
  }
  if (is_clipped && s.size() > 64) s = s.substr(0, 59) + "(...)";
  return s;
}

} // namespace

MP_DEF(mp_print) {
  // The result slot already holds the value to show; it is returned as it is, so printing leaves
  // it unchanged.
  const double value = _mp_slot(1);
  const bool string_form = _mp_op(3) != 0;
  const std::string text = carried_text<T>(mp, 4);
  kovo::mutex_guard lock(kovo::kovo_lock::c_library);
  std::FILE *const out = kovo::output();
  if (string_form)
    std::fprintf(out, "\n[vamo_math_parser] %s = %.17g = '%c'", text.c_str(), value, kovo::mp_char(value));
  else std::fprintf(out, "\n[vamo_math_parser] %s = %.17g", text.c_str(), value);
  std::fflush(out);
  return value;
}

MP_DEF(mp_vector_print) {
  const double *const values = &_mp_slot(1) + 1;
  const unsigned int n = (unsigned int)_mp_op(3);
  const bool string_form = _mp_op(4) != 0;
  std::string line = "\n[vamo_math_parser] " + carried_text<T>(mp, 5) + " = [ ";
  for (unsigned int k = 0; k < n; ++k) {
    // Long vectors show their first and last 64 values: with n = 200, k jumps from 64 to 136 and
    // the loop runs on to 199. The jump lands above 64, so it happens once.
    if (n > 128 && k == 64) {
      line += "...,";
      k = n - 64;
    }
    kovo::mp_append_number(line, values[k]);
    if (k + 1 < n) line += ",";
  }
  char size_text[32];
  std::snprintf(size_text, sizeof(size_text), "%u", n);
  if (string_form) {
    std::string chars;
    // Goes through the whole vector, not just the values printed above, up to the first zero
    // character.
    for (unsigned int k = 0; k < n; ++k) {
      const char ch = kovo::mp_char(values[k]);
      if (!ch) break;
      chars.push_back(ch);
    }
    // 510 + 5 + 509 characters bring the shortened string to exactly 1024.
    if (chars.size() > 1024) chars = chars.substr(0, 510) + "(...)" + chars.substr(chars.size() - 509);
    line += " ] = '" + chars + "' (size: " + size_text + ")";
  } else line += std::string(" ] (size: ") + size_text + ")";
  kovo::mutex_guard lock(kovo::kovo_lock::c_library);
  std::FILE *const out = kovo::output();
  std::fputs(line.c_str(), out);
  std::fflush(out);
  return nan_value;
}

MP_DEF(mp_image_print) {
  KovoList<T> &list = mp.output_list;
  if (!list.size || !list.data) return nan_value;
  const unsigned int k = kovo::mp_image_position(_mp_arg(2), list.size);
  char title[256];
  std::snprintf(title, sizeof(title), "[ Image #%u ]", k);
  kovo::mutex_guard lock(kovo::kovo_lock::c_library);
  std::fputc('\n', kovo::output());
  list.data[k].print(title);
  return nan_value;
}

MP_DEF(mp_echo) {
  const kovo_uint64 *const op = mp.current_opcode.data;
  const std::string line = "\n" + kovo::mp_joined_arguments(op, 3, op[2], mp.mem.data);
  std::fputs(line.c_str(), kovo::output());
  return nan_value;
}

MP_DEF(mp_display_memory) {
  char title[128];
  std::snprintf(title, sizeof(title), "%s (%u)", "[vamo_math_parser] Memory snapshot", mp.mem.width);
  std::fputc('\n', kovo::output());
  mp.mem.display(title);
  return nan_value;
}

// The viewer runs without any library mutex held: what it calls may take
// them again.
MP_DEF(mp_image_display) {
  KovoList<T> &list = mp.output_list;
  if (!list.size || !list.data) return nan_value;
  const unsigned int k = kovo::mp_image_position(_mp_arg(2), list.size);
  char title[256];
  std::snprintf(title, sizeof(title), "[ Image #%u ]", k);
  {
    kovo::mutex_guard lock(kovo::kovo_lock::c_library);
    std::fputc('\n', kovo::output());
  }
  list.data[k].display(title);
  return nan_value;
}

MP_DEF(mp_vector_display) {
  const unsigned int size = (unsigned int)_mp_op(3);
  const unsigned int n = size ? size : 1;
  // A size of 0 marks a scalar, whose value is in the slot of word 1 itself; the values of a
  // vector start one slot later.
  double *const values = size ? &_mp_slot(1) + 1 : &_mp_slot(1);
  int dims[4];
  // NaN or an out-of-range dimension becomes negative here, and any dimension below 1 makes the
  // values appear as a single column of height n.
  for (unsigned int k = 0; k < 4; ++k) dims[k] = kovo::mp_to_int32(_mp_arg(4 + k));
  Kovo<double> shown;
  if (dims[0] >= 1 && dims[1] >= 1 && dims[2] >= 1 && dims[3] >= 1) {
    const std::uint64_t count = (std::uint64_t)dims[0] * dims[1] * dims[2] * dims[3];
    // With more cells than values, a zero-filled image takes a copy: 5 values shown as 2x3x1x1
    // leave the sixth cell at 0. Otherwise the image shares the parser's memory.
    if (count > n) {
      shown.assign((unsigned int)dims[0], (unsigned int)dims[1], (unsigned int)dims[2], (unsigned int)dims[3], 0.0);
      for (unsigned int k = 0; k < n; ++k) shown.data[k] = values[k];
    } else
      shown.assign(values, (unsigned int)dims[0], (unsigned int)dims[1], (unsigned int)dims[2],
                   (unsigned int)dims[3], true);
  } else shown.assign(values, 1, n, 1, 1, true);
  // Taken unclipped, since the limit applies to the whole title: the prefix uses 19 of the 64
  // characters, so a text beyond 45 is cut to its first 40.
  std::string title = "[vamo_math_parser] " + carried_text<T>(mp, 8, false);
  if (title.size() > 64) title = title.substr(0, 59) + "(...)";
  std::fputc('\n', kovo::output());
  shown.display(title.c_str());
  return nan_value;
}

KOVO_MP_PRINT(KOVO_MP_INSTANTIATE)

} // namespace kovo_library

#undef MP_DEF
