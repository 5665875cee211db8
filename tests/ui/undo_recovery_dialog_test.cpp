// The undo command and the question about a run that was cut off, through
// the real dialog over real folders.

#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <string>
#include <vector>

#include "res/resource.h"
#include "session/rename_texts.h"
#include "tests/rename/cut_off_run.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/ui_test_support.h"
#include "ui/rename_dlg.h"

namespace {

using test_support::Content;
using test_support::kFolderMark;

class TestRenameDlg : public CRenameDlg {
 public:
  using CRenameDlg::CRenameDlg;
  using CRenameDlg::m_lcFiles;
};

class UndoAndRecovery : public ui_test::MainDialogTest<TestRenameDlg> {
 protected:
  void SetUp() override {
    MainDialogTest::SetUp();
    ClearRules();
    catcher_.Install(YesToTheUndo);
  }

  // The question before an undo is answered Yes, every other box as the
  // catcher does.
  static int YesToTheUndo(const ui_test::SeenBox& box) {
    return box.text.rfind("前回の一括変更で", 0) == 0 ? IDYES : 0;
  }

  // All the folder holds: nothing of the program's stays there.
  Content Files() const { return folder_.Read(); }
  static Content Numbered(int count) {
    Content files;
    for (int i = 1; i <= count; ++i)
      files["f" + std::to_string(100 + i) + ".txt"] = "file " + std::to_string(i);
    return files;
  }
  void Undo() { SendMessageA(window_, WM_SYSCOMMAND, IDM_UNDO, 0); }
  // The question about the cut-off run in the folder, as the box shows it.
  std::string Question(const CutOffCounts& counts, bool finish = false) {
    const WideString folder = fileSystem_.FromAnsi(folder_.Path());
    return fileSystem_.Shown(finish ? PutRightOrFinishQuestion(fileSystem_, folder, counts)
                                    : PutRightQuestion(fileSystem_, folder, counts));
  }

  HMENU SystemMenu() const { return GetSystemMenu(window_, FALSE); }
  bool UndoGreyed() const { return (GetMenuState(SystemMenu(), IDM_UNDO, MF_BYCOMMAND) & MF_GRAYED) != 0; }
  bool ListMenuUndoGreyed() const {
    HMENU menu = dialog_.m_lcFiles.MakeMenu();
    const bool greyed = (GetMenuState(menu, IDM_UNDO, MF_BYCOMMAND) & MF_GRAYED) != 0;
    DestroyMenu(menu);
    return greyed;
  }

  // A key pressed in a control with Ctrl held down (the thread's key state
  // says so while the key is handled).
  void CtrlKey(HWND control, UINT key) {
    BYTE keys[256];
    GetKeyboardState(keys);
    const BYTE control_state = keys[VK_CONTROL];
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    SendMessageA(control, WM_KEYDOWN, key, 1);
    SendMessageA(control, WM_KEYUP, key, 0xC0000001);
    keys[VK_CONTROL] = control_state;
    SetKeyboardState(keys);
  }

