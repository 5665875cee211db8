#include "ui/rename_dlg.h"

#include <windowsx.h>

#include <algorithm>
#include <cstring>
#include <initializer_list>
#include <utility>

#include "folder/folder_listing.h"
#include "framework/app.h"
#include "framework/app_globals.h"
#include "framework/module_path.h"
#include "framework/window_position.h"
#include "fs/names.h"
#include "rename/recovery.h"
#include "rename/undo.h"
#include "res/resource.h"
#include "ui/about_box.h"
#include "ui/file_time_text.h"
#include "ui/rename_texts.h"
#include "ui/settings_keys.h"
#include "ui/win32_text.h"

namespace {

// One column of the file list.
struct ListColumn {
  char caption[268];
  int width;
};

// Ended by the entry of width 0.  Together they fill the list beside its
// vertical scroll bar (the list is 521 pixels wide inside at 96 DPI), and a
// time in the Japanese short formats shows whole.
ListColumn g_listColumns[] = {
    {"現在名", 184},
    {"改名後", 184},
    {"更新日時", 134},
    {"", 0},
};

constexpr int kNameColumn = 0;
constexpr int kTimeColumn = 2;

// While another window holds the listed folder, it is looked at this often.
constexpr UINT_PTR kHoldTimer = 1;
constexpr UINT kHoldTimerMs = 1000;

// The heads that sort; the new names' does not.
OrderColumn OrderColumnAt(int column) {
  return column == kNameColumn   ? OrderColumn::kName
         : column == kTimeColumn ? OrderColumn::kTime
                                 : OrderColumn::kNone;
}

// The ticks that decide the numbering, number-only and replacement controls.
struct NumberingTicks {
  bool numbering;
  bool numOnly;
  bool subStr;
};

struct NumberingRule {
  int control;
  bool (*enabled)(const NumberingTicks& ticks);
};

// Numbering wins over number-only, and both over the replacement.
constexpr NumberingRule kNumberingRules[] = {
    {IDC_NUM_START, [](const NumberingTicks& t) { return t.numbering; }},
    {IDC_NUM_ONLY, [](const NumberingTicks& t) { return !t.numbering; }},
    {IDC_SUB_STR, [](const NumberingTicks& t) { return !t.numbering && !t.numOnly; }},
    {IDC_SUB_FROM, [](const NumberingTicks& t) { return t.subStr && !t.numbering && !t.numOnly; }},
    {IDC_SUB_TO, [](const NumberingTicks& t) { return t.subStr && !t.numbering && !t.numOnly; }},
};

// A check box that enables its own fields (0 marks no field) and nothing else.
struct IndependentRule {
  int checkBox;
  int fields[2];
};

constexpr IndependentRule kIndependentRules[] = {
    {IDC_NUM_FIX, {IDC_DIGITS, 0}},
    {IDC_PREFIX, {IDC_PRE_STR, 0}},
    {IDC_SUFFIX, {IDC_SUF_STR, 0}},
    {IDC_EXTENT, {IDC_EXT_FROM, IDC_EXT_TO}},
};

bool IsTicked(HWND dialog, int id) { return IsDlgButtonChecked(dialog, id) == BST_CHECKED; }

void EnableControl(HWND dialog, int id, bool enabled) { EnableWindow(GetDlgItem(dialog, id), enabled); }

// Applies the rules of the numbering group to the given controls only.
void ApplyNumberingRules(HWND dialog, std::initializer_list<int> controls) {
  const NumberingTicks ticks{IsTicked(dialog, IDC_NUMBERING), IsTicked(dialog, IDC_NUM_ONLY),
                             IsTicked(dialog, IDC_SUB_STR)};
  for (const NumberingRule& rule : kNumberingRules) {
    if (std::find(controls.begin(), controls.end(), rule.control) != controls.end())
      EnableControl(dialog, rule.control, rule.enabled(ticks));
  }
}

void ApplyIndependentRule(HWND dialog, int checkBox) {
  for (const IndependentRule& rule : kIndependentRules) {
    if (rule.checkBox != checkBox) continue;
    const bool ticked = IsTicked(dialog, checkBox);
    for (int field : rule.fields) {
      if (field) EnableControl(dialog, field, ticked);
    }
  }
}

// The control's text, cut to maxBytes.
std::string ReadText(HWND dialog, int id, std::size_t maxBytes) {
  char text[kMaxAffixBytes + 1] = "";
  GetDlgItemTextA(dialog, id, text, static_cast<int>(std::min(maxBytes, kMaxAffixBytes) + 1));
  return text;
}

// The control's text as a signed decimal number; 0 when it is none.
int ReadSignedInt(HWND dialog, int id) {
  BOOL converted = FALSE;
  const int value = static_cast<int>(GetDlgItemInt(dialog, id, &converted, TRUE));
  return converted ? value : 0;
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

}  // namespace

namespace {

constexpr bool EveryGroupOnceInOrder() {
  int group = 0;
  for (const auto& rule : CRenameDlg::kGroupRules)
    if (static_cast<int>(rule.group) != group++) return false;
  return group == kSettingGroupCount;
}
static_assert(EveryGroupOnceInOrder(), "one rule per settings group, in the groups' order");

}  // namespace

CRenameDlg::CRenameDlg(FileSystem& fileSystem, HWND parent)
    : CDialog(IDD_RENAME_DIALOG, parent),
      m_hIcon(LoadIconA(GetResourceInstance(), MAKEINTRESOURCEA(IDR_MAINFRAME))),
      m_fileSystem(fileSystem),
      m_session(fileSystem) {}

// A dialog whose window never ran OnDestroy (a modeless one destroyed with
// the object) still releases its settings object.
CRenameDlg::~CRenameDlg() { delete m_pSettings; }

MessageMap CRenameDlg::GetMessageMap() const {
  static const MessageMapEntry kEntries[] = {
      {WM_DESTROY, 0, 0, &Thunk<&CRenameDlg::OnDestroy>},
      {WM_WINDOWPOSCHANGED, 0, 0, &Thunk<&CRenameDlg::OnWindowPosChanged>},
      {WM_ACTIVATE, 0, 0, &Thunk<&CRenameDlg::OnActivate>},
      {WM_SYSCOMMAND, 0, 0, &Thunk<&CRenameDlg::OnSysCommand>},
      {WM_PAINT, 0, 0, &Thunk<&CRenameDlg::OnPaint>},
      {WM_QUERYDRAGICON, 0, 0, &Thunk<&CRenameDlg::OnQueryDragIcon>},
      {WM_DROPFILES, 0, 0, &Thunk<&CRenameDlg::OnDropFiles>},
      {WM_COMMAND, EN_CHANGE, IDC_DIR, &Thunk<&CRenameDlg::OnChangeDir>},
      {WM_COMMAND, BN_CLICKED, IDC_BROWSE, &Thunk<&CRenameDlg::OnBrowse>},
      {WM_COMMAND, BN_CLICKED, IDC_NUMBERING, &Thunk<&CRenameDlg::OnNumbering>},
      {WM_COMMAND, EN_CHANGE, IDC_NUM_START, &Thunk<&CRenameDlg::OnChangeRule>},
      {WM_COMMAND, BN_CLICKED, IDC_NUM_ONLY, &Thunk<&CRenameDlg::OnNumOnly>},
      {WM_COMMAND, BN_CLICKED, IDC_NUM_FIX, &Thunk<&CRenameDlg::OnNumFix>},
      {WM_COMMAND, CBN_SELCHANGE, IDC_DIGITS, &Thunk<&CRenameDlg::OnSelchangeDigits>},
      {WM_COMMAND, CBN_EDITCHANGE, IDC_DIGITS, &Thunk<&CRenameDlg::OnChangeRule>},
      {WM_COMMAND, BN_CLICKED, IDC_SUB_STR, &Thunk<&CRenameDlg::OnSubStr>},
      {WM_COMMAND, EN_CHANGE, IDC_SUB_FROM, &Thunk<&CRenameDlg::OnChangeRule>},
      {WM_COMMAND, EN_CHANGE, IDC_SUB_TO, &Thunk<&CRenameDlg::OnChangeRule>},
      {WM_COMMAND, BN_CLICKED, IDC_PREFIX, &Thunk<&CRenameDlg::OnPrefix>},
      {WM_COMMAND, EN_CHANGE, IDC_PRE_STR, &Thunk<&CRenameDlg::OnChangeRule>},
      {WM_COMMAND, BN_CLICKED, IDC_SUFFIX, &Thunk<&CRenameDlg::OnSuffix>},
      {WM_COMMAND, EN_CHANGE, IDC_SUF_STR, &Thunk<&CRenameDlg::OnChangeRule>},
      {WM_COMMAND, BN_CLICKED, IDC_EXTENT, &Thunk<&CRenameDlg::OnExtent>},
      {WM_COMMAND, EN_CHANGE, IDC_EXT_FROM, &Thunk<&CRenameDlg::OnChangeRule>},
      {WM_COMMAND, EN_CHANGE, IDC_EXT_TO, &Thunk<&CRenameDlg::OnChangeRule>},
      {WM_COMMAND, BN_CLICKED, IDC_RENAME_ALL, &Thunk<&CRenameDlg::OnRenameAll>},
      // The file list holds no rows of its own: it asks for what it shows.
      // It asks in UTF-16 (see OnNotifyFormat), so that every name shows
      // exactly; the ANSI forms answer a list that asks so all the same.
      {WM_NOTIFYFORMAT, 0, 0, &Thunk<&CRenameDlg::OnNotifyFormat>},
      {WM_NOTIFY, static_cast<UINT>(LVN_GETDISPINFOW), IDC_FILES, &Thunk<&CRenameDlg::OnGetDispInfoW>},
      {WM_NOTIFY, static_cast<UINT>(LVN_GETDISPINFOA), IDC_FILES, &Thunk<&CRenameDlg::OnGetDispInfo>},
      {WM_NOTIFY, static_cast<UINT>(LVN_ODFINDITEMW), IDC_FILES, &Thunk<&CRenameDlg::OnFindItemW>},
      {WM_NOTIFY, static_cast<UINT>(LVN_ODFINDITEMA), IDC_FILES, &Thunk<&CRenameDlg::OnFindItem>},
      {WM_NOTIFY, static_cast<UINT>(NM_CUSTOMDRAW), IDC_FILES, &Thunk<&CRenameDlg::OnCustomDrawFiles>},
      {WM_NOTIFY, static_cast<UINT>(LVN_GETINFOTIPA), IDC_FILES, &Thunk<&CRenameDlg::OnGetInfoTipA>},
      {WM_NOTIFY, static_cast<UINT>(LVN_GETINFOTIPW), IDC_FILES, &Thunk<&CRenameDlg::OnGetInfoTipW>},
      {WM_NOTIFY, static_cast<UINT>(LVN_KEYDOWN), IDC_FILES, &Thunk<&CRenameDlg::OnKeyDownFiles>},
      // One code in both character sets.
      {WM_NOTIFY, static_cast<UINT>(LVN_COLUMNCLICK), IDC_FILES, &Thunk<&CRenameDlg::OnColumnClick>},
      {WM_NOTIFY, static_cast<UINT>(LVN_ITEMCHANGED), IDC_FILES, &Thunk<&CRenameDlg::OnItemChangedFiles>},
      {WM_CONTEXTMENU, 0, 0, &Thunk<&CRenameDlg::OnContextMenu>},
      {kAskRecoveryMessage, 0, 0, &Thunk<&CRenameDlg::OnAskRecovery>},
      {WM_TIMER, 0, 0, &Thunk<&CRenameDlg::OnTimer>},
  };
  return kEntries;
}

void CRenameDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Control(pDX, IDC_DIGITS, m_cbDigits);
  DDX_Control(pDX, IDC_FILES, m_lcFiles);
}

