// Layer input: layer choice, extent and the fetch of layer pixels.
#include "plugin/host/LayerInput.h"

#include <cmath>
#include <cstdint>
#include <vector>

#include <QString>

#include "plugin/host/HostInterface.h"
#include "plugin/host/HostState.h"
#include "library/core/huge_pages.h"

using kovo_library::Kovo;
using kovo_library::KovoList;
using VamoQt::InputMode;

// Chooses layers of the host image, works out which rectangle of each to read, and turns the
// pixels into planar float images with a descriptive name. A fetch flattens the layer tree,
// filters it by input mode, computes one crop per layer, and then reads that crop whole or
// reduced. The chosen layers and their crop sizes stay in the HostState globals, where the output
// step finds them by the same index, so a fetch has to come before the output that relies on it.
// The size query takes the same crop path but leaves those globals alone.
std::string hostImageRefusal(int image) {
  constexpr int IndexedImage = 2;
  if (currentHost()->imageBaseType(image) != IndexedImage) return std::string();
  return "V'AMO-Qt works on RGB and grayscale images only; this image is indexed. "
         "Convert it first with Image > Mode > RGB or Grayscale.";
}

std::vector<int> hostFlatLayerList(int image) {
  HostInterface *host = currentHost();
  std::vector<int> flat;
  // A stack whose top (back) is the next item to take.
  std::vector<int> stack;
  const std::vector<int> top = host->imageLayers(image);
  // Pushed in reverse so that the topmost item is at the back and is taken first. For A, group(B,
  // C), D the stack starts as D, group, A; the group is later swapped for C, B, and the result is
  // A, B, C, D.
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
  // Modes outside 1 to 6 choose nothing, and the host is not asked for anything.
  if (mode < 1 || mode > 6) return chosen;
  const std::vector<int> flat = hostFlatLayerList(hostImageId);
  const int active = host->imageActiveLayer(hostImageId);
  const bool usable = active >= 0 && !host->itemIsGroup(active);
  // The list's size stands for "not found": both neighbour tests below then fail, and the active
  // layer is chosen alone.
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
      // The layer above goes in before the active one, so the result keeps the top-down order of
      // the flat list.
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
  // Starting from 0 means that a run in which no layer counts ends with 0 rather than the initial
  // -1.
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
  // One element more than the text, for the closing NUL; an empty text therefore still gives an
  // image of width 1.
  Kovo<char> image(static_cast<unsigned int>(text.size() + 1), 1, 1, 1);
  std::copy(text.begin(), text.end(), image.data);
  image.data[text.size()] = 0;
  return image;
}

std::string layerImageName(int mode, double opacity, int x, int y, const std::string &layerName) {
  std::string name = layerName;
  for (char &c : name) {
    // Parentheses inside a layer name would upset the field syntax, so the codes 21 and 22 take
    // their place; parseLayerProperties turns them back.
    if (c == '(') c = 21;
    else if (c == ')') c = 22;
  }
  // Rounded to single precision and then to six significant digits, so 33.3333333 is written as
  // 33.3333 and 100 as 100.
  const QString opacityText = QString::number(static_cast<double>(static_cast<float>(opacity)), 'g', 6);
  return "mode(" + blendModeName(mode) + "),opacity(" + opacityText.toStdString() + "),pos(" +
         std::to_string(x) + "," + std::to_string(y) + "),name(" + name + ")";
}

