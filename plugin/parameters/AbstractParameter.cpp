// Parameter definitions: the type table, the factory, the splitter and the
// common visibility handling.
#include "plugin/parameters/AbstractParameter.h"

#include <cstring>

#include <QAbstractSpinBox>
#include <QGridLayout>
#include <QHash>
#include <QRegularExpression>
#include <QWidget>

#include "plugin/parameters/BoolParameter.h"
#include "plugin/parameters/ButtonParameter.h"
#include "plugin/parameters/ChoiceParameter.h"
#include "plugin/parameters/ColorParameter.h"
#include "plugin/parameters/ConstParameter.h"
#include "plugin/parameters/FileParameter.h"
#include "plugin/parameters/FolderParameter.h"
#include "plugin/parameters/FloatParameter.h"
#include "plugin/parameters/IntParameter.h"
#include "plugin/parameters/LinkParameter.h"
#include "plugin/parameters/NoteParameter.h"
#include "plugin/support/PluginLog.h"
#include "plugin/parameters/PointParameter.h"
#include "plugin/parameters/SeparatorParameter.h"
#include "plugin/parameters/TextParameter.h"

namespace {

// Turns the text of a parameter definition into a parameter object and holds behaviour that the
// concrete types share. makeFromDefinition chooses a type by regular expression, builds the object
// through a row of typeTable and lets it parse itself. BoolParameter and ButtonParameter do that
// through splitDefinition, which cuts out name and arguments and records the underscore and the
// visibility suffix in the object. The length handed back tells the caller where the next
// definition begins. Later, announceChange and applyVisibility act on the recorded state, and
// applyVisibility also needs the grid and row that addToGrid stores.
template <class T> AbstractParameter *create(QObject *parent) { return new T(parent); }

// The types in the order the factory tries them; a keyword matches any
// type that begins with it.
struct TypeRow {
  const char *keyword;
  AbstractParameter *(*make)(QObject *parent);
};
const TypeRow typeTable[] = {
    {"int", create<IntParameter>},
    {"float", create<FloatParameter>},
    {"bool", create<BoolParameter>},
    {"choice", create<ChoiceParameter>},
    {"color", create<ColorParameter>},
    {"separator", create<SeparatorParameter>},
    {"note", create<NoteParameter>},
    {"file", create<FileParameter>},
    {"folder", create<FolderParameter>},
    {"text", create<TextParameter>},
    {"link", create<LinkParameter>},
    {"value", create<ConstParameter>},
    {"button", create<ButtonParameter>},
    {"point", create<PointParameter>},
};

// The compiled pattern, case-insensitive, '.' matching any character;
// patterns are compiled once per process.
const QRegularExpression &pattern(const QString &text) {
  // The returned reference points into this hash and a later call may insert into it, so use it at
  // once, as matchAtStart does. There is no lock, so calls must stay on one thread.
  static QHash<QString, QRegularExpression> cache;
  auto it = cache.find(text);
  if (it == cache.end())
    it = cache.insert(text, QRegularExpression(text, QRegularExpression::CaseInsensitiveOption |
                                                         QRegularExpression::DotMatchesEverythingOption));
  return *it;
}

QRegularExpressionMatch matchAtStart(const QString &patternText, const QString &text) {
  return pattern(patternText).match(text, 0, QRegularExpression::NormalMatch,
                                    QRegularExpression::AnchoredMatchOption);
}

// The pattern of a definition up to and including its type keyword.
QString typePattern(const QString &keyword) {
  // The name part cannot cross an equals sign, so the type tested is the one after the first "=",
  // even when further definitions follow in the same text.
  return QStringLiteral("^[^=]*\\s*=\\s*_?") + QRegularExpression::escape(keyword);
}

// The name as the factory reports it: everything before the "=", blanks
// kept.
QString reportedName(const QString &text) {
  QString name = matchAtStart(QStringLiteral("^[^=]*\\s*="), text).captured(0);
  // The match ends with the "=", which is cut off here; without a match the text is empty and
  // stays so.
  name.chop(1);
  return name;
}

QString factoryError(const QString &text, bool knownType) {
  // Text without "=", such as trailing blanks, holds no further definition; the empty error tells
  // the caller that the end is reached.
  if (!matchAtStart(QStringLiteral("^[^=]*\\s*="), text).hasMatch()) return QString();
  QString error = QStringLiteral("Parameter name: ") + reportedName(text) + QChar('\n');
  if (knownType) return error;
  // "Size = foo(3)" captures "foo". When no "(" follows the type, only the name line is reported.
  const QRegularExpressionMatch type = matchAtStart(QStringLiteral("^[^=]*\\s*=\\s*_?([^\\( ]*)\\s*\\("), text);
  if (type.hasMatch()) error += QStringLiteral("Type <") + type.captured(1) + QStringLiteral("> is not recognized\n");
  return error;
}

// The byte must arrive unsigned: as a negative char, 0x85 and 0xA0 would not compare equal.
bool separatesDefinitions(unsigned char c) {
  return c == ',' || (c >= '\t' && c <= '\r') || c == ' ' || c == 0x85 || c == 0xA0;
}

// Converts a length in QChars to one in bytes, since the patterns run on decoded text but `length`
// counts bytes: "é" is one QChar and two bytes.
int utf8Length(const QString &text) { return text.toUtf8().size(); }

} // namespace

