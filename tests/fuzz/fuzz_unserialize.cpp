// Fuzz driver of unserialisation: byte buffers into float, char and bool
// lists, the same bytes as a float-valued buffer, and the round trip of
// every list that reads back (serialise again, read again, compare).
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "library/kovo.h"

using namespace kovo_library;

namespace {

template<typename T>
void check_round_trip(const KovoList<T> &list) {
  for (bool compressed : {false, true}) {
    const KovoList<T> back = KovoList<T>::get_unserialize(list.get_serialize(compressed));
    if (back.size != list.size) std::abort();
    for (unsigned int l = 0; l < list.size; ++l) {
      const Kovo<T> &a = list[l], &b = back[l];
      if (a.width != b.width || a.height != b.height || a.depth != b.depth || a.spectrum != b.spectrum) std::abort();
      if (!a.is_empty() && std::memcmp(a.data, b.data, a.size() * sizeof(T))) std::abort();
    }
  }
}

template<typename T, typename t>
void read_buffer(const Kovo<t> &buffer) {
  try {
    const KovoList<T> list = KovoList<T>::get_unserialize(buffer);
    check_round_trip(list);
  } catch (const KovoException &) {
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
  static const bool quiet = (kovo::exception_mode(0, true), true);
  (void)quiet;
  const Kovo<unsigned char> bytes(data, 1, (unsigned int)size, 1, 1, true);
  read_buffer<float>(bytes);
  read_buffer<char>(bytes);
  read_buffer<bool>(bytes);
  read_buffer<kovo_int64>(bytes);
  const Kovo<float> values(bytes);  // one value per byte
  read_buffer<double>(values);
  return 0;
}
