// An in-memory host that takes the values it writes strip by strip, as
// GIMP's does, and counts the strips.
#ifndef VAMO_TESTS_STRIPHOST_H
#define VAMO_TESTS_STRIPHOST_H

#include <algorithm>
#include <cstddef>
#include <functional>
#include <vector>

#include "FakeHost.h"

class StripHost : public FakeHost {
public:
  int strips = 0;
  void drawableWriteRows(int drawable, int x, int y, int width, int height, int channels,
                         const std::function<void(int, int, float *)> &fill) override {
    const int strip = stripRows(width, channels, height);
    std::vector<float> values(static_cast<std::size_t>(width) * channels * strip);
    for (int row = 0; row < height; row += strip) {
      const int rows = std::min(strip, height - row);
      fill(row, rows, values.data());
      drawableWrite(drawable, x, y + row, width, rows, channels, values.data());
      ++strips;
    }
  }
};

#endif
