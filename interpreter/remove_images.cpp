// Removal of selected images with their names: each run of consecutive
// indices goes in one removal per list, from the last run to the first, so
// that the indices still to remove stay valid.
#include "interpreter/vamo.h"

namespace vamo_lang {

namespace {

template<typename T>
void erase(KovoList<T> &images, KovoList<char> &names, const Kovo<unsigned int> &selection,
           unsigned int first, unsigned int last) {
  const std::size_t rows = selection.data ? selection.size() : 0;
  if (!rows) return;
  if (first == 0 && last == rows - 1 && rows == images.size) {
    images.assign();
    names.assign();
    return;
  }
  if (last >= rows) last = (unsigned int)(rows - 1);
  if (last < first) return;
  // An index beyond either list is refused by the list's removal before
  // anything has been removed, so both lists stay in step.
  unsigned int highest = 0;
  for (unsigned int row = first; row <= last; ++row)
    if (selection[row] > highest) highest = selection[row];
  if (highest >= names.size) names.remove(highest);
  if (highest >= images.size) images.remove(highest);
  for (long row = (long)last; row >= (long)first;) {
    long start = row;
    while (start > (long)first && selection[start - 1] + 1 == selection[start]) --start;
    images.remove(selection[start], selection[row]);
    names.remove(selection[start], selection[row]);
    row = start - 1;
  }
}

} // namespace

void vamo::erase_images(KovoList<float> &images, KovoList<char> &names,
                        const Kovo<unsigned int> &selection, unsigned int first, unsigned int last) {
  erase(images, names, selection, first, last);
}

void vamo::erase_images(KovoList<double> &images, KovoList<char> &names,
                        const Kovo<unsigned int> &selection, unsigned int first, unsigned int last) {
  erase(images, names, selection, first, last);
}

} // namespace vamo_lang
