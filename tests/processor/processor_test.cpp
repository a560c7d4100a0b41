// The windowed processor with the in-memory host and the real interpreter:
// previews in the GUI thread and in worker threads, full-image runs,
// status values, environment and preview names, refused results, preview
// durations, the caches after a written run, and cancellation.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <QMetaMethod>
#include <QEventLoop>
#include <QPointer>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest/QTest>

#include "FakeHost.h"
#include "CapturedLog.h"
#include "plugin/host/ActiveLayerCache.h"
#include "plugin/catalog/CommandLibrary.h"
#include "plugin/support/EngineBridge.h"
#include "plugin/runs/FilterThread.h"
#include "plugin/host/HostImageCache.h"
#include "plugin/host/HostState.h"
#include "plugin/support/OverrideCursor.h"
#include "plugin/runs/VamoProcessor.h"

namespace processor_test {

using kovo_library::Kovo;
using kovo_library::KovoList;
using VamoQt::InputMode;
using VamoQt::OutputMode;
using VamoQt::PreviewMode;

namespace {

// A command that runs long enough to be cancelled while it runs.
const char *const SlowCommand = "repeat 5000000 done";

// What one run ended with.
struct Outcome {
  // One counter for each of the four signals that can end a run. Counting arrivals, not just
  // noting them, lets a test see a run that ended twice or in two ways.
  int previewAvailable = 0, previewFailed = 0, fullDone = 0, fullFailed = 0;
  QString message;
  // A sum of 0 means that no end has been heard of yet, which `run` uses to decide whether to
  // wait; tests expect exactly 1 afterwards.
  int total() const { return previewAvailable + previewFailed + fullDone + fullFailed; }
};

// Sets up the process-wide state the processor works on: current host, image id, both caches,
// layer extent, command library and run hook. Processors are locals of the test bodies, so they
// are destroyed, threads included, before TearDown takes the hook and the host away.
class ProcessorTest : public ::testing::Test {
protected:
  FakeHost host;
  int image = -1;
  int layer = -1;

  void SetUp() override {
    setCurrentHost(&host);
    image = host.addImage(400, 200);
    // The layer is smaller than the 400 x 200 image and placed at (100,50), so layer and image
    // coordinates differ and the position in a layer name can be told from zero.
    layer = host.addLayer(image, "Big", 200, 100, true, false, 100, 50);
    hostImageId = image;
    HostImageCache::clear();
    ActiveLayerCache::clear();
    // -1 stands for an extent not yet known. A preview fills it in (200 for this layer), and a
    // written full-image run sets it back.
    hostLayersMaxWidth = -1;
    hostLayersMaxHeight = -1;
    CommandLibrary::setText(QByteArray());
  }
  void TearDown() override {
    // Hooks set by the tests capture locals of the test body by reference. Those are gone by now,
    // so the hook must not outlive the test.
    EngineBridge::setRunHook(nullptr);
    HostImageCache::clear();
    ActiveLayerCache::clear();
    CommandLibrary::setText(QByteArray());
    // The host is a member of the fixture, so the global pointer would dangle once the fixture is
    // destroyed.
    setCurrentHost(nullptr);
  }

  // Builds a request that tests then adjust field by field. Only previews get a rectangle, a zoom
  // and sizes; a full-image request keeps the values RunRequest starts with.
  static RunRequest request(int kind, const char *command, const char *arguments = "") {
    RunRequest r;
    r.kind = kind;
    if (kind != RunRequest::FullImageRun) {
      // The rectangle is given in fractions of the layer: 0, 0, 1, 1 covers all of it, so an
      // unchanged preview comes back 200 x 100.
      r.x = 0;
      r.y = 0;
      r.width = 1;
      r.height = 1;
      r.zoom = 1;
      // Equal to the size of the layer, so positions in layer names keep their values (factor
      // 200/200 = 1) unless a test sets another visible size. The preview size below differs from
      // it, which tells the two apart in the environment text.
      r.visibleWidth = 200;
      r.visibleHeight = 100;
      r.previewWidth = 320;
      r.previewHeight = 240;
      r.previewTimeout = 16;
    }
    r.inputMode = InputMode::Active;
    r.outputMode = OutputMode::InPlace;
    r.previewMode = PreviewMode::FirstOutput;
    r.filterName = "Test filter";
    r.command = command;
    r.arguments = arguments;
    r.filterHash = "hash";
    return r;
  }

