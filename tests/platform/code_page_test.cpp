#include <windows.h>

#include <gtest/gtest.h>

// Every test of the Windows build assumes the Japanese ANSI code page.  Without
// the ja_JP.UTF-8 locale Wine falls back to 1252 without a word; fail loudly.
TEST(CodePage, IsJapanese) {
  ASSERT_EQ(GetACP(), 932u) << "run under LANG=ja_JP.UTF-8 (scripts/setup.sh makes the locale)";
}

// The sources are UTF-8 and compiled with -fexec-charset=CP932: a Japanese
// literal must arrive as its CP932 bytes, including a 0x5C second byte.
TEST(CodePage, LiteralsAreCp932) {
  const char text[] = "表示";
  ASSERT_EQ(sizeof(text), 5u);
  EXPECT_EQ(static_cast<unsigned char>(text[0]), 0x95);
  EXPECT_EQ(static_cast<unsigned char>(text[1]), 0x5C);
  EXPECT_EQ(static_cast<unsigned char>(text[2]), 0x8E);
  EXPECT_EQ(static_cast<unsigned char>(text[3]), 0xA6);
}
