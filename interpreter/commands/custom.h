// Families of commands on commands, variables, messages and threads: the
// helpers they share and the anchors that make a program linking the
// interpreter library without all of its objects keep these families (each
// registers its commands from a static object of its own file).
#ifndef VAMO_INTERPRETER_CMD_CUSTOM_H
#define VAMO_INTERPRETER_CMD_CUSTOM_H

#include <string>
#include <vector>

#include "interpreter/vamo.h"

namespace vamo_lang {

// The value of a variable that stores images: byte 29, "*store/", the
// name, a NUL and the serialised list (compressed when asked).
Kovo<char> stored_value(const std::string &name, const KovoList<float> &list, bool compressed);

// Anchors: calling them does nothing but keeps their family linked.
void link_custom_commands();   // command, uncommand, pass, store
void link_parallel_commands(); // parallel
void link_message_commands();  // mutex, network, srand, exec, progress

// Keeps every family above linked.
inline void link_command_families() {
  link_custom_commands();
  link_parallel_commands();
  link_message_commands();
}

// Whether the process may load files from the network (the `network`
// command's switch); true when the process starts.
bool network_enabled();

} // namespace vamo_lang

#endif
