// The filters of the Tiles folder against results worked out by hand: tiles
// that keep their pixels when shuffled, flipped or repeated, wallpaper
// repeats of a known cell, gaps of the gap colour, cuts of a jigsaw drawn
// where the pieces meet, patterns taken from the layer below, and the
// settings that leave the layer as it is.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <utility>

#include "LibraryTestUtil.h"

namespace tiles_test {

namespace {

using namespace LibraryTest;

Image runOn(const std::string &command, const Image &image) {
  const Outcome out = run("_input_layers=1 " + command, oneLayer(image));
  EXPECT_TRUE(out.ok) << command << ": " << out.error;
  EXPECT_EQ(out.images.size, 1u) << command;
  return out.ok && out.images.size ? out.images[0] : Image();
}

// A layer that tells each pixel's place: red 10 x column, green 10 x row.
Image grid(int w, int h) { return makeImage(w, h, 3, "c==0?10*x:c==1?10*y:0"); }

// The place (column, row) that pixel (x,y) of a result made from a grid
// shows.
std::pair<double, double> place(const Image &image, int x, int y) {
  return {at(image, x, y, 0) / 10, at(image, x, y, 1) / 10};
}

void expectPlaces(const Image &got, int w, int h, const std::function<std::pair<int, int>(int, int)> &want,
                  const std::string &what) {
  ASSERT_EQ(int(got.width), w) << what;
  ASSERT_EQ(int(got.height), h) << what;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const auto p = place(got, x, y);
      const auto q = want(x, y);
      ASSERT_NEAR(p.first, q.first, 1e-4) << what << " at " << x << "," << y;
      ASSERT_NEAR(p.second, q.second, 1e-4) << what << " at " << x << "," << y;
    }
}

TEST(LibraryTiles, NeutralSettingsLeaveTheLayer) {
  const char *commands[] = {
    "fx_scattered_tiles 8,100,0,0,0,0,0,0,0,0",
    "fx_glass_blocks 8,0,0",
    "fx_glass_blocks 8,0,1",
    "fx_tile_grid 8,0,0,0,0,255,0",
    "fx_puzzle 3,60,1,0,0,0",
    "fx_weave 6,0,0,0,0,0,255",
  };
  for (int channels : {1, 2, 3, 4}) {
    const Image layer = makeImage(24, 18, channels, "c==s-1&&(s==2||s==4)?255:(x*17+y*29+c*40)%256");
    for (const char *command : commands) {
      const Image got = runOn(command, layer);
      ASSERT_EQ(got.size(), layer.size()) << command;
      for (std::size_t v = 0; v < layer.size(); ++v) ASSERT_NEAR(got.data[v], layer.data[v], 1e-3) << command << " " << v;
    }
  }
}

TEST(LibraryTiles, ShuffledTilesArePutBackWhole) {
  // 4 x 3 tiles of 6 x 6 pixels: every tile of the result is one tile of
  // the layer, moved whole, and each tile is used once.
  const Image source = grid(24, 18);
  const Image a = runOn("fx_shuffled_tiles 4,3,7", source);
  const Image b = runOn("fx_shuffled_tiles 4,3,7", source);
  const Image c = runOn("fx_shuffled_tiles 4,3,8", source);
  std::set<std::pair<int, int>> used;
  int moved = 0;
  for (int ty = 0; ty < 3; ++ty)
    for (int tx = 0; tx < 4; ++tx) {
      const auto corner = place(a, tx * 6, ty * 6);
      const int sx = int(corner.first) / 6, sy = int(corner.second) / 6;
      used.insert({sx, sy});
      moved += sx != tx || sy != ty;
      for (int v = 0; v < 6; ++v)
        for (int u = 0; u < 6; ++u) {
          const auto p = place(a, tx * 6 + u, ty * 6 + v);
          ASSERT_EQ(p.first, sx * 6 + u);
          ASSERT_EQ(p.second, sy * 6 + v);
        }
    }
  EXPECT_EQ(used.size(), 12u);
  EXPECT_GT(moved, 6);
  EXPECT_EQ(a.size(), b.size());
  for (std::size_t v = 0; v < a.size(); ++v) ASSERT_EQ(a.data[v], b.data[v]);
  bool differs = false;
  for (std::size_t v = 0; v < a.size(); ++v) differs = differs || a.data[v] != c.data[v];
  EXPECT_TRUE(differs);
}

TEST(LibraryTiles, FlipsAndRepeatsOfKnownTiles) {
  const Image source = grid(8, 6);
  // 2 x 2 tiles of 4 x 3: each flipped in its place.
  expectPlaces(runOn("fx_mirror_tiles 2,2,0", source), 8, 6,
               [](int x, int y) { return std::make_pair((x / 4) * 4 + 3 - x % 4, y); }, "left-right");
  expectPlaces(runOn("fx_mirror_tiles 2,2,2", source), 8, 6,
               [](int x, int y) { return std::make_pair((x / 4) * 4 + 3 - x % 4, (y / 3) * 3 + 2 - y % 3); }, "both");
  expectPlaces(runOn("fx_mirror_tiles 2,2,3", source), 8, 6,
               [](int x, int y) {
                 const bool odd = (x / 4 + y / 3) % 2;
                 return odd ? std::make_pair(x, (y / 3) * 3 + 2 - y % 3) : std::make_pair((x / 4) * 4 + 3 - x % 4, y);
               },
               "checkerboard");
  // Repeats around full-size copies: 3 x 2 copies on a grown canvas.
  expectPlaces(runOn("fx_repeat 3,2,0,1", source), 24, 12, [](int x, int y) { return std::make_pair(x % 8, y % 6); },
               "grid");
  expectPlaces(runOn("fx_repeat 3,2,1,1", source), 24, 12,
               [](int x, int y) {
                 const int u = x % 8, v = y % 6;
                 return std::make_pair((x / 8) % 2 ? 7 - u : u, (y / 6) % 2 ? 5 - v : v);
               },
               "mirrored");
  expectPlaces(runOn("fx_repeat 3,2,2,1", source), 24, 12,
               [](int x, int y) { return std::make_pair((x + ((y / 6) % 2) * 4) % 8, y % 6); }, "bricks");
  expectPlaces(runOn("fx_repeat 3,2,3,1", source), 24, 12,
               [](int x, int y) { return std::make_pair(x % 8, (y + ((x / 8) % 2) * 3) % 6); }, "half-drop");
  // Copies shrunk to fit: a layer of 2 x 2 blocks halves exactly.
  const Image blocks = makeImage(8, 6, 1, "(floor(x/2)*40+floor(y/2)*70)%256");
  const Image shrunk = runOn("fx_repeat 2,2,0,0", blocks);
  ASSERT_EQ(int(shrunk.width), 8);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x)
      EXPECT_NEAR(at(shrunk, x, y, 0), at(blocks, 2 * (x % 4), 2 * (y % 3), 0), 1e-3) << x << "," << y;
}

