// The folder field through the real dialog: any path typed, written and read
// exactly, the field's own undo, its room; a run, its report and its undo
// in a folder whose path the code page cannot hold; the note of a run kept
// by the field's exact text.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "folder/folder_listing.h"
#include "res/resource.h"
#include "session/rename_texts.h"
#include "tests/support/temp_folder.h"
#include "tests/ui/ui_test_support.h"
#include "ui/rename_dlg.h"

namespace {

using test_support::Content;
using test_support::ExactName;
using test_support::kFolderMark;

class FolderField : public ui_test::MainDialogTest<CRenameDlg> {
 protected:
  void SetUp() override {
    MainDialogTest::SetUp();
    ClearRules();
    catcher_.Install([](const ui_test::SeenBox& box) { return box.text == UndoQuestion(1) ? IDYES : 0; });
  }

  // Characters as the keyboard gives them: WM_CHAR through the dialog's
  // message loop, at the caret.
  void Type(const std::string& text) {
    for (wchar_t unit : ExactName(text)) PostMessageW(Item(IDC_DIR), WM_CHAR, unit, 1);
    ui_test::PumpMessages(window_);
  }
  void Write(const std::string& text) { SetDlgItemTextW(window_, IDC_DIR, ExactName(text).c_str()); }
  // The caret to the end of the field, as the End key puts it.
  void CaretToTheEnd() {
    const auto end = static_cast<WPARAM>(GetWindowTextLengthW(Item(IDC_DIR)));
    SendMessageW(Item(IDC_DIR), EM_SETSEL, end, static_cast<LPARAM>(end));
  }

  std::vector<std::string> Boxes() {
    std::vector<std::string> texts;
    for (const ui_test::SeenBox& box : catcher_.boxes) texts.push_back(box.text);
    catcher_.boxes.clear();
    return texts;
  }

