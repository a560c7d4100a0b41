// The filter run: command lines by message mode, what reaches the
// interpreter, failures and their log lines, cancels, and the worker thread.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>

#include "CapturedLog.h"
#include "TestUtil.h"
#include "plugin/catalog/CommandLibrary.h"
#include "plugin/support/EngineBridge.h"
#include "plugin/runs/FilterSyncRunner.h"
#include "plugin/runs/FilterThread.h"
#include "plugin/host/LayerInput.h"

namespace filter_run_test {

using kovo_library::Kovo;
using kovo_library::KovoList;

namespace {

// Installs a stub interpreter run for the life of the object.
class StubRun {
public:
  // The hook is one static setting of EngineBridge, not one per object, and the destructor resets
  // it to null instead of restoring an earlier hook. Two stubs must therefore not overlap in life.
  explicit StubRun(EngineBridge::RunHook hook) { EngineBridge::setRunHook(std::move(hook)); }
  ~StubRun() { EngineBridge::setRunHook(nullptr); }
};

TEST(FilterCommandLine, PrefixCommandAndArgumentsJoinedBySingleBlanks) {
  struct Case {
    int mode;
    const char *command, *arguments, *expected;
  };
  // Modes 0 to 3 add no prefix, 4 and 5 add "v 3", 6 and 7 add "debug". An empty part brings no
  // blank with it: mode 7 with no command and "x" gives "debug x", and three empty parts give an
  // empty line.
  const std::vector<Case> cases = {
      {0, "cmd", "1,2", "cmd 1,2"},   {2, "cmd", "1,2", "cmd 1,2"},     {3, "cmd", "1,2", "cmd 1,2"},
      {1, "cmd", "1,2", "cmd 1,2"},   {4, "cmd", "", "v 3 cmd"},        {5, "cmd", "x", "v 3 cmd x"},
      {6, "cmd", "x", "debug cmd x"}, {7, "", "x", "debug x"},          {0, "", "x", "x"},
      {0, "cmd", "", "cmd"},          {4, "", "", "v 3"},               {0, "", "", ""},
  };
  for (const Case &test : cases)
    EXPECT_EQ(buildFilterCommandLine(test.mode, test.command, test.arguments), QString(test.expected))
        << test.mode << " '" << test.command << "' '" << test.arguments << "'";
}

TEST(FilterRun, HandsTheInterpreterItsTextsAndTakesBackResultsAndStatus) {
  // This text is shared by later runs in the process, so the test empties it again at its end.
  CommandLibrary::setText("mycommand : echo hi\n");
  EngineBridge::RunRequest seen;
  float progressAtStart = 0;
  StubRun stub([&](const EngineBridge::RunRequest &request, KovoList<float> &images, KovoList<char> &names) {
    seen = request;
    // Read before the stub stores its own value: a run starts at -1, and the 50 stored next must
    // be visible through the runner afterwards.
    progressAtStart = request.progress->load();
    request.progress->store(50);
    images.assign(2);
    images[1].assign(2, 3, 1, 3, 7.0f);
    names.assign(2);
    names[1] = textImage("out");
    EngineBridge::RunResult result;
    // The literal is split because a hex escape takes every hex digit that follows: "\x18caf"
    // would be read as one oversized escape. The bytes C3 A9 are one UTF-8 character, which checks
    // the decoding of the status.
    result.status = "\x18" "caf\xC3\xA9" "\x19";
    return result;
  });
  FilterSyncRunner runner(nullptr, "Name", "fx_thing", "1,\"caf\xC3\xA9\"", "_input_layers=1 _output_mode=0", 4);
  // One image goes in and the stub resizes the list to two, so the size checked below can only
  // come from the interpreter's side.
  runner.images().assign(1);
  runner.run();
  EXPECT_FALSE(runner.failed());
  EXPECT_TRUE(runner.errorMessage().isEmpty());
  EXPECT_EQ(seen.commandLine, "v 3 fx_thing 1,\"caf\xC3\xA9\"");
  EXPECT_EQ(seen.environment, "_input_layers=1 _output_mode=0");
  EXPECT_EQ(seen.customCommands, "mycommand : echo hi\n");
  EXPECT_EQ(progressAtStart, -1.0f);
  EXPECT_EQ(runner.progress(), 50.0f);
  EXPECT_EQ(runner.vamoStatus(), QString::fromUtf8("\x18" "caf\xC3\xA9" "\x19"));
  ASSERT_EQ(runner.images().size, 2u);
  EXPECT_EQ(runner.images()[1].spectrum, 3u);
  EXPECT_STREQ(runner.imageNames()[1].data, "out");
  CommandLibrary::setText(QByteArray());
}

TEST(FilterRun, FailureEmptiesTheListsAndLogsByMessageMode) {
  StubRun stub([](const EngineBridge::RunRequest &, KovoList<float> &images, KovoList<char> &) {
    // Images are left behind on purpose, so that the empty list checked afterwards shows the
    // runner clearing it after a failure. The names keep the two entries set before the run.
    images.assign(3);
    EngineBridge::RunResult result;
    result.failed = true;
    result.errorMessage = "Unknown command 'nope'.";
    return result;
  });
  struct Case {
    int mode;
    std::string log;
  };
  // Mode 0 stays silent even on an error. Modes 3 and 6 log the command line and then the error,
  // both with the mode's prefix, so mode 6 shows "debug nope 1" twice.
  const std::vector<Case> cases = {
      {0, ""},
      {3,
       "\n[vamo_gimp_qt]./apply/ nope 1\n"
       "\n[vamo_gimp_qt]./error/ When running command 'nope 1', this error occurred:\n"
       "[vamo_gimp_qt]./error/ Unknown command 'nope'.\n"},
      {6,
       "\n[vamo_gimp_qt]./apply/ debug nope 1\n"
       "\n[vamo_gimp_qt]./error/ When running command 'debug nope 1', this error occurred:\n"
       "[vamo_gimp_qt]./error/ Unknown command 'nope'.\n"},
  };
  for (const Case &test : cases) {
    CapturedLog log;
    FilterSyncRunner runner(nullptr, "Name", "nope", "1", "", test.mode);
    // The hint becomes the "./apply/" part of the first log line; the error lines carry "./error/"
    // whatever the hint.
    runner.setLogHint("apply");
    runner.images().assign(2);
    runner.imageNames().assign(2);
    runner.run();
    EXPECT_TRUE(runner.failed());
    EXPECT_EQ(runner.errorMessage(), QString("Unknown command 'nope'."));
    EXPECT_TRUE(runner.vamoStatus().isEmpty());
    EXPECT_EQ(runner.images().size, 0u);
    EXPECT_EQ(runner.imageNames().size, 0u);
    EXPECT_EQ(log.text(), test.log) << "mode " << test.mode;
  }
}

TEST(FilterRun, LogsTheCommandLineWithoutHintForHeadlessRuns) {
  StubRun stub([](const EngineBridge::RunRequest &, KovoList<float> &, KovoList<char> &) {
    return EngineBridge::RunResult();
  });
  CapturedLog log;
  FilterSyncRunner runner(nullptr, "Name", "skip 0", "", "", 2);
  runner.run();
  EXPECT_EQ(log.text(), "\n[vamo_gimp_qt] skip 0\n");
}

TEST(FilterRun, CancelBeforeTheRunStartsIsKept) {
  bool abortSeen = false;
  StubRun stub([&](const EngineBridge::RunRequest &request, KovoList<float> &, KovoList<char> &) {
    abortSeen = request.abort->load();
    EngineBridge::RunResult result;
    result.failed = abortSeen;
    return result;
  });
  FilterSyncRunner runner(nullptr, "Name", "skip 0", "", "", 0);
  // The flag is set before run() and must still be set when the stub reads it; a run that cleared
  // it on starting would lose the cancel.
  runner.abortVamo();
  runner.run();
  EXPECT_TRUE(abortSeen);
  EXPECT_TRUE(runner.failed());
}

TEST(FilterRun, EmptyCommandLeavesTheImagesAsTheyAre) {
  // No stub: the plug-in's own interpreter entry.
  FilterSyncRunner runner(nullptr, "Custom command", "skip 0", "", "", 0);
  runner.images().assign(1);
  // The value 12.5 has a fraction, so any rounding to whole numbers on the way would show. The
  // check reads the last column, row and channel of this 3x2 image with 4 channels.
  runner.images()[0].assign(3, 2, 1, 4, 12.5f);
  runner.imageNames().assign(1);
  runner.imageNames()[0] = textImage("mode(alpha),opacity(100),pos(0,0),name(L)");
  runner.run();
  ASSERT_FALSE(runner.failed()) << runner.errorMessage().toStdString();
  ASSERT_EQ(runner.images().size, 1u);
  EXPECT_EQ(runner.images()[0].width, 3u);
  EXPECT_EQ(runner.images()[0].spectrum, 4u);
  EXPECT_EQ(runner.images()[0](2, 1, 0, 3), 12.5f);
  EXPECT_STREQ(runner.imageNames()[0].data, "mode(alpha),opacity(100),pos(0,0),name(L)");
}

TEST(FilterThread, RunsInItsOwnThreadWithALargeStack) {
  std::thread::id runThread;
  std::atomic<bool> release{false};
  StubRun stub([&](const EngineBridge::RunRequest &request, KovoList<float> &, KovoList<char> &) {
    runThread = std::this_thread::get_id();
    while (!release.load() && !request.abort->load()) std::this_thread::yield();
    EngineBridge::RunResult result;
    result.failed = request.abort->load();
    result.errorMessage = result.failed ? "aborted" : "";
    return result;
  });
  FilterThread thread(nullptr, "Name", "skip 0", "", "", 0);
  EXPECT_EQ(thread.stackSize(), 8u * 1024 * 1024);
  EXPECT_EQ(thread.duration(), 0);
  QEventLoop loop;
  // Connected before the start, so that the end of the run cannot be missed; loop.exec() returns
  // on it.
  QObject::connect(thread.runEndNotice(), &RunEndNotice::ended, &loop, &QEventLoop::quit);
  thread.start();
  while (thread.progress() != -1.0f) std::this_thread::yield();
  // The stub spins until it sees the abort flag, so this call is what lets the run end and the
  // event loop quit.
  thread.abortVamo();
  loop.exec();
  // The stub's write to runThread is read only here, after the end notice has arrived.
  EXPECT_NE(runThread, std::this_thread::get_id());
  EXPECT_TRUE(thread.failed());
  EXPECT_EQ(thread.errorMessage(), QString("aborted"));
  EXPECT_GE(thread.duration(), 0);
}

// Takes every free descriptor below a small limit for the life of the
// object, so that the next one asked for is refused.
class DescriptorsTaken {
public:
  DescriptorsTaken() {
    getrlimit(RLIMIT_NOFILE, &saved);
    rlimit low = saved;
    // Only the soft limit is lowered. The hard limit stays, so the destructor can raise the soft
    // one again without privileges.
    low.rlim_cur = 64;
    setrlimit(RLIMIT_NOFILE, &low);
    // dup returns the lowest free number, so repeating it fills each gap below 64 until it is
    // refused with a negative result, which ends the loop.
    for (int fd; (fd = dup(0)) >= 0;) taken.push_back(fd);
  }
  ~DescriptorsTaken() {
    for (int fd : taken) close(fd);
    setrlimit(RLIMIT_NOFILE, &saved);
  }

private:
  rlimit saved{};
  std::vector<int> taken;
};

// The owner hears of a run's end once, in its own thread, and sees what the
// worker wrote before; with or without a descriptor for the notice.
TEST(RunEndNotice, EndedOnceInTheOwnersThreadAfterTheWorkersWrites) {
  for (bool withoutDescriptors : {false, true}) {
    SCOPED_TRACE(withoutDescriptors);
    // The descriptors are taken just before the notice is built and given back right after, so
    // only its constructor meets the shortage and the rest of the test runs normally.
    std::unique_ptr<DescriptorsTaken> taken(withoutDescriptors ? new DescriptorsTaken : nullptr);
    RunEndNotice notice;
    taken.reset();
    // A plain int, neither atomic nor locked: the test relies on post() to make the worker's write
    // visible to the owner.
    int written = 0;
    int endedCount = 0;
    bool sawWrite = false;
    std::thread::id where;
    // Without a context object the lambda runs directly in whichever thread emits the signal, so
    // the recorded thread id tells where ended was really raised.
    QObject::connect(&notice, &RunEndNotice::ended, [&] {
      ++endedCount;
      sawWrite = written == 42;
      where = std::this_thread::get_id();
    });
    EXPECT_FALSE(notice.isPosted());
    std::thread worker([&] {
      written = 42;
      notice.post();
    });
    // Bounds the wait to 60 seconds, so a notice that never arrives fails the count check instead
    // of hanging the test.
    QElapsedTimer guard;
    guard.start();
    while (endedCount == 0 && guard.elapsed() < 60000) QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    worker.join();
    // One more round of events after the worker is gone gives a second, unwanted ended the chance
    // to show up in the count.
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_TRUE(notice.isPosted());
    EXPECT_EQ(endedCount, 1);
    EXPECT_TRUE(sawWrite);
    EXPECT_EQ(where, std::this_thread::get_id());
  }
}

} // namespace

} // namespace filter_run_test
