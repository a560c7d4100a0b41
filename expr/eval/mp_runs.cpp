// Runs of points: the check that a program qualifies and its translation
// into steps over arrays (kovo_mp_runs::prepare), and the evaluation of one
// run. The kernels are in mp_runs_kernels.h and mp_runs_reads.cpp.
#include <cmath>
#include <cstring>
#include <map>
#include <tuple>
#include <unordered_map>

#include "expr/eval/mp_pure_ops.h"
#include "expr/mp_image.h"
#include "expr/eval/mp_runs.h"
#include "expr/eval/mp_runs_kernels.h"
#include "library/core/simd.h"

namespace kovo_library {

using namespace mp_run_kernels;

// Where a value lives while the program is translated: a slot of the
// parser's memory (single values), a buffer of the arena (arrays), or a
// saved single value.
template<typename T>
struct kovo_mp_runs<T>::builder {
  enum : unsigned char { in_memory, in_buffer, in_scalar };
  struct place { unsigned char kind; unsigned int index; bool is_array; };
  typedef kernel_pair<step> kernels;
  struct pending {
    kernel fn;
    typename step::store_kernel_type store;
    place out;
    place in[3];
    unsigned char kind;
    unsigned int decision;
    int jump_when;
    unsigned int jump_to;
    int read;
    // Pure operations: their primitive and arity (for the fusion of pairs).
    kovo_uint64 word;
    unsigned int arity;
  };
  struct pending_read { const Kovo<T> *img; place arg[6]; bool relative; };
  // States of a slot at a point of the program.
  enum : unsigned char { st_input, st_undefined, st_single, st_array };

  // The kernels of the primitives and of the fused pairs for one
  // instruction set, built once.
  struct tables {
    const bool avx2;
    std::unordered_map<kovo_uint64, std::pair<kernels, unsigned int>> pure;
    // Fused pairs: (first primitive, second primitive, argument of the
    // second that takes the first's value) -> kernel and arity.
    std::map<std::tuple<kovo_uint64, kovo_uint64, unsigned int>, std::pair<kernels, unsigned int>> fusions;

    explicit tables(bool use_avx2) : avx2(use_avx2) {
#define KOVO_RUN_ROW1(name, ...) pure[parser::word(&name<T>)] = { pick1<step, kovo::mp_ops::op_##name>(avx2), 1 };
#define KOVO_RUN_ROW2(name, ...) pure[parser::word(&name<T>)] = { pick2<step, kovo::mp_ops::op_##name>(avx2), 2 };
#define KOVO_RUN_ROW3(name, ...) pure[parser::word(&name<T>)] = { pick3<step, kovo::mp_ops::op_##name>(avx2), 3 };
      KOVO_MP_PURE1(KOVO_RUN_ROW1)
      KOVO_MP_PURE2(KOVO_RUN_ROW2)
      KOVO_MP_PURE3(KOVO_RUN_ROW3)
#undef KOVO_RUN_ROW1
#undef KOVO_RUN_ROW2
#undef KOVO_RUN_ROW3
      register_fusions();
    }

    template<class Op, unsigned int arity>
    void add_fusion(typename parser::mp_func first, typename parser::mp_func second, unsigned int position) {
      kernels fn;
      if constexpr (arity == 3) fn = pick3<step, Op>(avx2);
      else fn = pick2<step, Op>(avx2);
      fusions[std::make_tuple(parser::word(first), parser::word(second), position)] = { fn, arity };
    }

    void register_fusions() {
      using namespace kovo::mp_ops;
#define KOVO_FUSE22(F, G) \
      add_fusion<fused22l<op_##F, op_##G>, 3>(&F<T>, &G<T>, 0); \
      add_fusion<fused22r<op_##F, op_##G>, 3>(&F<T>, &G<T>, 1);
#define KOVO_FUSE21(F, G) add_fusion<fused21<op_##F, op_##G>, 2>(&F<T>, &G<T>, 0);
#define KOVO_FUSE12(G, F) \
      add_fusion<fused12l<op_##F, op_##G>, 2>(&F<T>, &G<T>, 0); \
      add_fusion<fused12r<op_##F, op_##G>, 2>(&F<T>, &G<T>, 1);
#define KOVO_FUSE_INTO_BINARY(G) KOVO_RUN_FUSE_FIRST(KOVO_FUSE22, G)
#define KOVO_FUSE_INTO_UNARY(G) KOVO_RUN_FUSE_FIRST(KOVO_FUSE21, G)
#define KOVO_FUSE_FROM_UNARY(F) KOVO_RUN_FUSE_FIRST(KOVO_FUSE12, F)
      KOVO_RUN_FUSE_SECOND(KOVO_FUSE_INTO_BINARY)
      KOVO_RUN_FUSE_UNARY(KOVO_FUSE_INTO_UNARY)
      KOVO_RUN_FUSE_UNARY(KOVO_FUSE_FROM_UNARY)
#undef KOVO_FUSE22
#undef KOVO_FUSE21
#undef KOVO_FUSE12
#undef KOVO_FUSE_INTO_BINARY
#undef KOVO_FUSE_INTO_UNARY
#undef KOVO_FUSE_FROM_UNARY
    }

