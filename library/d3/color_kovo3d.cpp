// Replacing the plain colours and plain opacities of a Kovo3d in place;
// textures, opacity maps and shared entries are skipped by their headers
// and kept.
#include "library/d3/d3_impl.h"

namespace kovo_library {

template<typename T>
Kovo<T> &Kovo<T>::color_Kovo3d(float r, float g, float b, float opacity, bool set_colors, bool set_opacities) {
  using namespace kovo_detail::d3;
  const unsigned int V = checked_vertex_count(*this, "color_Kovo3d"), P = kovo::float_to_count(data[7]);
  if (!P || (!set_colors && !set_opacities)) return *this;
  sections s;
  if (!walk_sections(*this, V, P, true, s)) refuse_kovo3d(*this, "color_Kovo3d");
  const std::size_t N = size();
  for (int section = 0; section < 2; ++section) {
    const bool is_opacity = section == 1;
    T *p = data + (is_opacity ? s.opacities : s.colors);
    for (unsigned int i = 0; i < P; ++i) {
      bool is_shared = false;
      unsigned int j = 0;
      const std::size_t len = entry_length(data, (std::size_t)(p - data), N, is_opacity ? 1 : 3, is_shared, j);
      if (p[0] != (T)-128) {
        if (is_opacity && set_opacities) p[0] = (T)opacity;
        else if (!is_opacity && set_colors) {
          p[0] = (T)r;
          p[1] = (T)g;
          p[2] = (T)b;
        }
      }
      p += len;
    }
  }
  return *this;
}

#define KOVO_D3_INSTANTIATE_COLOR(T) \
  template Kovo<T> &Kovo<T>::color_Kovo3d(float, float, float, float, bool, bool);
KOVO_D3_FOR_TYPES(KOVO_D3_INSTANTIATE_COLOR)
#undef KOVO_D3_INSTANTIATE_COLOR

} // namespace kovo_library
