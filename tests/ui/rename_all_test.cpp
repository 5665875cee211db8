// The rename button pressed in the real dialog, over real folders.  The error
// boxes it opens are modal: a hook on this thread reads each one as it opens
// and closes it with OK, so the button's handler returns by itself.

#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "framework/app_globals.h"
#include "res/resource.h"
#include "session/rename_texts.h"
#include "tests/settings/settings_test_support.h"
#include "tests/ui/ui_test_support.h"
#include "ui/rename_dlg.h"

namespace {

class TestRenameDlg : public CRenameDlg {
 public:
  using CRenameDlg::CRenameDlg;
  using CRenameDlg::m_session;
  using CRenameDlg::m_szWorkDir;
};

using test_support::Content;
using test_support::CurrentDirectory;
using test_support::kFolderMark;
using ui_test::BoxCatcher;
using ui_test::SeenBox;
using ui_test::StatusEvent;
using ui_test::StatusRecorder;
using Folder = ui_test::TempFolder;

// Each file's contents name the file it was made as, so that a file's
// contents tell which file now carries a name.
std::string ContentsOf(const std::string& originalName) { return "contents of " + originalName; }

void MakeFiles(const Folder& folder, const std::vector<std::string>& names) {
  for (const std::string& name : names) test_support::WriteFile(folder / name, ContentsOf(name));
}

void MakeFolders(const Folder& folder, const std::vector<std::string>& names) {
  for (const std::string& name : names) folder.AddFolder(name);
}

// The folder as the user sees it: the journal of the last run, a hidden
// system file, is left out.
Content ReadFolder(const std::string& folder) {
  Content tree = Folder::ReadTree(folder);
  tree.erase("$_Vorel_$.journal");
  return tree;
}

// What a folder should hold: files under their names now, each with the
// contents of the file it was made as, and empty subfolders.
struct NowHolds {
  std::string name;
  std::string madeAs;
};

Content Expected(const std::vector<NowHolds>& files, const std::vector<std::string>& emptyFolders = {}) {
  Content entries;
  for (const NowHolds& file : files) entries[file.name] = ContentsOf(file.madeAs);
  for (const std::string& folder : emptyFolders) entries[folder + "\\"] = kFolderMark;
  return entries;
}

bool SettingsFileExists() {
  return GetFileAttributesA(test_support::SettingsFileOfThisProgram().c_str()) != INVALID_FILE_ATTRIBUTES;
}

const std::string kErrorCaption = "Error";

class RenameAll : public ui_test::MainDialogTest<TestRenameDlg> {
 protected:
  void SetUp() override {
    ui_test::RemoveSettingsFile();
    ASSERT_FALSE(SettingsFileExists());
    MainDialogTest::SetUp();
    ClearRules();
    recorder_.Attach(Item(IDC_STATUS));
    ASSERT_TRUE(recorder_.Attached());
    // After the dialog's own WM_INITDIALOG, which the catcher would answer.
    catcher_.Install();
    ASSERT_TRUE(catcher_.Installed());
  }

  void TearDown() override {
    recorder_.Detach();
    MainDialogTest::TearDown();
  }

 public:
  void Extension(const std::string& from, const std::string& to) {
    SetText(IDC_EXT_FROM, from);
    SetText(IDC_EXT_TO, to);
    Click(IDC_EXTENT, true);
  }

 protected:
  // The button's click notification, as the button sends it; also when the
  // button is disabled, to reach the handler's own checks.
  void PressRename() {
    catcher_.boxes.clear();
    status_.clear();
    SendMessageA(window_, WM_COMMAND, MAKEWPARAM(IDC_RENAME_ALL, BN_CLICKED),
                 reinterpret_cast<LPARAM>(Item(IDC_RENAME_ALL)));
  }

  // The one error box the run showed, checked for its caption, icon, button
  // and owner.
  std::string OnlyErrorText() const {
    EXPECT_EQ(catcher_.boxes.size(), 1u);
    if (catcher_.boxes.empty()) return "";
    const SeenBox& box = catcher_.boxes.front();
    EXPECT_EQ(box.caption, kErrorCaption);
    EXPECT_TRUE(box.errorIcon());
    EXPECT_EQ(box.buttons, std::vector<int>{IDOK});
    EXPECT_EQ(box.owner, window_);
    return box.text;
  }

  std::vector<std::string> StatusTexts() const { return recorder_.Texts(); }

