#pragma once

// The two forms of names the builder works on, and what it needs to know of
// each: names in the program's code page (Shift_JIS bytes), handled byte by
// byte, and names as the file system holds them (UTF-16), handled character
// by character.  The rules themselves are written once, over the unit type.

#include <cstddef>
#include <string_view>

#include "naming/cp932.h"

// The longest file name the program handles in its code page, in bytes
// without a terminator.
inline constexpr std::size_t kMaxNameBytes = 259;
// The longest name the file system stores, in UTF-16 units.
inline constexpr std::size_t kMaxNameUnits = 255;

template <class Char>
struct NameForm;

template <>
struct NameForm<char> {
  static constexpr std::size_t kRoom = kMaxNameBytes;

  // The bytes of the character at `at`: a lead byte takes the byte after it.
  static std::size_t CharLength(std::string_view text, std::size_t at) {
    return IsLeadByte(static_cast<unsigned char>(text[at])) && at + 1 < text.size() ? 2 : 1;
  }
};

template <>
struct NameForm<char16_t> {
  static constexpr std::size_t kRoom = kMaxNameUnits;

  static constexpr bool IsHighSurrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }
  static constexpr bool IsLowSurrogate(char16_t c) { return c >= 0xDC00 && c <= 0xDFFF; }

  // The units of the character at `at`: a surrogate pair is one character.
  static std::size_t CharLength(std::u16string_view text, std::size_t at) {
    return IsHighSurrogate(text[at]) && at + 1 < text.size() && IsLowSurrogate(text[at + 1]) ? 2 : 1;
  }
};
