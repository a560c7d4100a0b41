// The list viewer: one image in its viewer, several as a row of thumbnails
// from which the user opens ranges in nested levels.
#include "library/kovo.h"

namespace kovo_library {

template<typename T>
const KovoList<T> &KovoList<T>::display(KovoDisplay &, const KovoList<char> *, unsigned int *, bool, unsigned int,
                                        bool, bool *, ::vamo_lang::vamo *) const {
  if (!size) kovo::throw_list<KovoInstanceException>(*this, "display(): Empty instance.");
  throw KovoDisplayException("%s", "");
}

template const KovoList<float> &KovoList<float>::display(KovoDisplay &, const KovoList<char> *, unsigned int *, bool,
                                                         unsigned int, bool, bool *, ::vamo_lang::vamo *) const;
template const KovoList<double> &KovoList<double>::display(KovoDisplay &, const KovoList<char> *, unsigned int *, bool,
                                                           unsigned int, bool, bool *, ::vamo_lang::vamo *) const;

} // namespace kovo_library
