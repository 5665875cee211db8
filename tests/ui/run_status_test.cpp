// What the real dialog says and allows before, during and after a run, over
// real folders: the status line, the stop button, the rename button after a
// run, the undo question, a run cut off, F5.  A fault injector that fails
// nothing stands between the dialog and the disk, so that a test can act in
// the middle of a run (between two of its moves) as a user would.

#include <gtest/gtest.h>
#include <windows.h>

#include <commctrl.h>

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

class RunStatus : public ui_test::MainDialogTest<ui_test::EveryStepServedDlg> {
 protected:
  void SetUp() override {
    MainDialogTest::SetUp();
    ClearRules();
    recorder_.Attach(Item(IDC_STATUS));
    ASSERT_TRUE(recorder_.Attached());
    catcher_.Install(
        [](const ui_test::SeenBox& box) { return box.text.rfind("前回の一括変更で", 0) == 0 ? IDYES : 0; });
  }
  void TearDown() override {
    faults_.SetPicker(nullptr, 0);
    recorder_.Detach();
    MainDialogTest::TearDown();
  }

  // The folder as the user sees it, without the journal of the last run.
  static Content FilesIn(const std::string& folder) {
    Content tree = ui_test::TempFolder::ReadTree(folder);
    tree.erase("$_Vorel_$.journal");
    return tree;
  }
  Content Files() const { return FilesIn(folder_.Path()); }
  // A folder of its own for each case of a table, made with these files.
  std::string CaseFolder(const Content& files) {
    const std::string path = folder_ / ("case" + std::to_string(++cases_));
    test_support::MakeFolder(path);
    for (const auto& [name, content] : files) test_support::WriteFile(path + "\\" + name, content);
    return path;
  }
  static Content Numbered(int count) {
    Content files;
    for (int i = 1; i <= count; ++i)
      files["f" + std::to_string(100 + i) + ".txt"] = "file " + std::to_string(i);
    return files;
  }
  bool Enabled(int id) const { return IsWindowEnabled(Item(id)) != FALSE; }
  std::vector<std::string> TextsStartingWith(const std::string& start) const {
    std::vector<std::string> texts;
    for (const std::string& text : recorder_.Texts())
      if (text.rfind(start, 0) == 0) texts.push_back(text);
    return texts;
  }
  void FocusRow(int row) {
    SetFocus(Item(IDC_FILES));
    ListView_SetItemState(Item(IDC_FILES), row, LVIS_FOCUSED | LVIS_SELECTED, LVIS_FOCUSED | LVIS_SELECTED);
  }
  void KeyDown(int id, UINT key) { SendMessageA(Item(id), WM_KEYDOWN, key, 1); }
  // The question about the cut-off run in the folder, as the box shows it.
  std::string Question(const CutOffCounts& counts, bool finish = false) {
    const WideString folder = fileSystem_.FromAnsi(folder_.Path());
    return fileSystem_.Shown(finish ? PutRightOrFinishQuestion(fileSystem_, folder, counts)
                                    : PutRightQuestion(fileSystem_, folder, counts));
  }

 public:
  // A click of the left button in the middle of a column's head.
  void ClickHead(int column) {
    HWND heads = ListView_GetHeader(Item(IDC_FILES));
    RECT head{};
    SendMessageA(heads, HDM_GETITEMRECT, column, reinterpret_cast<LPARAM>(&head));
    const LPARAM at = MAKELPARAM((head.left + head.right) / 2, (head.top + head.bottom) / 2);
    SendMessageA(heads, WM_MOUSEMOVE, 0, at);
    SendMessageA(heads, WM_LBUTTONDOWN, MK_LBUTTON, at);
    SendMessageA(heads, WM_LBUTTONUP, 0, at);
  }

 protected:
  ui_test::TempFolder folder_;
  int cases_ = 0;
  ui_test::BoxCatcher catcher_;
  ui_test::StatusRecorder recorder_;
};

// --- During a run --------------------------------------------------------------

