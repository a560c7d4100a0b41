// Linear algebra against its peers, one thread each, in the same run: the
// SVD of a 512 x 512 float matrix against Eigen's BDCSVD and JacobiSVD and
// LAPACK's sgesvd; the solution of a 512 x 512 double system with 1 and 512
// right-hand sides against Eigen's PartialPivLU and LAPACK's dgesv; the
// product of two 512 x 512 float matrices against Eigen's double product;
// the eigen-decomposition of a 2048 x 2048 field of 2x2 symmetric tensors
// against Eigen's closed form per pixel. Prints, after the table, the
// time ratio of each operation to each peer (below 1: faster than the peer).
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <Eigen/Dense>
#include <benchmark/benchmark.h>

#include "bench/ratio_reporter.h"
#include "library/kovo.h"

using kovo_library::Kovo;

extern "C" {
void sgesvd_(const char *jobu, const char *jobvt, const int *m, const int *n, float *a, const int *lda, float *s,
             float *u, const int *ldu, float *vt, const int *ldvt, float *work, const int *lwork, int *info);
void dgesv_(const int *n, const int *nrhs, double *a, const int *lda, int *ipiv, double *b, const int *ldb,
            int *info);
}

namespace {

constexpr int side = 512;
constexpr unsigned int field_side = 2048;

// Values in [-1, 1) from a fixed sequence, the same for every benchmark.
template<typename T>
Kovo<T> random_matrix(unsigned int w, unsigned int h, unsigned int seed) {
  Kovo<T> res(w, h, 1, 1);
  std::uint64_t s = seed;
  for (T &v : res) {
    s = s * 6364136223846793005ULL + 1442695040888963407ULL;
    v = (T)((double)(s >> 11) * (2.0 / 9007199254740992.0) - 1);
  }
  return res;
}

// A row-major Eigen copy of a matrix image.
template<typename S, typename T>
Eigen::Matrix<S, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor> to_eigen(const Kovo<T> &m) {
  Eigen::Matrix<S, Eigen::Dynamic, Eigen::Dynamic, Eigen::RowMajor> res(m.height, m.width);
  for (unsigned int y = 0; y < m.height; ++y)
    for (unsigned int x = 0; x < m.width; ++x) res(y, x) = (S)m(x, y);
  return res;
}

// A well-conditioned system: values in [-1, 1) plus a strong diagonal.
const Kovo<double> &system_matrix() {
  static const Kovo<double> A = [] {
    Kovo<double> res = random_matrix<double>(side, side, 3);
    for (unsigned int i = 0; i < side; ++i) res(i, i) += 8;
    return res;
  }();
  return A;
}

// ---- SVD of a 512 x 512 float matrix ----

void svd_kovo(benchmark::State &state) {
  const Kovo<float> A = random_matrix<float>(side, side, 1);
  for (auto _ : state) {
    Kovo<float> U, S, V;
    A.SVD(U, S, V, true, 100, 0);
    benchmark::DoNotOptimize(S.data);
  }
}

void svd_eigen_bdc(benchmark::State &state) {
  const Eigen::MatrixXf A = to_eigen<float>(random_matrix<float>(side, side, 1));
  for (auto _ : state) {
    Eigen::BDCSVD<Eigen::MatrixXf> svd(A, Eigen::ComputeThinU | Eigen::ComputeThinV);
    benchmark::DoNotOptimize(svd.singularValues().data());
  }
}

void svd_eigen_jacobi(benchmark::State &state) {
  const Eigen::MatrixXf A = to_eigen<float>(random_matrix<float>(side, side, 1));
  for (auto _ : state) {
    Eigen::JacobiSVD<Eigen::MatrixXf> svd(A, Eigen::ComputeThinU | Eigen::ComputeThinV);
    benchmark::DoNotOptimize(svd.singularValues().data());
  }
}

void svd_lapack(benchmark::State &state) {
  // Column-major input: the transpose of the image's rows, which has the
  // same singular values.
  const Kovo<float> A = random_matrix<float>(side, side, 1);
  std::vector<float> a(A.size()), s(side), u((std::size_t)side * side), vt((std::size_t)side * side);
  const int n = side;
  int lwork = -1, info = 0;
  float query = 0;
  sgesvd_("A", "A", &n, &n, a.data(), &n, s.data(), u.data(), &n, vt.data(), &n, &query, &lwork, &info);
  lwork = (int)query;
  std::vector<float> work((std::size_t)lwork);
  for (auto _ : state) {
    std::copy(A.begin(), A.end(), a.begin());
    sgesvd_("A", "A", &n, &n, a.data(), &n, s.data(), u.data(), &n, vt.data(), &n, work.data(), &lwork, &info);
    benchmark::DoNotOptimize(s.data());
  }
}

// ---- Solution of a 512 x 512 double system ----

// Each solver copies A into a new buffer for its factors on every call;
// the right-hand sides and the solution use buffers made once.
void solve_kovo(benchmark::State &state) {
  const Kovo<double> &A = system_matrix();
  const Kovo<double> B = random_matrix<double>((unsigned int)state.range(0), side, 5);
  Kovo<double> X(B, false);
  for (auto _ : state) {
    X = B;
    X.solve(A);
    benchmark::DoNotOptimize(X.data);
  }
}

void solve_eigen(benchmark::State &state) {
  const Eigen::MatrixXd A = to_eigen<double>(system_matrix());
  const Eigen::MatrixXd B = to_eigen<double>(random_matrix<double>((unsigned int)state.range(0), side, 5));
  Eigen::MatrixXd X(B.rows(), B.cols());
  for (auto _ : state) {
    const Eigen::PartialPivLU<Eigen::MatrixXd> lu(A);
    X = lu.solve(B);
    benchmark::DoNotOptimize(X.data());
  }
}

void solve_lapack(benchmark::State &state) {
  const int n = side, nrhs = (int)state.range(0);
  const Eigen::MatrixXd A0 = to_eigen<double>(system_matrix()),
                        B0 = to_eigen<double>(random_matrix<double>((unsigned int)nrhs, side, 5));
  Eigen::MatrixXd B(n, nrhs);
  std::vector<int> pivots(side);
  int info = 0;
  for (auto _ : state) {
    Eigen::MatrixXd A = A0;
    B = B0;
    dgesv_(&n, &nrhs, A.data(), &n, pivots.data(), B.data(), &n, &info);
    benchmark::DoNotOptimize(B.data());
  }
}

// ---- Product of two 512 x 512 float matrices ----

void product_kovo(benchmark::State &state) {
  const Kovo<float> A = random_matrix<float>(side, side, 7), B = random_matrix<float>(side, side, 8);
  for (auto _ : state) {
    Kovo<float> C = A * B;
    benchmark::DoNotOptimize(C.data);
  }
}

void product_eigen_double(benchmark::State &state) {
  const Eigen::MatrixXd A = to_eigen<double>(random_matrix<float>(side, side, 7)),
                        B = to_eigen<double>(random_matrix<float>(side, side, 8));
  Eigen::MatrixXd C(side, side);
  for (auto _ : state) {
    C.noalias() = A * B;
    benchmark::DoNotOptimize(C.data());
  }
}

// ---- Eigen-decomposition of a 2048 x 2048 field of 2x2 tensors ----

const Kovo<float> &tensor_field() {
  static const Kovo<float> field = [] {
    Kovo<float> res = random_matrix<float>(field_side, field_side * 3, 9);
    res.height = field_side;
    res.spectrum = 3;
    return res;
  }();
  return field;
}

void eigen_field_kovo(benchmark::State &state) {
  const Kovo<float> &field = tensor_field();
  for (auto _ : state) {
    Kovo<float> values, vectors;
    kovo_library::kovo::linalg::eigen_field(field, values, vectors);
    benchmark::DoNotOptimize(values.data);
  }
}

void eigen_field_eigen(benchmark::State &state) {
  const Kovo<float> &field = tensor_field();
  const std::size_t n = (std::size_t)field_side * field_side;
  for (auto _ : state) {
    Kovo<float> values(field_side, field_side, 1, 2), vectors(field_side, field_side, 1, 2);
    Eigen::SelfAdjointEigenSolver<Eigen::Matrix2f> solver;
    for (std::size_t k = 0; k < n; ++k) {
      Eigen::Matrix2f m;
      m << field[k], field[k + n], field[k + n], field[k + 2 * n];
      solver.computeDirect(m);
      values[k] = solver.eigenvalues()(1);
      values[k + n] = solver.eigenvalues()(0);
      vectors[k] = solver.eigenvectors()(0, 1);
      vectors[k + n] = solver.eigenvectors()(1, 1);
    }
    benchmark::DoNotOptimize(values.data);
  }
}

// Ratio of each operation to each peer.
const char *const ratio_pairs[][3] = {
  { "svd_kovo", "svd_eigen_bdc", "SVD 512x512 float vs Eigen BDCSVD" },
  { "svd_kovo", "svd_eigen_jacobi", "SVD 512x512 float vs Eigen JacobiSVD" },
  { "svd_kovo", "svd_lapack", "SVD 512x512 float vs LAPACK sgesvd" },
  { "solve_kovo/1", "solve_eigen/1", "solve 512x512, 1 column vs Eigen PartialPivLU" },
  { "solve_kovo/1", "solve_lapack/1", "solve 512x512, 1 column vs LAPACK dgesv" },
  { "solve_kovo/512", "solve_eigen/512", "solve 512x512, 512 columns vs Eigen PartialPivLU" },
  { "solve_kovo/512", "solve_lapack/512", "solve 512x512, 512 columns vs LAPACK dgesv" },
  { "product_kovo", "product_eigen_double", "product 512x512 float vs Eigen double product" },
  { "eigen_field_kovo", "eigen_field_eigen", "eigen 2048x2048 tensors vs Eigen computeDirect" },
};

} // namespace

