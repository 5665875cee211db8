// The main dialog keeps up with its folder and keeps the user: files copied
// in from outside show up by themselves with one listing, where the user
// was in the list; after a run the keyboard focus is in the list, where
// Enter (pressed for real) does not end the window; a head that does not
// sort takes no press.  Every wait is for an event (the rows, the key at the
// list), with a deadline that only fails the test.

#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "res/resource.h"
#include "session/rename_texts.h"
#include "tests/ui/ui_test_support.h"
#include "ui/rename_dlg.h"

namespace {

using test_support::Content;

// The dialog on a clock that stands still while the test says so: nothing
// that waits for the folder to settle can come to an end then.
class FollowDlg : public CRenameDlg {
 public:
  using CRenameDlg::CRenameDlg;
  void StopTheClock() {
    stoppedAt_ = Now();
    stopped_ = true;
  }
  void RunTheClock() {
    behind_ = GetTickCount64() - stoppedAt_;
    stopped_ = false;
  }

 protected:
  std::uint64_t Now() override { return stopped_ ? stoppedAt_ : GetTickCount64() - behind_; }

 private:
  std::atomic<bool> stopped_{false};
  std::uint64_t stoppedAt_ = 0;
  std::uint64_t behind_ = 0;
};

class Follow : public ui_test::MainDialogTest<FollowDlg> {
 protected:
  void SetUp() override {
    MainDialogTest::SetUp();
    ClearRules();
    catcher_.Install();
  }
  void TearDown() override {
    faults_.SetPicker(nullptr, 0);
    MainDialogTest::TearDown();
  }

  // Takes the window's messages until `done`, or fails after a deadline
  // that only a broken program reaches.
  bool PumpUntil(const std::function<bool()>& done, DWORD deadlineMs = test_support::kEventDeadlineMs) {
    const ULONGLONG end = GetTickCount64() + deadlineMs;
    while (!done()) {
      if (GetTickCount64() > end) return false;
      MsgWaitForMultipleObjects(0, nullptr, FALSE, 100, QS_ALLINPUT);
      ui_test::PumpMessages(window_);
    }
    return true;
  }
  int Rows() const { return ListView_GetItemCount(Item(IDC_FILES)); }
  // The listings of the folder itself that the window makes from now on.
  void CountListings(const std::string& folder) {
    const std::string call = "ListFolder " + folder;
    faults_.SetPicker(
        [this, call](std::size_t, const std::string& made) {
          listings_ += made == call;
          return false;
        },
        0);
  }

  ui_test::TempFolder folder_;
  ui_test::BoxCatcher catcher_;
  int listings_ = 0;
};

// A thousand files copied into the folder while the window shows it and
// takes its messages come into the list by themselves, with one listing once
// the copy is done (the clock stands still meanwhile, so that a copy that
// the machine's load slows down is still one copy); the selection, the
// focus and the top row stay on their files.
TEST_F(Follow, FilesCopiedInShowUpWithOneListingWhereTheUserWas) {
  Content files;
  for (int i = 0; i < 40; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "b%03d.txt", i);
    files[name] = "old";
  }
  folder_.Make(files);
  SetText(IDC_DIR, folder_.Path());
  ASSERT_EQ(Rows(), 40);
  HWND list = Item(IDC_FILES);
  ListView_SetItemState(list, 20, LVIS_SELECTED | LVIS_FOCUSED, LVIS_SELECTED | LVIS_FOCUSED);
  ListView_SetItemState(list, 25, LVIS_SELECTED, LVIS_SELECTED);
  ListView_EnsureVisible(list, 39, FALSE);
  const int top = ListView_GetTopIndex(list);
  ASSERT_GT(top, 0);
  CountListings(folder_.Path());

