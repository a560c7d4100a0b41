// The one place that decides the application's override cursor, from two
// process-wide flags (GUI thread only).
#ifndef VAMO_PLUGIN_OVERRIDECURSOR_H
#define VAMO_PLUGIN_OVERRIDECURSOR_H

// The pointer is over a keypoint of the preview (written by the preview).
extern bool pointerOverKeypoint;
// A filter run is under way and the wait cursor is due.
extern bool waitingCursorShown;

// Removes every override cursor, then sets the pointing hand over a
// keypoint, else the wait cursor when it is due, else none.
void updateOverrideCursor();

#endif
