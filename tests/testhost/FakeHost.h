// An in-memory host for the run logic: images with layer trees, groups,
// selections and pixels, and a record of the calls that matter to tests.
#ifndef VAMO_TESTS_TESTHOST_FAKEHOST_H
#define VAMO_TESTS_TESTHOST_FAKEHOST_H

#include <map>
#include <string>
#include <vector>

#include "plugin/host/HostInterface.h"

struct FakeLayer {
  int id = -1;
  std::string name;
  bool group = false;
  int parent = -1;          // group id, -1 at the top level
  std::vector<int> children; // groups only, top first
  int width = 0, height = 0;
  bool rgb = true, alpha = false;
  int x = 0, y = 0;
  double opacity = 100;
  int mode = 28;
  bool visible = true;
  bool inStack = false;
  int image = -1;
  std::vector<float> pixels; // interleaved, 0..1
  int channels() const { return (rgb ? 3 : 1) + (alpha ? 1 : 0); }
  float &at(int px, int py, int c) { return pixels[(static_cast<std::size_t>(py) * width + px) * channels() + c]; }
  float at(int px, int py, int c) const {
    return pixels[(static_cast<std::size_t>(py) * width + px) * channels() + c];
  }
};

struct FakeImage {
  int id = -1;
  int width = 0, height = 0;
  int baseType = 0;
  int precision = 150;
  std::vector<int> layers; // top level, top first
  int active = -1;
  bool hasSelection = false;
  int sx1 = 0, sy1 = 0, sx2 = 0, sy2 = 0;
  int undoDepth = 0;
  int undoGroups = 0;
  int displays = 0;
};

class FakeHost : public HostInterface {
public:
  std::map<int, FakeLayer> layers;
  std::map<int, FakeImage> images;
  std::vector<std::string> errors; // misuse found by the fake (wrong formats, bad ids)
  std::vector<int> reportedInvalid; // layers that itemIsValid() reports as gone
  std::vector<std::string> progressTexts;
  int reads = 0;
  int flushes = 0;
  int resizes = 0;
  int nextId = 1;

  // ---- Building a scene ----
  int addImage(int width, int height, int baseType = 0);
  // A layer filled with the pattern value(x, y, c) = (seed*31 + x*7 + y*13 + c*29) % 256 / 255,
  // appended at the bottom of `parent` (a group) or of the image.
  int addLayer(int image, const std::string &name, int width, int height, bool rgb, bool alpha, int x = 0, int y = 0,
               int seed = 1, int parent = -1);
  int addGroup(int image, const std::string &name, int parent = -1);
  void select(int image, int x, int y, int width, int height);
  static float pattern(int seed, int x, int y, int c) {
    return static_cast<float>((seed * 31 + x * 7 + y * 13 + c * 29) % 256) / 255.0f;
  }
  // Ids of the image's top-level layers' names, for assertions.
  std::vector<std::string> topNames(int image) const;

  // ---- HostInterface ----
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
  void drawableRead(int drawable, int x, int y, int width, int height, int channels, float *interleaved) override;
  void drawableWrite(int drawable, int x, int y, int width, int height, int channels,
                     const float *interleaved) override;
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

private:
  FakeLayer *layer(int id, const char *call);
  std::vector<int> &siblings(const FakeLayer &l);
};

#endif
