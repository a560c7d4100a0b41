// The label and watershed commands end to end through the vamo-run tool:
// each line makes its images, runs the command and reports values through
// the status, or fails with the error shown. Expected labels are worked
// out by hand from the labelling and flooding rules.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/common/command_rows.h"

namespace label_watershed_test {

namespace {

using vamo_test::expect_rows;
using vamo_test::invalid;
using vamo_test::run_result;
using vamo_test::run_vamo;
using vamo_test::Row;

TEST(LabelCommand, Labels) {
  expect_rows({
    { "4,3 label u {^}", true, "0,0,0,0,0,0,0,0,0,0,0,0" },
    { "(0,1,0;1,0,1) label u {^}", true, "0,1,2,3,4,5" },
    { "(0,1,0;1,0,1) label 0,0 u {^}", true, "0,1,2,3,4,5" },
    { "(0,1,0;1,0,1) label 0,1 u {^}", true, "0,1,0,1,0,1" },
    { "(0,1,2) label 1 u {^}", true, "0,0,0" },
    { "(0,1,2) label 0.5 u {^}", true, "0,1,2" },
    // Two channels, differences 3 and 4: distance 5 (L2) or 7 (L1).
    { "(0,3^0,4) label 5 u {^}", true, "0,0" },
    { "(0,3^0,4) label 4.99 u {^}", true, "0,1" },
    { "(0,3^0,4) label 5,0,0 u {^}", true, "0,1" },
    { "(0,3^0,4) label 7,0,0 u {^}", true, "0,0" },
    // One channel: the norm flag changes nothing.
    { "(0,3) label 3,0,0 u {^}", true, "0,0" },
    { "(0,3) label 3,0,1 u {^}", true, "0,0" },
    { "(0,3) label 2.9,0,1 u {^}", true, "0,1" },
    { "(0,0,9,20) f 'x==1?nan:i' label u {^}", true, "0,0,0,1" },
    // A volume: (0,0,0) and (1,1,1) meet only at a corner; (1,0,1) and
    // (0,1,1) of the second slice only diagonally.
    { "(1,0;0,0/0,0;0,1) label u {^}", true, "0,1,1,1,1,1,1,2" },
    { "(1,0;0,0/0,0;0,1) label 0,1 u {^}", true, "0,1,1,1,1,1,1,0" },
    { "(0,0;0,0/0,1;1,0) label u {^}", true, "0,0,0,0,0,1,2,0" },
    { "(0,0;0,0/0,1;1,0) label 0,1 u {^}", true, "0,0,0,0,0,1,1,0" },
    // Every selected image, or copies with '+'.
    { "(0,0,1) (1,1,1) label u {0,^}:{1,^}", true, "0,0,1:0,0,0" },
    { "(0,0,1) +label[0] u {0,^}:{1,^}", true, "0,0,1:0,0,1" },
  });
}

TEST(LabelCommand, ArgumentOnlyWhenItFits) {
  expect_rows({
    // A following command runs; labelling uses the defaults.
    { "(0,1,1) label u {^}", true, "0,1,1" },
    // A negative tolerance or a flag above 1 leaves the argument to run as
    // the next item (here an unknown command, or an image of that size).
    { "(0,1,1) label -1 u {0,^}", false, "*** Error in ./ *** Unknown command or filename '-1'; did you mean '%'?" },
    { "(0,5,1) label 1,2 u {0,^}:{1,w}", true, "0,1,2:1" },
    { "(0,5,1) label 9,1,2 u {0,^}:{1,w}", true, "0,1,2:9" },
    { "(0,5,1) label 9,1,1,1 u {0,^}:{1,w}", true, "0,1,2:9" },
    { "(0,5,1) label 9,1,1 u {0,^}:{$!}", true, "0,0,0:1" },
  });
}

TEST(WatershedCommand, Flooding) {
  expect_rows({
    { "(0,0;0,7) (1,2;3,4) watershed[0] [1] k[0] u {^}", true, "7,7,7,7" },
    { "(1,0,0,0,2) 5 watershed[0] [1] k[0] u {^}", true, "1,1,1,2,2" },
    { "(1,0,0,0,0,2) 6 watershed[0] [1] k[0] u {^}", true, "1,1,1,2,2,2" },
    { "(1,0,0,0,2) (0,1,8,9,0) watershed[0] [1] k[0] u {^}", true, "1,1,2,2,2" },
    { "(1,0,0,0,2) (0,9,8,1,0) watershed[0] [1] k[0] u {^}", true, "1,1,1,2,2" },
    { "(5,0,0;0,9,0;0,0,0) 3,3 watershed[0] [1],0 k[0] u {^}", true, "5,5,5,9,9,9,9,9,9" },
    { "(5,0,0;0,9,0;0,0,0) 3,3 watershed[0] [1],1 k[0] u {^}", true, "5,5,9,9,9,9,9,9,9" },
    { "(5,0,0;0,9,0;0,0,0) 3,3 watershed[0] [1] k[0] u {^}", true, "5,5,9,9,9,9,9,9,9" },
    { "(1,0,0,-2) f 'x==1?nan:i' 4 watershed[0] [1] k[0] u {^}", true, "1,1,-2,-2" },
    { "(0,0,0) 3 watershed[0] [1] k[0] u {^}", true, "0,0,0" },
    { "(1,0,0,0,2^0,0,3,0,0^4,0,0,0,0) 5 watershed[0] [1] k[0] u {^}", true, "1,1,1,2,2,3,3,3,3,3,4,4,4,4,4" },
    // '+' floods a copy and leaves the source.
    { "(1,0,0,0,2) 5 +watershed[0] [1] u {0,^}:{2,^}", true, "1,0,0,0,2:1,1,1,2,2" },
    // The priority map is one of the selected images: its values from
    // before the command are used for every image.
    { "(1,0,9,0,0) (1,0,0,0,2) watershed[0,1] [0] u {0,^}:{1,^}", true, "1,1,9,9,9:1,1,1,2,2" },
  });
}

TEST(WatershedCommand, Rejections) {
  expect_rows({
    { "(1,0) 2 watershed[0] [1],2", false, invalid("watershed", "[1],2") },
    { "(1,0) 2 watershed[0] 1", false, invalid("watershed", "1") },
    { "(1,0) 2 watershed[0] [0,1]", false, invalid("watershed", "[0,1]") },
    { "(1,0) 2 watershed[0] [1],1,0", false, invalid("watershed", "[1],1,0") },
  });
  const run_result r = run_vamo("(1,0;0,2) 2,2,2 watershed[0] [1]");
  EXPECT_EQ(r.exit_code, 1);
  EXPECT_TRUE(r.err_has("*** Error in ./ *** Command 'watershed': image instance and specified priority (2,2,2,1,0x"))
    << r.err;
  EXPECT_TRUE(r.err_has(") have different dimensions.")) << r.err;
}

TEST(MorphCommands, LogLines) {
  const struct {
    const char *line, *log;
  } cases[] = {
    { "v + (0,1) label", "Label connected components on image [0], with tolerance 0 (L2-norm) and low connectivity." },
    { "v + (0,1) label 2.5,1,0",
      "Label connected components on image [0], with tolerance 2.5 (L1-norm) and high connectivity." },
    { "v + (0,1) (0,1) label 1,0",
      "Label connected components on images [0,1], with tolerance 1 (L2-norm) and low connectivity." },
    { "v + (1,0) 2 watershed[0] [1]",
      "Compute watershed transform of image [0] with priority map [1] and high connectivity." },
    { "v + (1,0) 2 watershed[0] [-1],0",
      "Compute watershed transform of image [0] with priority map [1] and low connectivity." },
  };
  for (const auto &c : cases) {
    const run_result r = run_vamo(c.line);
    EXPECT_EQ(r.exit_code, 0) << c.line << "\n" << r.err;
    EXPECT_TRUE(r.err_has(c.log)) << c.line << "\n" << r.err;
  }
}

} // namespace

} // namespace label_watershed_test
