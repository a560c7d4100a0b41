// Runs of points: the check that a program qualifies and its translation
// into steps over arrays (kovo_mp_runs::prepare), the kernels of the steps,
// and the evaluation of one run.
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "expr/eval/mp_pure_ops.h"
#include "expr/eval/mp_runs.h"

namespace kovo_library {

namespace {

inline bool is_true(double v) { return v != 0 && !std::isnan(v); }

// ?: and the two logical operators, on the condition's value saved before
// both sides ran.
struct op_select {
  static inline double f(double c, double a, double b) { return is_true(c) ? a : b; }
};
struct op_or {
  static inline double f(double a, double b) { return is_true(a) ? 1 : b != 0 ? 1 : 0; }
};
struct op_and {
  static inline double f(double a, double b) { return !is_true(a) ? 0 : b != 0 ? 1 : 0; }
};

// Kernels: a step whose arguments are all single values computes one value.
template<typename S, class F>
void kernel1(const S &s, unsigned int n) {
  double *const o = s.out;
  const double *const a = s.in[0];
  if (!s.out_array) { o[0] = F::f(a[0]); return; }
  for (unsigned int i = 0; i < n; ++i) o[i] = F::f(a[i]);
}

template<typename S, class F>
void kernel2(const S &s, unsigned int n) {
  double *const o = s.out;
  const double *const a = s.in[0], *const b = s.in[1];
  if (!s.out_array) { o[0] = F::f(a[0], b[0]); return; }
  if (s.is_array[0] && s.is_array[1]) {
    for (unsigned int i = 0; i < n; ++i) o[i] = F::f(a[i], b[i]);
  } else if (s.is_array[0]) {
    const double vb = b[0];
    for (unsigned int i = 0; i < n; ++i) o[i] = F::f(a[i], vb);
  } else {
    const double va = a[0];
    for (unsigned int i = 0; i < n; ++i) o[i] = F::f(va, b[i]);
  }
}

template<typename S, class F>
void kernel3(const S &s, unsigned int n) {
  double *const o = s.out;
  const double *const a = s.in[0], *const b = s.in[1], *const c = s.in[2];
  if (!s.out_array) { o[0] = F::f(a[0], b[0], c[0]); return; }
  const unsigned int pattern = (s.is_array[0] ? 4 : 0) | (s.is_array[1] ? 2 : 0) | (s.is_array[2] ? 1 : 0);
  switch (pattern) {
    case 7: for (unsigned int i = 0; i < n; ++i) o[i] = F::f(a[i], b[i], c[i]); return;
    case 4: {
      const double vb = b[0], vc = c[0];
      for (unsigned int i = 0; i < n; ++i) o[i] = F::f(a[i], vb, vc);
      return;
    }
    case 6: {
      const double vc = c[0];
      for (unsigned int i = 0; i < n; ++i) o[i] = F::f(a[i], b[i], vc);
      return;
    }
    default: {
      const std::size_t sa = s.is_array[0], sb = s.is_array[1], sc = s.is_array[2];
      for (unsigned int i = 0; i < n; ++i) o[i] = F::f(a[i * sa], b[i * sb], c[i * sc]);
    }
  }
}

} // namespace

// Where a value lives while the program is translated: a slot of the
// parser's memory (single values), a buffer of the arena (arrays), or a
// saved single value.
template<typename T>
struct kovo_mp_runs<T>::builder {
  enum : unsigned char { in_memory, in_buffer, in_scalar };
  struct place { unsigned char kind; unsigned int index; bool is_array; };
  struct pending { kernel fn; place out; place in[3]; };
  // States of a slot at a point of the program.
  enum : unsigned char { st_input, st_undefined, st_single, st_array };

  parser &mp;
  std::vector<unsigned char> state;
  std::vector<int> buffer_of;
  unsigned int buffers = 0, saved = 0;
  std::vector<pending> out;
  std::unordered_map<kovo_uint64, std::pair<kernel, unsigned int>> pure;

  explicit builder(parser &p) : mp(p) {
#define KOVO_RUN_ROW1(name, ...) pure[parser::word(&name<T>)] = { &kernel1<step, kovo::mp_ops::op_##name>, 1 };
#define KOVO_RUN_ROW2(name, ...) pure[parser::word(&name<T>)] = { &kernel2<step, kovo::mp_ops::op_##name>, 2 };
#define KOVO_RUN_ROW3(name, ...) pure[parser::word(&name<T>)] = { &kernel3<step, kovo::mp_ops::op_##name>, 3 };
    KOVO_MP_PURE1(KOVO_RUN_ROW1)
    KOVO_MP_PURE2(KOVO_RUN_ROW2)
    KOVO_MP_PURE3(KOVO_RUN_ROW3)
#undef KOVO_RUN_ROW1
#undef KOVO_RUN_ROW2
#undef KOVO_RUN_ROW3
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
    out.push_back({ &kernel1<step, kovo::mp_ops::op_mp_copy_slot>, p, { v, v, v } });
    return p;
  }

