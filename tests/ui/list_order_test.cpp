// The order of the file list chosen by clicks on its heads, in the real
// dialog over real folders: the heads are clicked with the mouse messages the
// header control takes, and the rows, the numbering, the run and its report
// are read back.  In the test process, since a notification sent from another
// process does not reach the dialog under Wine.

#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "res/resource.h"
#include "tests/settings/settings_test_support.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/ui_test_support.h"
#include "ui/rename_dlg.h"

namespace {

using Names = std::vector<std::string>;
using test_support::Content;

constexpr int kName = ui_test::kNameColumn, kNewName = ui_test::kNewNameColumn, kTime = ui_test::kTimeColumn;
using ui_test::kMinute;
using ui_test::kNewYear;

// A file, what it holds and when it was last written.
struct TimedFile {
  const char* name;
  std::uint64_t time;
};

class ListOrder : public ui_test::MainDialogTest<CRenameDlg> {
 protected:
  void SetUp() override {
    MainDialogTest::SetUp();
    ClearRules();
    catcher_.Install();
    ASSERT_TRUE(catcher_.Installed());
  }

  // Each file holds its own name, so that its contents tell which file now
  // carries a name.
  void MakeFiles(const std::vector<TimedFile>& files) {
    for (const TimedFile& file : files) {
      test_support::WriteFile(folder_ / file.name, file.name);
      ASSERT_TRUE(test_support::SetLastWriteTime(folder_ / file.name, file.time)) << file.name;
    }
  }

  void ClickHead(int column) { ui_test::ClickHead(Item(IDC_FILES), column); }
  // Per column: '^' for an arrow up, 'v' down, '-' none.
  std::string Arrows() const { return ui_test::HeadArrows(Item(IDC_FILES)); }

  // Each row's current name and new name.
  std::vector<std::pair<std::string, std::string>> Pairs() const {
    const Names names = Column(kName), newNames = Column(kNewName);
    std::vector<std::pair<std::string, std::string>> pairs;
    for (std::size_t i = 0; i < names.size() && i < newNames.size(); ++i)
      pairs.push_back({names[i], newNames[i]});
    return pairs;
  }

  Content Folder() const {
    Content tree = folder_.Read();
    tree.erase("$_Vorel_$.journal");
    return tree;
  }

  ui_test::TempFolder folder_;
  ui_test::BoxCatcher catcher_;
};

TEST_F(ListOrder, ClicksOnTheHeadsSortTheRowsAndTheNumberingFollows) {
  MakeFiles({{"10.jpg", kNewYear + 3 * kMinute},
             {"2.jpg", kNewYear + 1 * kMinute},
             {"1.jpg", kNewYear + 2 * kMinute},
             {"IMG_9.jpg", kNewYear + 5 * kMinute},
             {"IMG_10.jpg", kNewYear + 4 * kMinute},
             {"写真２.jpg", kNewYear}});
  SetText(IDC_DIR, folder_.Path());
  Click(IDC_NUMBERING, true);

  struct Step {
    int column;  // the head clicked; -1 for none
    Names rows;
    std::string arrows;
  };
  const Names bytes = {"1.jpg", "10.jpg", "2.jpg", "IMG_10.jpg", "IMG_9.jpg", "写真２.jpg"};
  const Names byName = {"1.jpg", "2.jpg", "10.jpg", "IMG_9.jpg", "IMG_10.jpg", "写真２.jpg"};
  const Names byTime = {"写真２.jpg", "2.jpg", "1.jpg", "10.jpg", "IMG_10.jpg", "IMG_9.jpg"};
  const Step kSteps[] = {
      {-1, bytes, "----"},
      {kName, byName, "^---"},
      {kName, Names(byName.rbegin(), byName.rend()), "v---"},
      {kName, bytes, "----"},
      {kTime, byTime, "--^-"},
      {kTime, Names(byTime.rbegin(), byTime.rend()), "--v-"},
      {kNewName, Names(byTime.rbegin(), byTime.rend()), "--v-"},  // its head does not sort
      {kName, byName, "^---"},
      {kTime, byTime, "--^-"},
  };
  for (const Step& step : kSteps) {
    if (step.column >= 0) ClickHead(step.column);
    const std::string what = "after a click on " + std::to_string(step.column);
    EXPECT_EQ(Column(kName), step.rows) << what;
    EXPECT_EQ(Column(kNewName), (Names{"1.jpg", "2.jpg", "3.jpg", "4.jpg", "5.jpg", "6.jpg"})) << what;
    EXPECT_EQ(Arrows(), step.arrows) << what;
  }
  EXPECT_TRUE(catcher_.boxes.empty());
}

// The 更新日時 column: the local time of the last write, in the user's short
// date and time formats with the seconds (under the Japanese locale
// yyyy/MM/dd and H:mm:ss): the order by time tells files of one minute
// apart, and the list shows why.
TEST_F(ListOrder, TheTimeColumnShowsTheLastWriteInTheUsersFormat) {
  const std::uint64_t written = kNewYear + 9 * 60 * kMinute + 5 * kMinute + 59 * 10000000ull;
  MakeFiles({{"a.txt", written}});
  SetText(IDC_DIR, folder_.Path());

  const FILETIME utcTime{static_cast<DWORD>(written), static_cast<DWORD>(written >> 32)};
  SYSTEMTIME utc{}, local{};
  ASSERT_TRUE(FileTimeToSystemTime(&utcTime, &utc));
  ASSERT_TRUE(SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local));
  char expected[64];
  std::snprintf(expected, sizeof expected, "%04d/%02d/%02d %d:%02d:%02d", local.wYear, local.wMonth,
                local.wDay, local.wHour, local.wMinute, local.wSecond);
  EXPECT_EQ(Column(kTime), Names{expected});

