// Another window's part in the tests that need two processes, started by the
// tests beside them.
//
//   second_window keep <record> <event> <folder prefix> <count>
//     Keeps one run for each of `count` folders in the undo record, as a
//     window does at the end of each run, once it is told to go: it sets the
//     event "<event>.ready.<folder prefix>" once it waits, and waits for the
//     event "<event>".  Exits with the number of runs it could keep in memory
//     only (200 when it was never told to go).
//   second_window move <from> <to>
//     Moves a file or folder as any other program would; exits with 0, or
//     the system's error code.

#include <windows.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "fs/win32_file_system.h"
#include "rename/undo_record.h"
#include "tests/support/wait.h"

namespace {

int KeepRuns(const std::string& record, const std::string& event, const std::string& prefix, int count) {
  Win32FileSystem fs;
  UndoRecord undo(fs, fs.FromAnsi(record));
  const HANDLE go = OpenEventA(SYNCHRONIZE, FALSE, event.c_str());
  const HANDLE ready = OpenEventA(EVENT_MODIFY_STATE, FALSE, (event + ".ready." + prefix).c_str());
  if (!go || !ready || !SetEvent(ready) ||
      WaitForSingleObject(go, test_support::kEventDeadlineMs) != WAIT_OBJECT_0)
    return 200;
  int inMemoryOnly = 0;
  for (int n = 0; n < count; ++n) {
    const std::string folder = "Z:\\folders\\" + prefix + std::to_string(n);
    inMemoryOnly += !undo.Keep(fs.FromAnsi(folder), "run of " + folder);
  }
  return inMemoryOnly;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 6 && std::strcmp(argv[1], "keep") == 0)
    return KeepRuns(argv[2], argv[3], argv[4], std::atoi(argv[5]));
  if (argc == 4 && std::strcmp(argv[1], "move") == 0)
    return MoveFileA(argv[2], argv[3]) ? 0 : static_cast<int>(GetLastError());
  return 201;
}
