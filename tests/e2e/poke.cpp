// A small remote control for a running Vorel, used by the screenshot script:
//   vorel_poke about   opens the About box of the running main dialog and
//                      prints where it is, as an X geometry WxH+X+Y
//   vorel_poke close   closes the running program
#include <windows.h>

#include <cstdio>
#include <cstring>

#include "res/resource.h"

namespace {

BOOL CALLBACK FindOwnedWindow(HWND window, LPARAM search) {
  auto* found = reinterpret_cast<HWND*>(search);
  if (GetWindow(window, GW_OWNER) != found[0] || !IsWindowVisible(window)) return TRUE;
  found[1] = window;
  return FALSE;
}

BOOL CALLBACK FindMainDialog(HWND window, LPARAM found) {
  char name[16] = "";
  GetClassNameA(window, name, sizeof name);
  if (std::strcmp(name, "#32770") != 0 || !GetDlgItem(window, IDC_FILES)) return TRUE;
  *reinterpret_cast<HWND*>(found) = window;
  return FALSE;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: vorel_poke about|close\n");
    return 2;
  }
  HWND dialog = nullptr;
  for (int tries = 0; tries < 100 && !dialog; ++tries) {
    EnumWindows(FindMainDialog, reinterpret_cast<LPARAM>(&dialog));
    if (!dialog) Sleep(100);
  }
  if (!dialog) {
    std::fprintf(stderr, "vorel_poke: no running Vorel found\n");
    return 1;
  }
  if (std::strcmp(argv[1], "about") != 0) {
    PostMessageA(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
    return 0;
  }
  PostMessageA(dialog, WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
  for (int tries = 0; tries < 100; ++tries) {
    Sleep(100);
    HWND search[2] = {dialog, nullptr};
    EnumWindows(FindOwnedWindow, reinterpret_cast<LPARAM>(search));
    HWND about = search[1];
    if (!about) continue;
    RECT r;
    GetWindowRect(about, &r);
    std::printf("%ldx%ld+%ld+%ld\n", r.right - r.left, r.bottom - r.top, r.left, r.top);
    return 0;
  }
  std::fprintf(stderr, "vorel_poke: the About box did not open\n");
  return 1;
}
