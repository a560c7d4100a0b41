// The smoothing (order 0) of the third-order recursive Gaussian over many
// lines at once, for the lines of an image along any axis. Internal to the
// filtering family.
#ifndef KOVO_FILTER_RECURSIVE_SMOOTH_H
#define KOVO_FILTER_RECURSIVE_SMOOTH_H

namespace kovo_library {
template<typename T> struct Kovo;

namespace kovo {
namespace filter {

// The boundary matrix of the Triggs-Sdika correction for (a1, a2, a3).
struct boundary_matrix {
  double M[9];
  explicit boundary_matrix(const double filter[4]) {
    const double a1 = filter[1], a2 = filter[2], a3 = filter[3];
    const double kM = 1.0 / ((1 + a1 - a2 + a3) * (1 - a1 - a2 - a3) * (1 + a2 + (a1 - a3) * a3));
    M[0] = kM * (1 - a2 - a3 * a1 - a3 * a3);
    M[1] = kM * (a1 + a3) * (a2 + a3 * a1);
    M[2] = kM * a3 * (a1 + a3 * a2);
    M[3] = kM * (a1 + a3 * a2);
    M[4] = -kM * (a2 - 1) * (a2 + a3 * a1);
    M[5] = -kM * a3 * (a3 * a1 + a3 * a3 + a2 - 1);
    M[6] = kM * (a3 * a1 + a2 + a1 * a1 - a2 * a2);
    M[7] = kM * (a1 * a2 + a3 * a2 * a2 - a1 * a3 * a3 - a3 * a3 * a3 - a3 * a2 + a3);
    M[8] = M[2];
  }
};

// The recursive filter (B, a1, a2, a3) of a sigma (below 0.5: of 0.5).
void vanvliet_filter(float sigma, double filter[4]);

// Smooths every line of a non-empty image along `axis` ('x', 'y', 'z' or
// 'c') with the recursive filter in `filter`. Every line gets the values of
// the one-line filter, bit for bit: lines run side by side, each with its
// own order of operations. Along x, a non-null `from` (of the same sizes)
// gives the lines to smooth and img only receives the results. Polls the
// abort flag once per block of lines.
template<typename T>
void recursive_smooth(Kovo<T> &img, char axis, const double filter[4], kovo::boundary boundary_conditions,
                      const Kovo<T> *from = nullptr);

// The smoothing of `from` along x then y (both of size 2 or more) into img
// of the same sizes: the values of recursive_smooth along x, then along y.
template<typename T>
void recursive_smooth_xy(Kovo<T> &img, const double filter[4], kovo::boundary boundary_conditions,
                         const Kovo<T> &from);

} // namespace filter
} // namespace kovo
} // namespace kovo_library

#endif
