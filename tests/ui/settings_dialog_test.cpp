// The settings file through the real main dialog: what a start loads into the
// controls and the window position, and what destroying the dialog writes.

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "framework/app_globals.h"
#include "fs/win32_file_system.h"
#include "res/resource.h"
#include "session/rename_texts.h"
#include "tests/settings/settings_test_support.h"
#include "tests/ui/ui_test_support.h"
#include "ui/rename_dlg.h"

namespace {

using ui_test::TempFolder;

// The dialog under test finds the file by itself, so a test can only feed or inspect it through
// this same path.
std::string SettingsPath() { return test_support::SettingsFileOfThisProgram(); }

// One line of the settings file: "Section/Key" and its value, in file order.
using Entry = std::pair<std::string, std::string>;

// Parses the text directly, so the order of the lines and a key written twice stay visible.
// "[Settings]\r\nDir=x\r\n" gives one entry, {"Settings/Dir", "x"}. A line without '=' becomes key
// and value at once, since npos + 1 is 0; the "<missing>" that stands for no file thus gives an
// entry "/<missing>" and cannot pass for an empty list.
std::vector<Entry> ReadEntries(const std::string& content) {
  std::vector<Entry> entries;
  std::string section;
  std::size_t at = 0;
  while (at < content.size()) {
    std::size_t end = content.find('\n', at);
    // The last line may lack its newline; `at` then becomes size + 1 and the loop ends.
    if (end == std::string::npos) end = content.size();
    std::string line = content.substr(at, end - at);
    at = end + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    if (line.front() == '[') {
      // For "[Settings]" the bracket is found at 9, so eight characters are taken from position 1.
      section = line.substr(1, line.find(']') - 1);
      continue;
    }
    // Only the first '=' divides the line; later ones belong to the value.
    const std::size_t equals = line.find('=');
    entries.push_back({section + "/" + line.substr(0, equals), line.substr(equals + 1)});
  }
  return entries;
}

// Gives the first match. An absent key is nullopt, which equals no string, so a test can tell it
// from a key stored with an empty value.
std::optional<std::string> ValueOf(const std::vector<Entry>& entries, const std::string& key) {
  for (const Entry& entry : entries) {
    if (entry.first == key) return entry.second;
  }
  return std::nullopt;
}

// A check box's tick, or the text of a field, as the dialog shows it.
struct ControlState {
  int id;
  // Decides which of the next two members counts: `ticked` for a check box, `text` for anything
  // else. The other one is ignored.
  bool isCheckBox;
  bool ticked;
  std::string text;
};

// The file is read while the dialog is created and written while its window is destroyed.
// WriteSettings must therefore come before Open, and a check of what was saved after Close.
class SettingsDialog : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ui_test::InitListViewClass(); }

  void SetUp() override {
    ui_test::RemoveSettingsFile();
    g_pszAppName = "VorelUiTest";
  }

  void TearDown() override {
    // The dialog goes before the file: one left open by a failed check could still write on its
    // way out, and the next test must start without a file.
    dialog_.reset();
    ui_test::RemoveSettingsFile();
  }

  void WriteSettings(const std::string& content) { settings_test::WriteBytes(SettingsPath(), content); }
  std::string ReadSettings() const { return settings_test::ReadIni(SettingsPath()); }

  // A failed ASSERT_TRUE leaves this helper only, not the calling test, which then goes on with
  // the old `window_`.
  void Open() {
    dialog_ = std::make_unique<CRenameDlg>(fileSystem_);
    ASSERT_TRUE(dialog_->Create());
    // A copy of the handle, so that Close can still ask about the window once it is gone.
    window_ = dialog_->m_hWnd;
  }
  void Close() {
    ASSERT_TRUE(IsWindow(window_));
    // DestroyWindow returns after the window has handled its destruction, so whatever the dialog
    // saves then is written by the next line. The object is released last, because it has to
    // outlive its window.
    DestroyWindow(window_);
    ASSERT_FALSE(IsWindow(window_));
    dialog_.reset();
  }

  HWND Item(int id) const { return GetDlgItem(window_, id); }
  std::string Text(int id) const { return ui_test::WindowText(Item(id)); }
  bool Ticked(int id) const { return IsDlgButtonChecked(window_, id) == BST_CHECKED; }
  bool Enabled(int id) const { return IsWindowEnabled(Item(id)) != FALSE; }
  RECT WindowRect() const {
    RECT rect{};
    GetWindowRect(window_, &rect);
    return rect;
  }
  // BM_SETCHECK changes the tick without telling the parent, so the BN_CLICKED that a real click
  // would cause is sent by hand; without it the dialog would not react. The state is set, not
  // toggled: a box already ticked stays ticked.
  void Click(int id, bool tick) {
    SendMessageA(Item(id), BM_SETCHECK, tick ? BST_CHECKED : BST_UNCHECKED, 0);
    SendMessageA(window_, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(Item(id)));
  }
  // Nothing is sent by hand here, unlike in Click: an edit field notifies its parent with
  // EN_CHANGE when its text is set. Tests that expect the status text to change right away rely on
  // it.
  void SetText(int id, const std::string& text) { SetDlgItemTextA(window_, id, text.c_str()); }

  void ExpectControls(const std::vector<ControlState>& states) const {
    for (const ControlState& state : states) {
      if (state.isCheckBox)
        EXPECT_EQ(Ticked(state.id), state.ticked) << state.id;
      else
        EXPECT_EQ(Text(state.id), state.text) << state.id;
    }
  }

  // Where the framework puts a dialog that nothing placed: the centre of the
  // work area.
  void ExpectCentred() const {
    // This is the work area of the primary monitor. Halving an odd sum drops the half, so a window
    // from 0 to 301 has its centre at 150 instead of 150.5; hence the tolerance of 1.
    RECT work{};
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    const RECT rect = WindowRect();
    EXPECT_NEAR((rect.left + rect.right) / 2, (work.left + work.right) / 2, 1);
    EXPECT_NEAR((rect.top + rect.bottom) / 2, (work.top + work.bottom) / 2, 1);
  }

  // The size the template gives the window.
  SIZE TemplateSize() {
    // Call this before WriteSettings, because it removes the file: first so that no stored
    // position plays a part, then again because destroying the probe writes a new one. A probe
    // that cannot be created gives a size of zero, which the callers catch with ASSERT_GT.
    ui_test::RemoveSettingsFile();
    Win32FileSystem fileSystem;
    CRenameDlg probe(fileSystem);
    if (!probe.Create()) return {};
    RECT rect{};
    GetWindowRect(probe.m_hWnd, &rect);
    DestroyWindow(probe.m_hWnd);
    ui_test::RemoveSettingsFile();
    return {rect.right - rect.left, rect.bottom - rect.top};
  }

  // Declared before `dialog_` and so destroyed after it: the file system outlives the dialog built
  // on it.
  Win32FileSystem fileSystem_;
  std::unique_ptr<CRenameDlg> dialog_;
  HWND window_ = nullptr;
};

