// Stand-ins of the image reports and viewers, whose family is not built
// yet: each fails with a clear error instead of showing nothing. The
// family's own definitions replace this file.
#include "interpreter/vamo.h"

namespace vamo_lang {

vamo &vamo::describe_images(KovoList<float> &images, KovoList<char> &, const Kovo<unsigned int> &,
                            bool) {
  throw_error(true, images, nullptr, "print", "Command 'print': Image reports are not available yet.");
}

vamo &vamo::show_images(KovoList<float> &images, KovoList<char> &, const Kovo<unsigned int> &,
                        unsigned int, unsigned int, unsigned int, bool) {
  throw_error(true, images, nullptr, "display", "Command 'display': Image viewers are not available yet.");
}

} // namespace vamo_lang