  // Launches the request and waits (event loop running) for its outcome.
  static Outcome run(VamoProcessor &processor, const RunRequest &r) {
    // Connects to all four ending signals, launches, and returns at the first one to arrive.
    // Several runs may use the same processor in turn, since each call makes its own connections
    // and drops them on return.
    Outcome outcome;
    QEventLoop loop;
    auto finish = [&](int &counter, const QString &message) {
      ++counter;
      outcome.message = message;
      loop.quit();
    };
    // Owns the connections: they end when it is destroyed. Declared after `outcome` and `loop`, it
    // goes before them, so a signal emitted after the return cannot reach lambdas that refer to
    // dead locals.
    QObject context;
    QObject::connect(&processor, &VamoProcessor::previewImageAvailable, &context,
                     [&] { finish(outcome.previewAvailable, QString()); });
    QObject::connect(&processor, &VamoProcessor::previewCommandFailed, &context,
                     [&](const QString &m) { finish(outcome.previewFailed, m); });
    QObject::connect(&processor, &VamoProcessor::fullImageProcessingDone, &context,
                     [&] { finish(outcome.fullDone, QString()); });
    QObject::connect(&processor, &VamoProcessor::fullImageProcessingFailed, &context,
                     [&](const QString &m) { finish(outcome.fullFailed, m); });
    processor.setRequest(r);
    processor.launch();
    // A synchronous preview emits its signal inside launch(), before the loop runs, and quitting a
    // loop that is not running has no effect. Entering exec() then would wait until the two-minute
    // guard fires.
    if (outcome.total() == 0) {
      QTimer::singleShot(120000, &loop, &QEventLoop::quit); // a guard against a hang, not a wait
      loop.exec();
    }
    // If the guard fired, all counters are still 0, and the caller's check of the total or of a
    // single counter fails.
    return outcome;
  }

