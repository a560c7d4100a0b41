// Projection of vectors on a dictionary: the orthogonal projection, the
// matching pursuits with and without refits, atom norms, the residual bound
// and the size errors.
#include <cmath>

#include "linalg_test_util.h"

namespace project_test {

using namespace linalg_test;
using kovo_library::KovoArgumentException;
using kovo_library::KovoInstanceException;

namespace {

typedef Kovo<double> M;

TEST(ProjectMatrix, IdentityDictionaryReproducesTheColumns) {
  const M X = matrix<double>({ { 1, -4 }, { 3, 0.5 }, { -2, 2 } });
  const M D = matrix<double>({ { 1, 0, 0 }, { 0, 1, 0 }, { 0, 0, 1 } });
  for (const unsigned int method : { 0U, 1U, 2U, 3U, 5U }) {
    SCOPED_TRACE(method);
    EXPECT_TRUE(near(X.get_project_matrix(D, method, 0, 0), 2, 3, { 1, -4, 3, 0.5, -2, 2 }, 1e-15));
  }
}

TEST(ProjectMatrix, WeightsReferToTheDictionarysOwnAtoms) {
  const M X = column<double>({ 2, 4 });
  const M D2 = matrix<double>({ { 2, 0 }, { 0, 2 } });
  EXPECT_TRUE(near(X.get_project_matrix(D2, 1, 0, 0), 1, 2, { 1, 2 }, 1e-15));
  // A zero atom gets the norm 1e-8 and weight 0.
  const M with_zero = matrix<double>({ { 1, 0, 0 }, { 0, 0, 1 } });
  EXPECT_TRUE(near(X.get_project_matrix(with_zero, 1, 0, 0), 1, 3, { 2, 0, 4 }, 1e-15));
}

TEST(ProjectMatrix, ResidualBoundKeepsSmallColumnsAtZero) {
  const M X = matrix<double>({ { 0.1, 3 }, { 0.1, 0 } });
  const M D = matrix<double>({ { 1, 0 }, { 0, 1 } });
  // ||(0.1, 0.1)|| / 2 is about 0.07, ||(3, 0)|| / 2 = 1.5.
  EXPECT_TRUE(near(X.get_project_matrix(D, 1, 0, 0.1), 2, 2, { 0, 3, 0, 0 }, 1e-15));
}

TEST(ProjectMatrix, OrthogonalMatchingPursuitRefitsTheSelectedAtoms) {
  // An orthonormal dictionary of three atoms in three dimensions.
  const double s = std::sqrt(0.5);
  const M D = matrix<double>({ { s, s, 0 }, { s, -s, 0 }, { 0, 0, 1 } });
  const M x = column<double>({ 3, 1, 0.5 });
  // Inner products: atom 0: 4s, atom 1: 2s, atom 2: 0.5.
  const M W = x.get_project_matrix(D, 3, 2, 0);
  EXPECT_TRUE(near(W, 1, 3, { 4 * s, 2 * s, 0 }, 1e-14));
  // Plain matching pursuit with the same limit.
  EXPECT_TRUE(near(x.get_project_matrix(D, 1, 2, 0), 1, 3, { 4 * s, 2 * s, 0 }, 1e-14));
  // A non-orthogonal dictionary: pursuit then refit gives the exact fit on
  // the two selected atoms.
  const M D2 = matrix<double>({ { 1, 1, 0 }, { 0, 1, 0 }, { 0, 0, 1 } });
  const M y = column<double>({ 1, 2, 0 });
  const M fitted = y.get_project_matrix(D2, 2, 2, 0);
  EXPECT_TRUE(near(reference_product(D2, fitted), 1, 3, { 1, 2, 0 }, 1e-12));
  EXPECT_EQ(fitted[2], 0);
}

TEST(ProjectMatrix, OrthogonalProjectionSolvesAgainstTheDictionary) {
  const M D = matrix<double>({ { 2, 1 }, { 1, 3 } });
  const M X = matrix<double>({ { 3, 1 }, { 4, 2 } });
  const M W = X.get_project_matrix(D, 0, 0, 1e-6);
  EXPECT_LT(max_difference(reference_product(D, W), X), 1e-14);
  M in_place(X, false);
  in_place.project_matrix(D);
  EXPECT_LT(max_difference(in_place, W), 0.0 + 1e-300);
}

TEST(ProjectMatrix, Errors) {
  const M two_channels(2, 3, 1, 2, 1.0), D(3, 3, 1, 1, 1.0), X(2, 3, 1, 1, 1.0), taller(3, 4, 1, 1, 1.0);
  EXPECT_EQ(message_of([&] { two_channels.get_project_matrix(D); }),
            instance_part(two_channels) + "project_matrix(): Instance image is not a matrix.");
  EXPECT_THROW(two_channels.get_project_matrix(D), KovoInstanceException);
  EXPECT_EQ(message_of([&] { X.get_project_matrix(taller); }),
            instance_part(X) + "project_matrix(): Specified dictionary (3,4,1,1) has an invalid size.");
  EXPECT_THROW(X.get_project_matrix(taller), KovoArgumentException);
}

} // namespace

} // namespace project_test
