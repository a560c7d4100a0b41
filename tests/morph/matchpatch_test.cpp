// Patch matching: the exact random initialisation and the generator state
// it leaves, the guide's targets truncated and clamped at the borders,
// scores that never rise and equal the recomputed distances, locked
// pixels, the minimum-distance exclusion, the volumetric variant, the
// public entry's channels, the checks in order and the abort flag.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "library/kovo.h"
#include "tests/common/quiet_exceptions.h"
#include "tests/morph/argument_message.h"
#include "tests/pointwise/pointwise_test_util.h"

namespace matchpatch_test {

namespace {

using kovo_library::Kovo;
using kovo_library::KovoAbortException;
namespace kovo = kovo_library::kovo;
using morph_test::argument_message;
using pointwise_test::instance_part;

Kovo<float> random_image(unsigned int w, unsigned int h, unsigned int d, unsigned int s, std::uint64_t seed) {
  Kovo<float> img(w, h, d, s);
  for (float &v : img) {
    seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
    v = (float)((seed >> 40) % 256);
  }
  return img;
}

// The offset of position x in its patch: the patch starts at
// clamp(x - p/2, 0, L - p).
int offset_in_patch(int x, int p, int L) { return x - std::min(std::max(x - p / 2, 0), L - p); }

// The sum of squared differences between the patch of pixel (x, y, z) and
// the patch that target (tx, ty, tz) stands for, in double precision.
double ssd(const Kovo<float> &I, const Kovo<float> &P, int x, int y, int z, int tx, int ty, int tz, int pw, int ph,
           int pd) {
  const int cx = offset_in_patch(x, pw, (int)I.width), cy = offset_in_patch(y, ph, (int)I.height),
            cz = offset_in_patch(z, pd, (int)I.depth);
  double sum = 0;
  for (unsigned int c = 0; c < I.spectrum; ++c)
    for (int k = 0; k < pd; ++k)
      for (int j = 0; j < ph; ++j)
        for (int i = 0; i < pw; ++i) {
          const double d = (double)I(x - cx + i, y - cy + j, z - cz + k, c) - P(tx - cx + i, ty - cy + j, tz - cz + k, c);
          sum += d * d;
        }
  return sum;
}

// The map and its scores.
struct match {
  Kovo<int> map;
  Kovo<float> score;
};

match run(const Kovo<float> &I, const Kovo<float> &P, unsigned int pw, unsigned int ph, unsigned int pd,
          unsigned int iterations, float penalization = 0, const Kovo<float> &guide = Kovo<float>(),
          unsigned int randoms = 5) {
  match res;
  res.map = I.matchpatch(P, pw, ph, pd, iterations, randoms, penalization, guide, true, res.score);
  return res;
}

// Every score equals the distance of its target, recomputed.
void expect_scores_of_targets(const Kovo<float> &I, const Kovo<float> &P, const match &m, int pw, int ph, int pd) {
  for (unsigned int z = 0; z < I.depth; ++z)
    for (unsigned int y = 0; y < I.height; ++y)
      for (unsigned int x = 0; x < I.width; ++x) {
        const int tz = m.map.spectrum > 2 ? m.map(x, y, z, 2) : 0;
        const double expected = ssd(I, P, x, y, z, m.map(x, y, z, 0), m.map(x, y, z, 1), tz, pw, ph, pd);
        EXPECT_NEAR(m.score(x, y, z), expected, 1e-5 * expected + 1e-3) << x << "," << y << "," << z;
      }
}

TEST(MatchPatch, RandomInitialisationDrawsXThenYFromOneGeneratorStep) {
  const Kovo<float> I = random_image(9, 7, 1, 2, 1), P = random_image(13, 11, 1, 2, 2);
  const int pw = 3, ph = 5;
  kovo::srand(77);
  const match m = run(I, P, pw, ph, 1, 0);
  // One locked step of the generator, then one step per draw.
  std::uint64_t state = 77ULL * 1103515245ULL + 12345ULL;
  auto draw = [&state](int lo, int hi) {
    state = state * 1103515245ULL + 12345ULL;
    const double r = (double)(unsigned int)state * 2.3283064370807974e-10;
    return (int)std::floor(lo + 0.5 + r * (hi - lo));
  };
  ASSERT_EQ(m.map.spectrum, 2U);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 9; ++x) {
      const int cx = offset_in_patch(x, pw, 9), cy = offset_in_patch(y, ph, 7);
      const int tx = draw(cx, cx + 13 - pw), ty = draw(cy, cy + 11 - ph);
      EXPECT_EQ(m.map(x, y, 0, 0), tx) << x << "," << y;
      EXPECT_EQ(m.map(x, y, 0, 1), ty) << x << "," << y;
    }
  EXPECT_EQ(kovo::rng(), state);
  expect_scores_of_targets(I, P, m, pw, ph, 1);
}

TEST(MatchPatch, GuideTargetsAreTruncatedAndClampedToEachPixelsInterval) {
  // 5 x 5 patches on a 12 x 9 instance and a 20 x 15 patch image: the
  // offset is 0 at x = 0, 4 at x = 11 and 2 inside; valid x targets run
  // from the offset to the offset plus 15, y targets to the offset plus 10.
  const Kovo<float> I = random_image(12, 9, 1, 1, 3), P = random_image(20, 15, 1, 1, 4);
  struct row {
    unsigned int x, y;
    float gx, gy;
    int tx, ty;
  };
  const row rows[] = {
    { 0, 0, -3.7f, -0.5f, 0, 0 },  { 11, 8, -3.7f, 2.9f, 4, 4 },   { 5, 4, -3.7f, 1.99f, 2, 2 },
    { 5, 4, 7.9f, 9.9f, 7, 9 },    { 5, 4, 1e9f, -1e9f, 17, 2 },   { 0, 0, 16.5f, 10.5f, 15, 10 },
    { 11, 8, 19.9f, 14.9f, 19, 14 }, { 1, 1, 0.99f, 2.0f, 1, 2 },   { 11, 0, 3.999f, 4.5f, 4, 4 },
  };
  Kovo<float> guide(12, 9, 1, 2, 0.0f);
  for (const row &r : rows) {
    guide(r.x, r.y, 0, 0) = r.gx;
    guide(r.x, r.y, 0, 1) = r.gy;
    const match m = run(I, P, 5, 5, 1, 0, 0, guide);
    SCOPED_TRACE(testing::Message() << "pixel " << r.x << "," << r.y << " guide " << r.gx << "," << r.gy);
    EXPECT_EQ(m.map(r.x, r.y, 0, 0), r.tx);
    EXPECT_EQ(m.map(r.x, r.y, 0, 1), r.ty);
    EXPECT_NEAR(m.score(r.x, r.y), ssd(I, P, r.x, r.y, 0, r.tx, r.ty, 0, 5, 5, 1), 1e-2);
  }
}

TEST(MatchPatch, ScoresNeverRiseOverIterations) {
  const Kovo<float> I = random_image(24, 20, 1, 3, 5), P = random_image(30, 26, 1, 3, 6);
  std::vector<match> runs;
  for (unsigned int k = 0; k <= 6; ++k) {
    kovo::srand(4242);  // so that k + 1 iterations extend the run of k
    runs.push_back(run(I, P, 5, 3, 1, k));
  }
  double total_first = 0, total_last = 0;
  for (unsigned int k = 1; k < runs.size(); ++k)
    for (unsigned int i = 0; i < runs[k].score.size(); ++i)
      EXPECT_LE(runs[k].score[i], runs[k - 1].score[i]) << "iteration " << k << ", pixel " << i;
  for (unsigned int i = 0; i < runs[0].score.size(); ++i) {
    total_first += runs[0].score[i];
    total_last += runs.back().score[i];
  }
  EXPECT_LT(total_last, 0.8 * total_first);
  expect_scores_of_targets(I, P, runs.back(), 5, 3, 1);
}

TEST(MatchPatch, FindsAShiftedCopy) {
  // The instance is the patch image moved by (3, 2): every pixel whose
  // patch has its match inside the patch image can reach a distance of 0.
  const Kovo<float> big = random_image(40, 36, 1, 2, 7);
  const Kovo<float> I = big.get_crop(0, 0, 0, 0, 31, 29, 0, 1), P = big.get_crop(3, 2, 0, 0, 39, 35, 0, 1);
  kovo::srand(99);
  const match m = run(I, P, 5, 5, 1, 6);
  unsigned int exact = 0, total = 0;
  for (int y = 4; y < 30; ++y)
    for (int x = 5; x < 32; ++x) {
      ++total;
      exact += m.map(x, y, 0, 0) == x - 3 && m.map(x, y, 0, 1) == y - 2 && m.score(x, y) == 0;
    }
  EXPECT_GT(exact, total * 9 / 10);
}

TEST(MatchPatch, LockedPixelsKeepTheirTargets) {
  const Kovo<float> I = random_image(16, 12, 1, 1, 8), P = random_image(16, 12, 1, 1, 9);
  Kovo<float> guide(16, 12, 1, 3, 0.0f);
  for (unsigned int y = 0; y < 12; ++y)
    for (unsigned int x = 0; x < 16; ++x) {
      guide(x, y, 0, 0) = (float)((x * 7) % 16);
      guide(x, y, 0, 1) = (float)((y * 5) % 12);
      guide(x, y, 0, 2) = (x + 2 * y) % 4 == 0 ? 1.0f : (x + y) % 5 == 0 ? NAN : 0.0f;
    }
  const match start = run(I, P, 3, 3, 1, 0, 0, guide), end = run(I, P, 3, 3, 1, 8, 0, guide);
  unsigned int changed = 0;
  for (unsigned int y = 0; y < 12; ++y)
    for (unsigned int x = 0; x < 16; ++x) {
      const bool locked = guide(x, y, 0, 2) == 1;
      const bool same = end.map(x, y, 0, 0) == start.map(x, y, 0, 0) && end.map(x, y, 0, 1) == start.map(x, y, 0, 1);
      if (locked) {
        EXPECT_TRUE(same) << x << "," << y;
        EXPECT_EQ(end.score(x, y), start.score(x, y)) << x << "," << y;
      } else
        changed += !same;  // a NaN lock does not lock
    }
  EXPECT_GT(changed, 60U);
}

TEST(MatchPatch, NegativePenalizationKeepsChosenTargetsAway) {
  // Matching an image against itself: without the exclusion every pixel
  // soon finds itself; with -10 no target taken during the passes has its
  // patch corner closer than 10 pixels to the pixel's own.
  const Kovo<float> I = random_image(32, 28, 1, 1, 10);
  kovo::srand(5);
  const match initial = run(I, I, 3, 3, 1, 0, -10);
  kovo::srand(5);
  const match free_run = run(I, I, 3, 3, 1, 5, 0);
  kovo::srand(5);
  const match excluded = run(I, I, 3, 3, 1, 5, -10);
  unsigned int moved = 0, itself = 0;
  for (int y = 0; y < 28; ++y)
    for (int x = 0; x < 32; ++x) {
      itself += free_run.map(x, y, 0, 0) == x && free_run.map(x, y, 0, 1) == y;
      const int tx = excluded.map(x, y, 0, 0), ty = excluded.map(x, y, 0, 1);
      if (tx == initial.map(x, y, 0, 0) && ty == initial.map(x, y, 0, 1)) continue;
      ++moved;
      // Both corners are offset by the same amount from their positions.
      EXPECT_GE(std::hypot((double)(tx - x), (double)(ty - y)), 10.0) << x << "," << y;
    }
  EXPECT_GT(itself, 28U * 32U / 2);
  EXPECT_GT(moved, 100U);
}

TEST(MatchPatch, PenalizationIsDeterministicAndScoresTheTargetsItKeeps) {
  const Kovo<float> I = random_image(20, 16, 1, 2, 11), P = random_image(22, 18, 1, 2, 12);
  for (const float penalization : { 0.5f, -3.0f }) {
    SCOPED_TRACE(penalization);
    kovo::srand(31);
    const match a = run(I, P, 3, 3, 1, 4, penalization);
    kovo::srand(31);
    const match b = run(I, P, 3, 3, 1, 4, penalization);
    for (unsigned int i = 0; i < a.map.size(); ++i) ASSERT_EQ(a.map[i], b.map[i]) << i;
    for (unsigned int i = 0; i < a.score.size(); ++i) ASSERT_EQ(a.score[i], b.score[i]) << i;
    // A penalised score is never below the plain distance of its target.
    for (unsigned int y = 0; y < 16; ++y)
      for (unsigned int x = 0; x < 20; ++x)
        EXPECT_GE(a.score(x, y) * (1 + 1e-5), ssd(I, P, x, y, 0, a.map(x, y, 0, 0), a.map(x, y, 0, 1), 0, 3, 3, 1));
  }
}

TEST(MatchPatch, VolumetricVariant) {
  const Kovo<float> big = random_image(12, 11, 12, 1, 13);
  const Kovo<float> I = big.get_crop(0, 0, 0, 0, 9, 8, 9, 0), P = big.get_crop(1, 2, 1, 0, 11, 10, 11, 0);
  kovo::srand(3);
  const match m = run(I, P, 3, 3, 3, 8);
  ASSERT_EQ(m.map.spectrum, 3U);
  ASSERT_EQ(m.map.depth, 10U);
  expect_scores_of_targets(I, P, m, 3, 3, 3);
  unsigned int exact = 0, total = 0;
  for (int z = 2; z < 10; ++z)
    for (int y = 3; y < 9; ++y)
      for (int x = 2; x < 10; ++x) {
        ++total;
        exact += m.map(x, y, z, 0) == x - 1 && m.map(x, y, z, 1) == y - 2 && m.map(x, y, z, 2) == z - 1;
      }
  EXPECT_GT(exact, total * 8 / 10);
  // A volume against a flat patch image: two channels, scores of the flat
  // patches at z = 0.
  const Kovo<float> flat = big.get_crop(0, 0, 0, 0, 11, 10, 0, 0);
  const match mixed = run(I, flat, 3, 3, 1, 3);
  ASSERT_EQ(mixed.map.spectrum, 2U);
  expect_scores_of_targets(I, flat, mixed, 3, 3, 1);
}

TEST(MatchPatch, PublicEntryChannels) {
  const Kovo<float> I = random_image(10, 8, 1, 3, 14), P = random_image(12, 9, 1, 3, 15),
                    V = random_image(10, 8, 5, 3, 16);
  struct row {
    const Kovo<float> *patch_image;
    bool score;
    unsigned int channels;
  };
  const row rows[] = { { &P, false, 2 }, { &P, true, 3 }, { &V, false, 3 }, { &V, true, 4 } };
  for (const row &r : rows) {
    SCOPED_TRACE(testing::Message() << r.channels << " channels");
    kovo::srand(8);
    const Kovo<float> res = I.matchpatch(*r.patch_image, 3, 3, 1, 2, 3, 0, r.score, nullptr);
    kovo::srand(8);
    match core;
    core.map = I.matchpatch(*r.patch_image, 3, 3, 1, 2, 3, 0, Kovo<float>(), true, core.score);
    ASSERT_EQ(res.spectrum, r.channels);
    ASSERT_EQ(res.width, 10U);
    ASSERT_EQ(res.height, 8U);
    for (unsigned int i = 0; i < core.map.size(); ++i) EXPECT_EQ(res[i], (float)core.map[i]) << i;
    if (r.score) {
      for (unsigned int i = 0; i < core.score.size(); ++i) EXPECT_EQ(res[core.map.size() + i], core.score[i]) << i;
    }
  }
  // An empty guide and no guide are the same; an empty instance gives an
  // empty result.
  const Kovo<float> empty;
  kovo::srand(8);
  const Kovo<float> a = I.matchpatch(P, 3, 3, 1, 2, 3, 0, true, &empty);
  kovo::srand(8);
  const Kovo<float> b = I.matchpatch(P, 3, 3, 1, 2, 3, 0, true, nullptr);
  for (unsigned int i = 0; i < a.size(); ++i) EXPECT_EQ(a[i], b[i]) << i;
  EXPECT_TRUE(empty.matchpatch(P, 3, 3, 1, 2, 3, 0, true, nullptr).is_empty());
  // The double instance gives the same map.
  kovo::srand(8);
  const Kovo<double> d = Kovo<double>(I).matchpatch(Kovo<double>(P), 3, 3, 1, 2, 3, 0, false, nullptr);
  kovo::srand(8);
  const Kovo<float> f = I.matchpatch(P, 3, 3, 1, 2, 3, 0, false, nullptr);
  ASSERT_EQ(d.size(), f.size());
  for (unsigned int i = 0; i < f.size(); ++i) EXPECT_EQ(d[i], f[i]) << i;
}

std::string sizes(const Kovo<float> &img) {
  char buf[128];
  std::snprintf(buf, sizeof(buf), "(%u,%u,%u,%u,%p)", img.width, img.height, img.depth, img.spectrum,
                (const void *)img.data);
  return buf;
}

TEST(MatchPatch, ChecksInOrder) {
  const Kovo<float> I(2, 5, 1, 1, 0.0f), wide(8, 8, 1, 1, 0.0f), gray(8, 8, 1, 1, 0.0f), rgb(8, 8, 1, 3, 0.0f),
    small(2, 9, 1, 1, 0.0f), guide(8, 8, 1, 1, 0.0f), volume_guide(8, 8, 1, 2, 0.0f), deep(8, 8, 3, 1, 0.0f);
  Kovo<float> score;
  const std::string prefix = instance_part(I) + "matchpatch(): ", wide_prefix = instance_part(wide) + "matchpatch(): ";
  EXPECT_EQ(argument_message([&] { I.matchpatch(rgb, 3, 3, 1, 1, 1, 0, Kovo<float>(), false, score); }),
            prefix + "Instance image and specified patch image " + sizes(rgb) + " have different spectrums.");
  EXPECT_EQ(argument_message([&] { I.matchpatch(gray, 3, 3, 1, 1, 1, 0, Kovo<float>(), false, score); }),
            prefix + "Specified patch size 3x3x1 is bigger than the dimensions of the instance image.");
  EXPECT_EQ(argument_message([&] { wide.matchpatch(small, 3, 3, 1, 1, 1, 0, Kovo<float>(), false, score); }),
            wide_prefix + "Specified patch size 3x3x1 is bigger than the dimensions of the patch image image " +
              sizes(small) + ".");
  EXPECT_EQ(argument_message([&] { wide.matchpatch(gray, 3, 3, 2, 1, 1, 0, Kovo<float>(), false, score); }),
            wide_prefix + "Specified patch size 3x3x2 is bigger than the dimensions of the instance image.");
  EXPECT_EQ(argument_message([&] { wide.matchpatch(gray, 3, 3, 1, 1, 1, 0, guide, false, score); }),
            wide_prefix + "Specified guide " + sizes(guide) +
              " has invalid dimensions considering instance and patch image " + sizes(gray) + ".");
  // A volumetric patch image asks for a z channel in the guide.
  EXPECT_EQ(argument_message([&] { wide.matchpatch(deep, 3, 3, 1, 1, 1, 0, volume_guide, false, score); }),
            wide_prefix + "Specified guide " + sizes(volume_guide) +
              " has invalid dimensions considering instance and patch image " + sizes(deep) + ".");
  EXPECT_TRUE(score.is_empty());
  // An empty instance returns an empty map and leaves the score alone.
  Kovo<float> kept(1, 1, 1, 1, 7.0f);
  EXPECT_TRUE(Kovo<float>().matchpatch(rgb, 3, 3, 1, 1, 1, 0, Kovo<float>(), true, kept).is_empty());
  EXPECT_EQ(kept.size(), 1U);
  EXPECT_EQ(kept[0], 7.0f);
}

TEST(MatchPatch, AbortBeforeAPassLeavesTheScoreAlone) {
  const Kovo<float> I = random_image(12, 10, 1, 1, 17), P = random_image(12, 10, 1, 1, 18);
  std::atomic<bool> flag(true);
  kovo::abort_flag_scope scope(&flag);
  Kovo<float> kept(1, 1, 1, 1, 7.0f);
  EXPECT_THROW(I.matchpatch(P, 3, 3, 1, 1, 5, 0, Kovo<float>(), true, kept), KovoAbortException);
  EXPECT_EQ(kept.size(), 1U);
  EXPECT_EQ(kept[0], 7.0f);
  EXPECT_THROW(I.matchpatch(P, 3, 3, 1, 1, 5, 0, true, nullptr), KovoAbortException);
  // The initial matching, as long as a pass, polls too: without passes the
  // flag still stops it, the score untouched.
  EXPECT_THROW(I.matchpatch(P, 3, 3, 1, 0, 5, 0, Kovo<float>(), true, kept), KovoAbortException);
  EXPECT_EQ(kept.size(), 1U);
  EXPECT_EQ(kept[0], 7.0f);
  flag = false;
  EXPECT_EQ(I.matchpatch(P, 3, 3, 1, 0, 5, 0, Kovo<float>(), true, kept).spectrum, 2U);
  EXPECT_EQ(kept.width, 12U);
}

} // namespace

} // namespace matchpatch_test
