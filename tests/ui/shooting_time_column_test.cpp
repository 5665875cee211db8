// The 撮影日時 column and the order by shooting time in the real dialog,
// over real photos: two cameras' JPEGs that exiftool tagged
// (make_two_cameras.py, a fixture of its own), copied so that their files'
// times disagree with when they were taken.  The heads are clicked with the
// mouse messages the header control takes; what the dialog reads is counted
// through the fault injector, which fails nothing.  And the switch that
// keeps the files of one shot together, in both menus and the settings.

#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "res/resource.h"
#include "session/rename_texts.h"
#include "tests/settings/settings_test_support.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/ui_test_support.h"
#include "ui/rename_dlg.h"

namespace {

using Names = std::vector<std::string>;
using test_support::Content;

constexpr int kName = ui_test::kNameColumn, kNewName = ui_test::kNewNameColumn, kTime = ui_test::kTimeColumn,
              kShootingTime = ui_test::kShootingTimeColumn;
using ui_test::kMinute;
using ui_test::kNewYear;

// A folder of the photos the fixture made, as Wine names it.
std::string SamplesFolder(const std::string& name) {
  std::string path = "Z:" VOREL_UI_PHOTOS "/" + name;
  std::replace(path.begin(), path.end(), '/', '\\');
  return path;
}

class ShootingTimeColumn : public ui_test::MainDialogTest<ui_test::EveryStepServedDlg> {
 protected:
  void SetUp() override {
    MainDialogTest::SetUp();
    ClearRules();
    catcher_.Install();
    ASSERT_TRUE(catcher_.Installed());
    recorder_.Attach(Item(IDC_STATUS));
    ASSERT_TRUE(recorder_.Attached());
    samples_ = Content(ui_test::TempFolder::ReadTree(SamplesFolder("cameras")));
    ASSERT_EQ(samples_.size(), 9u) << "the fixture's photos in " << SamplesFolder("cameras");
    CountReads();
  }
  void TearDown() override {
    faults_.SetPicker(nullptr, 0);
    recorder_.Detach();
    MainDialogTest::TearDown();
  }

  // The photos in a folder of the test's, copied as two cards are: the Nikon's
  // first, then the Canon's, so that every DSC_ file is older than every
  // IMG_ file; the files that tell no time last.
  void CopyThePhotos() {
    folder_.Make(samples_);
    std::uint64_t at = kNewYear;
    for (const char* name : {"DSC_0001.JPG", "DSC_0002.JPG", "DSC_0003.JPG", "IMG_0001.JPG", "IMG_0002.JPG",
                             "IMG_0003.JPG", "bad_date.jpg", "broken.jpg", "memo.txt"})
      ASSERT_TRUE(test_support::SetLastWriteTime(folder_ / name, at += kMinute)) << name;
  }

  // Every file the dialog opens to read is counted; `during` runs at the
  // n-th (from 1) after the count was last cleared.
  void CountReads(int at = 0, std::function<void()> during = nullptr) {
    reads_ = 0;
    faults_.SetPicker(
        [this, at, during](std::size_t, const std::string& call) {
          if (call.rfind("OpenToRead ", 0) == 0 && ++reads_ == at && during) during();
          return false;
        },
        0);
  }

  void ClickHead(int column) { ui_test::ClickHead(Item(IDC_FILES), column); }
  // Per column: '^' for an arrow up, 'v' down, '-' none.
  std::string Arrows() const { return ui_test::HeadArrows(Item(IDC_FILES)); }
  Names Progress() const {
    Names texts;
    for (const std::string& text : recorder_.Texts())
      if (text.rfind("撮影日時を読み込み中 ", 0) == 0) texts.push_back(text);
    return texts;
  }
  static Names ProgressOf(int from, int to, int all) {
    Names texts;
    for (int k = from; k <= to; ++k) texts.push_back(ReadingTimesText(k - 1, all));
    return texts;
  }
  bool Enabled(int id) const { return IsWindowEnabled(Item(id)) != FALSE; }

