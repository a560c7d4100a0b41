// The pieces of the plot viewer that need no window: its set-up, the
// background and current views, the read-out text, the labels, the palette,
// the selection made with the mouse and the enlarged window size. Not a
// public header.
#ifndef KOVO_DISPLAY_PLOT_VIEW_H
#define KOVO_DISPLAY_PLOT_VIEW_H

#include <string>

#include "library/core/image.h"

namespace kovo_library {
namespace plot_detail {

// What the views are drawn from: the window size W x H, the values per
// channel N and the channels S of the data, the plot and vertex types of
// draw_graph and the ranges (already resolved: no zero or equal bounds).
struct plot_setup {
  unsigned int W = 0, H = 0;
  unsigned long long N = 0;
  unsigned int S = 0;
  unsigned int plot_type = 1, vertex_type = 1;
  double xmin = 0, xmax = 0, ymin = 0, ymax = 0;
  // 0 for bars, which fill their interval, 1 for the other plot types.
  unsigned int d() const { return plot_type == 3 ? 0 : 1; }
  bool has_plot_area() const { return W > 32 && H > 32; }
  // The x value of index j and the y value of row r of the plot area.
  double x_value(unsigned long long j) const;
  double y_value(int r) const;
};

// The value range shown: the data's own range widened by 5 % on each side
// when ymin = ymax (then by 1 when still equal); x from 0 to N - 1 when both
// x bounds are 0.
template<typename T>
void resolve_ranges(const Kovo<T> &data, double &xmin, double &xmax, double &ymin, double &ymax);

// The colour (R, G, B) of each of S channels.
Kovo<unsigned char> palette(unsigned int S);

// A caption: the text in black on the viewer's light grey at the 13-pixel
// font, three channels; turned a quarter counter-clockwise when asked.
Kovo<unsigned char> make_label(const char *text, bool is_turned = false);

// The mouse selection: indices x0, x1 and plot-area rows y0, y1 (-1: none),
// the buttons and pointer of the previous pass and the done flag.
struct selection {
  int x0 = -1, y0 = -1, x1 = -1, y1 = -1;
  unsigned int buttons = 0;
  int mouse_x = -2, mouse_y = -2;
  bool is_done = false;
  // One pass with the pointer at (mx, my) and the buttons (1 left, 2 right).
  void update(const plot_setup &setup, int mx, int my, unsigned int buttons_now);
  bool has_range() const { return x0 >= 0 && x1 >= 0; }
};

// The frame, curves, grid, axes and captions.
template<typename T> Kovo<unsigned char> background_view(const Kovo<T> &data, const plot_setup &setup);
// The background with the selected range or box shaded and outlined.
Kovo<unsigned char> selection_view(const Kovo<unsigned char> &background, const plot_setup &setup,
                                   const selection &sel);
// The selection view with the mouse line and the read-out: what a mouse
// move redraws.
template<typename T>
Kovo<unsigned char> current_view(const Kovo<unsigned char> &selected, const Kovo<T> &data, const plot_setup &setup,
                                 const selection &sel, int mx, int my);
// The read-out for the pointer at column mx: index, x value, the values of
// the channels there, and the selected range when there is one.
template<typename T>
std::string readout(const Kovo<T> &data, const plot_setup &setup, const selection &sel, int mx);

// The window size of Ctrl+D for a W x H window on a screen of sw x sh.
void enlarged_size(unsigned int W, unsigned int H, unsigned int sw, unsigned int sh, unsigned int &width,
                   unsigned int &height);

} // namespace plot_detail
} // namespace kovo_library

#endif