  // The column is wide enough for it.
  char text[64] = "";
  std::snprintf(text, sizeof text, "%s", expected);
  const int needed =
      static_cast<int>(SendMessageA(Item(IDC_FILES), LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>(text)));
  EXPECT_LT(needed + 12, ListView_GetColumnWidth(Item(IDC_FILES), kTime));
}

// Pictures from two cameras, numbered by when they were taken: the run
// gives the names the rows show, and the list stays in that order after it.
TEST_F(ListOrder, TheRunGivesTheNamesInTheOrderShown) {
  MakeFiles({{"DSC_0001.JPG", kNewYear + 2 * kMinute},
             {"DSC_0002.JPG", kNewYear + 4 * kMinute},
             {"IMG_0001.JPG", kNewYear + 1 * kMinute},
             {"IMG_0002.JPG", kNewYear + 3 * kMinute}});
  SetText(IDC_DIR, folder_.Path());
  Click(IDC_NUMBERING, true);
  ClickHead(kTime);
  ASSERT_EQ(Pairs(), (std::vector<std::pair<std::string, std::string>>{{"IMG_0001.JPG", "1.JPG"},
                                                                       {"DSC_0001.JPG", "2.JPG"},
                                                                       {"IMG_0002.JPG", "3.JPG"},
                                                                       {"DSC_0002.JPG", "4.JPG"}}));
  PressRename();
  EXPECT_TRUE(catcher_.boxes.empty());
  EXPECT_EQ(Folder(), (Content{{"1.JPG", "IMG_0001.JPG"},
                               {"2.JPG", "DSC_0001.JPG"},
                               {"3.JPG", "IMG_0002.JPG"},
                               {"4.JPG", "DSC_0002.JPG"}}));
  EXPECT_EQ(Column(kName), (Names{"1.JPG", "2.JPG", "3.JPG", "4.JPG"}));
  EXPECT_EQ(Arrows(), "--^-");
}

