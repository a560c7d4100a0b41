// The compiled math expression: kovo_math_parser, shared by the compiler
// (compile/: the parser and the compiler) and the evaluator (eval/).
//
// A parser owns a memory of double slots and five code lists of opcodes;
// an opcode is a column of 64-bit words [primitive, result slot, args...].
// Compiling happens once in the constructor; afterwards a caller sets the
// slots of x, y, z, c and runs the main code list as often as it needs.
#ifndef VAMO_EXPR_MATH_PARSER_H
#define VAMO_EXPR_MATH_PARSER_H

#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "library/kovo.h"

namespace kovo_library {

template<typename T>
struct Kovo<T>::kovo_math_parser {
  typedef double (*mp_func)(kovo_math_parser &);
  typedef Kovo<kovo_uint64> opcode;
  typedef KovoList<kovo_uint64> code_list;

  // Constant slots: the values 0 to 10, -1 to -5 and 0.5, set by the
  // constructor. constant_slot() gives these slots for those values, so the
  // compiler may test a constant for one of them by its slot (b == slot_1)
  // and pass them as arguments without taking a slot.
  enum : unsigned int {
    slot_0 = 0, slot_1 = 1, slot_2 = 2, slot_3 = 3, slot_4 = 4, slot_5 = 5, slot_6 = 6,
    slot_7 = 7, slot_8 = 8, slot_9 = 9, slot_10 = 10,
    slot_minus_1 = 11, slot_minus_2 = 12, slot_minus_3 = 13, slot_minus_4 = 14, slot_minus_5 = 15,
    slot_half = 16
  };
  // Fixed slots of the memory.
  enum : unsigned int {
    slot_t = 17, slot_w = 18, slot_h = 19, slot_d = 20, slot_s = 21, slot_r = 22,
    slot_wh = 23, slot_whd = 24, slot_whds = 25, slot_l = 26, slot_e = 27, slot_pi = 28,
    slot_nan = 29, slot_x = 30, slot_y = 31, slot_z = 32, slot_c = 33,
    first_free_slot = 34
  };
  static constexpr unsigned int no_slot = ~0U;
  static constexpr unsigned int max_depth = 256;

  // Kinds of slots while compiling.
  enum : int { kind_constant = 1, kind_temporary = 0, kind_variable = -1, kind_reserved = -2 };

  // One range of the expression being compiled by one call of compile().
  struct range {
    char *ss, *se;        // [ss, se) after trimming; *se is NUL while compiling
    unsigned int depth;
    unsigned int *ref;    // lvalue record (7 words) or null
    char saved;           // the character that stood at *se
    unsigned int level;   // bracket level of the range's first character
  };

  // ---- fields, in declaration order ----------------------------------
  Kovo<double> mem;
  Kovo<int> mem_kind;
  Kovo<int> merge_requests;
  code_list main_code;
  code_list *current_code;
  code_list begin_code, end_code, begin_t_code, end_t_code;
  opcode current_opcode;
  const opcode *code_end, *code_pos, *break_target;
  Kovo<char> expression, prev_nonblank;
  const Kovo<T> &input_image;
  const KovoList<T> &input_list;
  Kovo<T> &output_image;
  KovoList<T> &output_list;
  // The images that evaluation reads and writes: input_image and
  // output_image, until run() has run commands that may change the lists;
  // from then on the list entries they were found at (an empty image when
  // the entry is gone). lists_changes counts those run() calls: a caller
  // that keeps pointers into the output image checks it.
  const Kovo<T> *eval_input;
  Kovo<T> *eval_output;
  unsigned int lists_changes;
  Kovo<double> input_statistics;
  Kovo<double> const_cache_values;
  KovoList<double> list_statistics, median_cache, norm_cache;
  Kovo<unsigned int> input_statistics_slots, const_cache_slots, level_map, variable_slots,
    reserved_name_map;
  KovoList<char> variable_names, macro_defs, macro_bodies;
  const char *substituted_macro;
  unsigned int next_slot, median_slot, norm_slot, output_index_slot;
  int trace_depth;
  unsigned int result_size, break_kind, const_cache_size;
  bool end_statement, fill_mode, input_snapshot;
  double *result_ptr;
  kovo_uint64 rng_state;
  const char *caller_name, *construct_label, *construct_start;

  // Opcode count of current_code below which a product may not be fused
  // (the end of the last block construct compiled: fusing across it would
  // change what the block computes).
  unsigned int fusion_barrier;

  // ---- construction and running ----------------------------------------
  kovo_math_parser(const char *text, const char *funcname, const Kovo<T> &img_input,
                   Kovo<T> *img_output = nullptr, const KovoList<T> *list_inputs = nullptr,
                   KovoList<T> *list_outputs = nullptr, bool is_fill = false);
  ~kovo_math_parser();
  kovo_math_parser(const kovo_math_parser &) = delete;
  kovo_math_parser &operator=(const kovo_math_parser &) = delete;

