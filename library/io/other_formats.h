// Readers and writers that the dispatchers of this family call for formats
// handled by other members of the family: native readers (BMP, INR,
// Analyze/NIfTI, MORVENT, PAR/REC, raw, YUV), the converters through
// external programs (GIF frames, PDF, camera raw, DICOM, gzip, video) and
// downloads of web addresses. Free functions taking the image or list by
// reference, as in library/io/io.h.
#ifndef KOVO_IO_OTHER_FORMATS_H
#define KOVO_IO_OTHER_FORMATS_H

#include <cstdint>

#include "library/io/io.h"

namespace kovo_library {
namespace kovo {

  // ---- Readers -------------------------------------------------------------
  template<typename T> Kovo<T> &load_bmp(Kovo<T> &img, const char *filename);
  template<typename T> Kovo<T> &load_exr(Kovo<T> &img, const char *filename);
  template<typename T> Kovo<T> &load_inr(Kovo<T> &img, const char *filename);
  template<typename T> Kovo<T> &load_analyze(Kovo<T> &img, const char *filename);
  template<typename T> Kovo<T> &load_morvent(Kovo<T> &img, const char *filename);
  template<typename T> Kovo<T> &load_pdf_external(Kovo<T> &img, const char *filename, unsigned int resolution);
  template<typename T> Kovo<T> &load_dcraw_external(Kovo<T> &img, const char *filename);
  template<typename T> Kovo<T> &load_medcon_external(Kovo<T> &img, const char *filename);
  template<typename T> Kovo<T> &load_gif_external(Kovo<T> &img, const char *filename);
  template<typename T> Kovo<T> &load_gzip_external(Kovo<T> &img, const char *filename);
  template<typename T> KovoList<T> &load_parrec(KovoList<T> &list, const char *filename);
  // The generic reader asking the converters for 16-bit samples, so that a
  // file of more than 8 bits per sample reads on the 0..65535 scale whatever
  // its values.
  template<typename T> Kovo<T> &load_other_wide(Kovo<T> &img, const char *filename);
  // Raw values in memory order with the sizes given; any size 0 reads the
  // whole file as one column. The stream form reads from 'file' when given
  // (the name then serves the directory check and messages) and leaves it open.
  template<typename T> Kovo<T> &load_raw(Kovo<T> &img, const char *filename, unsigned int size_x,
                                         unsigned int size_y, unsigned int size_z, unsigned int size_c,
                                         std::uint64_t offset = 0);
  template<typename T> Kovo<T> &load_raw(Kovo<T> &img, std::FILE *file, const char *filename, unsigned int size_x,
                                         unsigned int size_y, unsigned int size_z, unsigned int size_c,
                                         std::uint64_t offset = 0);
  // Frames first..last (4294967295: to the end), every step-th, of a planar
  // 8-bit YUV file of the given frame size, appended as RGB images.
  template<typename T> KovoList<T> &load_yuv(KovoList<T> &list, const char *filename, unsigned int size_x,
                                             unsigned int size_y, unsigned int chroma_subsampling = 444,
                                             unsigned int first_frame = 0, unsigned int last_frame = ~0U,
                                             unsigned int step_frame = 1);
  template<typename T> KovoList<T> &load_ffmpeg_external(KovoList<T> &list, const char *filename);
  template<typename T> KovoList<T> &load_gif_external(KovoList<T> &list, const char *filename);
  // The frames of a GIF file written as PNG files by ImageMagick (with
  // -coalesce) or GraphicsMagick, read back; an empty list when the tool
  // is missing or wrote nothing readable.
  template<typename T> KovoList<T> &load_gif_frames(KovoList<T> &list, const char *filename, bool use_graphicsmagick);
  template<typename T> KovoList<T> &load_gzip_external(KovoList<T> &list, const char *filename);

  // ---- Writers -------------------------------------------------------------
  template<typename T> const Kovo<T> &save_bmp(const Kovo<T> &img, const char *filename);
  template<typename T> const Kovo<T> &save_rgb(const Kovo<T> &img, const char *filename);
  template<typename T> const Kovo<T> &save_rgba(const Kovo<T> &img, const char *filename);
  template<typename T> const Kovo<T> &save_raw(const Kovo<T> &img, const char *filename);
  template<typename T> const Kovo<T> &save_analyze(const Kovo<T> &img, const char *filename);
  template<typename T> const Kovo<T> &save_inr(const Kovo<T> &img, const char *filename);
  template<typename T> const Kovo<T> &save_morvent(const Kovo<T> &img, const char *filename);
  template<typename T> const Kovo<T> &save_medcon_external(const Kovo<T> &img, const char *filename);
  template<typename T> const Kovo<T> &save_gzip_external(const Kovo<T> &img, const char *filename);
  template<typename T> const KovoList<T> &save_yuv(const KovoList<T> &list, const char *filename,
                                                   unsigned int chroma_subsampling = 444);
  template<typename T> const KovoList<T> &save_ffmpeg_external(const KovoList<T> &list, const char *filename,
                                                               unsigned int fps = 25);
  template<typename T> const KovoList<T> &save_gzip_external(const KovoList<T> &list, const char *filename);

  // ---- Colour conversions of the YUV formats (8-bit images of 3 channels) --
  // BT.601 in integer form: Y from 16 to 235, chroma centred on 128.
  Kovo<unsigned char> &RGBtoYCbCr(Kovo<unsigned char> &img);
  Kovo<unsigned char> &YCbCrtoRGB(Kovo<unsigned char> &img);

  // ---- Network -------------------------------------------------------------
  // Downloads 'url' into a new temporary file whose name goes into
  // 'filename_local' (256 characters); timeout in seconds, 0 for none.
  const char *load_network(const char *url, char *filename_local, unsigned int timeout = 0);

} // namespace kovo
} // namespace kovo_library

#endif
