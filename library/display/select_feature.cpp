// The interactive feature picker: points, segments, boxes and ellipses
// picked with the mouse in a display window.
#include "library/display/display.h"

namespace kovo_library {

template<typename T>
Kovo<int> Kovo<T>::select_feature(KovoDisplay &, const char *, unsigned int feature, unsigned int *, int, int, int,
                                  bool, bool, bool, bool) const {
  return Kovo<int>(1, feature ? 6 : 3, 1, 1, -1);
}

template<typename T>
Kovo<int> Kovo<T>::get_select_feature(const char *title, unsigned int feature, unsigned int *point, bool exit_on_key,
                                      bool full_depth_default) const {
  KovoDisplay disp;
  const Kovo<int> res = select_feature(disp, title, feature, point, 0, 0, 0, exit_on_key, true, false,
                                       full_depth_default);
  disp.close_window();
  return res;
}

#define KOVO_INSTANTIATE_SELECT_FEATURE(T) \
  template Kovo<int> Kovo<T>::select_feature(KovoDisplay &, const char *, unsigned int, unsigned int *, int, int, \
                                             int, bool, bool, bool, bool) const; \
  template Kovo<int> Kovo<T>::get_select_feature(const char *, unsigned int, unsigned int *, bool, bool) const;
KOVO_FOR_EACH_PIXEL_TYPE(KOVO_INSTANTIATE_SELECT_FEATURE)
#undef KOVO_INSTANTIATE_SELECT_FEATURE

} // namespace kovo_library
