// The structure-tensor field of an image: per pixel the products of its
// first derivatives, summed over the channels, with centred differences or
// with the forward-backward scheme (diagonal terms from the mean of the
// squared one-sided differences). Neighbours outside the image are
// replaced by the nearest ones inside.
#include <algorithm>
#include <cstdint>

#include "library/core/list.h"

namespace kovo_library {
namespace {

// One channel's terms added into the field `res` (3 or 6 channels).
// Every row is read with its neighbours along x, y and z.
template<typename T>
void add_channel_terms(const T *in, Kovo<T> &res, bool is_fwbw, bool is_3d) {
  const std::size_t w = res.width, h = res.height, d = res.depth, wh = w * h, whd = wh * d;
  T *const xx = res.data, *const xy = xx + whd, *const third = xy + whd;
  for (std::size_t z = 0; z < d; ++z) {
    const std::size_t zm = z ? z - 1 : 0, zp = std::min(z + 1, d - 1);
    for (std::size_t y = 0; y < h; ++y) {
      const std::size_t ym = y ? y - 1 : 0, yp = std::min(y + 1, h - 1);
      const std::size_t row = z * wh + y * w;
      const T *const c = in + row, *const up = in + z * wh + ym * w, *const down = in + z * wh + yp * w,
                     *const back = in + zm * wh + y * w, *const front = in + zp * wh + y * w;
      for (std::size_t x = 0; x < w; ++x) {
        const std::size_t xm = x ? x - 1 : 0, xp = std::min(x + 1, w - 1), o = row + x;
        const T dx = c[xp] - c[xm], dy = down[x] - up[x], dz = is_3d ? front[x] - back[x] : (T)0;
        if (!is_fwbw) {
          const T ix = (T)0.5 * dx, iy = (T)0.5 * dy;
          xx[o] += ix * ix;
          xy[o] += ix * iy;
          if (is_3d) {
            const T iz = (T)0.5 * dz;
            third[o] += ix * iz;
            third[whd + o] += iy * iy;
            third[2 * whd + o] += iy * iz;
            third[3 * whd + o] += iz * iz;
          } else
            third[o] += iy * iy;
          continue;
        }
        const T v = c[x], bx = v - c[xm], fx = c[xp] - v, by = v - up[x], fy = down[x] - v;
        xx[o] += (bx * bx + fx * fx) * (T)0.5;
        xy[o] += dx * dy * (T)0.25;
        if (is_3d) {
          const T bz = v - back[x], fz = front[x] - v;
          third[o] += dx * dz * (T)0.25;
          third[whd + o] += (by * by + fy * fy) * (T)0.5;
          third[2 * whd + o] += dy * dz * (T)0.25;
          third[3 * whd + o] += (bz * bz + fz * fz) * (T)0.5;
        } else
          third[o] += (by * by + fy * fy) * (T)0.5;
      }
    }
  }
}

} // namespace

template<typename T>
Kovo<T> Kovo<T>::get_structure_tensor_field(bool is_fwbw_scheme) const {
  if (is_empty()) return Kovo<T>();
  const bool is_3d = depth >= 2;
  Kovo<T> res(width, height, depth, is_3d ? 6 : 3, (T)0);
  const std::size_t whd = (std::size_t)width * height * depth;
  for (unsigned int c = 0; c < spectrum; ++c) add_channel_terms(data + c * whd, res, is_fwbw_scheme, is_3d);
  return res;
}

#define KOVO_INSTANTIATE_STRUCTURE_TENSOR(T) template Kovo<T> Kovo<T>::get_structure_tensor_field(bool) const;
KOVO_INSTANTIATE_STRUCTURE_TENSOR(float)
KOVO_INSTANTIATE_STRUCTURE_TENSOR(double)
#undef KOVO_INSTANTIATE_STRUCTURE_TENSOR

} // namespace kovo_library
