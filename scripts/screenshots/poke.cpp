// A small remote control for a running Vorel, used by the screenshot script
// beside it.  Geometries are X geometries WxH+X+Y in screen pixels; texts are
// printed as the program holds them (CP932).
//   vorel_poke where      the main dialog's window, once its list is filled
//   vorel_poke dpi        the DPI the main dialog is drawn at
//   vorel_poke outside    the main dialog's controls that stick out of its
//                         client area, one a line; exits 1 if there are any
//   vorel_poke place ID   the geometry of the main dialog's control ID
//   vorel_poke text ID    the text of the main dialog's control ID
//   vorel_poke wait ID TEXT...
//                         waits until the text of control ID starts with one
//                         of the TEXTs and prints it; exits 1 if it never does
//   vorel_poke hold BUTTON ID TEXT COUNT END
//                         clicks the button BUTTON and holds the program (its
//                         dialog's thread suspended, for a kill) once the text
//                         of control ID starts with TEXT and a number of at
//                         least COUNT; exits 1 if it starts with END first
//   vorel_poke enabled    the main dialog's controls that take input and are
//                         enabled, one identifier a line
//   vorel_poke rows       each row of the file list in view: its geometry,
//                         current name and new name, tab-separated
//   vorel_poke cells COLUMN
//                         the texts of that column of the rows in view, one
//                         a line
//   vorel_poke menu       opens the file list's context menu low in the list
//                         and prints the menu's geometry
//   vorel_poke escape     closes the menu that is open
//   vorel_poke about      opens the About box and prints its geometry
//   vorel_poke click ID   clicks the main dialog's button ID, without waiting
//                         for what the click starts
//   vorel_poke rename     presses the rename button, waits for the box that
//                         the run ends with and prints its geometry, caption
//                         and text
//   vorel_poke box        waits for a box the main dialog shows by itself (the
//                         question about a run cut off) and prints its
//                         geometry, caption and text
//   vorel_poke ok         presses OK in the box the main dialog shows
//   vorel_poke undo       chooses the undo command of the system menu, waits
//                         for its question and prints its geometry, caption
//                         and text
//   vorel_poke yes        presses Yes in the box the main dialog shows
//   vorel_poke no         presses No in the box the main dialog shows
//   vorel_poke cancel     presses Cancel in the box the main dialog shows
//   vorel_poke close      closes the running program
//   vorel_poke font NAME  whether the font family NAME is installed: prints
//                         the name found and exits 0, or exits 1
//   vorel_poke pictures   the user's Pictures folder
#include <windows.h>

#include <commctrl.h>
#include <shlobj.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

#include "res/resource.h"
#include "tests/e2e/remote_buffer.h"

