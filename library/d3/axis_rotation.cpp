// The rotation matrix of an angle in degrees around an axis, as rotate3d
// applies it to the vertices of a Kovo3d.
#include <cmath>

#include "library/d3/mesh.h"

namespace kovo_library {
namespace kovo {
namespace d3 {

Kovo<float> axis_rotation_matrix(double u, double v, double w, double angle) {
  const double N = std::sqrt(u * u + v * v + w * w);
  const double X = N > 0 ? u / N : 0, Y = N > 0 ? v / N : 0, Z = N > 0 ? w / N : 1;
  const double a = angle * 0.017453292519943295, c = std::cos(a), s = std::sin(a), o = 1 - c;
  const double m[9] = { X * X * o + c,     X * Y * o - Z * s, X * Z * o + Y * s,
                        X * Y * o + Z * s, Y * Y * o + c,     Y * Z * o - X * s,
                        X * Z * o - Y * s, Y * Z * o + X * s, Z * Z * o + c };
  Kovo<float> res(3, 3, 1, 1);
  for (unsigned int k = 0; k < 9; ++k) res[k] = (float)m[k];
  return res;
}

} // namespace d3
} // namespace kovo
} // namespace kovo_library