  Content samples_;
  ui_test::TempFolder folder_;
  ui_test::BoxCatcher catcher_;
  ui_test::StatusRecorder recorder_;
  int reads_ = 0;
};

const Names kByteOrder = {"DSC_0001.JPG", "DSC_0002.JPG", "DSC_0003.JPG", "IMG_0001.JPG", "IMG_0002.JPG",
                          "IMG_0003.JPG", "bad_date.jpg", "broken.jpg",   "memo.txt"};
const Names kTaken = {"IMG_0001.JPG", "DSC_0001.JPG", "IMG_0002.JPG", "DSC_0002.JPG", "IMG_0003.JPG",
                      "DSC_0003.JPG", "bad_date.jpg", "broken.jpg",   "memo.txt"};

// Each cell shows when its photo was taken, or why that cannot be told, and
// shows it whole; only the rows asked for are read, once.  Ordered by file
// time the cameras come one after the other; by shooting time their shots
// take turns, the files without one last, and the numbering, the run and
// the list after it follow; nothing is read again after the run.
TEST_F(ShootingTimeColumn, TwoCamerasAreNumberedByWhenTheyWereTaken) {
  CopyThePhotos();
  SetText(IDC_DIR, folder_.Path());
  Click(IDC_NUMBERING, true);
  EXPECT_EQ(reads_, 0) << "no cell asked for yet";
  ASSERT_EQ(Column(kName), kByteOrder);
  const Names cells = Column(kShootingTime);
  EXPECT_EQ(cells,
            (Names{"2026/05/01 10:00:02", "2026/05/01 10:00:04", "2026/05/01 10:00:06", "2026/05/01 10:00:01",
                   "2026/05/01 10:00:03", "2026/05/01 10:00:05", "不正な日付", "読めません", "―"}));
  EXPECT_EQ(reads_, 9);
  Column(kShootingTime);
  // The unreadable one is tried again: another program may have held it.
  EXPECT_EQ(reads_, 10);
  for (const std::string& cell : cells) {
    char text[64] = "";
    std::snprintf(text, sizeof text, "%s", cell.c_str());
    const int needed = static_cast<int>(
        SendMessageA(Item(IDC_FILES), LVM_GETSTRINGWIDTHA, 0, reinterpret_cast<LPARAM>(text)));
    EXPECT_LT(needed + 12, ListView_GetColumnWidth(Item(IDC_FILES), kShootingTime)) << cell;
  }

  ClickHead(kTime);
  EXPECT_EQ(Column(kName), kByteOrder) << "by the copy's times, one camera after the other";
  CountReads();
  ClickHead(kShootingTime);
  EXPECT_EQ(reads_, 1) << "only the one that could not be read";
  EXPECT_EQ(Column(kName), kTaken);
  EXPECT_EQ(Arrows(), "---^");
  EXPECT_EQ(Column(kNewName),
            (Names{"1.JPG", "2.JPG", "3.JPG", "4.JPG", "5.JPG", "6.JPG", "7.jpg", "8.jpg", "9.txt"}));
  EXPECT_EQ(Text(IDC_STATUS), UndatedFilesText(3));

  CountReads();
  PressRename();
  EXPECT_TRUE(catcher_.boxes.empty());
  const Content renamed = folder_.Read();
  for (std::size_t i = 0; i < kTaken.size(); ++i) {
    const std::string name = std::to_string(i + 1) + kTaken[i].substr(kTaken[i].find('.'));
    ASSERT_EQ(renamed.count(name), 1u) << name;
    EXPECT_EQ(renamed.at(name), samples_.at(kTaken[i])) << name << " is " << kTaken[i];
  }
  EXPECT_EQ(Column(kName),
            (Names{"1.JPG", "2.JPG", "3.JPG", "4.JPG", "5.JPG", "6.JPG", "7.jpg", "8.jpg", "9.txt"}));
  EXPECT_EQ(Arrows(), "---^");
  EXPECT_EQ(reads_, 1) << "the listing after the run reads only the one that could not be read";
  Column(kShootingTime);
  EXPECT_EQ(reads_, 2) << "and its cell tries it again";
}

// Reading the times is a run: the status line counts the files, the button
// reads 中止 and stops it, the folder field still takes keys, the other
// controls wait; stopped, the order is as it was and the line says so.  What
// was read is kept: the next click reads the rest (and the file that could
// not be read, again).
TEST_F(ShootingTimeColumn, TheReadingCountsAndTheButtonStopsIt) {
  CopyThePhotos();
  SetText(IDC_DIR, folder_.Path());
  Prefix("x");
  ClickHead(kName);
  const Names byName = Column(kName);
  struct During {
    bool seen = false;
    std::string button;
    bool buttonEnabled = false, folderField = false, prefixField = true, list = false;
  } during;
  HWND button = Item(IDC_RENAME_ALL);
  CountReads(3, [&] {
    during = {true,
              ui_test::WindowText(button),
              IsWindowEnabled(button) != FALSE,
              Enabled(IDC_DIR),
              Enabled(IDC_PRE_STR),
              Enabled(IDC_FILES)};
    PostMessageA(button, BM_CLICK, 0, 0);
  });
  recorder_.events.clear();
  ClickHead(kShootingTime);

  ASSERT_TRUE(during.seen);
  EXPECT_EQ(during.button, kStopButtonText);
  EXPECT_TRUE(during.buttonEnabled);
  EXPECT_TRUE(during.folderField);
  EXPECT_FALSE(during.prefixField);
  EXPECT_TRUE(during.list);
  // Served before each file; the click is taken before the fourth.
  EXPECT_EQ(Progress(), ProgressOf(1, 4, 9));
  EXPECT_EQ(reads_, 3);
  EXPECT_EQ(Text(IDC_STATUS), kReadingTimesStoppedText);
  EXPECT_EQ(Column(kName), byName);
  EXPECT_EQ(Arrows(), "^---");
  EXPECT_EQ(ui_test::WindowText(button), "フォルダ内のファイルの名前を一括変更する");
  EXPECT_TRUE(Enabled(IDC_RENAME_ALL));
  EXPECT_TRUE(Enabled(IDC_PRE_STR));
  EXPECT_TRUE(catcher_.boxes.empty());

  CountReads();
  recorder_.events.clear();
  ClickHead(kShootingTime);
  EXPECT_EQ(Progress(), ProgressOf(1, 7, 7));
  EXPECT_EQ(reads_, 7);
  EXPECT_EQ(Column(kName), kTaken);
  EXPECT_EQ(Arrows(), "---^");
}

// Sorted by shooting time, a folder written into the field is read as a run;
// a key typed into the field meanwhile (it goes where the focus is) is not
// lost: it stops the reading and the folder it names is listed, in the same
// order.
TEST_F(ShootingTimeColumn, AKeyTypedIntoTheFolderFieldWhileTimesAreReadIsTaken) {
  CopyThePhotos();
  ClickHead(kShootingTime);
  ASSERT_EQ(Arrows(), "---^");
  HWND field = Item(IDC_DIR);
  SetFocus(field);
  ASSERT_EQ(GetFocus(), field);
  CountReads(2, [&] {
    const int end = GetWindowTextLengthA(field);
    SendMessageA(field, EM_SETSEL, static_cast<WPARAM>(end), end);
    // To the field itself, where the focus was put: beside other tests'
    // windows this one may not be the active one, and an inactive window's
    // thread has no focus to ask for.
    PostMessageA(field, WM_CHAR, 'x', 1);
  });
  SetText(IDC_DIR, folder_.Path());
  EXPECT_EQ(Text(IDC_DIR), folder_.Path() + "x");
  EXPECT_EQ(reads_, 2);
  EXPECT_TRUE(Column(kName).empty());
  EXPECT_EQ(Text(IDC_STATUS), kFolderNotFoundText);
  EXPECT_EQ(Arrows(), "---^");
  EXPECT_TRUE(Enabled(IDC_BROWSE)) << "the controls are back";
}

// The order by shooting time is saved as a word of its own and comes back at
// the next start, which reads the times first; a file of an earlier version
// (no switch of shots) reads as it always did.
TEST_F(ShootingTimeColumn, TheOrderByShootingTimeComesBackAtTheNextStart) {
  CopyThePhotos();
  DestroyWindow(window_);
  const std::string settingsFile = test_support::SettingsFileOfThisProgram();

  settings_test::WriteBytes(settingsFile, "[Settings]\r\nDir=" + folder_.Path() + "\r\nFileOrder=Shot\r\n");
  CountReads();
  ASSERT_TRUE(StartAgain());
  EXPECT_EQ(reads_, 9);
  EXPECT_EQ(Column(kName), kTaken);
  EXPECT_EQ(Arrows(), "---^");
  ClickHead(kShootingTime);
  DestroyWindow(window_);
  const std::string settings = settings_test::ReadIni(settingsFile);
  EXPECT_NE(settings.find("\r\nFileOrder=-Shot\r\n"), std::string::npos) << settings;
  EXPECT_NE(settings.find("\r\nShotsTogether=0\r\n"), std::string::npos) << settings;

  ASSERT_TRUE(StartAgain());
  EXPECT_EQ(Column(kName), (Names{"DSC_0003.JPG", "IMG_0003.JPG", "DSC_0002.JPG", "IMG_0002.JPG",
                                  "DSC_0001.JPG", "IMG_0001.JPG", "bad_date.jpg", "broken.jpg", "memo.txt"}));
  EXPECT_EQ(Arrows(), "---v");
  EXPECT_EQ(Text(IDC_STATUS), UndatedFilesText(3));
}

// The switch of shots: an item of the system menu beside the undo command
// and of the file list's menu, unticked at first, ticked in both once
// chosen, and so again at the next start.
TEST_F(ShootingTimeColumn, TheSwitchOfShotsIsTickedInBothMenusAndSaved) {
  const auto ticked = [this] {
    HMENU list = Current().m_lcFiles.MakeMenu();
    const bool inList = (GetMenuState(list, IDM_SHOTS_TOGETHER, MF_BYCOMMAND) & MF_CHECKED) != 0;
    DestroyMenu(list);
    const UINT system = GetMenuState(GetSystemMenu(window_, FALSE), IDM_SHOTS_TOGETHER, MF_BYCOMMAND);
    EXPECT_NE(system, static_cast<UINT>(-1)) << "in the system menu";
    EXPECT_EQ((system & MF_CHECKED) != 0, inList) << "both menus alike";
    return inList;
  };
  char text[128] = "";
  GetMenuStringA(GetSystemMenu(window_, FALSE), IDM_SHOTS_TOGETHER, text, sizeof text, MF_BYCOMMAND);
  EXPECT_STREQ(text, kShotsTogetherItemText);
  EXPECT_FALSE(ticked());
  SendMessageA(window_, WM_SYSCOMMAND, IDM_SHOTS_TOGETHER, 0);
  EXPECT_TRUE(ticked());
  DestroyWindow(window_);
  const std::string settingsFile = test_support::SettingsFileOfThisProgram();
  EXPECT_NE(settings_test::ReadIni(settingsFile).find("\r\nShotsTogether=1\r\n"), std::string::npos);

  ASSERT_TRUE(StartAgain());
  EXPECT_TRUE(ticked());
  SendMessageA(window_, WM_SYSCOMMAND, IDM_SHOTS_TOGETHER, 0);
  EXPECT_FALSE(ticked());
  DestroyWindow(window_);
  EXPECT_NE(settings_test::ReadIni(settingsFile).find("\r\nShotsTogether=0\r\n"), std::string::npos);
}

// Raw and JPEG of each shot from two cameras, with a sidecar: kept together
// and ordered by shooting time, each shot takes one number whatever its
// files' times, the sidecar goes with its shot (and is not counted among
// the files without a time), the run gives the names the rows show, and the
// undo gives every file of every shot its name back.
TEST_F(ShootingTimeColumn, RawAndJpegOfEachShotTakeOneNumberAndComeBackTogether) {
  const Content pairs = ui_test::TempFolder::ReadTree(SamplesFolder("pairs"));
  ASSERT_EQ(pairs.size(), 9u);
  folder_.Make(pairs);
  // The Nikon's card first.
  std::uint64_t at = kNewYear;
  for (const char* name : {"DSC_0001.JPG", "DSC_0001.NEF", "DSC_0002.JPG", "DSC_0002.NEF", "IMG_0001.CR2",
                           "IMG_0001.JPG", "IMG_0001.xmp", "IMG_0002.CR2", "IMG_0002.JPG"})
    ASSERT_TRUE(test_support::SetLastWriteTime(folder_ / name, at += kMinute)) << name;
  SetText(IDC_DIR, folder_.Path());
  Click(IDC_NUMBERING, true);
  SendMessageA(window_, WM_SYSCOMMAND, IDM_SHOTS_TOGETHER, 0);
  ClickHead(kShootingTime);
  const Names rows = {"IMG_0001.CR2", "IMG_0001.JPG", "IMG_0001.xmp", "DSC_0001.JPG", "DSC_0001.NEF",
                      "IMG_0002.CR2", "IMG_0002.JPG", "DSC_0002.JPG", "DSC_0002.NEF"};
  const Names numbered = {"1.CR2", "1.JPG", "1.xmp", "2.JPG", "2.NEF", "3.CR2", "3.JPG", "4.JPG", "4.NEF"};
  ASSERT_EQ(Column(kName), rows);
  EXPECT_EQ(Column(kNewName), numbered);
  EXPECT_EQ(Column(kShootingTime)[2], "―");
  EXPECT_EQ(Text(IDC_STATUS), "") << "the sidecar stands with its shot";

  PressRename();
  EXPECT_TRUE(catcher_.boxes.empty());
  Content expected;
  for (std::size_t i = 0; i < rows.size(); ++i) expected[numbered[i]] = pairs.at(rows[i]);
  EXPECT_EQ(folder_.Read(), expected);
  EXPECT_EQ(Column(kName), numbered);

  catcher_.SetAnswer([](const ui_test::SeenBox& box) { return box.text == UndoQuestion(9) ? IDYES : 0; });
  SendMessageA(window_, WM_SYSCOMMAND, IDM_UNDO, 0);
  ASSERT_EQ(catcher_.boxes.size(), 1u) << "the question, and no report";
  EXPECT_EQ(folder_.Read(), pairs);
  EXPECT_EQ(Column(kName), rows) << "listed again, in the same order";
}

}  // namespace
