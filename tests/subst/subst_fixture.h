// Shared helpers of the substitution tests: an interpreter with a small
// image list, and the substitution of one item returning its text or the
// message of the error it raised.
#ifndef VAMO_TESTS_SUBST_FIXTURE_H
#define VAMO_TESTS_SUBST_FIXTURE_H

#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include "interpreter/vamo.h"

namespace subst_test {

using kovo_library::Kovo;
using kovo_library::KovoList;
using vamo_lang::vamo;
using vamo_lang::vamo_exception;

// The prefix of the message of an error raised at the top level.
const std::string error_prefix = "*** Error in ./ *** ";

// One row of a table: an item and what it becomes (or the error text).
struct expansion_case {
  const char *item;
  std::string expected;
};

inline Kovo<char> text_image(const std::string &text) {
  return Kovo<char>(text.c_str(), (unsigned int)text.size() + 1, 1, 1, 1, false);
}

inline std::string text_of(const Kovo<char> &img) { return img.data ? std::string(img.data) : std::string(); }

class SubstFixture : public ::testing::Test {
protected:
  vamo interp;
  KovoList<float> images;
  KovoList<char> names;

  SubstFixture() : interp(nullptr, nullptr) {}

  // Appends an image of the given sizes and values (cycled) and its name.
  void add_image(const std::string &name, unsigned int w, unsigned int h, unsigned int d,
                 unsigned int s, std::initializer_list<float> values = {}) {
    Kovo<float> img(w, h, d, s, 0.0f);
    if (values.size()) {
      std::size_t k = 0;
      for (float &v : img) v = *(values.begin() + (k++ % values.size()));
    }
    img.move_to(images);
    text_image(name).move_to(names);
  }

  std::string expand(const std::string &item, bool dots = false,
                     const Kovo<unsigned int> *selection = nullptr) {
    const Kovo<char> res =
        interp.expand_item(item.c_str(), images, names, images, names, nullptr, selection, dots);
    EXPECT_TRUE(res.data != nullptr);
    // The result is one row: the text and its NUL, nothing after it.
    EXPECT_EQ(res.width, res.data ? std::string(res.data).size() + 1 : 0U) << item;
    EXPECT_EQ(res.height * res.depth * res.spectrum, 1U);
    return text_of(res);
  }

  // The message of the error the item raises ("" when none).
  std::string expand_error(const std::string &item) {
    try {
      expand(item);
    } catch (vamo_exception &e) {
      return e.what();
    }
    return std::string();
  }

  // The result, or the error message prefixed by "error: ".
  std::string expand_or_error(const std::string &item, bool dots = false) {
    try {
      return expand(item, dots);
    } catch (vamo_exception &e) {
      return std::string("error: ") + e.what();
    }
  }

  static Kovo<unsigned int> selection_of(std::initializer_list<unsigned int> indices) {
    std::vector<unsigned int> v(indices);
    return Kovo<unsigned int>(v.data(), 1, (unsigned int)v.size(), 1, 1, false);
  }
};

} // namespace subst_test

#endif
