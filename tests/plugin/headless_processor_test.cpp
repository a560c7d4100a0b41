// Headless runs through the in-memory host with a stub interpreter: the
// non-interactive run end to end, failures, refused results, cancels, the
// stored status and the repeat run's settings and progress window.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QSettings>
#include <QTimer>

#include "FakeHost.h"
#include "plugin/support/EngineBridge.h"
#include "plugin/runs/FilterThread.h"
#include "plugin/runs/HeadlessProcessor.h"
#include "plugin/host/HostState.h"
#include "plugin/host/LayerInput.h"
#include "plugin/catalog/ParameterMemory.h"
#include "plugin/window/ProgressInfoWindow.h"

namespace headless_processor_test {

using kovo_library::Kovo;
using kovo_library::KovoList;
using VamoQt::InputMode;
using VamoQt::OutputMode;

namespace {

// Each test starts from a fake host with one 6x4 image holding a single layer, with cleared
// settings and with messages sent to a temporary file. A test installs a stub with stub(), runs a
// processor in the event loop, then compares the recorded requests, the layer pixels and the log.
class HeadlessTest : public ::testing::Test {
protected:
  FakeHost host;
  int image = -1;
  int layer = -1;
  std::vector<EngineBridge::RunRequest> requests;
  std::FILE *logFile = nullptr;
  std::FILE *previousStream = nullptr;

  // The host must be current before anything touches the image. Clearing the settings keeps one
  // test's stored values from steering the next, and the old message stream is saved so that
  // TearDown can put it back.
  void SetUp() override {
    setCurrentHost(&host);
    image = host.addImage(6, 4);
    // The last argument varies the pattern of the generated pixels, and the two before it are the
    // layer's position.
    layer = host.addLayer(image, "Layer", 6, 4, true, false, 0, 0, 9);
    hostImageId = image;
    QSettings().clear();
    logFile = std::tmpfile();
    previousStream = EngineBridge::messageStream();
    EngineBridge::messageStream(logFile);
  }
  // Order matters here. The hook captures this fixture, so it goes first, and the previous stream
  // is back in place before the temporary file is closed, so no later message reaches a closed
  // file.
  void TearDown() override {
    EngineBridge::setRunHook(nullptr);
    EngineBridge::messageStream(previousStream);
    std::fclose(logFile);
    QSettings().clear();
    // The streamed text is evaluated only when the check fails, so front() is not reached on an
    // empty list.
    EXPECT_TRUE(host.errors.empty()) << host.errors.front();
    setCurrentHost(nullptr);
  }
  // Flushes before reading so that buffered messages are in the file, then reads from the start.
  // The result is therefore everything logged since SetUp, not just what came since an earlier
  // call.
  std::string logText() {
    std::fflush(logFile);
    std::rewind(logFile);
    std::string out;
    char buffer[1024];
    std::size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, logFile)) > 0) out.append(buffer, n);
    return out;
  }
  // Installs a stub run that records its request and then does `body`.
  void stub(std::function<EngineBridge::RunResult(const EngineBridge::RunRequest &, KovoList<float> &,
                                                  KovoList<char> &)>
                body) {
    // The body is captured by value because the hook outlives this call. The hook runs outside the
    // event loop's thread, so tests look at `requests` after the loop has returned.
    EngineBridge::setRunHook([this, body](const EngineBridge::RunRequest &request, KovoList<float> &images,
                                          KovoList<char> &names) {
      requests.push_back(request);
      return body(request, images, names);
    });
  }
  // Runs the processor in the event loop as the plug-in does; returns the
  // message of its done() signal.
  QString run(HeadlessProcessor &processor) {
    // The placeholder tells a run that never emitted done() from one that emitted it with an empty
    // text, which is what both success and a cancel give.
    QString message = "<none>";
    // The connection lasts as long as the processor and refers to this call's local string, so
    // run() is meant to be called once per processor.
    QObject::connect(&processor, &HeadlessProcessor::done, [&](QString text) { message = text; });
    QTimer::singleShot(0, &processor, &HeadlessProcessor::startProcessing);
    // Nothing in this function quits the loop. It returns when the run's end does so, and a run
    // that never finishes hangs the test.
    QCoreApplication::exec();
    return message;
  }
  // Returns a copy, so a snapshot taken before a run is not altered by it. The values lie in the
  // host's range of 0 to 1.
  std::vector<float> pixels() const { return host.layers.at(layer).pixels; }
};

