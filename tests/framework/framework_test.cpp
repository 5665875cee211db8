// The dialog base and its message map, on a dialog class of the test's own
// built from template 102.
#include "framework/dialog.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <thread>

#include "framework/controls.h"
#include "res/resource.h"
#include "tests/support/wait.h"
#include "tests/ui/ui_test_support.h"

namespace {

constexpr UINT kNested = WM_APP + 1;
constexpr UINT kThrow = WM_APP + 2;
constexpr UINT kThrowBadAlloc = WM_APP + 3;

class ProbeDialog : public CDialog {
 public:
  explicit ProbeDialog(HWND parent = nullptr) : CDialog(IDD_RENAME_DIALOG, parent) {}

  bool moveInInit = false;
  bool outerAsksDefault = false;
  bool nestedAsksDefault = false;
  int clicks = 0;
  int okCount = 0;
  HCURSOR dragIcon = LoadCursorA(nullptr, IDC_ARROW);
  CComboBox digits;

  using CDialog::Default;

 protected:
  MessageMap GetMessageMap() const override {
    static const MessageMapEntry kEntries[] = {
        {WM_COMMAND, BN_CLICKED, IDC_NUMBERING, &Thunk<&ProbeDialog::OnClick>},
        {WM_QUERYDRAGICON, 0, 0, &Thunk<&ProbeDialog::OnQueryDragIcon>},
        {WM_NOTIFY, static_cast<UINT>(LVN_ODFINDITEMA), IDC_FILES, &Thunk<&ProbeDialog::OnFind>},
        {WM_GETTEXTLENGTH, 0, 0, &Thunk<&ProbeDialog::OnTextLength>},
        {kNested, 0, 0, &Thunk<&ProbeDialog::OnNested>},
        {kThrow, 0, 0, &Thunk<&ProbeDialog::OnThrow>},
        {kThrowBadAlloc, 0, 0, &Thunk<&ProbeDialog::OnThrowBadAlloc>},
        {WM_SYSCOMMAND, 0, 0, &Thunk<&ProbeDialog::OnSysCommand>},
    };
    return kEntries;
  }
  void DoDataExchange(CDataExchange* pDX) override { DDX_Control(pDX, IDC_DIGITS, digits); }
  BOOL OnInitDialog() override {
    CDialog::OnInitDialog();
    if (moveInInit) SetWindowPos(m_hWnd, nullptr, 3, 4, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
    return TRUE;
  }
  void OnOK() override {
    ++okCount;
    CDialog::OnOK();
  }

 private:
  void OnClick() { ++clicks; }
  HCURSOR OnQueryDragIcon() { return dragIcon; }
  LRESULT OnFind(NMHDR*) { return 42; }
  // Asks for the default text length or not, and in between handles another
  // message that decides for itself.
  void OnTextLength() {
    if (outerAsksDefault) Default();
    SendMessageA(m_hWnd, kNested, 0, 0);
  }
  void OnNested() {
    if (nestedAsksDefault) Default();
  }
  void OnThrow() { throw std::runtime_error("boom"); }
  void OnThrowBadAlloc() { throw std::bad_alloc(); }
  void OnSysCommand(UINT, LPARAM) { Default(); }
};

class DialogBase : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ui_test::InitListViewClass(); }
  void TearDown() override {
    if (dialog_.m_hWnd) DestroyWindow(dialog_.m_hWnd);
  }
  void Create() {
    ASSERT_TRUE(dialog_.Create());
    window_ = dialog_.m_hWnd;
  }

  ProbeDialog dialog_;
  HWND window_ = nullptr;
};

TEST_F(DialogBase, RoutesCommandsAndAnswersWithTheRightResult) {
  Create();
  SendMessageA(window_, WM_COMMAND, MAKEWPARAM(IDC_NUMBERING, BN_CLICKED), 0);
  SendMessageA(window_, WM_COMMAND, MAKEWPARAM(IDC_NUM_ONLY, BN_CLICKED), 0);
  SendMessageA(window_, WM_COMMAND, MAKEWPARAM(IDC_NUMBERING, BN_DOUBLECLICKED), 0);
  EXPECT_EQ(dialog_.clicks, 1) << "only the entry's control and code";

  // WM_QUERYDRAGICON's result is the procedure's return value...
  EXPECT_EQ(reinterpret_cast<HCURSOR>(SendMessageA(window_, WM_QUERYDRAGICON, 0, 0)), dialog_.dragIcon);
  // ... and WM_NOTIFY's is DWLP_MSGRESULT.
  NMHDR header{GetDlgItem(window_, IDC_FILES), IDC_FILES, static_cast<UINT>(LVN_ODFINDITEMA)};
  EXPECT_EQ(SendMessageA(window_, WM_NOTIFY, IDC_FILES, reinterpret_cast<LPARAM>(&header)), 42);
  EXPECT_EQ(GetWindowLongPtrA(window_, DWLP_MSGRESULT), 42);
}

TEST_F(DialogBase, DefaultIsKeptPerDispatch) {
  Create();
  SetWindowTextA(window_, "12345");
  struct Case {
    bool outer, nested;
    LRESULT length;
  };
  // The outer handler's own choice decides, whatever the nested one did.
  const Case kCases[] = {{false, false, 0}, {false, true, 0}, {true, false, 5}, {true, true, 5}};
  for (const Case& c : kCases) {
    dialog_.outerAsksDefault = c.outer;
    dialog_.nestedAsksDefault = c.nested;
    EXPECT_EQ(SendMessageA(window_, WM_GETTEXTLENGTH, 0, 0), c.length) << c.outer << c.nested;
  }
  dialog_.Default();  // outside any dispatch: no effect, no crash
}

