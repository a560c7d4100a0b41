// Composition of the preview image from a run's results.
#include "plugin/runs/PreviewComposer.h"

#include <algorithm>
#include <cstring>

#include <QColor>
#include <QImage>
#include <QPainter>

#include "plugin/host/ChannelCalibrator.h"
#include "plugin/catalog/CommandLibrary.h"
#include "plugin/support/EngineBridge.h"
#include "plugin/host/FreshCopy.h"
#include "plugin/host/LayerInput.h"

using kovo_library::Kovo;
using kovo_library::KovoList;
using VamoQt::PreviewMode;

namespace {

// First and one-past-last result index that a preview mode shows.
void selectedRange(PreviewMode mode, unsigned int count, unsigned int &first, unsigned int &last) {
  first = 0;
  last = count;
  switch (mode) {
  case PreviewMode::FirstOutput:
  case PreviewMode::SecondOutput:
  case PreviewMode::ThirdOutput:
  case PreviewMode::FourthOutput:
    first = static_cast<unsigned int>(mode);
    last = first + 1;
    break;
  case PreviewMode::FirstToSecondOutput:
    last = 2;
    break;
  case PreviewMode::FirstToThirdOutput:
    last = 3;
    break;
  case PreviewMode::FirstToFourthOutput:
    last = 4;
    break;
  default:
    break;
  }
  last = std::min(last, count);
  first = std::min(first, last);
}

// The preview shows one result: it is copied into the preview's own buffer
// (a preview of the same size as the last one reuses it, so no fresh memory
// is touched); gray and RGB gain an alpha plane of 255, as the channel
// calibration gives them.
void previewComposerCopyOne(const Kovo<float> &result, Kovo<float> &preview) {
  if (preview.is_shared) preview.assign(); // a view is let go, never written through
  if (result.is_empty()) {
    preview.assign();
    return;
  }
  const unsigned int has = result.spectrum;
  if (has != 1 && has != 3) {
    preview.assign(result, false);
    return;
  }
  const std::size_t plane = static_cast<std::size_t>(result.width) * result.height * result.depth;
  preview.assign(result.width, result.height, result.depth, has + 1);
  std::memcpy(preview.data, result.data, plane * has * sizeof(float));
  std::fill(preview.data + plane * has, preview.data + plane * (has + 1), 255.0f);
}

} // namespace

void PreviewComposer::compose(const KovoList<float> &results, Kovo<float> &preview, PreviewMode mode,
                              int previewWidth, int previewHeight) {
  unsigned int first = 0, last = 0;
  selectedRange(mode, results.size, first, last);
  if (last - first == 1 && &results[first] != &preview) {
    previewComposerCopyOne(results[first], preview);
    return;
  }
  KovoList<float> selected(last - first);
  for (unsigned int i = first; i < last; ++i) selected[i - first] = freshCopy(results[i]);

  unsigned int widest = 0;
  for (const Kovo<float> &image : selected) widest = std::max(widest, image.spectrum);
  const int channels = static_cast<int>(widest == 1 || widest == 3 ? widest + 1 : widest);
  for (Kovo<float> &image : selected) ChannelCalibrator::calibrate(image, channels);

  if (selected.size == 0) {
    preview.assign();
    return;
  }
  if (selected.size == 1) {
    preview.swap(selected[0]);
    return;
  }
  // The command's name list holds one empty name per image: the command
  // loop pairs names with images by index.
  KovoList<char> names(selected.size);
  for (Kovo<char> &name : names) name = textImage(std::string());
  if (!EngineBridge::runCommandOnImages("gui_preview", CommandLibrary::text().toStdString(), selected, names)) {
    drawErrorImage(preview, previewWidth, previewHeight);
    return;
  }
  if (selected.size)
    preview.swap(selected[0]);
  else
    preview.assign();
}

void PreviewComposer::drawErrorImage(Kovo<float> &preview, int previewWidth, int previewHeight) {
  if (previewWidth <= 0 || previewHeight <= 0) {
    preview.assign();
    return;
  }
  QImage picture(previewWidth, previewHeight, QImage::Format_ARGB32);
  if (picture.isNull()) {
    preview.assign();
    return;
  }
  picture.fill(QColor(40, 40, 40, 200));
  {
    QPainter painter(&picture);
    painter.setPen(QColor(Qt::green));
    painter.drawText(picture.rect(), Qt::AlignCenter | Qt::TextWordWrap,
                     QStringLiteral("Preview error (handling preview mode)"));
  }
  const unsigned int w = static_cast<unsigned int>(previewWidth), h = static_cast<unsigned int>(previewHeight);
  preview.assign(w, h, 1, 4);
  const std::size_t plane = static_cast<std::size_t>(w) * h;
  float *red = preview.data, *green = red + plane, *blue = green + plane, *alpha = blue + plane;
  for (unsigned int y = 0; y < h; ++y) {
    const QRgb *line = reinterpret_cast<const QRgb *>(picture.constScanLine(static_cast<int>(y)));
    const std::size_t row = static_cast<std::size_t>(y) * w;
    for (unsigned int x = 0; x < w; ++x) {
      red[row + x] = static_cast<float>(qRed(line[x]));
      green[row + x] = static_cast<float>(qGreen(line[x]));
      blue[row + x] = static_cast<float>(qBlue(line[x]));
      alpha[row + x] = static_cast<float>(qAlpha(line[x]));
    }
  }
}
