// The parameter type "point": a position in percent of the image's width
// and height, edited with two spin boxes or by dragging its keypoint in the
// preview. A definition lists, all optional but the first,
//   x, y, removable, burst, red (or grey), green, blue, alpha, radius
// as in Centre = point(50,50,1,0,255,0,0,255,8%): a coordinate "nan" is
// missing (50, and the point starts removed); removable 1 or -1 gives a
// button that removes the point (-1: removed at first); a negative alpha,
// "-0" included, keeps the keypoint's opacity while it is dragged; a radius
// with "%" is a percentage of the image diagonal. Points without a colour
// take the next colour of a cycle that each build of a filter's panel
// restarts. The value is "x,y", or "nan,nan" for a removed point.
#ifndef VAMO_PLUGIN_POINTPARAMETER_H
#define VAMO_PLUGIN_POINTPARAMETER_H

#include <cstdint>

#include <QColor>
#include <QPointF>
#include <QPointer>
#include <QString>

#include "plugin/parameters/AbstractParameter.h"

class QDoubleSpinBox;
class QLabel;
class QToolButton;

class PointParameter : public AbstractParameter {
  Q_OBJECT
public:
  explicit PointParameter(QObject *parent);
  ~PointParameter() override;

  bool addToGrid(QWidget *widget, int row) override;
  QString valueText() const override;
  // Two coordinates; a "nan" or unreadable one keeps its coordinate, and
  // "nan,nan" removes a removable point. Silent.
  void setValue(const QString &value) override;
  void restoreDefault() override;
  void appendKeypointTo(KeypointList &list) const override;
  // Takes the first keypoint of the list as the position (unless it is
  // removed) and drops it from the list; an empty list changes nothing.
  void takeKeypointFrom(KeypointList &list) override;
  bool parseDefinition(const char *definition, int &length) override;
  void applyVisibility(int state) override;

  // Restarts the colour cycle of the points without a colour.
  static void resetDefaultColors();

public slots:
  void enableNotifications(bool on);
  void onSpinBoxChanged();
  void onRemoveButtonToggled(bool on);

protected:
  QString labelText;
  QPointF defaultPosition;
  bool defaultRemoved = false;
  QPointF position;
  QColor color;
  bool removable = false;
  bool burst = false;
  float radius = 6.0f;
  bool keepOpacityWhenSelected = false;
  QPointer<QLabel> labelWidget;
  QPointer<QLabel> colorLabel;
  QPointer<QLabel> labelX;
  QPointer<QLabel> labelY;
  QPointer<QDoubleSpinBox> spinBoxX;
  QPointer<QDoubleSpinBox> spinBoxY;
  QPointer<QToolButton> removeButton;
  bool connected = false;
  bool removed = false;
  QPointer<QWidget> rowCell;
  bool notificationsEnabled = true;

private:
  // The colour of the next point without one.
  static QColor nextDefaultColor();
  bool readOptionalParts(const QStringList &parts);
  void deleteWidgets();
  void connectWidgets();
  void disconnectWidgets();
  // Brings the row in line with the position and the removed state,
  // without announcing anything.
  void updateView();
  // Disables the coordinates of a removed point; the button's icon follows.
  void showRemoved(bool on);
  void setSpinBoxes(QPointF point);

  static int defaultColorIndex;
  static std::uint64_t colorGeneratorState;
};

#endif
