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

// One expected catalogue entry, in the form the first test compares with a FilterRecord. It is a
// plain aggregate filled by position, so the order of the fields is part of the contract with the
// table below: swapping two of the const char pointers here would still compile and would silently
// exchange what the rows mean.
struct Row {
  // Serves as the lookup key for filterNamed and as the trace label, so it has to be spelled as
  // the filter is named, punctuation included, as in "Hue / Saturation / Lightness". Names should
  // be distinct, since two rows with one name would both be checked against the same record.
  const char *name;
  // Kept with its bold tags because it is compared with the record's path, which carries the
  // markup. The other tests read plainPath, where the same folder appears without tags:
  // "<b>Testing</b>" here, "Testing" there.
  const char *folder;
  // The command expected when the filter is applied is held apart from the preview command,
  // because the two need not agree.
  const char *command;
  // Equal to the command in all rows but two: "Save Copy As" and "Export Layers To Folder" both
  // expect fx_save_copy_preview, so neither previews with the command that does its real work. A
  // new row with its own preview command needs the difference written here.
  const char *preview;
  // The rows use -1, 0 and 1 only. These are exact in a float, which is what lets the test compare
  // with plain equality. A fraction such as 0.1 would need care, as it is rounded differently in
  // float and in double.
  float factor;
  // Goes with the factor in nearly all rows: those with -1 expect true, and those with 0 or 1
  // expect false. "Every Parameter Type" is the exception, with factor 1 and true, so the flag
  // can't be derived from the factor and has to be listed.
  bool accurate;
  // Unset is an expected value like the others, not a mark for "don't check": a filter that
  // declares a mode fails against a row that says Unset. Filters that work with a second layer,
  // such as "Seamless Paste", expect ActiveAndBelow.
  InputMode mode;
};

