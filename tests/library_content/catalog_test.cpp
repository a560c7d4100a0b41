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
  {"Hue / Saturation / Lightness", "<b>Colors</b>", "fx_hue_saturation", "fx_hue_saturation", -1, true, InputMode::Unset},
  {"Selective Color", "<b>Colors</b>", "fx_selective_color", "fx_selective_color", -1, true, InputMode::Unset},
  {"Color Balance", "<b>Colors</b>", "fx_color_balance", "fx_color_balance", -1, true, InputMode::Unset},
  {"Channel Mixer", "<b>Colors</b>", "fx_channel_mixer", "fx_channel_mixer", -1, true, InputMode::Unset},
  {"Color Transfer From Layer Below", "<b>Colors</b>", "fx_color_transfer", "fx_color_transfer", 1, false, InputMode::ActiveAndBelow},
  {"Replace Color", "<b>Colors</b>", "fx_replace_color", "fx_replace_color", -1, true, InputMode::Unset},
  {"Colorize", "<b>Colors</b>", "fx_colorize", "fx_colorize", -1, true, InputMode::Unset},
  {"Split Toning", "<b>Colors</b>", "fx_split_toning", "fx_split_toning", -1, true, InputMode::Unset},
  {"Photo Filter", "<b>Colors</b>", "fx_photo_filter", "fx_photo_filter", -1, true, InputMode::Unset},
  {"False Color", "<b>Colors</b>", "fx_false_color", "fx_false_color", 1, false, InputMode::Unset},
  {"Cross Process", "<b>Colors</b>", "fx_cross_process", "fx_cross_process", -1, true, InputMode::Unset},
  {"Faded Film", "<b>Colors</b>", "fx_faded_film", "fx_faded_film", -1, true, InputMode::Unset},
  {"Bleach Bypass", "<b>Colors</b>", "fx_bleach_bypass", "fx_bleach_bypass", -1, true, InputMode::Unset},
  {"Teal And Orange", "<b>Colors</b>", "fx_teal_orange", "fx_teal_orange", -1, true, InputMode::Unset},
  {"Day For Night", "<b>Colors</b>", "fx_day_for_night", "fx_day_for_night", -1, true, InputMode::Unset},
  {"Perceptual Invert", "<b>Colors</b>", "fx_perceptual_invert", "fx_perceptual_invert", -1, true, InputMode::Unset},
  {"Solarize", "<b>Colors</b>", "fx_solarize", "fx_solarize", -1, true, InputMode::Unset},
  {"Reduce Colors", "<b>Colors</b>", "fx_reduce_colors", "fx_reduce_colors", 1, false, InputMode::Unset},
  {"Map To Palette Of Layer Below", "<b>Colors</b>", "fx_palette_below", "fx_palette_below", 1, false, InputMode::ActiveAndBelow},
  {"Retro Palette", "<b>Colors</b>", "fx_retro_palette", "fx_retro_palette", 0, false, InputMode::Unset},
  {"Color Vision Deficiency", "<b>Colors</b>", "fx_color_vision", "fx_color_vision", -1, true, InputMode::Unset},
  {"Color Splash", "<b>Colors</b>", "fx_color_splash", "fx_color_splash", -1, true, InputMode::Unset},
  {"Split / Merge In Color Space", "<b>Colors</b>", "fx_split_merge_space", "fx_split_merge_space", 1, false, InputMode::Unset},
  {"Color Range Mask", "<b>Colors</b>", "fx_color_range_mask", "fx_color_range_mask", -1, true, InputMode::Unset},
  {"Harmonize Hues", "<b>Colors</b>", "fx_harmonize_hues", "fx_harmonize_hues", -1, true, InputMode::Unset},
  {"Invert Film Negative", "<b>Colors</b>", "fx_film_negative", "fx_film_negative", 1, false, InputMode::Unset},
  {"Adjust Channels In Color Space", "<b>Colors</b>", "fx_adjust_in_space", "fx_adjust_in_space", -1, true, InputMode::Unset},
  {"Skin Tone Mask", "<b>Colors</b>", "fx_skin_mask", "fx_skin_mask", -1, true, InputMode::Unset},
  {"Decorrelation Stretch", "<b>Colors</b>", "fx_decorrelation_stretch", "fx_decorrelation_stretch", 1, false, InputMode::Unset},
  {"Remove Purple Fringing", "<b>Colors</b>", "fx_purple_fringe", "fx_purple_fringe", 0, false, InputMode::Unset},
  {"Print Simulation (CMYK)", "<b>Colors</b>", "fx_print_simulation", "fx_print_simulation", -1, true, InputMode::Unset},
  {"Even Skin Tones", "<b>Colors</b>", "fx_even_skin", "fx_even_skin", 1, false, InputMode::Unset},
  {"Color Clarity", "<b>Colors</b>", "fx_color_clarity", "fx_color_clarity", 1, false, InputMode::Unset},
  {"Saturation By Tone", "<b>Colors</b>", "fx_saturation_by_tone", "fx_saturation_by_tone", -1, true, InputMode::Unset},
  {"Color Difference (Delta E)", "<b>Colors</b>", "fx_color_difference", "fx_color_difference", 1, false, InputMode::ActiveAndBelow},
  {"Copy Color Grade From Layer Below", "<b>Colors</b>", "fx_copy_grade", "fx_copy_grade", 1, false, InputMode::ActiveAndBelow},
  {"Remove Color Casts By Tone", "<b>Colors</b>", "fx_tonal_cast", "fx_tonal_cast", 1, false, InputMode::Unset},
  {"Levels", "<b>Tone</b>", "fx_levels", "fx_levels", -1, true, InputMode::Unset},
  {"Exposure", "<b>Tone</b>", "fx_exposure", "fx_exposure", -1, true, InputMode::Unset},
  {"Shadows / Highlights", "<b>Tone</b>", "fx_shadows_highlights", "fx_shadows_highlights", 1, false, InputMode::Unset},
  {"Clarity", "<b>Tone</b>", "fx_clarity", "fx_clarity", 1, false, InputMode::Unset},
  {"Vibrance And Saturation", "<b>Tone</b>", "fx_vibrance", "fx_vibrance", -1, true, InputMode::Unset},
  {"Color Temperature And Tint", "<b>Tone</b>", "fx_color_temperature", "fx_color_temperature", -1, true, InputMode::Unset},
  {"Auto White Balance", "<b>Tone</b>", "fx_auto_white_balance", "fx_auto_white_balance", 1, false, InputMode::Unset},
  {"Curves", "<b>Tone</b>", "fx_curves", "fx_curves", -1, true, InputMode::Unset},
  {"Local Contrast (Adaptive Equalization)", "<b>Tone</b>", "fx_local_contrast", "fx_local_contrast", 1, false, InputMode::Unset},
  {"Tone Mapping", "<b>Tone</b>", "fx_tone_mapping", "fx_tone_mapping", 1, false, InputMode::Unset},
  {"Dehaze", "<b>Tone</b>", "fx_dehaze", "fx_dehaze", 1, false, InputMode::Unset},
  {"Match Histogram To Layer Below", "<b>Tone</b>", "fx_match_histogram", "fx_match_histogram", 1, false, InputMode::ActiveAndBelow},
  {"Sigmoidal Contrast", "<b>Tone</b>", "fx_sigmoidal_contrast", "fx_sigmoidal_contrast", -1, true, InputMode::Unset},
  {"Retinex", "<b>Tone</b>", "fx_retinex", "fx_retinex", 1, false, InputMode::Unset},
  {"Even Out Lighting", "<b>Tone</b>", "fx_even_lighting", "fx_even_lighting", 1, false, InputMode::Unset},
  {"Graduated Filter", "<b>Tone</b>", "fx_graduated_filter", "fx_graduated_filter", 1, false, InputMode::Unset},
  {"Exposure Fusion Of Layers", "<b>Tone</b>", "fx_exposure_fusion", "fx_exposure_fusion", 1, false, InputMode::All},
  {"Arcsinh Stretch", "<b>Tone</b>", "fx_arcsinh_stretch", "fx_arcsinh_stretch", -1, true, InputMode::Unset},
  {"Luminosity Mask", "<b>Tone</b>", "fx_luminosity_mask", "fx_luminosity_mask", -1, true, InputMode::Unset},
  {"Tone Equalizer", "<b>Tone</b>", "fx_tone_equalizer", "fx_tone_equalizer", 1, false, InputMode::Unset},
  {"Gamma Encoding Conversion", "<b>Tone</b>", "fx_gamma_encoding", "fx_gamma_encoding", -1, true, InputMode::Unset},
  {"Clipping Warning", "<b>Tone</b>", "fx_clipping_warning", "fx_clipping_warning", -1, true, InputMode::Unset},
  {"Black And White", "<b>Black and White</b>", "fx_black_and_white", "fx_black_and_white", -1, true, InputMode::Unset},
  {"Adaptive Threshold", "<b>Black and White</b>", "fx_adaptive_threshold", "fx_adaptive_threshold", 1, false, InputMode::Unset},
  {"Hysteresis Threshold", "<b>Black and White</b>", "fx_hysteresis_threshold", "fx_hysteresis_threshold", 1, false, InputMode::Unset},
  {"Dither", "<b>Black and White</b>", "fx_dither", "fx_dither", 0, false, InputMode::Unset},
  {"Photographic Toning", "<b>Black and White</b>", "fx_toning", "fx_toning", -1, true, InputMode::Unset},
  {"Contrast-Preserving Gray", "<b>Black and White</b>", "fx_contrast_gray", "fx_contrast_gray", 1, false, InputMode::Unset},
  {"Threshold (Histogram Methods)", "<b>Black and White</b>", "fx_threshold_methods", "fx_threshold_methods", 1, false, InputMode::Unset},
  {"Gray Levels", "<b>Black and White</b>", "fx_gray_levels", "fx_gray_levels", 1, false, InputMode::Unset},
  {"Sabattier Effect", "<b>Black and White</b>", "fx_sabattier", "fx_sabattier", 1, false, InputMode::Unset},
  {"Lith Print", "<b>Black and White</b>", "fx_lith_print", "fx_lith_print", -1, true, InputMode::Unset},
  {"Infrared Look", "<b>Black and White</b>", "fx_infrared", "fx_infrared", 0, false, InputMode::Unset},
  {"Clean Line Art", "<b>Black and White</b>", "fx_clean_line_art", "fx_clean_line_art", 0, false, InputMode::Unset},
  {"Duotone Inks", "<b>Black and White</b>", "fx_duotone_inks", "fx_duotone_inks", -1, true, InputMode::Unset},
  {"Gaussian Blur", "<b>Blur and Sharpen</b>", "fx_gaussian_blur", "fx_gaussian_blur", 0, false, InputMode::Unset},
  {"Box Blur", "<b>Blur and Sharpen</b>", "fx_box_blur", "fx_box_blur", 0, false, InputMode::Unset},
  {"Median", "<b>Blur and Sharpen</b>", "fx_median", "fx_median", 0, false, InputMode::Unset},
  {"Bilateral", "<b>Blur and Sharpen</b>", "fx_bilateral", "fx_bilateral", 0, false, InputMode::Unset},
  {"Unsharp Mask", "<b>Blur and Sharpen</b>", "fx_unsharp_mask", "fx_unsharp_mask", 0, false, InputMode::Unset},
  {"Gradient Magnitude", "<b>Edges</b>", "fx_gradient_magnitude", "fx_gradient_magnitude", 0, false,
   InputMode::Unset},
  {"Laplacian", "<b>Edges</b>", "fx_laplacian", "fx_laplacian", 0, false, InputMode::Unset},
  {"Emboss", "<b>Edges</b>", "fx_emboss", "fx_emboss", 0, false, InputMode::Unset},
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
  {"Label Regions", "<b>Segmentation</b>", "fx_label_regions", "fx_label_regions", 1, false, InputMode::Unset},
  {"Watershed Segmentation", "<b>Segmentation</b>", "fx_watershed", "fx_watershed", 1, false, InputMode::Unset},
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
  {"Add Noise", "<b>Artistic</b>", "fx_add_noise", "fx_add_noise", 0, false, InputMode::Unset},
  {"Vignette", "<b>Artistic</b>", "fx_vignette", "fx_vignette", 1, false, InputMode::Unset},
  {"Text Overlay", "<b>Artistic</b>", "fx_text_overlay", "fx_text_overlay", 1, false, InputMode::Unset},
  {"Blend Layers", "<b>Layers</b>", "fx_blend_layers", "fx_blend_layers", -1, true, InputMode::All},
  {"Difference With Layer Below", "<b>Layers</b>", "fx_difference_below", "fx_difference_below", -1, true,
   InputMode::ActiveAndBelow},
  {"Split Channels", "<b>Layers</b>", "fx_split_channels", "fx_split_channels", -1, true, InputMode::Active},
  {"Side By Side", "<b>Layers</b>", "fx_side_by_side", "fx_side_by_side", 1, false, InputMode::AllVisible},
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
