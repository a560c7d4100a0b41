// The process-wide choice of host implementation.
#include "plugin/host/HostInterface.h"

#include <algorithm>
#include <vector>

// Provides the parts of the host interface that need no particular application: strip sizes,
// reading by rows on top of drawableRead, a plain way to write rows, and the pointer to the
// installed host. Both row readers size one buffer by readStripRows, open a session, and pass each
// strip to the callback before the next read overwrites it.
HostInterface::~HostInterface() = default;

int HostInterface::stripRows(int width, int channels, int height) {
  // Computed in 64 bits, as width times channels may exceed an int. The minimum of 1 prevents a
  // division by zero, and a row longer than stripValues still gives a strip of one row.
  const long long perRow = std::max(1LL, static_cast<long long>(width) * channels);
  return static_cast<int>(std::max(1LL, std::min<long long>(height, stripValues / perRow)));
}

namespace {

// Brackets a series of reads of one drawable.
class ReadingSession {
public:
  ReadingSession(HostInterface &host, void (HostInterface::*end)()) : host(host), end(end) {}
  // Runs when the callback throws as well, so a host does not keep its buffer. The call through
  // the member pointer is virtual and reaches the host's own endReading.
  ~ReadingSession() { (host.*end)(); }
  // A copy would end the same session twice.
  ReadingSession(const ReadingSession &) = delete;
  ReadingSession &operator=(const ReadingSession &) = delete;

private:
  HostInterface &host;
  void (HostInterface::*end)();
};

} // namespace

void HostInterface::beginReading(int, bool) {}

void HostInterface::endReading() {}

int HostInterface::readStripRows(int width, int channels, int height) { return stripRows(width, channels, height); }

void HostInterface::drawableReadRows(int drawable, int x, int y, int width, int height, int channels,
                                     const std::function<void(int, int, const float *)> &take) {
  if (width <= 0 || height <= 0) return;
  const int strip = readStripRows(width, channels, height);
  std::vector<float> buffer(static_cast<std::size_t>(width) * static_cast<std::size_t>(channels) *
                            static_cast<std::size_t>(strip));
  beginReading(drawable, false);
  const ReadingSession session(*this, &HostInterface::endReading);
  for (int row = 0; row < height; row += strip) {
    const int rows = std::min(strip, height - row);
    drawableRead(drawable, x, y + row, width, rows, channels, buffer.data());
    // The pointer is valid during the call alone, since the next strip reuses the buffer.
    take(row, rows, buffer.data());
  }
}

void HostInterface::drawableReadSampledRows(int drawable, int x, int y, int width, int channels,
                                            const std::vector<int> &rows,
                                            const std::function<void(std::size_t, const float *)> &take) {
  if (width <= 0 || channels <= 0 || rows.empty()) return;
  const std::size_t perRow = static_cast<std::size_t>(width) * static_cast<std::size_t>(channels);
  // Relies on rows being in ascending order; repeated rows are allowed.
  const int span = rows.back() - rows.front() + 1;
  const int strip = readStripRows(width, channels, span);
  std::vector<float> buffer(perRow * static_cast<std::size_t>(strip));
  beginReading(drawable, true);
  const ReadingSession session(*this, &HostInterface::endReading);
  for (std::size_t i = 0; i < rows.size();) {
    const int first = rows[i];
    int last = first;
    std::size_t end = i + 1;
    // When the whole span fits in one strip, a single read covers it, gaps included. Otherwise
    // adjacent or equal rows are joined up to the strip height: with strips of 4, rows 0, 1, 2, 10
    // and 11 are read as 0 to 2 and 10 to 11.
    if (span <= strip) {
      end = rows.size();
      last = rows.back();
    } else {
      while (end < rows.size() && rows[end] - last <= 1 && rows[end] - first < strip) last = rows[end++];
    }
    drawableRead(drawable, x, y + first, width, last - first + 1, channels, buffer.data());
    // The callback gets the index into rows, not the row number, so a repeated row is delivered
    // once per entry.
    for (std::size_t k = i; k < end; ++k)
      take(k, buffer.data() + static_cast<std::size_t>(rows[k] - first) * perRow);
    i = end;
  }
}

void HostInterface::drawableWriteRows(int drawable, int x, int y, int width, int height, int channels,
                                      const std::function<void(int, int, float *)> &fill) {
  if (width <= 0 || height <= 0) return;
  std::vector<float> buffer(static_cast<std::size_t>(width) * static_cast<std::size_t>(channels) *
                            static_cast<std::size_t>(height));
  // The fallback holds the entire rectangle in memory and fills it in one call.
  fill(0, height, buffer.data());
  drawableWrite(drawable, x, y, width, height, channels, buffer.data());
}

namespace {
HostInterface *installedHost = nullptr;
}

HostInterface *currentHost() { return installedHost; }

// Stores the pointer without taking ownership; the previous host is not deleted. Until the first
// call currentHost returns null.
void setCurrentHost(HostInterface *host) { installedHost = host; }
