// The zoom selector's validator.
#include "plugin/preview/ZoomLevelValidator.h"

#include <QRegularExpression>

// Strips an optional trailing blank and percent sign from a copy of the text and lets a number
// validator judge the rest, so "50 %" counts as "50".
ZoomLevelValidator::ZoomLevelValidator(QObject *parent) : QValidator(parent), numberValidator(1e-10, 4000.0, 3) {
  numberValidator.setNotation(QDoubleValidator::StandardNotation);
}

QValidator::State ZoomLevelValidator::validate(QString &input, int &pos) const {
  static const QRegularExpression percentSuffix(QStringLiteral(" ?%?$"));
  QString number = input;
  number.remove(percentSuffix);
  return numberValidator.validate(number, pos);
}
