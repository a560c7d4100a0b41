// The filter window's panel of modes.
#include "plugin/window/InOutPanel.h"

#include <algorithm>
#include <initializer_list>

#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

#include "plugin/settings/IconProvider.h"

using VamoQt::InputMode;
using VamoQt::OutputMode;
using VamoQt::PreviewMode;

// Offers the input, output and preview modes in three combos and reports changes through the
// panel's signals. The constructor fills each combo from a static host list, corrects the shared
// defaults against the same lists, and then lays the panel out by how many combos hold a real
// choice. Each entry carries its mode value as item data, so selecting and reading go through that
// data and not through the row index. A change of index reaches a slot of the panel, which emits
// the public signal only while notificationsEnabled is set.
InputMode &InOutPanel::defaultInputMode = VamoQt::defaultInputMode;
OutputMode &InOutPanel::defaultOutputMode = VamoQt::defaultOutputMode;
PreviewMode &InOutPanel::defaultPreviewMode = VamoQt::defaultPreviewMode;

// Read once by each panel's construction: a list changed later does not alter the combos of a
// panel that already exists, so the host's lists must be set before the panel is made.
QList<InputMode> InOutPanel::hostInputModes = {InputMode::NoLayers,       InputMode::Active,
                                               InputMode::All,            InputMode::ActiveAndBelow,
                                               InputMode::ActiveAndAbove, InputMode::AllVisible,
                                               InputMode::AllInvisible};
QList<OutputMode> InOutPanel::hostOutputModes = {OutputMode::InPlace, OutputMode::NewLayers,
                                                 OutputMode::NewActiveLayers, OutputMode::NewImage};
QList<PreviewMode> InOutPanel::hostPreviewModes = {
    PreviewMode::FirstOutput,         PreviewMode::SecondOutput,       PreviewMode::ThirdOutput,
    PreviewMode::FourthOutput,        PreviewMode::FirstToSecondOutput, PreviewMode::FirstToThirdOutput,
    PreviewMode::FirstToFourthOutput, PreviewMode::AllOutputs};

namespace {

// The entry texts of each combo, by mode value.
const char *const inputTexts[] = {QT_TRANSLATE_NOOP("InOutPanel", "None"),
                                  QT_TRANSLATE_NOOP("InOutPanel", "Active (default)"),
                                  QT_TRANSLATE_NOOP("InOutPanel", "All"),
                                  QT_TRANSLATE_NOOP("InOutPanel", "Active and below"),
                                  QT_TRANSLATE_NOOP("InOutPanel", "Active and above"),
                                  QT_TRANSLATE_NOOP("InOutPanel", "All visible"),
                                  QT_TRANSLATE_NOOP("InOutPanel", "All invisible")};
const char *const outputTexts[] = {QT_TRANSLATE_NOOP("InOutPanel", "In place (default)"),
                                   QT_TRANSLATE_NOOP("InOutPanel", "New layer(s)"),
                                   QT_TRANSLATE_NOOP("InOutPanel", "New active layer(s)"),
                                   QT_TRANSLATE_NOOP("InOutPanel", "New image")};
const char *const previewTexts[] = {QT_TRANSLATE_NOOP("InOutPanel", "1st output (default)"),
                                    QT_TRANSLATE_NOOP("InOutPanel", "2nd output"),
                                    QT_TRANSLATE_NOOP("InOutPanel", "3rd output"),
                                    QT_TRANSLATE_NOOP("InOutPanel", "4th output"),
                                    QT_TRANSLATE_NOOP("InOutPanel", "1st -> 2nd output"),
                                    QT_TRANSLATE_NOOP("InOutPanel", "1st -> 3rd output"),
                                    QT_TRANSLATE_NOOP("InOutPanel", "1st -> 4th output"),
                                    QT_TRANSLATE_NOOP("InOutPanel", "All outputs")};

// Adds, in value order, the entry of every value the host offers; hides
// the combo and its label when only one entry results.
template <typename Mode, int N>
void fillCombo(QComboBox *combo, QLabel *label, const char *const (&texts)[N], const QList<Mode> &offered) {
  // Walking the values and not the offered list gives value order and one entry per value, even if
  // the list is unordered or repeats a mode. With values 3 and 1 offered, rows 0 and 1 carry data
  // 1 and 3, so a row index must not be taken for a mode.
  for (int value = 0; value < N; ++value)
    if (offered.contains(static_cast<Mode>(value)))
      combo->addItem(QCoreApplication::translate("InOutPanel", texts[value]), value);
  // The single entry stays in the hidden combo as its current one, so modes() still reports it.
  if (combo->count() == 1) {
    combo->hide();
    label->hide();
  }
}

// The default when the host offers it; else the first of `candidates`
// that it offers; else `fallback`. An empty list leaves the default.
template <typename Mode>
Mode correctedDefault(Mode current, const QList<Mode> &offered, std::initializer_list<int> candidates,
                      Mode fallback) {
  if (offered.isEmpty() || offered.contains(current)) return current;
  // The order of the candidates decides, not that of the offered list: with 5 and 3 offered and
  // candidates 1 to 6, the result is 3.
  for (int value : candidates)
    if (offered.contains(static_cast<Mode>(value))) return static_cast<Mode>(value);
  return fallback;
}

// Current entry := the one whose data equals the mode, else the default's,
// else none.
void selectEntry(QComboBox *combo, int mode, int defaultMode) {
  // findData() gives -1 when the host does not offer the mode, which leads to the default and, if
  // that is absent too, to index -1, a combo with no current entry.
  int index = combo->findData(mode);
  if (index < 0) index = combo->findData(defaultMode);
  // Qt emits currentIndexChanged only when the index really changes, so selecting the entry that
  // is already current reports nothing.
  combo->setCurrentIndex(index);
}

int currentMode(const QComboBox *combo) { return combo->currentIndex() < 0 ? 0 : combo->currentData().toInt(); }

} // namespace

