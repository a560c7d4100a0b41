// The embedded command library: its unpacking into the process-wide library
// text, once per process, with a warning when the packed data are unusable;
// and the process-wide empty item list.
#include "interpreter/vamo.h"
#include "resources/embedded_library.h"

#include <atomic>
#include <cstring>
#include <mutex>

namespace vamo_lang {

Kovo<char> vamo::standard_library_text;

namespace {

std::atomic<bool> library_ready(false);

std::mutex &unpack_mutex() {
  static std::mutex m;
  return m;
}

void print_unpack_warning() {
  kovo::mutex_guard lock(kovo::kovo_lock::console);
  std::FILE *out = kovo::output();
  std::fprintf(out, "[vamo] %s*** Warning *** Could not decompress V'AMO standard library, ignoring it.%s\n",
               "\x1b[0;31;59m", "\x1b[0;0;0m");
  std::fflush(out);
}

} // namespace

bool vamo::unpack_library(const unsigned char *bytes, std::size_t count, Kovo<char> &text) {
  try {
    if (!bytes || !count || count > 0xFFFFFFFFUL) throw 0;
    const Kovo<unsigned char> view(bytes, 1, (unsigned int)count, 1, 1, true);
    KovoList<char> list = KovoList<char>::get_unserialize(view);
    if (!list.size || list[0].is_empty()) throw 0;
    Kovo<char> &img = list[0];
    if (img.back() != 0) {
      // A text without its final NUL gets one, so that no reader runs past it.
      Kovo<char> terminated((unsigned int)img.size() + 1, 1, 1, 1);
      std::memcpy(terminated.data, img.data, img.size());
      terminated.back() = 0;
      terminated.move_to(text);
    } else
      img.move_to(text);
    return true;
  } catch (...) {
    print_unpack_warning();
    text.assign(1, 1, 1, 1, 0);
    return false;
  }
}

void vamo::unpack_standard_library() {
  if (library_ready.load(std::memory_order_acquire)) return;
  std::lock_guard<std::mutex> lock(unpack_mutex());
  if (!standard_library_text.data)
    unpack_library(vamo_resources::embedded_library, vamo_resources::embedded_library_size,
                   standard_library_text);
  library_ready.store(true, std::memory_order_release);
}

KovoList<char> &vamo::empty_list() {
  static KovoList<char> list;
  list.assign();
  return list;
}

} // namespace vamo_lang
