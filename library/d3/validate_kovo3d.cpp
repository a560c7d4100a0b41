// The check of a Kovo3d column: shape, magic word, counts, then (full check)
// every primitive, colour and opacity entry, stopping at the first fault.
#include "library/d3/d3_impl.h"

namespace kovo_library {

namespace {

using namespace kovo_detail::d3;

// The check of one primitive entry at 'pos': its size, its extent and its
// vertex indices. Returns the entry's length, 0 after a failure.
template<typename T>
std::size_t check_primitive(const T *data, std::size_t pos, std::size_t N, unsigned int V, unsigned int P,
                            unsigned int i, char *message) {
  const unsigned int n = plain_uint(data[pos]);
  // The sizes let through are 1 to 6, 9 and 12. A valid entry is thus at least 2 long, which
  // leaves 0 free as the failure value.
  if (!n || n > 12 || n == 7 || n == 8 || n == 10 || n == 11) {
    set_message(message, "Kovo3d (%u,%u) defines an invalid primitive [%u] of size %u", V, P, i, n);
    return 0;
  }
  // Tested before the indices are read. With pos 20, n 3 and N 22 the entry would end at 24, so 2
  // values are missing.
  if (pos + 1 + n > N) {
    set_message(message, "Kovo3d (%u,%u) has incomplete primitive data for primitive [%u], %u values missing", V,
                P, i, (unsigned int)(pos + 1 + n - N));
    return 0;
  }
  unsigned int idx[4] = { 0, 0, 0, 0 };
  // Only the first m values are vertex indices; in sizes 6, 9 and 12 texture coordinates follow,
  // and their values are not checked.
  const unsigned int m = index_count(n);
  bool valid = true;
  // The loop goes on after a bad index so that the message can list them all.
  for (unsigned int k = 0; k < m; ++k) {
    idx[k] = kovo::float_to_count(data[pos + 1 + k]);
    if (idx[k] >= V) valid = false;
  }
  if (valid) return 1 + n;
  switch (n) {
  case 1:
    set_message(message, "Kovo3d (%u,%u) refers to invalid vertex index %u in point primitive [%u]", V, P, idx[0], i);
    break;
  case 5:
    set_message(message, "Kovo3d (%u,%u) refers to invalid vertex indices (%u,%u) in sphere primitive [%u]", V, P,
                idx[0], idx[1], i);
    break;
  case 2: case 6:
    set_message(message, "Kovo3d (%u,%u) refers to invalid vertex indices (%u,%u) in segment primitive [%u]", V, P,
                idx[0], idx[1], i);
    break;
  case 3: case 9:
    set_message(message, "Kovo3d (%u,%u) refers to invalid vertex indices (%u,%u,%u) in triangle primitive [%u]", V,
                P, idx[0], idx[1], idx[2], i);
    break;
  // Only sizes 4 and 12 arrive here.
  default:
    set_message(message,
                "Kovo3d (%u,%u) refers to invalid vertex indices (%u,%u,%u,%u) in quadrangle primitive [%u]", V, P,
                idx[0], idx[1], idx[2], idx[3], i);
  }
  return 0;
}

// The check of one colour or opacity entry: its length, 0 after a
// failure. An entry that would begin at the end of the vector is reported
// as missing its shortest form.
template<typename T>
std::size_t check_property(const T *data, std::size_t pos, std::size_t N, unsigned int V, unsigned int P,
                           unsigned int i, bool is_opacity, char *message) {
  const std::size_t plain = is_opacity ? 1 : 3;
  bool is_shared = false;
  unsigned int j = 0;
  // entry_length reads the entry at pos, so it is called only when there is one.
  const std::size_t len = pos < N ? entry_length(data, pos, N, plain, is_shared, j) : plain;
  // A shared entry must name an earlier primitive. Primitive 0 can therefore share nothing, and
  // references cannot form a loop.
  if (is_shared && j >= i) {
    set_message(message,
                is_opacity ? "Kovo3d (%u,%u) refers to invalid shared opacity index %u for primitive [%u]"
                           : "Kovo3d (%u,%u) refers to invalid shared sprite/texture index %u for primitive [%u]",
                V, P, j, i);
    return 0;
  }
  if (pos + len > N) {
    if (is_opacity)
      set_message(message, "Kovo3d (%u,%u) has incomplete opacity data for primitive [%u]", V, P, i);
    else
      set_message(message, "Kovo3d (%u,%u) has incomplete color/texture data for primitive [%u], %u values missing",
                  V, P, i, (unsigned int)(pos + len - N));
    return 0;
  }
  return len;
}

} // namespace

template<typename T>
bool Kovo<T>::validate_Kovo3d(bool is_full_check, char *error_message) const {
  // Cleared first, so the message is empty after a success; callers may pass null when they want
  // only the result.
  if (error_message) *error_message = 0;
  // Shape and magic word.
  if (width != 1 || height < 8 || depth != 1 || spectrum != 1) {
    set_message(error_message, "Kovo3d has invalid dimensions (%u,%u,%u,%u)", width, height, depth, spectrum);
    return false;
  }
  const T *const ptr = data;
  // Each magic value may lie anywhere from its code up to, but not including, the code plus 1. The
  // negated form makes a NaN fail.
  for (unsigned int k = 0; k < 6; ++k)
    if (!(ptr[k] >= (T)magic_codes[k] && ptr[k] < (T)(magic_codes[k] + 1))) {
      set_message(error_message, "Kovo3d header not found");
      return false;
    }
  // Counts and lengths.
  const unsigned int V = kovo::float_to_count(ptr[6]), P = kovo::float_to_count(ptr[7]);
  const std::size_t N = size();
  // The least a primitive can take is 6 values: size and one index, three for its colour and one
  // for its opacity. One vertex and one primitive need 8 + 3 + 6 = 17. The sum is made in 64 bits
  // so that large counts don't wrap.
  const std::uint64_t expected = 8 + 3 * (std::uint64_t)V + 6 * (std::uint64_t)P;
  // The full check skips this test and goes on to name the exact entry where the data runs out.
  if (!is_full_check && N < expected) {
    set_message(error_message, "Kovo3d (%u,%u) has only %lu values, while at least %lu values were expected", V, P,
                (unsigned long)N, (unsigned long)expected);
    return false;
  }
  // Without vertices the only valid object is the bare header of 8 values with both counts 0.
  if (!V) {
    if (P) {
      set_message(error_message, "Kovo3d (%u,%u) defines no vertices but %u primitives", 0U, P, P);
      return false;
    }
    if (N != 8) {
      set_message(error_message, "Kovo3d (%u,%u) is an empty object but contains %u value%s more than expected", 0U,
                  0U, (unsigned int)(N - 8), N - 8 > 1 ? "s" : "");
      return false;
    }
    return true;
  }
  std::size_t pos = 8 + 3 * (std::size_t)V;
  if (pos > N) {
    set_message(error_message, "Kovo3d (%u,%u) defines only %u vertices data", V, P, (unsigned int)((N - 8) / 3));
    return false;
  }
  // With vertices but P = 0 the full check cannot succeed: it fails here, or on the surplus values
  // at the end.
  if (pos == N) {
    set_message(error_message, "Kovo3d (%u,%u) defines %u vertices but no primitive", V, P, V);
    return false;
  }
  // The quick check has now established the header, the vertex block and the minimum length, but
  // no entry has been read. Code that walks the primitives has to do its own checking, as
  // reverse_Kovo3d does through walk_sections.
  if (!is_full_check) return true;

  // The entries: primitives, then colours, then opacities.
  if (P) {
    for (unsigned int i = 0; i < P; ++i) {
      // check_primitive reads the size at pos without testing it, so the end is caught here. The
      // shortest primitive, a point, takes the 2 values reported.
      if (pos >= N) {
        set_message(error_message, "Kovo3d (%u,%u) has incomplete primitive data for primitive [%u], %u values missing",
                    V, P, i, 2U);
        return false;
      }
      const std::size_t len = check_primitive(ptr, pos, N, V, P, i, error_message);
      if (!len) return false;
      // check_primitive has ensured that the entry ends within the data, so pos never passes N.
      pos += len;
    }
    // Section 0 holds the colours and section 1 the opacities. Data ending exactly between
    // sections is reported as a whole section missing; ending later, it is blamed on a single
    // primitive by check_property.
    for (int section = 0; section < 2; ++section) {
      if (pos == N) {
        set_message(error_message, section ? "Kovo3d (%u,%u) defines no opacity data"
                                           : "Kovo3d (%u,%u) defines no color/texture data", V, P);
        return false;
      }
      for (unsigned int i = 0; i < P; ++i) {
        const std::size_t len = check_property(ptr, pos, N, V, P, i, section == 1, error_message);
        if (!len) return false;
        pos += len;
      }
    }
  }
  // Nothing may follow.
  if (pos < N) {
    set_message(error_message, "Kovo3d (%u,%u) contains %u value%s more than expected", V, P, (unsigned int)(N - pos),
                N - pos > 1 ? "s" : "");
    return false;
  }
  return true;
}

namespace kovo_detail {
namespace d3 {

// The guard that in-place methods call first: it runs the quick check, throws with the reason on
// failure, and otherwise returns the vertex count, converted just as the validator does.
template<typename T>
unsigned int checked_vertex_count(const Kovo<T> &img, const char *method) {
  char message[message_size];
  if (!img.validate_Kovo3d(false, message))
    kovo::throw_image<KovoInstanceException>(img, "%s(): image instance is not a Kovo3d (%s).", method, message);
  return kovo::float_to_count(img.data[6]);
}

// Called once a walk over the entries has failed. The full check is run for its message alone; its
// result is ignored and the exception is thrown either way.
template<typename T>
void refuse_kovo3d(const Kovo<T> &img, const char *method) {
  char message[message_size];
  img.validate_Kovo3d(true, message);
  kovo::throw_image<KovoInstanceException>(img, "%s(): image instance is not a Kovo3d (%s).", method, message);
}

} // namespace d3
} // namespace kovo_detail

// The template bodies are in this source file, so other files can link only against the types
// instantiated here.
#define KOVO_D3_INSTANTIATE_VALIDATE(T) \
  template bool Kovo<T>::validate_Kovo3d(bool, char *) const; \
  template unsigned int kovo_detail::d3::checked_vertex_count(const Kovo<T> &, const char *); \
  template void kovo_detail::d3::refuse_kovo3d(const Kovo<T> &, const char *);
KOVO_D3_FOR_TYPES(KOVO_D3_INSTANTIATE_VALIDATE)
#undef KOVO_D3_INSTANTIATE_VALIDATE

} // namespace kovo_library
