// The two other ways of naming the folder, through the real main dialog: a
// drop from the shell (a hand-built HDROP) and the shell's folder browser
// (its callback against a recording window, and the real browser once).

#include "ui/folder_selection.h"

#include <gtest/gtest.h>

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
#include "tests/ui/ui_test_support.h"
#include "ui/rename_dlg.h"
#include "ui/rename_texts.h"

namespace {

using test_support::kFolderMark;
using ui_test::TempFolder;

constexpr char kHasFilesText[] = "◎ このフォルダにファイルがあります。";
constexpr char kNoFilesText[] = "このフォルダにはファイルがありません。";
constexpr char kTitle[] = "ファイル名を変換するフォルダを選択してください。";
// 表 is 95 5C in CP932: its second byte is a backslash.
constexpr char kBackslashKanji[] = "表";

// A drop of these paths as the shell hands it over: a DROPFILES header and
// the ANSI names, each NUL-terminated, with one more NUL at the end.
HDROP MakeDrop(const std::vector<std::string>& paths) {
  std::size_t bytes = sizeof(DROPFILES) + 1;
  for (const std::string& path : paths) bytes += path.size() + 1;
  HGLOBAL memory = GlobalAlloc(GHND, bytes);
  auto* header = static_cast<DROPFILES*>(GlobalLock(memory));
  header->pFiles = sizeof(DROPFILES);
  header->fWide = FALSE;
  char* name = reinterpret_cast<char*>(header + 1);
  for (const std::string& path : paths) {
    std::memcpy(name, path.c_str(), path.size() + 1);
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
  void SetUp() override {
    FolderSelection::SetUp();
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
    for (const std::string& path : nested_) DeleteFileA(path.c_str());
  }

  std::string Path(const std::string& relative) const { return root_.Path() + "\\" + relative; }

  TempFolder root_;
  std::vector<std::string> nested_;
};

// The folder listed is the folder the field shows, or none.  Beside folder
// "k" a folder "k " (from a network share), and beside a folder whose path
// is 259 bytes one whose path is 260: typed, or dropped as a file in it, the
// field shows the folder itself, the list stays empty and the status line
// says why, and the rename button says it again.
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

TEST_F(DropOnTheDialog, TheFirstItemsFolderGoesIntoTheFieldAndIsListed) {
  const std::string kanji = kBackslashKanji;
  const std::string root = root_.Path();
  const std::string drive = root.substr(0, 2);
  const std::string sub = Path("sub");
  const std::string kanjiFolder = Path(kanji);
  struct Case {
    const char* what;
    std::vector<std::string> dropped;
    std::string folder;
    std::optional<std::vector<std::string>> rows;  // unchecked when empty
  };
  const std::vector<std::string> subRows = {"a.txt", "b.txt"};
  const std::vector<std::string> rootRows = {"a" + kanji, "one.txt"};
  const std::vector<std::string> kanjiRows = {"inner.txt"};
  const Case kCases[] = {
      {"a folder", {sub}, sub, subRows},
      {"a file in a folder", {Path("sub\\b.txt")}, sub, subRows},
      {"several files: the first counts", {Path("one.txt"), Path("sub\\a.txt")}, root, rootRows},
      {"several files, the other way round", {Path("sub\\a.txt"), Path("one.txt")}, sub, subRows},
      {"a path that no longer exists", {Path("sub\\gone\\deeper.txt")}, sub, subRows},
      {"a folder whose name ends in 0x5C", {kanjiFolder}, kanjiFolder, kanjiRows},
      {"a file in that folder", {kanjiFolder + "\\inner.txt"}, kanjiFolder, kanjiRows},
      {"a missing name in that folder", {kanjiFolder + "\\gone.txt"}, kanjiFolder, kanjiRows},
      {"a file whose name ends in 0x5C: cut inside it first", {Path("a" + kanji)}, root, rootRows},
      {"a missing path on the drive: its letter and colon", {drive + "\\vorel-no-such\\x.txt"}, drive, {}},
      {"an unreachable server: the root of the current drive",
       {"\\\\vorel-no-such-server\\share\\x.txt"},
       "\\",
       {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    SetDlgItemTextA(window_, IDC_DIR, "");
    ASSERT_TRUE(Rows().empty());
    SendMessageA(window_, WM_DROPFILES, reinterpret_cast<WPARAM>(MakeDrop(c.dropped)), 0);
    EXPECT_EQ(Text(IDC_DIR), c.folder);
    if (c.rows) {
      EXPECT_EQ(Rows(), *c.rows);
    }
  }
}

// No real folder can be named with a lone lead byte at its end, so the cut
// inside a double-byte character is watched through file-system services
// that only record the changes of directory asked for.  Its code page keeps
// every byte as one character, so that each path tried reads back as the
// bytes it was cut to.
class DirectoryChangeRecorder : public FileSystem {
 public:
  explicit DirectoryChangeRecorder(std::vector<std::string> enterable) : enterable_(std::move(enterable)) {}
  bool ListFolder(const WideString&, std::vector<FindEntry>&) override { return false; }
  bool HasEntry(const WideString&) override { return false; }
  bool ChangeDirectory(const WideString& path) override {
    bool exact = true;
    tried.push_back(ToAnsi(path, exact));
    return std::find(enterable_.begin(), enterable_.end(), tried.back()) != enterable_.end();
  }
  WideString CurrentDirectory() override { return u""; }
  bool MakeFolder(const WideString&) override { return false; }
  bool RemoveFolder(const WideString&) override { return false; }
  MoveResult Move(const WideString&, const WideString&, const FileIdentity*) override {
    return MoveResult::kFailed;
  }
  bool Identify(const WideString&, FileIdentity&) override { return false; }
  bool WriteRecord(const WideString&, std::string_view) override { return false; }
  bool AppendRecord(const WideString&, std::string_view) override { return false; }
  bool ReadRecord(const WideString&, std::string&) override { return false; }
  bool DeleteRecord(const WideString&) override { return false; }
  std::unique_ptr<RecordHold> HoldRecord(const WideString&) override { return nullptr; }
  std::uint32_t LastError() override { return 0; }
  std::string ToAnsi(WideView name, bool& exact) override {
    exact = true;
    std::string bytes;
    for (char16_t c : name) bytes += static_cast<char>(c);
    return bytes;
  }
  void FromAnsiInto(std::string_view name, WideString& out) override {
    out.clear();
    for (char c : name) out += static_cast<char16_t>(static_cast<unsigned char>(c));
  }
  void FoldCaseInto(WideView name, WideString& out) override { out.assign(name); }
  bool NameFits(WideView) override { return true; }
  void OrderKeyInto(WideView, std::string& out) override { out.clear(); }

  std::vector<std::string> tried;

 private:
  std::vector<std::string> enterable_;
};

TEST(DroppedPath, IsCutByteWiseAtEvery0x5C) {
  // "C:\d\a表": the last 0x5C is the second byte of 表.
  const std::string dropped = std::string("C:\\d\\a") + kBackslashKanji;
  const std::string insideKanji = "C:\\d\\a\x95";
  struct Case {
    const char* what;
    std::vector<std::string> enterable;
    std::string folder;
    std::vector<std::string> tried;
  };
  const Case kCases[] = {
      {"the cut inside the character names nothing", {"C:\\d"}, "C:\\d", {dropped, insideKanji, "C:\\d"}},
      {"the cut inside the character names a folder",
       {insideKanji, "C:\\d"},
       insideKanji,
       {dropped, insideKanji}},
      {"nothing can be entered", {}, "C:", {dropped, insideKanji, "C:\\d", "C:"}},
  };
  for (const Case& c : kCases) {
    DirectoryChangeRecorder fileSystem(c.enterable);
    EXPECT_EQ(FolderOfDroppedPath(fileSystem, dropped), c.folder) << c.what;
    EXPECT_EQ(fileSystem.tried, c.tried) << c.what;
  }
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
    RegisterClassA(&windowClass);
    window_ = CreateWindowA(windowClass.lpszClassName, "", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                            windowClass.hInstance, nullptr);
    SetWindowLongPtrA(window_, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(this));
  }
  ~RecordingBrowser() { DestroyWindow(window_); }
  RecordingBrowser(const RecordingBrowser&) = delete;
  RecordingBrowser& operator=(const RecordingBrowser&) = delete;

  HWND Window() const { return window_; }
  std::vector<SentMessage> Take() { return std::exchange(sent_, {}); }

 private:
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* self = reinterpret_cast<RecordingBrowser*>(GetWindowLongPtrA(window, GWLP_USERDATA));
    if (self && message >= WM_USER && message < WM_USER + 0x200) {
      const bool isText = message == BFFM_SETSTATUSTEXTA || message == BFFM_SETSELECTIONA;
      self->sent_.push_back({message, wParam, isText ? 0 : lParam,
                             isText && lParam ? reinterpret_cast<const char*>(lParam) : ""});
      return 0;
    }
    return DefWindowProcA(window, message, wParam, lParam);
  }
  HWND window_ = nullptr;
  std::vector<SentMessage> sent_;
};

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
  const Case kCases[] = {
      {"a folder with a file", withFiles.Path(), true},
      {"a folder with subfolders only", onlyFolders.Path(), true},
      {"an empty folder still has . and ..", empty.Path(), true},
      {"a folder that does not exist", empty.Path() + "\\missing", false},
  };
  Win32FileSystem fileSystem;
  for (const Case& c : kCases) {
    const BrowseSelectionState state = BrowseSelectionStateOf(fileSystem, c.folder.c_str());
    EXPECT_EQ(state.hasFiles, c.hasFiles) << c.what;
    EXPECT_STREQ(state.statusText, c.hasFiles ? kHasFilesText : kNoFilesText) << c.what;
  }
}

TEST_F(FolderSelection, SelectingAFolderAnswersWithTheOkStateAndTheStatusLine) {
  TempFolder withFiles, empty, goneLater;
  withFiles.AddFiles({"x.txt"});
  goneLater.AddFolder("gone");
  const std::string gone = goneLater.Path() + "\\gone";

  PIDLIST_ABSOLUTE withFilesItem = ILCreateFromPathA(withFiles.Path().c_str());
  PIDLIST_ABSOLUTE emptyItem = ILCreateFromPathA(empty.Path().c_str());
  PIDLIST_ABSOLUTE goneItem = ILCreateFromPathA(gone.c_str());
  PIDLIST_ABSOLUTE computerItem = nullptr;
  SHGetSpecialFolderLocation(nullptr, CSIDL_DRIVES, &computerItem);
  ASSERT_NE(withFilesItem, nullptr);
  ASSERT_NE(emptyItem, nullptr);
  ASSERT_NE(goneItem, nullptr);
  ASSERT_NE(computerItem, nullptr);
  ASSERT_TRUE(RemoveDirectoryA(gone.c_str()));
  char computerPath[MAX_PATH] = "";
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
      {"an item without a file-system path", computerItem, {}},
      {"no item", nullptr, {}},
  };
  RecordingBrowser browser;
  for (const Case& c : kCases) {
    BrowseCallbackProc(browser.Window(), BFFM_SELCHANGED, reinterpret_cast<LPARAM>(c.item),
                       reinterpret_cast<LPARAM>(&dialog_));
    EXPECT_EQ(browser.Take(), c.sent) << c.what;
  }
  for (PIDLIST_ABSOLUTE item : {withFilesItem, emptyItem, goneItem, computerItem}) ILFree(item);
}

