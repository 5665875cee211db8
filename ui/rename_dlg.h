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
#include "rename/batch_rename.h"
#include "rename/earlier_runs.h"
#include "rename/restore.h"
#include "rename/undo_record.h"
#include "ui/preview_state.h"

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

// The main dialog (template 102).  Its controls hold the rules; the dialog
// holds the rows of the file list, which is a virtual list view that asks
// for each cell's text.  Everything it does to files goes through the file
// system it is given (the application's, or a test's).
class CRenameDlg : public CDialog {
 public:
  explicit CRenameDlg(FileSystem& fileSystem, HWND parent = nullptr);
  ~CRenameDlg() override;

  FileSystem& GetFileSystem() const { return m_fileSystem; }

 protected:
  MessageMap GetMessageMap() const override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;

  // Enter and Escape end the dialog, except while a run is under way.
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
  // The list view's questions about the rows it does not hold.
  void OnGetDispInfo(NMHDR* header);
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
  // Rebuilds the rows from the given folder text (or absolute folder).
  void RefreshFileListOf(const WideString& folderText);
  // Drops every row, its copy of its name included.
  void ClearFileList();
  // Recomputes the new-name column and enables the rename button iff a rule
  // is in effect, the folder holds no run cut off, and the rules or the
  // folder changed since the last finished run.  The status line then tells
  // about the preview (see ShowStatus); the note of the last run goes once
  // something changed.
  void UpdatePreview();
  // The status line, by what matters most: why the focused (or selected)
  // row will not get its new name; the note of the last run; a run cut off
  // in the folder; a folder that cannot be found; how many rows will not
  // get their new names.
  void ShowStatus();
  void UpdateRenameButton(bool ruleInEffect);
  // True when an earlier row of the current pass was given this name.
  BOOL IsNameTaken(const char* candidate) const;
  // The next row's new name in the current pass; advances the preview's
  // sequence counter as the numbering rule does.
  void MakeNewName(const char* current, char newName[kNameBufferBytes]);

  CComboBox m_cbDigits;
  CListCtrl m_lcFiles;
  HICON m_hIcon;
  CSettingsFile* m_pSettings = nullptr;
  int m_bInitializing = 0;
  char m_szWorkDir[260] = {};

  FileSystem& m_fileSystem;
  // The running program and its settings file, which no listing shows.
  ProgramFiles m_programFiles;

  // The rows of the file list, their new names and marks, and the listing
  // they came from.  The list view's row data of a row (LVIF_PARAM) is
  // file.shown.c_str(), the row's own copy of its current name.
  PreviewState m_preview;
  // The earlier runs in the listed folder.
  FolderRuns m_runs;
  // Why the folder text was not listed at all (too long, or a name in it
  // that ends in a blank or a dot); nullptr when it was.
  const char* m_pszFolderRefusal = nullptr;
  // The last run of each folder, for undo: in a file beside the settings, and
  // for as long as the window lasts.
  std::unique_ptr<UndoRecord> m_pUndo;
  // The folder whose cut-off run the user was asked about, as long as the
  // listings stay in it.
  WideString m_askedFolder;
  // Set while a run, an undo or a recovery is under way, with its boxes; a
  // question that comes meanwhile waits until it is over.
  int m_nBusy = 0;
  bool m_bQuestionWaiting = false;
  // While the rename button's run moves files, and whether the user asked it
  // to stop.
  bool m_bRunning = false;
  bool m_bStopRequested = false;
  // A folder text or a rule changed while the files moved (the controls are
  // disabled then, but a text can still be sent to them): the listing and the
  // preview wait until the run is over, so that the run's own folder is the
  // one listed after it.
  bool m_bChangeWaiting = false;
  // What the last run, undo or recovery came to, for the status line until
  // the rules or the folder change.
  std::string m_strRunNote;
  // The folder text names a folder that cannot be entered.
  bool m_bFolderMissing = false;
  // The rules' and the folder's texts and ticks when the note was set: the
  // note stays while they do.  After a finished run the rename button stays
  // disabled meanwhile, so that a second press does not rename the renamed
  // files again.
  std::vector<std::string> m_noteControls;
  bool m_bRunFinished = false;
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
  // Greys the undo command unless the listed folder has a run to undo.
  void UpdateUndoCommand();
  void AskAboutUnfinishedRun();
  // Asks whether to put right the cut-off run in the listed folder and, on
  // Yes, does.
  void AskAndPutRight();
  void ShowRestoreResult(const RestoreResult& result);
  // Sets the note of the last run for the status line; a finished run keeps
  // the rename button disabled while the note stays.
  void SetRunNote(std::string note, bool finishedRun);
  // Every control's text and tick that a run depends on, and the list's
  // order.
  std::vector<std::string> ReadRunControls() const;
  // The row whose reason the status line gives: the focused one, or else the
  // first selected one; -1 when none is.
  int RowInFocus() const;
  // The run's progress and the messages that come meanwhile: the window
  // repaints and the stop button answers, while m_nBusy keeps every other
  // command from starting.
  void OnRunProgress(const RunProgress& progress);
  void PumpDuringRun();
  void ShowRunResult(const BatchRenameResult& result);
  // F5 in any control lists the folder again; Ctrl+Z on a button undoes.
  static LRESULT CALLBACK ControlKeyProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam,
                                         UINT_PTR subclassId, DWORD_PTR self);

 protected:
  // The file list's context menu, as it is now; the caller destroys it.
  HMENU MakeFileListMenu() const;
  friend class BusyScope;
  friend class RunScope;
};
