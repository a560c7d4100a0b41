// Layer output: result images back into the host.
#include "plugin/host/LayerOutput.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <QRegularExpression>
#include <QString>

#include "plugin/host/ChannelCalibrator.h"
#include "plugin/host/HostInterface.h"
#include "plugin/host/HostState.h"
#include "plugin/host/LayerInput.h"
#include "library/core/huge_pages.h"

using kovo_library::Kovo;
using kovo_library::KovoList;
using VamoQt::OutputMode;

void parseLayerProperties(const char *text, int &blendMode, double &opacity, int &x, int &y, Kovo<char> &name) {
  if (!text || !*text) return;
  const QString decoded = QString::fromUtf8(text);

  static const QRegularExpression modeRx(QStringLiteral("mode\\(\\s*([^)]*)\\s*\\)"));
  QRegularExpressionMatch match = modeRx.match(decoded);
  if (match.hasMatch()) {
    const auto &table = blendModeTable();
    const auto it = table.find(match.captured(1).trimmed().toStdString());
    if (it != table.end()) blendMode = it->second;
  }

  static const QRegularExpression opacityRx(QStringLiteral("opacity\\(\\s*([^)]*)\\s*\\)"));
  match = opacityRx.match(decoded);
  if (match.hasMatch()) {
    bool ok = false;
    const double value = match.captured(1).trimmed().toDouble(&ok);
    if (ok) opacity = !(value >= 0) ? 0.0 : (value > 100 ? 100.0 : value);
  }

  static const QRegularExpression posRx(QStringLiteral("pos\\(\\s*(-?\\d*)[^)](-?\\d*)\\s*\\)"));
  match = posRx.match(decoded);
  if (match.hasMatch()) {
    bool okX = false, okY = false;
    const int px = match.captured(1).toInt(&okX, 10);
    const int py = match.captured(2).toInt(&okY, 10);
    if (okX && okY) {
      x = px;
      y = py;
    }
  }

  const char *start = std::strstr(text, "name(");
  if (start) {
    const char *first = start + 5;
    const char *p = first;
    int depth = 1;
    const char *last = nullptr;
    while (*p) {
      last = p;
      if (*p == '(') ++depth;
      else if (*p == ')') --depth;
      ++p;
      if (!depth) break;
    }
    if (last && (depth == 0 || *last == ')')) {
      std::string layerName(first, last);
      for (char &c : layerName) {
        if (c == 21) c = '(';
        else if (c == 22) c = ')';
      }
      name = textImage(layerName);
    }
  }
}

