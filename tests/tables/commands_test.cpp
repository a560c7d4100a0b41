// The rows of the built-in commands keep the rules the command loop relies
// on: the lookup finds every row at its own place and nothing else, every
// short name stands for a command with code, the one-character shortcuts
// are exactly the one-character short names, every name the loop takes
// without a lookup has a row, and every row with code has one handler.
#include "interpreter/command_table.h"
#include "interpreter/vamo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace commands_test {

namespace {

using vamo_lang::vamo;
namespace table = vamo_lang::command_table;

// The row that the loop's lookup finds for a name, or null.
const table::row *looked_up(const char *name) {
  const int index = vamo::find_builtin_command(name);
  return index < 0 ? nullptr : &table::rows[index];
}

TEST(CommandRows, LookupFindsEveryRowAtItsPlace) {
  for (unsigned int i = 0; i < vamo::builtin_command_count; ++i) {
    const table::row &r = table::rows[i];
    ASSERT_NE(r.name, nullptr) << i;
    EXPECT_STREQ(vamo::builtin_command_table[i], r.name) << i;
    EXPECT_EQ(vamo::find_builtin_command(r.name), (int)i) << r.name;
    EXPECT_EQ(table::find(r.name), &r) << r.name;
  }
  // The lookup itself: tests/cmdlib/builtin_names_test.cpp.
  for (const char *name : { "", "Blur", "output_png" }) EXPECT_EQ(table::find(name), nullptr) << name;
  EXPECT_EQ(table::find(nullptr), nullptr);
}

TEST(CommandRows, ShortNamesStandForCommandsWithCode) {
  for (const table::row &r : table::rows) {
    SCOPED_TRACE(r.name);
    if (r.kind != table::code::alias) {
      EXPECT_EQ(r.long_name, nullptr);
      EXPECT_EQ(r.when, table::rewrite::never);
      continue;
    }
    ASSERT_NE(r.long_name, nullptr);
    EXPECT_NE(r.when, table::rewrite::never);
    // Every form and no policy of its own: the long name decides both.
    EXPECT_EQ(r.form, table::forms::any);
    EXPECT_FALSE(r.policy);
    const table::row *const target = looked_up(r.long_name);
    ASSERT_NE(target, nullptr) << r.long_name;
    EXPECT_EQ(target->kind, table::code::handler) << r.long_name;
  }
}

TEST(CommandRows, ShortcutsAreTheOneCharacterShortNames) {
  const char *expected[128] = {};
  for (const table::row &r : table::rows)
    if (r.kind == table::code::alias && r.name[0] && !r.name[1]) {
      ASSERT_LT((unsigned char)r.name[0], 128U) << r.name;
      expected[(unsigned char)r.name[0]] = r.long_name;
    }
  for (int c = 0; c < 128; ++c) {
    if (!expected[c]) {
      EXPECT_EQ(vamo::shortcut_table[c], nullptr) << c;
      continue;
    }
    ASSERT_NE(vamo::shortcut_table[c], nullptr) << (char)c;
    EXPECT_STREQ(vamo::shortcut_table[c], expected[c]) << (char)c;
  }
  // A few of them, the last groups included.
  const struct {
    char c;
    const char *long_name;
  } samples[] = { { 'b', "blur" }, { 'u', "status" }, { 'z', "crop" }, { '+', "add" }, { '^', "pow" }, { '|', "or" } };
  for (const auto &s : samples) EXPECT_STREQ(vamo::shortcut_table[(unsigned char)s.c], s.long_name) << s.c;
  // h is a name without code and no short name.
  EXPECT_EQ(vamo::shortcut_table[(unsigned char)'h'], nullptr);
}

TEST(CommandRows, NamesTakenWithoutLookupHaveRows) {
  // The loop takes these as built-in names before any lookup: each lower
  // case letter, the operator characters and the short symbol names.
  std::string names[26 + 11];
  for (int c = 'a'; c <= 'z'; ++c) names[c - 'a'] = std::string(1, (char)c);
  const char *const symbols = "%&^|*+-/<=>";
  for (int k = 0; k < 11; ++k) names[26 + k] = std::string(1, symbols[k]);
  for (const std::string &name : names) EXPECT_NE(looked_up(name.c_str()), nullptr) << name;
  for (const char *name : { "+3d", "-3d", "*3d", "/3d", "m*", "m/", "um", "!=", "fi", "<<", "<=", "==", ">=", ">>" })
    EXPECT_NE(looked_up(name), nullptr) << name;
}

TEST(CommandRows, EveryRowWithCodeHasOneHandlerAndEveryHandlerARow) {
  for (const std::string &problem : table::handler_mismatches()) ADD_FAILURE() << problem;
  // A policy row runs through its flag, so it must have code to run.
  for (const table::row &r : table::rows)
    if (r.policy) {
      EXPECT_EQ(r.kind, table::code::handler) << r.name;
    }
}

} // namespace

} // namespace commands_test
