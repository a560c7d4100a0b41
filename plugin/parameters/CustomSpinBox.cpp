// The int parameters' spin box.
#include "plugin/parameters/CustomSpinBox.h"

#include <QKeyEvent>

#include "plugin/parameters/SpinBoxTyping.h"

// Gives a spin box the size hints of a hidden standard one, measured once in the constructor, and
// tracks typing. keyPressEvent sets the flag before the base class handles the key, as that can
// emit valueChanged; editingFinished clears it.
CustomSpinBox::CustomSpinBox(QWidget *parent, int minimum, int maximum)
    : QSpinBox(parent), sizeHintCache(-1, -1), minimumSizeHintCache(-1, -1) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
  setRange(minimum, maximum);
  QSpinBox *standard = new QSpinBox(this);
  standard->hide();
  standard->setRange(minimum, maximum);
  sizeHintCache = standard->sizeHint();
  minimumSizeHintCache = standard->minimumSizeHint();
  delete standard;
  connect(this, &QAbstractSpinBox::editingFinished, this, [this]() { typing = false; });
}

void CustomSpinBox::keyPressEvent(QKeyEvent *event) {
  if (isTypingKey(event, false)) typing = true;
  QSpinBox::keyPressEvent(event);
}

QString CustomSpinBox::textFromValue(int value) const { return QString::number(value); }