// The expected catalogue, one row for each filter. The order of rows carries no meaning, because
// records are looked up by name; "Quantize With Dithering" belongs to Colors yet stands among
// Geometry rows. Adding, removing or renaming a filter means changing this table, and the README
// sentence checked by the last test must follow as well. The array has no written length, so the
// count test picks up new rows by itself.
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
  {"Motion Blur", "<b>Blur and Sharpen</b>", "fx_motion_blur", "fx_motion_blur", 0, false, InputMode::Unset},
  {"Radial Blur", "<b>Blur and Sharpen</b>", "fx_radial_blur", "fx_radial_blur", 1, false, InputMode::Unset},
  {"Lens Blur", "<b>Blur and Sharpen</b>", "fx_lens_blur", "fx_lens_blur", 1, false, InputMode::Unset},
  {"Tilt-Shift Blur", "<b>Blur and Sharpen</b>", "fx_tilt_shift", "fx_tilt_shift", 1, false, InputMode::Unset},
  {"Iris Blur", "<b>Blur and Sharpen</b>", "fx_iris_blur", "fx_iris_blur", 1, false, InputMode::Unset},
  {"Field Blur", "<b>Blur and Sharpen</b>", "fx_field_blur", "fx_field_blur", 1, false, InputMode::Unset},
  {"Kuwahara", "<b>Blur and Sharpen</b>", "fx_kuwahara", "fx_kuwahara", 0, false, InputMode::Unset},
  {"Symmetric Nearest Neighbour", "<b>Blur and Sharpen</b>", "fx_snn", "fx_snn", 0, false, InputMode::Unset},
  {"Mean Curvature Blur", "<b>Blur and Sharpen</b>", "fx_curvature_blur", "fx_curvature_blur", 0, false, InputMode::Unset},
  {"Edge-Stopping Diffusion", "<b>Blur and Sharpen</b>", "fx_edge_diffusion", "fx_edge_diffusion", 0, false, InputMode::Unset},
  {"Flatten Into Regions", "<b>Blur and Sharpen</b>", "fx_flatten_regions", "fx_flatten_regions", 0, false, InputMode::Unset},
  {"Sharpen Without Halos", "<b>Blur and Sharpen</b>", "fx_sharpen_halo_free", "fx_sharpen_halo_free", 0, false, InputMode::Unset},
  {"High Pass", "<b>Blur and Sharpen</b>", "fx_high_pass", "fx_high_pass", 0, false, InputMode::Unset},
  {"Deconvolution Sharpen", "<b>Blur and Sharpen</b>", "fx_deconvolve", "fx_deconvolve", 0, false, InputMode::Unset},
  {"Snap Edges", "<b>Blur and Sharpen</b>", "fx_snap_edges", "fx_snap_edges", 0, false, InputMode::Unset},
  {"Warp Sharpen", "<b>Blur and Sharpen</b>", "fx_warp_sharpen", "fx_warp_sharpen", 0, false, InputMode::Unset},
  {"Depth of Field Blur", "<b>Blur and Sharpen</b>", "fx_depth_blur", "fx_depth_blur", 0, false, InputMode::ActiveAndBelow},
  {"Smooth Following Layer Below", "<b>Blur and Sharpen</b>", "fx_smooth_by_below", "fx_smooth_by_below", 0, false, InputMode::ActiveAndBelow},
  {"Blur With Shape From Layer Below", "<b>Blur and Sharpen</b>", "fx_blur_by_shape", "fx_blur_by_shape", 0, false, InputMode::ActiveAndBelow},
  {"Path Blur", "<b>Blur and Sharpen</b>", "fx_path_blur", "fx_path_blur", 1, false, InputMode::Unset},
  {"Blur Except a Colour", "<b>Blur and Sharpen</b>", "fx_color_focus", "fx_color_focus", 0, false, InputMode::Unset},
  {"Enhance Details", "<b>Details</b>", "fx_enhance_details", "fx_enhance_details", 0, false, InputMode::Unset},
  {"Detail Equalizer", "<b>Details</b>", "fx_detail_equalizer", "fx_detail_equalizer", 0, false, InputMode::Unset},
  {"Local Contrast Normalize", "<b>Details</b>", "fx_local_normalize", "fx_local_normalize", 0, false, InputMode::Unset},
  {"Remove Texture", "<b>Details</b>", "fx_remove_texture", "fx_remove_texture", 0, false, InputMode::Unset},
  {"Focus Peaking", "<b>Details</b>", "fx_focus_peaking", "fx_focus_peaking", 0, false, InputMode::Unset},
  {"Frequency Separation", "<b>Details</b>", "fx_frequency_separation", "fx_frequency_separation", 0, false, InputMode::Unset},
  {"Wavelet Decompose", "<b>Details</b>", "fx_wavelet_decompose", "fx_wavelet_decompose", 0, false, InputMode::Unset},
  {"Detail Boost (Gradients)", "<b>Details</b>", "fx_gradient_boost", "fx_gradient_boost", 1, false, InputMode::Unset},
  {"Transfer Details From Layer Below", "<b>Details</b>", "fx_transfer_details", "fx_transfer_details", 0, false, InputMode::ActiveAndBelow},
  {"Focus Stack", "<b>Details</b>", "fx_focus_stack", "fx_focus_stack", 0, false, InputMode::AllVisible},
  {"Depth From Focus", "<b>Details</b>", "fx_depth_from_focus", "fx_depth_from_focus", 0, false, InputMode::AllVisible},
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
  {"Red Eye Removal", "<b>Repair</b>", "fx_red_eye", "fx_red_eye", 1, false, InputMode::Unset},
  {"Vignette Correction", "<b>Repair</b>", "fx_vignette_correction", "fx_vignette_correction", 1, false, InputMode::Unset},
  {"Chromatic Aberration Correction", "<b>Repair</b>", "fx_ca_correction", "fx_ca_correction", 1, false, InputMode::Unset},
  {"Straighten Perspective", "<b>Repair</b>", "fx_straighten_perspective", "fx_straighten_perspective", 1, false, InputMode::Unset},
  {"Heal Spots", "<b>Repair</b>", "fx_heal_spots", "fx_heal_spots", 1, false, InputMode::Unset},
  {"Clone Stamp", "<b>Repair</b>", "fx_clone_stamp", "fx_clone_stamp", 1, false, InputMode::Unset},
  {"Remove Dust and Scratches", "<b>Repair</b>", "fx_dust_scratches", "fx_dust_scratches", 0, false, InputMode::Unset},
  {"Remove Purple Fringing", "<b>Repair</b>", "fx_defringe", "fx_defringe", 0, false, InputMode::Unset},
  {"Fix Clipped Highlights", "<b>Repair</b>", "fx_clipped_highlights", "fx_clipped_highlights", 0, false, InputMode::Unset},
  {"Descreen", "<b>Repair</b>", "fx_descreen", "fx_descreen", 0, false, InputMode::Unset},
  {"Clean Cut-Out Edges", "<b>Repair</b>", "fx_decontaminate", "fx_decontaminate", 0, false, InputMode::Unset},
  {"Refine Cut-Out Edge", "<b>Repair</b>", "fx_refine_edge", "fx_refine_edge", 0, false, InputMode::Unset},
  {"Remove Green Screen Spill", "<b>Repair</b>", "fx_remove_spill", "fx_remove_spill", 0, false, InputMode::Unset},
  {"Align Color Channels", "<b>Repair</b>", "fx_align_channels", "fx_align_channels", 1, false, InputMode::Unset},
  {"Fill Holes From Layer Below", "<b>Repair</b>", "fx_fill_from_below", "fx_fill_from_below", 0, false, InputMode::ActiveAndBelow},
  {"Fill From Mirror Side", "<b>Repair</b>", "fx_mirror_fill", "fx_mirror_fill", 1, false, InputMode::Unset},
  {"Demosaic Raw Pattern", "<b>Repair</b>", "fx_demosaic", "fx_demosaic", 0, false, InputMode::Unset},
  {"Patch Denoise", "<b>Enhance</b>", "fx_patch_denoise", "fx_patch_denoise", 0, false, InputMode::Unset},
  {"Anisotropic Smoothing", "<b>Enhance</b>", "fx_anisotropic_smooth", "fx_anisotropic_smooth", 0, false, InputMode::Unset},
  {"Sharpen (Inverse Diffusion)", "<b>Enhance</b>", "fx_sharpen_diffusion", "fx_sharpen_diffusion", 0, false, InputMode::Unset},
  {"Sharpen (Shock Filter)", "<b>Enhance</b>", "fx_sharpen_shock", "fx_sharpen_shock", 0, false, InputMode::Unset},
  {"Guided Smoothing", "<b>Enhance</b>", "fx_guided_smooth", "fx_guided_smooth", 0, false, InputMode::Unset},
  {"Equalize Histogram", "<b>Enhance</b>", "fx_equalize", "fx_equalize", 1, false, InputMode::Unset},
  {"Reduce Noise", "<b>Enhance</b>", "fx_reduce_noise", "fx_reduce_noise", 0, false, InputMode::Unset},
  {"Wavelet Denoise", "<b>Enhance</b>", "fx_wavelet_denoise", "fx_wavelet_denoise", 0, false, InputMode::Unset},
  {"Total Variation Denoise", "<b>Enhance</b>", "fx_tv_denoise", "fx_tv_denoise", 0, false, InputMode::Unset},
  {"Adaptive Wiener Denoise", "<b>Enhance</b>", "fx_adaptive_wiener", "fx_adaptive_wiener", 0, false, InputMode::Unset},
  {"JPEG Artefact Removal", "<b>Enhance</b>", "fx_jpeg_artefacts", "fx_jpeg_artefacts", 0, false, InputMode::Unset},
  {"Remove Halos", "<b>Enhance</b>", "fx_remove_halos", "fx_remove_halos", 0, false, InputMode::Unset},
  {"Remove Hot Pixels and Specks", "<b>Enhance</b>", "fx_remove_impulses", "fx_remove_impulses", 0, false, InputMode::Unset},
  {"Deinterlace", "<b>Enhance</b>", "fx_deinterlace", "fx_deinterlace", 0, false, InputMode::Unset},
  {"Reduce Banding", "<b>Enhance</b>", "fx_reduce_banding", "fx_reduce_banding", 0, false, InputMode::Unset},
  {"Skin Smoothing", "<b>Enhance</b>", "fx_skin_smoothing", "fx_skin_smoothing", 0, false, InputMode::Unset},
  {"Anti-Alias", "<b>Enhance</b>", "fx_antialias", "fx_antialias", 0, false, InputMode::Unset},
  {"Even Out Lighting", "<b>Enhance</b>", "fx_even_lighting", "fx_even_lighting", 1, false, InputMode::Unset},
  {"Clean Up Scanned Page", "<b>Enhance</b>", "fx_clean_scan", "fx_clean_scan", 1, false, InputMode::Unset},
  {"Remove Stripes", "<b>Enhance</b>", "fx_remove_stripes", "fx_remove_stripes", 1, false, InputMode::Unset},
  {"Align Colors to Edges", "<b>Enhance</b>", "fx_colors_to_edges", "fx_colors_to_edges", 0, false, InputMode::Unset},
  {"Remove Background Gradient", "<b>Enhance</b>", "fx_remove_gradient", "fx_remove_gradient", 1, false, InputMode::Unset},
  {"Trimmed Mean Denoise", "<b>Enhance</b>", "fx_trimmed_mean", "fx_trimmed_mean", 0, false, InputMode::Unset},
  {"Reduce Stars", "<b>Enhance</b>", "fx_reduce_stars", "fx_reduce_stars", 0, false, InputMode::Unset},
  {"Reduce Shine", "<b>Enhance</b>", "fx_reduce_shine", "fx_reduce_shine", 0, false, InputMode::Unset},
  {"Brighten Eyes", "<b>Enhance</b>", "fx_brighten_eyes", "fx_brighten_eyes", 1, false, InputMode::Unset},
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
  {"Gradient", "<b>Rendering</b>", "fx_gradient", "fx_gradient", 1, false, InputMode::Unset},
  {"Four-Corner Gradient", "<b>Rendering</b>", "fx_corner_gradient", "fx_corner_gradient", 1, false, InputMode::Unset},
  {"Color Points Gradient", "<b>Rendering</b>", "fx_point_gradient", "fx_point_gradient", 1, false, InputMode::Unset},
  {"Fractal Noise", "<b>Rendering</b>", "fx_fractal_noise", "fx_fractal_noise", 1, false, InputMode::Unset},
  {"Sky With Clouds", "<b>Rendering</b>", "fx_sky", "fx_sky", 1, false, InputMode::Unset},
  {"Marble", "<b>Rendering</b>", "fx_marble", "fx_marble", 1, false, InputMode::Unset},
  {"Wood", "<b>Rendering</b>", "fx_wood", "fx_wood", 1, false, InputMode::Unset},
  {"Cellular Texture", "<b>Rendering</b>", "fx_cellular", "fx_cellular", 1, false, InputMode::Unset},
  {"Fractal Explorer", "<b>Rendering</b>", "fx_fractal_explorer", "fx_fractal_explorer", 1, false, InputMode::Unset},
  {"IFS Fractal", "<b>Rendering</b>", "fx_ifs", "fx_ifs", 1, false, InputMode::Unset},
  {"Fractal Tree", "<b>Rendering</b>", "fx_fractal_tree", "fx_fractal_tree", 1, false, InputMode::Unset},
  {"Turing Patterns", "<b>Rendering</b>", "fx_turing", "fx_turing", 1, false, InputMode::Unset},
  {"Lens Flare", "<b>Rendering</b>", "fx_lens_flare", "fx_lens_flare", 1, false, InputMode::Unset},
  {"Lightning", "<b>Rendering</b>", "fx_lightning", "fx_lightning", 1, false, InputMode::Unset},
  {"Bokeh Lights", "<b>Rendering</b>", "fx_bokeh", "fx_bokeh", 1, false, InputMode::Unset},
  {"Sun Rays", "<b>Rendering</b>", "fx_sun_rays", "fx_sun_rays", 1, false, InputMode::Unset},
  {"Starry Sky", "<b>Rendering</b>", "fx_starry_sky", "fx_starry_sky", 1, false, InputMode::Unset},
  {"Sparkles", "<b>Rendering</b>", "fx_sparkles", "fx_sparkles", 0, false, InputMode::Unset},
  {"Rain", "<b>Rendering</b>", "fx_rain", "fx_rain", 1, false, InputMode::Unset},
  {"Snow", "<b>Rendering</b>", "fx_snow", "fx_snow", 1, false, InputMode::Unset},
  {"Fog", "<b>Rendering</b>", "fx_fog", "fx_fog", 1, false, InputMode::Unset},
  {"Fire", "<b>Rendering</b>", "fx_fire", "fx_fire", 1, false, InputMode::Unset},
  {"Caustics", "<b>Rendering</b>", "fx_caustics", "fx_caustics", 1, false, InputMode::Unset},
  {"Metaballs", "<b>Rendering</b>", "fx_metaballs", "fx_metaballs", 1, false, InputMode::Unset},
  {"Spotlight", "<b>Rendering</b>", "fx_spotlight", "fx_spotlight", 1, false, InputMode::Unset},
  {"Spirograph", "<b>Rendering</b>", "fx_spirograph", "fx_spirograph", 1, false, InputMode::Unset},
  {"Aurora", "<b>Rendering</b>", "fx_aurora", "fx_aurora", 1, false, InputMode::Unset},
  {"Rainbow", "<b>Rendering</b>", "fx_rainbow", "fx_rainbow", 1, false, InputMode::Unset},
  {"Checkerboard", "<b>Patterns</b>", "fx_checkerboard", "fx_checkerboard", 1, false, InputMode::Unset},
  {"Stripes", "<b>Patterns</b>", "fx_stripes", "fx_stripes", 1, false, InputMode::Unset},
  {"Grid", "<b>Patterns</b>", "fx_grid", "fx_grid", 1, false, InputMode::Unset},
  {"Polka Dots", "<b>Patterns</b>", "fx_polka_dots", "fx_polka_dots", 1, false, InputMode::Unset},
  {"Spiral", "<b>Patterns</b>", "fx_spiral", "fx_spiral", 1, false, InputMode::Unset},
  {"Bricks", "<b>Patterns</b>", "fx_bricks", "fx_bricks", 1, false, InputMode::Unset},
  {"Woven Threads", "<b>Patterns</b>", "fx_woven_threads", "fx_woven_threads", 1, false, InputMode::Unset},
  {"Tartan", "<b>Patterns</b>", "fx_tartan", "fx_tartan", 1, false, InputMode::Unset},
  {"Fish Scales", "<b>Patterns</b>", "fx_fish_scales", "fx_fish_scales", 1, false, InputMode::Unset},
  {"Truchet Tiles", "<b>Patterns</b>", "fx_truchet", "fx_truchet", 1, false, InputMode::Unset},
  {"Camouflage", "<b>Patterns</b>", "fx_camouflage", "fx_camouflage", 1, false, InputMode::Unset},
  {"Confetti", "<b>Patterns</b>", "fx_confetti", "fx_confetti", 1, false, InputMode::Unset},
  {"Interference Rings", "<b>Patterns</b>", "fx_interference", "fx_interference", 1, false, InputMode::Unset},
  {"Maze", "<b>Patterns</b>", "fx_maze", "fx_maze", 1, false, InputMode::Unset},
  {"Argyle", "<b>Patterns</b>", "fx_argyle", "fx_argyle", 1, false, InputMode::Unset},
  {"Herringbone", "<b>Patterns</b>", "fx_herringbone", "fx_herringbone", 1, false, InputMode::Unset},
  {"Tumbling Blocks", "<b>Patterns</b>", "fx_tumbling_blocks", "fx_tumbling_blocks", 1, false, InputMode::Unset},
  {"Image On 3D Shape", "<b>3D</b>", "fx_image_on_shape", "fx_image_on_shape", 0, false, InputMode::Unset},
  {"3D Bars", "<b>3D</b>", "fx_bars_3d", "fx_bars_3d", 0, false, InputMode::Unset},
  {"Extrude In 3D", "<b>3D</b>", "fx_extrude_3d", "fx_extrude_3d", 0, false, InputMode::Unset},
  {"Color Cloud In 3D", "<b>3D</b>", "fx_color_cloud_3d", "fx_color_cloud_3d", 0, false, InputMode::Unset},
  {"Photo Tiles In 3D", "<b>3D</b>", "fx_tiles_3d", "fx_tiles_3d", 0, false, InputMode::Unset},
  {"Fourier Filter", "<b>Frequency</b>", "fx_fourier_filter", "fx_fourier_filter", 1, false, InputMode::Unset},
  {"Fourier Spectrum", "<b>Frequency</b>", "fx_fourier_spectrum", "fx_fourier_spectrum", 1, false, InputMode::Unset},
  {"Remove Periodic Noise", "<b>Frequency</b>", "fx_periodic_noise", "fx_periodic_noise", 1, false, InputMode::Unset},
  {"Homomorphic Filter", "<b>Frequency</b>", "fx_homomorphic", "fx_homomorphic", 1, false, InputMode::Unset},
  {"Swap Phase And Magnitude", "<b>Frequency</b>", "fx_phase_magnitude", "fx_phase_magnitude", 1, false,
   InputMode::ActiveAndBelow},
  {"Add Noise", "<b>Artistic</b>", "fx_add_noise", "fx_add_noise", 0, false, InputMode::Unset},
  {"Vignette", "<b>Artistic</b>", "fx_vignette", "fx_vignette", 1, false, InputMode::Unset},
  {"Text Overlay", "<b>Artistic</b>", "fx_text_overlay", "fx_text_overlay", 1, false, InputMode::Unset},
  {"Pencil Sketch", "<b>Artistic</b>", "fx_pencil_sketch", "fx_pencil_sketch", 0, false, InputMode::Unset},
  {"Charcoal Drawing", "<b>Artistic</b>", "fx_charcoal", "fx_charcoal", 0, false, InputMode::Unset},
  {"Ink Drawing", "<b>Artistic</b>", "fx_ink_drawing", "fx_ink_drawing", 0, false, InputMode::Unset},
  {"Cartoon", "<b>Artistic</b>", "fx_cartoon", "fx_cartoon", 0, false, InputMode::Unset},
  {"Poster Edges", "<b>Artistic</b>", "fx_poster_edges", "fx_poster_edges", 0, false, InputMode::Unset},
  {"Glow", "<b>Artistic</b>", "fx_glow", "fx_glow", 0, false, InputMode::Unset},
  {"Neon Edges", "<b>Artistic</b>", "fx_neon_edges", "fx_neon_edges", 0, false, InputMode::Unset},
  {"Orton Effect", "<b>Artistic</b>", "fx_orton", "fx_orton", 0, false, InputMode::Unset},
  {"Soft Focus", "<b>Artistic</b>", "fx_soft_focus", "fx_soft_focus", 0, false, InputMode::Unset},
  {"Film Grain", "<b>Artistic</b>", "fx_film_grain", "fx_film_grain", 0, false, InputMode::Unset},
  {"Old Photo", "<b>Artistic</b>", "fx_old_photo", "fx_old_photo", 1, false, InputMode::Unset},
  {"Halftone", "<b>Artistic</b>", "fx_halftone", "fx_halftone", 0, false, InputMode::Unset},
  {"Oil Painting", "<b>Artistic</b>", "fx_oil_painting", "fx_oil_painting", 0, false, InputMode::Unset},
  {"Watercolor", "<b>Artistic</b>", "fx_watercolor", "fx_watercolor", 0, false, InputMode::Unset},
  {"Brush Strokes", "<b>Artistic</b>", "fx_brush_strokes", "fx_brush_strokes", 0, false, InputMode::Unset},
  {"Pointillism", "<b>Artistic</b>", "fx_pointillism", "fx_pointillism", 0, false, InputMode::Unset},
  {"Crosshatch", "<b>Artistic</b>", "fx_crosshatch", "fx_crosshatch", 0, false, InputMode::Unset},
  {"Engraving", "<b>Artistic</b>", "fx_engraving", "fx_engraving", 0, false, InputMode::Unset},
  {"Stained Glass", "<b>Artistic</b>", "fx_stained_glass", "fx_stained_glass", 0, false, InputMode::Unset},
  {"Mosaic Tiles", "<b>Artistic</b>", "fx_mosaic_tiles", "fx_mosaic_tiles", 0, false, InputMode::Unset},
  {"Relief Lighting", "<b>Artistic</b>", "fx_relief_lighting", "fx_relief_lighting", 0, false, InputMode::Unset},
  {"Anaglyph 3D", "<b>Artistic</b>", "fx_anaglyph", "fx_anaglyph", 0, false, InputMode::Unset},
  {"Glyph Mosaic", "<b>Artistic</b>", "fx_glyph_mosaic", "fx_glyph_mosaic", 0, false, InputMode::Unset},
  {"Pastel Drawing", "<b>Artistic</b>", "fx_pastel", "fx_pastel", 0, false, InputMode::Unset},
  {"Cubism", "<b>Artistic</b>", "fx_cubism", "fx_cubism", 0, false, InputMode::Unset},
  {"Stippling", "<b>Artistic</b>", "fx_stippling", "fx_stippling", 0, false, InputMode::Unset},
  {"Woodcut", "<b>Artistic</b>", "fx_woodcut", "fx_woodcut", 0, false, InputMode::Unset},
  {"Chalkboard Drawing", "<b>Artistic</b>", "fx_chalkboard", "fx_chalkboard", 0, false, InputMode::Unset},
  {"Comic Book", "<b>Artistic</b>", "fx_comic_book", "fx_comic_book", 0, false, InputMode::Unset},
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
  {"Transition Frames", "<b>Sequences</b>", "fx_transition", "fx_transition", 1, false, InputMode::ActiveAndBelow},
  {"Spin And Zoom Frames", "<b>Sequences</b>", "fx_spin_zoom", "fx_spin_zoom", 1, false, InputMode::Unset},
  {"Time Filter Over Frames", "<b>Sequences</b>", "fx_time_filter", "fx_time_filter", 1, false, InputMode::All},
  {"Histogram", "<b>Analysis</b>", "fx_histogram", "fx_histogram", 1, false, InputMode::Unset},
  {"Image Statistics", "<b>Analysis</b>", "fx_statistics", "fx_statistics", 1, false, InputMode::Unset},
  {"Intensity Profile", "<b>Analysis</b>", "fx_profile", "fx_profile", 1, false, InputMode::Unset},
  {"Waveform Monitor", "<b>Analysis</b>", "fx_waveform", "fx_waveform", 0, false, InputMode::Unset},
  {"Vectorscope", "<b>Analysis</b>", "fx_vectorscope", "fx_vectorscope", 1, false, InputMode::Unset},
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
  // Geometry, Tiles, Frames and Distort: previews of the whole layer.
  {"Quarter Turn / Transpose", "<b>Geometry</b>", "fx_quarter_turn", "fx_quarter_turn", 1, false, InputMode::Unset},
  {"Scale", "<b>Geometry</b>", "fx_scale", "fx_scale", 1, false, InputMode::Unset},
  {"Shear", "<b>Geometry</b>", "fx_shear", "fx_shear", 1, false, InputMode::Unset},
  {"Canvas Size", "<b>Geometry</b>", "fx_canvas_size", "fx_canvas_size", 1, false, InputMode::Unset},
  {"Auto-Crop", "<b>Geometry</b>", "fx_autocrop", "fx_autocrop", 1, false, InputMode::Unset},
  {"Crop", "<b>Geometry</b>", "fx_crop", "fx_crop", 1, false, InputMode::Unset},
  {"Straighten", "<b>Geometry</b>", "fx_straighten", "fx_straighten", 1, false, InputMode::Unset},
  {"Perspective (Four Corners)", "<b>Geometry</b>", "fx_perspective", "fx_perspective", 1, false, InputMode::Unset},
  {"Make Seamless", "<b>Geometry</b>", "fx_make_seamless", "fx_make_seamless", 1, false, InputMode::Unset},
  {"Align To Layer Below", "<b>Geometry</b>", "fx_align_below", "fx_align_below", 1, false, InputMode::ActiveAndBelow},
  {"Tilt In 3D", "<b>Geometry</b>", "fx_tilt_3d", "fx_tilt_3d", 1, false, InputMode::Unset},
  {"Fit To Size", "<b>Geometry</b>", "fx_fit_size", "fx_fit_size", 1, false, InputMode::Unset},
  {"Smart Crop", "<b>Geometry</b>", "fx_smart_crop", "fx_smart_crop", 1, false, InputMode::Unset},
  {"Tile Grid", "<b>Tiles</b>", "fx_tile_grid", "fx_tile_grid", 1, false, InputMode::Unset},
  {"Shuffled Tiles", "<b>Tiles</b>", "fx_shuffled_tiles", "fx_shuffled_tiles", 1, false, InputMode::Unset},
  {"Scattered Tiles", "<b>Tiles</b>", "fx_scattered_tiles", "fx_scattered_tiles", 1, false, InputMode::Unset},
  {"Mirror Tiles", "<b>Tiles</b>", "fx_mirror_tiles", "fx_mirror_tiles", 1, false, InputMode::Unset},
  {"Repeat", "<b>Tiles</b>", "fx_repeat", "fx_repeat", 1, false, InputMode::Unset},
  {"Recursive Grid Of Copies", "<b>Tiles</b>", "fx_recursive_grid", "fx_recursive_grid", 1, false, InputMode::Unset},
  {"Glass Blocks", "<b>Tiles</b>", "fx_glass_blocks", "fx_glass_blocks", 1, false, InputMode::Unset},
  {"Geometric Pixelize", "<b>Tiles</b>", "fx_geometric_pixelize", "fx_geometric_pixelize", 1, false, InputMode::Unset},
  {"Circular Array", "<b>Tiles</b>", "fx_circular_array", "fx_circular_array", 1, false, InputMode::Unset},
  {"Wallpaper Symmetry", "<b>Tiles</b>", "fx_wallpaper", "fx_wallpaper", 1, false, InputMode::Unset},
  {"Jigsaw Puzzle", "<b>Tiles</b>", "fx_puzzle", "fx_puzzle", 1, false, InputMode::Unset},
  {"Weave", "<b>Tiles</b>", "fx_weave", "fx_weave", 1, false, InputMode::Unset},
  {"Texture From Patch", "<b>Tiles</b>", "fx_texture_from_patch", "fx_texture_from_patch", 1, false, InputMode::Unset},
  {"Split Into Tiles", "<b>Tiles</b>", "fx_split_tiles", "fx_split_tiles", 1, false, InputMode::Active},
  {"Shredded Strips", "<b>Tiles</b>", "fx_shredded", "fx_shredded", 1, false, InputMode::Unset},
  {"Contact Sheet", "<b>Tiles</b>", "fx_contact_sheet", "fx_contact_sheet", 1, false, InputMode::All},
  {"Snapshot Collage", "<b>Tiles</b>", "fx_snapshot_collage", "fx_snapshot_collage", 1, false, InputMode::Unset},
  {"Tile Mix With Layer Below", "<b>Tiles</b>", "fx_tile_mix", "fx_tile_mix", 1, false, InputMode::ActiveAndBelow},
  {"Border", "<b>Frames</b>", "fx_border", "fx_border", 1, false, InputMode::Unset},
  {"Rounded Corners", "<b>Frames</b>", "fx_rounded_corners", "fx_rounded_corners", 1, false, InputMode::Unset},
  {"Torn Edges", "<b>Frames</b>", "fx_torn_edges", "fx_torn_edges", 1, false, InputMode::Unset},
  {"Frame From The Image", "<b>Frames</b>", "fx_image_frame", "fx_image_frame", 1, false, InputMode::Unset},
  {"Drop Shadow", "<b>Frames</b>", "fx_drop_shadow", "fx_drop_shadow", 1, false, InputMode::Unset},
  {"Instant Photo", "<b>Frames</b>", "fx_instant_photo", "fx_instant_photo", 1, false, InputMode::Unset},
  {"Fade-Out Edges", "<b>Frames</b>", "fx_fade_edges", "fx_fade_edges", 1, false, InputMode::Unset},
  {"Film Strip", "<b>Frames</b>", "fx_film_strip", "fx_film_strip", 1, false, InputMode::Unset},
  {"Slide Mount", "<b>Frames</b>", "fx_slide_mount", "fx_slide_mount", 1, false, InputMode::Unset},
  {"Pattern Frame", "<b>Frames</b>", "fx_pattern_frame", "fx_pattern_frame", 1, false, InputMode::ActiveAndBelow},
  {"Bevel Frame", "<b>Frames</b>", "fx_bevel_frame", "fx_bevel_frame", 1, false, InputMode::Unset},
  {"Picture Frame", "<b>Frames</b>", "fx_picture_frame", "fx_picture_frame", 1, false, InputMode::Unset},
  {"Postage Stamp", "<b>Frames</b>", "fx_postage_stamp", "fx_postage_stamp", 1, false, InputMode::Unset},
  {"Shape Cutout", "<b>Frames</b>", "fx_shape_cutout", "fx_shape_cutout", 1, false, InputMode::Unset},
  {"Letterbox", "<b>Frames</b>", "fx_letterbox", "fx_letterbox", 1, false, InputMode::Unset},
  {"Album Page", "<b>Frames</b>", "fx_album_page", "fx_album_page", 1, false, InputMode::Unset},
  {"Neon Frame", "<b>Frames</b>", "fx_neon_frame", "fx_neon_frame", 1, false, InputMode::Unset},
  {"Polar Coordinates", "<b>Distort</b>", "fx_polar", "fx_polar", 1, false, InputMode::Unset},
  {"Spherize", "<b>Distort</b>", "fx_spherize", "fx_spherize", 1, false, InputMode::Unset},
  {"Ripple", "<b>Distort</b>", "fx_ripple", "fx_ripple", 1, false, InputMode::Unset},
  {"Lens Distortion", "<b>Distort</b>", "fx_lens_distortion", "fx_lens_distortion", 1, false, InputMode::Unset},
  {"Cylinder", "<b>Distort</b>", "fx_cylinder", "fx_cylinder", 1, false, InputMode::Unset},
  {"Kaleidoscope", "<b>Distort</b>", "fx_kaleidoscope", "fx_kaleidoscope", 1, false, InputMode::Unset},
  {"Magnifying Glass", "<b>Distort</b>", "fx_magnifier", "fx_magnifier", 1, false, InputMode::Unset},
  {"Mirror Along A Line", "<b>Distort</b>", "fx_mirror_line", "fx_mirror_line", 1, false, InputMode::Unset},
  {"Pixel Stretch", "<b>Distort</b>", "fx_pixel_stretch", "fx_pixel_stretch", 1, false, InputMode::Unset},
  {"Complex Function Warp", "<b>Distort</b>", "fx_conformal", "fx_conformal", 1, false, InputMode::Unset},
  {"Random Displacement", "<b>Distort</b>", "fx_random_displacement", "fx_random_displacement", 1, false, InputMode::Unset},
  {"Frosted Glass", "<b>Distort</b>", "fx_frosted_glass", "fx_frosted_glass", 1, false, InputMode::Unset},
  {"Displace By Layer Below", "<b>Distort</b>", "fx_displace_below", "fx_displace_below", 1, false, InputMode::ActiveAndBelow},
  {"Water Reflection", "<b>Distort</b>", "fx_water_reflection", "fx_water_reflection", 1, false, InputMode::Unset},
  {"Flag Wave", "<b>Distort</b>", "fx_flag_wave", "fx_flag_wave", 1, false, InputMode::Unset},
  {"Push", "<b>Distort</b>", "fx_push", "fx_push", 1, false, InputMode::Unset},
  {"Droste Spiral", "<b>Distort</b>", "fx_droste", "fx_droste", 1, false, InputMode::Unset},
  {"Bend", "<b>Distort</b>", "fx_bend", "fx_bend", 1, false, InputMode::Unset},
  {"Slice Glitch", "<b>Distort</b>", "fx_slice_glitch", "fx_slice_glitch", 1, false, InputMode::Unset},
  {"Rotated Rings", "<b>Distort</b>", "fx_rotated_rings", "fx_rotated_rings", 1, false, InputMode::Unset},
  {"Map To Sphere", "<b>Distort</b>", "fx_sphere_map", "fx_sphere_map", 1, false, InputMode::Unset},
  {"Panorama View", "<b>Distort</b>", "fx_panorama_view", "fx_panorama_view", 1, false, InputMode::Unset},
  {"Page Curl", "<b>Distort</b>", "fx_page_curl", "fx_page_curl", 1, false, InputMode::Unset},
  {"Mirror Ball", "<b>Distort</b>", "fx_mirror_ball", "fx_mirror_ball", 1, false, InputMode::Unset},
  {"Infinite Floor", "<b>Distort</b>", "fx_infinite_floor", "fx_infinite_floor", 1, false, InputMode::Unset},
};

