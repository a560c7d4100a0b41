// Navigation of the interactive plot of `plot`: the view (points i0..i1 of
// the n points of each channel, values y0..y1), the keys that move it, and
// zooming, panning and mouse selections as the viewer applies them.
// Defined in interpreter/image_reports.cpp.
#ifndef VAMO_INTERPRETER_PLOT_NAVIGATION_H
#define VAMO_INTERPRETER_PLOT_NAVIGATION_H

namespace vamo_lang {
namespace plot_navigation {

struct view {
  long long n = 1, n1 = 1;  // points, and max(points - 1, 1)
  long long i0 = 0, i1 = 0;
  double y0 = 0, y1 = 0;
};

// What the keys and the wheel of one pass ask for.
struct moves {
  bool reset = false, zoom_in = false, zoom_out = false, left = false, right = false, up = false, down = false;
  bool handled = false;  // the key is one of the viewer's
};

// The moves of a key (a keysym): Home, the arrows, keypad digits, + and -.
moves key_moves(unsigned int keysym);
// Zoom into the points around the mouse (window coordinates in a window of
// width x height whose plot area leaves 16 pixels on each side); with
// `with_values` the value range zooms around the mouse too, otherwise it is
// left to be fitted to the data (y0 = y1 = 0).
void zoom_in(view &v, int mouse_x, int mouse_y, unsigned int width, unsigned int height, bool with_values);
void zoom_out(view &v);
// Ziz (pan) left, right, up or down as `m` asks.
void pan(view &v, const moves &m);
// A range selected with the mouse (X0, Y0, X1, Y1 relative to the view,
// rows of the plot area of a window `height` pixels high): the new view.
// False when X1 is negative (a click): the view is to be reset.
bool select_range(view &v, const int *selection, unsigned int height);
// Keeps the view on the data.
void keep_on_data(view &v);

} // namespace plot_navigation
} // namespace vamo_lang

#endif
