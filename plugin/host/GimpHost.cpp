// The host interface implemented with libgimp (procedure calls), GEGL
// (pixel buffers) and babl (pixel formats).
#include "plugin/host/GimpHost.h"

#include <algorithm>
#include <vector>

#include <libgimp/gimp.h>

namespace {

// Carries out the host calls through libgimp and moves pixels as interleaved floats through GEGL
// buffers, with babl converting between the drawable's format and the one chosen by channel count.
// Reads use the buffer held since beginReading when it belongs to the same drawable, and otherwise
// one taken for that call. Writes fill the shadow buffer, release it, merge it into the drawable
// and then report the changed area. Lists and names allocated by GIMP are copied into standard
// containers and freed here.
const Babl *formatForChannels(int channels) {
  switch (channels) {
  case 1: return babl_format("Y' float");
  case 2: return babl_format("Y'A float");
  case 3: return babl_format("R'G'B' float");
  // Counts other than 1 to 3 end here and move four floats per pixel, so the caller's buffer must
  // have room for them.
  default: return babl_format("R'G'B'A float");
  }
}

std::vector<int> takeIds(gint *ids, gint count) {
  std::vector<int> result;
  if (ids) {
    // A negative count is taken as 0, which keeps the end pointer from lying before the start.
    result.assign(ids, ids + (count > 0 ? count : 0));
    g_free(ids);
  }
  return result;
}

} // namespace

std::vector<int> GimpHost::imageLayers(int image) {
  gint count = 0;
  // Gives the top level of the layer stack; the members of a group come from itemChildren.
  gint *ids = gimp_image_get_layers(image, &count);
  return takeIds(ids, count);
}

bool GimpHost::itemIsGroup(int item) { return gimp_item_is_group(item); }

std::vector<int> GimpHost::itemChildren(int item) {
  gint count = 0;
  gint *ids = gimp_item_get_children(item, &count);
  return takeIds(ids, count);
}

int GimpHost::imageActiveLayer(int image) { return gimp_image_get_active_layer(image); }

void GimpHost::imageSetActiveLayer(int image, int layer) { gimp_image_set_active_layer(image, layer); }

bool GimpHost::itemIsValid(int item) { return gimp_item_is_valid(item); }

bool GimpHost::itemVisible(int item) { return gimp_item_get_visible(item); }

std::string GimpHost::itemName(int item) {
  // The string belongs to the caller, so it is copied and then freed; g_free accepts null.
  gchar *name = gimp_item_get_name(item);
  std::string result = name ? name : "";
  g_free(name);
  return result;
}

void GimpHost::itemSetName(int item, const std::string &utf8Name) {
  gimp_item_set_name(item, utf8Name.c_str());
}

int GimpHost::imageItemPosition(int image, int item) { return gimp_image_get_item_position(image, item); }

int GimpHost::imageWidth(int image) { return gimp_image_width(image); }

int GimpHost::imageHeight(int image) { return gimp_image_height(image); }

int GimpHost::imageBaseType(int image) { return gimp_image_base_type(image); }

int GimpHost::imagePrecision(int image) { return gimp_image_get_precision(image); }

bool GimpHost::drawableMaskIntersect(int drawable, int &x, int &y, int &width, int &height) {
  gint gx = 0, gy = 0, gw = 0, gh = 0;
  // The rectangle is in the drawable's own coordinates. False means that the selection and the
  // drawable do not overlap.
  const bool nonEmpty = gimp_drawable_mask_intersect(drawable, &gx, &gy, &gw, &gh);
  x = gx;
  y = gy;
  width = gw;
  height = gh;
  return nonEmpty;
}

bool GimpHost::drawableHasAlpha(int drawable) { return gimp_drawable_has_alpha(drawable); }

bool GimpHost::drawableIsRgb(int drawable) { return gimp_drawable_is_rgb(drawable); }

int GimpHost::drawableWidth(int drawable) { return gimp_drawable_width(drawable); }

int GimpHost::drawableHeight(int drawable) { return gimp_drawable_height(drawable); }

