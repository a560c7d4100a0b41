// A preview run of the window's processor, in its worker thread, that
// reports a chosen progress and then waits until the test releases it or
// the run is aborted. Uses the in-memory host and a stand-in interpreter.
// A run that does not start, or whose thread does not end, within 60 s
// fails the test; a thread that does not end keeps everything it may
// still touch (the host, the processor, the run hook) alive and in place.
#ifndef VAMO_TESTS_BLOCKEDRUN_H
#define VAMO_TESTS_BLOCKEDRUN_H

#include <atomic>
#include <cstdio>
#include <memory>
#include <thread>
#include <vector>

#include <QtTest/QTest>
#include <gtest/gtest.h>

#include "FakeHost.h"
#include "plugin/support/EngineBridge.h"
#include "plugin/host/HostImageCache.h"
#include "plugin/host/HostState.h"
#include "plugin/runs/VamoProcessor.h"

class BlockedRun {
  // What the run's thread uses.
  struct Shared {
    FakeHost host;
    VamoProcessor ownProcessor;
    std::atomic<bool> started{false};
    std::atomic<bool> released{false};
  };
  std::unique_ptr<Shared> shared;

public:
  // `lineAfterRelease`, when not null, is written to the message stream
  // that the run found when it started, once it is released. The run goes
  // on `runner` when given, else on the object's own processor.
  explicit BlockedRun(float progress, const char *lineAfterRelease = nullptr, VamoProcessor *runner = nullptr)
      : shared(new Shared), host(shared->host), processor(runner ? *runner : shared->ownProcessor) {
    setCurrentHost(&host);
    hostImageId = host.addImage(40, 20);
    host.addLayer(hostImageId, "Layer", 40, 20, true, false);
    HostImageCache::clear();
    Shared *s = shared.get();
    EngineBridge::setRunHook([s, progress, lineAfterRelease](const EngineBridge::RunRequest &request,
                                                               EngineBridge::KovoList<float> &,
                                                               EngineBridge::KovoList<char> &) {
      std::FILE *stream = EngineBridge::messageStream();
      request.progress->store(progress);
      s->started = true;
      while (!s->released.load() && !request.abort->load()) std::this_thread::yield();
      if (lineAfterRelease && s->released.load()) {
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
    if (!QTest::qWaitFor([s] { return s->started.load(); }, 60000))
      ADD_FAILURE() << "The blocked run did not start within 60 s";
  }
  ~BlockedRun() {
    shared->released = true;
    processor.cancel();
    if (!QTest::qWaitFor([this] { return processor.unfinishedThreadCount() == 0; }, 60000)) {
      ADD_FAILURE() << "The blocked run's thread did not end within 60 s; its host, processor and run hook stay";
      static std::vector<Shared *> leftToTheirThreads;  // never deleted
      leftToTheirThreads.push_back(shared.release());
      return;
    }
    EngineBridge::setRunHook(nullptr);
    HostImageCache::clear();
    setCurrentHost(nullptr);
  }
  void release() { shared->released = true; }

  FakeHost &host;
  VamoProcessor &processor;
};

#endif