// The order of the steps matters: the widgets must exist before the combos are filled, and the
// title and the collapse count the entries. The signals are connected last, so that the index
// changes caused by filling stay inside the panel.
InOutPanel::InOutPanel(QWidget *parent) : QWidget(parent) {
  // Registered under the qualified names the signals' signatures use, which Qt needs to copy these
  // arguments through a queued connection.
  qRegisterMetaType<InputMode>("VamoQt::InputMode");
  qRegisterMetaType<PreviewMode>("VamoQt::PreviewMode");
  buildForm();
  topLabel->setStyleSheet(QStringLiteral("QLabel { font-weight: bold }"));
  setDarkTheme();
  fillCombos();
  correctDefaultModes();
  setTitle();
  collapseIntoTopRow();
  connect(inputLayers, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &InOutPanel::onInputModeSelected);
  connect(outputMode, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &InOutPanel::onOutputModeSelected);
  connect(previewMode, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &InOutPanel::onPreviewModeSelected);
  connect(tbReset, &QToolButton::clicked, this, &InOutPanel::onResetButtonClicked);
  notificationsEnabled = true;
}

// Creates the widgets and their first texts; entries, title and final arrangement come from the
// later steps of the constructor.
void InOutPanel::buildForm() {
  if (objectName().isEmpty()) setObjectName(QStringLiteral("InOutPanel"));
  resize(463, 290);
  verticalLayout = new QVBoxLayout(this);
  verticalLayout->setObjectName(QStringLiteral("verticalLayout"));
  verticalLayout->setContentsMargins(0, 0, 0, 0);
  horizontalLayout = new QHBoxLayout();
  horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
  topLabel = new QLabel(this);
  topLabel->setObjectName(QStringLiteral("topLabel"));
  horizontalLayout->addWidget(topLabel);
  tbReset = new QToolButton(this);
  tbReset->setObjectName(QStringLiteral("tbReset"));
  horizontalLayout->addWidget(tbReset);
  verticalLayout->addLayout(horizontalLayout);
  scrollArea = new QScrollArea(this);
  scrollArea->setObjectName(QStringLiteral("scrollArea"));
  scrollArea->setFrameShape(QFrame::NoFrame);
  // Lets the scroll area stretch the contents widget to its viewport, so the combos follow the
  // panel's width.
  scrollArea->setWidgetResizable(true);
  scrollArea->setAlignment(Qt::AlignLeading | Qt::AlignLeft | Qt::AlignTop);
  // Made without a parent because setWidget() below hands it over to the scroll area, which then
  // owns it.
  scrollAreaWidgetContents = new QWidget();
  scrollAreaWidgetContents->setObjectName(QStringLiteral("scrollAreaWidgetContents"));
  gridLayout = new QGridLayout(scrollAreaWidgetContents);
  gridLayout->setObjectName(QStringLiteral("gridLayout"));
  // Takes the label and combo pointers by reference, so each call assigns the members themselves.
  // The label goes in column 0 and the combo in column 1.
  const auto row = [this](int r, QLabel *&label, const char *labelName, QComboBox *&combo, const char *comboName) {
    label = new QLabel(scrollAreaWidgetContents);
    label->setObjectName(QLatin1String(labelName));
    gridLayout->addWidget(label, r, 0);
    combo = new QComboBox(scrollAreaWidgetContents);
    combo->setObjectName(QLatin1String(comboName));
    gridLayout->addWidget(combo, r, 1);
  };
  row(0, labelInputLayers, "labelInputLayers", inputLayers, "inputLayers");
  row(1, labelOutputMode, "labelOutputMode", outputMode, "outputMode");
  row(2, labelPreviewMode, "labelPreviewMode", previewMode, "previewMode");
  widget = new QWidget(scrollAreaWidgetContents);
  widget->setObjectName(QStringLiteral("widget"));
  gridLayout->addWidget(widget, 3, 0, 1, 2);
  scrollArea->setWidget(scrollAreaWidgetContents);
  verticalLayout->addWidget(scrollArea);

  setWindowTitle(tr("GroupBox"));
  // A starting title: setTitle() replaces it when some combo offers a choice, otherwise it stays.
  topLabel->setText(tr("Input / Output"));
  tbReset->setText(tr("..."));
  // These texts are more than row captions, as collapseIntoTopRow() copies one of them into the
  // title when only one combo offers a choice.
  labelInputLayers->setText(tr("Input layers"));
  labelOutputMode->setText(tr("Output mode"));
  labelPreviewMode->setText(tr("Preview mode"));
}

