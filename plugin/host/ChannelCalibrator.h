// Conversion of a result image, in place, to 1 (grey), 2 (grey and alpha),
// 3 (RGB) or 4 (RGBA) channels.
#ifndef VAMO_PLUGIN_CHANNELCALIBRATOR_H
#define VAMO_PLUGIN_CHANNELCALIBRATOR_H

#include "library/kovo.h"

class ChannelCalibrator {
public:
  // Does nothing when `channels` is not 1 to 4 or the image is empty.
  static void calibrate(kovo_library::Kovo<float> &image, int channels);
};

#endif
