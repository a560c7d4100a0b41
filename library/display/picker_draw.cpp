// The feature picker's redraw: the cached view of the image, then on a copy
// of it the dashed crosshair, the voxel cursor, the selection being made and
// the read-out label, shown in the window.
#include "library/display/picker_internal.h"

#include <cstdlib>

namespace kovo_library {
namespace kovo_picker {

namespace {

const unsigned char foreground[3] = { 255, 255, 255 }, background[3] = { 0, 0, 0 };

// A line drawn twice with complementary dashes, white then black (or the
// other way round).
void dashed_line(Kovo<unsigned char> &img, int x0, int y0, int x1, int y1, float opacity,
                 unsigned int first_pattern, unsigned int second_pattern, bool background_first = false) {
  // The two patterns must be complements: 0xFF00FF00 and 0x00FF00FF share no bit and together set
  // all 32, so each dash of one colour fills a gap of the other and the line shows on bright and
  // dark images.
  const unsigned char *const first = background_first ? background : foreground,
                             *const second = background_first ? foreground : background;
  img.draw_line(x0, y0, x1, y1, first, opacity, first_pattern, true);
  img.draw_line(x0, y0, x1, y1, second, opacity, second_pattern, true);
}

// A filled box of every channel, then its outline in two dash phases.
void marked_box(Kovo<unsigned char> &img, int x0, int y0, int x1, int y1, const unsigned char *fill, float fill_opacity,
                float outline_opacity, bool background_outline_first) {
  img.draw_rectangle(x0, y0, 0, x1, y1, (int)img.depth - 1, fill, fill_opacity);
  if (background_outline_first) {
    img.draw_rectangle(x0, y0, x1, y1, background, outline_opacity, 0x55555555U);
    img.draw_rectangle(x0, y0, x1, y1, foreground, outline_opacity, 0xAAAAAAAAU);
  } else {
    img.draw_rectangle(x0, y0, x1, y1, foreground, outline_opacity, 0xAAAAAAAAU);
    img.draw_rectangle(x0, y0, x1, y1, background, outline_opacity, 0x55555555U);
  }
}

void marked_arrow(Kovo<unsigned char> &img, int x0, int y0, int x1, int y1) {
  img.draw_arrow(x0, y0, x1, y1, background, 0.9f, 0x33333333U);
  img.draw_arrow(x0, y0, x1, y1, foreground, 0.9f, 0xCCCCCCCCU);
}

// A selected box of one plane with its diagonal between the corner centres.
void selected_box(Kovo<unsigned char> &img, int x0, int y0, int x1, int y1, int cx0, int cy0, int cx1, int cy1) {
  marked_box(img, x0, y0, x1, y1, background, 0.2f, 0.9f, true);
  // Skipped when both centres share a column or a row, as there is no diagonal then.
  if (cx0 != cx1 && cy0 != cy1) dashed_line(img, cx0, cy0, cx1, cy1, 0.9f, 0x33333333U, 0xCCCCCCCCU, true);
}

void selected_ellipse(Kovo<unsigned char> &img, int xc, int yc, int rx, int ry) {
  img.draw_ellipse(xc, yc, (float)rx, (float)ry, 0, background, 0.2f, ~0U, true);
  img.draw_ellipse(xc, yc, (float)rx, (float)ry, 0, foreground, 0.9f, ~0U, false);
  img.draw_point(xc, yc, foreground, 0.9f);
}

} // namespace

// An empty view is the signal for the next redraw() to rebuild it, and with it the 3D image and
// its vertices. Call this after any change to the cut point, the window size or the 3D switch.
void session::discard_view() { view.assign(); }

void session::redraw() {
  if (view.is_empty()) {
    build_view();
    // From here on one view pixel is one window pixel, which the span maps rely on when they place
    // overlays by disp.width and disp.height.
    view.resize((int)disp.width, (int)disp.height, (int)view.depth, (int)view.spectrum, 1,
                kovo::boundary::dirichlet, 0, 0, 0, 0);
    view3d.assign();
    vertices.assign();
  }
  if (shared().show_3d_view && d >= 2 && view3d.is_empty()) render_view3d();
  // A copy with its own pixels: overlays drawn on a shared one would stay in the cached view, pile
  // up from pass to pass and end up in saved snapshots.
  frame.assign(view, false);
  if (X < 0 || Y < 0 || Z < 0) {
    if (!pointer_shown) disp.show_mouse();
    pointer_shown = true;
  } else {
    const bool crosshair = shared().show_crosshair;
    // The crosshair replaces the mouse pointer; pointer_shown limits the show and hide calls to
    // real changes.
    if (crosshair && pointer_shown) disp.hide_mouse(), pointer_shown = false;
    else if (!crosshair && !pointer_shown) disp.show_mouse(), pointer_shown = true;
    // The layout is w + dp by h + dp. With w = 100, dp = 20 and a window 480 wide, each layout
    // column covers 4 window columns.
    const span_map sx{ disp.width, LW }, sy{ disp.height, LH };
    if (crosshair) draw_crosshair(sx, sy);
    draw_voxel_cursor(sx, sy);
    // In step 1 the selection is drawn only while the pointer is in the quadrant where it began,
    // since a release elsewhere cancels it.
    if (step && (step != 1 || area == start_area)) draw_selection(sx, sy);
  }
  // Must precede the label, which prints the text formatted here.
  format_readout();
  if (step || (mx >= 0 && my >= 0)) frame.make_fitted_label("%s", &label_height, label_at_bottom, text);
  disp.display(frame);
}

void session::draw_crosshair(const span_map &sx, const span_map &sy) {
  const int xf = sx.to_window(X), yf = sy.to_window(Y), fw = (int)frame.width, fh = (int)frame.height;
  dashed_line(frame, 0, yf, fw - 1, yf, 0.7f, 0xFF00FF00U, 0x00FF00FFU);
  dashed_line(frame, xf, 0, xf, fh - 1, 0.7f, 0xFF00FF00U, 0x00FF00FFU);
  if (d < 2) return;
  // The depth lines end at the last row and column of the XY quadrant, so they stay out of the
  // bottom right one.
  const int xM = sx.last((int)w - 1), yM = sy.last((int)h - 1);
  const int zxf = sx.to_window((float)w + Z), zyf = sy.to_window((float)h + Z);
  dashed_line(frame, zxf, 0, zxf, yM, 0.7f, 0xFF00FF00U, 0x00FF00FFU);
  dashed_line(frame, 0, zyf, xM, zyf, 0.7f, 0xFF00FF00U, 0x00FF00FFU);
}

void session::draw_voxel_cursor(const span_map &sx, const span_map &sy) {
  // From step 2 on the cursor stays on the chosen end point (X1, Y1, Z1) instead of following the
  // pointer.
  const bool set = step >= 2;
  const int vx = set ? X1 : (int)X, vy = set ? Y1 : (int)Y, vz = set ? Z1 : (int)Z;
  const int xp = sx.first(vx), xn = sx.last(vx), yp = sy.first(vy), yn = sy.last(vy);
  // Small voxels get no box: a span of 40 to 43 differs by 3 and is skipped, 40 to 44 is drawn.
  if (xn - xp >= 4 && yn - yp >= 4) marked_box(frame, xp, yp, xn, yn, foreground, 0.2f, 1, false);
  if (d < 2) return;
  // Depth is laid out after the image on both axes, so slice vz is column w + vz on the right and
  // row h + vz below.
  const int zxp = sx.first((int)w + vz), zxn = sx.last((int)w + vz), zyp = sy.first((int)h + vz),
            zyn = sy.last((int)h + vz);
  if (yn - yp >= 4 && zxn - zxp >= 4) marked_box(frame, zxp, yp, zxn, yn, background, 0.2f, 1, false);
  if (xn - xp >= 4 && zyn - zyp >= 4) marked_box(frame, xp, zyp, xn, zyn, background, 0.2f, 1, false);
}

void session::draw_selection(const span_map &sx, const span_map &sy) {
  if (feature < 1 || feature > 3) return;
  const bool set = step >= 2, volume = d >= 2;
  const int vx = set ? X1 : (int)X, vy = set ? Y1 : (int)Y, vz = set ? Z1 : (int)Z;
  const int xp0 = sx.first(X0), xn0 = sx.last(X0), yp0 = sy.first(Y0), yn0 = sy.last(Y0);
  const int zxp0 = sx.first((int)w + Z0), zxn0 = sx.last((int)w + Z0), zyp0 = sy.first((int)h + Z0),
            zyn0 = sy.last((int)h + Z0);
  const int xp = sx.first(vx), xn = sx.last(vx), yp = sy.first(vy), yn = sy.last(vy);
  const int zxp = sx.first((int)w + vz), zxn = sx.last((int)w + vz), zyp = sy.first((int)h + vz),
            zyn = sy.last((int)h + vz);
  // Centres of the start and end voxels: a span of 40 to 47 gives 43.
  const int xc0 = (xp0 + xn0) / 2, xc1 = (xp + xn) / 2, yc0 = (yp0 + yn0) / 2, yc1 = (yp + yn) / 2;
  const int zxc0 = (zxp0 + zxn0) / 2, zxc1 = (zxp + zxn) / 2, zyc0 = (zyp0 + zyn0) / 2, zyc1 = (zyp + zyn) / 2;
  if (feature == 1) {
    marked_arrow(frame, xc0, yc0, xc1, yc1);
    if (volume) marked_arrow(frame, zxc0, yc0, zxc1, yc1), marked_arrow(frame, xc0, zyc0, xc1, zyc1);
  } else if (feature == 2) {
    const bool lx = X0 < X1, ly = Y0 < Y1, lz = Z0 < Z1;
    // The box covers both end voxels whole, whichever way the drag went. With spans 40 to 43 and
    // 80 to 83 it runs from 40 to 83 in either direction.
    const int bx0 = lx ? xp0 : xp, bx1 = lx ? xn : xn0, by0 = ly ? yp0 : yp, by1 = ly ? yn : yn0;
    selected_box(frame, bx0, by0, bx1, by1, xc0, yc0, xc1, yc1);
    if (volume) {
      selected_box(frame, lz ? zxp0 : zxp, by0, lz ? zxn : zxn0, by1, zxc0, yc0, zxc1, yc1);
      selected_box(frame, bx0, lz ? zyp0 : zyp, bx1, lz ? zyn : zyn0, xc0, zyc0, xc1, zyc1);
    }
  } else {
    // The start voxel is the centre and the distance to the end voxel gives the half axes: centres
    // 41 and 81 make a horizontal radius of 40.
    selected_ellipse(frame, xc0, yc0, std::abs(xc1 - xc0), std::abs(yc1 - yc0));
    if (volume) {
      selected_ellipse(frame, zxc0, yc0, std::abs(zxc1 - zxc0), std::abs(yc1 - yc0));
      selected_ellipse(frame, xc0, zyc0, std::abs(xc1 - xc0), std::abs(zyc1 - zyc0));
    }
  }
}

} // namespace kovo_picker
} // namespace kovo_library
