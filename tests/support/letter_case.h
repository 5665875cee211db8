#pragma once

// The letter case the tests' file systems fold: ASCII, and beyond it the
// accented Latin letters of Latin-1, and the full-width Latin, Greek and
// Cyrillic letters of Shift_JIS, which the file system folds too.  A small
// table, not the file system's; no windows.h, so that the native tests use it
// too.

namespace test_letter_case {

constexpr char16_t UpperCaseOf(char16_t c) {
  if (c >= u'a' && c <= u'z') return static_cast<char16_t>(c - 0x20);
  if (c >= u'\u00E0' && c <= u'\u00FE' && c != u'\u00F7') return static_cast<char16_t>(c - 0x20);  // à to þ
  if (c >= u'\uFF41' && c <= u'\uFF5A') return static_cast<char16_t>(c - 0x20);  // full-width a to z
  if (c >= u'\u03B1' && c <= u'\u03C9' && c != u'\u03C2') return static_cast<char16_t>(c - 0x20);  // Greek
  if (c >= u'\u0430' && c <= u'\u044F') return static_cast<char16_t>(c - 0x20);  // Cyrillic а to я
  if (c >= u'\u0450' && c <= u'\u045F') return static_cast<char16_t>(c - 0x50);  // Cyrillic ѐ to џ
  return c;
}

}  // namespace test_letter_case
