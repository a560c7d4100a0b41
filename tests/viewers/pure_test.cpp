// The parts of the viewers that need no screen: the window title of a list
// of names, shared sub-lists and their bounds, the image viewer's moves of
// its view box, and the empty-list error of the list viewer.
#include "tests/display/x_test_util.h"

#include <string>

#include "library/display/list_viewer_support.h"
#include "library/kovo.h"

namespace pure_test {

using namespace kovo_library;
using kovo_viewer::axis;

namespace {

KovoList<char> names_of(const std::vector<std::string> &texts) {
  KovoList<char> res(texts.size());
  for (unsigned int i = 0; i < texts.size(); ++i) res[i] = kovo::make_text(texts[i].c_str());
  return res;
}

using display_test::message_of;

TEST(ListTitles, JoinsCutsAndCounts) {
  const std::string a62(62, 'a'), b76(76, 'b'), c61(61, 'c');
  struct row {
    std::vector<std::string> names;
    std::string expected;
  } rows[] = {
    { { "a", "b" }, "a, b (#2)" },
    { { "a" }, "a" },
    { {}, "" },
    { { "x", "", "y" }, "x, , y (#3)" },
    // 200 characters: the first 62, "(...)", the last 61.
    { { a62 + b76 + c61 + "d" }, a62 + "(...)" + std::string(60, 'c') + "d" },
    // The cut applies to the joined text; the count follows it.
    { { std::string(100, 'e'), std::string(100, 'f') },
      std::string(62, 'e') + "(...)" + std::string(61, 'f') + " (#2)" },
  };
  for (const row &r : rows) {
    const KovoList<char> names = names_of(r.names);
    const Kovo<char> title = KovoList<float>::make_image_titles(&names);
    EXPECT_EQ(std::string(title.data), r.expected);
  }
  EXPECT_EQ(std::string(KovoList<float>::make_image_titles(nullptr).data), "");
  // A name is taken up to its first zero character.
  KovoList<char> names(2);
  names[0].assign(4, 1, 1, 1, 'a');
  names[0][1] = 0;
  names[1] = kovo::make_text("b");
  EXPECT_EQ(std::string(KovoList<double>::make_image_titles(&names).data), "a, b (#2)");
}

TEST(ListSharedImages, SharesBuffersWithCapacityOfAPowerOfTwo) {
  KovoList<float> list(20);
  for (unsigned int i = 0; i < 20; ++i)
    if (i != 5) list[i].assign(i + 1, 2, 1, 1, (float)i);
  const KovoList<float> sub = list.get_shared_images(0, 19);
  EXPECT_EQ(sub.size, 20u);
  EXPECT_EQ(sub.allocated_size, 32u);
  for (unsigned int i = 0; i < 20; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(sub[i].data, list[i].data);
    EXPECT_EQ(sub[i].width, list[i].width);
    if (i != 5) { EXPECT_TRUE(sub[i].is_shared); }
  }
  EXPECT_TRUE(sub[5].is_empty());
  KovoList<float> part = list.get_shared_images(3, 4);
  EXPECT_EQ(part.allocated_size, 16u);
  part[1](0, 0) = 42;
  EXPECT_EQ(list[4](0, 0), 42.f);
}

TEST(ListSharedImages, RefusesRangesOutsideTheList) {
  const KovoList<float> list(3);
  const std::string prefix = "KovoList<float>::get_shared_images(): Specified sub-list indices ";
  for (auto range : { std::make_pair(2u, 1u), std::make_pair(0u, 3u), std::make_pair(3u, 3u) }) {
    const std::string msg = message_of([&] { list.get_shared_images(range.first, range.second); });
    EXPECT_NE(msg.find(prefix + "(" + std::to_string(range.first) + "->" + std::to_string(range.second) +
                       ") are out of bounds."),
              std::string::npos)
      << msg;
    EXPECT_EQ(msg.rfind("[instance(3,16,", 0), 0u) << msg;
  }
  const KovoList<char> names(2);
  EXPECT_NE(message_of([&] { names.get_shared_images(1, 2); }).find("KovoList<char>::get_shared_images()"),
            std::string::npos);
}

TEST(ListViewer, EmptyListIsAnInstanceError) {
  const KovoList<float> list;
  KovoDisplay disp;
  const std::string msg = message_of([&] { list.display(disp); });
  EXPECT_EQ(msg, "[instance(0,0,(nil))] KovoList<float>::display(): Empty instance.");
  EXPECT_TRUE(disp.is_empty());
}

// Moves of one axis of the view box, values worked out by hand from the
// rules: steps of a quarter (pan) or an eighth (zoom out) of the extent,
// one value while the extent is small, pinned at the image's ends.
TEST(ImageViewerAxis, PanZoomOutAndZoomIn) {
  enum op { back, forward, out };
  struct row {
    op what;
    axis before;
    unsigned int size;
    axis after;
  } rows[] = {
    { back, { 40, 59 }, 100, { 36, 55 } },    // e = 19, s = 4
    { back, { 2, 21 }, 100, { 0, 19 } },      // pinned at 0, width kept
    { back, { 0, 2 }, 100, { 0, 2 } },        // s = 1 would pass 0
    { back, { 5, 7 }, 100, { 4, 6 } },        // small extent: one value
    { back, { 0, 0 }, 1, { 0, 0 } },          // one value along the axis
    { forward, { 40, 59 }, 100, { 44, 63 } },
    { forward, { 80, 97 }, 100, { 82, 99 } }, // pinned at w - 1
    { forward, { 97, 99 }, 100, { 97, 99 } },
    { out, { 40, 59 }, 100, { 38, 61 } },     // e = 19, s = 2
    { out, { 10, 15 }, 100, { 9, 16 } },      // e <= 7: one value each side
    { out, { 0, 5 }, 100, { 0, 7 } },         // -1 .. 6 shifted into the image
    { out, { 94, 99 }, 100, { 92, 99 } },     // 93 .. 100 shifted back
    { out, { 0, 99 }, 100, { 0, 99 } },       // whole axis stays whole
    { out, { 0, 0 }, 1, { 0, 0 } },
    { out, { 1, 2 }, 3, { 0, 2 } },
  };
  for (const row &r : rows) {
    SCOPED_TRACE(testing::Message() << r.what << " [" << r.before.lo << "," << r.before.hi << "] of " << r.size);
    axis a = r.before;
    if (r.what == back) kovo_viewer::pan_back(a, r.size);
    else if (r.what == forward) kovo_viewer::pan_forward(a, r.size);
    else kovo_viewer::zoom_out_axis(a, r.size);
    EXPECT_EQ(a.lo, r.after.lo);
    EXPECT_EQ(a.hi, r.after.hi);
  }
  struct zoom_row {
    axis before;
    int centre;
    axis after;
  } zooms[] = {
    { { 0, 99 }, 50, { 13, 86 } },  // 50 - 3*50/4 = 13, 50 + 3*49/4 = 86
    { { 0, 99 }, 0, { 0, 74 } },
    { { 10, 14 }, 12, { 10, 14 } }, // extent 4: unchanged
    { { 10, 15 }, 12, { 11, 14 } }, // extent 5: 12 - 3*2/4 = 11, 12 + 3*3/4 = 14
  };
  for (const zoom_row &z : zooms) {
    axis a = z.before;
    kovo_viewer::zoom_in_axis(a, z.centre);
    EXPECT_EQ(a.lo, z.after.lo);
    EXPECT_EQ(a.hi, z.after.hi);
  }
}

} // namespace

} // namespace pure_test
