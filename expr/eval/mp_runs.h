// Evaluation of a compiled expression over a run of consecutive points of
// one row (x0 .. x0+n-1 at the y, z, c held in the parser's slots), for the
// programs whose value at a point depends on that point only.
//
// Each primitive of the program loops over the run on arrays of values:
// x comes as a ramp, values that do not change along the row (constants,
// variables set before, y, z, c and what is computed from them alone) are
// computed once per run, reads of an image at the current point load the
// run from the image's row, and a ?: or ||, && becomes a choice between
// both sides computed over the whole run; a side that no point of the run
// takes is skipped. Every value is computed by the same function as the
// primitive's (mp_pure_ops.h, mp_image_read.h), so a run gives the very
// values evaluating point by point gives.
#ifndef VAMO_EXPR_MP_RUNS_H
#define VAMO_EXPR_MP_RUNS_H

#include <type_traits>
#include <vector>

#include "expr/math_parser.h"

namespace kovo_library {

template<typename T>
class kovo_mp_runs {
public:
  typedef typename Kovo<T>::kovo_math_parser parser;
  // Longest run evaluate() takes.
  static constexpr unsigned int max_run = 1024;
  // Longest row of x values kept for the runs.
  static constexpr unsigned int max_row = 1u << 20;
  // Buffers of the arena are max_run values apart and a little more, and
  // the row of x values starts a little after its allocation: loads from
  // one buffer and stores into another then seldom fall on addresses
  // 4 KiB apart, which the processor would take for a dependence.
  static constexpr unsigned int buffer_stride = max_run + 40;
  static constexpr unsigned int row_offset = 104;

  kovo_mp_runs() = default;
  // The steps point into the object's own buffers.
  kovo_mp_runs(const kovo_mp_runs &) = delete;
  kovo_mp_runs &operator=(const kovo_mp_runs &) = delete;

  // Prepares the main code of 'mp' for runs. A program qualifies when:
  //   - its result is a scalar, and it has no end() or end_t() code (which
  //     would read the values the last point left in the slots);
  //   - every opcode of its main code is a scalar primitive of
  //     mp_pure_ops.h, a ?: on scalars, || or &&, or a read of one value
  //     of the input image or of an input-list image named by a constant
  //     index (i, R, i0, i(...), j(...), i#k, ...): no image writes, no
  //     printing, no random numbers, no loops, calls, break or continue,
  //     no compound assignment;
  //   - a read of the image being filled (the output image, when the input
  //     is a view of it) reads the current point, or another channel of
  //     the current pixel, without interpolation: its x, y and z are those
  //     of the point. Any other position of that image may have been
  //     written by an earlier point of the same run;
  //   - every slot it reads was written earlier in the same evaluation, or
  //     is never written by the main code (so nothing carries from one
  //     point to the next), and a slot written inside a branch is read in
  //     that branch only.
  // Returns false, preparing nothing, when the program does not qualify.
  // From then on, the slots the main code does not write keep their values
  // (but x, y, z, c), and the images read keep their buffers and sizes.
  bool prepare(parser &mp);

  // Evaluates the prepared program at x0 .. x0+n-1 (0 < n <= max_run).
  // Returns the values; 'stride' is 1, or 0 when one value holds for the
  // whole run. The values stay valid until the next call.
  const double *evaluate(double x0, unsigned int n, unsigned int &stride);
  // The same, storing the values converted to T at 'dst'. 'dst' may be
  // the row the program reads: the run is read before it is stored.
  void evaluate(double x0, unsigned int n, T *dst);

  struct step;
  typedef void (*kernel)(const step &s, unsigned int n);
  // Kinds of steps: a kernel over the run, or the control of a choice.
  enum : unsigned char { run_kernel, test_condition, end_of_side };
  struct step {
    typedef typename kovo_mp_runs::kernel kernel_type;
    typedef void (*store_kernel_type)(const step &s, unsigned int n, float *dst);
    static constexpr bool stores_float = std::is_same<T, float>::value;
    kernel fn;
    // The same computation storing floats at a destination (float images).
    store_kernel_type store;
    double *out;
    const double *in[3];
    bool is_array[3];
    bool out_array;
    unsigned char kind;
    // Control steps: the decision they record or read, the decision that
    // makes them jump (1: every point true, -1: every point false), and
    // the index of the step they jump to.
    unsigned int decision;
    int jump_when;
    unsigned int jump_to;
    // Read kernels: their image read.
    const void *read;
  };

  // The kernel of the image reads.
  static void read_kernel(const step &s, unsigned int n);

  // A read of one value per point from an image: the six arguments of
  // i(x,y,z,c,interpolation,boundary), offsets from the current point when
  // 'relative'.
  struct image_read {
    const Kovo<T> *img;
    const double *arg[6];
    bool is_array[6];
    bool relative;
    // The current point: x (an argument at the address 'x' is x, computed
    // from the first x of the run, which 'x0' holds), y, z, c in the
    // parser's slots.
    const double *x, *x0, *y, *z, *c;
  };

private:
  struct builder;
  void set_x(double x0, unsigned int n);
  // Runs steps [0, end) (control steps may end earlier).
  void run_steps(unsigned int n, std::size_t end);
  std::vector<step> steps;
  std::vector<image_read> reads;
  std::vector<int> decisions;
  std::vector<double> arena, scalars;
  // x values 0, 1, 2, ... for the steps that read x: 'x_users' are the
  // arguments (and the result) set to the run's part of it.
  std::vector<double> x_row;
  std::vector<const double **> x_users;
  const double *result = nullptr;
  bool result_array = false;
  double x0 = 0;
  // Whether the last step computes the result, and can store it straight
  // into the destination.
  bool final_store = false;
};

} // namespace kovo_library

#endif