  ui_test::TempFolder folder_;
  ui_test::BoxCatcher catcher_;
};

// The command sits in the system menu above the About item, which still ends
// the menu below its separator, in a group of its own with the switch of
// shots; it is greyed unless the listed folder has a run to undo, and so is
// the file list's menu.
TEST_F(UndoAndRecovery, TheUndoCommandIsThereWhenTheFolderHasARunToUndo) {
  const int count = GetMenuItemCount(SystemMenu());
  ASSERT_GE(count, 5);
  EXPECT_EQ(GetMenuItemID(SystemMenu(), count - 1), static_cast<UINT>(IDM_ABOUTBOX));
  EXPECT_EQ(GetMenuState(SystemMenu(), count - 2, MF_BYPOSITION) & MF_SEPARATOR,
            static_cast<UINT>(MF_SEPARATOR));
  EXPECT_EQ(GetMenuItemID(SystemMenu(), count - 3), static_cast<UINT>(IDM_SHOTS_TOGETHER));
  EXPECT_EQ(GetMenuItemID(SystemMenu(), count - 4), static_cast<UINT>(IDM_UNDO));
  char text[64] = "";
  GetMenuStringA(SystemMenu(), IDM_UNDO, text, sizeof text, MF_BYCOMMAND);
  // It says that it takes back the whole last run, and its key.
  EXPECT_STREQ(text, "前回の一括変更をすべて元に戻す(&U)\tCtrl+Z");
  EXPECT_EQ(GetMenuState(SystemMenu(), count - 5, MF_BYPOSITION) & MF_SEPARATOR,
            static_cast<UINT>(MF_SEPARATOR));

  folder_.Make({{"a.txt", "a"}, {"b.txt", "b"}});
  SetText(IDC_DIR, folder_.Path());
  EXPECT_TRUE(UndoGreyed()) << "nothing to undo yet";
  EXPECT_TRUE(ListMenuUndoGreyed());
  Prefix("x");
  PressRename();
  ASSERT_EQ(Files(), (Content{{"xa.txt", "a"}, {"xb.txt", "b"}}));
  EXPECT_FALSE(UndoGreyed());
  EXPECT_FALSE(ListMenuUndoGreyed());

  // For the folder in the field: another folder has nothing to undo, and the
  // record is still there when the field comes back.
  SetText(IDC_DIR, "");
  EXPECT_TRUE(UndoGreyed());
  SetText(IDC_DIR, folder_.Path());
  EXPECT_FALSE(UndoGreyed());

  Undo();
  ASSERT_EQ(catcher_.boxes.size(), 1u) << "the question, and no report";
  EXPECT_EQ(catcher_.boxes[0].text, UndoQuestion(2));
  EXPECT_EQ(Files(), (Content{{"a.txt", "a"}, {"b.txt", "b"}}));
  EXPECT_EQ(Column(0), (std::vector<std::string>{"a.txt", "b.txt"}));
  EXPECT_EQ(Column(1), (std::vector<std::string>{"xa.txt", "xb.txt"})) << "the preview is rebuilt";
  EXPECT_EQ(Text(IDC_STATUS), "2 個のファイルを元の名前に戻しました。");
  EXPECT_TRUE(UndoGreyed());

  // A second undo does nothing, and asks nothing.
  Undo();
  EXPECT_EQ(Files(), (Content{{"a.txt", "a"}, {"b.txt", "b"}}));
  EXPECT_EQ(Text(IDC_STATUS), "2 個のファイルを元の名前に戻しました。");
  EXPECT_EQ(catcher_.boxes.size(), 1u);
}

// Where the undo record beside the settings cannot be written (here a
// folder has its name), a box after the run says so in full (the status line
// has no room for it), and the run can be undone all the same while the
// window lasts; the undo that cannot be written there is said too.
TEST_F(UndoAndRecovery, AnUndoRecordThatCannotBeWrittenLastsUntilTheWindowCloses) {
  std::string undoFile = test_support::SettingsFileOfThisProgram();
  undoFile = undoFile.substr(0, undoFile.rfind('.')) + ".undo";
  DeleteFileA(undoFile.c_str());
  ASSERT_TRUE(CreateDirectoryA(undoFile.c_str(), nullptr));
  // Gone whatever the test comes to: every other test writes the record.
  struct Removed {
    const std::string& path;
    ~Removed() { RemoveDirectoryA(path.c_str()); }
  } removed{undoFile};
  folder_.Make({{"a.txt", "a"}, {"b.txt", "b"}});
  SetText(IDC_DIR, folder_.Path());
  Prefix("x");
  PressRename();
  EXPECT_EQ(Files(), (Content{{"xa.txt", "a"}, {"xb.txt", "b"}}));
  EXPECT_EQ(Text(IDC_STATUS), RenamedText(2));
  ASSERT_EQ(catcher_.boxes.size(), 1u);
  EXPECT_EQ(catcher_.boxes[0].text, kUndoKeptInMemoryText);
  EXPECT_EQ(catcher_.boxes[0].caption, "Error");
  EXPECT_FALSE(UndoGreyed());
  Undo();
  EXPECT_EQ(Files(), (Content{{"a.txt", "a"}, {"b.txt", "b"}}));
  // The record still holds the run, which is undone: said as after a run.
  ASSERT_EQ(catcher_.boxes.size(), 3u) << "the question, and the record's box";
  EXPECT_EQ(catcher_.boxes[2].text, kUndoRecordNotWrittenText);
  EXPECT_EQ(catcher_.boxes[2].caption, "Error");
}

TEST_F(UndoAndRecovery, CtrlZUndoesInTheFileListButNotInAnEditField) {
  folder_.Make({{"1.txt", "one"}, {"2.txt", "two"}});
  SetText(IDC_DIR, folder_.Path());
  SetText(IDC_NUM_START, "2");
  Click(IDC_NUMBERING, true);
  PressRename();
  ASSERT_EQ(Files(), (Content{{"2.txt", "one"}, {"3.txt", "two"}}));

  CtrlKey(Item(IDC_PRE_STR), 'Z');
  SendMessageA(Item(IDC_FILES), WM_KEYDOWN, 'Z', 1);  // Z alone
  EXPECT_EQ(Files(), (Content{{"2.txt", "one"}, {"3.txt", "two"}}));

  CtrlKey(Item(IDC_FILES), 'Z');
  EXPECT_EQ(Files(), (Content{{"1.txt", "one"}, {"2.txt", "two"}}));
  EXPECT_EQ(Text(IDC_STATUS), "2 個のファイルを元の名前に戻しました。");
}

// The right-click menu of the file list, chosen by keyboard in its own loop.
TEST_F(UndoAndRecovery, TheFileListsContextMenuUndoes) {
  folder_.Make({{"a.txt", "a"}});
  SetText(IDC_DIR, folder_.Path());
  Prefix("x");
  PressRename();
  ASSERT_EQ(Files(), (Content{{"xa.txt", "a"}}));

  const UINT_PTR timer = SetTimer(nullptr, 0, 50, [](HWND, UINT, UINT_PTR, DWORD) {
    HWND menu = FindWindowA("#32768", nullptr);
    if (!menu || !IsWindowVisible(menu)) return;
    PostMessageA(menu, WM_KEYDOWN, VK_DOWN, 0);
    PostMessageA(menu, WM_KEYDOWN, VK_RETURN, 0);
  });
  SendMessageA(window_, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(Item(IDC_FILES)), -1);
  KillTimer(nullptr, timer);
  EXPECT_EQ(Files(), (Content{{"a.txt", "a"}}));
}

// From the keyboard (Shift+F10, the menu key) the menu opens at the file
// list, whether the -1 comes as the whole parameter or as its two halves (as
// on 64-bit Windows).
TEST_F(UndoAndRecovery, FromTheKeyboardTheMenuOpensAtTheFileList) {
  RECT list{};
  GetWindowRect(Item(IDC_FILES), &list);
  for (const LPARAM keyboard : {static_cast<LPARAM>(-1), static_cast<LPARAM>(0xFFFFFFFFu)}) {
    SCOPED_TRACE(keyboard);
    const POINT opened = ui_test::ContextMenuCorner(window_, Item(IDC_FILES), keyboard);
    EXPECT_GT(opened.x, list.left);
    EXPECT_GT(opened.y, list.top);
    EXPECT_LT(opened.x, list.left + 50);
    EXPECT_LT(opened.y, list.top + 50);
  }
}

// What the undo could not do is reported, in one box, with the files it did
// undo in the status line.
TEST_F(UndoAndRecovery, AnUndoReportsTheFilesItLeftAlone) {
  folder_.Make({{"a.txt", "a"}, {"b.txt", "b"}});
  SetText(IDC_DIR, folder_.Path());
  Prefix("x");
  PressRename();
  ASSERT_TRUE(DeleteFileA((folder_ / "xb.txt").c_str()));
  catcher_.boxes.clear();
  Undo();
  ASSERT_EQ(catcher_.boxes.size(), 2u) << "the question, then the report";
  EXPECT_EQ(catcher_.boxes[1].caption, "Error");
  EXPECT_NE(catcher_.boxes[1].text.find("xb.txt → b.txt"), std::string::npos) << catcher_.boxes[1].text;
  EXPECT_NE(catcher_.boxes[1].text.find(ReasonText(NameProblem::kChangedSinceRun)), std::string::npos);
  EXPECT_EQ(Text(IDC_STATUS), "1 個のファイルを元の名前に戻しました。");
  EXPECT_EQ(Files(), (Content{{"a.txt", "a"}}));
}

// A folder that holds a cut-off run asks, once per listing of it, in a box of
// its own with Yes and No; No changes nothing, a rename waits, and the next
// listing of the folder asks again; Yes puts every file back.
TEST_F(UndoAndRecovery, AFolderWithACutOffRunAsksOncePerListing) {
  folder_.Make({{"a.txt", "a"}, {"$_Temp0_$\\", kFolderMark}, {"$_Temp0_$\\b.txt", "b"}});
  ASSERT_TRUE(
      rename_test::WriteJournalOfACutOffRun(fileSystem_, fileSystem_.FromAnsi(folder_.Path()), {u"b.txt"}));
  const Content before = Files();
  SetText(IDC_DIR, folder_.Path());
  EXPECT_TRUE(catcher_.boxes.empty()) << "not during the keystroke that listed the folder";
  ui_test::PumpMessages(window_);
  ASSERT_EQ(catcher_.boxes.size(), 1u);
  const ui_test::SeenBox question = catcher_.boxes[0];
  EXPECT_EQ(question.owner, window_);
  EXPECT_EQ(question.icon, "question");
  EXPECT_EQ(question.buttons, (std::vector<int>{IDYES, IDNO}));
  EXPECT_EQ(question.caption, "VorelUiTest");
  EXPECT_EQ(question.text, Question({1, 1, 0}));
  EXPECT_EQ(Files(), before) << "answered No";

  // More keystrokes in the same folder ask nothing.
  SetText(IDC_DIR, folder_.Path() + "\\");
  SetText(IDC_DIR, folder_.Path());
  ui_test::PumpMessages(window_);
  EXPECT_EQ(catcher_.boxes.size(), 1u);
  EXPECT_EQ(Text(IDC_STATUS), UnfinishedRunText(1)) << "the line names Ctrl+Z";

  // F5 lists the folder again, and asks again, as the question promises.
  SendMessageA(Item(IDC_FILES), WM_KEYDOWN, VK_F5, 1);
  ui_test::PumpMessages(window_);
  ASSERT_EQ(catcher_.boxes.size(), 2u);
  EXPECT_EQ(catcher_.boxes[1].text, Question({1, 1, 0}));
  EXPECT_EQ(Files(), before) << "answered No";
  catcher_.boxes.erase(catcher_.boxes.begin() + 1);

  // A rename waits until the run is put right.
  Prefix("x");
  catcher_.boxes.clear();
  PressRename();
  ASSERT_EQ(catcher_.boxes.size(), 1u);
  EXPECT_EQ(catcher_.boxes[0].caption, "Error");
  EXPECT_EQ(catcher_.boxes[0].text, RefusalMessage(RenameRefusal::kUnfinishedRun));
  EXPECT_EQ(Files(), before);

  // Listed again after another folder: asked again, and Yes puts it right.
  SetText(IDC_DIR, "");
  SetText(IDC_DIR, folder_.Path());
  catcher_.boxes.clear();
  catcher_.SetAnswer([](const ui_test::SeenBox& box) { return box.icon == "question" ? IDYES : IDOK; });
  ui_test::PumpMessages(window_);
  ASSERT_EQ(catcher_.boxes.size(), 1u);
  EXPECT_EQ(Files(), (Content{{"a.txt", "a"}, {"b.txt", "b"}}));
  EXPECT_EQ(Column(0), (std::vector<std::string>{"a.txt", "b.txt"}));
  EXPECT_EQ(Text(IDC_STATUS), "1 個のファイルを元の名前に戻しました。");
  ui_test::PumpMessages(window_);
  EXPECT_EQ(catcher_.boxes.size(), 1u) << "put right: nothing more to ask";
}

// The answer is about the folder that was asked about: when the field lists
// another folder while the box is open, Yes touches neither, and the other
// folder asks for itself.
TEST_F(UndoAndRecovery, AnAnswerGivenAfterTheFieldMovedOnChangesNothing) {
  folder_.Make({{"a.txt", "a"}, {"$_Temp0_$\\", kFolderMark}, {"$_Temp0_$\\b.txt", "b"}});
  ASSERT_TRUE(
      rename_test::WriteJournalOfACutOffRun(fileSystem_, fileSystem_.FromAnsi(folder_.Path()), {u"b.txt"}));
  ui_test::TempFolder other;
  other.Make({{"c.txt", "c"}, {"$_Temp0_$\\", kFolderMark}, {"$_Temp0_$\\d.txt", "d"}});
  ASSERT_TRUE(
      rename_test::WriteJournalOfACutOffRun(fileSystem_, fileSystem_.FromAnsi(other.Path()), {u"d.txt"}));
  const Content before = Files();
  const Content otherBefore = other.Read();
  const std::string otherPath = other.Path();
  HWND field = Item(IDC_DIR);
  int asked = 0;
  catcher_.SetAnswer([&](const ui_test::SeenBox& box) {
    if (box.icon != "question") return IDOK;
    // The first question: the field moves on before the answer.
    if (++asked == 1) SetWindowTextA(field, otherPath.c_str());
    return asked == 1 ? IDYES : IDNO;
  });
  SetText(IDC_DIR, folder_.Path());
  ui_test::PumpMessages(window_);
  EXPECT_EQ(asked, 2) << "the other folder asks too";
  EXPECT_EQ(Files(), before);
  EXPECT_EQ(other.Read(), otherBefore);
}

// A run that leaves a file in its work folder (here both its names are made
// to fail) shows its report; the question about the unfinished folder comes
// only once that run and its box are over.
TEST_F(UndoAndRecovery, TheQuestionNeverComesDuringARun) {
  folder_.Make({{"1.txt", "one"}, {"2.txt", "two"}});
  SetText(IDC_DIR, folder_.Path());
  SetText(IDC_NUM_START, "2");
  Click(IDC_NUMBERING, true);
  faults_.SetPicker(
      [](std::size_t, const std::string& call) {
        return call.rfind("Move ", 0) == 0 && call.find("$_Temp0_$\\3.txt >") != std::string::npos;
      },
      ERROR_ACCESS_DENIED);
  catcher_.SetAnswer([](const ui_test::SeenBox& box) { return box.icon == "question" ? IDCANCEL : 0; });
  PressRename();
  faults_.SetPicker(nullptr, 0);
  ui_test::PumpMessages(window_);
  ASSERT_EQ(catcher_.boxes.size(), 2u);
  EXPECT_EQ(catcher_.boxes[0].caption, "Error");
  EXPECT_NE(catcher_.boxes[0].text.find("$_Temp0_$\\3.txt"), std::string::npos) << catcher_.boxes[0].text;
  EXPECT_EQ(catcher_.boxes[1].icon, "question");
  // A file left in the work folder keeps the journal for putting it right.
  Content files = Files();
  EXPECT_EQ(files.erase("$_Vorel_$.journal"), 1u);
  EXPECT_EQ(files, (Content{{"$_Temp0_$\\", kFolderMark}, {"$_Temp0_$\\3.txt", "two"}, {"2.txt", "one"}}))
      << "answered Cancel";
}

// A file that could not come back from the work folder (held by another
// program) waits there for its new name: once it is free, the question
// offers to finish the run too, and No does; the run can then be undone.
TEST_F(UndoAndRecovery, ARunWhoseFileWaitsCanBeFinishedFromTheQuestion) {
  folder_.Make({{"1.txt", "one"}, {"2.txt", "two"}});
  SetText(IDC_DIR, folder_.Path());
  SetText(IDC_NUM_START, "2");
  Click(IDC_NUMBERING, true);
  faults_.SetPicker(
      [](std::size_t, const std::string& call) {
        return call.rfind("Move ", 0) == 0 && call.find("$_Temp0_$\\3.txt >") != std::string::npos;
      },
      ERROR_SHARING_VIOLATION);
  catcher_.SetAnswer([](const ui_test::SeenBox& box) { return box.icon == "question" ? IDCANCEL : 0; });
  PressRename();
  faults_.SetPicker(nullptr, 0);
  ui_test::PumpMessages(window_);
  ASSERT_EQ(catcher_.boxes.size(), 2u);
  EXPECT_EQ(catcher_.boxes[1].buttons, (std::vector<int>{IDYES, IDNO, IDCANCEL}));
  EXPECT_EQ(catcher_.boxes[1].text, Question({2, 1, 1}, true));

  catcher_.boxes.clear();
  catcher_.SetAnswer([](const ui_test::SeenBox& box) { return box.icon == "question" ? IDNO : 0; });
  Undo();
  ASSERT_EQ(catcher_.boxes.size(), 1u) << "the question, and no report";
  EXPECT_EQ(Files(), (Content{{"2.txt", "one"}, {"3.txt", "two"}})) << "the waiting file took its new name";
  EXPECT_EQ(Text(IDC_STATUS), FinishedText(1));
  EXPECT_FALSE(UndoGreyed()) << "the finished run can be undone";
}

}  // namespace