TEST_F(SettingsDialog, WithoutAFileEveryControlTakesItsDefaultAndTheWindowIsCentred) {
  Open();
  ExpectControls({
      {IDC_DIR, false, false, ""},
      {IDC_NUMBERING, true, false, ""},
      {IDC_NUM_START, false, false, "1"},
      {IDC_NUM_ONLY, true, false, ""},
      {IDC_NUM_FIX, true, true, ""},
      {IDC_DIGITS, false, false, "2"},
      {IDC_SUB_STR, true, false, ""},
      {IDC_SUB_FROM, false, false, ""},
      {IDC_SUB_TO, false, false, ""},
      {IDC_PREFIX, true, false, ""},
      {IDC_PRE_STR, false, false, ""},
      {IDC_SUFFIX, true, false, ""},
      {IDC_SUF_STR, false, false, ""},
      {IDC_EXTENT, true, false, ""},
      {IDC_EXT_FROM, false, false, ""},
      {IDC_EXT_TO, false, false, ""},
  });
  // The rules ran after loading: formatting is on, everything else off.
  EXPECT_TRUE(Enabled(IDC_DIGITS));
  EXPECT_FALSE(Enabled(IDC_NUM_START));
  EXPECT_FALSE(Enabled(IDC_SUB_FROM));
  EXPECT_FALSE(Enabled(IDC_PRE_STR));
  ExpectCentred();
  EXPECT_EQ(ReadSettings(), "<missing>") << "nothing is written before the dialog goes";
}

