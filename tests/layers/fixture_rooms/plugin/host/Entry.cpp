// Fixture of the room check: a host file that includes the window, a room
// above it, by a relative path.
#include "plugin/host/Layer.h"
#include "../window/MainWindow.h"
// #include "plugin/window/MainWindow.h" is only a comment.