// Filter images use 0 to 255 while the fake host stores 0 to 1. A stored 0.25 arrives as 63.75,
// leaves as 191.25 and is written back as 0.75, hence the 1 - before check in the test.
EngineBridge::RunResult invert(const EngineBridge::RunRequest &, KovoList<float> &images, KovoList<char> &) {
  for (Kovo<float> &img : images)
    for (float &v : img) v = 255 - v;
  return EngineBridge::RunResult();
}

TEST_F(HeadlessTest, NonInteractiveRunWritesTheResultsIntoTheLayers) {
  stub(invert);
  const std::vector<float> before = pixels();
  // The accented letter is given as UTF-8 bytes, so the checks below also show that the same bytes
  // reach the command line and the progress text.
  HeadlessProcessor processor(nullptr, QString::fromUtf8("fx_invert 1,\"\xC3\xA9\""), InputMode::Active,
                              OutputMode::InPlace);
  EXPECT_EQ(run(processor), QString());
  EXPECT_TRUE(processor.processingCompletedProperly());
  // This one is an ASSERT because the next lines index the first request.
  ASSERT_EQ(requests.size(), 1u);
  EXPECT_EQ(requests[0].commandLine, "skip 0 fx_invert 1,\"\xC3\xA9\"");
  EXPECT_EQ(requests[0].environment, "");
  const std::vector<float> after = pixels();
  for (std::size_t i = 0; i < after.size(); ++i) ASSERT_NEAR(after[i], 1.0f - before[i], 1e-5);
  ASSERT_FALSE(host.progressTexts.empty());
  // Whether this run initialises the progress text or replaces it depends on the tests run earlier
  // in the process. Only the part after the first colon is compared, and the text's own colon
  // after V'AMO stays in it.
  EXPECT_EQ(host.progressTexts.back().substr(host.progressTexts.back().find(':') + 1),
            "V'AMO: fx_invert 1,\"\xC3\xA9\"");
  // By the time done() has been handled and the loop has ended, the processor no longer holds a
  // worker.
  EXPECT_EQ(processor.worker(), nullptr);
  EXPECT_EQ(logText(), "");

  // The progress text is initialised once per process, then only replaced.
  HeadlessProcessor again(nullptr, "second", InputMode::Active, OutputMode::InPlace);
  // By now the text has been initialised in any case, so the whole entry, prefix included, can be
  // compared.
  run(again);
  EXPECT_EQ(host.progressTexts.back(), "text:V'AMO: second");
}

// The stub leaves the images alone, so this checks the round trip itself: scaling to 0 to 255 and
// back must reproduce the pixels. The command line must be the bare prefix with no trailing space,
// and the layer must keep its own name.
TEST_F(HeadlessTest, EmptyCommandRunsSkipAndWritesTheLayersBackUnchanged) {
  stub([](const EngineBridge::RunRequest &, KovoList<float> &, KovoList<char> &) {
    return EngineBridge::RunResult();
  });
  const std::vector<float> before = pixels();
  HeadlessProcessor processor(nullptr, "", InputMode::All, OutputMode::InPlace);
  run(processor);
  EXPECT_TRUE(processor.processingCompletedProperly());
  EXPECT_EQ(requests.at(0).commandLine, "skip 0");
  const std::vector<float> after = pixels();
  ASSERT_EQ(after.size(), before.size());
  for (std::size_t i = 0; i < after.size(); ++i) ASSERT_NEAR(after[i], before[i], 1e-6);
  EXPECT_EQ(host.layers.at(layer).name, "Layer");
}

// Without an active layer the Active mode chooses no input, so there is no result to add as a new
// layer. The layer count stays at one, yet the run counts as completed.
TEST_F(HeadlessTest, NoInputAndNoActiveLayerStillSucceeds) {
  stub(invert);
  host.images[image].active = -1;
  HeadlessProcessor processor(nullptr, "x", InputMode::Active, OutputMode::NewLayers);
  run(processor);
  EXPECT_TRUE(processor.processingCompletedProperly());
  EXPECT_EQ(host.images[image].layers.size(), 1u);
}

