// Evaluation primitives of control flow: the block opcodes of ?: and if(),
// || and &&, critical(), do(), while() and for(), break() and continue(),
// breakpoint() and debug(). A block is the run of opcodes that follows the
// block opcode; the primitive runs it in place by moving code_pos and
// leaves code_pos on the last opcode it governs (or just before
// break_target when a break or continue stopped it).
#include <cmath>
#include <cstdio>
#include <string>

#include "expr/mp_primitives.h"
#include "expr/eval/mp_family.h"

namespace kovo_library {

#define MP_DEF(name) template<typename T> double name(typename Kovo<T>::kovo_math_parser &mp)

namespace {
  // NaN counts as false, although NaN != 0 is true in C++; a condition that was not computed thus
  // selects the false branch.
  inline bool is_true(double v) { return v != 0 && !std::isnan(v); }

  template<typename T> using opcode_t = typename parser_t<T>::opcode;

  // Runs the n opcodes after position 'at'; true when a break or continue
  // stopped them.
  template<typename T>
  inline bool run_block_at(parser_t<T> &mp, const opcode_t<T> *at, kovo_uint64 n) {
    // Sets the position itself, so a caller can run its blocks in any order and after a break. The
    // return value must be tested, or code_pos restored, before execution continues.
    mp.code_pos = at;
    mp.run_block((unsigned int)n);
    return mp.code_pos == mp.break_position();
  }
} // namespace

MP_DEF(mp_if) {
  const double cond = _mp_arg(2);
  // The operands are copied before a branch runs, because run_block points current_opcode at the
  // nested opcodes.
  const kovo_uint64 res = _mp_op(1), a = _mp_op(3), b = _mp_op(4), na = _mp_op(5),
    nb = _mp_op(6);
  const unsigned int size = (unsigned int)_mp_op(7);
  const opcode_t<T> *const self = mp.code_pos;
  const bool t = is_true(cond);
  // The two branches lie one after the other behind this opcode, so the false branch starts after
  // self + na.
  const bool stopped = t ? run_block_at<T>(mp, self, na) : run_block_at<T>(mp, self + na, nb);
  // Skips the branch that was not taken. With self at 10, na = 3 and nb = 2, code_pos becomes 15
  // and the loop resumes at 16. After a break code_pos is left alone so that the enclosing block
  // stops too.
  if (!stopped) mp.code_pos = self + na + nb;
  const kovo_uint64 r = t ? a : b;
  double *const m = mp.mem.data;
  // Vector values are copied one by one from the chosen branch; the head slot is filled from the
  // return value by the calling loop.
  if (size) for (unsigned int k = 1; k <= size; ++k) m[res + k] = m[r + k];
  return m[r];
}

MP_DEF(mp_logical_or) {
  const double a = _mp_arg(2);
  const kovo_uint64 b = _mp_op(3), n = _mp_op(4);
  const opcode_t<T> *const self = mp.code_pos;
  // A true left side settles the result, so the n opcodes of the right side are skipped and their
  // side effects do not happen.
  if (is_true(a)) { mp.code_pos = self + n; return 1; }
  if (run_block_at<T>(mp, self, n)) return std::nan("");
  return mp.mem.data[b] != 0 ? 1 : 0;
}

MP_DEF(mp_logical_and) {
  const double a = _mp_arg(2);
  const kovo_uint64 b = _mp_op(3), n = _mp_op(4);
  const opcode_t<T> *const self = mp.code_pos;
  // The mirror of mp_logical_or: here a false or NaN left side skips the right side.
  if (!is_true(a)) { mp.code_pos = self + n; return 0; }
  if (run_block_at<T>(mp, self, n)) return std::nan("");
  return mp.mem.data[b] != 0 ? 1 : 0;
}

MP_DEF(mp_critical) {
  const kovo_uint64 res = _mp_op(1), n = _mp_op(2);
  run_block_at<T>(mp, mp.code_pos, n);
  // Returns the value the block left in its own target slot, because the calling loop writes the
  // return value back to that slot.
  return mp.mem.data[res];
}

namespace {
  // The loops poll the abort flag every 1024 turns, so that a cancelled run
  // stops even inside an endless loop of an expression. The flag is looked
  // up at the poll only: most loops end sooner, and the lookup takes a lock.
  struct loop_turns {
    unsigned int turns = 0;
    void operator()() {
      // The low ten bits are zero at turns 1024, 2048 and so on, so a loop of fewer turns does not
      // poll at all.
      if (!(++turns & 1023)) kovo::abort_poll{ kovo::abort_poll::at_once }(1024);
    }
  };

