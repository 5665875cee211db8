// The two other ways of naming the folder, through the real main dialog: a
// drop from the shell (a hand-built HDROP) and the shell's folder browser
// (its callback against a recording window, and the real browser once).

#include "ui/folder_selection.h"

#include <gtest/gtest.h>

#include <commctrl.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <optional>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "folder/dropped_path.h"
#include "framework/app_globals.h"
#include "fs/win32_file_system.h"
#include "res/resource.h"
#include "session/rename_texts.h"
#include "tests/ui/ui_test_support.h"
#include "ui/rename_dlg.h"

namespace {

using test_support::kFolderMark;
using ui_test::TempFolder;

// The expected texts are spelled out here instead of being taken from the program, so a change of
// wording there shows up as a failure.
constexpr char kHasFilesText[] = "◎ このフォルダにファイルがあります。";
constexpr char kNoFilesText[] = "このフォルダにはファイルがありません。";
constexpr char kTitle[] = "ファイル名を変換するフォルダを選択してください。";
// 表 is 95 5C in CP932: its second byte is a backslash.
constexpr char kBackslashKanji[] = "表";

// A drop of these paths as the shell hands it over: a DROPFILES header and
// the ANSI names, each NUL-terminated, with one more NUL at the end.
HDROP MakeDrop(const std::vector<std::string>& paths) {
  // One byte for the closing NUL, then each path with its own. A single path of 4 bytes takes 20
  // for the header, 5 for the name and 1 for the end, 26 in all.
  std::size_t bytes = sizeof(DROPFILES) + 1;
  for (const std::string& path : paths) bytes += path.size() + 1;
  // GHND gives movable memory filled with zeros. The zeros supply the NUL that ends the list,
  // which the loop below does not write, and leave the drop point at 0,0.
  HGLOBAL memory = GlobalAlloc(GHND, bytes);
  auto* header = static_cast<DROPFILES*>(GlobalLock(memory));
  // The offset from the start of the block to the first name. The names follow the header
  // directly, which is where header + 1 points.
  header->pFiles = sizeof(DROPFILES);
  header->fWide = FALSE;
  char* name = reinterpret_cast<char*>(header + 1);
  for (const std::string& path : paths) {
    std::memcpy(name, path.c_str(), path.size() + 1);
    name += path.size() + 1;
  }
  GlobalUnlock(memory);
  // Nothing here frees the block: by the shell's convention the window that receives WM_DROPFILES
  // does so with DragFinish, so each handle serves for one message only.
  return static_cast<HDROP>(memory);
}

// The same as the shell hands over wide names (fWide), which hold any path
// exactly.
HDROP MakeWideDrop(const std::vector<std::string>& paths) {
  // The converted names are kept because two passes need them: the first adds up the size, the
  // second copies them into the block.
  std::vector<std::wstring> wide;
  std::size_t bytes = sizeof(DROPFILES) + sizeof(wchar_t);
  for (const std::string& path : paths) {
    wide.push_back(test_support::ExactName(path));
    bytes += (wide.back().size() + 1) * sizeof(wchar_t);
  }
  HGLOBAL memory = GlobalAlloc(GHND, bytes);
  auto* header = static_cast<DROPFILES*>(GlobalLock(memory));
  header->pFiles = sizeof(DROPFILES);
  header->fWide = TRUE;
  auto* name = reinterpret_cast<wchar_t*>(header + 1);
  for (const std::wstring& path : wide) {
    // memcpy counts bytes while the pointer steps in characters, so only the copy is multiplied by
    // sizeof(wchar_t). A name of 4 characters copies 10 bytes and moves name on by 5.
    std::memcpy(name, path.c_str(), (path.size() + 1) * sizeof(wchar_t));
    name += path.size() + 1;
  }
  GlobalUnlock(memory);
  return static_cast<HDROP>(memory);
}

class FolderSelection : public ui_test::MainDialogTest<CRenameDlg> {
 protected:
  std::vector<std::string> Rows() const { return Column(0); }
};

// root\one.txt, root\a表 (a file), root\sub\{a.txt, b.txt},
// root\表\inner.txt
class DropOnTheDialog : public FolderSelection {
 protected:
  // The dialog comes first, from the base class, then the box catcher, so that a message box
  // cannot halt the run. Files inside the subfolders are made by hand and remembered in nested_,
  // since TearDown has to delete them itself.
  void SetUp() override {
    FolderSelection::SetUp();
    catcher_.Install();
    ASSERT_TRUE(catcher_.Installed());
    root_.AddFiles({"one.txt", std::string("a") + kBackslashKanji});
    root_.AddFolder("sub");
    root_.AddFolder(kBackslashKanji);
    nested_ = {Path("sub\\a.txt"), Path("sub\\b.txt"), Path(std::string(kBackslashKanji) + "\\inner.txt")};
    for (const std::string& path : nested_) {
      HANDLE file = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
      ASSERT_NE(file, INVALID_HANDLE_VALUE) << path;
      CloseHandle(file);
    }
  }
  void TearDown() override {
    // The temporary folder removes one level only.
    FolderSelection::TearDown();
    // root_ is a member and is destroyed after TearDown, so by then its subfolders are empty and
    // can be removed.
    for (const std::string& path : nested_) DeleteFileA(path.c_str());
  }

