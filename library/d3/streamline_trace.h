// The streamline of a vector field traced in single precision from a start
// point: N points, each step taken by the field at the nearest node (0), at
// the point (1), at the midpoint (2) or by the fourth-order Runge-Kutta
// rule (3), forward or backward, each increment optionally turned to follow
// the previous one.
#ifndef KOVO_D3_STREAMLINE_TRACE_H
#define KOVO_D3_STREAMLINE_TRACE_H

#include <cmath>

#include "library/core/abort.h"
#include "library/d3/mesh.h"

namespace kovo_library {
namespace kovo {
namespace d3 {

// The step options of a trace.
struct trace_steps {
  float dl;
  unsigned int interpolation; // 0 to 3
  bool is_backward, is_oriented;
};

// field(p, dl, res) writes into res the field at p scaled by dl. The points
// are the columns of an N x 3 image (empty when N is 0). The thread's abort
// flag is polled every 256 points.
template<typename F>
Kovo<float> trace_streamline(const F &field, const float start[3], unsigned int N, const trace_steps &o) {
  Kovo<float> points;
  if (!N) return points;
  points.assign(N, 3, 1, 1);
  float p[3] = { start[0], start[1], start[2] }, previous[3];
  field(p, o.dl, previous);
  const bool is_oriented = o.is_oriented;
  // Orients an increment along the previous step.
  auto orient = [&](float k[3]) {
    if (is_oriented && k[0] * previous[0] + k[1] * previous[1] + k[2] * previous[2] < 0)
      for (unsigned int c = 0; c < 3; ++c) k[c] = -k[c];
  };
  auto at = [&](const float k[3], float res[3]) {
    const float q[3] = { p[0] + k[0], p[1] + k[1], p[2] + k[2] };
    field(q, o.dl, res);
  };
  const float half = o.dl / 2;
  abort_poll poll(abort_poll::at_once);
  for (unsigned int n = 0; n < N; ++n) {
    if ((n & 255) == 0) poll(256);
    for (unsigned int c = 0; c < 3; ++c) points(n, c) = p[c];
    float s[3];
    switch (o.interpolation) {
    case 0: {
      const float q[3] = { std::round(p[0]), std::round(p[1]), std::round(p[2]) };
      field(q, o.dl, s);
      orient(s);
      break;
    }
    case 1: field(p, o.dl, s); orient(s); break;
    case 2: {
      float k1[3];
      field(p, half, k1);
      orient(k1);
      at(k1, s);
      orient(s);
      break;
    }
    default: {
      float k1[3], k2[3], k3[3], k4[3];
      field(p, half, k1);
      orient(k1);
      auto step = [&](const float k[3], float res[3]) {
        const float q[3] = { p[0] + k[0], p[1] + k[1], p[2] + k[2] };
        field(q, half, res);
        orient(res);
      };
      step(k1, k2);
      step(k2, k3);
      step(k3, k4);
      for (unsigned int c = 0; c < 3; ++c) s[c] = (k1[c] + k4[c]) / 3 + 2 * (k2[c] + k3[c]) / 3;
    }
    }
    for (unsigned int c = 0; c < 3; ++c) {
      previous[c] = s[c];
      p[c] = o.is_backward ? p[c] - s[c] : p[c] + s[c];
    }
  }
  return points;
}

} // namespace d3
} // namespace kovo
} // namespace kovo_library

#endif
