// Latency of one preview, from the request (as a parameter change makes it
// once the panel's debounce has passed) to the repainted widget: a
// 4000 x 3000 RGBA layer of the in-memory host, an 800 x 600 preview at the
// fit zoom, the preview command "fill 255-i". Warm (the host image cache
// holds the crop) and cold (the cache empty, as for the first preview of a
// filter), with the steps on their own: cache copy, interpreter
// construction with the command library, the run, composition, conversion
// to a QImage and the paint. Each cold preview starts on fresh memory (freed
// memory is given back first). The limit is a hand-written pipeline of the
// same steps in this process: copy of the cached crop, invert loop, QImage
// conversion and scaled draw. Prints medians and the ratio at the end.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QEventLoop>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include "FakeHost.h"
#include "plugin/host/ActiveLayerCache.h"
#include "plugin/catalog/CommandLibrary.h"
#include "plugin/settings/DialogSettings.h"
#include "plugin/support/EngineBridge.h"
#include "plugin/runs/FilterSyncRunner.h"
#include "plugin/host/HostImageCache.h"
#include "plugin/host/HostState.h"
#include "plugin/preview/ImageBridge.h"
#include "plugin/runs/PreviewComposer.h"
#include "plugin/preview/PreviewWidget.h"
#include "plugin/runs/VamoProcessor.h"
#include "alternating.h"
#include "preview_scene.h"
#include "ratio_reporter.h"

using kovo_library::Kovo;
using kovo_library::KovoList;

namespace {

constexpr int LayerWidth = 4000, LayerHeight = 3000;
constexpr int WidgetWidth = 800, WidgetHeight = 600;
const char *const PreviewCommand = "fill 255-i";

struct Scene {
  FakeHost host;
  std::unique_ptr<PreviewWidget> widget;
  std::unique_ptr<VamoProcessor> processor;
  QImage target{WidgetWidth, WidgetHeight, QImage::Format_RGB32};
  RunRequest request;
};

Scene *scene = nullptr;
// Milliseconds of every iteration, by benchmark name, for the medians.
std::map<std::string, std::vector<double>> samples;

double median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  const std::size_t n = values.size();
  return n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

// Times one iteration's body into the samples of `name`.
template <class Body> void timed(benchmark::State &state, const char *name, Body body) {
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    body();
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    samples[name].push_back(elapsed.count());
  }
}

// The request that the window makes from the preview widget at the fit zoom.
RunRequest previewRequest() {
  const PreviewWidget &widget = *scene->widget;
  RunRequest r;
  r.kind = RunRequest::PreviewRun;
  r.x = widget.visibleRect().x();
  r.y = widget.visibleRect().y();
  r.width = widget.visibleRect().width();
  r.height = widget.visibleRect().height();
  r.zoom = widget.currentZoom();
  r.visibleWidth = r.width * r.zoom * LayerWidth;
  r.visibleHeight = r.height * r.zoom * LayerHeight;
  r.previewWidth = widget.width();
  r.previewHeight = widget.height();
  r.previewTimeout = 16;
  r.inputMode = VamoQt::InputMode::Active;
  r.outputMode = VamoQt::OutputMode::InPlace;
  r.previewMode = VamoQt::PreviewMode::FirstOutput;
  r.filterName = "Invert";
  r.command = PreviewCommand;
  return r;
}

// One preview from the request to the repainted widget.
void previewToPaint() {
  VamoProcessor &processor = *scene->processor;
  QEventLoop loop;
  bool done = false;
  QObject context;
  QObject::connect(&processor, &VamoProcessor::previewImageAvailable, &context, [&] {
    done = true;
    loop.quit();
  });
  QObject::connect(&processor, &VamoProcessor::previewCommandFailed, &context, [&](const QString &message) {
    std::fprintf(stderr, "preview failed: %s\n", message.toUtf8().constData());
    std::exit(1);
  });
  processor.cancel();
  processor.images().assign(0);
  processor.setRequest(scene->request);
  processor.launch();
  if (!done) loop.exec();
  scene->widget->setPreviewImage(processor.previewImage());
  scene->widget->render(&scene->target);
}

