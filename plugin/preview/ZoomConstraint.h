// Which zoom changes the current filter allows in the preview and its zoom
// selector.
#ifndef VAMO_PLUGIN_ZOOMCONSTRAINT_H
#define VAMO_PLUGIN_ZOOMCONSTRAINT_H

enum class ZoomConstraint : int {
  // No zooming: the selector is disabled, the preview refuses zoom steps.
  Fixed = 0,
  // Any zoom between the fit zoom and 40.
  Free = 1,
  // Zoom-out and typed zooms stop at 1.
  NotBelowOne = 2
};

#endif
