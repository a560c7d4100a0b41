// The names of the built-in commands, their first-character index and the
// one-character shortcuts, which the command loop uses to tell built-in
// commands from custom ones.
#include "interpreter/vamo.h"

#include <atomic>
#include <cstring>

namespace vamo_lang {

const char *const vamo::builtin_command_table[vamo::builtin_command_count] = {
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

namespace {

// The 36 one-character shortcuts and their long names.
struct shortcut_entry {
  char c;
  const char *name;
};
constexpr shortcut_entry shortcut_entries[] = {
  { '%', "mod" }, { '&', "and" }, { '*', "mul" }, { '+', "add" }, { '-', "sub" },
  { '/', "div" }, { '<', "lt" }, { '=', "set" }, { '>', "gt" }, { '^', "pow" },
  { '|', "or" }, { 'a', "append" }, { 'b', "blur" }, { 'c', "cut" }, { 'd', "display" },
  { 'e', "echo" }, { 'f', "fill" }, { 'g', "gradient" }, { 'i', "input" }, { 'j', "image" },
  { 'k', "keep" }, { 'l', "local" }, { 'm', "command" }, { 'n', "normalize" },
  { 'o', "output" }, { 'p', "print" }, { 'q', "quit" }, { 'r', "resize" }, { 's', "split" },
  { 't', "text" }, { 'u', "status" }, { 'v', "verbose" }, { 'w', "window" }, { 'x', "exec" },
  { 'y', "unroll" }, { 'z', "crop" },
};

struct shortcut_array {
  const char *entries[128];
};

constexpr shortcut_array make_shortcut_array() {
  shortcut_array a{};
  for (const shortcut_entry &e : shortcut_entries) a.entries[(unsigned char)e.c] = e.name;
  return a;
}

constexpr shortcut_array shortcuts = make_shortcut_array();

} // namespace

const char *const vamo::shortcut_table[128] = {
#define VAMO_SHORTCUT_ROW(i)                                                                    \
  shortcuts.entries[i], shortcuts.entries[i + 1], shortcuts.entries[i + 2],                     \
      shortcuts.entries[i + 3], shortcuts.entries[i + 4], shortcuts.entries[i + 5],             \
      shortcuts.entries[i + 6], shortcuts.entries[i + 7]
  VAMO_SHORTCUT_ROW(0),   VAMO_SHORTCUT_ROW(8),   VAMO_SHORTCUT_ROW(16),  VAMO_SHORTCUT_ROW(24),
  VAMO_SHORTCUT_ROW(32),  VAMO_SHORTCUT_ROW(40),  VAMO_SHORTCUT_ROW(48),  VAMO_SHORTCUT_ROW(56),
  VAMO_SHORTCUT_ROW(64),  VAMO_SHORTCUT_ROW(72),  VAMO_SHORTCUT_ROW(80),  VAMO_SHORTCUT_ROW(88),
  VAMO_SHORTCUT_ROW(96),  VAMO_SHORTCUT_ROW(104), VAMO_SHORTCUT_ROW(112), VAMO_SHORTCUT_ROW(120),
#undef VAMO_SHORTCUT_ROW
};

Kovo<int> vamo::builtin_command_ranges;

namespace {
// Set once the index is complete, so readers need no lock afterwards.
std::atomic<bool> ranges_ready(false);
} // namespace

void vamo::build_builtin_command_ranges() {
  if (ranges_ready.load(std::memory_order_acquire)) return;
  kovo::mutex_guard lock(kovo::kovo_lock::builtin_index);
  if (builtin_command_ranges.data) return;
  Kovo<int> ranges(128, 2, 1, 1, -1);
  for (unsigned int i = 0; i < builtin_command_count; ++i) {
    const int c = (signed char)builtin_command_table[i][0];
    if (c < 0) continue; // no name begins with a byte of 128 or more
    if (ranges(c, 0) < 0) ranges(c, 0) = (int)i;
    ranges(c, 1) = (int)i;
  }
  ranges.move_to(builtin_command_ranges);
  ranges_ready.store(true, std::memory_order_release);
}

int vamo::find_builtin_command(const char *name) {
  if (!name || !*name) return -1;
  const int c = (signed char)name[0];
  if (c < 0) return -1;
  build_builtin_command_ranges();
  int lo = builtin_command_ranges(c, 0), hi = builtin_command_ranges(c, 1);
  if (lo < 0) return -1;
  while (lo <= hi) {
    const int middle = (lo + hi) / 2;
    const int cmp = std::strcmp(builtin_command_table[middle], name);
    if (!cmp) return middle;
    if (cmp < 0) lo = middle + 1;
    else hi = middle - 1;
  }
  return -1;
}

} // namespace vamo_lang