QSize InOutPanel::sizeHint() const { return minimumSizeHint(); }

// Adds up the title row, the combo rows while the scroll area is in use, and the margins. With a
// title row of 200x30, rows of 300x90, a spacing of 6 and no frame or margins, the result is
// 300x126.
QSize InOutPanel::minimumSizeHint() const {
  const QMargins margins = verticalLayout->contentsMargins();
  QSize need = horizontalLayout->sizeHint();
  // isHidden() tells whether the area was hidden explicitly, so the rows count even before the
  // panel is first shown; isVisible() would be false then.
  if (!scrollArea->isHidden()) {
    // The scroll area's own hint keeps the size its rows had when it was
    // first asked; the rows' layout gives the size they need now.
    const int frame = 2 * scrollArea->frameWidth();
    const QSize rows = gridLayout->sizeHint() + QSize(frame, frame);
    // The wider part sets the width while the heights add up. A layout's spacing() can be -1 when
    // the style gives no single value, hence the lower bound of 0.
    need = QSize(std::max(need.width(), rows.width()), need.height() + std::max(0, verticalLayout->spacing()) + rows.height());
  }
  return need + QSize(margins.left() + margins.right(), margins.top() + margins.bottom());
}

void InOutPanel::fillCombos() {
  inputLayers->setToolTip(tr("Input layers"));
  fillCombo(inputLayers, labelInputLayers, inputTexts, hostInputModes);
  outputMode->setToolTip(tr("Output mode"));
  fillCombo(outputMode, labelOutputMode, outputTexts, hostOutputModes);
  previewMode->setToolTip(tr("Preview mode"));
  fillCombo(previewMode, labelPreviewMode, previewTexts, hostPreviewModes);
}

// Assigns through the static references, so the corrected values land in VamoQt and hold for the
// whole process, not just for this panel. An empty input list forces NoLayers, whereas empty
// output and preview lists leave their defaults untouched.
void InOutPanel::correctDefaultModes() {
  if (hostInputModes.isEmpty())
    defaultInputMode = InputMode::NoLayers;
  else
    defaultInputMode =
        correctedDefault(defaultInputMode, hostInputModes, {1, 2, 3, 4, 5, 6}, InputMode::NoLayers);
  // The candidates cover each value that has an entry text, so the fallback, here the unchanged
  // default, is reached only when the list offers none of them.
  defaultOutputMode = correctedDefault(defaultOutputMode, hostOutputModes, {0, 1, 2, 3}, defaultOutputMode);
  defaultPreviewMode =
      correctedDefault(defaultPreviewMode, hostPreviewModes, {0, 1, 2, 3, 4, 5, 6, 7}, defaultPreviewMode);
}

// Names only the combos with two entries or more. With counts of 7, 1 and 8 the title is "Input /
// Preview"; when both input and output offer a choice, the preview is not named.
void InOutPanel::setTitle() {
  const int ci = inputLayers->count();
  const int co = outputMode->count();
  const int cp = previewMode->count();
  if (ci >= 2 && co >= 2)
    topLabel->setText(tr("Input / Output"));
  else if (ci >= 2)
    topLabel->setText(cp > 1 ? tr("Input / Preview") : tr("Input"));
  else if (co >= 2)
    topLabel->setText(cp > 1 ? tr("Output / Preview") : tr("Output"));
  else if (cp >= 2)
    topLabel->setText(QStringLiteral("Preview"));
}

