// The steps of the displacement estimation, one scale at a time: the scale
// count and sizes, the working images of a scale, one in-place sweep over
// the field and the iterations of a scale with their adaptive time step.
// Kovo<T>::displacement chains them; tests drive them one by one.
#ifndef KOVO_MORPH_DISPLACEMENT_STEPS_H
#define KOVO_MORPH_DISPLACEMENT_STEPS_H

#include <utility>
#include <vector>

#include "library/core/list.h"

namespace kovo_library {
namespace kovo_detail {

// ceil(log1.5(smallest / 8)): the automatic number of scales, 0 when no
// scale would run.
unsigned int displacement_scale_count(unsigned int smallest);

// One scale s (0: full size): its sizes trunc(size / 1.5^s), each at least
// 1, the factor 1 / 1.5^s, and whether it runs (a side above 4, or for a
// volume a depth of at least 5).
struct displacement_scale {
  unsigned int width, height, depth;
  float inv;
  bool runs;
};
displacement_scale displacement_scale_at(unsigned int width, unsigned int height, unsigned int depth, bool is_3d,
                                         unsigned int s);

// The working images of one scale, all float and of the scale's size.
struct displacement_images {
  Kovo<float> source, instance;   // normalised by the full-size value ranges
  KovoList<float> derivatives;    // one image per field channel (x, y[, z]) of the warped image
  Kovo<float> constraint;         // the guide at the scale (with its mask channel), or empty
  bool constraint_pending = true; // the whole field still has to be pinned once
};

// Settings of the sweeps of a scale. W, H and D are the full-size bounds
// of the warped position, whatever the scale.
struct displacement_settings {
  float lambda, dt, inv;
  bool is_backward;
  float W, H, D;
};

// One in-place sweep (z, y, x ascending) over the field U (2 channels: a
// plane; 3: a volume); returns the energy.
float displacement_sweep(Kovo<float> &U, displacement_images &images, const displacement_settings &settings);

// The sweeps of one scale from dt = 2: dt halves after a sweep that raised
// the energy; the scale stops when the mean decrease per pixel falls below
// the threshold, or after iteration_max sweeps. Tests the abort flag
// before every sweep. Returns the number of sweeps; 'trace' (when given)
// receives the energy and the dt of every sweep.
unsigned int displacement_iterate(Kovo<float> &U, displacement_images &images, displacement_settings settings,
                                  unsigned int iteration_max, float threshold,
                                  std::vector<std::pair<float, float>> *trace = nullptr);

} // namespace kovo_detail
} // namespace kovo_library

#endif
