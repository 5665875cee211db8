// Times the order by shooting time in the real dialog under Wine, and
// counts the files it opens to read (through a fault injector that fails
// nothing), on folders of JPEGs:
//   - the folder listed and painted: the rows in view read for their cells;
//   - the first click on 撮影日時: every other time read, as a run, then
//     sorted;
//   - a re-sort: the click that turns the order round;
//   - a keystroke: one more character in the prefix field, previewed again;
//   - F5: the folder listed again, sorted by the times kept;
//   - the run: the rename button with the prefix rule, and the listing after
//     it (counted only: the moves cost what they cost, bench-dialog-run.sh
//     times them), for folders of at most --run-up-to files.
// Every step after the first is to open no file.
//
//   shooting_order_bench.exe [-r REPETITIONS] [--run-up-to N] FOLDER [FOLDER ...]
//
// The folders hold JPEGs made natively by scripts/bench-photo.sh.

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
#include "fs/win32_file_system.h"
#include "res/resource.h"
#include "tests/fs/failing_file_system.h"
#include "tests/support/temp_folder.h"
#include "ui/rename_dlg.h"

namespace {

constexpr int kShootingTimeColumn = 3;

// What one step cost: seconds, and the files it opened to read.
struct Cost {
  double seconds = 0;
  std::size_t opened = 0;
};

class Counter {
 public:
  explicit Counter(fs_test::FailingFileSystem& fileSystem) {
    fileSystem.SetPicker(
        [this](std::size_t, const std::string& call) {
          if (call.rfind("OpenToRead ", 0) == 0) ++opened_;
          return false;
        },
        0);
  }
  template <class Step>
  Cost Time(Step step) {
    const std::size_t before = opened_;
    const double start = Seconds();
    step();
    return {Seconds() - start, opened_ - before};
  }

 private:
  std::size_t opened_ = 0;
};

Cost MedianOf(const std::vector<Cost>& costs) {
  std::vector<double> seconds;
  Cost most;
  for (const Cost& cost : costs) {
    seconds.push_back(cost.seconds);
    most.opened = std::max(most.opened, cost.opened);
  }
  most.seconds = Median(seconds);
  return most;
}

}  // namespace

int main(int argc, char** argv) {
  int repetitions = 5;
  std::size_t runUpTo = 1000;
  std::vector<std::string> folders;
  for (int i = 1; i < argc; ++i) {
    if (std::strcmp(argv[i], "-r") == 0 && i + 1 < argc)
      repetitions = std::max(1, std::atoi(argv[++i]));
    else if (std::strcmp(argv[i], "--run-up-to") == 0 && i + 1 < argc)
      runUpTo = static_cast<std::size_t>(std::atoll(argv[++i]));
    else
      folders.push_back(argv[i]);
  }
  if (folders.empty()) {
    std::fprintf(stderr,
                 "usage: shooting_order_bench [-r REPETITIONS] [--run-up-to N] FOLDER [FOLDER ...]\n");
    return 2;
  }
  INITCOMMONCONTROLSEX classes{sizeof classes, ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&classes);
  RemoveSettingsFile();

  std::printf("the order by shooting time in the dialog under Wine: seconds (median of %d) / files opened\n",
              repetitions);
  std::printf("%8s  %16s  %16s  %16s  %16s  %16s  %16s\n", "files", "folder->view", "first click", "re-sort",
              "keystroke", "F5", "run: listing");
  bool noneReadAgain = true;
  for (const std::string& folder : folders) {
    Win32FileSystem real;
    fs_test::FailingFileSystem counted(real);
    Counter counter(counted);
    CRenameDlg dialog(counted);
    if (!dialog.Create()) {
      std::fprintf(stderr, "shooting_order_bench: the dialog could not be created\n");
      return 1;
    }
    HWND window = dialog.m_hWnd;
    OnlyThePrefix(window, "x");
    const Cost shown = counter.Time([&] {
      SetDlgItemTextA(window, IDC_DIR, folder.c_str());
      Paint(window);
    });
    const std::size_t files =
        static_cast<std::size_t>(SendDlgItemMessageA(window, IDC_FILES, LVM_GETITEMCOUNT, 0, 0));

    const Cost first = counter.Time([&] {
      ClickHead(window, kShootingTimeColumn);
      Paint(window);
    });
    std::vector<Cost> resort, keystroke, again;
    std::string prefix = "x";
    for (int run = 0; run < repetitions; ++run) {
      resort.push_back(counter.Time([&] {
        ClickHead(window, kShootingTimeColumn);
        Paint(window);
      }));
      prefix += static_cast<char>('a' + run % 26);
      keystroke.push_back(counter.Time([&] {
        SetDlgItemTextA(window, IDC_PRE_STR, prefix.c_str());
        Paint(window);
      }));
      again.push_back(counter.Time([&] {
        SendMessageA(GetDlgItem(window, IDC_FILES), WM_KEYDOWN, VK_F5, 1);
        Paint(window);
      }));
    }
    const Cost resorted = MedianOf(resort), typed = MedianOf(keystroke), listed = MedianOf(again);
    char afterRun[32] = "-";
    std::size_t openedByRun = 0;
    if (files <= runUpTo) {
      const Cost run = counter.Time([&] {
        SendMessageA(window, WM_COMMAND, MAKEWPARAM(IDC_RENAME_ALL, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(window, IDC_RENAME_ALL)));
        Paint(window);
      });
      openedByRun = run.opened;
      std::snprintf(afterRun, sizeof afterRun, "%zu", run.opened);
    }
    noneReadAgain = noneReadAgain && resorted.opened == 0 && typed.opened == 0 && listed.opened == 0 &&
                    openedByRun == 0 && shown.opened + first.opened == files;
    std::printf("%8zu  %9.3f / %-5zu  %9.3f / %-5zu  %9.4f / %-5zu  %9.4f / %-5zu  %9.3f / %-5zu  %16s\n",
                files, shown.seconds, shown.opened, first.seconds, first.opened, resorted.seconds,
                resorted.opened, typed.seconds, typed.opened, listed.seconds, listed.opened, afterRun);
    std::fflush(stdout);
    DestroyWindow(window);
    RemoveSettingsFile();
  }
  std::printf("every file read once, then none again (re-sort, keystroke, F5, the listing after a run): %s\n",
              noneReadAgain ? "yes" : "NO");
  return 0;
}
