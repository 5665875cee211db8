#pragma once

#include <windows.h>

// Where windows go on the monitors of today's machines.

// A length given in pixels at 96 DPI, in pixels at the system DPI that this
// (system-aware) process draws with.
int ScaleToSystemDpi(int pixelsAt96);

// The top left corner for a window whose outer rectangle would be `wanted`.
// A window whose caption a user can reach on some monitor's work area stays
// exactly there; one that no monitor shows enough of (a position stored on
// a monitor that has gone, or a wrong value in a file) is moved into the work
// area of the monitor nearest to it.
POINT ReachablePosition(const RECT& wanted);

// The window's outer rectangle in screen coordinates as it is when neither
// minimised nor maximised: a minimised window's own rectangle is the
// system's parking place (-32000, -32000), not a place to come back to.
RECT RestoredWindowRect(HWND window);
