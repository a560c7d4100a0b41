// What the filter window asks the processor to run: a preview of the
// visible part of the image (in the GUI thread or in a worker thread) or a
// run on the whole image whose results go back into the host.
#ifndef VAMO_PLUGIN_RUNREQUEST_H
#define VAMO_PLUGIN_RUNREQUEST_H

#include <QString>

#include "plugin/support/VamoQt.h"

struct RunRequest {
  enum Kind { SynchronousPreviewRun = 0, PreviewRun = 1, FullImageRun = 2 };

  int kind = PreviewRun;
  // The rectangle to process as fractions of the image; all four -1 for
  // the whole image.
  double x = -1, y = -1, width = -1, height = -1;
  VamoQt::InputMode inputMode = VamoQt::InputMode::Unset;
  VamoQt::OutputMode outputMode = VamoQt::OutputMode::Unset;
  VamoQt::PreviewMode previewMode = VamoQt::PreviewMode::Unset;
  VamoQt::OutputMessageMode messageMode = VamoQt::OutputMessageMode::Quiet;
  // Size of the processed part in preview pixels (fraction times zoom
  // times the image's width or height).
  double visibleWidth = 0, visibleHeight = 0;
  // The preview zoom, from image pixels to preview pixels: the input
  // images are reduced by it when it is below 1, and filters get it as
  // _preview_zoom to scale their sizes in pixels alike.
  double zoom = 1;
  // The preview area's size in pixels.
  int previewWidth = 0, previewHeight = 0;
  // The preview time-out setting.
  int previewTimeout = 0;
  QString filterName;
  // The filter's command (its preview command for previews).
  QString command;
  // The parameter widgets' argument text.
  QString arguments;
  QString filterHash;

  bool isPreview() const { return kind == SynchronousPreviewRun || kind == PreviewRun; }
};

#endif
