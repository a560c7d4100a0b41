// Layer output: result images back into the host.
#include "plugin/LayerOutput.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <QRegularExpression>
#include <QString>

#include "plugin/ChannelCalibrator.h"
#include "plugin/HostInterface.h"
#include "plugin/HostState.h"
#include "plugin/LayerInput.h"

using kovo_library::Kovo;
using kovo_library::KovoList;
using VamoQt::OutputMode;

// Puts result images back into the host: over the input layers, as new layers of the same image,
// or in a new image. hostOutputImages chooses the way. A result starts from default layer
// properties, parseLayerProperties lets the result's name text override them, the channel count is
// adjusted, and writeImage copies the pixels, either directly or through createLayer. Writing
// empties the result, so whatever needs its size has to read it first. For in-place output the
// input layers and recorded sizes in the shared host state tie result i to layer i.
void parseLayerProperties(const char *text, int &blendMode, double &opacity, int &x, int &y, Kovo<char> &name) {
  if (!text || !*text) return;
  const QString decoded = QString::fromUtf8(text);

  static const QRegularExpression modeRx(QStringLiteral("mode\\(\\s*([^)]*)\\s*\\)"));
  QRegularExpressionMatch match = modeRx.match(decoded);
  if (match.hasMatch()) {
    const auto &table = blendModeTable();
    const auto it = table.find(match.captured(1).trimmed().toStdString());
    // An unknown mode name leaves the caller's blend mode as it was.
    if (it != table.end()) blendMode = it->second;
  }

  static const QRegularExpression opacityRx(QStringLiteral("opacity\\(\\s*([^)]*)\\s*\\)"));
  match = opacityRx.match(decoded);
  if (match.hasMatch()) {
    bool ok = false;
    const double value = match.captured(1).trimmed().toDouble(&ok);
    // The negated test also catches NaN, which becomes 0 like a negative value; 150 becomes 100.
    if (ok) opacity = !(value >= 0) ? 0.0 : (value > 100 ? 100.0 : value);
  }

  // One character that is not a closing parenthesis separates the numbers, so "pos(10,-5)" gives x
  // = 10 and y = -5. Either half may match as empty text; toInt then fails and neither coordinate
  // changes.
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

  // The name is cut from the raw bytes by counting parentheses, since a name may hold balanced
  // pairs that a simple pattern would stop at. In "name(a(b)c)" the depth runs 1, 2, 1, 0 and the
  // result is "a(b)c".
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
    // `last` is the last character read and is left out of the name. Text that ends with the depth
    // above 0 is still accepted if it ends in a closing parenthesis: "name(a(b)" yields "a(b".
    if (last && (depth == 0 || *last == ')')) {
      std::string layerName(first, last);
      for (char &c : layerName) {
        // Bytes 21 and 22 stand for parentheses inside the name. They are turned back only after
        // the matching, so they cannot disturb the depth count.
        if (c == 21) c = '(';
        else if (c == 22) c = ')';
      }
      name = textImage(layerName);
    }
  }
}