namespace {

struct LayerProperties {
  int mode = 28;
  double opacity = 100;
  int x = 0, y = 0;
  Kovo<char> name;
};

int layerTypeForChannels(unsigned int channels) {
  switch (channels) {
  case 1: return 2;
  case 2: return 3;
  case 3: return 0;
  default: return 1;
  }
}

// One row of planes interleaved into host values: every value x 1/255 (the
// single-precision value of 1/255).
template <int C> void interleaveRow(const float *const *planes, std::size_t count, float *target) {
  const float scale = 1.0f / 255.0f;
  for (std::size_t p = 0; p < count; ++p, target += C)
    for (int c = 0; c < C; ++c) target[c] = planes[c][p] * scale;
}

void interleaveRow(int channels, const float *const *planes, std::size_t count, float *target) {
  switch (channels) {
  case 1: interleaveRow<1>(planes, count, target); break;
  case 2: interleaveRow<2>(planes, count, target); break;
  case 3: interleaveRow<3>(planes, count, target); break;
  default: interleaveRow<4>(planes, count, target); break;
  }
}

// Gives back to the system the values in [begin, end) of a plane that
// starts at `plane` and ends at `planeEnd`: values that were written out and
// will not be read again, so that the image shrinks while the host's copy
// grows. Only whole 2 MiB pages inside the plane go, the parts of one that
// earlier strips covered included: giving back part of a huge page would
// split it, and every small page left of it would then be mapped anew when
// the next strip reads it, which costs far more than the memory kept.
void releaseWritten(const float *plane, const float *planeEnd, const float *begin, const float *end) {
  const std::uintptr_t huge = kovo_library::kovo_detail::huge_page_bytes;
  const std::uintptr_t start = (reinterpret_cast<std::uintptr_t>(plane) + huge - 1) & ~(huge - 1),
                       stop = reinterpret_cast<std::uintptr_t>(planeEnd) & ~(huge - 1);
  const std::uintptr_t first = std::max(start, reinterpret_cast<std::uintptr_t>(begin) & ~(huge - 1)),
                       last = std::min(stop, reinterpret_cast<std::uintptr_t>(end) & ~(huge - 1));
  if (last > first) madvise(reinterpret_cast<void *>(first), last - first, MADV_DONTNEED);
}

// Writes the image (top-left part of at most width x height) at (x, y) of
// the drawable and empties it.
void writeImage(int drawable, Kovo<float> &image, int x, int y, int width, int height) {
  if (image.spectrum > 4) ChannelCalibrator::calibrate(image, 4);
  const int channels = static_cast<int>(image.spectrum);
  width = std::min<int>(width, static_cast<int>(image.width));
  height = std::min<int>(height, static_cast<int>(image.height));
  if (width > 0 && height > 0) {
    // Strip by strip straight from the image's channels, each row in one
    // pass over its pixels.
    currentHost()->drawableWriteRows(drawable, x, y, width, height, channels, [&](int first, int rows, float *strip) {
      const float *planes[4];
      float *target = strip;
      for (int row = first; row < first + rows; ++row) {
        for (int c = 0; c < channels; ++c)
          planes[c] = &image(0, static_cast<unsigned int>(row), 0, static_cast<unsigned int>(c));
        interleaveRow(channels, planes, static_cast<std::size_t>(width), target);
        target += static_cast<std::size_t>(width) * static_cast<std::size_t>(channels);
      }
      if (!image.is_shared)
        for (int c = 0; c < channels; ++c) {
          const float *plane = &image(0, 0, 0, static_cast<unsigned int>(c));
          releaseWritten(plane, plane + static_cast<std::size_t>(image.width) * image.height,
                         plane + static_cast<std::size_t>(first) * image.width,
                         plane + static_cast<std::size_t>(first + rows) * image.width);
        }
    });
  }
  image.assign();
}

int createLayer(int image, Kovo<float> &result, const LayerProperties &props, int position) {
  HostInterface *host = currentHost();
  if (result.spectrum > 4) ChannelCalibrator::calibrate(result, 4);
  const int width = static_cast<int>(result.width), height = static_cast<int>(result.height);
  const int layer =
      host->layerNew(image, width, height, layerTypeForChannels(result.spectrum), props.opacity, props.mode);
  if (layer < 0) {
    result.assign();
    return layer;
  }
  host->layerSetOffsets(layer, props.x, props.y);
  if (!props.name.is_empty()) host->itemSetName(layer, props.name.data);
  host->imageInsertLayer(image, layer, -1, position);
  writeImage(layer, result, 0, 0, width, height);
  return layer;
}

// Result name i as a text (bounded by the image, whether or not the
// interpreter ended it with a NUL); empty when there is none.
std::string nameText(const KovoList<char> &names, unsigned int i) {
  if (i >= names.size || names.data[i].is_empty()) return std::string();
  const Kovo<char> &name = names.data[i];
  return std::string(name.data, strnlen(name.data, name.size()));
}

void layerDefaults(int layer, LayerProperties &props, bool withOffsets) {
  HostInterface *host = currentHost();
  props.mode = host->layerMode(layer);
  props.opacity = host->layerOpacity(layer);
  if (withOffsets) host->drawableOffsets(layer, props.x, props.y);
  props.name = textImage(host->itemName(layer));
}

struct Bounds {
  int minX = 0, minY = 0, maxX = 0, maxY = 0;
  void add(int x, int y, const Kovo<float> &image) {
    minX = std::min(minX, x);
    minY = std::min(minY, y);
    maxX = std::max(maxX, x + static_cast<int>(image.width));
    maxY = std::max(maxY, y + static_cast<int>(image.height));
  }
};

// The defaults of a new layer in modes 1 to 3: the active layer's name and,
// without a selection, its position, when exactly one layer was fetched.
LayerProperties newLayerDefaults(int active, bool hasSelection) {
  LayerProperties props;
  if (hostInputLayers.size() == 1 && active >= 0) {
    props.name = textImage(currentHost()->itemName(active));
    if (!hasSelection) currentHost()->drawableOffsets(active, props.x, props.y);
  }
  return props;
}

} // namespace

namespace {

// What every output mode reads: the host, the image, the non-empty results
// with their largest sizes, the image's size and selection.
struct OutputContext {
  HostInterface *host;
  int image;
  KovoList<float> &images;
  const KovoList<char> &names;
  std::vector<unsigned int> results;
  unsigned int maxWidth = 0, maxHeight = 0, maxChannels = 0;
  int imageWidth = 0, imageHeight = 0;
  bool hasSelection = false;
  bool rgbImage = true;