  std::string Path(const std::string& relative) const { return root_.Path() + "\\" + relative; }

  // The boxes a drop shows, as "caption: text".
  std::vector<std::string> Boxes() {
    std::vector<std::string> boxes;
    for (const ui_test::SeenBox& box : catcher_.boxes) {
      EXPECT_EQ(box.owner, window_);
      EXPECT_TRUE(box.errorIcon());
      boxes.push_back(box.caption + ": " + box.text);
    }
    catcher_.boxes.clear();
    return boxes;
  }

  TempFolder root_;
  std::vector<std::string> nested_;
  ui_test::BoxCatcher catcher_;
};

// The folder listed is the folder the field shows, or none.  Beside folder
// "k" a folder "k " (from a network share), and beside a folder whose path
// is 259 bytes one whose path is 260: typed, or dropped as a file in it, the
// field shows the folder itself, the list stays empty and the status line
// says why, and the rename button says it again.  So it is for "k" in the
// device namespace ("\\.\", "//./"), where no file could be renamed; the
// "\\?\" form of "k" lists it.
TEST_F(FolderSelection, AFolderTextThatWin32WouldTakeForAnotherFolderListsNothing) {
  TempFolder root;
  const std::string shortName(kMaxFolderTextBytes - root.Path().size() - 1, 'd');
  ASSERT_LT(shortName.size(), 255u);
  root.Make({{"root.txt", "r"},
             {"k\\", kFolderMark},
             {"k\\in-k.txt", "k"},
             {"k \\", kFolderMark},
             {"k \\in-k-blank.txt", "k blank"},
             {shortName + "\\", kFolderMark},
             {shortName + "\\sibling.txt", "259"},
             {shortName + "e\\", kFolderMark},
             {shortName + "e\\long.txt", "260"}});
  const std::string blank = root.Path() + "\\k ";
  const std::string sibling = root.Path() + "\\" + shortName;
  const std::string longer = sibling + "e";
  ASSERT_EQ(sibling.size(), kMaxFolderTextBytes);
  ASSERT_EQ(Column(0), std::vector<std::string>{});
  SetText(IDC_DIR, root.Path() + "\\k");
  ASSERT_EQ(Rows(), std::vector<std::string>{"in-k.txt"}) << "the folder without the blank lists";
  SetText(IDC_DIR, sibling);
  ASSERT_EQ(Rows(), std::vector<std::string>{"sibling.txt"}) << "259 bytes fit";
  SetText(IDC_DIR, "\\\\?\\" + root.Path() + "\\k");
  ASSERT_EQ(Rows(), std::vector<std::string>{"in-k.txt"}) << "the \\\\?\\ form lists";
  std::string slashed = "//./" + root.Path() + "/k";
  std::replace(slashed.begin(), slashed.end(), '\\', '/');

  struct Case {
    const char* what;
    std::string typed;    // or, when empty, dropped:
    std::string dropped;  // a file of the folder
    std::string field;
    const char* status;
  };
  const Case kCases[] = {
      {"typed, ending in a blank", blank, "", blank, kFolderNameEndsInDotOrBlankText},
      {"typed, a name inside ending in a blank", blank + "\\.", "", blank + "\\.",
       kFolderNameEndsInDotOrBlankText},
      {"dropped from it", "", blank + "\\in-k-blank.txt", blank, kFolderNameEndsInDotOrBlankText},
      {"typed, 260 bytes", longer, "", longer, kFolderTextTooLongText},
      {"dropped from it", "", longer + "\\long.txt", longer, kFolderTextTooLongText},
      {"typed, in the device namespace", "\\\\.\\" + root.Path() + "\\k", "", "\\\\.\\" + root.Path() + "\\k",
       kFolderDevicePathText},
      {"typed so with slashes", slashed, "", slashed, kFolderDevicePathText},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    SetText(IDC_DIR, root.Path());
    ASSERT_FALSE(Rows().empty());
    if (c.dropped.empty()) {
      SetText(IDC_DIR, c.typed);
    } else {
      SendMessageA(window_, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop({c.dropped})), 0);
    }
    EXPECT_EQ(Text(IDC_DIR), c.field);
    EXPECT_EQ(Rows(), std::vector<std::string>{});
    EXPECT_EQ(Text(IDC_STATUS), c.status);
  }
}

