// Float images (values 0..255) turned into QImages for painting.
#ifndef VAMO_PLUGIN_IMAGEBRIDGE_H
#define VAMO_PLUGIN_IMAGEBRIDGE_H

#include <QImage>

#include "library/kovo.h"

class ImageBridge {
public:
  // Replaces `out` by an image of the same width and height, made from the
  // first depth slice: 8-bit grey for one channel, 24-bit RGB for three,
  // 32-bit ARGB (not premultiplied) for two (grey and alpha) and for four
  // or more (channels beyond the fourth ignored). Values are clamped to
  // 0..255 and truncated; a value that is not a number gives 0. An empty
  // image gives a null QImage. An `out` of that size and format already is
  // written over in place (detached first when it shares its pixels).
  static void toQImage(const kovo_library::Kovo<float> &image, QImage &out);
};

#endif
