// The feature picker's read-out: the value under the pointer, or the
// geometry of the selection being made, formatted into the session's text.
#include "library/display/picker_internal.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace kovo_library {
namespace kovo_picker {

// Turns the picker's state into the text of its label. While feature or step is 0, a pointer
// inside the volume gives a point read-out, built up in one buffer: coordinates, values, closing
// bracket. Otherwise a nonzero feature gets the geometry between its two points, with offsets
// added to the printed coordinates only. With feature 0 and the pointer outside, the text stays as
// it was.
void session::format_readout() {
  // Between the top and bottom bands of 13 rows the flag keeps its last value, so the label does
  // not jump while the pointer crosses the middle.
  if (my >= 0 && my < 13) label_at_bottom = true;
  else if (my >= (int)frame.height - 13) label_at_bottom = false;
  const bool three = d > 1 || show_z;
  if ((feature == 0 || step == 0) && X >= 0 && X < (float)w && Y >= 0 && Y < (float)h && Z >= 0 &&
      Z < (float)d) {
    const int xi = (int)X, yi = (int)Y, zi = (int)Z;
    if (three)
      kovo::snprintf_locked(text, sizeof(text), " Point (%d,%d,%d) = [ ", offset_x + xi, offset_y + yi,
                            offset_z + zi);
    else
      kovo::snprintf_locked(text, sizeof(text), " Point (%d,%d) = [ ", offset_x + xi, offset_y + yi);
    std::size_t len = std::strlen(text);
    format_point_values(len);
    kovo::snprintf_locked(text + len, sizeof(text) - len, "] ");
  } else if (feature != 0)
    format_selection_readout();
}

void session::format_selection_readout() {
  const double dX = (double)X0 - X1, dY = (double)Y0 - Y1, dZ = (double)Z0 - Z1;
  // From (0,0) to (3,4) the length is 5 and the angle 53.1, measured from +X towards +Y.
  const double L = round_tenth(std::sqrt(dX * dX + dY * dY + dZ * dZ)), A = readout_angle(dX, dY);
  const int x0 = offset_x + X0, y0 = offset_y + Y0, z0 = offset_z + Z0;
  const int x1 = offset_x + X1, y1 = offset_y + Y1, z1 = offset_z + Z1;
  // Sizes count both end pixels while L is the distance between them: X from 3 to 7 gives sx = 5
  // but a length of 4.
  const int sx = std::abs(X0 - X1) + 1, sy = std::abs(Y0 - Y1) + 1, sz = std::abs(Z0 - Z1) + 1;
  const bool three = d > 1 || show_z, with_angle = w != 1 && h != 1;
  char *const t = text;
  const std::size_t n = sizeof(text);
  if (feature == 1) {
    if (three)
      kovo::snprintf_locked(t, n, " Vect (%d,%d,%d)-(%d,%d,%d), Length = %g ", x0, y0, z0, x1, y1, z1, L);
    else if (with_angle)
      kovo::snprintf_locked(t, n, " Vect (%d,%d)-(%d,%d), Length = %g, Angle = %g\xB0 ", x0, y0, x1, y1, L, A);
    else
      kovo::snprintf_locked(t, n, " Vect (%d,%d)-(%d,%d), Length = %g ", x0, y0, x1, y1, L);
  } else if (feature == 2) {
    // Only the box sorts its corners; the vector and the ellipse print the points in the order
    // they were picked.
    const int lx = std::min(x0, x1), ly = std::min(y0, y1), lz = std::min(z0, z1);
    const int ux = std::max(x0, x1), uy = std::max(y0, y1), uz = std::max(z0, z1);
    if (three)
      kovo::snprintf_locked(t, n, " Box ( %d,%d,%d ) - ( %d,%d,%d )\n Size = ( %d,%d,%d ), Length = %g ", lx, ly,
                            lz, ux, uy, uz, sx, sy, sz, L);
    else if (with_angle)
      kovo::snprintf_locked(t, n, " Box ( %d,%d ) - ( %d,%d )\n Size = ( %d,%d ), Length = %g \n Angle = %g\xB0 ",
                            lx, ly, ux, uy, sx, sy, L, A);
    else
      kovo::snprintf_locked(t, n, " Box ( %d,%d ) - ( %d,%d )\n Size = (%d,%d), Length = %g ", lx, ly, ux, uy, sx,
                            sy, L);
  } else if (three)
    kovo::snprintf_locked(t, n, " Ellipse ( %d,%d,%d ) - ( %d,%d,%d ), Radii = ( %d,%d,%d ) ", x0, y0, z0, x1, y1,
                          z1, sx, sy, sz);
  else
    kovo::snprintf_locked(t, n, " Ellipse ( %d,%d ) - ( %d,%d ), Radii = ( %d,%d ) ", x0, y0, x1, y1, sx, sy);
}

} // namespace kovo_picker
} // namespace kovo_library
