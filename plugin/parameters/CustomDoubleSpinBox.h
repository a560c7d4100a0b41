// The spin box of the float parameters: remembers whether the user is
// typing into it, writes its values in a short form and reports the size
// hints of a standard spin box of the same range.
#ifndef VAMO_PLUGIN_CUSTOMDOUBLESPINBOX_H
#define VAMO_PLUGIN_CUSTOMDOUBLESPINBOX_H

#include <QDoubleSpinBox>
#include <QSize>

class CustomDoubleSpinBox : public QDoubleSpinBox {
  Q_OBJECT
public:
  // Shows max(2, 5 - d) decimals, d being the larger count of integer
  // digits of the two bounds.
  CustomDoubleSpinBox(QWidget *parent, float minimum, float maximum);

  QSize sizeHint() const override { return sizeHintCache; }
  QSize minimumSizeHint() const override { return minimumSizeHintCache; }
  // The user has typed into the box since its last end of editing.
  bool typingInProgress() const { return typing; }

  // The box reads its own texts back: where the locale's decimal point is
  // not the point, a text without the locale's decimal point reads its
  // point as the decimal point.
  QValidator::State validate(QString &text, int &position) const override;
  double valueFromText(const QString &text) const override;

protected:
  void keyPressEvent(QKeyEvent *event) override;
  QString textFromValue(double value) const override;

private:
  QString withLocalePoint(const QString &text) const;

  QSize sizeHintCache;
  QSize minimumSizeHintCache;
  bool typing = false;
};

#endif
