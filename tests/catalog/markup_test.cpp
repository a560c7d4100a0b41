// Plain text of names: the three markup patterns that send a name through
// the HTML document, and the backslash escapes.
#include <gtest/gtest.h>

#include "plugin/support/MarkupStripper.h"

namespace markup_test {

namespace {

TEST(MarkupStripper, PlainTextParsesOnlyWhenMarkupIsFoundOrForced) {
  struct Case {
    const char *text;
    bool alwaysParse;
    const char *plain;
  };
  const Case cases[] = {
      {"Boost", false, "Boost"},
      {"Boost", true, "Boost"},
      {"<b>Colors</b>", false, "Colors"},
      {"<b>Colors</b>", true, "Colors"},
      {"Tone &amp; Light", false, "Tone & Light"},
      {"A &#233; B", false, "A é B"},
      {"&#xE9;t&#xe9;", false, "été"},
      {"&lt;b&gt;", false, "<b>"},
      // A closing tag or a tag with attributes alone is no reason to parse.
      {"Only </b> closing", false, "Only </b> closing"},
      {"Only </b> closing", true, "Only closing"},
      {"<font color=\"red\">Red</font>", false, "<font color=\"red\">Red</font>"},
      {"<font color=\"red\">Red</font>", true, "Red"},
      {"a < b > c", false, "a < b > c"},
      {"R&D;", false, "R&D;"},
      {"Fish & Chips", true, "Fish & Chips"},
      // Escapes are decoded after the document, whichever way.
      {"Line\\nbreak", false, "Line\nbreak"},
      {"<i>Line\\nbreak</i>", false, "Line\nbreak"},
      {"Line\\nbreak", true, "Line\nbreak"},
      {"", true, ""},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(std::string(c.text) + (c.alwaysParse ? " (always parse)" : ""));
    EXPECT_EQ(MarkupStripper::plainText(QString::fromUtf8(c.text), c.alwaysParse), QString::fromUtf8(c.plain));
  }
}

TEST(MarkupStripper, DecodeEscapesGoesThroughUtf8) {
  struct Case {
    const char *text;
    const char *decoded;
  };
  const Case cases[] = {
      {"a\\nb", "a\nb"},
      {"tab\\there", "tab\there"},
      {"\\x41\\102", "AB"},
      {"\\u00e9\\U0001F600", "é😀"},
      {"\\303\\251", "é"},
      {"quote \\\" and \\\\", "quote \" and \\"},
      {"Ünïcödé", "Ünïcödé"},
      {"cut\\0here", "cut"},
      {"end\\", "end"},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(MarkupStripper::decodeEscapes(QString::fromUtf8(c.text)), QString::fromUtf8(c.decoded));
  }
}

} // namespace

} // namespace markup_test