BOOL CRenameDlg::OnInitDialog() {
  CDialog::OnInitDialog();
  if (HMENU systemMenu = GetSystemMenu(m_hWnd, FALSE)) {
    // The undo command in a group of its own above the About item, which
    // ends the menu below its separator.
    AppendMenuA(systemMenu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(systemMenu, MF_STRING | MF_GRAYED, IDM_UNDO, kUndoItemText);
    const std::string item = std::string(g_pszAppName) + " のﾊﾞｰｼﾞｮﾝ情報(&A)...";
    AppendMenuA(systemMenu, MF_SEPARATOR, 0, nullptr);
    AppendMenuA(systemMenu, MF_STRING, IDM_ABOUTBOX, item.c_str());
  }

  SendMessageA(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_hIcon));
  SendMessageA(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_hIcon));

  m_bInitializing = 1;
  SetWindowTextA(m_hWnd, g_pszAppName);
  // The folder the program started in, which no listing changes.
  m_session.SetStartFolder(m_fileSystem.CurrentDirectory());
  m_pSettings = new CSettingsFile(GetResourceInstance());
  FileOrder order = FileOrder::kBytes;
  SettingsPlace place{m_hWnd, &order};
  for (const GroupRule& group : kGroupRules) {
    LoadSettingsGroup(*m_pSettings, place, group.group);
    if (group.rule) (this->*group.rule)();
  }
  FindProgramFiles();
  m_session.SetOrder(order);
  m_session.SetUndoRecord(
      std::make_unique<UndoRecord>(m_fileSystem, UndoRecordPathBeside(m_pSettings->Path())));
  if (place.refused) m_session.ShowNote(SettingTooLongText(place.refused), ReadRunControls());

  // The tips over the rows say why a row will not get its new name.
  m_lcFiles.SetExtendedStyle(LVS_EX_FULLROWSELECT | LVS_EX_INFOTIP);
  for (int i = 0; g_listColumns[i].width > 0; ++i) {
    LVCOLUMNA column{};
    column.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
    column.fmt = LVCFMT_LEFT;
    // The widths are those at 96 DPI: the list itself grows with the
    // dialog's font, and so do they.
    column.cx = ScaleToSystemDpi(g_listColumns[i].width);
    column.pszText = g_listColumns[i].caption;
    column.iSubItem = i;
    m_lcFiles.InsertColumn(i, column);
  }
  ShowOrderOnHeads();
  // The list was made with the template, before this dialog could say that
  // it wants its notifications in UTF-16: it asks again now.
  SendMessageW(m_lcFiles.m_hWnd, WM_NOTIFYFORMAT, reinterpret_cast<WPARAM>(m_hWnd), NF_REQUERY);
  SetWindowSubclass(m_lcFiles.m_hWnd, FileListProc, 0, reinterpret_cast<DWORD_PTR>(this));
  EnumChildWindows(
      m_hWnd,
      [](HWND control, LPARAM self) -> BOOL {
        SetWindowSubclass(control, ControlKeyProc, 0, static_cast<DWORD_PTR>(self));
        return TRUE;
      },
      reinterpret_cast<LPARAM>(this));
  // A stored position shows the window at once; without one it stays hidden
  // and the framework centres it when this returns.  A position that no
  // monitor shows (one that has gone since, or a wrong value) comes back
  // onto the nearest one.
  int left = 0, top = 0;
  if (!m_pSettings->LoadWindowPos(&left, &top)) {
    RECT window{};
    GetWindowRect(m_hWnd, &window);
    const POINT at = ReachablePosition({left, top}, {window.right - window.left, window.bottom - window.top});
    SetWindowPos(m_hWnd, nullptr, at.x, at.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_SHOWWINDOW);
  }

  m_bInitializing = 0;
  RefreshFileList();
  UpdatePreview();
  return TRUE;
}