TEST_F(SettingsDialog, EverySettingAndThePositionSurviveARestart) {
  TempFolder folder;
  folder.AddFiles({"a1.txt"});
  // Every value differs from the default that the test above expects, so a key lost on the way
  // shows up. NumFix is the one box to be cleared, since it starts ticked.
  const std::vector<ControlState> changed = {
      {IDC_DIR, false, false, folder.Path()}, {IDC_NUMBERING, true, true, ""},
      {IDC_NUM_START, false, false, "-7"},    {IDC_NUM_ONLY, true, true, ""},
      {IDC_NUM_FIX, true, false, ""},         {IDC_DIGITS, false, false, "4"},
      {IDC_SUB_STR, true, true, ""},          {IDC_SUB_FROM, false, false, "表a"},
      {IDC_SUB_TO, false, false, "b c"},      {IDC_PREFIX, true, true, ""},
      {IDC_PRE_STR, false, false, "pre_"},    {IDC_SUFFIX, true, true, ""},
      {IDC_SUF_STR, false, false, "_suf"},    {IDC_EXTENT, true, true, ""},
      {IDC_EXT_FROM, false, false, "txt"},    {IDC_EXT_TO, false, false, "dat"},
  };
  Open();
  // Messages sent straight to a control reach it even while it is disabled, so a value gets in
  // whatever the dialog has switched off by then.
  for (const ControlState& state : changed) {
    if (state.isCheckBox)
      Click(state.id, state.ticked);
    else
      SetText(state.id, state.text);
  }
  SetWindowPos(window_, nullptr, 123, 45, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
  // Measured while the window exists; the expected CX and CY come from here.
  const RECT before = WindowRect();
  Close();

  const std::vector<Entry> expected = {
      {"Settings/Dir", folder.Path()},
      {"Settings/Numbering", "1"},
      {"Settings/NumStart", "-7"},
      {"Settings/NumOnly", "1"},
      {"Settings/NumFix", "0"},
      {"Settings/FixDigits", "4"},
      {"Settings/SubStr", "1"},
      {"Settings/SubFrom", "表a"},
      {"Settings/SubTo", "b c"},
      {"Settings/Prefix", "1"},
      {"Settings/PreStr", "pre_"},
      {"Settings/Suffix", "1"},
      {"Settings/SufStr", "_suf"},
      {"Settings/Extent", "1"},
      {"Settings/ExtFrom", "txt"},
      {"Settings/ExtTo", "dat"},
      {"Settings/FileOrder", "Bytes"},
      {"Settings/ShotsTogether", "0"},
      {"Window/X", "123"},
      {"Window/Y", "45"},
      {"Window/CX", std::to_string(before.right - before.left)},
      {"Window/CY", std::to_string(before.bottom - before.top)},
  };
  // Comparing the whole list also catches a surplus key, a key written twice and a changed order.
  EXPECT_EQ(ReadEntries(ReadSettings()), expected);

  Open();
  ExpectControls(changed);
  const RECT after = WindowRect();
  EXPECT_EQ(after.left, 123);
  EXPECT_EQ(after.top, 45);
  EXPECT_EQ(after.right - after.left, before.right - before.left);
  EXPECT_EQ(after.bottom - after.top, before.bottom - before.top);
  EXPECT_EQ(ui_test::ListColumn(Item(IDC_FILES), 0), std::vector<std::string>{"a1.txt"})
      << "the stored folder is listed";
}

TEST_F(SettingsDialog, LongTextsAreSavedWholeAndComeBackWhole) {
  const int kIds[] = {IDC_DIR, IDC_SUB_FROM, IDC_SUB_TO, IDC_PRE_STR, IDC_SUF_STR, IDC_EXT_FROM, IDC_EXT_TO};
  // The letter follows from the id, so texts that land in the wrong field are noticed as long as
  // the ids differ modulo 26. An id of 1001 would give 'n', as 1001 % 26 is 13.
  const auto text = [](int id) { return std::string(300, static_cast<char>('a' + id % 26)); };
  Open();
  for (int id : kIds) SetText(id, text(id));
  Close();
  Open();
  for (int id : kIds) EXPECT_EQ(Text(id), text(id)) << id;
}

// A folder text one byte past the field's room is never cut into the
// sibling folder that its first 259 bytes name: it is saved whole, comes
// back whole, and is refused again with the reason; so is one written by
// hand.  One too long to take at all leaves the field empty and says so.
TEST_F(SettingsDialog, AFolderTextTooLongIsKeptWholeAndRefusedNeverCutIntoASibling) {
  TempFolder parent;
  // The name fills the path up to 260 bytes: a parent of 40 bytes leaves 219 for the name, and 40
  // + 1 + 219 is 260. The sibling is the same path less its last 'f'.
  const std::size_t nameBytes = 260 - parent.Path().size() - 1;
  // A single name may have at most 255 characters on the usual file systems; a parent path shorter
  // than 4 bytes would need more.
  ASSERT_LE(nameBytes, 255u) << parent.Path();
  const std::string tooLong = parent / std::string(nameBytes, 'f');
  const std::string sibling = tooLong.substr(0, 259);
  // Both folders exist, so a missing folder cannot explain the refusal, and sibling.txt would
  // appear in the list if the text were cut.
  test_support::MakeFolder(tooLong);
  test_support::MakeFolder(sibling);
  test_support::WriteFile(sibling + "\\sibling.txt", "");
  const auto expectRefused = [&](const std::string& shown) {
    EXPECT_EQ(Text(IDC_DIR), shown);
    EXPECT_EQ(ui_test::ListColumn(Item(IDC_FILES), 0), std::vector<std::string>{})
        << "the sibling is not listed";
    EXPECT_EQ(Text(IDC_STATUS), kFolderTextTooLongText);
  };

  Open();
  SetText(IDC_DIR, tooLong);
  expectRefused(tooLong);
  Close();
  EXPECT_EQ(ValueOf(ReadEntries(ReadSettings()), "Settings/Dir"), tooLong);
  Open();
  expectRefused(tooLong);
  Close();

  // No folder of this name is made: the status must give the length as the reason, not the
  // absence.
  const std::string byHand = parent / std::string(290, 'h');
  WriteSettings("[Settings]\r\nDir=" + byHand + "\r\n");
  Open();
  expectRefused(byHand);
  Close();

  // One unit above the limit makes the value too long to load. PreStr stands after it and must
  // still arrive.
  WriteSettings("[Settings]\r\nDir=" + std::string(CSettingsFile::kMaxTextUnits + 1, 'x') +
                "\r\nPreStr=p\r\n");
  Open();
  EXPECT_EQ(Text(IDC_DIR), "");
  EXPECT_EQ(Text(IDC_PRE_STR), "p");
  EXPECT_EQ(Text(IDC_STATUS), SettingTooLongText("Dir"));
  SetText(IDC_PRE_STR, "q");
  EXPECT_EQ(Text(IDC_STATUS), "") << "the note goes with the first change";
  Close();
}

TEST_F(SettingsDialog, NumbersThatAreNoNumbersAreSavedAsZero) {
  struct Case {
    const char* startText;
    const char* digitsText;
  };
  const Case kCases[] = {{"", ""}, {"abc", "x"}};
  for (const Case& c : kCases) {
    Open();
    SetText(IDC_NUM_START, c.startText);
    SetText(IDC_DIGITS, c.digitsText);
    Close();
    const std::vector<Entry> entries = ReadEntries(ReadSettings());
    EXPECT_EQ(ValueOf(entries, "Settings/NumStart"), "0") << "from '" << c.startText << "'";
    EXPECT_EQ(ValueOf(entries, "Settings/FixDigits"), "0") << "from '" << c.digitsText << "'";
    // A stored 0 is a value like any other, so it comes back in place of the defaults 1 and 2.
    Open();
    EXPECT_EQ(Text(IDC_NUM_START), "0");
    EXPECT_EQ(Text(IDC_DIGITS), "0");
    Close();
  }
}

TEST_F(SettingsDialog, OnlyAStoredXAndYMoveTheWindowAndNeverItsSize) {
  const SIZE size = TemplateSize();
  ASSERT_GT(size.cx, 0);
  MONITORINFO monitor{};
  monitor.cbSize = sizeof monitor;
  // The point equals the stored X and Y of the off-screen case below, so this is the monitor
  // nearest to that position.
  ASSERT_TRUE(GetMonitorInfoA(MonitorFromPoint({-5000, 7000}, MONITOR_DEFAULTTONEAREST), &monitor));
  const RECT work = monitor.rcWork;
  struct Case {
    const char* what;
    const char* window;  // the Window section's lines
    bool moved;
    POINT at;
  };
  // With a work area from (0, 0) to (1920, 1040) and a window 500 high, the off-screen case
  // expects (0, 540), the bottom edge resting on 1040; a window taller than the area goes to its
  // top. The number -2147483648 marks a missing coordinate, so storing it must act like leaving
  // the key out.
  const Case kCases[] = {
      {"X and Y", "X=10\r\nY=20\r\n", true, {10, 20}},
      {"X without Y", "X=10\r\n", false, {}},
      {"Y without X", "Y=20\r\n", false, {}},
      {"X holding the missing value", "X=-2147483648\r\nY=20\r\n", false, {}},
      {"Y holding the missing value", "X=10\r\nY=-2147483648\r\n", false, {}},
      {"off every screen, brought into the nearest work area",
       "X=-5000\r\nY=7000\r\n",
       true,
       {work.left, std::max(work.top, work.bottom - size.cy)}},
      {"a size that is ignored", "X=30\r\nY=40\r\nCX=50\r\nCY=60\r\n", true, {30, 40}},
      {"only a size", "CX=50\r\nCY=60\r\n", false, {}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // The file is written anew in each pass, because the Close of the pass before left its own X
    // and Y in it.
    WriteSettings(std::string("[Window]\r\n") + c.window);
    Open();
    const RECT rect = WindowRect();
    EXPECT_EQ(rect.right - rect.left, size.cx);
    EXPECT_EQ(rect.bottom - rect.top, size.cy);
    if (c.moved) {
      EXPECT_EQ(rect.left, c.at.x);
      EXPECT_EQ(rect.top, c.at.y);
    } else {
      ExpectCentred();
    }
    Close();
  }
}

// Runs with the layout cases at 144 and 192 DPI too: a position stored at
// 96 DPI, where the window was smaller, must not put its lower part (the
// rename button) below the screen.
using WindowPlacementLayout = SettingsDialog;

// The alias gives this test a suite name of its own on the same fixture, so a name filter can
// select it separately.
TEST_F(WindowPlacementLayout, AStoredPositionKeepsTheWholeWindowInTheWorkArea) {
  const SIZE size = TemplateSize();
  ASSERT_GT(size.cx, 0);
  // The stored positions are offsets from the edges of this area, so the cases do not depend on
  // one screen size.
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  struct Case {
    const char* what;
    POINT stored;
  };
  // Each with its caption on the screen, which once left it exactly there.
  const Case kCases[] = {
      {"the lower part below the screen", {work.left + 10, work.bottom - 60}},
      {"the right part beyond the screen", {work.right - 200, work.top + 10}},
      {"both", {work.right - 200, work.bottom - 60}},
      {"wholly inside", {work.left, work.top}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    WriteSettings("[Window]\r\nX=" + std::to_string(c.stored.x) + "\r\nY=" + std::to_string(c.stored.y) +
                  "\r\n");
    Open();
    const RECT rect = WindowRect();
    EXPECT_EQ(rect.right - rect.left, size.cx);
    EXPECT_EQ(rect.bottom - rect.top, size.cy);
    // Moved no further than it takes; along a side where the window is
    // larger than the work area, to its start, so that as much shows as can.
    const auto expected = [](LONG stored, LONG first, LONG last, LONG extent) {
      // With an area from 0 to 1040 and an extent of 500, a stored 980 becomes 540 and a stored
      // 100 stays. An extent of 1200 does not fit and gives 0.
      return extent > last - first ? first : std::max(first, std::min<LONG>(stored, last - extent));
    };
    EXPECT_EQ(rect.left, expected(c.stored.x, work.left, work.right, size.cx));
    EXPECT_EQ(rect.top, expected(c.stored.y, work.top, work.bottom, size.cy));
    Close();
  }
}

TEST_F(SettingsDialog, NumberingWithReplacementComesBackWithTheReplacementTickedButDisabled) {
  WriteSettings("[Settings]\r\nNumbering=1\r\nNumStart=3\r\nSubStr=1\r\nSubFrom=old\r\nSubTo=new\r\n");
  Open();
  EXPECT_TRUE(Ticked(IDC_NUMBERING));
  EXPECT_TRUE(Ticked(IDC_SUB_STR));
  // Numbering disables the replacement's controls but clears neither the tick nor the texts.
  EXPECT_FALSE(Enabled(IDC_SUB_STR));
  EXPECT_FALSE(Enabled(IDC_SUB_FROM));
  EXPECT_FALSE(Enabled(IDC_SUB_TO));
  EXPECT_FALSE(Enabled(IDC_NUM_ONLY));
  EXPECT_TRUE(Enabled(IDC_NUM_START));
  EXPECT_EQ(Text(IDC_SUB_FROM), "old");
  EXPECT_EQ(Text(IDC_SUB_TO), "new");
  Close();

  // Disabled controls are saved like enabled ones; skipping them would lose the replacement at the
  // next Close.
  const std::vector<Entry> entries = ReadEntries(ReadSettings());
  const Entry kSavedAgain[] = {{"Settings/Numbering", "1"},
                               {"Settings/NumStart", "3"},
                               {"Settings/SubStr", "1"},
                               {"Settings/SubFrom", "old"},
                               {"Settings/SubTo", "new"}};
  for (const Entry& wanted : kSavedAgain) EXPECT_EQ(ValueOf(entries, wanted.first), wanted.second);
}

// Records every top-level window the thread tries to create and refuses it,
// so that a message box would show up here instead of blocking the test.
class TopLevelWindowGuard {
 public:
  // The list is static because a hook procedure gets no object pointer. It is cleared here, so two
  // guards must not be alive at once.
  TopLevelWindowGuard() {
    created_.clear();
    hook_ = SetWindowsHookExA(WH_CBT, OnCbt, nullptr, GetCurrentThreadId());
  }
  ~TopLevelWindowGuard() { UnhookWindowsHookEx(hook_); }
  // A copy would remove the same hook a second time.
  TopLevelWindowGuard(const TopLevelWindowGuard&) = delete;
  TopLevelWindowGuard& operator=(const TopLevelWindowGuard&) = delete;

  bool Installed() const { return hook_ != nullptr; }
  const std::vector<std::string>& Created() const { return created_; }

 private:
  static LRESULT CALLBACK OnCbt(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_CREATEWND) {
      const CREATESTRUCTA* create = reinterpret_cast<CBT_CREATEWNDA*>(lParam)->lpcs;
      // Child windows pass; only a window without WS_CHILD is recorded and refused.
      if (!(create->style & WS_CHILD)) {
        // The class may be an atom in place of a string, and reading that as a pointer would
        // crash. A message box, whose class is atom 32770, is recorded as "#32770".
        created_.push_back(IS_INTRESOURCE(create->lpszClass)
                               ? "#" + std::to_string(reinterpret_cast<UINT_PTR>(create->lpszClass))
                               : std::string(create->lpszClass));
        // A nonzero result makes the system abandon the creation, so the caller gets a null window
        // and no modal loop starts.
        return 1;
      }
    }
    return CallNextHookEx(nullptr, code, wParam, lParam);
  }
  static inline std::vector<std::string> created_;
  HHOOK hook_ = nullptr;
};

TEST_F(SettingsDialog, AnUnwritableFileLosesTheSettingsSilently) {
  const std::string content = "[Settings]\r\nPrefix=1\r\nPreStr=kept\r\n";
  WriteSettings(content);
  {
    settings_test::ImmutableFile locked(SettingsPath());
    if (!locked.Made()) GTEST_SKIP() << "chattr +i did not take on " << SettingsPath();
    // The changes below give the dialog something to save, so an unchanged file at the end means
    // that the write failed and not that it had nothing new.
    Open();
    EXPECT_EQ(Text(IDC_PRE_STR), "kept") << "an unwritable file is still read";
    SetText(IDC_PRE_STR, "lost");
    Click(IDC_NUMBERING, true);
    SetWindowPos(window_, nullptr, 11, 22, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    // Set up only after Open, since the guard would refuse the dialog's own window as well.
    TopLevelWindowGuard guard;
    ASSERT_TRUE(guard.Installed());
    Close();
    EXPECT_EQ(guard.Created(), std::vector<std::string>{}) << "no box, no window of any kind";
  }
  EXPECT_EQ(ReadSettings(), content);
}

}  // namespace
