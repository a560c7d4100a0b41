// Images across custom-command calls, run in-process on small lists whose
// images each hold one identifying value: lending and putting back, the '+'
// form with its copy names, fewer and more images after the call, `pass`
// and `store`.
#include <gtest/gtest.h>

#include <memory>

#include "custom_helpers.h"

namespace images_test {

namespace {

using custom_test::names_of;
using custom_test::run_line;
using custom_test::values_of;
using kovo_library::Kovo;
using kovo_library::KovoList;

// Each test gets a new fixture, so interpreter, variables and both lists start empty. `images` and
// `names` are parallel lists passed to each run, so a test reads the effect of a call straight
// from them.
class CallImages : public ::testing::Test {
protected:
  void SetUp() override {
    // The bodies are small on purpose: each does one thing to the list it was lent, so a changed
    // value or name in a test points to one rule. `$1` and `$*` are the call's arguments, which
    // lets a test pick the parent index itself.
    interp.reset(custom_test::make_interpreter(
        "nothing : u $[]\n"
        "drop_second : store[1] t\n"
        "add_parent : pass[$1] 0\n"
        "add_parent_shared : pass[$1] 1\n"
        "parent_index : pass[$*] -1\n"
        "inner : store t pass[0]\n"
        "outer : inner\n"
        "fail : error failed\n"));
  }
  // Appends to the lists, so a test that calls it again must first empty both of them, or the
  // indices in its command lines no longer fit.
  void images_abc() {
    custom_test::add_image(images, names, 1, "a");
    custom_test::add_image(images, names, 2, "b");
    custom_test::add_image(images, names, 3, "c");
  }
  // Returns the error text of the run, which is empty on success; the status is read separately
  // through `status()`.
  std::string run(const char *line) { return run_line(*interp, line, images, names); }
  std::string status() const { return custom_test::status_of(*interp); }

