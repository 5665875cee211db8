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
#include <string>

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
// The switch of shots' menu item, ticked while it is on.
UINT ShotsTogetherItemFlags(bool shotsTogether);

// What the file list tells the window it is in.
class FileListOwner {
 public:
  virtual ~FileListOwner() = default;
  // A click on a column's head.
  virtual void OnOrderClick(OrderColumn column) = 0;
  // Ctrl+Z in the list.
  virtual void OnUndoKey() = 0;
  // The user moved the focus or the selection: the status line may give the
  // reason of the row in focus.
  virtual void OnRowInFocusChanged() = 0;
  // The shooting time of a row in view, for its cell; nothing while it
  // cannot be read (RenameSession::ShootingTimeOfRow).
  virtual std::optional<ShootingTime> ShootingTimeOfRow(int row) = 0;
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
  // list anew, where the view's place puts the selection, the focus and the
  // top row (else none is selected); a new order clears the selection (a
  // selected row would now be another file) and moves the arrow; else only
  // the rows in view are drawn again, each asking for its cells.
  void Show(const SessionView& view);

  // Where the user is in the list.
  ListPlace Place() const;

  // The row whose reason the status line gives: the focused one if it is
  // marked, else the first selected one; -1 when none is.
  int RowInFocus() const;

  // Where the context menu opens for WM_CONTEXTMENU's point: there, or from
  // the keyboard ((-1, -1)) below the focused row where it is in view, else
  // at the list's corner.
  void TakeMenuPoint(LPARAM where);
  // Opens the context menu with the undo command in that state and the
  // switch of shots at the point taken; what was chosen.
  MenuChoice Choose(HWND owner, UndoCommand undo, bool shotsTogether) const;
  // The context menu as it is now; the caller destroys it.
  HMENU MakeMenu() const;

 private:
  static LRESULT CALLBACK Proc(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR subclassId,
                               DWORD_PTR self);
  // A head that does not sort takes no press: it would look pressed and do
  // nothing.  Its divider still sizes the column.
  static LRESULT CALLBACK HeadsProc(HWND heads, UINT message, WPARAM wParam, LPARAM lParam,
                                    UINT_PTR subclassId, DWORD_PTR self);
  void PutInPlace(const ListPlace& place);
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
  // The 撮影日時 cell of row `index`; empty while its time cannot be read.
  std::string ShootingTimeCell(int index) const;
  void ShowOrderOnHeads(FileOrder order) const;
  static HMENU MenuWith(UndoCommand undo, bool shotsTogether);

  FileSystem& fs_;
  const PreviewState& rows_;
  FileListOwner* owner_ = nullptr;
  std::uint64_t rowsShown_ = 0;
  // The list changes its rows and their states for the view: what it tells
  // meanwhile is not the user's doing.
  bool showing_ = false;
  std::optional<FileOrder> orderShown_;
  UndoCommand undoShown_ = UndoCommand::kNone;
  bool shotsTogetherShown_ = false;
  POINT menuPoint_{};
};
