// Conversions between a Kovo3d and the list form, merging objects in list
// form, and the operations and check of the list form.
#include <functional>
#include <string>

#include "tests/d3/d3_test_util.h"

namespace object3d_convert_test {

using namespace d3_test;
using kovo_library::KovoException;
using kovo_library::KovoInstanceException;

namespace {

// Returns the text of the exception, or an empty string when f throws nothing. Searching the empty
// string for a message finds nothing, so the callers also fail when the expected exception does
// not come.
std::string error_of(const std::function<void()> &f) {
  try {
    f();
  } catch (KovoException &e) {
    return e.what();
  }
  return "";
}

TEST(Kovo3dConvert, SharedChainsComeBackReferringToTheFirst) {
  // Three points; colour 0 a 1 x 1 texture of 2 channels, colour 1 shared
  // with 0, colour 2 shared with 1; opacities 0.5, shared with 0, plain.
  const Kovo<float> original =
    kovo3d(1, 3, { 7, 8, 9, 1, 0, 1, 0, 1, 0, -128, 1, 1, 2, 5, 6, -128, 0, 0, 0, -128, 1, 0, 0, 0.5f, -128, 0, 0, 0,
                   0.25f });
  // The conversion rewrites its instance in place, from the packed object to the vertices alone,
  // so it works on a copy.
  Kovo<float> img(original);
  KovoList<unsigned int> primitives;
  KovoList<float> colors, opacities;
  img.Kovo3dtoobject3d(primitives, colors, opacities);
  ASSERT_EQ(img.width, 1U);
  ASSERT_EQ(img.height, 3U);
  EXPECT_EQ(values(img), (std::vector<float>{ 7, 8, 9 }));
  ASSERT_EQ(primitives.size, 3U);
  EXPECT_EQ(primitives[2].height, 1U);
  ASSERT_EQ(colors.size, 3U);
  EXPECT_EQ(colors[0].spectrum, 2U);
  // Equal data pointers show that a shared colour is a view of the first one's values and not a
  // copy. Colour 2 names colour 1, which itself names 0, and the chain is followed to the end.
  EXPECT_EQ(colors[1].data, colors[0].data);
  EXPECT_EQ(colors[2].data, colors[0].data);
  EXPECT_EQ(opacities[1].data, opacities[0].data);
  EXPECT_EQ(opacities[2][0], 0.25f);
  img.object3dtoKovo3d(primitives, colors, Kovo<float>());
  // Both shared colours are now written as -128, 0, 0, 0, a reference to primitive 0, although
  // colour 2 named primitive 1 before. The opacities come out as plain 1s because an empty image
  // was passed for them.
  EXPECT_EQ(values(img), values(kovo3d(1, 3, { 7, 8, 9, 1, 0, 1, 0, 1, 0, -128, 1, 1, 2, 5, 6, -128, 0, 0, 0, -128,
                                               0, 0, 0, 1, 1, 1 })));
}

TEST(Kovo3dConvert, EmptyObjectBothWays) {
  Kovo<float> img = kovo3d(0, 0, {});
  KovoList<unsigned int> primitives;
  KovoList<float> colors, opacities;
  img.Kovo3dtoobject3d(primitives, colors, opacities);
  EXPECT_TRUE(img.is_empty());
  // The sizes are unsigned, so a sum of 0 means that all three lists are empty.
  EXPECT_EQ(primitives.size + colors.size + opacities.size, 0U);
  img.object3dtoKovo3d(primitives);
  EXPECT_EQ(values(img), values(kovo3d(0, 0, {})));
}

TEST(Kovo3dConvert, ColourAndOpacityForms) {
  // Five points. Colours: width-3 plain colour, one value (a 1 x 1 texture),
  // an empty image (the empty-texture form), none for the last two, plus
  // the light texture; opacities: two values.
  Kovo<float> vertices = vertex_image({ 0, 0, 0 });
  KovoList<unsigned int> primitives;
  // The five primitives outnumber the three colours and the two opacities, which brings the
  // defaults for the rest into play.
  for (int k = 0; k < 5; ++k) primitives.insert(uints({ 0 }));
  KovoList<float> colors;
  Kovo<float> wide(3, 1, 1, 1);
  wide[0] = 1, wide[1] = 2, wide[2] = 3;
  colors.insert(wide);
  colors.insert(column({ 9 }));
  colors.insert(Kovo<float>());
  const Kovo<float> opacities = column({ 0.5f, 0.25f });
  vertices.object3dtoKovo3d(primitives, colors, opacities);
  // After the vertex and five points come the colours: 1, 2, 3 as they are, then a 1 x 1 x 1
  // texture holding 9, then -128, 0, 1, 1 for the empty image. That header differs from -128, 0,
  // 0, 0, which would refer to primitive 0. The last two primitives get 200, 200, 200 each, and
  // the three missing opacities become 1.
  EXPECT_EQ(values(vertices), values(kovo3d(1, 5, { 0, 0, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0,
                                                    1, 2, 3, -128, 1, 1, 1, 9, -128, 0, 1, 1, 200, 200, 200, 200, 200,
                                                    200, 0.5f, 0.25f, 1, 1, 1 })));
  char message[1024];
  EXPECT_TRUE(vertices.validate_Kovo3d(true, message)) << message;
}

TEST(Kovo3dConvert, LightTextureDroppedAndBadObjectsRefused) {
  Kovo<float> vertices = vertex_image({ 0, 0, 0, 1, 1, 1 });
  KovoList<unsigned int> primitives;
  primitives.insert(uints({ 0, 1 }));
  KovoList<float> colors;
  colors.insert(column({ 1, 2, 3 }));
  // One colour more than there are primitives is accepted as a light texture. The packed form has
  // no place for it, so the expected values below hold only the colour 1, 2, 3.
  colors.insert(Kovo<float>(4, 4, 1, 3));
  Kovo<float> a(vertices);
  a.object3dtoKovo3d(primitives, colors, Kovo<float>());
  EXPECT_EQ(values(a), values(kovo3d(2, 1, { 0, 0, 0, 1, 1, 1, 2, 0, 1, 1, 2, 3, 1 })));
  // A third colour for a single primitive goes beyond the one extra entry allowed.
  colors.insert(Kovo<float>(1, 1, 1, 3));
  Kovo<float> b(vertices);
  EXPECT_NE(error_of([&] { b.object3dtoKovo3d(primitives, colors, Kovo<float>()); })
              .find("object3dtoKovo3d(): Invalid specified 3D object (2,1) (3D object (2,1) defines 3 colors)."),
            std::string::npos);
  Kovo<float> tall(2, 4, 1, 1);
  EXPECT_NE(error_of([&] { tall.object3dtoKovo3d(primitives); })
              .find("(3D object (2,1) has invalid vertex dimensions (2,4,1,1))."),
            std::string::npos);
  // The refused instance keeps its own dimensions, so nothing was converted before the check.
  EXPECT_EQ(tall.height, 4U);
}

TEST(Kovo3dConvert, ByteColoursTruncateAndClamp) {
  Kovo<float> img = kovo3d(1, 1, { 0, 0, 0, 1, 0, 300, 12.7f, -5, 1 });
  KovoList<unsigned int> primitives;
  KovoList<unsigned char> colors;
  KovoList<float> opacities;
  img.Kovo3dtoobject3d(primitives, colors, opacities);
  ASSERT_EQ(colors.size, 1U);
  // 300 is held at 255, 12.7 loses its fraction and -5 is held at 0; a bare cast to a byte would
  // not give these ends.
  EXPECT_EQ(colors[0][0], 255);
  EXPECT_EQ(colors[0][1], 12);
  EXPECT_EQ(colors[0][2], 0);
}

TEST(Kovo3dConvert, QuickOnlyVectorRefusedWithTheFullMessage) {
  // The header announces a texture of 5 x 5 x 5 = 125 values and a single value follows, hence the
  // 124 missing in the message.
  Kovo<float> img = kovo3d(1, 1, { 0, 0, 0, 1, 0, -128, 5, 5, 5, 1 });
  KovoList<unsigned int> primitives;
  KovoList<float> colors, opacities;
  EXPECT_NE(error_of([&] { img.Kovo3dtoobject3d(primitives, colors, opacities); })
              .find("Kovo3dtoobject3d(): image instance is not a Kovo3d (Kovo3d (1,1) has incomplete color/texture "
                    "data for primitive [0], 124 values missing)."),
            std::string::npos);
  // Six magic values, two counts and the ten values given make 18, so the refused image is still
  // whole.
  EXPECT_EQ(img.height, 18U);
}

TEST(Object3dAppend, IndicesRaisedByTheFormerWidth) {
  Kovo<float> a = vertex_image(std::vector<float>(15, 1.0f));
  KovoList<unsigned int> primitives;
  primitives.insert(uints({ 4 }));
  KovoList<unsigned int> more;
  more.insert(uints({ 0, 1, 2 }));
  more.insert(uints({ 0, 1, 7, 8, 9 }));
  more.insert(uints({ 0, 1, 2, 3, 4, 5, 6, 7, 8 }));
  a.append_object3d(primitives, vertex_image({ 0, 0, 0, 1, 1, 1, 2, 2, 2 }), more);
  EXPECT_EQ(a.width, 8U);
  ASSERT_EQ(primitives.size, 4U);
  // The five former vertices raise each vertex index by 5, and nothing else is raised. In the
  // entry of five values only the first two are vertex indices, so 7, 8, 9 stay; in the entry of
  // nine the first three are, and the texture coordinates 3 to 8 stay.
  const std::vector<unsigned int> expected[4] = { { 4 }, { 5, 6, 7 }, { 5, 6, 7, 8, 9 }, { 5, 6, 7, 3, 4, 5, 6, 7, 8 } };
  for (unsigned int k = 0; k < 4; ++k)
    EXPECT_EQ(std::vector<unsigned int>(primitives[k].data, primitives[k].data + primitives[k].size()), expected[k]);
  Kovo<float> empty;
  KovoList<unsigned int> none;
  empty.append_object3d(none, vertex_image({ 0, 0, 0, 1, 1, 1, 2, 2, 2 }), more);
  EXPECT_EQ(empty.width, 3U);
  // With no former vertices the offset is 0, so the index stays 2. It would be 7 here if the first
  // call had changed the list passed to it.
  EXPECT_EQ(none[0][2], 2U);
  Kovo<float> flat(3, 2, 1, 1);
  EXPECT_NE(error_of([&] { flat.append_object3d(primitives, vertex_image({ 0, 0, 0 }), more); })
              .find("append_object3d(): Instance is not a set of 3D vertices."),
            std::string::npos);
}

// One case of the check. Both flags are expected results: quick_valid for the call without the
// full check, full_valid for the call with it.
struct ListRow {
  const char *what;
  Kovo<float> vertices;
  KovoList<unsigned int> primitives;
  KovoList<float> colors, opacities;
  bool quick_valid, full_valid;
  std::string message;  // of the first check that fails
};

// An inner pair of empty braces makes one primitive of size 0, which is not the same as an empty
// list.
KovoList<unsigned int> prims(std::initializer_list<std::vector<unsigned int>> list) {
  KovoList<unsigned int> res;
  for (const auto &p : list) res.insert(uints(p));
  return res;
}
KovoList<float> images(std::initializer_list<Kovo<float>> list) {
  KovoList<float> res;
  for (const auto &p : list) res.insert(p);
  return res;
}

TEST(Object3dCheck, MessageTable) {
  // Two vertices allow the indices 0 and 1, so 2 is the first one out of range in the rows below.
  // The quick check looks at the vertex dimensions and the list sizes; bad indices, primitive
  // sizes, empty colours and the shape of the light texture are found only by the full one.
  const Kovo<float> two = vertex_image({ 0, 0, 0, 1, 1, 1 }), grey = column({ 200, 200, 200 });
  Kovo<float> two_channels(4, 3, 1, 2);
  const std::vector<ListRow> rows = {
    { "empty object", Kovo<float>(), {}, {}, {}, true, true, "" },
    { "empty vertices, one opacity", Kovo<float>(), {}, {}, images({ column({ 1 }) }), false, false,
      "3D object (0,0) defines no vertices but 0 primitives, 0 colors and 1 opacities" },
    { "two channels", two_channels, {}, {}, {}, false, false, "3D object (4,0) has invalid vertex dimensions (4,3,1,2)" },
    { "light texture", two, prims({ { 0 } }), images({ grey, Kovo<float>(8, 8, 1, 3) }), {}, true, true, "" },
    { "volumetric light texture", two, prims({ { 0 } }), images({ grey, Kovo<float>(8, 8, 2, 3) }), {}, true, false,
      "3D object (2,1) defines an invalid light texture (8,8,2,3)" },
    { "two colours too many", two, prims({ { 0 } }), images({ grey, grey, grey }), {}, false, false,
      "3D object (2,1) defines 3 colors" },
    { "opacities too many", two, prims({ { 0 } }), {}, images({ column({ 1 }), column({ 1 }) }), false, false,
      "3D object (2,1) defines 2 opacities" },
    { "triangle on N", two, prims({ { 0, 1, 2 } }), {}, {}, true, false,
      "3D object (2,1) refers to invalid vertex indices (0,1,2) in triangle primitive [0]" },
    { "point", two, prims({ { 0 }, { 3 } }), {}, {}, true, false,
      "3D object (2,2) refers to invalid vertex index 3 in point primitive [1]" },
    { "textured segment", two, prims({ { 0, 5, 0, 0, 0, 0 } }), {}, {}, true, false,
      "3D object (2,1) refers to invalid vertex indices (0,5) in segment primitive [0]" },
    { "textured quadrangle", two, prims({ { 0, 1, 1, 9, 0, 0, 0, 0, 0, 0, 0, 0 } }), {}, {}, true, false,
      "3D object (2,1) refers to invalid vertex indices (0,1,1,9) in quadrangle primitive [0]" },
    { "sphere", two, prims({ { 2, 1, 0, 0, 0 } }), {}, {}, true, false,
      "3D object (2,1) refers to invalid vertex indices (2,1) in sphere primitive [0]" },
    { "size 7", two, prims({ { 0, 0, 0, 0, 0, 0, 0 } }), {}, {}, true, false,
      "3D object (2,1) defines an invalid primitive [0] of size 7" },
    { "empty primitive", two, prims({ {} }), {}, {}, true, false,
      "3D object (2,1) defines an invalid primitive [0] of size 0" },
    { "empty colour", two, prims({ { 0 } }), images({ Kovo<float>() }), {}, true, false,
      "3D object (2,1) defines no color for primitive [0]" },
    { "texture coordinates outside", two, prims({ { 0, 1, 1, 50, 50, 70, 0, 9, 9 } }),
      images({ Kovo<float>(2, 2, 1, 3) }), {}, true, true, "" },
  };
  for (const ListRow &r : rows) {
    SCOPED_TRACE(r.what);
    // Filled with text beforehand, so that the empty message expected after a passed full check
    // cannot be there by chance.
    char message[1024] = "junk";
    EXPECT_EQ(r.vertices.validate_object3d(r.primitives, r.colors, r.opacities, false, message), r.quick_valid);
    // The message is compared only when the quick check fails; a row that fails it must give the
    // same message in the full check below.
    if (!r.quick_valid) { EXPECT_EQ(std::string(message), r.message); }
    EXPECT_EQ(r.vertices.validate_object3d(r.primitives, r.colors, r.opacities, true, message), r.full_valid);
    EXPECT_EQ(std::string(message), r.full_valid ? std::string() : r.message);
  }
}

TEST(Object3dVertices, ShiftResizeAtXYAndOpacity) {
  Kovo<float> v = vertex_image({ 0, 0, 0, 1, 1, 1 });
  v.shift_object3d(1, 2, 3);
  // The values are stored by row, all x, then all y, then all z: points (1, 2, 3) and (2, 3, 4)
  // read as 1, 2, 2, 3, 3, 4.
  EXPECT_EQ(values(v), (std::vector<float>{ 1, 2, 2, 3, 3, 4 }));
  Kovo<float> box = vertex_image({ 0, 0, 0, 10, 5, 2 });
  box.resize_object3d();
  // The extents are 10, 5 and 2, and all axes are divided by the largest, so the proportions stay:
  // 1, 0.5 and 0.2.
  EXPECT_EQ(values(box), (std::vector<float>{ 0, 1, 0, 0.5f, 0, 0.2f }));
  // Coinciding points have an extent of 0 on each axis. They must come back unchanged, not divided
  // by zero.
  Kovo<float> same = vertex_image({ 3, 3, 3, 3, 3, 3 });
  same.resize_object3d();
  EXPECT_EQ(values(same), (std::vector<float>(6, 3.0f)));
  Kovo<float> flat(2, 2, 1, 1);
  EXPECT_NE(error_of([&] { flat.shift_object3d(1, 1, 1); }).find("shift_object3d(): Instance is not a set of 3D vertices."),
            std::string::npos);
  EXPECT_NE(error_of([&] { flat.resize_object3d(); }).find("resize_object3d(): Instance is not a set of 3D vertices."),
            std::string::npos);
  Kovo<float> grid(4, 3, 1, 1);
  for (unsigned int k = 0; k < 12; ++k) grid[k] = (float)k;
  // Each cell holds x + 4y. Coordinates outside are moved to the nearest cell, so (-5, 100) reads
  // (0, 2), which is 8, and (7, -1) reads (3, 0), which is 3.
  EXPECT_EQ(grid.atXY(-5, 100, 0, 0), 8.0f);
  EXPECT_EQ(grid.atXY(7, -1), 3.0f);
  EXPECT_NE(error_of([&] { Kovo<float>().atXY(0, 0); }).find("atXY(): Empty instance."), std::string::npos);

  KovoList<float> opacities;
  opacities.insert(column({ 0.5f }));
  opacities.insert(Kovo<float>(4, 4, 1, 1));
  Kovo<float> map(2, 2, 1, 1);
  // A single value is returned as the opacity and leaves the map empty. A larger image is handed
  // over through the map, on the same buffer and not a copy, and the returned opacity is then 1.
  EXPECT_EQ(Kovo<float>::primitive_opacity(opacities, 0, map), 0.5f);
  EXPECT_TRUE(map.is_empty());
  EXPECT_EQ(Kovo<float>::primitive_opacity(opacities, 1, map), 1.0f);
  EXPECT_EQ(map.data, opacities[1].data);
  EXPECT_EQ(map.width, 4U);
  // Index 2 is past the end of the list: the primitive counts as opaque, and the map left by the
  // call before must be cleared.
  EXPECT_EQ(Kovo<float>::primitive_opacity(opacities, 2, map), 1.0f);
  EXPECT_TRUE(map.is_empty());
}

} // namespace

} // namespace object3d_convert_test