// Checks in two directions. The loop proves that each listed row has a matching record, while the
// size comparison catches the opposite case, a filter in the catalogue that no row describes. With
// distinct names in the table, the two together tie rows and filters one to one.
TEST(LibraryCatalog, HoldsTheFoldersAndFiltersAsListed) {
  // Dividing the bytes of the array by the bytes of one row gives the number of rows, and the cast
  // turns that unsigned size_t into an int for the comparison. The check is non-fatal on purpose
  // of use: after a wrong count the loop still runs and can name the row that has no filter. One
  // extra filter shows up here alone, as no row asks for it.
  EXPECT_EQ(catalog().size(), int(sizeof rows / sizeof rows[0]));
  // Walks the table and not the catalogue, so that a filter which has vanished is noticed.
  // Iterating over the records would simply never visit it.
  for (const Row &row : rows) {
    // The same few expectations run for hundreds of rows, so a failure's source position alone
    // would not tell which filter is meant. The trace adds the row's name to each failure and ends
    // with the iteration, so names don't pile up.
    SCOPED_TRACE(row.name);
    // The result is a pointer because the name may have no match; it must be tested before the
    // comparisons below read through it.
    const FilterRecord *record = filterNamed(row.name);
    // Fatal, unlike the comparisons after it, since they dereference the pointer. ASSERT returns
    // from the whole test and not just from this iteration, so the first missing name also leaves
    // the later rows and the final warning check unrun. After a rename, expect missing names to be
    // reported one per run.
    ASSERT_NE(record, nullptr);
    // Wrapping the folder in a one-element list demands a path exactly one level deep. A filter
    // moved to a subfolder would have two elements and fail, even if its first element still
    // matched.
    EXPECT_EQ(record->path, QStringList({row.folder}));
    // From here to the end of the loop body the checks are non-fatal, so one run reports each
    // field of a record that differs, and then goes on to the next row.
    EXPECT_EQ(record->command, row.command);
    // Checked on its own because a right command says nothing about the preview. For "Export
    // Layers To Folder" the command is fx_export_layers while fx_save_copy_preview is expected
    // here.
    EXPECT_EQ(record->previewCommand, row.preview);
    // Exact comparison is enough as the expected factors are small whole numbers. EXPECT_FLOAT_EQ
    // would be the choice only if rows began to hold fractions that are computed or rounded on the
    // way.
    EXPECT_EQ(record->previewFactor, row.factor);
    // A row with true fails if the definition loses the flag, and a row with false fails if the
    // flag is gained, so a change in either direction has to be entered in the table.
    EXPECT_EQ(record->accurateIfZoomed, row.accurate);
    // Compares the mode the filter's definition asks for, including the case where it asks for
    // none and the row says Unset.
    EXPECT_EQ(record->defaultInputMode, row.mode);
  }
  // Stands after the loop because the lookup is dereferenced without a test of its own. "Custom
  // Expression" is one of the rows, so had it been missing, the fatal check in the loop would
  // already have left the test. Taking that row out of the table would remove this protection. The
  // flag is checked for this one filter; nothing is said here about the others.
  EXPECT_TRUE(filterNamed("Custom Expression")->warningFlag);
}