// A drop gives the folder of its first item, found on the exact path, or
// nothing: a path on which no folder can be found is refused with a box, and
// the field and the list stay as they were.
TEST_F(DropOnTheDialog, TheFirstItemsFolderGoesIntoTheFieldAndIsListed) {
  const std::string kanji = kBackslashKanji;
  const std::string root = root_.Path();
  // The drive letter and its colon, such as "C:". This relies on the temporary folder having a
  // path that starts with a drive.
  const std::string drive = root.substr(0, 2);
  const std::string sub = Path("sub");
  const std::string kanjiFolder = Path(kanji);
  const std::string missing = std::string("Error: ") + kDroppedFolderMissingMessage;
  struct Case {
    const char* what;
    std::vector<std::string> dropped;
    std::string folder;
    // {} in a case makes an optional without a value, not an expected empty list. The drive's root
    // needs this, since its files differ from machine to machine.
    std::optional<std::vector<std::string>> rows;  // unchecked when empty
    std::vector<std::string> boxes;
  };
  const std::vector<std::string> subRows = {"a.txt", "b.txt"};
  // Only files become rows, in sorted order and not in the order of creation: the folders "sub"
  // and 表 beside them do not appear.
  const std::vector<std::string> rootRows = {"a" + kanji, "one.txt"};
  const std::vector<std::string> kanjiRows = {"inner.txt"};
  // A missing path is climbed until a folder exists: sub\gone\deeper.txt has no "gone", so "sub"
  // is taken. The names with 表 show that the path is not split at a bare 0x5C byte: cutting the
  // folder's own path there would leave a lone 0x95 as its name.
  const Case kCases[] = {
      {"a folder", {sub}, sub, subRows, {}},
      {"a file in a folder", {Path("sub\\b.txt")}, sub, subRows, {}},
      {"several files: the first counts", {Path("one.txt"), Path("sub\\a.txt")}, root, rootRows, {}},
      {"several files, the other way round", {Path("sub\\a.txt"), Path("one.txt")}, sub, subRows, {}},
      {"a path that no longer exists", {Path("sub\\gone\\deeper.txt")}, sub, subRows, {}},
      {"a folder whose name ends in 0x5C", {kanjiFolder}, kanjiFolder, kanjiRows, {}},
      {"a file in that folder", {kanjiFolder + "\\inner.txt"}, kanjiFolder, kanjiRows, {}},
      {"a missing name in that folder", {kanjiFolder + "\\gone.txt"}, kanjiFolder, kanjiRows, {}},
      {"a file whose name ends in 0x5C", {Path("a" + kanji)}, root, rootRows, {}},
      {"a missing path on the drive: the drive's root",
       {drive + "\\vorel-no-such\\x.txt"},
       drive + "\\",
       {},
       {}},
      {"an unreachable server: refused", {"\\\\vorel-no-such-server\\share\\x.txt"}, "", {}, {missing}},
      {"a missing drive: refused", {"Q:\\vorel-no-such\\x.txt"}, "", {}, {missing}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // The list follows the field, so emptying the field empties the list. A refused drop then has
    // to leave the field at "", which is what the last two cases expect.
    SetDlgItemTextA(window_, IDC_DIR, "");
    ASSERT_TRUE(Rows().empty());
    SendMessageA(window_, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop(c.dropped)), 0);
    EXPECT_EQ(Text(IDC_DIR), c.folder);
    if (c.rows) {
      EXPECT_EQ(Rows(), *c.rows);
    }
    EXPECT_EQ(Boxes(), c.boxes);
  }
}

