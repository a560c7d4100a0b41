// What counts as typing into the numeric spin boxes of the parameters.
#ifndef VAMO_PLUGIN_SPINBOXTYPING_H
#define VAMO_PLUGIN_SPINBOXTYPING_H

class QKeyEvent;

// Whether the key press is part of a number typed by the user: a decimal
// digit (any Unicode decimal digit above ASCII), the negative sign or digit
// group separator of the default locale as the settings recorded them (with
// `withDecimalPoint` also its decimal point), Backspace or Delete.
bool isTypingKey(const QKeyEvent *event, bool withDecimalPoint);

#endif
