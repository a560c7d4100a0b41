// The parser object and its drivers: fixed slots, the constant cache,
// the result slot, the random state hand-over, Kovo<T>::eval and
// eval_simple, the index of the output image, and the control and vector
// primitives run from hand-built code lists.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/expr/expr_helpers.h"

namespace parser_test {

using namespace expr_test;
using kovo_library::kovo_uint64;

namespace {

// Yields the address of a float primitive as a 64-bit word. Word 0 of a hand-built opcode holds
// such an address, and the map and self-op primitives take a second one as an operand.
#define P(name) ((kovo_uint64)(std::uintptr_t)&kovo_library::name<float>)

// All slot words of the vector initialiser that a literal compiles into.
std::vector<kovo_uint64> init_words(const std::string &text) {
  // The text must compile to at least one opcode, with the vector initialiser last.
  parser mp(text.c_str(), "test", input());
  const auto &op = mp.main_code.data[mp.main_code.size - 1];
  // The height of an opcode is its word count. Words 0 to 3 are the primitive, the destination,
  // the opcode length and the number of values, so the slots of the elements start at word 4.
  return std::vector<kovo_uint64>(op.data + 4, op.data + op.height);
}

// The slots expected first follow the fixed table: 0 to 10 sit in the slots of the same number, -1
// to -5 in 11 to 15, 0.5 in 16 and NaN in 29.
TEST(ExprParser, ConstantCacheHoldsAtMost1024Values) {
  // Fixed constants never take a slot of their own.
  EXPECT_EQ(init_words("[0,10,-1,-5,0.5,nan]"),
            std::vector<kovo_uint64>({ 0, 10, 11, 15, 16, 29 }));
  // A repeated constant shares its slot while the cache has room...
  std::string few = "[";
  // Counting starts at 11 because 0 to 10 have fixed slots and would not use the cache.
  for (int k = 11; k <= 100; ++k) few += std::to_string(k) + ",";
  few += "11]";
  std::vector<kovo_uint64> w = init_words(few);
  EXPECT_EQ(w.front(), w.back());
  // ... but once 1024 values are cached, every new constant gets a fresh
  // slot, even one that repeats an earlier value.
  std::string many = "[";
  // 11 to 1035 makes 1025 distinct values, one more than the cache takes, so 1035 is the first to
  // miss it.
  for (int k = 11; k <= 1035; ++k) many += std::to_string(k) + ",";
  many += "1035,11]";
  w = init_words(many);
  const std::size_t n = w.size();
  EXPECT_NE(w[n - 2], w[n - 3]);  // 1035 (the 1025th value) again: a new slot
  EXPECT_NE(w[n - 1], w[0]);      // 11 after the cache is full: a new slot
  // Without the two repeats, 1025 slots remain and must all differ. std::unique drops adjacent
  // duplicates, hence the sort before it.
  std::vector<kovo_uint64> sorted(w.begin(), w.end() - 2);
  std::sort(sorted.begin(), sorted.end());
  EXPECT_EQ(std::unique(sorted.begin(), sorted.end()), sorted.end());
}

TEST(ExprParser, ResultSlot) {
  // A constant is folded while compiling: its value can be read without a call, there is no code,
  // and a result size of 0 marks a scalar.
  parser constant("1+2", "test", input());
  EXPECT_EQ(constant.result_size, 0U);
  EXPECT_EQ(*constant.result_ptr, 3);
  EXPECT_EQ(constant.main_code.size, 0U);
  parser vector("[x,1]", "test", input());
  EXPECT_EQ(vector.result_size, 2U);
  // Slot 0 of a vector result is its header, so the elements start at index 1. They hold NaN until
  // the first evaluation.
  EXPECT_TRUE(std::isnan(vector.result_ptr[1]) && std::isnan(vector.result_ptr[2]));
  vector(7, 0, 0, 0);
  EXPECT_EQ(vector.result_ptr[1], 7);
  EXPECT_EQ(vector.result_ptr[2], 1);
  // The fixed slots.
  parser fixed("x", "test", input());
  // Indexed by slot. 18 to 21 match the image sizes 4, 3, 2 and 1, and 23 to 25 their running
  // products 12, 24 and 24.
  const double expected[] = { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, -1, -2, -3, -4, -5, 0.5, 0,
                              4, 3, 2, 1, 0, 12, 24, 24, 0, 2.718281828459045, 3.141592653589793 };
  for (unsigned int k = 0; k < sizeof(expected) / sizeof(*expected); ++k)
    EXPECT_EQ(fixed.mem.data[k], expected[k]) << k;
  // Slot 29 is tested apart from the table because NaN compares unequal to itself.
  EXPECT_TRUE(std::isnan(fixed.mem.data[29]));
  // The result of a bare variable is the variable's own slot, 30 for x, with no copy.
  EXPECT_EQ(fixed.result_ptr, fixed.mem.data + 30);
}

TEST(ExprParser, BreakAtTopLevelEndsTheEvaluation) {
  parser mp("x+1;break();x+2", "test", input());
  // The value of x+1 is not kept as the result: a break or continue outside any loop makes the
  // evaluation return NaN.
  EXPECT_TRUE(std::isnan(mp(5, 0, 0, 0)));
  EXPECT_TRUE(std::isnan(eval("x+1;continue();x+2", 5)));
  EXPECT_EQ(eval("x+1;x+2", 5), 7);
}

TEST(ExprParser, RandomStateIsTakenAndHandedBack) {
  kovo_library::kovo::srand(123);
  // One step of a linear congruential generator: 123 * 1103515245 + 12345 = 135732387480, which
  // needs more than 32 bits, hence the ULL suffixes.
  const kovo_uint64 advanced = 123ULL * 1103515245ULL + 12345ULL;
  {
    parser mp("1", "test", input());
    EXPECT_EQ(mp.rng_state, advanced);
    mp.rng_state = 99;
    // The parser draws from its own copy of the state, so the 99 written into it is not visible
    // globally while the parser lives.
    EXPECT_EQ(kovo_library::kovo::rng(), advanced);
  }
  // Leaving the inner block destroyed the parser, which stored its state back. The braces are
  // needed for this check.
  EXPECT_EQ(kovo_library::kovo::rng(), 99U);
}

TEST(ExprParser, OutputImageIndex) {
  KovoList<float> list;
  for (int k = 0; k < 3; ++k) list.insert(Kovo<float>(2, 2, 1, 1, (float)k));
  Kovo<float> &second = list.data[1];
  // The output image is the list's own element 1, so k is found by address.
  parser by_address("k", "test", list.data[0], &second, &list, &list);
  EXPECT_EQ(by_address(0, 0, 0, 0), 1);
  // An image outside the list that views the same buffer with the same sizes.
  Kovo<float> view(list.data[2], true);
  parser by_buffer("k", "test", list.data[0], &view, &list, &list);
  EXPECT_EQ(by_buffer(0, 0, 0, 0), 2);
  // Same sizes as the list's images but a buffer of its own: it matches no element, so k is NaN,
  // while l still gives the list's length, 3.
  Kovo<float> other(2, 2, 1, 1, 0.f);
  parser none("k", "test", list.data[0], &other, &list, &list);
  EXPECT_TRUE(std::isnan(none(0, 0, 0, 0)));
  parser count("l", "test", list.data[0], &other, &list, &list);
  EXPECT_EQ(count(0, 0, 0, 0), 3);
}

TEST(ExprEval, EvalAndQuickEvaluator) {
  Kovo<float> img(4, 3, 2, 1, 0.f);
  EXPECT_EQ(img.eval("w*h"), 12);
  // Coordinates that the caller leaves out count as 0.
  EXPECT_EQ(img.eval("x+y+z+c"), 0);
  // The leading '*' does not take part in the value, which is that of 1+1.
  EXPECT_EQ(img.eval("*1+1"), 2);
  // Empty and null texts give 0 here, whereas constructing a parser on them throws.
  EXPECT_EQ(img.eval(""), 0);
  EXPECT_EQ(img.eval(nullptr), 0);
  // eval returns a single number, so a vector result is reported as NaN.
  EXPECT_TRUE(std::isnan(img.eval("[1,2]")));
  EXPECT_THROW(img.eval("1+"), kovo_library::KovoArgumentException);

  struct simple_case { const char *text; bool answers; double value; };
  // False means the quick evaluator declines the text and gives no value. It takes lone literals
  // and some one-letter names, but declines "12 " for its trailing blank and "-1" although it
  // accepts "-0.5".
  const simple_case cases[] = {
    { "", true, 0 }, { "7", true, 7 }, { "3.5e2", true, 350 }, { "0x10", true, 16 },
    { "-0.5", true, -0.5 }, { "+0.5", true, 0.5 }, { "-0", true, 0 }, { "!0", true, 1 },
    { "!0.0", true, 1 }, { "!0.5", true, 0 }, { "w", true, 4 }, { "h", true, 3 },
    { "d", true, 2 }, { "s", true, 1 }, { "r", true, 0 },
    { "1+2", false, 0 }, { "-1", false, 0 }, { "x", false, 0 }, { "12 ", false, 0 },
    { "wh", false, 0 }, { "-0x", false, 0 },
  };
  for (const simple_case &c : cases) {
    double v = -123;
    // The value is compared just for the accepted texts; nothing is required of v after a refusal.
    EXPECT_EQ(img.eval_simple(c.text, v), c.answers) << c.text;
    if (c.answers) { EXPECT_EQ(v, c.value) << c.text; }
  }
  Kovo<float> shared(img, true);
  double v = 0;
  EXPECT_TRUE(shared.eval_simple("r", v));
  // r is 1 for an image that shares another's buffer, and 0 for one that owns its own.
  EXPECT_EQ(v, 1);
  Kovo<float>::end_math_parser(nullptr);
}

// Runs hand-built code over the memory of a parser of the constant 0.
struct program {
  parser mp;
  KovoList<kovo_uint64> code;
  // The constant 0 compiles to no code, so the parser supplies just its fixed slots. The first 34,
  // up to the four coordinates at 30 to 33, move into a memory of 512 values, and the tests use
  // slots from 40 on as free space.
  program() : mp("0", "test", input()) {
    Kovo<double> larger(512, 1, 1, 1, 0.0);
    std::copy(mp.mem.data, mp.mem.data + 34, larger.data);
    mp.mem.swap(larger);
  }
  double &m(unsigned int slot) { return mp.mem.data[slot]; }
  void op(std::initializer_list<kovo_uint64> words) {
    // The words form one column, so the height gives the opcode's length. The false asks for a
    // copy, needed because the initializer list dies when the call ends.
    Kovo<kovo_uint64> o(words.begin(), 1, (unsigned int)words.size(), 1, 1, false);
    code.insert(o);
  }
  // Memory is kept between runs, so a test can change some slots or the code and run again on the
  // same values.
  void run() { mp.run(code); }
};

TEST(ExprControl, IfRunsOneBlock) {
  for (double cond : { 1.0, 0.5, 0.0, (double)NAN }) {
    program p;
    p.m(41) = cond; p.m(42) = p.m(43) = -7; p.m(44) = 0;
    // Words: result 40, condition 41, the results of the two blocks in 42 and 43, then the length
    // of each block in opcodes. The true block gives 1+1 = 2, the false one 2+2 = 4, and a NaN
    // condition counts as false.
    p.op({ P(mp_if), 40, 41, 42, 43, 1, 1, 0 });
    p.op({ P(mp_add), 42, 1, 1 });
    p.op({ P(mp_add), 43, 2, 2 });
    p.op({ P(mp_self_increment), 44 });
    p.run();
    const bool t = cond != 0 && !std::isnan(cond);
    EXPECT_EQ(p.m(40), t ? 2 : 4) << cond;
    EXPECT_EQ(p.m(t ? 43 : 42), -7) << cond;  // the other block did not run
    EXPECT_EQ(p.m(44), 1) << cond;            // the code after both blocks runs
  }
}

TEST(ExprControl, WhileWithBreakInsideIf) {
  // i = 0; while (i < 10) { ++i; if (i == 3) break(); ++done; } ++after
  program p;
  // Slot 46 is i, 45 the loop condition, 49 done and 50 after.
  p.m(46) = 0; p.m(49) = 0; p.m(50) = 0;
  // The two lengths are 1 opcode for the condition and 4 for the body. A nested block counts in
  // full: the body is the increment, the comparison, the mp_if and the break inside it.
  p.op({ P(mp_while), 51, 45, 1, 4, 0, 0, 0 });
  p.op({ P(mp_lt), 45, 46, 10 });
  p.op({ P(mp_self_increment), 46 });
  p.op({ P(mp_eq), 48, 46, 3 });
  // Lengths 1 and 0: the break is the true block and there is no false block. Both result slots
  // are 29, the NaN constant, since the value is unused.
  p.op({ P(mp_if), 47, 48, 29, 29, 1, 0, 0 });
  p.op({ P(mp_break), 29 });
  p.op({ P(mp_self_increment), 49 });  // not in the loop: body length 4 ends before it
  p.op({ P(mp_self_increment), 50 });
  p.run();
  EXPECT_EQ(p.m(46), 3);
  EXPECT_EQ(p.m(49), 1);
  EXPECT_EQ(p.m(50), 1);
  // The loop must consume the break: a kind left set would also stop the code that follows.
  EXPECT_EQ(p.mp.break_kind, 0U);
}

TEST(ExprControl, DoWithContinueStillTestsTheCondition) {
  // do { ++i; continue(); ++skipped; } while (i < 5)
  program p;
  p.m(46) = 0; p.m(49) = 0;
  // Here the body length, 3, comes before the condition length, 1, in the order of the opcodes.
  p.op({ P(mp_do), 51, 45, 3, 1, 0, 0, 0 });
  p.op({ P(mp_self_increment), 46 });
  p.op({ P(mp_continue), 29 });
  p.op({ P(mp_self_increment), 49 });
  p.op({ P(mp_lt), 45, 46, 5 });
  p.run();
  // continue skips the rest of the body but not the test, so i climbs to 5, where 5 < 5 ends the
  // loop. Slot 49 stays 0.
  EXPECT_EQ(p.m(46), 5);
  EXPECT_EQ(p.m(49), 0);
}

TEST(ExprControl, ForBreakInInitAndNestedLoops) {
  {
    program p;
    p.m(52) = 0; p.m(53) = 0;
    // After the condition slot 45 come the lengths of init, condition, body and step, in the order
    // their opcodes follow, then the reset flag.
    p.op({ P(mp_for), 51, 0, 45, 1, 1, 1, 1, 1, 0 });
    p.op({ P(mp_break), 29 });              // init
    p.op({ P(mp_self_increment), 52 });     // condition: never tested
    p.op({ P(mp_self_increment), 53 });     // body
    p.op({ P(mp_self_increment), 53 });     // step
    p.run();
    EXPECT_EQ(p.m(52), 0);
    EXPECT_EQ(p.m(53), 0);
    EXPECT_TRUE(std::isnan(p.m(51)));       // the reset flag set the result to NaN
  }
  {
    // for (i = 0; i < 3; ++i) { do { ++inner; break(); } while (1); }
    program p;
    p.m(46) = 0; p.m(54) = 0;
    p.op({ P(mp_for), 51, 0, 45, 1, 1, 3, 1, 0, 0 });
    p.op({ P(mp_copy_slot), 46, 0 });       // init
    p.op({ P(mp_lt), 45, 46, 3 });          // condition
    // The condition is slot 1, the constant 1, with no code of its own, so the break alone can end
    // this loop.
    p.op({ P(mp_do), 55, 1, 2, 0, 0, 0, 0 });
    p.op({ P(mp_self_increment), 54 });
    p.op({ P(mp_break), 29 });
    p.op({ P(mp_self_increment), 46 });     // step
    p.run();
    EXPECT_EQ(p.m(46), 3);
    // Three inner passes show that the break ended just the inner loop; had it reached the outer
    // one, the count would be 1.
    EXPECT_EQ(p.m(54), 3);
  }
  {
    // while (0) runs no body; with the reset flag the result is NaN.
    program p;
    // The 5 makes sure that a NaN found afterwards was written by the loop.
    p.m(51) = 5;
    p.op({ P(mp_while), 51, 0, 0, 1, 0, 1, 0 });
    p.op({ P(mp_copy_slot), 51, 1 });
    p.run();
    EXPECT_TRUE(std::isnan(p.m(51)));
  }
}

TEST(ExprControl, DebugTracesItsBlock) {
  program p;
  const char text[] = "1+2";
  // Word 2 is the opcode's own length, four leading words plus three characters, and word 3 the
  // number of opcodes to trace. The text is stored one character per word.
  p.op({ P(mp_debug), 40, 4 + 3, 1, (kovo_uint64)text[0], (kovo_uint64)text[1],
         (kovo_uint64)text[2] });
  p.op({ P(mp_add), 40, 1, 2 });
  std::FILE *const capture = std::tmpfile();
  ASSERT_NE(capture, nullptr);
  std::FILE *const previous = kovo_library::kovo::output();
  kovo_library::kovo::output(capture);
  p.run();
  // The previous stream is restored before the capture is closed, so the library does not keep a
  // closed file as its output.
  kovo_library::kovo::output(previous);
  std::rewind(capture);
  std::string out;
  char buf[512];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof(buf), capture)) > 0) out.append(buf, n);
  std::fclose(capture);
  EXPECT_EQ(p.m(40), 3);
  EXPECT_NE(out.find("[thread #0]: Start debugging expression '1+2', code length 1 -> mem[40] "
                     "(memsize: 512)"), std::string::npos) << out;
  // The match starts at the operands and leaves out how the primitive itself is printed.
  EXPECT_NE(out.find(",40,1,2 ] -> mem[40] = 3"), std::string::npos) << out;
  EXPECT_NE(out.find("[thread #0]: End debugging expression '1+2' -> mem[40] = 3 (memsize: 512)"),
            std::string::npos) << out;
  EXPECT_EQ(p.mp.trace_depth, 0);
}

