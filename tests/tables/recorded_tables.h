// The tables of built-in names and of file formats as they stood when they
// were kept by hand, recorded as literal data: the tables derived from the
// one-row lists must equal them.
#ifndef VAMO_TESTS_TABLES_RECORDED_TABLES_H
#define VAMO_TESTS_TABLES_RECORDED_TABLES_H

namespace recorded {

// The built-in names, in the order of the name table.
const char *const builtin_names[] = {
  "!=", "%", "&", "*", "*3d", "+", "+3d", "-", "-3d", "/", "/3d", "<", "<<", "<=", "=", "==",
  ">", ">=", ">>",
  "a", "abs", "acos", "acosh", "add", "add3d", "and", "append", "asin", "asinh", "atan",
  "atan2", "atanh", "autocrop", "axes",
  "b", "bilateral", "blur", "boxfilter", "break", "bsl", "bsr",
  "c", "camera", "channels", "check", "check3d", "col3d", "color3d", "columns", "command",
  "continue", "convolve", "correlate", "cos", "cosh", "crop", "cumulate", "cursor", "cut",
  "d", "db3d", "debug", "delete", "denoise", "deriche", "dijkstra", "dilate", "discard",
  "displacement", "display", "distance", "div", "div3d", "do", "done", "double3d",
  "e", "echo", "eigen", "eikonal", "elif", "ellipse", "else", "endian", "endif", "endl",
  "endlocal", "eq", "equalize", "erode", "error", "eval", "exec", "exp",
  "f", "f3d", "fft", "fi", "files", "fill", "flood", "focale3d", "for",
  "g", "ge", "gradient", "graph", "gt", "guided",
  "h", "hessian", "histogram",
  "i", "if", "ifft", "image", "index", "inpaint", "input", "invert", "isoline3d",
  "isosurface3d",
  "j", "j3d",
  "k", "keep",
  "l", "l3d", "label", "le", "light3d", "line", "local", "log", "log10", "log2", "lt",
  "m", "m*", "m/", "m3d", "mandelbrot", "map", "matchpatch", "max", "maxabs", "md3d", "mdiv",
  "median", "min", "minabs", "mirror", "mmul", "mod", "mode3d", "moded3d", "move", "mproj",
  "mse", "mul", "mul3d", "mutex", "mv",
  "n", "name", "named", "neq", "network", "nm", "nmd", "noarg", "noise", "normalize",
  "o", "o3d", "object3d", "onfail", "opacity3d", "or", "output",
  "p", "parallel", "pass", "permute", "plasma", "plot", "point", "polygon", "pow", "print",
  "progress",
  "q", "quit",
  "r", "r3d", "rand", "remove", "repeat", "resize", "return", "reverse", "reverse3d", "rm",
  "rol", "ror", "rotate", "rotate3d", "round", "rows", "rv", "rv3d",
  "s", "s3d", "screen", "select", "serialize", "set", "sh", "shared", "sharpen", "shift",
  "sign", "sin", "sinc", "sinh", "skip", "sl3d", "slices", "smooth", "solve", "sort",
  "specl3d", "specs3d", "sphere3d", "split", "split3d", "sqr", "sqrt", "srand", "ss3d",
  "status", "store", "streamline3d", "structuretensors", "sub", "sub3d", "svd",
  "t", "tan", "tanh", "text", "trisolve",
  "u", "um", "uncommand", "unroll", "unserialize",
  "v", "vanvliet", "verbose",
  "w", "w0", "w1", "w2", "w3", "w4", "w5", "w6", "w7", "w8", "w9", "wait", "warn", "warp",
  "watershed", "while", "window",
  "x", "xor",
  "y",
  "z",
  "^",
  "|",
};

// The one-character shortcuts and their long names.
struct shortcut {
  // The key of the row. names_test.cpp casts it to unsigned char and uses it as an index into 128
  // slots, so it must be an ASCII character; a larger value would write outside that array. Each
  // character stands in one row only: a second row for it would silently overwrite the first in
  // that array, and the test would compare just the later name.
  char c;
  // The long name, never null here, since a null slot in the test's array means that the character
  // has no shortcut. It is compared as text and not by pointer, so the real table may hold its own
  // copy of the string. Each long name is itself an entry of builtin_names.
  const char *name;
};
// The order of the rows has no effect, as the test sorts them into slots by character. The letter
// h is missing because it is a built-in name without code, listed in no_code_names. Longer short
// names such as "rm" or "<<" have no place here and stand only in rewrite_rules. Each character
// below also has a row there with the same long name, for example 'm' and "command" in both, so a
// change to one table needs the same change in the other.
const shortcut shortcuts[] = {
  { '%', "mod" }, { '&', "and" }, { '*', "mul" }, { '+', "add" }, { '-', "sub" },
  { '/', "div" }, { '<', "lt" }, { '=', "set" }, { '>', "gt" }, { '^', "pow" },
  { '|', "or" }, { 'a', "append" }, { 'b', "blur" }, { 'c', "cut" }, { 'd', "display" },
  { 'e', "echo" }, { 'f', "fill" }, { 'g', "gradient" }, { 'i', "input" }, { 'j', "image" },
  { 'k', "keep" }, { 'l', "local" }, { 'm', "command" }, { 'n', "normalize" },
  { 'o', "output" }, { 'p', "print" }, { 'q', "quit" }, { 'r', "resize" }, { 's', "split" },
  { 't', "text" }, { 'u', "status" }, { 'v', "verbose" }, { 'w', "window" }, { 'x', "exec" },
  { 'y', "unroll" }, { 'z', "crop" },
};

// The rewriting of short names: when it applies and whether the item
// becomes the long name.
enum when { only_whole, without_plus, always };
// One short name with the two decisions taken for it: whether the item as written is rewritten at
// all, and, if so, whether the whole item turns into the long name or keeps what was written
// around the name. The tests in tests/tables/dispatch_test.cpp show both at work: q[0] is not
// rewritten and ends as an unknown file name, while um[0] is rewritten and loses its selection.
struct rewrite_rule {
  // The bare short name, without a '+' prefix or a selection in brackets. A '+' inside it belongs
  // to the name: "+" and "+3d" are names of their own, whereas "+rv" is the name "rv" with the
  // prefix. Each name has one row, so no row can hide another, and each is also an entry of
  // builtin_names.
  const char *written;
  // The command that the short name stands for, which is also an entry of builtin_names. No long
  // name is itself the short name of another row, so one rewriting step is enough and there are no
  // chains to follow. A new row should keep to that, since commands_test.cpp expects the target of
  // a short name to be a row with a handler.
  const char *long_name;
  // Which written forms are rewritten. With only_whole the item must be the name and nothing else,
  // so "q" is rewritten and "q[0]" is passed on. With without_plus only the prefixed form is
  // refused, so "+nm" is passed on. With always both additions are accepted, so "+rm[0]" still
  // removes an image. An item passed on can still match a custom command, or else ends as a file
  // name.
  when applies;
  // True exactly in the rows whose long name is in whole_only_names, because such a command is not
  // taken with a selection or a prefix. For an only_whole row nothing is lost, as the item held
  // just the name. The one other case is "um", which applies always: "um[0]" becomes "uncommand"
  // and the "[0]" is dropped, and if it were kept, uncommand would not be taken.
  bool replaces_item;
};
// The rows are grouped by kind, but their order decides nothing, since no short name occurs twice.
// A rule may be narrower than the command behind it: "sh" is refused with '+', yet "shared" is in
// neither of the lists below that refuse the prefix. Names such as "fi" have no row although they
// are short, because they are commands under their own name and need no rewriting.
const rewrite_rule rewrite_rules[] = {
  { "m", "command", only_whole, true },
  { "q", "quit", only_whole, true },
  { "u", "status", only_whole, true },
  { "v", "verbose", only_whole, true },
  { "x", "exec", only_whole, true },
  { "d", "display", without_plus, false },
  { "e", "echo", without_plus, false },
  { "i", "input", without_plus, false },
  { "o", "output", without_plus, false },
  { "p", "print", without_plus, false },
  { "w", "window", without_plus, false },
  { "a", "append", always, false },
  { "b", "blur", always, false },
  { "c", "cut", always, false },
  { "f", "fill", always, false },
  { "g", "gradient", always, false },
  { "j", "image", always, false },
  { "k", "keep", always, false },
  { "l", "local", always, false },
  { "n", "normalize", always, false },
  { "r", "resize", always, false },
  { "s", "split", always, false },
  { "t", "text", always, false },
  { "y", "unroll", always, false },
  { "z", "crop", always, false },
  { "%", "mod", always, false },
  { "&", "and", always, false },
  { "*", "mul", always, false },
  { "+", "add", always, false },
  { "-", "sub", always, false },
  { "/", "div", always, false },
  { "<", "lt", always, false },
  { "=", "set", always, false },
  { ">", "gt", always, false },
  { "^", "pow", always, false },
  { "|", "or", always, false },
  { "sh", "shared", without_plus, false },
  { "nm", "name", without_plus, false },
  { "mv", "move", always, false },
  { "rm", "remove", always, false },
  { "rv", "reverse", always, false },
  { "<<", "bsl", always, false },
  { ">>", "bsr", always, false },
  { "==", "eq", always, false },
  { ">=", "ge", always, false },
  { "<=", "le", always, false },
  { "!=", "neq", always, false },
  { "m/", "mdiv", always, false },
  { "m*", "mmul", always, false },
  { "um", "uncommand", always, true },
  { "nmd", "named", without_plus, false },
  { "*3d", "mul3d", always, false },
  { "+3d", "add3d", always, false },
  { "-3d", "sub3d", always, false },
  { "/3d", "div3d", always, false },
  { "s3d", "split3d", always, false },
  { "j3d", "object3d", always, false },
  { "r3d", "rotate3d", always, false },
  { "o3d", "opacity3d", always, false },
  { "rv3d", "reverse3d", always, false },
  { "f3d", "focale3d", only_whole, true },
  { "l3d", "light3d", only_whole, true },
  { "m3d", "mode3d", only_whole, true },
  { "db3d", "double3d", only_whole, true },
  { "md3d", "moded3d", only_whole, true },
  { "sl3d", "specl3d", only_whole, true },
  { "ss3d", "specs3d", only_whole, true },
};

// Names taken only when written alone.
const char *const whole_only_names[] = {
  "break",    "camera",   "check",   "command",  "continue", "debug",    "delete", "do",
  "done",     "double3d", "elif",    "else",     "endif",    "endl",     "endlocal", "exec",
  "fi",       "files",    "focale3d", "for",     "if",       "light3d",  "mode3d", "moded3d",
  "mutex",    "network",  "noarg",   "onfail",   "parallel", "progress", "quit",   "repeat",
  "return",   "screen",   "skip",    "specl3d",  "specs3d",  "sphere3d", "srand",  "status",
  "uncommand", "verbose", "while",
};

// Names not taken with the '+' prefix, besides the names above.
const char *const more_no_plus_names[] = {
  "check3d", "cursor", "display", "name", "named", "output", "pass", "plot", "print", "wait",
  "window", "w0", "w1", "w2", "w3", "w4", "w5", "w6", "w7", "w8", "w9",
};

// Names that only the policy flags select, and names without code.
const char *const policy_names[] = { "verbose", "echo", "error", "warn", "check", "skip", "input" };
const char *const no_code_names[] = { "axes", "eikonal", "h" };

// For an extension (for the sniffed tables: a type that kovo::ftype()
// gives), the reader or writer each table picks (null: no row, the
// table's fallback runs) and the output command's writer without and with
// output options ("other": the library's writer by extension).
struct format_choice {
  // The key, used in two ways: as a file extension for the load, save and output columns, and as a
  // type name for the two sniffed columns. The extension is matched in any letter case, the type
  // exactly. The rows "JPG" and "jpg" show this: they agree in every extension column, but only
  // "jpg" has a sniffed reader. The empty key stands for a file without extension.
  const char *extension;
  // Readers and writers for one image and for a list are chosen apart, so a row may have one
  // without the other: "png" has no list reader, and "tif" loads one image with "other" but a list
  // with "tiff". Null and "other" differ here: "other" is a choice made by a row, null means that
  // no choice was made. Where a sniffed reader is given, it equals the reader that the same key
  // picks as an extension.
  const char *image_load, *image_sniffed, *list_load, *list_sniffed, *image_save, *list_save;
  // Never null, as "other" already covers the extensions without special treatment. The two
  // columns differ in one row only: "mnc" gives "other" without options and "minc" with them. They
  // don't follow the save columns: "jfif" is saved as "jpeg" but its output is "other", and "off"
  // has an output writer although both of its save columns are null.
  const char *output, *output_with_options;
};
// Read across, the row "yuv" says that neither an image nor a list has a reader by extension, that
// both are saved by "yuv", and that the output command uses "yuv" with or without options. The
// rows "jpgx" and "xyz" belong to no format and record what an unknown extension gives: null in
// all six table columns and "other" in both output columns. The rows are in byte order, capitals
// before small letters, and each key occurs once.
const format_choice format_choices[] = {
  { "",       "kovo",     nullptr,    "kovo",    nullptr,  "kovoz",    "kovo",    "named_list",    "named_list" },
  { "JPG",    "other",    nullptr,    nullptr,   nullptr,  "jpeg",     nullptr,   "jpeg",          "jpeg" },
  { "KOVO",   "kovo",     nullptr,    "kovo",    nullptr,  "kovo",     "kovo",    "container",     "container" },
  { "Png",    "png",      nullptr,    nullptr,   nullptr,  "png",      nullptr,   "other",         "other" },
  { "asc",    "ascii",    nullptr,    nullptr,   nullptr,  "ascii",    nullptr,   "other",         "other" },
  { "asf",    "ffmpeg",   nullptr,    "ffmpeg",  nullptr,  "ffmpeg",   "ffmpeg",  "video",         "video" },
  { "avi",    "ffmpeg",   nullptr,    "ffmpeg",  nullptr,  "ffmpeg",   "ffmpeg",  "video",         "video" },
  { "avif",   "other",    nullptr,    nullptr,   nullptr,  nullptr,    nullptr,   "other",         "other" },
  { "bmp",    "bmp",      "bmp",      nullptr,   nullptr,  "bmp",      nullptr,   "other",         "other" },
  { "c",      nullptr,    nullptr,    nullptr,   nullptr,  "cpp",      nullptr,   "typed_images",  "typed_images" },
  { "cpp",    nullptr,    nullptr,    nullptr,   nullptr,  "cpp",      nullptr,   "typed_images",  "typed_images" },
  { "cr2",    "dcraw",    nullptr,    nullptr,   nullptr,  nullptr,    nullptr,   "other",         "other" },
  { "crw",    "dcraw",    nullptr,    nullptr,   nullptr,  nullptr,    nullptr,   "other",         "other" },
  { "csv",    "dlm",      nullptr,    nullptr,   nullptr,  "dlm",      nullptr,   "other",         "other" },
  { "dcm",    "medcon",   "medcon",   nullptr,   nullptr,  "medcon",   nullptr,   "other",         "other" },
  { "dcr",    "dcraw",    nullptr,    nullptr,   nullptr,  nullptr,    nullptr,   "other",         "other" },
  { "dicom",  "medcon",   nullptr,    nullptr,   nullptr,  nullptr,    nullptr,   "other",         "other" },
  { "divx",   "ffmpeg",   nullptr,    "ffmpeg",  nullptr,  "ffmpeg",   "ffmpeg",  "video",         "video" },
  { "dlm",    "dlm",      nullptr,    nullptr,   nullptr,  "dlm",      nullptr,   "other",         "other" },
  { "exr",    "other",    nullptr,    nullptr,   nullptr,  "exr",      nullptr,   "other",         "other" },
  { "flv",    "ffmpeg",   nullptr,    "ffmpeg",  nullptr,  "ffmpeg",   "ffmpeg",  "video",         "video" },
  { "gif",    "gif",      "gif",      "gif",     "gif",    nullptr,    nullptr,   "gif",           "gif" },
  { "gz",     "gzip",     nullptr,    "gzip",    nullptr,  "gzip",     "gzip",    "other",         "other" },
  { "h",      nullptr,    nullptr,    nullptr,   nullptr,  "cpp",      nullptr,   "typed_images",  "typed_images" },
  { "hdr",    "analyze",  nullptr,    nullptr,   nullptr,  "analyze",  nullptr,   "typed_images",  "typed_images" },
  { "heic",   "other",    nullptr,    nullptr,   nullptr,  nullptr,    nullptr,   "other",         "other" },
  { "hpp",    nullptr,    nullptr,    nullptr,   nullptr,  "cpp",      nullptr,   "typed_images",  "typed_images" },
  { "inr",    "inr",      "inr",      nullptr,   nullptr,  "inr",      nullptr,   "other",         "other" },
  { "jfif",   "other",    nullptr,    nullptr,   nullptr,  "jpeg",     nullptr,   "other",         "other" },
  { "jif",    "other",    nullptr,    nullptr,   nullptr,  "jpeg",     nullptr,   "other",         "other" },
  { "jpe",    "other",    nullptr,    nullptr,   nullptr,  "jpeg",     nullptr,   "other",         "other" },
  { "jpeg",   "other",    nullptr,    nullptr,   nullptr,  "jpeg",     nullptr,   "jpeg",          "jpeg" },
  { "jpg",    "other",    "other",    nullptr,   nullptr,  "jpeg",     nullptr,   "jpeg",          "jpeg" },
  { "jpgx",   nullptr,    nullptr,    nullptr,   nullptr,  nullptr,    nullptr,   "other",         "other" },
  { "kovo",   "kovo",     nullptr,    "kovo",    nullptr,  "kovo",     "kovo",    "container",     "container" },
  { "kovoz",  "kovo",     nullptr,    "kovo",    nullptr,  "kovoz",    "kovoz",   "container",     "container" },
  { "m1v",    "ffmpeg",   nullptr,    "ffmpeg",  nullptr,  "ffmpeg",   "ffmpeg",  "video",         "video" },
  { "m2v",    "ffmpeg",   nullptr,    "ffmpeg",  nullptr,  "ffmpeg",   "ffmpeg",  "video",         "video" },
  { "m4v",    "ffmpeg",   nullptr,    "ffmpeg",  nullptr,  "ffmpeg",   "ffmpeg",  "video",         "video" },
  { "mjp",    "ffmpeg",   nullptr,    "ffmpeg",  nullptr,  "ffmpeg",   "ffmpeg",  "video",         "video" },
  { "mkv",    "ffmpeg",   nullptr,    "ffmpeg",  nullptr,  "ffmpeg",   "ffmpeg",  "video",         "video" },
  { "mnc",    "other",    nullptr,    nullptr,   nullptr,  "minc2",    nullptr,   "other",         "minc" },
  { "mor",    "morvent",  "morvent",  nullptr,   nullptr,  "morvent",  nullptr,   "other",         "other" },
  { "mov",    "ffmpeg",   nullptr,    "ffmpeg",  nullptr,  "ffmpeg",   "ffmpeg",  "video",         "video" },
  { "movie",  "ffmpeg",   nullptr,    "ffmpeg",  nullptr,  "ffmpeg",   "ffmpeg",  "video",         "video" },
  { "mp4",    "ffmpeg",   nullptr,    "ffmpeg",  nullptr,  "ffmpeg",   "ffmpeg",  "video",         "video" },
  { "mpe",    "ffmpeg",   nullptr,    "ffmpeg",  nullptr,  "ffmpeg",   "ffmpeg",  "video",         "video" },
  { "mpeg",   "ffmpeg",   nullptr,    "ffmpeg",  nullptr,  "ffmpeg",   "ffmpeg",  "video",         "video" },
  { "mpg",    "ffmpeg",   nullptr,    "ffmpeg",  nullptr,  "ffmpeg",   "ffmpeg",  "video",         "video" },
  { "mrw",    "dcraw",    nullptr,    nullptr,   nullptr,  nullptr,    nullptr,   "other",         "other" },
  { "nef",    "dcraw",    nullptr,    nullptr,   nullptr,  nullptr,    nullptr,   "other",         "other" },
  { "nii",    "analyze",  nullptr,    nullptr,   nullptr,  "analyze",  nullptr,   "typed_images",  "typed_images" },
  { "off",    nullptr,    nullptr,    nullptr,   nullptr,  nullptr,    nullptr,   "off",           "off" },
  { "ogg",    "ffmpeg",   nullptr,    "ffmpeg",  nullptr,  "ffmpeg",   "ffmpeg",  "video",         "video" },
  { "ogm",    "ffmpeg",   nullptr,    "ffmpeg",  nullptr,  "ffmpeg",   "ffmpeg",  "video",         "video" },
  { "ogv",    "ffmpeg",   nullptr,    "ffmpeg",  nullptr,  "ffmpeg",   "ffmpeg",  "video",         "video" },
  { "orf",    "dcraw",    nullptr,    nullptr,   nullptr,  nullptr,    nullptr,   "other",         "other" },
  { "par",    "parrec",   nullptr,    "parrec",  nullptr,  nullptr,    nullptr,   "other",         "other" },
  { "pbm",    "pnm",      nullptr,    nullptr,   nullptr,  nullptr,    nullptr,   "other",         "other" },
  { "pdf",    "pdf",      nullptr,    nullptr,   nullptr,  nullptr,    nullptr,   "other",         "other" },
  { "pfm",    "pfm",      "pfm",      nullptr,   nullptr,  "pfm",      nullptr,   "other",         "other" },
  { "pgm",    "pnm",      nullptr,    nullptr,   nullptr,  "pnm",      nullptr,   "typed_images",  "typed_images" },
  { "pix",    "dcraw",    nullptr,    nullptr,   nullptr,  nullptr,    nullptr,   "other",         "other" },
  { "png",    "png",      "png",      nullptr,   nullptr,  "png",      nullptr,   "other",         "other" },
  { "pnk",    "pnm",      nullptr,    nullptr,   nullptr,  "pnk",      nullptr,   "typed_images",  "typed_images" },
  { "pnm",    "pnm",      "pnm",      nullptr,   nullptr,  "pnm",      nullptr,   "other",         "other" },
  { "ppm",    "pnm",      nullptr,    nullptr,   nullptr,  "pnm",      nullptr,   "typed_images",  "typed_images" },
  { "ptx",    "dcraw",    nullptr,    nullptr,   nullptr,  nullptr,    nullptr,   "other",         "other" },
  { "qt",     "ffmpeg",   nullptr,    "ffmpeg",  nullptr,  "ffmpeg",   "ffmpeg",  "video",         "video" },
  { "qvz",    nullptr,    nullptr,    nullptr,   nullptr,  nullptr,    nullptr,   "named_list",    "named_list" },
  { "raf",    "dcraw",    nullptr,    nullptr,   nullptr,  nullptr,    nullptr,   "other",         "other" },
  { "raw",    nullptr,    nullptr,    nullptr,   nullptr,  "raw",      nullptr,   "raw",           "raw" },
  { "rec",    "parrec",   nullptr,    "parrec",  nullptr,  nullptr,    nullptr,   "other",         "other" },
  { "rgb",    nullptr,    nullptr,    nullptr,   nullptr,  "rgb",      nullptr,   "other",         "other" },
  { "rgba",   nullptr,    nullptr,    nullptr,   nullptr,  "rgba",     nullptr,   "other",         "other" },
  { "rm",     "ffmpeg",   nullptr,    "ffmpeg",  nullptr,  "ffmpeg",   "ffmpeg",  "video",         "video" },
  { "srf",    "dcraw",    nullptr,    nullptr,   nullptr,  nullptr,    nullptr,   "other",         "other" },
  { "tif",    "other",    "other",    "tiff",    "tiff",   "tiff",     nullptr,   "tiff",          "tiff" },
  { "tiff",   "other",    nullptr,    "tiff",    nullptr,  "tiff",     nullptr,   "tiff",          "tiff" },
  { "txt",    "dlm",      nullptr,    nullptr,   nullptr,  "dlm",      nullptr,   "other",         "other" },
  { "vob",    "ffmpeg",   nullptr,    "ffmpeg",  nullptr,  "ffmpeg",   "ffmpeg",  "video",         "video" },
  { "webm",   "ffmpeg",   nullptr,    "ffmpeg",  nullptr,  "ffmpeg",   "ffmpeg",  "video",         "video" },
  { "wmv",    "ffmpeg",   nullptr,    "ffmpeg",  nullptr,  "ffmpeg",   "ffmpeg",  "video",         "video" },
  { "xvid",   "ffmpeg",   nullptr,    "ffmpeg",  nullptr,  "ffmpeg",   "ffmpeg",  "video",         "video" },
  { "xyz",    nullptr,    nullptr,    nullptr,   nullptr,  nullptr,    nullptr,   "other",         "other" },
  { "yuv",    nullptr,    nullptr,    nullptr,   nullptr,  "yuv",      "yuv",     "yuv",           "yuv" },
  { "ziz",    nullptr,    nullptr,    nullptr,   nullptr,  nullptr,    nullptr,   "typed_images",  "typed_images" },
};

} // namespace recorded

#endif