    static const tables &get(bool avx2) {
      static const tables generic_set(false), avx2_set(true);
      return avx2 ? avx2_set : generic_set;
    }
  };

  parser &mp;
  const tables &tab;
  const bool avx2;
  std::vector<unsigned char> state;
  std::vector<int> buffer_of;
  unsigned int buffers = 0, saved = 0, tests = 0;
  std::vector<pending> out;
  std::vector<pending_read> reads;

  explicit builder(parser &p)
    : mp(p), tab(tables::get(kovo_detail::use_avx2())), avx2(tab.avx2) {}

  static pending compute(kernels fn, const place &o, const place &a, const place &b, const place &c) {
    return { fn.fn, fn.store, o, { a, b, c }, run_kernel, 0, 0, 0, -1, 0, 0 };
  }

  bool read(kovo_uint64 slot, place &p) const {
    if (slot >= state.size()) return false;
    switch (state[slot]) {
      case st_input: case st_single: p = { in_memory, (unsigned int)slot, false }; return true;
      case st_array: p = { in_buffer, (unsigned int)buffer_of[slot], true }; return true;
      default: return false;
    }
  }

  place write(kovo_uint64 slot, bool is_array, std::vector<kovo_uint64> &written) {
    written.push_back(slot);
    if (!is_array) { state[slot] = st_single; return { in_memory, (unsigned int)slot, false }; }
    if (buffer_of[slot] < 0) buffer_of[slot] = (int)buffers++;
    state[slot] = st_array;
    return { in_buffer, (unsigned int)buffer_of[slot], true };
  }

  // A copy of a value taken before the sides of a choice run (their
  // opcodes may reuse its slot).
  place save(const place &v) {
    const place p = v.is_array ? place{ in_buffer, buffers++, true } : place{ in_scalar, saved++, false };
    out.push_back(compute(pick1<step, kovo::mp_ops::op_mp_copy_slot>(avx2), p, v, v, v));
    return p;
  }

  // A control step of a choice; returns its index.
  std::size_t control(unsigned char kind, const place &cond, unsigned int decision, int when) {
    pending p = compute(kernels{ nullptr, nullptr }, cond, cond, cond, cond);
    p.kind = kind;
    p.decision = decision;
    p.jump_when = when;
    out.push_back(p);
    return out.size() - 1;
  }

  void forget(const std::vector<kovo_uint64> &written) {
    for (const kovo_uint64 s : written) state[s] = st_undefined;
  }

  bool branch(unsigned int first, kovo_uint64 count, kovo_uint64 result, place &value,
              std::vector<kovo_uint64> &written) {
    return walk(first, count, written) && read(result, value);
  }

  bool add_pure(const kovo_uint64 *op, unsigned int h, kernels fn, unsigned int arity,
                std::vector<kovo_uint64> &written) {
    if (h != arity + 2) return false;
    pending p = compute(fn, place{}, place{}, place{}, place{});
    bool any = false;
    for (unsigned int a = 0; a < 3; ++a) {
      if (!read(op[2 + (a < arity ? a : 0)], p.in[a])) return false;
      any = any || p.in[a].is_array;
    }
    p.out = write(op[1], any, written);
    p.word = op[0];
    p.arity = arity;
    out.push_back(p);
    return true;
  }

  static bool same(const place &a, const place &b) { return a.kind == b.kind && a.index == b.index; }