  // Whether the layer still holds its original pattern.
  bool layerUntouched() const {
    // Compares each value exactly, without a tolerance: even a write that only rounded the values
    // would be noticed.
    const FakeLayer &l = host.layers.at(layer);
    for (int y = 0; y < l.height; ++y)
      for (int x = 0; x < l.width; ++x)
        for (int c = 0; c < l.channels(); ++c)
          if (l.at(x, y, c) != FakeHost::pattern(1, x, y, c)) return false;
    // No undo group may have been opened either, which also catches a write inside a group that
    // happened to store equal values.
    return host.images.at(image).undoGroups == 0;
  }
};

// Counts the destructions of the threads it watches.
struct ThreadWatch {
  // Shared with the connected lambdas, because a watched thread can outlive the watch: when an
  // assertion leaves the test early, the watch, declared after the processor, is destroyed first
  // and the processor's threads only later.
  std::shared_ptr<int> destroyed = std::make_shared<int>(0);
  void watch(FilterThread *thread) {
    std::shared_ptr<int> count = destroyed;
    QObject::connect(thread, &QObject::destroyed, [count] { ++*count; });
  }
};

// Runs the event loop until `done` holds (or a generous guard expires).
template <class Predicate> bool processEventsUntil(Predicate done) {
  // The condition is tested before any event is handled, so one that already holds returns true at
  // once. False means only that two minutes passed.
  QElapsedTimer guard;
  guard.start();
  while (!done()) {
    if (guard.elapsed() > 120000) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    // processEvents() alone leaves deleteLater() requests pending when no event loop is running,
    // as in a test body. Without this line, waiting for a thread object to be destroyed could last
    // until the guard.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  return true;
}

TEST_F(ProcessorTest, EachKindReturnsResultsStatusValuesAndVisibilities) {
  for (int kind : {RunRequest::SynchronousPreviewRun, RunRequest::PreviewRun, RunRequest::FullImageRun}) {
    SCOPED_TRACE(kind);
    // Each kind starts without cached input, so none of them profits from what the kind before it
    // has read.
    HostImageCache::clear();
    VamoProcessor processor;
    // The command inverts the image and sets a status of two values. The "_1" after the first pair
    // of braces is its visibility state; the second pair has none, which gives -1.
    const Outcome outcome = run(processor, request(kind, "fill 255-i status \"{12}_1{abc}\""));
    ASSERT_EQ(outcome.total(), 1) << outcome.message.toStdString();
    EXPECT_EQ(processor.statusValues(), QStringList({"12", "abc"}));
    EXPECT_EQ(processor.statusVisibilityStates(), QList<int>({1, -1}));
    EXPECT_FALSE(processor.hasActiveThread());
    if (kind == RunRequest::FullImageRun) {
      EXPECT_EQ(outcome.fullDone, 1);
      const FakeLayer &l = host.layers.at(layer);
      // The host holds values from 0 to 1 and the interpreter works from 0 to 255. A host value p
      // enters as 255p, becomes 255 - 255p and is written back as 1 - p. Steps of 7 and 5 take a
      // sample of the pixels.
      for (int y = 0; y < l.height; y += 7)
        for (int x = 0; x < l.width; x += 5)
          for (int c = 0; c < 3; ++c) ASSERT_NEAR(l.at(x, y, c), 1.0f - FakeHost::pattern(1, x, y, c), 1e-5f);
      EXPECT_EQ(processor.completedFullImageRuns(), 1);
      EXPECT_EQ(processor.lastAppliedStatusValues(), QStringList({"12", "abc"}));
      continue;
    }
    EXPECT_EQ(outcome.previewAvailable, 1);
    EXPECT_TRUE(layerUntouched());
    // One RGB result: the preview is it, with an opaque alpha channel.
    const Kovo<float> &preview = processor.previewImage();
    ASSERT_EQ(preview.width, 200u);
    ASSERT_EQ(preview.height, 100u);
    ASSERT_EQ(preview.spectrum, 4u);
    // The preview stays on the interpreter's scale, so the same inversion reads 255 - 255p here,
    // and the tolerance is wider to match the larger values.
    for (int y = 0; y < 100; y += 9)
      for (int x = 0; x < 200; x += 11) {
        for (int c = 0; c < 3; ++c)
          ASSERT_NEAR(preview(x, y, 0, c), 255.0f - 255.0f * FakeHost::pattern(1, x, y, c), 1e-3f);
        ASSERT_EQ(preview(x, y, 0, 3), 255.0f);
      }
    EXPECT_EQ(processor.previewDurations().size(), 1u);
  }
}

TEST_F(ProcessorTest, EnvironmentTextOfPreviewsAndFullImageRuns) {
  std::vector<std::string> environments;
  // Replaces the interpreter: the images pass through unchanged and a default result counts as
  // success, so only the environment text is under test.
  EngineBridge::setRunHook([&](const EngineBridge::RunRequest &r, KovoList<float> &, KovoList<char> &) {
    environments.push_back(r.environment); // the sync run is in this thread; threads are awaited
    return EngineBridge::RunResult();
  });
  VamoProcessor processor;
  RunRequest preview = request(RunRequest::PreviewRun, "cmd");
  // Modes appear in the text as their numbers: All is 2, NewLayers 1, Quiet 0 and AllOutputs 7.
  // They differ from the defaults of `request`, so a mode that was not passed on would show.
  preview.inputMode = InputMode::All;
  preview.outputMode = OutputMode::NewLayers;
  preview.messageMode = VamoQt::OutputMessageMode::Quiet;
  preview.previewMode = PreviewMode::AllOutputs;
  preview.zoom = 0.5;
  ASSERT_EQ(run(processor, preview).previewAvailable, 1);
  RunRequest sync = preview;
  sync.kind = RunRequest::SynchronousPreviewRun;
  sync.previewWidth = 7;
  sync.zoom = 1.0 / 3; // 17 significant digits read back as the same double
  ASSERT_EQ(run(processor, sync).previewAvailable, 1);
  RunRequest full = request(RunRequest::FullImageRun, "cmd");
  full.zoom = 0.25; // a full-image run has no zoom
  ASSERT_EQ(run(processor, full).fullDone, 1);
  ASSERT_EQ(environments.size(), 3u);
  EXPECT_EQ(environments[0], "_input_layers=2 _output_mode=1 _output_messages=0 _preview_mode=7 "
                             "_preview_width=320 _preview_height=240 _preview_timeout=16 _preview_zoom=0.5");
  EXPECT_EQ(environments[1], "_input_layers=2 _output_mode=1 _output_messages=0 _preview_mode=7 "
                             "_preview_width=7 _preview_height=240 _preview_timeout=16 "
                             "_preview_zoom=0.33333333333333331");
  EXPECT_EQ(std::stod("0.33333333333333331"), 1.0 / 3);
  EXPECT_EQ(environments[2], "_input_layers=1 _output_mode=0 _output_messages=0 _preview_mode=0");
  // What is recorded as applied is the full-image run's own text and modes, not the NewLayers and
  // AllOutputs of the two previews before it.
  EXPECT_EQ(processor.lastAppliedEnvironment(), QString::fromStdString(environments[2]));
  EXPECT_EQ(processor.lastAppliedFilterName(), "Test filter");
  EXPECT_EQ(processor.lastAppliedCommand(), "cmd");
  EXPECT_EQ(processor.lastAppliedInputMode(), InputMode::Active);
  EXPECT_EQ(processor.lastAppliedOutputMode(), OutputMode::InPlace);
  EXPECT_EQ(processor.lastAppliedPreviewMode(), PreviewMode::FirstOutput);
}

TEST_F(ProcessorTest, EnvironmentReachesTheInterpreter) {
  VamoProcessor processor;
  // The escaped braces reach the status as text and divide it into values. The inner, unescaped
  // pair is computed by the interpreter: a zoom of 0.125 times 8 gives the final "1", so the zoom
  // arrives as a usable number.
  RunRequest preview = request(RunRequest::PreviewRun, "status \\{$_input_layers\\}\\{$_preview_width\\}\\{$_host\\}"
                                                       "\\{$_tk\\}\\{{$_preview_zoom*8}\\}");
  preview.zoom = 0.125;
  const Outcome outcome = run(processor, preview);
  ASSERT_EQ(outcome.previewAvailable, 1) << outcome.message.toStdString();
  EXPECT_EQ(processor.statusValues(), QStringList({"1", "320", "gimp", "qt", "1"}));
}

// The processor's signals, then its slots, in their documented order.
TEST(ProcessorMetaObject, SignalsThenSlotsInOrder) {
  const QMetaObject &meta = VamoProcessor::staticMetaObject;
  QStringList methods;
  // Starting at methodOffset() leaves out what is inherited from QObject. The index order is the
  // order of declaration within signals and within slots, so moving, renaming or adding one of
  // them changes this list.
  for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
    const QMetaMethod method = meta.method(i);
    methods << QString::fromLatin1(method.methodSignature()) +
                   (method.methodType() == QMetaMethod::Signal ? QStringLiteral(" signal") : QStringLiteral(" slot"));
  }
  EXPECT_EQ(methods, QStringList({"previewCommandFailed(QString) signal", "fullImageProcessingFailed(QString) signal",
                                  "previewImageAvailable() signal", "fullImageProcessingDone() signal",
                                  "noMoreUnfinishedJobs() signal", "aboutToSendImagesToHost() signal", "cancel() slot",
                                  "onPreviewThreadFinished() slot", "onApplyThreadFinished() slot",
                                  "onAbortedThreadFinished() slot", "showWaitingCursor() slot",
                                  "hideWaitingCursor() slot"}));
}

// The factors are 50/200 = 0.25 across and 40/100 = 0.4 down, and results are cut towards zero:
// (100,50) gives (25,20), (7,3) gives 1.75 and 1.2, hence (1,1), and -10 gives -2.5, hence -2. The
// separator is kept as written, and a position without its closing parenthesis is left alone.
TEST(PreviewLayerName, PositionsScaleFromTheLargestLayerToTheVisiblePart) {
  struct Case {
    const char *name, *expected;
  };
  // Largest layer 200 x 100, visible part 50 x 40 preview pixels.
  const std::vector<Case> cases = {
      {"mode(alpha),opacity(100),pos(100,50),name(L)", "mode(alpha),opacity(100),pos(25,20),name(L)"},
      {"pos(-10,5)", "pos(-2,2)"},
      {"pos(10,-5)", "pos(2,-2)"},
      {"pos(100 ; 50)", "pos(25 ; 20)"},
      {"pos(7,3)", "pos(1,1)"},
      {"pos(100,50) and pos(100,50)", "pos(25,20) and pos(25,20)"},
      {"pos(100,50) then pos(4,4)", "pos(25,20) then pos(4,4)"},
      {"no position", "no position"},
      {"pos(1,2", "pos(1,2"},
      {"pos(-,5)", "pos(0-,2)"},
  };
  // In the cases with two positions, the second changes only where its text equals the first:
  // "pos(4,4)" after "pos(100,50)" stays, although scaling would make it (1,1).
  for (const Case &test : cases)
    EXPECT_EQ(VamoProcessor::previewLayerName(test.name, 50, 40, 200, 100), QString(test.expected)) << test.name;
  // Without a layer extent, names stay as they are.
  EXPECT_EQ(VamoProcessor::previewLayerName("pos(100,50)", 50, 40, 0, 0), "pos(100,50)");
}

TEST_F(ProcessorTest, PreviewNamesAreScaledFullImageNamesAreNot) {
  // At 20 x 10 this layer is smaller than "Big", so the largest extent, and with it the factors
  // 0.25 and 0.4, stays the same. Its negative offset shows the cut towards zero: -10 becomes -2.
  host.addLayer(image, "Left", 20, 10, true, true, -10, 5, 2);
  std::vector<std::vector<std::string>> seen;
  EngineBridge::setRunHook([&](const EngineBridge::RunRequest &, KovoList<float> &, KovoList<char> &names) {
    std::vector<std::string> list;
    // Copies the text, since the list of names belongs to the run and is read only after the run
    // has ended.
    for (const Kovo<char> &name : names) list.emplace_back(name.data);
    seen.push_back(list);
    return EngineBridge::RunResult();
  });
  VamoProcessor processor;
  RunRequest preview = request(RunRequest::SynchronousPreviewRun, "cmd");
  preview.inputMode = InputMode::All;
  preview.visibleWidth = 50;
  preview.visibleHeight = 40;
  ASSERT_EQ(run(processor, preview).previewAvailable, 1);
  RunRequest full = request(RunRequest::FullImageRun, "cmd");
  full.inputMode = InputMode::All;
  ASSERT_EQ(run(processor, full).fullDone, 1);
  ASSERT_EQ(seen.size(), 2u);
  ASSERT_EQ(seen[0].size(), 2u);
  EXPECT_EQ(seen[0][0], "mode(alpha),opacity(100),pos(25,20),name(Big)");
  EXPECT_EQ(seen[0][1], "mode(alpha),opacity(100),pos(-2,2),name(Left)");
  ASSERT_EQ(seen[1].size(), 2u);
  // A full-image run works in the host's own coordinates, so the filter gets the positions
  // unscaled.
  EXPECT_EQ(seen[1][0], "mode(alpha),opacity(100),pos(100,50),name(Big)");
  EXPECT_EQ(seen[1][1], "mode(alpha),opacity(100),pos(-10,5),name(Left)");
}

TEST_F(ProcessorTest, ResultWithFiveChannelsIsRefused) {
  // Results: the layer, a gray image and, third, a five-channel image.
  const char *command = "input 2,2,1,1";
  // The arguments follow the command on one command line, so both inputs are carried out and the
  // list ends with three images. Images are numbered from 0 in the message, which makes the third
  // one #2.
  const char *arguments = "input 2,2,1,5";
  struct Case {
    int kind;
    const char *message;
  };
  const std::vector<Case> cases = {
      {RunRequest::SynchronousPreviewRun, "Image #2 returned by filter has 5 channels (should be at most 4)"},
      {RunRequest::PreviewRun, "Image #2 returned by filter has 5 channels (should be at most 4)"},
      {RunRequest::FullImageRun, "Image #2 returned by filter has 5 channels\n(should be at most 4)"},
  };
  for (const Case &test : cases) {
    SCOPED_TRACE(test.kind);
    VamoProcessor processor;
    const Outcome outcome = run(processor, request(test.kind, command, arguments));
    EXPECT_EQ(outcome.total(), 1);
    EXPECT_EQ(test.kind == RunRequest::FullImageRun ? outcome.fullFailed : outcome.previewFailed, 1);
    EXPECT_EQ(outcome.message, QString(test.message));
    // The check covers all results before anything is written: the first two images are
    // acceptable, yet they do not reach the host either.
    EXPECT_TRUE(layerUntouched());
    EXPECT_EQ(processor.completedFullImageRuns(), 0);
    EXPECT_TRUE(processor.previewImage().is_empty());
    EXPECT_TRUE(processor.lastAppliedFilterName().isEmpty());
    EXPECT_TRUE(processor.lastAppliedCommand().isEmpty());
    EXPECT_TRUE(processor.lastAppliedArguments().isEmpty());
  }
}

TEST_F(ProcessorTest, PreviewDurationsKeepTheLastFive) {
  VamoProcessor processor;
  for (int i = 1; i <= 6; ++i) {
    // Odd runs use a thread and even ones the calling thread, and both add to the same list. The
    // size grows from 1 to 5, and the sixth run leaves it at 5.
    ASSERT_EQ(run(processor, request(i % 2 ? RunRequest::PreviewRun : RunRequest::SynchronousPreviewRun, "skip 0"))
                  .previewAvailable,
              1);
    EXPECT_EQ(processor.previewDurations().size(), static_cast<std::size_t>(i < 5 ? i : 5));
  }
  processor.clearPreviewDurations();
  // A failing synchronous preview counts; a failing threaded one does not.
  Outcome failed = run(processor, request(RunRequest::SynchronousPreviewRun, "error boom"));
  EXPECT_EQ(failed.previewFailed, 1);
  EXPECT_EQ(failed.message, "*** Error in ./ *** boom");
  EXPECT_EQ(processor.previewDurations().size(), 1u);
  failed = run(processor, request(RunRequest::PreviewRun, "error boom"));
  EXPECT_EQ(failed.previewFailed, 1);
  EXPECT_EQ(failed.message, "*** Error in ./ *** boom");
  EXPECT_EQ(processor.previewDurations().size(), 1u);
  EXPECT_TRUE(processor.statusValues().isEmpty());
  // A failed run leaves neither status values nor result images from the successful runs before
  // it.
  EXPECT_TRUE(processor.images().size == 0);
}

TEST_F(ProcessorTest, WrittenFullImageRunClearsTheCachesAndTheLayerExtent) {
  VamoProcessor processor;
  // Fill both caches and the layer extent through a preview.
  ASSERT_EQ(run(processor, request(RunRequest::PreviewRun, "skip 0")).previewAvailable, 1);
  // The preview has filled only the host image cache and the extent; this call fills the active
  // layer cache, so that both have something to lose.
  ActiveLayerCache::image(0, 0, 1, 1);
  ASSERT_EQ(hostLayersMaxWidth, 200);
  const int readsBefore = host.reads;
  ASSERT_EQ(run(processor, request(RunRequest::FullImageRun, "fill 0", "")).fullDone, 1);
  EXPECT_EQ(processor.completedFullImageRuns(), 1);
  EXPECT_EQ(hostLayersMaxWidth, -1);
  EXPECT_EQ(hostLayersMaxHeight, -1);
  EXPECT_EQ(host.layers.at(layer).at(3, 4, 1), 0.0f);
  // Both caches ask the host again for the same rectangles.
  const int readsAfterRun = host.reads;
  // The full-image run reads its input once. With r reads before it, the count is r + 1 here, r +
  // 2 after the active layer cache is asked, and r + 3 after the preview. A cache that had kept
  // its old image would leave the count one short.
  EXPECT_EQ(readsAfterRun, readsBefore + 1);
  ActiveLayerCache::image(0, 0, 1, 1);
  EXPECT_EQ(host.reads, readsAfterRun + 1);
  ASSERT_EQ(run(processor, request(RunRequest::PreviewRun, "skip 0")).previewAvailable, 1);
  EXPECT_EQ(host.reads, readsAfterRun + 2);
}

TEST_F(ProcessorTest, FailedFullImageRunKeepsTheCounterAndForgetsWhatWasApplied) {
  VamoProcessor processor;
  // A successful run comes first, so that there is something to forget and the counter stands at
  // 1, not 0.
  ASSERT_EQ(run(processor, request(RunRequest::FullImageRun, "fill 0")).fullDone, 1);
  ASSERT_EQ(processor.lastAppliedCommand(), "fill 0");
  RunRequest failing = request(RunRequest::FullImageRun, "error", "broken");
  failing.outputMode = OutputMode::NewLayers;
  const Outcome outcome = run(processor, failing);
  EXPECT_EQ(outcome.fullFailed, 1);
  EXPECT_EQ(outcome.message, "*** Error in ./ *** broken");
  EXPECT_EQ(processor.completedFullImageRuns(), 1);
  EXPECT_TRUE(processor.lastAppliedFilterName().isEmpty());
  EXPECT_TRUE(processor.lastAppliedCommand().isEmpty());
  EXPECT_TRUE(processor.lastAppliedArguments().isEmpty());
  // The environment and the modes keep the failed run's values.
  EXPECT_EQ(processor.lastAppliedOutputMode(), OutputMode::NewLayers);
  EXPECT_EQ(processor.lastAppliedEnvironment(), "_input_layers=1 _output_mode=1 _output_messages=0 _preview_mode=0");
}

TEST_F(ProcessorTest, CancelOfARunningThread) {
  for (int kind : {RunRequest::PreviewRun, RunRequest::FullImageRun}) {
    SCOPED_TRACE(kind);
    VamoProcessor processor;
    QSignalSpy jobs(&processor, &VamoProcessor::noMoreUnfinishedJobs);
    QSignalSpy previews(&processor, &VamoProcessor::previewImageAvailable);
    QSignalSpy applied(&processor, &VamoProcessor::fullImageProcessingDone);
    // Set and launched by hand, because `run` would wait for an ending signal that a cancelled run
    // does not send.
    processor.setRequest(request(kind, SlowCommand));
    processor.launch();
    // Fetched before the cancel, after which the processor has no active thread to ask for.
    FilterThread *thread = processor.activeThread();
    ASSERT_NE(thread, nullptr);
    ThreadWatch watch;
    watch.watch(thread);
    // The run has begun (its progress turns indeterminate) before the cancel.
    ASSERT_TRUE(processEventsUntil([&] { return thread->progress() < 0; }));
    processor.cancel();
    // cancel() does not wait for the thread: it moves it at once from active to unfinished, where
    // it stays until its end is heard of in the event loop.
    EXPECT_FALSE(processor.hasActiveThread());
    EXPECT_EQ(processor.unfinishedThreadCount(), 1);
    EXPECT_TRUE(jobs.wait(120000));
    // The signal may arrive before the thread object is deleted, so the deletion is awaited
    // separately.
    ASSERT_TRUE(processEventsUntil([&] { return *watch.destroyed == 1; }));
    EXPECT_EQ(jobs.count(), 1);
    EXPECT_EQ(processor.unfinishedThreadCount(), 0);
    EXPECT_EQ(previews.count() + applied.count(), 0);
    EXPECT_TRUE(layerUntouched());
    EXPECT_EQ(processor.completedFullImageRuns(), 0);
  }
}

TEST_F(ProcessorTest, CancelOfAThreadThatHasAlreadyFinished) {
  VamoProcessor processor;
  QSignalSpy jobs(&processor, &VamoProcessor::noMoreUnfinishedJobs);
  QSignalSpy applied(&processor, &VamoProcessor::fullImageProcessingDone);
  processor.setRequest(request(RunRequest::FullImageRun, "fill 0"));
  processor.launch();
  FilterThread *thread = processor.activeThread();
  ASSERT_NE(thread, nullptr);
  ThreadWatch watch;
  watch.watch(thread);
  // The run ends (its finished() is emitted) before the cancel.
  ASSERT_TRUE(thread->wait(120000));
  processor.cancel();
  ASSERT_TRUE(processEventsUntil([&] { return *watch.destroyed == 1; }));
  EXPECT_EQ(jobs.count(), 1);
  EXPECT_EQ(processor.unfinishedThreadCount(), 0);
  // Nothing is written by a cancelled run, finished or not.
  EXPECT_EQ(applied.count(), 0);
  EXPECT_TRUE(layerUntouched());
  // Gives anything still queued a chance to arrive: a late notice must neither announce the end
  // again nor delete the thread a second time.
  QCoreApplication::processEvents();
  EXPECT_EQ(jobs.count(), 1);
  EXPECT_EQ(*watch.destroyed, 1);
}

TEST_F(ProcessorTest, TwoCancelledThreadsAnnounceOnceAfterTheSecond) {
  VamoProcessor processor;
  // -1 would remain if the signal were not emitted at all; 0 shows that the last thread was
  // already off the list when it was.
  int remainingAtSignal = -1;
  QSignalSpy jobs(&processor, &VamoProcessor::noMoreUnfinishedJobs);
  QObject::connect(&processor, &VamoProcessor::noMoreUnfinishedJobs, &processor,
                   [&] { remainingAtSignal = processor.unfinishedThreadCount(); });
  ThreadWatch watch;
  // A QPointer turns null when its object is destroyed, so it can be checked after the deletion,
  // where a plain pointer would dangle.
  std::vector<QPointer<FilterThread>> threads;
  for (int i = 0; i < 2; ++i) {
    processor.setRequest(request(RunRequest::PreviewRun, SlowCommand));
    processor.launch();
    threads.emplace_back(processor.activeThread());
    watch.watch(processor.activeThread());
    processor.cancel();
  }
  EXPECT_EQ(processor.unfinishedThreadCount(), 2);
  ASSERT_TRUE(processEventsUntil([&] { return *watch.destroyed == 2; }));
  EXPECT_EQ(jobs.count(), 1);
  EXPECT_EQ(remainingAtSignal, 0);
  EXPECT_TRUE(threads[0].isNull());
  EXPECT_TRUE(threads[1].isNull());
}

TEST_F(ProcessorTest, LateFinishOfACancelledPreviewDoesNotCompleteTheNextRun) {
  VamoProcessor processor;
  QSignalSpy previews(&processor, &VamoProcessor::previewImageAvailable);
  QSignalSpy applied(&processor, &VamoProcessor::fullImageProcessingDone);
  processor.setRequest(request(RunRequest::PreviewRun, "skip 0"));
  processor.launch();
  // As the event loop has not run, the notice of this preview's end is still pending when the
  // cancel comes and when the next run becomes active. Taken for the end of the new run, it would
  // complete that run too early or as a preview.
  ASSERT_TRUE(processor.activeThread()->wait(120000));
  processor.cancel();
  // The full-image run ends before the event loop hears of either thread.
  processor.setRequest(request(RunRequest::FullImageRun, "fill 0"));
  processor.launch();
  ASSERT_TRUE(processor.activeThread()->wait(120000));
  ASSERT_TRUE(processEventsUntil([&] { return applied.count() > 0; }));
  EXPECT_EQ(applied.count(), 1);
  EXPECT_EQ(previews.count(), 0);
  EXPECT_EQ(host.layers.at(layer).at(3, 4, 1), 0.0f);
}

TEST_F(ProcessorTest, NewRunAfterACancelCompletesNormally) {
  VamoProcessor processor;
  processor.setRequest(request(RunRequest::PreviewRun, SlowCommand));
  processor.launch();
  processor.cancel();
  // `run` listens to all four signals, so an ending reported for the cancelled preview would raise
  // the total above 1.
  const Outcome outcome = run(processor, request(RunRequest::FullImageRun, "fill 0"));
  EXPECT_EQ(outcome.fullDone, 1);
  EXPECT_EQ(outcome.total(), 1);
  EXPECT_EQ(processor.completedFullImageRuns(), 1);
  QSignalSpy jobs(&processor, &VamoProcessor::noMoreUnfinishedJobs);
  // The cancelled thread may already have ended while `run` was spinning the event loop. Its
  // signal would then be past, and an unconditional wait would last the full two minutes and fail.
  if (processor.unfinishedThreadCount() > 0) { EXPECT_TRUE(jobs.wait(120000)); }
  EXPECT_EQ(processor.unfinishedThreadCount(), 0);
}

TEST_F(ProcessorTest, WaitingCursorShowsForALongRunAndGoesWithTheCancel) {
  VamoProcessor processor;
  // The flag is global and may still hold the value left by an earlier test, which would satisfy
  // the wait below at once.
  waitingCursorShown = false;
  processor.setRequest(request(RunRequest::PreviewRun, SlowCommand));
  processor.launch();
  QTRY_VERIFY_WITH_TIMEOUT(waitingCursorShown, 120000);
  processor.cancel();
  // No events are handled between the cancel and this check, so the cursor has to be hidden within
  // cancel() itself.
  EXPECT_FALSE(waitingCursorShown);
  QSignalSpy jobs(&processor, &VamoProcessor::noMoreUnfinishedJobs);
  EXPECT_TRUE(jobs.wait(120000));
}

TEST_F(ProcessorTest, DestroyedProcessorStopsAndAwaitsItsThreads) {
  // Runs that hold on until the test lets them go, whatever the abort flag
  // says: the cancelled one is certainly unfinished when the processor goes.
  std::atomic<bool> release{false};
  // Declared outside the processor's block, like `release` and the vector below, because the
  // threads and the destruction handlers use them until the processor's destructor has returned.
  std::atomic<int> ended{0};
  EngineBridge::setRunHook([&](const EngineBridge::RunRequest &, KovoList<float> &, KovoList<char> &) {
    while (!release.load()) std::this_thread::yield();
    // Counted as the last step of a run, so 2 means that neither run is still held in the loop.
    ++ended;
    return EngineBridge::RunResult();
  });
  CapturedLog log;
  std::vector<int> endedAtDestruction;
  {
    VamoProcessor processor;
    for (int i = 0; i < 2; ++i) {
      // The second pass cancels the first thread, leaving one cancelled and one active thread for
      // the destructor to deal with.
      if (i) processor.cancel();
      processor.setRequest(request(RunRequest::PreviewRun, "cmd"));
      processor.launch();
      QObject::connect(processor.activeThread(), &QObject::destroyed,
                       [&] { endedAtDestruction.push_back(ended.load()); });
    }
    EXPECT_EQ(processor.unfinishedThreadCount(), 1);
    // Must come before the block ends: the destructor waits for both threads, and runs that were
    // still held would block it for good.
    release = true;
  }
  // Each thread object went once, and only after both runs had ended.
  EXPECT_EQ(endedAtDestruction, std::vector<int>({2, 2}));
  // The log counts only the cancelled thread as unfinished; the active one is awaited as well but
  // is not in this number.
  EXPECT_NE(log.text().find("~VamoProcessor(): There are 1 unfinished filter threads."), std::string::npos)
      << log.text();
}

} // namespace

} // namespace processor_test
