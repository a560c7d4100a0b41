// The separator parameter.
#include "plugin/parameters/SeparatorParameter.h"

#include <QFrame>
#include <QGridLayout>

#include "plugin/settings/DialogSettings.h"
#include "plugin/parameters/ParameterSupport.h"

// Draws a horizontal line across the three columns of its grid row and takes no part in the
// filter's values: the setters do nothing. addToGrid makes the line, and a QPointer holds it, so
// that a frame already deleted with its parent widget is not deleted a second time by the
// destructor.
SeparatorParameter::SeparatorParameter(QObject *parent) : AbstractParameter(parent, false) {}

SeparatorParameter::~SeparatorParameter() { delete frame.data(); }

bool SeparatorParameter::parseDefinition(const char *definition, int &length) {
  // A malformed definition has been logged; the line stays.
  splitDefinition(QStringLiteral("separator"), definition, length);
  return true;
}

bool SeparatorParameter::addToGrid(QWidget *widget, int row) {
  QGridLayout *layout = ParameterSupport::gridOf(widget);
  if (!layout) return false;
  grid = layout;
  this->row = row;
  // A repeated call replaces the earlier line instead of leaving both in the panel.
  delete frame.data();
  frame = new QFrame(widget);
  frame->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  frame->setFrameShape(QFrame::HLine);
  frame->setFrameShadow(QFrame::Sunken);
  if (DialogSettings::darkTheme())
    frame->setStyleSheet(
        QStringLiteral("QFrame{ border-top: 0px none #a0a0a0; border-bottom: 2px solid rgb(160,160,160);}"));
  layout->addWidget(frame, row, 0, 1, 3);
  return true;
}

QString SeparatorParameter::valueText() const { return QString(); }

void SeparatorParameter::setValue(const QString &) {}

void SeparatorParameter::restoreDefault() {}