void CRenameDlg::OnDestroy() {
  ClearFileList();
  if (m_pSettings) {
    SaveSettings(*m_pSettings, m_hWnd, m_session.Rows().Order());
    // Closed while minimised, the window is stored where it was before, not
    // at the system's parking place for minimised windows.
    RECT window{};
    GetWindowRect(m_hWnd, &window);
    if (IsIconic(m_hWnd) && !IsRectEmpty(&m_rcRestored)) window = m_rcRestored;
    m_pSettings->SaveWindowRect(&window);
    delete m_pSettings;
    m_pSettings = nullptr;
  }
  RemoveWindowSubclass(m_lcFiles.m_hWnd, FileListProc, 0);
  if (m_bHoldTimer) KillTimer(m_hWnd, kHoldTimer);
  Default();
}

void CRenameDlg::OnWindowPosChanged() {
  if (!IsIconic(m_hWnd)) GetWindowRect(m_hWnd, &m_rcRestored);
  Default();
}

void CRenameDlg::OnPaint() {
  if (!IsIconic(m_hWnd)) {
    Default();
    return;
  }
  PAINTSTRUCT paint;
  HDC dc = BeginPaint(m_hWnd, &paint);
  SendMessageA(m_hWnd, WM_ICONERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
  const int iconWidth = GetSystemMetrics(SM_CXICON);
  const int iconHeight = GetSystemMetrics(SM_CYICON);
  RECT client;
  GetClientRect(m_hWnd, &client);
  const int x = MinimisedIconOffset(client.right - client.left, iconWidth);
  const int y = MinimisedIconOffset(client.bottom - client.top, iconHeight);
  DrawIcon(dc, x, y, m_hIcon);
  EndPaint(m_hWnd, &paint);
}

void CRenameDlg::OnSysCommand(UINT nID, LPARAM) {
  // The About item and the caption's "?" button both open the About box; the
  // window never enters the system's context-help mode.
  const UINT command = nID & 0xFFF0;
  if (command == IDM_ABOUTBOX || command == SC_CONTEXTHELP) {
    // Not in the middle of an operation, which the box would hold up.
    if (!m_session.Busy()) ShowAboutBox(m_hWnd);
  } else if (command == IDM_UNDO)
    OnUndo();
  else
    Default();
}

void CRenameDlg::OnOK() {
  if (!m_session.Busy()) CDialog::OnOK();
}

void CRenameDlg::OnCancel() {
  if (!m_session.Busy()) CDialog::OnCancel();
}

HCURSOR CRenameDlg::OnQueryDragIcon() { return static_cast<HCURSOR>(m_hIcon); }

void CRenameDlg::OnChangeDir() {
  RefreshFileList();
  UpdatePreview();
}

void CRenameDlg::OnChangeRule() { UpdatePreview(); }

void CRenameDlg::OnNumbering() {
  ApplyNumberingRules(m_hWnd, {IDC_NUM_START, IDC_NUM_ONLY, IDC_SUB_STR});
  OnNumFix();
  OnSubStr();
  UpdatePreview();
}

void CRenameDlg::OnNumOnly() {
  ApplyNumberingRules(m_hWnd, {IDC_SUB_STR});
  OnSubStr();
  UpdatePreview();
}

void CRenameDlg::OnNumFix() {
  ApplyIndependentRule(m_hWnd, IDC_NUM_FIX);
  UpdatePreview();
}

void CRenameDlg::OnSelchangeDigits() {
  SetDlgItemInt(m_hWnd, IDC_DIGITS, static_cast<UINT>(m_cbDigits.GetCurSel() + 1), TRUE);
  UpdatePreview();
}

void CRenameDlg::OnSubStr() {
  ApplyNumberingRules(m_hWnd, {IDC_SUB_FROM, IDC_SUB_TO});
  UpdatePreview();
}

void CRenameDlg::OnPrefix() {
  ApplyIndependentRule(m_hWnd, IDC_PREFIX);
  UpdatePreview();
}

void CRenameDlg::OnSuffix() {
  ApplyIndependentRule(m_hWnd, IDC_SUFFIX);
  UpdatePreview();
}

void CRenameDlg::OnExtent() {
  ApplyIndependentRule(m_hWnd, IDC_EXTENT);
  UpdatePreview();
}

void CRenameDlg::OnGetDispInfo(NMHDR* header) {
  LVITEMA& item = reinterpret_cast<NMLVDISPINFOA*>(header)->item;
  const RenameRow* row = RowAt(item.iItem);
  if (!row) return;
  if (item.mask & LVIF_TEXT) {
    // Only the rows in view ask, so a time is written out when it is shown.
    if (item.iSubItem == kTimeColumn)
      CopyCut(LastWriteText(row->file.identity.lastWriteTime), item.pszText, item.cchTextMax);
    else
      CopyCut(item.iSubItem == kNameColumn ? row->file.shown : row->newName, item.pszText, item.cchTextMax);
  }
  if (item.mask & LVIF_PARAM) item.lParam = reinterpret_cast<LPARAM>(row->file.shown.c_str());
}

// The names exactly as they are on disk, whatever their characters.
void CRenameDlg::OnGetDispInfoW(NMHDR* header) {
  LVITEMW& item = reinterpret_cast<NMLVDISPINFOW*>(header)->item;
  const RenameRow* row = RowAt(item.iItem);
  if (!row) return;
  if (item.mask & LVIF_TEXT) {
    if (item.iSubItem == kTimeColumn) {
      CopyCutWide(m_fileSystem.FromAnsi(LastWriteText(row->file.identity.lastWriteTime)), item.pszText,
                  item.cchTextMax);
    } else if (item.iSubItem == kNameColumn) {
      CopyCutWide(row->file.name, item.pszText, item.cchTextMax);
    } else {
      CopyCutWide(m_session.Rows().ExactNewName(item.iItem), item.pszText, item.cchTextMax);
    }
  }
  if (item.mask & LVIF_PARAM) item.lParam = reinterpret_cast<LPARAM>(row->file.shown.c_str());
}

LRESULT CRenameDlg::OnNotifyFormat() { return NFR_UNICODE; }

void CRenameDlg::OnColumnClick(NMHDR* header) {
  // The rows of an operation under way stay as they are.
  if (m_session.Busy()) return;
  const int column = reinterpret_cast<const NMLISTVIEW*>(header)->iSubItem;
  const FileOrder order = OrderAfterClick(m_session.Rows().Order(), OrderColumnAt(column));
  if (order != m_session.Rows().Order()) ShowInOrder(order);
}

void CRenameDlg::ShowInOrder(FileOrder order) {
  m_session.SetOrder(order);
  ShowOrderOnHeads();
  // A selected row would now be another file.
  ListView_SetItemState(m_lcFiles.m_hWnd, -1, 0, LVIS_SELECTED);
  UpdatePreview();
}

void CRenameDlg::ShowOrderOnHeads() {
  HWND heads = ListView_GetHeader(m_lcFiles.m_hWnd);
  const OrderColumn sorted = ColumnOf(m_session.Rows().Order());
  const int arrow = IsDescending(m_session.Rows().Order()) ? HDF_SORTDOWN : HDF_SORTUP;
  for (int column = 0; g_listColumns[column].width > 0; ++column) {
    HDITEMA head{};
    head.mask = HDI_FORMAT;
    if (!SendMessageA(heads, HDM_GETITEMA, column, reinterpret_cast<LPARAM>(&head))) continue;
    head.fmt &= ~(HDF_SORTUP | HDF_SORTDOWN);
    if (sorted != OrderColumn::kNone && OrderColumnAt(column) == sorted) head.fmt |= arrow;
    SendMessageA(heads, HDM_SETITEMA, column, reinterpret_cast<LPARAM>(&head));
  }
}

LRESULT CRenameDlg::OnCustomDrawFiles(NMHDR* header) {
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

void CRenameDlg::OnGetInfoTipA(NMHDR* header) {
  auto* tip = reinterpret_cast<NMLVGETINFOTIPA*>(header);
  if (const char* reason = RefusalOfRow(tip->iItem)) CopyCut(reason, tip->pszText, tip->cchTextMax);
}

// The list sends the wide form to a parent that asks for wide notifications,
// and Wine's list sends it to every parent.
void CRenameDlg::OnGetInfoTipW(NMHDR* header) {
  auto* tip = reinterpret_cast<NMLVGETINFOTIPW*>(header);
  const char* reason = RefusalOfRow(tip->iItem);
  if (!reason || !tip->pszText || tip->cchTextMax <= 0) return;
  const WideString wide = m_fileSystem.FromAnsi(reason);
  const std::size_t length = std::min(wide.size(), static_cast<std::size_t>(tip->cchTextMax - 1));
  std::memcpy(tip->pszText, wide.data(), length * sizeof(wchar_t));
  tip->pszText[length] = L'\0';
}

const char* CRenameDlg::RefusalOfRow(int index) const {
  const NameProblem problem = m_session.Rows().MarkOf(index);
  return problem == NameProblem::kNone ? nullptr : ReasonText(problem);
}

// Type-ahead in the list: the first row from iStart on whose current name
// begins with the typed text; -1 when there is none.
LRESULT CRenameDlg::OnFindItem(NMHDR* header) {
  const LVFINDINFOA& find = reinterpret_cast<NMLVFINDITEMA*>(header)->lvfi;
  const std::vector<RenameRow>& rows = m_session.Rows().Rows();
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
LRESULT CRenameDlg::OnFindItemW(NMHDR* header) {
  const LVFINDINFOW& find = reinterpret_cast<NMLVFINDITEMW*>(header)->lvfi;
  const std::vector<RenameRow>& rows = m_session.Rows().Rows();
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

RenameOptions CRenameDlg::ReadRenameOptions() const {
  RenameOptions options;
  options.Numbering = IsTicked(m_hWnd, IDC_NUMBERING);
  options.NumStart = ReadSignedInt(m_hWnd, IDC_NUM_START);
  options.NumOnly = IsTicked(m_hWnd, IDC_NUM_ONLY);
  options.NumFix = IsTicked(m_hWnd, IDC_NUM_FIX);
  options.FixDigits = ReadSignedInt(m_hWnd, IDC_DIGITS);
  options.SubStr = IsTicked(m_hWnd, IDC_SUB_STR);
  options.SubFrom = ReadText(m_hWnd, IDC_SUB_FROM, kMaxPatternBytes);
  options.SubTo = ReadText(m_hWnd, IDC_SUB_TO, kMaxPatternBytes);
  options.Prefix = IsTicked(m_hWnd, IDC_PREFIX);
  options.PreStr = ReadText(m_hWnd, IDC_PRE_STR, kMaxAffixBytes);
  options.Suffix = IsTicked(m_hWnd, IDC_SUFFIX);
  options.SufStr = ReadText(m_hWnd, IDC_SUF_STR, kMaxAffixBytes);
  options.Extent = IsTicked(m_hWnd, IDC_EXTENT);
  options.ExtFrom = ReadText(m_hWnd, IDC_EXT_FROM, kMaxPatternBytes);
  options.ExtTo = ReadText(m_hWnd, IDC_EXT_TO, kMaxPatternBytes);
  return options;
}

// A text longer than the room for it is not cut: the cut text could name
// another folder.
void CRenameDlg::RefreshFileList() {
  if (m_bInitializing) return;
  char folderText[kMaxFolderTextBytes + 1] = "";
  const bool tooLong =
      GetWindowTextLengthA(GetDlgItem(m_hWnd, IDC_DIR)) > static_cast<int>(kMaxFolderTextBytes);
  if (!tooLong) GetDlgItemTextA(m_hWnd, IDC_DIR, folderText, sizeof folderText);
  // While files move the listing waits; the rows of the run stay.
  if (m_session.Moving()) {
    m_session.List({}, false, 0);
    return;
  }
  ClearFileList();
  ShowRows(m_session.List(m_fileSystem.FromAnsi(folderText), tooLong, ReadSignedInt(m_hWnd, IDC_NUM_START)));
}

void CRenameDlg::ShowRows(bool askRecovery) {
  UpdateUndoCommand();
  if (askRecovery) PostMessageA(m_hWnd, kAskRecoveryMessage, 0, 0);
  // Looks again now and then while another window holds the folder.
  const bool watch = m_session.WaitsForTheHold();
  if (watch != m_bHoldTimer) {
    m_bHoldTimer = watch;
    if (watch) {
      SetTimer(m_hWnd, kHoldTimer, kHoldTimerMs, nullptr);
    } else {
      KillTimer(m_hWnd, kHoldTimer);
    }
  }
  const std::size_t rows = m_session.Rows().Rows().size();
  m_lcFiles.SetRedraw(FALSE);
  m_lcFiles.SetItemCountEx(static_cast<int>(rows));
  m_lcFiles.SetRedraw(TRUE);
  m_lcFiles.Invalidate();
}

void CRenameDlg::ClearFileList() {
  m_session.Rows().Clear();
  m_lcFiles.DeleteAllItems();
}

void CRenameDlg::UpdatePreview() {
  if (m_bInitializing) return;
  const RenameOptions options = ReadRenameOptions();
  m_session.Preview(options, ReadRunControls());
  if (m_session.Moving()) return;
  UpdateRenameButton(!IsRuleEmpty(options));
  // Only the rows in view are drawn again, each asking for its cells.
  m_lcFiles.Invalidate(FALSE);
  ShowStatus();
}

void CRenameDlg::UpdateRenameButton(bool ruleInEffect) {
  const bool mayRun = m_session.MayRename(ruleInEffect);
  HWND button = GetDlgItem(m_hWnd, IDC_RENAME_ALL);
  // A disabled button keeps no keyboard focus: the list takes it, where
  // Ctrl+Z undoes.
  if (!mayRun && GetFocus() == button)
    SendMessageA(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_lcFiles.m_hWnd), TRUE);
  EnableWindow(button, mayRun);
}

// The names in it exactly, whatever their characters.
void CRenameDlg::ShowStatus() {
  if (m_bInitializing) return;
  const WideString text = m_session.StatusLine(RowInFocus());
  HWND status = GetDlgItem(m_hWnd, IDC_STATUS);
  if (text != WideWindowText(status)) SetWindowTextW(status, WideChars(text));
}

ControlsNow CRenameDlg::ReadControlsNow() const {
  ControlsNow now;
  now.options = ReadRenameOptions();
  now.controls = ReadRunControls();
  now.folderTextEmpty = GetWindowTextLengthA(GetDlgItem(m_hWnd, IDC_DIR)) == 0;
  return now;
}

// A question about a cut-off run that the listing after the operation found
// comes once its boxes are closed.
void CRenameDlg::ShowOutcome(const Outcome& outcome) {
  ShowRows(false);
  if (outcome.askRecovery) m_session.QuestionWaits();
  UpdateRenameButton(!IsRuleEmpty(ReadRenameOptions()));
  m_lcFiles.Invalidate(FALSE);
  ShowStatus();
  for (const WideString& box : outcome.boxes) ShowErrorBox(box);
}

// A report shows the names in it exactly.
void CRenameDlg::ShowErrorBox(const WideString& text) {
  {
    const RenameSession::BusyWhile open(m_session);
    MessageBoxW(m_hWnd, WideChars(text), L"Error", MB_OK | MB_ICONERROR);
  }
  AfterBusy();
}

void CRenameDlg::ShowErrorBox(const std::string& text) { ShowErrorBox(m_fileSystem.FromAnsi(text)); }

// A text sent to a field while files moved, or a cut-off run found by a
// listing meanwhile, is taken up once the session is free again.
void CRenameDlg::AfterBusy() {
  if (m_session.Busy()) return;
  if (m_session.TakeWaitingChange()) {
    RefreshFileList();
    UpdatePreview();
  }
  if (m_session.TakeWaitingQuestion()) PostMessageA(m_hWnd, kAskRecoveryMessage, 0, 0);
}

std::vector<std::string> CRenameDlg::ReadRunControls() const {
  std::vector<std::string> controls;
  for (const SettingKey& key : kSettingKeys) {
    if (key.kind == SettingKind::kCheck) {
      controls.push_back(IsTicked(m_hWnd, key.controlId) ? "1" : "0");
    } else {
      controls.push_back(m_fileSystem.Shown(WideWindowText(GetDlgItem(m_hWnd, key.controlId))));
    }
  }
  // A new order numbers the files anew.
  controls.push_back(std::to_string(static_cast<int>(m_session.Rows().Order())));
  return controls;
}

int CRenameDlg::RowInFocus() const {
  const int focused = ListView_GetNextItem(m_lcFiles.m_hWnd, -1, LVNI_FOCUSED);
  if (m_session.Rows().MarkOf(focused) != NameProblem::kNone) return focused;
  return ListView_GetNextItem(m_lcFiles.m_hWnd, -1, LVNI_SELECTED);
}

void CRenameDlg::OnItemChangedFiles(NMHDR*) { ShowStatus(); }

void CRenameDlg::OnActivate(UINT state, LPARAM) {
  if (LOWORD(state) == WA_INACTIVE) {
    m_hFocusWhenInactive = GetFocus();
  } else if (HIWORD(state) == 0 && m_hFocusWhenInactive && IsChild(m_hWnd, m_hFocusWhenInactive) &&
             !IsWindowEnabled(m_hFocusWhenInactive)) {
    m_hFocusWhenInactive = nullptr;
    SetFocus(m_lcFiles.m_hWnd);
    return;
  }
  Default();
}

LRESULT CALLBACK CRenameDlg::ControlKeyProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam,
                                            UINT_PTR, DWORD_PTR self) {
  auto* dialog = reinterpret_cast<CRenameDlg*>(self);
  if (message == WM_KEYDOWN && wParam == VK_F5) {
    if (!dialog->m_session.Busy()) {
      dialog->RefreshFileList();
      dialog->UpdatePreview();
    }
    return 0;
  }
  // Ctrl+Z on a button or a check box undoes as in the file list; in a text
  // field it stays the field's own undo.
  char className[16] = "";
  if (message == WM_KEYDOWN && wParam == 'Z' && GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) >= 0 &&
      GetClassNameA(control, className, sizeof className) && lstrcmpiA(className, "Button") == 0) {
    dialog->OnUndo();
    return 0;
  }
  return DefSubclassProc(control, message, wParam, lParam);
}

BOOL CRenameDlg::IsNameTaken(const char* candidate) const { return m_session.Rows().IsNameTaken(candidate); }

void CRenameDlg::MakeNewName(const char* current, char newName[kNameBufferBytes]) {
  CopyCut(m_session.Rows().MakeNewName(current), newName, static_cast<int>(kNameBufferBytes));
}

// The undo record is the settings file's sibling: "Vorel.ini" gives "Vorel.undo".
WideString CRenameDlg::UndoRecordPathBeside(const WideString& settingsPath) {
  const std::size_t name = settingsPath.rfind(u'\\') + 1;
  const std::size_t dot = settingsPath.rfind(u'.');
  const WideString stem = dot != WideString::npos && dot > name ? settingsPath.substr(0, dot) : settingsPath;
  return stem + u".undo";
}

// The program's own files, also those not written yet, by their paths: a
// listing of the folder that holds them leaves them out under whatever path
// it is reached.
void CRenameDlg::FindProgramFiles() {
  ProgramFiles own;
  const WideString exePath = ReadExactModulePath(GetResourceInstance());
  if (exePath.empty()) return;
  const WideString& settingsPath = m_pSettings->Path();
  for (const WideString& path : {exePath, settingsPath, UndoRecordPathBeside(settingsPath)})
    own.push_back(ProgramFileAt(path));
  m_session.SetProgramFiles(std::move(own));
}

const RenameRow* CRenameDlg::RowAt(int index) const { return m_session.Rows().RowAt(index); }

// The list view of a virtual list answers LVIF_PARAM with 0 without asking
// its owner; the row data is the owner's, so the answer is filled in here.
LRESULT CALLBACK CRenameDlg::FileListProc(HWND list, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                          DWORD_PTR self) {
  const LRESULT result = DefSubclassProc(list, message, wParam, lParam);
  if (message == LVM_GETITEMA && result) {
    auto* item = reinterpret_cast<LVITEMA*>(lParam);
    if (item->mask & LVIF_PARAM) {
      const RenameRow* row = reinterpret_cast<const CRenameDlg*>(self)->RowAt(item->iItem);
      item->lParam = row ? reinterpret_cast<LPARAM>(row->file.shown.c_str()) : 0;
    }
  }
  return result;
}

namespace {

// The undo command as the folder's earlier runs make it.
UINT UndoItemFlags(UndoCommand command) {
  return MF_STRING | (command == UndoCommand::kNone ? MF_GRAYED : MF_ENABLED);
}

const char* UndoItemText(UndoCommand command) {
  return command == UndoCommand::kPutRight ? kPutRightItemText : kUndoItemText;
}

}  // namespace

void CRenameDlg::UpdateUndoCommand() {
  const UndoCommand command = m_session.UndoCommandNow();
  if (HMENU systemMenu = GetSystemMenu(m_hWnd, FALSE))
    ModifyMenuA(systemMenu, IDM_UNDO, MF_BYCOMMAND | UndoItemFlags(command), IDM_UNDO, UndoItemText(command));
}

HMENU CRenameDlg::MakeFileListMenu() const {
  const UndoCommand command = m_session.UndoCommandNow();
  HMENU menu = CreatePopupMenu();
  AppendMenuA(menu, UndoItemFlags(command), IDM_UNDO, UndoItemText(command));
  return menu;
}

void CRenameDlg::OnContextMenu(HWND window, LPARAM where) {
  if (window != m_lcFiles.m_hWnd) {
    Default();
    return;
  }
  // A menu open would hold an operation up, and its undo could not act.
  if (m_session.Busy()) return;
  POINT point{GET_X_LPARAM(where), GET_Y_LPARAM(where)};
  // (-1, -1) in the two halves, which on 64-bit Windows is not the whole
  // parameter's -1.
  if (point.x == -1 && point.y == -1) {
    // From the keyboard: below the focused row where it is in view, else at
    // the file list's corner.
    RECT list;
    GetWindowRect(window, &list);
    point = {list.left + 8, list.top + 8};
    const int focused = ListView_GetNextItem(window, -1, LVNI_FOCUSED);
    RECT row{}, client{}, shown{};
    GetClientRect(window, &client);
    if (focused >= 0 && ListView_GetItemRect(window, focused, &row, LVIR_LABEL) &&
        IntersectRect(&shown, &row, &client)) {
      point = {row.left + 8, std::min(row.bottom, client.bottom)};
      ClientToScreen(window, &point);
    }
  }
  HMENU menu = MakeFileListMenu();
  const UINT command = static_cast<UINT>(TrackPopupMenu(menu, TPM_RETURNCMD | TPM_RIGHTBUTTON | TPM_NONOTIFY,
                                                        point.x, point.y, 0, m_hWnd, nullptr));
  DestroyMenu(menu);
  if (command == IDM_UNDO) OnUndo();
}

// Ctrl+Z in the file list; in an edit field it stays the field's own undo.
void CRenameDlg::OnKeyDownFiles(NMHDR* header) {
  const auto* key = reinterpret_cast<const NMLVKEYDOWN*>(header);
  if (key->wVKey == 'Z' && GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) >= 0) OnUndo();
}