  // Copied in by a program other than this window, names before every
  // listed one, so that each listed file gets another row.
  test_support::TempFolder source;
  source.Make({{"photo.jpg", "picture"}});
  dialog_.StopTheClock();
  std::atomic<int> copied{0};
  std::atomic<bool> done{false};
  std::thread copy([&] {
    for (int i = 0; i < 1000; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "a%04d.jpg", i);
      copied +=
          CopyFileA((source.Path() + "\\photo.jpg").c_str(), (folder_.Path() + "\\" + name).c_str(), TRUE);
    }
    done = true;
  });
  const bool copiedAll = PumpUntil([&] { return done.load(); });
  copy.join();
  ASSERT_TRUE(copiedAll);
  ASSERT_EQ(copied, 1000);
  EXPECT_EQ(listings_, 0) << "while the clock stood still";
  dialog_.RunTheClock();
  ASSERT_TRUE(PumpUntil([&] { return Rows() == 1040; })) << Rows() << " rows";
  EXPECT_EQ(listings_, 1);
  const std::vector<std::string> names = Column(0);
  EXPECT_EQ(names[1000], "b000.txt");
  EXPECT_EQ(ListView_GetNextItem(list, -1, LVNI_FOCUSED), 1020);
  EXPECT_EQ(ListView_GetNextItem(list, -1, LVNI_SELECTED), 1020);
  EXPECT_EQ(ListView_GetNextItem(list, 1020, LVNI_SELECTED), 1025);
  EXPECT_EQ(ListView_GetNextItem(list, 1025, LVNI_SELECTED), -1);
  EXPECT_EQ(ListView_GetTopIndex(list), 1000 + top);
}

// The window's own run is not news: nothing is listed again after the
// listing that follows the run, however long the window waits afterwards
// (here: until a change from outside is listed).
TEST_F(Follow, TheWindowsOwnRunIsNotListedAgain) {
  folder_.Make({{"a.txt", "a"}, {"b.txt", "b"}});
  SetText(IDC_DIR, folder_.Path());
  Prefix("x");
  PressRename();
  ASSERT_EQ(Column(0), (std::vector<std::string>{"xa.txt", "xb.txt"}));
  CountListings(folder_.Path());
  test_support::WriteFile(folder_.Path() + "\\c.txt", "c");
  ASSERT_TRUE(PumpUntil([&] { return Rows() == 3; }));
  EXPECT_EQ(listings_, 1) << "the change from outside only";
}

// Installed on a control, tells when a key reached it.
class KeyWatch {
 public:
  KeyWatch(HWND control, UINT key) : control_(control), key_(key) {
    SetWindowSubclass(control_, Proc, 1, reinterpret_cast<DWORD_PTR>(this));
  }
  ~KeyWatch() { RemoveWindowSubclass(control_, Proc, 1); }
  bool seen = false;

 private:
  static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                               DWORD_PTR self) {
    auto* watch = reinterpret_cast<KeyWatch*>(self);
    if (message == WM_KEYDOWN && wParam == watch->key_) watch->seen = true;
    return DefSubclassProc(window, message, wParam, lParam);
  }
  HWND control_;
  UINT key_;
};

// A key as the keyboard gives it, to the window in the foreground; with
// Ctrl held down when `control`.
void PressForReal(WORD key, bool control = false) {
  std::vector<INPUT> keys;
  const auto add = [&](WORD vk, DWORD flags) {
    INPUT input{};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = vk;
    input.ki.dwFlags = flags;
    keys.push_back(input);
  };
  if (control) add(VK_CONTROL, 0);
  add(key, 0);
  add(key, KEYEVENTF_KEYUP);
  if (control) add(VK_CONTROL, KEYEVENTF_KEYUP);
  SendInput(static_cast<UINT>(keys.size()), keys.data(), sizeof(INPUT));
}

