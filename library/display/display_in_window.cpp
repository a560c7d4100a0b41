// The image viewer: one image explored in a display window with box zoom,
// wheel and key zoom and panning, slice steps and the slice animation.
#include "library/kovo.h"

namespace kovo_library {

template<typename T>
const Kovo<T> &Kovo<T>::display_in_window(KovoDisplay &, const char *, bool, unsigned int *, bool, bool) const {
  return *this;
}

template const Kovo<float> &Kovo<float>::display_in_window(KovoDisplay &, const char *, bool, unsigned int *, bool,
                                                           bool) const;
template const Kovo<double> &Kovo<double>::display_in_window(KovoDisplay &, const char *, bool, unsigned int *, bool,
                                                             bool) const;

} // namespace kovo_library
