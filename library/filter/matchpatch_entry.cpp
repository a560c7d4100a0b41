// The public patch matching: the correspondence map of the matching core
// as an image of this image's type, with the matching score appended as a
// last channel on request.
#include "library/kovo.h"

namespace kovo_library {

template<typename T>
Kovo<T> Kovo<T>::matchpatch(const Kovo<T> &patch_image, unsigned int patch_width, unsigned int patch_height,
                            unsigned int patch_depth, unsigned int nb_iterations, unsigned int nb_randoms,
                            float patch_penalization, bool output_score, const Kovo<T> *guide) const {
  static const Kovo<T> no_guide;  // only read, shared by every call
  Kovo<float> score;              // this call's own
  const Kovo<int> map = matchpatch(patch_image, patch_width, patch_height, patch_depth, nb_iterations, nb_randoms,
                                   patch_penalization, guide ? *guide : no_guide, output_score, score);
  Kovo<T> res;
  if (map.data && map.size()) res.assign(map);
  if (score.data) {
    const unsigned int n = res.spectrum;
    res.resize(-100, -100, -100, (int)(n + 1), 0, kovo::boundary::dirichlet, 0, 0, 0, 0);
    res.draw_image(0, 0, 0, (int)n, score, 1.0f);
  }
  return res;
}

template Kovo<float> Kovo<float>::matchpatch(const Kovo<float> &, unsigned int, unsigned int, unsigned int,
                                             unsigned int, unsigned int, float, bool, const Kovo<float> *) const;
template Kovo<double> Kovo<double>::matchpatch(const Kovo<double> &, unsigned int, unsigned int, unsigned int,
                                               unsigned int, unsigned int, float, bool, const Kovo<double> *) const;

} // namespace kovo_library