TEST(ExprControl, BreakpointFollowsTheAbortFlag) {
  program p;
  p.op({ P(mp_breakpoint), 29 });
  std::atomic<bool> flag(false);
  // The flag is declared before the scope, so it outlives the scope that points to it.
  kovo_library::kovo::abort_flag_scope scope(&flag);
  EXPECT_NO_THROW(p.run());
  flag = true;
  EXPECT_THROW(p.run(), kovo_library::KovoAbortException);
}

TEST(ExprVectorPrimitives, ElementsAndSubVectors) {
  program p;
  p.m(60) = NAN; p.m(61) = 10; p.m(62) = 20; p.m(63) = 30;
  const double indices[] = { 0, 2, 3, -1, 1.9 };
  const double expected[] = { 10, 30, NAN, NAN, 20 };
  for (int k = 0; k < 5; ++k) {
    // Emptied for each case, or the opcodes of earlier cases would run again.
    p.code.assign();
    p.m(70) = indices[k];
    // Slot 60 is the vector's header and its elements sit in 61 to 63. Index 1.9 loses its
    // fraction and reads element 1, which is 20; 3 and -1 fall outside and give NaN.
    p.op({ P(mp_vector_off), 71, 60, 3, 70 });
    p.run();
    if (std::isnan(expected[k])) EXPECT_TRUE(std::isnan(p.m(71))) << k;
    else EXPECT_EQ(p.m(71), expected[k]) << k;
  }
  p.code.assign();
  p.m(70) = 5; p.m(72) = 7;
  // Writing at index 5 of a vector of 3 changes no element and does not throw, and slot 72 keeps
  // the 7 to be assigned.
  p.op({ P(mp_vector_set_off), 72, 60, 3, 70 });
  p.run();
  EXPECT_EQ(p.m(63), 30);
  EXPECT_EQ(p.m(72), 7);

  struct sub { double start; kovo_uint64 len; double step; std::vector<double> values; };
  // Start and step are read from slots, the length is a word of the opcode. Start 2 with step -1
  // visits positions 2, 1 and 0, giving 30, 20, 10.
  const sub ok[] = { { 0, 2, 2, { 10, 30 } }, { 2, 3, -1, { 30, 20, 10 } } };
  for (const sub &s : ok) {
    p.code.assign();
    p.m(73) = s.start; p.m(74) = s.step;
    p.op({ P(mp_subvector), 80, 60, 3, 73, s.len, 74 });
    p.run();
    for (std::size_t k = 0; k < s.values.size(); ++k) EXPECT_EQ(p.m(81 + k), s.values[k]);
  }
  p.code.assign();
  p.m(73) = 1; p.m(74) = 1;
  // Positions 1, 2 and 3 are requested and 3 is past the end. Unlike a single element, which gives
  // NaN, a sub-vector out of range throws.
  p.op({ P(mp_subvector), 80, 60, 3, 73, 3, 74 });
  try {
    p.run();
    FAIL();
  } catch (const kovo_library::KovoArgumentException &e) {
    EXPECT_STREQ(e.what(), "[vamo_math_parser] Kovo<float>: Value accessor '[]': Out-of-bounds "
                           "sub-vector request (length: 3, start: 1, sub-length: 3, step: 1).");
  }
}

