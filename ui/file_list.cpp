#include "ui/file_list.h"

#include <windowsx.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "framework/error_report.h"
#include "framework/window_position.h"
#include "res/resource.h"
#include "session/file_time_text.h"
#include "session/rename_texts.h"
#include "ui/win32_text.h"

namespace {

// One column of the file list.
struct ListColumn {
  char caption[268];
  int width;
};

// Ended by the entry of width 0.  Together they fill the list beside its
// vertical scroll bar (the list is 521 pixels wide inside at 96 DPI), and a
// time in the Japanese short formats with its seconds, or a shooting time,
// shows whole.
ListColumn g_listColumns[] = {
    {"現在名", 103}, {"改名後", 103}, {"更新日時", 148}, {"撮影日時", 148}, {"", 0},
};

constexpr int kNameColumn = 0;
constexpr int kTimeColumn = 2;
constexpr int kShootingTimeColumn = 3;

// The heads that sort; the new names' does not.
OrderColumn OrderColumnAt(int column) {
  switch (column) {
    case kNameColumn:
      return OrderColumn::kName;
    case kTimeColumn:
      return OrderColumn::kTime;
    case kShootingTimeColumn:
      return OrderColumn::kShootingTime;
    default:
      return OrderColumn::kNone;
  }
}

// Copies text into a buffer of `room` bytes, cut to room - 1 and terminated.
void CopyCut(std::string_view text, char* buffer, int room) {
  if (!buffer || room <= 0) return;
  const std::size_t length = std::min(text.size(), static_cast<std::size_t>(room - 1));
  std::memcpy(buffer, text.data(), length);
  buffer[length] = '\0';
}

// Whether name begins with prefix, letter case ignored as the list view's own
// type-ahead search does.
bool StartsWithIgnoringCase(const std::string& name, const char* prefix, int prefixBytes) {
  if (static_cast<int>(name.size()) < prefixBytes) return false;
  return CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, name.data(), prefixBytes, prefix,
                        prefixBytes) == CSTR_EQUAL;
}

bool CtrlWithoutAlt() { return GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) >= 0; }

}  // namespace

UINT UndoItemFlags(UndoCommand command) {
  return MF_STRING | (command == UndoCommand::kNone ? MF_GRAYED : MF_ENABLED);
}

const char* UndoItemText(UndoCommand command) {
  return command == UndoCommand::kPutRight ? kPutRightItemText : kUndoItemText;
}

UINT ShotsTogetherItemFlags(bool shotsTogether) {
  return MF_STRING | MF_ENABLED | (shotsTogether ? MF_CHECKED : MF_UNCHECKED);
}

void CFileList::SetUp(HWND dialog, FileListOwner& owner) {
  owner_ = &owner;
  // The tips over the rows say why a row will not get its new name.
  SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_INFOTIP);
  for (int i = 0; g_listColumns[i].width > 0; ++i) {
    LVCOLUMNA column{};
    column.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    column.fmt = LVCFMT_LEFT;
    // The widths are those at 96 DPI: the list itself grows with the
    // dialog's font, and so do they.
    column.cx = ScaleToSystemDpi(g_listColumns[i].width);
    column.pszText = g_listColumns[i].caption;
    column.iSubItem = i;
    InsertColumn(i, column);
  }
  // The list was made with the template, before its dialog could say that it
  // wants the notifications in UTF-16: it asks again now.
  SendMessageW(m_hWnd, WM_NOTIFYFORMAT, reinterpret_cast<WPARAM>(dialog), NF_REQUERY);
  SetWindowSubclass(m_hWnd, Proc, 0, reinterpret_cast<DWORD_PTR>(this));
  SetWindowSubclass(ListView_GetHeader(m_hWnd), HeadsProc, 0, reinterpret_cast<DWORD_PTR>(this));
}

void CFileList::TearDown() {
  RemoveWindowSubclass(ListView_GetHeader(m_hWnd), HeadsProc, 0);
  RemoveWindowSubclass(m_hWnd, Proc, 0);
}

