// The zoom selector under the preview.
#include "plugin/preview/ZoomLevelSelector.h"

#include <algorithm>
#include <cmath>

#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPixmap>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QToolButton>

#include "plugin/settings/IconProvider.h"
#include "plugin/preview/PreviewWidget.h"
#include "plugin/preview/ZoomLevelValidator.h"

namespace {

// Ordered from high to low, and each text ends in " %". levels() takes the first as the highest,
// restrictLevels cuts entries off the end, and display strips the last two characters.
const char *const PresetLevels[] = {"1000 %", "800 %", "400 %", "200 %",  "150 %",
                                    "100 %",  "66.7 %", "50 %", "25 %", "12.5 %"};
// The presets below "100 %", left out under NotBelowOne.
constexpr int LevelsBelowOne = 4;
// The zoom-in button is disabled at exactly this zoom, so it has to equal the preview's own
// maximum.
constexpr double SelectorMaximumZoom = 40.0;

// A number as the user's locale writes it, else as the C locale does.
bool readNumber(const QString &text, double &value) {
  bool ok = false;
  value = QLocale().toDouble(text, &ok);
  // The presets are written with a decimal point, which a locale with a decimal comma may not
  // accept.
  if (!ok) value = QLocale::c().toDouble(text, &ok);
  return ok;
}

// The text without its percent sign (" %" or "%" at the end) and a final
// " %" added.
QString withPercentSign(QString text) {
  // Both the space and the sign are optional, so "150", "150%" and "150 %" all end up as "150 %".
  static const QRegularExpression percentSuffix(QStringLiteral(" ?%?$"));
  text.remove(percentSuffix);
  return text + QStringLiteral(" %");
}

QToolButton *toolButton(QWidget *parent, const char *name, const QString &toolTip, const QString &icon) {
  QToolButton *button = new QToolButton(parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setToolTip(toolTip);
  button->setIcon(IconProvider::themeIcon(icon));
  return button;
}

} // namespace

ZoomLevelSelector::ZoomLevelSelector(QWidget *parent) : QWidget(parent) {
  if (objectName().isEmpty()) setObjectName(QStringLiteral("ZoomLevelSelector"));
  setWindowTitle(tr("Form"));
  resize(170, 39);
  horizontalLayout = new QHBoxLayout(this);
  horizontalLayout->setObjectName(QStringLiteral("horizontalLayout"));
  horizontalLayout->setSpacing(0);

  labelWarning = new QLabel(this);
  labelWarning->setObjectName(QStringLiteral("labelWarning"));
  tbZoomOut = toolButton(this, "tbZoomOut", tr("Zoom out"), QStringLiteral("zoom-out"));
  comboBox = new QComboBox(this);
  comboBox->setObjectName(QStringLiteral("comboBox"));
  comboBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  tbZoomIn = toolButton(this, "tbZoomIn", tr("Zoom in"), QStringLiteral("zoom-in"));
  tbZoomReset = toolButton(this, "tbZoomReset", tr("Reset zoom"), QStringLiteral("view-refresh"));
  horizontalLayout->addWidget(labelWarning);
  horizontalLayout->addWidget(tbZoomOut);
  horizontalLayout->addWidget(comboBox);
  horizontalLayout->addWidget(tbZoomIn);
  horizontalLayout->addWidget(tbZoomReset);

  // Must come before the calls below that use lineEdit(), which is null while the box is not
  // editable.
  comboBox->setEditable(true);
  // Typed values do not join the list, so its entries stay those that restrictLevels put in.
  comboBox->setInsertPolicy(QComboBox::NoInsert);
  comboBox->setValidator(new ZoomLevelValidator(comboBox));
  // Without this the box would complete a typed number to a matching preset.
  comboBox->setCompleter(nullptr);
  notificationsEnabled = true;
  showWarning(false);

  connect(tbZoomIn, &QToolButton::clicked, this, &ZoomLevelSelector::zoomIn);
  connect(tbZoomOut, &QToolButton::clicked, this, &ZoomLevelSelector::zoomOut);
  connect(tbZoomReset, &QToolButton::clicked, this, &ZoomLevelSelector::zoomReset);
  connect(comboBox->lineEdit(), &QLineEdit::editingFinished, this, &ZoomLevelSelector::onComboBoxEditingFinished);
  connect(comboBox, QOverload<int>::of(&QComboBox::currentIndexChanged), this,
          &ZoomLevelSelector::onComboIndexChanged);
  // Fills the list and calls display, which sets the state of the zoom buttons, so the buttons
  // must exist by now.
  restrictLevels(ZoomConstraint::Free);
  fitFieldToWidestText();
}

// Sets a minimum width that fits the longest text, so the field need not grow as the zoom changes.
void ZoomLevelSelector::fitFieldToWidestText() {
  // display writes at most six digits and " %": whole percents up to the
  // fit zoom of a one-pixel image on a large screen, or two digits, a
  // decimal point and two decimals below 100 %.
  const QFontMetrics metrics(comboBox->lineEdit()->font());
  int digit = 0;
  // Digits can differ in width in a proportional font, so the widest one stands for all.
  for (const QChar c : QStringLiteral("0123456789")) digit = std::max(digit, metrics.horizontalAdvance(c));
  const int point = metrics.horizontalAdvance(QLocale().decimalPoint());
  const int suffix = metrics.horizontalAdvance(QStringLiteral(" %"));
  const int widest = std::max(6 * digit, 4 * digit + point) + suffix;
  // The edit keeps a margin of 2 pixels on each side and a cursor pixel.
  const int editWidth = widest + 2 * 2 + 1;
  QStyleOptionComboBox option;
  option.initFrom(comboBox);
  option.editable = true;
  // The style adds the frame and the arrow button to the width of the edit.
  const QSize size = comboBox->style()->sizeFromContents(QStyle::CT_ComboBox, &option,
                                                        QSize(editWidth, metrics.height()), comboBox);
  comboBox->setMinimumWidth(size.width());
}

QStringList ZoomLevelSelector::levels() const {
  QStringList list;
  for (const char *level : PresetLevels) list << QString::fromLatin1(level);
  // Generated levels above the first preset, 1000 apart, up to 4000.
  double value = QString(list.first()).remove(QStringLiteral(" %")).toDouble();
  // Starts at 1000 and puts 2000, 3000 and 4000 in front in turn, which keeps the list ordered
  // from high to low. At 4000 the loop ends.
  while (value <= 3999) {
    value += 1000;
    list.prepend(QStringLiteral("%1 %").arg(value));
  }
  return list;
}

void ZoomLevelSelector::restrictLevels(ZoomConstraint constraint) {
  zoomConstraint = constraint;
  // Refilling the list changes the current index, which would otherwise emit valueChanged though
  // the user chose nothing.
  notificationsEnabled = false;
  setEnabled(constraint != ZoomConstraint::Fixed);
  // Read before clear(), which also empties the text that comboZoom() reads.
  double zoom = comboZoom();
  QStringList list = levels();
  if (constraint == ZoomConstraint::NotBelowOne) {
    list.erase(list.end() - LevelsBelowOne, list.end());
    // The negated test also raises the 0 that comboZoom() returns for unreadable text.
    if (!(zoom > 1.0)) zoom = 1.0;
  }
  comboBox->clear();
  comboBox->addItems(list);
  display(zoom);
  notificationsEnabled = true;
}

// Reads the edit's text and not the selected entry, so a typed value counts as well: "150 %" gives
// 1.5, text without a number gives 0.
double ZoomLevelSelector::comboZoom() const {
  double value = 0.0;
  if (!readNumber(comboBox->currentText().remove(QStringLiteral(" %")), value)) value = 0.0;
  return value / 100.0;
}

// Shows a zoom without emitting valueChanged. The text carries the value, while the selected entry
// is merely the nearest preset.
void ZoomLevelSelector::display(double zoom) {
  QString text;
  // From 1 up the percentage is cut to a whole number, so 1.728 reads "172 %". Below 1, 0.5 gives
  // 5000 % 100 == 0 and reads "50 %", while 0.125 gives 50 and is written with two decimals in the
  // user's locale.
  if (zoom >= 1.0 || static_cast<int>(10000 * zoom) % 100 == 0)
    text = QStringLiteral("%1 %").arg(static_cast<int>(100 * zoom));
  else
    text = QStringLiteral("%L1 %").arg(100 * zoom, 0, 'f', 2);

  int nearest = 0;
  double best = 0.0;
  for (int i = 0; i < comboBox->count(); ++i) {
    const QString item = comboBox->itemText(i);
    double v = 0.0;
    readNumber(item.left(item.size() - 2), v);
    const double distance = std::fabs(v * 0.01 - zoom);
    // On a tie the earlier, higher preset stays. A zoom of 2.5 selects "200 %", at distance 0.5,
    // while the text reads "250 %".
    if (i == 0 || distance < best) {
      best = distance;
      nearest = i;
    }
  }

  const bool free = zoomConstraint == ZoomConstraint::Free;
  const bool notBelowOne = zoomConstraint == ZoomConstraint::NotBelowOne;
  tbZoomOut->setEnabled((!previewWidget || !previewWidget->isWholeImageVisible()) &&
                        (free || (notBelowOne && zoom > 1.0)));
  // Left as it is under Fixed, where restrictLevels has disabled the whole selector.
  if (free || notBelowOne) tbZoomIn->setEnabled(zoom != SelectorMaximumZoom);

  notificationsEnabled = false;
  // Selecting an entry overwrites both the edit's text and, through onComboIndexChanged,
  // currentText. The exact text must therefore be set after it.
  comboBox->setCurrentIndex(nearest);
  comboBox->setEditText(text);
  currentText = text;
  notificationsEnabled = true;
}

void ZoomLevelSelector::onComboIndexChanged(int) {
  // Updated even while notifications are off, so that onComboBoxEditingFinished does not take the
  // new text for a user's edit.
  currentText = comboBox->currentText();
  if (notificationsEnabled) emit valueChanged(comboZoom());
}

void ZoomLevelSelector::onComboBoxEditingFinished() {
  QString text = comboBox->lineEdit()->text();
  // editingFinished also comes when the edit loses focus. Without this test, leaving the field at
  // "172 %" would replace a zoom of 1.728 by 1.72.
  if (text == currentText) return;
  if (!text.endsWith(QStringLiteral(" %"))) text = withPercentSign(text);
  double value = 0.0;
  readNumber(QString(text).remove(QStringLiteral(" %")), value);
  // Under NotBelowOne a smaller number becomes "100 %", and so does text that can't be read, since
  // its value is 0.
  if (value >= 100.0 || zoomConstraint != ZoomConstraint::NotBelowOne) {
    currentText = text;
  } else {
    currentText = QStringLiteral("100 %");
  }
  // Must precede the signal, because comboZoom() reads the value back from the edit.
  comboBox->lineEdit()->setText(currentText);
  if (notificationsEnabled) emit valueChanged(comboZoom());
}

// The label stays in the layout in both states; its picture and tool tip are what change.
void ZoomLevelSelector::showWarning(bool on) {
  if (on) {
    labelWarning->setPixmap(QPixmap(QStringLiteral(":/images/warning.png")));
    labelWarning->setToolTip(tr("Warning: Preview may be inaccurate (zoom factor has been modified)"));
  } else {
    labelWarning->setPixmap(QPixmap(QStringLiteral(":/images/no_warning.png")));
    labelWarning->setToolTip(QString());
  }
}
