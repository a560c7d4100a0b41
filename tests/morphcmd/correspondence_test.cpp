// The displacement and matchpatch commands end to end through the vamo-run
// tool: result sizes and channels, guides, seeds, scores recomputed by a
// math expression, rejections, library errors and the log lines.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/common/command_rows.h"

namespace correspondence_test {

namespace {

using vamo_test::expect_rows;
using vamo_test::expect_same_halves;
using vamo_test::invalid;
using vamo_test::run_result;
using vamo_test::run_vamo;
using vamo_test::Row;

#define ERR "*** Error in ./ *** "

TEST(DisplacementCommand, Fields) {
  expect_rows({
    // Automatic scales on a smallest side of 8: no scale, an empty result.
    { "8,8 8,8 displacement[0] [1] u {0,w},{0,h},{$!}", true, "0,0,2" },
    { "4,4 4,4 displacement[0] [1],0.1,5,3 u {0,w},{0,h}", true, "0,0" },
    { "9,30 9,30 displacement[0] [1] u {0,w},{0,h},{0,s}", true, "9,30,2" },
    // Identical images: a zero field of the image's size, two channels.
    { "20,16,1,3,'x*y+c' +displacement[0] [0] u {1,w},{1,h},{1,d},{1,s},{1,iM},{1,im}", true, "20,16,1,2,0,0" },
    { "12,12,12,1,'x+y*z' +displacement[0] [0] u {1,d},{1,s},{1,iM},{1,im}", true, "12,3,0,0" },
    // No sweep: the initial field, zeros without a guide.
    { "20,16,1,1,'x' 20,16,1,1,'y' displacement[0] [1],0.1,5,0,0 u {0,s},{0,iM},{0,im}", true, "2,0,0" },
    // A blob moved by (2, 0) on a 32-pixel-wide image.
    { "32,32,1,1,'exp(-((x-16)^2+(y-16)^2)/32)' 32,32,1,1,'exp(-((x-18)^2+(y-16)^2)/32)' "
      "displacement[0] [1],0.01,8 u {round(i(#0,16,16,0,0))},{round(i(#0,16,16,0,1))}",
      true, "-2,0" },
    // '+' appends the field and keeps the image.
    { "20,16 20,16 +displacement[0] [1] u {$!},{0,s},{2,s}", true, "3,1,2" },
  });
}

TEST(DisplacementCommand, Guide) {
  // One scale (smallest side 12): without sweeps a guide of two channels
  // is the field itself.
  expect_same_halves("20,12,1,1,'x' 20,12,1,1,'x+1' 20,12,1,2,'c?y/3-1:x/4-2' "
                     "displacement[0] [1],0.1,5,0,0,1,[2] u {0,^}:{2,^}",
                     0);
  // A mask channel pins the marked pixels to the guide's vectors, at full
  // size exactly, and lets the others move.
  expect_rows({
    { "20,12,1,1,'exp(-((x-10)^2+(y-6)^2)/8)' 20,12,1,1,'exp(-((x-11)^2+(y-6)^2)/8)' "
      "20,12,1,3,'c==2?(x+y)%3==0:c?y/3-1:x/4-2' displacement[0] [1],0.1,5,0,100,1,[2] "
      "+f[0] 'i(#2,x,y,0,2)?abs(i-i(#2,x,y,0,c)):0' +f[0] 'i(#2,x,y,0,2)?0:abs(i-i(#2,x,y,0,c))' "
      "u {3,iM},{4,iM>0.01}",
      true, "0,1" },
  });
}

TEST(DisplacementCommand, Rejections) {
  const std::string pair = "20,16 20,16 displacement[0] ";
  expect_rows({
    { pair + "[1],0.1,-1", false, invalid("displacement", "[1],0.1,-1") },
    { pair + "[1],0.1,5,0,10,2", false, invalid("displacement", "[1],0.1,5,0,10,2") },
    { pair + "[1],0.1,5,-1", false, invalid("displacement", "[1],0.1,5,-1") },
    { pair + "[1],0.1,5,0,-1", false, invalid("displacement", "[1],0.1,5,0,-1") },
    { pair + "[1],0.1,5,nan", false, invalid("displacement", "[1],0.1,5,nan") },
    { pair + "[1],0.1,5,0,inf", false, invalid("displacement", "[1],0.1,5,0,inf") },
    { pair + "[1],0.1,5,0,5e9", false, invalid("displacement", "[1],0.1,5,0,5e9") },
    { pair + "[0,1]", false, invalid("displacement", "[0,1]") },
    { pair + "1", false, invalid("displacement", "1") },
    { pair + "[1],0.1,5,0,10,1,[0,1]", false, invalid("displacement", "[1],0.1,5,0,10,1,[0,1]") },
    { pair + "[1],0.1,5,0,10,1,[0],2", false, invalid("displacement", "[1],0.1,5,0,10,1,[0],2") },
    { pair + "[1],", false, invalid("displacement", "[1],") },
    // Errors of the library, named after the command.
    { pair + "[1],0.1,nan", false, ERR "Command 'displacement': Invalid specified precision nan (should be >=0)" },
  });
  for (const std::string &line : { std::string("20,16 20,16,1,3 displacement[0] [1]"),
                                   std::string("20,16 20,16 20,16 displacement[0] [1],0.1,5,0,10,1,[2]") }) {
    SCOPED_TRACE(line);
    const run_result r = run_vamo(line);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_TRUE(r.err_has(line.find(",3 ") != std::string::npos
                            ? ERR "Command 'displacement': Instance and source image (20,16,1,3,0x"
                            : ERR "Command 'displacement': Specified guide (20,16,1,1,0x"))
      << r.err;
    EXPECT_TRUE(r.err_has(line.find(",3 ") != std::string::npos ? ") have different dimensions."
                                                                  : ") has invalid dimensions."))
      << r.err;
  }
}

// The score channel of a 3 x 3 match against the distance recomputed from
// the returned targets: the largest difference over all pixels, as image
// [3]. Patches start at clamp(x - 1, 0, w - 3) on each axis; a target
// names the position at the same offset in its patch.
const char *const recomputed_score =
  "+f[2] 'sx=min(max(x-1,0),w#0-3);sy=min(max(y-1,0),h#0-3);tx=i(#2,x,y,0,0)-x+sx;ty=i(#2,x,y,0,1)-y+sy;"
  "acc=0;for(j=0,j<3,++j,for(k=0,k<3,++k,for(l=0,l<s#0,++l,"
  "acc+=sqr(i(#0,sx+k,sy+j,0,l)-i(#1,tx+k,ty+j,0,l)))));abs(acc-i(#2,x,y,0,2))' ";

TEST(MatchpatchCommand, Maps) {
  expect_rows({
    { "16,12,1,3 16,12,1,3 matchpatch[0] [1],3 u {0,w},{0,h},{0,d},{0,s}", true, "16,12,1,2" },
    { "16,12,1,3 16,12,1,3 matchpatch[0] [1],3,3,1,5,5,0,1 u {0,s}", true, "3" },
    { "16,12,1,1 16,12,4,1 matchpatch[0] [1],3,3,1 u {0,s}", true, "3" },
    { "16,12,1,1 16,12,4,1 matchpatch[0] [1],3,3,1,5,5,0,1 u {0,s}", true, "4" },
    { "16,12,1,1 16,12,1,1 +matchpatch[0] [1],3 u {$!},{0,s},{2,s}", true, "3,1,2" },
    // No pass: the guide's targets truncated and clamped to each pixel's
    // interval (x: [0,3] [1,4] [1,4] [2,5]; y: [0,1] [1,2] [2,3]).
    { "4,3 6,4 4,3,1,2,'c?1.5:x==0?-3.7:x==1?2.9:x==2?9:4.99' matchpatch[0] [1],3,3,1,0,5,0,0,[2] u {0,^}", true,
      "0,2,4,4,0,2,4,4,0,2,4,4,1,1,1,1,1,1,1,1,2,2,2,2" },
    // The score of every pixel is the distance of its target.
    { std::string("9,7,1,2,'(x*y+c)%7' 11,8,1,2,'(x+2*y+3*c)%5' srand 5 +matchpatch[0] [1],3,3,1,5,5,0,1 ") +
        recomputed_score + "u {3,iM}",
      true, "0" },
    { std::string("9,7,1,2,'(x*y+c)%7' 11,8,1,2,'(x+2*y+3*c)%5' srand 6 +matchpatch[0] [1],3,3,1,0,5,0,1 ") +
        recomputed_score + "u {3,iM}",
      true, "0" },
  });
  // The same seed gives the same map (seeded after the images, whose
  // expressions may draw numbers of their own).
  expect_same_halves("64,48,1,3,'(x*y+c)%17' 64,48,1,3,'(x+2*y)%13' srand 5 +matchpatch[0] [1],5 "
                     "srand 5 +matchpatch[0] [1],5 u {2,^}:{3,^}",
                     0);
}

TEST(MatchpatchCommand, GuideIsReadWhenEachImageIsProcessed) {
  // Image 0 is its own guide; its map (with the score as a third channel)
  // then guides image 1, and that channel locks every pixel of non-zero
  // score to image 0's target.
  const std::string images = "8,6,1,2,'2.7' 8,6,1,2,'(x*y+c)%5' 10,8,1,2,'(x+3*y+c)%7' 8,6,1,2,'2.7' srand 3 ";
  expect_rows({
    { images + "matchpatch[0,1] [2],3,3,1,3,5,0,1,[0] "
               "+f[1] 'c<2&&i(#0,x,y,0,2)!=0?abs(i-i(#0,x,y,0,c)):0' u {4,iM}",
      true, "0" },
  });
  // Guided by image 0 as it was before (image 3), image 1 moves away from
  // those targets.
  expect_rows({
    { images + "matchpatch[0] [2],3,3,1,3,5,0,1,[0] matchpatch[1] [2],3,3,1,3,5,0,1,[3] "
               "+f[1] 'c<2&&i(#0,x,y,0,2)!=0?abs(i-i(#0,x,y,0,c)):0' u {4,iM>0}",
      true, "1" },
  });
}

TEST(MatchpatchCommand, Rejections) {
  expect_rows({
    { "8,6 8,6 matchpatch[0] [1],0", false, invalid("matchpatch", "[1],0") },
    { "8,6 8,6 matchpatch[0] [1],0.4", false, invalid("matchpatch", "[1],0.4") },
    { "8,6 8,6 matchpatch[0] [1],3,0", false, invalid("matchpatch", "[1],3,0") },
    { "8,6 8,6 matchpatch[0] [1],3,3,0", false, invalid("matchpatch", "[1],3,3,0") },
    { "8,6 8,6 matchpatch[0] [1],3,3,1,-1", false, invalid("matchpatch", "[1],3,3,1,-1") },
    { "8,6 8,6 matchpatch[0] [1],3,3,1,5,-1", false, invalid("matchpatch", "[1],3,3,1,5,-1") },
    { "8,6 8,6 matchpatch[0] [1],3,3,1,inf", false, invalid("matchpatch", "[1],3,3,1,inf") },
    { "8,6 8,6 matchpatch[0] [1],3,3,1,5,5e9", false, invalid("matchpatch", "[1],3,3,1,5,5e9") },
    { "8,6 8,6 matchpatch[0] [1],nan", false, invalid("matchpatch", "[1],nan") },
    { "8,6 8,6 matchpatch[0] [1],3,3,1,5,5,0,2", false, invalid("matchpatch", "[1],3,3,1,5,5,0,2") },
    { "8,6 8,6 matchpatch[0] [1]", false, invalid("matchpatch", "[1]") },
    { "8,6 8,6 matchpatch[0] [0,1],3", false, invalid("matchpatch", "[0,1],3") },
    { "8,6 8,6 matchpatch[0] [1],3,3,1,5,5,0,0,[0,1]", false, invalid("matchpatch", "[1],3,3,1,5,5,0,0,[0,1]") },
    { "8,6 8,6 matchpatch[0] [1],3,3,1,5,5,0,0,[0]x", false, invalid("matchpatch", "[1],3,3,1,5,5,0,0,[0]x") },
  });
  // Library errors in their order: the spectrum before the sizes.
  const struct {
    const char *line, *head, *tail;
  } errors[] = {
    { "2,5 8,8,1,3 matchpatch[0] [1],3",
      ERR "Command 'matchpatch': Instance image and specified patch image (8,8,1,3,0x", ") have different spectrums." },
    { "2,5 8,8 matchpatch[0] [1],3",
      ERR "Command 'matchpatch': Specified patch size 3x3x1 is bigger than the dimensions of the instance image.", "" },
    { "8,8 2,9 matchpatch[0] [1],3",
      ERR "Command 'matchpatch': Specified patch size 3x3x1 is bigger than the dimensions of the patch image image "
          "(2,9,1,1,0x",
      ")." },
    { "8,8 8,8 8,8 matchpatch[0] [1],3,3,1,5,5,0,0,[2]",
      ERR "Command 'matchpatch': Specified guide (8,8,1,1,0x",
      ") has invalid dimensions considering instance and patch image (8,8,1,1,0x" },
  };
  for (const auto &e : errors) {
    SCOPED_TRACE(e.line);
    const run_result r = run_vamo(e.line);
    EXPECT_EQ(r.exit_code, 1);
    EXPECT_TRUE(r.err_has(e.head)) << r.err;
    EXPECT_TRUE(r.err_has(e.tail)) << r.err;
  }
}

TEST(CorrespondenceCommands, LogLines) {
  const struct {
    const char *line, *log;
  } cases[] = {
    { "v + 20,20 20,20 displacement[0] [1]",
      "Estimate displacement field from source [1] to image [0], with isotropic smoothness 0.1, precision 5, "
      "auto-scales, 10000 iterations, in backward direction." },
    { "v + 20,20 20,20 displacement[0] [1],-0.5,2.5,3.4,1,0",
      "Estimate displacement field from source [1] to image [0], with anisotropic smoothness 0.5, precision 2.5, "
      "3 scales, 1 iteration, in forward direction." },
    { "v + 20,20 20,20 20,20,1,2 displacement[0] [1],0.1,5,2,0.6,1,[2]",
      "Estimate displacement field from source [1] to image [0], with isotropic smoothness 0.1, precision 5, "
      "2 scales, 1 iteration, in backward direction with guide [2]." },
    { "v + 20,20 20,20 20,20 displacement[0,1] [2],0,0,1,2.5",
      "Estimate displacement field from source [2] to images [0,1], with isotropic smoothness 0, precision 0, "
      "1 scales, 3 iterations, in backward direction." },
    { "v + 8,6 10,8 matchpatch[0] [1],3",
      "Estimate correspondence map between image [0] and patch image [1], using 3x3x1 patches, 5 iterations, "
      "5 randomizations and occurrence penalization 0 (no score returned)." },
    { "v + 8,6 10,8 matchpatch[0] [1],2.6,3.4,1,1,0.6,-2.5,1",
      "Estimate correspondence map between image [0] and patch image [1], using 3x3x1 patches, 1 iteration, "
      "1 randomization and occurrence penalization -2.5 (score returned)." },
    { "v + 8,6 8,6 10,8 8,6,1,2 matchpatch[0,1] [2],4,2,1,0,0,1.5,0,[3]",
      "Estimate correspondence map between images [0,1] and patch image [2], using 4x2x1 patches, 0 iterations, "
      "0 randomizations and occurrence penalization 1.5 (no score returned)." },
  };
  for (const auto &c : cases) {
    const run_result r = run_vamo(c.line);
    EXPECT_EQ(r.exit_code, 0) << c.line << "\n" << r.err;
    EXPECT_TRUE(r.err_has(c.log)) << c.line << "\n" << r.err;
  }
}

#undef ERR

} // namespace

} // namespace correspondence_test