TEST(LibraryTiles, WallpaperRepeatsTheCell) {
  // Cells of 5 pixels whose source cell starts at the layer's corner (its
  // middle, 2.5 pixels in, is 2.5/19 of the way across).
  const Image source = grid(20, 20);
  const std::string corner = ",5," + std::to_string(250.0 / 19) + "," + std::to_string(250.0 / 19);
  expectPlaces(runOn("fx_wallpaper 0" + corner, source), 20, 20,
               [](int x, int y) { return std::make_pair(x % 5, y % 5); }, "p1");
  // Two mirrors: every other cell mirrored along each axis.
  expectPlaces(runOn("fx_wallpaper 4" + corner, source), 20, 20,
               [](int x, int y) {
                 const int u = x % 5, v = y % 5;
                 return std::make_pair((x / 5) % 2 ? 5 - u : u, (y / 5) % 2 ? 5 - v : v);
               },
               "pmm");
}

TEST(LibraryTiles, GapsAndCuts) {
  // Tiles of 8 with gaps of 2 in a red gap color and no relief.
  const Image layer = makeImage(24, 16, 3, "60+x+y");
  const Image tiles = runOn("fx_tile_grid 8,2,255,0,0,255,0", layer);
  for (int y = 0; y < 16; ++y)
    for (int x = 0; x < 24; ++x) {
      const bool gap = x % 8 < 1 || x % 8 >= 7 || y % 8 < 1 || y % 8 >= 7;
      for (int c = 0; c < 3; ++c)
        ASSERT_EQ(at(tiles, x, y, c), gap ? (c ? 0 : 255) : 60 + x + y) << x << "," << y << "," << c;
    }
  // A transparent gap color cuts the tiles apart.
  const Image apart = runOn("fx_tile_grid 8,2,0,0,0,0,0", layer);
  ASSERT_EQ(int(apart.spectrum), 4);
  EXPECT_EQ(at(apart, 8, 3, 3), 0);
  EXPECT_EQ(at(apart, 3, 3, 3), 255);
  // The cuts of a jigsaw of 3 pieces across (20 pixels each) are drawn
  // fully dark where two pieces meet, away from the knobs.
  const Image white = makeImage(60, 40, 3, "200");
  const Image puzzle = runOn("fx_puzzle 3,60,1,100,0,0", white);
  for (int y : {1, 2, 17, 18, 21, 22, 37})
    for (int x : {19, 39}) EXPECT_EQ(at(puzzle, x, y, 0), 0) << x << "," << y;
  EXPECT_EQ(at(puzzle, 5, 5, 0), 200);
  // Shredded vertical strips of 4 with gaps of 2: the gap columns are
  // transparent and a strip keeps its columns whole, moved along them.
  const Image strips = runOn("fx_shredded 4,2,20,0,3", grid(24, 20));
  ASSERT_EQ(int(strips.spectrum), 4);
  for (int x = 0; x < 24; ++x) {
    if (x % 6 >= 4) {
      for (int y = 0; y < 20; ++y) ASSERT_EQ(at(strips, x, y, 3), 0) << x;
      continue;
    }
    for (int y = 0; y < 20; ++y)
      if (at(strips, x, y, 3) == 255) {
        ASSERT_NEAR(at(strips, x, y, 0), 10 * x, 1e-3) << x << "," << y;
      }
  }
}

