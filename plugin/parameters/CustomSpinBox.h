// The spin box of the int parameters: remembers whether the user is typing
// into it, writes its values without digit grouping and reports the size
// hints of a standard spin box of the same range.
#ifndef VAMO_PLUGIN_CUSTOMSPINBOX_H
#define VAMO_PLUGIN_CUSTOMSPINBOX_H

#include <QSize>
#include <QSpinBox>

class CustomSpinBox : public QSpinBox {
  Q_OBJECT
public:
  CustomSpinBox(QWidget *parent, int minimum, int maximum);

  QSize sizeHint() const override { return sizeHintCache; }
  QSize minimumSizeHint() const override { return minimumSizeHintCache; }
  // The user has typed into the box since its last end of editing.
  bool typingInProgress() const { return typing; }

protected:
  void keyPressEvent(QKeyEvent *event) override;
  QString textFromValue(int value) const override;

private:
  QSize sizeHintCache;
  QSize minimumSizeHintCache;
  bool typing = false;
};

#endif