  // The progress texts of both passes, or of one.
  std::vector<std::string> ProgressTexts(int pass = 0) const {
    std::vector<std::string> texts;
    for (const std::string& text : StatusTexts()) {
      if ((pass != 2 && text.rfind("移動中 ", 0) == 0) || (pass != 1 && text.rfind("改名中 ", 0) == 0))
        texts.push_back(text);
    }
    return texts;
  }

  BoxCatcher catcher_;
  StatusRecorder recorder_;
  std::vector<StatusEvent>& status_ = recorder_.events;
};

// --- Refusals ----------------------------------------------------------------

TEST_F(RenameAll, ChecksRefuseInOrderAndChangeNothing) {
  enum FolderText { kEmpty, kNeverExisted, kRemovedAfterListing, kExisting };
  struct Case {
    const char* what;
    FolderText folderText;
    bool rule;
    const char* message;
  };
  const Case kCases[] = {
      {"no folder, no rule", kEmpty, false, "フォルダが指定されていません"},
      {"no folder", kEmpty, true, "フォルダが指定されていません"},
      {"missing folder, no rule", kNeverExisted, false, "指定されたフォルダが存在しません"},
      {"missing folder", kNeverExisted, true, "指定されたフォルダが存在しません"},
      {"folder removed after the listing", kRemovedAfterListing, true, "指定されたフォルダが存在しません"},
      {"no rule", kExisting, false, "名前変換の指示がどれも指定されていません"},
  };
  Folder elsewhere;
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Folder folder;
    MakeFiles(folder, {"a.txt", "b.txt"});
    const std::string gone = folder.Path() + "\\gone";
    switch (c.folderText) {
      case kEmpty:
        SetText(IDC_DIR, "");
        break;
      case kNeverExisted:
        SetText(IDC_DIR, folder.Path() + "\\missing");
        break;
      case kRemovedAfterListing:
        MakeFolders(folder, {"gone"});
        test_support::WriteFile(gone + "\\c.txt", ContentsOf("c.txt"));
        SetText(IDC_DIR, gone);
        ASSERT_EQ(Column(0), std::vector<std::string>{"c.txt"});
        SetCurrentDirectoryA(elsewhere.Path().c_str());
        ASSERT_TRUE(DeleteFileA((gone + "\\c.txt").c_str()));
        ASSERT_TRUE(RemoveDirectoryA(gone.c_str()));
        break;
      case kExisting:
        SetText(IDC_DIR, folder.Path());
        break;
    }
    if (c.rule) Prefix("x");
    std::vector<std::string> names = Column(0), newNames = Column(1);
    auto before = ReadFolder(folder.Path());
    if (c.folderText == kRemovedAfterListing) {
      // Wine removes a folder that a handle holds (the window's watch of
      // it) once the handle is closed: at the press at the latest.  The
      // list shows the folder as the press found it.
      before.erase("gone\\");
      names.clear();
      newNames.clear();
    }
    SetText(IDC_STATUS, "earlier status");
    recorder_.events.clear();
    std::strcpy(dialog_.m_szWorkDir, "$_Temp7_$");
    SetCurrentDirectoryA(elsewhere.Path().c_str());

    PressRename();

    EXPECT_EQ(OnlyErrorText(), c.message);
    EXPECT_EQ(ReadFolder(folder.Path()), before);
    EXPECT_EQ(Column(0), names);
    EXPECT_EQ(Column(1), newNames);
    // Cleared by the press; what stays is what the listing found.
    ASSERT_FALSE(StatusTexts().empty());
    EXPECT_EQ(StatusTexts().front(), "");
    EXPECT_EQ(Text(IDC_STATUS), c.folderText == kNeverExisted ? kFolderNotFoundText : "");
    EXPECT_STREQ(dialog_.m_szWorkDir, "$_Temp7_$") << "no work folder was tried";
    EXPECT_EQ(CurrentDirectory(), elsewhere.Path()) << "no check changes it";
    Click(IDC_PREFIX, false);
  }
}

