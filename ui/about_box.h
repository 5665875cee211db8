#pragma once

#include <windows.h>

#include <cstddef>

// The About box (dialog 100) and the link controls on it.  The box runs on a
// dialog procedure of its own; the main dialog only calls ShowAboutBox.

// Bytes the About box gives GetVersionText; "Version 255.255.255" needs 20.
inline constexpr std::size_t kVersionTextBytes = 64;

// Shared by every link, loaded with the first link made and never released.
extern HCURSOR g_hLinkCursor;

// Opens a link's target with its default program.  Tests replace it so that no
// browser or mail program starts; the default hands the target to the shell.
extern void (*g_pfnOpenLinkTarget)(HWND link, const char* target);

// The system's hand cursor, or null where the system has none.  Replaceable so
// that the fallback to the program's own cursor can be exercised.
extern HCURSOR (*g_pfnLoadSystemHandCursor)();

// Runs the About box modally over owner.  Returns the dialog's result (IDOK or
// IDCANCEL, -1 if it could not be created); callers need not look at it.
INT_PTR ShowAboutBox(HWND owner);

INT_PTR CALLBACK AboutDlgProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);

// "Version a.b.c" of the running executable into a buffer of kVersionTextBytes.
// Empty when the executable's version information cannot be read.
void GetVersionText(char* buffer);

// The same for any file.
void GetVersionTextOfFile(const char* path, char* buffer);

// "Version a.b.c" from the two halves of a fixed file version: the low byte of
// each of the first three parts, the fourth part left out.
void FormatVersionText(char* buffer, std::size_t size, DWORD fileVersionMS, DWORD fileVersionLS);

// Turns a static text control into a link whose target is prefix followed by
// the control's text; prefix may be null.  The prefix must outlive the control.
void MakeLinkControl(HWND control, const char* prefix);

LRESULT CALLBACK LinkWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

// Paints the link's text: blue, in its parent's font underlined, transparent.
void DrawLinkText(HWND window, HDC dc);
