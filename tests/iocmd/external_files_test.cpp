// Files through outside converters and web addresses, by the input and
// output commands through vamo-run: JPEG, TIFF, animated GIF, DICOM and
// video round trips with the real converters, images over HTTP, and
// command files refused over plain HTTP before any request.
#include <gtest/gtest.h>

#include "iocmd_helpers.h"
#include "library/core/utils.h"
#include "tests/common/command_rows.h"
#include "tests/common/web_server.h"

namespace external_files_test {

namespace {

using iocmd_test::in;
using iocmd_test::run_result;
using iocmd_test::run_vamo;
using iocmd_test::temp_folder;

// One round trip: the line writes a file with the converter, loads it again and sets the status
// with its "u" command, which is compared with the expected text.
struct converter_case {
  const char *program;   // skipped when it is not installed
  const char *line;      // "@" stands for the test's folder
  const char *expected;  // status text
};

// GoogleTest finds this overload through the namespace of the type and shows a failing row by its
// command line instead of its raw bytes.
void PrintTo(const converter_case &c, std::ostream *os) { *os << "'" << c.line << "'"; }

class ThroughConverters : public ::testing::TestWithParam<converter_case> {};

TEST_P(ThroughConverters, RoundTrip) {
  if (kovo_library::kovo::find_in_path(GetParam().program).empty())
    GTEST_SKIP() << "'" << GetParam().program << "' is not installed (scripts/setup.sh installs the converters)";
  temp_folder dir;
  const run_result r = run_vamo(in(dir, GetParam().line));
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.status(), GetParam().expected);
}

// Each value spells its own position: x=2, y=1, c=2 gives 2+10+200=212, the last in RGB_VALUES.
// The list runs through x first, then y, then c, so a swapped axis or channel changes the text.
#define RGB_IMAGE "input 3,2,1,3,'x+10*y+100*c' "
#define RGB_VALUES "0,1,2,10,11,12,100,101,102,110,111,112,200,201,202,210,211,212"
// The 6x4 frames are even in both sizes, so the video rows expect the same sizes back.
#define THREE_FRAMES "input 6,4,1,3,60 input 6,4,1,3,120 input 6,4,1,3,180 "

// Images made before the load stay in the list, so the loaded ones follow them: after three GIF
// frames, the loaded frames are 3 to 5 and "$!" is 6. Lossless rows compare every value; the JPEG
// and MP4 rows compare mean values within a tolerance, where 1 means that the test held. In the
// GIF row, frame 4 is pure green, hence 0 for its first channel and 255 for its second.
const converter_case converter_cases[] = {
  { "convert", "input 32,24,1,3,'20+3*x+2*y+40*c' output @/a.jpg input @/a.jpg u {1,w},{1,h},{1,s},{abs(ia#1-ia#0)<2}",
    "32,24,3,1" },
  { "convert", RGB_IMAGE "output @/a.tif input @/a.tif u {1,^}", RGB_VALUES },
  { "convert", "input 4,3,1,3,0 input 4,3,1,3,'255*(c==1)' input 4,3,1,3,255 output @/a.gif,10 input @/a.gif "
    "u $!,{3,w},{4,i(0,0,0,0)},{4,i(0,0,0,1)},{5,i}",
    "6,4,0,255,255" },
  { "medcon", "input 5,4,1,1,'10*(x+5*y)' output @/a.dcm input @/a.dcm u {1,w},{1,h},{1,d},{1,^}",
    "5,4,1,0,10,20,30,40,50,60,70,80,90,100,110,120,130,140,150,160,170,180,190" },
  { "ffmpeg", THREE_FRAMES "output @/a.mpg input @/a.mpg u $!,{3,w},{3,h},{3,s}", "6,6,4,3" },
  { "ffmpeg", THREE_FRAMES "output @/a.mp4 input @/a.mp4 u $!,{3,w},{3,h},{3,s},{abs(ia#5-180)<8}", "6,6,4,3,1" },
};

INSTANTIATE_TEST_SUITE_P(Files, ThroughConverters, ::testing::ValuesIn(converter_cases));

// Standard input can't be counted on to give its bytes twice, so a load that tries several readers
// has to keep what it read first. The value checked at x=6, y=4, c=2 is 60+4+100=164.
TEST(ThroughConverters, StandardInputIsReadOnceForEveryStage) {
  if (kovo_library::kovo::find_in_path("convert").empty()) GTEST_SKIP() << "'convert' is not installed";
  temp_folder dir;
  ASSERT_EQ(run_vamo(in(dir, "input 7,5,1,3,'10*x+y+50*c' output @/a.tif")).exit_code, 0);
  const run_result r = run_vamo("input -.tif u {0,w},{0,h},{0,s},{0,i(6,4,0,2)}", "", dir.file("a.tif"));
  EXPECT_EQ(r.exit_code, 0) << r.err;
  EXPECT_EQ(r.status(), "7,5,3,164");
}

TEST(ThroughNetwork, ImagesOverHttpAndCommandFilesOverHttpsOnly) {
  temp_folder dir;
  vamo_test::web_server server(dir.path(), false);
  ASSERT_TRUE(server.running()) << "python3 could not start the test server";
  const std::string image = server.url("/img/a.pgm"), code = server.url("/commands.vamo");
  // The first row shows that plain HTTP is accepted for images, so the refusals further down
  // concern command files alone.
  vamo_test::expect_rows({
    { "input " + image + " u {0,w},{0,h},{0,^}", true, "2,1,7,9" },
    { "network -1 input https://127.0.0.1:9/a.png", false,
      "*** Error in ./ *** Command 'input': Unable to load image file 'https://127.0.0.1:9/a.png' from network." },
    { "input " + server.url("/status/404"), false,
      "*** Error in ./ *** Command 'input': Unable to load image file '" + server.url("/status/404") +
        "' from network." },
  });
  // The rows above have already made requests, so the log is captured here and compared at the
  // end: an unchanged log proves that both refusals came before any contact with the server.
  const std::string before = server.requests();
  vamo_test::expect_rows({
    { "command " + code, false,
      "*** Error in ./ *** Command 'command': Unable to load custom command file '" + code + "' from network." },
    { "input " + code, false,
      "*** Error in ./ *** Command 'input': Unable to load custom command file '" + code + "' from network." },
  });
  EXPECT_EQ(server.requests(), before);
}

} // namespace

} // namespace external_files_test
