// The plane rotation by linear interpolation with zero outside, on tiles
// of the result: whole vectors of result values whose four neighbours all
// lie inside are interpolated without any boundary test, vectors wholly
// outside are zero, and only the values along the image's edges go
// through the sampler's boundary rule. Internal to the geometry family.
#ifndef KOVO_GEOM_ROTATE_LINEAR_H
#define KOVO_GEOM_ROTATE_LINEAR_H

namespace kovo_library {
template<typename T> struct Kovo;

namespace kovo {
namespace geom {

// dest(x, y, z, c) = src at (scx + xc cos - ... ) as the rotation kernel
// maps it: X = (scx + yc s) + xc c, Y = (scy + yc c) - xc s with
// xc = x - dcx, yc = y - dcy, all in single precision; the values of the
// linear zero-outside sampler, bit for bit. Polls the abort flag once per
// band of result rows.
template<typename T>
void rotate_linear_zero(const Kovo<T> &src, Kovo<T> &dest, float s, float c, float scx, float scy, float dcx,
                        float dcy);

} // namespace geom
} // namespace kovo
} // namespace kovo_library

#endif
