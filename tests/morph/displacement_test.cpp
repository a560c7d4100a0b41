// Displacement estimation: the scale counts and sizes, the full-size bound
// of the sweeps at coarse scales, the adaptive time step, translations of
// smooth blobs recovered in 2-D and 3-D, the guide and its mask channel,
// the checks and their messages, and the abort flag.
#include <atomic>
#include <cfloat>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "library/kovo.h"
#include "library/morph/displacement_steps.h"
#include "tests/common/quiet_exceptions.h"
#include "tests/morph/argument_message.h"
#include "tests/pointwise/pointwise_test_util.h"

namespace displacement_test {

namespace kovo = kovo_library::kovo;

namespace {

using kovo_library::Kovo;
using kovo_library::KovoAbortException;
using kovo_library::KovoList;
namespace detail = kovo_library::kovo_detail;
using morph_test::argument_message;
using pointwise_test::instance_part;

TEST(DisplacementScales, AutomaticCount) {
  // ceil(log1.5(m / 8)) changes where m / 8 passes a power of 1.5:
  // 1.5 = 12/8, 2.25 = 18/8, 3.375 = 27/8, 5.0625 = 40.5/8.
  for (unsigned int m = 8; m <= 28; ++m) {
    const unsigned int expected = m <= 8 ? 0 : m <= 12 ? 1 : m <= 18 ? 2 : m <= 27 ? 3 : 4;
    EXPECT_EQ(detail::displacement_scale_count(m), expected) << m;
  }
  EXPECT_EQ(detail::displacement_scale_count(512), 11U);
}

TEST(DisplacementScales, SizesOfA512WideImage) {
  const unsigned int widths[] = { 8, 13, 19, 29, 44, 67, 101, 151, 227, 341, 512 };
  for (unsigned int k = 0; k < 11; ++k) {
    const unsigned int s = 10 - k;
    const detail::displacement_scale scale = detail::displacement_scale_at(512, 512, 1, false, s);
    EXPECT_EQ(scale.width, widths[k]) << "scale " << s;
    EXPECT_EQ(scale.height, widths[k]) << "scale " << s;
    EXPECT_EQ(scale.depth, 1U);
    EXPECT_TRUE(scale.runs);
    EXPECT_FLOAT_EQ(scale.inv, (float)std::pow(1.5, -(double)s));
  }
}

TEST(DisplacementScales, SmallScalesAreSkipped) {
  struct row {
    unsigned int w, h, d;
    bool is_3d;
    unsigned int s;
    unsigned int sw, sh, sd;
    bool runs;
  };
  const row rows[] = {
    { 6, 6, 1, false, 1, 4, 4, 1, false },   // 6 / 1.5 = 4 on both sides
    { 7, 4, 1, false, 0, 7, 4, 1, true },    // one side above 4 is enough
    { 4, 4, 1, false, 0, 4, 4, 1, false },
    { 4, 4, 5, true, 0, 4, 4, 5, true },     // a volume runs on a depth of 5
    { 4, 4, 4, true, 0, 4, 4, 4, false },
    { 4, 4, 7, true, 1, 2, 2, 4, false },
    { 2, 300, 1, false, 10, 1, 5, 1, true }, // trunc(2 / 57.7) = 0 is raised to 1
  };
  for (const row &r : rows) {
    const detail::displacement_scale scale = detail::displacement_scale_at(r.w, r.h, r.d, r.is_3d, r.s);
    SCOPED_TRACE(testing::Message() << r.w << "x" << r.h << "x" << r.d << " scale " << r.s);
    EXPECT_EQ(scale.width, r.sw);
    EXPECT_EQ(scale.height, r.sh);
    EXPECT_EQ(scale.depth, r.sd);
    EXPECT_EQ(scale.runs, r.runs);
  }
}

// A scale of flat images: no data force, so that only the smoothness and
// the bounds move the field.
detail::displacement_images flat_scale(unsigned int w, unsigned int h, unsigned int d) {
  detail::displacement_images res;
  res.source.assign(w, h, d, 1, 0.0f);
  res.instance.assign(w, h, d, 1, 0.0f);
  for (unsigned int k = 0; k < (d > 1 ? 3U : 2U); ++k) Kovo<float>(w, h, d, 1, 0.0f).move_to(res.derivatives);
  return res;
}

TEST(DisplacementSweep, BoundsAreThoseOfTheFullSizeImage) {
  // A 5 x 5 (x 5) coarse scale of a 100 x 100 (x 100) image: the warped
  // position stays inside [0, 100], not inside the scale's own 5 pixels.
  for (const bool is_backward : { false, true }) {
    for (const unsigned int d : { 1U, 5U }) {
      SCOPED_TRACE(testing::Message() << (is_backward ? "backward" : "forward") << ", depth " << d);
      const unsigned int n = d > 1 ? 3 : 2;
      detail::displacement_images images = flat_scale(5, 5, d);
      Kovo<float> U(5, 5, d, n);
      const float sign = is_backward ? -1.0f : 1.0f;
      for (unsigned int z = 0; z < d; ++z)
        for (unsigned int y = 0; y < 5; ++y)
          for (unsigned int x = 0; x < 5; ++x) {
            U(x, y, z, 0) = sign * 97;   // inside the bound except at x = 4
            U(x, y, z, 1) = -sign * 50;  // beyond the bound on the other side everywhere but y = 0
            if (n == 3) U(x, y, z, 2) = sign * 97;
          }
      const detail::displacement_settings settings = { 0, 2, 0.05f, is_backward, 100, 100, 100 };
      detail::displacement_sweep(U, images, settings);
      for (unsigned int z = 0; z < d; ++z)
        for (unsigned int y = 0; y < 5; ++y)
          for (unsigned int x = 0; x < 5; ++x) {
            EXPECT_EQ(U(x, y, z, 0), sign * std::min(97.0f, 100.0f - x)) << x << "," << y << "," << z;
            EXPECT_EQ(U(x, y, z, 1), -sign * (float)y) << x << "," << y << "," << z;
            if (n == 3) {
              EXPECT_EQ(U(x, y, z, 2), sign * std::min(97.0f, 100.0f - z)) << x << "," << y << "," << z;
            }
          }
    }
  }
}

// A scale of two unrelated random images, with its derivatives.
detail::displacement_images noisy_scale(unsigned int w, unsigned int h, bool is_backward) {
  detail::displacement_images res;
  res.source.assign(w, h, 1, 1);
  res.instance.assign(w, h, 1, 1);
  std::uint64_t s = 12345;
  for (float &v : res.source) v = (float)(kovo_library::kovo::rand_uint(s) % 1000) / 999;
  for (float &v : res.instance) v = (float)(kovo_library::kovo::rand_uint(s) % 1000) / 999;
  res.derivatives = (is_backward ? res.source : res.instance).get_gradient("xy", 0);
  return res;
}

TEST(DisplacementIterations, TimeStepHalvesWhenTheEnergyRises) {
  for (const bool is_backward : { false, true }) {
    SCOPED_TRACE(is_backward ? "backward" : "forward");
    detail::displacement_images images = noisy_scale(24, 20, is_backward);
    Kovo<float> U(24, 20, 1, 2, 0.0f);
    std::vector<std::pair<float, float>> trace;
    // Total-variation smoothing of unrelated noise raises the energy now
    // and then.
    const detail::displacement_settings settings = { -0.1f, 0, 1, is_backward, 24, 20, 1 };
    // A threshold of 0 stops only on a NaN ratio or at the maximum.
    EXPECT_EQ(detail::displacement_iterate(U, images, settings, 40, 0, &trace), 40U);
    ASSERT_EQ(trace.size(), 40U);
    EXPECT_EQ(trace[0].second, 2.0f);
    unsigned int rises = 0;
    for (std::size_t k = 1; k < trace.size(); ++k) {
      const bool rose = trace[k - 1].first > (k >= 2 ? trace[k - 2].first : FLT_MAX);
      rises += rose;
      EXPECT_EQ(trace[k].second, rose ? trace[k - 1].second / 2 : trace[k - 1].second) << "sweep " << k;
    }
    ASSERT_GT(rises, 0U) << "the fixture must raise the energy at least once";
  }
}

TEST(DisplacementIterations, IdenticalImagesStopAfterTheSecondSweep) {
  detail::displacement_images images = noisy_scale(16, 16, true);
  images.instance = images.source;
  Kovo<float> U(16, 16, 1, 2, 0.0f);
  std::vector<std::pair<float, float>> trace;
  const detail::displacement_settings settings = { 0.1f, 0, 1, true, 16, 16, 1 };
  EXPECT_EQ(detail::displacement_iterate(U, images, settings, 100, 1e-5f, &trace), 2U);
  ASSERT_EQ(trace.size(), 2U);
  EXPECT_EQ(trace[0].first, 0.0f);
  EXPECT_EQ(trace[1].first, 0.0f);
  for (const float v : U) EXPECT_EQ(v, 0.0f);
  // No sweep at all with a maximum of 0.
  EXPECT_EQ(detail::displacement_iterate(U, images, settings, 0, 1e-5f, &trace), 0U);
  EXPECT_EQ(trace.size(), 2U);
}

// A Gaussian blob of deviation sigma centred at (cx, cy, cz).
Kovo<float> blob(unsigned int w, unsigned int h, unsigned int d, float cx, float cy, float cz, float sigma) {
  Kovo<float> res(w, h, d, 1);
  for (unsigned int z = 0; z < d; ++z)
    for (unsigned int y = 0; y < h; ++y)
      for (unsigned int x = 0; x < w; ++x) {
        const float r2 = (x - cx) * (x - cx) + (y - cy) * (y - cy) + (z - cz) * (z - cz);
        res(x, y, z) = std::exp(-r2 / (2 * sigma * sigma));
      }
  return res;
}

TEST(Displacement, RecoversTheTranslationOfABlob) {
  // The source is the instance's blob moved by (3, -2): in both directions
  // the field at the blob is the instance's centre minus the source's.
  const Kovo<float> instance = blob(64, 64, 1, 32, 32, 0, 8), source = blob(64, 64, 1, 35, 30, 0, 8);
  for (const bool is_backward : { false, true }) {
    SCOPED_TRACE(is_backward ? "backward" : "forward");
    const Kovo<float> U = instance.displacement(source, 0.01f, 8, 0, 10000, is_backward, Kovo<float>());
    ASSERT_EQ(U.width, 64U);
    ASSERT_EQ(U.height, 64U);
    ASSERT_EQ(U.spectrum, 2U);
    for (const unsigned int x : { 28U, 32U, 36U })
      for (const unsigned int y : { 28U, 32U, 36U }) {
        EXPECT_NEAR(U(x, y, 0, 0), -3, 0.5) << x << "," << y;
        EXPECT_NEAR(U(x, y, 0, 1), 2, 0.5) << x << "," << y;
      }
  }
}

TEST(Displacement, RecoversTheTranslationOfABlobInAVolume) {
  const Kovo<float> instance = blob(24, 24, 24, 12, 12, 12, 4), source = blob(24, 24, 24, 14, 11, 12, 4);
  const Kovo<float> U = instance.displacement(source, 0.01f, 8, 0, 10000, true, Kovo<float>());
  ASSERT_EQ(U.depth, 24U);
  ASSERT_EQ(U.spectrum, 3U);
  for (const unsigned int p : { 11U, 12U, 13U }) {
    EXPECT_NEAR(U(p, p, p, 0), -2, 0.5) << p;
    EXPECT_NEAR(U(p, p, p, 1), 1, 0.5) << p;
    EXPECT_NEAR(U(p, p, p, 2), 0, 0.5) << p;
  }
}

TEST(Displacement, GuideInitialisesAndItsMaskPins) {
  const Kovo<float> instance = blob(20, 12, 1, 10, 6, 0, 3), source = blob(20, 12, 1, 11, 6, 0, 3);
  Kovo<float> guide(20, 12, 1, 3, 0.0f);
  for (unsigned int y = 0; y < 12; ++y)
    for (unsigned int x = 0; x < 20; ++x) {
      guide(x, y, 0, 0) = 0.25f * x - 2;
      guide(x, y, 0, 1) = 0.5f * y - 3;
      guide(x, y, 0, 2) = (x + y) % 3 == 0 ? 1.0f : 0.0f;
    }
  // Without sweeps, a guide of n channels is the field (one scale: 12 < 13).
  const Kovo<float> initial =
    instance.displacement(source, 0.1f, 5, 0, 0, true, guide.get_shared_channels(0, 1));
  ASSERT_EQ(initial.spectrum, 2U);
  for (unsigned int k = 0; k < initial.size(); ++k) EXPECT_FLOAT_EQ(initial[k], guide[k]) << k;
  // With the mask channel, the marked pixels keep the guide's vectors at
  // full size and the others move.
  const Kovo<float> pinned = instance.displacement(source, 0.1f, 5, 0, 100, true, guide);
  ASSERT_EQ(pinned.spectrum, 2U);
  unsigned int moved = 0;
  for (unsigned int y = 0; y < 12; ++y)
    for (unsigned int x = 0; x < 20; ++x)
      for (unsigned int c = 0; c < 2; ++c) {
        if (guide(x, y, 0, 2) != 0) EXPECT_EQ(pinned(x, y, 0, c), guide(x, y, 0, c)) << x << "," << y;
        else moved += pinned(x, y, 0, c) != guide(x, y, 0, c);
      }
  EXPECT_GT(moved, 80U);
}

TEST(Displacement, DegenerateInputs) {
  const Kovo<float> img = blob(12, 10, 1, 5, 5, 0, 2);
  // An empty instance, and a source without buffer (a copy of the instance).
  EXPECT_TRUE(Kovo<float>().displacement(img, 0.1f, 5, 0, 10, true, Kovo<float>()).is_empty());
  const Kovo<float> copy = img.displacement(Kovo<float>(), 0.1f, 5, 0, 10, true, Kovo<float>());
  ASSERT_EQ(copy.spectrum, 1U);
  for (unsigned int k = 0; k < img.size(); ++k) EXPECT_EQ(copy[k], img[k]);
  // No scale large enough: 8 x 8 with automatic scales, 4 x 4 with any count.
  const Kovo<float> small = blob(8, 8, 1, 4, 4, 0, 2), tiny = blob(4, 4, 1, 2, 2, 0, 1);
  EXPECT_TRUE(small.displacement(small, 0.1f, 5, 0, 10, true, Kovo<float>()).is_empty());
  EXPECT_TRUE(tiny.displacement(tiny, 0.1f, 5, 3, 10, true, Kovo<float>()).is_empty());
  // The field has n channels whatever the image's channel count.
  const Kovo<float> rgb = img.get_resize(-100, -100, -100, 3, 0, kovo::boundary::neumann, 0, 0, 0, 0);
  const Kovo<float> field = rgb.displacement(rgb, 0.1f, 5, 0, 10, false, Kovo<float>());
  EXPECT_EQ(field.width, 12U);
  EXPECT_EQ(field.height, 10U);
  EXPECT_EQ(field.spectrum, 2U);
  for (const float v : field) EXPECT_EQ(v, 0.0f);
  // The double instance computes the same field.
  const Kovo<double> wide(img);
  const Kovo<float> from_double = wide.displacement(Kovo<double>(blob(12, 10, 1, 6, 5, 0, 2)), 0.1f, 5, 0, 50, true,
                                                    Kovo<float>());
  const Kovo<float> from_float = img.displacement(blob(12, 10, 1, 6, 5, 0, 2), 0.1f, 5, 0, 50, true, Kovo<float>());
  ASSERT_EQ(from_double.size(), from_float.size());
  for (unsigned int k = 0; k < from_float.size(); ++k) EXPECT_NEAR(from_double[k], from_float[k], 1e-4) << k;
}

TEST(Displacement, ChecksInOrder) {
  const Kovo<float> img(10, 10, 1, 1, 0.0f), rgb(10, 10, 1, 3, 0.0f), narrow(9, 10, 1, 1, 0.0f),
    guide1(10, 10, 1, 1, 0.0f), volume(10, 10, 2, 1, 0.0f), guide2(10, 10, 2, 2, 0.0f);
  char source_part[128], guide_part[128], volume_guide_part[128];
  std::snprintf(source_part, sizeof(source_part), "(%u,%u,%u,%u,%p)", 10U, 10U, 1U, 3U, (const void *)rgb.data);
  std::snprintf(guide_part, sizeof(guide_part), "(%u,%u,%u,%u,%p)", 10U, 10U, 1U, 1U, (const void *)guide1.data);
  std::snprintf(volume_guide_part, sizeof(volume_guide_part), "(%u,%u,%u,%u,%p)", 10U, 10U, 2U, 2U,
                (const void *)guide2.data);
  const std::string prefix = instance_part(img) + "displacement(): ";
  EXPECT_EQ(argument_message([&] { img.displacement(rgb, 0.1f, -1, 0, 5, true, guide1); }),
            prefix + "Instance and source image " + source_part + " have different dimensions.");
  EXPECT_NE(argument_message([&] { img.displacement(narrow, 0.1f, 5, 0, 5, true, Kovo<float>()); }).find("different"),
            std::string::npos);
  EXPECT_EQ(argument_message([&] { img.displacement(img, 0.1f, -1, 0, 5, true, guide1); }),
            prefix + "Invalid specified precision -1 (should be >=0)");
  EXPECT_EQ(argument_message([&] { img.displacement(img, 0.1f, NAN, 0, 5, true, Kovo<float>()); }),
            prefix + "Invalid specified precision nan (should be >=0)");
  EXPECT_EQ(argument_message([&] { img.displacement(img, 0.1f, 5, 0, 5, true, guide1); }),
            prefix + "Specified guide " + guide_part + " has invalid dimensions.");
  // A volume needs a guide of three channels.
  EXPECT_EQ(argument_message([&] { volume.displacement(volume, 0.1f, 5, 0, 5, true, guide2); }),
            instance_part(volume) + "displacement(): Specified guide " + volume_guide_part +
              " has invalid dimensions.");
}

TEST(Displacement, AbortBeforeASweep) {
  const Kovo<float> instance = blob(20, 20, 1, 10, 10, 0, 3), source = blob(20, 20, 1, 11, 10, 0, 3);
  std::atomic<bool> flag(true);
  kovo_library::kovo::abort_flag_scope scope(&flag);
  EXPECT_THROW(instance.displacement(source, 0.1f, 5, 0, 10, true, Kovo<float>()), KovoAbortException);
  // Without sweeps the flag is never tested.
  EXPECT_EQ(instance.displacement(source, 0.1f, 5, 0, 0, true, Kovo<float>()).spectrum, 2U);
}

} // namespace

} // namespace displacement_test
