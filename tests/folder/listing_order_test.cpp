// The order of the list and the filter of its entries.  Built natively too.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "folder/folder_listing.h"

namespace {

TEST(CompareNames, Table) {
  struct Case {
    const char* first;
    const char* second;
    int expected;
  };
  const Case kCases[] = {
      {"a.txt", "a.txt", 0},
      {"", "", 0},
      {"Zebra.txt", "apple.txt", -1},  // no case folding
      {"A.txt", "a.txt", -1},
      {"10.txt", "9.txt", -1},  // no numeric order
      {"B.txt", "_b.txt", -1},  // underscore between upper and lower case
      {"_b.txt", "a.txt", -1},
      {"a", "ab", -1},  // a beginning first
      {"ab", "a", +1},
      {"", "a", -1},
      {"~", "\x82\xa0", -1},     // ASCII before any byte from 0x80 (あ)
      {"\x82\xa0", "\xb1", -1},  // lead 0x81-0x9F before half-width katakana (ｱ)
      {"\xdd", "\xe0\x40", -1},  // half-width katakana (ﾝ) before lead 0xE0-0xFC (漾)
      {"\xe0\x40", "\xb1", +1},
      {"\x95\x5c", "\x95\x5c\x8e\xa6", -1},  // 表 before 表示
      {"\x95\x5c", "\x95\x5b", +1},          // the trail byte compares as a byte
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(CompareNames(c.first, c.second), c.expected) << c.first << " : " << c.second;
    EXPECT_EQ(CompareNames(c.second, c.first), -c.expected) << c.second << " : " << c.first;
  }
}

TEST(CompareNames, SortsTheOrderExample) {
  std::vector<std::string> names = {"b.txt", "A.txt", "a.txt", "10.txt", "9.txt"};
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) {
    return CompareNames(a.c_str(), b.c_str()) < 0;
  });
  EXPECT_EQ(names, (std::vector<std::string>{"10.txt", "9.txt", "A.txt", "a.txt", "b.txt"}));
}

// A folder and a system file are never files of the list, whatever other
// bits their words carry: read-only (0x11), hidden (0x12), archive (0x30) and
// not-indexed (0x2010) folders are everyday on Windows, and so are hidden
// system files such as desktop.ini and Thumbs.db (0x26).
TEST(IsListedAttributeWord, FoldersAndSystemFilesNever) {
  struct Case {
    std::uint32_t word;
    bool listed;
  };
  const Case kCases[] = {
      {0x00, true},  {0x20, true},  {0x01, true},  {0x02, true},  {0x22, true},  // files (0x80 arrives as 0)
      {0x10, false}, {0x11, false}, {0x12, false}, {0x30, false}, {0x2010, false}, {0x410, false},  // folders
      {0x04, false}, {0x06, false}, {0x24, false}, {0x26, false}, {0x14, false},                    // system
  };
  for (const Case& c : kCases) EXPECT_EQ(IsListedAttributeWord(c.word), c.listed) << std::hex << c.word;
}

}  // namespace