namespace {

// The values a new layer gets when neither an existing layer nor the result's name text supplies
// others.
struct LayerProperties {
  int mode = 28;
  double opacity = 100;
  int x = 0, y = 0;
  Kovo<char> name;
};

// Maps a channel count to the host's layer type. createLayer has already reduced larger counts to
// 4, so the default case serves four channels.
int layerTypeForChannels(unsigned int channels) {
  switch (channels) {
  case 1: return 2;
  case 2: return 3;
  case 3: return 0;
  default: return 1;
  }
}

// Writes the image (top-left part of at most width x height) at (x, y) of
// the drawable and empties it.
void writeImage(int drawable, Kovo<float> &image, int x, int y, int width, int height) {
  if (image.spectrum > 4) ChannelCalibrator::calibrate(image, 4);
  const int channels = static_cast<int>(image.spectrum);
  // Cut to the smaller of target and image, so the row callback never reads past the image's own
  // rows and columns.
  width = std::min<int>(width, static_cast<int>(image.width));
  height = std::min<int>(height, static_cast<int>(image.height));
  if (width > 0 && height > 0) {
    // Strip by strip straight from the image's channels.
    const float scale = 1.0f / 255.0f;
    currentHost()->drawableWriteRows(drawable, x, y, width, height, channels, [&](int first, int rows, float *strip) {
      // The image stores its channels one after another, the strip wants them interleaved. With 3
      // channels and a width of 2, channel 1 fills strip positions 1 and 4, then 7 and 10 in the
      // next row; `target` runs on across rows without a reset. Values are scaled so that 255
      // becomes 1.0.
      for (int c = 0; c < channels; ++c) {
        float *target = strip + c;
        for (int row = first; row < first + rows; ++row) {
          const float *source = &image(0, static_cast<unsigned int>(row), 0, static_cast<unsigned int>(c));
          for (int col = 0; col < width; ++col, target += channels) *target = source[col] * scale;
        }
      }
    });
  }
  image.assign();
}

// Makes a layer of the result's size, inserts it at `position` and fills it. Returns the layer id,
// or the host's negative value on failure; the result is emptied in both cases.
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

// Loads the properties of an existing layer, to be overridden by the name text afterwards. Without
// `withOffsets` the position already in `props` stays.
void layerDefaults(int layer, LayerProperties &props, bool withOffsets) {
  HostInterface *host = currentHost();
  props.mode = host->layerMode(layer);
  props.opacity = host->layerOpacity(layer);
  if (withOffsets) host->drawableOffsets(layer, props.x, props.y);
  props.name = textImage(host->itemName(layer));
}

// The box around all added images and the origin, because it starts at 0, 0. A 100 x 50 image at
// (-10, 5) gives x from -10 to 90 and y from 0 to 55.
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

// Writes the results in the given mode and uses up the images it writes. Empty results are skipped
// but keep their index, so later results still pair with their own layers and names.
void hostOutputImages(KovoList<float> &images, const KovoList<char> &names, OutputMode outputMode) {
  HostInterface *host = currentHost();
  const int image = hostImageId;

  // Results that are not empty, with their index (the index of their layer).
  std::vector<unsigned int> results;
  unsigned int maxWidth = 0, maxHeight = 0, maxChannels = 0;
  for (unsigned int i = 0; i < images.size; ++i) {
    const Kovo<float> &result = images.data[i];
    if (result.is_empty()) continue;
    results.push_back(i);
    maxWidth = std::max(maxWidth, result.width);
    maxHeight = std::max(maxHeight, result.height);
    maxChannels = std::max(maxChannels, result.spectrum);
  }

  const std::size_t flatCount = hostFlatLayerList(image).size();
  const int imageWidth = host->imageWidth(image);
  const int imageHeight = host->imageHeight(image);
  bool hasSelection = false;
  int sx1 = 0, sy1 = 0, sx2 = 0, sy2 = 0;
  if (!host->selectionBounds(image, hasSelection, sx1, sy1, sx2, sy2)) hasSelection = false;

  // Match test; alpha channels are added where a result needs one.
  const std::size_t inputCount = hostInputLayers.size();
  // In-place writing into the existing layers needs equal counts and, for the results that are not
  // empty, equal sizes. The loop stops at the first mismatch.
  bool match = images.size == inputCount;
  for (unsigned int i = 0; match && i < images.size; ++i) {
    const Kovo<float> &result = images.data[i];
    if (result.is_empty()) continue;
    const int recorded = hostInputLayerSizes(i, 3);
    if ((recorded == 0 || recorded == 1 || recorded == 3) && (result.spectrum == 2 || result.spectrum >= 4) &&
        host->itemIsValid(hostInputLayers[i])) {
      host->layerAddAlpha(hostInputLayers[i]);
      // Keeps the recorded channel count in step with the added alpha channel, as the in-place
      // branch later calibrates the result to this number: a layer recorded with 3 channels now
      // takes a result with 4.
      ++hostInputLayerSizes(i, 3);
    }
    if (static_cast<int>(result.width) != hostInputLayerSizes(i, 0) ||
        static_cast<int>(result.height) != hostInputLayerSizes(i, 1))
      match = false;
  }

  const bool rgbImage = host->imageBaseType(image) != 1;
  // Channel count that suits the image's kind. Counts of 1 and 3 mean no alpha: in an RGB image 1
  // becomes 3 and 2 becomes 4, in the other kind 3 becomes 1 and 4 becomes 2. `forceAlpha` picks
  // the count with alpha regardless.
  auto imageKindChannels = [&](unsigned int has, bool forceAlpha) {
    const bool plain = !forceAlpha && (has == 1 || has == 3);
    return rgbImage ? (plain ? 3 : 4) : (plain ? 1 : 2);
  };

  switch (outputMode) {
  case OutputMode::InPlace: {
    host->imageUndoGroupStart(image);
    if (match) {
      for (unsigned int i : results) {
        const int layer = hostInputLayers[i];
        Kovo<float> &result = images.data[i];
        LayerProperties props;
        layerDefaults(layer, props, true);
        parseLayerProperties(nameText(names, i).c_str(), props.mode, props.opacity, props.x, props.y, props.name);
        ChannelCalibrator::calibrate(result, hostInputLayerSizes(i, 3));
        int x0 = 0, y0 = 0, w0 = 0, h0 = 0;
        // A layer that the mask leaves no area of is passed over entirely: its mode, opacity,
        // position and name stay too.
        if (!host->drawableMaskIntersect(layer, x0, y0, w0, h0) || w0 <= 0 || h0 <= 0) continue;
        writeImage(layer, result, x0, y0, w0, h0);
        host->layerSetMode(layer, props.mode);
        host->layerSetOpacity(layer, props.opacity);
        // With a selection the layer stays where it is, even if the name text holds a position.
        if (!hasSelection) host->layerSetOffsets(layer, props.x, props.y);
        if (!props.name.is_empty()) host->itemSetName(layer, props.name.data);
      }
    } else {
      host->selectionNone(image);
      // Read before the loop removes any layer, since the first input layer may be gone
      // afterwards. `hasSelection` likewise still tells the state before the selection was
      // cleared.
      const int firstPosition = inputCount ? host->imageItemPosition(image, hostInputLayers[0]) : 0;
      Bounds bounds;
      for (unsigned int l : results) {
        Kovo<float> &result = images.data[l];
        LayerProperties props;
        if (l < inputCount && host->itemIsValid(hostInputLayers[l])) {
          // The old layer's properties have to be fetched before it is removed on the next line.
          layerDefaults(hostInputLayers[l], props, !hasSelection);
          host->imageRemoveLayer(image, hostInputLayers[l]);
        }
        parseLayerProperties(nameText(names, l).c_str(), props.mode, props.opacity, props.x, props.y, props.name);
        if (hasSelection) props.x = props.y = 0;
        ChannelCalibrator::calibrate(result, imageKindChannels(result.spectrum, false));
        // Has to come before createLayer, which empties the result and so loses its width and
        // height.
        bounds.add(props.x, props.y, result);
        createLayer(image, result, props, firstPosition + static_cast<int>(l));
      }
      // Input layers beyond the last result go: with 3 inputs and 1 result, layers 1 and 2 are
      // removed. A layer whose result was empty is touched by neither loop and stays.
      for (std::size_t l = images.size; l < inputCount; ++l)
        if (host->itemIsValid(hostInputLayers[l])) host->imageRemoveLayer(image, hostInputLayers[l]);
      int width, height, offsetX = 0, offsetY = 0;
      // When every layer of the image was an input, the canvas takes the size of the new bounds
      // and may shrink; a smallest x of -10 shifts the content by 10. Otherwise other layers
      // remain, so the canvas only grows and nothing is shifted.
      if (inputCount == flatCount) {
        width = bounds.maxX - bounds.minX;
        height = bounds.maxY - bounds.minY;
        offsetX = -bounds.minX;
        offsetY = -bounds.minY;
      } else {
        width = std::max(imageWidth, bounds.maxX - bounds.minX);
        height = std::max(imageHeight, bounds.maxY - bounds.minY);
      }
      // Without any results the bounds stay 0 x 0, and the canvas must not be resized to that.
      if (width > 0 && height > 0) host->imageResize(image, width, height, offsetX, offsetY);
    }
    host->imageUndoGroupEnd(image);
    break;
  }
  case OutputMode::NewLayers:
  case OutputMode::NewActiveLayers: {
    const int active = host->imageActiveLayer(image);
    if (active < 0) break;
    host->imageUndoGroupStart(image);
    Bounds bounds;
    int firstNew = -1;
    int position = 0;
    for (unsigned int i : results) {
      Kovo<float> &result = images.data[i];
      LayerProperties props = newLayerDefaults(active, hasSelection);
      parseLayerProperties(nameText(names, i).c_str(), props.mode, props.opacity, props.x, props.y, props.name);
      // A selection forces an alpha channel on the new layers.
      ChannelCalibrator::calibrate(result, imageKindChannels(result.spectrum, hasSelection));
      bounds.add(props.x, props.y, result);
      const int layer = createLayer(image, result, props, position++);
      // Stays negative while layer creation fails, so it ends up as the first layer that was
      // really made.
      if (firstNew < 0) firstNew = layer;
    }
    const int width = std::max(imageWidth, bounds.maxX - bounds.minX);
    const int height = std::max(imageHeight, bounds.maxY - bounds.minY);
    // Resizes only if the canvas grows or something lies left of or above the origin. A 200 wide
    // result at x = -20 on a 100 wide image gives a width of 200 and a shift of 20.
    if (!results.empty() && width > 0 && height > 0 &&
        (width != imageWidth || height != imageHeight || bounds.minX || bounds.minY))
      host->imageResize(image, width, height, -bounds.minX, -bounds.minY);
    if (outputMode == OutputMode::NewLayers)
      host->imageSetActiveLayer(image, active);
    else if (firstNew >= 0)
      host->imageSetActiveLayer(image, firstNew);
    host->imageUndoGroupEnd(image);
    break;
  }
  case OutputMode::NewImage: {
    const int active = host->imageActiveLayer(image);
    if (results.empty() || active < 0) break;
    // One result with three or more channels makes the whole new image RGB; its canvas takes the
    // largest width and the largest height, which may come from different results.
    const bool rgb = maxChannels >= 3;
    const int target = host->imageNewWithPrecision(static_cast<int>(maxWidth), static_cast<int>(maxHeight),
                                                   rgb ? 0 : 1, host->imagePrecision(image));
    if (target < 0) break;
    host->imageUndoGroupStart(target);
    int position = 0;
    for (unsigned int i : results) {
      Kovo<float> &result = images.data[i];
      LayerProperties props = newLayerDefaults(active, hasSelection);
      parseLayerProperties(nameText(names, i).c_str(), props.mode, props.opacity, props.x, props.y, props.name);
      if (hasSelection) props.x = props.y = 0;
      // In a new image that is not RGB all results have 1 or 2 channels already, so they need no
      // change.
      if (rgb) ChannelCalibrator::calibrate(result, (result.spectrum == 1 || result.spectrum == 3) ? 3 : 4);
      createLayer(target, result, props, position++);
    }
    host->displayNew(target);
    host->imageUndoGroupEnd(target);
    break;
  }
  default:
    break;
  }
  // Reached by the early breaks as well, so the host's displays are flushed even when nothing was
  // written.
  host->displaysFlush();
}
