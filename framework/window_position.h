#pragma once

#include <windows.h>

// Where windows go on the monitors of today's machines.

// A length given in pixels at 96 DPI, in pixels at the system DPI that this
// (system-aware) process draws with.
int ScaleToSystemDpi(int pixelsAt96);

// The top left corner for a window of `size` wanted at `topLeft` (a stored
// position, any value a file can hold), on the work area of the monitor it is
// nearest to (a position stored on a monitor that has gone, or a wrong value,
// comes onto the nearest one).  A window that fits is moved as little as it
// takes to lie wholly inside it (a position stored at another DPI, where the
// window was smaller); along a side where it is larger than the work area it
// starts where the work area starts, so that as much of it shows as can.
POINT ReachablePosition(POINT topLeft, SIZE size);
