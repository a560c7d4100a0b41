// Shared pieces of the input, output and serialisation commands: the names
// image of named lists ("QVZ", a NUL, then each name with its NUL), and the
// link anchor that makes a program that links the interpreter as a static
// library keep these command families.
#ifndef VAMO_INTERPRETER_CMD_INPUT_H
#define VAMO_INTERPRETER_CMD_INPUT_H

#include <string>
#include <vector>

#include "interpreter/vamo.h"

namespace vamo_lang {

// Call once (for instance from a test's main) so that the linker keeps the
// input, output, serialize/unserialize and files/delete/camera commands
// when the interpreter comes from a static library.
void link_io_commands();

namespace iocmd {

// Whether an image is a names image: one column (width, depth and spectrum
// 1) whose first four values are 'Q', 'V', 'Z' and 0.
bool is_names_image(const Kovo<float> &img);

// The names held by a names image, from its fifth value on: each run of
// values ended by a zero is one name (a zero right away gives an empty
// name); a run that reaches the end without a zero is dropped.
std::vector<std::string> read_names_image(const Kovo<float> &img);

// The names image of a list of names: "QVZ", a NUL, then each name up to
// its first NUL followed by one NUL.
Kovo<float> make_names_image(const std::vector<std::string> &names);

// A NUL-terminated character image holding a text.
Kovo<char> name_text(const std::string &text);

// Pixel type chosen automatically for a list of images: "float" when a
// value is no integer, else the smallest integer type holding the range
// (with "bool" for values 0 and 1 when `with_bool` is set); "uchar" when
// every image is empty.
const char *automatic_type(const KovoList<float> &list, bool with_bool);

} // namespace iocmd
} // namespace vamo_lang

#endif