// The list view of a virtual list answers LVIF_PARAM with 0 without asking
// its owner; the row data (the row's own copy of its current name) is the
// owner's, so the answer is filled in here.
// Enter in the list is the list's: the dialog manager would end the window
// with it.
LRESULT CALLBACK CFileList::Proc(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                 DWORD_PTR self) {
  return Guarded(GetParent(list), LRESULT{0}, [&] {
    LRESULT result = DefSubclassProc(list, message, wParam, lParam);
    if (message == WM_GETDLGCODE && lParam) {
      const MSG* key = reinterpret_cast<const MSG*>(lParam);
      if (key->message == WM_KEYDOWN && key->wParam == VK_RETURN) result |= DLGC_WANTMESSAGE;
    }
    if (message == LVM_GETITEMA && result) {
      auto* item = reinterpret_cast<LVITEMA*>(lParam);
      if (item->mask & LVIF_PARAM) {
        const RenameRow* row = reinterpret_cast<const CFileList*>(self)->rows_.RowAt(item->iItem);
        item->lParam = row ? reinterpret_cast<LPARAM>(row->file.shown.c_str()) : 0;
      }
    }
    return result;
  });
}

std::optional<LRESULT> CFileList::OnNotify(NMHDR* header) {
  switch (header->code) {
    case LVN_GETDISPINFOW:
      OnGetDispInfoW(header);
      return 0;
    case LVN_GETDISPINFOA:
      OnGetDispInfoA(header);
      return 0;
    case LVN_ODFINDITEMW:
      return OnFindItemW(header);
    case LVN_ODFINDITEMA:
      return OnFindItemA(header);
    case NM_CUSTOMDRAW:
      return OnCustomDraw(header);
    case LVN_GETINFOTIPA:
      OnGetInfoTipA(header);
      return 0;
    case LVN_GETINFOTIPW:
      OnGetInfoTipW(header);
      return 0;
    case LVN_KEYDOWN:
      OnKeyDown(header);
      return 0;
    // One code in both character sets.
    case LVN_COLUMNCLICK:
      OnColumnClick(header);
      return 0;
    case LVN_ITEMCHANGED: {
      const auto* change = reinterpret_cast<const NMLISTVIEW*>(header);
      const bool moved = (change->uChanged & LVIF_STATE) &&
                         ((change->uOldState ^ change->uNewState) & (LVIS_FOCUSED | LVIS_SELECTED));
      if (owner_ && moved && !showing_) owner_->OnRowInFocusChanged();
      return 0;
    }
    default:
      return std::nullopt;
  }
}

void CFileList::OnGetDispInfoA(NMHDR* header) const {
  LVITEMA& item = reinterpret_cast<NMLVDISPINFOA*>(header)->item;
  const RenameRow* row = rows_.RowAt(item.iItem);
  if (!row) return;
  if (item.mask & LVIF_TEXT) {
    // Only the rows in view ask, so a time is written out (and a shooting
    // time read) when it is shown.
    if (item.iSubItem == kTimeColumn)
      CopyCut(LastWriteText(row->file.identity.lastWriteTime), item.pszText, item.cchTextMax);
    else if (item.iSubItem == kShootingTimeColumn)
      CopyCut(ShootingTimeCell(item.iItem), item.pszText, item.cchTextMax);
    else
      CopyCut(item.iSubItem == kNameColumn ? row->file.shown : row->newName, item.pszText, item.cchTextMax);
  }
  if (item.mask & LVIF_PARAM) item.lParam = reinterpret_cast<LPARAM>(row->file.shown.c_str());
}