// --- Input while an undo moves files -----------------------------------------

// The system's own input, as a mouse makes it: a click at the middle of a
// control, which the system gives to whatever window is there (the caller
// keeps its window on top of other programs' windows).
void ClickAt(HWND control) {
  RECT rect{};
  GetWindowRect(control, &rect);
  SetCursorPos((rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
  INPUT clicks[2] = {};
  clicks[0].type = clicks[1].type = INPUT_MOUSE;
  clicks[0].mi.dwFlags = MOUSEEVENTF_LEFTDOWN;
  clicks[1].mi.dwFlags = MOUSEEVENTF_LEFTUP;
  SendInput(2, clicks, sizeof(INPUT));
}

// A key as the system gives it: to the window with the keyboard focus (the
// foreground window may be another program's while tests run side by side).
void PressKey(WORD key) {
  HWND focus = GetFocus();
  PostMessageA(focus, WM_KEYDOWN, key, 1);
  PostMessageA(focus, WM_KEYUP, key, 0xC0000001);
}

// Commands posted to controls that an undo disabled do nothing, during the
// undo or after it: a click on 参照 opens no browser, a click on 単純連番
// enables none of its controls while the files move, and the controls come
// back as they were.
TEST_F(UndoAndRecovery, CommandsPostedToDisabledControlsDuringAnUndoDoNothing) {
  folder_.Make(Numbered(40));
  SetText(IDC_DIR, folder_.Path());
  Click(IDC_NUMBERING, true);
  PressRename();
  ASSERT_TRUE(IsWindowEnabled(Item(IDC_NUM_START)));
  const std::size_t boxesBefore = catcher_.boxes.size();
  int moves = 0;
  bool numStartEnabledMidway = true, numberingEnabledMidway = true;
  faults_.SetPicker(
      [&](std::size_t, const std::string& call) {
        if (call.rfind("Move ", 0) != 0) return false;
        ++moves;
        if (moves == 5) {
          for (int id : {IDC_BROWSE, IDC_NUMBERING})
            PostMessageA(window_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(Item(id)));
        }
        // The first pass's last move is served: the posted clicks are taken.
        if (moves == 45) {
          numStartEnabledMidway = IsWindowEnabled(Item(IDC_NUM_START)) != FALSE;
          numberingEnabledMidway = IsWindowEnabled(Item(IDC_NUMBERING)) != FALSE;
        }
        return false;
      },
      0);
  Undo();
  faults_.SetPicker(nullptr, 0);
  ui_test::PumpMessages(window_);
  ASSERT_EQ(moves, 80) << "both passes of the undo";
  EXPECT_FALSE(numStartEnabledMidway);
  EXPECT_FALSE(numberingEnabledMidway);
  ASSERT_EQ(catcher_.boxes.size(), boxesBefore + 1) << "the undo's question, and no browser";
  EXPECT_EQ(Files(), Numbered(40)) << "undone";
  EXPECT_TRUE(IsWindowEnabled(Item(IDC_NUM_START)));
  EXPECT_TRUE(IsWindowEnabled(Item(IDC_NUMBERING)));
}

// An undo of 3,000 files takes seconds.  A click on a check box and Escape
// made meanwhile are gone with it: the tick stays, the window stays; a click
// on the button, which reads 中止, stops the undo, whose way back leaves the
// folder as the run left it, and no run follows.  The status line counted
// both passes of the undo, and both of its way back.
TEST_F(UndoAndRecovery, InputDuringAnUndoIsNeverCarriedOutAfterIt) {
  struct Case {
    const char* what;
    bool stop;  // click the button, else the check box and Escape
  };
  const Case kCases[] = {{"a check box and Escape", false}, {"the button", true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    test_support::TempFolder folder;
    ASSERT_TRUE(test_support::MakeNumberedFilesNatively(folder.Path(), 3000, "IMG_%04g.JPG"));
    const Content before = folder.Read();
    SetText(IDC_DIR, folder.Path());
    Click(IDC_PREFIX, false);
    Prefix("x_");
    PressRename();
    const Content renamed = folder.Read();
    ASSERT_EQ(renamed.count("x_IMG_0001.JPG"), 1u);
    ASSERT_TRUE(IsWindowEnabled(Item(IDC_SUFFIX)));

    ui_test::StatusRecorder status;
    status.Attach(Item(IDC_STATUS));
    // Above the windows of the other tests that run beside this one.
    SetWindowPos(window_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    int moves = 0;
    faults_.SetPicker(
        [&](std::size_t, const std::string& call) {
          if (call.rfind("Move ", 0) != 0 || ++moves != 1000) return false;
          if (c.stop) {
            ClickAt(Item(IDC_RENAME_ALL));
          } else {
            ClickAt(Item(IDC_SUFFIX));
            PressKey(VK_ESCAPE);
          }
          return false;
        },
        0);
    Undo();
    faults_.SetPicker(nullptr, 0);
    // What input there was came through while the files moved.
    ui_test::PumpMessages(window_);
    status.Detach();
    SetWindowPos(window_, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);

    ASSERT_TRUE(IsWindow(window_)) << "Escape did not close the window";
    EXPECT_FALSE(IsDlgButtonChecked(window_, IDC_SUFFIX)) << "the click on the check box is gone";
    const std::vector<std::string> texts = status.Texts();
    const auto count = [&](const char* start) {
      return std::count_if(texts.begin(), texts.end(),
                           [&](const std::string& text) { return text.rfind(start, 0) == 0; });
    };
    // The undo's own words, not the rename's, in both passes.
    EXPECT_GT(count("元に戻し中 1/3000："), 0);
    EXPECT_EQ(count("移動中 "), 0);
    EXPECT_EQ(count("改名中 "), 0);
    if (c.stop) {
      EXPECT_EQ(folder.Read(), renamed) << "as the run left it, and no run after the undo";
      EXPECT_EQ(Text(IDC_STATUS), UndoStoppedText());
      EXPECT_GT(count("取り消し中 1/"), 0) << "the way back counts";
      EXPECT_FALSE(UndoGreyed()) << "the run can still be undone";
    } else {
      EXPECT_EQ(folder.Read(), before);
      EXPECT_EQ(Text(IDC_STATUS), GivenBackText(3000));
      EXPECT_GT(count("元に戻し中 3000/3000："), 0);
    }
    EXPECT_EQ(Text(IDC_RENAME_ALL), "フォルダ内のファイルの名前を一括変更する");
  }
}
