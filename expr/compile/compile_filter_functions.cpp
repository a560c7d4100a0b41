// Built-in functions on blocks of values: convolve() and correlate() of a
// vector taken as an image by another, and copy() between vectors,
// variables and image buffers.
#include <algorithm>
#include <cstdint>
#include <string>

#include "expr/math_parser.h"
#include "expr/mp_primitives.h"

namespace kovo_library {

namespace {
  // Checks of the convolve() arguments by number (1 to 28): 'v' any
  // vector, 'p' a strictly positive integer constant, 's' a scalar, 'i' an
  // integer constant.
  const char convolve_checks[] = "vppppvppppssisssiiiiiipppsss";
} // namespace

// convolve(A,wA,hA,dA,sA,M,wM,hM,dM,sM[,boundary,normalize,channel_mode,
// xcenter,ycenter,zcenter,xstart,ystart,zstart,xend,yend,zend,xstride,
// ystride,zstride,xdilation,ydilation,zdilation]) and correlate(...).
template<typename T>
unsigned int Kovo<T>::kovo_math_parser::function_convolve(range &r, char *args) {
  const bool is_convolve = r.ss[2] == 'n';
  construct_label = is_convolve ? "Function 'convolve()'" : "Function 'correlate()'";
  construct_start = r.ss;
  std::vector<char *> s, e;
  all_arguments(r, args, s, e);
  if (s.size() < 10) throw_at_range(r, "%s arguments provided", "Not enough");
  if (s.size() > 28) throw_at_range(r, "%s arguments provided", "Too much");
  kovo_uint64 w[30] = { word(is_convolve ? &mp_convolve<T> : &mp_correlate<T>), 0, 0, 0, 0, 0, 0, 0, 0, 0,
                        0, 0, 1, 0, 1, 11, 11, 11, 0, 0, 0, 11, 11, 11, 1, 1, 1, 1, 1, 1 };
  std::uint64_t value[30] = { 0 };
  for (std::size_t k = 0; k < s.size(); ++k) {
    const unsigned int slot = compile(s[k], e[k], r.depth + 1, nullptr);
    const unsigned int position = (unsigned int)k + 1;
    switch (convolve_checks[k]) {
    case 'v': check_argument_type(slot, position, 2, 0, r); break;
    case 's': check_argument_type(slot, position, 1, 0, r); break;
    case 'p': value[k + 2] = constant_count(slot, position, 3, r); break;
    default:
      check_constant_integer(slot, position, 1, r);
      value[k + 2] = (kovo_uint64)(std::int64_t)kovo::mp_to_int32(mem.data[slot]);
    }
    w[k + 2] = slot;
  }
  // Defaults of the integer words: channel mode 1, starts 0, ends -1.
  if (s.size() < 13) value[14] = 1;
  for (unsigned int k = 21; k < 24; ++k) if (s.size() < k - 1) value[k] = (kovo_uint64)(std::int64_t)-1;

  // The image sizes must fit in their vectors.
  for (unsigned int v = 2; v <= 7; v += 5) {
    const std::uint64_t n = count_product({ value[v + 1], value[v + 2], value[v + 3], value[v + 4] });
    if (n > size_of((unsigned int)w[v]))
      throw_at_range(r, "%s argument (of type '%s') has fewer values than the specified image (%llu,%llu,%llu,%llu)",
                     v == 2 ? "First" : "Sixth", type_name((unsigned int)w[v]).c_str(),
                     (unsigned long long)value[v + 1], (unsigned long long)value[v + 2],
                     (unsigned long long)value[v + 3], (unsigned long long)value[v + 4]);
  }

  // Starts and ends clamped to the last index (as unsigned numbers, so that
  // a negative value means the last index).
  std::uint32_t start[3], stop[3];
  for (unsigned int a = 0; a < 3; ++a) {
    const std::uint32_t last = (std::uint32_t)(value[3 + a] - 1);
    start[a] = std::min((std::uint32_t)value[18 + a], last);
    stop[a] = std::min((std::uint32_t)value[21 + a], last);
  }
  if (start[0] > stop[0] || start[1] > stop[1] || start[2] > stop[2])
    throw_at_range(r, "Invalid xyz-start/end arguments (start = (%u,%u,%u), end = (%u,%u,%u))", start[0],
                   start[1], start[2], stop[0], stop[1], stop[2]);

  // Size of the result.
  std::uint64_t dims[4];
  for (unsigned int a = 0; a < 3; ++a)
    dims[a] = kovo::mp_convolve_axis_size(start[a], stop[a], (float)mem.data[w[24 + a]]);
  dims[3] = kovo::mp_convolve_channels(value[14], value[6], value[11]);
  const unsigned int res = new_vector_checked(count_product({ dims[0], dims[1], dims[2], dims[3] }), r, false);
  w[1] = res;
  for (unsigned int k : { 3, 4, 5, 6, 8, 9, 10, 11, 14 }) w[k] = value[k];
  for (unsigned int a = 0; a < 3; ++a) {
    w[18 + a] = start[a];
    w[21 + a] = stop[a];
  }
  append(w, 30);
  return res;
}

// copy(dst,src[,count,dst_stride,src_stride,opacity]): the value is dst.
template<typename T>
unsigned int Kovo<T>::kovo_math_parser::function_copy(range &r, char *args) {
  construct_label = "Function 'copy()'";
  construct_start = r.ss;
  char *s[6], *e[6];
  const unsigned int count = fixed_arguments(r, args, 6, s, e);
  unsigned int ref_dst[7], ref_src[7];
  const unsigned int dst = compile(s[0], e[0], r.depth + 1, ref_dst);
  const unsigned int src = count > 1 ? compile(s[1], e[1], r.depth + 1, ref_src)
                                     : compile(r.se - 1, r.se - 1, r.depth + 1, ref_src);
  unsigned int opt[4] = { no_slot, no_slot, no_slot, 1 };  // count, strides, opacity
  for (unsigned int k = 2; k < count; ++k) opt[k - 2] = compile(s[k], e[k], r.depth + 1, nullptr);
  // Start and default stride of one side: a vector value starts at its
  // first value; a whole pixel of an image steps by its plane size.
  const auto side = [this](unsigned int slot, const unsigned int *ref, unsigned int &stride) {
    if (!is_vector(slot)) return slot;
    if (!ref[0]) return slot + 1;
    if (stride == no_slot && (ref[0] == 4 || ref[0] == 5)) stride = emit_scalar1(&mp_image_whd<T>, ref[1]);
    return slot;
  };
  const unsigned int dst_start = side(dst, ref_dst, opt[1]);
  if (is_vector(src) && opt[0] == no_slot) opt[0] = constant_slot(size_of(src));
  const unsigned int src_start = side(src, ref_src, opt[2]);
  for (unsigned int k = 0; k < 3; ++k) if (opt[k] == no_slot) opt[k] = 1;
  for (unsigned int k = 0; k < 4; ++k) check_argument_type(opt[k], k + 3, 1, 0, r);
  kovo_uint64 w[22] = { word(&mp_copy<T>), dst, dst_start, src_start, opt[0], opt[1], opt[2], opt[3] };
  for (unsigned int k = 0; k < 7; ++k) {
    w[8 + k] = ref_dst[k];
    w[15 + k] = ref_src[k];
  }
  append(w, 22);
  return dst;
}

template struct Kovo<float>::kovo_math_parser;
template struct Kovo<double>::kovo_math_parser;

} // namespace kovo_library