AbstractParameter::AbstractParameter(QObject *parent, bool givesValue) : QObject(parent), valueGiving(givesValue) {}

AbstractParameter::~AbstractParameter() = default;

AbstractParameter *AbstractParameter::makeFromDefinition(const char *definition, int &length, QString &error,
                                                         QObject *parent) {
  const QString text = QString::fromUtf8(definition);
  error.clear();
  length = 0;
  for (const TypeRow &type : typeTable) {
    if (!matchAtStart(typePattern(QLatin1String(type.keyword)), text).hasMatch()) continue;
    AbstractParameter *parameter = type.make(parent);
    if (parameter->parseDefinition(definition, length)) return parameter;
    // The first matching row decides, so a failed parse tries no later type. Deleting the object
    // also removes it from its parent, while `length` keeps what the parse left there.
    delete parameter;
    if (!text.isEmpty()) error = factoryError(text, true);
    return nullptr;
  }
  if (!text.isEmpty()) error = factoryError(text, false);
  return nullptr;
}

bool AbstractParameter::hasType(const QString &keyword, const char *definition) {
  // The final "." demands at least one character after the keyword, so text that stops right at
  // the keyword does not count.
  return matchAtStart(typePattern(keyword) + QStringLiteral("\\s*."), QString::fromUtf8(definition)).hasMatch();
}