// The names exactly as they are on disk, whatever their characters.
void CFileList::OnGetDispInfoW(NMHDR* header) const {
  LVITEMW& item = reinterpret_cast<NMLVDISPINFOW*>(header)->item;
  const RenameRow* row = rows_.RowAt(item.iItem);
  if (!row) return;
  if (item.mask & LVIF_TEXT) {
    if (item.iSubItem == kTimeColumn) {
      CopyCutWide(fs_.FromAnsi(LastWriteText(row->file.identity.lastWriteTime)), item.pszText,
                  item.cchTextMax);
    } else if (item.iSubItem == kShootingTimeColumn) {
      CopyCutWide(fs_.FromAnsi(ShootingTimeCell(item.iItem)), item.pszText, item.cchTextMax);
    } else if (item.iSubItem == kNameColumn) {
      CopyCutWide(row->file.name, item.pszText, item.cchTextMax);
    } else {
      CopyCutWide(rows_.ExactNewName(item.iItem), item.pszText, item.cchTextMax);
    }
  }
  if (item.mask & LVIF_PARAM) item.lParam = reinterpret_cast<LPARAM>(row->file.shown.c_str());
}

// Type-ahead in the list: the first row from iStart on whose current name
// begins with the typed text; -1 when there is none.
LRESULT CFileList::OnFindItemA(NMHDR* header) const {
  const LVFINDINFOA& find = reinterpret_cast<NMLVFINDITEMA*>(header)->lvfi;
  const std::vector<RenameRow>& rows = rows_.Rows();
  const int count = static_cast<int>(rows.size());
  if (!(find.flags & (LVFI_STRING | LVFI_PARTIAL)) || !find.psz || count == 0) return -1;
  const int prefixBytes = static_cast<int>(std::strlen(find.psz));
  const bool whole = !(find.flags & LVFI_PARTIAL);
  const int start = std::clamp(reinterpret_cast<NMLVFINDITEMA*>(header)->iStart, 0, count);
  const int steps = (find.flags & LVFI_WRAP) ? count : count - start;
  for (int step = 0; step < steps; ++step) {
    const int index = (start + step) % count;
    const std::string& name = rows[index].file.shown;
    if (whole ? CompareStringA(LOCALE_USER_DEFAULT, NORM_IGNORECASE, name.c_str(), -1, find.psz, -1) ==
                    CSTR_EQUAL
              : StartsWithIgnoringCase(name, find.psz, prefixBytes))
      return index;
  }
  return -1;
}

// Type-ahead over the exact names, letter case aside as the list view's own
// search does.
LRESULT CFileList::OnFindItemW(NMHDR* header) const {
  const LVFINDINFOW& find = reinterpret_cast<NMLVFINDITEMW*>(header)->lvfi;
  const std::vector<RenameRow>& rows = rows_.Rows();
  const int count = static_cast<int>(rows.size());
  if (!(find.flags & (LVFI_STRING | LVFI_PARTIAL)) || !find.psz || count == 0) return -1;
  const int typed = lstrlenW(find.psz);
  const bool whole = !(find.flags & LVFI_PARTIAL);
  const int start = std::clamp(reinterpret_cast<NMLVFINDITEMW*>(header)->iStart, 0, count);
  const int steps = (find.flags & LVFI_WRAP) ? count : count - start;
  for (int step = 0; step < steps; ++step) {
    const int index = (start + step) % count;
    const WideString& name = rows[index].file.name;
    const int compared =
        whole ? static_cast<int>(name.size()) : std::min(static_cast<int>(name.size()), typed);
    if (!whole && compared < typed) continue;
    if (CompareStringW(LOCALE_USER_DEFAULT, NORM_IGNORECASE, WideChars(name), compared, find.psz,
                       whole ? -1 : typed) == CSTR_EQUAL)
      return index;
  }
  return -1;
}

// Rows that will not get their new names are drawn red, and their tip says
// why.
LRESULT CFileList::OnCustomDraw(NMHDR* header) const {
  auto* draw = reinterpret_cast<NMLVCUSTOMDRAW*>(header);
  switch (draw->nmcd.dwDrawStage) {
    case CDDS_PREPAINT:
      return CDRF_NOTIFYITEMDRAW;
    case CDDS_ITEMPREPAINT:
      // Both columns take the row's colour.
      if (RefusalOfRow(static_cast<int>(draw->nmcd.dwItemSpec))) {
        draw->clrText = kRefusedRowColour;
        return CDRF_NEWFONT;
      }
      return CDRF_DODEFAULT;
    default:
      return CDRF_DODEFAULT;
  }
}