  // Channels of a layer of the image's kind for a result with `has` channels.
  int imageKindChannels(unsigned int has, bool forceAlpha) const {
    const bool plain = !forceAlpha && (has == 1 || has == 3);
    return rgbImage ? (plain ? 3 : 4) : (plain ? 1 : 2);
  }
  LayerProperties parsedProperties(unsigned int i, LayerProperties props) const {
    parseLayerProperties(nameText(names, i).c_str(), props.mode, props.opacity, props.x, props.y, props.name);
    return props;
  }
};

// Match test; alpha channels are added where a result needs one.
bool resultsMatchInputs(OutputContext &out) {
  const std::size_t inputCount = hostInputLayers.size();
  bool match = out.images.size == inputCount;
  for (unsigned int i = 0; match && i < out.images.size; ++i) {
    const Kovo<float> &result = out.images.data[i];
    if (result.is_empty()) continue;
    const int recorded = hostInputLayerSizes(i, 3);
    if ((recorded == 0 || recorded == 1 || recorded == 3) && (result.spectrum == 2 || result.spectrum >= 4) &&
        out.host->itemIsValid(hostInputLayers[i])) {
      out.host->layerAddAlpha(hostInputLayers[i]);
      ++hostInputLayerSizes(i, 3);
    }
    if (static_cast<int>(result.width) != hostInputLayerSizes(i, 0) ||
        static_cast<int>(result.height) != hostInputLayerSizes(i, 1))
      match = false;
  }
  return match;
}

// In place, results matching the input layers: each written into its layer.
void writeIntoInputLayers(OutputContext &out) {
  HostInterface *host = out.host;
  for (unsigned int i : out.results) {
    const int layer = hostInputLayers[i];
    Kovo<float> &result = out.images.data[i];
    LayerProperties defaults;
    layerDefaults(layer, defaults, true);
    const LayerProperties props = out.parsedProperties(i, defaults);
    ChannelCalibrator::calibrate(result, hostInputLayerSizes(i, 3));
    int x0 = 0, y0 = 0, w0 = 0, h0 = 0;
    if (!host->drawableMaskIntersect(layer, x0, y0, w0, h0) || w0 <= 0 || h0 <= 0) continue;
    writeImage(layer, result, x0, y0, w0, h0);
    host->layerSetMode(layer, props.mode);
    host->layerSetOpacity(layer, props.opacity);
    if (!out.hasSelection) host->layerSetOffsets(layer, props.x, props.y);
    if (!props.name.is_empty()) host->itemSetName(layer, props.name.data);
  }
}

// In place, results not matching the input layers: the input layers are
// replaced by new layers and the image resized around them.
void replaceInputLayers(OutputContext &out, std::size_t flatCount) {
  HostInterface *host = out.host;
  const int image = out.image;
  const std::size_t inputCount = hostInputLayers.size();
  host->selectionNone(image);
  const int firstPosition = inputCount ? host->imageItemPosition(image, hostInputLayers[0]) : 0;
  Bounds bounds;
  for (unsigned int l : out.results) {
    Kovo<float> &result = out.images.data[l];
    LayerProperties defaults;
    if (l < inputCount && host->itemIsValid(hostInputLayers[l])) {
      layerDefaults(hostInputLayers[l], defaults, !out.hasSelection);
      host->imageRemoveLayer(image, hostInputLayers[l]);
    }
    LayerProperties props = out.parsedProperties(l, defaults);
    if (out.hasSelection) props.x = props.y = 0;
    ChannelCalibrator::calibrate(result, out.imageKindChannels(result.spectrum, false));
    bounds.add(props.x, props.y, result);
    createLayer(image, result, props, firstPosition + static_cast<int>(l));
  }
  for (std::size_t l = out.images.size; l < inputCount; ++l)
    if (host->itemIsValid(hostInputLayers[l])) host->imageRemoveLayer(image, hostInputLayers[l]);
  int width, height, offsetX = 0, offsetY = 0;
  if (inputCount == flatCount) {
    width = bounds.maxX - bounds.minX;
    height = bounds.maxY - bounds.minY;
    offsetX = -bounds.minX;
    offsetY = -bounds.minY;
  } else {
    width = std::max(out.imageWidth, bounds.maxX - bounds.minX);
    height = std::max(out.imageHeight, bounds.maxY - bounds.minY);
  }
  if (width > 0 && height > 0) host->imageResize(image, width, height, offsetX, offsetY);
}

// New layers above the active one; the active layer stays active, or the
// first new layer becomes active.
void addNewLayers(OutputContext &out, OutputMode outputMode) {
  HostInterface *host = out.host;
  const int image = out.image;
  const int active = host->imageActiveLayer(image);
  if (active < 0) return;
  host->imageUndoGroupStart(image);
  Bounds bounds;
  int firstNew = -1;
  int position = 0;
  for (unsigned int i : out.results) {
    Kovo<float> &result = out.images.data[i];
    const LayerProperties props = out.parsedProperties(i, newLayerDefaults(active, out.hasSelection));
    ChannelCalibrator::calibrate(result, out.imageKindChannels(result.spectrum, out.hasSelection));
    bounds.add(props.x, props.y, result);
    const int layer = createLayer(image, result, props, position++);
    if (firstNew < 0) firstNew = layer;
  }
  const int width = std::max(out.imageWidth, bounds.maxX - bounds.minX);
  const int height = std::max(out.imageHeight, bounds.maxY - bounds.minY);
  if (!out.results.empty() && width > 0 && height > 0 &&
      (width != out.imageWidth || height != out.imageHeight || bounds.minX || bounds.minY))
    host->imageResize(image, width, height, -bounds.minX, -bounds.minY);
  if (outputMode == OutputMode::NewLayers)
    host->imageSetActiveLayer(image, active);
  else if (firstNew >= 0)
    host->imageSetActiveLayer(image, firstNew);
  host->imageUndoGroupEnd(image);
}

// A new image with one layer per result, shown in a new display.
void addNewImage(OutputContext &out) {
  HostInterface *host = out.host;
  const int active = host->imageActiveLayer(out.image);
  if (out.results.empty() || active < 0) return;
  const bool rgb = out.maxChannels >= 3;
  const int target = host->imageNewWithPrecision(static_cast<int>(out.maxWidth), static_cast<int>(out.maxHeight),
                                                 rgb ? 0 : 1, host->imagePrecision(out.image));
  if (target < 0) return;
  host->imageUndoGroupStart(target);
  int position = 0;
  for (unsigned int i : out.results) {
    Kovo<float> &result = out.images.data[i];
    LayerProperties props = out.parsedProperties(i, newLayerDefaults(active, out.hasSelection));
    if (out.hasSelection) props.x = props.y = 0;
    if (rgb) ChannelCalibrator::calibrate(result, (result.spectrum == 1 || result.spectrum == 3) ? 3 : 4);
    createLayer(target, result, props, position++);
  }
  host->displayNew(target);
  host->imageUndoGroupEnd(target);
}

} // namespace

