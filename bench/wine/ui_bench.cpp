// Times the main dialog on large folders, in the real dialog created from
// template 102 in this process:
//   - folder to preview: from writing the folder field to the filled and
//     painted list, with a prefix rule in effect;
//   - keystroke to preview: from writing the prefix field with one more
//     character to the recomputed and painted list;
//   - head click to preview: from a click on the head of 現在名 (names as
//     the shell orders them) or 更新日時 to the list sorted, numbered
//     again and painted;
//   - folder to preview once more with the list ordered by name;
// and, to show what the first one is made of, the listing alone.
//
//   ui_bench.exe [-r REPETITIONS] FOLDER [FOLDER ...]
//
// The folders hold empty files made natively by scripts/bench-ui.sh.

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "bench/wine/dialog_input.h"
#include "bench/wine/timing.h"
#include "folder/folder_listing.h"
#include "fs/win32_file_system.h"
#include "res/resource.h"
#include "tests/support/temp_folder.h"
#include "ui/rename_dlg.h"

namespace {

// Writes a field (its change notification runs the handler before the write
// returns) and paints what changed; returns the seconds it took.
double TimedWrite(HWND dialog, int id, const std::string& text) {
  const double start = Seconds();
  SetDlgItemTextA(dialog, id, text.c_str());
  Paint(dialog);
  return Seconds() - start;
}

// A click of the left button on a column's head, as the mouse gives it, and
// the paint of what changed; returns the seconds it took.
double TimedHeadClick(HWND dialog, int column) {
  const double start = Seconds();
  ClickHead(dialog, column);
  Paint(dialog);
  return Seconds() - start;
}

std::string LastCell(HWND list, int column) {
  const int rows = static_cast<int>(SendMessageA(list, LVM_GETITEMCOUNT, 0, 0));
  char text[300] = "";
  LVITEMA item{};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = sizeof text;
  SendMessageA(list, LVM_GETITEMTEXTA, rows - 1, reinterpret_cast<LPARAM>(&item));
  return text;
}

// The dialog with its marks in reach: how many rows the preview marks.
class BenchDialog : public CRenameDlg {
 public:
  using CRenameDlg::CRenameDlg;
  std::size_t MarkedRows() const { return m_session.Rows().Counts().marked; }
};

}  // namespace

int main(int argc, char** argv) {
  int repetitions = 5;
  std::vector<std::string> folders;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-r") == 0 && i + 1 < argc)
      repetitions = std::max(1, std::atoi(argv[++i]));
    else
      folders.push_back(argv[i]);
  }
  if (folders.empty()) {
    std::fprintf(stderr, "usage: ui_bench [-r REPETITIONS] FOLDER [FOLDER ...]\n");
    return 2;
  }

  INITCOMMONCONTROLSEX classes{sizeof classes, ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&classes);
  RemoveSettingsFile();

  std::printf("main dialog under Wine, median of %d runs (seconds)\n", repetitions);
  std::printf("%9s  %12s  %16s  %19s  %15s  %15s  %16s  %7s  %s\n", "files", "listing only",
              "folder->preview", "keystroke->preview", "name head->pv", "time head->pv", "folder->pv (name)",
              "marked", "last row");
  for (const std::string& folder : folders) {
    Win32FileSystem fileSystem;
    BenchDialog dialog(fileSystem);
    if (!dialog.Create()) {
      std::fprintf(stderr, "ui_bench: the dialog could not be created\n");
      return 1;
    }
    HWND window = dialog.m_hWnd;
    OnlyThePrefix(window, "x");

    std::vector<double> listing, toPreview, keystroke;
    std::size_t files = 0;
    for (int run = 0; run < repetitions; ++run) {
      Win32FileSystem fileSystem;
      const double start = Seconds();
      files = ListFolder(fileSystem, fileSystem.FromAnsi(folder)).files.size();
      listing.push_back(Seconds() - start);

      SetDlgItemTextA(window, IDC_DIR, "");
      toPreview.push_back(TimedWrite(window, IDC_DIR, folder));
    }
    std::string prefix = "x";
    for (int run = 0; run < repetitions; ++run) {
      prefix += static_cast<char>('a' + run % 26);
      keystroke.push_back(TimedWrite(window, IDC_PRE_STR, prefix));
    }
    // 現在名 turns through ascending, descending and byte order; 更新日時
    // is clicked from byte order each time, so that every click sorts.
    constexpr int kNameColumn = 0, kTimeColumn = 2;
    std::vector<double> nameClick, timeClick, toPreviewByName;
    for (int run = 0; run < repetitions; ++run) {
      nameClick.push_back(TimedHeadClick(window, kNameColumn));
      nameClick.push_back(TimedHeadClick(window, kNameColumn));
      TimedHeadClick(window, kNameColumn);
      timeClick.push_back(TimedHeadClick(window, kTimeColumn));
      timeClick.push_back(TimedHeadClick(window, kTimeColumn));
      TimedHeadClick(window, kNameColumn);
      TimedHeadClick(window, kNameColumn);
      TimedHeadClick(window, kNameColumn);
    }
    TimedHeadClick(window, kNameColumn);
    for (int run = 0; run < repetitions; ++run) {
      SetDlgItemTextA(window, IDC_DIR, "");
      toPreviewByName.push_back(TimedWrite(window, IDC_DIR, folder));
    }
    const std::string last = LastCell(GetDlgItem(window, IDC_FILES), 1);
    std::printf("%9zu  %12.3f  %16.3f  %19.4f  %15.3f  %15.3f  %16.3f  %7zu  %s\n", files, Median(listing),
                Median(toPreview), Median(keystroke), Median(nameClick), Median(timeClick),
                Median(toPreviewByName), dialog.MarkedRows(), last.c_str());
    std::fflush(stdout);
    DestroyWindow(window);
    // The next folder's dialog starts in byte order again.
    RemoveSettingsFile();
  }
  RemoveSettingsFile();
  return 0;
}
