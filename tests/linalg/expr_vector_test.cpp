// Vector functions of the expression language: vector() and its sized
// forms, size(), cross(), dot(), reverse(), shift(), sort(), find() in its
// four forms and permut() through the compiler; copy(), swap() and
// resize() of a vector by running their opcodes on a parser's memory.
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <limits>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/expr/expr_helpers.h"

namespace expr_vector_test {

using namespace expr_test;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

namespace {

// Prefix shared by the errors raised while compiling. Errors raised while evaluating, such as
// those of sort() and copy() below, start with "[vamo_math_parser] Kovo<float>: " instead, without
// the expression name.
const std::string head = "[vamo_math_parser] Kovo<float>::test(): ";

// A scalar result is written as a one-value list, so a scalar and a vector1 with the same value
// look alike here. Where that difference matters, an opcode or error check has to cover it.
struct value_case { const char *text; std::vector<double> expected; };

// Compiles each text with a fresh parser, so no variable or memory slot carries over from one case
// to the next. The list, when given, becomes the parser's input list, which the '#' forms of
// find() read.
void expect_values(std::initializer_list<value_case> cases, const KovoList<float> *list = nullptr) {
  for (const value_case &c : cases) {
    parser mp(c.text, "test", input(), nullptr, list, nullptr);
    // Evaluation comes before the read below, because a vector result is picked up from the
    // parser's memory and not from the returned double.
    const double v = mp(0, 0, 0, 0);
    // A result_size of 0 means a scalar, whose value is v. Otherwise result_ptr points at the
    // vector's header slot and the values start one slot later.
    const std::vector<double> got =
      mp.result_size ? std::vector<double>(mp.result_ptr + 1, mp.result_ptr + 1 + mp.result_size)
                     : std::vector<double>{ v };
    EXPECT_THAT(got, ElementsAreArray(c.expected)) << c.text;
  }
}

// Arguments are flattened first, then repeated or cut to the requested size. vector4([1,2],3)
// flattens to 1,2,3 and starts over for the fourth value, giving 1,2,3,1, while vector2(1,2,3,4)
// drops 3 and 4. With no values the vector is filled with 0.
TEST(ExprVector, SizedVectorForms) {
  expect_values({
    { "vector(1,2,3)", { 1, 2, 3 } },
    { "vector5(1,2)", { 1, 2, 1, 2, 1 } },
    { "vector3()", { 0, 0, 0 } },
    { "vector2(1,2,3,4)", { 1, 2 } },
    { "vector(#4,7)", { 7, 7, 7, 7 } },
    { "vector(#3)", { 0, 0, 0 } },
    { "vector(1,[2,3],4)", { 1, 2, 3, 4 } },
    { "vector4([1,2],3)", { 1, 2, 3, 1 } },
    { "vector0(7)", { 0 } },
    { "size(3)", { 0 } },
    { "size([1,2])", { 2 } },
    { "size(vector12())", { 12 } },
  });
  // vector0(...) is the constant 0, its values still compiled; size() adds no opcode.
  EXPECT_THAT(opcodes("vector0(x*y)"), ElementsAre("mp_mul"));
  EXPECT_THAT(opcodes("size([x,2])"), ElementsAre("mp_vector_init"));
  // A size written as an expression must be a constant (unnumbered argument).
  EXPECT_EQ(error("vectorx(5)"), head + "Function 'vector()':  Argument (of type 'scalar') is not a strictly "
                                        "positive integer constant, in expression 'vectorx(5)'.");
}

// The third argument of shift() picks what enters at the open end: 0 (the default) gives zeros, 1
// repeats the edge value, 2 wraps around and 3 mirrors. A shift of 5 in mode 2 on four values
// therefore equals a shift of 1. The last case checks that shift() leaves its argument unchanged.
TEST(ExprVector, DotCrossReverseShift) {
  expect_values({
    { "dot([1,2,3],[4,5,6])", { 32 } },
    { "dot(2,3)", { 6 } },
    { "cross([1,0,0],[0,1,0])", { 0, 0, 1 } },
    { "cross([1,2,3],[4,5,6])", { -3, 6, -3 } },
    { "reverse([1,2,3])", { 3, 2, 1 } },
    { "reverse(5)", { 5 } },
    { "shift([1,2,3,4])", { 0, 1, 2, 3 } },
    { "shift([1,2,3,4],1,1)", { 1, 1, 2, 3 } },
    { "shift([1,2,3,4],1,2)", { 4, 1, 2, 3 } },
    { "shift([1,2,3,4],-1,3)", { 2, 3, 4, 4 } },
    { "shift([1,2,3,4],-2)", { 3, 4, 0, 0 } },
    { "shift([1,2,3,4],9)", { 0, 0, 0, 0 } },
    { "shift([1,2,3,4],5,2)", { 4, 1, 2, 3 } },
    // Lengths far outside any int range saturate instead of wrapping.
    { "shift([1,2,3,4],1e30)", { 0, 0, 0, 0 } },
    { "shift([1,2,3,4],-1e30,1)", { 4, 4, 4, 4 } },
    { "V=[1,2,3,4];W=shift(V,1);V", { 1, 2, 3, 4 } },
  });
  // On scalars dot() becomes a plain multiplication, and reverse() hands back its argument without
  // adding an opcode.
  EXPECT_THAT(opcodes("dot(x,y)"), ElementsAre("mp_mul"));
  EXPECT_EQ(opcodes("reverse(x)").size(), 0u);
}

// After the vector come the order (nonzero is increasing), the number of elements to sort and the
// element size. Elements move as blocks compared here by their first value: with 2 elements of
// size 2, (5,50) and (1,10) change places and the tail 9,90 stays where it is. A count of 0 leaves
// the vector as it was.
TEST(ExprVector, Sort) {
  expect_values({
    { "sort([3,1,2])", { 1, 2, 3 } },
    { "sort([3,1,2],0)", { 3, 2, 1 } },
    { "sort([5,50,1,10,9,90],1,2,2)", { 1, 10, 5, 50, 9, 90 } },
    { "sort([5,50,1,10,9,90],0,3,2)", { 9, 90, 5, 50, 1, 10 } },
    { "sort([3,1,2,0],1,3)", { 1, 2, 3, 0 } },
    { "sort([3,1,2],1,0)", { 3, 1, 2 } },
  });
  // Sizes that must be refused: 3 * 2 = 6 exceeds the 5 values, and an element size of 0 is no
  // size. In the last case 2147483648 * 2 is 2^32, which would become 0 in 32-bit arithmetic and
  // slip past a size check made there.
  const char *const bad[][2] = {
    { "sort([1,2,3,4,5],1,3,2)", "'nb_elts=3' and 'siz_elt=2' are invalid for sorting a vector of size 5." },
    { "sort([1,2,3,4,5],1,1,0)", "'nb_elts=1' and 'siz_elt=0' are invalid for sorting a vector of size 5." },
    { "sort([1,2,3,4,5],1,2147483648,2)",
      "'nb_elts=2.14748e+09' and 'siz_elt=2' are invalid for sorting a vector of size 5." },
  };
  for (const auto &b : bad) {
    std::string message;
    // These arguments are rejected during evaluation, so the text lacks the expression name found
    // in head. If nothing is thrown, message stays empty and the comparison below fails.
    try { eval(b[0]); } catch (const kovo_library::KovoArgumentException &e) { message = e.what(); }
    EXPECT_EQ(message, std::string("[vamo_math_parser] Kovo<float>: Function 'sort()': Arguments ") + b[1]) << b[0];
  }
}

// find() returns the position of the first match met from the start, or -1. The start is
// truncated, so -0.5 means 0 while -1 and 4 are outside a vector of four. A searched vector must
// fit completely: [1,2] is not found in [1,2,3,1] from 1, since the last 1 has no successor.
// Searching backward may start where the pattern no longer fits, as from 4 in five values, and
// still finds it at 3.
TEST(ExprVector, FindInVectors) {
  expect_values({
    { "find([1,2,3,2],2)", { 1 } },
    { "find([1,2,3,2],2,3,-1)", { 3 } },
    { "find([1,2,3,2],2,2,-1)", { 1 } },
    { "find([1,2,3],5)", { -1 } },
    { "find([1,2,3,2],2,0,0)", { -1 } },
    { "find([1,2,3,2],2,-1)", { -1 } },
    { "find([1,2,3,2],2,4)", { -1 } },
    { "find([1,2,3,2],2,-0.5)", { 1 } },
    { "find([1,2,3,2],2,1e300)", { -1 } },
    { "find([1,2,3,2],2,inf)", { -1 } },
    { "find([1,2,3,2],[2])", { 1 } },
    { "find([1,2,3,1,2],[1,2],1)", { 3 } },
    { "find([1,2,3,1],[1,2],1)", { -1 } },
    { "find([1,2,3,1,2],[1,2],4,-1)", { 3 } },
    { "find([1,2,1,2],[1,2],1e20,-1)", { -1 } },
  });
  // Run-time starts: a NaN start is outside like any other.
  EXPECT_EQ(eval("find([1,2,3,2],2,x,0)", 3), 3);
  EXPECT_EQ(eval("find([1,2,3,2],2,x)", std::numeric_limits<double>::quiet_NaN()), -1);
  EXPECT_EQ(eval("find([1,2,3,2],2,x,y)", 3, -1), 3);
  EXPECT_EQ(eval("V=[1,2,3,2];find(V,2,V[3],-1)"), 1);  // backward from 2
}

// Searching an image treats it as one flat run of values, here 1,0,0,1,2,0,0. For a scalar the
// step is honoured: from 5 with step -5 the search visits 5, then 0, and finds the 1, but from 4
// it visits the 2 and leaves the image. For a vector only a step of 0 changes the direction.
TEST(ExprVector, FindInImagesOfTheList) {
  KovoList<float> list;
  Kovo<float> img(7, 1, 1, 1, 0.f);
  img[0] = 1;
  img[3] = 1;
  img[4] = 2;
  list.insert(img);
  expect_values({
    { "find(#0,1)", { 0 } },
    { "find(#0,1,1)", { 3 } },
    { "find(#0,1,5,-5)", { 0 } },   // backward in steps of 5
    { "find(#0,1,4,-5)", { -1 } },
    { "find(#0,[1,2])", { 3 } },
    { "find(#0,[1,2],0,-5)", { 3 } },  // any step but 0 searches forward one value at a time
    { "find(#0,[1,2],6,0)", { 3 } },   // step 0 searches backward
    { "find(#0,[0,1],6,0)", { 2 } },
    { "find(#0,[1,2],7)", { -1 } },
    { "find(#1,2)", { 4 } },           // the index is taken modulo the list size
  }, &list);
  KovoList<float> empty;
  std::string message;
  // The constructor alone must throw: the empty list is detected at compile time, before any
  // modulo by the list size could be needed at evaluation.
  try { parser mp("find(#0,1)", "test", input(), nullptr, &empty, nullptr); }
  catch (const kovo_library::KovoArgumentException &e) { message = e.what(); }
  EXPECT_EQ(message, head + "Function 'find()': Invalid call with an empty image list, in expression 'find(#0,1)'.");
}

// The arguments are k, n and whether order counts. Choosing 2 of 5 gives 5 * 4 = 20 ordered and 20
// / 2 = 10 unordered; k above n gives 0, and k = 0 gives 1.
TEST(ExprVector, Permutations) {
  const value_case cases[] = {
    { "permut(2,5,1)", { 20 } }, { "permut(2,5,0)", { 10 } }, { "permut(6,5,0)", { 0 } },
    { "permut(0,5,0)", { 1 } },  { "permut(5,5,0)", { 1 } },  { "permut(3,10,1)", { 720 } },
  };
  for (const value_case &c : cases) {
    parser mp(c.text, "test", input());
    // With constant arguments the value is computed while compiling, so no code may remain to be
    // run.
    EXPECT_EQ(mp.main_code.size, 0u) << c.text << " was not folded";
    EXPECT_EQ(mp(0, 0, 0, 0), c.expected[0]) << c.text;
  }
  // A negative k yields NaN, which compares unequal even to itself, hence isnan() and not
  // EXPECT_EQ.
  EXPECT_TRUE(std::isnan(eval("permut(-1,5,1)")));
  // A single non-constant argument is enough to keep the opcode. The next check passes k, n and
  // the order flag through x, y and z, so the run-time path must give the same 10 as the folded
  // one.
  EXPECT_THAT(opcodes("permut(x,5,1)"), ElementsAre("mp_permut"));
  EXPECT_EQ(eval("permut(x,y,z)", 2, 5, 0), 10);
}

// The message is stored without head, which the loop puts in front.
struct error_case { const char *text; const char *message; };

// For dot() the first argument fixes the type the second must have, while cross() insists on
// vector3 for both. The two oversized vectors sit at the 32-bit limit: 4294967297 is 2^32 + 1 and
// would pass for a size of 1 if it were narrowed before the check.
TEST(ExprVector, CompileErrors) {
  const error_case cases[] = {
    { "cross([1,2],[1,2,3])", "Function 'cross()': First argument has invalid type 'vector2' (should be 'vector3'), "
                              "in expression 'cross([1,2],[1,2,3])'." },
    { "cross([1,2,3],4)", "Function 'cross()': Second argument has invalid type 'scalar' (should be 'vector3'), in "
                          "expression 'cross([1,2,3],4)'." },
    { "dot([1,2],3)", "Function 'dot()': Second argument has invalid type 'scalar' (should be 'vector2'), in "
                      "expression 'dot([1,2],3)'." },
    { "dot([1,2],[1,2,3])", "Function 'dot()': Second argument has invalid type 'vector3' (should be 'vector2'), in "
                            "expression 'dot([1,2],[1,2,3])'." },
    { "dot(3,[1,2])", "Function 'dot()': Second argument has invalid type 'vector2' (should be 'scalar'), in "
                      "expression 'dot(3,[1,2])'." },
    { "shift(3)", "Function 'shift()': First argument has invalid type 'scalar' (should be 'vector'), in "
                  "expression 'shift(3)'." },
    { "shift([1,2],[1])", "Function 'shift()': Second argument has invalid type 'vector1' (should be 'scalar'), in "
                          "expression 'shift([1,2],[1])'." },
    { "sort(3)", "Function 'sort()': First argument has invalid type 'scalar' (should be 'vector'), in expression "
                 "'sort(3)'." },
    { "sort([1,2],1,[2])", "Function 'sort()': Third argument has invalid type 'vector1' (should be 'scalar'), in "
                           "expression 'sort([1,2],1,[2])'." },
    { "find(3,1)", "Function 'find()': First argument has invalid type 'scalar' (should be 'vector'), in expression "
                   "'find(3,1)'." },
    { "find([1,2],1,[0])", "Function 'find()': Third argument has invalid type 'vector1' (should be 'scalar'), in "
                           "expression 'find([1,2],1,[0])'." },
    { "find([1,2],1,0,[1])", "Function 'find()': Fourth argument has invalid type 'vector1' (should be 'scalar'), "
                             "in expression 'find([1,2],1,0,[1])'." },
    { "permut([1],2,1)", "Function 'permut()': First argument has invalid type 'vector1' (should be 'scalar'), in "
                         "expression 'permut([1],2,1)'." },
    { "permut(1,2,[1])", "Function 'permut()': Third argument has invalid type 'vector1' (should be 'scalar'), in "
                         "expression 'permut(1,2,[1])'." },
    { "vector(#0,1)", "Function 'vector()': First argument (of type 'scalar') is not a strictly positive integer "
                      "constant, in expression 'vector(#0,1)'." },
    { "vector(#x,1)", "Function 'vector()': First argument (of type 'scalar') is not a strictly positive integer "
                      "constant, in expression 'vector(#x,1)'." },
    { "vector4294967297(1)", "Function 'vector()': Vector of 4294967297 values is too large, in expression "
                             "'vector4294967297(1)'." },
    { "vector(#2^32,1)", "Function 'vector()': Vector of 4294967296 values is too large, in expression "
                         "'vector(#2^32,1)'." },
  };
  for (const error_case &c : cases) EXPECT_EQ(error(c.text), head + c.message) << c.text;
  // Empty expressions: vector() without size nor values, diag(), an empty argument.
  for (const char *text : { "vector()", "diag()", "cross(,[1,2,3])", "permut(1,2)" })
    EXPECT_NE(error(text), "") << text;
}

// ---- copy(), swap() and resize() run from their opcodes ----------------------

using kovo_library::kovo_uint64;

// A parser whose memory is grown to 'slots' values, with an input image, an
// output image and one image in each list, to run hand-made opcodes on.
struct Machine {
  // Each image holds 2 * 2 * 1 * 3 = 12 values. The constructor fills the input image with 100 to
  // 111 and the input-list image with 200 to 211, so a copied value tells which image it was read
  // from. The outputs start at 0.
  Kovo<float> in{ 2, 2, 1, 3, 0.f }, out{ 2, 2, 1, 3, 0.f };
  KovoList<float> inputs, outputs;
  // Declared after the images and lists because members are constructed in declaration order and
  // the parser is given references and pointers to them.
  parser mp;
  // The last valid slot is therefore 127, the "offset max" of the variable-pointer errors below.
  // The parser's own memory must not be larger than this, since the constructor copies it whole
  // into the new block.
  static constexpr unsigned int slots = 128;

