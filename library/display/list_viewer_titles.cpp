// The window title of a list of names and the shared sub-lists that the
// list viewer hands to its nested levels.
#include <cstring>
#include <string>

#include "library/kovo.h"

namespace kovo_library {

// The names are joined with ", ", and strnlen stops at the end of each buffer, so a name lacking
// its terminating zero is not read past its size. A null list gives an empty title.
template<typename T>
Kovo<char> KovoList<T>::make_image_titles(const KovoList<char> *names) {
  std::string text;
  const unsigned int n = names ? names->size : 0;
  for (unsigned int i = 0; i < n; ++i) {
    const Kovo<char> &name = (*names)[i];
    const std::size_t len = name.data ? strnlen(name.data, name.size()) : 0;
    text.append(name.data ? name.data : "", len);
    if (i + 1 < n) text += ", ";
  }
  // Keeps 62 + 5 + 61 = 128 characters, so a 200-character text loses its middle. The count added
  // afterwards can push the title past 128.
  if (text.size() > 128) text = text.substr(0, 62) + "(...)" + text.substr(text.size() - 61);
  if (n > 1) text += " (#" + std::to_string(n) + ")";
  return Kovo<char>(text.c_str(), (unsigned int)text.size() + 1, 1, 1, 1);
}

template<typename T>
const KovoList<T> KovoList<T>::get_shared_images(unsigned int first, unsigned int last) const {
  // Also rejects every range on an empty list, and keeps last - first + 1 from wrapping around.
  if (first > last || last >= size)
    kovo::throw_list<KovoArgumentException>(*this,
                                            "get_shared_images(): Specified sub-list indices (%u->%u) are out of bounds.",
                                            first, last);
  KovoList<T> res(last - first + 1);
  for (unsigned int i = first; i <= last; ++i) res[i - first].assign(data[i], true);
  return res;
}

template<typename T>
KovoList<T> KovoList<T>::get_shared_images(unsigned int first, unsigned int last) {
  const KovoList<T> &self = *this;
  // The const reference selects the const overload; calling through the non-const object would
  // recurse endlessly.
  KovoList<T> res = self.get_shared_images(first, last);
  return res;
}

#define KOVO_INSTANTIATE_LIST_SHARED(T) \
  template Kovo<char> KovoList<T>::make_image_titles(const KovoList<char> *); \
  template const KovoList<T> KovoList<T>::get_shared_images(unsigned int, unsigned int) const; \
  template KovoList<T> KovoList<T>::get_shared_images(unsigned int, unsigned int);
// The template bodies live in this source, so other sources can link only the pixel types
// instantiated here.
KOVO_FOR_EACH_PIXEL_TYPE(KOVO_INSTANTIATE_LIST_SHARED)
#undef KOVO_INSTANTIATE_LIST_SHARED

} // namespace kovo_library
