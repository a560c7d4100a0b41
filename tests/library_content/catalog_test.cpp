// The catalogue that the library's filter definitions make: its folders and
// filters, panels that build without error, every parameter type in use,
// and the README's account of it.
#include <gtest/gtest.h>

#include <map>
#include <set>

#include <QFile>
#include <QRegExp>

#include "LibraryTestUtil.h"
#include "plugin/support/VamoQt.h"

namespace catalog_test {

namespace {

using LibraryTest::catalog;
using LibraryTest::filterNamed;
using VamoQt::InputMode;

struct Row {
  const char *name;
  const char *folder;
  const char *command;
  const char *preview;
  float factor;
  bool accurate;
  InputMode mode;
};

const Row rows[] = {
  {"Invert", "<b>Colors</b>", "fx_invert", "fx_invert", -1, true, InputMode::Active},
  {"Brightness / Contrast", "<b>Colors</b>", "fx_brightness_contrast", "fx_brightness_contrast", -1, true,
   InputMode::Unset},
  {"Gamma", "<b>Colors</b>", "fx_gamma", "fx_gamma", -1, true, InputMode::Unset},
  {"Threshold", "<b>Colors</b>", "fx_threshold", "fx_threshold", -1, true, InputMode::Unset},
  {"Auto Threshold", "<b>Colors</b>", "fx_auto_threshold", "fx_auto_threshold", 1, false, InputMode::Unset},
  {"Posterize", "<b>Colors</b>", "fx_posterize", "fx_posterize", -1, true, InputMode::Unset},
  {"Grayscale", "<b>Colors</b>", "fx_grayscale", "fx_grayscale", -1, true, InputMode::Unset},
  {"Sepia", "<b>Colors</b>", "fx_sepia", "fx_sepia", -1, true, InputMode::Unset},
  {"Tint", "<b>Colors</b>", "fx_tint", "fx_tint", -1, true, InputMode::Unset},
  {"Two-Color Map", "<b>Colors</b>", "fx_two_color_map", "fx_two_color_map", -1, true, InputMode::Unset},
  {"Channel Swap", "<b>Colors</b>", "fx_channel_swap", "fx_channel_swap", -1, true, InputMode::Unset},
  {"Auto Levels", "<b>Colors</b>", "fx_auto_levels", "fx_auto_levels", 1, false, InputMode::Unset},
  {"Gaussian Blur", "<b>Blur and Sharpen</b>", "fx_gaussian_blur", "fx_gaussian_blur", 0, false, InputMode::Unset},
  {"Box Blur", "<b>Blur and Sharpen</b>", "fx_box_blur", "fx_box_blur", 0, false, InputMode::Unset},
  {"Median", "<b>Blur and Sharpen</b>", "fx_median", "fx_median", 0, false, InputMode::Unset},
  {"Bilateral", "<b>Blur and Sharpen</b>", "fx_bilateral", "fx_bilateral", 0, false, InputMode::Unset},
  {"Unsharp Mask", "<b>Blur and Sharpen</b>", "fx_unsharp_mask", "fx_unsharp_mask", 0, false, InputMode::Unset},
  {"Gradient Magnitude", "<b>Edges</b>", "fx_gradient_magnitude", "fx_gradient_magnitude", 0, false,
   InputMode::Unset},
  {"Laplacian", "<b>Edges</b>", "fx_laplacian", "fx_laplacian", 0, false, InputMode::Unset},
  {"Emboss", "<b>Edges</b>", "fx_emboss", "fx_emboss", 0, false, InputMode::Unset},
  {"Edge Detect", "<b>Edges</b>", "fx_edge_detect", "fx_edge_detect", 0, false, InputMode::Unset},
  {"Canny Edges", "<b>Edges</b>", "fx_canny", "fx_canny", 0, false, InputMode::Unset},
  {"Difference Of Gaussians", "<b>Edges</b>", "fx_dog", "fx_dog", 0, false, InputMode::Unset},
  {"Line Art (XDoG)", "<b>Edges</b>", "fx_xdog", "fx_xdog", 0, false, InputMode::Unset},
  {"Zero-Crossing Edges", "<b>Edges</b>", "fx_zero_crossings", "fx_zero_crossings", 0, false, InputMode::Unset},
  {"Orientation Map", "<b>Edges</b>", "fx_orientation_map", "fx_orientation_map", 0, false, InputMode::Unset},
  {"Ridges And Valleys", "<b>Edges</b>", "fx_ridges", "fx_ridges", 0, false, InputMode::Unset},
  {"Isophote Curvature", "<b>Edges</b>", "fx_curvature", "fx_curvature", 0, false, InputMode::Unset},
  {"Corners", "<b>Edges</b>", "fx_corners", "fx_corners", 0, false, InputMode::Unset},
  {"Gabor Filter", "<b>Edges</b>", "fx_gabor", "fx_gabor", 1, false, InputMode::Unset},
  {"Mirror", "<b>Geometry</b>", "fx_mirror", "fx_mirror", 1, false, InputMode::Unset},
  {"Rotate", "<b>Geometry</b>", "fx_rotate", "fx_rotate", 1, false, InputMode::Unset},
  {"Pixelize", "<b>Geometry</b>", "fx_pixelize", "fx_pixelize", 1, false, InputMode::Unset},
  {"Shift", "<b>Geometry</b>", "fx_shift", "fx_shift", 1, false, InputMode::Unset},
  {"Quantize With Dithering", "<b>Colors</b>", "fx_quantize", "fx_quantize", 0, false, InputMode::Unset},
  {"Inpaint (Patch-Based)", "<b>Repair</b>", "fx_inpaint_patch", "fx_inpaint_patch", 1, false, InputMode::ActiveAndBelow},
  {"Inpaint (Smooth Fill)", "<b>Repair</b>", "fx_inpaint_smooth", "fx_inpaint_smooth", 1, false, InputMode::ActiveAndBelow},
  {"Patch Denoise", "<b>Enhance</b>", "fx_patch_denoise", "fx_patch_denoise", 0, false, InputMode::Unset},
  {"Anisotropic Smoothing", "<b>Enhance</b>", "fx_anisotropic_smooth", "fx_anisotropic_smooth", 0, false, InputMode::Unset},
  {"Sharpen (Inverse Diffusion)", "<b>Enhance</b>", "fx_sharpen_diffusion", "fx_sharpen_diffusion", 0, false, InputMode::Unset},
  {"Sharpen (Shock Filter)", "<b>Enhance</b>", "fx_sharpen_shock", "fx_sharpen_shock", 0, false, InputMode::Unset},
  {"Guided Smoothing", "<b>Enhance</b>", "fx_guided_smooth", "fx_guided_smooth", 0, false, InputMode::Unset},
  {"Equalize Histogram", "<b>Enhance</b>", "fx_equalize", "fx_equalize", 1, false, InputMode::Unset},
  {"Erode / Dilate / Open / Close", "<b>Morphology</b>", "fx_morphology", "fx_morphology", 0, false, InputMode::Unset},
  {"Distance Map", "<b>Morphology</b>", "fx_distance_map", "fx_distance_map", 1, false, InputMode::Unset},
  {"Skeleton", "<b>Morphology</b>", "fx_skeleton", "fx_skeleton", 0, false, InputMode::Unset},
  {"Fill Holes", "<b>Morphology</b>", "fx_fill_holes", "fx_fill_holes", 1, false, InputMode::Unset},
  {"Remove Small Objects", "<b>Morphology</b>", "fx_remove_small", "fx_remove_small", 1, false, InputMode::Unset},
  {"Morphological Reconstruction", "<b>Morphology</b>", "fx_reconstruction", "fx_reconstruction", 1, false, InputMode::Unset},
  {"Outline Glow", "<b>Morphology</b>", "fx_outline_glow", "fx_outline_glow", 1, false, InputMode::Unset},
  {"Inner Bevel", "<b>Morphology</b>", "fx_inner_bevel", "fx_inner_bevel", 1, false, InputMode::Unset},
  {"Offset Outlines", "<b>Morphology</b>", "fx_offset_outlines", "fx_offset_outlines", 1, false, InputMode::Unset},
  {"Morphological Sharpen", "<b>Morphology</b>", "fx_toggle_sharpen", "fx_toggle_sharpen", 0, false, InputMode::Unset},
  {"Morphological Smoothing", "<b>Morphology</b>", "fx_asf", "fx_asf", 0, false, InputMode::Unset},
  {"Object Size Map", "<b>Morphology</b>", "fx_size_map", "fx_size_map", 1, false, InputMode::Unset},
  {"Label Regions", "<b>Segmentation</b>", "fx_label_regions", "fx_label_regions", 1, false, InputMode::Unset},
  {"Watershed Segmentation", "<b>Segmentation</b>", "fx_watershed", "fx_watershed", 1, false, InputMode::Unset},
  {"K-Means Color Segmentation", "<b>Segmentation</b>", "fx_kmeans_colors", "fx_kmeans_colors", 1, false, InputMode::Unset},
  {"Superpixels", "<b>Segmentation</b>", "fx_superpixels", "fx_superpixels", 1, false, InputMode::Unset},
  {"Select Region From Point", "<b>Segmentation</b>", "fx_flood_region", "fx_flood_region", 1, false, InputMode::Unset},
  {"Segment From Markers", "<b>Segmentation</b>", "fx_marker_watershed", "fx_marker_watershed", 1, false,
   InputMode::ActiveAndBelow},
  {"Count Objects", "<b>Segmentation</b>", "fx_count_objects", "fx_count_objects", 1, false, InputMode::Unset},
  {"Swirl", "<b>Distort</b>", "fx_swirl", "fx_swirl", 1, false, InputMode::Unset},
  {"Waves", "<b>Distort</b>", "fx_waves", "fx_waves", 0, false, InputMode::Unset},
  {"Morph Toward Layer Below", "<b>Distort</b>", "fx_morph_below", "fx_morph_below", 1, false, InputMode::ActiveAndBelow},
  {"Patch Transfer From Layer Below", "<b>Distort</b>", "fx_patch_transfer", "fx_patch_transfer", 1, false, InputMode::ActiveAndBelow},
  {"Mandelbrot / Julia", "<b>Rendering</b>", "fx_fractal", "fx_fractal", 1, false, InputMode::Unset},
  {"Plasma Clouds", "<b>Rendering</b>", "fx_plasma", "fx_plasma", 1, false, InputMode::Unset},
  {"Height Map In 3D", "<b>Rendering</b>", "fx_heightmap_3d", "fx_heightmap_3d", 1, false, InputMode::Unset},
  {"Isosurface In 3D", "<b>Rendering</b>", "fx_isosurface_3d", "fx_isosurface_3d", 1, false, InputMode::Unset},
  {"Function Graph", "<b>Rendering</b>", "fx_function_graph", "fx_function_graph", 1, false, InputMode::Unset},
  {"Fourier Filter", "<b>Frequency</b>", "fx_fourier_filter", "fx_fourier_filter", 1, false, InputMode::Unset},
  {"Fourier Spectrum", "<b>Frequency</b>", "fx_fourier_spectrum", "fx_fourier_spectrum", 1, false, InputMode::Unset},
  {"Remove Periodic Noise", "<b>Frequency</b>", "fx_periodic_noise", "fx_periodic_noise", 1, false, InputMode::Unset},
  {"Homomorphic Filter", "<b>Frequency</b>", "fx_homomorphic", "fx_homomorphic", 1, false, InputMode::Unset},
  {"Swap Phase And Magnitude", "<b>Frequency</b>", "fx_phase_magnitude", "fx_phase_magnitude", 1, false,
   InputMode::ActiveAndBelow},
  {"Deblur (Wiener)", "<b>Frequency</b>", "fx_wiener_deblur", "fx_wiener_deblur", 1, false, InputMode::Unset},
  {"Add Noise", "<b>Artistic</b>", "fx_add_noise", "fx_add_noise", 0, false, InputMode::Unset},
  {"Vignette", "<b>Artistic</b>", "fx_vignette", "fx_vignette", 1, false, InputMode::Unset},
  {"Text Overlay", "<b>Artistic</b>", "fx_text_overlay", "fx_text_overlay", 1, false, InputMode::Unset},
  {"Blend Layers", "<b>Layers</b>", "fx_blend_layers", "fx_blend_layers", -1, true, InputMode::All},
  {"Difference With Layer Below", "<b>Layers</b>", "fx_difference_below", "fx_difference_below", -1, true,
   InputMode::ActiveAndBelow},
  {"Split Channels", "<b>Layers</b>", "fx_split_channels", "fx_split_channels", -1, true, InputMode::Active},
  {"Side By Side", "<b>Layers</b>", "fx_side_by_side", "fx_side_by_side", 1, false, InputMode::AllVisible},
  {"Stack Layers", "<b>Layers</b>", "fx_stack_layers", "fx_stack_layers", 1, false, InputMode::All},
  {"Align Layers", "<b>Layers</b>", "fx_align_layers", "fx_align_layers", 1, false, InputMode::All},
  {"Compare Layers", "<b>Layers</b>", "fx_compare_layers", "fx_compare_layers", 1, false, InputMode::ActiveAndBelow},
  {"Mask With Layer Below", "<b>Layers</b>", "fx_mask_with_below", "fx_mask_with_below", 1, false, InputMode::ActiveAndBelow},
  {"Before / After Split", "<b>Layers</b>", "fx_before_after", "fx_before_after", 1, false, InputMode::ActiveAndBelow},
  {"Remove Background With Clean Plate", "<b>Layers</b>", "fx_clean_plate", "fx_clean_plate", 1, false, InputMode::ActiveAndBelow},
  {"Seamless Paste", "<b>Layers</b>", "fx_seamless_paste", "fx_seamless_paste", 1, false, InputMode::ActiveAndBelow},
  {"Focus Stacking", "<b>Layers</b>", "fx_focus_stack", "fx_focus_stack", 1, false, InputMode::All},
  {"Exposure Fusion", "<b>Layers</b>", "fx_exposure_fusion", "fx_exposure_fusion", 1, false, InputMode::All},
  {"Merge Channels From Layers", "<b>Layers</b>", "fx_merge_channels", "fx_merge_channels", 1, false,
   InputMode::All},
  {"Transition Frames", "<b>Sequences</b>", "fx_transition", "fx_transition", 1, false, InputMode::ActiveAndBelow},
  {"Spin And Zoom Frames", "<b>Sequences</b>", "fx_spin_zoom", "fx_spin_zoom", 1, false, InputMode::Unset},
  {"Time Filter Over Frames", "<b>Sequences</b>", "fx_time_filter", "fx_time_filter", 1, false, InputMode::All},
  {"Histogram", "<b>Analysis</b>", "fx_histogram", "fx_histogram", 1, false, InputMode::Unset},
  {"Image Statistics", "<b>Analysis</b>", "fx_statistics", "fx_statistics", 1, false, InputMode::Unset},
  {"Intensity Profile", "<b>Analysis</b>", "fx_profile", "fx_profile", 1, false, InputMode::Unset},
  {"Waveform Monitor", "<b>Analysis</b>", "fx_waveform", "fx_waveform", 0, false, InputMode::Unset},
  {"Vectorscope", "<b>Analysis</b>", "fx_vectorscope", "fx_vectorscope", 1, false, InputMode::Unset},
  {"Clipping Warning", "<b>Analysis</b>", "fx_clipping", "fx_clipping", -1, true, InputMode::Unset},
  {"Color Palette", "<b>Analysis</b>", "fx_palette", "fx_palette", 1, false, InputMode::Unset},
  {"Sample Colors", "<b>Analysis</b>", "fx_sample_colors", "fx_sample_colors", 0, false, InputMode::Unset},
  {"Overlay Image From File", "<b>Files</b>", "fx_overlay_file", "fx_overlay_file", 1, false, InputMode::Unset},
  {"Save Copy As", "<b>Files</b>", "fx_save_copy", "fx_save_copy_preview", -1, true, InputMode::AllVisible},
  {"Export Layers To Folder", "<b>Files</b>", "fx_export_layers", "fx_save_copy_preview", -1, true,
   InputMode::All},
  {"Custom Expression", "<b>Custom</b>", "fx_custom_expression", "fx_custom_expression", 1, false,
   InputMode::Unset},
  {"Every Parameter Type", "<b>Testing</b>", "fx_test_parameters", "fx_test_parameters", 1, true,
   InputMode::Active},
};

TEST(LibraryCatalog, HoldsTheFoldersAndFiltersAsListed) {
  EXPECT_EQ(catalog().size(), int(sizeof rows / sizeof rows[0]));
  for (const Row &row : rows) {
    SCOPED_TRACE(row.name);
    const FilterRecord *record = filterNamed(row.name);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->path, QStringList({row.folder}));
    EXPECT_EQ(record->command, row.command);
    EXPECT_EQ(record->previewCommand, row.preview);
    EXPECT_EQ(record->previewFactor, row.factor);
    EXPECT_EQ(record->accurateIfZoomed, row.accurate);
    EXPECT_EQ(record->defaultInputMode, row.mode);
  }
  EXPECT_TRUE(filterNamed("Custom Expression")->warningFlag);
}

TEST(LibraryCatalog, EveryPanelBuildsWithoutAnError) {
  for (const FilterRecord &record : catalog()) {
    SCOPED_TRACE(record.plainName.toStdString());
    bool ok = false;
    LibraryTest::defaultArguments(record, &ok);
    EXPECT_TRUE(ok);
  }
}

TEST(LibraryCatalog, RealFiltersUseEveryParameterType) {
  // type keyword (with the multi-line flag of texts, the burst and removable
  // flags of points) -> filters outside the testing folder that use it
  std::map<QString, std::set<QString>> uses;
  QRegExp definition(QStringLiteral("=\\s*_?([a-z]+)\\s*\\(([^)]*)\\)"));
  for (const FilterRecord &record : catalog()) {
    if (record.plainPath == QStringList({"Testing"})) continue;
    for (int at = definition.indexIn(record.parameterText); at >= 0;
         at = definition.indexIn(record.parameterText, at + definition.matchedLength())) {
      QString type = definition.cap(1);
      const QStringList arguments = definition.cap(2).split(',');
      if (type == "text") type += arguments.value(0).trimmed() == "1" ? ":multi" : ":one";
      if (type == "point" && arguments.value(3).trimmed() == "1") uses["point:burst"].insert(record.plainName);
      if (type == "point" && arguments.size() > 2 && arguments.value(2).trimmed() != "0")
        uses["point:removable"].insert(record.plainName);
      uses[type].insert(record.plainName);
    }
  }
  for (const char *type : {"int", "float", "bool", "choice", "color", "separator", "note", "filein", "fileout",
                           "folder", "text:one", "text:multi", "link", "value", "button", "point",
                           "point:burst", "point:removable"})
    EXPECT_FALSE(uses[type].empty()) << type;
  // The testing filter holds every type at once.
  const FilterRecord *testing = filterNamed("Every Parameter Type");
  ASSERT_NE(testing, nullptr);
  for (const char *type : {"int(", "float(", "bool(", "choice(", "color(", "separator(", "note(", "filein(",
                           "fileout(", "folder(", "text(0,", "text(1,", "link(", "value(", "button(", "point("})
    EXPECT_TRUE(testing->parameterText.contains(type)) << type;
}

TEST(LibraryCatalog, ReadmeStatesTheCountAndTheCategories) {
  QFile readme(QStringLiteral(VAMO_README_FILE));
  ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(readme.readAll());
  QRegExp statement(QStringLiteral("(\\d+) filters in (\\d+) categories: ([^.]+)\\."));
  ASSERT_GE(statement.indexIn(text), 0);
  std::set<QString> folders;
  for (const FilterRecord &record : catalog()) folders.insert(record.plainPath.join('/'));
  QStringList named = statement.cap(3).split(QRegExp(QStringLiteral(",\\s*")));
  EXPECT_EQ(statement.cap(1).toInt(), catalog().size());
  EXPECT_EQ(statement.cap(2).toInt(), int(folders.size()));
  EXPECT_EQ(std::set<QString>(named.begin(), named.end()), folders);
}

} // namespace

} // namespace catalog_test
