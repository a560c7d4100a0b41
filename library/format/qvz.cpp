// Named-list files (".qvz"): a compressed container file whose last image,
// the names image, is a column holding "QVZ", a NUL, then every image name
// with its NUL, each character taken as a signed 8-bit number.
#include <vector>

#include "library/core/list.h"
#include "library/format/format.h"
#include "library/format/format_detail.h"

namespace kovo_library {

using namespace format_detail;

template<typename T>
const KovoList<T> &KovoList<T>::save_qvz(const char *filename, const KovoList<T> &images,
                                         const KovoList<char> &names) {
  // Names image: the magic, then the values of every name image in order.
  std::vector<signed char> codes = {'Q', 'V', 'Z', 0};
  for (unsigned int l = 0; l < names.size; ++l) {
    const Kovo<char> &name = names.data[l];
    if (!name.is_empty()) codes.insert(codes.end(), name.data, name.data + name.size());
  }
  if (codes.size() > 0xFFFFFFFFULL)
    kovo::throw_list<KovoArgumentException>(names, "save_qvz(): Names of %lu characters cannot be stored.",
                                            (unsigned long)codes.size());

  KovoList<T> list;
  list.assign(images.size + 1);
  for (unsigned int l = 0; l < images.size; ++l) {
    const Kovo<T> &img = images.data[l];
    if (img.is_empty()) list.data[l].assign();
    else list.data[l].assign(img.data, img.width, img.height, img.depth, img.spectrum, true);  // a view
  }
  Kovo<T> &column = list.data[images.size];
  column.assign(1, (unsigned int)codes.size(), 1, 1);
  for (std::size_t i = 0; i < codes.size(); ++i) column.data[i] = convert_value<T>(codes[i]);
  list.save_kovo(filename, true);
  return images;
}

template<typename T>
KovoList<T> &KovoList<T>::load_qvz(const char *filename, KovoList<char> &names) {
  KovoList<T> list;
  list.load_kovo(filename);
  auto not_qvz = [&](const char *reason) {
    throw KovoIOException("File '%s' is not in .qvz format (%s).", filename, reason);
  };
  if (!list.size) not_qvz("magic number not found");
  const Kovo<T> &last = list.data[list.size - 1];
  std::vector<char> codes(last.size());
  // A code is the value truncated to an integer, modulo 256: names written
  // from unsigned char images (195) and from signed ones (-61) read alike.
  for (std::size_t i = 0; i < codes.size(); ++i) codes[i] = (char)(unsigned char)convert_value<long long>(last.data[i]);
  if (last.is_empty() || last.width != 1 || last.depth != 1 || last.spectrum != 1 || codes.size() < 5 ||
      codes[0] != 'Q' || codes[1] != 'V' || codes[2] != 'Z' || codes[3] != 0)
    not_qvz("magic number not found");

  // Each name runs up to and including the next NUL; an unterminated tail is dropped.
  KovoList<char> found;
  std::size_t start = 4;
  for (std::size_t i = 4; i < codes.size(); ++i)
    if (!codes[i]) {
      found.insert(Kovo<char>(codes.data() + start, (unsigned int)(i - start + 1), 1, 1, 1));
      start = i + 1;
    }
  if (!found.size) not_qvz("magic number not found");
  if (found.size != list.size - 1) not_qvz("numbers of images and names do not match");

  list.remove(list.size - 1, list.size - 1);
  list.move_to(*this);
  found.move_to(names);
  return *this;
}

#define KOVO_FORMAT_INST(T) \
  template const KovoList<T> &KovoList<T>::save_qvz(const char *, const KovoList<T> &, const KovoList<char> &); \
  template KovoList<T> &KovoList<T>::load_qvz(const char *, KovoList<char> &);
KOVO_FOR_EACH_PIXEL_TYPE(KOVO_FORMAT_INST)
#undef KOVO_FORMAT_INST

} // namespace kovo_library
