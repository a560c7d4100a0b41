// The built-in command table, its first-character index and the shortcuts.
#include "interpreter/vamo.h"

#include <gtest/gtest.h>

#include <cstring>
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
  ASSERT_GT(vamo::builtin_command_count, 0U);
  for (unsigned int i = 0; i < vamo::builtin_command_count; ++i) {
    const char *name = vamo::builtin_command_table[i];
    ASSERT_NE(name, nullptr);
    ASSERT_NE(name[0], 0);
    if (!i) continue;
    const char *prev = vamo::builtin_command_table[i - 1];
    if (prev[0] == name[0]) EXPECT_LT(std::strcmp(prev, name), 0) << prev << " / " << name;
    else EXPECT_LT(group_rank(prev[0]), group_rank(name[0])) << prev << " / " << name;
  }
}

TEST(BuiltinNames, FirstCharacterIndex) {
  vamo::build_builtin_command_ranges();
  const auto &r = vamo::builtin_command_ranges;
  ASSERT_EQ(r.width, 128U);
  ASSERT_EQ(r.height, 2U);
  // Characters that begin no name have no range.
  for (const char c : { 'A', 'Z', '0', '9', '_', ' ', '\0' }) {
    EXPECT_EQ(r((unsigned char)c, 0), -1) << "'" << c << "'";
    EXPECT_EQ(r((unsigned char)c, 1), -1) << "'" << c << "'";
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

TEST(BuiltinNames, ShortcutsAreBuiltInNames) {
  // Both the short and the long name of every shortcut are built-in names
  // (which shortcuts there are: tests/tables/commands_test.cpp).
  unsigned int count = 0;
  for (int c = 1; c < 128; ++c) {
    if (!vamo::shortcut_table[c]) continue;
    ++count;
    const char short_name[2] = { (char)c, 0 };
    EXPECT_GE(vamo::find_builtin_command(short_name), 0) << short_name;
    EXPECT_GE(vamo::find_builtin_command(vamo::shortcut_table[c]), 0) << vamo::shortcut_table[c];
  }
  EXPECT_GT(count, 0U);
  EXPECT_EQ(vamo::shortcut_table[0], nullptr);
}

} // namespace

} // namespace builtin_names_test