void hostOutputImages(KovoList<float> &images, const KovoList<char> &names, OutputMode outputMode) {
  OutputContext out{ currentHost(), hostImageId, images, names, {} };
  HostInterface *host = out.host;

  // Results that are not empty, with their index (the index of their layer).
  for (unsigned int i = 0; i < images.size; ++i) {
    const Kovo<float> &result = images.data[i];
    if (result.is_empty()) continue;
    out.results.push_back(i);
    out.maxWidth = std::max(out.maxWidth, result.width);
    out.maxHeight = std::max(out.maxHeight, result.height);
    out.maxChannels = std::max(out.maxChannels, result.spectrum);
  }

  const std::size_t flatCount = hostFlatLayerList(out.image).size();
  out.imageWidth = host->imageWidth(out.image);
  out.imageHeight = host->imageHeight(out.image);
  int sx1 = 0, sy1 = 0, sx2 = 0, sy2 = 0;
  if (!host->selectionBounds(out.image, out.hasSelection, sx1, sy1, sx2, sy2)) out.hasSelection = false;
  const bool match = resultsMatchInputs(out);
  out.rgbImage = host->imageBaseType(out.image) != 1;

  switch (outputMode) {
  case OutputMode::InPlace:
    host->imageUndoGroupStart(out.image);
    if (match)
      writeIntoInputLayers(out);
    else
      replaceInputLayers(out, flatCount);
    host->imageUndoGroupEnd(out.image);
    break;
  case OutputMode::NewLayers:
  case OutputMode::NewActiveLayers:
    addNewLayers(out, outputMode);
    break;
  case OutputMode::NewImage:
    addNewImage(out);
    break;
  default:
    break;
  }
  host->displaysFlush();
}
