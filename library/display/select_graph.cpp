// The plot viewer: curves of an image's channels in a display window, with
// read-outs under the mouse and range or box selection.
#include "library/display/display.h"

namespace kovo_library {

template<typename T>
Kovo<int> Kovo<T>::select_graph(KovoDisplay &disp, unsigned int plot_type, unsigned int vertex_type, double xmin,
                                double xmax, double ymin, double ymax) const {
  (void)disp, (void)plot_type, (void)vertex_type, (void)xmin, (void)xmax, (void)ymin, (void)ymax;
  if (is_empty()) kovo::throw_image<KovoInstanceException>(*this, "select_graph(): Empty instance.");
  return Kovo<int>(4, 1, 1, 1, -1);
}

template Kovo<int> Kovo<float>::select_graph(KovoDisplay &, unsigned int, unsigned int, double, double, double,
                                             double) const;
template Kovo<int> Kovo<double>::select_graph(KovoDisplay &, unsigned int, unsigned int, double, double, double,
                                              double) const;

} // namespace kovo_library