  // Whether the value at 'v' may be read after step k: before it is
  // written again by a step that always runs, or as the result.
  bool read_after(std::size_t k, const place &v, const place &result) const {
    for (std::size_t s = k + 1; s < out.size(); ++s) {
      const pending &p = out[s];
      if (p.kind != run_kernel) return true;
      for (unsigned int a = 0; a < 3; ++a) if (same(p.in[a], v)) return true;
      if (p.read >= 0)
        for (unsigned int a = 0; a < 6; ++a) if (same(reads[(std::size_t)p.read].arg[a], v)) return true;
      if (same(p.out, v)) return false;
    }
    return same(result, v);
  }

  // Steps k and k+1 as one fused step, when the second takes the first's
  // value (an array nothing else reads) and the pair is fused.
  bool fuse_pair(std::size_t k, const std::vector<bool> &is_target, const place &result, pending &merged) const {
    const pending &p = out[k], &q = out[k + 1];
    if (p.kind != run_kernel || q.kind != run_kernel || !p.word || !q.word || is_target[k + 1]) return false;
    if (p.out.kind != in_buffer) return false;
    int position = -1;
    for (unsigned int a = 0; a < q.arity; ++a)
      if (same(q.in[a], p.out)) {
        if (position >= 0) return false;
        position = (int)a;
      }
    if (position < 0) return false;
    if (!same(q.out, p.out) && read_after(k + 1, p.out, result)) return false;
    const auto it = tab.fusions.find(std::make_tuple(p.word, q.word, (unsigned int)position));
    if (it == tab.fusions.end()) return false;
    place args[4];
    unsigned int n = 0;
    for (unsigned int a = 0; a < p.arity; ++a) args[n++] = p.in[a];
    for (unsigned int a = 0; a < q.arity; ++a) if ((int)a != position) args[n++] = q.in[a];
    if (n != it->second.second) return false;
    merged = compute(it->second.first, q.out, args[0], n > 1 ? args[1] : args[0], n > 2 ? args[2] : args[0]);
    merged.arity = n;
    return true;
  }

  // Fuses pairs of consecutive steps; the jumps of the choices follow.
  void fuse(const place &result) {
    std::vector<bool> is_target(out.size() + 1, false);
    for (const pending &p : out) if (p.kind != run_kernel) is_target[p.jump_to] = true;
    std::vector<pending> fused;
    std::vector<unsigned int> new_index(out.size() + 1, 0);
    for (std::size_t k = 0; k < out.size();) {
      new_index[k] = (unsigned int)fused.size();
      pending merged;
      if (k + 1 < out.size() && fuse_pair(k, is_target, result, merged)) {
        fused.push_back(merged);
        k += 2;
      } else {
        fused.push_back(out[k]);
        ++k;
      }
    }
    new_index[out.size()] = (unsigned int)fused.size();
    for (pending &p : fused) if (p.kind != run_kernel) p.jump_to = new_index[p.jump_to];
    out.swap(fused);
  }

  // c ? a : b, the sides being the 'na' and 'nb' opcodes after the ?:
  // opcode at k. When the sides have opcodes, a run whose condition is
  // the same at every point runs only the side it takes.
  bool add_choice(unsigned int k, const kovo_uint64 *op, std::vector<kovo_uint64> &written) {
    const kovo_uint64 na = op[5], nb = op[6];
    place cond, a, b;
    if (!read(op[2], cond)) return false;
    const bool controlled = na || nb;
    std::size_t test = 0, side_end = 0;
    const unsigned int decision = tests;
    if (controlled) {
      cond = save(cond);
      ++tests;
      test = control(test_condition, cond, decision, -1);
    }
    std::vector<kovo_uint64> wa, wb;
    if (!branch(k + 1, na, op[3], a, wa)) return false;
    forget(wa);
    if (controlled) side_end = control(end_of_side, cond, decision, 1);
    if (!branch((unsigned int)(k + 1 + na), nb, op[4], b, wb)) return false;
    for (const kovo_uint64 s : wb) if (s == op[3]) return false;
    forget(wb);
    written.insert(written.end(), wa.begin(), wa.end());
    written.insert(written.end(), wb.begin(), wb.end());
    if (controlled) {
      out[test].jump_to = (unsigned int)side_end + 1;
      out[side_end].jump_to = (unsigned int)out.size();
    }
    const place res = write(op[1], cond.is_array || a.is_array || b.is_array, written);
    out.push_back(compute(pick3<step, op_select>(avx2), res, cond, a, b));
    return true;
  }

