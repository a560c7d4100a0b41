// The in-memory host shared by the tests and benchmarks of the plug-in.
#include "FakeHost.h"

#include <algorithm>

// Looks up with find rather than the map's subscript, so an unknown id is recorded in errors and
// does not create an empty layer. Callers test for null and fall back to a neutral result. The
// pointer stays good until that layer is erased, because std::map does not move its nodes when
// others are inserted.
FakeLayer *FakeHost::layer(int id, const char *call) {
  const auto it = layers.find(id);
  if (it == layers.end()) {
    errors.push_back(std::string(call) + ": unknown item " + std::to_string(id));
    return nullptr;
  }
  return &it->second;
}

// Returns the live list that holds the layer, a group's children or the image's top level, so
// callers can insert and erase through the reference. The layer's parent and image must be set
// before the call.
std::vector<int> &FakeHost::siblings(const FakeLayer &l) {
  return l.parent >= 0 ? layers[l.parent].children : images[l.image].layers;
}

int FakeHost::addImage(int width, int height, int baseType) {
  // Images, layers and groups draw from the same counter, so an id found in one map cannot also be
  // a key of the other.
  const int id = nextId++;
  FakeImage &image = images[id];
  image.id = id;
  image.width = width;
  image.height = height;
  image.baseType = baseType;
  return id;
}

int FakeHost::addLayer(int image, const std::string &name, int width, int height, bool rgb, bool alpha, int x, int y,
                       int seed, int parent) {
  const int id = nextId++;
  FakeLayer &l = layers[id];
  l.id = id;
  l.name = name;
  l.width = width;
  l.height = height;
  l.rgb = rgb;
  l.alpha = alpha;
  l.x = x;
  l.y = y;
  l.parent = parent;
  l.image = image;
  l.inStack = true;
  // The buffer size and at() both depend on width, rgb and alpha, so those fields are filled in
  // first. With seed 1, the value at x 2, y 1, channel 0 is (31 + 14 + 13) % 256 / 255 = 58/255.
  l.pixels.resize(static_cast<std::size_t>(width) * height * l.channels());
  for (int py = 0; py < height; ++py)
    for (int px = 0; px < width; ++px)
      for (int c = 0; c < l.channels(); ++c) l.at(px, py, c) = pattern(seed, px, py, c);
  siblings(l).push_back(id);
  // Only the first layer added becomes active; later ones leave the choice alone, unlike
  // imageInsertLayer.
  if (images[image].active < 0) images[image].active = id;
  return id;
}

// A group gets no size or pixels and does not become the active layer. Its id can then be passed
// as the parent of further layers or groups.
int FakeHost::addGroup(int image, const std::string &name, int parent) {
  const int id = nextId++;
  FakeLayer &l = layers[id];
  l.id = id;
  l.name = name;
  l.group = true;
  l.parent = parent;
  l.image = image;
  l.inStack = true;
  siblings(l).push_back(id);
  return id;
}

// Stores the far edges as exclusive: x 10 with width 20 gives sx1 10 and sx2 30.
void FakeHost::select(int image, int x, int y, int width, int height) {
  FakeImage &i = images[image];
  i.hasSelection = true;
  i.sx1 = x;
  i.sy1 = y;
  i.sx2 = x + width;
  i.sy2 = y + height;
}

std::vector<std::string> FakeHost::topNames(int image) const {
  std::vector<std::string> names;
  for (int id : images.at(image).layers) names.push_back(layers.at(id).name);
  return names;
}

std::vector<int> FakeHost::imageLayers(int image) { return images[image].layers; }

bool FakeHost::itemIsGroup(int item) {
  FakeLayer *l = layer(item, "itemIsGroup");
  return l && l->group;
}

std::vector<int> FakeHost::itemChildren(int item) {
  FakeLayer *l = layer(item, "itemChildren");
  return l ? l->children : std::vector<int>();
}

int FakeHost::imageActiveLayer(int image) { return images[image].active; }

void FakeHost::imageSetActiveLayer(int image, int layerId) {
  if (layer(layerId, "imageSetActiveLayer")) images[image].active = layerId;
}

// Asks the map directly instead of going through layer(), so testing a stale id is not logged as
// misuse. An id listed in reportedInvalid counts as gone although its layer still exists, which
// lets a test simulate a vanished layer.
bool FakeHost::itemIsValid(int item) {
  return layers.count(item) != 0 &&
         std::find(reportedInvalid.begin(), reportedInvalid.end(), item) == reportedInvalid.end();
}

bool FakeHost::itemVisible(int item) {
  FakeLayer *l = layer(item, "itemVisible");
  return l && l->visible;
}

std::string FakeHost::itemName(int item) {
  FakeLayer *l = layer(item, "itemName");
  return l ? l->name : std::string();
}

void FakeHost::itemSetName(int item, const std::string &utf8Name) {
  if (FakeLayer *l = layer(item, "itemSetName")) l->name = utf8Name;
}

