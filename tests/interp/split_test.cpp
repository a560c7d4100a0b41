// Command-line splitting: items, quotes, escapes, control bytes, substitution
// marks, the unclosed-quotes error and its debug position, the decomposition
// printed in debug mode; base names; the growing append helpers.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "interp_fixture.h"

namespace split_test {

using namespace vamo_test;

namespace {

// An expected item: its text and whether it carries the substitution mark.
struct item {
  std::string text;
  bool marked;
  // Needed by EXPECT_EQ to compare whole vectors of items.
  bool operator==(const item &o) const { return text == o.text && marked == o.marked; }
};

// Lets a failed comparison print items readably. The separator bytes are invisible, so anything
// outside printable ASCII appears in hexadecimal.
std::ostream &operator<<(std::ostream &os, const item &i) {
  os << '"';
  // Reading the bytes as unsigned keeps values above 127 from turning negative in the hexadecimal
  // output.
  for (unsigned char c : i.text)
    if (c < 32 || c > 126)
      os << "\\x" << std::hex << (int)c << std::dec;
    else
      os << c;
  return os << '"' << (i.marked ? "+mark" : "");
}

// Items of a split, checking the exact layout of each buffer: the text, a
// NUL and, for marked items only, one more byte of value 1.
std::vector<item> split(vamo &v, const char *text) {
  const KovoList<char> items = v.split_command_line(text);
  std::vector<item> res;
  for (unsigned int i = 0; i < items.size; ++i) {
    const Kovo<char> &it = items.data[i];
    EXPECT_EQ(it.height * it.depth * it.spectrum, 1U);
    const std::string bytes = bytes_of(it);
    // The first NUL ends the text. A marked "$x" is the four bytes '$', 'x', 0, 1, so its size is
    // the NUL position plus 2 and its last byte is 1.
    const std::size_t nul = bytes.find('\0');
    EXPECT_NE(nul, std::string::npos);
    const bool marked = bytes.size() == nul + 2 && bytes.back() == 1;
    EXPECT_TRUE(bytes.size() == nul + 1 || marked) << "item " << i << " has " << bytes.size() << " bytes";
    res.push_back({bytes.substr(0, nul), marked});
  }
  return res;
}

} // namespace

TEST(InterpSplit, ItemsQuotesEscapesAndMarks) {
  // Quoted or escaped, the characters $ { } , and the double quote become the bytes 0x17, 0x18,
  // 0x19, 0x1a and 0x1c, so they no longer ask for substitution. "$?" is the exception and stays
  // marked inside quotes. An escaped backslash keeps both characters, and a "$x" after it is still
  // marked. Some literals are written in two pieces because a hexadecimal escape would otherwise
  // swallow a following letter such as 'b' as another digit.
  struct row {
    const char *text;
    std::vector<item> expected;
  } rows[] = {
      {nullptr, {}},
      {"", {}},
      {" \t\n\r  ", {}},
      {"\x02\x16\x1e\x1f", {}},
      {"  blur   3\t\n,x  ", {{"blur", false}, {"3", false}, {",x", false}}},
      {"a\\ b", {{"a b", false}}},
      {"echo word\\ ", {{"echo", false}, {"word ", false}}},
      {"\"a b\"", {{"a b", false}}},
      {"\"\"", {}},
      {"x\"\"y", {{"xy", false}}},
      {"\"a b\"c", {{"a bc", false}}},
      {"\"a\tb\"", {{"a\tb", false}}},
      {"\"$x\"", {{"\x17x", false}}},
      {"\"$?\"", {{"$?", true}}},
      {"\"a,b{c}\"", {{"a\x1a" "b\x18" "c\x19", false}}},
      {"\\$x", {{"\x17x", false}}},
      {"\\{\\}\\,\\\"", {{"\x18\x19\x1a\x1c", false}}},
      {"\"\\\"q\\\"\"", {{"\x1cq\x1c", false}}},
      {"\\\\", {{"\\\\", false}}},
      {"\\\\$x", {{"\\\\$x", true}}},
      {"a\\", {{"a\\", false}}},
      {"\\n\\t", {{"\\n\\t", false}}},
      {"$x", {{"$x", true}}},
      {"{1+1}", {{"{1+1}", true}}},
      {"}", {{"}", true}}},
      {"abc", {{"abc", false}}},
      {"a=$b,c", {{"a=$b,c", true}}},
      // Dots standing for images.
      {"blur .", {{"blur", false}, {".", true}}},
      {"..", {{"..", true}}},
      {"...", {{"...", true}}},
      {"....", {{"....", true}}},
      {".x3", {{".x3", true}}},
      {"..x2", {{"..x2", true}}},
      {"...x12", {{"...x12", true}}},
      {"1,.", {{"1,.", true}}},
      {".,2", {{".,2", true}}},
      {"a.b", {{"a.b", false}}},
      {".5", {{".5", false}}},
      {".png", {{".png", false}}},
      {".x", {{".x", false}}},
      {"a.", {{"a.", false}}},
      {"\".\"", {{".", false}}},
      // Debug markers: items of their own outside quotes, dropped inside.
      {"\x01" "1a echo", {{"\x01" "1a", false}, {"echo", false}}},
      {"\"a\x01" "1f b\"", {{"ab", false}}},
  };
  for (const row &r : rows) {
    record_interpreter v;
    EXPECT_EQ(split(*v, r.text), r.expected) << "text: " << (r.text ? r.text : "(null)");
  }
}

TEST(InterpSplit, MarkedItemWidths) {
  record_interpreter v;
  const KovoList<char> items = v->split_command_line("abc $x {1+1}");
  ASSERT_EQ(items.size, 3U);
  // "abc" takes 3 + 1 bytes and "$x" takes 2 + 1 + 1, so both are 4 wide and only the last byte
  // tells them apart. "{1+1}" takes 5 + 2 = 7.
  EXPECT_EQ(items.data[0].width, 4U);
  EXPECT_EQ(items.data[0].data[3], 0);
  EXPECT_EQ(items.data[1].width, 4U);
  EXPECT_EQ(items.data[1].data[3], 1);
  EXPECT_EQ(items.data[2].width, 7U);
  EXPECT_EQ(items.data[2].data[6], 1);
}

TEST(InterpSplit, UnclosedQuotes) {
  struct row {
    const char *text;
    std::string shown;
    unsigned int debug_line, debug_file;
    bool has_debug_info;
  } rows[] = {
      {"\"abc", "\"abc", ~0U, ~0U, false},
      {"  echo \"a b", "  echo \"a b", ~0U, ~0U, false},
      {"\x01" "1a,2 echo \"abc", "echo \"abc", 0x1a, 2, true},
      {"\x01" "ff echo \x01" "3,1 \"abc", "echo \"abc", 0xff, 0, true},
      {"\x01 x \"q", "x \"q", ~0U, ~0U, false},
      {"\"a\x01" "3", "\"a", 3, 0, true},
  };
  for (const row &r : rows) {
    record_interpreter v;
    v->verbosity = 1;
    // The capture must begin before the split, because the error is printed as well as thrown.
    captured_output out;
    try {
      v->split_command_line(r.text);
      ADD_FAILURE() << "no error for " << r.shown;
    } catch (vamo_exception &e) {
      const std::string message =
          "Invalid command line: Double quotes are not closed, in expression '" + r.shown + "'.";
      EXPECT_EQ(std::string(e.what()), "*** Error in ./ *** " + message);
      EXPECT_EQ(out.text(), "[vamo]./ " + red + bold + "*** Error *** " + message + reset);
    }
    // The position is checked after the handler, since it has to remain in the interpreter once
    // the error has been raised.
    EXPECT_EQ(v->debug_line, r.debug_line) << r.shown;
    EXPECT_EQ(v->debug_file, r.debug_file) << r.shown;
    EXPECT_EQ(v->has_debug_info, r.has_debug_info) << r.shown;
  }
}

TEST(InterpSplit, DebugModePrintsDecomposition) {
  record_interpreter v;
  v->debug_mode = true;
  captured_output out;
  // Both markers count as items, which makes four. The first has the number 1f, while the last is
  // a bare byte 1 and prints as undefined.
  v->split_command_line("a \"b c\" \x01" "1f \x01");
  EXPECT_EQ(out.text(), green + "<vamo>./ Decompose command line into 4 items: " + reset + "\n" +
                            green + "<vamo>./   item[0] = 'a'" + reset + "\n" + green +
                            "<vamo>./   item[1] = 'b c'" + reset + "\n" + green +
                            "<vamo>./   item[2] = (debug info 0x1f)" + reset + "\n" + green +
                            "<vamo>./   item[3] = (undefined debug info)" + reset);
}

TEST(InterpSplit, BaseName) {
  // Either kind of slash separates, and the last one wins. A bracketed name stays whole despite a
  // slash inside it when a copy suffix such as "_c1" or "_c12" follows. With "_c0" or other
  // trailing text the brackets give no protection, and the cut falls at the slash.
  struct row {
    const char *text;
    const char *expected;
  } rows[] = {
      {nullptr, ""},          {"", ""},
      {"dir/sub/file.png", "file.png"},
      {"C:\\dir\\file", "file"},
      {"a/b\\c", "c"},        {"a\\b/c", "c"},
      {"plain", "plain"},     {"dir/", ""},
      {"[0]", "[0]"},         {"[-1]_c2", "[-1]_c2"},
      {"[name].", "[name]."}, {"[a/b]_c1", "[a/b]_c1"},
      {"[a/b]_c0", "b]_c0"},  {"[a/b]x", "b]x"},
      {"[a/b]_c12", "[a/b]_c12"},
  };
  for (const row &r : rows) {
    const char *const res = vamo::base_name(r.text);
    ASSERT_NE(res, nullptr);
    EXPECT_STREQ(res, r.expected) << (r.text ? r.text : "(null)");
    // Null has no range to compare with, and the empty text is left out as well.
    if (r.text && *r.text) {
      // The result points into the text itself.
      EXPECT_GE(res, r.text);
      EXPECT_LE(res, r.text + std::strlen(r.text));
    }
  }
}

TEST(InterpSplit, AppendGrowsByHalfPlusNeed) {
  Kovo<char> buffer(64, 1, 1, 1, 'z');
  const Kovo<char> piece("0123456789", 10, 1, 1, 1, false);
  char *pos = buffer.data;
  char *const first = buffer.data;
  // Ten bytes fit into 64 with room to spare, so the buffer must stay where it is and only the
  // position moves.
  vamo_lang::append_string_at(piece, buffer, pos);
  EXPECT_EQ(buffer.data, first);
  EXPECT_EQ(buffer.width, 64U);
  EXPECT_EQ(pos, buffer.data + 10);

  pos = buffer.data + 60;
  vamo_lang::append_string_at(piece, buffer, pos);
  // Ten bytes at offset 60 need 70, so the buffer grows to (3 x 64) / 2 + 10 + 1 = 107 bytes.
  EXPECT_EQ(buffer.width, 107U);
  // The write position is passed by reference because growing can move the buffer; it must end up
  // at the same offset in the new one.
  EXPECT_EQ(pos, buffer.data + 70);
  EXPECT_EQ(std::string(buffer.data, 70), "0123456789" + std::string(50, 'z') + "0123456789");

  // One character at the last free byte grows to (3 x 107) / 2 + 2 bytes.
  pos = buffer.data + 106;
  vamo_lang::append_char_at('!', buffer, pos);
  EXPECT_EQ(buffer.width, 162U);
  EXPECT_EQ(buffer.data[106], '!');
  EXPECT_EQ(pos, buffer.data + 107);

  // From an empty buffer; there is always room for a final NUL.
  Kovo<char> text;
  // A null position is a valid start as long as the buffer is empty too.
  char *w = nullptr;
  vamo_lang::append_char_at('a', text, w);
  vamo_lang::append_string_at(piece, text, w);
  // Stops the test before the NUL is written, should no byte be left for it.
  ASSERT_LT((std::size_t)(w - text.data), text.size());
  *w = 0;
  EXPECT_STREQ(text.data, "a0123456789");
  vamo_lang::append_string_at(Kovo<char>(), text, w);
  // Appending an empty image moves nothing: the position stays at 1 + 10 = 11.
  EXPECT_EQ(w - text.data, 11);
}

} // namespace split_test
