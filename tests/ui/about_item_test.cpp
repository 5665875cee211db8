// The About item of the main dialog's system menu and the system commands
// that open the About box, through the real main dialog.

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "framework/app_globals.h"
#include "fs/win32_file_system.h"
#include "res/resource.h"
#include "res/version.h"
#include "tests/ui/ui_test_support.h"
#include "ui/rename_dlg.h"

namespace {

// The caption is the name the program runs under, followed by "について".
constexpr char kAboutCaption[] = "VorelUiTestについて";
// The tail starts with a blank, so with an empty program name the whole item text is this tail,
// leading blank included.
constexpr char kItemTail[] = " のﾊﾞｰｼﾞｮﾝ情報(&A)...";

class AboutItem : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ui_test::InitListViewClass(); }

  void SetUp() override { ui_test::RemoveSettingsFile(); }
  // The dialog is destroyed before the settings file is removed, so nothing it does on its way out
  // can come after the removal and reach the next test.
  void TearDown() override {
    dialog_.reset();
    ui_test::RemoveSettingsFile();
  }

  // The name has to be in place before Create(), because the text of the menu item and the caption
  // of the box are expected to carry it.
  void Open(const char* appName) {
    g_pszAppName = appName;
    dialog_ = std::make_unique<CRenameDlg>(fileSystem_);
    ASSERT_TRUE(dialog_->Create());
    window_ = dialog_->m_hWnd;
  }

  Win32FileSystem fileSystem_;
  std::unique_ptr<CRenameDlg> dialog_;
  HWND window_ = nullptr;
};

TEST_F(AboutItem, SystemMenuEndsWithASeparatorAndTheNamedItem) {
  // 表 ends in the byte 0x5C; an empty name leaves the fixed text alone.
  for (const char* name : {"VorelUiTest", "表示", ""}) {
    SCOPED_TRACE(name);
    Open(name);
    // FALSE asks for the window's own copy of the menu. TRUE would put the default system menu
    // back and drop the added entries that are looked at here.
    HMENU menu = GetSystemMenu(window_, FALSE);
    ASSERT_NE(menu, nullptr);
    const int count = GetMenuItemCount(menu);
    ASSERT_GE(count, 2);

    MENUITEMINFOA separator{};
    separator.cbSize = sizeof separator;
    separator.fMask = MIIM_FTYPE;
    ASSERT_TRUE(GetMenuItemInfoA(menu, count - 2, TRUE, &separator));
    EXPECT_TRUE(separator.fType & MFT_SEPARATOR);

    char text[128] = "";
    MENUITEMINFOA item{};
    item.cbSize = sizeof item;
    item.fMask = MIIM_FTYPE | MIIM_ID | MIIM_STRING;
    item.dwTypeData = text;
    item.cch = sizeof text;
    ASSERT_TRUE(GetMenuItemInfoA(menu, count - 1, TRUE, &item));
    // A plain text item has no bit of its own to test for (MFT_STRING is 0), so the other kinds
    // are ruled out instead.
    EXPECT_EQ(item.fType & (MFT_SEPARATOR | MFT_BITMAP | MFT_OWNERDRAW), 0u);
    EXPECT_EQ(item.wID, static_cast<UINT>(IDM_ABOUTBOX));
    EXPECT_EQ(std::string(text), std::string(name) + kItemTail);

    char byCommand[128] = "";
    EXPECT_GT(GetMenuStringA(menu, IDM_ABOUTBOX, byCommand, sizeof byCommand, MF_BYCOMMAND), 0);
    EXPECT_STREQ(byCommand, text);
    // Destroyed here and not by the next Open(), which would construct the new dialog while the
    // old one still existed.
    dialog_.reset();
  }
}

TEST_F(AboutItem, TheItemAndTheHelpButtonOpenTheBoxAndOtherCommandsGoOn) {
  Open("VorelUiTest");
  struct Case {
    const char* what;
    WPARAM command;
    bool opensBox;
    bool minimises;  // the default processing took it
  };
  // Windows uses the low four bits of a system command itself, so a handler has to compare it
  // after masking with 0xFFF0: 0xF182 & 0xFFF0 is 0xF180, SC_CONTEXTHELP.
  const Case kCases[] = {
      {"the About item", IDM_ABOUTBOX, true, false},
      {"the About item, low bits set", IDM_ABOUTBOX | 0x000F, true, false},
      {"the caption's help button", SC_CONTEXTHELP, true, false},
      {"the help button, low bits set", SC_CONTEXTHELP | 0x0002, true, false},
      {"a command nobody knows", 0x0020, false, false},
      {"minimise", SC_MINIMIZE, false, true},
  };
  struct Seen {
    std::string caption, name, version;
    HWND owner = nullptr;
    bool ownerDisabled = false;
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Seen seen;
    // Set up before the command is sent, because SendMessageA returns only once the modal box is
    // gone. What the box shows must be copied into seen while it is still open.
    ui_test::DialogCloser closer(window_, [&](HWND box) {
      seen.caption = ui_test::WindowText(box);
      seen.name = ui_test::WindowText(GetDlgItem(box, IDC_APP_NAME));
      seen.version = ui_test::WindowText(GetDlgItem(box, IDC_VERSION));
      seen.owner = GetWindow(box, GW_OWNER);
      seen.ownerDisabled = !IsWindowEnabled(window_);
    });
    SendMessageA(window_, WM_SYSCOMMAND, c.command, 0);
    ASSERT_TRUE(IsWindow(window_));
    EXPECT_EQ(closer.Closed(), c.opensBox ? 1 : 0);
    if (c.opensBox) {
      EXPECT_EQ(seen.caption, kAboutCaption);
      EXPECT_EQ(seen.name, "VorelUiTest");
      EXPECT_EQ(seen.version, "Version " VOREL_VERSION_SHORT_TEXT);
      EXPECT_EQ(seen.owner, window_);
      EXPECT_TRUE(seen.ownerDisabled) << "the box is modal over the dialog";
    }
    EXPECT_TRUE(IsWindowEnabled(window_));
    EXPECT_EQ(IsIconic(window_) != FALSE, c.minimises);
    // Restored so that a case following a minimising one does not start from an iconic window.
    if (IsIconic(window_)) ShowWindow(window_, SW_RESTORE);
  }
}

}  // namespace
