// What the sources of the feature picker share: the state of one picking
// session, the process-wide settings kept between sessions, and the small
// computations (voxel spans, read-out rounding, the trackball) that the
// session's steps use. Not a public header.
#ifndef KOVO_DISPLAY_PICKER_INTERNAL_H
#define KOVO_DISPLAY_PICKER_INTERNAL_H

#include <algorithm>
#include <atomic>
#include <mutex>

#include "library/kovo.h"

namespace kovo_library {
namespace kovo_picker {

// Keysyms the picker looks at.
constexpr unsigned int key_escape = 0xFF1B, key_page_up = 0xFF55, key_page_down = 0xFF56,
                       key_control_l = 0xFFE3, key_control_r = 0xFFE4, key_shift_l = 0xFFE1,
                       key_shift_r = 0xFFE2;
// The key value of a wheel movement that the picker leaves to its caller.
constexpr unsigned int wheel_left_to_caller = 0xFFFFFFFFU;

//----------------------------------------------------------------------
// Process-wide state, kept between calls (picker_files.cpp)
//----------------------------------------------------------------------
struct shared_state {
  std::atomic<bool> show_crosshair{ true };
  std::atomic<bool> show_3d_view{ false };
  std::atomic<unsigned int> snapshot_counter{ 0 };
  std::atomic<unsigned int> instance_counter{ 0 };
  // The 3D view's pose (4 x 3: rotation and translation); empty = initial.
  std::mutex pose_mutex;
  Kovo<float> view_pose;
};
shared_state &shared();
// A copy of the pose, and its replacement (an empty image forgets it).
Kovo<float> get_pose();
void set_pose(const Kovo<float> &pose);

// Searches the first name made of 'format' and the counter (advanced at
// every try) that cannot be opened for reading, and creates it empty so
// that nobody else takes it meanwhile. 'name' receives it (32 characters).
void reserve_numbered_name(const char *format, std::atomic<unsigned int> &counter, char *name);

//----------------------------------------------------------------------
// Computations (picker_spans.cpp)
//----------------------------------------------------------------------
// The window columns px(u)..nx(u) that layout column u covers when a layout
// of 'layout' columns is stretched over 'window' columns (rows alike).
struct span_map {
  unsigned int window, layout;
  int first(int u) const;
  int last(int u) const;
  // The window column of a layout position (truncated).
  int to_window(float u) const;
};
// A length or an angle rounded to a tenth.
double round_tenth(double value);
// The direction from the first point to the second, clockwise on the screen
// from the x axis, in [0, 360) and rounded to a tenth (dX = X0 - X1, ...).
double readout_angle(double dX, double dY);

// One trackball step from the point (ax, ay) to (bx, by), both relative to
// the quadrant's centre, on a sphere of radius R: the unnormalised axis, its
// length and the angle (radians).
struct trackball_turn {
  float axis[3];
  float length, angle;
};
trackball_turn trackball(float ax, float ay, float bx, float by, float R);
// The 3 x 3 rotation of a trackball step (identity when the axis is 0).
Kovo<float> rotation_matrix(const trackball_turn &turn);

// The window size that Ctrl+D gives a window of (width, height): the larger
// size fitted between 128 pixels and the screen.
void enlarged_size(unsigned int width, unsigned int height, unsigned int &new_width, unsigned int &new_height);

//----------------------------------------------------------------------
// One picking session
//----------------------------------------------------------------------
struct session {
  // The call.
  KovoDisplay &disp;
  unsigned int feature;
  int offset_x, offset_y, offset_z;
  bool exit_on_key, show_z, full_depth_default;
  // The image's sizes, d' and the layout's size.
  unsigned int w, h, d, s, dp, LW, LH;
  // The window size chosen for an empty display.
  unsigned int fit_w, fit_h;

  // Selection.
  int X0 = 0, Y0 = 0, Z0 = 0, X1 = -1, Y1 = -1, Z1 = -1;
  float X = -1, Y = -1, Z = -1;
  unsigned int step = 0, area = 0, pressed_area = 0, start_area = 0;
  // The buttons of this pass: held, or pressed since the previous pass.
  unsigned int pass_buttons = 0, pass_held = 0;
  bool full_depth = false, is_complete = false;
  // Pointer, label and keys.
  bool pointer_shown = true;
  unsigned int label_height = 32;
  bool label_at_bottom = false;
  int mx = -1, my = -1, omx = -1, omy = -1;
  unsigned int key = 0;
  // Display settings restored at the end.
  unsigned int saved_normalization = 0;
  bool saved_resized = false, resize_happened = false;

