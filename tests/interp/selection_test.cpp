// Image selections: the grammar over a named list (indices, ranges, steps,
// percentages, labels, exclusion), each error text, the display text of a
// selection, the names of copies and the ordering of texts.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "interp_fixture.h"

namespace selection_test {

using namespace vamo_test;

namespace {

// Positions in ascending order without repeats, so "1,1,2" is expected back as 1, 2 and "2,0" as
// 0, 2.
typedef std::vector<unsigned int> indices;

// Parses over n items, checking the result is a column.
indices parse(vamo &v, const char *text, unsigned int n, const KovoList<char> &names,
              bool is_selection = true) {
  const Kovo<unsigned int> sel = v.parse_selection(text, n, names, "cmd", is_selection);
  // An empty selection has no column to measure, so the shape is checked only when there is data.
  if (sel.data) {
    EXPECT_EQ(sel.width, 1U);
    EXPECT_EQ(sel.depth * sel.spectrum, 1U);
  }
  return indices_of(sel);
}

} // namespace

TEST(InterpSelection, GrammarOverNamedList) {
  // The label "a" stands at positions 0 and 2. It therefore selects both, and "^a" leaves 1, 3 and
  // 4.
  const KovoList<char> names = make_names({"a", "b", "a", "c", "d"});
  // Negative indices count from the end, so -1 is item 4 of five. The ends of a range may come in
  // either order: "-1-2" runs from 4 to 2 and gives 2, 3, 4. A percentage as an index is taken of
  // the last index: 50% of 4 is 2, and -25% steps back 1 from 4 to 3. A percentage as a step is
  // taken of the item count: 60% of 5 is 3, hence 0, 3. Fractions round to the nearest integer, so
  // 1.5 means 2 and -0.6 means -1.
  struct row {
    const char *text;
    indices expected;
  } rows[] = {
      {nullptr, {0, 1, 2, 3, 4}},
      {"^", {0, 1, 2, 3, 4}},
      {"", {}},
      {"0", {0}},
      {"4", {4}},
      {"-1", {4}},
      {"-5", {0}},
      {"1-3", {1, 2, 3}},
      {"3-1", {1, 2, 3}},
      {"-2--1", {3, 4}},
      {"-1-2", {2, 3, 4}},
      {"0--1", {0, 1, 2, 3, 4}},
      {"0--1:2", {0, 2, 4}},
      {"0-4:10", {0}},
      {"1-4:2", {1, 3}},
      {"0--1:60%", {0, 3}},
      {"0--1:1.5", {0, 2, 4}},
      {"^0", {1, 2, 3, 4}},
      {"^0,-1", {1, 2, 3}},
      {"^a", {1, 3, 4}},
      {"a", {0, 2}},
      {"c,d", {3, 4}},
      {"a:2", {0, 2}},
      {"50%", {2}},
      {"-25%", {3}},
      {"100%", {4}},
      {"-100%", {0}},
      {"0%-50%", {0, 1, 2}},
      {"50%-1", {1, 2}},
      {"50%--1", {2, 3, 4}},
      {"1-100%", {1, 2, 3, 4}},
      {"1,1,2", {1, 2}},
      {"2,0", {0, 2}},
      {"^1,", {0, 1, 2, 3, 4}},
      {",1", {1}},
      {"^:2", {0, 2, 4}},
      {"1.4", {1}},
      {"1.5", {2}},
      {"-0.6", {4}},
  };
  for (const row &r : rows) {
    // Each row gets its own interpreter, so nothing that one parse leaves behind can reach the
    // next.
    record_interpreter v;
    EXPECT_EQ(parse(*v, r.text, 5, names), r.expected) << "[" << (r.text ? r.text : "(null)") << "]";
  }
}

TEST(InterpSelection, ErrorTexts) {
  const KovoList<char> names = make_names({"a", "b", "a", "c", "d"});
  const KovoList<char> no_names;
  // A row without names shows that "a" is undefined when the list has no labels. With is_selection
  // false the message speaks of a subset in single quotes instead of a selection in brackets. The
  // index in a message is the resolved one: 200% of the last index 4 is reported as 8. For "9-7",
  // where both ends are out of range, the smaller one is reported. A step of 0.4 rounds to 0 and
  // is refused like an explicit 0.
  struct row {
    const char *text;
    unsigned int n;
    bool with_names, is_selection;
    std::string message;
  } rows[] = {
      {"-6", 5, true, true, "Command 'cmd': Invalid selection [-6] (contains index '-6', not in range -5...4)."},
      {"5", 5, true, true, "Command 'cmd': Invalid selection [5] (contains index '5', not in range -5...4)."},
      {"0-7", 5, true, true, "Command 'cmd': Invalid selection [0-7] (contains index '7', not in range -5...4)."},
      {"9-7", 5, true, true, "Command 'cmd': Invalid selection [9-7] (contains index '7', not in range -5...4)."},
      {"-9--1", 5, true, true, "Command 'cmd': Invalid selection [-9--1] (contains index '-9', not in range -5...4)."},
      {"200%", 5, true, true, "Command 'cmd': Invalid selection [200%] (contains index '8', not in range -5...4)."},
      {"0:0", 5, true, true, "Command 'cmd': Invalid selection [0:0] (syntax error after colon ':')."},
      {"0--1:2x", 5, true, true, "Command 'cmd': Invalid selection [0--1:2x] (syntax error after colon ':')."},
      {"0:-1", 5, true, true, "Command 'cmd': Invalid selection [0:-1] (syntax error after colon ':')."},
      {"0:", 5, true, true, "Command 'cmd': Invalid selection [0:] (syntax error after colon ':')."},
      {"0:0.4", 5, true, true, "Command 'cmd': Invalid selection [0:0.4] (syntax error after colon ':')."},
      {"e", 5, true, true, "Command 'cmd': Invalid selection [e] (undefined label 'e')."},
      {"a", 5, false, true, "Command 'cmd': Invalid selection [a] (undefined label 'a')."},
      {"0,zz", 5, true, true, "Command 'cmd': Invalid selection [0,zz] (undefined label 'zz')."},
      {"-a", 5, true, true, "Command 'cmd': Invalid selection [-a]."},
      {"1-", 5, true, true, "Command 'cmd': Invalid selection [1-]."},
      {"1x", 5, true, true, "Command 'cmd': Invalid selection [1x]."},
      {"a b", 5, true, true, "Command 'cmd': Invalid selection [a b]."},
      {"5%x", 5, true, true, "Command 'cmd': Invalid selection [5%x]."},
      {"1a", 5, true, true, "Command 'cmd': Invalid selection [1a]."},
      {"0", 0, true, true, "Command 'cmd': Invalid selection [0] (no data available)."},
      {"-1", 0, true, true, "Command 'cmd': Invalid selection [-1] (no data available)."},
      {"9", 5, true, false, "Command 'cmd': Invalid subset '9' (contains index '9', not in range -5...4)."},
      {"x:y", 5, true, false, "Command 'cmd': Invalid subset 'x:y' (syntax error after colon ':')."},
  };
  for (const row &r : rows) {
    record_interpreter v;
    // The interpreter is marked as running before the parse; its status text is then expected to
    // hold the same message as the exception.
    v->running = true;
    try {
      parse(*v, r.text, r.n, r.with_names ? names : no_names, r.is_selection);
      // Reached only when the parse returns normally. Without it such a row would pass unnoticed,
      // because the checks sit in the handler.
      ADD_FAILURE() << "no error for " << r.message;
    } catch (vamo_exception &e) {
      EXPECT_EQ(std::string(e.what()), "*** Error in ./ *** " + r.message);
      EXPECT_EQ(text_of(v->status_text), "*** Error in ./ *** " + r.message);
    }
  }
}

// Over zero items, "^", null and the empty text are valid and select nothing, whereas an explicit
// index fails with "no data available".
TEST(InterpSelection, NoItems) {
  record_interpreter v;
  const KovoList<char> none;
  EXPECT_TRUE(parse(*v, "^", 0, none).empty());
  EXPECT_TRUE(parse(*v, nullptr, 0, none).empty());
  EXPECT_TRUE(parse(*v, "", 0, none).empty());
  EXPECT_TRUE(parse(*v, "^0:1,", 5, none).size() == 5);
}

TEST(InterpSelection, LargeListCostsOneMarkPerItem) {
  record_interpreter v;
  const KovoList<char> none;
  const indices all = parse(*v, "0--1:1000", 1000000, none);
  // A million items taken in steps of 1000 give 1000 picks, the last one at 999 x 1000 = 999000.
  ASSERT_EQ(all.size(), 1000U);
  EXPECT_EQ(all.front(), 0U);
  EXPECT_EQ(all.back(), 999000U);
  // Excluding 1 to 999998 leaves just the two ends of the list.
  EXPECT_EQ(parse(*v, "^1-999998", 1000000, none), (indices{0, 999999}));
}

TEST(InterpSelection, FormatSelection) {
  const KovoList<char> names = make_names({"a/x.png", "b", "c", "d", "e", "f", "g", "h", "i", "j"});
  indices ten;
  for (unsigned int i = 0; i < 10; ++i) ten.push_back(i);
  // Modes 0 and 1 list indices, without and with brackets, after an "s" when there is more than
  // one. Seven indices are still written out, while ten shrink to the first three and the last
  // three. Modes 2 and 5 list names reduced to their base name, so "a/x.png" shows as "x.png".
  // Four names are written out, while six shrink to the first and the last.
  struct row {
    indices sel;
    unsigned int mode;
    std::string expected;
  } rows[] = {
      {{}, 1, " []"},
      {{}, 0, " "},
      {{0}, 1, " [0]"},
      {{3}, 0, " 3"},
      {{0, 1, 2}, 1, "s [0,1,2]"},
      {{0, 1, 2}, 0, "s 0,1,2"},
      {{0, 1, 2, 3, 4, 5, 6}, 1, "s [0,1,2,3,4,5,6]"},
      {ten, 1, "s [0,1,2,(...),7,8,9]"},
      {ten, 0, "s 0,1,2,(...),7,8,9"},
      {{}, 2, ""},
      {{0}, 2, "x.png"},
      {{0, 1}, 2, "x.png, b"},
      {{1, 2, 3, 4}, 2, "b, c, d, e"},
      {{0, 1, 2, 3, 4, 5}, 2, "x.png, (...), f"},
      {{0, 1, 2}, 5, "x.png, b, c"},
  };
  for (const row &r : rows) {
    Kovo<char> out;
    Kovo<char> &res = vamo::format_selection(make_selection(r.sel), names, r.mode, out);
    // The returned reference must be the caller's own buffer, and that buffer measures 256 bytes
    // however short the text is.
    EXPECT_EQ(&res, &out);
    EXPECT_EQ(out.size(), 256U);
    EXPECT_EQ(text_of(out), r.expected) << "mode " << r.mode;
  }
  // Long names are cut to the 256-byte buffer.
  const KovoList<char> long_names = make_names({std::string(300, 'n'), "b"});
  Kovo<char> out;
  vamo::format_selection(make_selection({0, 1}), long_names, 2, out);
  // Of the 300 characters 255 remain, since the last byte of the buffer holds the NUL. The second
  // name no longer fits.
  EXPECT_EQ(text_of(out), std::string(255, 'n'));
}

TEST(InterpSelection, CopyNames) {
  // A trailing "_c" with a number is counted up; otherwise "_c1" goes in before the last
  // extension. "_c0" is no copy number and gets a suffix of its own. A dot in a directory name or
  // at the very end starts no extension. The twenty-digit row goes beyond the range of a 64-bit
  // integer, so the carry has to run through the digits themselves.
  struct row {
    std::string name, expected;
  } rows[] = {
      {"img.png", "img_c1.png"},
      {"img_c1.png", "img_c2.png"},
      {"img_c9", "img_c10"},
      {"img_c0.png", "img_c0_c1.png"},
      {"dir.d/file", "dir.d/file_c1"},
      {"dir.d\\file", "dir.d\\file_c1"},
      {"x.", "x._c1"},
      {"_c5", "_c6"},
      {"c5", "c5_c1"},
      {"", "_c1"},
      {"name.tar.gz", "name.tar_c1.gz"},
      {"a_c99", "a_c100"},
      {"a_c99999999999999999999.png", "a_c100000000000000000000.png"},
      {".hidden", "_c1.hidden"},
      {"mode(0),name(layer 1)", "mode(0),name(layer 1)_c1"},
  };
  for (const row &r : rows) {
    const Kovo<char> name = make_text(r.name);
    const Kovo<char> copy = vamo_lang::get_mark_copy_name(name);
    // Comparing the raw bytes also proves that exactly one NUL ends the copy.
    EXPECT_EQ(bytes_of(copy), r.expected + std::string(1, '\0')) << r.name;
    // get_mark_copy_name must leave its argument alone, while mark_copy_name below rewrites the
    // text it is given.
    EXPECT_EQ(text_of(name), r.name);
    Kovo<char> in_place = make_text(r.name);
    EXPECT_EQ(text_of(vamo_lang::mark_copy_name(in_place)), r.expected);
  }
  EXPECT_EQ(text_of(vamo_lang::get_mark_copy_name(Kovo<char>())), "_c1");
}

TEST(InterpSelection, CompareStringsIsByteWise) {
  std::vector<Kovo<char>> texts;
  for (const char *t : {"b", "a9", "a10", "", "a"}) texts.push_back(make_text(t));
  texts.push_back(Kovo<char>());
  // The sort moves pointers, which is also what compare_strings takes; the texts themselves stay
  // in place.
  std::vector<const Kovo<char> *> order;
  for (const Kovo<char> &t : texts) order.push_back(&t);
  std::sort(order.begin(), order.end(), [](const Kovo<char> *x, const Kovo<char> *y) {
    return vamo_lang::compare_strings(x, y) < 0;
  });
  std::vector<std::string> sorted;
  for (const Kovo<char> *t : order) sorted.push_back(text_of(*t));
  // "a10" comes before "a9" because '1' is less than '9'; digits are not read as numbers. The two
  // empty entries are the empty text and the image without data.
  EXPECT_EQ(sorted, (std::vector<std::string>{"", "", "a", "a10", "a9", "b"}));
  EXPECT_LT(vamo_lang::compare_strings(&texts[2], &texts[1]), 0);
}

} // namespace selection_test
