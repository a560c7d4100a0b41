// Text stored in the toolkit's compressed form (a big-endian length, then a
// zlib stream), as the configuration files hold it.
#ifndef VAMO_PLUGIN_SUPPORT_COMPRESSEDTEXT_H
#define VAMO_PLUGIN_SUPPORT_COMPRESSEDTEXT_H

#include <QByteArray>

// The unpacked text, or an empty text when it does not unpack. The stated
// length is checked against what the stream can expand to (a zlib stream
// grows at most 1032 times) before anything is allocated, so that a damaged
// length never reserves gigabytes.
QByteArray uncompressedText(const QByteArray &data);

#endif