  // a || b and a && b, b being the 'nb' opcodes after the opcode: skipped
  // when a alone decides every point of the run.
  bool add_logical(unsigned int k, const kovo_uint64 *op, bool is_or, std::vector<kovo_uint64> &written) {
    const kovo_uint64 nb = op[4];
    place a, b;
    if (!read(op[2], a)) return false;
    std::size_t test = 0;
    if (nb) {
      a = save(a);
      test = control(test_condition, a, tests++, is_or ? 1 : -1);
    }
    std::vector<kovo_uint64> wb;
    if (!branch(k + 1, nb, op[3], b, wb)) return false;
    forget(wb);
    written.insert(written.end(), wb.begin(), wb.end());
    if (nb) out[test].jump_to = (unsigned int)out.size();
    const place res = write(op[1], a.is_array || b.is_array, written);
    out.push_back(compute(is_or ? pick2<step, op_or>(avx2) : pick2<step, op_and>(avx2), res, a, b, b));
    return true;
  }

  bool add_read(const kovo_uint64 *op, unsigned int h, std::vector<kovo_uint64> &written);

  // Translates opcodes [first, first+count) of the main code.
  bool walk(unsigned int first, kovo_uint64 count, std::vector<kovo_uint64> &written) {
    const typename parser::code_list &code = mp.main_code;
    if (first + count > code.size) return false;
    const unsigned int last = (unsigned int)(first + count);
    const kovo_uint64 w_if = parser::word(&mp_if<T>), w_or = parser::word(&mp_logical_or<T>),
      w_and = parser::word(&mp_logical_and<T>);
    for (unsigned int k = first; k < last;) {
      const kovo_uint64 *const op = code.data[k].data;
      const unsigned int h = code.data[k].height;
      if (h < 2 || op[1] < parser::first_free_slot || op[1] >= state.size()) return false;
      const auto it = tab.pure.find(op[0]);
      if (it != tab.pure.end()) {
        if (!add_pure(op, h, it->second.first, it->second.second, written)) return false;
        ++k;
      } else if (op[0] == w_if) {
        if (h != 8 || op[7] || !add_choice(k, op, written)) return false;
        k = (unsigned int)(k + 1 + op[5] + op[6]);
      } else if (op[0] == w_or || op[0] == w_and) {
        if (h != 5 || !add_logical(k, op, op[0] == w_or, written)) return false;
        k = (unsigned int)(k + 1 + op[4]);
      } else {
        if (!add_read(op, h, written)) return false;
        ++k;
      }
    }
    return true;
  }
};

namespace {

// Whether two images' buffers share a value.
template<typename T>
bool overlap(const Kovo<T> &a, const Kovo<T> &b) {
  if (!a.data || !b.data || a.is_empty() || b.is_empty()) return false;
  return a.data < b.data + b.size() && b.data < a.data + a.size();
}

} // namespace

// Reads of one value of an image: i, the channel names and i(...), j(...)
// (nearest reading, same function as the primitives), from the input image
// or an input-list image named by an index the main code does not compute.
template<typename T>
bool kovo_mp_runs<T>::builder::add_read(const kovo_uint64 *op, unsigned int h,
                                        std::vector<kovo_uint64> &written) {
  const kovo_uint64 f = op[0];
  const bool is_list = f == parser::word(&mp_list_i_xyzc<T>) || f == parser::word(&mp_list_j_xyzc<T>);
  const bool relative = f == parser::word(&mp_j_xyzc<T>) || f == parser::word(&mp_list_j_xyzc<T>);
  const bool is_current = f == parser::word(&mp_i<T>);
  if (!is_current && !is_list && !relative && f != parser::word(&mp_i_xyzc<T>)) return false;
  if (h != (is_current ? 2u : is_list ? 9u : 8u)) return false;

  pending_read r;
  r.relative = relative;
  const Kovo<T> *img = mp.eval_input;
  if (is_list) {
    place index;
    if (!read(op[2], index) || index.kind != in_memory || state[op[2]] != st_input) return false;
    img = &kovo::mp_list_image(mp.input_list, mp.mem.data[op[2]]);
  }
  if (!img) return false;
  r.img = img;
  if (is_current) {
    const kovo_uint64 args[6] = { parser::slot_x, parser::slot_y, parser::slot_z, parser::slot_c,
                                  parser::slot_0, parser::slot_0 };
    for (unsigned int a = 0; a < 6; ++a) if (!read(args[a], r.arg[a])) return false;
  } else {
    const kovo_uint64 *const args = op + (is_list ? 3 : 2);
    for (unsigned int a = 0; a < 6; ++a) if (!read(args[a], r.arg[a])) return false;
  }
  // The image being filled may be read at the current pixel only: its
  // other points of the run are written after the run is evaluated, where
  // point by point they are written before the next point reads them.
  const Kovo<T> *const target = mp.eval_output;
  if (target && overlap(*img, *target)) {
    if (img->data != target->data || img->width != target->width || img->height != target->height ||
        img->depth != target->depth || img->spectrum != target->spectrum)
      return false;
    if (!is_current) {
      const place &x = r.arg[0], &y = r.arg[1], &z = r.arg[2], &interpolation = r.arg[4];
      if (relative || !x.is_array || x.index != (unsigned int)buffer_of[parser::slot_x] ||
          y.kind != in_memory || y.index != parser::slot_y || z.kind != in_memory || z.index != parser::slot_z)
        return false;
      if (interpolation.kind != in_memory || state[interpolation.index] != st_input ||
          kovo::mp_interpolation(mp.mem.data[interpolation.index]))
        return false;
    }
  }
  reads.push_back(r);
  pending p = compute(kernels{ &kovo_mp_runs<T>::read_kernel, nullptr }, place{}, r.arg[0], r.arg[1], r.arg[2]);
  p.read = (int)reads.size() - 1;
  p.out = write(op[1], true, written);
  out.push_back(p);
  return true;
}

template<typename T>
bool kovo_mp_runs<T>::prepare(parser &mp) {
  steps.clear();
  reads.clear();
  if (mp.result_size || mp.end_code.size || mp.end_t_code.size) return false;
  builder b(mp);
  const unsigned int n_slots = mp.mem.width;
  b.state.assign(n_slots, builder::st_input);
  b.buffer_of.assign(n_slots, -1);
  const typename parser::code_list &code = mp.main_code;
  for (unsigned int k = 0; k < code.size; ++k) {
    if (code.data[k].height < 2) return false;
    const kovo_uint64 target = code.data[k].data[1];
    if (target >= n_slots) return false;
    b.state[target] = builder::st_undefined;
  }
  // x is the ramp, in buffer 0.
  if (b.state[parser::slot_x] != builder::st_input) return false;
  b.state[parser::slot_x] = builder::st_array;
  b.buffer_of[parser::slot_x] = 0;
  b.buffers = 1;
  std::vector<kovo_uint64> written;
  if (!b.walk(0, code.size, written)) return false;
  typename builder::place res;
  if (!b.read((kovo_uint64)(mp.result_ptr - mp.mem.data), res)) return false;
  b.fuse(res);

  arena.assign((std::size_t)b.buffers * buffer_stride, 0.0);
  scalars.assign(b.saved + 1, 0.0);
  decisions.assign(b.tests + 1, 0);
  const auto address = [&](const typename builder::place &p) -> double * {
    switch (p.kind) {
      case builder::in_memory: return mp.mem.data + p.index;
      case builder::in_buffer: return arena.data() + (std::size_t)p.index * buffer_stride;
      default: return scalars.data() + p.index;
    }
  };
  reads.reserve(b.reads.size());
  for (const typename builder::pending_read &p : b.reads) {
    image_read r;
    r.img = p.img;
    r.relative = p.relative;
    for (unsigned int a = 0; a < 6; ++a) { r.arg[a] = address(p.arg[a]); r.is_array[a] = p.arg[a].is_array; }
    r.x = arena.data();
    r.x0 = &x0;
    r.y = mp.mem.data + parser::slot_y;
    r.z = mp.mem.data + parser::slot_z;
    r.c = mp.mem.data + parser::slot_c;
    reads.push_back(r);
  }
  steps.reserve(b.out.size());
  for (const typename builder::pending &p : b.out) {
    step s;
    s.fn = p.fn;
    s.store = p.store;
    s.out = address(p.out);
    s.out_array = p.out.is_array;
    for (unsigned int a = 0; a < 3; ++a) { s.in[a] = address(p.in[a]); s.is_array[a] = p.in[a].is_array; }
    s.kind = p.kind;
    s.decision = p.decision;
    s.jump_when = p.jump_when;
    s.jump_to = p.jump_to;
    s.read = p.read >= 0 ? &reads[(std::size_t)p.read] : nullptr;
    steps.push_back(s);
  }
  result = address(res);
  result_array = res.is_array;
  final_store = false;
  if (!steps.empty()) {
    const step &last = steps.back();
    final_store = last.kind == run_kernel && result_array && last.out == result &&
                  last.fn != &kovo_mp_runs<T>::read_kernel && (!step::stores_float || last.store);
  }
  // The steps that read x take it from a row of x values (the reads
  // compute x themselves).
  x_users.clear();
  if (result == arena.data()) x_users.push_back(&result);
  for (step &s : steps)
    if (s.fn != &kovo_mp_runs<T>::read_kernel)
      for (unsigned int a = 0; a < 3; ++a)
        if (s.is_array[a] && s.in[a] == arena.data()) x_users.push_back(&s.in[a]);
  return true;
}

namespace {

// 1 when every value is true, -1 when none is, else 0.
inline int uniform(const double *v, unsigned int n) {
  const bool first = is_true(v[0]);
  for (unsigned int i = 1; i < n; ++i)
    if (is_true(v[i]) != first) return 0;
  return first ? 1 : -1;
}

} // namespace

template<typename T>
void kovo_mp_runs<T>::run_steps(unsigned int n, std::size_t end) {
  for (std::size_t k = 0; k < end;) {
    const step &s = steps[k];
    switch (s.kind) {
      case run_kernel:
        s.fn(s, n);
        ++k;
        break;
      case test_condition: {
        const int d = uniform(s.in[0], s.is_array[0] ? n : 1);
        decisions[s.decision] = d;
        k = d == s.jump_when ? s.jump_to : k + 1;
        break;
      }
      default:
        k = decisions[s.decision] == s.jump_when ? s.jump_to : k + 1;
    }
  }
}

template<typename T>
void kovo_mp_runs<T>::set_x(double x0, unsigned int n) {
  this->x0 = x0;
  if (x_users.empty()) return;
  // x0 .. x0+n-1 from the row of x values (the same doubles), or computed
  // into buffer 0 for a start that is not a whole number below max_row.
  const double *x;
  if (x0 >= 0 && x0 + n <= (double)max_row && x0 == std::floor(x0)) {
    const std::size_t end = row_offset + (std::size_t)x0 + n;
    for (std::size_t k = x_row.size(); k < end; ++k) x_row.push_back(k < row_offset ? 0.0 : (double)(k - row_offset));
    x = x_row.data() + row_offset + (std::size_t)x0;
  } else {
    double *const buffer = arena.data();
    for (unsigned int i = 0; i < n; ++i) buffer[i] = x0 + (double)i;
    x = buffer;
  }
  for (const double **user : x_users) *user = x;
}

template<typename T>
const double *kovo_mp_runs<T>::evaluate(double x0, unsigned int n, unsigned int &stride) {
  set_x(x0, n);
  run_steps(n, steps.size());
  stride = result_array ? 1 : 0;
  return result;
}

namespace {

template<typename T>
KOVO_AVX2 void store_avx2(const double *values, unsigned int n, T *dst) {
#pragma GCC ivdep
  for (unsigned int i = 0; i < n; ++i) dst[i] = (T)values[i];
}

} // namespace

template<typename T>
void kovo_mp_runs<T>::evaluate(double x0, unsigned int n, T *dst) {
  if (final_store) {
    set_x(x0, n);
    run_steps(n, steps.size() - 1);
    const step &last = steps.back();
    if constexpr (step::stores_float) last.store(last, n, dst);
    else {
      step to_dst = last;
      to_dst.out = dst;
      to_dst.fn(to_dst, n);
    }
    return;
  }
  unsigned int stride;
  const double *const values = evaluate(x0, n, stride);
  if (!stride) {
    const T v = (T)values[0];
    for (unsigned int i = 0; i < n; ++i) dst[i] = v;
  } else if (kovo_detail::use_avx2()) store_avx2(values, n, dst);
  else for (unsigned int i = 0; i < n; ++i) dst[i] = (T)values[i];
}

template class kovo_mp_runs<float>;
template class kovo_mp_runs<double>;

} // namespace kovo_library
