// Times what the user waits for in the real dialog (template 102, created in
// this process): the rename button from its press to the end of its handler
// (the run with its progress, the listing and the preview after it), and the
// undo of the same files from the answer to its question to the end of the
// handler; each beside a plain two-pass loop of MoveFileA over a copy of the
// same folder, in one process under the same Wine.
//
//   dialog_run_bench.exe [-r REPETITIONS] OURS PLAIN [OURS PLAIN ...]
//
// Each pair names two folders that hold the same files (made natively by
// scripts/bench-dialog-run.sh).

#include <windows.h>

#include <commctrl.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "bench/wine/plain_loop.h"
#include "bench/wine/timing.h"
#include "fs/win32_file_system.h"
#include "res/resource.h"
#include "tests/support/temp_folder.h"
#include "ui/rename_dlg.h"

namespace {

void RemoveSettingsFiles() {
  std::string settings = test_support::SettingsFileOfThisProgram();
  DeleteFileA(settings.c_str());
  DeleteFileA((settings.substr(0, settings.rfind('.')) + ".undo").c_str());
}

void Click(HWND dialog, int id, bool tick) {
  SendDlgItemMessageA(dialog, id, BM_SETCHECK, tick ? BST_CHECKED : BST_UNCHECKED, 0);
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, id)));
}

// The names of a folder's files, in the order the system lists them.
std::vector<std::string> NamesIn(const std::string& folder) {
  std::vector<std::string> names;
  WIN32_FIND_DATAA data;
  HANDLE search = FindFirstFileA((folder + "\\*").c_str(), &data);
  if (search == INVALID_HANDLE_VALUE) return names;
  do {
    if (!(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(data.cFileName);
  } while (FindNextFileA(search, &data));
  FindClose(search);
  return names;
}

// The numbering the dialog gives: five digits from `start`, in byte order of
// the names, keeping the extension.
std::vector<std::pair<std::string, std::string>> Numbered(std::vector<std::string> names, int start) {
  std::sort(names.begin(), names.end());
  std::vector<std::pair<std::string, std::string>> moves;
  char name[32];
  for (const std::string& from : names) {
    std::snprintf(name, sizeof name, "%05d%s", start++, from.substr(from.find('.')).c_str());
    moves.emplace_back(from, name);
  }
  return moves;
}

// The two passes with nothing around them; the seconds they took.
double TimedTwoPasses(const std::string& folder,
                      const std::vector<std::pair<std::string, std::string>>& moves) {
  const double start = Seconds();
  PlainTwoPasses(folder, moves);
  return Seconds() - start;
}

// Answers the undo's question Yes as soon as it shows, and takes the time
// then: the user's answer is not what the user waits for.
struct Answerer {
  static inline HWND dialog = nullptr;
  static inline double answeredAt = 0;
  static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD) {
    HWND box = nullptr;
    while ((box = FindWindowExA(nullptr, box, "#32770", nullptr)) != nullptr) {
      if (GetWindow(box, GW_OWNER) != dialog || !IsWindowVisible(box)) continue;
      answeredAt = Seconds();
      PostMessageA(box, WM_COMMAND, IDYES, 0);
      return;
    }
  }
};

struct Times {
  double rename = 0, undo = 0;
};

Times TimeOurs(HWND dialog, const std::string& folder, int repetition) {
  SetDlgItemInt(dialog, IDC_NUM_START, static_cast<UINT>(1 + repetition * 100000), TRUE);
  SetDlgItemTextA(dialog, IDC_DIR, "");
  SetDlgItemTextA(dialog, IDC_DIR, folder.c_str());
  Times times;
  double start = Seconds();
  SendMessageA(dialog, WM_COMMAND, MAKEWPARAM(IDC_RENAME_ALL, BN_CLICKED),
               reinterpret_cast<LPARAM>(GetDlgItem(dialog, IDC_RENAME_ALL)));
  times.rename = Seconds() - start;
  Answerer::dialog = dialog;
  Answerer::answeredAt = 0;
  const UINT_PTR timer = SetTimer(nullptr, 0, 1, Answerer::OnTimer);
  SendMessageA(dialog, WM_SYSCOMMAND, IDM_UNDO, 0);
  KillTimer(nullptr, timer);
  times.undo = Answerer::answeredAt > 0 ? Seconds() - Answerer::answeredAt : -1;
  return times;
}

Times TimePlain(const std::string& folder, int repetition) {
  const auto moves = Numbered(NamesIn(folder), 1 + repetition * 100000);
  std::vector<std::pair<std::string, std::string>> back;
  for (const auto& [from, to] : moves) back.emplace_back(to, from);
  Times times;
  times.rename = TimedTwoPasses(folder, moves);
  times.undo = TimedTwoPasses(folder, back);
  return times;
}

}  // namespace

