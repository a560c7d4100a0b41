// The note parameter.
#include "plugin/parameters/NoteParameter.h"

#include <QGridLayout>
#include <QLabel>
#include <QRegularExpression>

#include "plugin/settings/DialogSettings.h"
#include "plugin/support/LinkOpener.h"
#include "plugin/support/MarkupStripper.h"
#include "plugin/parameters/ParameterSupport.h"

namespace {

// Prepares a definition's text as rich text by running tables of pattern and replacement pairs
// over it, then shows it in a word-wrapped label across the row. Activated links go to
// openParameterLink. The parameter holds no value, so setting and restoring do nothing.
struct Replacement {
  const char *pattern;
  const char *replacement;
};

// Purple and blue made lighter for the dark theme.
const Replacement darkThemeColors[] = {
    {"color\\s*=\\s*\"purple\"", "color=\"#ff00ff\""},
    {"foreground\\s*=\\s*\"purple\"", "foreground=\"#ff00ff\""},
    {"color\\s*=\\s*\"blue\"", "color=\"#9b9bff\""},
    {"foreground\\s*=\\s*\"blue\"", "foreground=\"#9b9bff\""},
};

// Font colours and span foregrounds made style attributes.
const Replacement colorAttributes[] = {
    {"color\\s*=\\s*\"", "style=\"color:"},
    {"foreground\\s*=\\s*\"", "style=\"color:"},
};

// Applies the rows in order, each to the whole text left by the row before, inside and outside
// tags alike.
template <std::size_t N> void replaceAll(QString &text, const Replacement (&rows)[N]) {
  for (const Replacement &row : rows)
    text.replace(QRegularExpression(QLatin1String(row.pattern)), QLatin1String(row.replacement));
}

} // namespace

NoteParameter::NoteParameter(QObject *parent) : AbstractParameter(parent, false) {}

NoteParameter::~NoteParameter() { delete labelWidget.data(); }

bool NoteParameter::parseDefinition(const char *definition, int &length) {
  const QStringList parts = splitDefinition(QStringLiteral("note"), definition, length);
  if (parts.isEmpty()) return false;
  QString text = ParameterSupport::withoutQuotes(parts[1].trimmed());
  // Escaped quotes become plain ones first, because the colour patterns look for a plain double
  // quote.
  text.replace(QLatin1String("\\\""), QLatin1String("\""));
  text.replace(QLatin1String("\\n"), QLatin1String("<br/>"));
  // Must come before the attribute step, which removes the form these patterns match. In the dark
  // theme, color="blue" becomes color="#9b9bff" and then style="color:#9b9bff". The theme is read
  // here, so a later change of theme does not alter a text already parsed.
  if (DialogSettings::darkTheme()) replaceAll(text, darkThemeColors);
  replaceAll(text, colorAttributes);
  // Done last, so the patterns above never see the decoded characters.
  noteText = MarkupStripper::decodeEscapes(text);
  return true;
}

bool NoteParameter::addToGrid(QWidget *widget, int row) {
  QGridLayout *layout = ParameterSupport::gridOf(widget);
  if (!layout) return false;
  grid = layout;
  this->row = row;
  delete labelWidget.data();
  labelWidget = new QLabel(noteText, widget);
  labelWidget->setTextFormat(Qt::RichText);
  labelWidget->setWordWrap(true);
  labelWidget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  connect(labelWidget.data(), &QLabel::linkActivated, this, &NoteParameter::onLinkActivated);
  layout->addWidget(labelWidget, row, 0, 1, 3);
  return true;
}

QString NoteParameter::valueText() const { return QString(); }

void NoteParameter::setValue(const QString &) {}

void NoteParameter::restoreDefault() {}

void NoteParameter::onLinkActivated(const QString &link) { openParameterLink(link); }
