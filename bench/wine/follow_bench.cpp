// How often the main dialog lists a folder again while files are copied
// into it from outside, in the real dialog created from template 102 in
// this process, on the real clock: a thread copies COPIES files (a small
// photo each) into FOLDER while the window takes its messages, and the
// harness counts the window's listings of the folder, from the first copy
// until the list shows every file, and times the copy and the wait after
// it.
//
//   follow_bench.exe [-c COPIES] FOLDER [FOLDER ...]
//
// The folders hold empty files made natively by scripts/bench-follow.sh.

#include <windows.h>

#include <commctrl.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "bench/wine/timing.h"
#include "fs/win32_file_system.h"
#include "res/resource.h"
#include "tests/fs/failing_file_system.h"
#include "tests/support/temp_folder.h"
#include "ui/rename_dlg.h"

namespace {

void RemoveSettingsFile() { DeleteFileA(test_support::SettingsFileOfThisProgram().c_str()); }

int Rows(HWND dialog) { return ListView_GetItemCount(GetDlgItem(dialog, IDC_FILES)); }

void Pump(HWND dialog) {
  MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
  MSG message;
  while (PeekMessageA(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (IsDialogMessageA(dialog, &message)) continue;
    TranslateMessage(&message);
    DispatchMessageA(&message);
  }
}

}  // namespace

int main(int argc, char** argv) {
  int copies = 1000;
  std::vector<std::string> folders;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-c") == 0 && i + 1 < argc)
      copies = std::max(1, std::atoi(argv[++i]));
    else
      folders.push_back(argv[i]);
  }
  if (folders.empty()) {
    std::fprintf(stderr, "usage: follow_bench [-c COPIES] FOLDER [FOLDER ...]\n");
    return 2;
  }
  INITCOMMONCONTROLSEX classes{sizeof classes, ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&classes);
  RemoveSettingsFile();
  test_support::TempFolder source;
  test_support::WriteFile(source / "photo.jpg", std::string(64 * 1024, 'p'));

  std::printf("the folder followed under Wine: %d files copied in from another thread (seconds)\n", copies);
  std::printf("%9s  %9s  %8s  %13s  %10s  %8s  %s\n", "files", "listings", "copy", "after copy",
              "one listing", "rows", "listed at");
  for (const std::string& folder : folders) {
    Win32FileSystem real;
    std::atomic<int> listings{0};
    std::vector<double> listedAt;
    double start = 0;
    const std::string call = "ListFolder " + folder;
    fs_test::FailingFileSystem counting(
        real,
        [&](std::size_t, const std::string& made) {
          if (made == call) {
            ++listings;
            listedAt.push_back(Seconds() - start);
          }
          return false;
        },
        0);
    CRenameDlg dialog(counting);
    if (!dialog.Create()) {
      std::fprintf(stderr, "follow_bench: the dialog could not be created\n");
      return 1;
    }
    HWND window = dialog.m_hWnd;
    start = Seconds();
    SetDlgItemTextA(window, IDC_DIR, folder.c_str());
    const double oneListing = Seconds() - start;
    const int before = Rows(window);
    listings = 0;
    listedAt.clear();

    std::atomic<bool> done{false};
    start = Seconds();
    double copied = 0;
    std::thread copy([&] {
      for (int i = 0; i < copies; ++i) {
        char name[32];
        std::snprintf(name, sizeof name, "\\copy_%05d.jpg", i);
        CopyFileA((source / "photo.jpg").c_str(), (folder + name).c_str(), TRUE);
      }
      copied = Seconds() - start;
      done = true;
    });
    while (!done) Pump(window);
    copy.join();
    const double copyEnd = Seconds();
    while (Rows(window) < before + copies && Seconds() - copyEnd < 300) Pump(window);
    const double after = Seconds() - copyEnd;
    std::string at;
    for (double seconds : listedAt) at += " " + std::to_string(seconds).substr(0, 5);
    std::printf("%9d  %9d  %8.2f  %13.2f  %10.2f  %8d  %s\n", before, listings.load(), copied, after,
                oneListing, Rows(window), at.c_str());
    std::fflush(stdout);
    DestroyWindow(window);
    for (int i = 0; i < copies; ++i) {
      char name[32];
      std::snprintf(name, sizeof name, "\\copy_%05d.jpg", i);
      DeleteFileA((folder + name).c_str());
    }
    RemoveSettingsFile();
  }
  RemoveSettingsFile();
  return 0;
}
