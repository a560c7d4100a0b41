// Stand-in for the command loop until it is built: registers the call in the
// list of running interpreters and runs none of the items. It is weak, so
// the command loop's own vamo::run_items replaces it; the command loop
// deletes this file when it lands (a weak definition in a static library
// may otherwise be linked in place of the real one).
#include "interpreter/vamo.h"

namespace vamo_lang {

__attribute__((weak)) vamo &vamo::run_items(KovoList<char> &items, unsigned int &position,
                                            KovoList<float> &images, KovoList<char> &names,
                                            KovoList<float> &parent_images,
                                            KovoList<char> &parent_names,
                                            Kovo<unsigned int> &local_counts, bool *,
                                            const char *, const Kovo<unsigned int> *selection) {
  const bool pushed = push_running_instance(this, &images, &names, &parent_images, &parent_names,
                                            &local_counts, selection);
  if (*abort_flag || thread_abort) quit_requested = true;
  position = items.size;
  if (pushed)
    pop_running_instance(this, &images, &names, &parent_images, &parent_names, &local_counts,
                         selection);
  return *this;
}

} // namespace vamo_lang
