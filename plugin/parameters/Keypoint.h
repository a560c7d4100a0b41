// A point that a point parameter shows in the preview, and the ordered list
// in which the points travel between the parameters and the preview.
#ifndef VAMO_PLUGIN_KEYPOINT_H
#define VAMO_PLUGIN_KEYPOINT_H

#include <cmath>
#include <deque>

#include <QColor>

struct Keypoint {
  // Position in percent of the displayed image's width and height; both
  // NaN when the point is removed.
  float x = 0.0f;
  float y = 0.0f;
  QColor color;
  // The point parameter has a remove button.
  bool removable = false;
  // Moves of the point ask for previews while it is dragged.
  bool burst = false;
  // Disc radius: widget pixels when zero or positive, percent of the
  // displayed image's diagonal when negative.
  float radius = 0.0f;
  // The disc keeps its colour's alpha while dragged.
  bool keepOpacityWhenSelected = false;

  // A removed point is neither drawn nor hit, and the parameter that reads
  // it back keeps its position.
  bool isRemoved() const { return std::isnan(x) || std::isnan(y); }
};

// An ordered list of keypoints with value semantics: point parameters
// append their keypoint at the back in parameter order and take it back
// from the front in the same order; indices count from the front.
using KeypointList = std::deque<Keypoint>;

#endif
