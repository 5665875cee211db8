#pragma once

// The program's exact names and texts (UTF-16 as char16_t) handed to and
// taken from the wide Win32 calls, which spell UTF-16 as wchar_t.

#include <windows.h>

#include <string>

#include "fs/file_system.h"

static_assert(sizeof(wchar_t) == sizeof(char16_t), "Win32's wide characters are UTF-16 units");

inline const wchar_t* WideChars(const WideString& text) {
  return reinterpret_cast<const wchar_t*>(text.c_str());
}

// A window's text, exactly.
inline WideString WideWindowText(HWND window) {
  WideString text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, u'\0');
  const int length =
      GetWindowTextW(window, reinterpret_cast<wchar_t*>(text.data()), static_cast<int>(text.size()));
  text.resize(length > 0 ? static_cast<std::size_t>(length) : 0);
  return text;
}

// Copies text into a wide buffer of `room` units, cut to room - 1 and
// terminated.
inline void CopyCutWide(WideView text, wchar_t* buffer, int room) {
  if (!buffer || room <= 0) return;
  const std::size_t length = std::min(text.size(), static_cast<std::size_t>(room - 1));
  std::copy(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(length),
            reinterpret_cast<char16_t*>(buffer));
  buffer[length] = L'\0';
}