// A folder whose path the code page cannot hold is taken exactly, dropped as
// a file in it or as itself: never the look-alike that its code-page form
// names ("café" a sibling "cafe", "사진" the parent "??", by best fit).  A
// file whose own name is outside the code page gives its folder.  No box.
TEST_F(DropOnTheDialog, AFolderTheCodePageCannotHoldIsTakenExactlyNotForAnother) {
  TempFolder folder;
  folder.Make({{"cafe\\", kFolderMark},
               {"cafe\\plain.txt", "plain"},
               {"caf{U+00E9}\\", kFolderMark},
               {"caf{U+00E9}\\accented.txt", "accented"},
               {"{U+C0AC}{U+C9C4}\\", kFolderMark},
               {"{U+C0AC}{U+C9C4}\\b.txt", "photo"},
               {"parent.txt", "p"},
               {"sub\\", kFolderMark},
               {"sub\\{U+C0AC}{U+C9C4}.jpg", "k"},
               {"sub\\s.txt", "s"}});
  const std::string sub = folder / "sub";
  const std::string cafe = folder / "cafe";
  const std::string accented = folder / "caf{U+00E9}";
  const std::string korean = folder / "{U+C0AC}{U+C9C4}";
  const std::vector<std::string> subRows = {"{U+C0AC}{U+C9C4}.jpg", "s.txt"};
  const std::vector<std::string> accentedRows = {"accented.txt"};
  struct Case {
    const char* what;
    std::string dropped;
    std::string field;
    std::vector<std::string> rows;
  };
  const Case kCases[] = {
      {"a file in the accented folder", accented + "\\accented.txt", accented, accentedRows},
      {"the accented folder itself", accented, accented, accentedRows},
      {"a file in the Korean folder", korean + "\\b.txt", korean, {"b.txt"}},
      {"the Korean folder itself", korean, korean, {"b.txt"}},
      {"a file gone from the Korean folder", korean + "\\gone.txt", korean, {"b.txt"}},
      {"a file named outside the code page", folder / "sub\\{U+C0AC}{U+C9C4}.jpg", sub, subRows},
      {"cafe itself", cafe + "\\plain.txt", cafe, {"plain.txt"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    SetDlgItemTextA(window_, IDC_DIR, "");
    ASSERT_TRUE(Rows().empty());
    SendMessageA(window_, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeWideDrop({c.dropped})), 0);
    EXPECT_EQ(Text(IDC_DIR), c.field);
    EXPECT_EQ(Rows(), c.rows);
    EXPECT_EQ(Boxes(), std::vector<std::string>{});
  }
  EXPECT_EQ(folder.Read().at("cafe\\plain.txt"), "plain");
}

// --- The folder browser ------------------------------------------------------

// What the callback sent to the browser window.
struct SentMessage {
  UINT message;
  WPARAM wParam;
  LPARAM value;      // BFFM_ENABLEOK
  std::string text;  // BFFM_SETSTATUSTEXTA, BFFM_SETSELECTIONA
  bool operator==(const SentMessage&) const = default;
};

// Lets a failed comparison print the messages readably: enabling the OK button appears as
// {WM_USER+101, 0, 1, ""}.
std::ostream& operator<<(std::ostream& out, const SentMessage& m) {
  return out << "{WM_USER+" << (m.message - WM_USER) << ", " << m.wParam << ", " << m.value << ", \""
             << m.text << "\"}";
}

// A window that stands in for the browser and keeps what it is sent.
class RecordingBrowser {
 public:
  RecordingBrowser() {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = Proc;
    windowClass.hInstance = GetModuleHandleA(nullptr);
    windowClass.lpszClassName = "VorelRecordingBrowser";
    // The result is not checked: a second browser in the same process finds the class registered
    // already, and CreateWindowA works with that one. The window itself is message-only, so it
    // never shows on the screen.
    RegisterClassA(&windowClass);
    window_ = CreateWindowA(windowClass.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                            windowClass.hInstance, nullptr);
    // Messages that arrive during CreateWindowA come before this pointer is set. Proc finds null
    // for them and leaves them to the default processing.
    SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  ~RecordingBrowser() { DestroyWindow(window_); }
  // The window holds the address of this object, so a copy would share the window while the
  // messages went on to the original, and both would destroy it.
  RecordingBrowser(const RecordingBrowser&) = delete;
  RecordingBrowser& operator=(const RecordingBrowser&) = delete;

  HWND Window() const { return window_; }
  std::vector<SentMessage> Take() { return std::exchange(sent_, {}); }
  // Whether a selection asked for is made, and told back at once as the
  // real browser tells it (from within the message).
  void SetSelects(bool selects) { selects_ = selects; }

 private:
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<RecordingBrowser*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (self && message >= WM_USER && message < WM_USER + 0x200) {
      const bool isText = message == BFFM_SETSTATUSTEXTA || message == BFFM_SETSELECTIONA;
      const bool isWideText = message == BFFM_SETSELECTIONW;
      std::string text;
      if (isText && lParam) text = reinterpret_cast<const char*>(lParam);
      if (isWideText && lParam)
        text = test_support::NameOf(std::wstring(reinterpret_cast<const wchar_t*>(lParam)));
      self->sent_.push_back({message, wParam, isText || isWideText ? 0 : lParam, text});
      if (isWideText && self->selects_) BrowseCallbackProc(window, BFFM_SELCHANGED, 0, 0);
      return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
  }
  HWND window_ = nullptr;
  std::vector<SentMessage> sent_;
  bool selects_ = true;
};

// What a selected folder is answered with, in this order: first the state of the OK button, then
// the status line. The comparison is of whole vectors, so an extra message or a changed order
// fails too.
std::vector<SentMessage> SelectionAnswer(bool hasFiles) {
  return {{BFFM_ENABLEOK, 0, hasFiles ? 1 : 0, ""},
          {BFFM_SETSTATUSTEXTA, 0, 0, hasFiles ? kHasFilesText : kNoFilesText}};
}

TEST(BrowseSelectionState, AnyEntryCountsEvenTheFoldersOwnDots) {
  TempFolder withFiles, empty, onlyFolders;
  withFiles.AddFiles({"a.txt"});
  onlyFolders.AddFolder("inner");
  struct Case {
    const char* what;
    std::string folder;
    bool hasFiles;
  };
  // Only the missing folder counts as having no files: a search in an existing folder, even an
  // empty one, finds at least its "." and "..".
  const Case kCases[] = {
      {"a folder with a file", withFiles.Path(), true},
      {"a folder with subfolders only", onlyFolders.Path(), true},
      {"an empty folder still has . and ..", empty.Path(), true},
      {"a folder that does not exist", empty.Path() + "\\missing", false},
  };
  Win32FileSystem fileSystem;
  for (const Case& c : kCases) {
    const BrowseSelectionState state = BrowseSelectionStateOf(fileSystem, fileSystem.FromAnsi(c.folder));
    EXPECT_EQ(state.hasFiles, c.hasFiles) << c.what;
    EXPECT_STREQ(state.statusText, c.hasFiles ? kHasFilesText : kNoFilesText) << c.what;
  }
}

TEST_F(FolderSelection, SelectingAFolderAnswersWithTheOkStateAndTheStatusLine) {
  TempFolder withFiles, empty, goneLater, accented;
  withFiles.AddFiles({"x.txt"});
  goneLater.AddFolder("gone");
  const std::string gone = goneLater.Path() + "\\gone";
  // Beside no folder "cafe", which its best-fit form would name.
  accented.Make({{"caf{U+00E9}\\", kFolderMark}});

  // The item lists are made while the folders all exist, and "gone" is removed only afterwards.
  // That gives an item which was good when offered and leads nowhere when selected. The test owns
  // the lists and frees them at its end.
  PIDLIST_ABSOLUTE withFilesItem = ILCreateFromPathA(withFiles.Path().c_str());
  PIDLIST_ABSOLUTE emptyItem = ILCreateFromPathA(empty.Path().c_str());
  PIDLIST_ABSOLUTE goneItem = ILCreateFromPathA(gone.c_str());
  PIDLIST_ABSOLUTE accentedItem =
      ILCreateFromPathW(test_support::ExactName(accented / "caf{U+00E9}").c_str());
  PIDLIST_ABSOLUTE computerItem = nullptr;
  SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &computerItem);
  ASSERT_NE(withFilesItem, nullptr);
  ASSERT_NE(emptyItem, nullptr);
  ASSERT_NE(goneItem, nullptr);
  ASSERT_NE(accentedItem, nullptr);
  ASSERT_NE(computerItem, nullptr);
  ASSERT_TRUE(RemoveDirectoryA(gone.c_str()));
  char computerPath[MAX_PATH] = "";
  // Confirms the premise of the case for the computer: it is a valid item, yet no path can be got
  // from it, so the callback is expected to send nothing at all.
  ASSERT_FALSE(SHGetPathFromIDListA(computerItem, computerPath)) << "the computer has no file-system path";

  struct Case {
    const char* what;
    PIDLIST_ABSOLUTE item;
    std::vector<SentMessage> sent;
  };
  const Case kCases[] = {
      {"a folder with a file", withFilesItem, SelectionAnswer(true)},
      {"an empty folder", emptyItem, SelectionAnswer(true)},
      {"a folder gone since it was offered", goneItem, SelectionAnswer(false)},
      {"a folder outside the code page, looked at as itself", accentedItem, SelectionAnswer(true)},
      {"an item without a file-system path", computerItem, {}},
      {"no item", nullptr, {}},
  };
  RecordingBrowser browser;
  for (const Case& c : kCases) {
    // Called as the shell would call it: the lParam of BFFM_SELCHANGED is the selected item, and
    // the last argument is the caller's own data, here the dialog.
    BrowseCallbackProc(browser.Window(), BFFM_SELCHANGED, reinterpret_cast<LPARAM>(c.item),
                       reinterpret_cast<LPARAM>(&dialog_));
    EXPECT_EQ(browser.Take(), c.sent) << c.what;
  }
  for (PIDLIST_ABSOLUTE item : {withFilesItem, emptyItem, goneItem, accentedItem, computerItem}) ILFree(item);
}

// The browser opens at the field's folder exactly, whatever its characters;
// a text longer than the field's room is cut there, at a whole character.
TEST_F(FolderSelection, OpeningSelectsTheFieldsFolderAndOtherEventsSendNothing) {
  TempFolder folder;
  const std::string kanjiFolder = folder.Path() + "\\" + kBackslashKanji;
  const std::string koreanFolder = folder.Path() + "\\{U+C0AC}{U+C9C4}\\caf{U+00E9}";
  std::string accents, kanji, emoji;
  for (int i = 0; i < 300; ++i) accents += "{U+00E9}";
  for (int i = 0; i < 200; ++i) kanji += kBackslashKanji;
  for (int i = 0; i < 300; ++i) emoji += "{U+D83D}{U+DCF7}";
  const auto first = [](const std::string& text, std::size_t characters, std::size_t width) {
    return text.substr(0, characters * width);
  };
  struct Case {
    const char* what;
    std::string field;
    std::string selected;
  };
  const Case kCases[] = {
      {"a folder", folder.Path(), folder.Path()},
      {"a name holding 0x5C", kanjiFolder, kanjiFolder},
      {"a folder outside the code page", koreanFolder, koreanFolder},
      {"an empty field", "", ""},
      {"a text longer than a path", std::string(300, 'p'), std::string(259, 'p')},
      {"double-byte characters: as many as 259 bytes hold", kanji, first(kanji, 129, 2)},
      {"characters outside the code page count one byte each", accents, first(accents, 259, 8)},
      {"one of two units too, never cut inside", emoji, first(emoji, 259, 16)},
  };
  RecordingBrowser browser;
  for (const Case& c : kCases) {
    SetDlgItemTextW(window_, IDC_DIR, test_support::ExactName(c.field).c_str());
    EXPECT_EQ(BrowseCallbackProc(browser.Window(), BFFM_INITIALIZED, 0, reinterpret_cast<LPARAM>(&dialog_)),
              0);
    EXPECT_EQ(browser.Take(), (std::vector<SentMessage>{{BFFM_SETSELECTIONW, TRUE, 0, c.selected}}))
        << c.what;
  }
  // A browser that selects nothing (Wine's, when a folder on the way changed
  // between the parses) is asked again, a few times and no more.
  browser.SetSelects(false);
  SetDlgItemTextW(window_, IDC_DIR, test_support::ExactName(koreanFolder).c_str());
  BrowseCallbackProc(browser.Window(), BFFM_INITIALIZED, 0, reinterpret_cast<LPARAM>(&dialog_));
  EXPECT_EQ(browser.Take(), std::vector<SentMessage>(3, {BFFM_SETSELECTIONW, TRUE, 0, koreanFolder}));
  browser.SetSelects(true);
  const UINT kOtherEvents[] = {BFFM_VALIDATEFAILEDA, BFFM_IUNKNOWN, 0, 99};
  for (UINT event : kOtherEvents) {
    EXPECT_EQ(BrowseCallbackProc(browser.Window(), event, 0, reinterpret_cast<LPARAM>(&dialog_)), 0);
    EXPECT_TRUE(browser.Take().empty()) << "event " << event;
  }
}

TEST_F(FolderSelection, TheRealBrowserOpensWithItsTitleAndACancelChangesNothing) {
  TempFolder folder;
  folder.AddFiles({"b.txt", "a.txt"});
  SetDlgItemTextA(window_, IDC_DIR, folder.Path().c_str());
  ASSERT_EQ(Rows(), (std::vector<std::string>{"a.txt", "b.txt"}));

  bool titleShown = false;
  bool ownerDisabled = false;
  HWND owner = nullptr;
  // Must exist before the click is sent, because the browser runs its own message loop inside that
  // call. The state of the owner is noted while the browser is open, since it is enabled again
  // afterwards.
  ui_test::DialogCloser closer(window_, [&](HWND browser) {
    owner = GetWindow(browser, GW_OWNER);
    ownerDisabled = !IsWindowEnabled(window_);
    EnumChildWindows(
        browser,
        [](HWND child, LPARAM found) {
          // The title is looked for among the child windows, as the browser shows it in a control
          // and not in its caption. The callback must be a lambda without captures, so the flag
          // travels through the LPARAM; returning TRUE keeps the search going.
          if (ui_test::WindowText(child) == kTitle) *reinterpret_cast<bool*>(found) = true;
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&titleShown));
  });
  // The same message that a click on the button sends, with the button's id, notification and
  // handle. It returns only when the browser has closed, so the checks below see the dialog after
  // the cancel.
  SendMessageA(window_, WM_COMMAND, MAKEWPARAM(IDC_BROWSE, BN_CLICKED),
               reinterpret_cast<LPARAM>(Item(IDC_BROWSE)));
  EXPECT_EQ(closer.Closed(), 1) << "one browser";
  EXPECT_EQ(owner, window_);
  EXPECT_TRUE(titleShown);
  EXPECT_TRUE(ownerDisabled) << "the browser is modal to the dialog";
  EXPECT_TRUE(IsWindowEnabled(window_));
  EXPECT_EQ(Text(IDC_DIR), folder.Path());
  EXPECT_EQ(Rows(), (std::vector<std::string>{"a.txt", "b.txt"}));
}

// The text of an item of the browser's tree, exactly.
std::string TreeItemText(HWND tree, HTREEITEM item) {
  wchar_t text[MAX_PATH] = L"";
  TVITEMW request{};
  request.mask = TVIF_TEXT;
  request.hItem = item;
  request.pszText = text;
  request.cchTextMax = MAX_PATH;
  SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&request));
  return test_support::NameOf(std::wstring(text));
}