namespace {

// Where one chosen layer is read: the crop rectangle in the layer's
// coordinates and the channel count; empty when the layer is gone or lies
// outside the selection.
struct LayerCrop {
  bool valid = false;
  bool intersects = false;
  int x = 0, y = 0, width = 0, height = 0, channels = 0;
};

// The comparisons are exact, and all four values must agree: (0, 0, 1, 0.5) is an ordinary
// fraction, and one negative value among positive ones does not select the whole layer.
bool isWholeLayer(double fx, double fy, double fw, double fh) {
  return (fx < 0 && fy < 0 && fw < 0 && fh < 0) || (fx == 0 && fy == 0 && fw == 1 && fh == 1);
}

LayerCrop layerCrop(HostInterface *host, int layer, bool wholeLayer, double fx, double fy, double fw, double fh) {
  LayerCrop crop;
  if (!host->itemIsValid(layer)) return crop;
  crop.valid = true;
  int x0 = 0, y0 = 0, w0 = 0, h0 = 0;
  // The crop stays marked as valid but not intersecting, and its sizes stay 0; callers test only
  // the intersection.
  if (!host->drawableMaskIntersect(layer, x0, y0, w0, h0) || w0 <= 0 || h0 <= 0) return crop;
  crop.intersects = true;
  // Gives 1 for grey, 2 for grey with alpha, 3 for RGB and 4 for RGB with alpha, the channel
  // layouts that drawableRead accepts.
  crop.channels = 1 + (host->drawableHasAlpha(layer) ? 1 : 0) + (host->drawableIsRgb(layer) ? 2 : 0);
  crop.x = x0;
  crop.y = y0;
  crop.width = w0;
  crop.height = h0;
  if (!wholeLayer) {
    // The fractions are relative to the intersection, not to the layer. With x0 = 10, w0 = 100, fx
    // = 0.25 and fw = 0.5, the crop starts at 35 and is 50 + 1 = 51 wide, if the layer reaches
    // that far. The extra column makes up for the fraction cut off the start.
    crop.x = static_cast<int>(x0 + fx * w0);
    crop.y = static_cast<int>(y0 + fy * h0);
    crop.width = std::min(static_cast<int>(std::ceil(w0 * fw)) + 1, host->drawableWidth(layer) - crop.x);
    crop.height = std::min(static_cast<int>(std::ceil(h0 * fh)) + 1, host->drawableHeight(layer) - crop.y);
    // A start beyond the layer's edge makes the remaining width negative; 0 turns it into an empty
    // crop that callers can test.
    if (crop.width < 0) crop.width = 0;
    if (crop.height < 0) crop.height = 0;
  }
  return crop;
}

// A new image for a fetch, its buffer advised huge pages before the first
// value is written.
Kovo<float> newLayerImage(int width, int height, int channels) {
  Kovo<float> image(static_cast<unsigned int>(width), static_cast<unsigned int>(height), 1,
                    static_cast<unsigned int>(channels));
  kovo_library::kovo_detail::advise_huge_pages(image.data, image.size() * sizeof(float));
  return image;
}

// Interleaved host values (0..1) of `count` pixels into the planes, x255,
// in one pass.
template <int C> void spreadPixels(const float *source, std::size_t count, float *const *planes) {
  for (std::size_t p = 0; p < count; ++p, source += C)
    for (int c = 0; c < C; ++c) planes[c][p] = source[c] * 255.0f;
}

// Picks the loop compiled for the channel count, so that the inner loop has a fixed length; the
// default branch serves 4 channels.
void spreadPixels(int channels, const float *source, std::size_t count, float *const *planes) {
  switch (channels) {
  case 1: spreadPixels<1>(source, count, planes); break;
  case 2: spreadPixels<2>(source, count, planes); break;
  case 3: spreadPixels<3>(source, count, planes); break;
  default: spreadPixels<4>(source, count, planes); break;
  }
}

// The same for the pixels at the columns `columns` of one row.
template <int C>
void gatherPixels(const float *row, const unsigned int *columns, std::size_t count, float *const *planes) {
  for (std::size_t k = 0; k < count; ++k) {
    // The column is widened before the multiplication, so the offset is not computed in 32 bits.
    const float *pixel = row + static_cast<std::size_t>(columns[k]) * C;
    for (int c = 0; c < C; ++c) planes[c][k] = pixel[c] * 255.0f;
  }
}

void gatherPixels(int channels, const float *row, const unsigned int *columns, std::size_t count,
                  float *const *planes) {
  switch (channels) {
  case 1: gatherPixels<1>(row, columns, count, planes); break;
  case 2: gatherPixels<2>(row, columns, count, planes); break;
  case 3: gatherPixels<3>(row, columns, count, planes); break;
  default: gatherPixels<4>(row, columns, count, planes); break;
  }
}

// The whole crop, strip by strip straight into the image's channels.
Kovo<float> readCrop(HostInterface *host, int layer, const LayerCrop &crop) {
  Kovo<float> image = newLayerImage(crop.width, crop.height, crop.channels);
  const std::size_t width = static_cast<std::size_t>(crop.width);
  const std::size_t pixels = width * static_cast<std::size_t>(crop.height);
  host->drawableReadRows(layer, crop.x, crop.y, crop.width, crop.height, crop.channels,
                         [&](int row, int rows, const float *strip) {
                           // Offset of the strip's first pixel within a plane. In a 4 x 3 crop, a
                           // strip from row 1 has first = 4, and its second channel starts at 12 +
                           // 4 = 16.
                           const std::size_t first = static_cast<std::size_t>(row) * width;
                           // Only the first crop.channels pointers are set; spreadPixels reads no
                           // others.
                           float *planes[4];
                           for (int c = 0; c < crop.channels; ++c)
                             planes[c] = image.data + pixels * static_cast<std::size_t>(c) + first;
                           spreadPixels(crop.channels, strip, static_cast<std::size_t>(rows) * width, planes);
                         });
  return image;
}

// The crop reduced to targetWidth x targetHeight by the nearest-neighbour
// rule of the library's resize (result index k reads source index
// floor(k * n / m) on each axis), reading only the rows it keeps.
Kovo<float> readReducedCrop(HostInterface *host, int layer, const LayerCrop &crop, int targetWidth,
                            int targetHeight) {
  Kovo<float> image = newLayerImage(targetWidth, targetHeight, crop.channels);
  std::vector<unsigned int> columns(static_cast<std::size_t>(targetWidth));
  // Reducing width 10 to 4 keeps columns 0, 2, 5 and 7. The product is formed in 64 bits before
  // the division.
  for (std::size_t k = 0; k < columns.size(); ++k)
    columns[k] = static_cast<unsigned int>(k * static_cast<std::uint64_t>(crop.width) / columns.size());
  std::vector<int> rows(static_cast<std::size_t>(targetHeight));
  // Same rule for rows: height 5 reduced to 3 keeps 0, 1 and 3. The list comes out ascending, as
  // drawableReadSampledRows requires.
  for (std::size_t k = 0; k < rows.size(); ++k)
    rows[k] = static_cast<int>(k * static_cast<std::uint64_t>(crop.height) / rows.size());
  const std::size_t width = columns.size(), pixels = width * rows.size();
  // The callback's k is the index in the list, hence the row of the reduced image, not the source
  // row.
  host->drawableReadSampledRows(layer, crop.x, crop.y, crop.width, crop.channels, rows,
                                [&](std::size_t k, const float *row) {
                                  float *planes[4];
                                  for (int c = 0; c < crop.channels; ++c)
                                    planes[c] = image.data + pixels * static_cast<std::size_t>(c) + k * width;
                                  gatherPixels(crop.channels, row, columns.data(), width, planes);
                                });
  return image;
}

void fetchImages(KovoList<float> &images, KovoList<char> &names, InputMode inputMode, double fx, double fy,
                 double fw, double fh, const LayerReduction *reduce) {
  HostInterface *host = currentHost();
  const bool wholeLayer = isWholeLayer(fx, fy, fw, fh);
  if (wholeLayer) {
    fx = fy = 0;
    fw = fh = 1;
  }
  // Index i means the same layer in this list, in images, in names and in the size table; the
  // output step writes result i back by it.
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
  // A failed call counts as no selection, so each layer's own offsets are used below.
  if (!host->selectionBounds(hostImageId, hasSelection, sx1, sy1, sx2, sy2)) hasSelection = false;

  for (unsigned int i = 0; i < n; ++i) {
    const int layer = hostInputLayers[i];
    const LayerCrop crop = layerCrop(host, layer, wholeLayer, fx, fy, fw, fh);
    // A skipped layer keeps its slot, with an empty image and zero sizes, so later layers do not
    // shift to another index.
    if (!crop.intersects) continue;
    hostInputLayerSizes(i, 0) = crop.width;
    hostInputLayerSizes(i, 1) = crop.height;
    hostInputLayerSizes(i, 2) = 1;
    hostInputLayerSizes(i, 3) = crop.channels;

    const double opacity = host->layerOpacity(layer);
    const int mode = host->layerMode(layer);
    int px = 0, py = 0;
    // With a selection, every layer's name carries the selection's top-left corner; otherwise it
    // carries the layer's own offsets.
    if (hasSelection) {
      px = sx1;
      py = sy1;
    } else {
      host->drawableOffsets(layer, px, py);
    }
    names.data[i] = textImage(layerImageName(mode, opacity, px, py, host->itemName(layer)));

    // Comes after the sizes and the name are stored, so a crop that is empty on one axis still has
    // both, only no pixels.
    if (!crop.width || !crop.height) continue;
    int targetWidth = crop.width, targetHeight = crop.height;
    if (reduce) (*reduce)(crop.width, crop.height, targetWidth, targetHeight);
    Kovo<float> image;
    // A reduction must fit on both axes and be smaller on at least one. From 100 x 80, a target of
    // 50 x 80 is read reduced, while 200 x 40 or an unchanged size reads the full crop.
    if (targetWidth > 0 && targetHeight > 0 && targetWidth <= crop.width && targetHeight <= crop.height &&
        (targetWidth < crop.width || targetHeight < crop.height))
      image = readReducedCrop(host, layer, crop, targetWidth, targetHeight);
    else
      image = readCrop(host, layer, crop);
    images.data[i].swap(image);
  }
}

} // namespace