// For "Invert = _bool(1)_2+, Next", the head is 15 bytes, up to and including "(". The closing
// bracket at offset 16 gives the arguments "1" and length 17; the suffix raises it to 20, and the
// comma and blank to 22, where "Next" begins.
QStringList AbstractParameter::splitDefinition(const QString &keyword, const char *definition, int &length) {
  const int size = static_cast<int>(std::strlen(definition));
  const QString text = QString::fromUtf8(definition, size);
  const QString name = text.left(text.indexOf(QChar('='))).trimmed();

  const QRegularExpressionMatch match =
      matchAtStart(QStringLiteral("^[^=]*\\s*=\\s*(_?)") + QRegularExpression::escape(keyword) + QStringLiteral("\\s*(.)"),
                   text);
  // Byte offsets can only differ from the decoded text's when the bytes are
  // not valid UTF-8; they never go past the end.
  const int head = match.hasMatch() ? qMin(utf8Length(match.captured(0)), size) : 0;
  if (match.captured(1) == QLatin1String("_")) updatesPreview = false;

  const QString opening = match.captured(2);
  const char closing = opening == QLatin1String("(")   ? ')'
                       : opening == QLatin1String("{") ? '}'
                       : opening == QLatin1String("[") ? ']'
                                                       : '\0';
  if (!closing) {
    PluginLog::error(QStringLiteral("Parse error in %1 parameter (invalid opening character '%2').").arg(keyword, opening));
    // Even on failure `length` moves past the matched head by one byte, capped at the end of the
    // text.
    length = qMin(head + 1, size);
    return QStringList();
  }
  // The first closing bracket of the right kind ends the arguments, even inside quotes. A byte
  // search works because an ASCII bracket never occurs inside a multi-byte UTF-8 character.
  const char *end = static_cast<const char *>(std::memchr(definition + head, closing, size_t(size - head)));
  if (!end) {
    PluginLog::error(QStringLiteral("Parse error in %1 parameter (cannot find closing '%2').").arg(keyword, QChar(closing)));
    length = qMin(head + 1, size);
    return QStringList();
  }
  const QString arguments = QString::fromUtf8(definition + head, int(end - (definition + head))).trimmed();
  length = int(end - definition) + 1;

  // Testing from left to right keeps the reads within the text, as the terminating NUL fails a
  // test before anything behind it is read. Another digit, as in "_5", is no suffix and stays for
  // the next definition.
  if (definition[length] == '_' && definition[length + 1] >= '0' && definition[length + 1] <= '2') {
    defaultVisibilityState = definition[length + 1] - '0';
    const char sign = definition[length + 2];
    propagation = sign == '*' ? 3 : sign == '+' ? 2 : sign == '-' ? 1 : 0;
    length += propagation ? 3 : 2;
    // These types still consume the suffix, so that its bytes do not end up in the name of the
    // next definition, but its values are replaced by the defaults.
    if (keyword == QLatin1String("link") || keyword == QLatin1String("note") || keyword == QLatin1String("separator")) {
      PluginLog::warning(QStringLiteral("Warning: %1 parameter should not define visibility. Ignored.").arg(name));
      defaultVisibilityState = 2;
      propagation = 0;
    }
  }
  while (definition[length] && separatesDefinitions(static_cast<unsigned char>(definition[length]))) ++length;
  // Success gives exactly two entries, so callers may read the second one even for empty brackets.
  return QStringList{name, arguments};
}

QString AbstractParameter::plainValueText() const { return valueText(); }

bool AbstractParameter::needsQuoting() const { return false; }

void AbstractParameter::resetTransientState() {}

void AbstractParameter::appendKeypointTo(KeypointList &) const {}

void AbstractParameter::takeKeypointFrom(KeypointList &) {}

void AbstractParameter::announceChange() {
  if (updatesPreview) emit valueChanged();
}

void AbstractParameter::announceAtEndOfEditing(QAbstractSpinBox *spinBox) {
  // The lambda holds `this` while the connection lives as long as the spin box, so the spin box
  // must not outlive the parameter.
  connect(spinBox, &QAbstractSpinBox::editingFinished, spinBox, [this]() { announceChange(); });
}

int AbstractParameter::defaultVisibility() const { return defaultVisibilityState; }

void AbstractParameter::applyVisibility(int state) {
  // Resolved before storing, so that visibilityState() reports the real state rather than -1.
  if (state == -1) state = defaultVisibility();
  currentVisibility = state;
  // Before the row is placed, or after its layout is gone, only the state is stored.
  if (!grid || row == -1) return;
  for (int column = 0; column <= 4; ++column) {
    // A widget spanning several columns is found once for each of them; repeating the same calls
    // on it changes nothing.
    QLayoutItem *item = grid->itemAtPosition(row, column);
    QWidget *widget = item ? item->widget() : nullptr;
    if (!widget) continue;
    // Only the low two bits choose the case, and 3 leaves the widgets as they are.
    switch (state & 3) {
    case 2:
      widget->setEnabled(true);
      widget->show();
      break;
    case 1:
      widget->setEnabled(false);
      widget->show();
      break;
    case 0:
      widget->hide();
      break;
    default:
      break;
    }
  }
}