TEST_F(DialogBase, InitialisationDataAndBinding) {
  Create();
  ASSERT_EQ(dialog_.digits.m_hWnd, GetDlgItem(window_, IDC_DIGITS));
  EXPECT_EQ(SendMessageA(dialog_.digits.m_hWnd, CB_GETCOUNT, 0, 0), 5);
  SendMessageA(dialog_.digits.m_hWnd, CB_SETCURSEL, 3, 0);
  EXPECT_EQ(dialog_.digits.GetCurSel(), 3);
}

TEST_F(DialogBase, OkAndCancelEndAModelessDialog) {
  for (UINT command : {IDOK, IDCANCEL}) {
    Create();
    SendMessageA(window_, WM_COMMAND, MAKEWPARAM(command, BN_CLICKED), 0);
    EXPECT_FALSE(IsWindow(window_)) << command;
    EXPECT_EQ(dialog_.m_hWnd, nullptr);
  }
  EXPECT_EQ(dialog_.okCount, 1);
}

TEST_F(DialogBase, SystemCommandCanFallBackToTheDefaultClose) {
  Create();
  SendMessageA(window_, WM_SYSCOMMAND, SC_CLOSE, 0);
  ui_test::PumpMessages(window_);
  EXPECT_FALSE(IsWindow(window_));
}

// The message box owned by `owner` with the caption "Error", among the
// windows of the owner's thread; null when there is none (yet).
HWND FindErrorBox(HWND owner) {
  struct Search {
    HWND owner;
    HWND box;
  } search{owner, nullptr};
  EnumThreadWindows(
      GetWindowThreadProcessId(owner, nullptr),
      [](HWND window, LPARAM parameter) -> BOOL {
        auto* s = reinterpret_cast<Search*>(parameter);
        char name[16] = "";
        GetClassNameA(window, name, sizeof name);
        if (lstrcmpA(name, "#32770") != 0 || GetWindow(window, GW_OWNER) != s->owner ||
            ui_test::WindowText(window) != "Error")
          return TRUE;
        s->box = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&search));
  return search.box;
}

// Reads and closes, from another thread, the error box owned by `owner`,
// while the dialog's thread waits inside it.
std::thread CloseErrorBox(HWND owner, std::string* caption, std::string* text) {
  return std::thread([owner, caption, text] {
    HWND box = nullptr;
    if (!test_support::WaitUntil([&] { return (box = FindErrorBox(owner)) != nullptr; })) return;
    *caption = ui_test::WindowText(box);
    for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
      char name[16] = "";
      GetClassNameA(child, name, sizeof name);
      if (lstrcmpiA(name, "Static") == 0) *text += ui_test::WindowText(child);
    }
    PostMessageA(box, WM_COMMAND, IDOK, 0);
  });
}

TEST_F(DialogBase, AnExceptionBecomesAnErrorBoxAndTheDialogLivesOn) {
  Create();
  struct Case {
    UINT message;
    const char* text;
  };
  const Case kCases[] = {{kThrow, "内部エラーが発生しました。"},
                         {kThrowBadAlloc, "メモリが不足しています。"}};
  for (const Case& c : kCases) {
    std::string caption, text;
    std::thread watcher = CloseErrorBox(window_, &caption, &text);
    SendMessageA(window_, c.message, 0, 0);
    watcher.join();
    EXPECT_EQ(caption, "Error");
    EXPECT_EQ(text, c.text);
    EXPECT_TRUE(IsWindow(window_));
  }
}

TEST_F(DialogBase, UnplacedDialogIsCentredOnTheWorkArea) {
  Create();
  RECT rect{}, work{};
  GetWindowRect(window_, &rect);
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  EXPECT_NEAR((rect.left + rect.right) / 2, (work.left + work.right) / 2, 1);
  EXPECT_NEAR((rect.top + rect.bottom) / 2, (work.top + work.bottom) / 2, 1);
}

TEST_F(DialogBase, DialogThatPlacedItselfStaysWhereItWent) {
  dialog_.moveInInit = true;
  Create();
  RECT rect{};
  GetWindowRect(window_, &rect);
  EXPECT_EQ(rect.left, 3);
  EXPECT_EQ(rect.top, 4);
}

TEST(CenterWindow, CentresOnTheOwnerAndStaysInTheWorkArea) {
  ui_test::InitListViewClass();
  RECT work{};
  SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
  struct Case {
    int ownerX, ownerY;
    bool insideLeft, insideRight;
  };
  const Case kCases[] = {
      {200, 300, false, false}, {work.right - 60, 300, false, true}, {work.left - 100, 300, true, false}};
  for (const Case& c : kCases) {
    HWND owner = CreateWindowExA(0, "Static", "owner", WS_POPUP | WS_VISIBLE, c.ownerX, c.ownerY, 300, 200,
                                 nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(owner, nullptr);
    ProbeDialog dialog(owner);
    ASSERT_TRUE(dialog.Create());
    RECT rect{};
    GetWindowRect(dialog.m_hWnd, &rect);
    if (c.insideRight) {
      EXPECT_EQ(rect.right, work.right);
    } else if (c.insideLeft) {
      EXPECT_EQ(rect.left, work.left);
    } else {
      EXPECT_NEAR((rect.left + rect.right) / 2, c.ownerX + 150, 1);
      EXPECT_NEAR((rect.top + rect.bottom) / 2, c.ownerY + 100, 1);
    }
    EXPECT_GE(rect.top, work.top);
    DestroyWindow(dialog.m_hWnd);
    DestroyWindow(owner);
  }
}

}  // namespace