// Equal new names are told apart, and the report names the files that kept
// their names, in the order shown.
TEST_F(ListOrder, MarksAndTheReportFollowTheOrderShown) {
  std::vector<TimedFile> files;
  std::vector<std::string> names;
  for (int i = 1; i <= 7; ++i) names.push_back("f" + std::to_string(i) + ".txt");
  for (std::size_t i = 0; i < names.size(); ++i) files.push_back({names[i].c_str(), kNewYear + i * kMinute});
  MakeFiles(files);
  // With two digits fN becomes f0N, and x_f0N is taken by a folder.
  for (int i = 1; i <= 7; ++i) folder_.AddFolder("x_f0" + std::to_string(i) + ".txt");
  // Two more whose new names are the same: f01 and f1 both become a new f01.
  MakeFiles({{"g1.dat", kNewYear + 20 * kMinute}, {"g01.dat", kNewYear + 10 * kMinute}});
  SetText(IDC_DIR, folder_.Path());
  Click(IDC_NUM_FIX, true);
  SetText(IDC_DIGITS, "2");
  SetText(IDC_PRE_STR, "x_");
  Click(IDC_PREFIX, true);
  ClickHead(kName);
  ClickHead(kName);
  ASSERT_EQ(Arrows(), "v---");
  const Names rows = Column(kName);
  ASSERT_EQ(rows, (Names{"g1.dat", "g01.dat", "f7.txt", "f6.txt", "f5.txt", "f4.txt", "f3.txt", "f2.txt",
                         "f1.txt"}));
  EXPECT_EQ(Column(kNewName)[0], "x_g01.dat");
  EXPECT_EQ(Column(kNewName)[1], "x_g01(1).dat");

  PressRename();
  ASSERT_EQ(catcher_.boxes.size(), 1u);
  const std::string& report = catcher_.boxes[0].text;
  // The first five of the seven that kept their names, as the rows had them.
  std::size_t at = 0;
  for (const char* name : {"f7.txt", "f6.txt", "f5.txt", "f4.txt", "f3.txt"}) {
    const std::size_t found = report.find(name, at);
    EXPECT_NE(found, std::string::npos) << name << " in order in\n" << report;
    if (found != std::string::npos) at = found;
  }
  EXPECT_EQ(report.find("f1.txt"), std::string::npos) << report;
  EXPECT_EQ(Folder().at("x_g01.dat"), "g1.dat");
  EXPECT_EQ(Folder().at("x_g01(1).dat"), "g01.dat");
}

// The order is kept in the settings file and comes back at the next start;
// a value that names no order gives byte order.
TEST_F(ListOrder, TheOrderComesBackAtTheNextStart) {
  MakeFiles({{"b10.txt", kNewYear + 2 * kMinute}, {"b9.txt", kNewYear + 1 * kMinute}, {"A.txt", kNewYear}});
  SetText(IDC_DIR, folder_.Path());
  struct Case {
    std::vector<int> clicks;
    const char* stored;
    Names rows;
    std::string arrows;
  };
  const Case kCases[] = {
      {{kName}, "Name", {"A.txt", "b9.txt", "b10.txt"}, "^---"},
      {{kName, kName}, "-Name", {"b10.txt", "b9.txt", "A.txt"}, "v---"},
      {{kName, kName, kName}, "Bytes", {"A.txt", "b10.txt", "b9.txt"}, "----"},
      {{kTime}, "Time", {"A.txt", "b9.txt", "b10.txt"}, "--^-"},
      {{kTime, kTime}, "-Time", {"b10.txt", "b9.txt", "A.txt"}, "--v-"},
  };
  // The test's own dialog goes first, and writes its settings as it goes.
  DestroyWindow(window_);
  const std::string settingsFile = test_support::SettingsFileOfThisProgram();
  for (const Case& c : kCases) {
    settings_test::WriteBytes(settingsFile,
                              "[Settings]\r\nDir=" + folder_.Path() + "\r\nFileOrder=Bytes\r\n");
    ASSERT_TRUE(StartAgain());
    for (int column : c.clicks) ClickHead(column);
    DestroyWindow(window_);
    const std::string settings = settings_test::ReadIni(settingsFile);
    EXPECT_NE(settings.find(std::string("\r\nFileOrder=") + c.stored + "\r\n"), std::string::npos)
        << settings;

    ASSERT_TRUE(StartAgain());
    EXPECT_EQ(Column(kName), c.rows) << c.stored;
    EXPECT_EQ(Arrows(), c.arrows) << c.stored;
    DestroyWindow(window_);
  }
  settings_test::WriteBytes(settingsFile,
                            "[Settings]\r\nDir=" + folder_.Path() + "\r\nFileOrder=Sideways\r\n");
  ASSERT_TRUE(StartAgain());
  EXPECT_EQ(Column(kName), (Names{"A.txt", "b10.txt", "b9.txt"}));
  EXPECT_EQ(Arrows(), "----");
}

}  // namespace
