// The validator of the zoom selector's text: a number of at most three
// decimals between 1e-10 and 4000, optionally followed by " %" or "%".
#ifndef VAMO_PLUGIN_ZOOMLEVELVALIDATOR_H
#define VAMO_PLUGIN_ZOOMLEVELVALIDATOR_H

#include <QDoubleValidator>
#include <QValidator>

class ZoomLevelValidator : public QValidator {
  Q_OBJECT

public:
  explicit ZoomLevelValidator(QObject *parent = nullptr);
  // The number's validity; the text itself is not changed.
  State validate(QString &input, int &pos) const override;

private:
  QDoubleValidator numberValidator;
};

#endif
