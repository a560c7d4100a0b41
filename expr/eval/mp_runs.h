// Evaluation of a compiled expression over a run of consecutive points of
// one row (x0 .. x0+n-1 at the y, z, c held in the parser's slots), for the
// programs whose value at a point depends on that point only.
//
// Each primitive of the program loops over the run on arrays of values:
// x comes as a ramp, values that do not change along the row (constants,
// variables set before, y, z, c and what is computed from them alone) are
// computed once per run, and a ?: or ||, && becomes a choice between both
// sides computed over the whole run. Every value is computed by the same
// function as the primitive's (mp_pure_ops.h), so a run gives the very
// values evaluating point by point gives.
#ifndef VAMO_EXPR_MP_RUNS_H
#define VAMO_EXPR_MP_RUNS_H

#include <vector>

#include "expr/math_parser.h"

namespace kovo_library {

template<typename T>
class kovo_mp_runs {
public:
  typedef typename Kovo<T>::kovo_math_parser parser;
  // Longest run evaluate() takes.
  static constexpr unsigned int max_run = 256;

  // Prepares the main code of 'mp' for runs. A program qualifies when:
  //   - its result is a scalar, and it has no end() or end_t() code (which
  //     would read the values the last point left in the slots);
  //   - every opcode of its main code is a scalar primitive of
  //     mp_pure_ops.h, a ?: on scalars, || or &&: no image reads or
  //     writes, no printing, no random numbers, no loops, calls, break or
  //     continue, no compound assignment;
  //   - every slot it reads was written earlier in the same evaluation, or
  //     is never written by the main code (so nothing carries from one
  //     point to the next), and a slot written inside a branch is read in
  //     that branch only.
  // Returns false, preparing nothing, when the program does not qualify.
  bool prepare(parser &mp);

  // Evaluates the prepared program at x0 .. x0+n-1 (0 < n <= max_run).
  // Returns the values; 'stride' is 1, or 0 when one value holds for the
  // whole run. The values stay valid until the next call.
  const double *evaluate(double x0, unsigned int n, unsigned int &stride);
  // The same, storing the values converted to T at 'dst'.
  void evaluate(double x0, unsigned int n, T *dst);

  struct step;
  typedef void (*kernel)(const step &s, unsigned int n);
  struct step {
    kernel fn;
    double *out;
    const double *in[3];
    bool is_array[3];
    bool out_array;
  };

private:
  struct builder;
  std::vector<step> steps;
  std::vector<double> arena, scalars, ramp;
  const double *result = nullptr;
  bool result_array = false;
};

} // namespace kovo_library

#endif
