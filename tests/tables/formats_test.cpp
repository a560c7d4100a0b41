// The dispatch tables derived from the format list (load, readers by
// sniffed type, save, the output command's options) equal the recorded
// tables, extension by extension.
#include "interpreter/commands/output.h"
#include "library/io/format_table.h"
#include "tests/tables/recorded_tables.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

using kovo_library::kovo::format_reader_choice;
using kovo_library::kovo::format_writer_choice;

std::string shown(const char *name) { return name ? name : "(none)"; }

TEST(FormatRows, DerivedTablesEqualRecorded) {
  for (const recorded::format_choice &c : recorded::format_choices) {
    SCOPED_TRACE(std::string("extension '") + c.extension + "'");
    EXPECT_EQ(shown(format_reader_choice(false, false, c.extension)), shown(c.image_load));
    EXPECT_EQ(shown(format_reader_choice(false, true, c.extension)), shown(c.image_sniffed));
    EXPECT_EQ(shown(format_reader_choice(true, false, c.extension)), shown(c.list_load));
    EXPECT_EQ(shown(format_reader_choice(true, true, c.extension)), shown(c.list_sniffed));
    EXPECT_EQ(shown(format_writer_choice(false, c.extension)), shown(c.image_save));
    EXPECT_EQ(shown(format_writer_choice(true, c.extension)), shown(c.list_save));
    EXPECT_EQ(shown(vamo_lang::output_options_choice(c.extension, false)), shown(c.output));
    EXPECT_EQ(shown(vamo_lang::output_options_choice(c.extension, true)), shown(c.output_with_options));
  }
}

TEST(FormatRows, EveryListedExtensionIsRecorded) {
  std::set<std::string> recorded_extensions;
  for (const recorded::format_choice &c : recorded::format_choices) recorded_extensions.insert(c.extension);
  std::set<std::string> listed;
#define KOVO_FORMAT(extensions, ...) \
  for (std::string rest = extensions;;) { \
    const std::size_t bar = rest.find('|'); \
    EXPECT_TRUE(listed.insert(rest.substr(0, bar)).second) << "listed twice: " << rest.substr(0, bar); \
    if (bar == std::string::npos) break; \
    rest.erase(0, bar + 1); \
  }
#include "library/io/format_list.h"
#undef KOVO_FORMAT
  for (const std::string &e : listed) EXPECT_EQ(recorded_extensions.count(e), 1U) << "'" << e << "'";
}

} // namespace
