#pragma once

// The main dialog's list of files (IDC_FILES): a virtual list view that asks
// for what it shows, in UTF-16 and in ANSI (Wine's list sends the wide form
// to every parent), its order (the heads' clicks and arrows), its context
// menu and its Ctrl+Z, and the subclass procedure that answers for its row
// data.  The rows are the session's; the list only draws them.

#include <windows.h>

#include <commctrl.h>

#include <cstdint>
#include <optional>

#include "folder/file_order.h"
#include "framework/controls.h"
#include "fs/file_system.h"
#include "session/preview_state.h"
#include "session/rename_session.h"

// The colour of the rows that will not get their new names.
inline constexpr COLORREF kRefusedRowColour = RGB(255, 0, 0);

// The undo command's menu item, as the folder's earlier runs make it: in
// the system menu and in the file list's context menu.
UINT UndoItemFlags(UndoCommand command);
const char* UndoItemText(UndoCommand command);

// What the file list tells the window it is in.
class FileListOwner {
 public:
  virtual ~FileListOwner() = default;
  // A click on a column's head.
  virtual void OnOrderClick(OrderColumn column) = 0;
  // Ctrl+Z in the list.
  virtual void OnUndoKey() = 0;
  // The focused or selected row changed: the status line may give its
  // reason.
  virtual void OnRowInFocusChanged() = 0;
};

class CFileList : public CListCtrl {
 public:
  CFileList(FileSystem& fileSystem, const PreviewState& rows) : fs_(fileSystem), rows_(rows) {}

  // Once the dialog made the control: the columns at the system's DPI, the
  // tips, the wide notifications, the subclass procedure.
  void SetUp(HWND dialog, FileListOwner& owner);
  // At the dialog's WM_DESTROY.
  void TearDown();

  // The list's notification to its dialog; nothing for one it leaves to the
  // dialog manager.
  std::optional<LRESULT> OnNotify(NMHDR* header);

  // The rows and the order as the view has them: a new listing fills the
  // list anew, a new order clears the selection (a selected row would now be
  // another file) and moves the arrow; else only the rows in view are drawn
  // again, each asking for its cells.
  void Show(const SessionView& view);

  // The row whose reason the status line gives: the focused one if it is
  // marked, else the first selected one; -1 when none is.
  int RowInFocus() const;

  // Where the context menu opens for WM_CONTEXTMENU's point: there, or from
  // the keyboard ((-1, -1)) below the focused row where it is in view, else
  // at the list's corner.
  void TakeMenuPoint(LPARAM where);
  // Opens the context menu with the undo command in that state at the point
  // taken; true when the undo command was chosen.
  bool ChooseUndo(HWND owner, UndoCommand command) const;
  // The context menu as it is now; the caller destroys it.
  HMENU MakeMenu() const;

 private:
  static LRESULT CALLBACK Proc(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR subclassId,
                               DWORD_PTR self);
  void OnGetDispInfoA(NMHDR* header) const;
  void OnGetDispInfoW(NMHDR* header) const;
  LRESULT OnFindItemA(NMHDR* header) const;
  LRESULT OnFindItemW(NMHDR* header) const;
  LRESULT OnCustomDraw(NMHDR* header) const;
  void OnGetInfoTipA(NMHDR* header) const;
  void OnGetInfoTipW(NMHDR* header) const;
  void OnColumnClick(NMHDR* header) const;
  void OnKeyDown(NMHDR* header) const;
  // Why row `index` will not get its new name; nullptr when it will.
  const char* RefusalOfRow(int index) const;
  void ShowOrderOnHeads(FileOrder order) const;
  static HMENU MenuWith(UndoCommand command);

  FileSystem& fs_;
  const PreviewState& rows_;
  FileListOwner* owner_ = nullptr;
  std::uint64_t rowsShown_ = 0;
  std::optional<FileOrder> orderShown_;
  UndoCommand undoShown_ = UndoCommand::kNone;
  POINT menuPoint_{};
};