  Machine() : inputs(1), outputs(1), mp("0", "test", in, &out, &inputs, &outputs) {
    inputs[0].assign(2, 2, 1, 3, 0.f);
    outputs[0].assign(2, 2, 1, 3, 0.f);
    for (unsigned int k = 0; k < 12; ++k) in[k] = 100 + k;
    for (unsigned int k = 0; k < 12; ++k) inputs[0][k] = 200 + k;
    // The existing slots are copied before the swap so that the parser's predefined values, which
    // opcodes address by slot number, keep their places. The added slots start at 0.
    Kovo<double> m(slots, 1, 1, 1, 0.0);
    std::copy(mp.mem.data, mp.mem.data + mp.mem.width, m.data);
    mp.mem.swap(m);
  }
  // Addresses a raw slot, so element j of a vector placed at V is m[V + 1 + j]; m[V] is its
  // header.
  double &operator[](unsigned int k) { return mp.mem.data[k]; }
  // Lays out a vector as the opcodes expect it: a NaN header slot, then the values. Slots beyond
  // the given values keep their former content.
  void vector(unsigned int at, std::initializer_list<double> values) {
    mp.mem.data[at] = std::numeric_limits<double>::quiet_NaN();
    std::copy(values.begin(), values.end(), mp.mem.data + at + 1);
  }
  std::vector<double> values(unsigned int at, unsigned int n) const {
    return std::vector<double>(mp.mem.data + at + 1, mp.mem.data + at + 1 + n);
  }
  // Runs f on the opcode [f, words...], the way the evaluation loop points
  // current_opcode at the words of a code list.
  std::vector<kovo_uint64> opcode;
  // Word 0 stands where the function would be in a code list, so the operands in words start at
  // word 1, the result slot first.
  double run(double (*f)(parser &), const std::vector<kovo_uint64> &words) {
    opcode.assign(1, 0);
    opcode.insert(opcode.end(), words.begin(), words.end());
    // Set after the insertion, which may reallocate the vector and leave an earlier pointer
    // dangling.
    mp.current_opcode.data = opcode.data();
    mp.current_opcode.height = (unsigned int)opcode.size();
    return f(mp);
  }
};

// Slots of the fixture: V at 40 (5 values), W at 50 (3 values), arguments from 60.
enum : unsigned int { V = 40, W = 50, N = 60, INC_D = 61, INC_S = 62, OPACITY = 63, K = 64, X = 65, Y = 66,
                      // NONE in the image-index word of a record means no index was written, which
                      // selects the single input or output image instead of one from a list.
                      Z = 67, C = 68, NONE = 0xFFFFFFFFu };

// One call of copy() on V = 1,2,3,4,5 and W = 7,8,9. Numeric fields are stored into slots, because
// the opcode takes slot numbers for them, while dest and src already hold addresses.
struct copy_case {
  const char *what;
  double n, inc_d, inc_s, opacity;
  std::vector<kovo_uint64> dest, src;  // result, dest word, src word, then the two records
  std::vector<double> expected_v;
};

TEST(ExprCopy, BetweenVariables) {
  // A record is seven words starting with its kind. Kind 0 marks a plain variable: the dest or src
  // word is then used directly as the slot of the first value.
  const std::vector<kovo_uint64> plain = { 0, 0, 0, 0, 0, 0, 0 };
  // Moving 1,2,3,4 one place up needs the source read first, or the 1 would be smeared over the
  // whole range. Opacity 0.5 mixes both sides: 0.5 * 7 + 0.5 * 1 = 4. A negative opacity adds the
  // scaled source to the untouched destination: 0.5 * 7 + 1 = 4.5. A count that is zero, negative
  // or NaN copies nothing.
  const copy_case cases[] = {
    { "copy(V,W)", 3, 1, 1, 1, { V + 1, V + 1 }, { W + 1 }, { 7, 8, 9, 4, 5 } },
    { "copy(V[1],V[0],4): the source is read first", 4, 1, 1, 1, { V + 2, V + 2 }, { V + 1 }, { 1, 1, 2, 3, 4 } },
    { "copy(V[0],V[1],4)", 4, 1, 1, 1, { V + 1, V + 1 }, { V + 2 }, { 2, 3, 4, 5, 5 } },
    { "copy(V,W,3,2,1)", 3, 2, 1, 1, { V + 1, V + 1 }, { W + 1 }, { 7, 2, 8, 4, 9 } },
    { "copy(V,W,3,1,1,0.5)", 3, 1, 1, 0.5, { V + 1, V + 1 }, { W + 1 }, { 4, 5, 6, 4, 5 } },
    { "copy(V,W,3,1,1,-0.5)", 3, 1, 1, -0.5, { V + 1, V + 1 }, { W + 1 }, { 4.5, 6, 7.5, 4, 5 } },
    { "copy(V,W,0)", 0, 1, 1, 1, { V + 1, V + 1 }, { W + 1 }, { 1, 2, 3, 4, 5 } },
    { "copy(V,W,-3)", -3, 1, 1, 1, { V + 1, V + 1 }, { W + 1 }, { 1, 2, 3, 4, 5 } },
    { "copy(V,W,nan)", std::numeric_limits<double>::quiet_NaN(), 1, 1, 1, { V + 1, V + 1 }, { W + 1 },
      { 1, 2, 3, 4, 5 } },
  };
  for (const copy_case &c : cases) {
    Machine m;
    m.vector(V, { 1, 2, 3, 4, 5 });
    m.vector(W, { 7, 8, 9 });
    m[N] = c.n;
    m[INC_D] = c.inc_d;
    m[INC_S] = c.inc_s;
    m[OPACITY] = c.opacity;
    std::vector<kovo_uint64> w = { c.dest[0], c.dest[1], c.src[0], N, INC_D, INC_S, OPACITY };
    w.insert(w.end(), plain.begin(), plain.end());
    w.insert(w.end(), plain.begin(), plain.end());
    const double result = m.run(&kovo_library::mp_copy<float>, w);
    EXPECT_THAT(m.values(V, 5), ElementsAreArray(c.expected_v)) << c.what;
    // copy() returns the destination's first value after the copy. Comparing with V[0] also suits
    // the case that starts at V[1], because both end up as 1 there.
    EXPECT_EQ(result, c.expected_v[0]) << c.what;
  }
}

TEST(ExprCopy, ElementReferences) {
  // copy(V[k],W[1],2) with V[k] and W[1] written as element references.
  Machine m;
  m.vector(V, { 1, 2, 3, 4, 5 });
  m.vector(W, { 7, 8, 9 });
  m[N] = 2;
  m[INC_D] = m[INC_S] = m[OPACITY] = 1;
  m[K] = 2.9;  // truncated to 2
  // A kind 1 record holds the vector's slot and then the slot of the index, not the index itself.
  // The source index is in slot 1, one of the parser's predefined values kept when the memory was
  // grown.
  m.run(&kovo_library::mp_copy<float>,
        { V + 3, V + 3, W + 2, N, INC_D, INC_S, OPACITY, 1, V, K, 0, 0, 0, 0, 1, W, 1, 0, 0, 0, 0 });
  EXPECT_THAT(m.values(V, 5), ElementsAre(1, 2, 8, 9, 5));
}

// Both ends of the range are checked from start + (length - 1) * increment, here 41 - 2 * 1000000
// = -1999959. The check comes before any write, so V must be intact after each failure.
TEST(ExprCopy, OutOfBoundsVariablePointer) {
  Machine m;
  m.vector(V, { 1, 2, 3, 4, 5 });
  m.vector(W, { 7, 8, 9 });
  m[N] = 3;
  m[INC_D] = -1000000;
  m[INC_S] = m[OPACITY] = 1;
  std::string message;
  try {
    m.run(&kovo_library::mp_copy<float>,
          { V + 1, V + 1, W + 1, N, INC_D, INC_S, OPACITY, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 });
  } catch (const kovo_library::KovoArgumentException &e) { message = e.what(); }
  EXPECT_EQ(message, "[vamo_math_parser] Kovo<float>: Function 'copy()': Out-of-bounds variable pointer (length: 3, "
                     "increment: -1000000, offset start: 41, offset end: -1999959, offset max: 127).");
  EXPECT_THAT(m.values(V, 5), ElementsAre(1, 2, 3, 4, 5));
  // The source is checked too: W[1] + 2 * 100 lies past the last slot.
  m[INC_D] = 1;
  m[INC_S] = 100;
  // Cleared so that a second copy that does not throw shows up as an empty message and not as the
  // text of the first failure.
  message.clear();
  try {
    m.run(&kovo_library::mp_copy<float>,
          { V + 1, V + 1, W + 2, N, INC_D, INC_S, OPACITY, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 });
  } catch (const kovo_library::KovoArgumentException &e) { message = e.what(); }
  EXPECT_EQ(message, "[vamo_math_parser] Kovo<float>: Function 'copy()': Out-of-bounds variable pointer (length: 3, "
                     "increment: 100, offset start: 52, offset end: 252, offset max: 127).");
  EXPECT_THAT(m.values(V, 5), ElementsAre(1, 2, 3, 4, 5));
}

// Image records hold the kind, the index word, a flag for positions relative to the current point,
// and up to four slots with the offset or coordinates. In this test kinds 2 and 3 address values,
// and kinds 4 and 5 address pixels by offset and by coordinates.
TEST(ExprCopy, ImageRecords) {
  // The output images are 2 x 2 x 1 x 3: offset x + 2 (y + 2 (z + c)).
  Machine m;
  m.vector(W, { 255, 7, 9 });
  m[N] = 3;
  m[INC_D] = 4;  // the default increment of I[...]: w * h * d
  m[INC_S] = m[OPACITY] = 1;
  m[K] = 1;      // offset 1
  // copy(I[#0,1],W): pixel 1 of output-list image 0, all three channels.
  m.run(&kovo_library::mp_copy<float>,
        { 0, 0, W + 1, N, INC_D, INC_S, OPACITY, 4, 0, 0, K, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 });
  // With increment 4 the copy writes offsets 1, 5 and 9, the same pixel in channels 0, 1 and 2.
  EXPECT_EQ(m.outputs[0](1, 0, 0, 0), 255);
  EXPECT_EQ(m.outputs[0](1, 0, 0, 1), 7);
  EXPECT_EQ(m.outputs[0](1, 0, 0, 2), 9);
  EXPECT_EQ(m.out(1, 0, 0, 0), 0);  // not the output image
  // copy(i(1,1,0,2),W,1): kind 3 without index writes the output image at (1,1,0,2).
  m[N] = 1;
  m[X] = 1;
  m[Y] = 1.7;  // truncated
  m[Z] = 0;
  m[C] = 2;
  m.run(&kovo_library::mp_copy<float>,
        { 0, 0, W + 1, N, INC_D, INC_S, OPACITY, 3, NONE, 0, X, Y, Z, C, 0, 0, 0, 0, 0, 0, 0 });
  // By the formula above the position is 1 + 2 * (1 + 2 * (0 + 2)) = 11, the last value of the
  // image, so 1.7 must have been truncated to 1.
  EXPECT_EQ(m.out(1, 1, 0, 2), 255);
  // copy(J(#0,0,1,0),W): relative to the current point (1,0,0,0), over the channels.
  m[N] = 3;
  // The current point is read from the parser's memory. Adding (0,1,0) to it gives pixel (1,1,0),
  // that is offsets 3, 7 and 11.
  m[parser::slot_x] = 1;
  m[X] = 0;
  m[Y] = 1;
  m.run(&kovo_library::mp_copy<float>,
        { 0, 0, W + 1, N, INC_D, INC_S, OPACITY, 5, 0, 1, X, Y, Z, 0, 0, 0, 0, 0, 0, 0, 0 });
  EXPECT_EQ(m.outputs[0](1, 1, 0, 0), 255);
  EXPECT_EQ(m.outputs[0](1, 1, 0, 1), 7);
  EXPECT_EQ(m.outputs[0](1, 1, 0, 2), 9);
  // copy(V,i[5],2) and copy(V,i[#0,5],2): kind 2 sources read the input image
  // or image 0 of the input list.
  m.vector(V, { 0, 0, 0, 0, 0 });
  m[N] = 2;
  m[INC_D] = 1;
  m[K] = 5;
  m.run(&kovo_library::mp_copy<float>,
        { V + 1, V + 1, 0, N, INC_D, INC_S, OPACITY, 0, 0, 0, 0, 0, 0, 0, 2, NONE, 0, K, 0, 0, 0 });
  EXPECT_THAT(m.values(V, 2), ElementsAre(105, 106));
  m.run(&kovo_library::mp_copy<float>,
        { V + 1, V + 1, 0, N, INC_D, INC_S, OPACITY, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, K, 0, 0, 0 });
  EXPECT_THAT(m.values(V, 2), ElementsAre(205, 206));
}

TEST(ExprCopy, OutOfBoundsImagePointer) {
  Machine m;
  m.vector(W, { 1, 2, 3 });
  m[N] = 3;
  m[INC_D] = 4;
  m[INC_S] = m[OPACITY] = 1;
  m[K] = 3;  // positions 3, 7, 11 fit; 4, 8, 12 do not
  m.run(&kovo_library::mp_copy<float>,
        { 0, 0, W + 1, N, INC_D, INC_S, OPACITY, 4, NONE, 0, K, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 });
  EXPECT_EQ(m.out(1, 1, 0, 2), 3);
  m[K] = 4;
  std::string message;
  try {
    m.run(&kovo_library::mp_copy<float>,
          { 0, 0, W + 1, N, INC_D, INC_S, OPACITY, 4, NONE, 0, K, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0 });
  } catch (const kovo_library::KovoArgumentException &e) { message = e.what(); }
  // The limit is the last offset of the 12-value image, not of the parser's memory. Offsets 4 and
  // 8 would fit, but the end 4 + 2 * 4 = 12 does not, and that refuses the whole copy.
  EXPECT_EQ(message, "[vamo_math_parser] Kovo<float>: Function 'copy()': Out-of-bounds image pointer (length: 3, "
                     "increment: 4, offset start: 4, offset end: 12, offset max: 11).");
  EXPECT_EQ(m.out(0, 0, 0, 0) + m.out(0, 1, 0, 1), 0);
}

// The third word is the vector size. With 0 the two slots themselves are exchanged and the new
// value of the first is returned; otherwise the values after each header are exchanged.
TEST(ExprSwap, ScalarsAndVectors) {
  Machine m;
  m[K] = 3;
  m[X] = 8;
  EXPECT_EQ(m.run(&kovo_library::mp_swap<float>, { K, X, 0 }), 8);
  EXPECT_EQ(m[K], 8);
  EXPECT_EQ(m[X], 3);
  m.vector(V, { 1, 2, 3 });
  m.vector(W, { 7, 8, 9 });
  m.run(&kovo_library::mp_swap<float>, { V, W, 3 });
  EXPECT_THAT(m.values(V, 3), ElementsAre(7, 8, 9));
  EXPECT_THAT(m.values(W, 3), ElementsAre(1, 2, 3));
}

// The words are the result vector, its size, the source, the source size, then the slots of
// interpolation and boundary. The sizes are literal numbers, not slots. Nearest doubles each value
// of 1,2 into 1,1,2,2, and V must survive because the result goes to W.
TEST(ExprResize, VectorsAndScalars) {
  Machine m;
  m.vector(V, { 1, 2 });
  m[K] = 1;  // nearest
  m[X] = 0;  // boundary
  m.run(&kovo_library::mp_vector_resize<float>, { W, 4, V, 2, K, X });
  EXPECT_THAT(m.values(W, 4), ElementsAre(1, 1, 2, 2));
  EXPECT_THAT(m.values(V, 2), ElementsAre(1, 2));
  m[Y] = 7;  // resize(7,3)
  // A source size of 0 marks a scalar, read from slot Y itself without skipping a header.
  m.run(&kovo_library::mp_vector_resize<float>, { W, 3, Y, 0, K, X });
  EXPECT_THAT(m.values(W, 3), ElementsAre(7, 7, 7));
  m[K] = 3;  // linear: the ends keep their values, the middle lies between
  m.run(&kovo_library::mp_vector_resize<float>, { W, 4, V, 2, K, X });
  const std::vector<double> r = m.values(W, 4);
  EXPECT_EQ(r[0], 1);
  EXPECT_EQ(r[3], 2);
  EXPECT_GT(r[1], 1);
  EXPECT_LT(r[2], 2);
  EXPECT_LE(r[1], r[2]);
}

} // namespace

namespace {

// find() with the start omitted (slot 29) and a step of 0: backward from the end.
TEST(ExprFind, OmittedStartFollowsTheStep) {
  Machine m;
  m.vector(V, { 1, 2, 3, 2 });
  // W serves here as a plain scalar slot holding the searched value, so no header is written. The
  // words below are the result slot, the vector, its size, the value, the start and the step.
  m[W] = 2;
  m[K] = 0;
  EXPECT_EQ(m.run(&kovo_library::mp_find<float>, { 0, V, 4, W, 29, K }), 3);
  m[K] = 1;
  // A step of 1 with no start begins at 0 and meets the 2 at position 1, whereas the backward
  // searches begin at the last value and stop at 3.
  EXPECT_EQ(m.run(&kovo_library::mp_find<float>, { 0, V, 4, W, 29, K }), 1);
  m[K] = -1e300;  // truncated to a 32-bit step: still backward
  EXPECT_EQ(m.run(&kovo_library::mp_find<float>, { 0, V, 4, W, 29, K }), 3);
}

} // namespace

} // namespace expr_vector_test
