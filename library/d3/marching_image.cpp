// Isolines and isosurfaces of images: the marching walks over an image's
// first channel, the axes of a sampled range, and the coloured meshes of
// every channel of an image.
#include <algorithm>
#include <cmath>

#include "library/d3/marching.h"
#include "library/kovo.h"

namespace kovo_library {
namespace kovo {
namespace d3 {

namespace {

// The pixels of an image's first channel as grid nodes.
struct image_nodes {
  const Kovo<float> &img;
  // march_squares calls this form and march_cubes the next one. Both ignore the coordinates,
  // because with origin 0 and step 1 the node indices already name the pixel.
  float operator()(unsigned int x, unsigned int y, float, float) const { return img(x, y); }
  float operator()(unsigned int x, unsigned int y, unsigned int z, float, float, float) const {
    return img(x, y, z);
  }
};

} // namespace

grid_axis axis_over_range(float a, float b, float size) {
  // A negative size is a percentage: -50 over [0, 100] gives floor(50 + 1.5) = 51 nodes, hence a
  // step of 2. The 1.5 adds the end node and rounds to nearest.
  float n = size >= 0 ? size : std::floor((b - a) * 0.01f * -size + 1.5f);
  // Written as a negation so that NaN also gives one node.
  if (!(n >= 1)) n = 1;
  const unsigned int nodes = (unsigned int)std::min(n, 2147483647.0f);
  // With one node the step is not finite, but the marching walks place that node at the origin and
  // have no cell along the axis.
  return grid_axis{ nodes, a, (b - a) / (float)(nodes - 1) };
}

void isolines_of_image(const Kovo<float> &img, float isovalue, vertex_list &vertices, primitive_list &segments) {
  image_nodes nodes{ img };
  march_squares(grid_axis{ img.width, 0, 1 }, grid_axis{ img.height, 0, 1 }, isovalue, nodes, vertices, segments);
}

void isosurface_of_image(const Kovo<float> &img, float isovalue, vertex_list &vertices, primitive_list &triangles) {
  image_nodes nodes{ img };
  march_cubes(grid_axis{ img.width, 0, 1 }, grid_axis{ img.height, 0, 1 }, grid_axis{ img.depth, 0, 1 }, isovalue,
              nodes, vertices, triangles);
}

Kovo<unsigned char> channel_colours(unsigned int s) {
  Kovo<float> table(3, s, 1, 1);
  table.fill(220.0f);
  // The noise is added in float and clamped afterwards, so the conversion to 8 bits cannot wrap.
  // Channels from the fourth on keep these noisy colours.
  table.noise(35, 1);
  Kovo<unsigned char> res(3, s, 1, 1);
  for (std::size_t k = 0; k < res.size(); ++k) res[k] = (unsigned char)std::min(std::max(table[k], 0.0f), 255.0f);
  static const unsigned char rows[3][3] = { { 255, 30, 30 }, { 30, 255, 30 }, { 30, 30, 255 } };
  if (s == 1) res(0, 0) = res(1, 0) = res(2, 0) = 200;
  else
    for (unsigned int r = 0; r < std::min(s, 3U); ++r)
      for (unsigned int c = 0; c < 3; ++c) res(c, r) = rows[r][c];
  return res;
}

Kovo<float> channel_meshes(const Kovo<float> &img, double value, bool is_percent, unsigned int arity,
                           unsigned int &vertex_count) {
  const bool is_surface = arity == 3;
  const Kovo<unsigned char> colours = channel_colours(img.spectrum);
  vertex_list vertices;
  primitive_list primitives(arity);
  std::vector<unsigned char> primitive_colours;
  for (unsigned int ch = 0; ch < img.spectrum; ++ch) {
    // The walks read only the first channel, so each channel is passed as a shared view.
    const Kovo<float> channel = img.get_shared_channel(ch);
    double v = value;
    if (is_percent) {
      double m = 0;
      const double M = channel.max_min(m);
      // For a channel ranging from 10 to 210, a value of 25 gives an isovalue of 60.
      v = m + value * 0.01 * (M - m);
    }
    // All channels append to the same lists, so the primitives from this index on belong to the
    // current channel. Each gets its own copy of the three colour bytes.
    const unsigned int before = primitives.size();
    if (is_surface) isosurface_of_image(channel, (float)v, vertices, primitives);
    else {
      if (channel.depth > 1)
        throw_image<KovoInstanceException>(channel, "get_isoline3d(): Instance is not a 2D image.");
      isolines_of_image(channel, (float)v, vertices, primitives);
    }
    for (unsigned int p = before; p < primitives.size(); ++p)
      primitive_colours.insert(primitive_colours.end(), &colours(0, ch), &colours(0, ch) + 3);
  }
  vertex_count = vertices.size();
  return pack_flat_mesh(flat_mesh{ vertices.xyz.data(), vertices.size(), primitives.indices.data(), arity,
                                   primitives.size(), primitive_colours.empty() ? nullptr : primitive_colours.data() });
}

} // namespace d3
} // namespace kovo
} // namespace kovo_library
