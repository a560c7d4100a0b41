// The host interface implemented with libgimp, GEGL and babl.
#ifndef VAMO_PLUGIN_GIMPHOST_H
#define VAMO_PLUGIN_GIMPHOST_H

#include "plugin/host/HostInterface.h"

// Implements the host interface on a running GIMP, where images, layers and drawables are plain
// integer ids. Types, modes and precisions also pass as integers and are cast to GIMP's enums in
// the implementation, which keeps GIMP's headers out of this one. The inherited row readers call
// beginReading, drawableRead and endReading in that order, and the buffer held in between is the
// state that those three share.
class GimpHost : public HostInterface {
public:
  std::vector<int> imageLayers(int image) override;
  bool itemIsGroup(int item) override;
  std::vector<int> itemChildren(int item) override;
  int imageActiveLayer(int image) override;
  void imageSetActiveLayer(int image, int layer) override;
  bool itemIsValid(int item) override;
  bool itemVisible(int item) override;
  std::string itemName(int item) override;
  void itemSetName(int item, const std::string &utf8Name) override;
  int imageItemPosition(int image, int item) override;
  int imageWidth(int image) override;
  int imageHeight(int image) override;
  int imageBaseType(int image) override;
  int imagePrecision(int image) override;

  bool drawableMaskIntersect(int drawable, int &x, int &y, int &width, int &height) override;
  bool drawableHasAlpha(int drawable) override;
  bool drawableIsRgb(int drawable) override;
  int drawableWidth(int drawable) override;
  int drawableHeight(int drawable) override;
  void drawableOffsets(int drawable, int &x, int &y) override;
  // The array must hold width x height x channels floats, packed without gaps between rows.
  void drawableRead(int drawable, int x, int y, int width, int height, int channels,
                    float *interleaved) override;
  void drawableWrite(int drawable, int x, int y, int width, int height, int channels,
                     const float *interleaved) override;
  // Calls fill once per strip from top to bottom, unlike the inherited version, which asks for all
  // rows at once. A fill must therefore work from the row and row count it is given.
  void drawableWriteRows(int drawable, int x, int y, int width, int height, int channels,
                         const std::function<void(int row, int rows, float *interleaved)> &fill) override;

  double layerOpacity(int layer) override;
  void layerSetOpacity(int layer, double opacity) override;
  int layerMode(int layer) override;
  void layerSetMode(int layer, int mode) override;
  void layerSetOffsets(int layer, int x, int y) override;
  void layerAddAlpha(int layer) override;
  int layerNew(int image, int width, int height, int type, double opacity, int mode) override;
  void imageInsertLayer(int image, int layer, int parent, int position) override;
  void imageRemoveLayer(int image, int layer) override;

  bool selectionBounds(int image, bool &nonEmpty, int &x1, int &y1, int &x2, int &y2) override;
  void selectionNone(int image) override;

  void imageResize(int image, int width, int height, int offsetX, int offsetY) override;
  void imageUndoGroupStart(int image) override;
  void imageUndoGroupEnd(int image) override;
  int imageNewWithPrecision(int width, int height, int baseType, int precision) override;
  void displayNew(int image) override;
  void displaysFlush() override;

  void progressInit(const std::string &utf8Text) override;
  void progressSetText(const std::string &utf8Text) override;

protected:
  // One buffer can be held at a time: beginning a second session ends the first.
  void beginReading(int drawable, bool scattered) override;
  void endReading() override;
  // Also sets the strips of drawableWriteRows, so a change here affects writing as well as
  // reading.
  int readStripRows(int width, int channels, int height) override;

private:
  // The buffer held between beginReading and endReading for scattered rows,
  // so that the tiles they share are fetched from GIMP once. Strips of whole
  // tile rows share none: each takes a buffer of its own, whose tiles go
  // with it.
  struct _GeglBuffer *heldBuffer = nullptr;
  // Tells drawableRead whether the held buffer fits its drawable; -1 while nothing is held.
  int heldDrawable = -1;
};

#endif