// The real browser opens at the field's folder outside the code page, and
// hands back the subfolder chosen in its tree exactly: the field shows it
// and the list its files, not those of the look-alike beside it.  The
// folder on the way to it was last read a day ago and has changed since, as
// a folder just made from Linux, whose next reading gives it a new access
// time while the browser looks for it.
TEST_F(FolderSelection, TheRealBrowserOpensAtAndHandsBackAFolderOutsideTheCodePageExactly) {
  TempFolder folder(test_support::QuietFolder());
  folder.Make({{"{U+C0AC}{U+C9C4}\\", kFolderMark},
               {"{U+C0AC}{U+C9C4}\\caf{U+00E9}\\", kFolderMark},
               {"{U+C0AC}{U+C9C4}\\caf{U+00E9}\\accented.txt", "a"},
               {"{U+C0AC}{U+C9C4}\\cafe\\", kFolderMark},
               {"{U+C0AC}{U+C9C4}\\cafe\\plain.txt", "p"}});
  constexpr std::uint64_t kDay = 24ull * 60 * 60 * 10'000'000;
  FILETIME now{};
  GetSystemTimeAsFileTime(&now);
  ASSERT_TRUE(test_support::SetLastAccessTime(
      folder.Path(), ((std::uint64_t{now.dwHighDateTime} << 32) | now.dwLowDateTime) - kDay));
  const std::string korean = folder / "{U+C0AC}{U+C9C4}";
  SetDlgItemTextW(window_, IDC_DIR, test_support::ExactName(korean).c_str());
  std::string openedAt, chosen;
  const auto caretOf = [](HWND browser) {
    HWND tree = FindWindowExW(browser, nullptr, WC_TREEVIEWW, nullptr);
    return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CARET, 0));
  };
  ui_test::DialogCloser closer(
      window_,
      [&](HWND browser) {
        HWND tree = FindWindowExW(browser, nullptr, WC_TREEVIEWW, nullptr);
        const HTREEITEM caret = caretOf(browser);
        openedAt = caret ? TreeItemText(tree, caret) : "<none>";
        SendMessageW(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(caret));
        for (auto item = reinterpret_cast<HTREEITEM>(
                 SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(caret)));
             caret && item; item = reinterpret_cast<HTREEITEM>(SendMessageW(
                                tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)))) {
          if (TreeItemText(tree, item) != "caf{U+00E9}") continue;
          SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
          chosen = TreeItemText(tree, item);
          // Taken before the closer's cancel.
          PostMessageW(browser, WM_COMMAND, IDOK, 0);
        }
      },
      [&](HWND browser) { return caretOf(browser) != nullptr; });
  SendMessageA(window_, WM_COMMAND, MAKEWPARAM(IDC_BROWSE, BN_CLICKED),
               reinterpret_cast<LPARAM>(Item(IDC_BROWSE)));
  EXPECT_EQ(closer.Closed(), 1);
  EXPECT_EQ(openedAt, "{U+C0AC}{U+C9C4}") << "the field's folder";
  EXPECT_EQ(chosen, "caf{U+00E9}");
  EXPECT_EQ(Text(IDC_DIR), korean + "\\caf{U+00E9}");
  EXPECT_EQ(Rows(), std::vector<std::string>{"accented.txt"});
}

}  // namespace