  void forget(const std::vector<kovo_uint64> &written) {
    for (const kovo_uint64 s : written) state[s] = st_undefined;
  }

  bool branch(unsigned int first, kovo_uint64 count, kovo_uint64 result, place &value,
              std::vector<kovo_uint64> &written) {
    return walk(first, count, written) && read(result, value);
  }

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
      const auto it = pure.find(op[0]);
      if (it != pure.end()) {
        const unsigned int arity = it->second.second;
        if (h != arity + 2) return false;
        pending p;
        p.fn = it->second.first;
        bool any = false;
        for (unsigned int a = 0; a < 3; ++a) {
          if (!read(op[2 + (a < arity ? a : 0)], p.in[a])) return false;
          any = any || p.in[a].is_array;
        }
        p.out = write(op[1], any, written);
        out.push_back(p);
        ++k;
      } else if (op[0] == w_if) {
        if (h != 8 || op[7]) return false;
        place cond, a, b;
        if (!read(op[2], cond)) return false;
        if (op[5] || op[6]) cond = save(cond);
        std::vector<kovo_uint64> wa, wb;
        if (!branch(k + 1, op[5], op[3], a, wa)) return false;
        forget(wa);
        if (!branch((unsigned int)(k + 1 + op[5]), op[6], op[4], b, wb)) return false;
        for (const kovo_uint64 s : wb) if (s == op[3]) return false;
        forget(wb);
        written.insert(written.end(), wa.begin(), wa.end());
        written.insert(written.end(), wb.begin(), wb.end());
        const place res = write(op[1], cond.is_array || a.is_array || b.is_array, written);
        out.push_back({ &kernel3<step, op_select>, res, { cond, a, b } });
        k = (unsigned int)(k + 1 + op[5] + op[6]);
      } else if (op[0] == w_or || op[0] == w_and) {
        if (h != 5) return false;
        place a, b;
        if (!read(op[2], a)) return false;
        if (op[4]) a = save(a);
        std::vector<kovo_uint64> wb;
        if (!branch(k + 1, op[4], op[3], b, wb)) return false;
        forget(wb);
        written.insert(written.end(), wb.begin(), wb.end());
        const place res = write(op[1], a.is_array || b.is_array, written);
        out.push_back({ op[0] == w_or ? &kernel2<step, op_or> : &kernel2<step, op_and>, res,
                        { a, b, b } });
        k = (unsigned int)(k + 1 + op[4]);
      } else return false;
    }
    return true;
  }
};

template<typename T>
bool kovo_mp_runs<T>::prepare(parser &mp) {
  steps.clear();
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

  arena.assign((std::size_t)b.buffers * max_run, 0.0);
  ramp.resize(max_run);
  for (unsigned int i = 0; i < max_run; ++i) ramp[i] = i;
  scalars.assign(b.saved + 1, 0.0);
  const auto address = [&](const typename builder::place &p) -> double * {
    switch (p.kind) {
      case builder::in_memory: return mp.mem.data + p.index;
      case builder::in_buffer: return arena.data() + (std::size_t)p.index * max_run;
      default: return scalars.data() + p.index;
    }
  };
  steps.reserve(b.out.size());
  for (const typename builder::pending &p : b.out) {
    step s;
    s.fn = p.fn;
    s.out = address(p.out);
    s.out_array = p.out.is_array;
    for (unsigned int a = 0; a < 3; ++a) { s.in[a] = address(p.in[a]); s.is_array[a] = p.in[a].is_array; }
    steps.push_back(s);
  }
  result = address(res);
  result_array = res.is_array;
  return true;
}

template<typename T>
const double *kovo_mp_runs<T>::evaluate(double x0, unsigned int n, unsigned int &stride) {
  double *const x = arena.data();
  const double *const steps_x = ramp.data();
  for (unsigned int i = 0; i < n; ++i) x[i] = x0 + steps_x[i];
  for (const step &s : steps) s.fn(s, n);
  stride = result_array ? 1 : 0;
  return result;
}

template<typename T>
void kovo_mp_runs<T>::evaluate(double x0, unsigned int n, T *dst) {
  unsigned int stride;
  const double *const values = evaluate(x0, n, stride);
  if (stride) for (unsigned int i = 0; i < n; ++i) dst[i] = (T)values[i];
  else {
    const T v = (T)values[0];
    for (unsigned int i = 0; i < n; ++i) dst[i] = v;
  }
}

template class kovo_mp_runs<float>;
template class kovo_mp_runs<double>;

} // namespace kovo_library
