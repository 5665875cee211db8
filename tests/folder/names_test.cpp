// The pure parts of the folder operations: name order, the attribute filter,
// the check of new names and the texts of the rename.  Built natively too.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "folder/batch_rename.h"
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

// The words are compared whole.  Wine cannot produce some of these on disk: a
// system file always carries the archive bit there (0x24, never 0x04), and a
// folder keeps no archive or read-only bit of its own (0x30 never appears), so
// the filter is checked on the words themselves.
TEST(IsListedAttributeWord, ComparesTheWholeWord) {
  struct Case {
    std::uint32_t word;
    bool listed;
  };
  const Case kCases[] = {
      {0x10, false}, {0x04, false},                // a plain folder, a plain system file
      {0x00, true},  {0x20, true},  {0x01, true},  // files (0x80 arrives as 0)
      {0x06, true},  {0x24, true},  {0x26, true},  // system with hidden or archive
      {0x11, true},  {0x12, true},  {0x30, true},  // folders with a further bit
      {0x14, true},  {0x410, true},                // a system folder, a linked folder
  };
  for (const Case& c : kCases) EXPECT_EQ(IsListedAttributeWord(c.word), c.listed) << std::hex << c.word;
}

TEST(IsPlainFileName, Table) {
  struct Case {
    std::string name;
    bool plain;
  };
  const Case kCases[] = {
      {"a.txt", true},
      {"xREADME.", true},  // stored without the dot
      {".hidden", true},
      {"a b", true},
      {"(1).txt", true},
      {"\x95\x5c.txt", true},      // 表: 0x5C as a trail byte
      {"\xfa\x5c.txt", true},      // 纊: an IBM extension lead byte, 0x5C trailing
      {"\xfb\xfc.txt", true},      // 髙
      {"\x83\x80.txt", true},      // ム: 0x80 trails too
      {"\x83\x5c\x94\x5c", true},  // ソ能
      {"\xb1\x5c", false},         // ｱ is one byte: the 0x5C after it is a separator
      {"", false},
      {".", false},
      {"..", false},
      {"...", false},
      {". ", false},
      {"..\\a.txt", false},
      {"sub/a.txt", false},
      {"sub\\a.txt", false},
      {"a:b", false},
      {"C:a", false},
      {"a*", false},
      {"a?", false},
      {"a\"b", false},
      {"a<b", false},
      {"a>b", false},
      {"a|b", false},
      {std::string("a\x01", 2), false},
      {"a\tb", false},
      {std::string("a\0b", 3), false},
      {"a\x95", false},    // a lead byte without its trail byte
      {"a\x81/b", false},  // ... or with a byte that cannot trail
      {"a\x81\x7f", false},
  };
  for (const Case& c : kCases) EXPECT_EQ(IsPlainFileName(c.name), c.plain) << c.name;
}

TEST(StoredName, DropsTrailingDotsAndBlanks) {
  EXPECT_EQ(StoredName("xREADME."), "xREADME");
  EXPECT_EQ(StoredName("a. ."), "a");
  EXPECT_EQ(StoredName("a.txt"), "a.txt");
  EXPECT_EQ(StoredName(" a"), " a");
  EXPECT_EQ(StoredName("\x95\x5c."), "\x95\x5c");
}

TEST(RefusalMessage, OnePerRefusal) {
  EXPECT_EQ(RefusalMessage(RenameRefusal::kNone), nullptr);
  EXPECT_STREQ(RefusalMessage(RenameRefusal::kNoFolder), "フォルダが指定されていません");
  EXPECT_STREQ(RefusalMessage(RenameRefusal::kFolderMissing), "指定されたフォルダが存在しません");
  EXPECT_STREQ(RefusalMessage(RenameRefusal::kNoEntries), "指定されたフォルダにはファイルが存在しません");
  EXPECT_STREQ(RefusalMessage(RenameRefusal::kNoRule), "名前変換の指示がどれも指定されていません");
  EXPECT_STREQ(RefusalMessage(RenameRefusal::kNoWorkFolder), "作業用のフォルダが作成できません");
  EXPECT_STREQ(RefusalMessage(RenameRefusal::kNothingMoved), "指定されたフォルダにはファイルが存在しません");
}

TEST(StatusTexts, ProgressAndCount) {
  EXPECT_EQ(ProgressText("a.txt"), "処理中：a.txt");
  EXPECT_EQ(RenamedText(3), "3 個のファイルを改名しました。");
  EXPECT_EQ(RenamedText(0), "0 個のファイルを改名しました。");
}

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(FormatRenameProblems, SaysHowManyAndListsEach) {
  BatchRenameResult result;
  result.workFolderPath = "Z:\\photos\\$_Temp0_$";
  result.problems = {
      {"x.jpeg", "x.jpg", RenameProblemKind::kMovedBack, {}},
      {"a.txt", "..\\a.txt", RenameProblemKind::kUnsafeName, {}},
      {"b.txt", "c.txt", RenameProblemKind::kKeptName, {}},
      {"c.txt", "d.txt", RenameProblemKind::kLeftInWorkFolder, "Z:\\photos\\$_Temp0_$\\d.txt"},
  };
  result.workFolderLeft = true;
  ASSERT_TRUE(HasRenameProblems(result));
  const std::string text = FormatRenameProblems(result);
  EXPECT_EQ(text.rfind("4 個のファイルは新しい名前にできませんでした。", 0), 0u) << text;
  for (const RenameProblem& problem : result.problems) {
    EXPECT_TRUE(Contains(text, problem.currentName + " → " + problem.newName)) << text;
  }
  EXPECT_TRUE(Contains(text, "元の名前に戻しました")) << text;
  EXPECT_TRUE(Contains(text, "ファイル名に使えない名前")) << text;
  EXPECT_TRUE(Contains(text, "元の名前のままです")) << text;
  EXPECT_TRUE(Contains(text, "Z:\\photos\\$_Temp0_$\\d.txt")) << text;
  EXPECT_TRUE(Contains(text, "作業用のフォルダを削除できませんでした：\r\nZ:\\photos\\$_Temp0_$")) << text;
}

TEST(FormatRenameProblems, CutsALongListButKeepsTheCount) {
  BatchRenameResult result;
  for (int i = 0; i < 25; ++i)
    result.problems.push_back(
        {"f" + std::to_string(i), "g" + std::to_string(i), RenameProblemKind::kKeptName, {}});
  const std::string text = FormatRenameProblems(result);
  EXPECT_EQ(text.rfind("25 個", 0), 0u) << text;
  EXPECT_TRUE(Contains(text, "f19 → g19")) << text;
  EXPECT_FALSE(Contains(text, "f20 → g20")) << text;
  EXPECT_TRUE(Contains(text, "ほか 5 個")) << text;
  EXPECT_FALSE(Contains(text, "作業用のフォルダ")) << text;
}

TEST(FormatRenameProblems, AWorkFolderLeftEmptyIsStillReported) {
  BatchRenameResult result;
  EXPECT_FALSE(HasRenameProblems(result));
  result.workFolderLeft = true;
  result.workFolderPath = "Z:\\a\\$_Temp3_$";
  EXPECT_TRUE(HasRenameProblems(result));
  EXPECT_EQ(FormatRenameProblems(result), "作業用のフォルダを削除できませんでした：\r\nZ:\\a\\$_Temp3_$");
}

}  // namespace
