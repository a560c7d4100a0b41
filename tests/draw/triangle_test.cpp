// Triangles: the scan conversion against the reference model (vertex
// orders, one row, far vertices, coverage of the inside), blending of
// shared edges, the brightness model, the depth test, Gouraud, light
// texture and textured forms, copies of overlapping textures, and the
// checks of every form in their order.
#include <random>

#include "draw_test_util.h"

namespace triangle_test {

namespace {

using namespace draw_test;

// Each TYPED_TEST below runs once per pixel type in image_types. Expected values are therefore
// cast to TypeParam or passed through blended<TypeParam>, so that they undergo the same conversion
// as the stored pixel.
template<typename T> class Triangles : public ::testing::Test {};
TYPED_TEST_SUITE(Triangles, image_types);

// Vertex i is (x[i], y[i]). The order matters: when all three lie on one row, the drawn span runs
// between vertices 0 and 1 and vertex 2 is ignored.
struct tri {
  int x[3], y[3];
};

// The six orders of the vertices of t.
std::vector<tri> orders(const tri &t) {
  // The permutation runs over indices, starting sorted, so next_permutation yields six orders even
  // when vertices coincide, with t itself first. Permuting the vertices themselves would drop
  // duplicates.
  int p[3] = { 0, 1, 2 };
  std::vector<tri> res;
  do res.push_back({ { t.x[p[0]], t.x[p[1]], t.x[p[2]] }, { t.y[p[0]], t.y[p[1]], t.y[p[2]] } });
  while (std::next_permutation(p, p + 3));
  return res;
}

// Draws t in colour 1 on a fresh canvas and collects the pixels that changed. The colour must
// differ from the canvas background, or drawn pixels would not be found. It stays unsigned char
// for every T, so colour and pixel types also get mixed.
template<typename T>
pixel_set flat_pixels(const tri &t, unsigned int w, unsigned int h) {
  const unsigned char color[1] = { 1 };
  Kovo<T> img = canvas<T>(w, h);
  img.draw_triangle(t.x[0], t.y[0], t.x[1], t.y[1], t.x[2], t.y[2], color);
  return changed(img);
}

TYPED_TEST(Triangles, EveryVertexOrderCoversTheReferencePixels) {
  // The fixed seed repeats the same random cases on every run, so the triangle named by a failure
  // can be reproduced.
  std::mt19937 rng(7);
  // The fixed cases include a vertical line, a triangle partly off the canvas, a single point and
  // two flat tops. The last one has coordinate differences of up to 4000000000, beyond the
  // 2147483647 of a 32-bit int, so edge arithmetic done in int would overflow.
  std::vector<tri> cases = { { { 2, 9, 4 }, { 1, 3, 11 } }, { { 0, 0, 0 }, { 0, 5, 9 } },
                             { { -5, 20, 8 }, { -3, 4, 30 } }, { { 3, 3, 3 }, { 3, 3, 3 } },
                             { { 0, 10, 0 }, { 0, 0, 10 } },   { { 0, 5, 10 }, { 2, 7, 2 } },
                             { { -2000000000, 2000000000, 7 }, { -2000000000, 5, 2000000000 } } };
  // The range reaches past all four borders of the 16x14 canvas, so many of the random triangles
  // need clipping.
  std::uniform_int_distribution<int> near(-6, 22);
  for (int k = 0; k < 60; ++k)
    cases.push_back({ { near(rng), near(rng), near(rng) }, { near(rng), near(rng), near(rng) } });
  for (const tri &t : cases) {
    SCOPED_TRACE(::testing::Message() << t.x[0] << "," << t.y[0] << " " << t.x[1] << "," << t.y[1] << " " << t.x[2]
                                      << "," << t.y[2]);
    // A one-row triangle may give different pixels for different vertex orders, so it is left out
    // of the comparison between orders. It is still compared with the reference, which receives
    // the same order.
    const bool one_row = t.y[0] == t.y[1] && t.y[1] == t.y[2];
    const pixel_set first = flat_pixels<TypeParam>(t, 16, 14);
    for (const tri &o : orders(t)) {
      const pixel_set got = flat_pixels<TypeParam>(o, 16, 14);
      EXPECT_EQ(show(got), show(reference_triangle_pixels(o.x[0], o.y[0], o.x[1], o.y[1], o.x[2], o.y[2], 16, 14)));
      if (!one_row) {
        // Compares the drawn results with each other, so a dependence on vertex order shows up
        // even if the reference model were to share it.
        EXPECT_EQ(show(got), show(first));
      }
    }
  }
}

// Distance from (px, py) to the segment (ax, ay) - (bx, by).
double segment_distance(double px, double py, double ax, double ay, double bx, double by) {
  const double dx = bx - ax, dy = by - ay, len = dx * dx + dy * dy;
  // len is the squared length, and t is the position of the projection along the segment, clamped
  // to its ends. For point (5, 2) and segment (0, 0) - (4, 0), t = 20 / 16 is cut to 1 and the
  // distance is hypot(1, 2). A segment of length 0 takes t = 0, which avoids the division and
  // measures to the point.
  const double t = len > 0 ? std::min(1.0, std::max(0.0, ((px - ax) * dx + (py - ay) * dy) / len)) : 0;
  return std::hypot(px - ax - t * dx, py - ay - t * dy);
}

// Every pixel centre strictly inside the triangle is drawn, and every
// drawn pixel lies within half a pixel of the triangle (the rounding of
// the edges).
TEST(TriangleCoverage, InsideIsDrawnAndNothingFarOutside) {
  std::mt19937 rng(99);
  std::uniform_int_distribution<int> coord(-4, 40);
  for (int k = 0; k < 200; ++k) {
    const tri t = { { coord(rng), coord(rng), coord(rng) }, { coord(rng), coord(rng), coord(rng) } };
    if (t.y[0] == t.y[1] && t.y[1] == t.y[2]) continue;  // one row: the third vertex is not used
    const pixel_set got = flat_pixels<float>(t, 36, 36);
    // Cross product of edge i with the vector from vertex i to the point: its sign tells the side
    // of the edge, and 0 means on the line. The cast to double comes before the multiplication.
    const auto side = [&](int i, double px, double py) {
      const int j = (i + 1) % 3;
      return (double)(t.x[j] - t.x[i]) * (py - t.y[i]) - (double)(t.y[j] - t.y[i]) * (px - t.x[i]);
    };
    // Twice the signed area; its sign is the winding. Multiplying each side by it makes one test
    // serve both windings. For (0, 0), (10, 0), (0, 10) the area is 100 and pixel (2, 3) has sides
    // 30, 50 and 20, all positive, so it is inside.
    const double area = side(0, t.x[2], t.y[2]);
    for (int y = 0; y < 36; ++y)
      for (int x = 0; x < 36; ++x) {
        // A triangle with no area has no inside, so just the distance check below applies to it.
        bool inside = area != 0;
        // The comparison is strict: a pixel centre exactly on an edge is not required to be drawn.
        for (int i = 0; i < 3; ++i) inside = inside && side(i, x, y) * area > 0;
        // An inside pixel has distance 0. For the others 1e9 is a starting value larger than any
        // distance here, and the loop reduces it to the nearest edge.
        double distance = inside ? 0 : 1e9;
        for (int i = 0; i < 3; ++i)
          distance = std::min(distance, segment_distance(x, y, t.x[i], t.y[i], t.x[(i + 1) % 3], t.y[(i + 1) % 3]));
        if (inside) {
          EXPECT_TRUE(got.count(pixel(x, y))) << "inside " << x << "," << y << " of triangle " << k;
        }
        if (got.count(pixel(x, y))) {
          // The 1e-9 absorbs floating-point error for pixels that lie exactly half a pixel away.
          EXPECT_LE(distance, 0.5 + 1e-9) << x << "," << y << " of triangle " << k;
        }
      }
  }
}

TYPED_TEST(Triangles, RowsOfOneRowAndFlatEdges) {
  // All on one row: the span between the first two vertices in the given order.
  EXPECT_EQ(show(flat_pixels<TypeParam>({ { 0, 5, 10 }, { 2, 2, 2 } }, 16, 4)),
            show(pixels({ { 0, 2 }, { 1, 2 }, { 2, 2 }, { 3, 2 }, { 4, 2 }, { 5, 2 } })));
  EXPECT_EQ(show(flat_pixels<TypeParam>({ { 10, 5, 0 }, { 2, 2, 2 } }, 16, 4)),
            show(pixels({ { 5, 2 }, { 6, 2 }, { 7, 2 }, { 8, 2 }, { 9, 2 }, { 10, 2 } })));
  // Three equal vertices still draw one pixel, not nothing.
  EXPECT_EQ(show(flat_pixels<TypeParam>({ { 3, 3, 3 }, { 1, 1, 1 } }, 16, 4)), show(pixels({ { 3, 1 } })));
  // Flat top draws x0..x1 on its first row, flat bottom x1..x2 on its last.
  const pixel_set top = flat_pixels<TypeParam>({ { 2, 9, 5 }, { 0, 0, 3 } }, 16, 4);
  const pixel_set bottom = flat_pixels<TypeParam>({ { 5, 2, 9 }, { 0, 3, 3 } }, 16, 4);
  // Checks just that the flat row is fully covered, both corners included. Extra pixels would not
  // be noticed here; the comparison with the reference handles those.
  for (int x = 2; x <= 9; ++x) {
    EXPECT_TRUE(top.count(pixel(x, 0))) << x;
    EXPECT_TRUE(bottom.count(pixel(x, 3))) << x;
  }
}

TYPED_TEST(Triangles, SharedEdgesBlendTwiceAndOpacityRule) {
  const float color[1] = { 100 };
  Kovo<TypeParam> img = canvas<TypeParam>(12, 12, 1, 20);
  img.draw_triangle(0, 0, 10, 0, 0, 10, color, 0.5f);
  img.draw_triangle(10, 0, 0, 10, 10, 10, color, 0.5f);
  const pixel_set a = reference_triangle_pixels(0, 0, 10, 0, 0, 10, 12, 12),
                  b = reference_triangle_pixels(10, 0, 0, 10, 10, 10, 12, 12);
  // The second blend starts from the result of the first: 20 goes to 60, and 60 goes to 80. A
  // pixel drawn by both triangles must hold 80.
  const double once = blended<TypeParam>(20, 100, 0.5f), twice = blended<TypeParam>(once, 100, 0.5f);
  int shared = 0;
  for (int y = 0; y < 12; ++y)
    for (int x = 0; x < 12; ++x) {
      // n is how many of the two triangles cover the pixel according to the reference: 0 keeps the
      // background 20, 1 expects once and 2 expects twice.
      const int n = (int)a.count(pixel(x, y)) + (int)b.count(pixel(x, y));
      shared += n == 2;
      EXPECT_EQ((double)img(x, y), n == 2 ? twice : n == 1 ? once : 20.0) << x << "," << y;
    }
  // Without this count the loop would also pass if the reference triangles had no pixel in common,
  // and twice would never be tested.
  EXPECT_EQ(shared, 11);  // the diagonal from (10, 0) to (0, 10)

  // Opacities above 1, below 0 and exactly 0, with the expected value taken from the blending
  // helper. Pixel (0, 0) is a vertex, so the triangle covers it.
  for (const float o : { 1.5f, -0.5f, 0.0f }) {
    Kovo<TypeParam> one = canvas<TypeParam>(4, 4, 1, 20);
    one.draw_triangle(0, 0, 3, 0, 0, 3, color, o);
    EXPECT_EQ((double)one(0, 0), blended<TypeParam>(20, 100, o)) << o;
  }
  // Only slice 0 changes.
  Kovo<TypeParam> volume = canvas<TypeParam>(4, 4, 1, 0, 2);
  volume.draw_triangle(0, 0, 3, 0, 0, 3, color);
  EXPECT_EQ((double)volume(0, 0, 1), 0.0);
}

TYPED_TEST(Triangles, BrightnessModelAndItsCeiling) {
  const unsigned char uc[2] = { 100, 40 };
  const float fc[2] = { 100, 40 };
  // The ceiling reached at brightness 2 follows the colour type and the pixel type. An unsigned
  // char colour gives 255 for every image, while a float colour gives 255 on unsigned char images
  // and the largest float on the others.
  const double M_uc = 255;
  const double M_f = std::is_same<TypeParam, unsigned char>::value ? 255.0 : (double)std::numeric_limits<float>::max();
  struct row {
    float b;
    double expected_uc, expected_f;  // channel 0, colour 100
  };
  // Up to brightness 1 the colour is scaled, so 0.5 turns 100 into 50. From 1 to 2 it moves
  // towards the ceiling. The rows -1 and 3 pin the clamping, as they must equal rows 0 and 2.
  const row rows[] = {
    { 0, 0, 0 },   { -1, 0, 0 }, { 1, 100, 100 }, { 0.5f, 50, 50 },
    { 2, M_uc, M_f }, { 3, M_uc, M_f },
  };
  for (const row &r : rows) {
    SCOPED_TRACE(r.b);
    Kovo<TypeParam> a = canvas<TypeParam>(4, 4, 2), b = canvas<TypeParam>(4, 4, 2);
    a.fill_triangle_flat(0, 0, 3, 0, 0, 3, uc, 1.0f, r.b);
    b.fill_triangle_flat(0, 0, 3, 0, 0, 3, fc, 1.0f, r.b);
    EXPECT_EQ((double)a(0, 0, 0, 0), (double)(TypeParam)r.expected_uc);
    EXPECT_EQ((double)b(0, 0, 0, 0), (double)(TypeParam)r.expected_f);
  }
  // 1.5 lies halfway between the colour and the ceiling.
  Kovo<TypeParam> half = canvas<TypeParam>(4, 4, 2);
  half.fill_triangle_flat(0, 0, 3, 0, 0, 3, uc, 1.0f, 1.5f);
  // F is the type the expected value is computed in: double for double images, float otherwise.
  // Another precision could round differently and break the exact comparison. Channel 1 gives 0.5
  // * 40 + 0.5 * 255 = 147.5, stored as 147 in an unsigned char image.
  typedef typename std::conditional<std::is_same<TypeParam, double>::value, double, float>::type F;
  EXPECT_EQ((double)half(0, 0, 0, 1), (double)(TypeParam)((F)0.5 * (F)40 + (F)0.5 * (F)255));
  // fill_triangle_flat draws nothing at opacity 0 or on an empty image.
  Kovo<TypeParam> none, zero = canvas<TypeParam>(4, 4);
  none.fill_triangle_flat(0, 0, 3, 0, 0, 3, uc, 1.0f, 1.0f);
  zero.fill_triangle_flat(0, 0, 3, 0, 0, 3, uc, 0.0f, 1.0f);
  EXPECT_TRUE(changed(zero).empty());
}

// ---- Depth buffer ----

TYPED_TEST(Triangles, DepthBufferHoldsInterpolatedInverseDepth) {
  const float color[1] = { 7 }, other[1] = { 9 };
  Kovo<TypeParam> img = canvas<TypeParam>(12, 10);
  // The buffer holds 1/z, so larger values are nearer and 0 stands for infinitely far. A buffer
  // filled with 0 therefore accepts every positive depth.
  Kovo<float> zb(12, 10, 1, 1, 0.0f);
  img.draw_triangle(zb, 1, 0, 2.0f, 11, 3, 4.0f, 0, 9, 1.0f, color);
  // The reference takes the depths already inverted: 2, 4 and 1 become 0.5, 0.25 and 1. They are
  // interpolated linearly in this form, and the buffer must match exactly, without tolerance.
  const std::vector<ref_fragment> ref =
    reference_triangle({ 1, 0, { 0.5f }, {} }, { 11, 3, { 0.25f }, {} }, { 0, 9, { 1.0f }, {} }, 12, 10);
  // An empty reference would let the loop below pass without comparing anything.
  ASSERT_FALSE(ref.empty());
  for (const ref_fragment &f : ref) EXPECT_EQ(zb(f.x, f.y), f.f[0]) << f.x << "," << f.y;
  EXPECT_EQ(show(changed(img)), show(fragment_pixels(ref)));
  // The same triangle again at the same depth overwrites; a translucent
  // pixel still writes the buffer.
  img.draw_triangle(zb, 1, 0, 2.0f, 11, 3, 4.0f, 0, 9, 1.0f, other);
  // The second drawing meets its own depths in the buffer, so this holds only if the depth test
  // accepts equality.
  EXPECT_EQ(show(with_value(img, 9)), show(fragment_pixels(ref)));
  Kovo<float> fresh(12, 10, 1, 1, 0.0f);
  img.draw_triangle(fresh, 1, 0, 2.0f, 11, 3, 4.0f, 0, 9, 1.0f, color, 0.5f);
  EXPECT_EQ(show(changed(fresh)), show(fragment_pixels(ref)));
  // A farther triangle behind it changes nothing.
  const Kovo<TypeParam> before(img, false);
  img.draw_triangle(zb, 1, 0, 20.0f, 11, 3, 40.0f, 0, 9, 10.0f, color);
  EXPECT_EQ(show(changed(img, 0)), show(changed(before, 0)));
  EXPECT_EQ(show(with_value(img, 9)), show(with_value(before, 9)));
}

TYPED_TEST(Triangles, DepthFormsReturnForNonPositiveDepths) {
  Kovo<TypeParam> img = canvas<TypeParam>(4, 4);
  Kovo<float> zb(4, 4, 1, 1, 0.0f), bad(5, 4, 1, 1, 0.0f), light(1, 1, 1, 1, 1.0f);
  Kovo<TypeParam> texture = canvas<TypeParam>(1, 1, 1, 5);
  const float *none = nullptr;
  const Kovo<float> no_texture;
  // NAN needs its own case because every ordered comparison with it is false: a test written as z
  // <= 0 would let it through.
  for (const float z : { 0.0f, -1.0f, NAN }) {
    SCOPED_TRACE(z);
    // The bad depth moves between the three vertices. Most calls also carry a mismatched buffer, a
    // null colour or an empty texture, so an empty message shows that the depth test returns
    // before those arguments are checked.
    const std::function<void()> calls[] = {
      [&] { img.draw_triangle(bad, 0, 0, z, 3, 0, 1.0f, 0, 3, 1.0f, none); },
      [&] { img.draw_triangle(bad, 0, 0, 1.0f, 3, 0, z, 0, 3, 1.0f, none, 1.0f, 1.0f, 1.0f); },
      [&] { img.draw_triangle(bad, 0, 0, 1.0f, 3, 0, 1.0f, 0, 3, z, none, light, 0, 0, 0, 0, 0, 0); },
      [&] { img.draw_triangle(0, 0, z, 3, 0, 1.0f, 0, 3, 1.0f, no_texture, 0, 0, 0, 0, 0, 0); },
      [&] {
        img.draw_triangle(bad, 0, 0, 1.0f, 3, 0, 1.0f, 0, 3, z, texture, 0, 0, 0, 0, 0, 0, no_texture, 0, 0, 0, 0, 0,
                          0);
      },
    };
    for (const auto &call : calls) EXPECT_EQ(argument_error(call), "");
  }
  EXPECT_TRUE(changed(img).empty());
}

// ---- Gouraud and light texture ----

TYPED_TEST(Triangles, GouraudInterpolatesAndClampsBrightness) {
  const unsigned char color[1] = { 100 };
  // Equal vertex brightness: the flat triangle's pixels and values.
  Kovo<TypeParam> g = canvas<TypeParam>(12, 12), f = canvas<TypeParam>(12, 12);
  g.draw_triangle(1, 1, 10, 3, 4, 11, color, 0.5f, 0.5f, 0.5f);
  f.fill_triangle_flat(1, 1, 10, 3, 4, 11, color, 1.0f, 0.5f);
  EXPECT_EQ(show(changed(g)), show(changed(f)));
  EXPECT_EQ(show(with_value(g, (double)(TypeParam)50)), show(changed(f)));

  // Vertex brightness 4, 0, 0: clamped per pixel after interpolation.
  Kovo<TypeParam> img = canvas<TypeParam>(12, 12, 1, 1);
  Kovo<float> zb(12, 12, 1, 1, 0.0f);
  // Brightness falls from 4 at (0, 0) to 0 on the opposite edge, roughly as 4 * (1 - (x + y) /
  // 11). Clamping after interpolation leaves a whole corner at 2, about x + y <= 5. Clamping the
  // vertices first would leave just pixel (0, 0) there.
  img.draw_triangle(zb, 0, 0, 1.0f, 11, 0, 1.0f, 0, 11, 1.0f, color, 4.0f, 0.0f, 0.0f);
  const std::vector<ref_fragment> ref =
    reference_triangle({ 0, 0, { 1, 4 }, {} }, { 11, 0, { 1, 0 }, {} }, { 0, 11, { 1, 0 }, {} }, 12, 12);
  typedef typename std::conditional<std::is_same<TypeParam, double>::value, double, float>::type F;
  int at_two = 0;
  for (const ref_fragment &fr : ref) {
    const F b = fr.f[1] > 2 ? 2 : fr.f[1] < 0 ? 0 : fr.f[1];
    at_two += b == 2;
    // The brightness model again: at b = 1.5 the value is 0.5 * 100 + 0.5 * 255 = 177.5.
    const F v = b <= 1 ? (F)100 * b : (2 - b) * (F)100 + (b - 1) * (F)255;
    EXPECT_EQ((double)img(fr.x, fr.y), blended<TypeParam>(1, (double)v, 1)) << fr.x << "," << fr.y;
  }
  // About 21 pixels are expected at the limit, so this fails if the clamped region collapses to a
  // corner.
  EXPECT_GT(at_two, 10);
}

TYPED_TEST(Triangles, LightTextureReadsClampedTexels) {
  const float color[2] = { 100, 60 };
  // A 1x1 light texture shades every pixel of channel c by its channel c.
  Kovo<float> one(1, 1, 1, 3);
  one(0, 0, 0, 0) = 0.5f;
  one(0, 0, 0, 1) = 7;  // acts as 2
  one(0, 0, 0, 2) = -3;
  Kovo<TypeParam> img = canvas<TypeParam>(8, 8, 2);
  // The light coordinates lie outside the 1x1 texture, some negative, and must all be clamped to
  // its single texel.
  img.draw_triangle(0, 0, 7, 0, 0, 7, color, one, 5, 5, -9, 2, 40, 40);
  const double M = std::is_same<TypeParam, unsigned char>::value ? 255.0 : (double)std::numeric_limits<float>::max();
  for (const pixel &p : reference_triangle_pixels(0, 0, 7, 0, 0, 7, 8, 8)) {
    EXPECT_EQ((double)img(p.first, p.second, 0, 0), blended<TypeParam>(0, 50, 1));
    EXPECT_EQ((double)img(p.first, p.second, 0, 1), (double)(TypeParam)M);
  }

  // A ramp light texture (value x / 10 at column x): light x coordinates
  // stepped like x and clamped to the texture.
  Kovo<float> ramp(11, 2, 1, 2);
  // Both rows are the same, so the expected value depends on the light x coordinate alone and the
  // check below can ignore y.
  for (int c = 0; c < 2; ++c)
    for (int y = 0; y < 2; ++y)
      for (int x = 0; x < 11; ++x) ramp(x, y, 0, c) = (float)x / 10;
  Kovo<TypeParam> lit = canvas<TypeParam>(12, 12, 2);
  Kovo<float> zb(12, 12, 1, 1, 0.0f);
  lit.draw_triangle(zb, 1, 0, 1.0f, 11, 4, 1.0f, 0, 11, 1.0f, color, ramp, -3, 0, 14, 1, 6, 9);
  const std::vector<ref_fragment> ref =
    reference_triangle({ 1, 0, { 1 }, { -3, 0 } }, { 11, 4, { 1 }, { 14, 1 } }, { 0, 11, { 1 }, { 6, 9 } }, 12, 12);
  typedef typename std::conditional<std::is_same<TypeParam, double>::value, double, float>::type F;
  for (const ref_fragment &fr : ref) {
    // Light coordinates are stepped as integers and clamped to columns 0 to 10. A stepped value of
    // -3 reads column 0, brightness 0, and 14 reads column 10, brightness 1.
    const long long lx = std::min<long long>(std::max<long long>(fr.i[0], 0), 10);
    // The division is done in float before widening, as when the ramp was filled. For double
    // images, lx / 10 computed in double would differ from the stored texel.
    const F L = (F)((float)lx / 10);
    EXPECT_EQ((double)lit(fr.x, fr.y, 0, 0), blended<TypeParam>(0, (double)((F)100 * L), 1)) << fr.x << "," << fr.y;
  }
}

// ---- Textures ----

TYPED_TEST(Triangles, TexturedFormsMapTexelsWithPerspective) {
  // Texel (x, y) holds x + 100 y.
  Kovo<float> texture(13, 4, 1, 1);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 13; ++x) texture(x, y) = (float)(x + 100 * y);
  Kovo<TypeParam> img = canvas<TypeParam>(12, 12, 1, 255);
  img.draw_triangle(0, 0, 1.0f, 10, 0, 3.0f, 0, 10, 1.0f, texture, 0, 0, 12, 0, 0, 3);
  // At the midpoint 1/z is (1 + 1/3) / 2 = 2/3 and tx/z is (0 + 4) / 2 = 2, so tx = 2 / (2/3) = 3.
  // Interpolating tx without perspective would give 6.
  EXPECT_EQ((double)img(5, 0), 3.0);  // halfway between z = 1 (tx 0) and z = 3 (tx 12)
  // The interpolated values are 1/z, tx/z and ty/z: vertex 2 has 12 / 3 = 4 and vertex 3 has 3 / 1
  // = 3.
  const std::vector<ref_fragment> ref = reference_triangle({ 0, 0, { 1, 0, 0 }, {} }, { 10, 0, { 1.0f / 3, 4, 0 }, {} },
                                                           { 0, 10, { 1, 0, 3 }, {} }, 12, 12);
  for (const ref_fragment &f : ref) {
    const float inv = 1 / f.f[0];
    // Dividing by the interpolated 1/z recovers the texel coordinates. They are rounded to the
    // nearest texel, halves upwards, then clamped to the 13x4 texture.
    const long long X = std::min(12LL, std::max(0LL, (long long)std::floor(f.f[1] * inv + 0.5f))),
                    Y = std::min(3LL, std::max(0LL, (long long)std::floor(f.f[2] * inv + 0.5f)));
    EXPECT_EQ((double)img(f.x, f.y), blended<TypeParam>(255, X + 100.0 * Y, 1)) << f.x << "," << f.y;
  }

