// Removal of selected images with their names.
#include "tests/subst/subst_fixture.h"

namespace subst_test {
namespace remove_images_test {
namespace {

// Checks that erase_images() takes the selected images and their names out of both lists together.
// The selection is a column of image indices, and the last two arguments choose which of its rows
// are used. Each image's width is tied to its name, so left() reveals a name that has drifted away
// from its image.
class RemoveImagesTest : public SubstFixture {
protected:
  // Ten images; image k is k+1 values wide and named "k".
  void SetUp() override {
    for (unsigned int k = 0; k < 10; ++k) add_image(std::to_string(k), k + 1, 1, 1, 1);
  }
  // The names and widths left, as "name:width" joined by spaces.
  std::string left() {
    std::string res;
    // The loop below reads names by the count of images, so a difference in size is reported
    // first.
    EXPECT_EQ(images.size, names.size);
    for (unsigned int k = 0; k < images.size; ++k)
      res += (k ? " " : "") + text_of(names[k]) + ":" + std::to_string(images[k].width);
    return res;
  }
};

TEST_F(RemoveImagesTest, RunsOfIndices) {
  // first and last are rows of the selection, not image indices: rows 1 to 2 of { 1, 2, 3, 7 }
  // remove images 2 and 3. A last below first removes nothing.
  const struct {
    std::initializer_list<unsigned int> selection;
    unsigned int first, last;
    const char *expected;
  } cases[] = {
    { { 1, 2, 3, 7 }, 0, 3, "0:1 4:5 5:6 6:7 8:9 9:10" },
    { { 0 }, 0, 0, "1:2 2:3 3:4 4:5 5:6 6:7 7:8 8:9 9:10" },
    { { 9 }, 0, 0, "0:1 1:2 2:3 3:4 4:5 5:6 6:7 7:8 8:9" },
    { { 0, 2, 4, 6, 8 }, 0, 4, "1:2 3:4 5:6 7:8 9:10" },
    { { 0, 1, 2, 3, 4, 5, 6, 7, 8 }, 0, 8, "9:10" },
    { { 1, 2, 3, 7 }, 1, 2, "0:1 1:2 4:5 5:6 6:7 7:8 8:9 9:10" },  // rows 1..2 only
    { { 1, 2, 3, 7 }, 3, 1, "0:1 1:2 2:3 3:4 4:5 5:6 6:7 7:8 8:9 9:10" },  // last < first
  };
  for (const auto &c : cases) {
    // SetUp() only appends, so both lists are emptied before it refills them for the next row.
    images.assign();
    names.assign();
    SetUp();
    interp.erase_images(images, names, selection_of(c.selection), c.first, c.last);
    EXPECT_EQ(left(), c.expected);
  }
}

TEST_F(RemoveImagesTest, FullSelectionFreesBothLists) {
  interp.erase_images(images, names, selection_of({ 0, 1, 2, 3, 4, 5, 6, 7, 8, 9 }), 0, 9);
  EXPECT_EQ(images.size, 0U);
  EXPECT_EQ(names.size, 0U);
  // Removing everything must also release the storage, not just set the size to 0.
  EXPECT_EQ(images.allocated_size, 0U);
  EXPECT_EQ(names.allocated_size, 0U);
  EXPECT_EQ(images.data, nullptr);
  EXPECT_EQ(names.data, nullptr);
}

TEST_F(RemoveImagesTest, IndexBeyondAListChangesNothing) {
  // Index 9 is now valid for the images but not for the names. Image 2 must survive although its
  // own index is valid in both lists, so the indices have to be checked before anything is
  // removed.
  names.remove(9);
  EXPECT_THROW(interp.erase_images(images, names, selection_of({ 2, 9 }), 0, 1),
               kovo_library::KovoException);
  EXPECT_EQ(images.size, 10U);
  EXPECT_EQ(names.size, 9U);
  EXPECT_EQ(images[2].width, 3U);
  EXPECT_THROW(interp.erase_images(images, names, selection_of({ 12 }), 0, 0),
               kovo_library::KovoException);
  EXPECT_EQ(images.size, 10U);
}

TEST_F(RemoveImagesTest, DoubleLists) {
  // The pixel type of the image list may be double as well. These three images are not told apart,
  // so only the names show which one was kept.
  KovoList<double> doubles(3);
  KovoList<char> double_names;
  for (const char *n : { "x", "y", "z" }) text_image(n).move_to(double_names);
  interp.erase_images(doubles, double_names, selection_of({ 0, 2 }), 0, 1);
  ASSERT_EQ(double_names.size, 1U);
  EXPECT_EQ(text_of(double_names[0]), "y");
  EXPECT_EQ(doubles.size, 1U);
}

} // namespace
} // namespace remove_images_test

} // namespace subst_test
