// The repeat run: applies the last applied filter again, with the values
// stored in the settings, and shows a progress window with a Cancel
// button when the run lasts longer than 750 ms.
#ifndef VAMO_PLUGIN_REPEATRUN_H
#define VAMO_PLUGIN_REPEATRUN_H

// Sets hostRunSucceeded.
void runWithLastValues();

#endif