TEST_F(HeadlessTest, FailedRunWritesNothingAndLogsTheError) {
  stub([](const EngineBridge::RunRequest &, KovoList<float> &images, KovoList<char> &) {
    // Blackens the images before failing, so that a processor that wrote them back in spite of the
    // error would be caught by the pixel comparison.
    for (Kovo<float> &img : images) img.fill(0);
    EngineBridge::RunResult result;
    result.failed = true;
    result.errorMessage = "Command 'nope': Unknown command.";
    return result;
  });
  const std::vector<float> before = pixels();
  HeadlessProcessor processor(nullptr, "nope", InputMode::Active, OutputMode::InPlace);
  EXPECT_EQ(run(processor), QString("Command 'nope': Unknown command."));
  EXPECT_FALSE(processor.processingCompletedProperly());
  EXPECT_EQ(pixels(), before);
  // The failure must be noticed before any undo group is opened, or the user would get an empty
  // undo step.
  EXPECT_EQ(host.images[image].undoGroups, 0);
  EXPECT_EQ(logText(), "[vamo_gimp_qt]./error/ Command 'nope': Unknown command.\n");
}

TEST_F(HeadlessTest, ResultWithMoreThanFourChannelsIsRefused) {
  stub([](const EngineBridge::RunRequest &, KovoList<float> &images, KovoList<char> &names) {
    // The images have 3, 5 and 7 channels. The message must name the first one over the limit,
    // counted from zero, and the valid first image must not be added either.
    images.assign(3);
    images[0].assign(6, 4, 1, 3, 1.0f);
    images[1].assign(6, 4, 1, 5, 1.0f);
    images[2].assign(6, 4, 1, 7, 1.0f);
    names.assign(3);
    return EngineBridge::RunResult();
  });
  const std::vector<float> before = pixels();
  HeadlessProcessor processor(nullptr, "five", InputMode::Active, OutputMode::NewLayers);
  EXPECT_EQ(run(processor), QString("Image #1 returned by filter has 5 channels\n(should be at most 4)"));
  EXPECT_FALSE(processor.processingCompletedProperly());
  EXPECT_EQ(pixels(), before);
  EXPECT_EQ(host.images[image].layers.size(), 1u);
  // The line break in the message splits it into two log lines, each with the full prefix.
  EXPECT_EQ(logText(), "[vamo_gimp_qt]./error/ Image #1 returned by filter has 5 channels\n"
                       "[vamo_gimp_qt]./error/ (should be at most 4)\n");
}

