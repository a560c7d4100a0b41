// The new filters of the Repair folder against values worked out by hand:
// what a known defect becomes, which pixels must stay exactly as they were,
// and what the measuring filters find on a known misalignment.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "LibraryTestUtil.h"

namespace repair_test {

namespace {

using namespace LibraryTest;

Outcome runOn(const std::string &commands, const Image &image) { return run(commands, oneLayer(image)); }

// The values of the pixel (x,y).
std::vector<float> pixel(const Image &image, int x, int y) {
  std::vector<float> v;
  for (int c = 0; c < int(image.spectrum); ++c) v.push_back(at(image, x, y, c));
  return v;
}

// The pixels of two images of one size that differ, as a count, and
// whether all of them lie within the disc of radius r about (cx,cy).
struct Changes {
  int count = 0;
  bool inside = true;
};
Changes changes(const Image &a, const Image &b, float cx, float cy, float r) {
  Changes result;
  for (int y = 0; y < int(a.height); ++y)
    for (int x = 0; x < int(a.width); ++x)
      if (pixel(a, x, y) != pixel(b, x, y)) {
        ++result.count;
        result.inside = result.inside && std::hypot(x - cx, y - cy) <= r;
      }
  return result;
}

// A red pupil at the first eye point loses its red and darkens: red
// becomes the mean of green and blue, all three times (1 - darken); the
// skin around, outside the circle, stays as it was; a gray layer too.
TEST(RepairFilters, RedEyeTurnsRedPupilsDark) {
  // 80 x 60: the point 25 %,50 % is (19.75,29.5); radius 10 % of 60 is 6.
  const Image face = makeImage(80, 60, 3, "norm(x-20,y-30)<3?[220,40,60][c]:[200,150,120][c]");
  const Outcome out = runOn("fx_red_eye 25,50,nan,nan,10,30,20", face);
  ASSERT_TRUE(out.ok) << out.error;
  const std::vector<float> pupil = pixel(out.images[0], 20, 30);
  EXPECT_NEAR(pupil[0], 50 * 0.8, 1e-3);
  EXPECT_NEAR(pupil[1], 40 * 0.8, 1e-3);
  EXPECT_NEAR(pupil[2], 60 * 0.8, 1e-3);
  const Changes changed = changes(out.images[0], face, 19.75f, 29.5f, 6);
  EXPECT_TRUE(changed.inside);
  EXPECT_GT(changed.count, 20);
  const Image gray = makeImage(80, 60, 2, "c?255:x*3");
  const Outcome g = runOn("fx_red_eye 25,50,nan,nan,10,30,20", gray);
  ASSERT_TRUE(g.ok);
  EXPECT_EQ(maxDifference(g.images[0], gray), 0);
}

// Vignette correction multiplies by 1 at the center and by 1 + amount at
// the farthest corner, and by a gain in between elsewhere.
TEST(RepairFilters, VignetteCorrectionGainsFromCenterToCorners) {
  const Image flat = makeImage(41, 31, 3, "100");
  const Outcome out = runOn("fx_vignette_correction 50,50,40,50,2", flat);
  ASSERT_TRUE(out.ok) << out.error;
  EXPECT_FLOAT_EQ(at(out.images[0], 20, 15, 1), 100);
  for (int c = 0; c < 3; ++c) {
    EXPECT_NEAR(at(out.images[0], 0, 0, c), 140, 1e-3);
    EXPECT_NEAR(at(out.images[0], 40, 30, c), 140, 1e-3);
  }
  const float middle = at(out.images[0], 30, 15, 0);
  EXPECT_GT(middle, 100);
  EXPECT_LT(middle, 140);
  // Off center, the farthest corner gets the whole amount.
  const Outcome corner = runOn("fx_vignette_correction 0,0,-50,50,2", flat);
  ASSERT_TRUE(corner.ok);
  EXPECT_FLOAT_EQ(at(corner.images[0], 0, 0, 0), 100);
  EXPECT_NEAR(at(corner.images[0], 40, 30, 0), 50, 1e-3);
}

// Red scaled up by 0.6 % and blue down by 0.6 % about the center (by about
// a pixel at the corners): the measured scales undo them within 0.1 %, and
// are reported in the status with the measuring switch turned off.
TEST(RepairFilters, ChromaticAberrationIsMeasuredAndUndone) {
  const Image scene = makeImage(320, 240, 3, "60+120*((x%23<11)!=(y%17<8))+20*c");
  // Each scaled channel takes, at (x,y), the value at 159.5+(x-159.5)/k,
  // 119.5+(y-119.5)/k.
  const Outcome spoilt = run("s c i[3] 320,240,1,2,\"k=1.006;c?119.5+(y-119.5)/k:159.5+(x-159.5)/k\" warp[0] [3],0,1,1 "
                             "rm[3] i[3] 320,240,1,2,\"k=0.994;c?119.5+(y-119.5)/k:159.5+(x-159.5)/k\" warp[2] [3],0,1,1 "
                             "rm[3] a c",
                             oneLayer(scene));
  ASSERT_TRUE(spoilt.ok) << spoilt.error;
  const Outcome out = runOn("fx_ca_correction 0,0,50,50,1", spoilt.images[0]);
  ASSERT_TRUE(out.ok) << out.error;
  double red = 0, blue = 0;
  ASSERT_EQ(std::sscanf(out.status.c_str(), "\x18%lf\x19\x18%lf\x19", &red, &blue), 2) << out.status;
  EXPECT_NEAR(red, -0.6, 0.1);
  EXPECT_NEAR(blue, 0.6, 0.1);
  EXPECT_NE(out.status.find("\x18" "0\x19"), std::string::npos);
  // Measured again on the result, the channels are in line.
  const Outcome again = runOn("fx_ca_correction 0,0,50,50,1", out.images[0]);
  ASSERT_TRUE(again.ok) << again.error;
  ASSERT_EQ(std::sscanf(again.status.c_str(), "\x18%lf\x19\x18%lf\x19", &red, &blue), 2) << again.status;
  EXPECT_NEAR(red, 0, 0.1);
  EXPECT_NEAR(blue, 0, 0.1);
  // A scale of 0 changes nothing.
  const Outcome none = runOn("fx_ca_correction 0,0,50,50,0", scene);
  ASSERT_TRUE(none.ok);
  EXPECT_EQ(maxDifference(none.images[0], scene), 0);
}

// The four corners at the layer's corners leave it as it is; an upright
// rectangle of corners is cropped and enlarged to the layer; with the size
// of the straightened area, the result has the mean lengths of its sides.
TEST(RepairFilters, PerspectiveMapsTheCornersToTheLayer) {
  const Image layer = makeImage(41, 21, 3, "x+100*y/20+c");
  const Outcome same = runOn("fx_straighten_perspective 0,0,100,0,100,100,0,100,0,1", layer);
  ASSERT_TRUE(same.ok) << same.error;
  EXPECT_LT(maxDifference(same.images[0], layer), 1e-3f);
  // Corners at 25 % and 75 %: (10,5), (30,5), (30,15), (10,15); the linear
  // layer maps to x/2+10 and y/2+5.
  const Outcome inner = runOn("fx_straighten_perspective 25,25,75,25,75,75,25,75,0,1", layer);
  ASSERT_TRUE(inner.ok);
  for (int y : {0, 10, 20})
    for (int x : {0, 20, 40}) EXPECT_NEAR(at(inner.images[0], x, y, 0), x / 2.0 + 10 + 100 * (y / 2.0 + 5) / 20, 1e-3);
  const Outcome sized = runOn("fx_straighten_perspective 0,0,50,0,75,100,0,100,1,1", layer);
  ASSERT_TRUE(sized.ok);
  // Top 20, bottom 30: width 25; left 20, right sqrt(10^2+20^2): height 21.2.
  EXPECT_EQ(sized.images[0].width, 25u);
  EXPECT_EQ(sized.images[0].height, 21u);
}

// A dark spot on a smooth ramp at the point is healed back to about the
// ramp, and nothing outside the healed disc changes; without a point
// nothing changes at all.
TEST(RepairFilters, HealSpotsFillsOnlyTheSpots) {
  const Image spotted = makeImage(60, 40, 3, "norm(x-30,y-20)<2?10:80+x+y+c");
  // 50 %,50 % is (29.5,19.5); radius 10 % of 40 is 4.
  for (const char *fill : {"0", "1"}) {
    SCOPED_TRACE(fill);
    const Outcome out = runOn(std::string("fx_heal_spots 50,50,nan,nan,nan,nan,nan,nan,10,0,") + fill, spotted);
    ASSERT_TRUE(out.ok) << out.error;
    EXPECT_NEAR(at(out.images[0], 30, 20, 1), 80 + 30 + 20 + 1, 12);
    EXPECT_TRUE(changes(out.images[0], spotted, 29.5f, 19.5f, 4.5f).inside);
  }
  const Outcome none = runOn("fx_heal_spots nan,nan,nan,nan,nan,nan,nan,nan,10,0,1", spotted);
  ASSERT_TRUE(none.ok);
  EXPECT_EQ(maxDifference(none.images[0], spotted), 0);
}

// A hard-edged clone copies the source disc exactly onto the target; with
// the colours matched, the copy takes the level of the target's
// surroundings at its border.
TEST(RepairFilters, CloneStampCopiesTheSourceDisc) {
  // 101 x 51: source 20 %,50 % is (20,25), target 60 %,50 % is (60,25);
  // radius 10 % of 51 is 5.1.
  const Image layer = makeImage(101, 51, 1, "x<40?50+(x+y)%7:150");
  const Outcome hard = runOn("fx_clone_stamp 20,50,60,50,10,0,0", layer);
  ASSERT_TRUE(hard.ok) << hard.error;
  for (int dy = -4; dy <= 4; ++dy)
    for (int dx = -4; dx <= 4; ++dx)
      if (std::hypot(dx, dy) < 5) {
        EXPECT_EQ(at(hard.images[0], 60 + dx, 25 + dy, 0), at(layer, 20 + dx, 25 + dy, 0));
      }
  EXPECT_TRUE(changes(hard.images[0], layer, 60, 25, 5.1f).inside);
  const Outcome matched = runOn("fx_clone_stamp 20,50,60,50,10,0,1", layer);
  ASSERT_TRUE(matched.ok);
  // The texture of the source on the level 150 of the target.
  EXPECT_NEAR(at(matched.images[0], 64, 25, 0), 150 + (at(layer, 24, 25, 0) - 53), 3);
}

// Specks and a thin scratch on a gently textured layer are found and
// filled; a pixel far from them stays exactly as it was; shown instead,
// the specks are painted red.
TEST(RepairFilters, DustAndScratchesAreFound) {
  const std::string ground = "100+x/4+3*((x*5+y*3)%4)";
  const Image dusty =
      makeImage(80, 60, 3, "(x>=20&&x<22&&y>=20&&y<22)||(x==60&&y==40)?20:(y==45&&x>10&&x<70)?230:" + ground);
  const Image clean = makeImage(80, 60, 3, ground);
  const Outcome out = runOn("fx_dust_scratches 3,25,2,0", dusty);
  ASSERT_TRUE(out.ok) << out.error;
  for (const auto &p : {std::make_pair(20, 20), std::make_pair(21, 21), std::make_pair(60, 40), std::make_pair(40, 45)})
    EXPECT_NEAR(at(out.images[0], p.first, p.second, 0), at(clean, p.first, p.second, 0), 6) << p.first << "," << p.second;
  EXPECT_EQ(pixel(out.images[0], 5, 5), pixel(dusty, 5, 5));
  EXPECT_EQ(pixel(out.images[0], 40, 10), pixel(dusty, 40, 10));
  const Outcome shown = runOn("fx_dust_scratches 3,25,2,1", dusty);
  ASSERT_TRUE(shown.ok);
  EXPECT_EQ(pixel(shown.images[0], 60, 40), std::vector<float>({255, 0, 0}));
  EXPECT_EQ(pixel(shown.images[0], 5, 5), pixel(dusty, 5, 5));
}

// The values of two pixels within the rounding of the colour conversions.
void expectNear(const std::vector<float> &a, const std::vector<float> &b) {
  ASSERT_EQ(a.size(), b.size());
  for (std::size_t k = 0; k < a.size(); ++k) EXPECT_NEAR(a[k], b[k], 1e-3) << k;
}

// A purple fringe beside a bright edge loses its colour and keeps its
// brightness; the middle of a wide purple area, farther than the fringe
// width from any edge, keeps its colour, and so does the dark ground.
TEST(RepairFilters, PurpleFringesLoseTheirColour) {
  const Image edge = makeImage(90, 40, 3,
                               "x<30?[250,250,255][c]:x<33?[150,60,200][c]:x>50&&x<76?[150,60,200][c]:[40,50,30][c]");
  const Outcome out = runOn("fx_defringe 0,100,40,4", edge);
  ASSERT_TRUE(out.ok) << out.error;
  const std::vector<float> fringe = pixel(out.images[0], 31, 20);
  const float luma = 0.299f * 150 + 0.587f * 60 + 0.114f * 200;
  for (float v : fringe) EXPECT_NEAR(v, luma, 0.5);
  expectNear(pixel(out.images[0], 63, 20), pixel(edge, 63, 20));
  expectNear(pixel(out.images[0], 45, 20), pixel(edge, 45, 20));
}

// A blown yellow highlight in a skin tone: with a neutral white its three
// channels are its luma; with the colour of the surroundings it becomes
// reddish like the skin (red above green above blue) instead of yellow.
// A saturated red that is not bright is no highlight.
TEST(RepairFilters, ClippedHighlightsTakeTheSurroundingColour) {
  const Image skin = makeImage(60, 40, 3, "norm(x-30,y-20)<6?[255,255,190][c]:x>50?[255,20,20][c]:[220,170,140][c]");
  const Outcome around = runOn("fx_clipped_highlights 250,0,100", skin);
  const Outcome white = runOn("fx_clipped_highlights 250,1,100", skin);
  ASSERT_TRUE(around.ok && white.ok);
  const float luma = 0.299f * 255 + 0.587f * 255 + 0.114f * 190;
  for (float v : pixel(white.images[0], 30, 20)) EXPECT_NEAR(v, luma, 0.5);
  const std::vector<float> mended = pixel(around.images[0], 30, 20);
  EXPECT_GT(mended[0] - mended[1], 5);
  EXPECT_GT(mended[1] - mended[2], 5);
  expectNear(pixel(around.images[0], 55, 5), pixel(skin, 55, 5));
  expectNear(pixel(around.images[0], 5, 5), pixel(skin, 5, 5));
}

// A halftone dot pattern of period 4 on a flat gray is smoothed away.
TEST(RepairFilters, DescreenRemovesAScreen) {
  const Image screened = makeImage(60, 40, 1, "(x%4<2)!=(y%4<2)?170:90");
  const Outcome out = runOn("fx_descreen 4,100", screened);
  ASSERT_TRUE(out.ok) << out.error;
  for (int y = 8; y < 32; ++y)
    for (int x = 8; x < 52; ++x) EXPECT_NEAR(at(out.images[0], x, y, 0), 130, 2) << x << "," << y;
}

// A cut-out red shape whose half-transparent edge still holds the green of
// the old background: the edge and (with filling) the transparent pixels
// take the red; the alpha is kept; a layer without alpha is left alone.
TEST(RepairFilters, CutOutEdgesAreCleaned) {
  const Image cut = makeImage(30, 20, 4, "c==3?cut((15-x)*40+128,0,255):(x<15?[200,50,50][c]:[20,220,20][c])");
  const Outcome out = runOn("fx_decontaminate 100,95,1", cut);
  ASSERT_TRUE(out.ok) << out.error;
  EXPECT_EQ(pixel(out.images[0], 14, 5), std::vector<float>({200, 50, 50, 168}));
  EXPECT_EQ(pixel(out.images[0], 25, 5), std::vector<float>({200, 50, 50, 0}));
  EXPECT_EQ(pixel(out.images[0], 5, 5), pixel(cut, 5, 5));
  const Outcome unfilled = runOn("fx_decontaminate 100,95,0", cut);
  ASSERT_TRUE(unfilled.ok);
  EXPECT_EQ(pixel(unfilled.images[0], 25, 5), pixel(cut, 25, 5));
  const Image opaque = makeImage(30, 20, 3, "x*8");
  const Outcome o = runOn("fx_decontaminate 100,95,1", opaque);
  ASSERT_TRUE(o.ok);
  EXPECT_EQ(maxDifference(o.images[0], opaque), 0);
}

// The alpha of a cut-out: shifted inward by an erosion of 3 pixels, made
// crisper about 127.5, softened; the colours never change.
TEST(RepairFilters, CutOutEdgeIsRefined) {
  const Image ramp = makeImage(10, 3, 2, "c?x*25:60+x");
  struct Case {
    const char *line;
    std::vector<float> alpha;
  } cases[] = {
    {"fx_refine_edge -1,0,0", {0, 0, 25, 50, 75, 100, 125, 150, 175, 200}},
    {"fx_refine_edge 1,0,0", {25, 50, 75, 100, 125, 150, 175, 200, 225, 225}},
    // Harden 10 %: (a - 127.5) * 1.9 + 127.5, clamped.
    {"fx_refine_edge 0,0,10", {0, 0, 0, 27.75, 75.25, 122.75, 170.25, 217.75, 255, 255}},
  };
  for (const Case &test : cases) {
    SCOPED_TRACE(test.line);
    const Outcome out = runOn(test.line, ramp);
    ASSERT_TRUE(out.ok) << out.error;
    for (int x = 0; x < 10; ++x) {
      EXPECT_NEAR(at(out.images[0], x, 1, 1), test.alpha[x], 1e-3) << x;
      EXPECT_EQ(at(out.images[0], x, 1, 0), 60 + x);
    }
  }
}

// Green spill limited by hand: green at most the mean (or the larger) of
// red and blue; with the brightness kept, the lost green times its weight
// 0.587 is given back to all three.
TEST(RepairFilters, SpillIsLimited) {
  const Image spill = makeImage(2, 1, 3, "x?[100,80,60][c]:[100,200,50][c]");
  struct Case {
    const char *line;
    std::vector<float> first, second;
  } cases[] = {
    {"fx_remove_spill 0,100,0,0", {100, 75, 50}, {100, 80, 60}},
    {"fx_remove_spill 0,100,1,0", {100, 100, 50}, {100, 80, 60}},
    {"fx_remove_spill 0,100,0,1", {100 + 125 * 0.587f, 75 + 125 * 0.587f, 50 + 125 * 0.587f}, {100, 80, 60}},
    // Blue screen: blue at most the mean of red and green (90) on the second.
    {"fx_remove_spill 1,100,0,0", {100, 200, 50}, {100, 80, 60}},
  };
  for (const Case &test : cases) {
    SCOPED_TRACE(test.line);
    const Outcome out = runOn(test.line, spill);
    ASSERT_TRUE(out.ok) << out.error;
    for (int c = 0; c < 3; ++c) {
      EXPECT_NEAR(at(out.images[0], 0, 0, c), test.first[c], 1e-3) << c;
      EXPECT_NEAR(at(out.images[0], 1, 0, c), test.second[c], 1e-3) << c;
    }
  }
}

// Channels shifted by known amounts are measured back within a fifth of a
// pixel and realigned; the status carries the shifts found.
TEST(RepairFilters, ColorChannelsAreRealigned) {
  const Image scene = makeImage(120, 90, 3, "60+120*((x%19<9)!=(y%13<6))+20*c");
  const Outcome spoilt = run("s c shift[0] 3.4,-2,0,0,1,1 shift[2] -1.5,4.2,0,0,1,1 a c", oneLayer(scene));
  ASSERT_TRUE(spoilt.ok);
  const Outcome out = runOn("fx_align_channels 0,0,0,0,1,6", spoilt.images[0]);
  ASSERT_TRUE(out.ok) << out.error;
  double v[4];
  ASSERT_EQ(std::sscanf(out.status.c_str(), "\x18%lf\x19\x18%lf\x19\x18%lf\x19\x18%lf\x19", v, v + 1, v + 2, v + 3), 4)
      << out.status;
  const double truth[] = {-3.4, 2, 1.5, -4.2};
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(v[k], truth[k], 0.2) << k;
  double before = 0, after = 0;
  for (int y = 10; y < 80; ++y)
    for (int x = 10; x < 110; ++x)
      for (int c : {0, 2}) {
        before += std::abs(at(spoilt.images[0], x, y, c) - at(scene, x, y, c));
        after += std::abs(at(out.images[0], x, y, c) - at(scene, x, y, c));
      }
  EXPECT_LT(after, before / 4);
  // A preview of the layer reduced to half measures in its own pixels and
  // still shows the shifts of the full layer (on wavy shapes: the squares'
  // edges repeat too closely for the reduced search).
  const Image waves = makeImage(120, 90, 3, "60+120*(sin(x/5+sin(y/7)*2)*cos(y/6+x/23)>0.1)+20*c");
  const Outcome preview = run("s c shift[0] 3.4,-2,0,0,1,1 shift[2] -1.5,4.2,0,0,1,1 a c "
                              "r 50%,50%,1,100%,2 _preview_zoom=0.5 fx_align_channels 0,0,0,0,1,6",
                              oneLayer(waves));
  ASSERT_TRUE(preview.ok) << preview.error;
  ASSERT_EQ(std::sscanf(preview.status.c_str(), "\x18%lf\x19\x18%lf\x19\x18%lf\x19\x18%lf\x19", v, v + 1, v + 2, v + 3),
            4)
      << preview.status;
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(v[k], truth[k], 0.5) << k;
}


// A hole in the active layer filled from a second shot that is 30 levels
// brighter: as it is without matching, shaded down to the active layer's
// light with matching; the rest stays; the result is opaque.
TEST(RepairFilters, HolesAreFilledFromTheLayerBelow) {
  const std::string picture = "60+2*x+y+10*c";
  ImageList layers(2);
  layers[0] = makeImage(50, 40, 4, "c==3?(norm(x-25,y-20)<8?0:255):" + picture);
  layers[1] = makeImage(50, 40, 3, picture + "+30");
  const Outcome plain = run("_input_layers=3 fx_fill_from_below 0,50", layers);
  const Outcome matched = run("_input_layers=3 fx_fill_from_below 1,50", layers);
  ASSERT_TRUE(plain.ok && matched.ok) << plain.error << matched.error;
  ASSERT_EQ(matched.images.size, 1u);
  for (int c = 0; c < 3; ++c) {
    EXPECT_NEAR(at(plain.images[0], 25, 20, c), at(layers[1], 25, 20, c), 1e-3);
    EXPECT_NEAR(at(matched.images[0], 25, 20, c), at(layers[0], 25, 20, c), 1.5);
    EXPECT_EQ(at(matched.images[0], 5, 5, c), at(layers[0], 5, 5, c));
  }
  EXPECT_EQ(at(matched.images[0], 25, 20, 3), 255);
  // Without transparency there is no hole.
  ImageList opaque(2);
  opaque[0] = makeImage(50, 40, 3, picture);
  opaque[1] = layers[1];
  const Outcome same = run("_input_layers=3 fx_fill_from_below 1,50", opaque);
  ASSERT_TRUE(same.ok);
  EXPECT_EQ(maxDifference(same.images[0], opaque[0]), 0);
}


// A picture symmetric about its middle column, with a hole on the right:
// filled from the left side it is whole again (without matching, exactly)
// and opaque.
TEST(RepairFilters, MirrorSideFillsAHole) {
  // 41 wide: the axis 50 % is x = 20.
  const Image layer = makeImage(41, 30, 4, "c==3?(norm(x-30,y-15)<5?0:255):100+2*abs(x-20)+y+c");
  const Outcome out = runOn("fx_mirror_fill 50,50,0,0,50", layer);
  ASSERT_TRUE(out.ok) << out.error;
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(at(out.images[0], 30, 15, c), 100 + 20 + 15 + c, 1e-3);
  EXPECT_EQ(at(out.images[0], 30, 15, 3), 255);
  EXPECT_EQ(at(out.images[0], 5, 5, 1), at(layer, 5, 5, 1));
}

// A flat colour and a smooth gradient, mosaicked in each pattern, come
// back from the mosaic: the flat colour exactly, the gradient closely.
TEST(RepairFilters, DemosaicRebuildsTheColours) {
  const char *patterns[] = {"[0,1,1,2]", "[2,1,1,0]", "[1,0,2,1]", "[1,2,0,1]"};
  for (int p = 0; p < 4; ++p)
    for (int method : {0, 1}) {
      SCOPED_TRACE(std::to_string(p) + " " + std::to_string(method));
      const std::string colour = "[200,100,50]";
      const Outcome flat = run("i 20,16,1,1,\"" + colour + "[" + patterns[p] + "[(x%2)+2*(y%2)]]\" fx_demosaic " +
                               std::to_string(p) + "," + std::to_string(method));
      ASSERT_TRUE(flat.ok) << flat.error;
      ASSERT_EQ(flat.images[0].spectrum, 3u);
      for (int c = 0; c < 3; ++c) EXPECT_NEAR(at(flat.images[0], 8, 8, c), (c == 0 ? 200 : c == 1 ? 100 : 50), 1e-3);
      const std::string smooth = "[60+3*x,80+2*y,120+x+y]";
      const Outcome ramp = run("i 20,16,1,1,\"" + smooth + "[" + patterns[p] + "[(x%2)+2*(y%2)]]\" fx_demosaic " +
                               std::to_string(p) + "," + std::to_string(method));
      ASSERT_TRUE(ramp.ok) << ramp.error;
      for (int y = 2; y < 14; ++y)
        for (int x = 2; x < 18; ++x) {
          EXPECT_NEAR(at(ramp.images[0], x, y, 0), 60 + 3 * x, 3);
          EXPECT_NEAR(at(ramp.images[0], x, y, 2), 120 + x + y, 3);
        }
    }
}

} // namespace

} // namespace repair_test
