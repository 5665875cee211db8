#pragma once

#include <windows.h>

// Where windows go on the monitors of today's machines.

// A length given in pixels at 96 DPI, in pixels at the system DPI that this
// (system-aware) process draws with.
int ScaleToSystemDpi(int pixelsAt96);

// The top left corner for a window of `size` wanted at `topLeft` (a stored
// position, any value a file can hold).  A window that fits in the work area
// of the monitor it is nearest to is moved as little as it takes to lie
// wholly inside it (a position stored at another DPI, where the window was
// smaller).  A larger one whose caption a user can reach on some monitor's
// work area stays exactly there; one that no monitor shows enough of (a
// position stored on a monitor that has gone, or a wrong value) is moved
// into the work area of the monitor nearest to it, top left corner first.
POINT ReachablePosition(POINT topLeft, SIZE size);
