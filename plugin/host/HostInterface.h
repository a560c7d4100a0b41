// The host calls that the layer transfer and the headless runs make, behind
// one abstract interface: GimpHost forwards them to libgimp, GEGL and babl;
// tests use an in-memory image instead. Every call happens in the GUI thread.
#ifndef VAMO_PLUGIN_HOSTINTERFACE_H
#define VAMO_PLUGIN_HOSTINTERFACE_H

#include <functional>
#include <string>
#include <vector>

class HostInterface {
public:
  virtual ~HostInterface();

  // ---- Image structure ----
  // Top-level layers of the image, from the top of the stack down.
  virtual std::vector<int> imageLayers(int image) = 0;
  virtual bool itemIsGroup(int item) = 0;
  // Children of a layer group, from the top down.
  virtual std::vector<int> itemChildren(int item) = 0;
  // The active layer, or -1 when there is none.
  virtual int imageActiveLayer(int image) = 0;
  virtual void imageSetActiveLayer(int image, int layer) = 0;
  virtual bool itemIsValid(int item) = 0;
  virtual bool itemVisible(int item) = 0;
  // The item's name as UTF-8 (empty when it has none).
  virtual std::string itemName(int item) = 0;
  virtual void itemSetName(int item, const std::string &utf8Name) = 0;
  // Position of the item among its siblings (0 = top).
  virtual int imageItemPosition(int image, int item) = 0;
  virtual int imageWidth(int image) = 0;
  virtual int imageHeight(int image) = 0;
  // 0 RGB, 1 grey, 2 indexed.
  virtual int imageBaseType(int image) = 0;
  virtual int imagePrecision(int image) = 0;

  // ---- Drawables ----
  // Intersection of the drawable with the selection (the whole drawable
  // without one), in the drawable's coordinates; false when it is empty.
  virtual bool drawableMaskIntersect(int drawable, int &x, int &y, int &width, int &height) = 0;
  virtual bool drawableHasAlpha(int drawable) = 0;
  virtual bool drawableIsRgb(int drawable) = 0;
  virtual int drawableWidth(int drawable) = 0;
  virtual int drawableHeight(int drawable) = 0;
  virtual void drawableOffsets(int drawable, int &x, int &y) = 0;
  // Reads a rectangle as interleaved non-linear floats (0..1), `channels`
  // values per pixel: 1 "Y'", 2 "Y'A", 3 "R'G'B'", 4 "R'G'B'A".
  virtual void drawableRead(int drawable, int x, int y, int width, int height, int channels,
                            float *interleaved) = 0;
  // Writes a rectangle of interleaved floats through the shadow buffer,
  // merges it with undo and refreshes the written area.
  virtual void drawableWrite(int drawable, int x, int y, int width, int height, int channels,
                             const float *interleaved) = 0;
  // The strip size of the two calls below, in values: a strip holds at
  // least one row.
  static constexpr long long stripValues = 1 << 18;
  // Rows of one strip of a rectangle.
  static int stripRows(int width, int channels, int height);
  // Reads a rectangle strip by strip: `take` receives rows [row, row + rows)
  // of the rectangle, interleaved, in a buffer it may not keep.
  void drawableReadRows(int drawable, int x, int y, int width, int height, int channels,
                        const std::function<void(int row, int rows, const float *interleaved)> &take);
  // Reads only some rows of a rectangle: `rows` are row numbers inside the
  // rectangle, ascending (repeats allowed). `take` receives each listed row
  // once per listing, in order, with its index in the list. Rows that lie
  // within one strip of each other are read in one call; otherwise runs of
  // consecutive rows are read together.
  void drawableReadSampledRows(int drawable, int x, int y, int width, int channels, const std::vector<int> &rows,
                               const std::function<void(std::size_t index, const float *interleaved)> &take);
  // Writes a rectangle as drawableWrite does, strip by strip: `fill` puts
  // rows [row, row + rows) of the rectangle, interleaved, into the strip.
  // The default gathers the whole rectangle; a host that can take strips
  // holds one strip at a time.
  virtual void drawableWriteRows(int drawable, int x, int y, int width, int height, int channels,
                                 const std::function<void(int row, int rows, float *interleaved)> &fill);

protected:
  // Around a series of drawableRead calls on one drawable: a host may hold
  // what every read would otherwise set up anew. `scattered`: the reads
  // take a few rows here and there (rather than strips one after another),
  // so that what one read fetched is likely to serve the next. The defaults
  // do nothing.
  virtual void beginReading(int drawable, bool scattered);
  virtual void endReading();
  // Rows of one read strip; a host may round them to its own tiles.
  virtual int readStripRows(int width, int channels, int height);

public:

  // ---- Layers ----
  virtual double layerOpacity(int layer) = 0;
  virtual void layerSetOpacity(int layer, double opacity) = 0;
  virtual int layerMode(int layer) = 0;
  virtual void layerSetMode(int layer, int mode) = 0;
  virtual void layerSetOffsets(int layer, int x, int y) = 0;
  virtual void layerAddAlpha(int layer) = 0;
  // A new layer without a name (type: 0 RGB, 1 RGBA, 2 grey, 3 grey+alpha),
  // not yet in the image's stack. Returns its id or -1.
  virtual int layerNew(int image, int width, int height, int type, double opacity, int mode) = 0;
  virtual void imageInsertLayer(int image, int layer, int parent, int position) = 0;
  virtual void imageRemoveLayer(int image, int layer) = 0;

  // ---- Selection ----
  // False when the call fails; otherwise whether a selection exists and its
  // bounds (x2, y2 exclusive) in image coordinates.
  virtual bool selectionBounds(int image, bool &nonEmpty, int &x1, int &y1, int &x2, int &y2) = 0;
  virtual void selectionNone(int image) = 0;

  // ---- Whole image ----
  virtual void imageResize(int image, int width, int height, int offsetX, int offsetY) = 0;
  virtual void imageUndoGroupStart(int image) = 0;
  virtual void imageUndoGroupEnd(int image) = 0;
  // A new image (base type 0 RGB, 1 grey) with the given precision; its id.
  virtual int imageNewWithPrecision(int width, int height, int baseType, int precision) = 0;
  virtual void displayNew(int image) = 0;
  virtual void displaysFlush() = 0;

  // ---- Progress ----
  virtual void progressInit(const std::string &utf8Text) = 0;
  virtual void progressSetText(const std::string &utf8Text) = 0;
};

// The host that the plug-in talks to (null until one is installed).
HostInterface *currentHost();
void setCurrentHost(HostInterface *host);

#endif