  // Runs a whole code list (the evaluation loop).
  void run(code_list &code);
  // Runs the n opcodes that follow code_pos (a block of a control primitive);
  // leaves code_pos on the last opcode run, or just before break_target.
  void run_block(unsigned int n);
  // Evaluates the main code at (x, y, z, c) and returns the result slot's value.
  double operator()(double x, double y, double z, double c);
  // Sets slot_x to slot_c to the last position of the input image (0 without data).
  void set_last_position();
  // Runs end_code (when not empty) at the last position of the input image.
  void end();
  // Runs end_t_code (when not empty) at the last position of the input image.
  void end_t();

  // Position just before break_target: the loop's next advance leaves every list.
  const opcode *break_position() const;

  // ---- compiler: driver (compile_driver.cpp) ------------------------------
  unsigned int compile(char *ss, char *se, unsigned int depth, unsigned int *p_ref);
  unsigned int constant_slot(double value);
  unsigned int output_image_index();
  void build_level_map();
  unsigned int level_at(const char *p) const { return level_map.data[p - expression.data]; }
  char prev_nonblank_at(const char *p) const { return prev_nonblank.data[p - expression.data]; }
  bool read_number(const char *ss, double &value) const;
  unsigned int reserved_short_name(const range &r) const;
  static bool is_name(const char *s);
  void variable_position(const char *name, unsigned int &rind, unsigned int &uind) const;
  static int reserved_name_index(const char *name);

  // Constructs tried by compile(), in the order of the grammar. Each returns
  // true and sets 'slot' when the range is that construct.
  typedef bool (kovo_math_parser::*construct_fn)(range &r, unsigned int &slot);
  bool compile_sequence(range &r, unsigned int &slot);
  bool compile_assignment(range &r, unsigned int &slot);           // target = value
  bool compile_compound_assignment(range &r, unsigned int &slot);  // **= //= ^^=, += <<= ...
  bool compile_conditional(range &r, unsigned int &slot);
  bool compile_binary(range &r, unsigned int &slot);
  bool compile_unary(range &r, unsigned int &slot);
  bool compile_power(range &r, unsigned int &slot);
  bool compile_percent(range &r, unsigned int &slot);
  bool compile_increment(range &r, unsigned int &slot);            // ++x --x x++ x--
  bool compile_bracket_accessor(range &r, unsigned int &slot);     // v[k], i[off] ... J[off]
  bool compile_group(range &r, unsigned int &slot);
  bool compile_parenthesis_accessor(range &r, unsigned int &slot); // i(...) j(...) I(...) J(...)
  bool compile_comment(range &r, unsigned int &slot);
  bool compile_function(range &r, unsigned int &slot);
  bool compile_macro_call(range &r, unsigned int &slot);           // user macros
  bool compile_string_literal(range &r, unsigned int &slot);       // 'text'
  bool compile_character_literal(range &r, unsigned int &slot);    // _'c'
  bool compile_vector_literal(range &r, unsigned int &slot);
  bool compile_image_property(range &r, unsigned int &slot);       // w#ind, h#ind ...
  bool compile_long_reserved_name(range &r, unsigned int &slot);
  bool compile_variable(range &r, unsigned int &slot);
  bool compile_reserved_image_name(range &r, unsigned int &slot);  // i, I, R, im, u, g...

  // Built-in functions: a handler gets the range and the position of the
  // character after the call's '('.
  typedef unsigned int (kovo_math_parser::*function_fn)(range &r, char *args);
  struct function_entry { const char *name; function_fn handler; };
  const function_entry *find_function(const char *ss) const;
  // Splits [args, se-1) at the commas one level below the call.
  unsigned int split_arguments(range &r, char *args, char **starts, char **ends,
                               unsigned int max_args) const;
  unsigned int function_break(range &r, char *args);
  unsigned int function_continue(range &r, char *args);

  // ---- compiler: operators (compile_operators.cpp) -----------------------
  char *find_operator_right(const range &r, const char *op, unsigned int len) const;
  char *find_binary_sign(const range &r, char sign) const;
  unsigned int operator_scalar_fold(char op, double a, double b, bool &folded, double &value) const;
  unsigned int compile_common_binary(range &r, char *s, unsigned int len, const char *label,
                                     char op, mp_func f);
  unsigned int compile_complex_op(range &r, char *s, const char *label, char op);
  unsigned int compile_logical(range &r, char *s, bool is_or);
  unsigned int compile_equality(range &r, char *s, bool is_eq);
  bool try_fusion(unsigned int &slot, unsigned int a, unsigned int b, char op);

  // ---- compiler: checks and messages (compile_checks.cpp) ----------------
  std::string caller_label() const;
  std::string type_name(unsigned int slot) const;
  std::string statement_context(const char *start, char *se, char saved) const;
  [[noreturn]] void throw_at_range(const range &r, const char *format, ...) const;
  [[noreturn]] void throw_construct(const char *ss, char *se, char saved,
                                    const std::string &text) const;
  void check_nonempty_list(bool is_output, const range &r) const;
  void check_argument_type(unsigned int slot, unsigned int position, unsigned int allowed,
                           unsigned int size, const range &r) const;
  void check_constant_image_index(unsigned int slot, const range &r) const;
  void check_constant_integer(unsigned int slot, unsigned int position, unsigned int requirement,
                              const range &r) const;
  void check_square_matrix(unsigned int slot, const range &r) const;
  static std::string clip(const char *text);
  std::string whole_expression_clipped() const;
  std::string near_text(const char *at, const char *se_for_dots) const;

