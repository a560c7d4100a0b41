// Nearest-neighbour rescaling of pixel buffers of 1-, 2- and 4-byte pixels,
// in integer arithmetic: precomputed column and row steps, and repeated
// output rows copied as blocks.
#include "library/display/display.h"

#include <cstring>
#include <vector>

namespace kovo_library {
namespace {

template<typename P>
void scale_buffer(const P *src, unsigned int sw, unsigned int sh, P *dst, unsigned int dw, unsigned int dh) {
  if (!src || !dst || !sw || !sh || !dw || !dh) return;
  // Steps between the source columns (rows) of consecutive output columns (rows).
  std::vector<kovo_uint64> xstep(dw), ystep(dh);
  for (kovo_uint64 x = 0; x < dw; ++x) xstep[x] = sw * (x + 1) / dw - sw * x / dw;
  for (kovo_uint64 y = 0; y < dh; ++y) ystep[y] = (sh * (y + 1) / dh - sh * y / dh) * sw;
  const P *row = src;
  P *out = dst;
  for (unsigned int y = 0; y < dh; ++y) {
    if (y && !ystep[y - 1]) {
      // Same source row as the previous output row.
      std::memcpy(out, out - dw, (std::size_t)dw * sizeof(P));
    } else {
      const P *s = row;
      for (unsigned int x = 0; x < dw; ++x) {
        out[x] = *s;
        s += xstep[x];
      }
    }
    out += dw;
    row += ystep[y];
  }
}

} // namespace

void KovoDisplay::scale_pixel_buffer(const unsigned char *src, unsigned int sw, unsigned int sh, unsigned char *dst,
                                     unsigned int dw, unsigned int dh) {
  scale_buffer(src, sw, sh, dst, dw, dh);
}
void KovoDisplay::scale_pixel_buffer(const unsigned short *src, unsigned int sw, unsigned int sh,
                                     unsigned short *dst, unsigned int dw, unsigned int dh) {
  scale_buffer(src, sw, sh, dst, dw, dh);
}
void KovoDisplay::scale_pixel_buffer(const unsigned int *src, unsigned int sw, unsigned int sh, unsigned int *dst,
                                     unsigned int dw, unsigned int dh) {
  scale_buffer(src, sw, sh, dst, dw, dh);
}

} // namespace kovo_library
