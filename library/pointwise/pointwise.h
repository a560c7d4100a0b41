// The pointwise family of the Kovo library: its Kovo<T> members are declared
// in image_pointwise.inc (inside the class); this header adds the value
// helpers that the interpreter's constant forms share with the library.
#ifndef KOVO_POINTWISE_POINTWISE_H
#define KOVO_POINTWISE_POINTWISE_H

#include "library/pointwise/pointwise_values.h"

#endif