  ui_test::TempFolder folder_;
  ui_test::BoxCatcher catcher_;
};

// The field is a Unicode edit: typed key by key or written whole, a path
// outside the code page stays itself, and lists its own folder, never the
// look-alike beside it (café is not cafe); the field's own undo gives the
// text before the typing back, exactly.
TEST_F(FolderField, TakesAnyPathTypedOrWrittenExactly) {
  // Made through the wide functions: on Windows an edit made through the
  // ANSI ones holds only what the code page holds, whatever it is sent.
  EXPECT_TRUE(IsWindowUnicode(window_));
  EXPECT_TRUE(IsWindowUnicode(Item(IDC_DIR)));
  folder_.Make({{"cafe\\", kFolderMark},
                {"cafe\\plain.txt", "p"},
                {"caf{U+00E9}\\", kFolderMark},
                {"caf{U+00E9}\\accented.txt", "a"},
                {"{U+C0AC}{U+C9C4}\\", kFolderMark},
                {"{U+C0AC}{U+C9C4}\\k.jpg", "k"},
                {"{U+D83D}{U+DCF7}\\", kFolderMark},
                {"{U+D83D}{U+DCF7}\\p.png", "p"}});
  struct Case {
    const char* what;
    std::string name;
    std::vector<std::string> rows;
  };
  const Case kCases[] = {
      {"accented", "caf{U+00E9}", {"accented.txt"}},
      {"Korean", "{U+C0AC}{U+C9C4}", {"k.jpg"}},
      {"a character of two units", "{U+D83D}{U+DCF7}", {"p.png"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const std::string path = folder_ / c.name;
    SetText(IDC_DIR, "");
    Type(path);
    EXPECT_EQ(Text(IDC_DIR), path);
    EXPECT_EQ(Column(0), c.rows);
    EXPECT_EQ(Text(IDC_STATUS), "");

    Write(folder_ / "cafe");
    ASSERT_EQ(Column(0), std::vector<std::string>{"plain.txt"});
    Write(path);
    EXPECT_EQ(Text(IDC_DIR), path);
    EXPECT_EQ(Column(0), c.rows);

    // Ctrl+Z as the keyboard gives it in a text field.
    CaretToTheEnd();
    Type("\\sub");
    ASSERT_EQ(Text(IDC_DIR), path + "\\sub");
    ASSERT_EQ(Column(0), std::vector<std::string>{});
    PostMessageW(Item(IDC_DIR), WM_CHAR, 0x1A, 1);
    ui_test::PumpMessages(window_);
    EXPECT_EQ(Text(IDC_DIR), path);
    EXPECT_EQ(Column(0), c.rows);
  }
}

// The field's room is 259 bytes of the code page, as it always was for a
// path the code page holds (a double-byte character two); a character it
// cannot hold counts one.  A folder one byte longer is not listed, and the
// status line says why.
TEST_F(FolderField, ItsRoomIs259BytesOfTheCodePageWithOneForEachCharacterItLacks) {
  struct Case {
    const char* what;
    std::string character;
    std::size_t bytes;
  };
  const Case kCases[] = {
      {"double-byte characters", "表", 2},
      {"Korean", "{U+C0AC}", 1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // Names of 50 characters each (at most 255 bytes of UTF-8 on the disk
    // under Wine), then ASCII up to the room and one byte past it.
    std::string name;
    for (int i = 0; i < 50; ++i) name += c.character;
    const std::string base = folder_ / name + "\\" + name;
    const std::size_t used = folder_.Path().size() + 2 + 2 * 50 * c.bytes;
    ASSERT_LT(used + 1, kMaxFolderTextBytes);
    const std::string fits = base + "\\" + std::string(kMaxFolderTextBytes - used - 1, 'a');
    const std::string past = fits + "a";
    folder_.Make({{name + "\\", kFolderMark}, {name + "\\" + name + "\\", kFolderMark}});
    test_support::MakeFolder(fits);
    test_support::MakeFolder(past);
    test_support::WriteFile(fits + "\\in.txt", "259");
    test_support::WriteFile(past + "\\in.txt", "260");

    Write(fits);
    EXPECT_EQ(Column(0), std::vector<std::string>{"in.txt"});
    EXPECT_EQ(Text(IDC_STATUS), "");
    Write(past);
    EXPECT_EQ(Text(IDC_DIR), past) << "shown whole";
    EXPECT_EQ(Column(0), std::vector<std::string>{});
    EXPECT_EQ(Text(IDC_STATUS), kFolderTextTooLongText);
    test_support::RemoveTree(folder_ / name);
  }
}

// A run in a folder outside the code page, dropped on the window: the files
// move there, the report names the work folder that could not be removed
// by its exact path, and the undo gives the names back there.
TEST_F(FolderField, ARunItsReportAndItsUndoNameTheFolderExactly) {
  folder_.Make({{"{U+C0AC}{U+C9C4}\\", kFolderMark},
                {"{U+C0AC}{U+C9C4}\\caf{U+00E9}\\", kFolderMark},
                {"{U+C0AC}{U+C9C4}\\caf{U+00E9}\\a.txt", "a"},
                {"{U+C0AC}{U+C9C4}\\cafe\\", kFolderMark},
                {"{U+C0AC}{U+C9C4}\\cafe\\a.txt", "look-alike"}});
  const Content before = folder_.Read();
  const std::string accented = folder_ / "{U+C0AC}{U+C9C4}\\caf{U+00E9}";
  Write(accented);
  ASSERT_EQ(Column(0), std::vector<std::string>{"a.txt"});
  Prefix("x_");
  faults_.SetPicker(fs_test::FailingFileSystem::Named("RemoveFolder "), 5);
  PressRename();
  faults_.SetPicker(nullptr, 0);
  const std::vector<std::string> boxes = Boxes();
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_NE(boxes[0].find("作業用のフォルダを削除できませんでした：\r\n" + accented + "\\$_Temp0_$"),
            std::string::npos)
      << boxes[0];
  EXPECT_EQ(Text(IDC_STATUS), RenamedText(1));
  Content renamed = before;
  renamed.erase("{U+C0AC}{U+C9C4}\\caf{U+00E9}\\a.txt");
  renamed["{U+C0AC}{U+C9C4}\\caf{U+00E9}\\x_a.txt"] = "a";
  renamed["{U+C0AC}{U+C9C4}\\caf{U+00E9}\\$_Temp0_$\\"] = kFolderMark;
  Content after = folder_.Read();
  // The journal, a hidden system file, beside the work folder that stays.
  after.erase("{U+C0AC}{U+C9C4}\\caf{U+00E9}\\$_Vorel_$.journal");
  EXPECT_EQ(after, renamed);

  SendMessageA(window_, WM_SYSCOMMAND, IDM_UNDO, 0);
  EXPECT_EQ(Boxes(), std::vector<std::string>{UndoQuestion(1)});
  EXPECT_EQ(Text(IDC_STATUS), GivenBackText(1));
  EXPECT_EQ(folder_.Read(), before);
}

// The note of a run stands while the controls stay as they were, by their
// exact texts: another folder whose path shows alike in the code page
// (사진 and 한국 are both "??" there) is another folder, and the rename
// button waits no longer.
TEST_F(FolderField, ANoteGoesWhenTheFieldNamesAnotherFolderThatShowsAlike) {
  folder_.Make({{"{U+C0AC}{U+C9C4}\\", kFolderMark},
                {"{U+C0AC}{U+C9C4}\\a.txt", "a"},
                {"{U+D55C}{U+AD6D}\\", kFolderMark},
                {"{U+D55C}{U+AD6D}\\b.txt", "b"}});
  Write(folder_ / "{U+C0AC}{U+C9C4}");
  Prefix("x_");
  PressRename();
  ASSERT_EQ(Text(IDC_STATUS), RenamedText(1));
  ASSERT_FALSE(IsWindowEnabled(Item(IDC_RENAME_ALL))) << "a second press would rename again";
  Write(folder_ / "{U+D55C}{U+AD6D}");
  EXPECT_EQ(Column(0), std::vector<std::string>{"b.txt"});
  EXPECT_EQ(Text(IDC_STATUS), "");
  EXPECT_TRUE(IsWindowEnabled(Item(IDC_RENAME_ALL)));
}

}  // namespace
