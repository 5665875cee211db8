#include "settings/settings_file.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "tests/settings/settings_test_support.h"

namespace {

using settings_test::ImmutableFile;
using settings_test::ProfileWriteSpy;
using settings_test::ReadBytes;
using settings_test::TempFolder;
using settings_test::WriteBytes;

TEST(SettingsPath, LastThreeBytesBecomeIni) {
  struct Case {
    const char* executable;
    const char* settings;
  };
  const Case kCases[] = {
      {"C:\\Apps\\Tool.exe", "C:\\Apps\\Tool.ini"},
      {"C:\\Apps\\TOOL.EXE", "C:\\Apps\\TOOL.ini"},
      {"C:\\Apps\\Tool.ex", "C:\\Apps\\Toolini"},
      {"C:\\Apps\\Tool", "C:\\Apps\\Tini"},
      {"C:\\表示\\ツール.exe", "C:\\表示\\ツール.ini"},
      {"abc", "ini"},
      // Shorter than the three bytes replaced: overwritten from the start.
      {"ab", "ini"},
      {"", "ini"},
  };
  for (const Case& c : kCases) {
    // Guard bytes on both sides catch a write outside the path's buffer.
    char memory[4 + 260 + 4];
    std::memset(memory, '#', sizeof memory);
    char* path = memory + 4;
    std::strcpy(path, c.executable);
    MakeSettingsPath(path, 260);
    EXPECT_STREQ(path, c.settings) << c.executable;
    EXPECT_EQ(std::string(memory, 4), "####") << c.executable;
    EXPECT_EQ(std::string(memory + 4 + 260, 4), "####") << c.executable;
  }
}

TEST(SettingsPath, FullBufferWithoutTerminatorIsCutInside) {
  char path[260];
  std::memset(path, 'a', sizeof path);
  MakeSettingsPath(path, sizeof path);
  EXPECT_EQ(std::strlen(path), 259u);
  EXPECT_EQ(std::string(path + 256), "ini");
}

TEST(SettingsPath, ConstructorUsesTheModulePath) {
  char module[MAX_PATH];
  const DWORD length = GetModuleFileNameA(nullptr, module, sizeof module);
  ASSERT_GT(length, 3u);
  const std::string expected = std::string(module, length - 3) + "ini";
  const CSettingsFile settings(GetModuleHandleA(nullptr));
  EXPECT_EQ(settings.Path(), expected);
}

TEST(SettingsPath, PathConstructorCutsToTheBuffer) {
  const std::string longPath(400, 'p');
  const CSettingsFile settings(longPath.c_str());
  EXPECT_EQ(settings.Path(), longPath.substr(0, 259));
}

class SettingsFileTest : public testing::Test {
 protected:
  std::string IniPath() const { return folder_.Path() + "\\Vorel.ini"; }