void GimpHost::drawableOffsets(int drawable, int &x, int &y) {
  gint gx = 0, gy = 0;
  gimp_drawable_offsets(drawable, &gx, &gy);
  x = gx;
  y = gy;
}

void GimpHost::beginReading(int drawable, bool scattered) {
  // Releases a buffer left from an earlier session, so that at most one is held and no reference
  // is lost.
  endReading();
  // Without scattered rows nothing is held, and drawableRead takes and releases a buffer for each
  // strip.
  if (!scattered) return;
  heldBuffer = gimp_drawable_get_buffer(drawable);
  heldDrawable = heldBuffer ? drawable : -1;
}

// May be called with nothing held, as beginReading does before a first session.
void GimpHost::endReading() {
  if (heldBuffer) g_object_unref(heldBuffer);
  heldBuffer = nullptr;
  heldDrawable = -1;
}

// Whole rows of GIMP's tiles per strip, so that no tile is split between
// two strips more than it must be.
int GimpHost::readStripRows(int width, int channels, int height) {
  const int rows = stripRows(width, channels, height);
  // The lower limit of 1 keeps the remainder below from dividing by zero.
  const int tile = std::max(1, static_cast<int>(gimp_tile_height()));
  if (rows >= height || rows % tile == 0) return rows;
  // Rounds up to the next whole tile row: with tiles of 64 rows, 100 rows become 128, or the full
  // height if that is less. The strip can therefore exceed what stripRows allows by less than one
  // tile row.
  return std::min(height, (rows / tile + 1) * tile);
}

void GimpHost::drawableRead(int drawable, int x, int y, int width, int height, int channels,
                            float *interleaved) {
  // A read of another drawable during a session must not use the held buffer, so the ids are
  // compared.
  const bool held = heldBuffer && heldDrawable == drawable;
  GeglBuffer *buffer = held ? heldBuffer : gimp_drawable_get_buffer(drawable);
  // The caller's array stays untouched when there is no buffer.
  if (!buffer) return;
  GeglRectangle rect;
  gegl_rectangle_set(&rect, x, y, width, height);
  gegl_buffer_get(buffer, &rect, 1.0, formatForChannels(channels), interleaved,
                  GEGL_AUTO_ROWSTRIDE, GEGL_ABYSS_NONE);
  if (!held) g_object_unref(buffer);
}

void GimpHost::drawableWrite(int drawable, int x, int y, int width, int height, int channels,
                             const float *interleaved) {
  GeglBuffer *buffer = gimp_drawable_get_shadow_buffer(drawable);
  if (!buffer) return;
  GeglRectangle rect;
  gegl_rectangle_set(&rect, x, y, width, height);
  gegl_buffer_set(buffer, &rect, 0, formatForChannels(channels), interleaved, GEGL_AUTO_ROWSTRIDE);
  // Dropping the last reference flushes the written tiles to GIMP, so it has to happen before the
  // merge reads the shadow.
  g_object_unref(buffer);
  // TRUE records the change as an undo step.
  gimp_drawable_merge_shadow(drawable, TRUE);
  gimp_drawable_update(drawable, x, y, width, height);
}

void GimpHost::drawableWriteRows(int drawable, int x, int y, int width, int height, int channels,
                                 const std::function<void(int, int, float *)> &fill) {
  if (width <= 0 || height <= 0) return;
  // Strips of whole tile rows: a tile written whole is never fetched first,
  // and each strip's tiles go to GIMP with the strip's own shadow buffer
  // instead of piling up until the end.
  const int strip = readStripRows(width, channels, height);
  // One allocation serves all strips; fill overwrites its first rows for each.
  std::vector<float> values(static_cast<std::size_t>(width) * static_cast<std::size_t>(channels) *
                            static_cast<std::size_t>(strip));
  bool written = false;
  for (int row = 0; row < height; row += strip) {
    // The last strip may be shorter: 300 rows in strips of 128 are written as 128, 128 and 44.
    const int rows = std::min(strip, height - row);
    GeglBuffer *buffer = gimp_drawable_get_shadow_buffer(drawable);
    if (!buffer) break;
    // The row given to fill counts from the top of the rectangle, while the GEGL rectangle below
    // adds y.
    fill(row, rows, values.data());
    GeglRectangle rect;
    gegl_rectangle_set(&rect, x, y + row, width, rows);
    gegl_buffer_set(buffer, &rect, 0, formatForChannels(channels), values.data(), GEGL_AUTO_ROWSTRIDE);
    g_object_unref(buffer);
    written = true;
  }
  if (!written) return;
  // One merge after the loop makes all strips a single undo step.
  gimp_drawable_merge_shadow(drawable, TRUE);
  gimp_drawable_update(drawable, x, y, width, height);
}