// Files listed of which no name would change are told apart from a folder
// without files.
TEST_F(RenameAll, NothingToRenameSaysWhyAndLeavesNoWorkFolder) {
  struct Case {
    const char* what;
    std::vector<std::string> files;
    const char* message;
  };
  const Case kCases[] = {
      {"every name stays", {"a.txt", "b.png"}, "名前が変わるファイルはありません"},
      {"empty folder", {}, "指定されたフォルダにはファイルが存在しません"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Folder folder;
    MakeFiles(folder, c.files);
    SetText(IDC_DIR, folder.Path());
    Extension("jpeg", "jpg");
    ASSERT_TRUE(IsWindowEnabled(Item(IDC_RENAME_ALL)));
    ASSERT_EQ(Column(0), c.files);
    ASSERT_EQ(Column(1), c.files);
    const auto before = ReadFolder(folder.Path());
    SetText(IDC_STATUS, "3 個のファイルを改名しました。");

    PressRename();

    EXPECT_EQ(OnlyErrorText(), c.message);
    EXPECT_EQ(ReadFolder(folder.Path()), before) << "no work folder is left";
    EXPECT_EQ(Column(0), c.files);
    EXPECT_EQ(Column(1), c.files);
    EXPECT_EQ(Text(IDC_STATUS), "") << "the earlier run's count is gone";
    EXPECT_TRUE(ProgressTexts().empty());
    EXPECT_STREQ(dialog_.m_szWorkDir, "$_Temp0_$");
    Click(IDC_EXTENT, false);
  }
}

TEST_F(RenameAll, RefusesWhenEveryWorkFolderNameIsTaken) {
  Folder folder;
  MakeFiles(folder, {"a.txt"});
  std::vector<std::string> taken;
  for (int n = 0; n < 256; ++n) taken.push_back("$_Temp" + std::to_string(n) + "_$");
  MakeFolders(folder, taken);
  SetText(IDC_DIR, folder.Path());
  Prefix("x");
  ASSERT_EQ(Column(0), std::vector<std::string>{"a.txt"});
  const auto before = ReadFolder(folder.Path());

  PressRename();

  EXPECT_EQ(OnlyErrorText(), "作業用のフォルダが作成できません");
  EXPECT_STREQ(dialog_.m_szWorkDir, "$_Temp255_$") << "the last name tried";
  EXPECT_EQ(ReadFolder(folder.Path()), before);
  EXPECT_EQ(Column(0), std::vector<std::string>{"a.txt"});
  EXPECT_EQ(Column(1), std::vector<std::string>{"xa.txt"});
  EXPECT_TRUE(ProgressTexts().empty());
}

// --- Runs --------------------------------------------------------------------

struct RunCase {
  const char* what;
  std::vector<std::string> files;
  std::vector<std::string> folders;
  void (*rules)(RenameAll& test);
  std::vector<std::string> moved;  // in list order
  std::vector<NowHolds> after;
  std::vector<std::string> listAfter, previewAfter;
  const char* workFolder;
};

class RenameAllRuns : public RenameAll {
 public:
  void Run(const RunCase& c) {
    SCOPED_TRACE(c.what);
    Folder folder;
    MakeFiles(folder, c.files);
    MakeFolders(folder, c.folders);
    SetText(IDC_DIR, folder.Path());
    c.rules(*this);
    ASSERT_TRUE(IsWindowEnabled(Item(IDC_RENAME_ALL)));
    const std::string directory = CurrentDirectory();

    PressRename();

    EXPECT_TRUE(catcher_.boxes.empty()) << (catcher_.boxes.empty() ? "" : catcher_.boxes[0].text);
    EXPECT_EQ(ReadFolder(folder.Path()), Expected(c.after, c.folders));
    EXPECT_EQ(Column(0), c.listAfter);
    EXPECT_EQ(Column(1), c.previewAfter);
    std::vector<std::string> progress;
    for (const std::string& name : c.moved)
      progress.push_back(fileSystem_.Shown(ProgressText(
          fileSystem_, RunProgress{1, progress.size(), c.moved.size(), fileSystem_.FromAnsi(name)})));
    EXPECT_EQ(ProgressTexts(1), progress);
    EXPECT_EQ(ProgressTexts(2).size(), c.moved.size());
    EXPECT_EQ(Text(IDC_STATUS), std::to_string(c.moved.size()) + " 個のファイルを改名しました。");
    EXPECT_STREQ(dialog_.m_szWorkDir, c.workFolder);
    EXPECT_EQ(dialog_.m_session.Rows().ListedFolder(), fileSystem_.FromAnsi(folder.Path()));
    EXPECT_EQ(CurrentDirectory(), directory) << "neither the run nor the rebuild changed it";
    // Before the first move, and nothing else.
    EXPECT_EQ(settings_test::ReadIni(test_support::SettingsFileOfThisProgram()),
              "[Settings]\r\nDir=" + folder.Path() + "\r\n");
    for (int id : {IDC_NUMBERING, IDC_SUB_STR, IDC_PREFIX, IDC_EXTENT}) Click(id, false);
  }
};

TEST_F(RenameAllRuns, RenamesOnDiskAndListsTheNewNames) {
  const RunCase kCases[] = {
      {"prefix, a name without extension",
       {"README", "a.txt"},
       {},
       [](RenameAll& t) { t.Prefix("x"); },
       {"README", "a.txt"},
       {{"xREADME", "README"}, {"xa.txt", "a.txt"}},
       {"xREADME", "xa.txt"},
       {"xxREADME", "xxa.txt"},
       "$_Temp0_$"},
      {"numbering from 2 onto a name given up in the same run",
       {"1.txt", "2.txt"},
       {},
       [](RenameAll& t) {
         t.SetText(IDC_NUM_START, "2");
         t.Click(IDC_NUMBERING, true);
       },
       {"1.txt", "2.txt"},
       {{"2.txt", "1.txt"}, {"3.txt", "2.txt"}},
       {"2.txt", "3.txt"},
       {"2.txt", "3.txt"},
       "$_Temp0_$"},
      // X.jpg stays, and x.jpeg, which would be x.jpg, the same name to the
      // file system, gets a mark in brackets.
      {"a name that differs only in letter case from one that stays",
       {"X.jpg", "x.jpeg", "y.jpeg"},
       {},
       [](RenameAll& t) { t.Extension("jpeg", "jpg"); },
       {"x.jpeg", "y.jpeg"},
       {{"X.jpg", "X.jpg"}, {"x(1).jpg", "x.jpeg"}, {"y.jpg", "y.jpeg"}},
       {"X.jpg", "x(1).jpg", "y.jpg"},
       {"X.jpg", "x(1).jpg", "y.jpg"},
       "$_Temp0_$"},
      {"letter case only",
       {"a.txt", "b.txt"},
       {},
       [](RenameAll& t) {
         t.SetText(IDC_SUB_FROM, "a");
         t.SetText(IDC_SUB_TO, "A");
         t.Click(IDC_SUB_STR, true);
       },
       {"a.txt"},
       {{"A.txt", "a.txt"}, {"b.txt", "b.txt"}},
       {"A.txt", "b.txt"},
       {"A.txt", "b.txt"},
       "$_Temp0_$"},
      {"a double-byte name whose trail byte is a backslash",
       {"表.txt"},
       {},
       [](RenameAll& t) { t.Prefix("x"); },
       {"表.txt"},
       {{"x表.txt", "表.txt"}},
       {"x表.txt"},
       {"xx表.txt"},
       "$_Temp0_$"},
      {"a work folder left from before",
       {"a.txt", "b.txt"},
       {"$_Temp0_$"},
       [](RenameAll& t) { t.Prefix("p"); },
       {"a.txt", "b.txt"},
       {{"pa.txt", "a.txt"}, {"pb.txt", "b.txt"}},
       {"pa.txt", "pb.txt"},
       {"ppa.txt", "ppb.txt"},
       "$_Temp1_$"},
  };
  for (const RunCase& c : kCases) Run(c);
}

TEST_F(RenameAll, FilesThatCannotTakeTheirNamesAreReportedInOneBox) {
  struct Case {
    const char* what;
    std::vector<std::string> files;
    std::vector<std::string> folders;
    std::vector<NowHolds> after;
    const char* failedFrom;
    const char* failedTo;
    const char* renamedFrom;
  };
  const Case kCases[] = {
      // A file's name in another letter case no longer fails a run: the
      // preview tells the two apart with a mark (see the runs above).
      {"a name a subfolder holds in another letter case",
       {"x.jpeg", "y.jpeg"},
       {"X.JPG"},
       {{"x.jpeg", "x.jpeg"}, {"y.jpg", "y.jpeg"}},
       "x.jpeg",
       "x.jpg",
       "y.jpeg"},
      {"a name taken by a subfolder",
       {"sub.jpeg", "z.jpeg"},
       {"sub.jpg"},
       {{"sub.jpeg", "sub.jpeg"}, {"z.jpg", "z.jpeg"}},
       "sub.jpeg",
       "sub.jpg",
       "z.jpeg"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Folder folder;
    MakeFiles(folder, c.files);
    MakeFolders(folder, c.folders);
    SetText(IDC_DIR, folder.Path());
    Extension("jpeg", "jpg");

    PressRename();

    const std::string text = OnlyErrorText();
    EXPECT_NE(text.find(c.failedFrom), std::string::npos) << text;
    EXPECT_NE(text.find(c.failedTo), std::string::npos) << text;
    EXPECT_EQ(text.find(c.renamedFrom), std::string::npos) << text;
    EXPECT_EQ(text.find("$_Temp"), std::string::npos) << "nothing is left in a work folder: " << text;
    EXPECT_EQ(ReadFolder(folder.Path()), Expected(c.after, c.folders));
    EXPECT_EQ(Text(IDC_STATUS), "1 個のファイルを改名しました。");
    std::vector<std::string> listed;
    for (const auto& [name, contents] : Expected(c.after)) listed.push_back(name);
    EXPECT_EQ(Column(0), listed);
    Click(IDC_EXTENT, false);
  }
}

// A rule that puts a path into a new name moves nothing, not even out of the
// folder, and the box that says nothing was renamed names the file.
TEST_F(RenameAll, NewNamesThatAreNoPlainNamesAreNeverMoved) {
  Folder folder;
  MakeFiles(folder, {"a.txt", "b.txt"});
  SetText(IDC_DIR, folder.Path());
  SetText(IDC_SUB_FROM, "a");
  SetText(IDC_SUB_TO, "..\\");
  Click(IDC_SUB_STR, true);
  ASSERT_EQ(Column(1), (std::vector<std::string>{"..\\.txt", "b.txt"}));
  const auto before = ReadFolder(folder.Path());

  PressRename();

  const std::string text = OnlyErrorText();
  const std::string noFiles = "新しい名前にできるファイルがありません";
  EXPECT_EQ(text.substr(0, noFiles.size()), noFiles) << text;
  EXPECT_NE(text.find("a.txt"), std::string::npos) << text;
  EXPECT_NE(text.find("..\\.txt"), std::string::npos) << text;
  EXPECT_EQ(ReadFolder(folder.Path()), before);
  EXPECT_EQ(GetFileAttributesA((folder.Path() + "\\..\\.txt").c_str()), INVALID_FILE_ATTRIBUTES);
  EXPECT_TRUE(ProgressTexts().empty());
}

TEST_F(RenameAll, StatusLineShowsEachFileAsItMoves) {
  Folder folder;
  MakeFiles(folder, {"a.txt", "b.dat", "c.txt"});
  SetText(IDC_DIR, folder.Path());
  Extension("txt", "dat");
  ASSERT_TRUE(IsWindowVisible(Item(IDC_STATUS)));
  UpdateWindow(window_);

  PressRename();

  EXPECT_TRUE(catcher_.boxes.empty());
  // Both passes count their moves.  Wine lists the work folder sorted.
  const std::vector<std::string> progress = {"移動中 1/2：a.txt", "移動中 2/2：c.txt", "改名中 1/2：a.dat",
                                             "改名中 2/2：c.dat"};
  EXPECT_EQ(ProgressTexts(), progress);
  // Painted while it still showed each text, before anything else was
  // written: the window takes its messages between the moves.
  for (const std::string& text : progress) {
    bool painted = false;
    for (std::size_t i = 0; i < status_.size(); ++i) {
      if (status_[i].paint || status_[i].text != text) continue;
      for (std::size_t j = i + 1; j < status_.size() && status_[j].paint; ++j)
        painted |= status_[j].text == text;
    }
    EXPECT_TRUE(painted) << text;
  }
  const std::vector<std::string> texts = StatusTexts();
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.back(), "2 個のファイルを改名しました。");
  EXPECT_EQ(ReadFolder(folder.Path()),
            Expected({{"a.dat", "a.txt"}, {"b.dat", "b.dat"}, {"c.dat", "c.txt"}}));
}

// A relative folder text names the folder it named when the list was built
// (from the folder the window started in), even after the current directory
// moved to a place where the same text names another folder with files of
// the same names.
TEST_F(RenameAll, RelativeFolderTextRenamesTheListedFolder) {
  Folder listed, decoy;
  for (const Folder* parent : {&listed, &decoy}) {
    MakeFolders(*parent, {"sub"});
    for (const char* name : {"1.txt", "2.txt"})
      test_support::WriteFile(*parent / ("sub\\" + std::string(name)), ContentsOf(name));
  }
  // The window started in `listed`.
  dialog_.m_session.SetStartFolder(fileSystem_.FromAnsi(listed.Path()));
  SetText(IDC_DIR, "sub");
  ASSERT_EQ(dialog_.m_session.Rows().ListedFolder(), fileSystem_.FromAnsi(listed.Path() + "\\sub"));
  const std::string start = CurrentDirectory();
  ASSERT_TRUE(SetCurrentDirectoryA(decoy.Path().c_str()));
  Prefix("x");
  ASSERT_EQ(Column(1), (std::vector<std::string>{"x1.txt", "x2.txt"}));

  PressRename();

  EXPECT_TRUE(catcher_.boxes.empty());
  EXPECT_EQ(ReadFolder(listed.Path() + "\\sub"), Expected({{"x1.txt", "1.txt"}, {"x2.txt", "2.txt"}}));
  EXPECT_EQ(ReadFolder(decoy.Path() + "\\sub"), Expected({{"1.txt", "1.txt"}, {"2.txt", "2.txt"}}));
  EXPECT_EQ(Column(0), (std::vector<std::string>{"x1.txt", "x2.txt"}));
  EXPECT_EQ(Column(1), (std::vector<std::string>{"xx1.txt", "xx2.txt"}));
  EXPECT_EQ(Text(IDC_STATUS), "2 個のファイルを改名しました。");
  EXPECT_EQ(dialog_.m_session.Rows().ListedFolder(), fileSystem_.FromAnsi(listed.Path() + "\\sub"));
  SetCurrentDirectoryA(start.c_str());
}

}  // namespace