int main(int argc, char** argv) {
  int repetitions = 5;
  int arg = 1;
  if (argc > 2 && std::strcmp(argv[1], "-r") == 0) {
    repetitions = std::max(1, std::atoi(argv[2]));
    arg = 3;
  }
  if (argc - arg < 2 || (argc - arg) % 2 != 0) {
    std::fprintf(stderr, "usage: dialog_run_bench [-r REPETITIONS] OURS PLAIN [OURS PLAIN ...]\n");
    return 2;
  }
  INITCOMMONCONTROLSEX classes{sizeof classes, ICC_LISTVIEW_CLASSES};
  InitCommonControlsEx(&classes);
  RemoveSettingsFiles();

  Win32FileSystem fileSystem;
  CRenameDlg dialog(fileSystem);
  if (!dialog.Create()) {
    std::fprintf(stderr, "dialog_run_bench: the dialog could not be created\n");
    return 1;
  }
  HWND window = dialog.m_hWnd;
  for (int id : {IDC_NUM_ONLY, IDC_SUB_STR, IDC_PREFIX, IDC_SUFFIX, IDC_EXTENT}) Click(window, id, false);
  SetDlgItemTextA(window, IDC_DIGITS, "5");
  Click(window, IDC_NUM_FIX, true);
  Click(window, IDC_NUMBERING, true);

  std::printf("the real dialog under Wine beside a plain two-pass MoveFileA loop, median of %d runs\n",
              repetitions);
  std::printf("%8s  %10s %10s %7s  %10s %10s %7s\n", "files", "rename s", "plain s", "ratio", "undo s",
              "plain s", "ratio");
  bool allMet = true;
  for (; arg + 1 < argc; arg += 2) {
    const std::string ours = argv[arg];
    const std::string plain = argv[arg + 1];
    const std::size_t files = NamesIn(ours).size();
    // Once each, untimed: the first moves in a folder cost more under Wine
    // (its caches), whichever goes first.
    TimeOurs(window, ours, repetitions);
    TimePlain(plain, repetitions);
    std::vector<double> rename, plainRename, undo, plainUndo;
    for (int repetition = 0; repetition < repetitions; ++repetition) {
      Times o, p;
      if (repetition % 2 == 0) {
        o = TimeOurs(window, ours, repetition);
        p = TimePlain(plain, repetition);
      } else {
        p = TimePlain(plain, repetition);
        o = TimeOurs(window, ours, repetition);
      }
      if (o.undo < 0 || NamesIn(ours) != NamesIn(plain)) {
        std::fprintf(stderr, "dialog_run_bench: the folders differ after a repetition\n");
        return 1;
      }
      rename.push_back(o.rename);
      plainRename.push_back(p.rename);
      undo.push_back(o.undo);
      plainUndo.push_back(p.undo);
    }
    // Ours is as fast as the loop at 1.0; rates, so above 1 is faster.
    const double renameRatio = Median(plainRename) / Median(rename);
    const double undoRatio = Median(plainUndo) / Median(undo);
    allMet = allMet && renameRatio >= 0.9 && undoRatio >= 0.9;
    std::printf("%8zu  %10.3f %10.3f %7.3f  %10.3f %10.3f %7.3f\n", files, Median(rename),
                Median(plainRename), renameRatio, Median(undo), Median(plainUndo), undoRatio);
    std::fflush(stdout);
  }
  std::printf("target (the dialog's rename and undo at least 0.9x the plain loop at every size): %s\n",
              allMet ? "met" : "NOT met");
  DestroyWindow(window);
  RemoveSettingsFiles();
  return 0;
}