void CRenameDlg::OnAskRecovery() {
  if (m_session.Busy()) {
    m_session.QuestionWaits();
    return;
  }
  // The field may have moved on since the question was posted.
  if (m_session.StillToAsk()) AskAndPutRight();
}

void CRenameDlg::AskAndPutRight() {
  const AfterBusyScope afterwards(*this);
  int answer = IDCANCEL;
  bool finish = false;
  {
    RenameSession::Question question(m_session);
    const std::string text = m_session.RecoveryQuestionText();
    finish = m_session.OffersToFinish();
    answer = MessageBoxA(m_hWnd, text.c_str(), g_pszAppName,
                         (finish ? MB_YESNOCANCEL : MB_YESNO) | MB_ICONQUESTION);
    if (answer != IDYES && !(finish && answer == IDNO)) {
      // The status line says the folder is held back, and how many files
      // wait.
      ShowStatus();
      return;
    }
    // The answer is about the folder that was asked about: one listed while
    // the box was open (a text sent to the field) asks again for itself.
    if (!question.StillHolds() || m_session.UndoCommandNow() != UndoCommand::kPutRight) return;
  }
  ShowOutcome(answer == IDYES ? m_session.Recover(ReadControlsNow(), *this)
                              : m_session.Finish(ReadControlsNow(), *this));
}