  // Reset flags of the loops: the result to NaN, the condition to 0.
  template<typename T>
  void reset_loop(parser_t<T> &mp, kovo_uint64 body, unsigned int size, kovo_uint64 cond,
                  bool reset_res, bool reset_cond) {
    double *const m = mp.mem.data;
    // A scalar result is the slot itself, a vector the size slots after the head. The reset keeps
    // a value from an earlier evaluation from showing through when the body writes nothing.
    if (reset_res) {
      if (!size) m[body] = std::nan("");
      else for (unsigned int k = 1; k <= size; ++k) m[body + k] = std::nan("");
    }
    if (reset_cond) m[cond] = 0;
  }
} // namespace

MP_DEF(mp_do) {
  const kovo_uint64 body = _mp_op(1), cond = _mp_op(2), lb = _mp_op(3), lc = _mp_op(4);
  reset_loop<T>(mp, body, (unsigned int)_mp_op(5), cond, _mp_op(6) != 0, _mp_op(7) != 0);
  const opcode_t<T> *const self = mp.code_pos;
  // break_kind is saved and cleared so that a nested loop sees just its own breaks (1) and
  // continues (2); the enclosing loop gets its state back at the end.
  const unsigned int saved = mp.break_kind;
  mp.break_kind = 0;
  loop_turns poll;
  for (;;) {
    poll();
    run_block_at<T>(mp, self, lb);
    if (mp.break_kind == 1) break;
    // A continue in the body ends here: the flag is cleared and the condition still runs.
    mp.break_kind = 0;
    run_block_at<T>(mp, self + lb, lc);
    if (mp.break_kind == 1) break;
    mp.break_kind = 0;
    if (!is_true(mp.mem.data[cond])) break;
  }
  mp.break_kind = saved;
  // Needed after a break as well, since code_pos then stands at break_position() and would stop
  // the enclosing code.
  mp.code_pos = self + lb + lc;
  return mp.mem.data[body];
}

MP_DEF(mp_while) {
  const kovo_uint64 body = _mp_op(1), cond = _mp_op(2), lc = _mp_op(3), lb = _mp_op(4);
  reset_loop<T>(mp, body, (unsigned int)_mp_op(5), cond, _mp_op(6) != 0, _mp_op(7) != 0);
  const opcode_t<T> *const self = mp.code_pos;
  const unsigned int saved = mp.break_kind;
  mp.break_kind = 0;
  loop_turns poll;
  for (;;) {
    poll();
    // The condition lies before the body, so a condition that is false at once leaves the body
    // unrun and the result as reset_loop set it.
    run_block_at<T>(mp, self, lc);
    if (mp.break_kind == 1) break;
    const bool c = is_true(mp.mem.data[cond]);
    if (!mp.break_kind && c) run_block_at<T>(mp, self + lc, lb);
    if (mp.break_kind == 1) break;
    mp.break_kind = 0;
    if (!c) break;
  }
  mp.break_kind = saved;
  mp.code_pos = self + lc + lb;
  return mp.mem.data[body];
}

MP_DEF(mp_for) {
  const kovo_uint64 body = _mp_op(1), cond = _mp_op(3), li = _mp_op(4), lc = _mp_op(5),
    lb = _mp_op(6), ls = _mp_op(7);
  reset_loop<T>(mp, body, (unsigned int)_mp_op(2), cond, _mp_op(8) != 0, _mp_op(9) != 0);
  const opcode_t<T> *const self = mp.code_pos;
  const unsigned int saved = mp.break_kind;
  mp.break_kind = 0;
  run_block_at<T>(mp, self, li);
  loop_turns poll;
  // The init block runs once; a break or continue inside it skips the loop entirely.
  if (!mp.break_kind) for (;;) {
    poll();
    run_block_at<T>(mp, self + li, lc);
    if (mp.break_kind == 1) break;
    const bool c = is_true(mp.mem.data[cond]);
    // A continue in the condition skips body and step for this turn; the value of the condition
    // still decides whether another turn follows.
    if (mp.break_kind == 2) { mp.break_kind = 0; }
    else if (c) {
      run_block_at<T>(mp, self + li + lc, lb);
      if (mp.break_kind == 1) break;
      // A continue in the body is cleared before the step block, so the step still runs and the
      // loop can advance.
      mp.break_kind = 0;
      run_block_at<T>(mp, self + li + lc + lb, ls);
      if (mp.break_kind == 1) break;
      mp.break_kind = 0;
    }
    if (!c) break;
  }
  mp.break_kind = saved;
  mp.code_pos = self + li + lc + lb + ls;
  return mp.mem.data[body];
}

MP_DEF(mp_break) {
  mp.break_kind = 1;
  // Unwinds the blocks between here and the loop: each run_block stops, hands the same position
  // on, and the loop reads break_kind to tell a break from a continue.
  mp.code_pos = mp.break_position();
  return std::nan("");
}

MP_DEF(mp_continue) {
  mp.break_kind = 2;
  mp.code_pos = mp.break_position();
  return std::nan("");
}

MP_DEF(mp_breakpoint) {
  kovo::abort_poll{ kovo::abort_poll::at_once }(0);
  return std::nan("");
}

namespace {
  // Text carried by an opcode from word 'first' on, clipped to 59 + "(...)".
  std::string opcode_text(const kovo_uint64 *op, kovo_uint64 first, kovo_uint64 total) {
    std::string s;
    for (kovo_uint64 k = first; k < total; ++k) {
      const char ch = (char)(unsigned char)op[k];
      if (!ch) break;
      s.push_back(ch);
    }
    // 59 characters plus the five of "(...)" make 64, so a text of 64 is kept whole and one of 65
    // is cut.
    if (s.size() > 64) s = s.substr(0, 59) + "(...)";
    return s;
  }
} // namespace

MP_DEF(mp_debug) {
  std::FILE *const out = kovo::output();
  const kovo_uint64 *const op = mp.current_opcode.data;
  const kovo_uint64 res = op[1], total = op[2], n = op[3];
  const std::string text = opcode_text(op, 4, total);
  const unsigned int memsize = mp.mem.width;
  std::fprintf(out, "\n[vamo_math_parser] %p[thread #%u]:%*cStart debugging expression '%s', "
               "code length %u -> mem[%u] (memsize: %u)",
               (void *)&mp, 0U, mp.trace_depth, ' ', text.c_str(), (unsigned int)n,
               (unsigned int)res, memsize);
  std::fflush(out);
  mp.trace_depth += 3;
  const opcode_t<T> *const self = mp.code_pos;
  const opcode_t<T> *const last = self + n;
  // The same stepping as run_block, with each opcode printed after it has run; nested traces are
  // indented by three more columns through trace_depth.
  for (mp.code_pos = self + 1; mp.code_pos <= last; ++mp.code_pos) {
    const opcode_t<T> *const pos = mp.code_pos;
    kovo_uint64 *const words = pos->data;
    std::string list;
    for (unsigned int k = 1; k < pos->height; ++k) {
      if (k > 1) list += ",";
      list += std::to_string((unsigned long long)words[k]);
    }
    mp.current_opcode.data = words;
    mp.current_opcode.height = pos->height;
    const kovo_uint64 target = words[1];
    const double value =
      ((typename parser_t<T>::mp_func)(std::uintptr_t)words[0])(mp);
    mp.mem.data[target] = value;
    std::fprintf(out, "\n[vamo_math_parser] %p[thread #%u]:%*cOpcode %p = [ %p,%s ] -> "
                 "mem[%u] = %.17g",
                 (void *)&mp, 0U, mp.trace_depth, ' ', (const void *)words,
                 (void *)(std::uintptr_t)words[0], list.c_str(), (unsigned int)target, value);
    std::fflush(out);
  }
  // Steps back onto the last opcode, or onto break_position() if a break ended the loop, so that
  // breaks pass through debug() unchanged.
  --mp.code_pos;
  mp.trace_depth -= 3;
  std::fprintf(out, "\n[vamo_math_parser] %p[thread #%u]:%*cEnd debugging expression '%s' -> "
               "mem[%u] = %.17g (memsize: %u)",
               (void *)&mp, 0U, mp.trace_depth, ' ', text.c_str(), (unsigned int)res,
               mp.mem.data[res], memsize);
  std::fflush(out);
  return mp.mem.data[res];
}

KOVO_MP_CONTROL(KOVO_MP_INSTANTIATE)

} // namespace kovo_library

#undef MP_DEF