int FakeHost::imageItemPosition(int, int item) {
  FakeLayer *l = layer(item, "imageItemPosition");
  if (!l) return -1;
  const std::vector<int> &list = siblings(*l);
  // The index counts from the top within the layer's own group or top level. A layer not yet
  // inserted is not found, and the result is then the list's length.
  return static_cast<int>(std::find(list.begin(), list.end(), item) - list.begin());
}

int FakeHost::imageWidth(int image) { return images[image].width; }
int FakeHost::imageHeight(int image) { return images[image].height; }
int FakeHost::imageBaseType(int image) { return images[image].baseType; }
int FakeHost::imagePrecision(int image) { return images[image].precision; }

bool FakeHost::drawableMaskIntersect(int drawable, int &x, int &y, int &width, int &height) {
  FakeLayer *l = layer(drawable, "drawableMaskIntersect");
  if (!l) return false;
  const FakeImage &image = images[l->image];
  if (!image.hasSelection) {
    x = 0;
    y = 0;
    width = l->width;
    height = l->height;
    return width > 0 && height > 0;
  }
  // Intersects in image coordinates, then shifts the result into the layer's own. A selection
  // spanning x 10 to 30 over a layer at x 20 with width 50 gives x1 20 and x2 30, hence x 0 and
  // width 10.
  const int x1 = std::max(image.sx1, l->x), y1 = std::max(image.sy1, l->y);
  const int x2 = std::min(image.sx2, l->x + l->width), y2 = std::min(image.sy2, l->y + l->height);
  x = x1 - l->x;
  y = y1 - l->y;
  // Without an overlap the difference is negative; clamping it to 0 makes the result false.
  width = std::max(0, x2 - x1);
  height = std::max(0, y2 - y1);
  return width > 0 && height > 0;
}

bool FakeHost::drawableHasAlpha(int drawable) {
  FakeLayer *l = layer(drawable, "drawableHasAlpha");
  return l && l->alpha;
}

bool FakeHost::drawableIsRgb(int drawable) {
  FakeLayer *l = layer(drawable, "drawableIsRgb");
  return l && l->rgb;
}

int FakeHost::drawableWidth(int drawable) {
  FakeLayer *l = layer(drawable, "drawableWidth");
  return l ? l->width : 0;
}

int FakeHost::drawableHeight(int drawable) {
  FakeLayer *l = layer(drawable, "drawableHeight");
  return l ? l->height : 0;
}

void FakeHost::drawableOffsets(int drawable, int &x, int &y) {
  FakeLayer *l = layer(drawable, "drawableOffsets");
  x = l ? l->x : 0;
  y = l ? l->y : 0;
}

void FakeHost::drawableRead(int drawable, int x, int y, int width, int height, int channels, float *interleaved) {
  // Counted before the checks, so rejected reads are included.
  ++reads;
  FakeLayer *l = layer(drawable, "drawableRead");
  if (!l) return;
  // The channel count must equal the layer's own, as nothing is converted, and the rectangle must
  // lie wholly inside the layer. A rejected read leaves the caller's buffer untouched.
  if (channels != l->channels() || x < 0 || y < 0 || x + width > l->width || y + height > l->height) {
    errors.push_back("drawableRead: bad format or rectangle");
    return;
  }
  for (int py = 0; py < height; ++py)
    for (int px = 0; px < width; ++px)
      for (int c = 0; c < channels; ++c) *interleaved++ = l->at(x + px, y + py, c);
}

void FakeHost::drawableWrite(int drawable, int x, int y, int width, int height, int channels,
                             const float *interleaved) {
  FakeLayer *l = layer(drawable, "drawableWrite");
  if (!l) return;
  if (channels != l->channels() || x < 0 || y < 0 || x + width > l->width || y + height > l->height) {
    errors.push_back("drawableWrite: bad format or rectangle");
    return;
  }
  // Writing without an open undo group is recorded as an error, but the pixels are still stored.
  if (images[l->image].undoDepth <= 0) errors.push_back("drawableWrite: outside an undo group");
  for (int py = 0; py < height; ++py)
    for (int px = 0; px < width; ++px)
      for (int c = 0; c < channels; ++c) l->at(x + px, y + py, c) = *interleaved++;
}

double FakeHost::layerOpacity(int id) {
  FakeLayer *l = layer(id, "layerOpacity");
  return l ? l->opacity : 0;
}

void FakeHost::layerSetOpacity(int id, double opacity) {
  if (FakeLayer *l = layer(id, "layerSetOpacity")) l->opacity = opacity;
}

int FakeHost::layerMode(int id) {
  FakeLayer *l = layer(id, "layerMode");
  return l ? l->mode : 0;
}

void FakeHost::layerSetMode(int id, int mode) {
  if (FakeLayer *l = layer(id, "layerSetMode")) l->mode = mode;
}

void FakeHost::layerSetOffsets(int id, int x, int y) {
  if (FakeLayer *l = layer(id, "layerSetOffsets")) {
    l->x = x;
    l->y = y;
  }
}

