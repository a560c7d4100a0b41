// The services the command loop takes from the interpreter environment:
// item substitution, the condition test, the removal of images, and the
// 3D-object check of the end display and of `input`'s log line. The check
// is the 3D family's validation of an object, used when that family
// declares it; until then no image counts as a 3D object.
#include "interpreter/loop_internal.h"

#include <type_traits>
#include <utility>

namespace vamo_lang {
namespace loop {

namespace {

// ---- Detection of the 3D family's validation ----

template<typename I, typename = void>
struct has_validate_3d : std::false_type {};
template<typename I>
struct has_validate_3d<I, std::void_t<decltype(std::declval<const I &>().validate_Kovo3d(
                              std::declval<bool>(), std::declval<char *>()))>>
    : std::true_type {};

// ---- Dispatchers (a template so that an absent member is never named) ----

template<typename I>
bool validate_dispatch(const I &image) {
  if constexpr (has_validate_3d<I>::value) {
    char message[1024] = { 0 };
    return image.validate_Kovo3d(false, message);
  } else
    return false;
}

} // namespace

bool is_3d_object(const Kovo<float> &image) { return validate_dispatch(image); }

Kovo<char> expand_item(vamo &interp, const char *text, KovoList<float> &images,
                       KovoList<char> &names, KovoList<float> &parent_images,
                       KovoList<char> &parent_names, Kovo<unsigned int> &local_counts,
                       const Kovo<unsigned int> *selection, bool image_reference) {
  return interp.expand_item(text, images, names, parent_images, parent_names, local_counts.data,
                            selection, image_reference);
}

bool test_condition(vamo &interp, const char *text, KovoList<float> &images, const char *command) {
  return interp.test_condition(text, images, command);
}

void erase_images(vamo &interp, KovoList<float> &images, KovoList<char> &names,
                  const Kovo<unsigned int> &selection, unsigned int first, unsigned int last) {
  interp.erase_images(images, names, selection, first, last);
}


} // namespace loop
} // namespace vamo_lang