  // ---- emitters (emit.cpp) ------------------------------------------------
  static kovo_uint64 word(mp_func f) { return (kovo_uint64)(std::uintptr_t)f; }
  bool is_vector(unsigned int slot) const { return mem_kind.data[slot] > 1; }
  bool is_constant(unsigned int slot) const { return mem_kind.data[slot] == kind_constant; }
  bool is_computed_vector(unsigned int slot) const;
  unsigned int size_of(unsigned int slot) const {
    const int k = mem_kind.data[slot];
    return k > 1 ? (unsigned int)(k - 1) : 0;
  }
  unsigned int opcode_count() const { return current_code->size; }
  void grow_memory(std::uint64_t new_width);
  unsigned int new_scalar_slot();
  unsigned int new_vector_slot(unsigned int n, bool clear = true);
  void append(const kovo_uint64 *words, unsigned int n);
  void insert_opcode(const kovo_uint64 *words, unsigned int n, unsigned int position);
  unsigned int scalar_result(const unsigned int *args, unsigned int n, mp_func f);
  unsigned int emit_scalar0(mp_func f);
  unsigned int emit_scalar1(mp_func f, unsigned int a);
  unsigned int emit_scalar2(mp_func f, unsigned int a, unsigned int b);
  unsigned int emit_scalar3(mp_func f, unsigned int a, unsigned int b, unsigned int c);
  unsigned int emit_scalar5(mp_func f, unsigned int a, unsigned int b, unsigned int c,
                            unsigned int d, unsigned int e);
  unsigned int emit_scalar6(mp_func f, unsigned int a, unsigned int b, unsigned int c,
                            unsigned int d, unsigned int e, unsigned int g);
  unsigned int emit_scalar7(mp_func f, unsigned int a, unsigned int b, unsigned int c,
                            unsigned int d, unsigned int e, unsigned int g, unsigned int h);
  unsigned int emit_copy(unsigned int v);
  unsigned int emit_map1_v(mp_func f, unsigned int a);
  unsigned int emit_map2_vv(mp_func f, unsigned int a, unsigned int b);
  unsigned int emit_map2_vs(mp_func f, unsigned int a, unsigned int s);
  unsigned int emit_map2_sv(mp_func f, unsigned int s, unsigned int b);
  unsigned int emit_map3_vss(mp_func f, unsigned int a, unsigned int s, unsigned int t);
  void emit_vector_self_op_scalar(unsigned int a, mp_func g, unsigned int s);
  void emit_vector_self_op_vector(unsigned int a, mp_func g, unsigned int b);
  static opcode opcode_from_values(unsigned int n, double first, double last);
  static opcode append_opcode_parts(const code_list &parts);
  // Marks the end of a block construct: no product fusion reaches before it.
  // Constructs that exchange current_code's contents with a stage list save
  // and restore fusion_barrier around the exchange.
  void close_block() { fusion_barrier = current_code->size; }

  // Member declarations of the function families.
#include "expr/compile/parser_math.inc"
#include "expr/compile/parser_image.inc"
#include "expr/compile/parser_matrix.inc"
#include "expr/compile/parser_text.inc"
};

// Calls from running expressions back into the interpreter whose image list
// is the parser's output list: run(), store(), get() and name(). The
// interpreter installs them; while one is null, the function it serves fails
// as when the expression runs outside any interpreter. Failures other than
// a missing interpreter are thrown as KovoArgumentException with the
// function's whole message.
template<typename T>
struct kovo_math_hooks {
  // Runs a command line in the interpreter of 'list': 0 when no interpreter
  // owns the list; 1 when the commands ran ('status' receives its status
  // text); 2 when they failed with an interpreter error ('error' receives
  // its message).
  static int (*run)(const char *command_line, KovoList<T> &list, std::string &status,
                    std::string &error);
  // Stores 'count' values as a w x h x d x s image into the variable 'name'.
  static void (*store)(const double *values, unsigned int count, unsigned int w, unsigned int h,
                       unsigned int d, unsigned int s, bool is_compressed, const char *name,
                       KovoList<T> &list);
  // Reads the variable 'name' into 'size' values at 'dest' (one when size
  // is 0) and returns the value of the call.
  static double (*get)(double *dest, unsigned int size, bool as_string, const char *name,
                       KovoList<T> &list);
  // Copies the name of image 'index' of the interpreter's list into 'dest'
  // (nothing for an index beyond its names); false when no interpreter owns
  // the list.
  static bool (*name)(unsigned int index, KovoList<T> &list, double *dest, unsigned int size);
};

} // namespace kovo_library

#endif
