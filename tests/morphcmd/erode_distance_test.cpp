// The dilate, erode and distance commands end to end through the vamo-run
// tool. Expected values are worked out by hand from the definitions.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/common/command_rows.h"

namespace erode_distance_test {

namespace {

using vamo_test::expect_rows;
using vamo_test::invalid;
using vamo_test::run_result;
using vamo_test::run_vamo;
using vamo_test::Row;

// Even sizes have no centre pixel, so the two commands lean opposite ways. With size 2, dilate
// takes the larger of a pixel and its left neighbour, so 1,5,2,8 gives 1,5,5,8, while erode takes
// the smaller of a pixel and its right neighbour, giving 1,2,2,8. With size 4, dilate covers x-2
// to x+1 and erode x-1 to x+2. Changing the side of one without the other would shift an image
// that is dilated and then eroded.
TEST(MorphologyCommands, Boxes) {
  // A row holds the command line, whether the run should succeed, and the status or error text
  // expected. A box wider than the image is cut at the borders, so size 4000000000 yields the
  // overall maximum, yet 5e9 is refused: the limit on a size lies between them. Results of '+'
  // come after all existing images, here at indices 2 and 3 for two sources.
  expect_rows({
    { "(1,5,2,8) dilate 2,1 u {^}", true, "1,5,5,8" },
    { "(1,5,2,8) erode 2,1 u {^}", true, "1,2,2,8" },
    { "(5,1,2) dilate 3 u {^}", true, "5,5,2" },
    { "(1,5,2) erode 3 u {^}", true, "1,1,2" },
    { "(1,2,3,4,5) dilate 4,1 u {^}", true, "2,3,4,5,5" },
    { "(5,4,3,2,1) erode 4,1 u {^}", true, "3,2,1,1,1" },
    { "(1,3) dilate 2 u {^}", true, "1,3" },
    // 5: a 5x5x5 box; 5,3: 5x3x1; 2.5 rounds to 3.
    { "(9,0,0,0,0,0;0,0,0,0,0,0;0,0,0,0,0,0;0,0,0,0,0,0) dilate 5 u {^}", true,
      "9,9,9,0,0,0,9,9,9,0,0,0,9,9,9,0,0,0,0,0,0,0,0,0" },
    { "(9,0,0,0,0,0;0,0,0,0,0,0;0,0,0,0,0,0;0,0,0,0,0,0) dilate 5,3 u {^}", true,
      "9,9,9,0,0,0,9,9,9,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0" },
    { "(1,0,0/0,0,0/0,0,0/0,0,0) dilate 5 u {^}", true, "1,1,1,1,1,1,1,1,1,0,0,0" },
    { "(0,0,9,0,0,0) dilate 2.5 u {^}", true, "0,9,9,9,0,0" },
    { "(0,0,9,0,0,0) dilate 2.4 u {^}", true, "0,0,9,9,0,0" },
    { "(3,1,4,1,5) erode 9,1 u {^}", true, "1,1,1,1,1" },
    { "(3,1,4,1,5) dilate 4000000000,1 u {^}", true, "5,5,5,5,5" },
    { "(3,1,4) +dilate 3,1 u {0,^}:{1,^}", true, "3,1,4:3,4,4" },
    { "(3,1,4;2,7,0) +erode 2 u {0,^}:{1,^}", true, "3,1,4,2,7,0:1,0,0,2,0,0" },
    { "(3,1,4) (5,0) +erode[0,1] 1 u {0,^}:{1,^}:{2,^}:{3,^}", true, "3,1,4:5,0:3,1,4:5,0" },
    { "(3,1,4) dilate -1", false, invalid("dilate", "-1") },
    { "(3,1,4) erode 2,-1", false, invalid("erode", "2,-1") },
    { "(3,1,4) erode 5e9", false, invalid("erode", "5e9") },
    { "(3,1,4) erode nan", false, invalid("erode", "nan") },
    { "(3,1,4) erode 1,2,3,4", false, invalid("erode", "1,2,3,4") },
  });
}

// A kernel given as an image leans as the boxes do, and the border pixels show the boundary mode.
// Eroding 3,1,4,1,5 with a 2x1 kernel pairs the final 5 with a missing right neighbour: neumann
// repeats the 5, while dirichlet reads 0 and so returns 0. Dilating -3,-1 under dirichlet likewise
// gives max(0,-3) = 0 first.
TEST(MorphologyCommands, Kernels) {
  // Real mode subtracts the kernel value when eroding and adds it when dilating, so a kernel of 2
  // turns 3 into 1 or 5. In the 6x6 rows, the pixel at (2,2) grows to cover 1 to 4 on both axes,
  // and erosion brings it back to (2,2) only because its window mirrors that of dilation.
  expect_rows({
    // 2x1 kernels under both boundaries.
    { "(3,1,4,1,5) (1,1) erode[0] [1] k[0] u {^}", true, "1,1,1,1,5" },
    { "(3,1,4,1,5) (1,1) erode[0] [1],0 k[0] u {^}", true, "1,1,1,1,0" },
    { "(3,1,4,1,5) (1,1) dilate[0] [1],1 k[0] u {^}", true, "3,3,4,4,5" },
    { "(-3,-1) (1,1) dilate[0] [1],0 k[0] u {^}", true, "0,-1" },
    // Real mode with a 1x1 kernel; [0],1,7 is real mode too.
    { "(3,1,4) (2) erode[0] [1],1,1 k[0] u {^}", true, "1,-1,2" },
    { "(3,1,4) (2) dilate[0] [1],1,7 k[0] u {^}", true, "5,3,6" },
    // All-zero binary kernel.
    { "(3,1,4) (0,0) erode[0] [1] k[0] u {^}", true, "0,0,0" },
    { "(3,1,4) (0,0) dilate[0] [1] k[0] u {^}", true, "3,1,4" },
    // A 4x4 kernel on a single bright pixel, then back by erosion.
    { "6,6 =. 1,2,2 4,4,1,1,1 dilate[0] [1] k[0] u {^}", true,
      "0,0,0,0,0,0,0,1,1,1,1,0,0,1,1,1,1,0,0,1,1,1,1,0,0,1,1,1,1,0,0,0,0,0,0,0" },
    { "6,6 =. 1,2,2 4,4,1,1,1 dilate[0] [1] erode[0] [1] k[0] u {^}", true,
      "0,0,0,0,0,0,0,0,0,0,0,0,0,0,1,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0" },
    // Channel counts from kernel and image.
    { "(3,1,4) (1^1) dilate[0] [1] k[0] u {s}", true, "2" },
    { "(3^1^4) (1) dilate[0] [1] k[0] u {s}", true, "3" },
    { "(3,1,4) (1,1) +erode[0] [1] u {0,^}:{2,^}", true, "3,1,4:1,1,4" },
    { "(3,1,4) (1,1) dilate[0] [1],2", false, invalid("dilate", "[1],2") },
    { "(3,1,4) (1,1) dilate[0] [0,1]", false, invalid("dilate", "[0,1]") },
  });
}

TEST(DistanceCommand, Metrics) {
  // Distances run to the nearest pixel equal to the isovalue and are computed per channel. If no
  // pixel of the image matches, the result is the largest float. If only one channel lacks a
  // match, that channel gets 100000000 under manhattan, or its square root 10000 under euclidean.
  expect_rows({
    { "(0,1,1,1,1) distance 0,0 u {^}", true, "0,1,2,3,4" },
    { "(0,1,1,1,1) distance 0,1 u {^}", true, "0,1,2,3,4" },
    { "(0,1,1,1,1) distance 0 u {^}", true, "0,1,2,3,4" },
    { "(0,1,1,1,1) distance 0,3 u {^}", true, "0,1,4,9,16" },
    { "(1,1,1;1,0,1;1,1,1) distance 0,0 u {^}", true, "1,1,1,1,0,1,1,1,1" },
    { "(1,1,1;1,0,1;1,1,1) distance 0,1 u {^}", true, "2,1,2,1,0,1,2,1,2" },
    { "(1,1,1;1,0,1;1,1,1) distance 0,3 u {^}", true, "2,1,2,1,0,1,2,1,2" },
    { "(1,1,1;1,0,1;1,1,1) distance 0,2 u {^}", true, "1.41421354,1,1.41421354,1,0,1,1.41421354,1,1.41421354" },
    { "(1,2,3) distance 0 u {^}", true, "3.40282347e+38,3.40282347e+38,3.40282347e+38" },
    { "(0,5^5,5) distance 0,1 u {^}", true, "0,1,100000000,100000000" },
    { "(0,5^5,5) distance 0 u {^}", true, "0,1,10000,10000" },
    // 50% of values 10 to 30 is 20.
    { "(10,20,30,25) distance 50% u {^}", true, "1,0,1,2" },
    { "(10,20,30,25) distance 50%,3 u {^}", true, "1,0,1,4" },
    { "(0,1,1) +distance 0 u {0,^}:{1,^}", true, "0,1,1:0,1,2" },
    { "(0,1) distance 0,4", false, invalid("distance", "0,4") },
    { "(0,1) distance 0,-1", false, invalid("distance", "0,-1") },
    { "(0,1) 2 distance[0] 0,[1],5", false, invalid("distance", "0,[1],5") },
    { "(0,1) 2 distance[0] 0,[1", false, invalid("distance", "0,[1") },
    { "(0,1) 2 distance[0] 0,[0,1]", false, invalid("distance", "0,[0,1]") },
  });
}

// A metric map sets the cost of a step, so a constant 2 doubles the distances along a row. With
// cost 1, the corner of the 3x3 image shows the algorithm: fast marching solves 2(t-1)^2 = 1 from
// two neighbours at 1, giving t = 1.7071, low connectivity needs two steps, and high connectivity
// takes one diagonal of length 1.4142.
TEST(DistanceCommand, MetricMaps) {
  // Path values point one step back towards the isovalue: 1 is x-1, 2 is x+1, 4 is y-1 and 8 is
  // y+1, and diagonals add them, so the top left corner holds 2+8 = 10. Each path image is
  // inserted behind its map, which moves later images: with two sources, the second map ends up at
  // index 2 and the metric at 4.
  expect_rows({
    { "(0,1,1,1,1) 5,1,1,1,2 distance[0] 0,[1] k[0] u {^}", true, "0,2,4,6,8" },
    { "(0,1,1,1,1) 5,1,1,1,2 distance[0] 0,[1],0 k[0] u {^}", true, "0,2,4,6,8" },
    { "(0,1,1,1,1) 5,1,1,1,2 distance[0] 0,[1],1 k[0] u {^}", true, "0,2,4,6,8" },
    { "(0,1,1,1,1) 5,1,1,1,2 distance[0] 0,[1],2 k[0] u {^}", true, "0,2,4,6,8" },
    { "(1,1,1;1,0,1;1,1,1) 3,3,1,1,1 distance[0] 0,[1],0 k[0] u {^}", true,
      "1.70710683,1,1.70710683,1,0,1,1.70710683,1,1.70710683" },
    { "(1,1,1;1,0,1;1,1,1) 3,3,1,1,1 distance[0] 0,[1],1 k[0] u {^}", true, "2,1,2,1,0,1,2,1,2" },
    { "(1,1,1;1,0,1;1,1,1) 3,3,1,1,1 distance[0] 0,[1],2 k[0] u {^}", true,
      "1.41421354,1,1.41421354,1,0,1,1.41421354,1,1.41421354" },
    // Path codes: the distance map in place, the paths right after it.
    { "(1,1,1;1,0,1;1,1,1) 3,3,1,1,1 distance[0] 0,[1],4 u {$!}:{0,^}:{1,^}", true,
      "3:1.41421354,1,1.41421354,1,0,1,1.41421354,1,1.41421354:10,8,9,2,0,1,6,4,5" },
    { "(0,1,1) (1,1,0) 3,1,1,1,1 distance[0,1] 0,[2],3 u {$!}:{0,^}:{1,^}:{2,^}:{3,^}", true,
      "5:0,1,2:0,1,1:2,1,0:2,2,0" },
    { "(0,1,1) 3,1,1,1,1 +distance[0] 0,[1],3 u {$!}:{0,^}:{2,^}:{3,^}", true, "4:0,1,1:0,1,2:0,1,1" },
    { "(0,1,1) 3,1,2,1,1 distance[0] 0,[1],1", false,
      "*** Error in ./ *** Command 'distance': image instance and metric map (3,1,2,1) have incompatible dimensions." },
    { "(0,1,1) 3,1,2,1,1 distance[0] 0,[1],0", false,
      "*** Error in ./ *** Command 'distance': image instance and metric map (3,1,2,1) have incompatible dimensions." },
  });
}

// Sizes are logged after rounding, so 2.5 appears as 3, whereas isovalues keep their form,
// including the percent sign. Rows that omit trailing arguments pin the defaults: neumann, binary
// mode, euclidean and fast marching.
TEST(MorphologyCommands, LogLines) {
  const struct {
    // Rows are filled by position and both fields have the same type, so swapping them would still
    // compile.
    const char *line, *log;
  } cases[] = {
    { "v + (1,2) 2 dilate[0] [1],0,1",
      "Dilate image [0] with kernel [1] and dirichlet boundary conditions, in real mode." },
    { "v + (1,2) 2 erode[0] [1]", "Erode image [0] with kernel [1] and neumann boundary conditions, in binary mode." },
    { "v + (1,2) dilate 2.5", "Dilate image [0] with kernel of size 3 and neumann boundary conditions." },
    { "v + (1,2) erode 5,3", "Erode image [0] with 5x3x1 kernel and neumann boundary conditions." },
    { "v + (1,2) (1,2) erode 5,3,2", "Erode images [0,1] with 5x3x2 kernel and neumann boundary conditions." },
    { "v + (1,2) distance 50%,1", "Compute distance map to isovalue 50% in image [0], with manhattan metric." },
    { "v + (1,2) distance 1.5", "Compute distance map to isovalue 1.5 in image [0], with euclidean metric." },
    { "v + (1,2) distance 0,3", "Compute distance map to isovalue 0 in image [0], with squared-euclidean metric." },
    { "v + (1,2) distance 0,0", "Compute distance map to isovalue 0 in image [0], with chebyshev metric." },
    { "v + (1,2) 2 distance[0] 0,[1]",
      "Compute distance map to isovalue 0 in image [0], using fast-marching algorithm, with metric [1]." },
    { "v + (1,2) 2 distance[0] 0,[1],3",
      "Compute distance map and return path to isovalue 0 in image [0], using low-connectivity dijkstra algorithm, "
      "with metric [1]." },
    { "v + (1,2) (1,2) 2 distance[0,1] 0,[2],4",
      "Compute distance maps and return paths to isovalue 0 in images [0,1], using high-connectivity dijkstra "
      "algorithm, with metric [2]." },
    { "v + (1,2) (1,2) 2 distance[0,1] 10%,[2],2",
      "Compute distance maps to isovalue 10% in images [0,1], using high-connectivity dijkstra algorithm, with "
      "metric [2]." },
    { "v + (1,2) 2 distance[0] 0%,[1],1",
      "Compute distance map to isovalue 0% in image [0], using low-connectivity dijkstra algorithm, with metric [1]." },
  };
  // Both checks are EXPECT, so a failing row does not stop the later ones. The command line is
  // streamed into each message because nothing else would tell which row failed.
  for (const auto &c : cases) {
    const run_result r = run_vamo(c.line);
    EXPECT_EQ(r.exit_code, 0) << c.line << "\n" << r.err;
    EXPECT_TRUE(r.err_has(c.log)) << c.line << "\n" << r.err;
  }
}

} // namespace

} // namespace erode_distance_test