void BM_PreviewWarm(benchmark::State &state) {
  previewToPaint(); // fills the cache
  timed(state, "warm", previewToPaint);
}

void BM_PreviewCold(benchmark::State &state) {
  for (auto _ : state) {
    state.PauseTiming();
    HostImageCache::clear();
    ActiveLayerCache::clear();
    // The first preview of a filter starts on fresh memory, whatever the
    // previews before it left to the allocator.
    vamo_bench::release_freed_memory();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    previewToPaint();
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    samples["cold"].push_back(elapsed.count());
  }
}

// The cached crop at the preview's zoom.
void cachedCrop(KovoList<float> &images) {
  KovoList<char> names;
  const RunRequest &r = scene->request;
  HostImageCache::fetch(images, names, 1, r.x, r.y, r.width, r.height, r.zoom);
}

void BM_StepCacheCopy(benchmark::State &state) {
  KovoList<float> images;
  cachedCrop(images);
  timed(state, "cache copy", [&] { cachedCrop(images); });
}

// The fetch of a cold preview: the layer read from the host and reduced to
// the preview's zoom.
void BM_StepColdFetch(benchmark::State &state) {
  KovoList<float> images;
  for (auto _ : state) {
    state.PauseTiming();
    HostImageCache::clear();
    vamo_bench::release_freed_memory();
    state.ResumeTiming();
    const auto start = std::chrono::steady_clock::now();
    cachedCrop(images);
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    samples["cold fetch"].push_back(elapsed.count());
  }
}

void BM_StepInterpreterConstruction(benchmark::State &state) {
  const std::string library = CommandLibrary::text().toStdString();
  timed(state, "interpreter construction", [&] {
    KovoList<float> images;
    KovoList<char> names;
    EngineBridge::runCommandOnImages("", library, images, names);
  });
}

// The whole run (construction included) in this thread.
void BM_StepRun(benchmark::State &state) {
  KovoList<float> crop;
  cachedCrop(crop);
  timed(state, "run (with construction)", [&] {
    FilterSyncRunner runner(nullptr, "Invert", PreviewCommand, QString(), QString(), 0);
    runner.images().assign(crop, false);
    runner.run();
    benchmark::DoNotOptimize(runner.images().data);
  });
}

Kovo<float> invertedCrop() {
  KovoList<float> crop;
  cachedCrop(crop);
  Kovo<float> result(crop[0]);
  for (std::size_t i = 0; i < result.size(); ++i) result[i] = 255 - result[i];
  return result;
}

void BM_StepCompose(benchmark::State &state) {
  KovoList<float> results(1);
  results[0] = invertedCrop();
  Kovo<float> preview;
  timed(state, "compose", [&] {
    PreviewComposer::compose(results, preview, VamoQt::PreviewMode::FirstOutput, WidgetWidth, WidgetHeight);
  });
}

void BM_StepToQImage(benchmark::State &state) {
  const Kovo<float> image = invertedCrop();
  QImage out;
  timed(state, "toQImage", [&] { ImageBridge::toQImage(image, out); });
}

void BM_StepPaint(benchmark::State &state) {
  const Kovo<float> image = invertedCrop();
  timed(state, "paint", [&] {
    scene->widget->setPreviewImage(image);
    scene->widget->render(&scene->target);
  });
}

