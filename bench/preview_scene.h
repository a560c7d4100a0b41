// The scene of the preview benchmarks: the in-memory host as the current
// host with one image and one RGBA layer of the given size, and a preview
// widget of the given size showing that image (off-screen).
#ifndef VAMO_BENCH_PREVIEW_SCENE_H
#define VAMO_BENCH_PREVIEW_SCENE_H

#include <memory>

#include <QSize>

#include "FakeHost.h"
#include "plugin/settings/DialogSettings.h"
#include "plugin/host/HostState.h"
#include "plugin/preview/PreviewWidget.h"

namespace vamo_bench {

inline std::unique_ptr<PreviewWidget> setUpPreviewScene(FakeHost &host, int layerWidth, int layerHeight,
                                                        int widgetWidth, int widgetHeight) {
  DialogSettings::readSettings(false);
  setCurrentHost(&host);
  hostImageId = host.addImage(layerWidth, layerHeight);
  host.addLayer(hostImageId, "layer", layerWidth, layerHeight, true, true);
  auto widget = std::make_unique<PreviewWidget>();
  widget->resize(widgetWidth, widgetHeight);
  widget->setImageSize(QSize(layerWidth, layerHeight));
  return widget;
}

} // namespace vamo_bench

#endif
