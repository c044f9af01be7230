#pragma once
// Test mode: the test box echoes what the input side receives, and lists the track store.
#include "state/TestBoxText.h"

namespace molvar {

struct Molvar;

// The test-mode menu item was clicked: its check mark flips and the window grows or shrinks.
void mnuTestItem_Click(Molvar& m);
void cmdClearTestBox_Click(Molvar& m);
// "Show track array": the first 500 points in stored units.
void DisplayTrackArray(Molvar& m);
void cmdDisplayArray_Click(Molvar& m);

}  // namespace molvar
