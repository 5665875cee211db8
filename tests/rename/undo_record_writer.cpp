// A second window's part in the undo record's tests: once it is told to go,
// it keeps one run for each of `count` folders in the record, as a window does
// at the end of each run.
//   undo_record_writer <record> <event> <folder prefix> <count>
// It sets the event "<event>.ready.<folder prefix>" once it waits, waits for
// the event "<event>", and exits with the number of runs it could keep in
// memory only (2 when it was never told to go).

#include <windows.h>

#include <cstdlib>
#include <string>

#include "fs/win32_file_system.h"
#include "rename/undo_record.h"

int main(int argc, char** argv) {
  if (argc != 5) return 3;
  const std::string event = argv[2];
  const std::string prefix = argv[3];
  const int count = std::atoi(argv[4]);
  Win32FileSystem fs;
  UndoRecord undo(fs, fs.FromAnsi(argv[1]));
  const HANDLE go = OpenEventA(SYNCHRONIZE, FALSE, event.c_str());
  const HANDLE ready = OpenEventA(EVENT_MODIFY_STATE, FALSE, (event + ".ready." + prefix).c_str());
  if (!go || !ready || !SetEvent(ready) || WaitForSingleObject(go, 60000) != WAIT_OBJECT_0) return 2;
  int inMemoryOnly = 0;
  for (int n = 0; n < count; ++n) {
    const std::string folder = "Z:\\folders\\" + prefix + std::to_string(n);
    inMemoryOnly += !undo.Keep(fs.FromAnsi(folder), "run of " + folder);
  }
  return inMemoryOnly;
}
