// A preview run of the window's processor, in its worker thread, that
// reports a chosen progress and then waits until the test releases it or
// the run is aborted. Uses the in-memory host and a stand-in interpreter.
#ifndef VAMO_TESTS_BLOCKEDRUN_H
#define VAMO_TESTS_BLOCKEDRUN_H

#include <atomic>
#include <cstdio>
#include <thread>

#include <QtTest/QTest>

#include "FakeHost.h"
#include "plugin/support/EngineBridge.h"
#include "plugin/host/HostImageCache.h"
#include "plugin/host/HostState.h"
#include "plugin/runs/VamoProcessor.h"

class BlockedRun {
public:
  // `lineAfterRelease`, when not null, is written to the message stream
  // that the run found when it started, once it is released. The run goes
  // on `runner` when given, else on the object's own processor.
  explicit BlockedRun(float progress, const char *lineAfterRelease = nullptr, VamoProcessor *runner = nullptr)
      : processor(runner ? *runner : ownProcessor) {
    setCurrentHost(&host);
    hostImageId = host.addImage(40, 20);
    host.addLayer(hostImageId, "Layer", 40, 20, true, false);
    HostImageCache::clear();
    EngineBridge::setRunHook([this, progress, lineAfterRelease](const EngineBridge::RunRequest &request,
                                                                  EngineBridge::KovoList<float> &,
                                                                  EngineBridge::KovoList<char> &) {
      std::FILE *stream = EngineBridge::messageStream();
      request.progress->store(progress);
      started = true;
      while (!released.load() && !request.abort->load()) std::this_thread::yield();
      if (lineAfterRelease && released.load()) {
        std::fputs(lineAfterRelease, stream);
        std::fflush(stream);
      }
      return EngineBridge::RunResult();
    });
    RunRequest r;
    r.kind = RunRequest::PreviewRun;
    r.x = r.y = 0;
    r.width = r.height = 1;
    r.visibleWidth = 40;
    r.visibleHeight = 20;
    r.previewWidth = 40;
    r.previewHeight = 20;
    r.previewTimeout = 16;
    r.inputMode = VamoQt::InputMode::Active;
    r.outputMode = VamoQt::OutputMode::InPlace;
    r.previewMode = VamoQt::PreviewMode::FirstOutput;
    r.filterName = "Blocked";
    r.command = "blocked";
    r.filterHash = "hash";
    processor.setRequest(r);
    processor.launch();
    QTest::qWaitFor([this] { return started.load(); }, 60000);
  }
  ~BlockedRun() {
    released = true;
    processor.cancel();
    QTest::qWaitFor([this] { return processor.unfinishedThreadCount() == 0; }, 60000);
    EngineBridge::setRunHook(nullptr);
    HostImageCache::clear();
    setCurrentHost(nullptr);
  }
  void release() { released = true; }

  FakeHost host;

private:
  VamoProcessor ownProcessor;

public:
  VamoProcessor &processor;

private:
  std::atomic<bool> started{false};
  std::atomic<bool> released{false};
};

#endif
