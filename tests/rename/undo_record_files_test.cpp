// The undo record over real files under Wine: two windows (two processes)
// that keep their runs at the same moment, and a folder reached through a
// link to it.

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "fs/win32_file_system.h"
#include "rename/earlier_runs.h"
#include "rename/undo.h"
#include "rename/undo_record.h"
#include "tests/rename/rename_request.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wait.h"

namespace rename_test {
namespace {

using namespace test_support;

class Handles {
 public:
  ~Handles() {
    for (HANDLE handle : handles_) CloseHandle(handle);
  }
  HANDLE Add(HANDLE handle) {
    if (handle) handles_.push_back(handle);
    return handle;
  }
  const std::vector<HANDLE>& all() const { return handles_; }

 private:
  std::vector<HANDLE> handles_;
};

// Two processes told to go at one moment each keep ten runs (twenty folders
// in all, as many as the record keeps): every run of both is in the record,
// and neither had to keep one in memory only.  Without a hold between its
// read and its write, one process writes the record without the runs the
// other wrote meanwhile.
TEST(UndoRecordFiles, TwoWindowsKeepingRunsAtOnceLoseNone) {
  TempFolder temp;
  Win32FileSystem fs;
  const std::string record = temp / "Vorel.undo";
  const std::string writer = ProgramBesideThisOne("second_window.exe");
  ASSERT_TRUE(Exists(writer)) << writer;
  constexpr int kRuns = 10;
  const char* const kPrefixes[] = {"A", "B"};
  for (int trial = 0; trial < 10; ++trial) {
    SCOPED_TRACE(trial);
    DeleteFileA(record.c_str());
    const std::string event =
        "vorel.undo-record." + std::to_string(GetCurrentProcessId()) + "." + std::to_string(trial);
    Handles events, processes;
    const HANDLE go = events.Add(CreateEventA(nullptr, TRUE, FALSE, event.c_str()));
    ASSERT_TRUE(go);
    std::vector<HANDLE> ready;
    for (const char* prefix : kPrefixes) {
      ready.push_back(events.Add(CreateEventA(nullptr, FALSE, FALSE, (event + ".ready." + prefix).c_str())));
      ASSERT_TRUE(
          processes.Add(StartProgram(writer, {"keep", record, event, prefix, std::to_string(kRuns)})));
    }
    ASSERT_EQ(WaitForMultipleObjects(2, ready.data(), TRUE, test_support::kEventDeadlineMs), WAIT_OBJECT_0);
    ASSERT_TRUE(SetEvent(go));
    ASSERT_LT(WaitForMultipleObjects(2, processes.all().data(), TRUE, test_support::kEventDeadlineMs),
              WAIT_OBJECT_0 + 2);
    for (HANDLE process : processes.all()) {
      DWORD code = 1;
      GetExitCodeProcess(process, &code);
      EXPECT_EQ(code, 0u) << "runs kept in memory only";
    }
    UndoRecord undo(fs, fs.FromAnsi(record));
    int found = 0;
    for (const char* prefix : kPrefixes) {
      for (int n = 0; n < kRuns; ++n) {
        const std::string folder = std::string("Z:\\folders\\") + prefix + std::to_string(n);
        std::string run;
        found += undo.Find(fs.FromAnsi(folder), run) && run == "run of " + folder;
      }
    }
    EXPECT_EQ(found, 2 * kRuns);
    EXPECT_FALSE(Exists(record + ".hold")) << "the hold goes with the last window that had it";
  }
}

// The run of a folder is found under another path that leads to it (a link
// to the folder), and is undone there.
TEST(UndoRecordFiles, TheRunOfAFolderIsFoundThroughALinkToIt) {
  TempFolder temp;
  Win32FileSystem fs;
  temp.Make({{"target\\", kFolderMark}, {"target\\a.txt", "a"}, {"target\\b.txt", "b"}});
  const std::string link = temp / "link";
  ASSERT_TRUE(MakeSymbolicLinkNatively(temp / "target", link));
  UndoRecord undo(fs, fs.FromAnsi(temp / "Vorel.undo"));
  ASSERT_EQ(BatchRename(fs, WithUndo(RequestFor(fs, temp / "target", Prefix("x")), undo)).renamed, 2);

  UndoRecord fresh(fs, fs.FromAnsi(temp / "Vorel.undo"));
  EXPECT_EQ(InspectRuns(fs, ListFolderAt(fs, fs.FromAnsi(link)), &fresh).undoable, 2);
  const OperationResult result = UndoLastRun(fs, fs.FromAnsi(link), {}, &fresh);
  EXPECT_EQ(result.renamed, 2);
  EXPECT_EQ(TempFolder::ReadTree(temp / "target"), (Content{{"a.txt", "a"}, {"b.txt", "b"}}));
  EXPECT_EQ(InspectRuns(fs, ListFolderAt(fs, fs.FromAnsi(temp / "target")), &fresh).undoable, 0)
      << "undone through the link, undone under the folder's own path too";
  EXPECT_TRUE(RemoveSymbolicLinkNatively(link));
}

}  // namespace
}  // namespace rename_test
