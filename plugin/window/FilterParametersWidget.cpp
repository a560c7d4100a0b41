// The filter parameter panel.
#include "plugin/window/FilterParametersWidget.h"

#include <QGridLayout>
#include <QLabel>

#include "plugin/parameters/AbstractParameter.h"
#include "plugin/parameters/PointParameter.h"

namespace {

// Turns a filter's parameter text into a list of parameter objects, lays them out and joins their
// values into the argument string. build() replaces the whole content; the other methods walk the
// same list in order and pair entries of a passed list with the value-giving parameters through a
// running index. The string is a stored copy, so code that changes values has to call
// updateValueString() afterwards. Its flag decides whether valueChanged is emitted.
const int errorTextLimit = 250;

} // namespace

FilterParametersWidget::FilterParametersWidget(QWidget *parent) : QWidget(parent) {
  QGridLayout *layout = new QGridLayout(this);
  layout->setRowStretch(1, 2);
  showLabel(tr("<i>Select a filter</i>"), Qt::AlignCenter, Qt::AutoText);
}

FilterParametersWidget::~FilterParametersWidget() { clearParameters(); }

void FilterParametersWidget::replaceLayout() {
  // A widget holds one layout, and Qt refuses a second while the first exists. Deleting a layout
  // does not delete the widgets it arranged; clearParameters() sees to those beforehand.
  delete layout();
  QGridLayout *grid = new QGridLayout(this);
  grid->setRowStretch(1, 2);
}

void FilterParametersWidget::showLabel(const QString &text, Qt::Alignment alignment, Qt::TextFormat format) {
  placeholderLabel = new QLabel(text, this);
  placeholderLabel->setAlignment(alignment);
  placeholderLabel->setTextFormat(format);
  // The cast holds because the constructor and replaceLayout() install nothing but a QGridLayout
  // on the panel.
  static_cast<QGridLayout *>(layout())->addWidget(placeholderLabel, 0, 0, 4, 3);
}

bool FilterParametersWidget::build(const QString &name, const QString &hash, const QString &parameterText,
                                   const QStringList &values, const QList<int> &states) {
  _filterName = name;
  _filterHash = hash;
  // Hidden until the end of the rebuild, so the half-built panel is not seen.
  hide();
  clearParameters();
  replaceLayout();
  QGridLayout *grid = static_cast<QGridLayout *>(layout());

  const QByteArray definitions = parameterText.toUtf8();
  // Points into the bytes of definitions, which therefore have to outlive the loop.
  const char *cursor = definitions.constData();
  PointParameter::resetDefaultColors();
  _actualParameterCount = 0;
  _quotedParameters.clear();
  QString error;
  for (;;) {
    int length = 0;
    AbstractParameter *parameter = AbstractParameter::makeFromDefinition(cursor, length, error, this);
    if (!parameter) break;
    parameters.push_back(parameter);
    if (parameter->givesValue()) {
      ++_actualParameterCount;
      // One character per value-giving parameter: three of them with only the second needing
      // quotes give "010".
      _quotedParameters += parameter->needsQuoting() ? QChar('1') : QChar('0');
    }
    // Without progress the loop would read the same definition forever.
    if (length <= 0) break;
    cursor += length;
  }
  if (!error.isEmpty()) {
    for (AbstractParameter *parameter : parameters) delete parameter;
    parameters.clear();
    // Counts value-giving parameters only: after three good ones the message says "Parameter #4",
    // even if labels stood between them. The count is reset just afterwards, so the text has to be
    // made first.
    error = QStringLiteral("Parameter #%1\n%2").arg(_actualParameterCount + 1).arg(error);
    _actualParameterCount = 0;
  }

  if (!values.isEmpty() && values.size() == _actualParameterCount) {
    int k = 0;
    for (AbstractParameter *parameter : parameters)
      if (parameter->givesValue()) parameter->setValue(values[k++]);
  }

  int row = 0;
  for (AbstractParameter *parameter : parameters) {
    if (parameter->addToGrid(this, row)) grid->setRowStretch(row++, 0);
    // Connected after the remembered values are set, so restoring them does not count as a change
    // by the user.
    connect(parameter, &AbstractParameter::valueChanged, this,
            QOverload<>::of(&FilterParametersWidget::updateValueString));
  }

  if (states.isEmpty())
    applyDefaultVisibilities();
  else
    applyVisibilityStates(states);

  KeypointList points;
  for (AbstractParameter *parameter : parameters) parameter->appendKeypointTo(points);
  _hasKeypoints = !points.empty();

  // No row was filled, either because an error emptied the list or because no parameter had
  // anything to show.
  if (row == 0) {
    if (!error.isEmpty()) {
      if (error.size() > errorTextLimit) error = error.left(errorTextLimit) + QStringLiteral("...");
      // Shown as plain text, so that angle brackets in the message appear as they are and are not
      // taken for markup.
      showLabel(tr("Error parsing filter parameters\n\n") + error, Qt::AlignLeft | Qt::AlignVCenter, Qt::PlainText);
      placeholderLabel->setToolTip(error);
      placeholderLabel->setWordWrap(true);
    } else {
      showLabel(tr("<i>No parameters</i>"), Qt::AlignCenter, Qt::RichText);
    }
  } else {
    // Takes the spare height below the last row, which keeps the parameters together at the top.
    fillerWidget = new QWidget(this);
    fillerWidget->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    grid->addWidget(fillerWidget, row, 0, 1, 3);
    grid->setRowStretch(row, 1);
  }
  updateValueString(false);
  show();
  return error.isEmpty();
}