namespace {

// Names that Shift_JIS cannot hold (accented Latin, Hangul, an emoji as a
// surrogate pair, one mixing them with kana) show in the list exactly as
// they are on disk, get their new names under the rules, move under them,
// and show exactly on the status line while they move and in the report of
// one that cannot move.
TEST_F(RenameAll, NamesOutsideTheCodePageShowAndRenameExactly) {
  Folder folder;
  const std::vector<std::string> names = {"caf{U+00E9}.jpg", "{U+D55C}{U+AD6D}{U+C5B4}.txt",
                                          "{U+D83D}{U+DE00}.png", "かな_na{U+00EF}ve.txt"};
  MakeFiles(folder, names);
  // A subfolder holds the emoji's new name: that row stays, and says so.
  MakeFolders(folder, {"x_{U+D83D}{U+DE00}.png"});
  // The status line as the program has it, without this test's recorder,
  // which reads it through the code page.
  recorder_.Detach();
  SetText(IDC_DIR, folder.Path());
  Prefix("x_");
  // In byte order of the names the code page shows, "?" for each character
  // it cannot hold.
  const std::vector<std::string> listed = {"{U+D83D}{U+DE00}.png", "{U+D55C}{U+AD6D}{U+C5B4}.txt",
                                           "caf{U+00E9}.jpg", "かな_na{U+00EF}ve.txt"};
  EXPECT_EQ(Column(0), listed);
  std::vector<std::string> prefixed;
  for (const std::string& name : listed) prefixed.push_back("x_" + name);
  EXPECT_EQ(Column(1), prefixed);

  // What the status line shows while each file moves, read exactly.
  std::vector<std::string> shown;
  HWND status = Item(IDC_STATUS);
  faults_.SetPicker(
      [&](std::size_t, const std::string& call) {
        if (call.rfind("Move ", 0) == 0) shown.push_back(ui_test::WindowText(status));
        return false;
      },
      0);
  PressRename();
  faults_.SetPicker(nullptr, 0);

  EXPECT_EQ(ReadFolder(folder.Path()),
            Expected({{"x_caf{U+00E9}.jpg", "caf{U+00E9}.jpg"},
                      {"x_{U+D55C}{U+AD6D}{U+C5B4}.txt", "{U+D55C}{U+AD6D}{U+C5B4}.txt"},
                      {"{U+D83D}{U+DE00}.png", "{U+D83D}{U+DE00}.png"},
                      {"x_かな_na{U+00EF}ve.txt", "かな_na{U+00EF}ve.txt"}},
                     {"x_{U+D83D}{U+DE00}.png"}));
  // The first and the last move of a pass always show.
  for (const char* text : {"移動中 1/3：{U+D55C}{U+AD6D}{U+C5B4}.txt", "移動中 3/3：かな_na{U+00EF}ve.txt"})
    EXPECT_NE(std::find(shown.begin(), shown.end(), text), shown.end()) << text;
  const std::string report = OnlyErrorText();
  EXPECT_NE(report.find("{U+D83D}{U+DE00}.png → x_{U+D83D}{U+DE00}.png"), std::string::npos) << report;
  EXPECT_EQ(Text(IDC_STATUS), RenamedText(3));
}

}  // namespace