void CRenameDlg::OnUndo() {
  if (m_session.Busy() || m_session.Rows().ListedFolder().empty()) return;
  if (m_session.Runs().heldElsewhere) {
    ShowErrorBox(RefusalMessage(RenameRefusal::kHeldElsewhere));
    return;
  }
  switch (m_session.UndoCommandNow()) {
    case UndoCommand::kNone:
      // Nothing to undo may be a record that could not be read: say so.
      if (m_session.Runs().undoRecordUnreadable) ShowErrorBox(kUndoRecordUnreadableMessage);
      return;
    case UndoCommand::kPutRight:
      AskAndPutRight();
      return;
    case UndoCommand::kUndo:
      break;
  }
  const AfterBusyScope afterwards(*this);
  {
    RenameSession::Question question(m_session);
    const std::string text = m_session.UndoQuestionText();
    if (text.empty()) return;
    if (MessageBoxA(m_hWnd, text.c_str(), g_pszAppName, MB_YESNO | MB_ICONQUESTION) != IDYES) return;
    // The answer is about the folder that was asked about, not one listed
    // while the box was open.
    if (!question.StillHolds() || m_session.UndoCommandNow() != UndoCommand::kUndo) return;
  }
  ShowOutcome(m_session.Undo(ReadControlsNow(), *this));
}

void CRenameDlg::OnTimer(WPARAM timer) {
  if (timer != kHoldTimer) {
    Default();
    return;
  }
  if (!m_session.HoldHasEnded()) return;
  ShowRows(m_session.ListAgain(ReadSignedInt(m_hWnd, IDC_NUM_START)));
  UpdatePreview();
}
