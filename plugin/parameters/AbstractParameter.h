// The base of the filter parameters: one object per parameter definition of
// a filter, which reads its own definition, builds its widgets in one row of
// the parameter grid, gives its value as text for the filter's argument
// string and takes values back. GUI thread only.
//
// A definition reads: name "=" ["_"] type "(" arguments ")" [visibility],
// with "{}" or "[]" as other brackets (no nesting, no escapes), the type
// matched without regard to case and as a prefix, and the optional
// visibility suffix "_0", "_1" or "_2" followed by at most one of "-", "+"
// or "*". Blanks and commas separate definitions.
#ifndef VAMO_PLUGIN_ABSTRACTPARAMETER_H
#define VAMO_PLUGIN_ABSTRACTPARAMETER_H

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include "plugin/parameters/Keypoint.h"

class QAbstractSpinBox;
class QGridLayout;
class QWidget;

class AbstractParameter : public QObject {
  Q_OBJECT
public:
  // Visibility states: -1 the default state (never stored), 0 hidden,
  // 1 shown but disabled, 2 shown and enabled.
  // Propagation codes: 0 none, 1 upwards, 2 downwards, 3 both.

  // Builds the parameter of the definition that begins `definition` (UTF-8,
  // NUL-terminated) and sets `length` to the bytes it read, separators
  // after it included. Null at the end of the text with an empty error, or
  // null with the error text "Parameter name: <name>\n" (followed by
  // "Type <type> is not recognized\n" for an unknown type).
  static AbstractParameter *makeFromDefinition(const char *definition, int &length, QString &error,
                                               QObject *parent);
  // Whether the definition's type is `keyword` or begins with it.
  static bool hasType(const QString &keyword, const char *definition);

  ~AbstractParameter() override;

  // Places the widgets in row `row` of the grid layout of `widget`; true
  // when the row was used.
  virtual bool addToGrid(QWidget *widget, int row) = 0;
  // The value as it goes into the argument string; a null text for none.
  virtual QString valueText() const = 0;
  // The value without quotes.
  virtual QString plainValueText() const;
  // Whether the value is quoted when the arguments are rebuilt from plain
  // values.
  virtual bool needsQuoting() const;
  virtual void setValue(const QString &value) = 0;
  // Forgets a value that lasts for one run only.
  virtual void resetTransientState();
  virtual void restoreDefault() = 0;
  virtual void appendKeypointTo(KeypointList &list) const;
  virtual void takeKeypointFrom(KeypointList &list);
  // Reads the definition at the start of `definition`; sets `length` as
  // makeFromDefinition describes. False on error.
  virtual bool parseDefinition(const char *definition, int &length) = 0;
  virtual int defaultVisibility() const;
  // Applies a visibility state (-1: the default) to the widgets of the row.
  virtual void applyVisibility(int state);

  // Cuts the definition of type `keyword` into [name, arguments] and sets
  // `length`; an empty list, with the error logged, when the brackets are
  // wrong. Reads the "_" before the type and the visibility suffix.
  QStringList splitDefinition(const QString &keyword, const char *definition, int &length);

  // The parameter counts as one value of the argument string and as one
  // entry of the lists of values, quoting flags and visibility states.
  bool givesValue() const { return valueGiving; }
  int visibilityState() const { return currentVisibility; }
  int visibilityPropagation() const { return propagation; }

signals:
  // The user changed the value (never emitted while updatesPreview is false).
  void valueChanged();

protected:
  AbstractParameter(QObject *parent, bool givesValue);

  // Emits valueChanged() unless updatesPreview is false.
  void announceChange();
  // Announces a change whenever editing of the spin box ends. The spin box
  // is the connection's context, so disconnecting the spin box from the
  // parameter keeps it.
  void announceAtEndOfEditing(QAbstractSpinBox *spinBox);

  int defaultVisibilityState = 2;
  // The grid holding the widgets (not owned) and their row, once placed.
  QPointer<QGridLayout> grid;
  int row = -1;
  // Cleared by an underscore before the type: the parameter then never
  // announces changes.
  bool updatesPreview = true;

private:
  bool valueGiving;
  int currentVisibility = 2;
  int propagation = 0;
};

#endif
