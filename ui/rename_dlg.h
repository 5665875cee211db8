#pragma once

#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "framework/controls.h"
#include "framework/dialog.h"
#include "fs/file_system.h"
#include "naming/rename_options.h"
#include "session/rename_session.h"
#include "ui/file_list.h"
#include "ui/folder_watch.h"
#include "ui/settings_keys.h"

class CSettingsFile;

// Where a minimised window draws its icon along one axis: centred, with the
// odd pixel to the right and bottom (signed division, truncating).
constexpr int MinimisedIconOffset(int clientExtent, int iconExtent) {
  return (clientExtent - iconExtent + 1) / 2;
}

// Posted to the main dialog to ask about a cut-off run in the listed folder.
inline constexpr UINT kAskAboutCutOffRunMessage = WM_APP + 1;
// Posted to the main dialog by the watch of the listed folder when it
// changed; the watch's number is the wParam.
inline constexpr UINT kFolderChangedMessage = WM_APP + 2;

// The main dialog (template 102): a thin window over the session
// (RenameSession), which runs every command.  A handler reads what its
// message says, calls one entry of the session, and the session has the
// window draw the one view it answers (Draw); the window reads its controls
// for the session, asks its questions, shows its boxes and, while files
// move, takes its messages (SessionHost).  The file list is a class of its
// own (CFileList).  Everything done to files goes through the file system it
// is given (the application's, or a test's).
class CRenameDlg : public CDialog, private SessionHost, private FileListOwner {
 public:
  explicit CRenameDlg(FileSystem& fileSystem, HWND parent = nullptr);
  ~CRenameDlg() override;

  FileSystem& GetFileSystem() const { return m_fileSystem; }

 protected:
  MessageMap GetMessageMap() const override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;

  // Enter and Escape end the dialog, except while an operation is under way.
  void OnOK() override;
  void OnCancel() override;

  void OnDestroy();
  // Keeps where the window is while it is not minimised.
  void OnWindowPosChanged();
  void OnSysCommand(UINT nID, LPARAM lParam);
  void OnPaint();
  HCURSOR OnQueryDragIcon();
  void OnDropFiles(HDROP hDropInfo);
  void OnChangeDir();
  void OnBrowse();
  void OnNumbering();
  void OnChangeRule();
  void OnNumOnly();
  void OnNumFix();
  void OnSelchangeDigits();
  void OnSubStr();
  void OnPrefix();
  void OnSuffix();
  void OnExtent();
  // Starts a run; while one is under way the same button (then reading 中止)
  // stops it.
  void OnRenameAll();
  // The dialog manager gives the focus back to the control that had it when
  // the window went to the background; one disabled since (the rename button
  // after a run that ended meanwhile) cannot take it, and the list does,
  // where Ctrl+Z undoes; so it does after any operation that ended then.
  void OnActivate(UINT state, LPARAM other);
  void OnContextMenu(HWND window, LPARAM where);
  // The question about a cut-off run, posted by the listing that finds it,
  // so that it comes once the keystroke or the start-up that listed the
  // folder is done.
  void OnAskAboutCutOffRun();
  // While another window holds the listed folder, looks now and then whether
  // it still does; and lists the folder again once its changes settled.
  void OnTimer(WPARAM timer);
  // The listed folder changed.
  void OnFolderChanged(WPARAM watch);
  // The list asks in UTF-16, so that every name shows exactly.
  LRESULT OnNotifyFormat();
  LRESULT OnNotifyFiles(NMHDR* header);

  // The rules as the controls hold them now.
  RenameOptions ReadRenameOptions() const;
  // The dialog's documented face of the preview's pass, kept as one-line
  // forwards: nothing in the program calls them, the pass does the work.
  // The builder's lookup (letter case folded as the file system folds it).
  BOOL IsNameTaken(const char* candidate) const;
  // One row's new name in the current pass, advancing its counter.
  void MakeNewName(const char* current, char newName[kNameBufferBytes]);

  CComboBox m_cbDigits;
  HICON m_hIcon;
  CSettingsFile* m_pSettings = nullptr;
  int m_bInitializing = 0;
  // The work folder the last run of the rename button tried, kept where the
  // dialog's documented members keep it; only the tests read it, since the
  // engine names the work folder in the journal.
  char m_szWorkDir[260] = {};

  FileSystem& m_fileSystem;
  // Every command, and what the window shows.
  RenameSession m_session;
  CFileList m_lcFiles;
  // The window's outer rectangle the last time it was moved while not
  // minimised.
  RECT m_rcRestored{};
  // The control that had the focus when the window last went to the
  // background.
  HWND m_hFocusWhenInactive = nullptr;

  // The clock that paces the window while files move (a test's may step).
  std::uint64_t Now() override;

 private:
  void FindProgramFiles();
  static WideString UndoRecordPathBeside(const WideString& settingsPath);
  // The status line, for the row in focus.
  void DrawStatus(const SessionView& view);
  // The status line on one line, a name that does not fit shortened in its
  // middle.
  void ShowStatus(const WideString& text, std::size_t nameAt);
  // Which controls the ticks enable: numbering wins over number-only, and
  // both over the replacement; each other rule enables its own fields.
  void ApplyControlRules();
  // F5 in any control lists the folder again; Ctrl+Z on a button undoes.
  static LRESULT CALLBACK ControlKeyProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam,
                                         UINT_PTR subclassId, DWORD_PTR self);

  // What the window does for the session (SessionHost).
  ControlsNow ReadControls() override;
  int RowInFocus() override;
  ListPlace ReadPlace() override;
  void Draw(const SessionView& view) override;
  Answer Ask(const WideString& question, Buttons buttons) override;
  void ShowBox(const WideString& text) override;
  void AskLater() override;
  WideString BrowseForFolder() override;
  void WriteFolderText(const WideString& text) override;
  MenuChoice ChooseFromTheMenu(UndoCommand undo, bool shotsTogether) override;
  void ShowAbout() override;
  void Watch(const WideString& folder) override;
  void ListAgainLater(std::uint64_t ms) override;
  void RunStarts(const WideString& folder) override;
  void EnterRun(bool stoppable) override;
  void EnterWayBack() override;
  void EnterReading() override;
  void ShowProgress(const WideString& text, std::size_t nameAt) override;
  void TakeMessages() override;
  void LeaveRun() override;
  void FocusTheList() override;

  // What the file list tells (FileListOwner).
  void OnOrderClick(OrderColumn column) override;
  void OnUndoKey() override;
  void OnRowInFocusChanged() override;
  std::optional<ShootingTime> ShootingTimeOfRow(int row) override;

  // Every control but the list, the stop button and `keep` takes no input.
  void DisableForRun(bool stoppable, HWND keep);

  // The controls an operation disabled, and the rename button's text before
  // it read 中止.
  std::vector<HWND> m_disabledForRun;
  std::string m_strButtonText;
  bool m_bHoldTimer = false;
  // The listed folder's changes.
  CFolderWatch m_folderWatch;
};