namespace {

// How long a window, a text or a box may take to come, by the clock: on a
// loaded machine a Wine window can take half a minute to show, and a run of
// thousands of files minutes.  Only a fault takes longer.
constexpr DWORD kWaitMs = 120000;
constexpr DWORD kRunWaitMs = 600000;

// The command's arguments after its name.
using Arguments = std::vector<const char*>;

std::string ClassName(HWND window) {
  char name[64] = "";
  GetClassNameA(window, name, sizeof name);
  return name;
}

// WM_GETTEXT is marshalled across processes; GetWindowText is not.
std::string WindowText(HWND window) {
  char text[4096] = "";
  SendMessageA(window, WM_GETTEXT, sizeof text, reinterpret_cast<LPARAM>(text));
  return text;
}

void PrintGeometry(const RECT& r) {
  std::printf("%ldx%ld+%ld+%ld\n", r.right - r.left, r.bottom - r.top, r.left, r.top);
}

template <class Predicate>
bool WaitUntil(Predicate done, DWORD deadlineMs = kWaitMs) {
  const ULONGLONG start = GetTickCount64();
  for (;;) {
    if (done()) return true;
    if (GetTickCount64() - start > deadlineMs) return false;
    Sleep(100);
  }
}

HWND FindMainDialog() {
  HWND found = nullptr;
  EnumWindows(
      [](HWND window, LPARAM result) -> BOOL {
        if (ClassName(window) != "#32770" || !IsWindowVisible(window) || !GetDlgItem(window, IDC_FILES))
          return TRUE;
        *reinterpret_cast<HWND*>(result) = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

// A visible top-level window that the main dialog owns: the About box or a
// message box.
HWND FindOwnedBox(HWND dialog) {
  HWND search[2] = {dialog, nullptr};
  EnumWindows(
      [](HWND window, LPARAM parameter) -> BOOL {
        auto* s = reinterpret_cast<HWND*>(parameter);
        if (GetWindow(window, GW_OWNER) != s[0] || !IsWindowVisible(window)) return TRUE;
        s[1] = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(search));
  return search[1];
}

HWND WaitForOwnedBox(HWND dialog) {
  HWND box = nullptr;
  WaitUntil([&] { return (box = FindOwnedBox(dialog)) != nullptr; });
  return box;
}

// The program's process, opened to reach its memory.
class ProgramProcess {
 public:
  explicit ProgramProcess(HWND window) {
    DWORD id = 0;
    GetWindowThreadProcessId(window, &id);
    handle_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, id);
  }
  ~ProgramProcess() {
    if (handle_) CloseHandle(handle_);
  }
  ProgramProcess(const ProgramProcess&) = delete;
  ProgramProcess& operator=(const ProgramProcess&) = delete;

  HANDLE Handle() const { return handle_; }

 private:
  HANDLE handle_ = nullptr;
};

// The row's rectangle in screen pixels.
RECT RowRect(HWND list, const RemoteBuffer& remote, int row) {
  RECT rect{};
  rect.left = LVIR_BOUNDS;
  remote.Write(0, &rect, sizeof rect);
  SendMessageA(list, LVM_GETITEMRECT, row, reinterpret_cast<LPARAM>(remote.At(0)));
  remote.Read(0, &rect, sizeof rect);
  MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&rect), 2);
  return rect;
}

int Where(HWND dialog, const Arguments&) {
  HWND list = GetDlgItem(dialog, IDC_FILES);
  if (!WaitUntil([&] { return SendMessageA(list, LVM_GETITEMCOUNT, 0, 0) > 0; })) {
    std::fprintf(stderr, "vorel_poke: the file list stays empty\n");
    return 1;
  }
  RECT r;
  GetWindowRect(dialog, &r);
  PrintGeometry(r);
  return 0;
}

int Dpi(HWND dialog, const Arguments&) {
  // Looked up, as the headers declare it only for Windows 10.
  using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
  const FARPROC found = GetProcAddress(GetModuleHandleA("user32.dll"), "GetDpiForWindow");
  if (!found) {
    std::fprintf(stderr, "vorel_poke: no GetDpiForWindow\n");
    return 1;
  }
  const auto getDpiForWindow = reinterpret_cast<GetDpiForWindowFn>(reinterpret_cast<void (*)()>(found));
  std::printf("%u\n", getDpiForWindow(dialog));
  return 0;
}

int Outside(HWND dialog, const Arguments&) {
  RECT client;
  GetClientRect(dialog, &client);
  MapWindowPoints(dialog, nullptr, reinterpret_cast<POINT*>(&client), 2);
  int outside = 0;
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (!IsWindowVisible(child)) continue;
    RECT r, both;
    GetWindowRect(child, &r);
    IntersectRect(&both, &r, &client);
    if (EqualRect(&both, &r)) continue;
    std::printf("%d %s \"%s\" ", GetDlgCtrlID(child), ClassName(child).c_str(), WindowText(child).c_str());
    PrintGeometry(r);
    ++outside;
  }
  return outside == 0 ? 0 : 1;
}

// Calls print(list, remote, row) for each row of the file list in view,
// with a buffer in the program's memory to read its cells through.
template <class Print>
int EachRowInView(HWND dialog, Print print) {
  HWND list = GetDlgItem(dialog, IDC_FILES);
  const ProgramProcess program(list);
  RemoteBuffer remote(program.Handle(), kCellBufferSize);
  if (!program.Handle() || !remote.Ready()) {
    std::fprintf(stderr, "vorel_poke: cannot reach the program's memory\n");
    return 1;
  }
  const int count = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  const int top = static_cast<int>(SendMessageA(list, LVM_GETTOPINDEX, 0, 0));
  const int perPage = static_cast<int>(SendMessageA(list, LVM_GETCOUNTPERPAGE, 0, 0));
  for (int row = top; row < count && row < top + perPage; ++row) print(list, remote, row);
  return 0;
}

int Rows(HWND dialog, const Arguments&) {
  return EachRowInView(dialog, [](HWND list, const RemoteBuffer& remote, int row) {
    const RECT r = RowRect(list, remote, row);
    std::printf("%ldx%ld+%ld+%ld\t%s\t%s\n", r.right - r.left, r.bottom - r.top, r.left, r.top,
                RemoteCellText(list, remote, row, 0).c_str(), RemoteCellText(list, remote, row, 1).c_str());
  });
}

int Cells(HWND dialog, const Arguments& arguments) {
  const int column = std::atoi(arguments[0]);
  return EachRowInView(dialog, [column](HWND list, const RemoteBuffer& remote, int row) {
    std::printf("%s\n", RemoteCellText(list, remote, row, column).c_str());
  });
}

// A menu that is open: the system's menu window, shown.
HWND FindMenu() {
  HWND found = nullptr;
  EnumWindows(
      [](HWND window, LPARAM result) -> BOOL {
        if (ClassName(window) != "#32768" || !IsWindowVisible(window)) return TRUE;
        *reinterpret_cast<HWND*>(result) = window;
        return FALSE;
      },
      reinterpret_cast<LPARAM>(&found));
  return found;
}

// Where the right button would open it: a quarter of the list's width in,
// a third of its height up from its bottom, below the rows of a short list.
int Menu(HWND dialog, const Arguments&) {
  HWND list = GetDlgItem(dialog, IDC_FILES);
  RECT r;
  GetWindowRect(list, &r);
  const LPARAM at = MAKELPARAM(r.left + (r.right - r.left) / 4, r.bottom - (r.bottom - r.top) / 3);
  PostMessageA(dialog, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(list), at);
  HWND menu = nullptr;
  if (!WaitUntil([&] { return (menu = FindMenu()) != nullptr; })) {
    std::fprintf(stderr, "vorel_poke: the file list's menu did not open\n");
    return 1;
  }
  GetWindowRect(menu, &r);
  PrintGeometry(r);
  return 0;
}

int Escape(HWND, const Arguments&) {
  HWND menu = FindMenu();
  if (!menu) {
    std::fprintf(stderr, "vorel_poke: no menu is open\n");
    return 1;
  }
  PostMessageA(menu, WM_KEYDOWN, VK_ESCAPE, 1);
  PostMessageA(menu, WM_KEYUP, VK_ESCAPE, 0xC0000001);
  return WaitUntil([] { return FindMenu() == nullptr; }) ? 0 : 1;
}

int About(HWND dialog, const Arguments&) {
  PostMessageA(dialog, WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
  HWND about = WaitForOwnedBox(dialog);
  if (!about) {
    std::fprintf(stderr, "vorel_poke: the About box did not open\n");
    return 1;
  }
  RECT r;
  GetWindowRect(about, &r);
  PrintGeometry(r);
  return 0;
}

// Prints the geometry, caption and text of the box the dialog shows next.
int PrintNextBox(HWND dialog, const char* after) {
  HWND box = WaitForOwnedBox(dialog);
  if (!box) {
    std::fprintf(stderr, "vorel_poke: no box after %s\n", after);
    return 1;
  }
  RECT r;
  GetWindowRect(box, &r);
  PrintGeometry(r);
  std::printf("%s\n", WindowText(box).c_str());
  for (HWND child = GetWindow(box, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    if (ClassName(child) == "Static") std::printf("%s", WindowText(child).c_str());
  }
  std::printf("\n");
  return 0;
}

int Rename(HWND dialog, const Arguments&) {
  PostMessageA(GetDlgItem(dialog, IDC_RENAME_ALL), BM_CLICK, 0, 0);
  return PrintNextBox(dialog, "the run");
}

int Box(HWND dialog, const Arguments&) { return PrintNextBox(dialog, "the start"); }

int Undo(HWND dialog, const Arguments&) {
  PostMessageA(dialog, WM_SYSCOMMAND, IDM_UNDO, 0);
  return PrintNextBox(dialog, "the undo command");
}

int Press(HWND dialog, int button) {
  HWND box = FindOwnedBox(dialog);
  if (!box) {
    std::fprintf(stderr, "vorel_poke: no box is open\n");
    return 1;
  }
  PostMessageA(box, WM_COMMAND, button, 0);
  return WaitUntil([&] { return !IsWindow(box); }) ? 0 : 1;
}

int Ok(HWND dialog, const Arguments&) { return Press(dialog, IDOK); }

int Yes(HWND dialog, const Arguments&) { return Press(dialog, IDYES); }

int No(HWND dialog, const Arguments&) { return Press(dialog, IDNO); }

int Cancel(HWND dialog, const Arguments&) { return Press(dialog, IDCANCEL); }

int Font(HWND, const Arguments& arguments) {
  const char* name = arguments[0];
  LOGFONTA wanted{};
  wanted.lfCharSet = DEFAULT_CHARSET;
  std::snprintf(wanted.lfFaceName, sizeof wanted.lfFaceName, "%s", name);
  HDC screen = GetDC(nullptr);
  std::string found;
  EnumFontFamiliesExA(
      screen, &wanted,
      [](const LOGFONTA* font, const TEXTMETRICA*, DWORD, LPARAM result) -> int {
        *reinterpret_cast<std::string*>(result) = font->lfFaceName;
        return 0;
      },
      reinterpret_cast<LPARAM>(&found), 0);
  ReleaseDC(nullptr, screen);
  if (found.empty()) return 1;
  std::printf("%s\n", found.c_str());
  return 0;
}

int Pictures(HWND, const Arguments&) {
  char folder[MAX_PATH] = "";
  if (FAILED(SHGetFolderPathA(nullptr, CSIDL_MYPICTURES, nullptr, SHGFP_TYPE_CURRENT, folder))) return 1;
  std::printf("%s\n", folder);
  return 0;
}

HWND Control(HWND dialog, const char* id) { return GetDlgItem(dialog, std::atoi(id)); }

int Place(HWND dialog, const Arguments& arguments) {
  HWND control = Control(dialog, arguments[0]);
  if (!control) {
    std::fprintf(stderr, "vorel_poke: the main dialog has no control %s\n", arguments[0]);
    return 1;
  }
  RECT r;
  GetWindowRect(control, &r);
  PrintGeometry(r);
  return 0;
}

int Text(HWND dialog, const Arguments& arguments) {
  std::printf("%s\n", WindowText(Control(dialog, arguments[0])).c_str());
  return 0;
}

// Waits until the text of control arguments[0] starts with one of the
// other arguments; false, said on stderr, if it never does.
bool WaitForText(HWND dialog, const Arguments& arguments, std::string& text) {
  HWND control = Control(dialog, arguments[0]);
  if (!control) {
    std::fprintf(stderr, "vorel_poke: the main dialog has no control %s\n", arguments[0]);
    return false;
  }
  const auto shown = [&] {
    text = WindowText(control);
    for (std::size_t i = 1; i < arguments.size(); ++i)
      if (text.rfind(arguments[i], 0) == 0) return true;
    return false;
  };
  if (!WaitUntil(shown, kRunWaitMs)) {
    std::fprintf(stderr, "vorel_poke: control %s still shows \"%s\"\n", arguments[0], text.c_str());
    return false;
  }
  return true;
}

int Wait(HWND dialog, const Arguments& arguments) {
  std::string text;
  if (!WaitForText(dialog, arguments, text)) return 1;
  std::printf("%s\n", text.c_str());
  return 0;
}

// Clicks the button arguments[0] and holds the program as soon as control
// arguments[1] shows arguments[2] at its start followed by a count of at
// least arguments[3] (moves of the pass done or under way): the dialog's
// thread, which
// moves the files of the run the click starts, suspended until the program
// is killed, however long the kill takes to come.  One command from the
// click on, watching closely: a short run could pass the text while another
// command started.  Exits 1 at once if the text shows arguments[4] (the
// run's end) first.  The text is read once more while the thread is held,
// from the window system (a message would wait for the held thread).
int Hold(HWND dialog, const Arguments& arguments) {
  HWND control = Control(dialog, arguments[1]);
  if (!control) {
    std::fprintf(stderr, "vorel_poke: the main dialog has no control %s\n", arguments[1]);
    return 1;
  }
  const int least = std::atoi(arguments[3]);
  PostMessageA(Control(dialog, arguments[0]), BM_CLICK, 0, 0);
  const ULONGLONG start = GetTickCount64();
  std::string text;
  for (;;) {
    text = WindowText(control);
    if (text.rfind(arguments[2], 0) == 0 && std::atoi(text.c_str() + std::strlen(arguments[2])) >= least)
      break;
    if (text.rfind(arguments[4], 0) == 0 || GetTickCount64() - start > kRunWaitMs) {
      std::fprintf(stderr, "vorel_poke: control %s shows \"%s\", not %s\n", arguments[1], text.c_str(),
                   arguments[2]);
      return 1;
    }
    Sleep(1);
  }
  HANDLE thread = OpenThread(THREAD_SUSPEND_RESUME, FALSE, GetWindowThreadProcessId(dialog, nullptr));
  if (!thread || SuspendThread(thread) == static_cast<DWORD>(-1)) {
    std::fprintf(stderr, "vorel_poke: cannot hold the main dialog's thread (error %lu)\n", GetLastError());
    if (thread) CloseHandle(thread);
    return 1;
  }
  CloseHandle(thread);
  wchar_t held[4096] = L"";
  InternalGetWindowText(control, held, static_cast<int>(std::size(held)));
  char ansi[4096 * 2] = "";
  WideCharToMultiByte(CP_ACP, 0, held, -1, ansi, sizeof ansi, nullptr, nullptr);
  text = ansi;
  if (text.rfind(arguments[2], 0) != 0) {
    std::fprintf(stderr, "vorel_poke: control %s shows \"%s\" once held\n", arguments[1], text.c_str());
    return 1;
  }
  std::printf("%s\n", text.c_str());
  return 0;
}

int Enabled(HWND dialog, const Arguments&) {
  for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
    const bool input = (GetWindowLongPtrA(child, GWL_STYLE) & WS_TABSTOP) != 0;
    if (input && IsWindowVisible(child) && IsWindowEnabled(child)) std::printf("%d\n", GetDlgCtrlID(child));
  }
  return 0;
}

int Click(HWND dialog, const Arguments& arguments) {
  PostMessageA(Control(dialog, arguments[0]), BM_CLICK, 0, 0);
  return 0;
}

int Close(HWND dialog, const Arguments&) {
  PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
  return 0;
}

struct Command {
  const char* name;
  const char* arguments;  // what follows the name, or none
  int least;              // how many arguments it takes at least
  bool more;              // whether it takes more than that
  bool onDialog;          // whether it works on the running main dialog
  int (*run)(HWND dialog, const Arguments& arguments);
};

constexpr Command kCommands[] = {
    {"where", nullptr, 0, false, true, Where},     {"dpi", nullptr, 0, false, true, Dpi},
    {"outside", nullptr, 0, false, true, Outside}, {"place", "ID", 1, false, true, Place},
    {"text", "ID", 1, false, true, Text},          {"wait", "ID TEXT...", 2, true, true, Wait},
    {"enabled", nullptr, 0, false, true, Enabled}, {"rows", nullptr, 0, false, true, Rows},
    {"about", nullptr, 0, false, true, About},     {"click", "ID", 1, false, true, Click},
    {"rename", nullptr, 0, false, true, Rename},   {"box", nullptr, 0, false, true, Box},
    {"ok", nullptr, 0, false, true, Ok},           {"undo", nullptr, 0, false, true, Undo},
    {"yes", nullptr, 0, false, true, Yes},         {"no", nullptr, 0, false, true, No},
    {"cancel", nullptr, 0, false, true, Cancel},   {"close", nullptr, 0, false, true, Close},
    {"font", "NAME", 1, false, false, Font},       {"pictures", nullptr, 0, false, false, Pictures},
    {"cells", "COLUMN", 1, false, true, Cells},    {"menu", nullptr, 0, false, true, Menu},
    {"escape", nullptr, 0, false, true, Escape},   {"hold", "BUTTON ID TEXT COUNT END", 5, false, true, Hold},
};

}  // namespace

int main(int argc, char** argv) {
  // Geometries in the screen's pixels: to a process that is not DPI-aware,
  // Windows gives the windows of a DPI-aware one in coordinates scaled to
  // 96 DPI.
  SetProcessDPIAware();
  for (const Command& command : kCommands) {
    if (argc < 2 || std::strcmp(argv[1], command.name) != 0) continue;
    const Arguments arguments(argv + 2, argv + argc);
    const int count = static_cast<int>(arguments.size());
    if (count < command.least || (count > command.least && !command.more)) continue;
    HWND dialog = nullptr;
    if (command.onDialog && !WaitUntil([&] { return (dialog = FindMainDialog()) != nullptr; })) {
      std::fprintf(stderr, "vorel_poke: no running Vorel found\n");
      return 1;
    }
    return command.run(dialog, arguments);
  }
  std::fprintf(stderr, "usage: vorel_poke COMMAND, one of\n");
  for (const Command& command : kCommands)
    std::fprintf(stderr, "  %s%s%s\n", command.name, command.arguments ? " " : "",
                 command.arguments ? command.arguments : "");
  return 2;
}
