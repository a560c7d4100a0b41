// Editing a Kovo3d in place and merging objects: vertices moved, scaled and
// rotated, orientation reversed, plain colours replaced, indices and shared
// entries re-based by the merge, and vectors that are no objects refused.
#include <string>

#include "tests/d3/d3_test_util.h"

namespace kovo3d_edit_test {

using namespace d3_test;
using kovo_library::KovoArgumentException;
using kovo_library::KovoException;
using kovo_library::KovoInstanceException;

namespace {

// Two vertices; a point, a quadrangle, a textured triangle and a sphere;
// colours: plain, a 1 x 1 x 1 x 3 texture, shared with primitive 1, plain;
// opacities: plain, shared with 0, a 1 x 1 map, plain.
Kovo<float> sample_object() {
  return kovo3d(2, 4,
                { 1, 2, 3, 4, 5, 6,
                  1, 0,  4, 0, 1, 1, 0,  9, 0, 1, 1, 10, 11, 12, 13, 14, 15,  5, 0, 1, 7, 8, 9,
                  10, 20, 30,  -128, 1, 1, 3, 50, 60, 70,  -128, 1, 0, 0,  40, 50, 60,
                  0.5f, -128, 0, 0, 0,  -128, 1, 1, 1, 0.25f,  0.75f });
}

TEST(Kovo3dEdit, ShiftScaleRotate) {
  Kovo<float> a = sample_object();
  a.shift_Kovo3d(1, -1, 0.5f);
  EXPECT_EQ(std::vector<float>(a.data + 8, a.data + 14), (std::vector<float>{ 2, 1, 3.5f, 5, 4, 6.5f }));
  a.scale_Kovo3d(2, 3, -1);
  EXPECT_EQ(std::vector<float>(a.data + 8, a.data + 14), (std::vector<float>{ 4, 3, -3.5f, 10, 12, -6.5f }));
  // Rows of the matrix give the new coordinates: first row (0,1,0) makes
  // the new x the old y.
  Kovo<float> m(3, 3, 1, 1);
  const float rows[9] = { 0, 1, 0, 0, 0, 1, 1, 0, 0 };
  for (unsigned int k = 0; k < 9; ++k) m[k] = rows[k];
  a.rotate_Kovo3d(m);
  EXPECT_EQ(std::vector<float>(a.data + 8, a.data + 14), (std::vector<float>{ 3, -3.5f, 4, 12, -6.5f, 10 }));
  // Nothing after the vertex block changed.
  const std::vector<float> before = values(sample_object()), after = values(a);
  EXPECT_EQ(std::vector<float>(after.begin() + 14, after.end()), std::vector<float>(before.begin() + 14, before.end()));
}

TEST(Kovo3dEdit, ReverseSwapsIndicesAndTextureCoordinates) {
  Kovo<float> a = sample_object();
  a.reverse_Kovo3d();
  // The quadrangle (0,1,1,0) becomes (1,0,0,1); the textured triangle
  // (0,1,1; t0 t1 t2) becomes (1,0,1; t1 t0 t2); point and sphere stay.
  const std::vector<float> v = values(a);
  EXPECT_EQ(std::vector<float>(v.begin() + 14, v.begin() + 37),
            (std::vector<float>{ 1, 0, 4, 1, 0, 0, 1, 9, 1, 0, 1, 12, 13, 10, 11, 14, 15, 5, 0, 1, 7, 8, 9 }));
  a.reverse_Kovo3d();
  EXPECT_EQ(values(a), values(sample_object()));
}

TEST(Kovo3dEdit, ColourReplacesPlainEntriesOnly) {
  Kovo<float> a = sample_object();
  a.color_Kovo3d(1, 2, 3, 0.1f, false, true);
  std::vector<float> expected = values(sample_object());
  const std::size_t opacities = expected.size() - 11;
  expected[opacities] = 0.1f;
  expected[opacities + 10] = 0.1f;
  EXPECT_EQ(values(a), expected);
  a.color_Kovo3d(1, 2, 3, 0.9f, true, false);
  const std::size_t colours = 37;
  for (unsigned int c = 0; c < 3; ++c) {
    expected[colours + c] = (float)(c + 1);
    expected[colours + 14 + c] = (float)(c + 1);
  }
  EXPECT_EQ(values(a), expected);
}

TEST(Kovo3dEdit, EmptyObjectUnchanged) {
  Kovo<float> a = kovo3d(0, 0, {});
  a.shift_Kovo3d(1, 2, 3).scale_Kovo3d(2, 2, 2).reverse_Kovo3d().color_Kovo3d(1, 1, 1, 1, true, true);
  EXPECT_EQ(values(a), values(kovo3d(0, 0, {})));
}

TEST(Kovo3dEdit, RefusesWhatIsNoObject) {
  Kovo<float> a = column({ 1, 2, 3, 4, 5, 6, 7, 8, 9 });
  try {
    a.shift_Kovo3d(1, 1, 1);
    FAIL() << "no exception";
  } catch (KovoInstanceException &e) {
    EXPECT_NE(std::string(e.what()).find("shift_Kovo3d(): image instance is not a Kovo3d (Kovo3d header not found)."),
              std::string::npos)
      << e.what();
  }
  EXPECT_EQ(values(a), (std::vector<float>{ 1, 2, 3, 4, 5, 6, 7, 8, 9 }));
  // Passes the quick check, but its primitive runs past the end: refused,
  // never read or written outside the vector.
  Kovo<float> b = kovo3d(1, 1, { 0, 0, 0, 12, 0, 0, 0, 0, 0 });
  const std::vector<float> before = values(b);
  EXPECT_THROW(b.reverse_Kovo3d(), KovoInstanceException);
  EXPECT_THROW(b.color_Kovo3d(1, 1, 1, 1, true, true), KovoInstanceException);
  EXPECT_EQ(values(b), before);
}

TEST(Kovo3dMerge, OffsetsIndicesAndSharedEntries) {
  KovoList<float> list;
  list.insert(sample_object());
  list.insert(sample_object());
  const Kovo<float> m = Kovo<float>::append_Kovo3d(list);
  char message[1024];
  ASSERT_TRUE(m.validate_Kovo3d(true, message)) << message;
  const std::vector<float> one = values(sample_object()), v = values(m);
  ASSERT_EQ(v.size(), 8 + 2 * (one.size() - 8));
  EXPECT_EQ(kovo::float_to_count(v[6]), 4U);
  EXPECT_EQ(kovo::float_to_count(v[7]), 8U);
  // Vertices of both, then the primitives with the second copy raised by 2.
  EXPECT_EQ(std::vector<float>(v.begin() + 8, v.begin() + 20),
            (std::vector<float>{ 1, 2, 3, 4, 5, 6, 1, 2, 3, 4, 5, 6 }));
  EXPECT_EQ(std::vector<float>(v.begin() + 43, v.begin() + 66),
            (std::vector<float>{ 1, 2, 4, 2, 3, 3, 2, 9, 2, 3, 3, 10, 11, 12, 13, 14, 15, 5, 2, 3, 7, 8, 9 }));
  // Colours of the second copy: the texture in full, the shared entry on
  // primitive 1 + 4.
  EXPECT_EQ(std::vector<float>(v.begin() + 83, v.begin() + 100),
            (std::vector<float>{ 10, 20, 30, -128, 1, 1, 3, 50, 60, 70, -128, 5, 0, 0, 40, 50, 60 }));
  // Opacities of the second copy: the shared one on 0 + 4.
  EXPECT_EQ(std::vector<float>(v.end() - 11, v.end()),
            (std::vector<float>{ 0.5f, -128, 4, 0, 0, -128, 1, 1, 1, 0.25f, 0.75f }));
}

TEST(Kovo3dMerge, LargeIndicesUseTheBitPattern) {
  // 524288 + 1 vertices: the second object's index 0 becomes 524288.
  std::vector<float> rest(3 * 524288, 0.0f);
  rest.insert(rest.end(), { 1, 0, 1, 2, 3, 1 });
  KovoList<float> list;
  list.insert(kovo3d(524288, 1, rest));
  list.insert(kovo3d(1, 1, { 0, 0, 0, 1, 0, 1, 2, 3, 1 }));
  const Kovo<float> m = Kovo<float>::append_Kovo3d(list);
  EXPECT_EQ(kovo::float_to_count(m[6]), 524289U);
  EXPECT_LT(m[6], 0.0f);
  const std::size_t second_point = 8 + 3 * 524289 + 3;
  EXPECT_LT(m[second_point], 0.0f);
  EXPECT_EQ(kovo::float_to_count(m[second_point]), 524288U);
  EXPECT_TRUE(m.validate_Kovo3d(true));
}

TEST(Kovo3dMerge, ListsOfZeroOneOrABadImage) {
  KovoList<float> none;
  EXPECT_TRUE(Kovo<float>::append_Kovo3d(none).is_empty());
  KovoList<float> single;
  single.insert(column({ 1, 2, 3 }));
  EXPECT_EQ(values(Kovo<float>::append_Kovo3d(single)), (std::vector<float>{ 1, 2, 3 }));
  KovoList<float> bad;
  bad.insert(sample_object());
  bad.insert(column({ 1, 2, 3 }));
  try {
    Kovo<float>::append_Kovo3d(bad);
    FAIL() << "no exception";
  } catch (KovoArgumentException &e) {
    const std::string w = e.what();
    EXPECT_NE(w.find("append_Kovo3d(): image [1] (1,3,1,1,"), std::string::npos) << w;
    EXPECT_NE(w.find("is not a Kovo3d (Kovo3d has invalid dimensions (1,3,1,1))."), std::string::npos) << w;
  }
}

} // namespace

} // namespace kovo3d_edit_test
