// Variables: slots and kinds of names, scopes through local counts, every
// assignment operator with its arithmetic and errors, stored image lists,
// and lookup with its fall-backs; shared names used from two threads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <thread>

#include "interp_fixture.h"

namespace variables_test {

using namespace vamo_test;

namespace {

// A stored image list value: byte 29, "*store/", the name, NUL, payload.
std::string stored(const std::string &name, const std::string &payload) {
  return std::string("\x1d*store/") + name + std::string(1, '\0') + payload;
}

Kovo<char> raw(const std::string &bytes) {
  return Kovo<char>(bytes.data(), (unsigned int)bytes.size(), 1, 1, 1, false);
}

} // namespace

TEST(InterpVariables, SlotsByKindOfName) {
  // Slots computed by hand from h = h x 31 + c, starting at 5381.
  struct row {
    const char *name;
    unsigned int slot;
  } rows[] = {
      {"", 261}, {"abc", 317}, {"_", 1262}, {"__", 1849},
  };
  for (const row &r : rows) EXPECT_EQ(vamo::variable_slot(r.name), r.slot) << r.name;
  for (const char *name : {"x", "foo_bar", "a1", "w"}) EXPECT_LT(vamo::variable_slot(name), 1024U);
  for (const char *name : {"_x", "_host", "_a__"}) {
    EXPECT_GE(vamo::variable_slot(name), 1024U);
    EXPECT_LE(vamo::variable_slot(name), 1754U);
  }
  for (const char *name : {"__x", "___", "__shared"}) {
    EXPECT_GE(vamo::variable_slot(name), 1755U);
    EXPECT_LE(vamo::variable_slot(name), 2047U);
  }
  // Names with bytes above 127 hash them as signed values.
  EXPECT_EQ(vamo::name_hash("\xff"), 5381U * 31U - 1U);
}

TEST(InterpVariables, ArithmeticOperators) {
  struct row {
    const char *initial;
    char op;
    const char *argument;
    const char *expected; // "nan" for any NaN
  } rows[] = {
      {"2", '+', "3", "5"},
      {"10", '-', "2.5", "7.5"},
      {"2", '*', "4", "8"},
      {"1", '/', "3", "0.33333333333333331"},
      {"1", '/', "0", "inf"},
      {"7", '%', "3", "1"},
      {"-1", '%', "3", "2"},
      {"7", '%', "-3", "-2"},
      {"5.5", '%', "0", "nan"},
      {"5.5", '%', "inf", "5.5"},
      {"inf", '%', "3", "0"},
      {"2", '^', "10", "1024"},
      {"1", '<', "3", "8"},
      {"1", '<', "65", "2"},
      {"-8", '>', "1", "-4"},
      {"6", '&', "3", "2"},
      {"5", '|', "2", "7"},
      {"-1", '&', "-1", "1.8446744073709552e+19"},
      {"1e3", '+', "  1", "1001"},
  };
  for (const row &r : rows) {
    record_interpreter v;
    v->assign_variable("x", r.initial, '=');
    const std::string res = v->assign_variable("x", r.argument, r.op);
    const std::string stored_value = text_of(v->lookup_variable("x"));
    EXPECT_EQ(res, stored_value);
    if (std::string(r.expected) == "nan")
      EXPECT_TRUE(std::isnan(std::strtod(res.c_str(), nullptr))) << r.initial << r.op << r.argument << " = " << res;
    else
      EXPECT_EQ(res, r.expected) << r.initial << r.op << r.argument;
  }
}

TEST(InterpVariables, ArithmeticErrorsLeaveTheValue) {
  struct row {
    const char *name;
    const char *initial; // null: undefined
    char op;
    const char *argument;
    std::string message;
  } rows[] = {
      {"x", "2a", '+', "3", "Operation '+=' requested on non-numerical variable 'x=2a'."},
      {"x", "", '*', "3", "Operation '*=' requested on non-numerical variable 'x='."},
      {"y", nullptr, '+', "3", "Operation '+=' requested on undefined variable 'y'."},
      {"x", "2", '+', "3x", "Operation '+=' requested on variable 'x', with non-numerical argument '3x'."},
      {"x", "2", '<', "", "Operation '<<=' requested on variable 'x', with non-numerical argument ''."},
      {"x", "4", '>', "a", "Operation '>>=' requested on variable 'x', with non-numerical argument 'a'."},
      {"__s", "z", '-', "1", "Operation '-=' requested on non-numerical variable '__s=z'."},
      {"__u", nullptr, '|', "1", "Operation '|=' requested on undefined variable '__u'."},
  };
  for (const row &r : rows) {
    record_interpreter v;
    if (r.initial) v->assign_variable(r.name, r.initial, '=');
    try {
      v->assign_variable(r.name, r.argument, r.op);
      ADD_FAILURE() << "no error: " << r.message;
    } catch (vamo_exception &e) {
      EXPECT_EQ(std::string(e.what()), "*** Error in ./ *** " + r.message);
    }
    if (r.initial)
      EXPECT_EQ(text_of(v->lookup_variable(r.name)), r.initial);
    else
      EXPECT_TRUE(v->lookup_variable(r.name).is_empty());
    // The shared-variable mutex was released before the error.
    v->assign_variable("__after", "1", '=');
    EXPECT_EQ(text_of(v->lookup_variable("__after")), "1");
  }
}

TEST(InterpVariables, SetAndAppend) {
  record_interpreter v;
  EXPECT_STREQ(v->assign_variable(nullptr, "a", '='), "");
  EXPECT_STREQ(v->assign_variable("a", nullptr, '='), "");
  EXPECT_TRUE(v->lookup_variable("a").is_empty());

  EXPECT_STREQ(v->assign_variable("s", "ab", '.'), "ab"); // '.' creates
  EXPECT_STREQ(v->assign_variable("s", "cd", '.'), "abcd");
  EXPECT_STREQ(v->assign_variable("s", "", '.'), "abcd");
  EXPECT_EQ(bytes_of(v->lookup_variable("s")), std::string("abcd", 5));
  EXPECT_STREQ(v->assign_variable("s", "new", '='), "new");
  EXPECT_EQ(bytes_of(v->lookup_variable("s")), std::string("new", 4));
  EXPECT_STREQ(v->assign_variable("e", "", '='), "");
  EXPECT_EQ(bytes_of(v->lookup_variable("e")), std::string(1, '\0'));
  // A value assigned from its own text.
  const Kovo<char> own = v->lookup_variable("s");
  EXPECT_STREQ(v->assign_variable("s", own.data, '.'), "newnew");
  EXPECT_EQ(v->variable_names[vamo::variable_slot("s")]->size, 1U);
}

TEST(InterpVariables, NewEntriesAndLocalScopes) {
  record_interpreter v;
  const unsigned int slot = vamo::variable_slot("x");
  v->assign_variable("x", "1", '=');
  v->assign_variable("x", "2", 0);
  EXPECT_EQ(v->variable_values[slot]->size, 2U);
  EXPECT_EQ(text_of(v->lookup_variable("x")), "2");
  // The end of a scope drops the newer entry: the old value is seen again.
  v->variable_values[slot]->remove(1);
  v->variable_names[slot]->remove(1);
  EXPECT_EQ(text_of(v->lookup_variable("x")), "1");

  // Counts hide the entries of enclosing scopes from plain names only.
  v->assign_variable("x", "3", 0);
  Kovo<unsigned int> counts(2048, 1, 1, 1, 0U);
  counts.data[slot] = 2;
  EXPECT_TRUE(v->lookup_variable("x", counts.data).is_empty());
  EXPECT_STREQ(v->assign_variable("x", "4", '=', counts.data), "4");
  EXPECT_EQ(v->variable_values[slot]->size, 3U);
  EXPECT_EQ(text_of(v->lookup_variable("x", counts.data)), "4");
  EXPECT_EQ(text_of(v->lookup_variable("x")), "4");
  v->variable_values[slot]->remove(2);
  v->variable_names[slot]->remove(2);
  EXPECT_EQ(text_of(v->lookup_variable("x")), "3");

  const unsigned int gslot = vamo::variable_slot("_g");
  v->assign_variable("_g", "global", '=');
  counts.data[gslot] = 1;
  EXPECT_EQ(text_of(v->lookup_variable("_g", counts.data)), "global");
  EXPECT_STREQ(v->assign_variable("_g", "+", '.', counts.data), "global+");
  EXPECT_EQ(v->variable_values[gslot]->size, 1U);

  // A counted-out variable cannot be changed by arithmetic either.
  EXPECT_THROW(v->assign_variable("x", "1", '+', counts.data), vamo_exception);
}

TEST(InterpVariables, StoredListsAreCopiedUnderTheNewName) {
  const std::string payload("1 unsigned_char little_endian\n\0\x01\x02\xff", 34);
  struct row {
    const char *source, *target;
  } rows[] = {{"a", "b"}, {"a", "longer_name"}, {"long_source", "c"}, {"_g", "__s"}, {"__s", "l"}};
  for (const row &r : rows) {
    record_interpreter v;
    v->put_variable(r.source, raw(stored(r.source, payload)));
    EXPECT_EQ(bytes_of(v->lookup_variable(r.source)), stored(r.source, payload));
    const std::string reference = std::string("\x1d*store/") + r.source;
    v->assign_variable(r.target, reference.c_str(), '=');
    EXPECT_EQ(bytes_of(v->lookup_variable(r.target)), stored(r.target, payload))
        << r.source << " -> " << r.target;
    EXPECT_EQ(bytes_of(v->lookup_variable(r.source)), stored(r.source, payload));
  }
  record_interpreter v;
  v->assign_variable("b", "old", '=');
  EXPECT_STREQ(v->assign_variable("b", "\x1d*store/missing", '='), "");
  EXPECT_EQ(bytes_of(v->lookup_variable("b")), std::string(1, '\0'));
  // Without a source name it is an ordinary text.
  EXPECT_STREQ(v->assign_variable("c", "\x1d*store/", '='), "\x1d*store/");
}

TEST(InterpVariables, AppendsGrowTheValueGeometrically) {
  // 20,000 appends of ten characters: the value's buffer is replaced a few
  // dozen times at most, not once per append, and reads back whole.
  record_interpreter v;
  v->assign_variable("s", "", '=');
  std::string expected;
  unsigned int reallocations = 0;
  const char *previous = v->lookup_variable("s").data;
  for (int k = 0; k < 20000; ++k) {
    const std::string piece = "x" + std::to_string(k % 10) + "23456789";
    expected += piece;
    v->assign_variable("s", piece.c_str(), '.');
    const char *const now = v->lookup_variable("s").data;
    if (now != previous) ++reallocations;
    previous = now;
  }
  EXPECT_LE(reallocations, 40u);
  EXPECT_EQ(bytes_of(v->lookup_variable("s")), expected + std::string(1, '\0'));
  // Assigned again, appended to from its own text, and appended to with
  // more than the room left.
  EXPECT_STREQ(v->assign_variable("s", "ab", '='), "ab");
  const Kovo<char> own = v->lookup_variable("s");
  EXPECT_STREQ(v->assign_variable("s", own.data, '.'), "abab");
  const std::string long_piece(5000, 'q');
  EXPECT_EQ(std::string(v->assign_variable("s", long_piece.c_str(), '.')), "abab" + long_piece);
  EXPECT_EQ(bytes_of(v->lookup_variable("s")), "abab" + long_piece + std::string(1, '\0'));
  // A shared variable reads back without the room it keeps.
  v->assign_variable("__t", "a", '=');
  for (int k = 0; k < 100; ++k) v->assign_variable("__t", "b", '.');
  EXPECT_EQ(bytes_of(v->lookup_variable("__t")), "a" + std::string(100, 'b') + std::string(1, '\0'));
}

TEST(InterpVariables, PutVariableCopies) {
  record_interpreter v;
  const std::string bytes("a\0b\0c", 6);
  Kovo<char> img = raw(bytes);
  img.assign(img.data, 3, 2, 1, 1); // sizes are kept as given
  v->put_variable("p", img);
  const Kovo<char> res = v->lookup_variable("p");
  EXPECT_EQ(bytes_of(res), bytes);
  EXPECT_EQ(res.width, 3U);
  EXPECT_EQ(res.height, 2U);
  EXPECT_NE(res.data, img.data);
  EXPECT_EQ(bytes_of(img), bytes);
  v->put_variable("p", make_text("second"));
  EXPECT_EQ(text_of(v->lookup_variable("p")), "second");
  EXPECT_EQ(v->variable_values[vamo::variable_slot("p")]->size, 1U);
  v->put_variable(nullptr, img);
  v->put_variable("q", Kovo<char>());
  EXPECT_TRUE(v->lookup_variable("q").is_empty());
}

TEST(InterpVariables, LookupFallsBackToImageNamesThenEnvironment) {
  record_interpreter v;
  ::setenv("VAMO_TEST_ENV_NAME", "from env", 1);
  ::setenv("both", "env both", 1);
  ::unsetenv("VAMO_TEST_UNSET_NAME");
  const KovoList<char> names = make_names({"both", "x", "both", "img", "var"});
  struct row {
    const char *name;
    const KovoList<char> *names;
    const char *expected; // null: empty image
  } rows[] = {
      {"both", &names, "2"},
      {"img", &names, "3"},
      {"both", nullptr, "env both"},
      {"VAMO_TEST_ENV_NAME", &names, "from env"},
      {"VAMO_TEST_UNSET_NAME", &names, nullptr},
      {"var", &names, "value"},
  };
  v->assign_variable("var", "value", '=');
  for (const row &r : rows) {
    const Kovo<char> res = v->lookup_variable(r.name, nullptr, r.names);
    if (r.expected)
      EXPECT_EQ(bytes_of(res), std::string(r.expected) + std::string(1, '\0')) << r.name;
    else
      EXPECT_TRUE(res.is_empty()) << r.name;
  }
  // A variable's value is returned as a view of the stored text.
  const Kovo<char> view = v->lookup_variable("var");
  EXPECT_TRUE(view.is_shared);
  EXPECT_EQ(view.data, v->variable_values[vamo::variable_slot("var")]->data[0].data);
  ::unsetenv("VAMO_TEST_ENV_NAME");
  ::unsetenv("both");
}

TEST(InterpVariables, SharedNamesFromTwoThreads) {
  // Two interpreters whose shared slots are the same lists, as the threads
  // of a parallel run have them.
  record_interpreter parent, child;
  for (unsigned int s = vamo::first_shared_slot; s < vamo::variable_slots; ++s) {
    child->variable_values[s] = parent->variable_values[s];
    child->variable_names[s] = parent->variable_names[s];
  }
  parent->assign_variable("__n", "0", '=');
  const int rounds = 2000;
  auto work = [rounds](vamo *v) {
    for (int i = 0; i < rounds; ++i) {
      v->assign_variable("__n", "1", '+');
      v->assign_variable("__log", "x", '.');
      v->lookup_variable("__n");
    }
  };
  std::thread a(work, &*parent), b(work, &*child);
  a.join();
  b.join();
  EXPECT_EQ(text_of(parent->lookup_variable("__n")), "4000");
  EXPECT_EQ(text_of(child->lookup_variable("__log")), std::string(2 * rounds, 'x'));
  // Single-underscore names stay per interpreter.
  child->assign_variable("_own", "c", '=');
  EXPECT_TRUE(parent->lookup_variable("_own").is_empty());
  // Shared values are handed out as copies, not views into shared lists.
  EXPECT_FALSE(parent->lookup_variable("__n").is_shared);
}

} // namespace variables_test
