// The smooth and sharpen commands end to end through the vamo-run tool:
// each line makes its images, runs the command and reports values through
// the status, or fails with the error shown. Expected values are worked
// out by hand from the filter definitions.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/common/command_rows.h"

namespace commands_test {

namespace {

using namespace vamo_test;

const std::string spot = "(0,0,0,0,0;0,0,0,0,0;0,0,1,0,0;0,0,0,0,0;0,0,0,0,0)";
// A 5x5 identity tensor field: channels xx = 1, xy = 0, yy = 1.
const std::string identity = "5,5,1,3,'c!=1'";
const std::string ramp = "8,6,1,2,'(x*y+3*c)%7'";

void expect_logs(const std::vector<std::pair<std::string, std::string>> &cases) {
  for (const auto &c : cases) {
    SCOPED_TRACE(c.first);
    const run_result r = run_vamo(c.first);
    EXPECT_EQ(r.exit_code, 0) << r.err;
    EXPECT_TRUE(r.err_has(c.second)) << r.err;
  }
}

// A line that makes an image [0] and ends with its filtered copy: the copy
// lies inside the image's range and differs from it.
void expect_inside_range(const std::string &line) {
  SCOPED_TRACE(line);
  const run_result r = run_vamo(line + " u {0,im},{0,iM},{-1,im},{-1,iM}:{0,^}:{-1,^}");
  ASSERT_EQ(r.exit_code, 0) << r.err;
  const std::string status = r.status();
  const std::size_t first = status.find(':'), second = status.find(':', first + 1);
  ASSERT_NE(second, std::string::npos) << status;
  const std::vector<double> v = status_numbers(status.substr(0, first));
  ASSERT_EQ(v.size(), 4U) << status;
  EXPECT_GE(v[2], v[0]);
  EXPECT_LE(v[3], v[1]);
  EXPECT_NE(status.substr(first + 1, second - first - 1), status.substr(second + 1)) << "unchanged";
}

// `n` copies of a value, separated by commas.
std::string repeated(const std::string &value, int n) {
  std::string res;
  for (int k = 0; k < n; ++k) res += (k ? "," : "") + value;
  return res;
}

// ---- sharpen ----

TEST(SharpenCommand, Values) {
  expect_rows({
    // The spot's step (11 and -2.5) is clamped back to [0, 1].
    { spot + " sharpen 10 u {^}", true, "0,0,0,0,0,0,0,0,0,0,0,0,1,0,0,0,0,0,0,0,0,0,0,0,0" },
    // Velocities -2, 2, 0, -2, 2 scaled to 1; the ends clamped to [2, 6].
    { "(2,4,4,4,6) sharpen 1 u {^}", true, "2,5,4,3,6" },
    { "(2,4,4,4,6) sharpen 0 u {^}", true, "2,4,4,4,6" },
    { "4,3,1,2,5 sharpen 10 u {^}", true, repeated("5", 24) },
    // The shock filter with edge 0 changes nothing.
    { "(2,4,4,4,6) sharpen 3,0 u {^}", true, "2,4,4,4,6" },
    { "(2,4,4,4,6) sharpen 3,0,1,1 u {^}", true, "2,4,4,4,6" },
    // '+' appends the sharpened copy and keeps the source.
    { "(2,4,4,4,6) +sharpen 1 u {0,^}:{1,^}:$!", true, "2,4,4,4,6:2,5,4,3,6:2" },
  });
  // The shock filter on a convex row: amp = 1 - 1 / (1 + g^2) with the
  // centred derivatives g = 1.5, 2.5, 3.5 inside; velocities -amp times
  // 1, 2, 3, scaled so that the largest is 1.
  const double a1 = 1 - 1 / 3.25, a2 = 1 - 1 / 7.25, a3 = 1 - 1 / 13.25, m = 3 * a3;
  expect_numbers({ { "(0,1,3,6,10) sharpen 1,2 u {^}", { 0, 1 - a1 / m, 3 - 2 * a2 / m, 5, 10 }, 1e-5 } });
  // Negative alpha and sigma: no blur.
  expect_same_halves(ramp + " +sharpen 2,1,-1,-1 +sharpen[0] 2,1,0,0 u {1,^}:{2,^}", 0);
  expect_inside_range(ramp + " +sharpen 5");
  expect_inside_range(ramp + " +sharpen 5,1,0.5,0.5");
}

TEST(SharpenCommand, Rejections) {
  expect_rows({
    { "4,4 sharpen 10,-0.5", false, invalid("sharpen", "10,-0.5") },
    { "4,4 sharpen 10,-2", false, invalid("sharpen", "10,-2") },
    { "4,4 sharpen -1", false, invalid("sharpen", "-1") },
    { "4,4 sharpen nan", false, invalid("sharpen", "nan") },
    { "4,4 sharpen 1,1,1,1,1", false, invalid("sharpen", "1,1,1,1,1") },
    { "4,4 sharpen 1%", false, invalid("sharpen", "1%") },
    { "4,4 sharpen a", false, invalid("sharpen", "a") },
  });
}

// ---- smooth along a tensor field ----

TEST(SmoothFieldCommand, Values) {
  expect_rows({
    // One iteration with the identity field: the Laplacian (-4 and 1)
    // scaled to dt 1.
    { spot + " " + identity + " smooth[0] [1],1,1,0 u {0,^}", true,
      "0,0,0,0,0,0,0,0.25,0,0,0,0.25,0,0.25,0,0,0,0.25,0,0,0,0,0,0,0" },
    { spot + " " + identity + " smooth[0] [1],0,1,0 u {0,^}", true,
      "0,0,0,0,0,0,0,0,0,0,0,0,1,0,0,0,0,0,0,0,0,0,0,0,0" },
    // A constant image in both modes.
    { "5,5,1,1,7 " + identity + " smooth[0] [1],3,1,0 smooth[0] [1] u {0,^}", true, repeated("7", 25) },
  });
  // 2.4 rounds to 2 iterations, 2.5 to 3.
  const std::string img = "5,5,1,1,'(x*x+3*y)%5' " + identity;
  expect_same_halves(img + " +smooth[0] [1],2.4,1,0 +smooth[0] [1],1,1,0 smooth[3] [1],1,1,0 u {2,^}:{3,^}", 0);
  expect_same_halves(
    img + " +smooth[0] [1],2.5,1,0 +smooth[0] [1],1,1,0 smooth[3] [1],1,1,0 smooth[3] [1],1,1,0 u {2,^}:{3,^}", 0);
  // A field smoothed along itself works with a copy taken before it changes.
  expect_same_halves("5,5,1,3,'1+(x*y+c)%3' [0] smooth[0] [1],2,1,0 smooth[1] [1],2,1,0 u {0,^}:{1,^}", 0);
  // [1] alone: amplitude 0.6, dl 0.8, da 30, precision 2, nearest
  // neighbours, fast approximation.
  expect_same_halves(img + " +smooth[0] [1] +smooth[0] [1],0.6,0.8,30,2,0,1 u {2,^}:{3,^}", 0);
  // A percentage amplitude in curve mode: 40% of 5 is 2.
  // (40 * 0.01 * 5 in single precision is not quite 2.)
  expect_same_halves(img + " +smooth[0] [1],40%,0.8,30,2,1,0 +smooth[0] [1],2,0.8,30,2,1,0 u {2,^}:{3,^}", 1e-6);
  expect_inside_range("5,5,1,1,'(x*x+3*y)%5' 5,5,1,3,'1+c*x/10' +smooth[0] [1],3,0.5,45,2,2,0");
}

TEST(SmoothFieldCommand, FieldOfAnotherShape) {
  // The library's message, the image left as it was.
  for (const std::string field : { "5,5,1,4", "4,5,1,3" }) {
    SCOPED_TRACE(field);
    const run_result r = run_vamo("5,5,1,1,'x' " + field + " smooth[0] [1]");
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_EQ(r.error().rfind("*** Error in ./ *** Command 'smooth': Invalid specified diffusion tensor field (" +
                                field + ",",
                              0),
              0U)
      << r.error();
    expect_rows({ { "5,5,1,1,'x' " + field + " local smooth[0] [1] onfail u {0,^} endlocal", true,
                    "0,1,2,3,4,0,1,2,3,4,0,1,2,3,4,0,1,2,3,4,0,1,2,3,4" } });
  }
}

TEST(SmoothFieldCommand, Rejections) {
  const std::string two = "5,5 " + identity + " smooth[0] ";
  expect_rows({
    { two + "[1],-1", false, invalid("smooth", "[1],-1") },
    { two + "[1],1,0", false, invalid("smooth", "[1],1,0") },
    { two + "[1],1,1,-1", false, invalid("smooth", "[1],1,1,-1") },
    { two + "[1],5%,1,0", false, invalid("smooth", "[1],5%,1,0") },
    { two + "[1],1,1,30,0", false, invalid("smooth", "[1],1,1,30,0") },
    { two + "[1],1,1,30,2,3", false, invalid("smooth", "[1],1,1,30,2,3") },
    { two + "[1],1,1,30,2,0,2", false, invalid("smooth", "[1],1,1,30,2,0,2") },
    { two + "[1],1,1,30,2,0,1,1", false, invalid("smooth", "[1],1,1,30,2,0,1,1") },
    { two + "[1],3e9,1,0", false, invalid("smooth", "[1],3e9,1,0") },
    { two + "[0,1]", false, invalid("smooth", "[0,1]") },
    { two + "[1]x", false, invalid("smooth", "[1]x") },
  });
}

// ---- smooth from the image's own structure ----

TEST(SmoothCommand, Values) {
  expect_rows({
    { "6,5,1,3,4 smooth 10 u {^}", true, repeated("4", 90) },
    { "6,5,1,1,4 smooth 10,0.7,0.3,0.6,1.1,0.8,0 u {^}", true, repeated("4", 30) },
    { "6,5,1,1,4 +smooth 10 u $!,{1,n}", true, "2,[image of '4']_c1" },
  });
  // The defaults: sharpness 0.7, anisotropy 0.3, alpha 0.6, sigma 1.1, dl
  // 0.8, da 30, precision 2, nearest neighbours, fast approximation.
  expect_same_halves(ramp + " +smooth 5 +smooth[0] 5,0.7,0.3,0.6,1.1,0.8,30,2,0,1 u {1,^}:{2,^}", 0);
  // Percentages of the largest size 8: alpha 25% is 2, sigma 50% is 4.
  expect_same_halves(ramp + " +smooth 3,0.5,0.5,25%,50% +smooth[0] 3,0.5,0.5,2,4 u {1,^}:{2,^}", 0);
  expect_inside_range(ramp + " +smooth 60");
  expect_inside_range("6,6,6,1,'(x*y+z)%5' +smooth 60,0.7,0.3,0.6,1.1,0.8,45,2,1,0");
}

TEST(SmoothCommand, Rejections) {
  const std::vector<std::string> arguments = {
    "10,0.7,0.3,0.6,1.1,0",          // dl not above 0
    "10,0.7,1.5",                    // anisotropy above 1
    "10,0.7,-0.1",                   // anisotropy below 0
    "-1",                            // amplitude
    "10,0.7,0.3,-1",                 // alpha
    "10,0.7,0.3,0.6,-1",             // sigma
    "10,-1",                         // sharpness
    "10,0.7,0.3,0.6,1.1,0.8,-1",     // da
    "50%,0.7,0.3,0.6,1.1,0.8,0",     // a percentage of iterations
    "10,0.7,0.3,0.6,1.1,0.8,30,0",   // precision
    "10,0.7,0.3,0.6,1.1,0.8,30,2,3", // interpolation
    "10,0.7,0.3,0.6,1.1,0.8,30,2,0,2",
    "10,0.7,0.3,0.6,1.1,0.8,30,2,0,1,1",
    "3e9,0.7,0.3,0.6,1.1,0.8,0",     // more iterations than an int holds
    "10x",
    "10%%",
    "a",
  };
  std::vector<Row> rows;
  for (const std::string &a : arguments) rows.push_back({ "4,4 smooth " + a, false, invalid("smooth", a) });
  expect_rows(rows);
}

// ---- log lines ----

TEST(SmoothingTensorCommands, LogLines) {
  expect_logs({
    { "v + 4,4 sharpen 10", "Sharpen image [0] with inverse diffusion and amplitude 10." },
    { "v + 4,4 4,4 sharpen 2.5,0.5", "Sharpen images [0,1] with shock filters, amplitude 2.5, edge 0.5, alpha 0 "
                                     "and sigma 0." },
    { "v + 4,4 sharpen 1,0,1.5,2", "Sharpen image [0] with shock filters, amplitude 1, edge 0, alpha 1.5 and sigma "
                                   "2." },
    { "v + 4,4 smooth 60,0.7,0.3,0.6,1.1,0.8,0",
      "Smooth image [0] anisotropically, with 60 iterations, sharpness 0.7, anisotropy 0.3, alpha 0.6, sigma 1.1 "
      "and dt 0.8." },
    { "v + 4,4 smooth 2.5,0.5,0.2,10%,5%,0.3,0",
      "Smooth image [0] anisotropically, with 3 iterations, sharpness 0.5, anisotropy 0.2, alpha 10%, sigma 5% and "
      "dt 0.3." },
    { "v + 4,4 smooth 10%",
      "Smooth image [0] anisotropically, with amplitude 10%, sharpness 0.7, anisotropy 0.3, alpha 0.6, sigma 1.1, "
      "dl 0.8, da 30, precision 2, nearest-neighbor interpolation and fast approximation enabled." },
    { "v + 4,4 smooth 5,0.2,0.9,1,2,0.5,45,3,2,0",
      "Smooth image [0] anisotropically, with amplitude 5, sharpness 0.2, anisotropy 0.9, alpha 1, sigma 2, dl "
      "0.5, da 45, precision 3, runge-kutta interpolation and fast approximation disabled." },
    { "v + 4,4 4,4,1,3 smooth[0] [1]",
      "Smooth image [0] anisotropically, with tensor field [1], amplitude 0.6, dl 0.8, da 30, precision 2, "
      "nearest-neighbor interpolation and fast approximation enabled." },
    { "v + 4,4 4,4,1,3 smooth[0] [1],5%,0.4,20,1,1,0",
      "Smooth image [0] anisotropically, with tensor field [1], amplitude 5%, dl 0.4, da 20, precision 1, linear "
      "interpolation and fast approximation disabled." },
    { "v + 4,4 4,4,1,3 smooth[0] [1],4.5,0.2,0",
      "Smooth image [0] anisotropically, with tensor field [1], 5 iterations and dt 0.2." },
  });
}

} // namespace

} // namespace commands_test
