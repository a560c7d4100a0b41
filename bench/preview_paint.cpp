// Painting the preview widget (800 x 600, off-screen) from a 4000 x 3000
// RGBA active layer of the in-memory host, at the fit zoom and at zoom 1,
// showing the original image and a preview result, against the limit of
// a hand-written nearest-neighbour scale of the same float image into a
// QImage followed by one drawImage. Prints the ratios at the end.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <benchmark/benchmark.h>

#include "FakeHost.h"
#include "plugin/host/ActiveLayerCache.h"
#include "plugin/settings/DialogSettings.h"
#include "plugin/host/HostState.h"
#include "plugin/preview/PreviewWidget.h"
#include "preview_scene.h"
#include "ratio_reporter.h"

using kovo_library::Kovo;

namespace {

constexpr int LayerWidth = 4000, LayerHeight = 3000;
constexpr int WidgetWidth = 800, WidgetHeight = 600;

struct Scene {
  FakeHost host;
  std::unique_ptr<PreviewWidget> widget;
  QImage target{WidgetWidth, WidgetHeight, QImage::Format_RGB32};
};

Scene *scene = nullptr;

// The view of one case: the fit zoom (factor 1) or zoom 1 (factor 0),
// showing the original image or a preview of the original's display size.
void prepare(float factor, bool preview) {
  PreviewWidget &widget = *scene->widget;
  widget.setPreviewFactor(factor, true);
  widget.displayOriginalImage();
  widget.render(&scene->target); // lays the original out
  if (preview) {
    const Kovo<float> &original =
        ActiveLayerCache::image(widget.visibleRect().x(), widget.visibleRect().y(), widget.visibleRect().width(),
                                widget.visibleRect().height());
    const QRect r = widget.imageRect();
    // A preview result as the filter returns it: the original's size at
    // zooms up to 1, the crop's size above.
    const unsigned int w = widget.currentZoom() <= 1.0 ? static_cast<unsigned int>(r.width()) : original.width;
    const unsigned int h = widget.currentZoom() <= 1.0 ? static_cast<unsigned int>(r.height()) : original.height;
    Kovo<float> result(w, h, 1, 4, 128.0f);
    widget.setPreviewImage(result);
  }
}

// The image that a case paints: the cached original or the preview.
Kovo<float> sourceOf(bool preview) {
  const PreviewWidget &widget = *scene->widget;
  if (!preview)
    return ActiveLayerCache::image(widget.visibleRect().x(), widget.visibleRect().y(),
                                   widget.visibleRect().width(), widget.visibleRect().height());
  const QRect r = widget.imageRect();
  return Kovo<float>(static_cast<unsigned int>(r.width()), static_cast<unsigned int>(r.height()), 1, 4, 128.0f);
}

void BM_PreviewPaint(benchmark::State &state) {
  const float factor = state.range(0) ? 1.0f : 0.0f;
  const bool preview = state.range(1) != 0;
  prepare(factor, preview);
  for (auto _ : state) {
    if (!preview) scene->widget->displayOriginalImage();
    scene->widget->render(&scene->target);
    benchmark::DoNotOptimize(scene->target.constBits());
  }
}

// The limit: nearest-neighbour indices, one pass from the planar floats
// into ARGB32 pixels, one drawImage.
void BM_NearestLimit(benchmark::State &state) {
  const float factor = state.range(0) ? 1.0f : 0.0f;
  const bool preview = state.range(1) != 0;
  prepare(factor, preview);
  const Kovo<float> source = sourceOf(preview);
  const QRect r = scene->widget->imageRect();
  const int w = r.width(), h = r.height();
  const std::size_t plane = static_cast<std::size_t>(source.width) * source.height;
  std::vector<unsigned int> xs(static_cast<std::size_t>(w)), ys(static_cast<std::size_t>(h));
  for (int x = 0; x < w; ++x) xs[x] = static_cast<unsigned int>(static_cast<std::uint64_t>(x) * source.width / w);
  for (int y = 0; y < h; ++y) ys[y] = static_cast<unsigned int>(static_cast<std::uint64_t>(y) * source.height / h);
  QImage scaled(w, h, QImage::Format_ARGB32);
  const auto byte = [](float v) { return v > 0.0f ? (v < 255.0f ? static_cast<unsigned int>(v) : 255u) : 0u; };
  for (auto _ : state) {
    for (int y = 0; y < h; ++y) {
      const float *row = source.data + static_cast<std::size_t>(ys[y]) * source.width;
      QRgb *out = reinterpret_cast<QRgb *>(scaled.scanLine(y));
      for (int x = 0; x < w; ++x) {
        const float *p = row + xs[x];
        out[x] = (byte(p[3 * plane]) << 24) | (byte(p[0]) << 16) | (byte(p[plane]) << 8) | byte(p[2 * plane]);
      }
    }
    QPainter painter(&scene->target);
    painter.drawImage(r, scaled);
    painter.end();
    benchmark::DoNotOptimize(scene->target.constBits());
  }
}

// Arguments: fit zoom (1) or zoom 1 (0); original (0) or preview (1).
void cases(benchmark::internal::Benchmark *b) {
  for (int fit : {1, 0})
    for (int preview : {0, 1}) b->Args({fit, preview});
  b->Unit(benchmark::kMillisecond);
}

BENCHMARK(BM_PreviewPaint)->Apply(cases);
BENCHMARK(BM_NearestLimit)->Apply(cases);

} // namespace

int main(int argc, char **argv) {
  setenv("QT_QPA_PLATFORM", "offscreen", 0);
  QApplication app(argc, argv);
  Scene s;
  scene = &s;
  s.widget = vamo_bench::setUpPreviewScene(s.host, LayerWidth, LayerHeight, WidgetWidth, WidgetHeight);

  benchmark::Initialize(&argc, argv);
  vamo_bench::ratio_reporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  std::printf("\nPreview paint / hand-written nearest scale + drawImage (target 1.5 or less):\n");
  const char *names[] = {"fit zoom, original", "fit zoom, preview", "zoom 1, original", "zoom 1, preview"};
  const char *args[] = {"1/0", "1/1", "0/0", "0/1"};
  for (int i = 0; i < 4; ++i) {
    const double ours = reporter.get(std::string("BM_PreviewPaint/") + args[i]);
    const double limit = reporter.get(std::string("BM_NearestLimit/") + args[i]);
    if (ours > 0 && limit > 0) std::printf("  %-20s ours/limit %6.2f\n", names[i], ours / limit);
  }
  s.widget.reset();
  setCurrentHost(nullptr);
  ActiveLayerCache::clear();
  return 0;
}
