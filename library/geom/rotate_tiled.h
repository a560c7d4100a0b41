// The plane rotation by linear or cubic interpolation with zero outside, on
// tiles of the result: whole vectors of result values whose neighbours all
// lie inside are interpolated without any boundary test, vectors wholly
// outside are zero, and only the values along the image's edges go
// through the sampler's boundary rule. Internal to the geometry family.
#ifndef KOVO_GEOM_ROTATE_TILED_H
#define KOVO_GEOM_ROTATE_TILED_H

namespace kovo_library {
template<typename T> struct Kovo;

namespace kovo {
namespace geom {

// dest(x, y, z, c) = src at (X, Y) as the rotation kernel maps it:
// X = (scx + yc s) + xc c, Y = (scy + yc c) - xc s with xc = x - dcx,
// yc = y - dcy, all in single precision; the values of the zero-outside
// sampler of `interpolation` (1 linear, 2 cubic), bit for bit. Polls the
// abort flag once per band of result rows.
template<typename T>
void rotate_tiled_zero(const Kovo<T> &src, Kovo<T> &dest, unsigned int interpolation, float s, float c, float scx,
                       float scy, float dcx, float dcy);

} // namespace geom
} // namespace kovo
} // namespace kovo_library

#endif
