// Computations of the feature picker that need no window: the window spans
// of layout columns, the rounding of read-outs, the trackball step and the
// enlarged window size of Ctrl+D.
#include "library/display/picker_internal.h"

#include <algorithm>
#include <cmath>

namespace kovo_library {
namespace kovo_picker {

// Holds the picker's arithmetic, free of session state. The span functions invert the
// window-to-layout scaling, correcting a truncated estimate by mapping it back. Angles pass
// through the same rounding to tenths as lengths. A drag becomes a trackball turn, whose axis,
// length and angle rotation_matrix then consumes; the enlarged window size depends on the screen
// as well.
int span_map::first(int u) const {
  const float W = (float)window, L = (float)layout;
  const int t = (int)((float)u * W / L);
  // With window 10 and layout 4, u = 1 gives t = 2, which maps back to 0, so the span starts at 3.
  return t + ((int)((float)t * L / W) != u ? 1 : 0);
}

int span_map::last(int u) const {
  const float W = (float)window, L = (float)layout;
  const int t = (int)((float)(u + 1) * W / L - 1);
  // Same sizes: u = 0 gives t = 1, but column 2 still maps to 0, so the span ends at 2, just
  // before first(1).
  return t + ((int)((float)(t + 1) * L / W) != u + 1 ? 1 : 0);
}

int span_map::to_window(float u) const { return (int)(u * (float)window / (float)layout); }

double round_tenth(double value) {
  const double t = 10 * value, f = std::floor(t);
  // Halves go upward for negative values too: 0.25 gives 0.3 and -0.25 gives -0.2.
  return (t - f < 0.5 ? f : std::ceil(t)) * 0.1;
}

double readout_angle(double dX, double dY) {
  // The negation flips the sign bit, so that a zero difference gives -0.
  double A = std::atan2(-dY, -dX) * 180 / M_PI;
  // Wraps into one turn: -90 becomes 270. Coincident points give -180 and so read 180.
  A -= 360 * std::floor(A / 360);
  if (!std::isfinite(A)) A = 0;
  return round_tenth(A);
}

trackball_turn trackball(float ax, float ay, float bx, float by, float R) {
  const float R2 = R * R;
  const auto to_sphere = [R, R2](float &x, float &y) {
    const float n = std::sqrt(x * x + y * y);
    if (n > R) x *= R / n, y *= R / n;
    // Rounding after the pull to the rim can leave a slightly negative remainder, whose root would
    // be not-a-number.
    return std::sqrt(std::max(0.0f, R2 - x * x - y * y));
  };
  const float az = to_sphere(ax, ay), bz = to_sphere(bx, by);
  trackball_turn t;
  t.axis[0] = ay * bz - az * by;
  t.axis[1] = az * bx - ax * bz;
  t.axis[2] = ay * bx - ax * by;
  // Both points lie at distance R, so this is R2 times the sine of the angle between them: (0,0)
  // and (6,0) with R = 10 give 60, a ratio of 0.6 and about -36.9 degrees.
  t.length = std::sqrt(t.axis[0] * t.axis[0] + t.axis[1] * t.axis[1] + t.axis[2] * t.axis[2]);
  // Rounding can put the ratio just above 1 for points at right angles.
  const float ratio = R2 > 0 ? std::min(t.length / R2, 1.0f) : 0.0f;
  const float degrees = -std::asin(ratio) * 180 / (float)M_PI;
  t.angle = degrees * (float)M_PI / 180;
  return t;
}

Kovo<float> rotation_matrix(const trackball_turn &turn) {
  Kovo<float> M(3, 3, 1, 1, 0.0f);
  // A zero axis cannot be normalised below; it means no turn.
  if (turn.length == 0) {
    M(0, 0) = M(1, 1) = M(2, 2) = 1;
    return M;
  }
  const double x = turn.axis[0] / turn.length, y = turn.axis[1] / turn.length, z = turn.axis[2] / turn.length;
  const double k = std::cos((double)turn.angle), s = std::sin((double)turn.angle), t = 1 - k;
  const double rows[3][3] = { { t * x * x + k, t * x * y - s * z, t * x * z + s * y },
                              { t * x * y + s * z, t * y * y + k, t * y * z - s * x },
                              { t * x * z - s * y, t * y * z + s * x, t * z * z + k } };
  for (unsigned int r = 0; r < 3; ++r)
    for (unsigned int c = 0; c < 3; ++c) M(c, r) = (float)rows[r][c];
  return M;
}

void enlarged_size(unsigned int width, unsigned int height, unsigned int &new_width, unsigned int &new_height) {
  const float sw = std::floor((float)KovoDisplay::screen_width() + 0.5f),
              sh = std::floor((float)KovoDisplay::screen_height() + 0.5f);
  float nw = (float)std::max(1U, 3 * width / 2), nh = (float)std::max(1U, 3 * height / 2);
  if (nw < 128) nh = nh * 128 / nw, nw = 128;
  if (nh < 128) nw = nw * 128 / nh, nh = 128;
  if (nw > sw) nh = nh * sw / nw, nw = sw;
  if (nh > sh) nw = nw * sh / nh, nh = sh;
  // The minimum of 128 wins over the screen limit and the aspect ratio.
  new_width = std::max(1U, (unsigned int)std::floor(std::max(nw, 128.0f) + 0.5f));
  new_height = std::max(1U, (unsigned int)std::floor(std::max(nh, 128.0f) + 0.5f));
}

} // namespace kovo_picker
} // namespace kovo_library