  // Equal depths: affine. A coordinate halfway between 2 and 3 reads 3.
  Kovo<TypeParam> affine = canvas<TypeParam>(3, 1);
  // All vertices are on row 0, so the span runs from x = 0 to 2 with tx from 2 to 3. Pixel 1 gets
  // 2.5, which rounds up to 3.
  affine.draw_triangle(0, 0, 2.0f, 2, 0, 2.0f, 0, 0, 2.0f, texture, 2, 0, 3, 0, 2, 0);
  EXPECT_EQ((double)affine(1, 0), 3.0);

  // A 1x1 texture at brightness 0.5, the Gouraud form at equal brightness,
  // and the light form with a 1x1 light texture all give the same values.
  const Kovo<float> single(1, 1, 1, 1, 80.0f), light(1, 1, 1, 1, 0.5f);
  Kovo<TypeParam> a = canvas<TypeParam>(8, 8), b = canvas<TypeParam>(8, 8), c = canvas<TypeParam>(8, 8);
  Kovo<float> za(8, 8, 1, 1, 0.0f), zc(8, 8, 1, 1, 0.0f);
  a.draw_triangle(za, 0, 0, 1.0f, 7, 1, 2.0f, 2, 7, 3.0f, single, 0, 0, 4, 4, -4, 9, 1.0f, 0.5f);
  b.draw_triangle(0, 0, 1.0f, 7, 1, 2.0f, 2, 7, 3.0f, single, 0, 0, 4, 4, -4, 9, 0.5f, 0.5f, 0.5f, 1.0f);
  c.draw_triangle(zc, 0, 0, 1.0f, 7, 1, 2.0f, 2, 7, 3.0f, single, 0, 0, 4, 4, -4, 9, light, 3, 3, 9, -9, 0, 0);
  const pixel_set covered = reference_triangle_pixels(0, 0, 7, 1, 2, 7, 8, 8);
  EXPECT_EQ(show(with_value(a, (double)(TypeParam)40)), show(covered));
  EXPECT_EQ(show(with_value(b, (double)(TypeParam)40)), show(covered));
  EXPECT_EQ(show(with_value(c, (double)(TypeParam)40)), show(covered));
}

TYPED_TEST(Triangles, OverlappingTexturesGiveTheResultOfACopy) {
  Kovo<TypeParam> img(8, 8, 1, 2), expected;
  // Neighbouring pixels get different values, so reading a wrong or already overwritten texel is
  // likely to change the result. The values stay below 97 and fit in an unsigned char.
  for (unsigned int k = 0; k < img.size(); ++k) img.data[k] = (TypeParam)(k % 97);
  expected.assign(img);
  const Kovo<TypeParam> copy(img, false);
  // The view shares the pixels of img, so drawing writes into the texture being read. The result
  // must equal drawing from the separate copy, which means no texel may be read after it has been
  // overwritten.
  const Kovo<TypeParam> view(img, true);
  expected.draw_triangle(0, 0, 1.0f, 7, 0, 2.0f, 0, 7, 1.5f, copy, 7, 7, 0, 3, 4, 0);
  img.draw_triangle(0, 0, 1.0f, 7, 0, 2.0f, 0, 7, 1.5f, view, 7, 7, 0, 3, 4, 0);
  EXPECT_EQ(std::vector<double>(img.begin(), img.end()), std::vector<double>(expected.begin(), expected.end()));

  // A light texture sharing the image (float images only can share).
  if (std::is_same<TypeParam, float>::value) {
    Kovo<float> base(8, 8, 1, 1), ref;
    // Cycles through the brightness values 0, 0.5, 1, 1.5 and 2, which covers both halves of the
    // brightness model.
    for (unsigned int k = 0; k < base.size(); ++k) base.data[k] = (float)(k % 5) / 2;
    ref.assign(base);
    const Kovo<float> light_copy(base, false), light_view(base, true);
    const float color[1] = { 10 };
    // Each drawing gets its own cleared buffer, so both start from the same depth state.
    Kovo<float> zr(8, 8, 1, 1, 0.0f), zb(8, 8, 1, 1, 0.0f);
    ref.draw_triangle(zr, 0, 0, 1.0f, 7, 0, 1.0f, 0, 7, 1.0f, color, light_copy, 7, 7, 0, 0, 3, 5);
    base.draw_triangle(zb, 0, 0, 1.0f, 7, 0, 1.0f, 0, 7, 1.0f, color, light_view, 7, 7, 0, 0, 3, 5);
    EXPECT_EQ(std::vector<double>(base.begin(), base.end()), std::vector<double>(ref.begin(), ref.end()));
  }
}

// ---- Checks ----

TYPED_TEST(Triangles, ChecksInOrderLeaveImageAndBufferUnchanged) {
  Kovo<TypeParam> img = canvas<TypeParam>(4, 4, 2);
  // bad differs from the image in height, thin has fewer channels than the image and thick has
  // depth 2. light has the right shape, for the row in which the buffer must be the argument
  // reported.
  Kovo<float> zb(4, 4, 1, 1, 0.0f), bad(4, 5, 1, 1, 0.0f), light(2, 2, 1, 2, 1.0f), thin(2, 2, 1, 1, 1.0f),
    thick(2, 2, 2, 2, 1.0f);
  Kovo<TypeParam> texture = canvas<TypeParam>(2, 2, 2, 3, 2), flat_texture = canvas<TypeParam>(2, 2, 2, 3);
  const float color[2] = { 1, 2 }, *none = nullptr;
  const std::string null_color = message(img, "draw_triangle(): Specified color is (null).");
  const std::string bad_zbuffer =
    message(img, format("draw_triangle(): Instance and specified Z-buffer (4,5,1,1,%p) have different dimensions.",
                        (const void *)bad.data));
  // The parameter is generic because textures have pixel type TypeParam while light textures are
  // float.
  const auto invalid = [&](const char *what, const auto &t) {
    return message(img, format("draw_triangle(): Invalid specified %s (%u,%u,%u,%u,%p).", what, t.width, t.height,
                               t.depth, t.spectrum, (const void *)t.data));
  };
  struct check {
    const char *what;
    std::function<void()> call;
    std::string expected;
  };
  // Rows with two wrong arguments fix which one is reported: colour, then light texture, then
  // depth buffer for coloured forms, and depth buffer, then texture, then light texture for
  // textured ones. Reordering the checks in draw_triangle changes these messages.
  const std::vector<check> checks = {
    { "flat", [&] { img.draw_triangle(0, 0, 3, 0, 0, 3, none); }, null_color },
    { "flat depth: colour before buffer", [&] { img.draw_triangle(bad, 0, 0, 1.0f, 3, 0, 1.0f, 0, 3, 1.0f, none); },
      null_color },
    { "flat depth", [&] { img.draw_triangle(bad, 0, 0, 1.0f, 3, 0, 1.0f, 0, 3, 1.0f, color); }, bad_zbuffer },
    { "gouraud", [&] { img.draw_triangle(0, 0, 3, 0, 0, 3, none, 1.0f, 1.0f, 1.0f); }, null_color },
    { "gouraud depth",
      [&] { img.draw_triangle(bad, 0, 0, 1.0f, 3, 0, 1.0f, 0, 3, 1.0f, color, 1.0f, 1.0f, 1.0f); }, bad_zbuffer },
    { "light: colour first", [&] { img.draw_triangle(0, 0, 3, 0, 0, 3, none, thin, 0, 0, 0, 0, 0, 0); }, null_color },
    { "light: too few channels", [&] { img.draw_triangle(0, 0, 3, 0, 0, 3, color, thin, 0, 0, 0, 0, 0, 0); },
      invalid("light texture", thin) },
    { "light: depth 2", [&] { img.draw_triangle(0, 0, 3, 0, 0, 3, color, thick, 0, 0, 0, 0, 0, 0); },
      invalid("light texture", thick) },
    { "light depth: light before buffer",
      [&] { img.draw_triangle(bad, 0, 0, 1.0f, 3, 0, 1.0f, 0, 3, 1.0f, color, thin, 0, 0, 0, 0, 0, 0); },
      invalid("light texture", thin) },
    { "light depth: buffer",
      [&] { img.draw_triangle(bad, 0, 0, 1.0f, 3, 0, 1.0f, 0, 3, 1.0f, color, light, 0, 0, 0, 0, 0, 0); },
      bad_zbuffer },
    { "textured depth: buffer before texture",
      [&] { img.draw_triangle(bad, 0, 0, 1.0f, 3, 0, 1.0f, 0, 3, 1.0f, texture, 0, 0, 0, 0, 0, 0); }, bad_zbuffer },
    { "textured: depth 2", [&] { img.draw_triangle(0, 0, 1.0f, 3, 0, 1.0f, 0, 3, 1.0f, texture, 0, 0, 0, 0, 0, 0); },
      invalid("texture", texture) },
    { "textured gouraud",
      [&] {
        img.draw_triangle(zb, 0, 0, 1.0f, 3, 0, 1.0f, 0, 3, 1.0f, texture, 0, 0, 0, 0, 0, 0, 1.0f, 1.0f, 1.0f, 1.0f);
      },
      invalid("texture", texture) },
    { "textured light: texture before light",
      [&] { img.draw_triangle(0, 0, 1.0f, 3, 0, 1.0f, 0, 3, 1.0f, texture, 0, 0, 0, 0, 0, 0, thin, 0, 0, 0, 0, 0, 0); },
      invalid("texture", texture) },
    { "textured light: light",
      [&] {
        // Buffer and texture are valid here, so the call gets as far as the check of the light
        // texture.
        img.draw_triangle(zb, 0, 0, 1.0f, 3, 0, 1.0f, 0, 3, 1.0f, flat_texture, 0, 0, 0, 0, 0, 0, thin, 0, 0, 0, 0, 0,
                          0);
      },
      invalid("light texture", thin) },
  };
  for (const check &c : checks) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(argument_error(c.call), c.expected);
  }
  // Looked at after all the failing calls, so a check that ran after some pixels or depths were
  // already written would show up here.
  EXPECT_TRUE(changed(img).empty());
  EXPECT_TRUE(changed(zb).empty());
  // Depth buffers with other depth or channels are accepted.
  Kovo<float> deep(4, 4, 2, 3, 0.0f);
  EXPECT_EQ(argument_error([&] { img.draw_triangle(deep, 0, 0, 1.0f, 3, 0, 1.0f, 0, 3, 1.0f, color); }), "");
  // An empty image returns before every check.
  Kovo<TypeParam> empty;
  EXPECT_EQ(argument_error([&] { empty.draw_triangle(0, 0, 3, 0, 0, 3, none); }), "");
  EXPECT_EQ(argument_error([&] { empty.draw_triangle(bad, 0, 0, 1.0f, 3, 0, 1.0f, 0, 3, 1.0f, none); }), "");
}

} // namespace

} // namespace triangle_test
