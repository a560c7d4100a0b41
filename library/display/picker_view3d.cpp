// The 3D view of the feature picker for volumes: the three cut planes,
// textured with the volume's values, the bounding box and the selection,
// rendered into the fourth quadrant with the process-wide pose, which the
// pointer turns (left button), moves closer (right button, wheel), shifts
// (middle button) and resets (left and right buttons together).
#include "library/display/picker_internal.h"

#include <algorithm>
#include <cmath>

namespace kovo_library {
namespace kovo_picker {

namespace {

// The initial pose: identity rotation, translation 0.
Kovo<float> initial_pose() {
  // Columns 0 to 2 hold the rotation and column 3 the translation, so x, y and z shifts are
  // pose(3, 0) to pose(3, 2).
  Kovo<float> pose(4, 3, 1, 1, 0.0f);
  pose(0, 0) = pose(1, 1) = pose(2, 2) = 1;
  return pose;
}

// A 3-row vertex image of n columns from values given row by row.
Kovo<float> vertex_image(unsigned int n, const int *values) {
  Kovo<float> v(n, 3, 1, 1);
  for (unsigned int k = 0; k < 3 * n; ++k) v[k] = (float)values[k];
  return v;
}

// A primitive is a column of numbers: two vertex indices for an edge, or four indices followed by
// four texture coordinate pairs for a cut plane.
Kovo<unsigned int> primitive(std::initializer_list<unsigned int> values) {
  Kovo<unsigned int> p(1, (unsigned int)values.size(), 1, 1);
  std::copy(values.begin(), values.end(), p.data);
  return p;
}

const Kovo<unsigned char> &white() {
  static const Kovo<unsigned char> colour(1, 1, 1, 3, 255);
  return colour;
}

// The twelve edges of a box whose eight corners start at vertex 'first'.
void insert_box_edges(KovoList<unsigned int> &primitives, unsigned int first) {
  // Corners 0 to 3 go round one face and 4 to 7 round the opposite one in the same order; the last
  // four edges join the faces.
  static const unsigned int edges[12][2] = { { 0, 1 }, { 1, 2 }, { 2, 3 }, { 3, 0 }, { 4, 5 }, { 5, 6 },
                                             { 6, 7 }, { 7, 4 }, { 0, 4 }, { 1, 5 }, { 2, 6 }, { 3, 7 } };
  for (const auto &e : edges) primitives.insert(primitive({ first + e[0], first + e[1] }));
}

// The texture of a cut plane: values mapped from the volume's range to
// 0..255, with the channel count of the view.
template<typename T>
Kovo<unsigned char> plane_texture(const Kovo<T> &plane, unsigned int tw, unsigned int th, double vmin, float scale,
                                  unsigned int channels) {
  // Starts at zero, so view channels that the volume lacks stay 0.
  Kovo<unsigned char> tex(tw, th, 1, channels, 0);
  const std::size_t n = (std::size_t)tw * th;
  for (unsigned int c = 0; c < std::min(channels, plane.spectrum); ++c)
    for (std::size_t i = 0; i < n; ++i)
      tex[c * n + i] = (unsigned char)((float)((double)plane[c * n + i] - vmin) * scale);
  return tex;
}

} // namespace

// Fills the session's vertices, primitives, colours and opacities for the current cut position and
// selection. Entry p of the colour and opacity lists belongs to primitive p, so the insertion
// orders must agree. render_view3d calls this only when the vertices are empty, hence a change of
// selection, volume or quadrant size shows only after they are cleared.
template<typename T>
void build_object3d(session &ses, const Kovo<T> &img, unsigned int QW, unsigned int QH, unsigned int VS) {
  const unsigned int w = ses.w, h = ses.h, d = ses.d, s = ses.s;
  // The unsigned comparison also catches negatives: for size 10, both -1 and 12 give 9.
  const auto limit = [](int v, unsigned int size) { return (unsigned int)v >= size ? (int)size - 1 : v; };
  // The planes follow the first point until a selection is started, then its moving end.
  const int Cx = limit(ses.step ? ses.X1 : ses.X0, w), Cy = limit(ses.step ? ses.Y1 : ses.Y0, h),
            Cz = limit(ses.step ? ses.Z1 : ses.Z0, d);
  T vmax = 0;
  const T vmin = img.min_max(vmax);
  // A constant volume would divide by zero; with this fallback its values all map to 0.
  const float scale = vmin != vmax ? 255 / (float)((double)vmax - (double)vmin) : 255.0f;
  const int W = (int)w - 1, H = (int)h - 1, D = (int)d - 1, S = (int)s - 1;
  const kovo::boundary zero = kovo::boundary::dirichlet;
  const Kovo<T> xy = img.get_crop(0, 0, Cz, 0, W, H, Cz, S, zero), xz = img.get_crop(0, Cy, 0, 0, W, Cy, D, S, zero),
                zy = img.get_crop(Cx, 0, 0, 0, Cx, H, D, S, zero);
  // The XZ and ZY crops keep their values in memory order: read as (w, d) and (h, d).
  ses.colors.assign();
  ses.colors.insert(plane_texture(xy, w, h, (double)vmin, scale, VS));
  ses.colors.insert(plane_texture(xz, w, d, (double)vmin, scale, VS));
  ses.colors.insert(plane_texture(zy, h, d, (double)vmin, scale, VS));

  const int x = W, y = H, z = D;
  // Rows are x, y and z; columns 0-3 are the XY plane, 4-7 the XZ plane, 8-11 the ZY plane and
  // 12-19 the corners of the bounding box.
  const int values[3][20] = {
    { 0, x, x, 0, 0, x, x, 0, Cx, Cx, Cx, Cx, 0, x, x, 0, 0, x, x, 0 },
    { 0, 0, y, y, Cy, Cy, Cy, Cy, 0, y, y, 0, 0, 0, y, y, 0, 0, y, y },
    { Cz, Cz, Cz, Cz, 0, 0, z, z, 0, 0, z, z, 0, 0, 0, 0, z, z, z, z },
  };
  ses.vertices = vertex_image(20, &values[0][0]);

  ses.primitives.assign();
  // Must match the texture sizes and their order above, since the texture coordinates run to the
  // last texel of each.
  const unsigned int sizes[3][2] = { { w, h }, { w, d }, { h, d } };
  for (unsigned int p = 0; p < 3; ++p) {
    const unsigned int tw = sizes[p][0] - 1, th = sizes[p][1] - 1, i = 4 * p;
    ses.primitives.insert(primitive({ i, i + 1, i + 2, i + 3, 0, 0, tw, 0, tw, th, 0, th }));
  }
  insert_box_edges(ses.primitives, 12);
  for (unsigned int p = 0; p < 12; ++p) ses.colors.insert(white());
  ses.opacities.assign(15);
  // Entries 0 to 2 are the planes, which turn more transparent once a selection starts; the twelve
  // edges stay at 0.5.
  for (unsigned int p = 0; p < 15; ++p) ses.opacities[p].assign(1, 1, 1, 1, p < 3 && !ses.step ? 0.8f : 0.5f);
  // Clears the previous selection; without a step these lists stay empty and render_view3d skips
  // them.
  ses.selection_primitives.assign();
  ses.selection_colors.assign();
  ses.selection_opacities.assign();
  if (ses.step) {
    if (ses.feature == 2) {
      const int bx0 = ses.X0, bx1 = ses.X1, by0 = ses.Y0, by1 = ses.Y1, bz0 = ses.Z0, bz1 = ses.Z1;
      const int box[3][8] = { { bx0, bx1, bx1, bx0, bx0, bx1, bx1, bx0 },
                              { by0, by0, by1, by1, by0, by0, by1, by1 },
                              { bz0, bz0, bz0, bz0, bz1, bz1, bz1, bz1 } };
      // Appending along x makes the new corners vertices 20 to 27, the indices the edges below
      // start from.
      ses.vertices.append(vertex_image(8, &box[0][0]), 'x');
      insert_box_edges(ses.selection_primitives, 20);
    } else {
      const int seg[3][2] = { { ses.X0, ses.X1 }, { ses.Y0, ses.Y1 }, { ses.Z0, ses.Z1 } };
      ses.vertices.append(vertex_image(2, &seg[0][0]), 'x');
      ses.selection_primitives.assign(primitive({ 20, 21 }));
    }
    for (unsigned int p = 0; p < ses.selection_primitives.size; ++p) {
      ses.selection_colors.insert(white());
      ses.selection_opacities.insert(Kovo<float>(1, 1, 1, 1, 0.8f));
    }
  }
  // Centres the volume on the origin, so that the pose turns it about its middle. The selection's
  // vertices are already appended and move along with it.
  ses.vertices.shift_object3d(-0.5f * (float)(w - 1), -0.5f * (float)(h - 1), -0.5f * (float)(d - 1))
    .resize_object3d();
  const float factor = 0.75f * (float)std::min(QW, QH);
  for (float &v : ses.vertices) v *= factor;
}

// Splits the window in the ratio w : d across and h : d down: w = 100 and d = 50 in 300 columns
// put the quadrant at column 200. The clamps leave it at least one pixel.
void session::quadrant_origin(unsigned int &x3d, unsigned int &y3d) const {
  const unsigned int VW = disp.width, VH = disp.height;
  x3d = (unsigned int)std::ceil((float)w * (float)VW / (float)(w + d));
  y3d = (unsigned int)std::ceil((float)h * (float)VH / (float)(h + d));
  if (x3d >= VW) x3d = VW - 1;
  if (y3d >= VH) y3d = VH - 1;
}

void session::render_view3d() {
  unsigned int x3d, y3d;
  quadrant_origin(x3d, y3d);
  const unsigned int QW = view.width - x3d, QH = view.height - y3d, VS = view.spectrum;
  Kovo<unsigned char> gradient(1, 2, 1, 1);
  gradient[0] = 64;
  gradient[1] = 128;
  Kovo<float> canvas(gradient.get_resize((int)QW, (int)QH, 1, (int)VS, 3, kovo::boundary::dirichlet, 0, 0, 0, 0));
  if (vertices.is_empty()) build_object3d(QW, QH, VS);
  Kovo<float> pose = get_pose();
  // An empty pose is how a reset is stored; the first rendering after it puts the initial pose
  // back.
  if (pose.is_empty()) set_pose(pose = initial_pose());
  // Both drawing calls share this depth buffer, so the selection and the planes can hide each
  // other by depth.
  Kovo<float> zbuffer(QW, QH, 1, 1, 0.0f);
  // The stored vertices stay unrotated, so a new pose needs a new rendering but no new object.
  const Kovo<float> rotated = pose.get_crop(0, 0, 0, 0, 2, 2, 0, 0) * vertices;
  const float x0 = 0.5f * (float)QW + pose(3, 0), y0 = 0.5f * (float)QH + pose(3, 1), z0 = pose(3, 2);
  // Flat rendering ignores the light and the specular settings.
  if (selection_primitives.size)
    canvas.draw_object3d(zbuffer, x0, y0, z0, rotated, selection_primitives, selection_colors, selection_opacities,
                         2, true, 500, 0, 0, -5000, 0.2f, 0.1f, 1);
  canvas.draw_object3d(zbuffer, x0, y0, z0, rotated, primitives, colors, opacities, 2, true, 500, 0, 0, -5000, 0.2f,
                       0.1f, 1);
  view3d.assign(canvas);
  view.draw_image((int)x3d, (int)y3d, 0, 0, view3d, 1);
}

// Applies pointer movement since the last call to the shared pose. Edits gather in a local pose
// and are stored once at the end, together with dropping the rendered view3d.
void session::update_view3d_pose() {
  // 64-bit operands keep the products of volume and window sizes below from overflowing an int.
  const kovo_int64 dw = disp.width, dh = disp.height;
  const int X3d = mx - (int)((kovo_int64)w * dw / (kovo_int64)(w + d)),
            Y3d = my - (int)((kovo_int64)h * dh / (kovo_int64)(h + d));
  // A negative oX3d means there is no previous position, so this call sees no movement instead of
  // a jump.
  if (oX3d < 0) oX3d = X3d, oY3d = Y3d;
  const unsigned int buttons = disp.buttons.load();
  Kovo<float> pose = get_pose();
  bool changed = false;
  // Tested before the single buttons, which would otherwise turn the view. The early return keeps
  // the -1 markers from being overwritten below.
  if ((buttons & 3) == 3) {
    set_pose(Kovo<float>());
    view3d.assign();
    oX3d = oY3d = -1;
    return;
  }
  unsigned int x3d, y3d;
  quadrant_origin(x3d, y3d);
  const int QW = (int)(disp.width - x3d), QH = (int)(disp.height - y3d);
  const bool moved = X3d != oX3d || Y3d != oY3d;
  if ((buttons & 1) && !pose.is_empty() && moved) {
    const float R = 0.45f * (float)std::min(QW, QH);
    const trackball_turn turn = trackball((float)(oX3d - QW / 2), (float)(oY3d - QH / 2), (float)(X3d - QW / 2),
                                          (float)(Y3d - QH / 2), R);
    // Multiplying on the left applies the turn after the existing rotation, that is, about the
    // axes of the screen and not of the volume.
    const Kovo<float> block = rotation_matrix(turn) * pose.get_crop(0, 0, 0, 0, 2, 2, 0, 0);
    // Overwrites just the 3x3 rotation block; the translation column is kept.
    pose.draw_image(0, 0, 0, 0, block);
    changed = true;
  } else if ((buttons & 2) && !pose.is_empty() && Y3d != oY3d) {
    // Ten pixels downward add 15, as much as one negative wheel step.
    pose(3, 2) += (float)(Y3d - oY3d) * 1.5f;
    changed = true;
  }
  const int wheel = disp.wheel.load();
  if (wheel && !pose.is_empty()) {
    pose(3, 2) -= 15 * (float)wheel;
    // Cleared only once applied, so with an empty pose the wheel count stays pending.
    disp.clear_wheel();
    changed = true;
  }
  // Not part of the chain above, so a shift can combine with a turn or a depth change in the same
  // call.
  if ((buttons & 4) && !pose.is_empty() && moved) {
    pose(3, 0) -= (float)(oX3d - X3d);
    pose(3, 1) -= (float)(oY3d - Y3d);
    changed = true;
  }
  if (changed) {
    set_pose(pose);
    view3d.assign();
  }
  // Stored even when nothing changed, so a later button press starts from the pointer's latest
  // position.
  oX3d = X3d;
  oY3d = Y3d;
}

#define KOVO_INSTANTIATE_PICKER_OBJECT3D(T) \
  template void build_object3d(session &, const Kovo<T> &, unsigned int, unsigned int, unsigned int);
// The template is defined in a source file, so other files can link only against the pixel types
// instantiated here.
KOVO_FOR_EACH_PIXEL_TYPE(KOVO_INSTANTIATE_PICKER_OBJECT3D)
#undef KOVO_INSTANTIATE_PICKER_OBJECT3D

} // namespace kovo_picker
} // namespace kovo_library
