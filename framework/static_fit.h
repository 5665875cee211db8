#pragma once

#include <windows.h>

#include <cstddef>
#include <string>

// Widens each one-line text label of a dialog whose text does not fit it in
// the font it is drawn with, into the free room beside it: a left-aligned
// label to the right, a right-aligned one to the left, a centred one both
// ways, never over another control or past the dialog's edge.  Dialog units
// follow the font's average width, but a label's text is as wide as its own
// letters: with a substitute font, or at a DPI where the glyphs round up, a
// label laid out to the pixel for one font cuts its last letter in another.
void FitStaticTexts(HWND dialog);

// The text as it fits `width` pixels on one line in the font selected into
// `dc`, never wrapped: from `shortenFrom` on it is a name, which loses
// characters in its middle for an ellipsis, keeping its start and its end
// (the extension, a number); a text without such a part, or one whose name
// is not enough, loses its end for one.  A text that fits stays as it is.
std::wstring FitOneLine(HDC dc, const std::wstring& text, std::size_t shortenFrom, int width);