// What a test sees and does between two moves of a run, from inside the
// file system's move.
struct DuringTheRun {
  bool seen = false;
  std::string buttonText;
  bool folderFieldEnabled = true, listEnabled = false, buttonEnabled = false;
};

// The rename button reads 中止 while the files move, and a click on it stops
// the run before the next move: every file that had moved goes back, in
// either pass, and the status line says how many.
TEST_F(RunStatus, TheStopButtonPutsEveryMovedFileBackInEitherPass) {
  struct Case {
    const char* what;
    const char* moveOf;  // the click comes during the third move from here
    // The run stops before the move after the one during which the click's
    // message is taken: the fourth of that pass.
    std::size_t firstPassMoves;
    int putBack;
  };
  const Case kCases[] = {
      {"in the first pass", "\\f1", 4, 4},
      {"in the second pass", "$_Temp0_$\\", 12, 12},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::string folder = CaseFolder(Numbered(12));
    const Content before = FilesIn(folder);
    SetText(IDC_DIR, folder);
    Click(IDC_PREFIX, false);
    Prefix("x");
    recorder_.events.clear();
    catcher_.boxes.clear();
    DuringTheRun during;
    int moves = 0;
    HWND button = Item(IDC_RENAME_ALL);
    HWND dir = Item(IDC_DIR);
    HWND list = Item(IDC_FILES);
    const std::string moveOf = c.moveOf;
    faults_.SetPicker(
        [&](std::size_t, const std::string& call) {
          if (call.rfind("Move ", 0) != 0 || call.find(moveOf) > call.find(" > ") || ++moves != 3)
            return false;
          during = {true, ui_test::WindowText(button), IsWindowEnabled(dir) != FALSE,
                    IsWindowEnabled(list) != FALSE, IsWindowEnabled(button) != FALSE};
          PostMessageA(button, BM_CLICK, 0, 0);
          return false;
        },
        0);
    PressRename();
    faults_.SetPicker(nullptr, 0);

    ASSERT_TRUE(during.seen);
    EXPECT_EQ(during.buttonText, "中止");
    EXPECT_TRUE(during.buttonEnabled);
    EXPECT_FALSE(during.folderFieldEnabled) << "no other input while the files move";
    EXPECT_TRUE(during.listEnabled);

    EXPECT_EQ(FilesIn(folder), before) << "every name and content as before";
    EXPECT_FALSE(test_support::Exists(folder + "\\$_Vorel_$.journal"));
    EXPECT_TRUE(catcher_.boxes.empty());
    EXPECT_EQ(TextsStartingWith("移動中 ").size(), c.firstPassMoves);
    // The way back counts its two passes too.
    EXPECT_EQ(TextsStartingWith("戻す準備 ").size(), static_cast<std::size_t>(c.putBack));
    EXPECT_EQ(TextsStartingWith("元に戻し中 ").size(), static_cast<std::size_t>(c.putBack));
    EXPECT_EQ(Text(IDC_STATUS), StoppedText(c.putBack));
    EXPECT_EQ(ui_test::WindowText(button), "フォルダ内のファイルの名前を一括変更する");
    EXPECT_TRUE(Enabled(IDC_RENAME_ALL)) << "nothing was renamed: the rules can run again";
    EXPECT_TRUE(Enabled(IDC_DIR));
    EXPECT_TRUE(Enabled(IDC_PRE_STR));
  }
}