TEST(ExprVectorPrimitives, InitialisersAndEquality) {
  program p;
  p.m(40) = 1; p.m(41) = 2;
  // Length 6 leaves two source slots after the four leading words; they are repeated until 4
  // elements are filled.
  p.op({ P(mp_vector_init), 50, 6, 4, 40, 41 });   // [1,2,1,2]
  p.op({ P(mp_vector_init), 55, 1, 3, 41 });       // assignment form: all 2
  p.op({ P(mp_vector_init), 60, 4, 2 });           // zeros
  // Characters are packed into the word from the lowest byte up, and 0xFF is read as 255, not -1.
  p.op({ P(mp_string_init), 65, 3, 0xFF4241ULL }); // 'A','B',255
  // The memory starts at 0, so these 9s prove that the zeros are really written.
  p.m(61) = p.m(62) = 9;
  p.run();
  EXPECT_EQ(std::vector<double>(&p.m(51), &p.m(51) + 4), std::vector<double>({ 1, 2, 1, 2 }));
  EXPECT_EQ(std::vector<double>(&p.m(56), &p.m(56) + 3), std::vector<double>({ 2, 2, 2 }));
  EXPECT_EQ(std::vector<double>(&p.m(61), &p.m(61) + 2), std::vector<double>({ 0, 0 }));
  EXPECT_EQ(std::vector<double>(&p.m(66), &p.m(66) + 3), std::vector<double>({ 65, 66, 255 }));

  // same(A, B, nb_vals, is_case_sensitive) through mp_vector_eq.
  struct eq_case { std::vector<double> a, b; double n, cs, expected; };
  // A count of -1 compares whole vectors, so different sizes are unequal, while 0 compares nothing
  // and gives 1. A lone value is compared with each element: {65,65} equals 65.
  const eq_case cases[] = {
    { { 1, 2, 3 }, { 1, 2 }, 2, 1, 1 }, { { 1, 2, 3 }, { 1, 2 }, -1, 1, 0 },
    { { 1, 2 }, { 3, 4 }, 0, 1, 1 }, { { 65, 66, 67 }, { 97, 98, 99 }, -1, 0, 1 },
    { { 65, 66, 67 }, { 97, 98, 99 }, -1, 1, 0 }, { { 65, 65 }, { 65 }, -1, 0, 1 },
    { { 1, NAN }, { 1, NAN }, -1, 1, 0 }, { { 1, 2 }, { 1, 2 }, -1, 1, 1 },
  };
  for (const eq_case &c : cases) {
    program q;
    const auto store = [&q](unsigned int head, const std::vector<double> &v) {
      // A size of 0 marks a scalar held in the head slot itself; a vector's elements start one
      // slot later.
      if (v.size() == 1) { q.m(head) = v[0]; return (kovo_uint64)0; }
      for (std::size_t k = 0; k < v.size(); ++k) q.m(head + 1 + k) = v[k];
      return (kovo_uint64)v.size();
    };
    const kovo_uint64 na = store(40, c.a), nb = store(50, c.b);
    q.m(60) = c.n; q.m(61) = c.cs;
    q.op({ P(mp_vector_eq), 62, 40, na, 50, nb, 60, 61 });
    q.op({ P(mp_vector_neq), 63, 40, na, 50, nb, 60, 61 });
    q.run();
    EXPECT_EQ(q.m(62), c.expected);
    // mp_vector_neq must be the exact complement, also for vectors holding NaN.
    EXPECT_EQ(q.m(63), 1 - c.expected);
  }
}