TEST_F(FolderSelection, OpeningSelectsTheFieldsFolderAndOtherEventsSendNothing) {
  TempFolder folder;
  const std::string kanjiFolder = folder.Path() + "\\" + kBackslashKanji;
  struct Case {
    const char* what;
    std::string field;
    std::string selected;
  };
  const Case kCases[] = {
      {"a folder", folder.Path(), folder.Path()},
      {"a name holding 0x5C", kanjiFolder, kanjiFolder},
      {"an empty field", "", ""},
      {"a text longer than a path", std::string(300, 'p'), std::string(259, 'p')},
  };
  RecordingBrowser browser;
  for (const Case& c : kCases) {
    SetDlgItemTextA(window_, IDC_DIR, c.field.c_str());
    EXPECT_EQ(BrowseCallbackProc(browser.Window(), BFFM_INITIALIZED, 0, reinterpret_cast<LPARAM>(&dialog_)),
              0);
    EXPECT_EQ(browser.Take(), (std::vector<SentMessage>{{BFFM_SETSELECTIONA, TRUE, 0, c.selected}}))
        << c.what;
  }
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
  ui_test::DialogCloser closer(window_, [&](HWND browser) {
    owner = GetWindow(browser, GW_OWNER);
    ownerDisabled = !IsWindowEnabled(window_);
    EnumChildWindows(
        browser,
        [](HWND child, LPARAM found) {
          if (ui_test::WindowText(child) == kTitle) *reinterpret_cast<bool*>(found) = true;
          return TRUE;
        },
        reinterpret_cast<LPARAM>(&titleShown));
  });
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

}  // namespace