// A run stopped and put back whole leaves the folder as the run before it
// left it, and that run can still be undone.
TEST_F(RunStatus, AStoppedRunLeavesTheRunBeforeItToUndo) {
  const std::string folder = CaseFolder({{"a.txt", "a"}, {"b.txt", "b"}, {"c.txt", "c"}});
  SetText(IDC_DIR, folder);
  Prefix("x");
  PressRename();
  ASSERT_EQ(FilesIn(folder), (Content{{"xa.txt", "a"}, {"xb.txt", "b"}, {"xc.txt", "c"}}));
  SetText(IDC_SUF_STR, "_s");
  Click(IDC_SUFFIX, true);
  int moves = 0;
  HWND window = window_;
  HWND button = Item(IDC_RENAME_ALL);
  faults_.SetPicker(
      [&](std::size_t, const std::string& call) {
        if (call.rfind("Move ", 0) == 0 && ++moves == 1)
          PostMessageA(window, WM_COMMAND, MAKEWPARAM(IDC_RENAME_ALL, BN_CLICKED),
                       reinterpret_cast<LPARAM>(button));
        return false;
      },
      0);
  PressRename();
  faults_.SetPicker(nullptr, 0);
  ASSERT_EQ(FilesIn(folder), (Content{{"xa.txt", "a"}, {"xb.txt", "b"}, {"xc.txt", "c"}})) << "put back";
  SendMessageA(window_, WM_SYSCOMMAND, IDM_UNDO, 0);
  EXPECT_EQ(FilesIn(folder), (Content{{"a.txt", "a"}, {"b.txt", "b"}, {"c.txt", "c"}}));
}

