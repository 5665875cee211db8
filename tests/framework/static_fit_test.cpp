// A text fitted to one line in a real font: the status line's name shortened
// in its middle.

#include "framework/static_fit.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr wchar_t kEllipsis = L'\u2026';

class FitOneLineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dc_ = CreateCompatibleDC(nullptr);
    font_ = CreateFontW(-12, 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, SHIFTJIS_CHARSET, 0, 0, 0, 0,
                        L"MS UI Gothic");
    before_ = SelectObject(dc_, font_);
  }
  void TearDown() override {
    SelectObject(dc_, before_);
    DeleteObject(font_);
    DeleteDC(dc_);
  }
  int Width(const std::wstring& text) const {
    RECT line{};
    DrawTextW(dc_, text.c_str(), static_cast<int>(text.size()), &line,
              DT_CALCRECT | DT_SINGLELINE | DT_NOPREFIX);
    return line.right - line.left;
  }

  HDC dc_ = nullptr;
  HFONT font_ = nullptr;
  HGDIOBJ before_ = nullptr;
};

// At every width from the count alone to the whole line: the line fits, the
// count stays whole, and the name keeps its start and its end around one
// ellipsis.  The end holds the name's last number whole, with the extension,
// once a quarter of what is kept can go to the start; without a number the
// end gets half.
TEST_F(FitOneLineTest, ANameKeepsItsStartAndItsLastNumberWhole) {
  const std::wstring head = L"改名中 488/1500：";
  struct Case {
    std::wstring name;
    std::wstring numberAndAfter;  // empty: no number
  };
  const Case kCases[] = {
      {L"京都旅行_2026年11月_紅葉と寺と庭園をめぐる三日間の記録_0488_選.jpg", L"0488_選.jpg"},
      {L"IMG_20261122_183005_00000488_HDR_final_edit.JPG", L"00000488_HDR_final_edit.JPG"},
      {L"ｐｈｏｔｏ＿ａｕｔｕｍｎ＿ｔｅｍｐｌｅ＿ｇａｒｄｅｎ＿０４８８．ｊｐｇ", L"０４８８．ｊｐｇ"},
      {L"紅葉と寺と庭園をめぐる三日間の記録と写真のまとめ.jpg", L""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(static_cast<int>(&c - kCases));
    const std::wstring text = head + c.name;
    const int full = Width(text);
    int shortened = 0;
    for (int width = Width(head + kEllipsis); width < full; width += 3) {
      const std::wstring line = FitOneLine(dc_, text, head.size(), width);
      ASSERT_LE(Width(line), width);
      ASSERT_EQ(line.rfind(head, 0), 0u);
      const std::size_t ellipsis = line.find(kEllipsis);
      ASSERT_NE(ellipsis, std::wstring::npos);
      const std::wstring start = line.substr(head.size(), ellipsis - head.size());
      const std::wstring end = line.substr(ellipsis + 1);
      ASSERT_EQ(c.name.rfind(start, 0), 0u);
      ASSERT_TRUE(c.name.ends_with(end));
      const std::size_t kept = start.size() + end.size();
      EXPECT_GE(start.size(), kept / 4) << "the start keeps its quarter at " << width;
      if (c.numberAndAfter.empty()) {
        EXPECT_GE(end.size(), kept - kept / 2) << width;
      } else if (kept - kept / 4 >= c.numberAndAfter.size()) {
        EXPECT_GE(end.size(), c.numberAndAfter.size()) << "the number is cut at " << width;
      }
      ++shortened;
    }
    EXPECT_GT(shortened, 10);
    EXPECT_EQ(FitOneLine(dc_, text, head.size(), full), text) << "a line that fits stays as it is";
  }
}

}  // namespace
