// The feature picker's computations that need no window: voxel spans,
// read-out texts, the trackball and the 3D view's object.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "library/display/picker_internal.h"

namespace picker_math_test {

using namespace kovo_library;
using namespace kovo_picker;

namespace {

// A session without a window, for the steps that only compute.
template<typename T> struct bare_session : typed_session<T> {
  KovoDisplay none;
  explicit bare_session(const Kovo<T> &img, unsigned int feature = 1, bool show_z = false, int ox = 0, int oy = 0,
                        int oz = 0)
    : typed_session<T>(img, none, feature, ox, oy, oz, false, show_z, false) {}
  void set(int x0, int y0, int z0, int x1, int y1, int z1) {
    this->X0 = x0, this->Y0 = y0, this->Z0 = z0, this->X1 = x1, this->Y1 = y1, this->Z1 = z1;
    this->step = 2;
  }
};

TEST(PickerSpans, EachLayoutColumnCoversTheWindowColumnsThatMapOntoIt) {
  // The window columns of layout column u are those c with trunc(c * L / W) == u.
  const unsigned int cases[][2] = { { 480, 10 }, { 400, 20 }, { 25, 10 }, { 1632, 4100 / 4 }, { 7, 7 }, { 540, 100 } };
  for (const auto &c : cases) {
    const span_map m{ c[0], c[1] };
    for (unsigned int u = 0; u < c[1]; ++u) {
      int lo = -1, hi = -1;
      for (unsigned int x = 0; x < c[0]; ++x)
        if ((unsigned long long)x * c[1] / c[0] == u) {
          if (lo < 0) lo = (int)x;
          hi = (int)x;
        }
      ASSERT_GE(lo, 0);
      EXPECT_EQ(m.first((int)u), lo) << c[0] << " over " << c[1] << ", u = " << u;
      EXPECT_EQ(m.last((int)u), hi) << c[0] << " over " << c[1] << ", u = " << u;
    }
  }
}

TEST(PickerReadout, SelectionTexts) {
  struct row {
    unsigned int w, h, d, feature;
    bool show_z;
    int offset[3], p0[3], p1[3];
    const char *text;
  };
  const row rows[] = {
    { 10, 10, 1, 1, false, { 0, 0, 0 }, { 0, 0, 0 }, { 3, 4, 0 }, " Vect (0,0)-(3,4), Length = 5, Angle = 53.1\xB0 " },
    // A zero-length segment points at atan2(-0, -0) = -180 degrees, i.e. 180.
    { 10, 10, 1, 1, false, { 0, 0, 0 }, { 2, 2, 0 }, { 2, 2, 0 }, " Vect (2,2)-(2,2), Length = 0, Angle = 180\xB0 " },
    // Straight up on the screen is 270 degrees clockwise from the x axis.
    { 10, 10, 1, 1, false, { 0, 0, 0 }, { 4, 9, 0 }, { 4, 1, 0 }, " Vect (4,9)-(4,1), Length = 8, Angle = 270\xB0 " },
    { 1, 10, 1, 1, false, { 0, 0, 0 }, { 0, 0, 0 }, { 0, 4, 0 }, " Vect (0,0)-(0,4), Length = 4 " },
    { 10, 10, 1, 1, true, { 1, 2, 3 }, { 0, 0, 0 }, { 3, 4, 0 }, " Vect (1,2,3)-(4,6,3), Length = 5 " },
    // sqrt(20) = 4.47; atan2(-4, -2) = -116.57 degrees, i.e. 243.4.
    { 10, 10, 1, 2, false, { 0, 0, 0 }, { 2, 5, 0 }, { 0, 1, 0 },
      " Box ( 0,1 ) - ( 2,5 )\n Size = ( 3,5 ), Length = 4.5 \n Angle = 243.4\xB0 " },
    { 10, 1, 1, 2, false, { 0, 0, 0 }, { 7, 0, 0 }, { 2, 0, 0 }, " Box ( 2,0 ) - ( 7,0 )\n Size = (6,1), Length = 5 " },
    // sqrt(9 + 4 + 4) = 4.12.
    { 10, 10, 10, 2, false, { 10, 20, 30 }, { 1, 2, 3 }, { 4, 0, 5 },
      " Box ( 11,20,33 ) - ( 14,22,35 )\n Size = ( 4,3,3 ), Length = 4.1 " },
    { 10, 10, 1, 3, false, { 0, 0, 0 }, { 5, 5, 0 }, { 7, 2, 0 }, " Ellipse ( 5,5 ) - ( 7,2 ), Radii = ( 3,4 ) " },
    { 10, 10, 10, 3, false, { 0, 0, 0 }, { 5, 5, 5 }, { 7, 2, 9 },
      " Ellipse ( 5,5,5 ) - ( 7,2,9 ), Radii = ( 3,4,5 ) " },
    { 10, 10, 1, 7, false, { 0, 0, 0 }, { 5, 5, 0 }, { 7, 2, 0 }, " Ellipse ( 5,5 ) - ( 7,2 ), Radii = ( 3,4 ) " },
  };
  for (const row &r : rows) {
    const Kovo<float> img(r.w, r.h, r.d, 1, 0.0f);
    bare_session<float> ses(img, r.feature, r.show_z, r.offset[0], r.offset[1], r.offset[2]);
    ses.set(r.p0[0], r.p0[1], r.p0[2], r.p1[0], r.p1[1], r.p1[2]);
    ses.format_readout();
    EXPECT_EQ(std::string(ses.text), r.text);
  }
}

TEST(PickerReadout, PointValues) {
  struct row {
    unsigned int spectrum, depth;
    const char *text;
  };
  const row rows[] = {
    { 1, 1, " Point (1,2) = [ 100 ] " },
    { 3, 1, " Point (1,2) = [ 100 101 102 ] " },
    { 8, 1, " Point (1,2) = [ 100 101 102 103 104 105 106 107 ] " },
    { 10, 1, " Point (1,2) = [ 100 101 102 103 ... 106 107 108 109 ] " },
    { 2, 4, " Point (1,2,3) = [ 100 101 ] " },
  };
  for (const row &r : rows) {
    Kovo<float> img(4, 4, r.depth, r.spectrum, 0.0f);
    for (unsigned int c = 0; c < r.spectrum; ++c) img(1, 2, r.depth - 1, c) = 100.0f + (float)c;
    bare_session<float> ses(img, 0);
    ses.X = 1.5f, ses.Y = 2.25f, ses.Z = (float)(r.depth - 1);
    ses.format_readout();
    EXPECT_EQ(std::string(ses.text), r.text);
  }
  // Values print as %g of a double; long texts stop growing past 510 characters.
  Kovo<double> wide(1, 1, 1, 8, -1.234567890123e-300);
  bare_session<double> ses(wide, 0);
  ses.X = ses.Y = ses.Z = 0;
  ses.format_readout();
  EXPECT_EQ(std::string(ses.text), std::string(" Point (0,0) = [ ") + [] {
    std::string s;
    for (int k = 0; k < 8; ++k) s += "-1.23457e-300 ";
    return s;
  }() + "] ");
}

TEST(PickerReadout, LabelMovesAwayFromThePointer) {
  const Kovo<float> img(10, 10, 1, 1, 0.0f);
  bare_session<float> ses(img, 1);
  ses.frame.assign(100, 80, 1, 3, 0);
  const int rows[][2] = { { 5, 1 }, { 40, 1 }, { 67, 0 }, { 40, 0 }, { 12, 1 }, { -1, 1 }, { 66, 1 } };
  for (const auto &r : rows) {
    ses.my = r[0];
    ses.format_readout();
    EXPECT_EQ(ses.label_at_bottom, r[1] != 0) << "pointer row " << r[0];
  }
}

TEST(PickerTrackball, HorizontalDragTurnsAboutTheVerticalAxis) {
  const float R = 90;
  for (const float k : { 1.0f, 10.0f, 40.0f }) {
    const trackball_turn turn = trackball(0, 0, k, 0, R);
    EXPECT_FLOAT_EQ(turn.axis[0], 0);
    EXPECT_FLOAT_EQ(turn.axis[1], R * k);
    EXPECT_FLOAT_EQ(turn.axis[2], 0);
    EXPECT_NEAR(turn.angle, -std::asin(k / R), 1e-6);
    // A rotation about y: rows (cos, 0, sin), (0, 1, 0), (-sin, 0, cos).
    const Kovo<float> M = rotation_matrix(turn);
    const float c = std::cos(turn.angle), s = std::sin(turn.angle);
    const float expected[3][3] = { { c, 0, s }, { 0, 1, 0 }, { -s, 0, c } };
    for (unsigned int r = 0; r < 3; ++r)
      for (unsigned int q = 0; q < 3; ++q) EXPECT_NEAR(M(q, r), expected[r][q], 1e-6) << r << "," << q;
    // Dragging back along the same path returns the scene.
    const Kovo<float> back = rotation_matrix(trackball(k, 0, 0, 0, R)) * M;
    for (unsigned int r = 0; r < 3; ++r)
      for (unsigned int q = 0; q < 3; ++q) EXPECT_NEAR(back(q, r), r == q ? 1 : 0, 1e-5);
  }
}

TEST(PickerTrackball, DegenerateTurns) {
  // No movement: no axis, the identity.
  const Kovo<float> I = rotation_matrix(trackball(5, 7, 5, 7, 50));
  for (unsigned int r = 0; r < 3; ++r)
    for (unsigned int q = 0; q < 3; ++q) EXPECT_EQ(I(q, r), r == q ? 1.0f : 0.0f);
  // Points at right angles on the rim: a quarter turn, never a NaN from a
  // ratio rounded above 1; points beyond the rim are pulled onto it.
  for (const float R : { 0.45f * 333, 0.45f * 271, 13.3f, 57.15f, 99.9f }) {
    const trackball_turn turn = trackball(R, 0, 0, 3 * R, R);
    EXPECT_NEAR(turn.angle, -M_PI / 2, 1e-3) << R;
    const Kovo<float> M = rotation_matrix(turn);
    for (const float v : M) EXPECT_TRUE(std::isfinite(v));
  }
}

TEST(PickerView3d, ObjectOfAVolume) {
  // 100 x 50 x 10 in a 200 x 160 quadrant: the longest side becomes 120.
  Kovo<float> img(100, 50, 10, 2);
  for (std::size_t k = 0; k < img.size(); ++k) img[k] = (float)(k % 7);
  bare_session<float> ses(img, 2);
  ses.step = 0;
  ses.X0 = 20, ses.Y0 = 30, ses.Z0 = 4;
  build_object3d(ses, img, 200, 160, 3);
  ASSERT_EQ(ses.vertices.width, 20u);
  ASSERT_EQ(ses.vertices.height, 3u);
  float lo[3] = { 1e9f, 1e9f, 1e9f }, hi[3] = { -1e9f, -1e9f, -1e9f };
  for (unsigned int k = 0; k < 20; ++k)
    for (unsigned int a = 0; a < 3; ++a) lo[a] = std::min(lo[a], ses.vertices(k, a)), hi[a] = std::max(hi[a], ses.vertices(k, a));
  EXPECT_NEAR(hi[0] - lo[0], 120, 1e-3);
  EXPECT_NEAR(hi[0] + lo[0], 0, 1e-3);
  EXPECT_NEAR(hi[1] - lo[1], 120 * 49.0 / 99, 1e-3);
  EXPECT_NEAR(hi[2] - lo[2], 120 * 9.0 / 99, 1e-3);
  // The XY plane lies at the cut slice 4: z = (4 - 4.5) * 120 / 99.
  EXPECT_NEAR(ses.vertices(0, 2), -0.5 * 120 / 99, 1e-4);
  ASSERT_EQ(ses.primitives.size, 15u);
  EXPECT_EQ(ses.primitives[0].size(), 12u);
  EXPECT_EQ(ses.primitives[0](0, 8), 99u); // the XY texture's corner (w - 1, h - 1)
  EXPECT_EQ(ses.primitives[0](0, 9), 49u);
  EXPECT_EQ(ses.primitives[3].size(), 2u);
  // Textures of a two-channel volume get the view's three channels.
  ASSERT_EQ(ses.colors.size, 15u);
  const Kovo<unsigned char> &xy = ses.colors[0];
  ASSERT_EQ(xy.spectrum, 3u);
  EXPECT_EQ(xy.width, 100u);
  EXPECT_EQ(xy.height, 50u);
  EXPECT_EQ(ses.colors[1].height, 10u); // XZ: w x d
  EXPECT_EQ(ses.colors[2].width, 50u);  // ZY: h x d
  // Value v of the range 0..6 maps to v * 255 / 6, truncated.
  const float v = img(3, 1, 4, 1);
  EXPECT_EQ(xy(3, 1, 0, 1), (unsigned char)(v * (255.0f / 6)));
  for (unsigned int k = 0; k < 100 * 50; ++k) ASSERT_EQ(xy[2 * 100 * 50 + k], 0);
  // Idle: planes at 0.8, edges at 0.5, no selection.
  EXPECT_FLOAT_EQ(ses.opacities[0][0], 0.8f);
  EXPECT_FLOAT_EQ(ses.opacities[3][0], 0.5f);
  EXPECT_EQ(ses.selection_primitives.size, 0u);

  // A box being selected: 8 more vertices, 12 edges at 0.8, planes at 0.5.
  ses.set(1, 2, 3, 50, 40, 8);
  build_object3d(ses, img, 200, 160, 3);
  EXPECT_EQ(ses.vertices.width, 28u);
  EXPECT_EQ(ses.selection_primitives.size, 12u);
  EXPECT_FLOAT_EQ(ses.selection_opacities[11][0], 0.8f);
  EXPECT_FLOAT_EQ(ses.opacities[0][0], 0.5f);
  // A segment: 2 more vertices and one primitive.
  ses.feature = 1;
  build_object3d(ses, img, 200, 160, 3);
  EXPECT_EQ(ses.vertices.width, 22u);
  ASSERT_EQ(ses.selection_primitives.size, 1u);
  EXPECT_EQ(ses.selection_primitives[0](0, 1), 21u);
}

TEST(PickerView3d, ConstantVolumeGivesBlackTextures) {
  const Kovo<unsigned char> img(6, 5, 4, 1, 77);
  bare_session<unsigned char> ses(img, 2);
  ses.step = 0;
  build_object3d(ses, img, 100, 100, 1);
  for (unsigned int t = 0; t < 3; ++t)
    for (const unsigned char v : ses.colors[t]) ASSERT_EQ(v, 0);
}

} // namespace

} // namespace picker_math_test
