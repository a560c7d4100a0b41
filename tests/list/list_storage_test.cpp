// The image list: capacity rules, insertion and removal, copies, views,
// moves that hand buffers over, and images moved in with conversion.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/list/list_test_util.h"

namespace list_storage_test {

using namespace list_test;
using kovo_library::KovoArgumentException;

namespace {

// A list of n distinct 1 x 1 images holding 0, 1, 2, ...
KovoList<float> numbered(unsigned int n) {
  // Image i holds the value i, so firsts() of a numbered list reads back as the original positions
  // and any shift, loss or reordering shows up directly.
  KovoList<float> l;
  for (unsigned int i = 0; i < n; ++i) l.insert(Kovo<float>(1, 1, 1, 1, (float)i));
  return l;
}

// An empty image is reported as -1. The lists passed in hold no negative first values, so -1
// cannot be mistaken for content.
std::vector<double> firsts(const KovoList<float> &l) {
  std::vector<double> res;
  for (const Kovo<float> &img : l) res.push_back(img.is_empty() ? -1 : img[0]);
  return res;
}

// Size, slot count and array address are read at the time of the call. Build the prefix after the
// last successful change to the list and before the failing request, or the text will not match.
std::string list_prefix(const KovoList<float> &l) {
  char buf[256];
  std::snprintf(buf, sizeof(buf), "[instance(%u,%u,%p)] KovoList<float>::", l.size, l.allocated_size,
                (const void *)l.data);
  return buf;
}

} // namespace

// Capacity stays at a power of two: the first insertion allocates 16 slots, and the array doubles
// only when an insertion finds it full.
TEST(ListCapacity, GrowthByInsertionDoublesFrom16) {
  KovoList<float> l;
  EXPECT_EQ(l.allocated_size, 0u);
  EXPECT_EQ(l.data, nullptr);
  const struct { unsigned int images, slots; } steps[] = { { 1, 16 }, { 16, 16 }, { 17, 32 }, { 32, 32 },
                                                           { 33, 64 }, { 65, 128 } };
  unsigned int n = 0;
  // The list and n carry over from row to row, so a row inserts only the difference. The third row
  // adds a single image, the 17th, and that one moves the capacity from 16 to 32.
  for (const auto &s : steps) {
    while (n < s.images) l.insert(Kovo<float>(1, 1, 1, 1, (float)n++));
    EXPECT_EQ(l.size, s.images);
    EXPECT_EQ(l.allocated_size, s.slots) << "after " << s.images << " insertions";
  }
}

// The array is kept when n fits in it and it has at most 4 * n slots. Otherwise it is replaced by
// one with the next power of two, at least 16. With 64 slots, n = 16 gives 64 <= 64 and keeps
// them, while n = 15 gives 64 > 60 and drops to 16.
TEST(ListCapacity, AssignNKeepsOrReplacesTheArray) {
  const struct { unsigned int before, n, slots; bool kept; } cases[] = {
    { 0, 5, 16, false },   // first array: at least 16
    { 0, 17, 32, false },  // next power of two
    { 16, 4, 16, true },   // 16 <= 4 * 4: kept
    { 16, 16, 16, true },
    { 16, 3, 16, false },  // 16 > 12: replaced by 16 empty slots
    { 16, 1, 16, false },
    { 16, 17, 32, false }, // too small
    { 64, 16, 64, true },
    { 64, 15, 16, false },
  };
  for (const auto &c : cases) {
    KovoList<float> l;
    if (c.before) l.assign(c.before);
    for (unsigned int i = 0; i < l.size; ++i) l[i].assign(1, 1, 1, 1, (float)i);
    // Used for comparison only: the array behind this address may be gone after the next assign().
    const Kovo<float> *const old_data = l.data;
    l.assign(c.n);
    EXPECT_EQ(l.size, c.n);
    EXPECT_EQ(l.allocated_size, c.slots) << c.before << " -> " << c.n;
    if (c.kept) {
      EXPECT_EQ(l.data, old_data);
      // In the kept rows n is no larger than the old size, so each image read here was filled
      // above.
      for (unsigned int i = 0; i < c.n; ++i) EXPECT_EQ(l[i][0], (float)i) << "kept image " << i;
    } else {
      // A new array could get the address of the old one, so replacement is shown by the empty
      // slots and not by comparing pointers.
      for (unsigned int i = 0; i < c.n; ++i) EXPECT_TRUE(l[i].is_empty()) << "fresh slot " << i;
    }
  }
}

TEST(ListCapacity, KeptArrayNeverShowsStaleImagesBeyondTheOldSize) {
  KovoList<float> l = numbered(8);
  l.assign(4); // 16 <= 16: kept
  EXPECT_EQ(l.allocated_size, 16u);
  EXPECT_EQ(firsts(l), (std::vector<double>{ 0, 1, 2, 3 }));
  l.assign(8); // still kept, slots 4..7 must be fresh
  // Slots 4 to 7 held the values 4 to 7 before the list was cut to four images. A leftover would
  // read as its old number instead of -1.
  EXPECT_EQ(firsts(l), (std::vector<double>{ 0, 1, 2, 3, -1, -1, -1, -1 }));
  for (unsigned int i = 4; i < 8; ++i) EXPECT_FALSE(l[i].is_shared);
}

// Both routes to an empty list must end in the state of a default-constructed one, with a null
// array and no reserved slots.
TEST(ListCapacity, AssignZeroAndRemovingTheLastImageReleaseTheArray) {
  KovoList<float> a = numbered(3), b = numbered(1);
  a.assign(0);
  b.remove(0, 0);
  for (const KovoList<float> *l : { &a, &b }) {
    EXPECT_EQ(l->size, 0u);
    EXPECT_EQ(l->allocated_size, 0u);
    EXPECT_EQ(l->data, nullptr);
  }
}

// The array shrinks when at most a sixteenth of its slots stay in use: 32 slots shrink with 2
// images left but not with 3, and 1024 shrink with 64 but not with 65. The result can go below 16
// slots (64 slots with 1 image expect 4), yet an array that already has 16 slots keeps them.
TEST(ListCapacity, RemoveShrinksOnlyAtOneSixteenth) {
  const struct { unsigned int slots, left, expected; } cases[] = {
    { 32, 2, 2 }, { 32, 1, 2 }, { 32, 3, 32 }, { 64, 1, 4 }, { 128, 2, 8 },
    { 1024, 5, 16 }, { 1024, 64, 64 }, { 1024, 65, 1024 }, { 16, 1, 16 },
  };
  for (const auto &c : cases) {
    // One image more than half the slots is the smallest count that makes doubling reach c.slots,
    // for example 17 images for 32 slots.
    KovoList<float> l = numbered(c.slots / 2 + 1);
    ASSERT_EQ(l.allocated_size, c.slots);
    std::vector<float *> buffers;
    for (unsigned int i = 0; i < c.left; ++i) buffers.push_back(l[i].data);
    // Only the tail goes, so the remaining images keep their indices and can be compared with the
    // addresses saved above.
    l.remove(c.left, l.size - 1);
    EXPECT_EQ(l.size, c.left);
    EXPECT_EQ(l.allocated_size, c.expected) << c.slots << " slots down to " << c.left;
    for (unsigned int i = 0; i < c.left; ++i) {
      EXPECT_EQ(l[i].data, buffers[i]) << "buffers are never copied";
      EXPECT_EQ(l[i][0], (float)i);
    }
  }
}

TEST(ListCapacity, ShrunkListGrowsByDoublingAgain) {
  KovoList<float> l = numbered(17);
  ASSERT_EQ(l.allocated_size, 32u);
  // Leaves 2 of 17 images in 32 slots, exactly a sixteenth, so the list ends up with a full array
  // of 2.
  l.remove(2, 16);
  EXPECT_EQ(l.allocated_size, 2u);
  l.insert(Kovo<float>(1, 1, 1, 1, 9.f));
  // The next insertion doubles 2 to 4. The minimum of 16 applies to a first array, not to one that
  // has been shrunk.
  EXPECT_EQ(l.allocated_size, 4u);
  EXPECT_EQ(firsts(l), (std::vector<double>{ 0, 1, 9 }));
}

TEST(ListCapacity, GrowthMovesRecordsAndKeepsBuffers) {
  KovoList<float> l = numbered(16);
  std::vector<float *> buffers;
  for (const Kovo<float> &img : l) buffers.push_back(img.data);
  // The list is full, so this insertion has to grow the array and open a gap at index 5 at once.
  l.insert(Kovo<float>(1, 1, 1, 1, 99.f), 5);
  ASSERT_EQ(l.allocated_size, 32u);
  // Images from old index 5 on sit one place further right: image 5 is now at index 6, still with
  // its own buffer.
  for (unsigned int i = 0; i < 16; ++i) EXPECT_EQ(l[i < 5 ? i : i + 1].data, buffers[i]);
  EXPECT_EQ(l[5][0], 99.f);
}

TEST(ListInsert, PositionsAppendAndOutOfRangeThrows) {
  KovoList<float> l = numbered(2);
  l.insert(Kovo<float>(1, 1, 1, 1, 7.f));    // ~0U appends
  l.insert(Kovo<float>(1, 1, 1, 1, 8.f), 3); // size appends
  l.insert(Kovo<float>(1, 1, 1, 1, 5.f), 0);
  EXPECT_EQ(firsts(l), (std::vector<double>{ 5, 0, 1, 7, 8 }));

  // A named image is needed because the message contains the address of its buffer.
  const Kovo<float> img(2, 1, 1, 1, 1.f);
  char expected[512];
  std::snprintf(expected, sizeof(expected),
                "%sinsert(): Invalid insertion request of specified image (2,1,1,1,%p) at position 6.",
                list_prefix(l).c_str(), (const void *)img.data);
  // With five images, position 5 would still append, so 6 is the first invalid one. The check
  // after it shows that a refused insertion changes nothing.
  EXPECT_EQ(message_of<KovoArgumentException>([&] { l.insert(img, 6); }), expected);
  EXPECT_EQ(firsts(l), (std::vector<double>{ 5, 0, 1, 7, 8 }));
  // The overload that inserts a whole list has the same range rule, and it must refuse before it
  // adds anything.
  EXPECT_THROW(l.insert(l, 7), KovoArgumentException);
  EXPECT_EQ(l.size, 5u);
}

TEST(ListInsert, SharedInsertionKeepsTheBufferAndEmptyImagesStayPlain) {
  // The owner is declared before the list, so it is destroyed after the view that points into its
  // buffer.
  Kovo<float> owner(3, 2, 1, 1, 4.f);
  KovoList<float> l;
  l.insert(owner, ~0U, true);
  l.insert(Kovo<float>(), ~0U, true);
  EXPECT_TRUE(l[0].is_shared);
  EXPECT_EQ(l[0].data, owner.data);
  EXPECT_EQ(sizes(l[0]), sizes(owner));
  EXPECT_TRUE(l[1].is_empty());
  // An empty image has no buffer to share, so the request for sharing is dropped for it.
  EXPECT_FALSE(l[1].is_shared);
  l.assign();
  EXPECT_EQ(owner[5], 4.f) << "releasing a view leaves the owner alone";
}

TEST(ListInsert, CopyInFrontOfAViewIsACopyAndTheViewIsUnchanged) {
  Kovo<float> owner = ramp<float>(4, 1, 1, 1);
  KovoList<float> l;
  l.insert(owner, ~0U, true);
  // The view moves from slot 0 to slot 1 and the copy takes its place. The checks below catch a
  // copy that inherits the shared flag or the buffer address the slot had before.
  l.insert(owner, 0);
  ASSERT_EQ(l.size, 2u);
  EXPECT_FALSE(l[0].is_shared);
  EXPECT_NE(l[0].data, owner.data);
  EXPECT_EQ(values(l[0]), values(owner));
  EXPECT_TRUE(l[1].is_shared);
  EXPECT_EQ(l[1].data, owner.data);
}

TEST(ListInsert, ListIntoItself) {
  KovoList<float> l = numbered(2); // A, B
  // The source is the list being changed. The result must be A, A, B, B, as if the list had been
  // copied before the first insertion.
  l.insert(l, 1);
  EXPECT_EQ(firsts(l), (std::vector<double>{ 0, 0, 1, 1 }));
  for (unsigned int i = 1; i < l.size; ++i) EXPECT_NE(l[i].data, l[i - 1].data) << "independent copies";

  KovoList<float> big = numbered(12); // grows from 16 to 32 slots while inserting itself
  big.insert(big);
  EXPECT_EQ(big.size, 24u);
  EXPECT_EQ(big.allocated_size, 32u);
  for (unsigned int i = 0; i < 24; ++i) EXPECT_EQ(big[i][0], (float)(i % 12));
  KovoList<float> empty;
  empty.insert(empty, 0);
  EXPECT_EQ(empty.size, 0u);
}

TEST(ListInsert, OwnImageInsertedBeforeItselfOrWhileGrowing) {
  KovoList<float> l = numbered(3); // room left: no growth
  // The argument refers to a slot of the array that is about to shift. After the shift, slot 2
  // holds the old image 1, so reading the argument too late would insert 1 instead of 2.
  l.insert(l[2], 0);
  EXPECT_EQ(firsts(l), (std::vector<double>{ 2, 0, 1, 2 }));
  EXPECT_NE(l[0].data, l[3].data);

  KovoList<float> full = numbered(16); // the insertion grows the array
  // Here the array itself is replaced, so the referenced image must be taken over before the old
  // slots are released.
  full.insert(full[15], 0);
  EXPECT_EQ(full.size, 17u);
  EXPECT_EQ(full[0][0], 15.f);
  EXPECT_EQ(full[16][0], 15.f);
  EXPECT_EQ(full[1][0], 0.f);

  KovoList<float> views = numbered(2);
  views.insert(views[1], 0, true);
  EXPECT_TRUE(views[0].is_shared);
  // The source has moved from index 1 to 2. The view must point at that image's buffer and not at
  // a temporary copy.
  EXPECT_EQ(views[0].data, views[2].data);
}

TEST(ListRemove, RangeInEitherOrderAndErrors) {
  KovoList<float> l = numbered(6);
  // Bounds are inclusive and may come in either order: 3 and 1 remove the images 1, 2 and 3.
  l.remove(3, 1);
  EXPECT_EQ(firsts(l), (std::vector<double>{ 0, 4, 5 }));
  l.remove(1);
  EXPECT_EQ(firsts(l), (std::vector<double>{ 0, 5 }));

  // Built after both removals because the prefix shows the current size, 2. The request (2, 1) is
  // reported with its bounds in ascending order.
  const std::string expected = list_prefix(l) + "remove(): Invalid remove request at positions 1->2.";
  EXPECT_EQ(message_of<KovoArgumentException>([&] { l.remove(2, 1); }), expected);
  EXPECT_THROW(l.remove(0, 7), KovoArgumentException);
  EXPECT_EQ(firsts(l), (std::vector<double>{ 0, 5 }));
  KovoList<float> empty;
  EXPECT_THROW(empty.remove(0, 0), KovoArgumentException);
}

TEST(ListCopy, CopyConstructorKeepsViewsAssignCopies) {
  Kovo<float> owner = ramp<float>(3, 1, 1, 1);
  KovoList<float> l;
  l.insert(owner, ~0U, true);
  // One view and one owned image in the same list show that the copy constructor treats each image
  // by its own flag.
  l.insert(ramp<float>(2, 2, 1, 1, 10));

  const KovoList<float> copy(l);
  EXPECT_EQ(copy.allocated_size, 16u);
  EXPECT_TRUE(copy[0].is_shared);
  EXPECT_EQ(copy[0].data, owner.data);
  EXPECT_FALSE(copy[1].is_shared);
  EXPECT_NE(copy[1].data, l[1].data);
  EXPECT_EQ(values(copy[1]), values(l[1]));

  // Unlike the copy constructor, assign() from a list gives owned copies for either value of the
  // flag, even for the image that was a view.
  for (bool is_shared : { false, true }) {
    KovoList<float> assigned;
    assigned.assign(l, is_shared);
    ASSERT_EQ(assigned.size, 2u);
    for (unsigned int i = 0; i < 2; ++i) {
      EXPECT_FALSE(assigned[i].is_shared);
      EXPECT_NE(assigned[i].data, l[i].data);
      EXPECT_EQ(values(assigned[i]), values(l[i]));
    }
  }
  KovoList<float> self = numbered(3);
  self.assign(self);
  EXPECT_EQ(firsts(self), (std::vector<double>{ 0, 1, 2 }));
}

TEST(ListCopy, OneImageListFromAnImageOrFromItsOwnImage) {
  Kovo<float> owner = ramp<float>(2, 2, 1, 1);
  KovoList<float> l = numbered(3);
  l.assign(owner, true);
  ASSERT_EQ(l.size, 1u);
  EXPECT_TRUE(l[0].is_shared);
  EXPECT_EQ(l[0].data, owner.data);
  l.assign(owner);
  EXPECT_FALSE(l[0].is_shared);
  EXPECT_EQ(values(l[0]), values(owner));

  KovoList<float> own = numbered(5);
  // The argument lives in the list it replaces, so its values must be secured before the old
  // images are dropped.
  own.assign(own[3]);
  ASSERT_EQ(own.size, 1u);
  EXPECT_EQ(own[0][0], 3.f);
  KovoList<float> own_view = numbered(2);
  // The temporary view points into a buffer owned by the list. Releasing that image before copying
  // would leave the view dangling.
  own_view.assign(own_view[1].get_shared(), false);
  ASSERT_EQ(own_view.size, 1u);
  EXPECT_EQ(own_view[0][0], 1.f);
}

TEST(ListMove, MoveHandsBuffersOver) {
  // The target starts with 20 images, so the move must also discard its old content.
  KovoList<float> src = numbered(3), dst = numbered(20);
  std::vector<float *> buffers;
  for (const Kovo<float> &img : src) buffers.push_back(img.data);
  KovoList<float> &res = src.move_to(dst);
  EXPECT_EQ(&res, &dst);
  EXPECT_EQ(src.size, 0u);
  EXPECT_EQ(src.allocated_size, 0u);
  EXPECT_EQ(src.data, nullptr);
  ASSERT_EQ(dst.size, 3u);
  for (unsigned int i = 0; i < 3; ++i) {
    EXPECT_EQ(dst[i].data, buffers[i]);
    EXPECT_EQ(dst[i][0], (float)i);
  }

  KovoList<float> moved(std::move(dst));
  EXPECT_EQ(moved.size, 3u);
  EXPECT_EQ(moved[2].data, buffers[2]);
  EXPECT_EQ(dst.size, 0u);
  EXPECT_EQ(dst.data, nullptr);
}

TEST(ListMove, AListHoldingAViewMovesByCopying) {
  Kovo<float> owner = ramp<float>(3, 1, 1, 1);
  KovoList<float> src, dst;
  src.insert(owner, ~0U, true);
  src.insert(ramp<float>(2, 1, 1, 1, 5));
  // The buffer of a view belongs to its owner and cannot be handed over, so the target gets an
  // owned copy while the source is still emptied.
  src.move_to(dst);
  EXPECT_EQ(src.size, 0u);
  ASSERT_EQ(dst.size, 2u);
  EXPECT_FALSE(dst[0].is_shared);
  EXPECT_NE(dst[0].data, owner.data);
  EXPECT_EQ(values(dst[0]), (std::vector<double>{ 0, 1, 2 }));
  EXPECT_EQ(values(dst[1]), (std::vector<double>{ 5, 6 }));
  EXPECT_EQ(values(owner), (std::vector<double>{ 0, 1, 2 }));
}

TEST(ListMove, MoveIntoAPosition) {
  // Positions past the end append here: 50 and ~0U behave like 3, whereas insert() throws for a
  // position such as 6 in a list of five.
  const struct { unsigned int pos; std::vector<double> expected; } cases[] = {
    { 0, { 10, 11, 0, 1, 2 } },
    { 2, { 0, 1, 10, 11, 2 } },
    { 3, { 0, 1, 2, 10, 11 } },
    { 50, { 0, 1, 2, 10, 11 } },
    { ~0U, { 0, 1, 2, 10, 11 } },
  };
  for (const auto &c : cases) {
    KovoList<float> dst = numbered(3), src;
    src.insert(Kovo<float>(1, 1, 1, 1, 10.f));
    src.insert(Kovo<float>(1, 1, 1, 1, 11.f));
    float *const b0 = src[0].data;
    src.move_to(dst, c.pos);
    EXPECT_EQ(firsts(dst), c.expected) << "pos " << c.pos;
    EXPECT_EQ(src.size, 0u);
    EXPECT_EQ(src.data, nullptr);
    // The first moved image lands at the position cut to the old size, so 50 is looked up at index
    // 3.
    EXPECT_EQ(dst[std::min(c.pos, 3u)].data, b0);
  }
  KovoList<float> empty, dst = numbered(2);
  const Kovo<float> *const d = dst.data;
  empty.move_to(dst, 0);
  // Moving an empty list must not even reallocate the target.
  EXPECT_EQ(dst.data, d);
  EXPECT_EQ(firsts(dst), (std::vector<double>{ 0, 1 }));
}

TEST(ListMove, ImageMovedIntoAList) {
  Kovo<float> img = ramp<float>(2, 2, 1, 1);
  float *const buffer = img.data;
  KovoList<float> l = numbered(2);
  img.move_to(l, 1);
  EXPECT_TRUE(img.is_empty());
  ASSERT_EQ(l.size, 3u);
  EXPECT_EQ(l[1].data, buffer);
  EXPECT_EQ(values(l[1]), (std::vector<double>{ 0, 1, 2, 3 }));

  // Converting moves append converted copies and empty the source.
  Kovo<double> d = row<double>({ 1.5, -2.75, 1e300 });
  d.move_to(l);
  EXPECT_TRUE(d.is_empty());
  // 1.5 and -2.75 are exact in float, while 1e300 is beyond its range and is expected as infinity.
  EXPECT_EQ(values(l[3]), (std::vector<double>{ 1.5, -2.75, HUGE_VAL }));
  // This value is 2^63, which float holds exactly but a signed 64-bit integer does not, so a
  // detour through a signed type would show.
  Kovo<kovo_library::kovo_uint64> u(1, 1, 1, 1, 9223372036854775808ULL);
  u.move_to(l, 0);
  EXPECT_EQ(l[0][0], 9223372036854775808.f);
  Kovo<char> c = row<char>({ -1, 65, -128 });
  KovoList<unsigned char> bytes;
  c.move_to(bytes);
  // Negative characters wrap modulo 256: -1 becomes 255 and -128 becomes 128.
  EXPECT_EQ(values(bytes[0]), (std::vector<double>{ 255, 65, 128 }));
  Kovo<double> empty;
  empty.move_to(l);
  // Moving an empty image still adds an entry: 2 images at the start, then the moved float,
  // double, 64-bit and empty ones make 6.
  EXPECT_EQ(l.size, 6u);
  EXPECT_TRUE(l[5].is_empty());

  // One of the list's own images moved to another place of the same list.
  KovoList<float> own = numbered(3);
  float *const b2 = own[2].data;
  // The source slot is part of the target array. It is emptied rather than removed, so the list
  // grows to four and the empty image ends up last.
  own[2].move_to(own, 0);
  EXPECT_EQ(firsts(own), (std::vector<double>{ 2, 0, 1, -1 }));
  EXPECT_EQ(own[0].data, b2);
}

TEST(ListConstruct, ValueListsAndTwoImageLists) {
  // The values fill the images one after the other: 0, 1, 2 go to the first image and 3, 4, 5 to
  // the second.
  const KovoList<float> l(2, 1, 3, 1, 1, 0., 1., 2., 3., 4., 5.);
  ASSERT_EQ(l.size, 2u);
  EXPECT_EQ(l.allocated_size, 16u);
  EXPECT_EQ(sizes(l[1]), (std::vector<unsigned int>{ 1, 3, 1, 1 }));
  EXPECT_EQ(values(l[1]), (std::vector<double>{ 3, 4, 5 }));
  KovoList<unsigned int> t;
  t.assign(2, 1, 3, 1, 1, 0, 1, 2, 2, 1, 7);
  EXPECT_EQ(values(t[1]), (std::vector<double>{ 2, 1, 7 }));
  // Two images of three values need six numbers, and three are refused.
  EXPECT_THROW(t.assign(2, 1, 3, 1, 1, 0, 1, 2), KovoArgumentException);

  const Kovo<float> a = ramp<float>(2, 1, 1, 1), b = ramp<float>(3, 1, 1, 1);
  const KovoList<float> views(a, b, true), copies(a, b, false);
  EXPECT_EQ(views.allocated_size, 16u);
  EXPECT_EQ(views[0].data, a.data);
  EXPECT_EQ(views[1].data, b.data);
  EXPECT_NE(copies[1].data, b.data);
  EXPECT_EQ(values(copies[1]), values(b));
}

} // namespace list_storage_test