// The stub reports success even after the abort, so the processor itself has to remember the
// cancel and drop the blackened images.
TEST_F(HeadlessTest, CancelledRunWritesNothing) {
  stub([](const EngineBridge::RunRequest &request, KovoList<float> &images, KovoList<char> &) {
    while (!request.abort->load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    for (Kovo<float> &img : images) img.fill(0);
    return EngineBridge::RunResult(); // finishes normally although cancelled
  });
  const std::vector<float> before = pixels();
  HeadlessProcessor processor(nullptr, "slow", InputMode::Active, OutputMode::InPlace);
  // The stub spins until the abort flag is set, so the run can only end through this call. The
  // delay lets the run start first, as it is started by a zero timer.
  QTimer::singleShot(30, &processor, &HeadlessProcessor::cancel);
  EXPECT_EQ(run(processor), QString());
  EXPECT_FALSE(processor.processingCompletedProperly());
  EXPECT_EQ(pixels(), before);
}

TEST_F(HeadlessTest, StatusValuesBecomeTheLastExecutionsStatus) {
  QSettings settings;
  settings.setValue("LastExecution/host_gimp/Arguments", "old");
  // The hash has to be stored before the run, because the returned values are remembered under it.
  settings.setValue("LastExecution/host_gimp/FilterHash", "abc123");
  stub([](const EngineBridge::RunRequest &, KovoList<float> &, KovoList<char> &) {
    EngineBridge::RunResult result;
    // Each value sits between a \x18 and a \x19 byte, and the trailing "_2" outside the frames is
    // dropped. The literals are split because a hex escape takes in all hex digits that follow:
    // "\x183" would be read as one escape.
    result.status = "\x18" "3" "\x19" "\x18" "b c" "\x19" "_2";
    return result;
  });
  HeadlessProcessor processor(nullptr, "fx 1,2", InputMode::Active, OutputMode::InPlace);
  run(processor);
  EXPECT_TRUE(processor.processingCompletedProperly());
  QSettings reread;
  EXPECT_EQ(reread.value("LastExecution/host_gimp/VamoStatus").toStringList(), (QStringList{"3", "b c"}));
  // No quoting flags for these values: the rebuilt arguments are empty.
  EXPECT_TRUE(reread.value("LastExecution/host_gimp/Arguments").toString().isEmpty());
  // The values are remembered for the stored filter, in the saved memory.
  ParameterMemory::load(true);
  EXPECT_EQ(ParameterMemory::storedValues("abc123"), (QStringList{"3", "b c"}));
}

// The command library is too large to compare as a whole, so the test checks its first line, one
// command in the middle and its end.
TEST_F(HeadlessTest, RunsGetTheAssembledCommandLibrary) {
  std::string seen;
  stub([&seen](const EngineBridge::RunRequest &request, KovoList<float> &, KovoList<char> &) {
    seen = request.customCommands;
    return EngineBridge::RunResult();
  });
  HeadlessProcessor processor(nullptr, "", InputMode::Active, OutputMode::InPlace);
  run(processor);
  // The library's own update file is listed: without a copy, the embedded
  // library stands for it, followed by a separator line.
  const std::string separator = "#@gui " + std::string(80, '_') + "\n";
  EXPECT_EQ(seen.compare(0, 7, "#@vamo\n"), 0);
  EXPECT_THAT(seen, testing::HasSubstr("\ngui_filter_sources :"));
  EXPECT_GE(seen.size(), separator.size());
  // The separator is 87 characters long: 6 for the prefix, 80 underscores and the line break.
  EXPECT_EQ(seen.substr(seen.size() - separator.size()), separator);
}

// A status with no framed value yields nothing to store, and that must not be taken for an empty
// list that overwrites the earlier one.
TEST_F(HeadlessTest, StatusWithoutFramedValuesKeepsTheStoredOnes) {
  QSettings().setValue("LastExecution/host_gimp/VamoStatus", QStringList{"keep"});
  stub([](const EngineBridge::RunRequest &, KovoList<float> &, KovoList<char> &) {
    EngineBridge::RunResult result;
    result.status = "just text";
    return result;
  });
  HeadlessProcessor processor(nullptr, "fx", InputMode::Active, OutputMode::InPlace);
  run(processor);
  EXPECT_EQ(QSettings().value("LastExecution/host_gimp/VamoStatus").toStringList(), QStringList{"keep"});
}

// With only a parent given, the constructor reads the whole run from the settings. Every value
// here differs from the defaults checked in the next test, so a key that was not read shows up.
TEST_F(HeadlessTest, RepeatRunTakesEverythingFromTheSettings) {
  QSettings settings;
  settings.setValue("LastExecution/host_gimp/FilterName", "Blur");
  settings.setValue("LastExecution/host_gimp/Command", "fx_blur");
  settings.setValue("LastExecution/host_gimp/Arguments", "stored,args");
  settings.setValue("LastExecution/host_gimp/VamoStatus", QStringList{"a", "b", "c"});
  // One flag per status value: "010" puts quotes around the second of a, b and c. The arguments
  // rebuilt this way win over the stored "stored,args".
  settings.setValue("LastExecution/host_gimp/QuotedParameters", "010");
  settings.setValue("LastExecution/host_gimp/InputMode", 2);
  settings.setValue("LastExecution/host_gimp/OutputMode", 1);
  settings.setValue("LastExecution/host_gimp/VamoEnvironment", "_input_layers=2 _output_mode=1");
  // The message mode is a general setting, so its key stands outside the LastExecution group.
  settings.setValue("OutputMessageMode", 4);
  settings.sync();
  HeadlessProcessor processor(nullptr);
  EXPECT_EQ(processor.filterName(), QString("Blur"));
  EXPECT_EQ(processor.command(), QString("fx_blur"));
  EXPECT_EQ(processor.arguments(), QString("a,\"b\",c"));
  EXPECT_EQ(processor.inputMode(), InputMode::All);
  EXPECT_EQ(processor.outputMode(), OutputMode::NewLayers);
  EXPECT_EQ(processor.environment(), QString("_input_layers=2 _output_mode=1"));
  EXPECT_EQ(processor.outputMessageMode(), 4);

  stub(invert);
  run(processor);
  ASSERT_EQ(requests.size(), 1u);
  // The stored message mode 4 gives the prefix "v 3" where the runs above have "skip 0".
  EXPECT_EQ(requests[0].commandLine, "v 3 fx_blur a,\"b\",c");
  EXPECT_EQ(requests[0].environment, "_input_layers=2 _output_mode=1");
  EXPECT_EQ(host.images[image].layers.size(), 2u);
}

// Without a stored status there is nothing to rebuild from, so the stored arguments are taken as
// they are, even though quoting flags exist.
TEST_F(HeadlessTest, RepeatRunDefaultsAndStoredArguments) {
  QSettings settings;
  settings.setValue("LastExecution/host_gimp/Command", "fx_x");
  settings.setValue("LastExecution/host_gimp/Arguments", "1,2");
  settings.setValue("LastExecution/host_gimp/QuotedParameters", "01");
  settings.sync();
  HeadlessProcessor processor(nullptr);
  EXPECT_EQ(processor.arguments(), QString("1,2"));
  EXPECT_EQ(processor.inputMode(), InputMode::Active);
  EXPECT_EQ(processor.outputMode(), OutputMode::InPlace);
  EXPECT_EQ(processor.outputMessageMode(), 0);

  // A status whose length differs from the flags empties the arguments.
  settings.setValue("LastExecution/host_gimp/VamoStatus", QStringList{"only"});
  settings.sync();
  HeadlessProcessor mismatched(nullptr);
  EXPECT_TRUE(mismatched.arguments().isEmpty());
}

TEST_F(HeadlessTest, ProgressWindowAppearsOnlyForLongRuns) {
  QSettings settings;
  settings.setValue("LastExecution/host_gimp/FilterName", "Slow filter");
  settings.setValue("LastExecution/host_gimp/Command", "fx_slow");
  settings.sync();
  // The two delays lie on either side of the time after which the window appears. The sleep is in
  // the worker, so the event loop stays free to show the window meanwhile.
  for (int delay : {0, 1300}) {
    stub([delay](const EngineBridge::RunRequest &request, KovoList<float> &, KovoList<char> &) {
      request.progress->store(40);
      std::this_thread::sleep_for(std::chrono::milliseconds(delay));
      return EngineBridge::RunResult();
    });
    HeadlessProcessor processor(nullptr);
    ProgressInfoWindow window(&processor);
    EXPECT_EQ(window.windowTitle(), QString("V'AMO-Qt Plug-in progression"));
    // The host is shared by both passes of the loop, so the count is taken afresh in each.
    const std::size_t progressBefore = host.progressTexts.size();
    processor.startProcessing();
    QCoreApplication::exec();
    // The window is hidden again when the run ends, so wasShown() has to remember that it
    // appeared.
    EXPECT_EQ(window.wasShown(), delay > 0) << delay;
    if (delay > 0) {
      // Whole seconds are shown: 1300 ms gives 1.
      EXPECT_EQ(window.infoText(), QString("[Processing 1 seconds]"));
    }
    EXPECT_TRUE(processor.processingCompletedProperly());
    EXPECT_FALSE(window.isVisible());
    // With a progress window, GIMP's own progress text is not used.
    EXPECT_EQ(host.progressTexts.size(), progressBefore);
  }
}

// Here the stub answers the abort with a failed result, unlike the cancelled run above, so there
// is an error text to show.
TEST_F(HeadlessTest, ProgressWindowCancelStopsTheRun) {
  QSettings settings;
  settings.setValue("LastExecution/host_gimp/Command", "fx_forever");
  settings.sync();
  stub([](const EngineBridge::RunRequest &request, KovoList<float> &, KovoList<char> &) {
    while (!request.abort->load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EngineBridge::RunResult result;
    result.failed = true;
    result.errorMessage = "Abort V'AMO interpreter (caught abort signal).";
    return result;
  });
  const std::vector<float> before = pixels();
  HeadlessProcessor processor(nullptr);
  ProgressInfoWindow window(&processor);
  QTimer::singleShot(50, &window, [&window] { window.onCancelClicked(true); });
  // The run's error shows in a warning box, answered here.
  QString boxText;
  // The modal box runs its own event loop, in which timers still fire. Polling every 10 ms finds
  // the box whenever it opens, and without this timer nothing would close it.
  QTimer answer;
  QObject::connect(&answer, &QTimer::timeout, [&boxText] {
    // The cast gives null both when no modal widget is open and when it is not a message box, and
    // the next tick tries again.
    auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
    if (!box) return;
    // The text is read before the click, since closing may end the box's life.
    boxText = box->text();
    box->button(QMessageBox::Close)->click();
  });
  answer.start(10);
  processor.startProcessing();
  QCoreApplication::exec();
  EXPECT_FALSE(processor.processingCompletedProperly());
  EXPECT_EQ(pixels(), before);
  EXPECT_EQ(boxText, QString("Abort V'AMO interpreter (caught abort signal)."));
  // The message went to the box, so it must not appear in the log as well.
  EXPECT_EQ(logText(), "");
}

} // namespace

} // namespace headless_processor_test
