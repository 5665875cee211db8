#include "settings/settings_file.h"

#include <gtest/gtest.h>

#include <climits>
#include <iterator>
#include <string>
#include <vector>

#include "tests/settings/settings_test_support.h"

namespace {

using settings_test::ImmutableFile;
using settings_test::IsUtf16WithMark;
using settings_test::ProfileWriteSpy;
using settings_test::ReadBytes;
using settings_test::ReadIni;
using settings_test::SettingsAt;
using settings_test::TempFolder;
using settings_test::Wide;
using settings_test::WriteBytes;

// Outside the code page; named, since a test macro spells out its arguments
// in the code page.
const std::u16string kCafe = u"café";
const std::u16string kCafeFolder = u"C:\\café";
const std::u16string kKorean = u"사진";

const wchar_t* W(const std::u16string& text) { return reinterpret_cast<const wchar_t*>(text.c_str()); }

std::u16string FromCodePage(const std::string& bytes) {
  std::wstring wide(bytes.size(), L'\0');
  wide.resize(static_cast<std::size_t>(MultiByteToWideChar(
      CP_ACP, 0, bytes.data(), static_cast<int>(bytes.size()), wide.data(), static_cast<int>(wide.size()))));
  return std::u16string(wide.begin(), wide.end());
}

TEST(SettingsPath, LastThreeUnitsBecomeIni) {
  struct Case {
    std::u16string executable;
    std::u16string settings;
  };
  const Case kCases[] = {
      {u"C:\\Apps\\Tool.exe", u"C:\\Apps\\Tool.ini"},
      {u"C:\\Apps\\TOOL.EXE", u"C:\\Apps\\TOOL.ini"},
      {u"C:\\Apps\\Tool.ex", u"C:\\Apps\\Toolini"},
      {u"C:\\Apps\\Tool", u"C:\\Apps\\Tini"},
      {u"C:\\表示\\ツール.exe", u"C:\\表示\\ツール.ini"},
      {u"C:\\café\\app\\Vorel.exe", u"C:\\café\\app\\Vorel.ini"},
      {u"D:\\사진\\\U00010428\\Vorel.exe", u"D:\\사진\\\U00010428\\Vorel.ini"},
      {u"abc", u"ini"},
      // Shorter than the three units replaced: "ini" alone.
      {u"ab", u"ini"},
      {u"", u"ini"},
  };
  for (const Case& c : kCases) {
    std::u16string path = c.executable;
    MakeSettingsPath(path);
    EXPECT_EQ(path, c.settings);
  }
}

TEST(SettingsPath, ConstructorUsesTheExactModulePath) {
  std::wstring module(32768, L'\0');
  module.resize(GetModuleFileNameW(nullptr, module.data(), static_cast<DWORD>(module.size())));
  ASSERT_GT(module.size(), 3u);
  const std::u16string expected = std::u16string(module.begin(), module.end() - 3) + u"ini";
  EXPECT_EQ(CSettingsFile(GetModuleHandleA(nullptr)).Path(), expected);
}

class SettingsFileTest : public testing::Test {
 protected:
  std::string IniPath() const { return folder_.Path() + "\\Vorel.ini"; }
  std::u16string Text(const CSettingsFile& settings, const char* key,
                      const char* section = "Settings") const {
    std::u16string text;
    EXPECT_TRUE(settings.GetText(section, key, u"<default>", text)) << key;
    return text;
  }
  // What the A form of the profile functions, which an earlier version reads
  // with, gives.
  std::string AnsiRead(const char* section, const char* key) const {
    char value[1024];
    const DWORD length =
        GetPrivateProfileStringA(section, key, "<default>", value, sizeof value, IniPath().c_str());
    return std::string(value, length);
  }