// The limit: the same steps written by hand.
void BM_HandWrittenLimit(benchmark::State &state) {
  KovoList<float> cache;
  cachedCrop(cache);
  const Kovo<float> &crop = cache[0];
  const int w = static_cast<int>(crop.width), h = static_cast<int>(crop.height);
  const std::size_t plane = static_cast<std::size_t>(w) * h;
  std::vector<float> copy(crop.size());
  QImage picture(w, h, QImage::Format_ARGB32);
  const QRect area = scene->widget->imageRect();
  const auto byte = [](float v) { return v > 0.0f ? (v < 255.0f ? static_cast<unsigned int>(v) : 255u) : 0u; };
  timed(state, "limit", [&] {
    std::copy(crop.data, crop.data + crop.size(), copy.begin());
    for (float &v : copy) v = 255 - v;
    for (int y = 0; y < h; ++y) {
      const float *p = copy.data() + static_cast<std::size_t>(y) * w;
      QRgb *out = reinterpret_cast<QRgb *>(picture.scanLine(y));
      for (int x = 0; x < w; ++x)
        out[x] = (byte(p[x + 3 * plane]) << 24) | (byte(p[x]) << 16) | (byte(p[x + plane]) << 8) |
                 byte(p[x + 2 * plane]);
    }
    QPainter painter(&scene->target);
    painter.drawImage(area, picture);
    painter.end();
    benchmark::DoNotOptimize(scene->target.constBits());
  });
}

BENCHMARK(BM_PreviewWarm)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_PreviewCold)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_StepCacheCopy)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_StepColdFetch)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_StepInterpreterConstruction)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_StepRun)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_StepCompose)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_StepToQImage)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_StepPaint)->Unit(benchmark::kMillisecond)->Iterations(30);
BENCHMARK(BM_HandWrittenLimit)->Unit(benchmark::kMillisecond)->Iterations(30);

} // namespace

int main(int argc, char **argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  Scene s;
  scene = &s;
  s.widget = vamo_bench::setUpPreviewScene(s.host, LayerWidth, LayerHeight, WidgetWidth, WidgetHeight);
  // The command library as the front end holds it without update sources.
  const Kovo<char> library = EngineBridge::embeddedLibraryText();
  CommandLibrary::setText(QByteArray(library.data, static_cast<int>(strnlen(library.data, library.size()))));
  s.widget->setPreviewFactor(1.0f, true); // the fit zoom
  s.widget->displayOriginalImage();
  s.widget->render(&s.target);
  s.processor = std::make_unique<VamoProcessor>();
  s.request = previewRequest();

  benchmark::Initialize(&argc, argv);
  vamo_bench::ratio_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);

  std::printf("\nPreview latency, medians in ms (zoom %.3f, crop %.0f x %.0f):\n", s.request.zoom,
              s.request.visibleWidth, s.request.visibleHeight);
  for (const char *name : {"warm", "cold", "cold fetch", "cache copy", "interpreter construction",
                           "run (with construction)", "compose", "toQImage", "paint", "limit"})
    std::printf("  %-26s %8.2f\n", name, median(samples[name]));
  const double warm = median(samples["warm"]), limit = median(samples["limit"]);
  if (warm > 0 && limit > 0)
    std::printf("Warm preview / hand-written pipeline (target 2 or less, warm under 100 ms): %.2f\n", warm / limit);
  const std::vector<double> &warmSamples = samples["warm"], &limitSamples = samples["limit"];
  if (!warmSamples.empty() && !limitSamples.empty()) {
    const double warmMin = *std::min_element(warmSamples.begin(), warmSamples.end());
    const double limitMin = *std::min_element(limitSamples.begin(), limitSamples.end());
    if (limitMin > 0)
      std::printf("Warm preview / hand-written pipeline, fastest of each: %.2f (warm %.2f ms, limit %.2f ms)\n",
                  warmMin / limitMin, warmMin, limitMin);
  }
  const std::vector<double> &cold = samples["cold"];
  if (!cold.empty())
    std::printf("Cold preview (first after opening; target under 1000 ms): median %.2f ms, min %.2f ms\n",
                median(cold), *std::min_element(cold.begin(), cold.end()));
  s.processor.reset();
  s.widget.reset();
  setCurrentHost(nullptr);
  HostImageCache::clear();
  ActiveLayerCache::clear();
  return 0;
}
