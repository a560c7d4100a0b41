// Every filter's notes and choices, as its panel shows them, against their
// text in the library: a definition in parentheses ends at the first ")",
// so a note or a choice item holding one must use another bracket; here the
// library text is read with its quotes, which hold any text, and the panel
// must show the same.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <QComboBox>
#include <QLabel>
#include <QTextDocumentFragment>
#include <QWidget>

#include "LibraryTestUtil.h"
#include "plugin/window/FilterParametersWidget.h"

namespace definitions_test {

namespace {

using namespace LibraryTest;

struct Definition {
  QString type;            // "note" or "choice"
  QStringList quotedTexts; // the quoted texts among its arguments, in order
};

// The note and choice definitions of a parameter text, read so that a
// quoted text is taken whole (with \" inside it) and the definition ends at
// the closing bracket of its kind outside quotes.
std::vector<Definition> quotedDefinitions(const QString &text) {
  std::vector<Definition> definitions;
  int at = 0;
  while (at < text.size()) {
    const int equals = text.indexOf(QChar('='), at);
    if (equals < 0) break;
    int p = equals + 1;
    while (p < text.size() && (text[p] == ' ' || text[p] == '_')) ++p;
    int q = p;
    while (q < text.size() && text[q].isLetter()) ++q;
    const QString type = text.mid(p, q - p).toLower();
    while (q < text.size() && text[q] == ' ') ++q;
    at = q;
    if (q >= text.size()) break;
    const QChar open = text[q];
    const QChar close = open == '(' ? ')' : open == '{' ? '}' : open == '[' ? ']' : QChar();
    if (close.isNull()) continue;
    Definition definition{type, {}};
    int r = q + 1;
    for (; r < text.size() && text[r] != close; ++r) {
      if (text[r] != '"') continue;
      QString quoted;
      for (++r; r < text.size() && text[r] != '"'; ++r) {
        if (text[r] == '\\' && r + 1 < text.size() && text[r + 1] == '"') ++r;
        quoted += text[r];
      }
      definition.quotedTexts << quoted;
    }
    at = r + 1;
    if (type == "note" || type == "choice") definitions.push_back(definition);
  }
  return definitions;
}

QString plainText(const QString &html) { return QTextDocumentFragment::fromHtml(html).toPlainText(); }

TEST(LibraryDefinitions, NotesAndChoicesReadWhole) {
  int notes = 0;
  for (const FilterRecord &record : catalog()) {
    SCOPED_TRACE(record.plainName.toStdString());
    QWidget window;
    FilterParametersWidget panel(&window);
    ASSERT_TRUE(panel.build(record.plainName, record.hash, record.parameterText, {}, {}));
    QStringList shownNotes;
    for (QLabel *label : panel.findChildren<QLabel *>())
      if (label->textFormat() == Qt::RichText && label->wordWrap()) shownNotes << plainText(label->text());
    const QList<QComboBox *> combos = panel.findChildren<QComboBox *>();
    int note = 0, choice = 0;
    for (const Definition &definition : quotedDefinitions(record.parameterText)) {
      if (definition.type == "note") {
        ASSERT_EQ(definition.quotedTexts.size(), 1);
        ASSERT_LT(note, shownNotes.size());
        QString intended = definition.quotedTexts[0];
        intended.replace(QLatin1String("\\n"), QLatin1String("<br/>"));
        EXPECT_EQ(shownNotes[note].toStdString(), plainText(intended).toStdString());
        ++note;
        ++notes;
      } else {
        ASSERT_LT(choice, combos.size());
        QStringList items;
        for (int k = 0; k < combos[choice]->count(); ++k) items << combos[choice]->itemText(k);
        if (!definition.quotedTexts.isEmpty()) {
          EXPECT_EQ(items, definition.quotedTexts);
        }
        ++choice;
      }
    }
    EXPECT_EQ(note, shownNotes.size());
  }
  EXPECT_GE(notes, 20);
}

} // namespace

} // namespace definitions_test
