#include <windows.h>

#include <objbase.h>

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "res/resource.h"
#include "res/version.h"
#include "tests/e2e/driver.h"
#include "tests/support/temp_folder.h"

namespace e2e {
namespace {

using test_support::Content;
using test_support::WaitUntil;

class EndToEnd : public ::testing::Test {
 protected:
  void Put(const std::string& name, const std::string& content) {
    test_support::WriteFile(photosFolder_ / name, content);
  }
  // Everything in the photos' folder: nothing of the program's stays there
  // once a run, an undo or putting right is done.
  Content Photos() const { return photosFolder_.Read(); }
  bool HasJournal() const { return test_support::Exists(photosFolder_ / "$_Vorel_$.journal"); }
  bool HasUndoRecord() const { return test_support::Exists(home_ / "Vorel.undo"); }

  // The program's copy and its settings file live in one folder, the photos
  // in another.
  test_support::TempFolder home_;
  test_support::TempFolder photosFolder_;
  const std::string photos_ = photosFolder_.Path();
  std::unique_ptr<Installation> installation_ = std::make_unique<Installation>(home_.Path());
};

// The typical run: type a folder, number with three digits, rename, read the
// count; the files on disk carry the new names and their own contents.
TEST_F(EndToEnd, NumbersAFolderWithThreeDigits) {
  Put("IMG_2041.JPG", "first");
  Put("IMG_2040.JPG", "second");
  Put("notes.txt", "third");
  App app(*installation_);
  EXPECT_TRUE(app.IsChecked(IDC_NUM_FIX)) << "first start formats numbers";

  app.SetText(IDC_DIR, photos_);
  ASSERT_EQ(app.RowCount(), 3);
  EXPECT_EQ(app.Column(0), (std::vector<std::string>{"IMG_2040.JPG", "IMG_2041.JPG", "notes.txt"}));

  app.Click(IDC_NUMBERING);
  app.ChooseDigits(2);
  EXPECT_EQ(app.Text(IDC_DIGITS), "3");
  EXPECT_EQ(app.Column(1), (std::vector<std::string>{"001.JPG", "002.JPG", "003.txt"}));

  app.ClickAsync(IDC_RENAME_ALL);
  ASSERT_TRUE(app.WaitForStatus("3 個のファイルを改名しました。")) << app.Text(IDC_STATUS);
  EXPECT_EQ(app.Column(0), (std::vector<std::string>{"001.JPG", "002.JPG", "003.txt"}));
  EXPECT_EQ(Photos(), (Content{{"001.JPG", "second"}, {"002.JPG", "first"}, {"003.txt", "third"}}));
  EXPECT_FALSE(HasJournal());
  EXPECT_TRUE(HasUndoRecord()) << "the record for an undo is beside the settings";

  ASSERT_TRUE(app.Close());
  EXPECT_EQ(installation_->IniString("Settings", "Dir"), photos_);
  EXPECT_EQ(installation_->IniString("Settings", "Numbering"), "1");
  EXPECT_EQ(installation_->IniString("Settings", "FixDigits"), "3");
}

// A rename that partly fails is reported, and nothing is lost: x.jpeg cannot
// become x.jpg beside the folder X.jpg (names compare without letter case),
// a.jpeg can.
TEST_F(EndToEnd, PartlyFailingRunIsReportedAndLosesNothing) {
  Put("x.jpeg", "x");
  test_support::MakeFolder(photosFolder_ / "X.jpg");
  Put("a.jpeg", "a");
  App app(*installation_);
  app.SetText(IDC_DIR, photos_);
  app.Click(IDC_NUM_FIX);  // off: only the extension rule
  app.Click(IDC_EXTENT);
  app.SetText(IDC_EXT_FROM, "jpeg");
  app.SetText(IDC_EXT_TO, "jpg");
  EXPECT_EQ(app.Column(1), (std::vector<std::string>{"a.jpg", "x.jpg"}));

  app.ClickAsync(IDC_RENAME_ALL);
  std::string caption, text;
  ASSERT_TRUE(app.WaitForMessageBox(caption, text));
  EXPECT_EQ(caption, "Error");
  EXPECT_NE(text.find("x.jpeg"), std::string::npos) << text;
  EXPECT_NE(text.find("x.jpg"), std::string::npos) << text;
  app.CloseMessageBox();
  ASSERT_TRUE(app.WaitForStatus("1 個のファイルを改名しました。")) << app.Text(IDC_STATUS);
  EXPECT_EQ(Photos(), (Content{{"X.jpg\\", test_support::kFolderMark}, {"a.jpg", "a"}, {"x.jpeg", "x"}}));
  ASSERT_TRUE(app.Close());
}

// Every rule setting and the window position come back after a restart.
TEST_F(EndToEnd, SettingsSurviveARestart) {
  Put("a1.txt", "a");
  POINT where{};
  {
    App app(*installation_);
    app.SetText(IDC_DIR, photos_);
    app.Click(IDC_NUMBERING);
    app.SetText(IDC_NUM_START, "7");
    app.SetText(IDC_DIGITS, "4");
    app.Click(IDC_PREFIX);
    app.SetText(IDC_PRE_STR, "trip_");
    app.Click(IDC_SUFFIX);
    app.SetText(IDC_SUF_STR, "_x");
    app.Click(IDC_EXTENT);
    app.SetText(IDC_EXT_FROM, "txt");
    app.SetText(IDC_EXT_TO, "md");
    SetWindowPos(app.Dialog(), nullptr, 40, 30, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    const RECT rect = app.WindowRect();
    where = {rect.left, rect.top};
    ASSERT_TRUE(app.Close());
  }
  EXPECT_EQ(installation_->IniString("Window", "X"), std::to_string(where.x));

  App again(*installation_);
  EXPECT_EQ(again.Text(IDC_DIR), photos_);
  EXPECT_TRUE(again.IsChecked(IDC_NUMBERING));
  EXPECT_EQ(again.Text(IDC_NUM_START), "7");
  EXPECT_TRUE(again.IsChecked(IDC_NUM_FIX));
  EXPECT_EQ(again.Text(IDC_DIGITS), "4");
  EXPECT_TRUE(again.IsChecked(IDC_PREFIX));
  EXPECT_EQ(again.Text(IDC_PRE_STR), "trip_");
  EXPECT_EQ(again.Text(IDC_SUF_STR), "_x");
  EXPECT_EQ(again.Text(IDC_EXT_TO), "md");
  EXPECT_FALSE(again.IsEnabled(IDC_NUM_ONLY)) << "numbering disables number-only";
  const RECT rect = again.WindowRect();
  EXPECT_EQ(rect.left, where.x);
  EXPECT_EQ(rect.top, where.y);
  EXPECT_EQ(again.Column(1), (std::vector<std::string>{"trip_0007_x.md"}));
  ASSERT_TRUE(again.Close());
}

// The outer rectangle of the work area of the monitor that shows most of
// the window.
RECT WorkAreaOf(HWND window) {
  MONITORINFO info{};
  info.cbSize = sizeof info;
  GetMonitorInfoA(MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info);
  return info.rcWork;
}

void StoreWindowPosition(const Installation& installation, const std::string& x, const std::string& y) {
  ASSERT_TRUE(WritePrivateProfileStringA("Window", "X", x.c_str(), installation.IniPath().c_str()));
  ASSERT_TRUE(WritePrivateProfileStringA("Window", "Y", y.c_str(), installation.IniPath().c_str()));
}

// A stored position that no monitor shows (the monitor has gone, the file
// holds a wrong value) brings the window back into a work area, and that is
// the position stored next; one that a monitor shows is kept exactly.
TEST_F(EndToEnd, AWindowStoredOffScreenComesBackOnScreen) {
  const struct {
    const char* what;
    std::string x, y;
  } kCases[] = {
      {"far left and below every monitor", "-32000", "99999"},
      {"the parking place of a minimised window", "-32000", "-32000"},
      {"far right", "60000", "100"},
      {"above the screen", "100", "-5000"},
      {"the ends of int", "2147483647", "-2147483647"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    StoreWindowPosition(*installation_, c.x, c.y);
    POINT shown{};
    {
      App app(*installation_);
      const RECT window = app.WindowRect();
      const RECT work = WorkAreaOf(app.Dialog());
      EXPECT_GE(window.left, work.left);
      EXPECT_GE(window.top, work.top);
      // The window may be larger than the work area; then its top left
      // corner, with the caption, is what must show.
      if (window.right - window.left <= work.right - work.left) {
        EXPECT_LE(window.right, work.right);
      }
      if (window.bottom - window.top <= work.bottom - work.top) {
        EXPECT_LE(window.bottom, work.bottom);
      }
      shown = {window.left, window.top};
      ASSERT_TRUE(app.Close());
    }
    EXPECT_EQ(installation_->IniString("Window", "X"), std::to_string(shown.x));
    EXPECT_EQ(installation_->IniString("Window", "Y"), std::to_string(shown.y));
  }
}

// A stored position whose window sticks out of the work area (stored at a
// lower DPI, where the window was smaller) brings the whole window inside,
// moved no further than it takes; one inside stays exactly there.
TEST_F(EndToEnd, AWindowStoredPartlyOffTheWorkAreaComesWhollyInside) {
  RECT work{};
  SIZE size{};
  {
    App app(*installation_);
    work = WorkAreaOf(app.Dialog());
    const RECT window = app.WindowRect();
    size = {window.right - window.left, window.bottom - window.top};
    ASSERT_TRUE(app.Close());
  }
  const struct {
    const char* what;
    LONG x, y;
    POINT at;
  } kCases[] = {
      {"inside", work.left + 13, work.top + 7, {work.left + 13, work.top + 7}},
      {"the right half beyond the right edge",
       work.right - size.cx / 2,
       work.top + 20,
       {work.right - size.cx, work.top + 20}},
      {"the lower part below the bottom edge",
       work.left + 20,
       work.bottom - 80,
       {work.left + 20, work.bottom - size.cy}},
      {"a little left of the left edge", work.left - 30, work.top + 20, {work.left, work.top + 20}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.what);
    StoreWindowPosition(*installation_, std::to_string(c.x), std::to_string(c.y));
    App app(*installation_);
    const RECT window = app.WindowRect();
    EXPECT_EQ(window.left, c.at.x);
    EXPECT_EQ(window.top, c.at.y);
    ASSERT_TRUE(app.Close());
    EXPECT_EQ(installation_->IniString("Window", "X"), std::to_string(c.at.x));
    EXPECT_EQ(installation_->IniString("Window", "Y"), std::to_string(c.at.y));
  }
}

// Closed from the task bar while minimised, the window is stored where it
// was before, not at the system's parking place for minimised windows.
TEST_F(EndToEnd, AWindowClosedWhileMinimisedIsStoredWhereItWas) {
  App app(*installation_);
  SetWindowPos(app.Dialog(), nullptr, 52, 44, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
  const RECT before = app.WindowRect();
  // The dialog manager shows the dialog once more (SW_SHOWNORMAL) when its
  // message queue first runs empty after start-up, which undoes a minimise
  // that came before.  So a minimise counts once it has held across a trip
  // through the program's message loop.
  const auto minimised = [&app] {
    SendMessageA(app.Dialog(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
    SendMessageA(app.Dialog(), WM_NULL, 0, 0);
    return IsIconic(app.Dialog()) != FALSE;
  };
  ASSERT_TRUE(minimised() || minimised());
  ASSERT_TRUE(app.Close());
  EXPECT_EQ(installation_->IniString("Window", "X"), std::to_string(before.left));
  EXPECT_EQ(installation_->IniString("Window", "Y"), std::to_string(before.top));
}

// What Windows reads from the program's manifest, through the activation
// context that it makes of it: system DPI awareness, and Windows 7 to 11 as
// the systems it was made for, so that no compatibility layer applies.
TEST_F(EndToEnd, TheManifestDeclaresDpiAwarenessAndTheSupportedSystems) {
  wchar_t exe[MAX_PATH] = L"";
  ASSERT_GT(MultiByteToWideChar(CP_ACP, 0, installation_->ExePath().c_str(), -1, exe, MAX_PATH), 0);
  ACTCTXW request{};
  request.cbSize = sizeof request;
  request.dwFlags = ACTCTX_FLAG_RESOURCE_NAME_VALID;
  request.lpSource = exe;
  // The manifest that the loader takes for a process.
  request.lpResourceName = MAKEINTRESOURCEW(1);
  HANDLE context = CreateActCtxW(&request);
  ASSERT_NE(context, INVALID_HANDLE_VALUE) << GetLastError();

  const auto setting = [context](const wchar_t* space, const wchar_t* name) {
    wchar_t value[64] = L"";
    SIZE_T written = 0;
    if (!QueryActCtxSettingsW(0, context, space, name, value, std::size(value), &written))
      return std::wstring();
    return std::wstring(value);
  };
  EXPECT_EQ(setting(L"http://schemas.microsoft.com/SMI/2005/WindowsSettings", L"dpiAware"), L"true");
  EXPECT_EQ(setting(L"http://schemas.microsoft.com/SMI/2016/WindowsSettings", L"dpiAwareness"), L"system");

  // The layout of today's systems (and Wine's), newer than the headers':
  // each element also carries the highest version tested.
  struct Element {
    GUID id;
    DWORD type;
    ULONGLONG maxVersionTested;
  };
  struct Compatibility {
    DWORD count;
    Element elements[8];
  } compatibility{};
  SIZE_T needed = 0;
  ASSERT_TRUE(QueryActCtxW(0, context, nullptr, CompatibilityInformationInActivationContext, &compatibility,
                           sizeof compatibility, &needed))
      << GetLastError();
  ASSERT_EQ(needed, offsetof(Compatibility, elements) + compatibility.count * sizeof(Element));
  std::vector<std::string> systems;
  for (DWORD i = 0; i < compatibility.count; ++i) {
    const Element& element = compatibility.elements[i];
    if (element.type != ACTCTX_COMPATIBILITY_ELEMENT_TYPE_OS) continue;
    wchar_t text[64] = L"";
    StringFromGUID2(element.id, text, std::size(text));
    char narrow[64] = "";
    WideCharToMultiByte(CP_ACP, 0, text, -1, narrow, sizeof narrow, nullptr, nullptr);
    systems.push_back(narrow);
  }
  EXPECT_EQ(systems, (std::vector<std::string>{
                         "{35138B9A-5D96-4FBD-8E2D-A2440225F93A}",  // Windows 7
                         "{4A2F28E3-53B9-4441-BA9C-D69D4A4A6E38}",  // 8
                         "{1F676C76-80E1-4239-95BB-83D0F6D0DA78}",  // 8.1
                         "{8E0F7A12-BFB3-4FE8-B9A5-48FD50A15A9A}",  // 10 and 11
                     }));
  ReleaseActCtx(context);
}

// Enter in the folder field ends the program and saves what was typed.
TEST_F(EndToEnd, EnterInTheFolderFieldClosesAndSaves) {
  App app(*installation_);
  app.SetText(IDC_DIR, photos_);
  app.PressEnterIn(IDC_DIR);
  ASSERT_TRUE(app.WaitForExit());
  EXPECT_EQ(installation_->IniString("Settings", "Dir"), photos_);
  EXPECT_EQ(Photos(), Content{});
}

// The About box opens from the system menu and shows name and version.
TEST_F(EndToEnd, AboutBoxFromTheSystemMenu) {
  App app(*installation_);
  app.SystemCommand(IDM_ABOUTBOX);
  HWND about = app.WaitForWindow("Vorelについて");
  ASSERT_NE(about, nullptr);
  char text[256] = "";
  SendMessageA(GetDlgItem(about, IDC_APP_NAME), WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, "Vorel");
  SendMessageA(GetDlgItem(about, IDC_VERSION), WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
  EXPECT_STREQ(text, "Version " VOREL_VERSION_SHORT_TEXT);
  PostMessageA(about, WM_COMMAND, IDCANCEL, 0);
  ASSERT_TRUE(app.Close());
}

// The undo outlives the program: run, close, start again, undo from the
// system menu, and every file has its old name back.
TEST_F(EndToEnd, AnUndoAfterARestartGivesTheNamesBack) {
  Put("a.txt", "a");
  Put("b.txt", "b");
  Put("c.jpg", "c");
  {
    App app(*installation_);
    app.SetText(IDC_DIR, photos_);
    app.Click(IDC_NUM_FIX);  // off: only the prefix
    app.Click(IDC_PREFIX);
    app.SetText(IDC_PRE_STR, "trip_");
    app.ClickAsync(IDC_RENAME_ALL);
    ASSERT_TRUE(app.WaitForStatus("3 個のファイルを改名しました。")) << app.Text(IDC_STATUS);
    ASSERT_TRUE(app.Close());
  }
  ASSERT_EQ(Photos(), (Content{{"trip_a.txt", "a"}, {"trip_b.txt", "b"}, {"trip_c.jpg", "c"}}));

  App again(*installation_);
  ASSERT_EQ(again.Text(IDC_DIR), photos_);
  again.SystemCommand(IDM_UNDO);
  HWND question = again.WaitForOwnedBox();
  ASSERT_NE(question, nullptr) << "the undo asks first";
  EXPECT_NE(App::BoxText(question).find("3 個のファイルを、すべて元の名前に戻しますか？"), std::string::npos)
      << App::BoxText(question);
  App::Answer(question, IDYES);
  ASSERT_TRUE(again.WaitForStatus("3 個のファイルを元の名前に戻しました。")) << again.Text(IDC_STATUS);
  EXPECT_EQ(Photos(), (Content{{"a.txt", "a"}, {"b.txt", "b"}, {"c.jpg", "c"}}));
  EXPECT_FALSE(HasJournal());
  EXPECT_EQ(again.Column(0), (std::vector<std::string>{"a.txt", "b.txt", "c.jpg"}));
  ASSERT_TRUE(again.Close());
}

// A copy of the program in a folder that the code page cannot name keeps its
// own settings and undo record, beside another copy in the look-alike folder
// that the code page makes of its path (café read through it is cafe): a
// start, a run, a close and an undo of each touch only its own files.
TEST_F(EndToEnd, ACopyInAFolderOutsideTheCodePageKeepsItsOwnSettingsAndUndo) {
  test_support::TempFolder root, mine, theirs;
  for (const char* folder : {"caf{U+00E9}", "caf{U+00E9}\\app", "cafe", "cafe\\app"})
    test_support::MakeFolder(root / folder);
  const Installation accented(root / "caf{U+00E9}\\app");
  const Installation lookAlike(root / "cafe\\app");
  test_support::WriteFile(mine / "a.txt", "a");
  test_support::WriteFile(theirs / "b.txt", "b");
  const auto renameWithPrefix = [](const Installation& installation, const std::string& folder,
                                   const char* prefix) {
    App app(installation);
    app.SetText(IDC_DIR, folder);
    if (app.IsChecked(IDC_NUM_FIX)) app.Click(IDC_NUM_FIX);
    if (!app.IsChecked(IDC_PREFIX)) app.Click(IDC_PREFIX);
    app.SetText(IDC_PRE_STR, prefix);
    app.ClickAsync(IDC_RENAME_ALL);
    EXPECT_TRUE(app.WaitForStatus("1 個のファイルを改名しました。")) << app.Text(IDC_STATUS);
    EXPECT_TRUE(app.Close());
  };
  const auto undo = [](const Installation& installation, const std::string& folder) {
    App app(installation);
    EXPECT_EQ(app.Text(IDC_DIR), folder);
    app.SystemCommand(IDM_UNDO);
    HWND question = app.WaitForOwnedBox();
    ASSERT_NE(question, nullptr) << "the copy finds its own run to undo";
    App::Answer(question, IDYES);
    EXPECT_TRUE(app.WaitForStatus("1 個のファイルを元の名前に戻しました。")) << app.Text(IDC_STATUS);
    EXPECT_TRUE(app.Close());
  };
  const std::string lookAlikeIni = root / "cafe\\app\\Vorel.ini";
  const std::string lookAlikeUndo = root / "cafe\\app\\Vorel.undo";

  renameWithPrefix(lookAlike, theirs.Path(), "p_");
  const std::string settingsBefore = test_support::ReadFile(lookAlikeIni);
  const std::string undoBefore = test_support::ReadFile(lookAlikeUndo);

  {
    App app(accented);
    EXPECT_EQ(app.Text(IDC_DIR), "") << "not the other copy's folder";
    EXPECT_FALSE(app.IsChecked(IDC_PREFIX)) << "nor its rules";
    ASSERT_TRUE(app.Close());
  }
  renameWithPrefix(accented, mine.Path(), "q_");
  EXPECT_EQ(accented.IniString("Settings", "Dir"), mine.Path());
  EXPECT_TRUE(test_support::Exists(root / "caf{U+00E9}\\app\\Vorel.undo"));
  EXPECT_EQ(test_support::ReadFile(lookAlikeIni), settingsBefore) << "the other copy's settings stay";
  EXPECT_EQ(test_support::ReadFile(lookAlikeUndo), undoBefore) << "and its record of runs";

  undo(accented, mine.Path());
  EXPECT_EQ(mine.Read(), (Content{{"a.txt", "a"}}));
  EXPECT_EQ(theirs.Read(), (Content{{"p_b.txt", "b"}}));
  undo(lookAlike, theirs.Path());
  EXPECT_EQ(theirs.Read(), (Content{{"b.txt", "b"}}));
}

int FilesIn(const std::string& folder) {
  WIN32_FIND_DATAW data;
  HANDLE search = FindFirstFileW((test_support::ExactName(folder) + L"\\*").c_str(), &data);
  if (search == INVALID_HANDLE_VALUE) return -1;
  int files = 0;
  do files += !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
  while (FindNextFileW(search, &data));
  FindClose(search);
  return files;
}

// A rename of 3,000 files killed in its first pass, and one killed in its
// second: the next start finds the run in the folder it lists, asks, and Yes
// gives every file its old name and its content; no work folder and no
// journal are left.
TEST_F(EndToEnd, ARunKilledInEitherPassIsPutRightAtTheNextStart) {
  for (const int pass : {1, 2}) {
    SCOPED_TRACE("killed in pass " + std::to_string(pass));
    test_support::TempFolder home, photos;
    const Installation installation(home.Path());
    ASSERT_TRUE(test_support::MakeNumberedFilesNatively(photos.Path(), 3000, "IMG_%04g.JPG"));
    const Content before = photos.Read();
    ASSERT_EQ(before.size(), 3000u);
    {
      App app(installation);
      app.SetText(IDC_DIR, photos.Path());
      app.Click(IDC_NUMBERING);
      app.SetText(IDC_DIGITS, "4");
      ASSERT_TRUE(app.Close()) << "the folder and the rules are saved";
    }
    {
      App app(installation);
      ASSERT_EQ(app.Cell(0, 1), "0001.JPG");
      app.ClickAsync(IDC_RENAME_ALL);
      const std::string work = photos.Path() + "\\$_Temp0_$";
      if (pass == 1) {
        ASSERT_TRUE(WaitUntil([&] { return FilesIn(work) >= 1000; }));
      } else {
        ASSERT_TRUE(WaitUntil([&] {
          return test_support::Exists(photos / "0001.JPG") && FilesIn(work) >= 0 && FilesIn(work) < 2000;
        }));
      }
      app.Kill();
    }
    ASSERT_NE(photos.Read(), before);

    App again(installation);
    HWND question = again.WaitForOwnedBox();
    ASSERT_NE(question, nullptr) << "the start asks";
    EXPECT_TRUE(App::HasButton(question, IDYES) && App::HasButton(question, IDNO));
    EXPECT_NE(App::BoxText(question).find("途中で終わった名前の変更"), std::string::npos)
        << App::BoxText(question);
    App::Answer(question, IDYES);
    ASSERT_TRUE(WaitUntil([&] {
      return again.Text(IDC_STATUS).find("個のファイルを元の名前に戻しました。") != std::string::npos;
    })) << again.Text(IDC_STATUS);
    EXPECT_EQ(photos.Read(), before);
    ASSERT_TRUE(again.Close());
  }
}

// The same among names another system gave, which come first in the list:
// two that differ only in letter case (made through Linux, which holds them
// side by side), ones outside Shift_JIS, ones that end in a dot or a blank.
// Killed in either pass and put right at the next start, every file is back
// under its exact name with its content, and nothing of the program's stays.
TEST_F(EndToEnd, ARunOverNamesOfAnotherSystemKilledInEitherPassIsPutRight) {
  const Content odd = {
      {"{U+C0AC}{U+C9C4}.jpg", "photo"}, {"B.", "b"}, {"C ", "c"}, {"Caf{U+00E9}.txt", "cafe"}};
  for (const int pass : {1, 2}) {
    SCOPED_TRACE("killed in pass " + std::to_string(pass));
    test_support::TempFolder home, photos;
    const Installation installation(home.Path());
    ASSERT_TRUE(test_support::MakeEmptyFilesNatively(photos.Path(), {"A.TXT", "a.txt"}));
    ASSERT_TRUE(test_support::MakeNumberedFilesNatively(photos.Path(), 3000, "IMG_%04g.JPG"));
    photos.Make(odd);
    const Content before = photos.Read();
    ASSERT_EQ(before.size(), 3006u);
    {
      App app(installation);
      app.SetText(IDC_DIR, photos.Path());
      app.Click(IDC_NUMBERING);
      app.SetText(IDC_DIGITS, "4");
      ASSERT_TRUE(app.Close());
    }
    {
      App app(installation);
      ASSERT_EQ(app.Cell(0, 1), "0001.jpg") << "the name outside Shift_JIS comes first";
      app.ClickAsync(IDC_RENAME_ALL);
      const std::string work = photos.Path() + "\\$_Temp0_$";
      if (pass == 1) {
        ASSERT_TRUE(WaitUntil([&] { return FilesIn(work) >= 1000; }));
      } else {
        ASSERT_TRUE(WaitUntil([&] {
          return test_support::Exists(photos / "0001.jpg") && FilesIn(work) >= 0 && FilesIn(work) < 2000;
        }));
      }
      app.Kill();
    }
    ASSERT_NE(photos.Read(), before);

    App again(installation);
    HWND question = again.WaitForOwnedBox();
    ASSERT_NE(question, nullptr) << "the start asks";
    App::Answer(question, IDYES);
    ASSERT_TRUE(WaitUntil([&] {
      return again.Text(IDC_STATUS).find("個のファイルを元の名前に戻しました。") != std::string::npos;
    })) << again.Text(IDC_STATUS);
    EXPECT_EQ(photos.Read(), before);
    ASSERT_TRUE(again.Close());
  }
}

// A run of 3,000 files stopped midway with the button, which reads 中止
// while the files move: the status line counts the moves, and the stopped
// run puts every file back under its name with its content, with no work
// folder and no journal left.
TEST_F(EndToEnd, ARunStoppedMidwayPutsEveryFileBack) {
  ASSERT_TRUE(test_support::MakeNumberedFilesNatively(photos_, 3000, "IMG_%04g.JPG"));
  const Content before = photosFolder_.Read();
  ASSERT_EQ(before.size(), 3000u);
  App app(*installation_);
  app.SetText(IDC_DIR, photos_);
  app.Click(IDC_NUMBERING);
  app.ChooseDigits(3);
  ASSERT_EQ(app.Cell(0, 1), "0001.JPG");
  app.ClickAsync(IDC_RENAME_ALL);
  const std::string work = photos_ + "\\$_Temp0_$";
  ASSERT_TRUE(WaitUntil([&] { return FilesIn(work) >= 1000; }));
  const std::string progress = app.Text(IDC_STATUS);
  EXPECT_EQ(progress.rfind("移動中 ", 0), 0u) << progress;
  EXPECT_NE(progress.find("/3000：IMG_"), std::string::npos) << progress;
  EXPECT_EQ(app.Text(IDC_RENAME_ALL), "中止");
  app.ClickAsync(IDC_RENAME_ALL);
  ASSERT_TRUE(WaitUntil([&] { return app.Text(IDC_STATUS).rfind("中止しました。", 0) == 0; }))
      << app.Text(IDC_STATUS);
  const std::string stopped = app.Text(IDC_STATUS);
  EXPECT_EQ(photosFolder_.Read(), before) << "every name and content as before the run";
  EXPECT_FALSE(test_support::Exists(work));
  EXPECT_FALSE(HasJournal());
  // The count put back is the count that had moved: at least the 1,000 seen.
  const int putBack = std::atoi(stopped.substr(std::string("中止しました。").size()).c_str());
  EXPECT_GE(putBack, 1000) << stopped;
  EXPECT_LT(putBack, 3000) << stopped;
  EXPECT_EQ(app.Text(IDC_RENAME_ALL), "フォルダ内のファイルの名前を一括変更する");
  EXPECT_TRUE(app.IsEnabled(IDC_RENAME_ALL));
  ASSERT_TRUE(app.Close());
}

// The folder of a run is in the settings file before its first move, exactly
// (사진, which the code page cannot hold): a run killed before the window
// was ever closed is found at the next start, which lists that folder and
// asks.
TEST_F(EndToEnd, AKilledRunsFolderIsListedAndAskedAboutAtTheNextStart) {
  // Made through Linux under a plain name, many at once, then the folder
  // takes its name.
  const std::string folder = photosFolder_ / "{U+C0AC}{U+C9C4}";
  test_support::MakeFolder(photosFolder_ / "made");
  ASSERT_TRUE(test_support::MakeNumberedFilesNatively(photosFolder_ / "made", 3000, "IMG_%04g.JPG"));
  ASSERT_TRUE(MoveFileW(test_support::ExactName(photosFolder_ / "made").c_str(),
                        test_support::ExactName(folder).c_str()));
  const Content before = photosFolder_.Read();
  {
    App app(*installation_);
    app.SetText(IDC_DIR, folder);
    app.Click(IDC_NUMBERING);
    ASSERT_EQ(installation_->IniString("Settings", "Dir"), "<missing>") << "nothing is saved before the run";
    app.ClickAsync(IDC_RENAME_ALL);
    ASSERT_TRUE(WaitUntil([&] { return FilesIn(folder + "\\$_Temp0_$") >= 500; }));
    app.Kill();
  }
  ASSERT_NE(photosFolder_.Read(), before);
  EXPECT_EQ(installation_->IniString("Settings", "Dir"), folder);

  App again(*installation_);
  EXPECT_EQ(again.Text(IDC_DIR), folder);
  HWND question = again.WaitForOwnedBox();
  ASSERT_NE(question, nullptr) << "the start asks";
  EXPECT_NE(App::BoxText(question).find("途中で終わった名前の変更"), std::string::npos)
      << App::BoxText(question);
  App::Answer(question, IDNO);
  // How many files wait in the work folder, as the folder holds them.
  const std::string waiting =
      "中断：作業用フォルダに " + std::to_string(FilesIn(folder + "\\$_Temp0_$")) + " 個。Ctrl+Z で戻す。";
  ASSERT_TRUE(WaitUntil([&] { return again.Text(IDC_STATUS) == waiting; })) << again.Text(IDC_STATUS);
  EXPECT_FALSE(again.IsEnabled(IDC_RENAME_ALL));
  again.SystemCommand(IDM_UNDO);
  HWND putRight = again.WaitForOwnedBox();
  ASSERT_NE(putRight, nullptr) << "the undo command asks too";
  App::Answer(putRight, IDYES);
  ASSERT_TRUE(WaitUntil([&] {
    return again.Text(IDC_STATUS).find("個のファイルを元の名前に戻しました。") != std::string::npos;
  })) << again.Text(IDC_STATUS);
  EXPECT_EQ(photosFolder_.Read(), before);
  ASSERT_TRUE(again.Close());
}

// An undo killed midway in a folder other than the one the settings held:
// the undo, like every operation, keeps its folder for the next start before
// its first move, so that the next start lists that folder and asks about
// the cut-off undo; putting it right leaves the folder as the run left it,
// with the run still to undo.
TEST_F(EndToEnd, AnUndoKilledInAnotherFolderIsAskedAboutAtTheNextStart) {
  ASSERT_TRUE(test_support::MakeNumberedFilesNatively(photos_, 3000, "IMG_%04g.JPG"));
  test_support::TempFolder elsewhere;
  {
    App app(*installation_);
    app.SetText(IDC_DIR, photos_);
    app.Click(IDC_NUMBERING);
    app.ClickAsync(IDC_RENAME_ALL);
    ASSERT_TRUE(app.WaitForStatus("3000 個のファイルを改名しました。", 300000)) << app.Text(IDC_STATUS);
    app.SetText(IDC_DIR, elsewhere.Path());
    ASSERT_TRUE(app.Close());
  }
  const Content renamed = Photos();
  ASSERT_EQ(installation_->IniString("Settings", "Dir"), elsewhere.Path());
  {
    App app(*installation_);
    app.SetText(IDC_DIR, photos_);
    app.SystemCommand(IDM_UNDO);
    HWND question = app.WaitForOwnedBox();
    ASSERT_NE(question, nullptr) << "the undo asks first";
    App::Answer(question, IDYES);
    ASSERT_TRUE(WaitUntil([&] { return FilesIn(photos_ + "\\$_Temp0_$") >= 500; }));
    app.Kill();
  }
  EXPECT_EQ(installation_->IniString("Settings", "Dir"), photos_) << "kept before the undo's first move";

  App again(*installation_);
  EXPECT_EQ(again.Text(IDC_DIR), photos_);
  HWND question = again.WaitForOwnedBox();
  ASSERT_NE(question, nullptr) << "the start asks";
  EXPECT_NE(App::BoxText(question).find("途中で終わった名前の変更"), std::string::npos)
      << App::BoxText(question);
  App::Answer(question, IDYES);
  ASSERT_TRUE(WaitUntil([&] {
    return again.Text(IDC_STATUS).find("個のファイルを元の名前に戻しました。") != std::string::npos;
  })) << again.Text(IDC_STATUS);
  EXPECT_EQ(Photos(), renamed) << "as the run left the folder";
  EXPECT_FALSE(HasJournal());
  ASSERT_TRUE(again.Close());
}

// Two windows on one folder of 2,000 files: the second lists it while the
// first renames.  It asks nothing, says that another window is renaming
// there, and refuses to rename; the first ends its run, and every file is
// under its new name with its own content, with nothing of the program's
// left in the folder; the second then lists the renamed folder by itself.
TEST_F(EndToEnd, ASecondWindowLeavesAFolderBeingRenamedAlone) {
  ASSERT_TRUE(test_support::MakeNumberedFilesNatively(photos_, 2000, "IMG_%04g.JPG"));
  {
    App setUp(*installation_);
    setUp.SetText(IDC_DIR, photos_);
    setUp.Click(IDC_NUMBERING);
    setUp.SetText(IDC_DIGITS, "4");
    ASSERT_TRUE(setUp.Close());
  }
  App first(*installation_);
  ASSERT_EQ(first.Cell(0, 1), "0001.JPG");
  first.ClickAsync(IDC_RENAME_ALL);
  const std::string work = photos_ + "\\$_Temp0_$";
  ASSERT_TRUE(WaitUntil([&] { return FilesIn(work) >= 200; }));
  // The first stays in the middle of its run until the second has been
  // turned away: on a busy machine a window can take longer to start than a
  // run of 2,000 files to end.
  first.Pause();

  App second(*installation_);
  EXPECT_EQ(second.Text(IDC_STATUS), "ほかのウィンドウがこのフォルダを変更中です。");
  second.ClickAsync(IDC_RENAME_ALL);
  HWND refusal = second.WaitForOwnedBox();
  ASSERT_NE(refusal, nullptr);
  EXPECT_NE(App::BoxText(refusal).find("ほかのウィンドウが名前を変更しています"), std::string::npos)
      << App::BoxText(refusal);
  EXPECT_FALSE(App::HasButton(refusal, IDYES)) << "no question about a cut-off run";
  App::Answer(refusal, IDOK);
  // Ctrl+Z's command is refused the same way.
  second.SystemCommand(IDM_UNDO);
  refusal = second.WaitForOwnedBox();
  ASSERT_NE(refusal, nullptr);
  EXPECT_NE(App::BoxText(refusal).find("ほかのウィンドウが名前を変更しています"), std::string::npos)
      << App::BoxText(refusal);
  App::Answer(refusal, IDOK);

  first.Resume();
  ASSERT_TRUE(first.WaitForStatus("2000 個のファイルを改名しました。")) << first.Text(IDC_STATUS);
  Content expected;
  char name[32], old[32];
  for (int i = 1; i <= 2000; ++i) {
    std::snprintf(name, sizeof name, "%04d.JPG", i);
    std::snprintf(old, sizeof old, "IMG_%04d.JPG", i);
    expected[name] = old;
  }
  EXPECT_EQ(Photos(), expected);
  // The second window sees the hold end by itself and lists the folder
  // again: the renamed files, nothing to ask, and the first run to undo.
  ASSERT_TRUE(WaitUntil([&] { return second.Cell(0, 0) == "0001.JPG"; })) << second.Cell(0, 0);
  EXPECT_EQ(second.Text(IDC_STATUS), "");
  ASSERT_TRUE(second.Close());
  ASSERT_TRUE(first.Close());
}

// Two windows on one folder, both open before either renames: the second
// listed the folder before the first's run.  While the first renames, the
// second says so, by itself, and once the run is done it lists the new
// names by itself, with the run to undo there too.
TEST_F(EndToEnd, ASecondWindowThatListedBeforeAnothersRunListsTheNewNamesAfterIt) {
  ASSERT_TRUE(test_support::MakeNumberedFilesNatively(photos_, 1000, "IMG_%04g.JPG"));
  {
    App setUp(*installation_);
    setUp.SetText(IDC_DIR, photos_);
    setUp.Click(IDC_NUMBERING);
    setUp.SetText(IDC_DIGITS, "4");
    ASSERT_TRUE(setUp.Close());
  }
  App second(*installation_);
  App first(*installation_);
  ASSERT_EQ(second.Cell(0, 0), "IMG_0001.JPG");
  ASSERT_EQ(first.Cell(0, 1), "0001.JPG");
  first.ClickAsync(IDC_RENAME_ALL);
  EXPECT_TRUE(second.WaitForStatus("ほかのウィンドウがこのフォルダを変更中です。", 120000))
      << second.Text(IDC_STATUS);
  ASSERT_TRUE(first.WaitForStatus("1000 個のファイルを改名しました。", 120000)) << first.Text(IDC_STATUS);
  ASSERT_TRUE(WaitUntil([&] { return second.Cell(0, 0) == "0001.JPG"; })) << second.Cell(0, 0);
  EXPECT_EQ(second.RowCount(), 1000);
  EXPECT_EQ(second.Text(IDC_STATUS), "");
  ASSERT_TRUE(second.Close());
  ASSERT_TRUE(first.Close());
}

// A Unix link to a file of another folder and one to a file of the same
// folder, as a user's folder may hold them; under Wine each looks like the
// file it leads to.  With a prefix and with numbering, each link keeps its
// name and the report says why; the file elsewhere stays where it is, and
// the undo after gives the renamed file its name back.
TEST_F(EndToEnd, LinksKeepTheirNamesAndWhatTheyLeadToStays) {
  test_support::TempFolder elsewhere;
  test_support::WriteFile(elsewhere / "o.txt", "other");
  Put("a.txt", "a");
  ASSERT_TRUE(test_support::MakeSymbolicLinkNatively(elsewhere / "o.txt", photosFolder_ / "elsewhere.txt"));
  ASSERT_TRUE(test_support::MakeSymbolicLinkNatively("a.txt", photosFolder_ / "same.txt"));
  const Content before = {{"a.txt", "a"}, {"elsewhere.txt", "other"}, {"same.txt", "a"}};
  ASSERT_EQ(Photos(), before);
  struct Case {
    const char* what;
    int tick;
    Content after;  // the link to a.txt leads nowhere meanwhile
  };
  const Case kCases[] = {{"a prefix", IDC_PREFIX, {{"x_a.txt", "a"}, {"elsewhere.txt", "other"}}},
                         {"numbering", IDC_NUMBERING, {{"1.txt", "a"}, {"elsewhere.txt", "other"}}}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    App app(*installation_);
    app.SetText(IDC_DIR, photos_);
    if (app.IsChecked(IDC_NUM_FIX)) app.Click(IDC_NUM_FIX);
    app.SetText(IDC_PRE_STR, "x_");
    app.SetText(IDC_NUM_START, "1");
    app.Click(c.tick);
    app.ClickAsync(IDC_RENAME_ALL);
    std::string caption, text;
    ASSERT_TRUE(app.WaitForMessageBox(caption, text));
    EXPECT_NE(text.find("elsewhere.txt"), std::string::npos) << text;
    EXPECT_NE(text.find("same.txt"), std::string::npos) << text;
    EXPECT_NE(text.find("ほかの場所にあるファイルを指すリンクです"), std::string::npos) << text;
    app.CloseMessageBox();
    ASSERT_TRUE(app.WaitForStatus("1 個のファイルを改名しました。")) << app.Text(IDC_STATUS);
    EXPECT_EQ(Photos(), c.after);
    EXPECT_EQ(elsewhere.Read(), (Content{{"o.txt", "other"}}));

    app.SystemCommand(IDM_UNDO);
    HWND question = app.WaitForOwnedBox();
    ASSERT_NE(question, nullptr) << "the undo asks first";
    App::Answer(question, IDYES);
    ASSERT_TRUE(app.WaitForStatus("1 個のファイルを元の名前に戻しました。")) << app.Text(IDC_STATUS);
    EXPECT_EQ(Photos(), before);
    app.Click(c.tick);  // off again for the next case
    ASSERT_TRUE(app.Close());
  }
  ASSERT_TRUE(test_support::RemoveSymbolicLinkNatively(photosFolder_ / "same.txt"));
  ASSERT_TRUE(test_support::RemoveSymbolicLinkNatively(photosFolder_ / "elsewhere.txt"));
}

// --- Only the folder the user chose, only the files that are ours to move ---

using test_support::kFolderMark;

// The rules of these tests: only a prefix.
void OnlyPrefix(App& app, const std::string& prefix) {
  if (app.IsChecked(IDC_NUM_FIX)) app.Click(IDC_NUM_FIX);
  app.SetText(IDC_PRE_STR, prefix);
  if (!app.IsChecked(IDC_PREFIX)) app.Click(IDC_PREFIX);
}

// A folder whose path the code page cannot hold (café, 사진), typed key by
// key, browsed to in the browser's tree from the folder the field names,
// and dropped as a file in it or as itself: the field shows it exactly and
// the list its files (never those of the look-alike cafe beside it), a run
// renames there, the next start lists it again from the settings, and
// undoes the run there.
TEST_F(EndToEnd, AFolderOutsideTheCodePageIsTakenRenamedListedAfterARestartAndUndone) {
  test_support::TempFolder root(test_support::QuietFolder());
  root.Make({{"{U+C0AC}{U+C9C4}\\", kFolderMark},
             {"{U+C0AC}{U+C9C4}\\k.jpg", "k"},
             {"{U+C0AC}{U+C9C4}\\caf{U+00E9}\\", kFolderMark},
             {"{U+C0AC}{U+C9C4}\\caf{U+00E9}\\c.txt", "c"},
             {"{U+C0AC}{U+C9C4}\\cafe\\", kFolderMark},
             {"{U+C0AC}{U+C9C4}\\cafe\\c.txt", "look-alike"}});
  const Content before = root.Read();
  const std::string korean = root / "{U+C0AC}{U+C9C4}";
  const std::string accented = korean + "\\caf{U+00E9}";
  const std::string rootName = root.Path().substr(root.Path().rfind('\\') + 1);
  struct Case {
    const char* what;
    std::string folder;  // under root
    std::string file;
    std::function<void(App& app)> take;
  };
  const Case kCases[] = {
      {"typed: the accented folder", "{U+C0AC}{U+C9C4}\\caf{U+00E9}", "c.txt",
       [&](App& app) {
         app.SetText(IDC_DIR, "");
         EXPECT_TRUE(app.Type(IDC_DIR, accented));
       }},
      {"typed: the Korean folder", "{U+C0AC}{U+C9C4}", "k.jpg",
       [&](App& app) {
         app.SetText(IDC_DIR, "");
         EXPECT_TRUE(app.Type(IDC_DIR, korean));
       }},
      {"browsed: the Korean folder from its parent", "{U+C0AC}{U+C9C4}", "k.jpg",
       [&](App& app) {
         app.SetText(IDC_DIR, root.Path());
         EXPECT_EQ(app.BrowseToSubfolder(rootName, "{U+C0AC}{U+C9C4}"), "");
       }},
      {"browsed: the accented folder from the Korean one", "{U+C0AC}{U+C9C4}\\caf{U+00E9}", "c.txt",
       [&](App& app) {
         app.SetText(IDC_DIR, korean);
         EXPECT_EQ(app.BrowseToSubfolder("{U+C0AC}{U+C9C4}", "caf{U+00E9}"), "");
       }},
      {"dropped: a file in the accented folder", "{U+C0AC}{U+C9C4}\\caf{U+00E9}", "c.txt",
       [&](App& app) { app.Drop(accented + "\\c.txt"); }},
      {"dropped: the Korean folder itself", "{U+C0AC}{U+C9C4}", "k.jpg", [&](App& app) { app.Drop(korean); }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::string folder = root / c.folder;
    {
      App app(*installation_);
      OnlyPrefix(app, "x_");
      c.take(app);
      ASSERT_TRUE(WaitUntil([&] { return app.Text(IDC_DIR) == folder; })) << app.Text(IDC_DIR);
      EXPECT_EQ(app.Column(0), std::vector<std::string>{c.file});
      app.ClickAsync(IDC_RENAME_ALL);
      ASSERT_TRUE(app.WaitForStatus("1 個のファイルを改名しました。")) << app.Text(IDC_STATUS);
      ASSERT_TRUE(app.Close());
    }
    Content renamed = before;
    renamed[c.folder + "\\x_" + c.file] = renamed.at(c.folder + "\\" + c.file);
    renamed.erase(c.folder + "\\" + c.file);
    EXPECT_EQ(root.Read(), renamed);
    EXPECT_EQ(installation_->IniString("Settings", "Dir"), folder);

    App again(*installation_);
    EXPECT_EQ(again.Text(IDC_DIR), folder);
    EXPECT_EQ(again.Column(0), std::vector<std::string>{"x_" + c.file});
    again.SystemCommand(IDM_UNDO);
    HWND question = again.WaitForOwnedBox();
    ASSERT_NE(question, nullptr) << "the run there is found to undo";
    App::Answer(question, IDYES);
    ASSERT_TRUE(again.WaitForStatus("1 個のファイルを元の名前に戻しました。")) << again.Text(IDC_STATUS);
    EXPECT_EQ(root.Read(), before);
    ASSERT_TRUE(again.Close());
  }
}

// A relative folder text typed one key at a time, in a window started in
// L1\L2\L3\app: each keystroke's text is resolved from that folder and from
// no other, so "..\files" lists and renames L1\L2\L3\files, and not
// L1\files, where each listing moving on from the one before would lead.
// F5 after the run lists the same folder again.
TEST_F(EndToEnd, ARelativeFolderTypedKeyByKeyNamesTheFolderFromTheStart) {
  test_support::TempFolder tree;
  tree.Make({{"L1\\", kFolderMark},
             {"L1\\files\\", kFolderMark},
             {"L1\\files\\wrong.txt", "w"},
             {"L1\\L2\\", kFolderMark},
             {"L1\\L2\\L3\\", kFolderMark},
             {"L1\\L2\\L3\\app\\", kFolderMark},
             {"L1\\L2\\L3\\files\\", kFolderMark},
             {"L1\\L2\\L3\\files\\right.txt", "r"}});
  App app(*installation_, tree / "L1\\L2\\L3\\app");
  OnlyPrefix(app, "x_");
  app.SetText(IDC_DIR, "");
  for (char key : std::string("..\\files")) SendMessageA(app.Control(IDC_DIR), WM_CHAR, key, 1);
  ASSERT_EQ(app.Text(IDC_DIR), "..\\files");
  EXPECT_EQ(app.Column(0), (std::vector<std::string>{"right.txt"}));

  app.ClickAsync(IDC_RENAME_ALL);
  ASSERT_TRUE(app.WaitForStatus("1 個のファイルを改名しました。")) << app.Text(IDC_STATUS);
  EXPECT_EQ(tree.Read(), (Content{{"L1\\", kFolderMark},
                                  {"L1\\files\\", kFolderMark},
                                  {"L1\\files\\wrong.txt", "w"},
                                  {"L1\\L2\\", kFolderMark},
                                  {"L1\\L2\\L3\\", kFolderMark},
                                  {"L1\\L2\\L3\\app\\", kFolderMark},
                                  {"L1\\L2\\L3\\files\\", kFolderMark},
                                  {"L1\\L2\\L3\\files\\x_right.txt", "r"}}));

  // A file the run's own listing cannot have seen shows once F5 is taken.
  test_support::WriteFile(tree / "L1\\L2\\L3\\files\\new.txt", "n");
  EXPECT_TRUE(WaitUntil([&] {
    SendMessageA(app.Control(IDC_FILES), WM_KEYDOWN, VK_F5, 1);
    return app.Column(0) == std::vector<std::string>{"new.txt", "x_right.txt"};
  })) << "listed: "
      << app.Column(0).size() << " rows";
  ASSERT_TRUE(app.Close());
}

// A folder of the user's named like a work folder, with no journal of the
// program's beside it: listing the folder asks nothing, and the run takes
// the next free work folder and leaves the user's folder and its file as
// they are.
TEST_F(EndToEnd, AUsersFolderNamedLikeAWorkFolderIsLeftAlone) {
  Put("a.txt", "a");
  test_support::MakeFolder(photos_ + "\\$_Temp0_$");
  test_support::WriteFile(photos_ + "\\$_Temp0_$\\mine.txt", "mine");
  App app(*installation_);
  OnlyPrefix(app, "x_");
  app.SetText(IDC_DIR, photos_);
  EXPECT_EQ(app.Column(0), (std::vector<std::string>{"a.txt"}));
  // Posted after anything the listing posted, such as a question.
  app.ClickAsync(IDC_RENAME_ALL);
  ASSERT_TRUE(app.WaitForStatus("1 個のファイルを改名しました。")) << app.Text(IDC_STATUS);
  EXPECT_EQ(app.WaitForOwnedBox(0), nullptr) << "nothing asked";
  EXPECT_EQ(Photos(),
            (Content{{"x_a.txt", "a"}, {"$_Temp0_$\\", kFolderMark}, {"$_Temp0_$\\mine.txt", "mine"}}));
  EXPECT_FALSE(HasJournal());
  ASSERT_TRUE(app.Close());
}

// A link named like the journal that leads nowhere ($_Vorel_$.journal to
// ..\other\j.txt, where other exists): the run makes nothing through it, and
// says that it cannot write its journal; the files keep their names.
TEST_F(EndToEnd, ALinkNamedLikeTheJournalIsNeverWrittenThrough) {
  test_support::TempFolder root;
  root.Make({{"photos\\", kFolderMark}, {"photos\\a.txt", "a"}, {"other\\", kFolderMark}});
  const test_support::LinkLeadingNowhere link(root / "other\\j.txt", "../other/j.txt",
                                              root / "photos\\$_Vorel_$.journal");
  ASSERT_TRUE(link.Made());
  const Content before = root.Read();
  ASSERT_EQ(before, (Content{{"other\\", kFolderMark}, {"photos\\", kFolderMark}, {"photos\\a.txt", "a"}}));
  App app(*installation_);
  OnlyPrefix(app, "x_");
  app.SetText(IDC_DIR, root / "photos");
  EXPECT_EQ(app.Column(0), (std::vector<std::string>{"a.txt"}));
  app.ClickAsync(IDC_RENAME_ALL);
  std::string caption, text;
  ASSERT_TRUE(app.WaitForMessageBox(caption, text));
  EXPECT_EQ(caption, "Error");
  EXPECT_EQ(text, "作業の記録をフォルダに書き込めないため、名前を変更できません");
  app.CloseMessageBox();
  EXPECT_EQ(root.Read(), before) << "no j.txt in the other folder";
  ASSERT_TRUE(app.Close());
}

// The program in the folder it renames, at its first start (no Vorel.ini
// yet): the settings file written before the run and the undo record written
// after it are never rows, so the next run leaves them under their names.
TEST_F(EndToEnd, TheProgramsOwnFilesAreNeverRowsInTheFolderItRenames) {
  test_support::TempFolder home;
  const Installation installation(home.Path());
  test_support::WriteFile(home / "a.txt", "a");
  App app(installation);
  OnlyPrefix(app, "y_");
  app.SetText(IDC_DIR, home.Path());
  EXPECT_EQ(app.Column(0), (std::vector<std::string>{"a.txt"}));
  app.ClickAsync(IDC_RENAME_ALL);
  ASSERT_TRUE(app.WaitForStatus("1 個のファイルを改名しました。")) << app.Text(IDC_STATUS);
  ASSERT_TRUE(test_support::Exists(home / "Vorel.ini")) << "written before the run";
  ASSERT_TRUE(test_support::Exists(home / "Vorel.undo")) << "written after it";
  EXPECT_EQ(app.Column(0), (std::vector<std::string>{"y_a.txt"}));

  app.SetText(IDC_PRE_STR, "z_");
  ASSERT_NE(app.Text(IDC_STATUS).rfind("1 個のファイルを改名しました。", 0), 0u)
      << "the note of the run went";
  EXPECT_EQ(app.Column(0), (std::vector<std::string>{"y_a.txt"}));
  app.ClickAsync(IDC_RENAME_ALL);
  ASSERT_TRUE(app.WaitForStatus("1 個のファイルを改名しました。")) << app.Text(IDC_STATUS);
  std::vector<std::string> names;
  for (const auto& [name, content] : home.Read()) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"Vorel.exe", "Vorel.ini", "Vorel.undo", "z_y_a.txt"}));
  ASSERT_TRUE(app.Close());
}

}  // namespace
}  // namespace e2e