  std::unique_ptr<vamo_lang::vamo> interp;
  KovoList<float> images;
  KovoList<char> names;
};

// The body sets the status to its own selection text, `$[]`. With three images `..` means the
// second from the end, index 1, and `[]` selects nothing and gives an empty text. All three calls
// work on the same list, so it must still be whole at the end.
TEST_F(CallImages, SelectionIndicesInTheBody) {
  images_abc();
  EXPECT_EQ(run("nothing[0,2]"), "");
  EXPECT_EQ(status(), "0,2");
  EXPECT_EQ(run("nothing.."), "");
  EXPECT_EQ(status(), "1");
  EXPECT_EQ(run("nothing[]"), "");
  EXPECT_EQ(status(), "");
  EXPECT_EQ(values_of(images), (std::vector<float>{ 1, 2, 3 }));
  EXPECT_EQ(names_of(names), (std::vector<std::string>{ "a", "b", "c" }));
}

TEST_F(CallImages, PlusFormAppendsMarkedCopies) {
  custom_test::add_image(images, names, 1, "img");
  custom_test::add_image(images, names, 2, "img_c1");
  custom_test::add_image(images, names, 3, "photo.png");
  EXPECT_EQ(run("+nothing"), "");
  EXPECT_EQ(values_of(images), (std::vector<float>{ 1, 2, 3, 1, 2, 3 }));
  // The mark goes before the extension, and a name already marked counts up: img_c1 becomes
  // img_c2. The names need not be unique, since the copy of img is img_c1 although the list
  // already has one.
  EXPECT_EQ(names_of(names), (std::vector<std::string>{ "img", "img_c1", "photo.png", "img_c1",
                                                         "img_c2", "photo_c1.png" }));
  // The copies are copies: the originals keep their buffers.
  EXPECT_NE(images[0].data, images[3].data);
}

TEST_F(CallImages, FewerImagesRemoveTheLastSelectedSlots) {
  images_abc();
  // Slots 0 and 2 are lent, and the body's `store[1]` takes away the second, value 3. The one
  // image left returns to slot 0 and slot 2 is removed, while the unselected image 2 stays where
  // it was.
  EXPECT_EQ(run("drop_second[0,2]"), "");
  EXPECT_EQ(values_of(images), (std::vector<float>{ 1, 2 }));
  EXPECT_EQ(names_of(names), (std::vector<std::string>{ "a", "b" }));
}

TEST_F(CallImages, MoreImagesFollowTheLastSelectedIndex) {
  images_abc();
  EXPECT_EQ(run("add_parent[0] 2"), "");
  // The body starts with value 1 and `pass` adds a copy of parent image 2, value 3. Slot 0 takes
  // back the first, and the extra one is inserted at index 1, ahead of b, under the copy name
  // c_c1.
  EXPECT_EQ(values_of(images), (std::vector<float>{ 1, 3, 2, 3 }));
  EXPECT_EQ(names_of(names), (std::vector<std::string>{ "a", "c_c1", "b", "c" }));
  EXPECT_EQ(status(), "2");
}

TEST_F(CallImages, ErrorPutsTheImagesBack) {
  images_abc();
  EXPECT_EQ(run("fail[1,2]"), "*** Error in ./fail/ *** failed");
  EXPECT_EQ(values_of(images), (std::vector<float>{ 1, 2, 3 }));
  EXPECT_EQ(names_of(names), (std::vector<std::string>{ "a", "b", "c" }));
  // The spectrum is compared as well as the values, so an image that comes back with a changed
  // number of channels also fails.
  for (const Kovo<float> &img : images) EXPECT_EQ(img.spectrum, 1u);
}

// ---- pass ----

TEST_F(CallImages, PassCopiesSharesOrFindsLentImages) {
  images_abc();
  // A lent image is found where it now lives.
  EXPECT_EQ(run("add_parent[1] 1"), "");
  // Image 1 is both the lent image and the one asked for, so its value 2 appears twice: in its own
  // slot and in the new one after it.
  EXPECT_EQ(values_of(images), (std::vector<float>{ 1, 2, 2, 3 }));
  EXPECT_EQ(names_of(names), (std::vector<std::string>{ "a", "b", "b_c1", "c" }));
  EXPECT_EQ(status(), "1");
  // Shared mode: the new image views the parent's buffer.
  images.assign();
  names.assign();
  images_abc();
  EXPECT_EQ(run("add_parent_shared[0] 2"), "");
  ASSERT_EQ(images.size, 4u);
  EXPECT_EQ(values_of(images), (std::vector<float>{ 1, 3, 2, 3 }));
  EXPECT_EQ(names_of(names), (std::vector<std::string>{ "a", "c_c1", "b", "c" }));
  // Shared mode on a lent image: a view of the image where it now lives.
  images.assign();
  names.assign();
  images_abc();
  EXPECT_EQ(run("add_parent_shared[1] 1"), "");
  EXPECT_EQ(values_of(images), (std::vector<float>{ 1, 2, 2, 3 }));
  EXPECT_EQ(names_of(names), (std::vector<std::string>{ "a", "b", "b_c1", "c" }));
}

// Mode -1 only reports the parent indices in the status and adds no image, so the list keeps its
// three values.
TEST_F(CallImages, PassIndicesOnlyAndAdaptiveDefault) {
  images_abc();
  EXPECT_EQ(run("parent_index[0] 0,2"), "");
  EXPECT_EQ(status(), "0,2");
  EXPECT_EQ(values_of(images), (std::vector<float>{ 1, 2, 3 }));
  // Without a mode the next item is left to run.
  interp->define_commands("adaptive : pass[2] u done\n");
  EXPECT_EQ(run("adaptive[0]"), "");
  EXPECT_EQ(status(), "done");
  EXPECT_EQ(values_of(images), (std::vector<float>{ 1, 3, 2, 3 }));
}

// `outer` lends its image to `inner`, where `store t` moves it into a variable. When `pass[0]`
// then looks for image 0 of `outer`, it is no longer in the list of `inner`, so there is nothing
// to copy and the command must fail.
TEST_F(CallImages, PassOfAnImageThatLeftTheScopeFails) {
  images_abc();
  EXPECT_EQ(run("outer[0]"),
            "*** Error in ./outer/inner/ *** Command 'pass': Unreferenced image [0] from parent "
            "context (has been re-allocated in current context or reserved by another thread).");
}

// ---- store ----

// The images and names of a stored variable's value.
bool read_stored(const Kovo<char> &value, const char *name, KovoList<float> &list,
                 std::vector<std::string> &stored_names) {
  // The value starts with byte 29, "*store/", the variable name and a NUL; the serialized list
  // follows. For the name v the header has 9 characters, so the data starts at offset 10. The
  // comparison includes the NUL, so a longer name with the same beginning does not match.
  const std::string header = std::string(1, (char)29) + "*store/" + name;
  if (!value.data || value.size() < header.size() + 1 ||
      std::memcmp(value.data, header.c_str(), header.size() + 1))
    return false;
  const std::size_t offset = header.size() + 1;
  Kovo<unsigned char> bytes((const unsigned char *)value.data + offset, 1,
                            (unsigned int)(value.size() - offset), 1, 1);
  list = KovoList<float>::get_unserialize(bytes);
  if (!list.size) return false;
  // The last image holds "QVZ", a NUL and the names.
  const Kovo<float> &last = list.back();
  std::string text;
  // The characters are kept as float pixels, one per value, and are turned back into bytes here.
  for (std::size_t k = 0; k < last.size(); ++k) text += (char)(signed char)last[k];
  if (text.compare(0, 4, std::string("QVZ", 4))) return false;
  stored_names.clear();
  // With the text "QVZ", NUL, "a", NUL, "c", NUL, p goes from 4 to 6 to 8 and the names are a and
  // c.
  for (std::size_t p = 4; p < text.size();) {
    const std::size_t end = text.find('\0', p);
    stored_names.push_back(text.substr(p, end - p));
    p = end + 1;
  }
  // Drops the image of names, so the caller sees only the images that were stored. `last` refers
  // into the list and must not be used after this.
  list.remove();
  return true;
}

// One variable takes both selected images, with or without the prefix 1. The lists are refilled
// for each form because the command removes what it stores.
TEST_F(CallImages, StoreMovesTheImagesIntoOneVariable) {
  for (const char *line : { "store[0,2] v", "store[0,2] 1,v" }) {
    images.assign();
    names.assign();
    images_abc();
    EXPECT_EQ(run(line), "") << line;
    EXPECT_EQ(values_of(images), (std::vector<float>{ 2 })) << line;
    EXPECT_EQ(names_of(names), (std::vector<std::string>{ "b" })) << line;
    KovoList<float> stored;
    std::vector<std::string> stored_names;
    ASSERT_TRUE(read_stored(interp->lookup_variable("v"), "v", stored, stored_names)) << line;
    EXPECT_EQ(values_of(stored), (std::vector<float>{ 1, 3 })) << line;
    EXPECT_EQ(stored_names, (std::vector<std::string>{ "a", "c" })) << line;
  }
}

TEST_F(CallImages, StoreOneVariablePerImageAndPlusKeepsThem) {
  images_abc();
  EXPECT_EQ(run("+store _x,_y,_z"), "");
  EXPECT_EQ(values_of(images), (std::vector<float>{ 1, 2, 3 }));
  const char *const variables[] = { "_x", "_y", "_z" };
  for (int k = 0; k < 3; ++k) {
    KovoList<float> stored;
    std::vector<std::string> stored_names;
    ASSERT_TRUE(read_stored(interp->lookup_variable(variables[k]), variables[k], stored, stored_names));
    // Variable k holds only image k: for k = 1, `_y` has the value 2 and the name b.
    EXPECT_EQ(values_of(stored), (std::vector<float>{ (float)(k + 1) }));
    EXPECT_EQ(stored_names, (std::vector<std::string>{ std::string(1, (char)('a' + k)) }));
  }
}

TEST_F(CallImages, StoreErrorsLeaveTheImagesInPlace) {
  const struct {
    const char *line, *error;
  } cases[] = {
    { "store a,b", "*** Error in ./ *** Command 'store': Specified arguments 'a,b' do not match "
                   "numbers of selected images." },
    { "store a,,b", "*** Error in ./ *** Command 'store': Empty variable name specified in "
                    "arguments 'a,,b'." },
    { "store[0,1] a,", "*** Error in ./ *** Command 'store': Empty variable name specified in "
                       "arguments 'a,'." },
    { "store 1a", "*** Error in ./ *** Command 'store': Invalid argument '1a'." },
    { "store ,a", "*** Error in ./ *** Command 'store': Invalid argument ',a'." },
    { "store 2,a", "*** Error in ./ *** Command 'store': Invalid argument '2,a'." },
    { "store a-b", "*** Error in ./ *** Command 'store': Invalid argument 'a-b'." },
  };
  // The lists are filled once for all the cases, so an error that lost an image would also upset
  // the cases after it.
  images_abc();
  for (const auto &c : cases) {
    EXPECT_EQ(run(c.line), c.error) << c.line;
    EXPECT_EQ(values_of(images), (std::vector<float>{ 1, 2, 3 })) << c.line;
    EXPECT_EQ(names_of(names), (std::vector<std::string>{ "a", "b", "c" })) << c.line;
  }
}

// A stored variable of a call is local to it.
TEST_F(CallImages, StoredVariableOfACallIsLocal) {
  images_abc();
  EXPECT_EQ(run("drop_second[0,1]"), "");
  // `t` was set inside the call, so looking it up after the run finds a value without data.
  EXPECT_EQ(interp->lookup_variable("t").data, nullptr);
}

} // namespace

} // namespace images_test
