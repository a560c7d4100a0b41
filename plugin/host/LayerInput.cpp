// Layer input: layer choice, extent and the fetch of layer pixels.
#include "plugin/host/LayerInput.h"

#include <cmath>
#include <vector>

#include <QString>

#include "plugin/host/HostInterface.h"
#include "plugin/host/HostState.h"

using kovo_library::Kovo;
using kovo_library::KovoList;
using VamoQt::InputMode;

std::vector<int> hostFlatLayerList(int image) {
  HostInterface *host = currentHost();
  std::vector<int> flat;
  // A stack whose top (back) is the next item to take.
  std::vector<int> stack;
  const std::vector<int> top = host->imageLayers(image);
  stack.assign(top.rbegin(), top.rend());
  while (!stack.empty()) {
    const int item = stack.back();
    stack.pop_back();
    if (host->itemIsGroup(item)) {
      const std::vector<int> children = host->itemChildren(item);
      stack.insert(stack.end(), children.rbegin(), children.rend());
    } else {
      flat.push_back(item);
    }
  }
  return flat;
}

std::vector<int> hostChosenLayers(InputMode inputMode) {
  HostInterface *host = currentHost();
  std::vector<int> chosen;
  const int mode = static_cast<int>(inputMode);
  if (mode < 1 || mode > 6) return chosen;
  const std::vector<int> flat = hostFlatLayerList(hostImageId);
  const int active = host->imageActiveLayer(hostImageId);
  const bool usable = active >= 0 && !host->itemIsGroup(active);
  std::size_t index = flat.size();
  if (usable)
    for (std::size_t i = 0; i < flat.size(); ++i)
      if (flat[i] == active) index = i;
  switch (inputMode) {
  case InputMode::Active:
    if (usable) chosen.push_back(active);
    break;
  case InputMode::All:
    chosen = flat;
    break;
  case InputMode::ActiveAndBelow:
    if (usable) {
      chosen.push_back(active);
      if (index + 1 < flat.size()) chosen.push_back(flat[index + 1]);
    }
    break;
  case InputMode::ActiveAndAbove:
    if (usable) {
      if (index < flat.size() && index > 0) chosen.push_back(flat[index - 1]);
      chosen.push_back(active);
    }
    break;
  case InputMode::AllVisible:
  case InputMode::AllInvisible:
    for (int layer : flat)
      if (host->itemVisible(layer) == (inputMode == InputMode::AllVisible)) chosen.push_back(layer);
    break;
  default:
    break;
  }
  return chosen;
}

void hostLayersExtent(InputMode inputMode) {
  HostInterface *host = currentHost();
  const std::vector<int> chosen = hostChosenLayers(inputMode);
  hostLayersMaxWidth = 0;
  hostLayersMaxHeight = 0;
  for (int layer : chosen) {
    int x = 0, y = 0, w = 0, h = 0;
    if (!host->itemIsValid(layer) || !host->drawableMaskIntersect(layer, x, y, w, h)) continue;
    if (w > hostLayersMaxWidth) hostLayersMaxWidth = w;
    if (h > hostLayersMaxHeight) hostLayersMaxHeight = h;
  }
}

Kovo<char> textImage(const std::string &text) {
  Kovo<char> image(static_cast<unsigned int>(text.size() + 1), 1, 1, 1);
  std::copy(text.begin(), text.end(), image.data);
  image.data[text.size()] = 0;
  return image;
}

std::string layerImageName(int mode, double opacity, int x, int y, const std::string &layerName) {
  std::string name = layerName;
  for (char &c : name) {
    if (c == '(') c = 21;
    else if (c == ')') c = 22;
  }
  const QString opacityText = QString::number(static_cast<double>(static_cast<float>(opacity)), 'g', 6);
  return "mode(" + blendModeName(mode) + "),opacity(" + opacityText.toStdString() + "),pos(" +
         std::to_string(x) + "," + std::to_string(y) + "),name(" + name + ")";
}

void hostFetchImages(KovoList<float> &images, KovoList<char> &names, InputMode inputMode, double fx, double fy,
                     double fw, double fh) {
  HostInterface *host = currentHost();
  const bool wholeLayer = (fx < 0 && fy < 0 && fw < 0 && fh < 0) || (fx == 0 && fy == 0 && fw == 1 && fh == 1);
  if (wholeLayer) {
    fx = fy = 0;
    fw = fh = 1;
  }
  hostInputLayers = hostChosenLayers(inputMode);
  const unsigned int n = static_cast<unsigned int>(hostInputLayers.size());
  images.assign(n);
  names.assign(n);
  if (n)
    hostInputLayerSizes.assign(n, 4, 1, 1, 0);
  else
    hostInputLayerSizes.assign();

  bool hasSelection = false;
  int sx1 = 0, sy1 = 0, sx2 = 0, sy2 = 0;
  if (!host->selectionBounds(hostImageId, hasSelection, sx1, sy1, sx2, sy2)) hasSelection = false;

  for (unsigned int i = 0; i < n; ++i) {
    const int layer = hostInputLayers[i];
    if (!host->itemIsValid(layer)) continue;
    int x0 = 0, y0 = 0, w0 = 0, h0 = 0;
    if (!host->drawableMaskIntersect(layer, x0, y0, w0, h0) || w0 <= 0 || h0 <= 0) continue;
    const int channels = 1 + (host->drawableHasAlpha(layer) ? 1 : 0) + (host->drawableIsRgb(layer) ? 2 : 0);
    int x = x0, y = y0, width = w0, height = h0;
    if (!wholeLayer) {
      x = static_cast<int>(x0 + fx * w0);
      y = static_cast<int>(y0 + fy * h0);
      width = std::min(static_cast<int>(std::ceil(w0 * fw)) + 1, host->drawableWidth(layer) - x);
      height = std::min(static_cast<int>(std::ceil(h0 * fh)) + 1, host->drawableHeight(layer) - y);
      if (width < 0) width = 0;
      if (height < 0) height = 0;
    }
    hostInputLayerSizes(i, 0) = width;
    hostInputLayerSizes(i, 1) = height;
    hostInputLayerSizes(i, 2) = 1;
    hostInputLayerSizes(i, 3) = channels;

    const double opacity = host->layerOpacity(layer);
    const int mode = host->layerMode(layer);
    int px = 0, py = 0;
    if (hasSelection) {
      px = sx1;
      py = sy1;
    } else {
      host->drawableOffsets(layer, px, py);
    }
    names.data[i] = textImage(layerImageName(mode, opacity, px, py, host->itemName(layer)));

    if (!width || !height) continue;
    // Strip by strip straight into the image's channels.
    const std::size_t pixels = static_cast<std::size_t>(width) * static_cast<std::size_t>(height);
    Kovo<float> image(static_cast<unsigned int>(width), static_cast<unsigned int>(height), 1,
                      static_cast<unsigned int>(channels));
    host->drawableReadRows(layer, x, y, width, height, channels, [&](int row, int rows, const float *strip) {
      const std::size_t first = static_cast<std::size_t>(row) * static_cast<std::size_t>(width),
                        count = static_cast<std::size_t>(rows) * static_cast<std::size_t>(width);
      for (int c = 0; c < channels; ++c) {
        float *plane = image.data + pixels * static_cast<std::size_t>(c) + first;
        const float *source = strip + c;
        for (std::size_t p = 0; p < count; ++p, source += channels) plane[p] = *source * 255.0f;
      }
    });
    images.data[i].swap(image);
  }
}
