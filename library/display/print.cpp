// The one-line summary of an image written to the library's output stream,
// and the viewer window that shows an image.
#include <cmath>
#include <cstdio>
#include <type_traits>

#include "library/core/list.h"
#include "library/display/display.h"

namespace kovo_library {

template<typename T>
const Kovo<T> &Kovo<T>::print(const char *title) const {
  static const char *const purple = "\x1b[0;35;59m", *const bold = "\x1b[1m", *const normal = "\x1b[0;0;0m";
  std::FILE *const out = kovo::output();
  const std::size_t n = size();
  const bool has_values = !is_empty();
  Kovo<double> st;
  if (has_values) st = get_stats();

  char default_title[64];
  if (!title) {
    std::snprintf(default_title, sizeof(default_title), "Kovo<%s>", pixel_type());
    title = default_title;
  }
  const unsigned long bytes = (unsigned long)(n * sizeof(T));
  const unsigned long shown = bytes < 8192 ? bytes : bytes < 8388608 ? bytes / 1024 : bytes / 1048576;
  const char *const unit = bytes < 8192 ? "b" : bytes < 8388608 ? "Kio" : "Mio";
  std::fprintf(out, "%s%s%s%s: %sthis%s = %p, %ssize%s = (%u,%u,%u,%u) [%lu %s], %sdata%s = (%s*)%p",
               purple, bold, title, normal, bold, normal, (const void *)this, bold, normal, width, height, depth,
               spectrum, shown, unit, bold, normal, pixel_type(), (const void *)data);
  if (data && n)
    std::fprintf(out, "..%p (%s) = [ ", (const void *)((const char *)(data + n) - 1),
                 is_shared ? "shared" : "non-shared");
  else
    std::fprintf(out, " (%s) = [ ", is_shared ? "shared" : "non-shared");

  if (data) {
    const std::size_t shown_values = n;
    for (std::size_t k = 0; k < shown_values; ++k) {
      if (n > 16 && k == 8) {
        std::fputs("... ", out);
        k = n - 8;
      }
      std::fprintf(out, "%g", (double)data[k]);
      if (k + 1 < n) std::fputs(width && k % width == width - 1 ? " ; " : " ", out);
    }
  }
  if (has_values) {
    const double *const s = st.data;
    std::fprintf(out,
                 " ], %smin%s = %g, %smax%s = %g, %smean%s = %g, %sstd%s = %g, %scoords_min%s = (%u,%u,%u,%u), "
                 "%scoords_max%s = (%u,%u,%u,%u).\n",
                 bold, normal, s[0], bold, normal, s[1], bold, normal, s[2], bold, normal, std::sqrt(s[3]), bold,
                 normal, (unsigned int)s[4], (unsigned int)s[5], (unsigned int)s[6], (unsigned int)s[7], bold,
                 normal, (unsigned int)s[8], (unsigned int)s[9], (unsigned int)s[10], (unsigned int)s[11]);
  } else std::fputs("].\n", out);
  std::fflush(out);
  return *this;
}

// Shows the image in a window of its own through the interactive image
// viewer, which first writes the image's summary under the title; returns
// when the user leaves the viewer, the window closed again. The viewer
// works on float and double images; others are shown as a float copy.
template<typename T>
const Kovo<T> &Kovo<T>::display(const char *title) const {
  KovoDisplay disp;
  if constexpr (std::is_same<T, float>::value || std::is_same<T, double>::value)
    display_in_window(disp, title, true);
  else
    Kovo<float>(*this).display_in_window(disp, title, true);
  return *this;
}

#define KOVO_INSTANTIATE_PRINT(T) \
  template const Kovo<T> &Kovo<T>::print(const char *) const; \
  template const Kovo<T> &Kovo<T>::display(const char *) const;
KOVO_FOR_EACH_PIXEL_TYPE(KOVO_INSTANTIATE_PRINT)
#undef KOVO_INSTANTIATE_PRINT

} // namespace kovo_library