// While the files move nothing else starts: not Enter or Escape (which close
// the window), not an undo, not F5, not the About box.
TEST_F(RunStatus, NothingElseStartsWhileTheFilesMove) {
  folder_.Make(Numbered(6));
  SetText(IDC_DIR, folder_.Path());
  Prefix("x");
  int moves = 0;
  HWND window = window_;
  HWND list = Item(IDC_FILES);
  faults_.SetPicker(
      [&](std::size_t, const std::string& call) {
        if (call.rfind("Move ", 0) != 0 || ++moves != 2) return false;
        for (int command : {IDOK, IDCANCEL})
          PostMessageA(window, WM_COMMAND, MAKEWPARAM(command, BN_CLICKED), 0);
        PostMessageA(window, WM_SYSCOMMAND, IDM_UNDO, 0);
        PostMessageA(window, WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
        PostMessageA(list, WM_KEYDOWN, VK_F5, 1);
        PostMessageA(window, WM_CLOSE, 0, 0);
        return false;
      },
      0);
  PressRename();
  faults_.SetPicker(nullptr, 0);
  ASSERT_TRUE(IsWindow(window_)) << "the window stayed";
  EXPECT_TRUE(catcher_.boxes.empty())
      << catcher_.boxes.size()
      << " boxes, the first: " << (catcher_.boxes.empty() ? "" : catcher_.boxes[0].text);
  EXPECT_EQ(Text(IDC_STATUS), RenamedText(6));
  EXPECT_EQ(Column(0)[0], "xf101.txt");
  EXPECT_EQ(Files().count("xf106.txt"), 1u) << "the run went on to its end";
}

// A text sent to the disabled fields while the files move waits for the end
// of the run: a listing of the run's own folder in the middle of it would
// take the run for a cut-off one and grey the stop button, and a listing of
// another folder would take the run's report and its undo.
TEST_F(RunStatus, ATextSentToTheFieldsDuringARunWaitsForItsEnd) {
  const std::string folder = CaseFolder(Numbered(4));
  const std::string other = CaseFolder({{"o.txt", "o"}});
  SetText(IDC_DIR, folder);
  Prefix("x");
  int moves = 0;
  bool stopEnabled = false;
  HWND field = Item(IDC_DIR);
  faults_.SetPicker(
      [&](std::size_t, const std::string& call) {
        if (call.rfind("Move ", 0) != 0) return false;
        ++moves;
        if (moves == 1) SetWindowTextA(field, folder.c_str());
        if (moves == 2) stopEnabled = Enabled(IDC_RENAME_ALL);
        if (moves == 3) SetWindowTextA(field, other.c_str());
        return false;
      },
      0);
  PressRename();
  faults_.SetPicker(nullptr, 0);
  EXPECT_TRUE(stopEnabled) << "the stop button stayed ready";
  EXPECT_TRUE(catcher_.boxes.empty()) << catcher_.boxes.size() << " boxes";
  EXPECT_EQ(FilesIn(folder).count("xf104.txt"), 1u) << "the run went on to its end";
  EXPECT_EQ(FilesIn(other), (Content{{"o.txt", "o"}}));
  EXPECT_EQ(Column(0), (std::vector<std::string>{"o.txt"})) << "the field's folder, once the run was over";
}

// The status line takes a name as it is, "&" included.
TEST_F(RunStatus, TheStatusLineShowsAnAmpersandAsItIs) {
  EXPECT_TRUE(GetWindowLongPtrA(Item(IDC_STATUS), GWL_STYLE) & SS_NOPREFIX);
  folder_.Make({{"a&b.txt", "a"}});
  SetText(IDC_DIR, folder_.Path());
  Prefix("x");
  PressRename();
  EXPECT_EQ(TextsStartingWith("移動中 "), std::vector<std::string>{"移動中 1/1：a&b.txt"});
  EXPECT_EQ(TextsStartingWith("改名中 "), std::vector<std::string>{"改名中 1/1：xa&b.txt"});
}

// --- After a run ---------------------------------------------------------------

// A second press would rename the renamed files again: the button waits for
// a change of a rule, a rule's text or the folder.  F5 is no change.
TEST_F(RunStatus, AfterAFinishedRunTheButtonWaitsForAChange) {
  struct Case {
    const char* what;
    void (*change)(RunStatus& test, const std::string& folder);
  };
  const Case kCases[] = {
      {"a rule's text", [](RunStatus& t, const std::string&) { t.SetText(IDC_PRE_STR, "y"); }},
      {"a rule", [](RunStatus& t, const std::string&) { t.Click(IDC_SUFFIX, true); }},
      {"the folder", [](RunStatus& t, const std::string& folder) { t.SetText(IDC_DIR, folder + "\\"); }},
      // A new order numbers the files anew.
      {"the list's order", [](RunStatus& t, const std::string&) { t.ClickHead(0); }},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::string folder = CaseFolder({{"a.txt", "a"}, {"b.txt", "b"}});
    SetText(IDC_DIR, folder);
    SetText(IDC_SUF_STR, "_s");
    Click(IDC_SUFFIX, false);
    ASSERT_FALSE(Enabled(IDC_SUF_STR));
    Prefix("x");
    // The thread's own activation, whichever window the system has in front.
    SetActiveWindow(window_);
    SetFocus(Item(IDC_RENAME_ALL));
    ASSERT_EQ(GetFocus(), Item(IDC_RENAME_ALL));
    PressRename();
    ASSERT_EQ(FilesIn(folder), (Content{{"xa.txt", "a"}, {"xb.txt", "b"}}));
    EXPECT_EQ(Text(IDC_STATUS), "2 個のファイルを改名しました。");
    EXPECT_FALSE(Enabled(IDC_RENAME_ALL));
    EXPECT_FALSE(Enabled(IDC_SUF_STR)) << "greyed before the run, so after it";
    // While the files moved, another program's window may have taken the
    // activation, as one started meanwhile does: the user comes back here.
    SetActiveWindow(window_);
    EXPECT_EQ(GetFocus(), Item(IDC_FILES)) << "where Ctrl+Z undoes";

    KeyDown(IDC_FILES, VK_F5);
    EXPECT_FALSE(Enabled(IDC_RENAME_ALL));
    EXPECT_EQ(Text(IDC_STATUS), "2 個のファイルを改名しました。");

    c.change(*this, folder);
    EXPECT_TRUE(Enabled(IDC_RENAME_ALL));
    EXPECT_EQ(Text(IDC_STATUS), "") << "the note of the run goes with the change";
  }
}

// The user went to another program while the files moved, and the run ended
// with the window in the background: once it is active again, the keyboard
// focus is in the list, where Ctrl+Z undoes, not on the button that was
// disabled meanwhile nor in the first field.
TEST_F(RunStatus, ARunThatEndsInTheBackgroundLeavesTheFocusInTheList) {
  const std::string folder = CaseFolder({{"a.txt", "a"}, {"b.txt", "b"}});
  SetText(IDC_DIR, folder);
  Prefix("x");
  SetActiveWindow(window_);
  SetFocus(Item(IDC_RENAME_ALL));
  ASSERT_EQ(GetFocus(), Item(IDC_RENAME_ALL));
  // Another program's window, as far as this one can tell.
  HWND other = CreateWindowExA(0, "STATIC", "", WS_POPUP | WS_VISIBLE, 0, 0, 40, 40, nullptr, nullptr,
                               nullptr, nullptr);
  ASSERT_NE(other, nullptr);
  faults_.SetPicker(
      [&](std::size_t, const std::string& call) {
        if (call.rfind("Move ", 0) == 0) SetActiveWindow(other);
        return false;
      },
      0);
  PressRename();
  faults_.SetPicker(nullptr, 0);
  ASSERT_EQ(FilesIn(folder), (Content{{"xa.txt", "a"}, {"xb.txt", "b"}}));
  EXPECT_NE(GetActiveWindow(), window_);
  EXPECT_FALSE(Enabled(IDC_RENAME_ALL));
  SetActiveWindow(window_);
  EXPECT_EQ(GetFocus(), Item(IDC_FILES));
  DestroyWindow(other);
}

// --- Before a run --------------------------------------------------------------

// A typed folder that cannot be found says so on the status line, with no
// box, keystroke by keystroke.
TEST_F(RunStatus, AFolderThatCannotBeFoundSaysSoWithoutABox) {
  folder_.Make({{"a.txt", "a"}});
  SetText(IDC_DIR, folder_.Path() + "\\nowhere");
  ui_test::PumpMessages(window_);
  EXPECT_EQ(Text(IDC_STATUS), kFolderNotFoundText);
  EXPECT_TRUE(catcher_.boxes.empty());
  SetText(IDC_DIR, folder_.Path());
  EXPECT_EQ(Text(IDC_STATUS), "");
  EXPECT_EQ(Column(0), std::vector<std::string>{"a.txt"});
  SetText(IDC_DIR, "");
  EXPECT_EQ(Text(IDC_STATUS), "") << "an empty field is no missing folder";
}

// The status line counts the red rows, and gives the reason of the one in
// focus, or else of a selected one; Wine's list shows no tips, and a keyboard
// user never hovers.
TEST_F(RunStatus, TheStatusLineCountsTheRedRowsAndGivesTheFocusedOnesReason) {
  folder_.Make(
      {{"a.txt", "a"}, {"b.txt", "b"}, {"c.txt", "c"}, {"2.txt\\", kFolderMark}, {"3.txt\\", kFolderMark}});
  SetText(IDC_DIR, folder_.Path());
  Click(IDC_NUMBERING, true);
  ASSERT_EQ(Column(1), (std::vector<std::string>{"1.txt", "2.txt", "3.txt"}));
  EXPECT_EQ(Text(IDC_STATUS), RefusedRowsText(2));

  FocusRow(1);
  EXPECT_EQ(Text(IDC_STATUS), RowReasonText(NameProblem::kFolderHasName));
  FocusRow(0);
  EXPECT_EQ(Text(IDC_STATUS), RefusedRowsText(2)) << "a row that gets its name has no reason";

  // A red row selected (with the mouse, say) gives its reason while the
  // focus stays on a row that gets its name.
  HWND list = Item(IDC_FILES);
  ListView_SetItemState(list, -1, 0, LVIS_SELECTED);
  ListView_SetItemState(list, 2, LVIS_SELECTED, LVIS_SELECTED);
  ASSERT_EQ(ListView_GetNextItem(list, -1, LVNI_FOCUSED), 0);
  EXPECT_EQ(Text(IDC_STATUS), RowReasonText(NameProblem::kFolderHasName));

  Click(IDC_NUMBERING, false);
  EXPECT_EQ(Text(IDC_STATUS), "");
}

// A new name shows as it will be stored; a row whose stored name is its own
// is no change, and a press then says that no name would change.
TEST_F(RunStatus, ThePreviewShowsTheNameAsItWillBeStored) {
  folder_.Make({{"LICENSE", "l"}, {"README", "r"}});
  SetText(IDC_DIR, folder_.Path());
  Prefix("x");
  EXPECT_EQ(Column(1), (std::vector<std::string>{"xLICENSE", "xREADME"}));
  Click(IDC_PREFIX, false);
  SetText(IDC_SUF_STR, ". ");
  Click(IDC_SUFFIX, true);
  EXPECT_EQ(Column(1), (std::vector<std::string>{"LICENSE", "README"}));
  catcher_.boxes.clear();
  PressRename();
  ASSERT_EQ(catcher_.boxes.size(), 1u);
  EXPECT_EQ(catcher_.boxes[0].text, "名前が変わるファイルはありません");
}

// F5 in any control lists the folder again.
TEST_F(RunStatus, F5ListsTheFolderAgain) {
  folder_.Make({{"a.txt", "a"}});
  SetText(IDC_DIR, folder_.Path());
  Prefix("x");
  ASSERT_EQ(Column(0), std::vector<std::string>{"a.txt"});
  int made = 0;
  for (int id : {IDC_FILES, IDC_DIR, IDC_PRE_STR, IDC_RENAME_ALL}) {
    SCOPED_TRACE(id);
    test_support::WriteFile(folder_ / ("b" + std::to_string(++made) + ".txt"), "b");
    KeyDown(id, VK_F5);
    EXPECT_EQ(Column(0).size(), static_cast<std::size_t>(made + 1));
    EXPECT_EQ(Column(1).back(), "xb" + std::to_string(made) + ".txt");
  }
}

// --- Undo ----------------------------------------------------------------------

// The undo asks first, with the count; No changes nothing.
TEST_F(RunStatus, TheUndoAsksWithTheCountAndNoChangesNothing) {
  folder_.Make({{"a.txt", "a"}, {"b.txt", "b"}, {"c.txt", "c"}});
  SetText(IDC_DIR, folder_.Path());
  Prefix("x");
  PressRename();
  const Content renamed = Files();
  catcher_.boxes.clear();
  catcher_.SetAnswer([](const ui_test::SeenBox&) { return IDNO; });
  SendMessageA(window_, WM_SYSCOMMAND, IDM_UNDO, 0);
  ASSERT_EQ(catcher_.boxes.size(), 1u);
  const ui_test::SeenBox& question = catcher_.boxes[0];
  EXPECT_EQ(question.text, "前回の一括変更で名前を変えた 3 個のファイルを、すべて元の名前に戻しますか？");
  EXPECT_EQ(question.buttons, (std::vector<int>{IDYES, IDNO}));
  EXPECT_EQ(question.icon, "question");
  EXPECT_EQ(Files(), renamed);
}

// The undo's answer is about the folder it asked about: when the field lists
// another folder while the question is open, Yes undoes neither.
TEST_F(RunStatus, AnUndoAnsweredAfterTheFieldMovedOnChangesNothing) {
  const std::string other = CaseFolder({{"o.txt", "o"}});
  SetText(IDC_DIR, other);
  Prefix("x");
  PressRename();
  const std::string folder = CaseFolder({{"a.txt", "a"}});
  SetText(IDC_DIR, folder);
  PressRename();
  ASSERT_EQ(FilesIn(folder), (Content{{"xa.txt", "a"}}));
  ASSERT_EQ(FilesIn(other), (Content{{"xo.txt", "o"}}));
  HWND field = Item(IDC_DIR);
  catcher_.SetAnswer([&](const ui_test::SeenBox& box) {
    if (box.icon != "question") return IDOK;
    SetWindowTextA(field, other.c_str());
    return IDYES;
  });
  SendMessageA(window_, WM_SYSCOMMAND, IDM_UNDO, 0);
  EXPECT_EQ(FilesIn(folder), (Content{{"xa.txt", "a"}}));
  EXPECT_EQ(FilesIn(other), (Content{{"xo.txt", "o"}}));
}

// Ctrl+Z undoes on a button or a check box too, where the focus may be
// after a run; in a text field it stays the field's own.
TEST_F(RunStatus, CtrlZUndoesOnAButtonButNotInATextField) {
  folder_.Make({{"a.txt", "a"}});
  SetText(IDC_DIR, folder_.Path());
  Prefix("x");
  PressRename();
  ASSERT_EQ(Files(), (Content{{"xa.txt", "a"}}));
  BYTE keys[256];
  GetKeyboardState(keys);
  keys[VK_CONTROL] = 0x80;
  SetKeyboardState(keys);
  KeyDown(IDC_DIR, 'Z');
  EXPECT_EQ(Files(), (Content{{"xa.txt", "a"}}));
  KeyDown(IDC_NUMBERING, 'Z');
  keys[VK_CONTROL] = 0;
  SetKeyboardState(keys);
  EXPECT_EQ(Files(), (Content{{"a.txt", "a"}}));
}

// From the keyboard the list's menu opens below the focused row.
TEST_F(RunStatus, TheKeyboardsMenuOpensAtTheFocusedRow) {
  Content files;
  for (int i = 10; i < 30; ++i) files["f" + std::to_string(i) + ".txt"] = "f";
  folder_.Make(files);
  SetText(IDC_DIR, folder_.Path());
  FocusRow(4);
  RECT row{};
  ASSERT_TRUE(ListView_GetItemRect(Item(IDC_FILES), 4, &row, LVIR_LABEL));
  MapWindowPoints(Item(IDC_FILES), nullptr, reinterpret_cast<POINT*>(&row), 2);
  const POINT opened = ui_test::ContextMenuCorner(window_, Item(IDC_FILES), -1);
  EXPECT_GE(opened.x, row.left);
  EXPECT_LT(opened.x, row.left + 50);
  EXPECT_GE(opened.y, row.bottom - 1);
  EXPECT_LT(opened.y, row.bottom + (row.bottom - row.top));
}

// --- A run cut off -------------------------------------------------------------

// After No, the window says that the folder holds a run cut off and how to
// put it right; the rename button is disabled, and the undo command, so
// labelled, puts that run right.
TEST_F(RunStatus, AfterNoTheUndoCommandPutsTheCutOffRunRight) {
  folder_.Make({{"a.txt", "a"}, {"$_Temp0_$\\", kFolderMark}, {"$_Temp0_$\\b.txt", "b"}});
  ASSERT_TRUE(
      rename_test::WriteJournalOfACutOffRun(fileSystem_, fileSystem_.FromAnsi(folder_.Path()), {u"b.txt"}));
  Prefix("x");
  SetText(IDC_DIR, folder_.Path());
  ui_test::PumpMessages(window_);
  ASSERT_EQ(catcher_.boxes.size(), 1u) << "the question, answered No";
  EXPECT_EQ(Text(IDC_STATUS), UnfinishedRunText(1)) << "how many files wait in the work folder";
  EXPECT_FALSE(Enabled(IDC_RENAME_ALL));
  HMENU menu = GetSystemMenu(window_, FALSE);
  char text[128] = "";
  GetMenuStringA(menu, IDM_UNDO, text, sizeof text, MF_BYCOMMAND);
  EXPECT_STREQ(text, "途中で終わった変更を元に戻す(&U)\tCtrl+Z");
  EXPECT_FALSE(GetMenuState(menu, IDM_UNDO, MF_BYCOMMAND) & MF_GRAYED);

  catcher_.SetAnswer([](const ui_test::SeenBox& box) { return box.icon == "question" ? IDYES : 0; });
  SendMessageA(window_, WM_SYSCOMMAND, IDM_UNDO, 0);
  ASSERT_EQ(catcher_.boxes.size(), 2u);
  EXPECT_EQ(catcher_.boxes[1].text, Question({1, 1, 0}));
  EXPECT_EQ(Files(), (Content{{"a.txt", "a"}, {"b.txt", "b"}}));
  EXPECT_EQ(Text(IDC_STATUS), GivenBackText(1));
  EXPECT_TRUE(Enabled(IDC_RENAME_ALL));
  GetMenuStringA(menu, IDM_UNDO, text, sizeof text, MF_BYCOMMAND);
  EXPECT_STREQ(text, kUndoItemText);
}

}  // namespace