// Uses the catalogue itself as the list of cases and doesn't touch the table, so a newly added
// filter is tried here even before it has a row.
TEST(LibraryCatalog, EveryPanelBuildsWithoutAnError) {
  // An empty catalogue would run no iteration and pass. That case is caught by the count in the
  // first test and by the README test, not here.
  for (const FilterRecord &record : catalog()) {
    // SCOPED_TRACE takes something that can be written to a standard stream, which a QString is
    // not by itself, hence the conversion. The plain name is used so that failure messages don't
    // carry markup.
    SCOPED_TRACE(record.plainName.toStdString());
    // Declared inside the loop and set to false each time, so that one filter's success can't be
    // carried over to the next, and a call that returns without setting the flag counts as a
    // failure.
    bool ok = false;
    // Called for its success flag alone; the argument text it works out is of no interest here.
    // The flag is passed by address, so it has to be read after the call.
    LibraryTest::defaultArguments(record, &ok);
    // Non-fatal, so a single run lists all the filters whose panels fail instead of stopping at
    // the first one. The trace above tells them apart.
    EXPECT_TRUE(ok);
  }
}

// Works in two phases. First the parameter text of each filter outside the testing folder is
// scanned, and the filter's name is filed under each type keyword found. Then a fixed list of
// keywords is checked against that map. At the end the testing filter, left out of the first
// phase, is examined by itself. A new parameter type has to be added to both keyword lists, or
// neither check will know of it.
TEST(LibraryCatalog, RealFiltersUseEveryParameterType) {
  // type keyword (with the multi-line flag of texts, the burst and removable
  // flags of points) -> filters outside the testing folder that use it
  std::map<QString, std::set<QString>> uses;
  // Finds one parameter definition. For "Radius = _float(3,0,10)" the first capture is "float" and
  // the second "3,0,10"; the optional underscore is matched but left out of the keyword, so both
  // spellings count as one type. The keyword must be lowercase letters directly followed by a
  // round bracket, apart from spaces. Arguments run to the first closing bracket and may span
  // lines. The object stays non-const and is reused, because it remembers the latest match for cap
  // and matchedLength.
  QRegExp definition(QStringLiteral("=\\s*_?([a-z]+)\\s*\\(([^)]*)\\)"));
  // One map is filled across all filters, so a type counts as used when any single filter has it.
  // No filter is required to use a particular one.
  for (const FilterRecord &record : catalog()) {
    // The testing filter uses the types for their own sake, so counting it would satisfy the
    // checks below even if no real filter did. The whole path is compared, without tags: only
    // filters directly in "Testing" are left out, and one in a folder beneath it would still be
    // counted.
    if (record.plainPath == QStringList({"Testing"})) continue;
    // Visits the definitions from left to right. indexIn gives -1 when nothing more matches, so a
    // filter without parameters never enters the body. The next search begins right after the
    // current match: one found at 10 with length 20 continues from 30. matchedLength is evaluated
    // before the new search replaces the state it reads. A match has at least four characters,
    // "=", a letter and two brackets, so the position always moves forward and the loop ends.
    for (int at = definition.indexIn(record.parameterText); at >= 0;
         at = definition.indexIn(record.parameterText, at + definition.matchedLength())) {
      // A modifiable copy, because texts get a suffix below. The captures belong to the latest
      // search, so they have to be read before the loop header searches again.
      QString type = definition.cap(1);
      // A plain split at each comma, with no regard for quotes: 1,"a, b" gives three pieces. That
      // does no harm to the leading positions, and only the first piece of a text and the third
      // and fourth of a point are read. Empty brackets give a list holding one empty string, not
      // an empty list.
      const QStringList arguments = definition.cap(2).split(',');
      // The conditional is evaluated first and its result appended, so text(1,"a") becomes
      // "text:multi", while text(0,"a") and a text with no flag at all become "text:one". The bare
      // key "text" is therefore never filed. value(0) yields an empty string when there is no such
      // piece, and trimming lets "text( 1, ..." count too.
      if (type == "text") type += arguments.value(0).trimmed() == "1" ? ":multi" : ":one";
      // The fourth argument decides. point(50,50,0,1) splits into four pieces and the last is "1",
      // so it is filed as a burst point. A shorter list needs no size check here, because value(3)
      // then gives an empty string, which is not "1".
      if (type == "point" && arguments.value(3).trimmed() == "1") uses["point:burst"].insert(record.plainName);
      // Here the size check matters. The test is for anything other than "0", and a missing third
      // argument reads as an empty string, so without it point(50,50) would be filed as removable.
      // With it, point(50,50,1) and point(50,50,-1) count, while point(50,50,0,1) does not. The
      // comparison is made on the text and not on a number.
      if (type == "point" && arguments.size() > 2 && arguments.value(2).trimmed() != "0")
        uses["point:removable"].insert(record.plainName);
      // Reached by each match, so a point with both flags is filed under three keys: "point",
      // "point:burst" and "point:removable". The set keeps a filter's name once, however many
      // parameters of the type it has. Keywords are not validated at this stage: a phrase such as
      // "y = sin(x)" inside a description would add a "sin" entry, which is harmless because only
      // the keys listed below are looked at.
      uses[type].insert(record.plainName);
    }
  }
  // Eighteen keys, using the suffixed forms built above, so plain "text" must not be listed: it
  // would always be empty. Indexing the map with a key that was never filed creates an empty set,
  // which turns an unused type into an ordinary failed expectation and not an error. The streamed
  // keyword tells which one failed, and the loop goes on to report the rest.
  for (const char *type : {"int", "float", "bool", "choice", "color", "separator", "note", "filein", "fileout",
                           "folder", "text:one", "text:multi", "link", "value", "button", "point",
                           "point:burst", "point:removable"})
    EXPECT_FALSE(uses[type].empty()) << type;
  // The testing filter holds every type at once.
  const FilterRecord *testing = filterNamed("Every Parameter Type");
  // Fatal because the loop below reads through the pointer. Failures in the list above don't
  // prevent this part from running, so both halves of the test give their result in one run.
  ASSERT_NE(testing, nullptr);
  // Sixteen literal beginnings, looked for as substrings of the definition text and not through
  // the expression above. Spacing therefore matters: "text(0," is found, while "text( 0," would
  // not be, although the scan above accepts it. Both kinds of text are asked for by their first
  // argument; the burst and removable forms of points are not part of this list.
  for (const char *type : {"int(", "float(", "bool(", "choice(", "color(", "separator(", "note(", "filein(",
                           "fileout(", "folder(", "text(0,", "text(1,", "link(", "value(", "button(", "point("})
    EXPECT_TRUE(testing->parameterText.contains(type)) << type;
}

