// In-process tests of the command loop on image lists: local blocks and
// custom commands that lend, put back, remove and add images; images held
// by another thread; translation of library errors; aborts; the list of
// running interpreters; messages of verbose, echo and debug mode.
//
// The image commands used here are small test doubles registered under
// built-in names: remove (removes the selected images), abs (absolute value
// in place, or appended copies in '+' mode), blur (raises a library error
// chosen by its argument), median (raises an abort) and max (records the
// running-interpreter entries of the interpreter).
#include <gtest/gtest.h>

#include <cmath>

#include "interpreter/loop_context.h"
#include "loop_helpers.h"

namespace images_test {

namespace {

using namespace loop_test;
using vamo_lang::command_context;
using vamo_lang::command_entry;
using vamo_lang::command_result;

command_result fake_remove(command_context &ctx) {
  const std::size_t n = ctx.selection.data ? ctx.selection.size() : 0;
  for (std::size_t k = n; k-- > 0;) {
    ctx.images.remove(ctx.selection[k]);
    ctx.names.remove(ctx.selection[k]);
  }
  ctx.interp.images_changed = true;
  return command_result::next_item;
}

command_result fake_abs(command_context &ctx) {
  const std::size_t n = ctx.selection.data ? ctx.selection.size() : 0;
  for (std::size_t k = 0; k < n; ++k) {
    const unsigned int i = ctx.selection[k];
    if (ctx.is_plus) {
      Kovo<float> copy(ctx.images[i], false);
      for (float &v : copy) v = std::fabs(v);
      ctx.images.insert(copy);
      ctx.names.insert(vamo_lang::get_mark_copy_name(ctx.names[i]));
    } else
      for (float &v : ctx.images[i]) v = std::fabs(v);
  }
  ctx.interp.images_changed = true;
  return command_result::next_item;
}

command_result fake_blur(command_context &ctx) {
  const std::string argument = ctx.fetch_argument();
  using namespace kovo_library;
  if (argument == "image")
    throw KovoArgumentException("[instance(1,1,1,1,0x10,non-shared)] Kovo<float>::blur(): Invalid sigma.");
  if (argument == "list")
    throw KovoArgumentException("[instance(2,16,0x20)] KovoList<float>::get_append(): Bad axis.");
  if (argument == "open")
    throw KovoIOException("kovo::fopen(): Failed to open file 'x.png' with mode 'rb'.");
  if (argument == "function") throw KovoIOException("kovo::load_network(): Timeout.");
  if (argument == "parser")
    throw KovoArgumentException("[vamo_math_parser] Kovo<float>::eval(): Syntax error.");
  return command_result::next_item;
}

command_result fake_median(command_context &) { throw kovo_library::KovoAbortException(); }

unsigned int recorded_entries = 0;
command_result fake_max(command_context &ctx) {
  kovo_library::kovo::mutex_guard lock(24);
  recorded_entries = 0;
  for (const Kovo<kovo_library::kovo_uint64> &e : vamo::running_instances())
    if (e[0] == (std::uintptr_t)&ctx.interp) ++recorded_entries;
  return command_result::next_item;
}

const command_entry fakes[] = {
  { "remove", fake_remove }, { "abs", fake_abs }, { "blur", fake_blur },
  { "median", fake_median }, { "max", fake_max },
};

// Entries of the running-interpreter list that name `interp`.
unsigned int entries_of(const vamo &interp) {
  kovo_library::kovo::mutex_guard lock(24);
  unsigned int n = 0;
  for (const Kovo<kovo_library::kovo_uint64> &e : vamo::running_instances())
    if (e[0] == (std::uintptr_t)&interp) ++n;
  return n;
}

class LoopImages : public ::testing::Test {
protected:
  void SetUp() override {
    vamo_lang::register_commands(fakes, sizeof(fakes) / sizeof(*fakes));
    static const char *const names_abc[] = { "A", "B", "C", "D", "E" };
    for (unsigned int k = 0; k < 5; ++k) add_image(images, names, (float)k, names_abc[k]);
  }
  // A fresh interpreter with the given custom commands.
  std::unique_ptr<vamo> make(const char *definitions = nullptr) {
    return std::unique_ptr<vamo>(new vamo(nullptr, definitions));
  }
  KovoList<float> images;
  KovoList<char> names;
};

// ---- local blocks ----

TEST_F(LoopImages, LocalBlocksPutImagesBack) {
  const struct {
    const char *line;
    std::vector<float> values;
    std::vector<std::string> names;
  } cases[] = {
    // Images go back to their slots; added images follow the largest index.
    { "local[3,1] +abs[0] endlocal", { 0, 1, 2, 3, 1, 4 }, { "A", "B", "C", "D", "B_c1", "E" } },
    { "local[0] remove endlocal", { 1, 2, 3, 4 }, { "B", "C", "D", "E" } },
    // A block that leaves fewer images fills the first selected slots.
    { "local[1,3] remove[0] endlocal", { 0, 3, 2, 4 }, { "A", "D", "C", "E" } },
    { "local[] endlocal", { 0, 1, 2, 3, 4 }, { "A", "B", "C", "D", "E" } },
    { "local[1--1] remove endlocal", { 0 }, { "A" } },
    // '+' copies: the originals stay, the results are appended with copy names.
    { "+local[1,2] remove[0] endlocal", { 0, 1, 2, 3, 4, 2 }, { "A", "B", "C", "D", "E", "C_c1" } },
    // A failed block puts its images back; onfail works on them.
    { "local[2] remove error x onfail endlocal", { 0, 1, 3, 4 }, { "A", "B", "D", "E" } },
    { "local[0,4] +abs error x onfail remove[0] endlocal", { 4, 1, 2, 3, 0, 4 },
      { "E", "B", "C", "D", "A_c1", "E_c1" } },
  };
  for (const auto &c : cases) {
    KovoList<float> imgs(images);
    KovoList<char> nms(names);
    std::unique_ptr<vamo> interp = make();
    EXPECT_EQ(run_line(*interp, c.line, imgs, nms), "") << c.line;
    EXPECT_EQ(values_of(imgs), c.values) << c.line;
    EXPECT_EQ(names_of(nms), c.names) << c.line;
    EXPECT_EQ(entries_of(*interp), 0u) << c.line;
  }
}

TEST_F(LoopImages, PlusLocalLeavesOriginalUnchanged) {
  images[0][0] = -5;
  std::unique_ptr<vamo> interp = make();
  EXPECT_EQ(run_line(*interp, "+local[0] abs endlocal", images, names), "");
  EXPECT_EQ(values_of(images), (std::vector<float>{ -5, 1, 2, 3, 4, 5 }));
  EXPECT_EQ(names_of(names).back(), "A_c1");
}

TEST_F(LoopImages, FailingBlockWithoutOnfailKeepsImages) {
  images[2][0] = -7;
  std::unique_ptr<vamo> interp = make();
  EXPECT_EQ(run_line(*interp, "local[2,3] abs remove[1] error failed endlocal", images, names),
            "*** Error in ./*local/ *** failed");
  // The block's changes stand; the removed image is gone; nothing is lost
  // or left marked as in use.
  EXPECT_EQ(values_of(images), (std::vector<float>{ 0, 1, 7, 4 }));
  EXPECT_EQ(names_of(names), (std::vector<std::string>{ "A", "B", "C", "E" }));
  for (const Kovo<float> &img : images) EXPECT_TRUE(img.data && img.spectrum == 1);
  EXPECT_EQ(entries_of(*interp), 0u);
}

TEST_F(LoopImages, SelectionsAndSuffixes) {
  const struct {
    const char *line;
    std::vector<float> values;
  } cases[] = {
    { "abs", { 1, 2, 3 } },
    { "abs.", { -1, -2, 3 } },
    { "abs..", { -1, 2, -3 } },
    { "abs...", { 1, -2, -3 } },
    { "abs[]", { -1, -2, -3 } },
    { "abs[0,2]", { 1, -2, 3 } },
    { "-abs[-1]", { -1, -2, 3 } },
    // A selection is a set, in ascending order.
    { "+abs[1,0,1]", { -1, -2, -3, 1, 2 } },
    { "+abs. +abs.", { -1, -2, -3, 3, 3 } },
  };
  for (const auto &c : cases) {
    KovoList<float> imgs;
    KovoList<char> nms;
    add_image(imgs, nms, -1, "x");
    add_image(imgs, nms, -2, "y");
    add_image(imgs, nms, -3, "z");
    std::unique_ptr<vamo> interp = make();
    EXPECT_EQ(run_line(*interp, c.line, imgs, nms), "") << c.line;
    EXPECT_EQ(values_of(imgs), c.values) << c.line;
  }
}

// ---- custom commands on images ----

TEST_F(LoopImages, CustomCommandsLendAndReturnImages) {
  const struct {
    const char *line, *definitions;
    std::vector<float> values;
    std::vector<std::string> names;
    const char *status;
  } cases[] = {
    { "foo[1,2]", "foo : remove[0]", { 0, 2, 3, 4 }, { "A", "C", "D", "E" }, "" },
    { "foo[0]", "foo : +abs[0]", { 0, 0, 1, 2, 3, 4 }, { "A", "A_c1", "B", "C", "D", "E" }, "" },
    { "foo[]", "foo : +abs", { 0, 1, 2, 3, 4 }, { "A", "B", "C", "D", "E" }, "" },
    { "+foo[3,4]", "foo : remove[0]", { 0, 1, 2, 3, 4, 4 }, { "A", "B", "C", "D", "E", "E_c1" }, "" },
    { "+foo[0,1] +foo[-1]", "foo : u ok", { 0, 1, 2, 3, 4, 0, 1, 1 },
      { "A", "B", "C", "D", "E", "A_c1", "B_c1", "B_c2" }, "ok" },
    // The call's selection, and the number of images it sees.
    { "foo[0,2,4]", "foo : u $[]", { 0, 1, 2, 3, 4 }, { "A", "B", "C", "D", "E" }, "0,2,4" },
    { "foo[1-3]", "foo : bar[1]\nbar : remove", { 0, 1, 3, 4 }, { "A", "B", "D", "E" }, "" },
    // Images are put back after an error caught by an enclosing block.
    { "local foo[0] onfail endlocal", "foo : remove error x", { 1, 2, 3, 4 }, { "B", "C", "D", "E" },
      "*** Error in ./*local/foo/ *** x" },
  };
  for (const auto &c : cases) {
    KovoList<float> imgs(images);
    KovoList<char> nms(names);
    std::unique_ptr<vamo> interp = make(c.definitions);
    EXPECT_EQ(run_line(*interp, c.line, imgs, nms), "") << c.line;
    EXPECT_EQ(values_of(imgs), c.values) << c.line;
    EXPECT_EQ(names_of(nms), c.names) << c.line;
    EXPECT_EQ(status_of(*interp), c.status) << c.line;
    EXPECT_EQ(entries_of(*interp), 0u) << c.line;
  }
}

TEST_F(LoopImages, ImagesHeldByAnotherThreadAreRefused) {
  // Slot 1 carries the in-use mark of an image lent elsewhere.
  Kovo<float> held;
  images[1].move_to(held);
  images[1].width = 1;
  images[1].height = 0;
  images[1].depth = images[1].spectrum = 0;
  const struct {
    const char *line, *error;
  } cases[] = {
    { "local[0,1] endlocal",
      "*** Error in ./*local/ *** Command 'local': Invalid selection [0,1] (image [1] is already used in another thread)." },
    { "foo[0-2]", "*** Error in ./foo/ *** Command 'foo': Invalid selection [0,1,2] (image [1] is already used in another thread)." },
  };
  for (const auto &c : cases) {
    std::unique_ptr<vamo> interp = make("foo : u x");
    EXPECT_EQ(run_line(*interp, c.line, images, names), c.error);
    // Image 0, lent before the refused one, is back; the mark stays.
    EXPECT_EQ(images[0].data ? images[0][0] : -1.0f, 0.0f);
    EXPECT_EQ(images[0].spectrum, 1u);
    EXPECT_EQ(images[1].width, 1u);
    EXPECT_EQ(images.size, 5u);
    EXPECT_EQ(interp->call_stack.size, 1u);
  }
  // '+' copies take no image, so they do not care.
  std::unique_ptr<vamo> interp = make("foo : u x");
  EXPECT_EQ(run_line(*interp, "+local[0] endlocal", images, names), "");
  images[1].width = 0;
  held.move_to(images[1]);
}

// ---- library errors, aborts, running interpreters ----

TEST_F(LoopImages, LibraryErrorsBecomeCommandErrors) {
  const struct {
    const char *line, *error;
  } cases[] = {
    { "blur image", "*** Error in ./ *** Command 'blur': Invalid sigma." },
    { "b image", "*** Error in ./ *** Command 'blur': Invalid sigma." },
    { "blur list", "*** Error in ./ *** Command 'blur': [instance(2,16,0x20)] vamoList<float>::get_append(): Bad axis." },
    { "blur open", "*** Error in ./ *** Unknown filename 'x.png'." },
    { "blur function", "*** Error in ./ *** Command 'blur': vamo::load_network(): Timeout." },
    { "blur parser", "*** Error in ./ *** Command 'blur': Syntax error." },
    { "foo", "*** Error in ./foo/*repeat/ *** Command 'blur': Invalid sigma." },
  };
  for (const auto &c : cases) {
    std::unique_ptr<vamo> interp = make("foo : repeat 2 blur image done");
    EXPECT_EQ(run_line(*interp, c.line, images, names), c.error) << c.line;
    EXPECT_EQ(status_of(*interp), c.error) << c.line;
    EXPECT_EQ(images.size, 5u);
    EXPECT_EQ(entries_of(*interp), 0u) << c.line;
    EXPECT_EQ(interp->call_stack.size, 1u) << c.line;
  }
}

TEST_F(LoopImages, AbortEndsEveryRunWithoutError) {
  {
    // Set before the run: no item runs.
    std::unique_ptr<vamo> interp = make();
    std::atomic<bool> abort(true);
    EXPECT_EQ(run_line(*interp, "u a", images, names, nullptr, &abort), "");
    EXPECT_EQ(status_of(*interp), "");
    EXPECT_TRUE(interp->quit_requested);
  }
  {
    // Raised inside nested runs: every run ends, the loops are emptied.
    std::unique_ptr<vamo> interp = make("foo : repeat 3 local median u no endlocal done");
    EXPECT_EQ(run_line(*interp, "u a foo u b", images, names), "");
    EXPECT_EQ(status_of(*interp), "a");
    EXPECT_TRUE(interp->quit_requested);
    EXPECT_EQ(interp->repeat_count, 0u);
    EXPECT_EQ(entries_of(*interp), 0u);
    EXPECT_EQ(images.size, 5u);
    for (const Kovo<float> &img : images) EXPECT_EQ(img.spectrum, 1u);
  }
  {
    // quit is the script's own request: the caller's abort flag, which
    // stands for the user's Cancel, stays clear.
    std::unique_ptr<vamo> interp = make();
    std::atomic<bool> abort(false);
    EXPECT_EQ(run_line(*interp, "u a quit u b", images, names, nullptr, &abort), "");
    EXPECT_FALSE(abort.load());
    EXPECT_TRUE(interp->quit_requested);
    EXPECT_EQ(status_of(*interp), "a");
  }
}

TEST_F(LoopImages, RunsRegisterWhileTheyRun) {
  const struct {
    const char *line;
    unsigned int entries;
  } cases[] = {
    { "max", 1 },
    { "if 1 max fi", 1 },
    { "local max endlocal", 2 },
    { "foo", 2 },
    { "local[0] foo endlocal", 3 },
  };
  for (const auto &c : cases) {
    std::unique_ptr<vamo> interp = make("foo : max");
    recorded_entries = 0;
    EXPECT_EQ(run_line(*interp, c.line, images, names), "") << c.line;
    EXPECT_EQ(recorded_entries, c.entries) << c.line;
    EXPECT_EQ(entries_of(*interp), 0u) << c.line;
  }
  // Errors raised while a run ends unregister it too.
  std::unique_ptr<vamo> interp = make("foo : if 1");
  EXPECT_NE(run_line(*interp, "foo", images, names), "");
  EXPECT_NE(run_line(*interp, "local u x", images, names), "");
  EXPECT_EQ(entries_of(*interp), 0u);
}

TEST_F(LoopImages, NamesAreMadeAsManyAsImages) {
  std::unique_ptr<vamo> interp = make();
  KovoList<char> few;
  few.insert(text("only"));
  EXPECT_EQ(run_line(*interp, "u x", images, few), "");
  EXPECT_EQ(names_of(few), (std::vector<std::string>{ "only", "[unnamed]", "[unnamed]", "[unnamed]",
                                                      "[unnamed]" }));
  KovoList<float> one;
  one.insert(Kovo<float>(1, 1, 1, 1, 0.0f));
  KovoList<char> many(names);
  EXPECT_EQ(run_line(*interp, "u x", one, many), "");
  EXPECT_EQ(names_of(many), (std::vector<std::string>{ "A" }));
}

// ---- debug information of command files ----

TEST_F(LoopImages, DebugInformationOfCommandFiles) {
  // Lines 1 and 11 of a command file: markers give the lines (hexadecimal
  // in the markers, decimal in messages), and a marker between a command
  // and its argument does not break the pairing.
  std::unique_ptr<vamo> interp = make();
  interp->define_commands("foo : u\n  x\nbar : u y\n\n\n\n\n\n\n\n  if 1", "f.vamo");
  EXPECT_EQ(run_line(*interp, "foo", images, names), "");
  EXPECT_EQ(status_of(*interp), "x");
  EXPECT_EQ(run_line(*interp, "bar", images, names),
            "*** Error in ./bar/*if#11/ (file 'f.vamo', line #11) *** A 'endif' command is missing "
            "(for 'if', line #11), before return point.");
}

// ---- unknown commands reported by the input command ----

// An input that fails to read every name it is given.
command_result failing_input(command_context &ctx) {
  const std::string argument = ctx.fetch_argument(true);
  try {
    throw kovo_library::KovoIOException("[instance(0,0,0x0)] KovoList<float>::load(): Unreadable file '%s'.",
                                        argument.c_str());
  } catch (...) {
    vamo_lang::report_unknown_command(ctx, argument.c_str(), argument.c_str(), ctx.is_input,
                                      std::current_exception());
  }
}

TEST_F(LoopImages, InputFailuresReportUnknownNames) {
  const command_entry input_double[] = { { "input", failing_input } };
  vamo_lang::register_commands(input_double, 1);
  char path[] = "/tmp/vamo_loop_fileXXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  close(fd);
  const std::string existing(path);
  const struct {
    std::string line, error;
  } cases[] = {
    // A file that exists but cannot be read: the library's error.
    { existing, "*** Error in ./ *** Command 'input': [instance(0,0,0x0)] vamoList<float>::load(): "
                "Unreadable file '" + existing + "'." },
    { "i " + existing, "*** Error in ./ *** Command 'input': [instance(0,0,0x0)] vamoList<float>::load(): "
                       "Unreadable file '" + existing + "'." },
    // A name that is no file: unknown, with a suggestion when implicit.
    { "blurr", "*** Error in ./ *** Unknown command or filename 'blurr'; did you mean 'blur'?" },
    { "i blurr", "*** Error in ./ *** Unknown filename 'blurr'." },
  };
  for (const auto &c : cases) {
    std::unique_ptr<vamo> interp = make();
    EXPECT_EQ(run_line(*interp, c.line.c_str(), images, names), c.error) << c.line;
  }
  unlink(path);
}

// ---- messages ----

class LoopMessages : public ::testing::Test {
protected:
  std::string run(const char *line, const char *definitions = nullptr) {
    vamo interp(nullptr, definitions);
    KovoList<float> images;
    KovoList<char> names;
    std::FILE *const file = std::tmpfile();
    std::FILE *const previous = kovo_library::kovo::output(file);
    error = run_line(interp, line, images, names);
    kovo_library::kovo::output(previous);
    std::rewind(file);
    std::string res;
    char buffer[4096];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof(buffer), file)) > 0) res.append(buffer, n);
    std::fclose(file);
    return res;
  }
  std::string error;
};

