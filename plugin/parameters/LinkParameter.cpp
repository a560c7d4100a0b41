// The link parameter.
#include "plugin/parameters/LinkParameter.h"

#include <QGridLayout>
#include <QLabel>

#include "plugin/support/LinkOpener.h"
#include "plugin/parameters/ParameterSupport.h"

// Turns a definition into a link text, an address and an alignment, and shows them as a rich text
// label across the row. Activating the link hands its address to openParameterLink. The parameter
// holds no value, so setting and restoring do nothing.
LinkParameter::LinkParameter(QObject *parent) : AbstractParameter(parent, false) {}

LinkParameter::~LinkParameter() { delete labelWidget.data(); }

bool LinkParameter::parseDefinition(const char *definition, int &length) {
  const QStringList parts = splitDefinition(QStringLiteral("link"), definition, length);
  if (parts.isEmpty()) return false;
  // Commas separate the parts: neither the text nor the address can hold one.
  QStringList items = parts[1].split(QChar(','));
  // Only three parts include an alignment, and it must be a number: 0 gives left, 1 right, and 0.5
  // centred.
  if (items.size() == 3) {
    bool ok = false;
    const float number = items.first().toFloat(&ok);
    if (!ok) return false;
    alignment = number == 0.0f ? Qt::AlignLeft : number == 1.0f ? Qt::AlignRight : Qt::AlignCenter;
    items.removeFirst();
  } else {
    alignment = Qt::AlignCenter;
  }
  // Taking the text out leaves one item, so the next test then reads the address. With a single
  // part this step is skipped and the address also serves as the text.
  if (items.size() == 2)
    linkText = ParameterSupport::plainLabel(ParameterSupport::withoutQuotes(items.takeFirst().trimmed()));
  if (items.size() == 1) url = ParameterSupport::withoutQuotes(items.first().trimmed());
  if (linkText.isEmpty()) linkText = url;
  return true;
}

bool LinkParameter::addToGrid(QWidget *widget, int row) {
  QGridLayout *layout = ParameterSupport::gridOf(widget);
  if (!layout) return false;
  grid = layout;
  this->row = row;
  delete labelWidget.data();
  // Both markers are filled in one call, so a "%2" inside the link text is not replaced in turn.
  labelWidget = new QLabel(QStringLiteral("<a href=\"%2\">%1</a>").arg(linkText, url), widget);
  labelWidget->setAlignment(alignment);
  labelWidget->setTextFormat(Qt::RichText);
  labelWidget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  connect(labelWidget.data(), &QLabel::linkActivated, this, &LinkParameter::onLinkActivated);
  layout->addWidget(labelWidget, row, 0, 1, 3);
  return true;
}

QString LinkParameter::valueText() const { return QString(); }

void LinkParameter::setValue(const QString &) {}

void LinkParameter::restoreDefault() {}

void LinkParameter::onLinkActivated(const QString &link) { openParameterLink(link); }
