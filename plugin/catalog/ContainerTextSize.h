// The size guard of a downloaded command container: what it would unpack
// to, read from its headers before anything is unpacked.
#ifndef VAMO_PLUGIN_CONTAINERTEXTSIZE_H
#define VAMO_PLUGIN_CONTAINERTEXTSIZE_H

#include <QByteArray>

// The number of text bytes that a container unpacks to as one image (its
// images appended along z), read from its headers only; -1 when the
// headers are not those of a container.
qint64 containerTextSize(const QByteArray &data);

#endif