  TempFolder folder_;
};

TEST_F(SettingsFileTest, NoFileGivesDefaults) {
  const CSettingsFile settings(IniPath().c_str());
  char buffer[260] = "junk";
  EXPECT_EQ(settings.GetString("Settings", "Dir", "", buffer, sizeof buffer), 0u);
  EXPECT_STREQ(buffer, "");
  EXPECT_EQ(settings.GetString("Settings", "Dir", "既定", buffer, sizeof buffer), 4u);
  EXPECT_STREQ(buffer, "既定");
  EXPECT_EQ(settings.GetInt("Settings", "NumStart", 1), 1);
  EXPECT_EQ(settings.GetInt("Settings", "NumStart", -7), -7);

  int x = 11, y = 22;
  EXPECT_TRUE(settings.LoadWindowPos(&x, &y));
  EXPECT_EQ(x, INT_MIN);
  EXPECT_EQ(y, 22);
  EXPECT_EQ(ReadBytes(IniPath()), "<missing>");
}

TEST_F(SettingsFileTest, ValuesRoundTrip) {
  CSettingsFile settings(IniPath().c_str());
  struct TextCase {
    const char* key;
    const char* value;
  };
  const TextCase kTexts[] = {
      {"Dir", "C:\\写真\\表示"},
      {"SubFrom", "a=b"},
      {"SubTo", ""},
  };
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
  for (const TextCase& c : kTexts) EXPECT_FALSE(settings.WriteString("Settings", c.key, c.value)) << c.key;
  for (const IntCase& c : kInts) EXPECT_FALSE(settings.WriteInt("Settings", c.key, c.value)) << c.key;

  const CSettingsFile reread(IniPath().c_str());
  for (const TextCase& c : kTexts) {
    char buffer[260] = "junk";
    reread.GetString("Settings", c.key, "default", buffer, sizeof buffer);
    EXPECT_STREQ(buffer, c.value) << c.key;
  }
  const std::string file = ReadBytes(IniPath());
  for (const IntCase& c : kInts) {
    EXPECT_EQ(reread.GetInt("Settings", c.key, 99), c.value) << c.key;
    EXPECT_NE(file.find(std::string("\r\n") + c.key + "=" + c.stored + "\r\n"), std::string::npos) << c.key;
  }
}

TEST_F(SettingsFileTest, LongValueIsCutToBufferLessOne) {
  CSettingsFile settings(IniPath().c_str());
  const std::string value(300, 'v');
  ASSERT_FALSE(settings.WriteString("Settings", "ExtFrom", value.c_str()));
  for (DWORD size : {260u, 256u}) {
    char buffer[260];
    EXPECT_EQ(settings.GetString("Settings", "ExtFrom", "", buffer, size), size - 1);
    EXPECT_EQ(std::string(buffer), value.substr(0, size - 1));
  }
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
    const CSettingsFile settings(IniPath().c_str());
    int x = kUntouched, y = kUntouched;
    EXPECT_EQ(settings.LoadWindowPos(&x, &y), c.missing) << c.content;
    EXPECT_EQ(x, c.x) << c.content;
    EXPECT_EQ(y, c.y) << c.content;
  }
}

TEST_F(SettingsFileTest, SaveWindowRectWritesXYCXCYInOrder) {
  CSettingsFile settings(IniPath().c_str());
  const RECT rect{-10, 20, 290, 220};
  EXPECT_FALSE(settings.SaveWindowRect(&rect));
  EXPECT_EQ(ReadBytes(IniPath()), "[Window]\r\nX=-10\r\nY=20\r\nCX=300\r\nCY=200\r\n");
  int x = 0, y = 0;
  EXPECT_FALSE(settings.LoadWindowPos(&x, &y));
  EXPECT_EQ(x, -10);
  EXPECT_EQ(y, 20);
}

TEST_F(SettingsFileTest, SaveWindowRectStopsAtTheFirstFailedWrite) {
  const char* const kKeys[] = {"X", "Y", "CX", "CY"};
  const char* const kLines[] = {"X=5\r\n", "Y=6\r\n", "CX=10\r\n", "CY=20\r\n"};
  for (int failAt = 1; failAt <= 4; ++failAt) {
    DeleteFileA(IniPath().c_str());
    CSettingsFile settings(IniPath().c_str());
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
    std::string expected = failAt > 1 ? "[Window]\r\n" : "<missing>";
    for (int i = 0; i < failAt - 1; ++i) expected += kLines[i];
    EXPECT_EQ(ReadBytes(IniPath()), expected) << failAt;
  }
}

TEST_F(SettingsFileTest, UnwritableFileReportsEveryWriteFailed) {
  const std::string content = "[Window]\r\nX=1\r\nY=2\r\n";
  WriteBytes(IniPath(), content);
  ImmutableFile immutable(IniPath());
  if (!immutable.Made()) GTEST_SKIP() << "cannot make the settings file unwritable: chattr +i is unavailable";

  CSettingsFile settings(IniPath().c_str());
  EXPECT_TRUE(settings.WriteString("Settings", "Dir", "C:\\x"));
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
