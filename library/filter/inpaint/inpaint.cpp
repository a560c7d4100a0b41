// Inpainting by propagation: masked pixels are filled pass by pass from the
// known pixels around them, by plain or weighted averages or by medians of
// small or large neighbourhoods.
#include <algorithm>
#include <cstdint>
#include <vector>

#include "library/filter/inpaint/inpaint_impl.h"
#include "library/filter/select_kth.h"

namespace kovo_library {
namespace {

using inpaint_detail::is_masked;

// Pixel states: bit 0 masked in the pass mask, bit 1 filled in the current
// pass (still masked for its readers), bit 2 queued for the next pass.
enum : unsigned char { masked_bit = 1, filled_bit = 2, queued_bit = 4 };

// The offsets of a neighbourhood, in scan order (x fastest), with their
// weights: 1 in the small ones, doubling with each axis of zero offset in
// the large ones.
struct neighbourhood {
  int count = 0;
  int dx[26], dy[26], dz[26];
  float weight[26];
  neighbourhood(bool is_high, bool is_volume) {
    const int zr = is_volume ? 1 : 0;
    for (int z = -zr; z <= zr; ++z)
      for (int y = -1; y <= 1; ++y)
        for (int x = -1; x <= 1; ++x) {
          const int zeros = (x == 0) + (y == 0) + (z == 0) - (is_volume ? 0 : 1);
          const int dim = is_volume ? 3 : 2;
          if (zeros == dim) continue;  // the centre
          if (!is_high && zeros != dim - 1) continue;
          dx[count] = x;
          dy[count] = y;
          dz[count] = z;
          weight[count] = is_high ? (float)(1 << zeros) : 1.0f;
          ++count;
        }
  }
};

// The pass loop over one image: its sizes, its state map and the offsets
// of a pixel's clamped neighbours.
template<typename T>
struct propagation {
  Kovo<T> &img;
  const neighbourhood &nb;
  const int method;
  const std::size_t W, H, D, plane;
  std::vector<unsigned char> state;
  std::vector<T> gathered;

  propagation(Kovo<T> &image, const neighbourhood &n, int m)
    : img(image), nb(n), method(m), W(image.width), H(image.height), D(image.depth),
      plane(W * H * D), state(plane, 0), gathered(n.count) {}

  // The buffer offsets of the neighbours of pixel (x, y, z), clamped.
  void neighbours(std::size_t x, std::size_t y, std::size_t z, std::size_t *off) const {
    for (int k = 0; k < nb.count; ++k) {
      const std::size_t nx = clamp(x, nb.dx[k], W), ny = clamp(y, nb.dy[k], H), nz = clamp(z, nb.dz[k], D);
      off[k] = nx + W * (ny + H * nz);
    }
  }
  static std::size_t clamp(std::size_t v, int d, std::size_t n) {
    if (d < 0) return v ? v - 1 : 0;
    if (d > 0) return v + 1 < n ? v + 1 : n - 1;
    return v;
  }

  // Fills pixel 'p' when a neighbour is known in the pass mask.
  bool fill(std::size_t p) {
    std::size_t off[26];
    neighbours(p % W, (p / W) % H, p / (W * H), off);
    bool any = false;
    for (int k = 0; k < nb.count && !any; ++k) any = !(state[off[k]] & masked_bit);
    if (!any) return false;
    for (std::size_t c = 0; c < img.spectrum; ++c) {
      const T *const channel = img.data + c * plane;
      if (method == 0 || method == 1) {
        // A sum over the whole neighbourhood, masked positions weighted 0.
        float sum = 0, weights = 0;
        for (int k = 0; k < nb.count; ++k) {
          const float w = state[off[k]] & masked_bit ? 0.0f : nb.weight[k];
          sum += (float)channel[off[k]] * w;
          weights += w;
        }
        img.data[p + c * plane] = (T)(sum / weights);
      } else {
        std::size_t n = 0;
        for (int k = 0; k < nb.count; ++k)
          if (!(state[off[k]] & masked_bit)) gathered[n++] = channel[off[k]];
        img.data[p + c * plane] = kovo::select_kth(gathered.data(), n, n / 2);
      }
    }
    return true;
  }

