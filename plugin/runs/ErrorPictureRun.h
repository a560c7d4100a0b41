// The picture that a failed preview shows: the command library's
// "gui_error_preview" writing the error message over the view's original
// image, at the size of the preview area. GUI thread only.
#ifndef VAMO_PLUGIN_ERRORPICTURERUN_H
#define VAMO_PLUGIN_ERRORPICTURERUN_H

#include <QString>

#include "library/kovo.h"

// Runs "gui_error_preview" on a copy of `original` (none when null) for a
// preview area of `width` x `height` pixels, with `message` as its one
// double-quoted argument and the prefix of `messageMode` before the line.
// The command's first image; an empty image when the run fails or gives
// no image.
kovo_library::Kovo<float> runErrorPicture(const kovo_library::Kovo<float> *original, int width, int height,
                                          const QString &message, int messageMode);

#endif
