// The split of a Kovo3d into its property vectors: the magic word, the
// counts, the vertices, then the primitives, colours and opacities, each
// section whole or one vector per entry.
#include "library/d3/d3_impl.h"
#include "library/d3/mesh.h"

namespace kovo_library {
namespace kovo {
namespace d3 {

bool split_Kovo3d(const Kovo<float> &img, bool is_fine, KovoList<float> &parts) {
  const float *const data = img.data;
  const std::size_t N = img.size();
  const unsigned int V = float_to_count(data[6]), P = float_to_count(data[7]);
  auto add = [&](std::size_t from, std::size_t to) {
    Kovo<float> part;
    if (to > from) part.assign(data + from, 1, (unsigned int)(to - from), 1, 1);
    part.move_to(parts);
  };
  add(0, 6);
  add(6, 8);
  std::size_t pos = 8 + 3 * (std::size_t)V;
  add(8, pos);
  for (int section = 0; section < 3; ++section) {
    const std::size_t start = pos;
    for (unsigned int i = 0; i < P; ++i) {
      if (pos >= N) return false;
      const std::size_t entry = pos;
      if (!section) pos += 1 + (std::size_t)kovo_detail::d3::plain_uint(data[pos]);
      else {
        bool is_shared = false;
        unsigned int j = 0;
        pos += kovo_detail::d3::entry_length(data, pos, N, section == 1 ? 3 : 1, is_shared, j);
      }
      if (pos > N) return false;
      if (is_fine) add(entry, pos);
    }
    if (!is_fine) add(start, pos);
  }
  return true;
}

} // namespace d3
} // namespace kovo
} // namespace kovo_library
