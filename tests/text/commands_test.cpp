// The text command end to end through the vamo-run tool: its forms,
// positions in pixels, percent and alignment, font heights in pixels and
// percent, the colour count on empty and non-empty images, control bytes
// and escapes, the '+' form, log lines and invalid arguments. Expected
// sizes come from the font's glyph widths.
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "library/core/list.h"
#include "tests/common/command_rows.h"

namespace commands_test {

using namespace kovo_library;
using vamo_test::Row;

namespace {

std::shared_ptr<const KovoList<unsigned char>> font13() { return KovoList<unsigned char>::font(13, true); }
unsigned int gw(unsigned char c) { return (*font13())[c].width; }
const Kovo<unsigned char> &mask13(unsigned char c) { return (*font13())[256 + c]; }

// An eval of column x, rows 0 to 12, and the status it gives for a column
// of values.
std::string column_eval(unsigned int x) {
  std::string e = "eval [";
  for (unsigned int y = 0; y < 13; ++y) e += (y ? ",i(" : "i(") + std::to_string(x) + "," + std::to_string(y) + ")";
  return e + "]";
}
std::string column_of(const Kovo<unsigned char> &mask, unsigned int x) {
  std::string s;
  for (unsigned int y = 0; y < 13; ++y) s += (y ? "," : "") + std::to_string((int)mask(x, y));
  return s;
}
std::string zeros() { return column_of(Kovo<unsigned char>(1, 13, 1, 1, (unsigned char)0), 0); }

std::string size_text(unsigned int w, unsigned int h, unsigned int s) {
  return std::to_string(w) + "," + std::to_string(h) + "," + std::to_string(s);
}

TEST(TextCommand, SizesOnEmptyImages) {
  const unsigned int H = gw('H'), i = gw('i');
  const std::vector<Row> rows = {
    // The colour count sets the channels of an empty image.
    { "input 0 text Hi,0,0,13,1,2,3,4 u {w},{h},{s}", true, size_text(2 + H + i, 13, 3) },
    { "input 0 text Hi,0,0,13 u {w},{h},{s}", true, size_text(2 + H + i, 13, 1) },
    { "input 0 text Hi,4,2,13,1,1 u {w},{h},{s}", true, size_text(6 + H + i, 15, 1) },
    // '%' and '~' positions count as 0 on an empty image.
    { "input 0 text Hi,50%,1~,13,1,1 u {w},{h}", true, std::to_string(2 + H + i) + ",13" },
    // Escapes are decoded after the log: two lines.
    { "input 0 text H\\ni,0,0,13,1,1 u {w},{h}", true, std::to_string(1 + std::max(H, i)) + ",26" },
    // A quoted comma belongs to the text (',' then 'i' 4 units after it).
    { "input 0 text \"H,i\",0,0,13,1,1 u {w}", true, std::to_string(1 + H + 1 + gw(',') + 5 + i) },
    // A percent font height on an empty image is 0: nothing is drawn.
    { "input 0 text Hi,0,0,10% u {w}", true, "0" },
  };
  vamo_test::expect_rows(rows);
}

TEST(TextCommand, DrawsAtPositions) {
  const Kovo<unsigned char> &A = mask13('A');
  const unsigned int wA = A.width, centre = (unsigned int)std::floor(0.5f * (float)(101 - (1 + wA)) + 0.5f);
  const std::vector<Row> rows = {
    // Pixels: the glyph starts one unit after the position.
    { "101,13 text A,7,0,13,1,255 " + column_eval(8), true, column_of(A, 0) },
    { "101,13 text A,7,0,13,1,255 " + column_eval(7), true, zeros() },
    // 50% of 100 columns: the text starts at 50.
    { "101,13 text A,50%,0,13,1,255 " + column_eval(51), true, column_of(A, 0) },
    { "101,13 text A,50%,0,13,1,255 " + column_eval(50), true, zeros() },
    // Aligned right: the last column of the glyph is the image's last.
    { "101,13 text A,1~,0,13,1,255 " + column_eval(100), true, column_of(A, wA - 1) },
    { "101,13 text A,0.5~,0.5~,13,1,255 " + column_eval(centre + 1), true, column_of(A, 0) },
    // A font height of 13% of 100 rows is 13.
    { "101,100 text A,7,0,13%,1,255 " + column_eval(8), true, column_of(A, 0) },
    // Height 0 draws nothing.
    { "10,10 fill 3 text Hi,0,0,0,1,255 u {is}", true, "300" },
    // Colours repeat over the channels; a fourth value does no harm.
    { "10,13,1,3 text H,0,0,13,1,1,2,3,4 u {w},{h},{s},{iM}", true, "10,13,3,3" },
    // '+': the copy is drawn and appended.
    { "10,13 +text H,0,0,13,1,255 u $!,{0,is},{1,iM}", true, "2,0,255" },
  };
  vamo_test::expect_rows(rows);
}

TEST(TextCommand, InvalidArguments) {
  const std::vector<Row> rows = {
    { "10,10 text Hi,0,0,-1", false, vamo_test::invalid("text", "Hi,0,0,-1") },
    { "10,10 text Hi,0,0,5~", false, vamo_test::invalid("text", "Hi,0,0,5~") },
    { "10,10 text Hi,1~%", false, vamo_test::invalid("text", "Hi,1~%") },
    { "10,10 text Hi,0,0,13,x", false, vamo_test::invalid("text", "Hi,0,0,13,x") },
    { "10,10 text Hi,0,0,13,1,2,z", false, vamo_test::invalid("text", "Hi,0,0,13,1,2,z") },
    { "10,10 text ,1", false, vamo_test::invalid("text", ",1") },
  };
  vamo_test::expect_rows(rows);
}

TEST(TextCommand, LogLines) {
  struct log_case {
    const char *line, *log;
  };
  const log_case cases[] = {
    { "v + 10,10 text hello",
      "Draw text 'hello' at position (0,0) on image [0], with font height , opacity 1 and color (default)." },
    { "v + 10,10 text hello,50%,50%,10%",
      "Draw text 'hello' at position (50%,50%) on image [0], with font height 10%, opacity 1 and color (default)." },
    { "v + 10,10 10,10 t hi\\n,0.5~,1,13,0.5,1,2",
      "Draw text 'hi\\n' at position (0.5~,1) on images [0,1], with font height 13, opacity 0.5 and color (1,2)." },
  };
  for (const log_case &c : cases) {
    const vamo_test::run_result r = vamo_test::run_vamo(c.line);
    EXPECT_EQ(r.exit_code, 0) << c.line << r.err;
    EXPECT_TRUE(r.err_has(c.log)) << c.line << "\n" << r.err;
  }
}

} // namespace

} // namespace commands_test
