#pragma once

#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "folder/folder_listing.h"
#include "framework/controls.h"
#include "framework/dialog.h"
#include "fs/file_system.h"
#include "naming/rename_options.h"
#include "session/preview_state.h"
#include "session/rename_session.h"
#include "ui/settings_keys.h"

class CSettingsFile;

// Where a minimised window draws its icon along one axis: centred, with the
// odd pixel to the right and bottom (signed division, truncating).
constexpr int MinimisedIconOffset(int clientExtent, int iconExtent) {
  return (clientExtent - iconExtent + 1) / 2;
}

// The colour of the rows that will not get their new names.
inline constexpr COLORREF kRefusedRowColour = RGB(255, 0, 0);

// Posted to the main dialog to ask about a cut-off run in the listed folder.
inline constexpr UINT kAskRecoveryMessage = WM_APP + 1;

// The main dialog (template 102): the controls, their rules, the list view,
// message boxes and the message loop while files move.  What the window shows
// and what may happen next is the session's (RenameSession); the handlers
// read the controls into it and write what it says back.  The list view is
// virtual: it asks for each cell's text.  Everything done to files goes
// through the file system it is given (the application's, or a test's).
class CRenameDlg : public CDialog, private RunHost {
 public:
  explicit CRenameDlg(FileSystem& fileSystem, HWND parent = nullptr);
  ~CRenameDlg() override;

  FileSystem& GetFileSystem() const { return m_fileSystem; }

  // The control rule that follows each settings group at start-up.
  struct GroupRule {
    SettingGroup group;
    void (CRenameDlg::*rule)();
  };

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
  // A folder the browser or a drop named, into the folder field.
  void TakeFolder(const WideString& folder);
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
  // Undoes the last run in the listed folder, after a question: from the
  // system menu, the file list's context menu or Ctrl+Z in the file list.
  // While the folder holds a run cut off, puts that run right instead.
  void OnUndo();
  // The focused or selected row may be one whose reason the status line
  // gives.
  void OnItemChangedFiles(NMHDR* header);
  // The dialog manager gives the focus back to the control that had it when
  // the window went to the background; one disabled since (the rename button
  // after a run that ended meanwhile) cannot take it, and the list does,
  // where Ctrl+Z undoes.
  void OnActivate(UINT state, LPARAM other);
  void OnContextMenu(HWND window, LPARAM where);
  void OnKeyDownFiles(NMHDR* header);
  // A click on a column's head: 現在名 turns through names ascending,
  // descending and byte order, 更新日時 between oldest and newest first.
  void OnColumnClick(NMHDR* header);
  // Puts the rows in the order and numbers them again in it.
  void ShowInOrder(FileOrder order);
  // The arrow on the head of the column the list is sorted by.
  void ShowOrderOnHeads();
  // Asks whether to put right a run that was cut off in the listed folder;
  // posted by the listing that finds it, so that it comes once the
  // keystroke or the start-up that listed the folder is done.
  void OnAskRecovery();
  // While another window holds the listed folder, looks now and then whether
  // it still does, and lists the folder once it is free.
  void OnTimer(WPARAM timer);
  // The list view's questions about the rows it does not hold, in UTF-16
  // (every name exactly) and in ANSI.
  LRESULT OnNotifyFormat();
  void OnGetDispInfoW(NMHDR* header);
  void OnGetDispInfo(NMHDR* header);
  LRESULT OnFindItemW(NMHDR* header);
  LRESULT OnFindItem(NMHDR* header);
  // Rows that will not get their new names are drawn red, and their tip says
  // why.
  LRESULT OnCustomDrawFiles(NMHDR* header);
  void OnGetInfoTipA(NMHDR* header);
  void OnGetInfoTipW(NMHDR* header);

  // The rules as the controls hold them now.
  RenameOptions ReadRenameOptions() const;
  // Rebuilds the rows from the folder field.
  void RefreshFileList();
  // Drops every row, its copy of its name included.
  void ClearFileList();
  // Recomputes the new-name column, and shows what the session says of the
  // rename button, the undo command and the status line.
  void UpdatePreview();
  // The status line as the session has it, for the row in focus.
  void ShowStatus();
  // The rename button, enabled as the session says while nothing is under
  // way.
  void UpdateRenameButton(bool ruleInEffect);
  // The dialog's documented face of the preview's pass, kept as one-line
  // forwards: nothing in the program calls them, the pass does the work.
  // The builder's lookup (letter case folded as the file system folds it).
  BOOL IsNameTaken(const char* candidate) const;
  // One row's new name in the current pass, advancing its counter.
  void MakeNewName(const char* current, char newName[kNameBufferBytes]);

