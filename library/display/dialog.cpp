// The library's modal message dialog: title, message, logo and up to six
// push buttons drawn with the library's own primitives in a display window;
// and the library's logo from its run table.
#include "library/display/display.h"

#include <algorithm>
#include <vector>

namespace kovo_library {

namespace {

const unsigned char black[3] = { 0, 0, 0 }, gray[3] = { 200, 200, 200 }, white[3] = { 255, 255, 255 },
                    gray2[3] = { 150, 150, 150 };

// The logo's run table: count, red, green, blue; the runs cover 40 x 38
// pixels row after row.
const unsigned char logo_runs[] = {
    32,200,200,200, 33,200,200,200, 33,200,200,200, 33,200,200,200, 18,30,40,60, 19,200,200,200,
    3,30,40,60, 18,90,190,200, 3,30,40,60, 15,200,200,200, 1,30,40,60, 24,90,190,200,
    1,30,40,60, 13,200,200,200, 1,30,40,60, 26,90,190,200, 1,30,40,60, 11,200,200,200,
    1,30,40,60, 28,90,190,200, 1,30,40,60, 10,200,200,200, 1,30,40,60, 28,90,190,200,
    1,30,40,60, 10,200,200,200, 1,30,40,60, 4,90,190,200, 3,255,255,255, 15,90,190,200,
    3,255,255,255, 3,90,190,200, 1,30,40,60, 9,200,200,200, 1,30,40,60, 5,90,190,200,
    3,255,255,255, 15,90,190,200, 3,255,255,255, 4,90,190,200, 1,30,40,60, 8,200,200,200,
    1,30,40,60, 5,20,120,140, 4,255,255,255, 13,20,120,140, 4,255,255,255, 4,20,120,140,
    1,30,40,60, 8,200,200,200, 1,30,40,60, 6,20,120,140, 3,255,255,255, 13,20,120,140,
    3,255,255,255, 5,20,120,140, 1,30,40,60, 8,200,200,200, 1,30,40,60, 6,20,120,140,
    4,255,255,255, 11,20,120,140, 4,255,255,255, 5,20,120,140, 1,30,40,60, 8,200,200,200,
    1,30,40,60, 7,20,120,140, 3,255,255,255, 11,20,120,140, 3,255,255,255, 6,20,120,140,
    1,30,40,60, 8,200,200,200, 1,30,40,60, 7,20,120,140, 4,255,255,255, 9,20,120,140,
    4,255,255,255, 6,20,120,140, 1,30,40,60, 8,200,200,200, 1,30,40,60, 8,20,120,140,
    3,255,255,255, 9,20,120,140, 3,255,255,255, 7,20,120,140, 1,30,40,60, 8,200,200,200,
    1,30,40,60, 8,20,120,140, 4,255,255,255, 7,20,120,140, 4,255,255,255, 7,20,120,140,
    1,30,40,60, 8,200,200,200, 1,30,40,60, 9,20,120,140, 4,255,255,255, 5,20,120,140,
    4,255,255,255, 8,20,120,140, 1,30,40,60, 8,200,200,200, 1,30,40,60, 9,20,120,140,
    4,255,255,255, 5,20,120,140, 4,255,255,255, 8,20,120,140, 1,30,40,60, 8,200,200,200,
    1,30,40,60, 10,20,120,140, 4,255,255,255, 3,20,120,140, 4,255,255,255, 9,20,120,140,
    1,30,40,60, 8,200,200,200, 1,30,40,60, 11,20,120,140, 3,255,255,255, 3,20,120,140,
    3,255,255,255, 10,20,120,140, 1,30,40,60, 8,200,200,200, 1,30,40,60, 11,20,120,140,
    4,255,255,255, 1,20,120,140, 4,255,255,255, 10,20,120,140, 1,30,40,60, 8,200,200,200,
    1,30,40,60, 12,20,120,140, 3,255,255,255, 1,20,120,140, 3,255,255,255, 11,20,120,140,
    1,30,40,60, 8,200,200,200, 1,30,40,60, 12,20,120,140, 7,255,255,255, 11,20,120,140,
    1,30,40,60, 8,200,200,200, 1,30,40,60, 13,20,120,140, 5,255,255,255, 4,20,120,140,
    3,240,150,30, 5,20,120,140, 1,30,40,60, 8,200,200,200, 1,30,40,60, 13,20,120,140,
    5,255,255,255, 3,20,120,140, 5,240,150,30, 4,20,120,140, 1,30,40,60, 8,200,200,200,
    1,30,40,60, 14,20,120,140, 3,255,255,255, 4,20,120,140, 5,240,150,30, 4,20,120,140,
    1,30,40,60, 9,200,200,200, 1,30,40,60, 13,20,120,140, 3,255,255,255, 4,20,120,140,
    5,240,150,30, 3,20,120,140, 1,30,40,60, 10,200,200,200, 1,30,40,60, 21,20,120,140,
    3,240,150,30, 4,20,120,140, 1,30,40,60, 10,200,200,200, 1,30,40,60, 28,20,120,140,
    1,30,40,60, 11,200,200,200, 1,30,40,60, 26,20,120,140, 1,30,40,60, 13,200,200,200,
    1,30,40,60, 24,20,120,140, 1,30,40,60, 15,200,200,200, 3,30,40,60, 18,20,120,140,
    3,30,40,60, 19,200,200,200, 18,30,40,60, 32,200,200,200, 33,200,200,200, 33,200,200,200,
    33,200,200,200,
};
constexpr unsigned int logo_width = 40, logo_height = 38;

// Keysyms of the dialog's keys.
constexpr unsigned int key_tab = 0xFF09, key_return = 0xFF0D, key_escape = 0xFF1B, key_left = 0xFF51,
                       key_up = 0xFF52, key_right = 0xFF53, key_down = 0xFF54;

// Set while this thread builds or runs a dialog: an exception raised meanwhile opens no second one.
thread_local bool is_in_dialog = false;
// The destructor clears the flag on every way out, exceptions included. It does not restore an
// earlier value, so objects must not be nested; dialog() tests the flag before it makes one.
struct dialog_flag {
  dialog_flag() { is_in_dialog = true; }
  ~dialog_flag() { is_in_dialog = false; }
};

// A text at the 13-pixel font in a new image brought to three channels.
Kovo<unsigned char> text_image(const char *text, const unsigned char *foreground, const unsigned char *background) {
  Kovo<unsigned char> img;
  // The text goes through a "%s" format, so percent signs in a label or message are printed as
  // they are.
  img.draw_text(0, 0, "%s", foreground, background, 1.0f, 13, text);
  // Without a background the caller passes gray (200) as the text colour and the values are then
  // mirrored: 200 becomes 0, black text, and 0 becomes 200, the window's gray. A half-covered edge
  // pixel of 50 becomes 150.
  if (!background)
    for (std::size_t k = 0; k < img.size(); ++k) img.data[k] = (unsigned char)(200 - img.data[k]);
  if (!img.is_empty()) img.resize((int)img.width, (int)img.height, 1, 3, 1, kovo::boundary::dirichlet, 0, 0, 0, 0);
  return img;
}

// The dotted focus rectangle of the selected and pressed faces, one pattern around.
void draw_focus(Kovo<unsigned char> &face, int bw, int bh) {
  // Each line starts where the previous one ended, and only the first passes true, so the order of
  // the calls matters for the dots to run on around the corners.
  face.draw_line(4, 4, bw - 5, 4, black, 1.0f, 0xAAAAAAAAU, true)
      .draw_line(bw - 5, 4, bw - 5, bh - 5, black, 1.0f, 0xAAAAAAAAU, false)
      .draw_line(bw - 5, bh - 5, 4, bh - 5, black, 1.0f, 0xAAAAAAAAU, false)
      .draw_line(4, bh - 5, 4, 4, black, 1.0f, 0xAAAAAAAAU, false);
}

// The three faces of a bw x bh button: normal, selected, pressed.
void make_faces(int bw, int bh, Kovo<unsigned char> faces[3]) {
  Kovo<unsigned char> &normal = faces[0], &selected = faces[1], &pressed = faces[2];
  normal.assign((unsigned int)bw, (unsigned int)bh, 1, 3).draw_rectangle(0, 0, 0, bw - 1, bh - 1, 0, gray);
  // Light edges at the top and left and dark ones at the bottom and right make the button look
  // raised. Later lines overwrite the shared corners, so the order decides their colour.
  normal.draw_line(0, 0, bw - 1, 0, white).draw_line(0, bh - 1, 0, 0, white);
  normal.draw_line(bw - 1, 0, bw - 1, bh - 1, black).draw_line(bw - 1, bh - 1, 0, bh - 1, black);
  normal.draw_line(1, bh - 2, bw - 2, bh - 2, gray2).draw_line(bw - 2, bh - 2, bw - 2, 1, gray2);

  // The same raised look moved inwards by one pixel, which leaves room for a black frame around
  // the whole button.
  selected.assign((unsigned int)bw, (unsigned int)bh, 1, 3).draw_rectangle(0, 0, 0, bw - 1, bh - 1, 0, gray);
  selected.draw_line(0, 0, bw - 1, 0, black).draw_line(bw - 1, 0, bw - 1, bh - 1, black);
  selected.draw_line(bw - 1, bh - 1, 0, bh - 1, black).draw_line(0, bh - 1, 0, 0, black);
  selected.draw_line(1, 1, bw - 2, 1, white).draw_line(1, bh - 2, 1, 1, white);
  selected.draw_line(bw - 2, 1, bw - 2, bh - 2, black).draw_line(bw - 2, bh - 2, 1, bh - 2, black);
  selected.draw_line(2, bh - 3, bw - 3, bh - 3, gray2).draw_line(bw - 3, bh - 3, bw - 3, 2, gray2);
  draw_focus(selected, bw, bh);

  pressed.assign((unsigned int)bw, (unsigned int)bh, 1, 3);
  // Three filled rectangles, each one pixel smaller on every side, leave a black and a darker gray
  // ring around a flat face. They must be drawn from the outside in.
  pressed.draw_rectangle(0, 0, 0, bw - 1, bh - 1, 0, black)
      .draw_rectangle(1, 1, 0, bw - 2, bh - 2, 0, gray2)
      .draw_rectangle(2, 2, 0, bw - 3, bh - 3, 0, gray);
  draw_focus(pressed, bw, bh);
}

// Half of the room around a size, never negative (a label wider than its
// button is clipped on the right).
int centred(int room, int size) { return std::max(0, (room - size) / 2); }

} // namespace

namespace kovo {

Kovo<unsigned char> dialog_logo() {
  Kovo<unsigned char> logo(logo_width, logo_height, 1, 3, (unsigned char)0);
  const std::size_t plane = (std::size_t)logo_width * logo_height;
  std::size_t p = 0;
  // A run is four bytes and may continue past the end of a row, because p counts pixels through
  // the whole image: position 45 is column 5 of row 1. Both loops stop at the last pixel, so a run
  // that is too long is cut.
  for (std::size_t r = 0; r + 3 < sizeof(logo_runs) && p < plane; r += 4)
    for (unsigned int k = 0; k < logo_runs[r] && p < plane; ++k, ++p) {
      // The channels are stored one after the other, so green and blue lie one and two planes
      // behind red.
      logo.data[p] = logo_runs[r + 1];
      logo.data[p + plane] = logo_runs[r + 2];
      logo.data[p + 2 * plane] = logo_runs[r + 3];
    }
  return logo;
}

// All images and positions are prepared first, then the window is opened and a loop polls its
// input. The loop changes only two numbers, the highlighted and the pressed button, and redraws
// when needed.
int dialog(const char *title, const char *msg, const char *button1_label, const char *button2_label,
           const char *button3_label, const char *button4_label, const char *button5_label,
           const char *button6_label, const Kovo<unsigned char> &logo, bool is_centered) {
  if (!button1_label) throw KovoArgumentException("kovo::dialog(): No buttons have been defined.");
  if (is_in_dialog) return -1;
  // Held until the function is left, so an exception from opening the window also finds the flag
  // set while it is being raised.
  const dialog_flag flag;

  // Labels, button size and the three images of every button.
  std::vector<Kovo<unsigned char>> labels;
  int label_w = 0, label_h = 0;
  for (const char *l : { button1_label, button2_label, button3_label, button4_label, button5_label, button6_label }) {
    // The first null label ends the list, even if later ones are given: "OK", null, "Cancel" makes
    // one button.
    if (!l) break;
    labels.push_back(text_image(l, black, gray));
    label_w = std::max(label_w, (int)labels.back().width);
    label_h = std::max(label_h, (int)labels.back().height);
  }
  // At least 1, as a null first label was refused above; the remainders by n in the key handling
  // rely on it.
  const int n = (int)labels.size();
  // All buttons share one size, taken from the largest label plus 8 and kept within limits. A
  // widest label of 40 gives 48, raised to 64; one of 150 gives 158, cut to 128.
  const int bw = std::min(std::max(label_w + 8, 64), 128), bh = std::min(std::max(label_h + 8, 24), 48);
  Kovo<unsigned char> faces[3];
  make_faces(bw, bh, faces);
  std::vector<Kovo<unsigned char>> normal, selected, pressed;
  for (const Kovo<unsigned char> &label : labels) {
    const int lx = centred(bw, (int)label.width), ly = centred(bh, (int)label.height);
    normal.push_back(faces[0]);
    normal.back().draw_image(lx, ly, 0, 0, label, 1.0f);
    selected.push_back(faces[1]);
    selected.back().draw_image(lx, ly, 0, 0, label, 1.0f);
    pressed.push_back(faces[2]);
    // The label moves one pixel right and down, so that the button seems to sink when pressed.
    pressed.back().draw_image(lx + 1, ly + 1, 0, 0, label, 1.0f);
  }

  // Message and layout.
  const Kovo<unsigned char> message = msg ? text_image(msg, gray, nullptr) : Kovo<unsigned char>();
  const int tw = (int)message.width, th = (int)message.height;
  const int lw0 = (int)logo.width, lh0 = (int)logo.height;
  const int row_w = n * bw + (n - 1) * 12;
  // The 36 is three gaps of 12: before the logo, between logo and text, and after the text. Two
  // buttons of 64 make a row of 140, which needs 164 with its margins, so the minimum of 196
  // applies.
  const int W = std::max(std::max(196, lw0 + tw + 36), row_w + 24);
  // Here the 36 is the gaps above the content, between content and buttons, and below the buttons.
  // Logo and text stand side by side, so the taller of the two decides.
  const int H = std::max(std::max(96, bh + 36 + th), bh + 36 + lh0);
  const int yb = H - bh - 12;
  // Without a message the logo is centred: in a window of 196 a logo of 40 starts at 78 and leaves
  // 78 on its right.
  const int xl = msg ? 12 : (W - lw0 - 24) / 2 + 12;
  std::vector<int> xs;
  // The row is centred as a whole: two buttons of 64 in a width of 196 start at 28 and 104.
  for (int i = 0; i < n; ++i) xs.push_back((W - row_w) / 2 + i * (bw + 12));

  Kovo<unsigned char> canvas((unsigned int)W, (unsigned int)H, 1, 3);
  canvas.draw_rectangle(0, 0, 0, W - 1, H - 1, 0, gray);
  canvas.draw_line(0, 0, W - 1, 0, white).draw_line(0, H - 1, 0, 0, white);
  canvas.draw_line(W - 1, 0, W - 1, H - 1, black).draw_line(W - 1, H - 1, 0, H - 1, black);
  // Text and logo are each centred in height within the area above the buttons.
  if (!message.is_empty()) canvas.draw_image(xl + lw0 + 12, (yb - th) / 2, 0, 0, message, 1.0f);
  if (!logo.is_empty()) canvas.draw_image(xl, (yb - lh0) / 2, 0, 0, logo, 1.0f);
  for (int i = 0; i < n; ++i) canvas.draw_image(xs[i], yb, 0, 0, normal[i], 1.0f);

  // Window and interaction.
  KovoDisplay disp;
  // Normalization 0 shows the values as they are, without stretching them to the range of the
  // image.
  disp.assign(canvas, title ? title : " ", 0, false, is_centered);
  if (is_centered)
    disp.move_window((KovoDisplay::screen_width() - W) / 2, (KovoDisplay::screen_height() - H) / 2);
  // m is the highlighted button and the later result, p the button under the pointer while the
  // mouse button is held; -1 means none.
  int m = -1, p = -1;
  bool redraw = false, done = false;
  while (!disp.is_closed.load() && !done) {
    if (redraw) {
      // Drawing starts from a copy of the canvas, which keeps all buttons in their normal state,
      // so an earlier highlight vanishes without being erased. A pressed face takes precedence
      // over a selected one.
      Kovo<unsigned char> shown(canvas, false);
      if (p >= 0) shown.draw_image(xs[p], yb, 0, 0, pressed[p], 1.0f);
      else if (m >= 0) shown.draw_image(xs[m], yb, 0, 0, selected[m], 1.0f);
      disp.display(shown);
      redraw = false;
    }
    // Paces the loop to about one pass every 15 ms; without it the loop would spin.
    disp.wait(15);
    // The window is put back to W x H because the hit test below compares mouse positions with the
    // canvas layout.
    if (disp.is_resized.load()) {
      disp.resize_window(W, H, false);
      redraw = true; // the content was not kept
    }
    if (disp.buttons.load() & 1) {
      const int mx = disp.mouse_x.load(), my = disp.mouse_y.load();
      int hit = -1;
      // H - 12 is the lower edge of the buttons, yb + bh. A pointer outside the window reports -1
      // and fails this test.
      if (my >= yb && my < H - 12)
        for (int i = 0; i < n && hit < 0; ++i)
          if (mx >= xs[i] && mx < xs[i] + bw) hit = i;
      // The highlight follows the press and stays when the pointer slides off, while p goes back
      // to -1. Releasing the button then chooses nothing; releasing it over a button ends the loop
      // with m already set to that button.
      if (hit >= 0) m = hit, redraw = true;
      if (hit != p) redraw = true;
      p = hit;
    } else if (p >= 0)
      done = true;
    if (const unsigned int key = disp.keys[0].load()) {
      const int before = m;
      switch (key) {
      case key_tab:
      case key_right:
      case key_down:
        // Wraps from the last button to the first, and from no highlight (-1) to button 0.
        m = (m + 1) % n;
        break;
      case key_left:
      case key_up:
        // Adding n first keeps the dividend from going negative when stepping back from button 0:
        // with three buttons, (0 + 3 - 1) % 3 gives 2.
        m = (m + n - 1) % n;
        break;
      case key_return:
        if (m < 0) m = 0;
        done = true;
        break;
      case key_escape:
        // Drops the highlight, so that Escape returns -1 even after a button was selected.
        m = -1;
        done = true;
        break;
      default:
        break;
      }
      // Empties the key history, also after a key with no meaning here; otherwise the same entry
      // could be handled again on the next pass.
      disp.clear_events();
      if (m != before) redraw = true;
    }
  }
  // An empty display gives -1 whatever is highlighted; in all other cases m is returned, also when
  // the loop ended because the window was closed.
  return disp.is_empty() ? -1 : m;
}

} // namespace kovo
} // namespace kovo_library
