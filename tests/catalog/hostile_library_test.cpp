// Libraries that no one would write: every one still gives a catalogue
// (possibly empty) without a crash or a hang.
#include <gtest/gtest.h>

#include "CatalogTestUtil.h"
#include "tests/common/output_capture.h"

namespace hostile_library_test {

namespace {

TEST(HostileLibrary, ParsesToTheEnd) {
  // Sets the scale of the rows at 1048576 bytes or repeats. Rows that repeat whole lines divide it
  // by roughly the length of a line: n / 16 hide lines of 17 bytes are 65536 lines, a little over
  // a megabyte.
  const int n = 1 << 20;
  // Doubling this would make the three rows of nested markup take about four times as long.
  const int depth = 2048; // the HTML parser takes time quadratic in the nesting
  const QByteArray blanks(n, ' ');
  struct Case {
    const char *what;
    QByteArray library;
    int filters;
    const char *language = "en";
  };
  QByteArray manyFilters;
  // The names F0 to F32767 are distinct, so the rows built on this text expect n / 32 filters.
  for (int k = 0; k < n / 32; ++k) manyFilters += "#@gui F" + QByteArray::number(k) + " : f\n";
  // This path has 32768 levels in 65536 bytes. Consecutive folder lines nest, so the equally many
  // "#@gui D" lines put Deep at the end of it. That row defines 32769 filters and expects 32768,
  // because the hide lines must take Deep out.
  const QByteArray deepPath = QByteArray("D/").repeated(n / 32);
  const Case cases[] = {
      {"a folder name of a million bytes", "#@gui " + QByteArray(n, 'a') + "\n#@gui F : f\n", 1},
      {"blanks before a colon", "#@gui x" + blanks + "y : c\n", 1},
      {"blanks between the name and no colon", "#@gui x" + blanks + "y\n#@gui F : f\n", 1},
      {"blanks before a non-mode letter", "#@gui X : cmd" + blanks + ":" + blanks + "q\n", 1},
      {"blanks after the mode colon", "#@gui X : cmd :" + blanks + "*\n", 1},
      {"a million colons", "#@gui " + QByteArray(n, ':') + "\n", 0},
      {"a million parentheses", "#@gui X : cmd, prev" + QByteArray(n, '(') + "\n", 1},
      {"a million underscores", "#@gui A\n#@gui " + QByteArray(n, '_') + "B\n#@gui F : f\n", 1},
      {"a million hide lines", QByteArray("#@gui_en hide(x)\n").repeated(n / 16) + "#@gui F : f\n", 1},
      {"many filters and many hide lines", manyFilters + QByteArray("#@gui_en hide(x/y)\n").repeated(n / 32),
       n / 32},
      {"a deep folder hidden again and again",
       manyFilters + QByteArray("#@gui D\n").repeated(n / 32) + "#@gui Deep : f\n" +
           QByteArray("#@gui_en hide(" + deepPath + "Deep)\n#@gui_en hide(" + deepPath + ")\n").repeated(64),
       n / 32},
      {"a million parameter lines", "#@gui F : f\n" + QByteArray("#@gui : A = int(1)\n").repeated(n / 16), 1},
      {"markers all over one line", "x#@gui_fr" + QByteArray(" #@gui_fr").repeated(n / 8) + "\n", 0, "fr"},
      {"deeply nested tags", "#@gui " + QByteArray("<b>").repeated(depth) + "x : c\n", 1},
      {"nested tables", "#@gui " + QByteArray("<table><tr><td>").repeated(depth) + "x : c\n", 1},
      {"nested lists", "#@gui " + QByteArray("<ul><li>").repeated(depth) + "x : c\n", 1},
      {"NUL bytes", QByteArray("#@gui F\0 : f\0\n#@gui : \0A = int(1)\n\0", 33), 1},
      {"invalid UTF-8", "#@gui \xff\xfe : \xc3\n#@gui : \x80 = int(1)\n", 1},
      {"a continuation at the end", "#@gui F : f\n#@gui : A = note(x \\\n", 1},
      {"a lone carriage return", "#@gui F : f\r#@gui G : g\r\r\n", 1},
  };
  for (const Case &c : cases) {
    SCOPED_TRACE(c.what);
    vamo_test::output_capture log;
    // Only the number of filters is compared, and a mismatch does not stop the rows that follow.
    // No time limit is set here, so a hang shows as a run that does not end.
    EXPECT_EQ(CatalogTest::parseLibrary(c.library, c.language).size(), c.filters);
  }
}

} // namespace

} // namespace hostile_library_test
