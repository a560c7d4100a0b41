// Fixture of the room check: a host header that includes nothing of the plug-in.
#include <vector>
