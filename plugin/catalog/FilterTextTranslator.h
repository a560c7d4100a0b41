// The translation context of filter, folder and parameter names: a name is
// looked up by its UTF-8 form as the source text under "FilterTextTranslator".
#ifndef VAMO_PLUGIN_FILTERTEXTTRANSLATOR_H
#define VAMO_PLUGIN_FILTERTEXTTRANSLATOR_H

#include <QCoreApplication>
#include <QString>

class FilterTextTranslator {
  Q_DECLARE_TR_FUNCTIONS(FilterTextTranslator)

public:
  // The text as the installed translators give it, or unchanged.
  static QString translate(const QString &text);
};

#endif
