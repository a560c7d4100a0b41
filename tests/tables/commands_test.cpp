// The rows of the built-in commands: one per name, one handler per row
// with code, and the tables the command loop derives from them equal the
// recorded tables.
#include "interpreter/command_table.h"
#include "interpreter/vamo.h"
#include "tests/tables/recorded_tables.h"

#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <set>
#include <string>

namespace commands_test {

namespace {

using vamo_lang::vamo;
namespace table = vamo_lang::command_table;

std::set<std::string> names_where(bool (*keep)(const table::row &)) {
  std::set<std::string> res;
  for (const table::row &r : table::rows)
    if (keep(r)) res.insert(r.name);
  return res;
}

template<std::size_t N> std::set<std::string> as_set(const char *const (&names)[N]) {
  return std::set<std::string>(std::begin(names), std::end(names));
}

TEST(CommandRows, OneRowPerBuiltinName) {
  ASSERT_EQ(vamo::builtin_command_count, 283U);
  std::set<std::string> seen;
  for (unsigned int i = 0; i < vamo::builtin_command_count; ++i) {
    EXPECT_STREQ(table::rows[i].name, vamo::builtin_command_table[i]) << i;
    EXPECT_TRUE(seen.insert(table::rows[i].name).second) << table::rows[i].name;
    EXPECT_EQ(table::find(vamo::builtin_command_table[i]), &table::rows[i]) << i;
  }
  EXPECT_EQ(seen, as_set(recorded::builtin_names));
  for (const char *name : { "", "Blur", "blur ", "h3d", "_main_", "output_png" })
    EXPECT_EQ(table::find(name), nullptr) << name;
  EXPECT_EQ(table::find(nullptr), nullptr);
}

TEST(CommandRows, EveryRowWithCodeHasOneHandlerAndEveryHandlerARow) {
  for (const std::string &problem : table::handler_mismatches()) ADD_FAILURE() << problem;
  // Every name is a command with code, a short name or a name without code.
  std::map<table::code, unsigned int> counts;
  for (const table::row &r : table::rows) ++counts[r.kind];
  EXPECT_EQ(counts[table::code::handler] + counts[table::code::alias] + counts[table::code::none], 283U);
  EXPECT_EQ(counts[table::code::alias], std::size(recorded::rewrite_rules));
}

TEST(CommandRows, RewritingEqualsRecorded) {
  std::map<std::string, const recorded::rewrite_rule *> expected;
  for (const recorded::rewrite_rule &rule : recorded::rewrite_rules) expected[rule.written] = &rule;
  ASSERT_EQ(expected.size(), std::size(recorded::rewrite_rules));
  unsigned int short_names = 0;
  for (const table::row &r : table::rows) {
    const auto it = expected.find(r.name);
    if (r.kind != table::code::alias) {
      EXPECT_TRUE(it == expected.end()) << r.name << " is a short name";
      EXPECT_EQ(r.long_name, nullptr) << r.name;
      EXPECT_EQ(r.when, table::rewrite::never) << r.name;
      continue;
    }
    ++short_names;
    ASSERT_TRUE(it != expected.end()) << r.name << " is no short name";
    EXPECT_STREQ(r.long_name, it->second->long_name) << r.name;
    const recorded::when when = r.when == table::rewrite::whole     ? recorded::only_whole
                                : r.when == table::rewrite::no_plus ? recorded::without_plus
                                                                    : recorded::always;
    EXPECT_TRUE(r.when != table::rewrite::never) << r.name;
    EXPECT_EQ(when, it->second->applies) << r.name;
    EXPECT_EQ(table::replaces_item(r.when), it->second->replaces_item) << r.name;
  }
  EXPECT_EQ(short_names, expected.size());
}

TEST(CommandRows, FormsEqualRecorded) {
  const std::set<std::string> whole_only = as_set(recorded::whole_only_names);
  EXPECT_EQ(names_where([](const table::row &r) { return r.form == table::forms::whole_only; }), whole_only);
  std::set<std::string> no_plus = as_set(recorded::more_no_plus_names);
  no_plus.insert(whole_only.begin(), whole_only.end());
  EXPECT_EQ(names_where([](const table::row &r) { return r.form != table::forms::any; }), no_plus);
}

TEST(CommandRows, PolicyAndNoCodeNamesEqualRecorded) {
  EXPECT_EQ(names_where([](const table::row &r) { return r.policy; }), as_set(recorded::policy_names));
  EXPECT_EQ(names_where([](const table::row &r) { return r.kind == table::code::none; }),
            as_set(recorded::no_code_names));
}

} // namespace

} // namespace commands_test