TEST_F(LoopMessages, VerbosityLevels) {
  const struct {
    const char *line, *output;
  } cases[] = {
    { "u x", "" },
    { "v - u x", "" },
    { "v + u x",
      "[vamo]-0./ Start V'AMO interpreter.\n[vamo]-0./ Set status to 'x'.\n[vamo]-0./ End V'AMO interpreter.\n" },
    { "verbose 1", "[vamo]-0./ Start V'AMO interpreter.\n[vamo]-0./ End V'AMO interpreter.\n" },
    // The level changes before the item's messages: a first "v -" prints nothing.
    { "v 2 v -",
      "[vamo]-0./ Start V'AMO interpreter.\n[vamo]-0./ Decrement verbosity level (set to 1).\n"
      "[vamo]-0./ End V'AMO interpreter.\n" },
    { "v 2.5 v -",
      "[vamo]-0./ Start V'AMO interpreter.\n[vamo]-0./ Decrement verbosity level (set to 2).\n"
      "[vamo]-0./ End V'AMO interpreter.\n" },
    // -0.5 rounds to 0: one '+' makes messages appear (the start message
    // belongs to the first item only).
    { "v -0.5 v +", "[vamo]-0./ End V'AMO interpreter.\n" },
    { "v 1 v + v 3",
      "[vamo]-0./ Start V'AMO interpreter.\n[vamo]-0./ Increment verbosity level (set to 2).\n"
      "[vamo]-0./ Set verbosity level to 3.\n[vamo]-0./ End V'AMO interpreter.\n" },
    // quit at the root prints only a newline after its message.
    { "v 1 quit", "[vamo]-0./ Start V'AMO interpreter.\n[vamo]-0./ Quit V'AMO interpreter.\n" },
    // Detail messages of blocks at level 2.
    { "v 2 v - if 1 fi v + repeat 2 done",
      "[vamo]-0./ Start V'AMO interpreter.\n[vamo]-0./ Decrement verbosity level (set to 1).\n"
      "[vamo]-0./ Increment verbosity level (set to 2).\n"
      "[vamo]-0./*repeat/ Start 'repeat...done' block (2 iterations).\n"
      "[vamo]-0./*repeat/ End 'repeat...done' block.\n[vamo]-0./ End V'AMO interpreter.\n" },
    { "v 2 if 0 fi a=1 for 0 done",
      "[vamo]-0./ Start V'AMO interpreter.\n"
      "[vamo]-0./*if/ Start 'if...endif' block -> condition '0' does not hold.\n"
      "[vamo]-0./*if/ End 'if...endif' block.\n[vamo]-0./ Set local variable 'a=1'.\n"
      "[vamo]-0./ Skip 'for...done' block -> condition '0' does not hold.\n"
      "[vamo]-0./ End V'AMO interpreter.\n" },
    // An error is printed (without images) when messages are on.
    { "v 1 a,b=1,2 _c+=1",
      "[vamo]-0./ Start V'AMO interpreter.\n[vamo]-0./ Set multiple variables 'a=1', 'b=2'.\n"
      "[vamo]./ \x1b[0;31;59m\x1b[1m*** Error *** Operation '+=' requested on undefined variable "
      "'_c'.\x1b[0;0;0m" },
  };
  for (const auto &c : cases) EXPECT_EQ(run(c.line), c.output) << c.line;
  EXPECT_EQ(error, "*** Error in ./ *** Operation '+=' requested on undefined variable '_c'.");
  run("v abc");
  EXPECT_EQ(error, "*** Error in ./ *** Command 'verbose': Invalid argument 'abc'.");
}