  CComboBox m_cbDigits;
  CListCtrl m_lcFiles;
  HICON m_hIcon;
  CSettingsFile* m_pSettings = nullptr;
  int m_bInitializing = 0;
  // The work folder the last run of the rename button tried, kept where the
  // dialog's documented members keep it; only the tests read it, since the
  // engine names the work folder in the journal.
  char m_szWorkDir[260] = {};

  FileSystem& m_fileSystem;
  // The listed folder, its rows and earlier runs, the undo record, the
  // operation under way and the status line.  The list view's row data of a
  // row (LVIF_PARAM) is the row's own copy of its current name.
  RenameSession m_session;
  // The window's outer rectangle the last time it was moved while not
  // minimised.
  RECT m_rcRestored{};
  // The control that had the focus when the window last went to the
  // background.
  HWND m_hFocusWhenInactive = nullptr;

 private:
  static LRESULT CALLBACK FileListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam,
                                       UINT_PTR subclassId, DWORD_PTR self);
  const RenameRow* RowAt(int index) const;
  // Why row `index` will not get its new name; nullptr when it will.
  const char* RefusalOfRow(int index) const;
  void FindProgramFiles();
  static WideString UndoRecordPathBeside(const WideString& settingsPath);
  // The rows as the session holds them now: their count, and the undo
  // command they come with; a question about a cut-off run is posted.
  void ShowRows(bool askRecovery);
  // Greys the undo command unless the listed folder has a run to undo.
  void UpdateUndoCommand();
  // Asks whether to put right the cut-off run in the listed folder and, on
  // Yes, does.
  void AskAndPutRight();
  // What the controls hold, for the listing and the preview after an
  // operation.
  ControlsNow ReadControlsNow() const;
  // Every control's text and tick that a run depends on, and the list's
  // order.
  std::vector<std::string> ReadRunControls() const;
  // Shows what an operation came to: the rows, the status line, its boxes;
  // then a change or a question that waited.
  void ShowOutcome(const Outcome& outcome);
  void AfterBusy();
  // Runs AfterBusy when it goes, after the question it was made before.
  struct AfterBusyScope {
    CRenameDlg& dialog;
    ~AfterBusyScope() { dialog.AfterBusy(); }
  };
  // The row whose reason the status line gives: the focused one, or else the
  // first selected one; -1 when none is.
  int RowInFocus() const;
  // F5 in any control lists the folder again; Ctrl+Z on a button undoes.
  static LRESULT CALLBACK ControlKeyProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam,
                                         UINT_PTR subclassId, DWORD_PTR self);

  // What the window does while files move (RunHost).
  void RunStarts(const WideString& folder) override;
  void EnterRun(bool stoppable) override;
  void EnterWayBack() override;
  void ShowProgress(const WideString& text) override;
  void TakeMessages() override;
  void LeaveRun() override;

  // The controls an operation disabled, and the rename button's text before
  // it read 中止.
  std::vector<HWND> m_disabledForRun;
  std::string m_strButtonText;
  bool m_bHoldTimer = false;

 protected:
  // The file list's context menu, as it is now; the caller destroys it.
  HMENU MakeFileListMenu() const;
  // An "Error" box; what waited for it comes after it.
  void ShowErrorBox(const WideString& text);
  void ShowErrorBox(const std::string& text);
  // The clock that paces the window while files move (a test's may step).
  std::uint64_t Now() override;

 public:
  // Each group of settings is followed by its control rule, so that the
  // enabled states match what was loaded.
  static constexpr GroupRule kGroupRules[] = {
      {SettingGroup::kFolder, nullptr},
      {SettingGroup::kNumbering, &CRenameDlg::OnNumbering},
      {SettingGroup::kNumOnly, &CRenameDlg::OnNumOnly},
      {SettingGroup::kNumFix, &CRenameDlg::OnNumFix},
      {SettingGroup::kSubStr, &CRenameDlg::OnSubStr},
      {SettingGroup::kPrefix, &CRenameDlg::OnPrefix},
      {SettingGroup::kSuffix, &CRenameDlg::OnSuffix},
      {SettingGroup::kExtent, &CRenameDlg::OnExtent},
      {SettingGroup::kListOrder, nullptr},
  };
};
