// The hidden-filter file: the hashes of the HiddenFilterSet kept between
// runs, as a version line, a header line and the list compressed in Qt's
// format. Free of the window, so that its reading can be driven alone.
#ifndef VAMO_PLUGIN_HIDDENFILTERFILE_H
#define VAMO_PLUGIN_HIDDENFILTERFILE_H

#include <QString>

namespace HiddenFilterFile {

// Adds the hashes the file at `path` lists to the HiddenFilterSet; a file
// that cannot be opened adds nothing, a list whose count does not read is
// logged and adds nothing.
void read(const QString &path);
// Replaces the file at `path` by the current HiddenFilterSet; a file that
// cannot be created is logged.
void write(const QString &path);

} // namespace HiddenFilterFile

#endif
