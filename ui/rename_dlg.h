#pragma once

#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <cstddef>
#include <string>
#include <vector>

#include "framework/controls.h"
#include "framework/dialog.h"
#include "naming/preview.h"
#include "naming/rename_options.h"

class CSettingsFile;

// Size of the buffers that take one file name from or for a Win32 call.
inline constexpr std::size_t kNameBufferBytes = 260;

// Where a minimised window draws its icon along one axis: centred, with the
// odd pixel to the right and bottom (signed division, truncating).
constexpr int MinimisedIconOffset(int clientExtent, int iconExtent) {
  return (clientExtent - iconExtent + 1) / 2;
}

// The main dialog (template 102).  Its controls hold the rules; the dialog
// holds the rows of the file list, which is a virtual list view that asks
// for each cell's text.
class CRenameDlg : public CDialog {
 public:
  explicit CRenameDlg(HWND parent = nullptr);
  ~CRenameDlg() override;

 protected:
  MessageMap GetMessageMap() const override;
  void DoDataExchange(CDataExchange* pDX) override;
  BOOL OnInitDialog() override;

  void OnDestroy();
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
  void OnRenameAll();
  // The list view's questions about the rows it does not hold.
  void OnGetDispInfo(NMHDR* header);
  LRESULT OnFindItem(NMHDR* header);

  // The rules as the controls hold them now.
  RenameOptions ReadRenameOptions() const;
  // Rebuilds the rows from the folder field.
  void RefreshFileList();
  // Rebuilds the rows from the given folder text.
  void RefreshFileListOf(std::string folderText);
  // Drops every row, its copy of its name included.
  void ClearFileList();
  // Recomputes the new-name column and enables the rename button iff a rule
  // is in effect.
  void UpdatePreview();
  // True when an earlier row of the current pass was given this name.
  BOOL IsNameTaken(const char* candidate) const;
  // The next row's new name in the current pass; advances m_nNextNumber as
  // the numbering rule does.
  void MakeNewName(const char* current, char newName[kNameBufferBytes]);

  CComboBox m_cbDigits;
  CListCtrl m_lcFiles;
  HICON m_hIcon;
  CSettingsFile* m_pSettings = nullptr;
  int m_bInitializing = 0;
  char m_szWorkDir[260] = {};
  int m_nNextNumber = 0;

  // One row of the file list.  The list view's row data of a row (LVIF_PARAM)
  // is currentName.c_str(), the row's own copy of its current name.
  struct FileRow {
    std::string currentName;
    std::string newName;
  };
  // In CompareNames order.
  std::vector<FileRow> m_rows;
  // The folder the last listing entered, as an absolute path (empty when none
  // was entered).  The rows are names in this folder, also when the folder
  // field holds a relative path.
  std::string m_listedFolder;
  // The names given by the current preview pass.
  PreviewPass m_preview;

 private:
  static LRESULT CALLBACK FileListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam,
                                       UINT_PTR subclassId, DWORD_PTR self);
  const FileRow* RowAt(int index) const;
};
