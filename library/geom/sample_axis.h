// The index, fraction and neighbour indices of one real coordinate along
// one axis, by the three edge rules of the interpolation samplers.
#ifndef KOVO_GEOM_SAMPLE_AXIS_H
#define KOVO_GEOM_SAMPLE_AXIS_H

#include <cmath>

namespace kovo_library {
namespace kovo {

  struct sample_axis {
    int i, prev, next, after;  // the cell's index and its neighbours
    float d;                   // fraction between i and next

    // Clamped: f in [0, n-1] (NaN as 0); every index lies inside.
    static sample_axis neumann(float f, int n) {
      if (!(f > 0)) f = 0;
      else if (f > (float)(n - 1)) f = (float)(n - 1);
      sample_axis a;
      a.i = (int)f;
      a.d = f - (float)a.i;
      a.prev = a.i > 0 ? a.i - 1 : 0;
      a.next = a.d > 0 ? a.i + 1 : a.i;
      a.after = a.i + 2 < n ? a.i + 2 : n - 1;
      if (a.after < 0) a.after = 0;
      return a;
    }

    // Wrapped with the period n, so that f lies in [0, n) and the cell
    // [n-1, n) joins the last value to the first; neighbours taken modulo
    // n. NaN or infinity as 0.
    static sample_axis periodic(float f, int n) {
      double v = f;
      if (!std::isfinite(v)) v = 0;
      float g = (float)(v - std::floor(v / n) * n);
      if (!(g >= 0 && g < (float)n)) g = 0;  // rounded onto n (or below 0): the first value
      sample_axis a;
      a.i = (int)g;
      a.d = g - (float)a.i;
      a.prev = wrap(a.i - 1, n);
      a.next = wrap(a.i + 1, n);
      a.after = wrap(a.i + 2, n);
      return a;
    }

    // Unclamped: a negative f starts its cell one further left (so a
    // negative whole number k gives the cell k-1 with fraction 1). A
    // coordinate that is not finite, or too far out to be an index, lies
    // wholly outside.
    static sample_axis dirichlet(float f) {
      sample_axis a;
      if (!(f > -1e9f && f < 1e9f)) {
        a.i = -16;
        a.d = 0;
      } else {
        a.i = (int)f;
        if (f < 0) --a.i;
        a.d = f - (float)a.i;
      }
      a.prev = a.i - 1;
      a.next = a.i + 1;
      a.after = a.i + 2;
      return a;
    }

    static int wrap(int v, int n) {
      const int r = v % n;
      return r < 0 ? r + n : r;
    }
  };

} // namespace kovo
} // namespace kovo_library

#endif
