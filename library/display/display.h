// The display-window family of the library: the X11 window class
// KovoDisplay, the process-wide X11 record shared by every window and its
// event thread, the pacing wait of the library and the modal message dialog.
//
// The Xlib headers are not included here (their macros clash with other
// toolkits); X identifiers travel as unsigned long and the Xlib records as
// forward-declared structures.
#ifndef KOVO_DISPLAY_DISPLAY_H
#define KOVO_DISPLAY_DISPLAY_H

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <pthread.h>

#include "library/core/image.h"

struct _XDisplay;
struct _XImage;
union _XEvent;

namespace kovo_library {

struct KovoDisplay {
  // Number of named keys and their keysyms, in the order of key_states.
  static constexpr unsigned int key_count = 88;
  static const unsigned int key_codes[key_count];
  // Length of the pressed and released key histories.
  static constexpr unsigned int history_size = 128;
  // Window position while none was reported.
  static constexpr int unset_position = -2147483647 - 1;

  // Timestamp (ms) of wait(); 0 = not started. Owner only.
  kovo_uint64 timer;
  // Size of the pixel buffer (the displayed area); 0 = empty display.
  unsigned int width, height;
  // How render() maps values to pixels, 0 to 3.
  unsigned int normalization;
  // Value range kept for normalization 2.
  float range_min, range_max;
  bool is_fullscreen;
  // Owned title; null only while the display is empty.
  char *title;

  // Input state. Written by the event thread and by the setters, read by the
  // owner without a lock: each field is an atomic accessed relaxed.
  std::atomic<unsigned int> window_width, window_height;
  std::atomic<unsigned int> buttons;                    // 1 left, 2 right, 4 middle
  std::atomic<unsigned int> *keys, *released_keys;      // histories, newest first
  std::atomic<int> window_x, window_y;
  std::atomic<int> mouse_x, mouse_y;                    // -1, -1 outside the displayed area
  std::atomic<int> wheel;
  std::atomic<bool> is_closed, is_resized, is_moved, is_event;
  std::atomic<bool> key_states[key_count];
  // Presses of each named key recorded so far, and how many of them a
  // reader of the key has already taken into account: a reader that
  // samples key_states between its waits can still tell that a key was
  // pressed and released in between.
  std::atomic<unsigned int> key_presses[key_count], key_presses_seen[key_count];
  // The same for the viewers' own checks (independent of the readers above),
  // with the presses of each named key made while a Control key was held,
  // and the presses of each button (left, right, middle): a key or a click
  // shorter than the time between two checks is still seen once.
  std::atomic<unsigned int> key_presses_taken[key_count];
  std::atomic<unsigned int> control_presses[key_count], control_presses_taken[key_count];
  std::atomic<unsigned int> button_presses[3], button_presses_taken[3];

  // X resources (XIDs); 0 = none.
  unsigned long delete_atom, protocols_atom;
  unsigned long window, background_window;
  unsigned long colormap;                               // 8-bit screens only
  _XImage *image;                                       // wraps pixels; destroying it frees them
  void *pixels;                                         // width x height pixels of 1, 2 or 4 bytes

  KovoDisplay();
  ~KovoDisplay();
  KovoDisplay(const KovoDisplay &) = delete;
  KovoDisplay &operator=(const KovoDisplay &) = delete;

  bool is_empty() const { return !(width && height); }

  //------------------------------------------------------------------
  // Windows (display_assign.cpp, display_window.cpp)
  //------------------------------------------------------------------
  // Closes the display.
  KovoDisplay &assign();
  // A width or height of 0 closes the display; otherwise opens a new window
  // (sizes limited to the screen, compared unsigned), clears its pixel
  // buffer and paints it through an expose event.
  KovoDisplay &assign(unsigned int width, unsigned int height, const char *title = nullptr,
                      unsigned int normalization = 3, bool is_fullscreen = false, bool is_closed = false);
  // Opens a window at the size of the image (of its three-plane view for a
  // volume) and shows the image; an image without data closes the display.
  template<typename T>
  KovoDisplay &assign(const Kovo<T> &img, const char *title = nullptr, unsigned int normalization = 3,
                      bool is_fullscreen = false, bool is_closed = false);
  KovoDisplay &close_window();
  // Negative sizes are percentages of the current size; 0 closes.
  KovoDisplay &resize_window(int width, int height, bool keep_content = true);
  KovoDisplay &move_window(int x, int y);
  KovoDisplay &show_window();
  KovoDisplay &set_window_title(const char *format, ...) KOVO_PRINTF(2, 3);
  KovoDisplay &toggle_fullscreen();
  KovoDisplay &show_mouse();
  KovoDisplay &hide_mouse();
  // Copies the pixel buffer to the window, now or through an expose event.
  KovoDisplay &repaint(bool via_expose = false);

