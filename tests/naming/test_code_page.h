#pragma once

// For the naming tests, which run natively too: the Shift_JIS characters the
// tests use, so that a name in the code page can be turned into its UTF-16
// form, and a folding over tests/support/letter_case.h, as the preview's
// caller would give it.  A character outside the table fails the test.

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "naming/name_folding.h"
#include "tests/support/letter_case.h"

namespace test_code_page {

struct DoubleByte {
  unsigned char lead, trail;
  char16_t unit;
};

inline constexpr DoubleByte kDoubleBytes[] = {
    {0x83, 0x40, u'\u30A1'},  // ァ
    {0x83, 0x41, u'\u30A2'},  // ア
    {0x83, 0x4A, u'\u30AB'},  // カ
    {0x83, 0x46, u'\u30A7'},  // ェ
    {0x83, 0x74, u'\u30D5'},  // フ
    {0x83, 0x5C, u'\u30BD'},  // ソ, its trail byte a backslash
    {0x95, 0x5C, u'\u8868'},  // 表
    {0x8E, 0xCA, u'\u5199'},  // 写
    {0x90, 0x5E, u'\u771F'},  // 真
    {0x82, 0x57, u'\uFF18'},  // ８
    {0x82, 0x60, u'\uFF21'},  // Ａ
    {0x82, 0x61, u'\uFF22'},  // Ｂ, its trail byte an a
    {0x82, 0x81, u'\uFF41'},  // ａ
    {0x83, 0x9F, u'\u0391'},  // Α
    {0x83, 0xBF, u'\u03B1'},  // α
    {0x84, 0x44, u'\u0414'},  // Д
    {0x84, 0x74, u'\u0434'},  // д
    {0xE0, 0x40, u'\u6F3E'},  // 漾
    {0xFB, 0xFC, u'\u9AD9'},  // 髙
    {0xFA, 0x40, u'\u2170'},  // ⅰ
};

// The UTF-16 form of a name in the code page.
inline std::u16string FromCodePage(std::string_view bytes) {
  std::u16string text;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    const unsigned char byte = static_cast<unsigned char>(bytes[i]);
    if (byte < 0x80) {
      text += static_cast<char16_t>(byte);
      continue;
    }
    const unsigned char trail = i + 1 < bytes.size() ? static_cast<unsigned char>(bytes[i + 1]) : 0;
    char16_t unit = u'\uFFFD';
    for (const DoubleByte& entry : kDoubleBytes) {
      if (entry.lead == byte && entry.trail == trail) unit = entry.unit;
    }
    if (unit == u'\uFFFD')
      ADD_FAILURE() << "not in the table: " << std::hex << int{byte} << " " << int{trail};
    text += unit;
    ++i;
  }
  return text;
}

class TestFolding final : public NameFolding {
 public:
  void FoldInto(std::string_view name, std::u16string& key) override {
    FoldInto(std::u16string_view(FromCodePage(name)), key);
  }
  void FoldInto(std::u16string_view name, std::u16string& key) override {
    key.assign(name);
    for (char16_t& c : key) c = test_letter_case::UpperCaseOf(c);
  }
};

}  // namespace test_code_page