// Enter on the rename button renames; the run leaves the focus in the list,
// and Enter there, pressed for real, goes to the list and does not end the
// window.  So does an undo started with Ctrl+Z on the rename button, which
// stays enabled after it: Enter does not rename again.
TEST_F(Follow, EnterAfterARunStaysInTheList) {
  folder_.Make({{"a.txt", "a"}, {"b.txt", "b"}, {"c.txt", "c"}});
  SetText(IDC_DIR, folder_.Path());
  Prefix("x");
  // Above the windows of the other tests that run beside this one, and the
  // one the keyboard goes to.
  SetWindowPos(window_, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
  SetForegroundWindow(window_);
  ASSERT_TRUE(PumpUntil([&] { return GetForegroundWindow() == window_; }));
  // As Tab puts it there: the button with the focus is the default one.
  SendMessageA(window_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Item(IDC_RENAME_ALL)), TRUE);
  ASSERT_EQ(GetFocus(), Item(IDC_RENAME_ALL));
  {
    const KeyWatch atButton(Item(IDC_RENAME_ALL), VK_RETURN);
    PressForReal(VK_RETURN);
    ASSERT_TRUE(PumpUntil([&] { return Text(IDC_STATUS) == RenamedText(3); }))
        << Text(IDC_STATUS) << " key seen " << atButton.seen << " focus " << GetFocus() << " button "
        << Item(IDC_RENAME_ALL) << " fg " << GetForegroundWindow() << " " << window_;
  }
  EXPECT_EQ(Column(0), (std::vector<std::string>{"xa.txt", "xb.txt", "xc.txt"}));
  EXPECT_EQ(GetFocus(), Item(IDC_FILES));
  EXPECT_FALSE(IsWindowEnabled(Item(IDC_RENAME_ALL)));

  const KeyWatch atList(Item(IDC_FILES), VK_RETURN);
  PressForReal(VK_RETURN);
  ASSERT_TRUE(PumpUntil([&] { return atList.seen || !IsWindow(window_); }));
  ASSERT_TRUE(IsWindow(window_)) << "Enter in the list ended the window";
  EXPECT_EQ(Text(IDC_STATUS), RenamedText(3));

  Prefix("y");
  ASSERT_TRUE(IsWindowEnabled(Item(IDC_RENAME_ALL)));
  SendMessageA(window_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(Item(IDC_RENAME_ALL)), TRUE);
  catcher_.SetAnswer([](const ui_test::SeenBox& box) { return box.icon == "question" ? IDYES : 0; });
  PressForReal('Z', true);
  ASSERT_TRUE(PumpUntil([&] { return Text(IDC_STATUS) == GivenBackText(3); })) << Text(IDC_STATUS);
  EXPECT_TRUE(IsWindowEnabled(Item(IDC_RENAME_ALL)));
  EXPECT_EQ(GetFocus(), Item(IDC_FILES));
  const KeyWatch again(Item(IDC_FILES), VK_RETURN);
  PressForReal(VK_RETURN);
  ASSERT_TRUE(
      PumpUntil([&] { return again.seen || !IsWindow(window_) || Text(IDC_STATUS) != GivenBackText(3); }));
  ASSERT_TRUE(IsWindow(window_));
  EXPECT_EQ(folder_.Read(), (Content{{"a.txt", "a"}, {"b.txt", "b"}, {"c.txt", "c"}}))
      << "undone, no run after";
  SetWindowPos(window_, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
}

// A press on the head of 改名後, which does not sort, is not taken: the head
// does not capture the mouse to be drawn pressed.  The sorting heads are,
// and so is the divider of 改名後, which sizes its column.
TEST_F(Follow, AHeadThatDoesNotSortTakesNoPress) {
  HWND heads = ListView_GetHeader(Item(IDC_FILES));
  struct Case {
    int column;
    bool divider;
    bool pressed;
  };
  const Case kCases[] = {{0, false, true}, {1, false, false}, {2, false, true}, {1, true, true}};
  for (const Case& c : kCases) {
    SCOPED_TRACE(std::to_string(c.column) + (c.divider ? " divider" : ""));
    RECT head{};
    SendMessageA(heads, HDM_GETITEMRECT, c.column, reinterpret_cast<LPARAM>(&head));
    const int x = c.divider ? head.right - 1 : (head.left + head.right) / 2;
    const LPARAM at = MAKELPARAM(x, (head.top + head.bottom) / 2);
    SendMessageA(heads, WM_MOUSEMOVE, 0, at);
    SendMessageA(heads, WM_LBUTTONDOWN, MK_LBUTTON, at);
    EXPECT_EQ(GetCapture() == heads, c.pressed);
    SendMessageA(heads, WM_LBUTTONUP, 0, at);
    ReleaseCapture();
  }
}

}  // namespace