  //------------------------------------------------------------------
  // Screen (display_screen.cpp, scale_pixel_buffer.cpp)
  //------------------------------------------------------------------
  static int screen_width();
  static int screen_height();
  // One dimension of a window size for (dx, dy, dz) fitted to the screen.
  static unsigned int fit_screen_size(unsigned int dx, unsigned int dy, unsigned int dz = 1,
                                      bool return_height = false);
  // Copies the screen rectangle into a float image of 3 channels.
  static void screenshot(int x0, int y0, int x1, int y1, Kovo<float> &img);
  // Nearest-neighbour rescaling of a pixel buffer (sizes in pixels).
  static void scale_pixel_buffer(const unsigned char *src, unsigned int sw, unsigned int sh,
                                 unsigned char *dst, unsigned int dw, unsigned int dh);
  static void scale_pixel_buffer(const unsigned short *src, unsigned int sw, unsigned int sh,
                                 unsigned short *dst, unsigned int dw, unsigned int dh);
  static void scale_pixel_buffer(const unsigned int *src, unsigned int sw, unsigned int sh,
                                 unsigned int *dst, unsigned int dw, unsigned int dh);

  //------------------------------------------------------------------
  // Images (render.cpp)
  //------------------------------------------------------------------
  // Opens the window when the display is empty, renders and repaints.
  template<typename T> KovoDisplay &display(const Kovo<T> &img);
  // Converts the image into the pixel buffer; paints nothing.
  template<typename T> KovoDisplay &render(const Kovo<T> &img, bool skip_index = false);

  //------------------------------------------------------------------
  // Input state (input_state.cpp, events.cpp)
  //------------------------------------------------------------------
  KovoDisplay &set_key_state(unsigned int keysym, bool is_pressed = true);
  // Button numbers 1 (left), 2 (right), 3 (middle).
  KovoDisplay &set_button_state(unsigned int button, bool is_pressed = true);
  KovoDisplay &set_wheel_state(int amount);
  KovoDisplay &clear_events();
  KovoDisplay &clear_buttons();
  KovoDisplay &clear_wheel();
  // The viewers' key and button checks. The key at the front of the history,
  // or, when a release has put a separator there, the released named key
  // if its press has not been taken yet; its presses are taken.
  unsigned int take_front_key();
  // Whether take_front_key() would give a key whose press is not taken yet.
  bool has_pending_front_key() const;
  // Takes the presses of every named key (none is pending afterwards).
  KovoDisplay &take_key_presses();
  // A Control key held now, or 'keysym' pressed while one was held since
  // the last take; take_control_press() also takes those presses.
  bool is_control_pending(unsigned int keysym) const;
  bool take_control_press(unsigned int keysym);
  // The buttons held now, with the bits of the buttons pressed since the
  // last take (1 left, 2 right, 4 middle); the presses are taken. 'held'
  // (when not null) receives the buttons held alone.
  unsigned int take_buttons(unsigned int *held = nullptr);
  // Sleeps until the input state of any window changes.
  static void wait_all_events();
  // Sleeps until this window has an event or is closed.
  KovoDisplay &wait_event();
  // The same, but returns at once while a button press or the press of the
  // front key is not taken yet, or when the buttons held are no longer
  // 'held_buttons' (as the caller last read them): what came after the
  // caller's last look is not lost.
  KovoDisplay &wait_input(unsigned int held_buttons);
  // Paces successive calls to one every 'milliseconds' on this window's timer.
  KovoDisplay &wait(unsigned int milliseconds);
  // The event thread's entry; never returns.
  static void *_events_thread(void *);
  // Updates the input state from one event; event thread only, X11 lock held.
  void handle_event(_XEvent *event);

  //------------------------------------------------------------------
  // Called with the X11 lock (kovo_lock::x11) held.
  //------------------------------------------------------------------
  void map_window();
  void create_fullscreen_background();
  void repaint_unlocked(bool via_expose);
  void reallocate_ximage(unsigned int new_width, unsigned int new_height, bool keep_content);
  // Fills the 256 cells of a colour map: 1 grey, 2 two channels, other colour.
  static void install_colormap(unsigned long colormap, unsigned int kind);

