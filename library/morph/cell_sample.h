// Interpolation inside one cell of a field: the bilinear and trilinear
// formulas on corner values, and the lower corner and clamped offset of a
// real coordinate. Shared by the vector samplers and the streamline tracer.
#ifndef KOVO_MORPH_CELL_SAMPLE_H
#define KOVO_MORPH_CELL_SAMPLE_H

#include <cmath>

namespace kovo_library {
namespace kovo_detail {

// Bilinear value from the corners (c: lower, n: upper; x first, then y).
template<typename T>
inline T bilinear(T Icc, T Inc, T Icn, T Inn, T fx, T fy) {
  return (Icc + fy * (Icn - Icc)) + fx * ((Inc - Icc) + fy * (Icc + Inn - Inc - Icn));
}

// Trilinear value from the eight corners (x, then y, then z).
template<typename T>
inline T trilinear(T Iccc, T Incc, T Icnc, T Innc, T Iccn, T Incn, T Icnn, T Innn, T fx, T fy, T fz) {
  return Iccc + fz * (Iccn - Iccc) + fy * ((Icnc - Iccc) + fz * (Icnn + Iccc - Icnc - Iccn)) +
         fx * ((Incc - Iccc) + fz * (Incn + Iccc - Incc - Iccn) +
               fy * ((Innc + Iccc - Incc - Icnc) + fz * (Innn + Incc + Icnc + Iccn - Innc - Icnn - Incn - Iccc)));
}

// The cell of a coordinate u: its lower corner trunc(u) (one less for a
// negative u), the two corner indices clamped into [0, size - 1], and the
// offset u - corner clamped to [0, 1] (NaN as 0). Works for any u,
// infinite and NaN included.
struct cell_axis {
  unsigned int lower, upper;
  float offset;
  cell_axis(float u, unsigned int size) {
    float corner = std::trunc(u);
    if (u < 0) corner -= 1;
    lower = clamp_index(corner, size - 1);
    upper = clamp_index(corner + 1, size - 1);
    const float f = u - corner;
    offset = f > 0 ? (f < 1 ? f : 1.0f) : 0.0f;
  }
  // A whole-valued c clamped into [0, last] (NaN as 0).
  static unsigned int clamp_index(float c, unsigned int last) {
    if (!(c > 0)) return 0U;
    if (c >= (float)last) return last;
    const unsigned int i = (unsigned int)c;
    return i < last ? i : last;
  }
};

} // namespace kovo_detail
} // namespace kovo_library

#endif