void FakeHost::layerAddAlpha(int id) {
  FakeLayer *l = layer(id, "layerAddAlpha");
  if (!l || l->alpha) return;
  std::vector<float> pixels;
  // Taken before alpha is set, because channels() counts the alpha channel too. Each pixel is
  // copied with an opaque 1 after it, so two RGB pixels grow from 6 values to 8.
  const int c = l->channels();
  for (std::size_t p = 0; p < l->pixels.size(); p += static_cast<std::size_t>(c)) {
    pixels.insert(pixels.end(), l->pixels.begin() + static_cast<long>(p), l->pixels.begin() + static_cast<long>(p) + c);
    pixels.push_back(1.0f);
  }
  l->pixels.swap(pixels);
  l->alpha = true;
}

int FakeHost::layerNew(int image, int width, int height, int type, double opacity, int mode) {
  if (!images.count(image) || width <= 0 || height <= 0 || type < 0 || type > 3) {
    errors.push_back("layerNew: bad arguments");
    return -1;
  }
  const int id = nextId++;
  FakeLayer &l = layers[id];
  l.id = id;
  l.width = width;
  l.height = height;
  // Types 0 and 1 are colour, 2 and 3 single-channel, and the odd ones carry alpha; type 3
  // therefore has two channels.
  l.rgb = type < 2;
  l.alpha = type == 1 || type == 3;
  l.opacity = opacity;
  l.mode = mode;
  // inStack stays false and no list receives the id until imageInsertLayer is called.
  l.image = image;
  l.pixels.assign(static_cast<std::size_t>(width) * height * l.channels(), 0.0f);
  return id;
}

void FakeHost::imageInsertLayer(int image, int id, int parent, int position) {
  FakeLayer *l = layer(id, "imageInsertLayer");
  // Accepts only a layer of this image that is not yet in the stack, and only at the top level. An
  // unknown id leaves two errors, one from layer() and one from here.
  if (!l || l->inStack || l->image != image || parent != -1) {
    errors.push_back("imageInsertLayer: bad arguments");
    return;
  }
  std::vector<int> &list = images[image].layers;
  // Clamped to the list: with two layers, position 5 becomes 2, the bottom, and -1 becomes 0, the
  // top.
  position = std::max(0, std::min(position, static_cast<int>(list.size())));
  list.insert(list.begin() + position, id);
  l->inStack = true;
  images[image].active = id; // as the host does: the inserted layer becomes active
}

void FakeHost::imageRemoveLayer(int image, int id) {
  FakeLayer *l = layer(id, "imageRemoveLayer");
  if (!l) return;
  // The list is fetched before the erase below, which destroys the layer that l points to.
  std::vector<int> &list = siblings(*l);
  list.erase(std::remove(list.begin(), list.end(), id), list.end());
  layers.erase(id);
  FakeImage &i = images[image];
  // Runs after the id has left the list, so the topmost remaining layer takes over, or -1 if none
  // is left.
  if (i.active == id) i.active = i.layers.empty() ? -1 : i.layers.front();
}

// Without a selection the bounds are the whole image and nonEmpty is false, so callers must read
// that flag rather than the return value, which is always true.
bool FakeHost::selectionBounds(int image, bool &nonEmpty, int &x1, int &y1, int &x2, int &y2) {
  const FakeImage &i = images[image];
  nonEmpty = i.hasSelection;
  x1 = i.hasSelection ? i.sx1 : 0;
  y1 = i.hasSelection ? i.sy1 : 0;
  x2 = i.hasSelection ? i.sx2 : i.width;
  y2 = i.hasSelection ? i.sy2 : i.height;
  return true;
}

void FakeHost::selectionNone(int image) { images[image].hasSelection = false; }

void FakeHost::imageResize(int image, int width, int height, int offsetX, int offsetY) {
  ++resizes;
  FakeImage &i = images[image];
  i.width = width;
  i.height = height;
  for (auto &entry : layers)
    if (entry.second.image == image && entry.second.inStack) {
      entry.second.x += offsetX;
      entry.second.y += offsetY;
    }
}

// undoDepth is the current nesting, which drawableWrite checks, while undoGroups only grows and
// counts every group started.
void FakeHost::imageUndoGroupStart(int image) {
  ++images[image].undoDepth;
  ++images[image].undoGroups;
}

void FakeHost::imageUndoGroupEnd(int image) {
  if (--images[image].undoDepth < 0) errors.push_back("imageUndoGroupEnd without start");
}

int FakeHost::imageNewWithPrecision(int width, int height, int baseType, int precision) {
  const int id = addImage(width, height, baseType);
  images[id].precision = precision;
  return id;
}

void FakeHost::displayNew(int image) { ++images[image].displays; }
void FakeHost::displaysFlush() { ++flushes; }
// Both progress calls append to one list, and the prefix tells them apart while their order is
// kept.
void FakeHost::progressInit(const std::string &utf8Text) { progressTexts.push_back("init:" + utf8Text); }
void FakeHost::progressSetText(const std::string &utf8Text) { progressTexts.push_back("text:" + utf8Text); }
