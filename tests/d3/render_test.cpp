// The 3D renderer on small objects with exact pixels: rounding of projected
// points, perspective and depth limit, culling, drawing order with
// translucent primitives, sprites, quadrangle splits, errors, and the
// light-texture cache with its lock.
#include <atomic>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "tests/common/quiet_exceptions.h"
#include "tests/d3/d3_test_util.h"

namespace render_test {

namespace kovo = kovo_library::kovo;

namespace {

using namespace d3_test;
using kovo_library::KovoArgumentException;
using kovo_library::KovoException;

// The call's parameters, defaults as the settings commands set them.
struct Render {
  float x0 = 0, y0 = 0, z0 = 0;
  unsigned int type = 0;
  bool double_sided = false, zbuffer = false;
  float focale = 0;
  float light[3] = { 0, 0, -500000000.0f };
  float specl = 0.15f, specs = 0.8f, opacity = 1;
};

// A colour of S values.
Kovo<float> colour(std::vector<float> c) {
  Kovo<float> res(1, 1, 1, (unsigned int)c.size());
  for (unsigned int k = 0; k < c.size(); ++k) res[k] = c[k];
  return res;
}
Kovo<float> scalar(float v) { return Kovo<float>(1, 1, 1, 1, v); }

struct Object {
  std::vector<float> xyz;
  std::vector<std::vector<unsigned int>> primitives;
  KovoList<float> colors, opacities;
  void add(std::vector<unsigned int> p, const Kovo<float> &c) {
    primitives.push_back(std::move(p));
    colors.insert(c);
  }
};

template<typename tc>
Kovo<float> &render(Kovo<float> &img, const Object &o, const KovoList<tc> &colors, const Render &r) {
  Kovo<float> zbuffer;
  if (r.zbuffer) zbuffer.assign(img.width, img.height, 1, 1, 0.0f);
  KovoList<unsigned int> primitives;
  for (const auto &p : o.primitives) primitives.insert(uints(p));
  return img.draw_object3d(zbuffer, r.x0, r.y0, r.z0, vertex_image(o.xyz), primitives, colors, o.opacities, r.type,
                           r.double_sided, r.focale, r.light[0], r.light[1], r.light[2], r.specl, r.specs,
                           r.opacity);
}
Kovo<float> &render(Kovo<float> &img, const Object &o, const Render &r) { return render(img, o, o.colors, r); }

// Positions of the values that are not 0, as "x,y" texts.
std::vector<std::string> lit(const Kovo<float> &img) {
  std::vector<std::string> res;
  for (unsigned int y = 0; y < img.height; ++y)
    for (unsigned int x = 0; x < img.width; ++x)
      if (img(x, y) != 0) res.push_back(std::to_string(x) + "," + std::to_string(y));
  return res;
}
unsigned int lit_count(const Kovo<float> &img) { return (unsigned int)lit(img).size(); }

TEST(Render3d, DotModeRoundsByTruncation) {
  // X + 0.5 truncated toward zero: -0.7 and -1.2 give column 0, -1.6 gives
  // -1 (outside), 2.5 gives 3.
  const struct { float x; int column; } rows[] = {
    { -0.7f, 0 }, { -1.2f, 0 }, { -1.6f, -1 }, { 0.49f, 0 }, { 1.5f, 2 }, { 2.5f, 3 }, { 3.6f, -1 },
  };
  for (const auto &row : rows) {
    SCOPED_TRACE(row.x);
    Object o;
    o.xyz = { row.x, 0, 0 };
    o.add({ 0 }, scalar(9));
    Kovo<float> img(4, 1, 1, 1, 0.0f);
    render(img, o, Render());
    if (row.column < 0) EXPECT_EQ(lit_count(img), 0U);
    else EXPECT_EQ(lit(img), std::vector<std::string>{ std::to_string(row.column) + ",0" });
  }
}

TEST(Render3d, PerspectiveAndDepthLimit) {
  // X = x0 + x * |f| / (z + z0 + |f|); a vertex at z + z0 <= 1.5 - |f| is
  // not drawn.
  const struct { float x, z, z0, focale; int column; } rows[] = {
    { 20, 100, 0, 100, 12 },     // 2 + 20 * 100 / 200
    { 20, 100, 0, -100, 12 },    // a negative focale projects the same
    { 20, 50, 50, 100, 12 },     // z0 counts as depth
    { 3, 0, 0, 0, 5 },           // parallel: x + x0
    { 0, -98.5f, 0, 100, -1 },   // on the limit
    { 0.1f, -98, 0, 100, 7 },    // 2 + 0.1 * 100 / 2
    { 0, -1000, 0, 0, 2 },       // parallel: no limit
  };
  for (const auto &row : rows) {
    SCOPED_TRACE(row.z);
    Object o;
    o.xyz = { row.x, 0, row.z };
    o.add({ 0 }, scalar(9));
    Kovo<float> img(16, 1, 1, 1, 0.0f);
    Render r;
    r.x0 = 2;
    r.z0 = row.z0;
    r.focale = row.focale;
    render(img, o, r);
    if (row.column < 0) EXPECT_EQ(lit_count(img), 0U);
    else EXPECT_EQ(lit(img), std::vector<std::string>{ std::to_string(row.column) + ",0" });
  }
  // A segment with one vertex beyond the limit is not drawn at all.
  Object o;
  o.xyz = { 0, 0, 0, 5, 0, -99 };
  o.add({ 0, 1 }, scalar(9));
  Kovo<float> img(16, 1, 1, 1, 0.0f);
  Render r;
  r.type = 1;
  r.focale = 100;
  EXPECT_EQ(lit_count(render(img, o, r)), 0U);
}

TEST(Render3d, CullingByWindingUnlessDoubleSided) {
  // Projected cross product (x1-x0)(y2-y0) - (y1-y0)(x2-x0): >= 0 culls.
  const struct { std::vector<float> xyz; bool double_sided, drawn; } rows[] = {
    { { 1, 1, 0, 6, 1, 0, 1, 6, 0 }, false, false },  // +25
    { { 1, 1, 0, 1, 6, 0, 6, 1, 0 }, false, true },   // -25
    { { 1, 1, 0, 6, 1, 0, 1, 6, 0 }, true, true },
    { { 1, 1, 0, 3, 3, 0, 5, 5, 0 }, false, false },  // degenerate
  };
  for (const unsigned int type : { 2U, 4U }) {
    for (const auto &row : rows) {
      Object o;
      o.xyz = row.xyz;
      o.add({ 0, 1, 2 }, scalar(9));
      // A quadrangle is culled on its first three vertices.
      Object q = o;
      q.xyz.insert(q.xyz.end(), { 6, 6, 0 });
      q.primitives[0] = { 0, 1, 3, 2 };
      for (const Object *obj : { &o, &q }) {
        Kovo<float> img(8, 8, 1, 1, 0.0f);
        Render r;
        r.type = type;
        r.double_sided = row.double_sided;
        render(img, *obj, r);
        if (obj == &q && row.xyz[4] == 3) continue;  // no degenerate quadrangle case
        EXPECT_EQ(lit_count(img) > 0, row.drawn) << type << " " << obj->primitives[0].size();
      }
    }
  }
}

// Two points on one pixel: the nearer (z 1) and the farther (z 5), colours
// and opacities given.
Object two_points(float near_colour, float near_opacity, float far_colour, float far_opacity) {
  Object o;
  o.xyz = { 1, 0, 1, 1, 0, 5 };
  o.add({ 0 }, scalar(near_colour));
  o.add({ 1 }, scalar(far_colour));
  o.opacities.insert(scalar(near_opacity));
  o.opacities.insert(scalar(far_opacity));
  return o;
}

TEST(Render3d, DrawingOrder) {
  // Points ignore the z-buffer, so the last drawn wins or blends.
  const struct { const char *what; Object o; bool zbuffer; float expected; } rows[] = {
    // Near-first with a z-buffer: the far opaque point is drawn last.
    { "opaque near-first", two_points(10, 1, 20, 1), true, 20 },
    { "opaque painter", two_points(10, 1, 20, 1), false, 10 },
    // A translucent primitive comes after every opaque one.
    { "translucent far after opaque", two_points(10, 1, 100, 0.5f), true, 55 },
    { "translucent far, painter", two_points(10, 1, 100, 0.5f), false, 10 },
    // Among translucent primitives the farthest comes first.
    { "two translucent", two_points(100, 0.5f, 20, 0.5f), true, 55 },
  };
  for (const auto &row : rows) {
    SCOPED_TRACE(row.what);
    Kovo<float> img(3, 1, 1, 1, 0.0f);
    Render r;
    r.zbuffer = row.zbuffer;
    render(img, row.o, r);
    EXPECT_FLOAT_EQ(img(1, 0), row.expected);
  }
  // One sphere (even invisible) or one sprite point turns the whole object
  // to the farthest-first order.
  for (const char *extra : { "sphere", "sprite", "masked point" }) {
    SCOPED_TRACE(extra);
    Object o = two_points(10, 1, 20, 1);
    const std::string e = extra;
    o.xyz.insert(o.xyz.end(), { 1000, 1000, 1, 1001, 1000, 1 });
    if (e == "sphere") o.add({ 2, 3, 0, 0, 0 }, scalar(1));
    else if (e == "sprite") o.add({ 2 }, Kovo<float>(2, 2, 1, 1, 1.0f));
    else {
      o.add({ 2 }, scalar(1));
      o.opacities.insert(Kovo<float>(2, 2, 1, 1, 1.0f));
    }
    Kovo<float> img(3, 1, 1, 1, 0.0f);
    Render r;
    r.zbuffer = true;
    EXPECT_FLOAT_EQ(render(img, o, r)(1, 0), 10);
  }
}

TEST(Render3d, TranslucentKeysWithPositiveDepthOffset) {
  // With z0 > 0 a translucent key 2 zmax - key can sort before opaque ones:
  // the translucent square (z 0, key 10 -> 0) then comes before the opaque
  // one (z 5, key 15) and hides it through the z-buffer.
  Object o;
  o.xyz = { 0, 0, 0, 0, 3, 0, 3, 3, 0, 3, 0, 0, 0, 0, 5, 0, 3, 5, 3, 3, 5, 3, 0, 5 };
  o.add({ 0, 1, 2, 3 }, scalar(100));
  o.add({ 4, 5, 6, 7 }, scalar(40));
  o.opacities.insert(scalar(0.5f));
  o.opacities.insert(scalar(1));
  Render r;
  r.type = 2;
  r.z0 = 10;
  r.zbuffer = true;
  // (2,1): off the diagonal that both triangles of a square draw.
  Kovo<float> img(4, 4, 1, 1, 0.0f);
  EXPECT_FLOAT_EQ(render(img, o, r)(2, 1), 50);
  // Without z-buffer, farthest first: the opaque square, then the blend.
  r.zbuffer = false;
  img.fill(0);
  EXPECT_FLOAT_EQ(render(img, o, r)(2, 1), 70);
}

TEST(Render3d, Sprites) {
  // A 4 x 2 sprite at a point of (10,10,700) shifted by (10,10): with
  // focale 700 it shrinks by 700/1400 to 2 x 1 at (15,15) - (1,0); with
  // focale -700 it keeps its size at (15,15) - (2,1).
  Object o;
  o.xyz = { 10, 10, 700 };
  o.add({ 0 }, Kovo<float>(4, 2, 1, 1, 7.0f));
  Render r;
  r.x0 = r.y0 = 10;
  r.focale = 700;
  Kovo<float> img(32, 32, 1, 1, 0.0f);
  EXPECT_EQ(lit(render(img, o, r)), (std::vector<std::string>{ "14,15", "15,15" }));
  r.focale = -700;
  img.fill(0);
  EXPECT_EQ(lit(render(img, o, r)),
            (std::vector<std::string>{ "13,14", "14,14", "15,14", "16,14", "13,15", "14,15", "15,15", "16,15" }));
  // Larger than 1.5 times the image: nothing.
  Object big;
  big.xyz = { 100, 100, 0 };
  big.add({ 0 }, Kovo<float>(400, 400, 1, 1, 7.0f));
  Kovo<float> small(200, 200, 1, 1, 0.0f);
  EXPECT_EQ(lit_count(render(small, big, Render())), 0U);
  big.colors[0].assign(300, 300, 1, 1, 7.0f);
  EXPECT_EQ(lit_count(render(small, big, Render())), 200U * 200U);
}

TEST(Render3d, MaskedSprite) {
  // An opacity mask makes a point a masked sprite of the mask's size, even
  // with a plain colour, blended by mask x global opacity.
  Object o;
  o.xyz = { 4, 4, 0 };
  o.add({ 0 }, scalar(10));
  o.opacities.insert(Kovo<float>(5, 5, 1, 1, 0.5f));
  Render r;
  r.opacity = 0.5f;
  Kovo<float> img(10, 10, 1, 1, 0.0f);
  render(img, o, r);
  EXPECT_EQ(lit_count(img), 25U);
  EXPECT_FLOAT_EQ(img(2, 2), 2.5f);
  EXPECT_FLOAT_EQ(img(6, 6), 2.5f);
  EXPECT_EQ(img(7, 7), 0);
  // A triangle with a mask is drawn fully opaque.
  Object t;
  t.xyz = { 0, 0, 0, 0, 9, 0, 9, 0, 0 };
  t.add({ 0, 1, 2 }, scalar(10));
  t.opacities.insert(Kovo<float>(5, 5, 1, 1, 0.5f));
  img.fill(0);
  r.type = 2;
  EXPECT_FLOAT_EQ(render(img, t, r)(1, 1), 10);
}

TEST(Render3d, DefaultAndResizedColours) {
  // No colour entry: 200 on every channel; one value on three channels:
  // resized with interpolation 0, the other channels 0.
  Object o;
  o.xyz = { 0, 0, 0, 1, 0, 0 };
  o.primitives = { { 0 }, { 1 } };
  o.colors.insert(scalar(9));
  o.colors.insert(Kovo<float>());
  Kovo<float> img(2, 1, 1, 3, 0.0f);
  render(img, o, Render());
  EXPECT_EQ(values(img), (std::vector<float>{ 9, 200, 0, 200, 0, 200 }));
}

// A square of side 8 in the plane z = 0, seen from the front.
Object square(const Kovo<float> &c) {
  Object o;
  o.xyz = { 1, 1, 0, 1, 9, 0, 9, 9, 0, 9, 1, 0 };
  o.add({ 0, 1, 2, 3 }, c);
  return o;
}

TEST(Render3d, GouraudQuadrangleSplitsAroundItsCentre) {
  // Light close to the square: vertex brightness = cos of the angle between
  // the light direction and the normal (specular lightness 0: no highlight).
  Object o = square(scalar(100));
  o.xyz[0] = 0;  // the corners (0,1) (1,9) (9,9) (9,1): centre (19/4, 20/4) = (4, 5)
  Render r;
  r.type = 4;
  r.specl = 0;
  r.light[0] = 2;
  r.light[1] = 3;
  r.light[2] = -4;
  Kovo<float> img(12, 12, 1, 1, 0.0f);
  render(img, o, r);
  // Each vertex normal is the face normal (0,0,-64) / (64 + 1e-5); D is
  // vertex - light.
  std::vector<float> b(4);
  int X[4], Y[4];
  for (int k = 0; k < 4; ++k) {
    const double dx = o.xyz[3 * k] - 2, dy = o.xyz[3 * k + 1] - 3, dz = 4, n = 64 / (64 + 1e-5);
    const double len = std::sqrt(dx * dx + dy * dy + dz * dz);
    b[k] = (float)(dz * n / ((len + 1e-5) * (n + 1e-5)));
    X[k] = (int)o.xyz[3 * k];
    Y[k] = (int)o.xyz[3 * k + 1];
  }
  const float bc = (b[0] + b[1] + b[2] + b[3]) / 4;
  Kovo<float> expected(12, 12, 1, 1, 0.0f);
  const float c = 100;
  for (int k = 0; k < 4; ++k)
    expected.draw_triangle(X[k], Y[k], X[(k + 1) % 4], Y[(k + 1) % 4], 4, 5, &c, b[k], b[(k + 1) % 4], bc, 1.0f);
  // Not the two-triangle split.
  Kovo<float> two(12, 12, 1, 1, 0.0f);
  two.draw_triangle(X[0], Y[0], X[1], Y[1], X[2], Y[2], &c, b[0], b[1], b[2], 1.0f);
  two.draw_triangle(X[0], Y[0], X[2], Y[2], X[3], Y[3], &c, b[0], b[2], b[3], 1.0f);
  double err = 0, err_two = 0;
  for (std::size_t k = 0; k < img.size(); ++k) {
    err = std::max(err, (double)std::fabs(img[k] - expected[k]));
    err_two = std::max(err_two, (double)std::fabs(img[k] - two[k]));
  }
  EXPECT_LT(err, 1e-3);
  EXPECT_GT(err_two, 0.1);
}

TEST(Render3d, TexturedQuadrangleIsNeverSplitAroundItsCentre) {
  Kovo<float> texture(4, 4, 1, 1);
  for (unsigned int k = 0; k < 16; ++k) texture[k] = (float)(10 + k * 10);
  Object o;
  o.xyz = { 0, 1, 0, 1, 9, 0, 9, 9, 0, 9, 1, 0 };
  o.add({ 0, 1, 2, 3, 0, 0, 0, 3, 3, 3, 3, 0 }, texture);
  Render r;
  r.type = 4;
  r.specl = 0;
  r.light[2] = -1000;
  Kovo<float> img(12, 12, 1, 1, 0.0f);
  render(img, o, r);
  // The brightness is the same at all four corners here: 1000 / |D|.
  std::vector<float> b(4);
  for (int k = 0; k < 4; ++k) {
    const double dx = o.xyz[3 * k], dy = o.xyz[3 * k + 1], n = 64 / (64 + 1e-5);
    const double len = std::sqrt(dx * dx + dy * dy + 1e6);
    b[k] = (float)(1000 * n / ((len + 1e-5) * (n + 1e-5)));
  }
  // Parallel projection: every depth is 100000.
  Kovo<float> expected(12, 12, 1, 1, 0.0f);
  const float z = 100000;
  expected.draw_triangle(0, 1, z, 1, 9, z, 9, 9, z, texture, 0, 0, 0, 3, 3, 3, b[0], b[1], b[2], 1.0f);
  expected.draw_triangle(0, 1, z, 9, 9, z, 9, 1, z, texture, 0, 0, 3, 3, 3, 0, b[0], b[2], b[3], 1.0f);
  for (std::size_t k = 0; k < img.size(); ++k) ASSERT_NEAR(img[k], expected[k], 1e-3) << k;
}

TEST(Render3d, Errors) {
  const auto message = [](const Object &o, unsigned int type) {
    Kovo<float> img(8, 8, 1, 1, 0.0f);
    Render r;
    r.type = type;
    try {
      render(img, o, r);
    } catch (KovoArgumentException &e) {
      EXPECT_EQ(lit_count(img), 0U);
      const std::string m = e.what();
      return m.substr(m.find("::") + 2);
    }
    return std::string("no error");
  };
  Object size7 = square(scalar(1));
  size7.add({ 0, 1, 2, 3, 0, 1, 2 }, scalar(1));
  EXPECT_EQ(message(size7, 2),
            "draw_object3d(): Invalid primitive[1] with size 7 (should have size 1,2,3,4,5,6,9 or 12).");
  Object index = square(scalar(1));
  index.primitives[0][2] = 4;
  EXPECT_EQ(message(index, 2), "draw_object3d(): Invalid specified 3D object (4,1) (3D object (4,1) refers to "
                               "invalid vertex indices (0,1,4,3) in quadrangle primitive [0]).");
  Object colours = square(scalar(1));
  colours.colors.insert(scalar(1));
  colours.colors.insert(scalar(1));
  EXPECT_EQ(message(colours, 2), "draw_object3d(): Invalid specified 3D object (4,1) (3D object (4,1) defines 3 "
                                 "colors).");
  for (const unsigned int type : { 0U, 2U, 5U }) {
    Object textured;
    textured.xyz = { 0, 0, 0, 0, 5, 0, 5, 0, 0, 5, 5, 0 };
    textured.primitives = { { 0, 1, 2, 0, 0, 1, 1, 2, 2 } };
    EXPECT_EQ(message(textured, type), "draw_object3d(): Undefined texture for triangle primitive [0].");
    textured.primitives = { { 0, 1, 0, 0, 1, 1 } };
    EXPECT_EQ(message(textured, type), "draw_object3d(): Undefined texture for line primitive [0].");
    textured.primitives = { { 0, 1, 3, 2, 0, 0, 1, 1, 2, 2, 3, 3 } };
    textured.colors.insert(Kovo<float>());
    EXPECT_EQ(message(textured, type), "draw_object3d(): Undefined texture for quadrangle primitive [0].");
  }
}

TEST(Render3d, LightTextureCacheAndLock) {
  Object o = square(colour({ 100, 100, 100 }));
  Render r;
  r.type = 5;
  r.zbuffer = true;
  r.light[0] = 12345;  // a light no other test uses
  KovoList<unsigned char> colors;
  colors.insert(Kovo<unsigned char>(1, 1, 1, 3, (unsigned char)100));
  Kovo<float> img(12, 12, 1, 3, 0.0f);
  const unsigned long before = kovo::d3::light_texture_builds();
  render(img, o, colors, r);
  EXPECT_EQ(kovo::d3::light_texture_builds(), before + 1);
  // Another z0 or specular lightness reuses it; another shininess does not.
  r.z0 = 5;
  r.specl = 0.3f;
  render(img, o, colors, r);
  EXPECT_EQ(kovo::d3::light_texture_builds(), before + 1);
  r.specs = 0.5f;
  render(img, o, colors, r);
  EXPECT_EQ(kovo::d3::light_texture_builds(), before + 2);
  // A given light texture is built once for its buffer and samples.
  colors.insert(Kovo<unsigned char>(16, 16, 1, 3, (unsigned char)255));
  render(img, o, colors, r);
  render(img, o, colors, r);
  EXPECT_EQ(kovo::d3::light_texture_builds(), before + 3);
  colors[1](15, 15, 0, 0) = 3;  // not one of the 8 samples: reused
  render(img, o, colors, r);
  EXPECT_EQ(kovo::d3::light_texture_builds(), before + 3);
  colors[1](1, 1, 0, 1) = 3;  // sample 1: rebuilt
  render(img, o, colors, r);
  EXPECT_EQ(kovo::d3::light_texture_builds(), before + 4);

  // A phong render that throws (wrong z-buffer size) releases the lock: a
  // phong render in another thread then completes.
  KovoList<unsigned int> primitives;
  primitives.insert(uints({ 0, 1, 2, 3 }));
  Kovo<float> wrong(3, 3, 1, 1, 0.0f);
  EXPECT_THROW(img.draw_object3d(wrong, 0, 0, 0, vertex_image(o.xyz), primitives, colors, KovoList<float>(), 5,
                                 false, 700, 0, 0, -1000, 0.15f, 0.8f, 1),
               KovoArgumentException);
  std::atomic<bool> free(false), done(false);
  std::thread other([&] {
    free = kovo::Mutex_attr().trylock(10);
    if (!free) return;
    kovo::Mutex_attr().unlock(10);
    Kovo<float> target(12, 12, 1, 3, 0.0f);
    render(target, o, colors, r);
    done = lit_count(target) > 0;
  });
  other.join();
  EXPECT_TRUE(free);
  EXPECT_TRUE(done);
}

TEST(Render3d, EmptyAndInvisibleObjectsDrawNothing) {
  Kovo<float> img(8, 8, 1, 1, 0.0f);
  Object none;
  none.xyz = { 1, 1, 0 };
  EXPECT_EQ(lit_count(render(img, none, Render())), 0U);
  // Behind the eye, or wholly outside: nothing, and the lock is free after.
  Object far = square(scalar(5));
  for (float &v : far.xyz) v += 1000;
  Render r;
  r.type = 5;
  r.zbuffer = true;
  EXPECT_EQ(lit_count(render(img, far, r)), 0U);
  EXPECT_EQ(lit_count(render(img, far, r)), 0U);
  // Coordinates that are not finite are skipped.
  Object nan = square(scalar(5));
  nan.xyz[0] = NAN;
  nan.xyz[5] = INFINITY;
  r.type = 2;
  r.double_sided = true;
  EXPECT_EQ(lit_count(render(img, nan, r)), 0U);
}

} // namespace

namespace {

// ---- Golden images ----

// A cube of side 16 turned by 30 degrees around y and 20 around x, its
// faces wound outwards in six colours; and a textured quadrangle leaning
// back, with an 8 x 8 checker texture of two colours.
Object cube() {
  Object o;
  const double ay = 0.5235987755982988, ax = 0.3490658503988659;
  for (int k = 0; k < 8; ++k) {
    const double x = k & 1 ? 8 : -8, y = k & 2 ? 8 : -8, z = k & 4 ? 8 : -8;
    const double x1 = x * std::cos(ay) + z * std::sin(ay), z1 = -x * std::sin(ay) + z * std::cos(ay);
    const double y2 = y * std::cos(ax) - z1 * std::sin(ax), z2 = y * std::sin(ax) + z1 * std::cos(ax);
    o.xyz.insert(o.xyz.end(), { (float)x1, (float)y2, (float)z2 });
  }
  // Faces by their corners, in order around; the outward normal (axis,
  // sign) decides the winding.
  const unsigned int faces[6][4] = { { 0, 2, 3, 1 }, { 4, 5, 7, 6 }, { 0, 1, 5, 4 },
                                     { 2, 6, 7, 3 }, { 0, 4, 6, 2 }, { 1, 3, 7, 5 } };
  const float colours[6][3] = { { 250, 40, 40 }, { 40, 250, 40 }, { 40, 40, 250 },
                                { 250, 250, 40 }, { 40, 250, 250 }, { 250, 40, 250 } };
  const double centre_sign[6][3] = { { 0, 0, -1 }, { 0, 0, 1 }, { 0, -1, 0 }, { 0, 1, 0 }, { -1, 0, 0 }, { 1, 0, 0 } };
  for (int f = 0; f < 6; ++f) {
    // Unturned corners: winding checked against the outward normal.
    const auto corner = [](unsigned int k, int c) { return (double)(((k >> c) & 1) ? 1 : -1); };
    const unsigned int *v = faces[f];
    double e1[3], e2[3];
    for (int c = 0; c < 3; ++c) {
      e1[c] = corner(v[1], c) - corner(v[0], c);
      e2[c] = corner(v[2], c) - corner(v[0], c);
    }
    const double m[3] = { e1[1] * e2[2] - e1[2] * e2[1], e1[2] * e2[0] - e1[0] * e2[2], e1[0] * e2[1] - e1[1] * e2[0] };
    const bool outward = m[0] * centre_sign[f][0] + m[1] * centre_sign[f][1] + m[2] * centre_sign[f][2] > 0;
    o.add(outward ? std::vector<unsigned int>{ v[0], v[1], v[2], v[3] }
                  : std::vector<unsigned int>{ v[0], v[3], v[2], v[1] },
          colour({ colours[f][0], colours[f][1], colours[f][2] }));
  }
  return o;
}

Object textured_quad() {
  Object o;
  o.xyz = { -10, -10, 5, -10, 10, -5, 10, 10, -5, 10, -10, 5 };
  Kovo<float> texture(8, 8, 1, 3);
  for (unsigned int y = 0; y < 8; ++y)
    for (unsigned int x = 0; x < 8; ++x) {
      const bool odd = ((x / 2) + (y / 2)) & 1;
      texture(x, y, 0, 0) = odd ? 230.0f : 30.0f;
      texture(x, y, 0, 1) = odd ? 120.0f : 200.0f;
      texture(x, y, 0, 2) = 60;
    }
  o.add({ 0, 1, 2, 3, 0, 0, 0, 7, 7, 7, 7, 0 }, texture);
  return o;
}

// FNV-1a over the values rounded to integers.
std::uint64_t fingerprint(const Kovo<float> &img) {
  std::uint64_t h = 1469598103934665603ULL;
  for (std::size_t k = 0; k < img.size(); ++k) {
    const long v = std::lround(img[k]);
    for (int b = 0; b < 4; ++b) {
      h ^= (std::uint64_t)((v >> (8 * b)) & 0xFF);
      h *= 1099511628211ULL;
    }
  }
  return h;
}

// Byte lists of the colours, for the 8-bit instantiation.
KovoList<unsigned char> bytes(const KovoList<float> &colors) {
  KovoList<unsigned char> res;
  for (const Kovo<float> &c : colors) res.insert(Kovo<unsigned char>(c));
  return res;
}

TEST(Render3d, GoldenImages) {
  // Reviewed once as images, then frozen: types 0 to 5 of the cube and the
  // textured quadrangle, with and without z-buffer.
  const std::uint64_t expected[2][2][6] = {
    {
      { 0xa1a0e637a504afb9ULL, 0xb61911f03ce5ab2bULL, 0xc2e8e3698128c839ULL,
        0xb45d399be933f2c8ULL, 0xbaa8e2017b4c9669ULL, 0x77ef675b99d7196dULL },
      { 0xe5755a0770f575b9ULL, 0xec264e115d84eeabULL, 0xd36eeb660b94d4ebULL,
        0x59b8b2e4bfd613a6ULL, 0xdc1a8f7f050401e9ULL, 0x1e51e58236226312ULL },
    },
    {
      { 0x727c756f598f3cc3ULL, 0x80364d35a468f83ULL, 0xe41abd2e865c604bULL,
        0xd8fda145dabb1e02ULL, 0x90c481c9ea5b5a85ULL, 0x10246e7b7c4396e8ULL },
      { 0x727c756f598f3cc3ULL, 0x80364d35a468f83ULL, 0xe41abd2e865c604bULL,
        0xd8fda145dabb1e02ULL, 0x90c481c9ea5b5a85ULL, 0x10246e7b7c4396e8ULL },
    },
  };
  // With VAMO_RENDER_GOLDEN_DIR set, the 24 images are also written there
  // side by side, 4 times enlarged, for review.
  const char *const dump = std::getenv("VAMO_RENDER_GOLDEN_DIR");
  Kovo<float> montage(6 * 132, 4 * 132, 1, 3, 80.0f);
  const Object objects[2] = { cube(), textured_quad() };
  for (int which = 0; which < 2; ++which)
    for (int zbuffer = 0; zbuffer < 2; ++zbuffer)
      for (unsigned int type = 0; type <= 5; ++type) {
        SCOPED_TRACE(std::to_string(which) + "/" + std::to_string(zbuffer) + "/" + std::to_string(type));
        Render r;
        r.x0 = r.y0 = 16;
        r.focale = 100;
        r.type = type;
        r.zbuffer = zbuffer != 0;
        r.light[0] = -100;
        r.light[1] = -60;
        r.light[2] = -200;
        Kovo<float> img(32, 32, 1, 3, 0.0f);
        if (type <= 2) render(img, objects[which], r);
        else render(img, objects[which], bytes(objects[which].colors), r);
        if (dump) {
          Kovo<float> shown = img.get_resize(128, 128, 1, 3, 1, kovo::boundary::dirichlet, 0, 0, 0, 0);
          shown.cut(0, 255);
          montage.draw_image((int)type * 132, (which * 2 + zbuffer) * 132, 0, 0, shown, 1.0f);
        }
        EXPECT_EQ(fingerprint(img), expected[which][zbuffer][type]) << "0x" << std::hex << fingerprint(img);
      }
  if (dump) montage.save_png((std::string(dump) + "/render_golden.png").c_str());
}

} // namespace

} // namespace render_test
