// Logical lines: physical lines in text mode, and comment lines continued
// by a final backslash.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QStringList>

#include "plugin/catalog/FilterDefinitionParser.h"

namespace logical_line_test {

namespace {

QStringList logicalLines(QByteArray bytes) {
  QBuffer input(&bytes);
  input.open(QIODevice::ReadOnly | QIODevice::Text);
  QStringList lines;
  for (QString line = FilterDefinitionParser::readLogicalLine(input); !line.isEmpty();
       line = FilterDefinitionParser::readLogicalLine(input))
    lines << line;
  return lines;
}

TEST(LogicalLines, CommentLinesJoinAndCodeLinesDoNot) {
  struct Case {
    QByteArray text;
    QStringList lines;
  };
  const Case cases[] = {
      {"", {}},
      {"a\nb", {"a\n", "b"}},
      {"a\r\nb\r\n", {"a\n", "b\n"}},
      {"\n\n", {"\n", "\n"}},
      {"#@gui : A = note(abc \\\n#    def)\n", {"#@gui : A = note(abc def)\n"}},
      {"#x\\\r\n#y\r\n", {"#xy\n"}},
      {"#a\\\n#b\\\n#c\n", {"#abc\n"}},
      // The indentation of the next line counts up to its "#".
      {"  #a\\\n   #b\n", {"  #ab\n"}},
      {"  #a\\\n#  b\n", {"  #ab\n"}},
      {"#a\\\n#\n", {"#a\n"}},
      {"#a\\\n#   \n", {"#a\n"}},
      {"#a\\\n#", {"#a"}},
      // A blank line between them is consumed by the join.
      {"#a\\\n\n#b\n", {"#a\n", "#b\n"}},
      // No join: a code line, a comment before a code line, the end of the text.
      {"code \\\n#y\n", {"code \\\n", "#y\n"}},
      {"#x\\\ncode\n", {"#x\\\n", "code\n"}},
      {"#x\\\n", {"#x\\\n"}},
      {"#x\\", {"#x\\"}},
      {"#x \\ \n#y\n", {"#x \\ \n", "#y\n"}},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    EXPECT_EQ(logicalLines(c.text), c.lines);
  }
}

TEST(LogicalLines, LongLinesKeepTheirCharacters) {
  // 3000 two-byte characters: pieces of 1023 bytes end inside a character.
  const QString longLine = QString(3000, QChar(0xe9)) + QLatin1Char('\n');
  const QByteArray text = "#@gui : A = text(" + longLine.toUtf8() + "b\n";
  EXPECT_EQ(logicalLines(text), QStringList({"#@gui : A = text(" + longLine, "b\n"}));
}

TEST(LogicalLines, HostileInputEnds) {
  struct Case {
    const char *what;
    QByteArray text;
    int lines;
  };
  const Case cases[] = {
      {"one line of a million bytes", QByteArray(1 << 20, 'x'), 1},
      {"a million continued comment lines", QByteArray("#\\\n").repeated(1 << 20), 1},
      {"NUL bytes", QByteArray("#\0\\\n#\0\n\0\0\n", 10), 2},
      {"invalid UTF-8", QByteArray("\xff\xfe#\\\n#\xc3\n\x80\n"), 3},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(logicalLines(c.text).size(), c.lines);
  }
}

} // namespace

} // namespace logical_line_test