// With a single real choice the rows are not worth their space, so that combo moves up beside the
// title. It must run after setTitle(), whose text it replaces with the combo's label.
void InOutPanel::collapseIntoTopRow() {
  // Each comparison adds 0 or 1, so entry counts of 7, 1 and 1 make one choice.
  const int choices = (inputLayers->count() >= 2) + (outputMode->count() >= 2) + (previewMode->count() >= 2);
  if (choices > 1) return;
  QComboBox *combo = nullptr;
  QLabel *label = nullptr;
  if (inputLayers->count() >= 2) {
    combo = inputLayers;
    label = labelInputLayers;
  } else if (outputMode->count() >= 2) {
    combo = outputMode;
    label = labelOutputMode;
  } else if (previewMode->count() >= 2) {
    combo = previewMode;
    label = labelPreviewMode;
  }
  if (combo) {
    // The label itself stays behind in the scroll area, which is hidden below, so its text has to
    // be carried over.
    topLabel->setText(label->text());
    gridLayout->removeWidget(combo);
    // setParent() hides a widget, which is why show() follows once the combo is in its new layout.
    combo->setParent(this);
    // Position 1 lies between the title and the reset button.
    horizontalLayout->insertWidget(1, combo);
    combo->show();
  }
  topLabel->setStyleSheet(QStringLiteral("QLabel { font-weight: normal }"));
  // Also reached when no combo offers a choice. From here on minimumSizeHint() counts the title
  // row alone.
  scrollArea->hide();
}

void InOutPanel::selectInputMode(InputMode mode) {
  selectEntry(inputLayers, static_cast<int>(mode), static_cast<int>(defaultInputMode));
}

void InOutPanel::selectOutputMode(OutputMode mode) {
  selectEntry(outputMode, static_cast<int>(mode), static_cast<int>(defaultOutputMode));
}

void InOutPanel::selectPreviewMode(PreviewMode mode) {
  selectEntry(previewMode, static_cast<int>(mode), static_cast<int>(defaultPreviewMode));
}

VamoQt::InOutState InOutPanel::modes() const {
  VamoQt::InOutState state;
  state.inputMode = static_cast<InputMode>(currentMode(inputLayers));
  state.outputMode = static_cast<OutputMode>(currentMode(outputMode));
  state.previewMode = static_cast<PreviewMode>(currentMode(previewMode));
  return state;
}

void InOutPanel::enableNotifications(bool on) { notificationsEnabled = on; }

// Unlike the select functions this has no second try: a default the combo lacks clears its
// selection.
void InOutPanel::selectDefaultModes() {
  inputLayers->setCurrentIndex(inputLayers->findData(static_cast<int>(defaultInputMode)));
  outputMode->setCurrentIndex(outputMode->findData(static_cast<int>(defaultOutputMode)));
  previewMode->setCurrentIndex(previewMode->findData(static_cast<int>(defaultPreviewMode)));
}

void InOutPanel::setModeSelectorsEnabled(bool on) {
  inputLayers->setEnabled(on);
  outputMode->setEnabled(on);
  previewMode->setEnabled(on);
}

bool InOutPanel::hasActiveControls() const {
  return inputLayers->count() >= 2 || outputMode->count() >= 2 || previewMode->count() >= 2;
}

// The argument is the row index, which need not equal the mode, so the mode is read from the
// current entry's data.
void InOutPanel::onInputModeSelected(int) {
  if (notificationsEnabled) emit inputModeChanged(static_cast<InputMode>(inputLayers->currentData().toInt()));
}

// Carries no mode; a receiver that needs it asks modes().
void InOutPanel::onOutputModeSelected(int) {
  if (notificationsEnabled) emit outputModeChanged();
}

void InOutPanel::onPreviewModeSelected(int) {
  if (notificationsEnabled) emit previewModeChanged(static_cast<PreviewMode>(previewMode->currentData().toInt()));
}

// Turns notifications on for the three selections and then restores the caller's setting. This
// works because the combos emit during the calls; a combo already on its target stays silent, and
// a mode the host lacks falls back to the default.
void InOutPanel::onResetButtonClicked() {
  const bool saved = notificationsEnabled;
  notificationsEnabled = true;
  selectInputMode(InputMode::Active);
  selectOutputMode(OutputMode::InPlace);
  selectPreviewMode(PreviewMode::FirstOutput);
  notificationsEnabled = saved;
}

void InOutPanel::setDarkTheme() {
  tbReset->setIcon(IconProvider::themeIcon(QStringLiteral("view-refresh")));
}
