// Evaluation primitives of vector basics: element and sub-vector access,
// copies and initialisers, equality of vectors, the maps that apply a
// scalar primitive to every element, and in-place compound assignments of
// vector variables.
#include <cmath>
#include <cstring>

#include "expr/mp_primitives.h"
#include "expr/eval/mp_family.h"

namespace kovo_library {

// A vector occupies a head slot followed by its values, hence the + 1 on vector addresses, while a
// scalar sits in the named slot itself. Primitives that fill a vector return nan_value, as their
// result is already in mem.
#define MP_DEF(name) template<typename T> double name(typename Kovo<T>::kovo_math_parser &mp)

// The index is truncated toward zero before the test, so -0.5 reads element 0, while -1 or n gives
// NaN.
MP_DEF(mp_vector_off) {
  const unsigned int n = (unsigned int)_mp_op(3);
  const double k = _mp_arg(4);
  const int i = kovo::mp_to_int32(k);
  if (i < 0 || (unsigned int)i >= n) return nan_value;
  return mp.mem.data[_mp_op(2) + 1 + i];
}

// An index outside [0, n) leaves the vector untouched, but the assigned value is still returned.
MP_DEF(mp_vector_set_off) {
  const unsigned int n = (unsigned int)_mp_op(3);
  const double v = _mp_arg(1);
  const int i = kovo::mp_to_int32(_mp_arg(4));
  if (i >= 0 && (unsigned int)i < n) mp.mem.data[_mp_op(2) + 1 + i] = v;
  return v;
}

MP_DEF(mp_subvector) {
  double *const m = mp.mem.data;
  const long n = (long)_mp_op(3);
  const long p = (long)kovo::mp_to_int64(_mp_arg(4));
  const long q = (long)_mp_op(5);
  const long s = (long)kovo::mp_to_int64(_mp_arg(6));
  if (q > 0) {
    // Positions are evenly spaced, so testing the first and last covers those between. With n =
    // 10, p = 8, s = -2 and q = 4, last is 8 - 6 = 2 and the request passes. 128 bits keep a huge
    // step from overflowing the product.
    const __int128 last = (__int128)p + (__int128)s * (q - 1);
    if (p < 0 || p >= n || last < 0 || last >= n)
      throw KovoArgumentException("[vamo_math_parser] Kovo<%s>: Value accessor '[]': "
                                  "Out-of-bounds sub-vector request (length: %ld, start: %ld, "
                                  "sub-length: %ld, step: %ld).",
                                  pixel_type_name<T>::name(), n, p, q, s);
    const double *const src = m + _mp_op(2) + 1;
    double *const dst = m + _mp_op(1) + 1;
    for (long i = 0; i < q; ++i) dst[i] = src[p + i * s];
  }
  return nan_value;
}

MP_DEF(mp_vector_copy) {
  double *const m = mp.mem.data;
  std::memmove(m + _mp_op(1) + 1, m + _mp_op(2) + 1, sizeof(double) * (std::size_t)_mp_op(3));
  return nan_value;
}

MP_DEF(mp_vector_init) {
  double *const m = mp.mem.data;
  const kovo_uint64 L = _mp_op(2), n = _mp_op(3);
  double *const dst = m + _mp_op(1) + 1;
  // L counts the opcode's words, four of them fixed, so L = 4 means no initial values and a
  // zero-filled vector.
  if (L == 4) std::memset(dst, 0, sizeof(double) * n);
  else {
    // Too few values repeat in a cycle: L = 6 and n = 5 give period 2 and the pattern v0 v1 v0 v1
    // v0.
    const kovo_uint64 period = L > 4 ? L - 4 : 1;
    const kovo_uint64 *const slots = mp.current_opcode.data + 4;
    for (kovo_uint64 i = 0, j = 0; i < n; ++i) {
      dst[i] = m[slots[j]];
      if (++j == period) j = 0;
    }
  }
  return nan_value;
}

MP_DEF(mp_string_init) {
  double *const dst = mp.mem.data + _mp_op(1) + 1;
  const kovo_uint64 n = _mp_op(2);
  const kovo_uint64 *const packed = mp.current_opcode.data + 3;
  // Eight codes are packed per word, lowest byte first: character 9 comes from word 1 shifted
  // right by 8. Codes are stored unsigned, 0 to 255.
  for (kovo_uint64 j = 0; j < n; ++j)
    dst[j] = (double)(unsigned char)(packed[j / 8] >> (8 * (j % 8)));
  return nan_value;
}

namespace {
  inline double fold_case(double v, bool insensitive) {
    return insensitive && v >= 65 && v <= 90 ? v + 32 : v;
  }
  // The limit k decides how sizes matter: 0 makes any operands equal, a negative value demands
  // equal vector sizes, a positive one compares at most k leading values. Sizes 3 and 5 give 0 for
  // k = -1, but for k = 4 the first three values decide.
  template<typename T>
  double vector_eq(typename Kovo<T>::kovo_math_parser &mp) {
    double *const m = mp.mem.data;
    const kovo_uint64 a = _mp_op(2), b = _mp_op(4);
    const unsigned int na = (unsigned int)_mp_op(3), nb = (unsigned int)_mp_op(5);
    const int k = kovo::mp_to_int32(m[_mp_op(6)]);
    const bool insensitive = m[_mp_op(7)] == 0;
    if (!k) return 1;
    // Size 0 marks a scalar, read from the named slot itself and compared with each element of the
    // other side.
    const double *const pa = na ? m + a + 1 : m + a, *const pb = nb ? m + b + 1 : m + b;
    unsigned int count;
    if (na && nb) {
      if (k < 0 && na != nb) return 0;
      count = na < nb ? na : nb;
    } else count = na ? na : nb ? nb : 1;
    if (k > 0 && (unsigned int)k < count) count = (unsigned int)k;
    for (unsigned int i = 0; i < count; ++i) {
      const double va = fold_case(pa[na ? i : 0], insensitive),
        vb = fold_case(pb[nb ? i : 0], insensitive);
      // NaN equals nothing, so a NaN among the compared values makes the result 0, even for a
      // vector compared with itself.
      if (!(va == vb)) return 0;
    }
    return 1;
  }
} // namespace

MP_DEF(mp_vector_eq) { return vector_eq<T>(mp); }
MP_DEF(mp_vector_neq) { return 1 - vector_eq<T>(mp); }

// Maps: the scalar primitive reads a temporary opcode whose argument words
// name the element slots; the parser's opcode is restored afterwards.
namespace {
  // While this object lives, _mp_op reads the temporary words, so the maps must fetch all their
  // own operands before constructing it. The destructor restores the opcode even when a primitive
  // throws. The words are not copied and must outlive the swap.
  template<typename T> struct opcode_swap {
    typename Kovo<T>::kovo_math_parser &mp;
    kovo_uint64 *const data;
    const unsigned int height;
    opcode_swap(typename Kovo<T>::kovo_math_parser &p, kovo_uint64 *words, unsigned int n)
      : mp(p), data(p.current_opcode.data), height(p.current_opcode.height) {
      mp.current_opcode.data = words;
      mp.current_opcode.height = n;
    }
    ~opcode_swap() { mp.current_opcode.data = data; mp.current_opcode.height = height; }
  };
  template<typename T> using prim = double (*)(typename Kovo<T>::kovo_math_parser &);
} // namespace

// Word 3 holds the scalar primitive's address as an integer. w[1], the result word, stays 0
// because the map stores the returned value itself.
MP_DEF(mp_map1_v) {
  const kovo_uint64 res = _mp_op(1), n = _mp_op(2), a = _mp_op(4);
  const prim<T> f = (prim<T>)(std::uintptr_t)_mp_op(3);
  kovo_uint64 w[3] = { _mp_op(3), 0, 0 };
  opcode_swap<T> swap(mp, w, 3);
  for (kovo_uint64 i = 0; i < n; ++i) {
    w[2] = a + 1 + i;
    mp.mem.data[res + 1 + i] = f(mp);
  }
  return nan_value;
}

// Each result is stored after its operands are read, so the result vector may coincide with a or
// b.
MP_DEF(mp_map2_vv) {
  const kovo_uint64 res = _mp_op(1), n = _mp_op(2), a = _mp_op(4), b = _mp_op(5);
  const prim<T> f = (prim<T>)(std::uintptr_t)_mp_op(3);
  kovo_uint64 w[4] = { _mp_op(3), 0, 0, 0 };
  opcode_swap<T> swap(mp, w, 4);
  for (kovo_uint64 i = 0; i < n; ++i) {
    w[2] = a + 1 + i; w[3] = b + 1 + i;
    mp.mem.data[res + 1 + i] = f(mp);
  }
  return nan_value;
}

MP_DEF(mp_map2_vs) {
  const kovo_uint64 res = _mp_op(1), n = _mp_op(2), a = _mp_op(4), s = _mp_op(5);
  const prim<T> f = (prim<T>)(std::uintptr_t)_mp_op(3);
  kovo_uint64 w[4] = { _mp_op(3), 0, 0, s };
  opcode_swap<T> swap(mp, w, 4);
  for (kovo_uint64 i = 0; i < n; ++i) {
    w[2] = a + 1 + i;
    mp.mem.data[res + 1 + i] = f(mp);
  }
  return nan_value;
}

MP_DEF(mp_map2_sv) {
  const kovo_uint64 res = _mp_op(1), n = _mp_op(2), s = _mp_op(4), b = _mp_op(5);
  const prim<T> f = (prim<T>)(std::uintptr_t)_mp_op(3);
  // Operand order matters for subtraction or powers, so the scalar takes word 2 and the element
  // word 3.
  kovo_uint64 w[4] = { _mp_op(3), 0, s, 0 };
  opcode_swap<T> swap(mp, w, 4);
  for (kovo_uint64 i = 0; i < n; ++i) {
    w[3] = b + 1 + i;
    mp.mem.data[res + 1 + i] = f(mp);
  }
  return nan_value;
}

MP_DEF(mp_map3_vss) {
  const kovo_uint64 res = _mp_op(1), n = _mp_op(2), a = _mp_op(4), s = _mp_op(5), t = _mp_op(6);
  const prim<T> f = (prim<T>)(std::uintptr_t)_mp_op(3);
  kovo_uint64 w[5] = { _mp_op(3), 0, 0, s, t };
  opcode_swap<T> swap(mp, w, 5);
  for (kovo_uint64 i = 0; i < n; ++i) {
    w[2] = a + 1 + i;
    mp.mem.data[res + 1 + i] = f(mp);
  }
  return nan_value;
}

// Here the primitive is a compound assignment in the style of mp_self_add: it updates the slot in
// word 1 from the operand in word 2, so its return value is dropped.
MP_DEF(mp_vector_self_op_scalar) {
  const kovo_uint64 a = _mp_op(1), n = _mp_op(2), s = _mp_op(4);
  const prim<T> g = (prim<T>)(std::uintptr_t)_mp_op(3);
  kovo_uint64 w[3] = { _mp_op(3), 0, s };
  opcode_swap<T> swap(mp, w, 3);
  for (kovo_uint64 i = 0; i < n; ++i) {
    w[1] = a + 1 + i;
    g(mp);
  }
  return nan_value;
}

MP_DEF(mp_vector_self_op_vector) {
  const kovo_uint64 a = _mp_op(1), n = _mp_op(2), b = _mp_op(4);
  const prim<T> g = (prim<T>)(std::uintptr_t)_mp_op(3);
  kovo_uint64 w[4] = { _mp_op(3), 0, 0, 0 };
  opcode_swap<T> swap(mp, w, 4);
  for (kovo_uint64 i = 0; i < n; ++i) {
    w[1] = a + 1 + i; w[2] = b + 1 + i;
    g(mp);
  }
  return nan_value;
}

KOVO_MP_VECTOR(KOVO_MP_INSTANTIATE)

} // namespace kovo_library

#undef MP_DEF
