// The file formats, one row each. The load table, the table of readers by
// sniffed type, the save table (library/io/load.cpp, save.cpp) and the
// output command's table of options (interpreter/commands/output.cpp) are
// derived from these rows; the rows' extensions do not overlap, so the
// order of the rows chooses nothing.
//
// No include guard: define KOVO_FORMAT, include, undefine.
//
//   KOVO_FORMAT(extensions, sniffed, image reader, list reader,
//               image writer, list writer, output)
//
// extensions    '|'-separated, lower case (a name's extension matches with
//               ASCII case ignored); "" is the name without extension.
// sniffed       the type kovo::ftype() gives for the format's files, whose
//               readers are tried when the extension's reader fails; or
//               nullptr.
// readers,      the reader or writer of an image or of a list, or none:
// writers       then the load of an image reads through the sniffed type or
//               the generic reader, the load of a list reads one image, the
//               save of an image uses the generic writer, the save of a list
//               saves image by image.
// output        the options the output command takes for the format:
//               other: none, the library's writer by extension;
//               typed_images: a pixel type (before a comma);
//               raw, container, named_list: a pixel type;
//               tiff, gif, jpeg, yuv, video: the format's own;
//               minc: a header file, the row applying only with options;
//               off: none, a 3D object.
// Where the same format takes different readers, writers or options under
// different extensions, it has a row per set of extensions.
KOVO_FORMAT("asc",          nullptr, ascii,   none,   ascii,   none,   other)
KOVO_FORMAT("csv|dlm|txt",  nullptr, dlm,     none,   dlm,     none,   other)
KOVO_FORMAT("pdf",          nullptr, pdf,     none,   none,    none,   other)
KOVO_FORMAT("bmp",          "bmp",   bmp,     none,   bmp,     none,   other)
KOVO_FORMAT("jpg|jpeg",     "jpg",   other,   none,   jpeg,    none,   jpeg)
KOVO_FORMAT("jpe|jfif|jif", nullptr, other,   none,   jpeg,    none,   other)
KOVO_FORMAT("png",          "png",   png,     none,   png,     none,   other)
KOVO_FORMAT("ppm|pgm",      nullptr, pnm,     none,   pnm,     none,   typed_images)
KOVO_FORMAT("pnm",          "pnm",   pnm,     none,   pnm,     none,   other)
KOVO_FORMAT("pbm",          nullptr, pnm,     none,   none,    none,   other)
KOVO_FORMAT("pnk",          nullptr, pnm,     none,   pnk,     none,   typed_images)
KOVO_FORMAT("pfm",          "pfm",   pfm,     none,   pfm,     none,   other)
KOVO_FORMAT("tif|tiff",     "tif",   tiff,    tiff,   tiff,    none,   tiff)
KOVO_FORMAT("exr",          nullptr, exr,     none,   exr,     none,   other)
KOVO_FORMAT("cr2|crw|dcr|mrw|nef|orf|pix|ptx|raf|srf",
                            nullptr, dcraw,   none,   none,    none,   other)
KOVO_FORMAT("gif",          "gif",   gif,     gif,    none,    none,   gif)
KOVO_FORMAT("heic|avif",    nullptr, other,   none,   none,    none,   other)
KOVO_FORMAT("dcm",          "dcm",   medcon,  none,   medcon,  none,   other)
KOVO_FORMAT("dicom",        nullptr, medcon,  none,   none,    none,   other)
KOVO_FORMAT("hdr|nii",      nullptr, analyze, none,   analyze, none,   typed_images)
KOVO_FORMAT("par|rec",      nullptr, parrec,  parrec, none,    none,   other)
KOVO_FORMAT("mnc",          nullptr, other,   none,   minc2,   none,   minc)
KOVO_FORMAT("inr",          "inr",   inr,     none,   inr,     none,   other)
KOVO_FORMAT("mor",          "mor",   morvent, none,   morvent, none,   other)
KOVO_FORMAT("kovo",         nullptr, kovo,    kovo,   kovo,    kovo,   container)
KOVO_FORMAT("kovoz",        nullptr, kovo,    kovo,   kovoz,   kovoz,  container)
KOVO_FORMAT("",             nullptr, kovo,    kovo,   kovoz,   kovo,   named_list)
KOVO_FORMAT("gz",           nullptr, gzip,    gzip,   gzip,    gzip,   other)
KOVO_FORMAT("avi|mov|asf|divx|flv|mpg|m1v|m2v|m4v|mjp|mp4|mkv|mpe|movie|ogm|ogg|ogv|qt|rm|vob|webm|wmv|xvid|mpeg",
                            nullptr, ffmpeg,  ffmpeg, ffmpeg,  ffmpeg, video)
KOVO_FORMAT("cpp|hpp|h|c",  nullptr, none,    none,   cpp,     none,   typed_images)
KOVO_FORMAT("rgb",          nullptr, none,    none,   rgb,     none,   other)
KOVO_FORMAT("rgba",         nullptr, none,    none,   rgba,    none,   other)
KOVO_FORMAT("raw",          nullptr, none,    none,   raw,     none,   raw)
KOVO_FORMAT("yuv",          nullptr, none,    none,   yuv,     yuv,    yuv)
KOVO_FORMAT("ziz",          nullptr, none,    none,   none,    none,   typed_images)
KOVO_FORMAT("qvz",          nullptr, none,    none,   none,    none,   named_list)
KOVO_FORMAT("off",          "off",   none,    none,   none,    none,   off)
