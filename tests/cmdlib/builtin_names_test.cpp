// The built-in command table, its first-character index and the shortcuts.
#include "interpreter/vamo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

namespace builtin_names_test {

namespace {

using vamo_lang::vamo;

// Order of the groups: ASCII, except that '^' and '|' come after 'z'.
int group_rank(char c) {
  if (c == '^') return 1000;
  if (c == '|') return 1001;
  return (unsigned char)c;
}

TEST(BuiltinNames, TableIsGroupedAndSorted) {
  ASSERT_EQ(vamo::builtin_command_count, 283U);
  for (unsigned int i = 0; i < vamo::builtin_command_count; ++i) {
    const char *name = vamo::builtin_command_table[i];
    ASSERT_NE(name, nullptr);
    ASSERT_NE(name[0], 0);
    if (!i) continue;
    const char *prev = vamo::builtin_command_table[i - 1];
    if (prev[0] == name[0]) EXPECT_LT(std::strcmp(prev, name), 0) << prev << " / " << name;
    else EXPECT_LT(group_rank(prev[0]), group_rank(name[0])) << prev << " / " << name;
  }
  // Names that the command loop and the library rely on.
  EXPECT_STREQ(vamo::builtin_command_table[0], "!=");
  EXPECT_STREQ(vamo::builtin_command_table[19], "a");
  EXPECT_STREQ(vamo::builtin_command_table[33], "axes");
  EXPECT_STREQ(vamo::builtin_command_table[281], "^");
  EXPECT_STREQ(vamo::builtin_command_table[282], "|");
}

TEST(BuiltinNames, FirstCharacterIndex) {
  vamo::build_builtin_command_ranges();
  const auto &r = vamo::builtin_command_ranges;
  ASSERT_EQ(r.width, 128U);
  ASSERT_EQ(r.height, 2U);
  struct range_case {
    char c;
    int first, last;
  };
  const range_case cases[] = {
    { 'a', 19, 33 },  { 'h', 109, 111 }, { '^', 281, 281 }, { '|', 282, 282 }, { '!', 0, 0 },
    { '*', 3, 4 },    { '>', 16, 18 },   { 'z', 280, 280 }, { 'A', -1, -1 },   { 'Z', -1, -1 },
    { '0', -1, -1 },  { '9', -1, -1 },   { '_', -1, -1 },   { ' ', -1, -1 },   { 0, -1, -1 },
  };
  for (const range_case &c : cases) {
    EXPECT_EQ(r((unsigned char)c.c, 0), c.first) << "'" << c.c << "'";
    EXPECT_EQ(r((unsigned char)c.c, 1), c.last) << "'" << c.c << "'";
  }
  // Every range covers exactly the names of its character.
  for (int c = 0; c < 128; ++c) {
    int first = -1, last = -1;
    for (unsigned int i = 0; i < vamo::builtin_command_count; ++i)
      if (vamo::builtin_command_table[i][0] == c) {
        if (first < 0) first = (int)i;
        last = (int)i;
      }
    EXPECT_EQ(r(c, 0), first) << c;
    EXPECT_EQ(r(c, 1), last) << c;
  }
}

TEST(BuiltinNames, Lookup) {
  for (unsigned int i = 0; i < vamo::builtin_command_count; ++i)
    EXPECT_EQ(vamo::find_builtin_command(vamo::builtin_command_table[i]), (int)i)
        << vamo::builtin_command_table[i];
  for (const char *name : { "", "axe", "axess", "zz", "Blur", "blur ", "h3d", "_main_", "\x80x", "~" })
    EXPECT_EQ(vamo::find_builtin_command(name), -1) << name;
  EXPECT_EQ(vamo::find_builtin_command(nullptr), -1);
}

TEST(BuiltinNames, Shortcuts) {
  const std::map<char, std::string> expected = {
    { '%', "mod" },    { '&', "and" },      { '*', "mul" },      { '+', "add" },
    { '-', "sub" },    { '/', "div" },      { '<', "lt" },       { '=', "set" },
    { '>', "gt" },     { '^', "pow" },      { '|', "or" },       { 'a', "append" },
    { 'b', "blur" },   { 'c', "cut" },      { 'd', "display" },  { 'e', "echo" },
    { 'f', "fill" },   { 'g', "gradient" }, { 'i', "input" },    { 'j', "image" },
    { 'k', "keep" },   { 'l', "local" },    { 'm', "command" },  { 'n', "normalize" },
    { 'o', "output" }, { 'p', "print" },    { 'q', "quit" },     { 'r', "resize" },
    { 's', "split" },  { 't', "text" },     { 'u', "status" },   { 'v', "verbose" },
    { 'w', "window" }, { 'x', "exec" },     { 'y', "unroll" },   { 'z', "crop" },
  };
  ASSERT_EQ(expected.size(), 36U);
  for (int c = 0; c < 128; ++c) {
    const auto it = expected.find((char)c);
    if (it == expected.end()) {
      EXPECT_EQ(vamo::shortcut_table[c], nullptr) << c;
    } else {
      ASSERT_NE(vamo::shortcut_table[c], nullptr) << c;
      EXPECT_EQ(vamo::shortcut_table[c], it->second);
      // Both the short and the long name are built-in names.
      const char short_name[2] = { (char)c, 0 };
      EXPECT_GE(vamo::find_builtin_command(short_name), 0) << short_name;
      EXPECT_GE(vamo::find_builtin_command(vamo::shortcut_table[c]), 0) << vamo::shortcut_table[c];
    }
  }
}

} // namespace

} // namespace builtin_names_test
