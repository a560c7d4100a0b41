// The terminal colour and style sequences of the interpreter's messages
// and reports (ESC is byte 27).
#ifndef VAMO_INTERPRETER_TERMINAL_STYLES_H
#define VAMO_INTERPRETER_TERMINAL_STYLES_H

namespace vamo_lang {
namespace {

const char *const vt_green = "\x1b[0;32;59m";
const char *const vt_magenta = "\x1b[0;35;59m";
const char *const vt_red = "\x1b[0;31;59m";
const char *const vt_bold = "\x1b[1m";
const char *const vt_reset = "\x1b[0;0;0m";

} // namespace
} // namespace vamo_lang

#endif
