// The rows of the file formats keep the rules the dispatch tables rely on:
// every extension is written once, in lower case, so that the order of the
// rows chooses nothing; each sniffed type belongs to one row; and the load,
// save and output tables derived from the rows pick, for every extension
// of a row in any letter case, that row's reader, writer and options, and
// nothing for an extension in no row. What the readers and writers then do
// with files is tested in tests/io/ (dispatch_test.cpp) and tests/iocmd/.
#include "interpreter/commands/output.h"
#include "library/io/format_table.h"

#include <gtest/gtest.h>

#include <cctype>
#include <map>
#include <string>
#include <vector>

namespace formats_test {

namespace {

using kovo_library::kovo::format_reader_choice;
using kovo_library::kovo::format_writer_choice;

// A row of the format list with the names it gives.
struct format_row {
  std::vector<std::string> extensions;
  const char *sniffed;
  std::string image_reader, list_reader, image_writer, list_writer, output;
};

std::vector<std::string> split_extensions(const std::string &list) {
  std::vector<std::string> res;
  for (std::size_t start = 0;;) {
    const std::size_t bar = list.find('|', start);
    res.push_back(list.substr(start, bar == std::string::npos ? std::string::npos : bar - start));
    if (bar == std::string::npos) return res;
    start = bar + 1;
  }
}

const std::vector<format_row> &format_rows() {
  static const std::vector<format_row> rows = {
#define KOVO_FORMAT(extensions, sniffed, image_reader, list_reader, image_writer, list_writer, output) \
  { split_extensions(extensions), sniffed, #image_reader, #list_reader, #image_writer, #list_writer, #output },
#include "library/io/format_list.h"
#undef KOVO_FORMAT
  };
  return rows;
}

// A choice as the tables give it: "none" in a row is no choice.
std::string shown(const char *name) { return name ? name : "none"; }

std::string upper(std::string s) {
  for (char &c : s) c = (char)std::toupper((unsigned char)c);
  return s;
}

TEST(FormatRows, EveryExtensionIsWrittenOnceInLowerCase) {
  std::map<std::string, std::size_t> row_of;
  std::map<std::string, std::size_t> row_of_sniffed;
  for (std::size_t r = 0; r < format_rows().size(); ++r) {
    const format_row &row = format_rows()[r];
    for (const std::string &e : row.extensions) {
      SCOPED_TRACE("extension '" + e + "'");
      // Only a row of its own names the files without extension.
      if (e.empty()) {
        EXPECT_EQ(row.extensions.size(), 1U);
      }
      for (const char c : e) EXPECT_TRUE((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) << c;
      EXPECT_TRUE(row_of.emplace(e, r).second) << "also in row " << row_of[e] << ", and in row " << r;
    }
    if (row.sniffed) {
      EXPECT_TRUE(row_of_sniffed.emplace(row.sniffed, r).second) << "sniffed type '" << row.sniffed << "'";
    }
  }
}

TEST(FormatRows, DerivedTablesPickTheRowOfEachExtension) {
  for (const format_row &row : format_rows()) {
    for (const std::string &e : row.extensions) {
      for (const std::string &written : { e, upper(e) }) {
        SCOPED_TRACE("extension '" + written + "'");
        const char *const x = written.c_str();
        EXPECT_EQ(shown(format_reader_choice(false, false, x)), row.image_reader);
        EXPECT_EQ(shown(format_reader_choice(true, false, x)), row.list_reader);
        EXPECT_EQ(shown(format_writer_choice(false, x)), row.image_writer);
        EXPECT_EQ(shown(format_writer_choice(true, x)), row.list_writer);
        // The output options of a row that applies only with options.
        EXPECT_EQ(shown(vamo_lang::output_options_choice(x, true)), row.output);
        EXPECT_EQ(shown(vamo_lang::output_options_choice(x, false)), row.output == "minc" ? "other" : row.output);
      }
    }
    if (row.sniffed) {
      SCOPED_TRACE(std::string("sniffed type '") + row.sniffed + "'");
      EXPECT_EQ(shown(format_reader_choice(false, true, row.sniffed)), row.image_reader);
      EXPECT_EQ(shown(format_reader_choice(true, true, row.sniffed)), row.list_reader);
    }
  }
}

TEST(FormatRows, ExtensionsInNoRowPickNothing) {
  // Near misses of listed extensions: longer, shorter, with blanks or dots.
  for (const char *e : { "png2", "pn", "jpgx", "xyz", " png", "png ", ".png", "tif|tiff" }) {
    SCOPED_TRACE(std::string("extension '") + e + "'");
    EXPECT_EQ(format_reader_choice(false, false, e), nullptr);
    EXPECT_EQ(format_reader_choice(true, false, e), nullptr);
    EXPECT_EQ(format_writer_choice(false, e), nullptr);
    EXPECT_EQ(format_writer_choice(true, e), nullptr);
    EXPECT_EQ(shown(vamo_lang::output_options_choice(e, false)), "other");
    EXPECT_EQ(shown(vamo_lang::output_options_choice(e, true)), "other");
  }
  // Extensions are no sniffed types.
  EXPECT_EQ(format_reader_choice(false, true, "jpeg"), nullptr);
  EXPECT_EQ(format_reader_choice(false, true, "tiff"), nullptr);
}

} // namespace

} // namespace formats_test
