// One level of the list viewer: the thumbnails of several images side by
// side, the column map that tells which image a window column shows, and
// the selection step in which the user points at and drags across them.
#ifndef KOVO_DISPLAY_LIST_VIEWER_LEVEL_H
#define KOVO_DISPLAY_LIST_VIEWER_LEVEL_H

#include <string>
#include <vector>

#include "library/display/list_viewer_support.h"
#include "library/kovo.h"

namespace kovo_library {
namespace kovo_viewer {

// The selected range of a selection step, [-1, -1] when none.
struct image_range {
  int first, last;
};

// The visual and the selection of one pass over several images.
template<typename T>
class thumbnail_level {
public:
  thumbnail_level(const KovoList<T> &list, KovoDisplay &disp, unsigned int index_offset, bool is_first_call,
                  bool exit_on_anykey, unsigned int normalization)
      : list(list), disp(disp), index_offset(index_offset), is_first_call(is_first_call),
        exit_on_anykey(exit_on_anykey), normalization(normalization) {}

  // Fitted sizes of the images, their sum and the largest height.
  static void fitted_sizes(const KovoList<T> &list, std::vector<unsigned int> &widths, unsigned long long &sum_width,
                           unsigned int &max_height);

  // Runs the selection step until a range is chosen, a key ends it or the
  // window closes; 'key' receives the key that ended it (0: none).
  image_range select(unsigned int &key);

  // The image shown in each window column (the column map).
  const std::vector<unsigned int> &column_map() const { return columns; }
  // Draws the thumbnails into an empty visual of the window's size.
  void compose();
  const Kovo<unsigned char> &visual_image() const { return visual; }
  // Thumbnail positions x0, y0, x1, y1 of image i (-1 when not drawn).
  int position(unsigned int i, unsigned int row) const { return positions(i, row); }

private:
  const KovoList<T> &list;
  KovoDisplay &disp;
  unsigned int index_offset;
  bool is_first_call, exit_on_anykey;
  unsigned int normalization;

  std::vector<unsigned int> columns;
  Kovo<int> positions;
  Kovo<unsigned char> visual, view;
  int anchor = -1, current = -1, drawn_anchor = -2, drawn_current = -2;
  bool is_selecting = false, is_end = false, is_redisplay = false, label_at_bottom = false;
  unsigned int font_height = 32;

  void build_column_map();
  // Empties the visual and the view that may share it.
  void discard_visual() {
    view.assign();
    visual.assign();
  }
  void redraw();
  void take_pointer();
  // Handles the Ctrl keys; returns the key left for the exit test.
  unsigned int take_key(unsigned int key);
  void save(bool is_snapshot);
  void show_label(const char *format, const char *name);
};

// The next free name "vamo_%.4u.<extension>" of a process-wide counter.
std::string next_free_name(bool is_snapshot);

} // namespace kovo_viewer
} // namespace kovo_library

#endif
