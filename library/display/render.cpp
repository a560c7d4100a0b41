// Showing images in display windows: render (value mapping by the
// normalisation mode, channel sources, packing into the screen's pixel
// format, colour indices on 8-bit screens, rescaling to the window),
// display, and assign from an image.
#include "library/display/display_internal.h"

#include <cmath>
#include <cstring>
#include <type_traits>
#include <vector>

namespace kovo_library {

using namespace kovo_display_detail;

namespace {

// The table of 256 colours of one pixel type's renderer.
template<typename T> const Kovo<unsigned char> &default_colormap() {
  static const Kovo<unsigned char> colormap(Kovo<T>::default_LUT256(), false);
  return colormap;
}

// The value mapping of the display's normalisation mode; updates the stored
// range as the mode asks.
template<typename T> value_map choose_value_map(KovoDisplay &disp, const Kovo<T> &img) {
  const unsigned int mode = disp.normalization;
  if (mode == 0 || (mode == 3 && std::is_same<T, unsigned char>::value)) {
    disp.range_min = disp.range_max = 0;
    return value_map{ false, 0, 1 };
  }
  if (mode == 1 || mode == 3 || disp.range_min > disp.range_max) kovo_display_detail::image_range(img, disp.range_min, disp.range_max);
  const float range = disp.range_max - disp.range_min;
  return value_map{ true, disp.range_min, range != 0 && !std::isnan(range) ? 255 / range : 255.f };
}

// Rescales a packed buffer of image size into the window's buffer.
void scale_into_window(KovoDisplay &disp, const void *src, unsigned int sw, unsigned int sh) {
  switch (pixel_bytes(kovo::X11_attr().depth)) {
  case 1:
    KovoDisplay::scale_pixel_buffer((const unsigned char *)src, sw, sh, (unsigned char *)disp.pixels, disp.width,
                                    disp.height);
    break;
  case 2:
    KovoDisplay::scale_pixel_buffer((const unsigned short *)src, sw, sh, (unsigned short *)disp.pixels, disp.width,
                                    disp.height);
    break;
  default:
    KovoDisplay::scale_pixel_buffer((const unsigned int *)src, sw, sh, (unsigned int *)disp.pixels, disp.width,
                                    disp.height);
  }
}

} // namespace

// The dithered positions of a three-channel image in the 256-colour table;
// an unsigned char image goes through its single-precision copy, since its
// own-type index is the palette form of the statistics family.
template<typename T> Kovo<unsigned int> dithered_positions(const Kovo<T> &img) {
  if constexpr (std::is_same<T, unsigned char>::value)
    return Kovo<float>(img).index(default_colormap<T>(), 1, false);
  else
    return img.index(default_colormap<T>(), 1, false);
}

template<typename T> KovoDisplay &KovoDisplay::render(const Kovo<T> &img, bool skip_index) {
  if (img.is_empty()) throw_display<KovoArgumentException>(*this, "render(): Empty specified image.");
  if (is_empty()) return *this;
  if (img.depth > 1)
    return render(img.get_orthogonal_views((img.width - 1) / 2, (img.height - 1) / 2, (img.depth - 1) / 2),
                  skip_index);
  const unsigned int depth = kovo::X11_attr().depth;
  if (depth == 8 && (img.width != width || img.height != height))
    return render(img.get_resize((int)width, (int)height, 1, -100, 1,
                                 kovo::boundary::dirichlet, 0, 0, 0, 0), skip_index);
  if (depth == 8 && img.spectrum == 3 && !skip_index) {
    // Dithered positions in the table, which equals the colour cube that
    // the colour map of three channels holds: written as pixels unchanged.
    const Kovo<unsigned int> positions = dithered_positions(img);
    kovo::mutex_guard x11_lock(kovo::kovo_lock::x11);
    install_colormap(colormap, 3);
    unsigned char *const out = (unsigned char *)pixels;
    for (std::size_t i = 0, n = positions.size(); i < n; ++i) out[i] = (unsigned char)positions[i];
    return *this;
  }
  kovo::mutex_guard x11_lock(kovo::kovo_lock::x11);
  const kovo::X11_info &X = kovo::X11_attr();
  const value_map map = choose_value_map(*this, img);
  if (depth == 8) install_colormap(colormap, img.spectrum);
  if (img.width == width && img.height == height) pack_image(img, map, X.depth, X.blue_first, X.byte_order_msb, pixels);
  else {
    std::vector<unsigned char> packed((std::size_t)img.width * img.height * pixel_bytes(depth));
    pack_image(img, map, X.depth, X.blue_first, X.byte_order_msb, packed.data());
    scale_into_window(*this, packed.data(), img.width, img.height);
  }
  return *this;
}

template<typename T> KovoDisplay &KovoDisplay::display(const Kovo<T> &img) {
  if (img.is_empty()) throw_display<KovoArgumentException>(*this, "display(): Empty specified image.");
  if (!is_empty()) {
    render(img);
    return repaint(false);
  }
  Kovo<T> volume_view;
  if (img.depth > 1)
    volume_view = img.get_orthogonal_views((img.width - 1) / 2, (img.height - 1) / 2, (img.depth - 1) / 2);
  const Kovo<T> &view = img.depth > 1 ? volume_view : img;
  assign_core(view.width, view.height, nullptr, 3, false, false);
  render(view);
  return repaint(true);
}

template<typename T>
KovoDisplay &KovoDisplay::assign(const Kovo<T> &img, const char *new_title, unsigned int norm, bool fullscreen,
                                 bool closed) {
  if (img.is_empty()) return close_window();
  Kovo<T> volume_view;
  if (img.depth > 1)
    volume_view = img.get_orthogonal_views((img.width - 1) / 2, (img.height - 1) / 2, (img.depth - 1) / 2);
  const Kovo<T> &view = img.depth > 1 ? volume_view : img;
  assign_core(view.width, view.height, new_title, norm, fullscreen, closed);
  if (normalization == 2) {
    T max_value;
    const T min_value = view.min_max(max_value);
    range_min = (float)min_value;
    range_max = (float)max_value;
  }
  render(img, false);
  return repaint(true);
}

#define KOVO_INSTANTIATE_RENDER(T) \
  template KovoDisplay &KovoDisplay::render(const Kovo<T> &, bool); \
  template KovoDisplay &KovoDisplay::display(const Kovo<T> &); \
  template KovoDisplay &KovoDisplay::assign(const Kovo<T> &, const char *, unsigned int, bool, bool);
KOVO_FOR_EACH_PIXEL_TYPE(KOVO_INSTANTIATE_RENDER)
#undef KOVO_INSTANTIATE_RENDER

} // namespace kovo_library