double GimpHost::layerOpacity(int layer) { return gimp_layer_get_opacity(layer); }

void GimpHost::layerSetOpacity(int layer, double opacity) { gimp_layer_set_opacity(layer, opacity); }

int GimpHost::layerMode(int layer) { return static_cast<int>(gimp_layer_get_mode(layer)); }

void GimpHost::layerSetMode(int layer, int mode) {
  gimp_layer_set_mode(layer, static_cast<GimpLayerMode>(mode));
}

void GimpHost::layerSetOffsets(int layer, int x, int y) { gimp_layer_set_offsets(layer, x, y); }

void GimpHost::layerAddAlpha(int layer) { gimp_layer_add_alpha(layer); }

int GimpHost::layerNew(int image, int width, int height, int type, double opacity, int mode) {
  // The new layer has no name yet and does not show in the image until imageInsertLayer places it.
  return gimp_layer_new(image, nullptr, width, height, static_cast<GimpImageType>(type), opacity,
                        static_cast<GimpLayerMode>(mode));
}

void GimpHost::imageInsertLayer(int image, int layer, int parent, int position) {
  gimp_image_insert_layer(image, layer, parent, position);
}

void GimpHost::imageRemoveLayer(int image, int layer) { gimp_image_remove_layer(image, layer); }

bool GimpHost::selectionBounds(int image, bool &nonEmpty, int &x1, int &y1, int &x2, int &y2) {
  gboolean gNonEmpty = FALSE;
  gint gx1 = 0, gy1 = 0, gx2 = 0, gy2 = 0;
  // The result tells whether the call worked, and nonEmpty whether there is a selection. Without
  // one, GIMP gives the bounds of the whole image. x2 and y2 lie just past the selection, so 10 to
  // 30 is 20 pixels wide.
  const bool ok = gimp_selection_bounds(image, &gNonEmpty, &gx1, &gy1, &gx2, &gy2);
  nonEmpty = ok && gNonEmpty;
  x1 = gx1;
  y1 = gy1;
  x2 = gx2;
  y2 = gy2;
  return ok;
}

void GimpHost::selectionNone(int image) { gimp_selection_none(image); }

void GimpHost::imageResize(int image, int width, int height, int offsetX, int offsetY) {
  // Changes the canvas without scaling the layers; the offsets place the old content in the new
  // canvas.
  gimp_image_resize(image, width, height, offsetX, offsetY);
}

// Each start needs a matching imageUndoGroupEnd, or later changes fall into the same undo step.
void GimpHost::imageUndoGroupStart(int image) { gimp_image_undo_group_start(image); }

void GimpHost::imageUndoGroupEnd(int image) { gimp_image_undo_group_end(image); }

int GimpHost::imageNewWithPrecision(int width, int height, int baseType, int precision) {
  return gimp_image_new_with_precision(width, height, static_cast<GimpImageBaseType>(baseType),
                                       static_cast<GimpPrecision>(precision));
}

void GimpHost::displayNew(int image) { gimp_display_new(image); }

void GimpHost::displaysFlush() { gimp_displays_flush(); }

void GimpHost::progressInit(const std::string &utf8Text) { gimp_progress_init(utf8Text.c_str()); }

void GimpHost::progressSetText(const std::string &utf8Text) {
  // The text goes in as an argument, so that a percent sign in it, as in "50% done", is not read
  // as a format.
  gimp_progress_set_text_printf("%s", utf8Text.c_str());
}
