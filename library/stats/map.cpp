// Mapping values through a palette: every value read as the number of a
// palette entry, replaced by the entry's channel values.
#include <cstdint>

#include "library/pointwise/pointwise_values.h"
#include "library/stats/stats_impl.h"

namespace kovo_library {
namespace {

// Entry of an index value among u entries by each boundary rule; none
// (zeros) is u. Neumann truncates to a signed 64-bit integer and clamps;
// the others truncate to an unsigned 64-bit one (negative values keep
// their two's-complement bits) and test, wrap or fold it.
template<kovo::boundary B> struct entry_rule {
  std::uint64_t u;
  template<typename T> std::uint64_t operator()(T x) const {
    if constexpr (B == kovo::boundary::neumann) {
      const std::int64_t i = kovo::pointwise::to_int64((double)x);
      return i <= 0 ? 0 : (std::uint64_t)i >= u ? u - 1 : (std::uint64_t)i;
    } else {
      const std::uint64_t i = kovo::pointwise::to_uint64((double)x);
      if constexpr (B == kovo::boundary::periodic) return i < u ? i : i % u;
      else if constexpr (B == kovo::boundary::mirror) {
        const std::uint64_t r = i < 2 * u ? i : i % (2 * u);
        return r < u ? r : 2 * u - 1 - r;
      } else return i < u ? i : u;
    }
  }
};

// One pass over the index values of every channel; NT is the palette
// channel count when known at compile time (1, 2 or 3), 0 for any.
template<int NT, typename T, typename Rule>
void map_values(const Kovo<T> &img, const Kovo<T> &palette, Kovo<T> &res, Rule entry) {
  const std::size_t n = (std::size_t)img.width * img.height * img.depth, u = entry.u;
  const unsigned int t = palette.spectrum;
  const T *const pal = palette.data;
  for (unsigned int c = 0; c < img.spectrum; ++c) {
    const T *const src = img.data + c * n;
    T *const dst = res.data + (std::size_t)c * t * n;
    for (std::size_t k = 0; k < n; ++k) {
      const std::uint64_t e = entry(src[k]);
      if (e >= u) {
        for (unsigned int j = 0; j < (NT ? (unsigned int)NT : t); ++j) dst[k + j * n] = (T)0;
      } else if constexpr (NT == 1) {
        dst[k] = pal[e];
      } else if constexpr (NT == 2) {
        dst[k] = pal[e];
        dst[k + n] = pal[e + u];
      } else if constexpr (NT == 3) {
        dst[k] = pal[e];
        dst[k + n] = pal[e + u];
        dst[k + 2 * n] = pal[e + 2 * u];
      } else {
        for (unsigned int j = 0; j < t; ++j) dst[k + j * n] = pal[e + j * u];
      }
    }
  }
}

template<kovo::boundary B, typename T>
void map_with(const Kovo<T> &img, const Kovo<T> &palette, Kovo<T> &res) {
  const entry_rule<B> entry = { (std::uint64_t)palette.width * palette.height * palette.depth };
  switch (palette.spectrum) {
  case 1: map_values<1>(img, palette, res, entry); break;
  case 2: map_values<2>(img, palette, res, entry); break;
  case 3: map_values<3>(img, palette, res, entry); break;
  default: map_values<0>(img, palette, res, entry); break;
  }
}

} // namespace

template<typename T>
Kovo<T> Kovo<T>::get_map(const Kovo<T> &palette, kovo::boundary boundary_conditions) const {
  if (is_empty() || palette.is_empty()) return Kovo<T>();
  const std::uint64_t channels = (std::uint64_t)spectrum * palette.spectrum;
  if (channels > 0xFFFFFFFFULL)
    kovo::throw_image<KovoArgumentException>(
      *this, "map(): Specified palette (%u,%u,%u,%u,%p) gives too many channels.", palette.width,
      palette.height, palette.depth, palette.spectrum, (const void *)palette.data);
  Kovo<T> res(width, height, depth, (unsigned int)channels);
  switch (boundary_conditions) {
  case kovo::boundary::neumann: map_with<kovo::boundary::neumann>(*this, palette, res); break;
  case kovo::boundary::periodic: map_with<kovo::boundary::periodic>(*this, palette, res); break;
  case kovo::boundary::mirror: map_with<kovo::boundary::mirror>(*this, palette, res); break;
  default: map_with<kovo::boundary::dirichlet>(*this, palette, res); break;
  }
  return res;
}

#define KOVO_STATS_INSTANTIATE_MAP(T) template Kovo<T> Kovo<T>::get_map(const Kovo<T> &, kovo::boundary) const;
KOVO_STATS_FOR_FLOATS(KOVO_STATS_INSTANTIATE_MAP)
#undef KOVO_STATS_INSTANTIATE_MAP

} // namespace kovo_library