  TempFolder folder_;
};

TEST_F(SettingsFileTest, NoFileGivesDefaults) {
  const CSettingsFile settings = SettingsAt(IniPath());
  std::u16string text = u"junk";
  EXPECT_TRUE(settings.GetText("Settings", "Dir", u"", text));
  EXPECT_EQ(text, u"");
  EXPECT_TRUE(settings.GetText("Settings", "Dir", u"既定", text));
  EXPECT_EQ(text, u"既定");
  EXPECT_EQ(settings.GetInt("Settings", "NumStart", 1), 1);
  EXPECT_EQ(settings.GetInt("Settings", "NumStart", -7), -7);

  int x = 11, y = 22;
  EXPECT_TRUE(settings.LoadWindowPos(&x, &y));
  EXPECT_EQ(x, INT_MIN);
  EXPECT_EQ(y, 22);
  EXPECT_EQ(ReadBytes(IniPath()), "<missing>");
}

// Every text comes back as it was written: characters the code page lacks,
// and the blanks and quotes at the ends that the profile functions would
// take off a value; the file is UTF-16 with its mark from the first write.
TEST_F(SettingsFileTest, TextsComeBackExactly) {
  const std::u16string kTexts[] = {
      u"C:\\写真\\表示",
      u"C:\\Users\\Zoë\\Pictures\\Café",
      u"D:\\사진\\2026",
      u"g\U00010400\U00010428.txt",
      u"a=b;c[d]",
      u"",
      u" ",
      u" lead",
      u"trail ",
      u"\ttab\t",
      u"\"quoted\"",
      u"'single'",
      u"\"",
      u"'",
      u"\"half",
      u"half'",
      u"\"' mixed '\"",
      u"　全角　",
      std::u16string(CSettingsFile::kMaxTextUnits, u'x'),
  };
  {
    CSettingsFile settings = SettingsAt(IniPath());
    int key = 0;
    for (const std::u16string& text : kTexts)
      EXPECT_FALSE(settings.WriteText("Settings", ("K" + std::to_string(key++)).c_str(), text));
  }
  EXPECT_TRUE(IsUtf16WithMark(IniPath())) << ReadBytes(IniPath()).substr(0, 16);
  const CSettingsFile reread = SettingsAt(IniPath());
  int key = 0;
  for (const std::u16string& text : kTexts)
    EXPECT_EQ(Text(reread, ("K" + std::to_string(key++)).c_str()), text) << "K" << key - 1;
}

TEST_F(SettingsFileTest, IntsRoundTrip) {
  CSettingsFile settings = SettingsAt(IniPath());
  struct IntCase {
    const char* key;
    int value;
    const char* stored;
  };
  const IntCase kInts[] = {
      {"Zero", 0, "0"},
      {"NumStart", -5, "-5"},
      {"FixDigits", 123, "123"},
      {"Lowest", INT_MIN, "-2147483648"},
      {"Highest", INT_MAX, "2147483647"},
  };
  for (const IntCase& c : kInts) EXPECT_FALSE(settings.WriteInt("Settings", c.key, c.value)) << c.key;
  const CSettingsFile reread = SettingsAt(IniPath());
  const std::string file = ReadIni(IniPath());
  for (const IntCase& c : kInts) {
    EXPECT_EQ(reread.GetInt("Settings", c.key, 99), c.value) << c.key;
    EXPECT_NE(file.find(std::string("\r\n") + c.key + "=" + c.stored + "\r\n"), std::string::npos) << c.key;
  }
}

// A value that the file cannot hold on its line whole is not written, and
// the key goes: no older value stands for it, and no part of it becomes a
// line of its own.
TEST_F(SettingsFileTest, AValueTheFileCannotHoldWholeIsNotWrittenAndItsKeyGoes) {
  const std::u16string kUnholdable[] = {
      u"C:\\a\r\n[Window]\r\nX=5",
      u"one\ntwo",
      u"one\rtwo",
      std::u16string(u"nul\0inside", 10),
      std::u16string(CSettingsFile::kMaxTextUnits + 1, u'x'),
  };
  for (const std::u16string& value : kUnholdable) {
    DeleteFileW(W(Wide(IniPath())));
    CSettingsFile settings = SettingsAt(IniPath());
    ASSERT_FALSE(settings.WriteText("Settings", "Before", u"kept"));
    ASSERT_FALSE(settings.WriteText("Settings", "Dir", u"C:\\older"));
    EXPECT_TRUE(settings.WriteText("Settings", "Dir", value)) << value.size();
    EXPECT_EQ(ReadIni(IniPath()), "[Settings]\r\nBefore=kept\r\n") << value.size();
    std::u16string text;
    EXPECT_TRUE(settings.GetText("Settings", "Dir", u"<default>", text));
    EXPECT_EQ(text, u"<default>");
  }
}

// A value longer than the reader takes is refused, never cut: the default
// comes back, and a value that just fits comes back whole.
TEST_F(SettingsFileTest, AValueTooLongToTakeIsRefusedNeverCut) {
  const std::string k259(259, 'a'), k260(260, 'b'), k300(300, 'c');
  const std::string kLongest(CSettingsFile::kMaxTextUnits, 'd'),
      kBeyond(CSettingsFile::kMaxTextUnits + 1, 'e');
  WriteBytes(IniPath(), "[Settings]\r\nFits=" + k259 + "\r\nOneMore=" + k260 + "\r\nDir=" + k300 +
                            "\r\nLongest=" + kLongest + "\r\nBeyond=" + kBeyond + "\r\n");
  const CSettingsFile settings = SettingsAt(IniPath());
  struct Case {
    const char* key;
    std::size_t maxUnits;
    bool taken;
    std::string text;
  };
  const Case kCases[] = {
      {"Fits", 259, true, k259},
      {"OneMore", 259, false, "<default>"},
      {"Dir", 259, false, "<default>"},
      {"Dir", 300, true, k300},
      {"Dir", CSettingsFile::kMaxTextUnits, true, k300},
      {"Longest", CSettingsFile::kMaxTextUnits, true, kLongest},
      {"Beyond", CSettingsFile::kMaxTextUnits, false, "<default>"},
  };
  for (const Case& c : kCases) {
    std::u16string text = u"junk";
    EXPECT_EQ(settings.GetText("Settings", c.key, u"<default>", text, c.maxUnits), c.taken) << c.key;
    EXPECT_EQ(text, FromCodePage(c.text)) << c.key << " " << c.maxUnits;
  }
}

// A file of an earlier version (the code page's bytes, as the A profile
// functions wrote it) reads as the A functions read it; the first write
// makes it UTF-16 with every value, section and line as it read before,
// through either form of the profile functions.
TEST_F(SettingsFileTest, AFileOfAnEarlierVersionReadsAsBeforeAndKeepsEveryValueOnceUnicode) {
  const std::string kOld =
      "[Settings]\r\nDir=C:\\写真\\表示\r\nSubFrom=  padded  \r\nSubTo=\"quoted\"\r\nPreStr=ｶﾅ\r\n"
      "NumStart=-3\r\n\r\n[Window]\r\nX=10\r\nY=20\r\n[Other]\r\nKey=値\r\n";
  const struct {
    const char* section;
    const char* key;
  } kKeys[] = {{"Settings", "Dir"},    {"Settings", "SubFrom"},  {"Settings", "SubTo"},
               {"Settings", "PreStr"}, {"Settings", "NumStart"}, {"Window", "X"},
               {"Other", "Key"},       {"Settings", "Missing"}};
  WriteBytes(IniPath(), kOld);
  std::vector<std::string> before;
  for (const auto& k : kKeys) before.push_back(AnsiRead(k.section, k.key));
  ASSERT_EQ(before[0], "C:\\写真\\表示");
  ASSERT_EQ(before[1], "padded");
  ASSERT_EQ(before[2], "quoted");

  CSettingsFile settings = SettingsAt(IniPath());
  for (std::size_t i = 0; i < std::size(kKeys); ++i)
    EXPECT_EQ(Text(settings, kKeys[i].key, kKeys[i].section), FromCodePage(before[i])) << kKeys[i].key;

  ASSERT_FALSE(settings.WriteText("Settings", "ExtTo", kCafe));
  EXPECT_TRUE(IsUtf16WithMark(IniPath()));
  for (std::size_t i = 0; i < std::size(kKeys); ++i) {
    EXPECT_EQ(Text(settings, kKeys[i].key, kKeys[i].section), FromCodePage(before[i])) << kKeys[i].key;
    EXPECT_EQ(AnsiRead(kKeys[i].section, kKeys[i].key), before[i]) << kKeys[i].key;
  }
  EXPECT_EQ(Text(settings, "ExtTo"), kCafe);
  EXPECT_EQ(settings.GetInt("Settings", "NumStart", 0), -3);
  int x = 0, y = 0;
  EXPECT_FALSE(settings.LoadWindowPos(&x, &y));
  EXPECT_EQ(x, 10);
  EXPECT_EQ(y, 20);
}

// What this version writes, an earlier one reads through the A functions:
// every value the code page holds exactly as it was written (quotes taken
// off again), the numbers as numbers; and what the earlier one writes there
// leaves the file UTF-16 and the other values exact.
TEST_F(SettingsFileTest, AnEarlierVersionReadsAndWritesThisVersionsFile) {
  CSettingsFile settings = SettingsAt(IniPath());
  const struct {
    const char* key;
    std::u16string value;
    std::string ansi;
  } kTexts[] = {
      {"Dir", u"C:\\写真\\表示", "C:\\写真\\表示"},
      {"PreStr", u" x ", " x "},
      {"SufStr", u"'q'", "'q'"},
      {"ExtFrom", u"ﾃｷｽﾄ", "ﾃｷｽﾄ"},
  };
  for (const auto& t : kTexts) ASSERT_FALSE(settings.WriteText("Settings", t.key, t.value)) << t.key;
  ASSERT_FALSE(settings.WriteText("Settings", "SubFrom", kKorean));
  ASSERT_FALSE(settings.WriteInt("Settings", "NumStart", -42));
  const RECT rect{-10, 20, 290, 220};
  ASSERT_FALSE(settings.SaveWindowRect(&rect));

  for (const auto& t : kTexts) EXPECT_EQ(AnsiRead("Settings", t.key), t.ansi) << t.key;
  EXPECT_EQ(static_cast<int>(GetPrivateProfileIntA("Settings", "NumStart", 0, IniPath().c_str())), -42);
  EXPECT_EQ(static_cast<int>(GetPrivateProfileIntA("Window", "X", 0, IniPath().c_str())), -10);
  EXPECT_EQ(static_cast<int>(GetPrivateProfileIntA("Window", "CY", 0, IniPath().c_str())), 200);

  ASSERT_TRUE(WritePrivateProfileStringA("Settings", "Dir", "C:\\別", IniPath().c_str()));
  ASSERT_TRUE(WritePrivateProfileStringA("Settings", "New", "新", IniPath().c_str()));
  EXPECT_TRUE(IsUtf16WithMark(IniPath()));
  EXPECT_EQ(Text(settings, "Dir"), u"C:\\別");
  EXPECT_EQ(Text(settings, "New"), u"新");
  EXPECT_EQ(Text(settings, "SubFrom"), kKorean);
  EXPECT_EQ(Text(settings, "PreStr"), u" x ");
}

// An earlier version's file that cannot become UTF-16 now (another program
// has it open) still takes what the code page holds, and never a look-alike
// of what it does not: café is not written as cafe.
TEST_F(SettingsFileTest, AFileThatCannotBecomeUnicodeNeverTakesALookAlike) {
  WriteBytes(IniPath(), "[Settings]\r\nDir=C:\\old\r\n");
  HANDLE open = CreateFileW(W(Wide(IniPath())), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                            OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(open, INVALID_HANDLE_VALUE);
  CSettingsFile settings = SettingsAt(IniPath());
  EXPECT_FALSE(settings.WriteText("Settings", "SubFrom", u"表示"));
  EXPECT_TRUE(settings.WriteText("Settings", "Dir", kCafeFolder));
  CloseHandle(open);
  EXPECT_EQ(ReadBytes(IniPath()), "[Settings]\r\nSubFrom=表示\r\n");
}

TEST_F(SettingsFileTest, LoadWindowPos) {
  const int kUntouched = 12345;
  struct Case {
    const char* content;
    BOOL missing;
    int x;
    int y;
  };
  const Case kCases[] = {
      {"[Window]\r\nX=10\r\nY=-20\r\n", FALSE, 10, -20},
      {"[Window]\r\nX=0\r\nY=0\r\n", FALSE, 0, 0},
      // Y absent: read with its default, which is stored.
      {"[Window]\r\nX=10\r\n", TRUE, 10, INT_MIN},
      // X absent: Y is neither read nor stored.
      {"[Window]\r\nY=20\r\n", TRUE, INT_MIN, kUntouched},
      {"[Window]\r\nX=-2147483648\r\nY=20\r\n", TRUE, INT_MIN, kUntouched},
      {"[Window]\r\nX=10\r\nY=-2147483648\r\n", TRUE, 10, INT_MIN},
      {"[Window]\r\nCX=300\r\nCY=200\r\n", TRUE, INT_MIN, kUntouched},
      {"[Window]\r\nX=1\r\nY=2\r\nCX=-1\r\nCY=junk\r\n", FALSE, 1, 2},
      {"[Settings]\r\nX=10\r\nY=20\r\n", TRUE, INT_MIN, kUntouched},
  };
  for (const Case& c : kCases) {
    WriteBytes(IniPath(), c.content);
    const CSettingsFile settings = SettingsAt(IniPath());
    int x = kUntouched, y = kUntouched;
    EXPECT_EQ(settings.LoadWindowPos(&x, &y), c.missing) << c.content;
    EXPECT_EQ(x, c.x) << c.content;
    EXPECT_EQ(y, c.y) << c.content;
  }
}

TEST_F(SettingsFileTest, SaveWindowRectWritesXYCXCYInOrder) {
  CSettingsFile settings = SettingsAt(IniPath());
  const RECT rect{-10, 20, 290, 220};
  EXPECT_FALSE(settings.SaveWindowRect(&rect));
  EXPECT_EQ(ReadIni(IniPath()), "[Window]\r\nX=-10\r\nY=20\r\nCX=300\r\nCY=200\r\n");
  int x = 0, y = 0;
  EXPECT_FALSE(settings.LoadWindowPos(&x, &y));
  EXPECT_EQ(x, -10);
  EXPECT_EQ(y, 20);
}

TEST_F(SettingsFileTest, SaveWindowRectStopsAtTheFirstFailedWrite) {
  const char* const kKeys[] = {"X", "Y", "CX", "CY"};
  const char* const kLines[] = {"X=5\r\n", "Y=6\r\n", "CX=10\r\n", "CY=20\r\n"};
  for (int failAt = 1; failAt <= 4; ++failAt) {
    DeleteFileW(W(Wide(IniPath())));
    CSettingsFile settings = SettingsAt(IniPath());
    const RECT rect{5, 6, 15, 26};
    BOOL failed = FALSE;
    std::vector<std::string> keys;
    {
      ProfileWriteSpy spy(failAt);
      ASSERT_TRUE(spy.Installed());
      failed = settings.SaveWindowRect(&rect);
      keys = spy.Keys();
    }
    EXPECT_TRUE(failed) << failAt;
    EXPECT_EQ(keys, std::vector<std::string>(kKeys, kKeys + failAt)) << failAt;
    // The file was made, with its mark, before the first write.
    std::string expected = failAt > 1 ? "[Window]\r\n" : "";
    for (int i = 0; i < failAt - 1; ++i) expected += kLines[i];
    EXPECT_EQ(ReadIni(IniPath()), expected) << failAt;
  }
}

TEST_F(SettingsFileTest, UnwritableFileReportsEveryWriteFailed) {
  const std::string content = "[Window]\r\nX=1\r\nY=2\r\n";
  WriteBytes(IniPath(), content);
  ImmutableFile immutable(IniPath());
  if (!immutable.Made()) GTEST_SKIP() << "cannot make the settings file unwritable: chattr +i is unavailable";

  CSettingsFile settings = SettingsAt(IniPath());
  EXPECT_TRUE(settings.WriteText("Settings", "Dir", u"C:\\x"));
  EXPECT_TRUE(settings.WriteText("Settings", "Dir", kCafeFolder));
  EXPECT_TRUE(settings.WriteInt("Settings", "NumStart", 3));
  // Rewriting a value the file already holds fails too.
  EXPECT_TRUE(settings.WriteInt("Window", "X", 1));
  const RECT rect{100, 200, 400, 500};
  EXPECT_TRUE(settings.SaveWindowRect(&rect));
  EXPECT_EQ(ReadBytes(IniPath()), content);
  int x = 0, y = 0;
  EXPECT_FALSE(settings.LoadWindowPos(&x, &y));
  EXPECT_EQ(x, 1);
  EXPECT_EQ(y, 2);
}

}  // namespace