// Keeps one sentence of the README in step with the catalogue: the number of filters, the number
// of categories and the category names. The expected values are taken from the catalogue as
// loaded, not from the table, so this test holds or fails independently of the rows.
TEST(LibraryCatalog, ReadmeStatesTheCountAndTheCategories) {
  // The macro has to expand to a string literal, since QStringLiteral builds its data at compile
  // time and can't take a variable. An absolute path makes the test independent of the directory
  // it is started from; a relative one would be resolved against the working directory.
  QFile readme(QStringLiteral(VAMO_README_FILE));
  // Fatal, because reading from a file that did not open gives no text, and the test would then
  // fail further down as if the sentence were absent. The file is opened without text translation,
  // so line ends reach the expressions below as they are stored.
  ASSERT_TRUE(readme.open(QIODevice::ReadOnly));
  // Reads the whole file at once, so the sentence may stand anywhere in it, and decodes it
  // explicitly as UTF-8 so that the result does not depend on the locale.
  const QString text = QString::fromUtf8(readme.readAll());
  // From "3 filters in 2 categories: Colors, Tone." the captures are "3", "2" and "Colors, Tone".
  // The list ends at the first full stop, so no category name may contain one. It may run over
  // several lines, but the words before the colon need single spaces between them, so a line break
  // inside "filters in" would keep the sentence from being found.
  QRegExp statement(QStringLiteral("(\\d+) filters in (\\d+) categories: ([^.]+)\\."));
  // The search also fills the captures used below, so it has to come before them, and it is fatal
  // because without a match they would all be empty and the numbers would read as 0. If the README
  // held several such sentences, the first would be the one compared.
  ASSERT_GE(statement.indexIn(text), 0);
  // A set, since many filters share a folder and each folder should count once.
  std::set<QString> folders;
  // Joining turns a path into one comparable string: ("Colors") stays "Colors", and a nested path
  // would become "A/B", a category of its own. The testing folder is not left out here, unlike in
  // the scan of parameter types, so the README has to count and name "Testing" too. With the
  // folders that appear in the table this makes 25 categories.
  for (const FilterRecord &record : catalog()) folders.insert(record.plainPath.join('/'));
  // Splits only at commas and drops the white space after them, including a line break. "and" is
  // not a separator, which "Black and White" depends on; a list ending in "Tiles and Frames" would
  // yield that phrase as one name. A line break inside a name is kept, so the name would no longer
  // match.
  QStringList named = statement.cap(3).split(QRegExp(QStringLiteral(",\\s*")));
  // The number must be written without a thousands separator: in "1,200 filters" the digits
  // directly before the word are "200", and 200 is what would be compared. The count covers the
  // whole catalogue, the testing filter included.
  EXPECT_EQ(statement.cap(1).toInt(), catalog().size());
  // Checked apart from the names because the figure is typed by hand and can be out of date while
  // the list is right. The cast matches the set's unsigned size to the int read from the text.
  EXPECT_EQ(statement.cap(2).toInt(), int(folders.size()));
  // Comparing sets catches both a folder the README leaves out and a name it lists that has no
  // folder. The order in the README is free and a repeated name is not noticed, as "Colors, Tone,
  // Colors" gives the same two elements as "Colors, Tone". Spelling and letter case must agree
  // exactly.
  EXPECT_EQ(std::set<QString>(named.begin(), named.end()), folders);
}

} // namespace

} // namespace catalog_test
