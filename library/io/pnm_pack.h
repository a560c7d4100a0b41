// Byte samples of a PNM body from float channels: the conversion, the
// interleaving of colour pixels and the range check that decides whether a
// file of byte samples holds the image, in one pass over the values.
#ifndef KOVO_IO_PNM_PACK_H
#define KOVO_IO_PNM_PACK_H

#include <cstddef>

namespace kovo_library {
namespace kovo {
namespace io_detail {

  // What pnm_pack_bytes met among the values (NaN counts as neither).
  enum : unsigned int {
    pnm_pack_negative = 1, // a value below 0
    pnm_pack_wide = 2      // a value of at least 256
  };

  // The samples of n pixels into out: grey from r alone (g and b null), or
  // RGB interleaved from r, g and b (b null: every blue sample 0). A value
  // below 256 is truncated toward zero, a negative one or NaN giving 0; a
  // value of 256 or more only sets pnm_pack_wide, and the samples of such a
  // call are not to be written (they differ between paths). out receives
  // 3 n bytes for colour, n for grey, and may be written up to 16 bytes
  // further (scratch that later samples overwrite). Returns the pnm_pack_*
  // flags of the values. Vector instructions do the work, AVX2 ones where
  // the processor has them; the result is the same on every path.
  unsigned int pnm_pack_bytes(const float *r, const float *g, const float *b, std::size_t n, unsigned char *out);

} // namespace io_detail
} // namespace kovo
} // namespace kovo_library

#endif