BENCHMARK(svd_kovo)->Unit(benchmark::kMillisecond);
BENCHMARK(svd_eigen_bdc)->Unit(benchmark::kMillisecond);
BENCHMARK(svd_eigen_jacobi)->Unit(benchmark::kMillisecond);
BENCHMARK(svd_lapack)->Unit(benchmark::kMillisecond);
BENCHMARK(solve_kovo)->Arg(1)->Arg(512)->Unit(benchmark::kMillisecond);
BENCHMARK(solve_eigen)->Arg(1)->Arg(512)->Unit(benchmark::kMillisecond);
BENCHMARK(solve_lapack)->Arg(1)->Arg(512)->Unit(benchmark::kMillisecond);
BENCHMARK(product_kovo)->Unit(benchmark::kMillisecond);
BENCHMARK(product_eigen_double)->Unit(benchmark::kMillisecond);
BENCHMARK(eigen_field_kovo)->Unit(benchmark::kMillisecond);
BENCHMARK(eigen_field_eigen)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  vamo_bench::ratio_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::printf("\nTime ratios, the peer's time / ours (above 1: ours is faster)\n");
  for (const auto &p : ratio_pairs) {
    const auto a = reporter.ms.find(p[0]), b = reporter.ms.find(p[1]);
    if (a != reporter.ms.end() && b != reporter.ms.end() && a->second > 0)
      std::printf("  %-50s peer/ours %6.2f\n", p[2], b->second / a->second);
  }
  return 0;
}
