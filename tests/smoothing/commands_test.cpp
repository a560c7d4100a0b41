// The smoothing commands end to end through the vamo-run tool: each line
// makes its images, runs the command and reports values through the status
// ("{^}" or "{n,^}"), or fails with the error shown. Expected values are
// worked out by hand from the filter definitions.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/common/command_rows.h"

namespace commands_test {

namespace {

using namespace vamo_test;

// A run that fails with a library error of the command (shown without its
// instance part) that begins with `part`.
void expect_library_error(const std::string &line, const std::string &command, const std::string &part) {
  SCOPED_TRACE(line);
  const run_result r = run_vamo(line);
  EXPECT_EQ(r.exit_code, 1) << r.out;
  const std::string error = r.last_error_line();
  EXPECT_EQ(error.rfind("*** Error in ./ *** Command '" + command + "': " + part, 0), 0U) << error;
}

void expect_logs(const std::vector<std::pair<std::string, std::string>> &cases) {
  for (const auto &c : cases) {
    const run_result r = run_vamo(c.first);
    EXPECT_EQ(r.exit_code, 0) << c.first << "\n" << r.err;
    EXPECT_TRUE(r.err_has(c.second)) << c.first << "\n" << r.err;
  }
}

const std::string ramp = "(1,2,3;4,5,6;7,8,9)";

// ---- median ----

TEST(MedianCommand, Values) {
  expect_rows({
    // Size 2 reaches forward: (1,1) takes 5, 6, 8, 9; (2,2) keeps itself.
    { ramp + " median 2 u {^}", true, "3,4,4.5,6,7,7.5,7.5,8.5,9" },
    // Size 3: corners the mean of the middle two of their 2 x 2 block.
    { ramp + " median 3 u {^}", true, "3,3.5,4,4.5,5,5.5,6,6.5,7" },
    { ramp + " median 2.5 u {^}", true, "3,3.5,4,4.5,5,5.5,6,6.5,7" },
    { "(5;1;4;2;8) median 3 u {^}", true, "3,4,2,4,5" },
    // A threshold below every difference; size 0 and 1.
    { ramp + " median 3,0.5 u {^}", true, "1,2,3,4,5,6,7,8,9" },
    { ramp + " median 0 u {^}", true, "1,2,3,4,5,6,7,8,9" },
    { ramp + " median 1.4 u {^}", true, "1,2,3,4,5,6,7,8,9" },
    { ramp + " median 3,2 u {^}", true, "1.5,2.5,3,4,5,6,7,7.5,8.5" },
    // A volume: 3 x 3 x 3 windows clipped at the first and last slice.
    { "3,3,3,1,'x+3*y+9*z' median 3 u {^}", true,
      "6.5,7,7.5,8,8.5,9,9.5,10,10.5,11,11.5,12,12.5,13,13.5,14,14.5,15,15.5,16,16.5,17,17.5,18,18.5,19,19.5" },
    // Channels kept apart.
    { ramp + " (10,20,30;40,50,60;70,80,90) a c median 3 u {^}", true,
      "3,3.5,4,4.5,5,5.5,6,6.5,7,30,35,40,45,50,55,60,65,70" },
    // '+' appends and keeps the source.
    { ramp + " +median 3 u {0,^}:{1,^}:$!", true, "1,2,3,4,5,6,7,8,9:3,3.5,4,4.5,5,5.5,6,6.5,7:2" },
  });
}

TEST(MedianCommand, Rejections) {
  expect_rows({
    { ramp + " median -1", false, invalid("median", "-1") },
    { ramp + " median 3,-1", false, invalid("median", "3,-1") },
    { ramp + " median 3,1,2", false, invalid("median", "3,1,2") },
    { ramp + " median a", false, invalid("median", "a") },
    { ramp + " median 3x", false, invalid("median", "3x") },
    { ramp + " median nan", false, invalid("median", "nan") },
    { ramp + " median inf", false, invalid("median", "inf") },
    { ramp + " median 5e9", false, invalid("median", "5e9") },
  });
}

// ---- guided ----

TEST(GuidedCommand, Values) {
  const std::string img = "4,4,1,1,'x*y'", values = "0,0,0,0,0,1,2,3,0,2,4,6,0,3,6,9";
  expect_rows({
    { img + " guided 0,0.1 u {^}", true, values },
    { img + " guided 0.5,0 u {^}", true, values },
    { img + " 4,4,1,1,3 guided[0] [1],2,10% u {0,^}", true, values },
    // A guide with three channels: the result keeps one.
    { img + " 4,4,1,3,'x+c' guided[0] [1],1,0.1 u {0,s},{0,w},$!", true, "1,4,2" },
    { img + " +guided 0,5 u $!:{1,^}", true, "2:" + values },
  });
  // A percentage radius: 50% of 4 is 2.
  expect_same_halves(img + " +guided 50%,1 +guided[0] 2,1 u {1,^}:{2,^}", 0);
  // The image as its own guide named explicitly, or not at all.
  expect_same_halves(img + " +guided 1,0.5 +guided[0] [0],1,0.5 u {1,^}:{2,^}", 0);
}

TEST(GuidedCommand, Rejections) {
  expect_rows({
    { "4,4 guided 1", false, invalid("guided", "1") },
    { "4,4 guided [0],1", false, invalid("guided", "[0],1") },
    { "4,4 guided -1,0.1", false, invalid("guided", "-1,0.1") },
    { "4,4 guided 1,-0.1", false, invalid("guided", "1,-0.1") },
    { "4,4 guided 1,0.1,3", false, invalid("guided", "1,0.1,3") },
    { "4,4 4,4 guided[0] [0,1],1,0.1", false, invalid("guided", "[0,1],1,0.1") },
  });
  expect_library_error("4,4 3,4 guided[0] [1],1,0.1", "guided",
                       "Invalid size for specified guide image (3,4,1,1,");
}

// ---- bilateral ----

TEST(BilateralCommand, Values) {
  const std::string img = "8,8,1,1,'(x*y)%5'";
  expect_rows({
    { "4,4,1,1,'x*y' bilateral 0,10 u {^}", true, "0,0,0,0,0,1,2,3,0,2,4,6,0,3,6,9" },
    { "4,4,1,1,'x*y' +bilateral 0%,10% u {1,^}", true, "0,0,0,0,0,1,2,3,0,2,4,6,0,3,6,9" },
  });
  // A constant guide gives the van Vliet blur along x, then y.
  expect_same_halves(img + " 8,8,1,1,2 +bilateral[0] [1],2,10 +vanvliet[0] 2,0,x vanvliet[3] 2,0,y u {2,^}:{3,^}",
                     0);
  // The plain filter is the joint filter with the image as its guide.
  expect_same_halves(img + " +bilateral 2,1 [0] bilateral[2] [0],2,1 u {1,^}:{2,^}", 0);
  expect_same_halves(img + " +bilateral 2,1,3,0.5 [0] bilateral[2] [0],2,1,3,0.5 u {1,^}:{2,^}", 0);
  // Percentages: 10% of 8 pixels and of the range 4.
  expect_same_halves(img + " +bilateral 10%,10% +bilateral[0] 0.8,0.4 u {1,^}:{2,^}", 1e-6);
  expect_same_halves(img + " [0] bilateral[0] 25%,1 bilateral[1] 2,1 u {0,^}:{1,^}", 1e-6);
}

TEST(BilateralCommand, Rejections) {
  expect_rows({
    { "4,4 bilateral 1", false, invalid("bilateral", "1") },
    { "4,4 bilateral -1,2", false, invalid("bilateral", "-1,2") },
    { "4,4 bilateral 1,-2", false, invalid("bilateral", "1,-2") },
    { "4,4 bilateral 1,2,-1,0", false, invalid("bilateral", "1,2,-1,0") },
    { "4,4 bilateral 1,2,1", false, invalid("bilateral", "1,2,1") },
    { "4,4 bilateral 1%%,2", false, invalid("bilateral", "1%%,2") },
    { "4,4 4,4 bilateral [0,1],1,2", false, invalid("bilateral", "[0,1],1,2") },
    { "4,4 bilateral [0],1", false, invalid("bilateral", "[0],1") },
  });
  expect_library_error("4,4 3,4 bilateral[0] [1],1,2", "bilateral",
                       "Invalid size for specified guide image (3,4,1,1,");
}

// ---- denoise ----

TEST(DenoiseCommand, Values) {
  const std::string ramp_img = "6,5,1,1,'x*y'", values = "0,0,0,0,0,0,0,1,2,3,4,5,0,2,4,6,8,10,0,3,6,9,12,15,0,4,8,12,16,20";
  expect_rows({
    { "5,5,1,2,3 denoise 2 u {^}", true, std::string("3,") + "3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,"
                                                         "3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3,3" },
    // Lookup size 1, spatial sigma 0: unchanged in both modes.
    { ramp_img + " denoise 2,10,5,1 u {^}", true, values },
    { ramp_img + " denoise 2,10,5,1,1,1 u {^}", true, values },
    { ramp_img + " denoise 0,10 u {^}", true, values },
    { ramp_img + " denoise 0,10,3,6,1,1 u {^}", true, values },
    { ramp_img + " denoise 2,0 u {^}", true, values },
    // Patch size 0.4 rounds to 0: a copy.
    { ramp_img + " +denoise 2,10,0.4 u {1,^}", true, values },
    // A guide with another number of channels.
    { ramp_img + " 6,5,1,3,'x+c' denoise[0] [1],2 u {0,s},{0,w}", true, "1,6" },
  });
  // Every output within the input's range [0, 20].
  for (const char *mode : { "0", "1" }) {
    const run_result r = run_vamo(ramp_img + " denoise 3,5,3,6,0," + mode + " u {0,im},{0,iM}");
    ASSERT_EQ(r.exit_code, 0) << r.err;
    const std::vector<double> range = vamo_test::status_numbers(r.status());
    ASSERT_EQ(range.size(), 2U) << r.status();
    EXPECT_TRUE(range[0] >= 0 && range[1] <= 20 && range[0] < range[1]) << r.status();
  }
  // The range sigma defaults to 10, the guide to the image itself.
  expect_same_halves(ramp_img + " +denoise 5 +denoise[0] 5,10 u {1,^}:{2,^}", 0);
  expect_same_halves(ramp_img + " +denoise[0] [0],5 +denoise[0] 5,10,5,6,1,0 u {1,^}:{2,^}", 0);
  // A percentage spatial sigma: 50% of 6 is 3.
  expect_same_halves(ramp_img + " +denoise 50%,4 +denoise[0] 3,4 u {1,^}:{2,^}", 0);
}

TEST(DenoiseCommand, Rejections) {
  expect_rows({
    { "4,4 denoise -1", false, invalid("denoise", "-1") },
    { "4,4 denoise 1,-1", false, invalid("denoise", "1,-1") },
    { "4,4 denoise 1,1,-1", false, invalid("denoise", "1,1,-1") },
    { "4,4 denoise 1,1,3,-6", false, invalid("denoise", "1,1,3,-6") },
    { "4,4 denoise 1,1,3,6,1,2", false, invalid("denoise", "1,1,3,6,1,2") },
    { "4,4 denoise 1,1,3,6,1,1,1", false, invalid("denoise", "1,1,3,6,1,1,1") },
    { "4,4 denoise 1,1,5e9", false, invalid("denoise", "1,1,5e9") },
    { "4,4 denoise 1,1,3,inf", false, invalid("denoise", "1,1,3,inf") },
    { "4,4 denoise a", false, invalid("denoise", "a") },
    { "4,4 4,4 denoise [0,1],5", false, invalid("denoise", "[0,1],5") },
  });
  expect_library_error("4,4 3,4 denoise[0] [1],1", "denoise",
                       "Invalid size for specified guide image (3,4,1,1,");
}

// ---- log lines ----

TEST(SmoothingCommands, LogLines) {
  expect_logs({
    { "v + 4,4 median 3", "Apply median filter of size 3, on image [0]." },
    { "v + 4,4 median 3,0", "Apply median filter of size 3, on image [0]." },
    { "v + 4,4 median 2.5,1.5", "Apply median filter of size 3 with threshold 1.5, on image [0]." },
    { "v + 4,4 guided 2,0.1", "Apply guided filter on image [0], with radius 2 and regularization 0.1." },
    { "v + 4,4 4,4 guided[0] [1],5%,3%",
      "Apply guided filter on image [0], with guide image [1], radius 5% and regularization 3%." },
    { "v + 4,4 bilateral 2,10%",
      "Apply bilateral filter on image [0], with standard deviations (2,10%) and sampling (0,0)." },
    { "v + 4,4 4,4 bilateral[0] [1],5%,10,2,3",
      "Apply joint bilateral filter on image [0], with guide image [1],  standard deviations (5%,10) and "
      "sampling (2,3)." },
    { "v + 4,4 denoise 5", "Denoise image [0] with 5x5 patches, standard deviations (5,10), lookup size 6 and "
                           "smoothness 1." },
    { "v + 4,4 4,4 denoise[0] [1],5%,20%,3.6,4.4,0.5,1",
      "Denoise image [0] using guide image [1], with 4x4 patches, standard deviations (5%,20%), lookup size 4 "
      "and smoothness 0.5." },
  });
}

} // namespace

} // namespace commands_test