TEST(LibraryTiles, PiecesAndCopiesOfTheLayer) {
  // Split into 3 x 2 tiles: six layers, in rows, of the layer's pixels.
  const Outcome split = run("fx_split_tiles 3,2", oneLayer(grid(9, 6)));
  ASSERT_TRUE(split.ok) << split.error;
  ASSERT_EQ(split.images.size, 6u);
  for (int k = 0; k < 6; ++k) {
    const Image &tile = split.images[k];
    ASSERT_EQ(int(tile.width), 3);
    ASSERT_EQ(int(tile.height), 3);
    EXPECT_EQ(place(tile, 0, 0), std::make_pair(double(3 * (k % 3)), double(3 * (k / 3))));
  }
  // A ring of copies all at the middle, full size and not turned, is the
  // layer itself.
  const Image layer = makeImage(12, 10, 3, "x*9+y*13+c");
  const Image ring = runOn("fx_circular_array 4,100,0,0,0,0,0,0,0", layer);
  ASSERT_EQ(ring.size(), layer.size());
  for (std::size_t v = 0; v < layer.size(); ++v) ASSERT_NEAR(ring.data[v], layer.data[v], 1e-3);
  // One level of the recursive grid without gaps: four half-size copies.
  const Image blocks = makeImage(8, 6, 1, "(floor(x/2)*40+floor(y/2)*70)%256");
  const Image quarters = runOn("fx_recursive_grid 1,0,255,255,255,255,3", blocks);
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) EXPECT_NEAR(at(quarters, x, y, 0), at(blocks, 2 * (x % 4), 2 * (y % 3), 0), 1e-3);
  // A texture grown from a patch holds only colours of the patch.
  const Image patterned = makeImage(40, 30, 1, "(x*7+y*31)%256");
  const Image texture = runOn("fx_texture_from_patch 0,0,30,40,4,1,0,2", patterned);
  ASSERT_EQ(int(texture.width), 40);
  std::set<int> patch;
  for (int y = 0; y <= 12; ++y)
    for (int x = 0; x <= 12; ++x) patch.insert(int(at(patterned, x, y, 0)));
  for (std::size_t v = 0; v < texture.size(); ++v) ASSERT_TRUE(patch.count(int(texture.data[v]))) << v;
}

TEST(LibraryTiles, LayersBelowAndSheets) {
  // A checkerboard of 4-pixel tiles from the active layer and the one below
  // (stretched from 6 x 4 to 16 x 8).
  ImageList two(2);
  two[0] = makeImage(16, 8, 3, "10");
  two[1] = makeImage(6, 4, 1, "200");
  const Outcome mix = run("_input_layers=2 fx_tile_mix 0,4,50,0", two);
  ASSERT_TRUE(mix.ok) << mix.error;
  ASSERT_EQ(mix.images.size, 1u);
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 16; ++x) EXPECT_NEAR(at(mix.images[0], x, y, 1), (x / 4 + y / 4) % 2 ? 200 : 10, 1e-3);
  // Alone, the active layer stays.
  const Outcome alone = run("fx_tile_mix 0,4,50,0", oneLayer(two[0]));
  ASSERT_TRUE(alone.ok);
  EXPECT_EQ(at(alone.images[0], 5, 0, 0), 10);
  // A contact sheet of three layers: two columns, two rows of cells of 20 x
  // 10 (the first layer's proportions) with gaps of 2, numbers left out.
  ImageList three(3);
  three[0] = makeImage(40, 20, 3, "50");
  three[1] = makeImage(20, 20, 1, "100");
  three[2] = makeImage(10, 30, 4, "c==3?255:150");
  const Outcome sheet = run("fx_contact_sheet 0,20,2,255,255,255,255,0", three);
  ASSERT_TRUE(sheet.ok) << sheet.error;
  ASSERT_EQ(sheet.images.size, 1u);
  const Image &page = sheet.images[0];
  EXPECT_EQ(int(page.width), 2 * 22 + 2);
  EXPECT_EQ(int(page.height), 2 * 12 + 2);
  EXPECT_EQ(int(page.spectrum), 3);
  EXPECT_NEAR(at(page, 10, 6, 0), 50, 1e-3);   // the first layer, filling its cell
  EXPECT_NEAR(at(page, 34, 6, 0), 100, 1e-3);  // the square layer, 10 x 10 in the middle
  EXPECT_NEAR(at(page, 26, 6, 0), 255, 1e-3);  // beside it, the background
  EXPECT_NEAR(at(page, 12, 20, 0), 150, 1e-3); // the tall layer, in the second row
}

} // namespace

} // namespace tiles_test