void CFileList::OnGetInfoTipA(NMHDR* header) const {
  auto* tip = reinterpret_cast<NMLVGETINFOTIPA*>(header);
  if (const char* reason = RefusalOfRow(tip->iItem)) CopyCut(reason, tip->pszText, tip->cchTextMax);
}

// The list sends the wide form to a parent that asks for wide notifications,
// and Wine's list sends it to every parent.
void CFileList::OnGetInfoTipW(NMHDR* header) const {
  auto* tip = reinterpret_cast<NMLVGETINFOTIPW*>(header);
  const char* reason = RefusalOfRow(tip->iItem);
  if (!reason || !tip->pszText || tip->cchTextMax <= 0) return;
  CopyCutWide(fs_.FromAnsi(reason), tip->pszText, tip->cchTextMax);
}

const char* CFileList::RefusalOfRow(int index) const {
  const NameProblem problem = rows_.MarkOf(index);
  return problem == NameProblem::kNone ? nullptr : ReasonText(problem);
}

LRESULT CALLBACK CFileList::HeadsProc(HWND heads, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                      DWORD_PTR) {
  return Guarded(GetParent(GetParent(heads)), LRESULT{0}, [&] {
    if (message == WM_LBUTTONDOWN || message == WM_LBUTTONDBLCLK) {
      HDHITTESTINFO hit{};
      hit.pt = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
      SendMessageW(heads, HDM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
      if ((hit.flags & HHT_ONHEADER) && hit.iItem >= 0 && OrderColumnAt(hit.iItem) == OrderColumn::kNone)
        return LRESULT{0};
    }
    return DefSubclassProc(heads, message, wParam, lParam);
  });
}

std::string CFileList::ShootingTimeCell(int index) const {
  const std::optional<ShootingTime> time = owner_ ? owner_->ShootingTimeOfRow(index) : std::nullopt;
  return time ? ShootingTimeCellText(*time) : std::string();
}

void CFileList::OnColumnClick(NMHDR* header) const {
  const int column = reinterpret_cast<const NMLISTVIEW*>(header)->iSubItem;
  if (owner_) owner_->OnOrderClick(OrderColumnAt(column));
}

// Ctrl+Z in the file list; in an edit field it stays the field's own undo.
void CFileList::OnKeyDown(NMHDR* header) const {
  const auto* key = reinterpret_cast<const NMLVKEYDOWN*>(header);
  if (key->wVKey == 'Z' && CtrlWithoutAlt() && owner_) owner_->OnUndoKey();
}

void CFileList::Show(const SessionView& view) {
  const bool wasShowing = std::exchange(showing_, true);
  undoShown_ = view.undo;
  shotsTogetherShown_ = view.shotsTogether;
  if (orderShown_ != view.order) {
    const bool first = !orderShown_;
    orderShown_ = view.order;
    ShowOrderOnHeads(view.order);
    if (!first) ListView_SetItemState(m_hWnd, -1, 0, LVIS_SELECTED);
  }
  if (view.rowsMade != rowsShown_) {
    rowsShown_ = view.rowsMade;
    SendMessageA(m_hWnd, WM_SETREDRAW, FALSE, 0);
    DeleteAllItems();
    SetItemCountEx(static_cast<int>(view.rows), LVSICF_NOSCROLL);
    SendMessageA(m_hWnd, WM_SETREDRAW, TRUE, 0);
    if (view.place) PutInPlace(*view.place);
    InvalidateRect(m_hWnd, nullptr, TRUE);
  } else {
    InvalidateRect(m_hWnd, nullptr, FALSE);
  }
  showing_ = wasShowing;
}

ListPlace CFileList::Place() const {
  ListPlace place;
  for (int row = ListView_GetNextItem(m_hWnd, -1, LVNI_SELECTED); row >= 0;
       row = ListView_GetNextItem(m_hWnd, row, LVNI_SELECTED))
    place.selected.push_back(row);
  place.focused = ListView_GetNextItem(m_hWnd, -1, LVNI_FOCUSED);
  place.top = ListView_GetItemCount(m_hWnd) > 0 ? ListView_GetTopIndex(m_hWnd) : -1;
  return place;
}

// The rows of the list are new: the list scrolled back to its top.
void CFileList::PutInPlace(const ListPlace& place) {
  for (int row : place.selected) ListView_SetItemState(m_hWnd, row, LVIS_SELECTED, LVIS_SELECTED);
  if (place.focused >= 0) {
    ListView_SetItemState(m_hWnd, place.focused, LVIS_FOCUSED, LVIS_FOCUSED);
    ListView_SetSelectionMark(m_hWnd, place.focused);
  }
  RECT row{};
  if (place.top > 0 && ListView_GetItemRect(m_hWnd, 0, &row, LVIR_BOUNDS)) {
    const int lines = place.top - ListView_GetTopIndex(m_hWnd);
    ListView_Scroll(m_hWnd, 0, lines * (row.bottom - row.top));
  }
}

// The arrow on the head of the column the list is sorted by.
void CFileList::ShowOrderOnHeads(FileOrder order) const {
  HWND heads = ListView_GetHeader(m_hWnd);
  const OrderColumn sorted = ColumnOf(order);
  const int arrow = IsDescending(order) ? HDF_SORTDOWN : HDF_SORTUP;
  for (int column = 0; g_listColumns[column].width > 0; ++column) {
    HDITEMA head{};
    head.mask = HDI_FORMAT;
    if (!SendMessageA(heads, HDM_GETITEMA, column, reinterpret_cast<LPARAM>(&head))) continue;
    head.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
    if (sorted != OrderColumn::kNone && OrderColumnAt(column) == sorted) head.fmt |= arrow;
    SendMessageA(heads, HDM_SETITEMA, column, reinterpret_cast<LPARAM>(&head));
  }
}

int CFileList::RowInFocus() const {
  const int focused = ListView_GetNextItem(m_hWnd, -1, LVNI_FOCUSED);
  if (rows_.MarkOf(focused) != NameProblem::kNone) return focused;
  return ListView_GetNextItem(m_hWnd, -1, LVNI_SELECTED);
}

void CFileList::TakeMenuPoint(LPARAM where) {
  POINT point{GET_X_LPARAM(where), GET_Y_LPARAM(where)};
  // (-1, -1) in the two halves, which on 64-bit Windows is not the whole
  // parameter's -1.
  if (point.x == -1 && point.y == -1) {
    RECT list;
    GetWindowRect(m_hWnd, &list);
    point = {list.left + 8, list.top + 8};
    const int focused = ListView_GetNextItem(m_hWnd, -1, LVNI_FOCUSED);
    RECT row{}, client{}, shown{};
    GetClientRect(m_hWnd, &client);
    if (focused >= 0 && ListView_GetItemRect(m_hWnd, focused, &row, LVIR_LABEL) &&
        IntersectRect(&shown, &row, &client)) {
      point = {row.left + 8, std::min(row.bottom, client.bottom)};
      ClientToScreen(m_hWnd, &point);
    }
  }
  menuPoint_ = point;
}

HMENU CFileList::MakeMenu() const { return MenuWith(undoShown_, shotsTogetherShown_); }

HMENU CFileList::MenuWith(UndoCommand undo, bool shotsTogether) {
  HMENU menu = CreatePopupMenu();
  AppendMenuA(menu, UndoItemFlags(undo), IDM_UNDO, UndoItemText(undo));
  AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
  AppendMenuA(menu, ShotsTogetherItemFlags(shotsTogether), IDM_SHOTS_TOGETHER, kShotsTogetherItemText);
  return menu;
}

MenuChoice CFileList::Choose(HWND owner, UndoCommand undo, bool shotsTogether) const {
  HMENU menu = MenuWith(undo, shotsTogether);
  const UINT chosen = static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY,
                                                       menuPoint_.x, menuPoint_.y, 0, owner, nullptr));
  DestroyMenu(menu);
  switch (chosen) {
    case IDM_UNDO:
      return MenuChoice::kUndo;
    case IDM_SHOTS_TOGETHER:
      return MenuChoice::kShotsTogether;
    default:
      return MenuChoice::kNothing;
  }
}