TEST_F(LoopMessages, EchoSelectsScopes) {
  EXPECT_EQ(run("e hello"), "[vamo]-0./ hello");
  EXPECT_EQ(run("v - e hello"), "");
  // Bodies of custom commands run one level lower.
  EXPECT_EQ(run("foo", "foo : e in"), "");
  EXPECT_EQ(run("v + foo", "foo : e in e[0] root e[1] own e[0,1] both"),
            "[vamo]-0./ Start V'AMO interpreter.\n[vamo]-0./foo/ in\n[vamo]-0./ root\n"
            "[vamo]-0foo/ own\n[vamo]-0./foo/ both\n[vamo]-0./ End V'AMO interpreter.\n");
  EXPECT_EQ(run("e \"a\\tb\""), "[vamo]-0./ a\tb");
  EXPECT_EQ(run("warn 1,careful"), "[vamo]-0./ \x1b[0;35;59m\x1b[1m*** Warning *** careful\x1b[0;0;0m");
  EXPECT_EQ(run("v - warn 1,careful"), "");
}

TEST_F(LoopMessages, DebugModeTracesTheRun) {
  const std::string out = run("debug u x");
  for (const char *expected :
       { "Start V'AMO interpreter (in debug mode).", "Initial command line: 'debug u x'.",
         "\x1b[1mEnter scope './'.\x1b[0;0;0m", "Item 'debug', selection [].",
         "Item 'u', selection [].", "Command 'status': arguments = 'x'.",
         "\x1b[1mExit scope './'.\x1b[0;0;0m" })
    EXPECT_NE(out.find(expected), std::string::npos) << expected << "\n" << out;
}

TEST_F(LoopMessages, DebugModeStopsDeepRecursionEarly) {
  run("debug foo", "foo : foo");
  EXPECT_NE(error.find("*** Call stack overflow (infinite recursion?)."), std::string::npos) << error;
}

} // namespace

} // namespace images_test