  // The instance part of the messages: "[instance(w,h,n,"title")] KovoDisplay::".
  std::string instance_prefix() const;

private:
  // The window creation shared by every operation that opens a window.
  void assign_core(unsigned int width, unsigned int height, const char *title, unsigned int normalization,
                   bool is_fullscreen, bool is_closed);
  // Key histories and flags, buttons, wheel and the event flags cleared, timer 0.
  void reset_input_state();
};

namespace kovo {

  // The process-wide record of the X11 connection and the window list.
  struct X11_info {
    static constexpr unsigned int max_windows = 1024;
    unsigned int window_count;
    pthread_t *events_thread;
    std::condition_variable event_condition;
    std::mutex event_mutex;
    // Counts broadcasts, so that a waiter can tell whether one came between
    // its test of a flag and the start of its wait.
    std::atomic<unsigned long> event_generation;
    KovoDisplay **windows;
    std::atomic<_XDisplay *> display;
    unsigned int depth;
    bool blue_first;
    bool byte_order_msb;
  };
  // Created on first use; never destroyed (the event thread outlives exit).
  X11_info &X11_attr();
  // Wakes every waiter of wait_all_events().
  void broadcast_events();

  // Paces successive calls to one every 'milliseconds' on one process-wide timer.
  void wait_ms(unsigned int milliseconds);
  // Wall-clock time in milliseconds.
  kovo_uint64 time_ms();

  // Opens a modal message box (title, message, logo left of it, buttons
  // below) and blocks until the user chooses: a click released over a
  // button, Return (the highlighted button, else the first), Escape (-1);
  // Tab, Right and Down highlight the next button, Left and Up the
  // previous one; closing the window gives the highlighted button or -1.
  // Returns the button's index (0 for button1_label) or -1. The buttons are
  // the labels up to the first null one; a null button1_label throws
  // KovoArgumentException, a missing X11 server the KovoDisplayException of
  // the window. A dialog asked for while this thread builds one returns -1.
  int dialog(const char *title, const char *msg, const char *button1_label = "OK",
             const char *button2_label = nullptr, const char *button3_label = nullptr,
             const char *button4_label = nullptr, const char *button5_label = nullptr,
             const char *button6_label = nullptr, const Kovo<unsigned char> &logo = Kovo<unsigned char>(),
             bool is_centered = false);
  // The library's 40 x 38 logo (three channels) that error dialogs show.
  Kovo<unsigned char> dialog_logo();

} // namespace kovo

namespace kovo_display_detail {

  // How render() turns a value x into an 8-bit field: the low 8 bits of
  // trunc(x) (mode 0) or of trunc((x - min) * scale).
  struct value_map {
    bool is_normalized;
    float min, scale;
  };
  // Low 8 bits of the mapped values of n source values.
  template<typename T> void quantize(const T *src, std::size_t n, const value_map &map, unsigned char *q);

  // Packs n pixels from the 8-bit fields r, g, b (g and b unused for one
  // channel, b unused for two) into dst by the screen's depth (8, 16, 24 or
  // 32) and byte order. 'channels' is the image's channel count (1, 2 or 3
  // for three or more); the caller has already swapped red and blue for a
  // blue-first visual.
  void pack_pixels(const unsigned char *r, const unsigned char *g, const unsigned char *b, std::size_t n,
                   unsigned int channels, unsigned int depth, bool byte_order_msb, void *dst);

  // Packs an image of one slice into dst (its width x height pixels, row
  // after row): fields from channels 0, 1, 2 (2, 1, 0 for a colour image on
  // a blue-first visual), then pack_pixels.
  template<typename T>
  void pack_image(const Kovo<T> &img, const value_map &map, unsigned int depth, bool blue_first,
                  bool byte_order_msb, void *dst);

  // Smallest and largest value of an image, as Kovo<T>::min_max finds them.
  template<typename T> void image_range(const Kovo<T> &img, float &min_value, float &max_value);

  // Bytes of one pixel at a screen depth.
  inline unsigned int pixel_bytes(unsigned int depth) { return depth == 8 ? 1 : depth == 16 ? 2 : 4; }

} // namespace kovo_display_detail

} // namespace kovo_library

#endif
