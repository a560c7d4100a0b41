// The watershed: seeds (values other than 0 and NaN) grow into the
// unlabelled pixels, which are claimed highest priority first through the
// priority queue; a claimed pixel takes the label of the nearest seed among
// those of its labelled neighbours.
#include <cmath>
#include <limits>

#include "library/core/list.h"

namespace kovo_library {
namespace {

// The neighbours in the order both phases visit them.
struct offset3 {
  // Signed, so that a step back from coordinate 0 gives -1 and is caught by the bounds test.
  int dx, dy, dz;
};
// The grouping matters, as watershed_channel selects by index range: 0-3 are the in-plane sides,
// 4-5 the sides along z, 6-9 the in-plane diagonals and 10-25 the diagonals that involve z. The
// order also settles ties between equally near seeds.
const offset3 neighbour_order[26] = {
  { -1, 0, 0 },  { 1, 0, 0 },  { 0, -1, 0 },  { 0, 1, 0 },  { 0, 0, -1 },  { 0, 0, 1 },  { -1, -1, 0 },
  { 1, -1, 0 },  { -1, 1, 0 }, { 1, 1, 0 },   { -1, 0, -1 }, { 1, 0, -1 }, { -1, 0, 1 }, { 1, 0, 1 },
  { 0, -1, -1 }, { 0, 1, -1 }, { 0, -1, 1 },  { 0, 1, 1 },  { -1, -1, -1 }, { 1, -1, -1 }, { -1, 1, -1 },
  { 1, 1, -1 },  { -1, -1, 1 }, { 1, -1, 1 }, { -1, 1, 1 }, { 1, 1, 1 },
};

// Only NaN differs from itself, so the second test needs no library call.
template<typename T> inline bool is_unlabelled(T v) { return v == 0 || v != v; }

// The watershed of one channel with one channel of priorities.
template<typename T, typename t>
void watershed_channel(Kovo<T> &img, const Kovo<t> &priority, bool is_high_connectivity) {
  // Indices into neighbour_order, for this connectivity and depth.
  unsigned int active[26], nb_active = 0;
  const bool is_volume = img.depth > 1;
  for (unsigned int k = 0; k < 26; ++k) {
    // This yields 4 neighbours in a flat image and 6 in a volume, or 8 and 26 with high
    // connectivity.
    const bool present = k < 4 || (k < 6 && is_volume) || (k >= 6 && k < 10 && is_high_connectivity) ||
                         (k >= 10 && is_high_connectivity && is_volume);
    if (present) active[nb_active++] = k;
  }
  const std::int64_t w = img.width, h = img.height, d = img.depth;
  auto offset_of = [w, h](std::int64_t x, std::int64_t y, std::int64_t z) { return x + w * (y + h * z); };
  // Calls f(nx, ny, nz, offset) for each neighbour inside the image.
  auto for_each_neighbour = [&](std::int64_t x, std::int64_t y, std::int64_t z, auto f) {
    for (unsigned int a = 0; a < nb_active; ++a) {
      const offset3 &o = neighbour_order[active[a]];
      const std::int64_t nx = x + o.dx, ny = y + o.dy, nz = z + o.dz;
      if (nx < 0 || ny < 0 || nz < 0 || nx >= w || ny >= h || nz >= d) continue;
      f(nx, ny, nz, offset_of(nx, ny, nz));
    }
  };
  // A marker of 0 means neither seed nor queued; other values are seed numbers counted from 1. The
  // seeds image holds x, y and z in three rows, one column per seed.
  Kovo<unsigned int> marker(img.width, img.height, img.depth, 1, 0U), seeds(64, 3, 1, 1, 0U);
  Kovo<T> queue;
  unsigned int nb_seeds = 0, count = 0;
  T *const v = img.data;
  const t *const pr = priority.data;
  auto queue_pixel = [&](std::int64_t x, std::int64_t y, std::int64_t z, std::int64_t off, unsigned int n) {
    // The marker refuses a pixel that is already queued, so each pixel enters the queue at most
    // once and keeps the number of the first seed that reached it. Priorities are compared after
    // conversion to T.
    queue.priority_queue_insert(marker, count, (T)pr[off], (unsigned int)x, (unsigned int)y, (unsigned int)z, n);
  };
  // Seeds, with their unlabelled neighbours queued.
  for (std::int64_t z = 0; z < d; ++z)
    for (std::int64_t y = 0; y < h; ++y)
      for (std::int64_t x = 0; x < w; ++x) {
        const std::int64_t off = offset_of(x, y, z);
        if (is_unlabelled(v[off])) continue;
        if (nb_seeds == seeds.width) seeds.resize((int)(2 * (std::size_t)seeds.width), 3, 1, 1, 0,
                                                  kovo::boundary::dirichlet, 0, 0, 0, 0);
        // Read after the possible resize, because the row stride changes with the width.
        const std::size_t sw = seeds.width;
        seeds.data[nb_seeds] = (unsigned int)x;
        seeds.data[nb_seeds + sw] = (unsigned int)y;
        seeds.data[nb_seeds + 2 * sw] = (unsigned int)z;
        const unsigned int n = ++nb_seeds;
        for_each_neighbour(x, y, z, [&](std::int64_t nx, std::int64_t ny, std::int64_t nz, std::int64_t noff) {
          if (is_unlabelled(v[noff])) queue_pixel(nx, ny, nz, noff, n);
        });
        // Lets the flooding step treat a seed like a claimed pixel: the marker of either leads to
        // a column of seeds.
        marker.data[off] = n;
      }
  // Flooding.
  while (count) {
    // Read again on each turn, since insertions made during the previous one may have widened the
    // queue.
    const std::size_t qw = queue.width;
    const std::int64_t x = (std::int64_t)queue.data[qw], y = (std::int64_t)queue.data[2 * qw],
                       z = (std::int64_t)queue.data[3 * qw];
    const std::int64_t off = offset_of(x, y, z);
    const unsigned int n = marker.data[off];
    // The position had to be read first: removal overwrites the top column with the last entry.
    queue.priority_queue_remove(count);
    // Infinity lets the first labelled neighbour win. There is at least one, because the pixel was
    // queued from a seed or from a pixel that received its label before this turn.
    T best = std::numeric_limits<T>::infinity(), label = 0;
    unsigned int chosen = 0;
    const std::size_t sw = seeds.width;
    for_each_neighbour(x, y, z, [&](std::int64_t nx, std::int64_t ny, std::int64_t nz, std::int64_t noff) {
      if (is_unlabelled(v[noff])) {
        // Newly reached pixels inherit the number of the seed that queued this one; it is
        // provisional until they are claimed themselves.
        queue_pixel(nx, ny, nz, noff, n);
        return;
      }
      // Undoes the counting from 1 to get the column in seeds.
      const unsigned int k = marker.data[noff] - 1;
      const unsigned int xs = seeds.data[k], ys = seeds.data[k + sw], zs = seeds.data[k + 2 * sw];
      const T dx = (T)x - (T)xs, dy = (T)y - (T)ys, dz = (T)z - (T)zs;
      // Squared distance from the claimed pixel to the neighbour's seed, not to the neighbour. For
      // a pixel at (5,5) with seeds at (2,5) and (9,5), the values are 9 and 16, so the first seed
      // wins.
      const T dist = dx * dx + dy * dy + dz * dz;
      // Strict, so on a tie the neighbour visited first keeps its claim.
      if (dist < best) {
        best = dist;
        // Seed pixels are never rewritten, so their own positions still hold the original labels.
        label = v[offset_of(xs, ys, zs)];
        chosen = k;
      }
    });
    v[off] = label;
    // Replaces the provisional number with the chosen seed, against which later neighbours will
    // measure. Pixels that no seed can reach are never queued and stay unlabelled.
    marker.data[off] = chosen + 1;
  }
}

} // namespace

template<typename T>
template<typename t>
Kovo<T> &Kovo<T>::watershed(const Kovo<t> &priority, bool is_high_connectivity) {
  if (is_empty()) return *this;
  // The spectrum is left out of the test on purpose, as priority channels are reused cyclically
  // below.
  if (priority.width != width || priority.height != height || priority.depth != depth)
    kovo::throw_image<KovoArgumentException>(
      *this, "watershed(): image instance and specified priority (%u,%u,%u,%u,%p) have different dimensions.",
      priority.width, priority.height, priority.depth, priority.spectrum, (const void *)priority.data);
  if (spectrum > 1) {
    for (unsigned int c = 0; c < spectrum; ++c) {
      // A shared view, so labels are written straight into this image. Each channel is flooded
      // separately, with its own seeds, marker and queue.
      Kovo<T> channel = get_shared_channels(c, c);
      // With three image channels and two priority channels, the pairing is 0, 1, 0.
      const unsigned int pc = c % priority.spectrum;
      watershed_channel(channel, priority.get_shared_channels(pc, pc), is_high_connectivity);
    }
    return *this;
  }
  watershed_channel(*this, priority, is_high_connectivity);
  return *this;
}

template<typename T>
template<typename t>
Kovo<T> Kovo<T>::get_watershed(const Kovo<t> &priority, bool is_high_connectivity) const {
  // The flooding works on a temporary copy, which is then copied into the result before it goes
  // away.
  return Kovo<T>(*this, false).watershed(priority, is_high_connectivity);
}

#define KOVO_INSTANTIATE_WATERSHED(T, t) \
  template Kovo<T> &Kovo<T>::watershed(const Kovo<t> &, bool); \
  template Kovo<T> Kovo<T>::get_watershed(const Kovo<t> &, bool) const;
// The templates are defined in this source file, so other callers can link only against the type
// pairs listed here.
KOVO_INSTANTIATE_WATERSHED(float, float)
KOVO_INSTANTIATE_WATERSHED(float, double)
KOVO_INSTANTIATE_WATERSHED(double, float)
KOVO_INSTANTIATE_WATERSHED(double, double)
#undef KOVO_INSTANTIATE_WATERSHED

} // namespace kovo_library