TEST(ExprVectorPrimitives, MapsMatchUnrolledCode) {
  // 25 elements through the looping forms and through per-element opcodes.
  program p;
  // The second vector runs from 29 down to 5, so the modulo has no zero divisor. At k = 25 it
  // gives 37.5 - 7 * 5 = 2.5.
  for (int k = 1; k <= 25; ++k) { p.m(100 + k) = k * 1.5; p.m(200 + k) = 30 - k; }
  p.m(90) = 4;
  p.op({ P(mp_map2_vv), 300, 25, P(mp_modulo), 100, 200 });
  p.op({ P(mp_map2_vs), 330, 25, P(mp_pow), 100, 90 });
  p.op({ P(mp_map2_sv), 360, 25, P(mp_sub), 90, 200 });
  p.op({ P(mp_map1_v), 390, 25, P(mp_sqrt), 100 });
  // The two self operations come last because they overwrite the sources of the maps, and this one
  // must read slots 101 to 125 before the next adds 4 to them.
  p.op({ P(mp_vector_self_op_vector), 200, 25, P(mp_self_mul), 100 });
  p.op({ P(mp_vector_self_op_scalar), 100, 25, P(mp_self_add), 90 });
  p.run();
  for (int k = 1; k <= 25; ++k) {
    const double a = k * 1.5, b = 30 - k;
    EXPECT_EQ(p.m(300 + k), a - std::floor(a / b) * b);
    EXPECT_EQ(p.m(330 + k), std::pow(a, 4.0));
    EXPECT_EQ(p.m(360 + k), 4 - b);
    EXPECT_EQ(p.m(390 + k), std::sqrt(a));
    EXPECT_EQ(p.m(200 + k), b * a);
    EXPECT_EQ(p.m(100 + k), a + 4);
  }
}

