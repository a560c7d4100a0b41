// Interpreter messages: the exact bytes of messages, warnings, debug lines and
// errors under each verbosity, clipping, pending newlines, scopes, status
// texts of errors, and the edit distance.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "interp_fixture.h"

namespace messages_test {

using namespace vamo_test;

namespace {

// The contents are irrelevant here. The list's length is what the messages report, as the number
// after "[vamo]-", so images(3) gives "[vamo]-3".
KovoList<float> images(unsigned int n) { return KovoList<float>(n); }

// Replaces the interpreter's whole call stack. The stack is emptied first, then the names are
// appended in order, outermost scope first. An empty vector therefore leaves no scope at all, not
// even ".".
void set_call_stack(vamo &v, const std::vector<std::string> &entries) {
  v.call_stack.assign();
  for (const std::string &e : entries) make_text(e).move_to(v.call_stack);
}

// Runs throw_error through `raise`, returning the exception.
template<typename F> vamo_exception caught(F raise) {
  // Returns the exception by value, so callers can read its texts after the handler has ended. An
  // exception of another type is not caught here and goes on to the test framework.
  try {
    raise();
  } catch (vamo_exception &e) {
    return e;
  }
  // This failure does not stop the test. The exception returned next has empty texts, and what()
  // gives "" for it, so the caller's later string comparisons stay valid and simply fail.
  ADD_FAILURE() << "no vamo_exception thrown";
  return vamo_exception(nullptr, nullptr);
}

} // namespace

// A message appears when the verbosity is above 0 or debug mode is on. The row with verbosity 0
// and debug on shows that either condition is enough.
TEST(InterpMessages, NormalMessageFollowsVerbosity) {
  struct row {
    int verbosity;
    bool debug;
    std::string expected;
  } rows[] = {
      {0, false, ""},
      {-1, false, ""},
      {1, false, "[vamo]-3./ hello 7"},
      {2, false, "[vamo]-3./ hello 7"},
      {0, true, "[vamo]-3./ hello 7"},
  };
  for (const row &r : rows) {
    // A fresh record per row starts with both newline counters at zero. A shared one would owe a
    // newline after the first printed row, and the next expected text would begin with "\n".
    record_interpreter v;
    v->verbosity = r.verbosity;
    v->debug_mode = r.debug;
    captured_output out;
    v->print_message(images(3), "hello %d", 7);
    EXPECT_EQ(out.text(), r.expected) << "verbosity " << r.verbosity;
    // The counter holds newlines still owed, so it rises to 1 after a printed message and stays 0
    // after a suppressed one. Captured output counts as the other stream, so the stdout counter
    // does not move.
    EXPECT_EQ(v->newlines_other, r.expected.empty() ? 0U : 1U);
    EXPECT_EQ(v->newlines_stdout, 0U);
  }
}

// A message's newline is written in front of the next message, not after its own text. A leading
// "\r" takes the place of that newline and moves ahead of the prefix, so "\rc" comes out as
// "\r[vamo]-1./ c".
TEST(InterpMessages, PendingNewlineAndCarriageReturn) {
  record_interpreter v;
  v->verbosity = 1;
  captured_output out;
  v->print_message(images(0), "a");
  EXPECT_EQ(out.text(), "[vamo]-0./ a");
  v->print_message(images(1), "b");
  // The second line gets its newline only when it is printed; none trails.
  EXPECT_EQ(out.text(), "[vamo]-0./ a\n[vamo]-1./ b");
  v->print_message(images(1), "\rc");
  EXPECT_EQ(out.text(), "[vamo]-0./ a\n[vamo]-1./ b\r[vamo]-1./ c");
  // The line begun with a carriage return owes a newline like the others, so "d" starts on a new
  // line.
  v->print_message(images(1), "d");
  EXPECT_EQ(out.text(), "[vamo]-0./ a\n[vamo]-1./ b\r[vamo]-1./ c\n[vamo]-1./ d");
}

// Messages sent to stdout and lines sent elsewhere count their owed newlines separately. Here both
// kinds land in one capture, which makes the separation visible: "d" follows "m1" directly because
// its own counter is still 0, while "m2" gets the newline owed by "m1".
TEST(InterpMessages, StandardOutputHasItsOwnCounter) {
  record_interpreter v;
  v->verbosity = 1;
  v->debug_mode = true;
  std::FILE *const previous = kovo_library::kovo::output();
  // The message stream is set through a static call and is not part of the record, so it outlasts
  // this test. The earlier stream is kept and put back below.
  kovo_library::kovo::output(stdout);
  testing::internal::CaptureStdout();
  v->print_message(images(0), "m1");
  v->print_debug("d");   // debug lines always use the other counter
  v->print_message(images(0), "m2");
  std::fflush(stdout);
  const std::string text = testing::internal::GetCapturedStdout();
  kovo_library::kovo::output(previous);
  EXPECT_EQ(text, "[vamo]-0./ m1" + green + "<vamo>./ d" + reset + "\n[vamo]-0./ m2");
  // Two messages went to stdout, yet the counter is 1: the newline owed by "m1" was paid when "m2"
  // was printed, and only the one owed by "m2" remains.
  EXPECT_EQ(v->newlines_stdout, 1U);
  EXPECT_EQ(v->newlines_other, 1U);
}

// The limit applies to the text itself, without prefix or colours: 65534 characters for messages
// and 1022 for warnings. The mark takes its five characters from that limit, so 65529 + 5 = 65534
// and 1017 + 5 = 1022. The rows sit on both sides of each limit.
TEST(InterpMessages, LongTextsAreClippedWithMark) {
  struct row {
    bool warning;
    std::size_t length;
    std::size_t kept; // characters of the text kept before "(...)", or all
    bool marked;
  } rows[] = {
      {false, 65534, 65534, false},
      {false, 65535, 65529, true},
      {false, 70000, 65529, true},
      {true, 1022, 1022, false},
      {true, 1023, 1017, true},
      {true, 1500, 1017, true},
  };
  for (const row &r : rows) {
    record_interpreter v;
    v->verbosity = 1;
    captured_output out;
    const std::string text(r.length, 'x');
    if (r.warning)
      v->print_warning(images(0), false, "%s", text.c_str());
    else
      v->print_message(images(0), "%s", text.c_str());
    const std::string body = std::string(r.kept, 'x') + (r.marked ? "(...)" : "");
    const std::string expected =
        r.warning ? "[vamo]-0./ " + magenta + bold + "*** Warning *** " + body + reset
                  : "[vamo]-0./ " + body;
    EXPECT_EQ(out.text(), expected) << "length " << r.length;
  }
}

// Five control bytes stand for characters in the interpreter's texts and are turned back on
// output: 0x17 to $, 0x18 to {, 0x19 to }, 0x1a to a comma and 0x1c to a double quote. The escape
// byte 0x1b lies among them but must pass unchanged, since colour sequences begin with it.
TEST(InterpMessages, ControlBytesShowAsTheirCharacters) {
  const std::string controls = "<\x17\x18\x19\x1a\x1c\x1b>";
  record_interpreter v;
  v->verbosity = 1;
  v->debug_mode = false;
  {
    captured_output out;
    v->print_message(images(0), "%s", controls.c_str());
    EXPECT_EQ(out.text(), "[vamo]-0./ <${},\"\x1b>");
  }
  {
    // The blocks share one record, so the newline owed by the previous block is cleared. Without
    // this the expected text would need a leading "\n".
    v->newlines_other = 0;
    captured_output out;
    v->print_warning(images(0), false, "%s", controls.c_str());
    EXPECT_EQ(out.text(), "[vamo]-0./ " + magenta + bold + "*** Warning *** <${},\"\x1b>" + reset);
  }
  {
    v->newlines_other = 0;
    captured_output out;
    const vamo_exception e = caught([&] { v->throw_error("%s", controls.c_str()); });
    EXPECT_EQ(out.text(), "[vamo]./ " + red + bold + "*** Error *** <${},\"\x1b>" + reset);
    // The exception's text is converted as well, not just the printed line.
    EXPECT_STREQ(e.what(), "*** Error in ./ *** <${},\"\x1b>");
  }
  {
    v->newlines_other = 0;
    // Debug lines put a backslash before each converted character, so a $ that came from a control
    // byte reads as \$.
    v->debug_mode = true;
    captured_output out;
    v->print_debug("%s", controls.c_str());
    EXPECT_EQ(out.text(), green + "<vamo>./ <\\$\\{\\}\\,\\\"\x1b>" + reset);
  }
}

// Up to nine entries, counting ".", are shown in full. From ten on, the first four and the last
// four remain around "(...)".
TEST(InterpMessages, ScopeTextElidesLongCallStacks) {
  record_interpreter v;
  v->verbosity = 1;
  v->debug_mode = true;
  set_call_stack(*v, {".", "s1", "s2", "s3", "s4", "s5", "s6", "s7", "s8"});
  EXPECT_EQ(text_of(v->scope_text()), "./s1/s2/s3/s4/s5/s6/s7/s8/");
  set_call_stack(*v, {".", "s1", "s2", "s3", "s4", "s5", "s6", "s7", "s8", "s9"});
  EXPECT_EQ(text_of(v->scope_text()), "./s1/s2/s3/(...)/s6/s7/s8/s9/");
  // The second argument asks for the full path. Debug lines use this form and ordinary messages
  // the shortened one, as the two lines captured below show.
  EXPECT_EQ(text_of(v->scope_text(nullptr, true)), "./s1/s2/s3/s4/s5/s6/s7/s8/s9/");
  {
    captured_output out;
    v->print_message(images(0), "m");
    v->print_debug("d");
    EXPECT_EQ(out.text(), "[vamo]-0./s1/s2/s3/(...)/s6/s7/s8/s9/ m\n" + green +
                              "<vamo>./s1/s2/s3/s4/s5/s6/s7/s8/s9/ d" + reset);
  }
  // Empty entries are dropped; a selection picks entries in its order.
  set_call_stack(*v, {".", "", "foo", "*if"});
  EXPECT_EQ(text_of(v->scope_text()), "./foo/*if/");
  const Kovo<unsigned int> sel = make_selection({0, 3});
  // Indices 0 and 3 pick "." and "*if", leaving out "foo".
  EXPECT_EQ(text_of(v->scope_text(&sel)), "./*if/");
  // An empty selection is not the same as a null one: null means the whole stack, while empty
  // gives just "./".
  const Kovo<unsigned int> none;
  EXPECT_EQ(text_of(v->scope_text(&none)), "./");
  set_call_stack(*v, {});
  EXPECT_EQ(text_of(v->scope_text()), "");
}

// An empty selection drops the prefix, the scope and the "***" frame from the printed text, though
// owed newlines are still written. The warning keeps its colours, but the error is printed without
// them even though framing is requested.
TEST(InterpMessages, EmptySelectionPrintsBareText) {
  record_interpreter v;
  v->verbosity = 1;
  set_call_stack(*v, {".", "cmd"});
  const Kovo<unsigned int> none;
  captured_output out;
  v->print_message(images(2), &none, "bare");
  v->print_warning(images(2), &none, false, "warned");
  const vamo_exception e = caught([&] { v->throw_error(true, images(2), &none, "blur", "failed"); });
  EXPECT_EQ(out.text(), "bare\n" + magenta + bold + "warned" + reset + "\nfailed");
  // The status text keeps its frame, and its scope shrinks to "./" although "cmd" is on the stack.
  EXPECT_STREQ(e.what(), "*** Error in ./ *** failed");
  EXPECT_STREQ(e.command_name(), "blur");
  EXPECT_EQ(text_of(v->status_text), "*** Error in ./ *** failed");
}

// Compares what is printed with what is stored in status_text and the exception. The two can
// differ: a plain error raised without debug info prints no position but stores "call from line
// #12", and an unframed error prints the bare text but stores the framed one.
TEST(InterpMessages, ErrorFormsAndStatusTexts) {
  struct row {
    const char *name;
    bool with_images, framed, has_debug_info;
    // debug_file is an index into command_files, which holds one name here, so 0 is known and 1 is
    // not. The value ~0U means no file or no line, and either one missing removes the whole
    // position.
    unsigned int debug_file, debug_line;
    std::string printed;
    std::string status;
  } rows[] = {
      {"plain, position in file", false, true, true, 0, 12,
       "[vamo]./cmd/ " + red + bold + "*** Error (file 'lib.vamo', line #12) *** boom" + reset,
       "*** Error in ./cmd/ (file 'lib.vamo', line #12) *** boom"},
      {"plain, position of a caller", false, true, false, 0, 12,
       "[vamo]./cmd/ " + red + bold + "*** Error *** boom" + reset,
       "*** Error in ./cmd/ (file 'lib.vamo', call from line #12) *** boom"},
      {"plain, unknown file", false, true, true, 1, 12,
       "[vamo]./cmd/ " + red + bold + "*** Error *** boom" + reset, "*** Error in ./cmd/ *** boom"},
      {"plain, no line", false, true, true, 0, ~0U,
       "[vamo]./cmd/ " + red + bold + "*** Error *** boom" + reset, "*** Error in ./cmd/ *** boom"},
      {"framed, position in file", true, true, true, 0, 12,
       "[vamo]-2./cmd/ " + red + bold + "*** Error (file 'lib.vamo', line #12) *** boom" + reset,
       "*** Error in ./cmd/ (file 'lib.vamo', line #12) *** boom"},
      {"framed, position of a caller", true, true, false, 0, 12,
       "[vamo]-2./cmd/ " + red + bold + "*** Error (file 'lib.vamo', call from line #12) *** boom" +
           reset,
       "*** Error in ./cmd/ (file 'lib.vamo', call from line #12) *** boom"},
      {"framed, no position", true, true, true, ~0U, ~0U,
       "[vamo]-2./cmd/ " + red + bold + "*** Error *** boom" + reset, "*** Error in ./cmd/ *** boom"},
      {"unframed", true, false, true, 0, 12, "[vamo]-2./cmd/ " + red + bold + "boom" + reset,
       "*** Error in ./cmd/ (file 'lib.vamo', line #12) *** boom"},
  };
  for (const row &r : rows) {
    record_interpreter v;
    v->verbosity = 1;
    set_call_stack(*v, {".", "cmd"});
    make_text("lib.vamo").move_to(v->command_files);
    v->debug_file = r.debug_file;
    v->debug_line = r.debug_line;
    v->has_debug_info = r.has_debug_info;
    v->running = true;
    captured_output out;
    const vamo_exception e = caught([&] {
      if (r.with_images)
        v->throw_error(r.framed, images(2), nullptr, "blur", "boom");
      else
        v->throw_error("boom");
    });
    EXPECT_EQ(out.text(), r.printed) << r.name;
    EXPECT_EQ(text_of(v->status_text), r.status) << r.name;
    EXPECT_EQ(std::string(e.what()), r.status) << r.name;
    EXPECT_STREQ(e.command_name(), r.with_images ? "blur" : "") << r.name;
    // The error leaves the run to run_command_line, which started it.
    EXPECT_TRUE(v->running) << r.name;
  }
}

// At verbosity 0 an error prints nothing and owes no newline, but the status text and the
// exception are still complete. A null command name gives an empty command, which command_name()
// returns as "".
TEST(InterpMessages, SilentErrorStillStoresAndThrows) {
  record_interpreter v;
  v->verbosity = 0;
  v->running = true;
  captured_output out;
  const vamo_exception e = caught([&] { v->throw_error(true, images(1), nullptr, nullptr, "x=%d", 5); });
  EXPECT_EQ(out.text(), "");
  EXPECT_EQ(v->newlines_other, 0U);
  EXPECT_STREQ(e.what(), "*** Error in ./ *** x=5");
  EXPECT_TRUE(e.command.is_empty());
  EXPECT_STREQ(e.command_name(), "");
  EXPECT_EQ(text_of(v->status_text), "*** Error in ./ *** x=5");
  EXPECT_TRUE(v->running);
}

// The stored status keeps 1535 characters. The opening up to the quote takes 23 of them, so 1512
// of the file name's 3000 characters remain and "boom" is cut off. The exception carries the same
// shortened text.
TEST(InterpMessages, StatusTextIsCutToItsBuffer) {
  record_interpreter v;
  make_text(std::string(3000, 'f')).move_to(v->command_files);
  v->debug_file = 0;
  v->debug_line = 1;
  const vamo_exception e = caught([&] { v->throw_error("boom"); });
  const std::string status = text_of(v->status_text);
  EXPECT_EQ(status.size(), 1535U);
  EXPECT_EQ(status.substr(0, 28), "*** Error in ./ (file 'fffff");
  EXPECT_EQ(std::string(e.what()), status);
}

// Force prints a warning even at verbosity 0. A position needs a debug_file that indexes a
// recorded name, so 5 is dropped when one file is recorded. Without debug info the wording becomes
// "call from line".
TEST(InterpMessages, WarningForms) {
  struct row {
    const char *name;
    int verbosity;
    bool force, has_debug_info, empty_selection;
    unsigned int debug_file;
    std::string expected;
  } rows[] = {
      {"silent", 0, false, true, false, 0, ""},
      {"forced", 0, true, true, false, ~0U, "[vamo]-2./ " + magenta + bold + "*** Warning *** w" + reset},
      {"in file", 1, false, true, false, 0,
       "[vamo]-2./ " + magenta + bold + "*** Warning (file 'a.vamo', line #3) *** w" + reset},
      {"from caller", 1, false, false, false, 0,
       "[vamo]-2./ " + magenta + bold + "*** Warning (file 'a.vamo', call from line #3) *** w" + reset},
      {"no file", 1, false, true, false, 5, "[vamo]-2./ " + magenta + bold + "*** Warning *** w" + reset},
      {"empty selection", 1, false, true, true, 0, magenta + bold + "w" + reset},
  };
  for (const row &r : rows) {
    record_interpreter v;
    v->verbosity = r.verbosity;
    make_text("a.vamo").move_to(v->command_files);
    v->debug_file = r.debug_file;
    v->debug_line = 3;
    v->has_debug_info = r.has_debug_info;
    const Kovo<unsigned int> none;
    captured_output out;
    v->print_warning(images(2), r.empty_selection ? &none : nullptr, r.force, "w");
    EXPECT_EQ(out.text(), r.expected) << r.name;
  }
}

// Debug lines depend on debug_mode alone; the verbosity is never set here. With images, a line
// number needs debug info and a file index other than ~0U, even if that index names no recorded
// file. Without images the file must be recorded too, so index 3 shows "#5" in the first form and
// nothing in the second.
TEST(InterpMessages, DebugForms) {
  struct row {
    const char *name;
    bool debug_mode, with_images, has_debug_info, file_recorded;
    unsigned int debug_file;
    std::string expected;
  } rows[] = {
      {"off", false, true, true, true, 0, ""},
      {"images, position", true, true, true, false, 3, green + "<vamo>-1./#5 t" + reset},
      {"images, no file index", true, true, true, false, ~0U, green + "<vamo>-1./ t" + reset},
      {"images, no debug info", true, true, false, true, 0, green + "<vamo>-1./ t" + reset},
      {"no images, unknown file", true, false, true, false, 3, green + "<vamo>./ t" + reset},
      {"no images, known file", true, false, true, true, 0, green + "<vamo>./#5 t" + reset},
  };
  for (const row &r : rows) {
    record_interpreter v;
    v->debug_mode = r.debug_mode;
    if (r.file_recorded) make_text("a.vamo").move_to(v->command_files);
    v->debug_file = r.debug_file;
    v->debug_line = 5;
    v->has_debug_info = r.has_debug_info;
    captured_output out;
    if (r.with_images)
      v->print_debug(images(1), "t");
    else
      v->print_debug("t");
    EXPECT_EQ(out.text(), r.expected) << r.name;
  }
}

// Messages and errors accept lists of either pixel type and show the same count. The error also
// pays the newline owed by the message before it.
TEST(InterpMessages, DoubleListsPrintTheSame) {
  record_interpreter v;
  v->verbosity = 1;
  captured_output out;
  v->print_message(KovoList<double>(4), "m");
  EXPECT_EQ(out.text(), "[vamo]-4./ m");
  const vamo_exception e = caught([&] { v->throw_error(false, KovoList<double>(4), nullptr, "c", "e"); });
  EXPECT_EQ(out.text(), "[vamo]-4./ m\n[vamo]-4./ " + red + bold + "e" + reset);
}

// Copy construction and assignment both duplicate the texts, so no two exceptions share a buffer.
// The stored width counts the terminating NUL, giving 4 for "msg". Null texts are stored as empty
// images, yet what() still returns a valid empty string.
TEST(InterpMessages, ExceptionCopiesItsTexts) {
  const vamo_exception a("cmd", "msg");
  const vamo_exception b(a);
  EXPECT_STREQ(b.command_name(), "cmd");
  EXPECT_STREQ(b.what(), "msg");
  EXPECT_NE(a.message.data, b.message.data);
  EXPECT_EQ(a.message.width, 4U);
  vamo_exception c(nullptr, nullptr);
  EXPECT_TRUE(c.command.is_empty());
  EXPECT_TRUE(c.message.is_empty());
  EXPECT_STREQ(c.what(), "");
  c = a;
  EXPECT_STREQ(c.what(), "msg");
  EXPECT_NE(c.command.data, a.command.data);
}

// The distance counts insertions, deletions and substitutions. Null counts as an empty string,
// case matters, and swapping two neighbours costs 2, as in "blur" and "bulr". For "flaw" and
// "lawn" the two steps are dropping "f" and adding "n".
TEST(InterpMessages, EditDistance) {
  struct row {
    const char *a, *b;
    int expected;
  } rows[] = {
      {"blur", "blur", 0},   {"", "abc", 3},       {"abc", nullptr, 3},  {nullptr, nullptr, 0},
      {"blur", "blurr", 1},  {"blur", "blr", 1},   {"blur", "blux", 1},  {"blur", "bulr", 2},
      {"kitten", "sitting", 3}, {"Blur", "blur", 1}, {"abc", "xyz", 3},  {"flaw", "lawn", 2},
  };
  for (const row &r : rows) {
    EXPECT_EQ(vamo::edit_distance(r.a, r.b), r.expected) << (r.a ? r.a : "(null)") << " / "
                                                         << (r.b ? r.b : "(null)");
    // The distance must be the same with the arguments exchanged, which also puts null and empty
    // strings in both positions.
    EXPECT_EQ(vamo::edit_distance(r.b, r.a), r.expected);
  }
  // A long item: a recursive evaluation would need a depth of 300002 frames.
  const std::string long_item(300000, 'x');
  // One "x" matches, one is replaced by "y" and the other 299998 are deleted, which makes 299999.
  EXPECT_EQ(vamo::edit_distance(long_item.c_str(), "xy"), 299999);
}

} // namespace messages_test
