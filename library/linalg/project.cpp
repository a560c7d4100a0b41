// Projection of the columns of a double matrix on a dictionary of atoms:
// orthogonal projection, matching pursuit, matching pursuit with a final
// refit, and orthogonal matching pursuit with periodic least-squares refits.
#include <algorithm>
#include <cmath>
#include <vector>

#include "library/core/list.h"
#include "library/linalg/kernels.h"

namespace kovo_library {
namespace {

// The normalised atoms of a dictionary, one contiguous row per atom.
template<typename T>
struct normalised_dictionary {
  unsigned int count, dimension;
  // Norms are kept beside the unit-length atoms because weights found for the atoms must later be
  // converted back to the dictionary's own columns.
  std::vector<T> norms, atoms;

  explicit normalised_dictionary(const Kovo<T> &D)
      : count(D.width), dimension(D.height), norms(D.width), atoms((std::size_t)D.width * D.height) {
    for (unsigned int k = 0; k < count; ++k) {
      double s = 0;
      for (unsigned int r = 0; r < dimension; ++r) s += (double)D(k, r) * (double)D(k, r);
      // The floor of 1e-8 keeps an all-zero column from dividing by zero: its atom becomes all
      // zeros and correlates with nothing.
      norms[k] = (T)std::max(std::sqrt(s), 1e-8);
      for (unsigned int r = 0; r < dimension; ++r) atoms[(std::size_t)k * dimension + r] = D(k, r) / norms[k];
    }
  }
  const T *atom(unsigned int k) const { return atoms.data() + (std::size_t)k * dimension; }
};

// ||v|| / P.
template<typename T>
double residual_norm(const std::vector<T> &v) {
  // The norm is divided by the length, so a residual (3, 4) gives 5 / 2 = 2.5, and max_residual is
  // compared on that scale.
  return Kovo<T>(v.data(), (unsigned int)v.size(), 1, 1, 1, true).magnitude() / (double)v.size();
}

// Least-squares weights of x on the selected atoms (weights[k] != 0), written
// into 'weights'; with 'residual', r = x - the fitted combination.
template<typename T>
void refit(const normalised_dictionary<T> &dict, const std::vector<T> &x, T *weights, std::size_t stride,
           std::vector<T> *residual) {
  std::vector<unsigned int> selected;
  // Indices are collected in increasing order, so column s of S, c[s] and selected[s] refer to the
  // same atom. Callers ensure at least one non-zero weight.
  for (unsigned int k = 0; k < dict.count; ++k)
    if (weights[k * stride] != 0) selected.push_back(k);
  const unsigned int P = dict.dimension, n = (unsigned int)selected.size();
  Kovo<T> S(n, P, 1, 1), c(x.data(), 1, P, 1, 1);
  for (unsigned int s = 0; s < n; ++s)
    for (unsigned int r = 0; r < P; ++r) S(s, r) = dict.atom(selected[s])[r];
  c.solve(S, true);
  for (unsigned int s = 0; s < n; ++s) weights[selected[s] * stride] = c[s];
  if (!residual) return;
  *residual = x;
  // Starting again from x rather than from the running residual drops the rounding left by earlier
  // pursuit steps.
  for (unsigned int s = 0; s < n; ++s) linalg_kernels::axpy(residual->data(), dict.atom(selected[s]), P, -c[s]);
}

} // namespace

// Each column is handled alone: the atom best correlated with the residual is picked, its share
// removed or all chosen atoms refitted, until the residual or iteration limit is met. Method 0
// instead solves directly and ignores both limits. The result has one row per atom and one column
// per input column.
template<typename T>
Kovo<T> Kovo<T>::get_project_matrix(const Kovo<T> &dictionary, unsigned int method, unsigned int max_iteration,
                                    double max_residual) const {
  if (depth != 1 || spectrum != 1)
    kovo::throw_image<KovoInstanceException>(*this, "project_matrix(): Instance image is not a matrix.");
  if (dictionary.height != height || dictionary.depth != 1 || dictionary.spectrum != 1)
    kovo::throw_image<KovoArgumentException>(
      *this, "project_matrix(): Specified dictionary (%u,%u,%u,%u) has an invalid size.", dictionary.width,
      dictionary.height, dictionary.depth, dictionary.spectrum);
  if (!method) {
    Kovo<T> W(*this, false);
    return W.solve(dictionary, true);
  }
  const normalised_dictionary<T> dict(dictionary);
  const unsigned int q = width, P = height, N = dict.count, limit = max_iteration ? max_iteration : N;
  // Method 3 gives period 1, so every step after the first refits; method 4 gives 2, so steps t =
  // 2, 4, ... do.
  const unsigned int period = method >= 3 ? method - 2 : 1;
  Kovo<T> W(q, N, 1, 1, (T)0);
  std::vector<T> r(P), x;
  for (unsigned int j = 0; j < q; ++j) {
    T *const weights = W.data + j;  // weight of atom k at weights[k * q]
    for (unsigned int p = 0; p < P; ++p) r[p] = (*this)(j, p);
    if (method >= 2) x = r;
    // A NaN norm fails this test too, so that column keeps zero weights.
    if (!(residual_norm(r) > max_residual)) continue;
    bool last_was_pursuit = false;
    for (unsigned int t = 0;;) {
      unsigned int best_atom = 0;
      T best = 0, u = 0;
      for (unsigned int k = 0; k < N; ++k) {
        // Atoms have unit length, so the dot product is itself the projection coefficient. The
        // strict comparison below keeps the lowest index on ties.
        const T uk = linalg_kernels::dot_same(dict.atom(k), r.data(), P);
        if (std::abs(uk) > best) {
          best = std::abs(uk);
          best_atom = k;
          u = uk;
        }
      }
      bool is_done;
      if (method <= 2 || t == 0 || t % period != 0) {
        // Added rather than assigned, since pursuit can pick the same atom again.
        weights[best_atom * q] += u;
        linalg_kernels::axpy(r.data(), dict.atom(best_atom), P, -u);
        last_was_pursuit = true;
      } else {
        // The 1 only marks the atom as selected; refit overwrites it with the fitted weight.
        weights[best_atom * q] = 1;
        refit(dict, x, weights, q, &r);
        last_was_pursuit = false;
      }
      is_done = !(residual_norm(r) > max_residual);
      if (is_done || ++t >= limit) break;
    }
    if (method >= 2 && last_was_pursuit) {
      // All weights can still be zero, for instance when no atom correlates with the column, and
      // refit would then have no columns to solve with.
      bool any = false;
      for (unsigned int k = 0; k < N && !any; ++k) any = weights[k * q] != 0;
      if (any) refit(dict, x, weights, q, (std::vector<T> *)nullptr);
    }
  }
  // For atom (3, 4) and column (6, 8), the unit atom gives weight 10, and 10 / 5 = 2 is the weight
  // of the original atom.
  for (unsigned int k = 0; k < N; ++k)
    for (unsigned int j = 0; j < q; ++j) W(j, k) /= dict.norms[k];
  return W;
}

template<typename T>
Kovo<T> &Kovo<T>::project_matrix(const Kovo<T> &dictionary, unsigned int method, unsigned int max_iteration,
                                 double max_residual) {
  Kovo<T> res = get_project_matrix(dictionary, method, max_iteration, max_residual);
  return res.move_to(*this);
}

template Kovo<double> Kovo<double>::get_project_matrix(const Kovo<double> &, unsigned int, unsigned int,
                                                       double) const;
template Kovo<double> &Kovo<double>::project_matrix(const Kovo<double> &, unsigned int, unsigned int, double);

} // namespace kovo_library