void hostFetchImages(KovoList<float> &images, KovoList<char> &names, InputMode inputMode, double fx, double fy,
                     double fw, double fh) {
  fetchImages(images, names, inputMode, fx, fy, fw, fh, nullptr);
}

void hostFetchImages(KovoList<float> &images, KovoList<char> &names, InputMode inputMode, double fx, double fy,
                     double fw, double fh, const LayerReduction &reduce) {
  fetchImages(images, names, inputMode, fx, fy, fw, fh, &reduce);
}

std::vector<FetchedSize> hostFetchSizes(InputMode inputMode, double fx, double fy, double fw, double fh) {
  HostInterface *host = currentHost();
  const bool wholeLayer = isWholeLayer(fx, fy, fw, fh);
  if (wholeLayer) {
    fx = fy = 0;
    fw = fh = 1;
  }
  std::vector<FetchedSize> sizes;
  for (int layer : hostChosenLayers(inputMode)) {
    const LayerCrop crop = layerCrop(host, layer, wholeLayer, fx, fy, fw, fh);
    FetchedSize size;
    // A crop that is empty on one axis is reported as 0 x 0 with 0 channels, whereas a fetch
    // records its other size and channels in hostInputLayerSizes.
    if (crop.intersects && crop.width && crop.height) {
      size.width = crop.width;
      size.height = crop.height;
      size.channels = crop.channels;
    }
    // Added for empty entries too, so that the indices match those of a fetch.
    sizes.push_back(size);
  }
  return sizes;
}
