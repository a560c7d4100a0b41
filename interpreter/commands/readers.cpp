// The hand readers of command arguments that are no templates: fields,
// formulas and bracketed image references.
#include "interpreter/commands/readers.h"

#include "interpreter/commands/forms.h"
#include "interpreter/loop_internal.h"

namespace vamo_lang {
namespace argument_forms {

// Each pass cuts one field, empty or not, and the pass that finds no further comma cuts the last,
// so the result holds at least one entry: "a,,b" gives "a", "" and "b".
std::vector<std::string> split_fields(const std::string &text) {
  std::vector<std::string> res;
  std::size_t start = 0;
  for (;;) {
    const std::size_t comma = text.find(',', start);
    res.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
    if (comma == std::string::npos) return res;
    start = comma + 1;
  }
}

// Splitting comes before restoring, so a comma that restore_controls() brings back stays inside
// its field and does not cut it in two.
std::vector<std::string> restored_fields(const std::string &text) {
  std::vector<std::string> res = split_fields(text);
  for (std::string &field : res) restore_controls(field);
  return res;
}

std::vector<std::string> split_at_commas(const std::string &text) {
  std::vector<std::string> pieces;
  std::size_t begin = 0;
  for (;;) {
    const std::size_t comma = text.find(',', begin);
    if (comma == std::string::npos) {
      pieces.push_back(text.substr(begin));
      break;
    }
    // A comma right at begin closes an empty run, which is dropped; ",,a," gives "a" and then the
    // empty last piece.
    if (comma > begin) pieces.push_back(text.substr(begin, comma - begin));
    begin = comma + 1;
  }
  return pieces;
}

bool read_formula(const std::string &argument, std::string &formula, std::vector<std::string> &fields) {
  if (argument.size() < 4 || argument[0] != '\'') return false;
  const std::size_t close = argument.find('\'', 1);
  // The closing quote at index 4096 still fits, for a formula of 4095 characters; the size test
  // must precede the read of the character after the quote.
  if (close == std::string::npos || close == 1 || close > 4096 || close + 1 >= argument.size() ||
      argument[close + 1] != ',')
    return false;
  formula = argument.substr(1, close - 1);
  restore_controls(formula);
  // For the shortest accepted text, "'x',", close + 2 equals the size, so substr() gives "" and
  // fields gets one empty entry.
  fields = split_fields(argument.substr(close + 2));
  return true;
}

namespace {
// The width of 255 leaves room for the NUL in the 256-byte buffer of single_image_argument(); the
// two must change together.
const form bracketed_selection[] = { { "[%255[a-zA-Z0-9_.%+-]%c%c", 2, ']' } };
} // namespace

bool single_image_argument(command_context &ctx, const std::string &argument, unsigned int &index) {
  char text[256] = { 0 };
  void *const targets[] = { text };
  if (match_form(argument.c_str(), bracketed_selection, targets) < 0) return false;
  const Kovo<unsigned int> indices =
    ctx.interp.parse_selection(text, ctx.images.size, ctx.names, ctx.name.c_str(), true);
  // A selection of no image or of several returns false with index untouched.
  if (!indices.data || indices.size() != 1) return false;
  index = indices[0];
  return true;
}

} // namespace argument_forms
} // namespace vamo_lang
