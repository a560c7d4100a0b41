// What a translation must keep of its English source: the placeholders,
// the keyboard mnemonics and the HTML tags.
#ifndef VAMO_TESTS_TRANSLATIONS_TSCHECKS_H
#define VAMO_TESTS_TRANSLATIONS_TSCHECKS_H

#include <QString>
#include <QStringList>

// The placeholders %1 ... %99 and %L1 ... %L99, sorted.
QStringList placeholders(const QString &text);
// The number of '&' mnemonics: "&&" is a literal ampersand and an entity
// such as "&nbsp;" is no mnemonic either.
int mnemonicCount(const QString &text);
// The tag names, lower case, closing tags with their '/', sorted.
QStringList tagNames(const QString &text);
// What `translation` lost or gained of those three, one line each; empty
// when it kept them all.
QStringList markupDifferences(const QString &source, const QString &translation);

#endif
