// The one image that the preview shows, made from a run's results by the
// preview mode: the chosen results share one channel layout, several of
// them are combined by the command library's "gui_preview".
#ifndef VAMO_PLUGIN_PREVIEWCOMPOSER_H
#define VAMO_PLUGIN_PREVIEWCOMPOSER_H

#include "library/kovo.h"
#include "plugin/support/VamoQt.h"

class PreviewComposer {
public:
  // Replaces `preview`: empty when the mode selects no result, the single
  // selected result, or what "gui_preview" makes of several; a dark
  // translucent error image of the preview's size when that command fails.
  static void compose(const kovo_library::KovoList<float> &results, kovo_library::Kovo<float> &preview,
                      VamoQt::PreviewMode mode, int previewWidth, int previewHeight);

  // The error image of a failed composition, as four float channels.
  static void drawErrorImage(kovo_library::Kovo<float> &preview, int previewWidth, int previewHeight);
};

#endif
