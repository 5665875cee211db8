#pragma once

// Drives a running Vorel.exe from another process through window messages
// only, the way an automation tool does: find its windows, set texts, click,
// read list cells across the process boundary.

#include <windows.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/wait.h"
class RemoteBuffer;

namespace e2e {

// A copy of Vorel.exe in a folder of its own, so that its settings file
// (beside the exe) belongs to the test.  Paths in the exact form of
// tests/support/temp_folder.h ("caf{U+00E9}").
class Installation {
 public:
  explicit Installation(const std::string& folder);
  const std::string& ExePath() const { return exePath_; }
  const std::string& IniPath() const { return iniPath_; }
  // A value of the settings file, in that exact form.
  std::string IniString(const char* section, const char* key) const;

 private:
  std::string exePath_;
  std::string iniPath_;
};

// One running instance of the program, started in startFolder (the test's
// current directory when empty).
class App {
 public:
  explicit App(const Installation& installation, const std::string& startFolder = {});
  ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  HWND Dialog() const { return dialog_; }
  HWND Control(int id) const;

  // Texts exactly, in that form.
  std::string Text(int id) const;
  void SetText(int id, const std::string& text);
  // Types text at the caret (the end of the text here), one character after the
  // other as the keyboard gives them (WM_CHAR through the program's message
  // loop), and waits until the control shows it.
  bool Type(int id, const std::string& text, DWORD timeoutMs = 20000);
  bool IsChecked(int id) const;
  bool IsEnabled(int id) const;
  // A mouse click on a button or check box (BM_CLICK), delivered without
  // waiting for what the click starts.
  void Click(int id);
  // The same click posted: returns at once, for a click that may open a
  // message box.
  void ClickAsync(int id);
  void ChooseDigits(int index);
  void PressEnterIn(int id);

  // Drops path on the window as the shell does: the drop's block (wide
  // names) in the program's own memory, posted with WM_DROPFILES.
  void Drop(const std::string& path);
  // Opens the folder browser with 参照, checks that it opened at the item
  // `selected` (the field's folder), selects its subfolder `child` in the
  // browser's tree as a click there does, and presses OK.  Empty when done,
  // else the step that did not come to pass.
  std::string BrowseToSubfolder(const std::string& selected, const std::string& child,
                                DWORD timeoutMs = 20000);

  int RowCount() const;
  std::string Cell(int row, int column) const;
  std::vector<std::string> Column(int column) const;

  // Waits until the status line shows a text that starts with `prefix`.
  bool WaitForStatus(const std::string& prefix, DWORD timeoutMs = test_support::kEventDeadlineMs) const;
  // Waits for a message box owned by the dialog and returns its caption and
  // text, or nothing after the timeout.  CloseMessageBox presses its OK.
  bool WaitForMessageBox(std::string& caption, std::string& text,
                         DWORD timeoutMs = test_support::kEventDeadlineMs);
  void CloseMessageBox();
  // Any other top-level window of the process with this caption prefix.
  HWND WaitForWindow(const std::string& captionPrefix,
                     DWORD timeoutMs = test_support::kEventDeadlineMs) const;

  void SystemCommand(WPARAM command);
  // Sends the caption's close command and waits for the process to end.
  bool Close(DWORD timeoutMs = test_support::kEventDeadlineMs);
  bool WaitForExit(DWORD timeoutMs = test_support::kEventDeadlineMs);
  // Ends the process at once, as Task Manager or a power loss does: no
  // clean-up, no settings saved.
  void Kill();
  // Holds the program where it is, in the middle of whatever it does (its
  // window and every operation run on its main thread), and lets it go on.
  // Nothing may wait on its window meanwhile.
  void Pause();
  void Resume();

  // Waits for any box the dialog owns (a message box, a question) and returns
  // it, or null after the timeout; its text and buttons as it shows them.
  HWND WaitForOwnedBox(DWORD timeoutMs = test_support::kEventDeadlineMs) const;
  static std::string BoxText(HWND box);
  static bool HasButton(HWND box, int id);
  // Presses one of the box's buttons and waits until it is gone.
  static void Answer(HWND box, int id);

  RECT WindowRect() const;

 private:
  HWND FindTopLevel(bool (*match)(HWND, void*), void* context) const;

  PROCESS_INFORMATION process_{};
  HWND dialog_ = nullptr;
  HWND messageBox_ = nullptr;
  // The blocks of the drops, freed with the program: it may still be taking
  // the last one.
  std::vector<std::unique_ptr<RemoteBuffer>> drops_;
};

}  // namespace e2e
