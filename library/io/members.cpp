// Definitions of the Kovo<T> and KovoList<T> members of image file input
// and output (declared in image_io.inc and list_io.inc): each forwards to
// the free function of library/io/io.h that holds the code.
#include "library/io/io_internal.h"

namespace kovo_library {

#ifdef KOVO_IMAGE_IO_MEMBERS
// The kovo:: in front of each call is needed: inside a member, an unqualified name is looked up in
// the class first, so load_ascii(*this, filename) would find the one-argument member of that name,
// hide the free function and fail to compile. The reference that the free function returns is
// handed on as it is, so no pixels are copied at this level.
template<typename T> Kovo<T> &Kovo<T>::load(const char *filename) { return kovo::load_image(*this, filename); }
// In a const member *this is a const Kovo<T>, so the free writers have to accept a const image.
// number is a signed int here and is forwarded with its sign, whereas number_filename() takes an
// unsigned number.
template<typename T> const Kovo<T> &Kovo<T>::save(const char *filename, int number) const {
  return kovo::save_image(*this, filename, number);
}
template<typename T> Kovo<T> &Kovo<T>::load_ascii(const char *filename) { return kovo::load_ascii(*this, filename); }
template<typename T> Kovo<T> &Kovo<T>::load_dlm(const char *filename) { return kovo::load_dlm(*this, filename); }
template<typename T> const Kovo<T> &Kovo<T>::save_ascii(const char *filename) const {
  return kovo::save_ascii(*this, filename);
}
template<typename T> const Kovo<T> &Kovo<T>::save_dlm(const char *filename) const {
  return kovo::save_dlm(*this, filename);
}
template<typename T> const Kovo<T> &Kovo<T>::save_cpp(const char *filename) const {
  return kovo::save_cpp(*this, filename);
}
template<typename T> Kovo<T> &Kovo<T>::load_pnm(const char *filename) { return kovo::load_pnm(*this, filename); }
// The pointer type alone selects between this overload and the one taking a file name. A bare
// nullptr converts equally well to both, so a caller has to cast it to compile.
template<typename T> Kovo<T> &Kovo<T>::load_pnm(std::FILE *file) { return kovo::load_pnm(*this, file); }
template<typename T> Kovo<T> &Kovo<T>::load_pfm(const char *filename) { return kovo::load_pfm(*this, filename); }
template<typename T> const Kovo<T> &Kovo<T>::save_pnm(const char *filename) const {
  return kovo::save_pnm(*this, filename);
}
template<typename T> const Kovo<T> &Kovo<T>::save_pnk(const char *filename) const {
  return kovo::save_pnk(*this, filename);
}
template<typename T> const Kovo<T> &Kovo<T>::save_pfm(const char *filename) const {
  return kovo::save_pfm(*this, filename);
}
template<typename T> Kovo<T> &Kovo<T>::load_png(const char *filename) { return kovo::load_png(*this, filename); }
// As with load_pnm, the stream version is a separate overload and needs its own line in the
// instantiation macro below.
template<typename T> Kovo<T> &Kovo<T>::load_png(std::FILE *file) { return kovo::load_png(*this, file); }
template<typename T> const Kovo<T> &Kovo<T>::save_png(const char *filename) const {
  return kovo::save_png(*this, filename);
}
template<typename T> Kovo<T> &Kovo<T>::load_tiff(const char *filename) { return kovo::load_tiff(*this, filename); }
template<typename T> Kovo<T> &Kovo<T>::load_other(const char *filename) { return kovo::load_other(*this, filename); }
// quality goes through without a range check, so any limit on it has to be applied by the free
// function.
template<typename T> const Kovo<T> &Kovo<T>::save_other(const char *filename, unsigned int quality) const {
  return kovo::save_other(*this, filename, quality);
}
template<typename T> const Kovo<T> &Kovo<T>::save_jpeg(const char *filename, unsigned int quality) const {
  return kovo::save_jpeg(*this, filename, quality);
}
template<typename T> const Kovo<T> &Kovo<T>::save_exr(const char *filename) const {
  return kovo::save_exr(*this, filename);
}
// Image and list members call the same name kovo::save_tiff; the type of *this picks the overload.
template<typename T> const Kovo<T> &Kovo<T>::save_tiff(const char *filename) const {
  return kovo::save_tiff(*this, filename);
}
template<typename T> const Kovo<T> &Kovo<T>::save_minc2(const char *filename) const {
  return kovo::save_minc2(*this, filename);
}
// The member bodies are visible only in this source file, so other sources can link to them only
// if they are instantiated here. A member added above needs a matching line in this macro, with
// the same parameter types and constness, or its callers may end in an undefined symbol.
#define KOVO_IO_IMAGE_MEMBERS(T) \
  template Kovo<T> &Kovo<T>::load(const char *); \
  template const Kovo<T> &Kovo<T>::save(const char *, int) const; \
  template Kovo<T> &Kovo<T>::load_ascii(const char *); \
  template Kovo<T> &Kovo<T>::load_dlm(const char *); \
  template const Kovo<T> &Kovo<T>::save_ascii(const char *) const; \
  template const Kovo<T> &Kovo<T>::save_dlm(const char *) const; \
  template const Kovo<T> &Kovo<T>::save_cpp(const char *) const; \
  template Kovo<T> &Kovo<T>::load_pnm(const char *); \
  template Kovo<T> &Kovo<T>::load_pnm(std::FILE *); \
  template Kovo<T> &Kovo<T>::load_pfm(const char *); \
  template const Kovo<T> &Kovo<T>::save_pnm(const char *) const; \
  template const Kovo<T> &Kovo<T>::save_pnk(const char *) const; \
  template const Kovo<T> &Kovo<T>::save_pfm(const char *) const; \
  template Kovo<T> &Kovo<T>::load_png(const char *); \
  template Kovo<T> &Kovo<T>::load_png(std::FILE *); \
  template const Kovo<T> &Kovo<T>::save_png(const char *) const; \
  template Kovo<T> &Kovo<T>::load_tiff(const char *); \
  template Kovo<T> &Kovo<T>::load_other(const char *); \
  template const Kovo<T> &Kovo<T>::save_other(const char *, unsigned int) const; \
  template const Kovo<T> &Kovo<T>::save_jpeg(const char *, unsigned int) const; \
  template const Kovo<T> &Kovo<T>::save_exr(const char *) const; \
  template const Kovo<T> &Kovo<T>::save_tiff(const char *) const; \
  template const Kovo<T> &Kovo<T>::save_minc2(const char *) const;
// This has to follow the definitions, since an explicit instantiation needs the body to be known
// already, and it has to stay inside kovo_library, the namespace of the class. The macro text ends
// in its own semicolon, so none is written here.
KOVO_IO_INSTANTIATE(KOVO_IO_IMAGE_MEMBERS)
#undef KOVO_IO_IMAGE_MEMBERS
#endif

#ifdef KOVO_LIST_IO_MEMBERS
template<typename T> KovoList<T> &KovoList<T>::load(const char *filename) { return kovo::load_list(*this, filename); }
template<typename T> const KovoList<T> &KovoList<T>::save(const char *filename) const {
  return kovo::save_list(*this, filename);
}
// The three frame numbers are forwarded in the order first, last, step. All are unsigned int, so a
// swapped pair would still compile and silently select other frames.
template<typename T> KovoList<T> &KovoList<T>::load_tiff(const char *filename, unsigned int first_frame,
                                                         unsigned int last_frame, unsigned int step_frame) {
  return kovo::load_tiff(*this, filename, first_frame, last_frame, step_frame);
}
template<typename T> const KovoList<T> &KovoList<T>::save_tiff(const char *filename) const {
  return kovo::save_tiff(*this, filename);
}
// The same scheme for lists, kept apart from the image macro because each block depends on its own
// #ifdef and can be left out alone.
#define KOVO_IO_LIST_MEMBERS(T) \
  template KovoList<T> &KovoList<T>::load(const char *); \
  template const KovoList<T> &KovoList<T>::save(const char *) const; \
  template KovoList<T> &KovoList<T>::load_tiff(const char *, unsigned int, unsigned int, unsigned int); \
  template const KovoList<T> &KovoList<T>::save_tiff(const char *) const;
KOVO_IO_INSTANTIATE(KOVO_IO_LIST_MEMBERS)
#undef KOVO_IO_LIST_MEMBERS
#endif

} // namespace kovo_library