TEST(ExprScalarPrimitives, BitwiseRotationsAndCompoundAssignment) {
  struct bcase { kovo_uint64 prim; double a, b, expected; };
  // Values pass through 64-bit signed integers: rotating 1 right by 1 sets the top bit, read as
  // -2^63, and shifting 1 left by 65 acts as a shift by 1. The modulo takes the sign of the
  // divisor: -7 + 3 * 3 = 2.
  const bcase cases[] = {
    { P(mp_rol), 1, 1, 2 }, { P(mp_ror), 1, 1, -9223372036854775808.0 },
    { P(mp_rol), 5, 0, 5 }, { P(mp_rol), 5, 64, 5 }, { P(mp_rol), -2, 1, -1 },
    { P(mp_xor), 5, 3, 6 }, { P(mp_self_modulo), -7, 3, 2 }, { P(mp_self_modulo), 5, INFINITY, 5 },
    { P(mp_self_bitwise_left_shift), 1, 65, 2 }, { P(mp_self_bitwise_right_shift), -8, 1, -4 },
    { P(mp_self_pow), 2, 10, 1024 }, { P(mp_self_bitwise_or), 4, 1, 5 },
    { P(mp_self_bitwise_and), 6, 3, 2 }, { P(mp_self_div), 1, 4, 0.25 },
  };
  for (const bcase &c : cases) {
    program p;
    p.m(40) = c.a; p.m(41) = c.b;
    // The three primitives named here write to a separate slot; the others overwrite their left
    // operand. A new case of the first kind must be added to this test, or its opcode gets the
    // wrong layout.
    const bool self = c.prim != P(mp_rol) && c.prim != P(mp_ror) && c.prim != P(mp_xor);
    if (self) p.op({ c.prim, 40, 41 });
    else p.op({ c.prim, 42, 40, 41 });
    p.run();
    EXPECT_EQ(p.m(self ? 40 : 42), c.expected) << kovo_library::kovo::mp_primitive_name<float>(c.prim);
  }
  program p;
  p.m(40) = 2; p.m(41) = 3;
  p.op({ P(mp_self_add), 40, 41 });
  p.op({ P(mp_self_increment), 40 });
  p.run();
  // 2 + 3 = 5, then 6: both opcodes update slot 40 in place.
  EXPECT_EQ(p.m(40), 6);
}

} // namespace

} // namespace parser_test
