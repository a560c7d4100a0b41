// The process-wide choice of host implementation.
#include "plugin/host/HostInterface.h"

#include <algorithm>

HostInterface::~HostInterface() = default;

int HostInterface::stripRows(int width, int channels, int height) {
  const long long perRow = std::max(1LL, static_cast<long long>(width) * channels);
  return static_cast<int>(std::max(1LL, std::min<long long>(height, stripValues / perRow)));
}

void HostInterface::drawableReadRows(int drawable, int x, int y, int width, int height, int channels,
                                     const std::function<void(int, int, const float *)> &take) {
  if (width <= 0 || height <= 0) return;
  const int strip = stripRows(width, channels, height);
  std::vector<float> buffer(static_cast<std::size_t>(width) * static_cast<std::size_t>(channels) *
                            static_cast<std::size_t>(strip));
  for (int row = 0; row < height; row += strip) {
    const int rows = std::min(strip, height - row);
    drawableRead(drawable, x, y + row, width, rows, channels, buffer.data());
    take(row, rows, buffer.data());
  }
}

void HostInterface::drawableWriteRows(int drawable, int x, int y, int width, int height, int channels,
                                      const std::function<void(int, int, float *)> &fill) {
  if (width <= 0 || height <= 0) return;
  std::vector<float> buffer(static_cast<std::size_t>(width) * static_cast<std::size_t>(channels) *
                            static_cast<std::size_t>(height));
  fill(0, height, buffer.data());
  drawableWrite(drawable, x, y, width, height, channels, buffer.data());
}

namespace {
HostInterface *installedHost = nullptr;
}

HostInterface *currentHost() { return installedHost; }

void setCurrentHost(HostInterface *host) { installedHost = host; }
