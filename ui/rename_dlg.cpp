#include "ui/rename_dlg.h"

#include <windowsx.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <optional>
#include <utility>

#include "folder/folder_listing.h"
#include "framework/app.h"
#include "framework/app_globals.h"
#include "framework/error_report.h"
#include "framework/module_path.h"
#include "framework/static_fit.h"
#include "framework/window_position.h"
#include "res/resource.h"
#include "session/rename_texts.h"
#include "ui/about_box.h"
#include "ui/settings_keys.h"
#include "ui/win32_text.h"

namespace {

// While another window holds the listed folder, it is looked at this often.
constexpr UINT_PTR kHoldTimer = 1;
constexpr UINT kHoldTimerMs = 1000;
// Wakes the session when the listed folder's changes may have settled.
constexpr UINT_PTR kSettleTimer = 2;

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

// The enabled states the ticks give every control of the rules.
void ApplyRules(HWND dialog) {
  const NumberingTicks ticks{IsTicked(dialog, IDC_NUMBERING), IsTicked(dialog, IDC_NUM_ONLY),
                             IsTicked(dialog, IDC_SUB_STR)};
  for (const NumberingRule& rule : kNumberingRules) EnableControl(dialog, rule.control, rule.enabled(ticks));
  for (const IndependentRule& rule : kIndependentRules) {
    const bool ticked = IsTicked(dialog, rule.checkBox);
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

}  // namespace

CRenameDlg::CRenameDlg(FileSystem& fileSystem, HWND parent)
    : CDialog(IDD_RENAME_DIALOG, parent),
      m_hIcon(LoadIconA(GetResourceInstance(), MAKEINTRESOURCEA(IDR_MAINFRAME))),
      m_fileSystem(fileSystem),
      m_session(fileSystem, *this),
      m_lcFiles(fileSystem, m_session.Rows()) {}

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
      // The file list holds no rows of its own: it asks for what it shows,
      // and answers its own notifications (CFileList).
      {WM_NOTIFYFORMAT, 0, 0, &Thunk<&CRenameDlg::OnNotifyFormat>},
      {WM_NOTIFY, kAnyNotification, IDC_FILES, &Thunk<&CRenameDlg::OnNotifyFiles>},
      {WM_CONTEXTMENU, 0, 0, &Thunk<&CRenameDlg::OnContextMenu>},
      {kAskAboutCutOffRunMessage, 0, 0, &Thunk<&CRenameDlg::OnAskAboutCutOffRun>},
      {WM_TIMER, 0, 0, &Thunk<&CRenameDlg::OnTimer>},
      {kFolderChangedMessage, 0, 0, &Thunk<&CRenameDlg::OnFolderChanged>},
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
    AppendMenuA(systemMenu, ShotsTogetherItemFlags(false), IDM_SHOTS_TOGETHER, kShotsTogetherItemText);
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
  // The control rules follow the ticks loaded when the view is first drawn.
  FileOrder order = FileOrder::kBytes;
  bool shotsTogether = false;
  SettingsPlace place{m_hWnd, &order, &shotsTogether};
  for (int group = 0; group < kSettingGroupCount; ++group)
    LoadSettingsGroup(*m_pSettings, place, static_cast<SettingGroup>(group));
  FindProgramFiles();
  m_session.SetOrder(order);
  m_session.SetShotsTogether(shotsTogether);
  m_session.SetUndoRecord(
      std::make_unique<UndoRecord>(m_fileSystem, UndoRecordPathBeside(m_pSettings->Path())));

  m_lcFiles.SetUp(m_hWnd, *this);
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
  // A setting the start could not take is said until a control changes.
  m_session.Start(place.refused ? SettingTooLongText(place.refused) : std::string());
  return TRUE;
}

// Drops every row, its copy of its name included.
void CRenameDlg::OnDestroy() {
  m_session.Rows().Clear();
  if (m_pSettings) {
    SaveSettings(*m_pSettings, m_hWnd, m_session.Rows().Order(), m_session.ShotsTogether());
    // Closed while minimised, the window is stored where it was before, not
    // at the system's parking place for minimised windows.
    RECT window{};
    GetWindowRect(m_hWnd, &window);
    if (IsIconic(m_hWnd) && !IsRectEmpty(&m_rcRestored)) window = m_rcRestored;
    m_pSettings->SaveWindowRect(&window);
    delete m_pSettings;
    m_pSettings = nullptr;
  }
  m_lcFiles.TearDown();
  m_folderWatch.Stop();
  KillTimer(m_hWnd, kSettleTimer);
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

// The About item and the caption's "?" button both open the About box; the
// window never enters the system's context-help mode.
void CRenameDlg::OnSysCommand(UINT nID, LPARAM) {
  const UINT command = nID & 0xFFF0;
  if (command == IDM_ABOUTBOX || command == SC_CONTEXTHELP) {
    m_session.OpenAbout();
  } else if (command == IDM_UNDO) {
    m_session.Undo();
  } else if (command == IDM_SHOTS_TOGETHER) {
    m_session.SwitchShotsTogether();
  } else {
    Default();
  }
}

void CRenameDlg::OnOK() {
  if (m_session.MayEnd()) CDialog::OnOK();
}

void CRenameDlg::OnCancel() {
  if (m_session.MayEnd()) CDialog::OnCancel();
}

HCURSOR CRenameDlg::OnQueryDragIcon() { return static_cast<HCURSOR>(m_hIcon); }

void CRenameDlg::OnChangeDir() { m_session.ListTheFolder(); }
void CRenameDlg::OnChangeRule() { m_session.Preview(); }
void CRenameDlg::OnNumbering() { m_session.Preview(); }
void CRenameDlg::OnNumOnly() { m_session.Preview(); }
void CRenameDlg::OnNumFix() { m_session.Preview(); }
void CRenameDlg::OnSubStr() { m_session.Preview(); }
void CRenameDlg::OnPrefix() { m_session.Preview(); }
void CRenameDlg::OnSuffix() { m_session.Preview(); }
void CRenameDlg::OnExtent() { m_session.Preview(); }

void CRenameDlg::OnSelchangeDigits() {
  SetDlgItemInt(m_hWnd, IDC_DIGITS, static_cast<UINT>(m_cbDigits.GetCurSel() + 1), TRUE);
  m_session.Preview();
}

LRESULT CRenameDlg::OnNotifyFormat() { return NFR_UNICODE; }

LRESULT CRenameDlg::OnNotifyFiles(NMHDR* header) {
  if (const std::optional<LRESULT> answer = m_lcFiles.OnNotify(header)) return *answer;
  Default();
  return 0;
}

void CRenameDlg::OnOrderClick(OrderColumn column) { m_session.ClickColumn(column); }
void CRenameDlg::OnUndoKey() { m_session.Undo(); }
void CRenameDlg::OnRowInFocusChanged() {
  m_session.MovedInTheList();
  DrawStatus(m_session.ViewNow(RowInFocus()));
}
std::optional<ShootingTime> CRenameDlg::ShootingTimeOfRow(int row) {
  return m_session.ShootingTimeOfRow(row);
}

void CRenameDlg::OnContextMenu(HWND window, LPARAM where) {
  if (window != m_lcFiles.m_hWnd) {
    Default();
    return;
  }
  m_lcFiles.TakeMenuPoint(where);
  m_session.OpenFileListMenu();
}

void CRenameDlg::OnAskAboutCutOffRun() { m_session.AskAboutTheCutOffRun(); }

void CRenameDlg::OnTimer(WPARAM timer) {
  if (timer == kSettleTimer) {
    KillTimer(m_hWnd, kSettleTimer);
    m_session.FolderSettled();
  } else if (timer == kHoldTimer) {
    m_session.LookAtTheHold();
  } else {
    Default();
  }
}

// A message of an earlier watch is of changes listed since.
void CRenameDlg::OnFolderChanged(WPARAM watch) {
  if (m_folderWatch.Take(watch)) m_session.FolderChanged();
}

void CRenameDlg::OnActivate(UINT state, LPARAM) {
  if (LOWORD(state) == WA_INACTIVE) {
    m_hFocusWhenInactive = GetFocus();
  } else if (HIWORD(state) == 0 && m_hFocusWhenInactive && IsChild(m_hWnd, m_hFocusWhenInactive) &&
             (!IsWindowEnabled(m_hFocusWhenInactive) || m_hFocusWhenInactive == m_lcFiles.m_hWnd)) {
    m_hFocusWhenInactive = nullptr;
    SetFocus(m_lcFiles.m_hWnd);
    return;
  }
  Default();
}

LRESULT CALLBACK CRenameDlg::ControlKeyProc(HWND control, UINT message, WPARAM wParam, LPARAM lParam,
                                            UINT_PTR, DWORD_PTR self) {
  auto* dialog = reinterpret_cast<CRenameDlg*>(self);
  return Guarded(dialog->m_hWnd, LRESULT{0}, [&]() -> LRESULT {
    if (message == WM_KEYDOWN && wParam == VK_F5) {
      dialog->m_session.ListAgain();
      return 0;
    }
    // Ctrl+Z on a button or a check box undoes as in the file list; in a text
    // field it stays the field's own undo.
    char className[16] = "";
    if (message == WM_KEYDOWN && wParam == 'Z' && GetKeyState(VK_CONTROL) < 0 && GetKeyState(VK_MENU) >= 0 &&
        GetClassNameA(control, className, sizeof className) && lstrcmpiA(className, "Button") == 0) {
      dialog->m_session.Undo();
      return 0;
    }
    return DefSubclassProc(control, message, wParam, lParam);
  });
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

// The folder text exactly, whatever its characters; one longer than the
// room for it is not taken at all: the cut text could name another folder.
ControlsNow CRenameDlg::ReadControls() {
  ControlsNow now;
  now.folderText = WideWindowText(GetDlgItem(m_hWnd, IDC_DIR));
  now.folderTextTooLong = FolderTextInRoom(m_fileSystem, now.folderText).size() != now.folderText.size();
  if (now.folderTextTooLong) now.folderText.clear();
  now.options = ReadRenameOptions();
  for (const SettingKey& key : kSettingKeys) {
    if (key.kind == SettingKind::kCheck) {
      now.controls.push_back(IsTicked(m_hWnd, key.controlId) ? u"1" : u"0");
    } else if (key.kind != SettingKind::kFileOrder && key.kind != SettingKind::kShotsTogether) {
      now.controls.push_back(WideWindowText(GetDlgItem(m_hWnd, key.controlId)));
    }
  }
  return now;
}

int CRenameDlg::RowInFocus() { return m_lcFiles.RowInFocus(); }

ListPlace CRenameDlg::ReadPlace() { return m_lcFiles.Place(); }

// The one function that draws what the session says the window shows.
void CRenameDlg::Draw(const SessionView& view) {
  ApplyControlRules();
  m_lcFiles.Show(view);
  // A disabled button keeps no keyboard focus: the list takes it, where
  // Ctrl+Z undoes.
  HWND button = GetDlgItem(m_hWnd, IDC_RENAME_ALL);
  if (!view.renameEnabled && GetFocus() == button)
    SendMessageA(m_hWnd, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(m_lcFiles.m_hWnd), TRUE);
  EnableWindow(button, view.renameEnabled);
  if (HMENU systemMenu = GetSystemMenu(m_hWnd, FALSE)) {
    ModifyMenuA(systemMenu, IDM_UNDO, MF_BYCOMMAND | UndoItemFlags(view.undo), IDM_UNDO,
                UndoItemText(view.undo));
    CheckMenuItem(systemMenu, IDM_SHOTS_TOGETHER,
                  MF_BYCOMMAND | (view.shotsTogether ? MF_CHECKED : MF_UNCHECKED));
  }
  // Looks again now and then while another window holds the folder.
  if (view.watchTheHold != m_bHoldTimer) {
    m_bHoldTimer = view.watchTheHold;
    if (m_bHoldTimer) {
      SetTimer(m_hWnd, kHoldTimer, kHoldTimerMs, nullptr);
    } else {
      KillTimer(m_hWnd, kHoldTimer);
    }
  }
  if (!view.workFolder.empty()) std::snprintf(m_szWorkDir, sizeof m_szWorkDir, "%s", view.workFolder.c_str());
  DrawStatus(view);
}

void CRenameDlg::DrawStatus(const SessionView& view) { ShowStatus(view.status, view.statusNameAt); }

// The names in it exactly, whatever their characters, and never on a second
// line, which the status line has no room for.
void CRenameDlg::ShowStatus(const WideString& text, std::size_t nameAt) {
  HWND status = GetDlgItem(m_hWnd, IDC_STATUS);
  RECT room{};
  GetClientRect(status, &room);
  HDC dc = GetDC(status);
  HGDIOBJ before = SelectObject(dc, reinterpret_cast<HFONT>(SendMessageW(status, WM_GETFONT, 0, 0)));
  const std::wstring line = FitOneLine(dc, std::wstring(text.begin(), text.end()), nameAt,
                                       static_cast<int>(room.right - room.left));
  SelectObject(dc, before);
  ReleaseDC(status, dc);
  const WideString shown(line.begin(), line.end());
  if (shown != WideWindowText(status)) SetWindowTextW(status, WideChars(shown));
}

void CRenameDlg::ApplyControlRules() { ApplyRules(m_hWnd); }

Answer CRenameDlg::Ask(const WideString& question, Buttons buttons) {
  const UINT kind = buttons == Buttons::kYesNoCancel ? MB_YESNOCANCEL : MB_YESNO;
  switch (MessageBoxW(m_hWnd, WideChars(question), WideChars(m_fileSystem.FromAnsi(g_pszAppName)),
                      kind | MB_ICONQUESTION)) {
    case IDYES:
      return Answer::kYes;
    case IDNO:
      return Answer::kNo;
    default:
      return Answer::kCancel;
  }
}

void CRenameDlg::ShowBox(const WideString& text) {
  MessageBoxW(m_hWnd, WideChars(text), L"Error", MB_OK | MB_ICONERROR);
}

void CRenameDlg::AskLater() { PostMessageA(m_hWnd, kAskAboutCutOffRunMessage, 0, 0); }

void CRenameDlg::WriteFolderText(const WideString& text) {
  SetDlgItemTextW(m_hWnd, IDC_DIR, WideChars(text));
}

MenuChoice CRenameDlg::ChooseFromTheMenu(UndoCommand undo, bool shotsTogether) {
  return m_lcFiles.Choose(m_hWnd, undo, shotsTogether);
}

void CRenameDlg::ShowAbout() { ShowAboutBox(m_hWnd); }

void CRenameDlg::Watch(const WideString& folder) {
  m_folderWatch.Start(m_hWnd, kFolderChangedMessage, folder);
}

void CRenameDlg::ListAgainLater(std::uint64_t ms) {
  SetTimer(m_hWnd, kSettleTimer, static_cast<UINT>(std::min<std::uint64_t>(ms, USER_TIMER_MAXIMUM)), nullptr);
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
