// The filter window's panel of modes: which host layers a filter receives,
// where its results go and which results the preview shows, one combo each
// listing only the modes the host offers, with a reset button and a title
// that names the real choices. It also owns the process-wide default modes.
// GUI thread only.
#ifndef VAMO_PLUGIN_INOUTPANEL_H
#define VAMO_PLUGIN_INOUTPANEL_H

#include <QList>
#include <QWidget>

#include "plugin/support/VamoQt.h"

class QComboBox;
class QGridLayout;
class QHBoxLayout;
class QLabel;
class QScrollArea;
class QToolButton;
class QVBoxLayout;

class InOutPanel : public QWidget {
  Q_OBJECT
public:
  explicit InOutPanel(QWidget *parent = nullptr);

  // Current entry := the mode's entry, else the default mode's entry, else
  // none. The combo's own index signal fires, so the panel's signal
  // follows while notifications are on.
  void selectInputMode(VamoQt::InputMode mode);
  void selectOutputMode(VamoQt::OutputMode mode);
  void selectPreviewMode(VamoQt::PreviewMode mode);
  // The current data of the three combos (0 for a combo without a current
  // entry).
  VamoQt::InOutState modes() const;
  void enableNotifications(bool on);
  bool notificationsAreEnabled() const { return notificationsEnabled; }
  // Each combo selects the default mode's entry, or none.
  void selectDefaultModes();
  void setModeSelectorsEnabled(bool on);
  // Whether any combo holds two entries or more.
  bool hasActiveControls() const;

  // The room the title row and the rows of combos need, every entry's text
  // whole: the panel asks for it and takes no less, so that a narrow
  // parameter panel or a window that gets shorter (a run's progress row)
  // never cuts the rows or gives them scroll bars.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

  // The process-wide default modes, corrected against the host's lists by
  // the construction of a panel. They are VamoQt::defaultInputMode and the
  // two others, which the rooms below the window read.
  static VamoQt::InputMode &defaultInputMode;
  static VamoQt::OutputMode &defaultOutputMode;
  static VamoQt::PreviewMode &defaultPreviewMode;

  // The modes the host offers, in value order (every mode for GIMP); the
  // construction of a panel reads them.
  static QList<VamoQt::InputMode> hostInputModes;
  static QList<VamoQt::OutputMode> hostOutputModes;
  static QList<VamoQt::PreviewMode> hostPreviewModes;

signals:
  void inputModeChanged(VamoQt::InputMode mode);
  // The user chose another output mode (while notifications are on).
  void outputModeChanged();
  void previewModeChanged(VamoQt::PreviewMode mode);

public slots:
  void onInputModeSelected(int);
  void onOutputModeSelected(int);
  void onPreviewModeSelected(int);
  // Back to Active, InPlace and FirstOutput, reporting the changes even
  // while notifications are off.
  void onResetButtonClicked();
  // The reset button's icon for the theme in use.
  void setDarkTheme();

private:
  void buildForm();
  void fillCombos();
  static void correctDefaultModes();
  void setTitle();
  void collapseIntoTopRow();

  QVBoxLayout *verticalLayout = nullptr;
  QHBoxLayout *horizontalLayout = nullptr;
  QLabel *topLabel = nullptr;
  QToolButton *tbReset = nullptr;
  QScrollArea *scrollArea = nullptr;
  QWidget *scrollAreaWidgetContents = nullptr;
  QGridLayout *gridLayout = nullptr;
  QLabel *labelInputLayers = nullptr;
  QComboBox *inputLayers = nullptr;
  QLabel *labelOutputMode = nullptr;
  QComboBox *outputMode = nullptr;
  QLabel *labelPreviewMode = nullptr;
  QComboBox *previewMode = nullptr;
  QWidget *widget = nullptr;
  bool notificationsEnabled = false;
};

Q_DECLARE_METATYPE(VamoQt::InputMode)
Q_DECLARE_METATYPE(VamoQt::PreviewMode)

#endif
