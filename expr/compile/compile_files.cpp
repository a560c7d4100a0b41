// Built-in functions on files and dates: isdir(), isfile(), fsize() and
// date(). Paths are vectors of character codes.
#include "expr/math_parser.h"
#include "expr/mp_primitives.h"

namespace kovo_library {

// isdir(path), isfile(path): 0 for a scalar path.
template<typename T>
unsigned int Kovo<T>::kovo_math_parser::function_path_test(range &r, char *args) {
  // The name as typed picks the test: index 2 is 'd' in "isdir" and 'f' in "isfile", so both names
  // can share this function.
  const bool is_dir = r.ss[2] == 'd';
  construct_label = is_dir ? "Function 'isdir()'" : "Function 'isfile()'";
  construct_start = r.ss;
  const unsigned int path = compile(args, r.se - 1, r.depth + 1, nullptr);
  // The path has to be compiled before its type is known, so the code it appended stays even when
  // the answer is the constant 0.
  if (!is_vector(path)) return slot_0;
  const unsigned int res = new_scalar_slot();
  const kovo_uint64 w[] = { word(is_dir ? &mp_isdir<T> : &mp_isfile<T>), res, path, size_of(path) };
  append(w, 4);
  return res;
}

template<typename T>
unsigned int Kovo<T>::kovo_math_parser::function_fsize(range &r, char *args) {
  construct_label = "Function 'fsize()'";
  construct_start = r.ss;
  const unsigned int path = compile(args, r.se - 1, r.depth + 1, nullptr);
  // A scalar path goes to the argument check, which asks for a vector (2) as argument 1, where
  // isdir() simply gives 0.
  check_argument_type(path, 1, 2, 0, r);
  const unsigned int res = new_scalar_slot();
  const kovo_uint64 w[] = { word(&mp_fsize<T>), res, path, size_of(path) };
  append(w, 4);
  return res;
}

// date([fields[,path]]): the 7 fields 0 to 6 without arguments, one field
// per value of a vector, or one field.
template<typename T>
unsigned int Kovo<T>::kovo_math_parser::function_date(range &r, char *args) {
  construct_label = "Function 'date()'";
  construct_start = r.ss;
  const kovo_uint64 none = ~0U;
  kovo_uint64 fields = none, fields_size = none, path = none, path_size = none;
  // Blank text is caught before fixed_arguments() splits it, so date() leaves all four words at
  // none.
  if (!blank_text(args, r.se - 1)) {
    char *s[2], *e[2];
    const unsigned int count = fixed_arguments(r, args, 2, s, e);
    const unsigned int f = compile(s[0], e[0], r.depth + 1, nullptr);
    fields = f;
    fields_size = size_of(f);
    if (count > 1) {
      const unsigned int p = compile(s[1], e[1], r.depth + 1, nullptr);
      check_argument_type(p, 2, 2, 0, r);
      path = p;
      path_size = size_of(p);
    }
  }
  // With date([0,1,2]) fields_size is 3 and the result a vector of 3; a single scalar field has
  // size 0 and gets a scalar slot.
  const unsigned int size = fields == none ? 7 : (unsigned int)fields_size;
  const unsigned int res = size ? new_vector_slot(size, false) : new_scalar_slot();
  const kovo_uint64 w[] = { word(&mp_date<T>), res, size, fields, fields_size, path, path_size };
  append(w, 7);
  return res;
}

// The members are defined in this .cpp, so another value type needs its own line here to link.
template struct Kovo<float>::kovo_math_parser;
template struct Kovo<double>::kovo_math_parser;

} // namespace kovo_library