  // Runs the passes from the masked pixels given in scan order; polls the
  // abort flag every 4096 pixels.
  void run(std::vector<std::size_t> candidates, kovo::abort_poll &poll) {
    std::vector<std::size_t> filled;
    while (!candidates.empty()) {
      filled.clear();
      std::size_t count = 0;
      for (const std::size_t p : candidates) {
        if (!(count++ & 4095)) poll(4096);
        state[p] &= (unsigned char)~queued_bit;
        if (fill(p)) {
          state[p] |= filled_bit;
          filled.push_back(p);
        }
      }
      if (filled.empty()) break;
      for (const std::size_t p : filled) state[p] = 0;
      // Only the masked neighbours of the pixels just filled can be filled next.
      candidates.clear();
      std::size_t off[26];
      count = 0;
      for (const std::size_t p : filled) {
        if (!(count++ & 4095)) poll(4096);
        neighbours(p % W, (p / W) % H, p / (W * H), off);
        for (int k = 0; k < nb.count; ++k)
          if (state[off[k]] == masked_bit) {
            state[off[k]] |= queued_bit;
            candidates.push_back(off[k]);
          }
      }
      // The next pass keeps scan order; a large front takes a while to
      // sort, so the comparison polls the flag too.
      std::size_t compared = 0;
      std::sort(candidates.begin(), candidates.end(), [&](std::size_t a, std::size_t b) {
        if (!(++compared & 65535)) poll(65536);
        return a < b;
      });
    }
  }
};

} // namespace

template<typename T>
Kovo<T> &Kovo<T>::inpaint(const Kovo<T> &mask, int method) {
  if (mask.width != width || mask.height != height || mask.depth != depth)
    throw KovoArgumentException("Kovo<%s>::inpaint(): Invalid mask (%u,%u,%u,%u,%p) for instance image "
                                "(%u,%u,%u,%u,%p).",
                                pixel_type(), mask.width, mask.height, mask.depth, mask.spectrum,
                                (const void *)mask.data, width, height, depth, spectrum, (const void *)data);
  if (is_empty() || mask.is_empty()) return *this;
  if (method < 0 || method > 3) method = 3;
  const neighbourhood nb(method == 1 || method == 3, depth != 1);
  // Nothing has changed yet while the pixels are gathered: an abort ends
  // the call at once.
  kovo::abort_poll poll(kovo::abort_poll::at_once);
  propagation<T> run(*this, nb, method);
  std::vector<std::size_t> candidates;
  for (std::size_t p = 0; p < run.plane; ++p) {
    if (!(p & 65535)) poll(65536);
    if (is_masked(mask.data[p])) {
      run.state[p] = masked_bit;
      candidates.push_back(p);
    }
  }
  // Only the masked pixels change: an abort puts their values back.
  std::vector<T> before;
  before.reserve(candidates.size() * spectrum);
  for (unsigned int c = 0; c < spectrum; ++c)
    for (std::size_t k = 0; k < candidates.size(); ++k) {
      if (!(k & 65535)) poll(65536);
      before.push_back(data[candidates[k] + c * run.plane]);
    }
  const std::vector<std::size_t> positions = candidates;
  try {
    run.run(std::move(candidates), poll);
  } catch (KovoAbortException &) {
    const T *v = before.data();
    for (unsigned int c = 0; c < spectrum; ++c)
      for (const std::size_t p : positions) data[p + c * run.plane] = *v++;
    throw;
  }
  return *this;
}

#define KOVO_INSTANTIATE_INPAINT(T) template Kovo<T> &Kovo<T>::inpaint(const Kovo<T> &, int);
KOVO_INSTANTIATE_INPAINT(float)
KOVO_INSTANTIATE_INPAINT(double)
#undef KOVO_INSTANTIATE_INPAINT

} // namespace kovo_library
