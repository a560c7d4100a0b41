// The panel of the filter window that shows the selected filter's
// parameters: it builds one parameter per definition of the filter's
// parameter text, lays their widgets out in a grid and keeps the argument
// string (the values joined by commas). The lists it exchanges (values,
// quoting flags, visibility states) have one entry per value-giving
// parameter. GUI thread only.
#ifndef VAMO_PLUGIN_FILTERPARAMETERSWIDGET_H
#define VAMO_PLUGIN_FILTERPARAMETERSWIDGET_H

#include <vector>

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

#include "plugin/parameters/Keypoint.h"

class AbstractParameter;
class QLabel;

class FilterParametersWidget : public QWidget {
  Q_OBJECT
public:
  explicit FilterParametersWidget(QWidget *parent = nullptr);
  ~FilterParametersWidget() override;

  // Shows the parameters of a filter, with remembered values and
  // visibility states (each ignored when empty or of the wrong length).
  // False, with the error shown in place of the parameters, when a
  // definition cannot be read.
  bool build(const QString &name, const QString &hash, const QString &parameterText, const QStringList &values,
             const QList<int> &states);
  // Shows only the message in italics ("Select a filter" when empty).
  void showPlaceholder(const QString &message);
  void clearParameters();

  // The plain values of the value-giving parameters.
  QStringList valueTexts() const;
  // Sets the values, when there is one per value-giving parameter.
  void assignValues(const QStringList &values, bool notify);
  QList<int> visibilityStates() const;
  // One state per value-giving parameter (-1: its default), spread to the
  // parameters without a value by each one's propagation; ignored when the
  // count differs.
  void applyVisibilityStates(const QList<int> &states);
  void applyDefaultVisibilities();
  void restoreDefaults();
  KeypointList keypoints() const;
  void takeKeypoints(KeypointList list, bool notify);
  // Releases pushed buttons after their value went into a run.
  void releaseButtons();

  const QString &valueString() const { return _valueString; }
  const QString &quotedParameters() const { return _quotedParameters; }
  const QString &filterName() const { return _filterName; }
  const QString &filterHash() const { return _filterHash; }
  bool hasKeypoints() const { return _hasKeypoints; }
  int actualParameterCount() const { return _actualParameterCount; }
  const std::vector<AbstractParameter *> &parameterList() const { return parameters; }

public slots:
  void updateValueString(bool notify);
  void updateValueString();

signals:
  // The argument string changed through the user.
  void valueChanged();

private:
  // A new grid layout on the panel, the old one deleted.
  void replaceLayout();
  void showLabel(const QString &text, Qt::Alignment alignment, Qt::TextFormat format);

  std::vector<AbstractParameter *> parameters;
  int _actualParameterCount = 0;
  QString _valueString = QStringLiteral("");
  QLabel *placeholderLabel = nullptr;
  QWidget *fillerWidget = nullptr;
  QString _filterName;
  QString _filterHash;
  bool _hasKeypoints = false;
  QString _quotedParameters;
};

#endif