  // Images.
  Kovo<unsigned char> view, frame;
  char text[1024] = { 0 };

  // The 3D view of volumes: its image, the object (vertices, primitives,
  // colours, opacities) and the selection's primitives, colours and
  // opacities (vertices appended to the object's).
  Kovo<unsigned char> view3d;
  Kovo<float> vertices;
  KovoList<unsigned int> primitives, selection_primitives;
  KovoList<unsigned char> colors, selection_colors;
  KovoList<float> opacities, selection_opacities;
  int oX3d = -1, oY3d = -1;

  session(KovoDisplay &display, unsigned int feature, int offset_x, int offset_y, int offset_z, bool exit_on_key,
          bool show_z, bool full_depth_default, unsigned int w, unsigned int h, unsigned int d, unsigned int s);
  virtual ~session() {}

  // Steps of a pass (picker_input.cpp).
  void read_pointer();
  void handle_key();
  void apply_selection_rules();
  void check_completion();
  void clamp_points();
  bool control_held() const;
  bool modifier_held() const;
  // Keys with Control (picker_input.cpp, picker_files.cpp).
  void resize_for_key(unsigned int k);
  void save_snapshot();
  void save_instance();
  void show_notice(const char *format, const char *name);

  // Redraw (picker_draw.cpp) and read-out (picker_readout.cpp).
  void discard_view();
  void redraw();
  void draw_crosshair(const span_map &sx, const span_map &sy);
  void draw_voxel_cursor(const span_map &sx, const span_map &sy);
  void draw_selection(const span_map &sx, const span_map &sy);
  void format_readout();
  void format_selection_readout();

  // The 3D view (picker_view3d.cpp).
  void quadrant_origin(unsigned int &x3d, unsigned int &y3d) const;
  void render_view3d();
  void update_view3d_pose();

  // What depends on the image's value type.
  virtual void build_view() = 0;
  virtual void format_point_values(std::size_t &len) = 0;
  virtual void save_image(const char *name) = 0;
  virtual void build_object3d(unsigned int QW, unsigned int QH, unsigned int VS) = 0;
};

// Builds the 3D view's object of a volume for a quadrant of QW x QH
// pixels and VS channels (picker_view3d.cpp).
template<typename T>
void build_object3d(session &ses, const Kovo<T> &img, unsigned int QW, unsigned int QH, unsigned int VS);

// The session on an image of value type T; start, run and finish are in
// select_feature.cpp.
template<typename T> struct typed_session : session {
  const Kovo<T> &img;
  Kovo<T> thumbnail;

  typed_session(const Kovo<T> &image, KovoDisplay &display, unsigned int feature, int ox, int oy, int oz,
                bool exit_on_key, bool show_z, bool full_depth_default)
    : session(display, feature, ox, oy, oz, exit_on_key, show_z, full_depth_default, image.width, image.height,
              image.depth, image.spectrum),
      img(image) {}

  void build_view() override {
    const bool thumb = !thumbnail.is_empty();
    const Kovo<T> &src = thumb ? thumbnail : img;
    unsigned int x = (unsigned int)(step ? X1 : X0), y = (unsigned int)(step ? Y1 : Y0),
                 z = (unsigned int)(step ? Z1 : Z0);
    // The cut point in the thumbnail's own coordinates.
    if (thumb) x = (unsigned int)((kovo_uint64)x * src.width / w), y = (unsigned int)((kovo_uint64)y * src.height / h);
    view = Kovo<T>::get_display_view(src, disp, (int)saved_normalization, x, y, z);
  }

  void format_point_values(std::size_t &len) override {
    const unsigned int xi = (unsigned int)X, yi = (unsigned int)Y, zi = (unsigned int)Z;
    for (unsigned int c = 0; c < s && len <= 510; ++c) {
      if (s > 8 && c == 4) c = s - 4;
      char value[24];
      kovo::snprintf_locked(value, sizeof(value), "%g", (double)img(xi, yi, zi, c));
      len += (std::size_t)kovo::snprintf_locked(text + len, sizeof(text) - len, s > 8 && c == 3 ? "%s ... " : "%s ",
                                                value);
    }
  }

  void save_image(const char *name) override { img.save(name, -1); }

  void build_object3d(unsigned int QW, unsigned int QH, unsigned int VS) override {
    kovo_picker::build_object3d(*this, img, QW, QH, VS);
  }

  void start(const char *title, const unsigned int *point, bool reset_3d_view);
  void run();
  Kovo<int> finish(unsigned int *point);
};


} // namespace kovo_picker
} // namespace kovo_library

#endif
