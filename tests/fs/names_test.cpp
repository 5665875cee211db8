// The rules for names that are safe to hand to the file system, the names
// the program keeps for itself, and what makes two identities one file.
// Built natively too.

#include <gtest/gtest.h>

#include <string>

#include "fs/names.h"

namespace {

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

TEST(StoredName, WideToo) {
  EXPECT_EQ(StoredName(WideView(u"xREADME.")), u"xREADME");
  EXPECT_EQ(StoredName(WideView(u"k ")), u"k");
  EXPECT_EQ(StoredName(WideView(u"\u3042.")), u"\u3042");
}

TEST(IsPlainFileName, WideNamesFollowTheSameRules) {
  struct Case {
    std::u16string name;
    bool plain;
  };
  const Case kCases[] = {
      {u"a.txt", true},
      {u"Caf\u00e9.txt", true},
      {u"..\u00a5outside.txt", true},  // ¥ is a character
      {u"h.", true},
      {u"k ", true},
      {u"\ud55c.txt", true},
      {u"", false},
      {u"..", false},
      {u". ", false},
      {u"..\\x", false},
      {u"a/b", false},
      {u"a:b", false},
      {u"a?", false},
      {u"a*", false},
      {std::u16string(u"a\0b", 3), false},
      {u"a\u001fb", false},
  };
  for (const Case& c : kCases) EXPECT_EQ(IsPlainFileName(WideView(c.name)), c.plain) << c.name.size();
}

TEST(IsDeviceName, WithAndWithoutExtensionAndBlanks) {
  struct Case {
    std::u16string name;
    bool device;
  };
  const Case kCases[] = {
      {u"CON", true},         {u"con.txt", true},   {u"Nul", true},      {u"nul.tar.gz", true},
      {u"CON .log", true},    {u"PRN", true},       {u"aux.c", true},    {u"COM1", true},
      {u"lpt9.txt", true},    {u"COM\u00b9", true}, {u"CONIN$", true},   {u"CONOUT$", true},
      {u"conout$.log", true}, {u"COM10", false},    {u"CONSOLE", false}, {u"xnul.txt", false},
      {u"nul_.txt", false},   {u".con", false},     {u"LPT", false},     {u"a.con", false},
  };
  for (const Case& c : kCases) EXPECT_EQ(IsDeviceName(c.name), c.device) << c.name.size();
}

TEST(WorkFolderNames, FromZeroTo255) {
  EXPECT_EQ(WorkFolderName(0), u"$_Temp0_$");
  EXPECT_EQ(WorkFolderName(255), u"$_Temp255_$");
  struct Case {
    std::u16string name;
    int number;  // -1: not a work folder
  };
  const Case kCases[] = {{u"$_Temp0_$", 0},    {u"$_Temp17_$", 17},    {u"$_temp255_$", 255},
                         {u"$_Temp256_$", -1}, {u"$_Temp_$", -1},      {u"$_Temp01_$", -1},
                         {u"$_Temp1x_$", -1},  {u"$_Temp1_$.txt", -1}, {u"x$_Temp1_$", -1},
                         {u"$_Temp-1_$", -1}};
  for (const Case& c : kCases) EXPECT_EQ(WorkFolderNumber(c.name).value_or(-1), c.number) << c.name.size();
}

// With a file number on both sides the number decides; without (FAT, exFAT)
// a file is the listed one only when both its size and its time agree.
TEST(IsSameFile, Table) {
  struct Case {
    const char* what;
    FileIdentity a, b;
    bool same;
  };
  const Case kCases[] = {
      {"one number, edited since", {7, 10, 100}, {7, 12, 200}, true},
      {"two numbers, size and time alike", {7, 10, 100}, {8, 10, 100}, false},
      {"a number on one side only", {7, 10, 100}, {0, 10, 100}, true},
      {"no numbers, size and time alike", {0, 10, 100}, {0, 10, 100}, true},
      {"no numbers, replaced by one of equal size", {0, 10, 100}, {0, 10, 101}, false},
      {"no numbers, replaced by one of equal time", {0, 10, 100}, {0, 11, 100}, false},
  };
  for (const Case& c : kCases) {
    EXPECT_EQ(IsSameFile(c.a, c.b), c.same) << c.what;
    EXPECT_EQ(IsSameFile(c.b, c.a), c.same) << c.what;
  }
}

// After a run, a file is still the one the run left where the creation times
// agree too, where both sides know one: a new file that got a deleted one's
// number is not, an edited one is.
TEST(IsSameFileSinceTheRun, Table) {
  struct Case {
    const char* what;
    FileIdentity then, now;
    bool same;
  };
  const Case kCases[] = {
      {"edited since", {7, 10, 100, 50}, {7, 12, 200, 50}, true},
      {"a new file with the old one's number", {7, 10, 100, 50}, {7, 10, 300, 250}, false},
      {"another number, the same creation time", {7, 10, 100, 50}, {8, 10, 100, 50}, false},
      {"a record without creation times", {7, 10, 100, 0}, {7, 12, 200, 250}, true},
      {"a file system that keeps none", {7, 10, 100, 50}, {7, 12, 200, 0}, true},
      {"no numbers, all alike", {0, 10, 100, 50}, {0, 10, 100, 50}, true},
      {"no numbers, another creation time", {0, 10, 100, 50}, {0, 10, 100, 60}, false},
  };
  for (const Case& c : kCases) EXPECT_EQ(IsSameFileSinceTheRun(c.then, c.now), c.same) << c.what;
}

TEST(JoinPath, OneBackslash) {
  EXPECT_EQ(JoinPath(u"C:\\a", u"b"), u"C:\\a\\b");
  EXPECT_EQ(JoinPath(u"C:\\", u"b"), u"C:\\b");
  EXPECT_EQ(JoinPath(u"\\\\srv\\share", u"b"), u"\\\\srv\\share\\b");
}

}  // namespace
