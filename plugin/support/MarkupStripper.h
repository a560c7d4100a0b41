// Plain text of filter and parameter names, which the command library may
// write with HTML markup and backslash escapes. GUI thread only.
#ifndef VAMO_PLUGIN_MARKUPSTRIPPER_H
#define VAMO_PLUGIN_MARKUPSTRIPPER_H

#include <QString>

class MarkupStripper {
public:
  // The text without markup, entities and escapes decoded. Without
  // `alwaysParse`, a text holding no entity and no opening tag without
  // attributes skips the HTML parser.
  static QString plainText(const QString &text, bool alwaysParse);
  // The text with its backslash escapes decoded (through UTF-8; the result
  // ends at the first NUL character).
  static QString decodeEscapes(const QString &text);
};

#endif
