// Slot allocation, the emitters and the compile-time checks, driven on a
// parser whose compile-time tables are set up again by the test (they are
// released once the constructor has compiled its text).
#include <cmath>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/expr/expr_helpers.h"

namespace emitters_test {

using namespace expr_test;
using kovo_library::kovo_uint64;

namespace {

// A parser set back into its compiling state on a text of our own.
struct compiling {
  parser mp;
  explicit compiling(const char *text = "f(x)") : mp("0", "test", input()) {
    const std::size_t len = std::strlen(text);
    mp.expression.assign(text, (unsigned int)len + 1, 1, 1, 1);
    mp.prev_nonblank.assign((unsigned int)len + 1, 1, 1, 1, ' ');
    mp.build_level_map();
    mp.mem_kind.assign(mp.mem.width, 1, 1, 1, 0);
    for (unsigned int k = 0; k <= 29; ++k) mp.mem_kind.data[k] = 1;
    mp.mem_kind.data[17] = -2;
    for (unsigned int k = 30; k <= 33; ++k) mp.mem_kind.data[k] = -2;
    mp.variable_slots.assign(8, 1, 1, 1, 0U);
    mp.reserved_name_map.assign(128, 1, 1, 1, ~0U);
    mp.construct_label = "";
    mp.construct_start = mp.expression.data;
    mp.next_slot = 34;
  }
  parser::range whole() {
    const unsigned int len = mp.expression.width - 1;
    return parser::range{ mp.expression.data, mp.expression.data + len, 0, nullptr,
                          0, 0 };
  }
  std::vector<std::string> ops() const { return opcodes(mp); }
  // A computed vector of n values (kind n+1, values of kind 0).
  unsigned int vector(unsigned int n) { return mp.new_vector_slot(n); }
};

TEST(ExprEmitters, ScalarResultReusesConsumedTemporaries) {
  compiling c;
  const unsigned int t = c.mp.new_scalar_slot();      // a temporary (kind 0)
  EXPECT_EQ(t, 34U);
  EXPECT_EQ(c.mp.emit_scalar2(&kovo_library::mp_add<float>, 30, 31), 35U);  // x+y: new slot
  EXPECT_EQ(c.mp.emit_scalar2(&kovo_library::mp_mul<float>, 30, t), t);     // reuses t
  EXPECT_EQ(c.mp.emit_scalar1(&kovo_library::mp_copy_slot<float>, t), 36U); // a copy: new slot
  c.mp.mem_kind.data[t] = -1;                                               // now a variable
  EXPECT_EQ(c.mp.emit_scalar1(&kovo_library::mp_sqr<float>, t), 37U);
  EXPECT_EQ(c.mp.emit_scalar0(&kovo_library::mp_break<float>), 38U);
  EXPECT_EQ(c.mp.emit_scalar3(&kovo_library::mp_mul_add<float>, 30, 38, 31), 38U);
  const auto &last = c.mp.main_code.data[c.mp.main_code.size - 1];
  EXPECT_EQ(std::vector<kovo_uint64>(last.data + 1, last.data + last.height),
            std::vector<kovo_uint64>({ 38, 30, 38, 31 }));
}

TEST(ExprEmitters, ComputedVectorsUpToEightValuesAreOverwritten) {
  compiling c;
  const unsigned int v8 = c.vector(8), v9 = c.vector(9);
  EXPECT_EQ(c.mp.emit_map1_v(&kovo_library::mp_minus<float>, v8), v8);
  EXPECT_NE(c.mp.emit_map1_v(&kovo_library::mp_minus<float>, v9), v9);
  // emit_map2_vv reuses its first operand, then its second.
  const unsigned int a = c.vector(2);
  c.mp.mem_kind.data[a + 1] = -1;  // a is a variable now
  const unsigned int b = c.vector(2);
  EXPECT_EQ(c.mp.emit_map2_vv(&kovo_library::mp_add<float>, a, b), b);
  // A copy always takes a new vector.
  EXPECT_NE(c.mp.emit_copy(b), b);
}

TEST(ExprEmitters, UnrolledUpTo24ElementsThenOneLoop) {
  for (unsigned int n : { 24U, 25U }) {
    compiling c;
    const unsigned int v = c.vector(n);
    c.mp.mem_kind.data[v + 1] = -1;
    c.mp.main_code.assign();
    c.mp.emit_map2_vs(&kovo_library::mp_add<float>, v, 1);
    EXPECT_EQ(c.mp.main_code.size, n == 24 ? 24U : 1U);
    c.mp.main_code.assign();
    c.mp.emit_vector_self_op_scalar(v, &kovo_library::mp_self_add<float>, 1);
    EXPECT_EQ(c.mp.main_code.size, n == 24 ? 24U : 1U);
    if (n == 25) { EXPECT_EQ(c.ops()[0], "mp_vector_self_op_scalar"); }
  }
  compiling c;
  c.mp.emit_vector_self_op_scalar(30, &kovo_library::mp_self_add<float>, 1);  // not a vector
  c.mp.emit_vector_self_op_vector(30, &kovo_library::mp_self_add<float>, 1);
  EXPECT_EQ(c.mp.main_code.size, 0U);
}

TEST(ExprEmitters, MemoryGrowth) {
  compiling c;
  c.mp.next_slot = c.mp.mem.width;  // 96
  EXPECT_EQ(c.mp.new_scalar_slot(), 96U);
  EXPECT_EQ(c.mp.mem.width, 192U);
  EXPECT_EQ(c.mp.mem_kind.width, 192U);
  EXPECT_EQ(c.mp.mem_kind.data[100], 0);
  c.mp.next_slot = 182;             // p + n = 192 = width
  EXPECT_EQ(c.mp.new_vector_slot(10), 182U);
  EXPECT_EQ(c.mp.mem.width, 2 * 192U + 10);
  EXPECT_EQ(c.mp.mem_kind.data[182], 11);
  EXPECT_EQ(c.mp.next_slot, 193U);
  // Old values keep their places.
  EXPECT_EQ(c.mp.mem.data[10], 10);
  EXPECT_EQ(c.mp.mem.data[28], 3.141592653589793);
}

TEST(ExprEmitters, FusionNeverReachesIntoABlock) {
  // A product that ends a block (here the block of a critical() opcode put
  // in front of it) is not fused with the operator that uses the block's value.
  for (bool with_block : { false, true }) {
    compiling c;
    const unsigned int R = c.mp.emit_scalar2(&kovo_library::mp_mul<float>, 30, 31);
    if (with_block) {
      const kovo_uint64 w[] = { (kovo_uint64)(std::uintptr_t)&kovo_library::mp_critical<float>, R, 1 };
      c.mp.insert_opcode(w, 3, 0);
    }
    unsigned int slot = 0;
    EXPECT_EQ(c.mp.try_fusion(slot, R, 32, '+'), !with_block);
    EXPECT_EQ(c.ops().back(), with_block ? "mp_mul" : "mp_mul_add");
  }
}

TEST(ExprEmitters, OpcodeParts) {
  const auto w = parser::opcode_from_values(3, 11, 13);
  EXPECT_EQ(std::vector<kovo_uint64>(w.data, w.data + w.height),
            std::vector<kovo_uint64>({ 11, 12, 13 }));
  const auto one = parser::opcode_from_values(1, 7, 9);
  EXPECT_EQ(one.height, 1U);
  EXPECT_EQ(one.data[0], 7U);
  KovoList<kovo_uint64> parts;
  parts.insert(w);
  parts.insert(parser::opcode_from_values(2, 1, 2));
  const auto joined = parser::append_opcode_parts(parts);
  EXPECT_EQ(std::vector<kovo_uint64>(joined.data, joined.data + joined.height),
            std::vector<kovo_uint64>({ 11, 12, 13, 1, 2 }));
  EXPECT_TRUE(parser::append_opcode_parts(KovoList<kovo_uint64>()).is_empty());
}

TEST(ExprEmitters, MemoryShrinksAfterCompiling) {
  // [x,...] of 100 values: the memory grows to 2*96+100 = 292 slots and the
  // first free slot is 135, so more than half is free: shrunk to 135.
  std::string text = "[x";
  for (int k = 1; k < 100; ++k) text += ",x";
  text += "]";
  parser mp(text.c_str(), "test", input());
  EXPECT_EQ(mp.mem.width, 135U);
  EXPECT_EQ(mp.result_size, 100U);
  mp(3, 0, 0, 0);
  EXPECT_EQ(mp.result_ptr[100], 3);
}

const std::string head = "[vamo_math_parser] Kovo<float>::test(): ";

std::string message_of(const std::function<void()> &f) {
  try { f(); } catch (const kovo_library::KovoArgumentException &e) { return e.what(); }
  return "";
}

TEST(ExprChecks, OrdinalsNounsAndExpectedTypes) {
  compiling c;
  const parser::range r = c.whole();
  const unsigned int v3 = c.vector(3), v4 = c.vector(4);
  struct ocase { const char *label; unsigned int position, allowed, size, slot; std::string text; };
  const ocase cases[] = {
    { "Function 'f()'", 1, 2, 3, 30, "Function 'f()': First argument has invalid type 'scalar' (should be 'vector3')" },
    { "Function 'f()'", 28, 1, 0, v3, "Function 'f()': 28th argument has invalid type 'vector3' (should be 'scalar')" },
    { "Function 'f()'", 30, 1, 0, v3, "Function 'f()': One of the argument has invalid type 'vector3' (should be 'scalar')" },
    { "Function 'f()'", 21, 2, 0, 30, "Function 'f()': 21st argument has invalid type 'scalar' (should be 'vector')" },
    { "Function 'f()'", 0, 2, 0, 30, "Function 'f()':  Argument has invalid type 'scalar' (should be 'vector')" },
    { "Operator '+'", 3, 3, 2, v3, "Operator '+': Right-hand operand has invalid type 'vector3' (should be 'scalar' or 'vector2')" },
    { "Operator '+'", 0, 1, 0, v3, "Operator '+':  Operand has invalid type 'vector3' (should be 'scalar')" },
  };
  for (const ocase &o : cases) {
    c.mp.construct_label = o.label;
    EXPECT_EQ(message_of([&] { c.mp.check_argument_type(o.slot, o.position, o.allowed, o.size, r); }),
              head + o.text + ", in expression 'f(x)'.") << o.position;
  }
  // Accepted: a vector of 4 where a scalar or any vector is allowed.
  EXPECT_NO_THROW(c.mp.check_argument_type(v4, 1, 3, 0, r));
  EXPECT_NO_THROW(c.mp.check_argument_type(v3, 1, 2, 3, r));
}

TEST(ExprChecks, ConstantsMatricesIndicesLists) {
  compiling c;
  const parser::range r = c.whole();
  c.mp.construct_label = "Function 'f()'";
  const unsigned int half = c.mp.constant_slot(2.5), negative = 11;
  struct icase { unsigned int slot, requirement; const char *text; };
  const icase bad[] = {
    { 30, 0, "First argument (of type 'scalar') is not a constant" },
    { half, 1, "First argument (of type 'scalar') is not an integer constant" },
    { negative, 2, "First argument (of type 'scalar') is not a positive integer constant" },
    { 0, 3, "First argument (of type 'scalar') is not a strictly positive integer constant" },
  };
  for (const icase &b : bad)
    EXPECT_EQ(message_of([&] { c.mp.check_constant_integer(b.slot, 1, b.requirement, r); }),
              head + "Function 'f()': " + b.text + ", in expression 'f(x)'.");
  EXPECT_NO_THROW(c.mp.check_constant_integer(half, 1, 0, r));
  EXPECT_NO_THROW(c.mp.check_constant_integer(0, 1, 2, r));
  EXPECT_NO_THROW(c.mp.check_constant_integer(1, 1, 3, r));

  EXPECT_NO_THROW(c.mp.check_square_matrix(c.vector(9), r));
  EXPECT_EQ(message_of([&] { c.mp.check_square_matrix(c.vector(8), r); }),
            head + "Function 'f()': First argument (of type 'vector8') cannot be considered as "
                   "a square matrix, in expression 'f(x)'.");

  EXPECT_NO_THROW(c.mp.check_constant_image_index(~0U, r));
  EXPECT_NO_THROW(c.mp.check_constant_image_index(3, r));
  EXPECT_EQ(message_of([&] { c.mp.check_constant_image_index(30, r); }),
            head + "Function 'f()': Specified image index is not a constant, in expression 'f(x)'.");
  EXPECT_EQ(message_of([&] { c.mp.check_nonempty_list(false, r); }),
            head + "Function 'f()': Invalid call with an empty image list, in expression 'f(x)'.");

  // Inside a macro substitution the caller names the macro.
  c.mp.substituted_macro = "mac";
  EXPECT_EQ(c.mp.caller_label(), "test(): When substituting function 'mac()'");
}

TEST(ExprChecks, CompileOnRestoredState) {
  // compile() itself on a text set up by the test: the range's end
  // character is put back, also after an error.
  compiling c("1+foo");
  char *const e = c.mp.expression.data;
  EXPECT_THROW(c.mp.compile(e, e + 5, 0, nullptr), kovo_library::KovoArgumentException);
  EXPECT_STREQ(e, "1+foo");
  EXPECT_STREQ(c.mp.construct_label, "");
  compiling d("2*x+1");
  const unsigned int slot = d.mp.compile(d.mp.expression.data, d.mp.expression.data + 5, 0, nullptr);
  EXPECT_EQ(d.ops(), std::vector<std::string>({ "mp_mul_add" }));
  EXPECT_EQ(d.mp.mem_kind.data[slot], 0);
}

} // namespace

} // namespace emitters_test