void FilterParametersWidget::showPlaceholder(const QString &message) {
  clearParameters();
  replaceLayout();
  showLabel(message.isEmpty() ? tr("<i>Select a filter</i>") : QStringLiteral("<i>%1</i>").arg(message),
            Qt::AlignCenter, Qt::AutoText);
  _valueString = QString();
  _filterHash = QString();
}

void FilterParametersWidget::clearParameters() {
  for (AbstractParameter *parameter : parameters) delete parameter;
  parameters.clear();
  _actualParameterCount = 0;
  delete placeholderLabel;
  // Set to null because the next clearParameters() deletes the pointer again, and deleting null is
  // harmless.
  placeholderLabel = nullptr;
  delete fillerWidget;
  fillerWidget = nullptr;
}

void FilterParametersWidget::updateValueString(bool notify) {
  _valueString = QString();
  // A flag is needed because the string may still be empty after the first value: an empty text
  // followed by "3" has to give ",3".
  bool first = true;
  for (AbstractParameter *parameter : parameters) {
    if (!parameter->givesValue()) continue;
    const QString text = parameter->valueText();
    // A null text is left out together with its comma, while an empty one keeps its place: "5",
    // null, empty and "7" give "5,,7".
    if (text.isNull()) continue;
    if (!first) _valueString += QChar(',');
    _valueString += text;
    first = false;
  }
  if (notify) emit valueChanged();
}

void FilterParametersWidget::updateValueString() { updateValueString(true); }

QStringList FilterParametersWidget::valueTexts() const {
  QStringList texts;
  for (AbstractParameter *parameter : parameters)
    if (parameter->givesValue()) texts << parameter->plainValueText();
  return texts;
}

void FilterParametersWidget::assignValues(const QStringList &values, bool notify) {
  // Checked before anything is set, so a list of the wrong length changes no parameter.
  if (values.isEmpty() || values.size() != _actualParameterCount) return;
  int k = 0;
  for (AbstractParameter *parameter : parameters)
    if (parameter->givesValue()) parameter->setValue(values[k++]);
  updateValueString(notify);
}

QList<int> FilterParametersWidget::visibilityStates() const {
  QList<int> states;
  for (AbstractParameter *parameter : parameters)
    if (parameter->givesValue()) states << parameter->visibilityState();
  return states;
}

void FilterParametersWidget::applyDefaultVisibilities() {
  QList<int> states;
  for (AbstractParameter *parameter : parameters)
    if (parameter->givesValue()) states << parameter->defaultVisibility();
  applyVisibilityStates(states);
}

void FilterParametersWidget::applyVisibilityStates(const QList<int> &states) {
  if (states.isEmpty() || states.size() != _actualParameterCount) return;
  const int count = int(parameters.size());
  std::vector<int> applied(parameters.size(), -1);
  for (int i = 0, k = 0; i < count; ++i)
    if (parameters[i]->givesValue()) applied[i] = states[k++];
  // Each value-giving parameter spreads its state over the parameters
  // without a value next to it, up to the next value-giving one; a later
  // parameter overwrites an earlier one.
  for (int i = 0; i < count; ++i) {
    const AbstractParameter *parameter = parameters[i];
    if (!parameter->givesValue()) continue;
    const int state = applied[i] == -1 ? parameter->defaultVisibility() : applied[i];
    const int propagation = parameter->visibilityPropagation();
    // Bit 1 spreads backwards, bit 2 forwards, 3 both ways. Take label, A, label, B: A with state
    // 2 and propagation 3 sets both labels to 2, then B with state 0 and propagation 1 sets the
    // second label to 0, giving 2, 2, 0, 0.
    if (propagation & 1)
      for (int j = i - 1; j >= 0 && !parameters[j]->givesValue(); --j) applied[j] = state;
    if (propagation & 2)
      for (int j = i + 1; j < count && !parameters[j]->givesValue(); ++j) applied[j] = state;
  }
  for (int i = 0; i < count; ++i) parameters[i]->applyVisibility(applied[i]);
}

void FilterParametersWidget::restoreDefaults() {
  for (AbstractParameter *parameter : parameters)
    if (parameter->givesValue()) parameter->restoreDefault();
  applyDefaultVisibilities();
  updateValueString(true);
}

KeypointList FilterParametersWidget::keypoints() const {
  KeypointList list;
  if (!_hasKeypoints) return list;
  for (AbstractParameter *parameter : parameters) parameter->appendKeypointTo(list);
  return list;
}

void FilterParametersWidget::takeKeypoints(KeypointList list, bool notify) {
  if (!_hasKeypoints) return;
  // The parameters are visited in the same order in which keypoints() gathers their points.
  for (AbstractParameter *parameter : parameters) parameter->takeKeypointFrom(list);
  updateValueString(notify);
}

void FilterParametersWidget::releaseButtons() {
  for (AbstractParameter *parameter : parameters)
    if (parameter->givesValue()) parameter->resetTransientState();
  // Silent, because releasing a button after a run is not a change made by the user.
  updateValueString(false);
}
