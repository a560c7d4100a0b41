// The row under the preview that shows its zoom as a percentage and lets
// the user change it: an editable combo of preset levels, zoom-out, zoom-in
// and reset buttons, and a warning icon for a zoom that differs from the
// one the filter expects. It zooms nothing itself: the window connects its
// signals to the preview and the preview's zoomChanged back to display.
// GUI thread only.
#ifndef VAMO_PLUGIN_ZOOMLEVELSELECTOR_H
#define VAMO_PLUGIN_ZOOMLEVELSELECTOR_H

#include <QString>
#include <QStringList>
#include <QWidget>

#include "plugin/preview/ZoomConstraint.h"

class PreviewWidget;
class QComboBox;
class QHBoxLayout;
class QLabel;
class QToolButton;

class ZoomLevelSelector : public QWidget {
  Q_OBJECT

public:
  explicit ZoomLevelSelector(QWidget *parent = nullptr);

  // Rebuilds the level list for the constraint (no level below "100 %"
  // under NotBelowOne, everything disabled under Fixed) and shows the zoom
  // shown before, raised to 1 under NotBelowOne.
  void restrictLevels(ZoomConstraint constraint);
  // The combo's text as a zoom (1 = 100 %); 0 when it is not a number.
  double comboZoom() const;
  // The preview whose visible rectangle decides the zoom-out button.
  void setPreviewWidget(PreviewWidget *widget) { previewWidget = widget; }

signals:
  void valueChanged(double zoom);
  void zoomIn();
  void zoomOut();
  void zoomReset();

public slots:
  // Shows a zoom without emitting valueChanged.
  void display(double zoom);
  void showWarning(bool on);

private slots:
  void onComboBoxEditingFinished();
  void onComboIndexChanged(int index);

private:
  QStringList levels() const;
  // Makes the combo wide enough for the widest text display writes.
  void fitFieldToWidestText();

  QHBoxLayout *horizontalLayout = nullptr;
  QLabel *labelWarning = nullptr;
  QToolButton *tbZoomOut = nullptr;
  QComboBox *comboBox = nullptr;
  QToolButton *tbZoomIn = nullptr;
  QToolButton *tbZoomReset = nullptr;
  bool notificationsEnabled = true;
  QString currentText;
  ZoomConstraint zoomConstraint = ZoomConstraint::Free;
  PreviewWidget *previewWidget = nullptr;
};

#endif
