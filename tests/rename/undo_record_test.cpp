// The record undo keeps beside the settings: the last run of each of the
// last 20 folders, in a file that a new window reads, and in memory where
// the file cannot be written.

#include "rename/undo_record.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "rename/batch_rename.h"
#include "rename/earlier_runs.h"
#include "rename/journal.h"
#include "rename/undo.h"
#include "tests/fs/failing_file_system.h"
#include "tests/fs/memory_file_system.h"
#include "tests/rename/rename_request.h"

namespace rename_test {

using fs_test::FailingFileSystem;
using fs_test::MemoryFileSystem;

namespace {

const WideString kFile = u"C:\\settings\\Vorel.undo";

WideString FolderNumber(int n) { return u"C:\\photos\\" + WideString(1, static_cast<char16_t>(u'A' + n)); }
std::string RunOf(int n) { return "run " + std::to_string(n); }

class UndoRecordTest : public ::testing::Test {
 protected:
  void SetUp() override { fs_.AddFolder(u"C:\\settings"); }

  // What a new window finds, folder by folder (empty: nothing).
  std::string FoundAnew(const WideString& folder) {
    UndoRecord fresh(fs_, kFile);
    std::string run;
    return fresh.Find(folder, run) ? run : std::string();
  }

  MemoryFileSystem fs_;
};

TEST_F(UndoRecordTest, KeepsTheLastTwentyFoldersAndDropsTheOldest) {
  UndoRecord undo(fs_, kFile);
  for (int n = 0; n <= 20; ++n) EXPECT_TRUE(undo.Keep(FolderNumber(n), RunOf(n)));
  EXPECT_EQ(FoundAnew(FolderNumber(0)), "") << "21 folders: the oldest went";
  EXPECT_EQ(FoundAnew(FolderNumber(1)), RunOf(1));
  EXPECT_EQ(FoundAnew(FolderNumber(20)), RunOf(20));

  // A new run in a folder replaces its run and makes it the newest; folders
  // are one in any letter case.
  EXPECT_TRUE(undo.Keep(u"c:\\PHOTOS\\B", "run again"));
  EXPECT_TRUE(undo.Keep(FolderNumber(21), RunOf(21)));
  EXPECT_EQ(FoundAnew(FolderNumber(1)), "run again");
  EXPECT_EQ(FoundAnew(FolderNumber(2)), "") << "the oldest now";

  undo.Forget(FolderNumber(21));
  EXPECT_EQ(FoundAnew(FolderNumber(21)), "");
  std::string run;
  EXPECT_FALSE(undo.Find(FolderNumber(21), run));
}

TEST_F(UndoRecordTest, ADamagedRecordKeepsWhatComesBeforeTheDamage) {
  UndoRecord undo(fs_, kFile);
  for (int n = 0; n < 3; ++n) undo.Keep(FolderNumber(n), RunOf(n));
  std::string bytes;
  ASSERT_TRUE(fs_.ReadRecord(kFile, bytes));
  // Newest first: the last byte belongs to folder 0's entry.
  bytes.back() ^= 0x01;
  ASSERT_TRUE(fs_.WriteRecord(kFile, bytes));
  EXPECT_EQ(FoundAnew(FolderNumber(2)), RunOf(2));
  EXPECT_EQ(FoundAnew(FolderNumber(1)), RunOf(1));
  EXPECT_EQ(FoundAnew(FolderNumber(0)), "");
  ASSERT_TRUE(fs_.WriteRecord(kFile, "not a record"));
  EXPECT_EQ(FoundAnew(FolderNumber(2)), "");
}

// One entry per folder, in the file and in memory alike: a folder renamed
// again replaces its own entry and takes no second place among the twenty.
TEST_F(UndoRecordTest, AFolderRenamedAgainKeepsOneEntry) {
  const auto twentyThen = [](std::vector<int> more) {
    std::vector<int> folders;
    for (int n = 0; n < 20; ++n) folders.push_back(n);
    folders.insert(folders.end(), more.begin(), more.end());
    return folders;
  };
  struct Case {
    const char* what;
    std::vector<int> folders;  // of the runs, in order
    std::vector<int> gone;     // folders no longer found
  };
  const Case kCases[] = {
      {"twenty folders, one renamed twice", twentyThen({5}), {}},
      {"one renamed four times, then a twenty-first", twentyThen({5, 5, 5, 20}), {0}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    fs_.DeleteRecord(kFile);
    UndoRecord undo(fs_, kFile);
    UndoRecord inMemory(fs_, u"C:\\no such folder\\Vorel.undo");
    std::map<int, std::string> last;
    for (std::size_t step = 0; step < c.folders.size(); ++step) {
      const std::string run = RunOf(static_cast<int>(step));
      undo.Keep(FolderNumber(c.folders[step]), run);
      inMemory.Keep(FolderNumber(c.folders[step]), run);
      last[c.folders[step]] = run;
    }
    for (int folder : c.gone) last[folder].clear();
    for (const auto& [folder, run] : last) {
      SCOPED_TRACE(folder);
      EXPECT_EQ(FoundAnew(FolderNumber(folder)), run);
      std::string found;
      EXPECT_EQ(inMemory.Find(FolderNumber(folder), found) ? found : "", run) << "in memory";
    }
  }
}

// Cut short, or with four bytes made 0xFF (a length past all there is),
// anywhere: the record keeps exactly the entries that lie whole before that
// byte, newest first, and reads nothing past the bytes it has.
TEST_F(UndoRecordTest, CutOrDamagedAnywhereKeepsTheEntriesBeforeThatByte) {
  UndoRecord undo(fs_, kFile);
  for (int n = 0; n < 3; ++n) undo.Keep(FolderNumber(n), RunOf(n));
  std::string whole;
  ASSERT_TRUE(fs_.ReadRecord(kFile, whole));
  // How many of the newest runs a new window finds from these bytes, each as
  // it was kept; -1 when it finds any other.
  const auto newestFound = [&](const std::string& bytes) {
    EXPECT_TRUE(fs_.WriteRecord(kFile, bytes));
    int found = 0;
    for (int n = 2; n >= 0; --n) {
      const std::string run = FoundAnew(FolderNumber(n));
      if (run.empty()) continue;
      if (run != RunOf(n) || found != 2 - n) return -1;
      ++found;
    }
    return found;
  };
  int before = 0;
  for (std::size_t at = 0; at < whole.size(); ++at) {
    SCOPED_TRACE(at);
    const int cut = newestFound(whole.substr(0, at));
    EXPECT_GE(cut, before);
    std::string damaged = whole;
    for (std::size_t i = at; i < at + 4 && i < whole.size(); ++i) damaged[i] = '\xFF';
    EXPECT_EQ(newestFound(damaged), cut);
    before = cut;
  }
  EXPECT_EQ(before, 2) << "the oldest entry ends with the record";
  EXPECT_EQ(newestFound(whole), 3);
}

// One byte changed anywhere in the last entry (the oldest folder's), where
// no length leads past the file's end: the newer entries still count, the
// damaged one does not, and the record says it could not be read whole, so
// that the listing of that folder says so.
TEST_F(UndoRecordTest, DamageAnywhereInTheLastEntryIsSaid) {
  const WideString oldest = FolderNumber(0);
  fs_.AddFolder(oldest);
  fs_.AddFile(oldest + u"\\a.txt", "a");
  std::size_t lastEntry = 0;
  {
    UndoRecord alone(fs_, kFile);
    alone.Keep(oldest, RunOf(0));
    std::string bytes;
    ASSERT_TRUE(fs_.ReadRecord(kFile, bytes));
    lastEntry = bytes.size() - 8;
  }
  UndoRecord undo(fs_, kFile);
  for (int n = 1; n < 3; ++n) undo.Keep(FolderNumber(n), RunOf(n));
  std::string whole;
  ASSERT_TRUE(fs_.ReadRecord(kFile, whole));
  for (std::size_t at = whole.size() - lastEntry; at < whole.size(); ++at) {
    SCOPED_TRACE(at);
    std::string damaged = whole;
    damaged[at] ^= 0x01;
    ASSERT_TRUE(fs_.WriteRecord(kFile, damaged));
    EXPECT_EQ(FoundAnew(FolderNumber(2)), RunOf(2));
    EXPECT_EQ(FoundAnew(FolderNumber(1)), RunOf(1));
    UndoRecord fresh(fs_, kFile);
    const FolderRuns runs = InspectRuns(fs_, ListFolderAt(fs_, oldest), &fresh);
    EXPECT_EQ(runs.undoable, 0);
    EXPECT_TRUE(runs.undoRecordUnreadable);
  }
  ASSERT_TRUE(fs_.WriteRecord(kFile, whole));
  UndoRecord fresh(fs_, kFile);
  EXPECT_FALSE(InspectRuns(fs_, ListFolderAt(fs_, oldest), &fresh).undoRecordUnreadable) << "sound";
}

// The record keeps each renamed file's creation time as the disk showed it
// after the run: an undo gives back the file that was only edited since, and
// leaves alone the one deleted and made anew, which got the old number.
TEST_F(UndoRecordTest, AnUndoTellsANewFileWithTheOldNumberFromAnEditedOne) {
  const WideString photos = u"C:\\photos";
  for (const char* name : {"a.txt", "b.txt", "c.txt"}) fs_.AddFile(photos + u"\\" + fs_.FromAnsi(name), name);
  UndoRecord undo(fs_, kFile);
  BatchRenameRequest request = RequestFor(fs_, "C:\\photos", Prefix("x"));
  request.undo = &undo;
  ASSERT_EQ(BatchRename(fs_, request).renamed, 3);
  fs_.ChangeFile(photos + u"\\xa.txt", "a, edited");
  fs_.ReplaceReusingItsNumber(photos + u"\\xb.txt", "another b");
  UndoRecord fresh(fs_, kFile);
  const OperationResult result = UndoLastRun(fs_, photos, {}, &fresh);
  EXPECT_EQ(result.renamed, 2);
  ASSERT_EQ(result.problems.size(), 1u);
  EXPECT_EQ(result.problems[0].currentName, u"xb.txt");
  EXPECT_EQ(result.problems[0].reason, NameProblem::kChangedSinceRun);
  EXPECT_EQ(fs_.Tree(photos), (std::map<WideString, std::string>{
                                  {u"a.txt", "a, edited"}, {u"xb.txt", "another b"}, {u"c.txt", "c.txt"}}));
}

// Where the file cannot be written, the run lasts as long as the object;
// what this window forgot stays forgotten although the file still has it.
TEST_F(UndoRecordTest, WhatTheFileCannotTakeLastsInMemory) {
  UndoRecord nowhere(fs_, u"C:\\no such folder\\Vorel.undo");
  EXPECT_FALSE(nowhere.Keep(FolderNumber(0), RunOf(0)));
  std::string run;
  ASSERT_TRUE(nowhere.Find(FolderNumber(0), run));
  EXPECT_EQ(run, RunOf(0));

  FailingFileSystem failing(fs_);
  UndoRecord undo(failing, kFile);
  ASSERT_TRUE(undo.Keep(FolderNumber(1), RunOf(1)));
  failing.SetPicker(FailingFileSystem::Named("WriteRecord"), 112);
  EXPECT_FALSE(undo.Keep(FolderNumber(2), RunOf(2)));
  undo.Forget(FolderNumber(1));
  EXPECT_FALSE(undo.Find(FolderNumber(1), run)) << "undone in this window";
  ASSERT_TRUE(undo.Find(FolderNumber(2), run));
  EXPECT_EQ(run, RunOf(2));
  EXPECT_EQ(FoundAnew(FolderNumber(1)), RunOf(1)) << "the file could not be told";
  EXPECT_EQ(FoundAnew(FolderNumber(2)), "");
}

// Two windows of one program keep their runs in one file: of what a window
// remembers and what the file says, the newer counts, so that each finds the
// folder's last run, whichever window made it, and a run one window forgot
// is forgotten in the other too.
TEST_F(UndoRecordTest, TwoWindowsFindTheFoldersLastRunWhicheverMadeIt) {
  FailingFileSystem failing(fs_);
  UndoRecord first(failing, kFile), second(fs_, kFile);
  std::string run;
  ASSERT_TRUE(first.Keep(FolderNumber(0), "first's run"));
  ASSERT_TRUE(second.Keep(FolderNumber(0), "second's run"));
  ASSERT_TRUE(first.Find(FolderNumber(0), run));
  EXPECT_EQ(run, "second's run");
  second.Forget(FolderNumber(0));
  EXPECT_FALSE(first.Find(FolderNumber(0), run)) << "undone in the other window";

  // What a window could keep in memory only is newer than the file, until
  // the other window keeps a run there after it.
  failing.SetPicker(FailingFileSystem::Named("WriteRecord"), 112);
  EXPECT_FALSE(first.Keep(FolderNumber(1), "first's run in memory"));
  ASSERT_TRUE(first.Find(FolderNumber(1), run));
  EXPECT_EQ(run, "first's run in memory");
  EXPECT_FALSE(second.Find(FolderNumber(1), run));
  ASSERT_TRUE(second.Keep(FolderNumber(1), "second's later run"));
  ASSERT_TRUE(first.Find(FolderNumber(1), run));
  EXPECT_EQ(run, "second's later run");
}

// A record of an older form (without stamps, or without the folders'
// identities) is still read, and kept: its folders are found by their paths,
// also where they have identities now.
TEST_F(UndoRecordTest, ARecordOfAnOlderFormIsStillRead) {
  for (const bool stamped : {false, true}) {
    SCOPED_TRACE(stamped ? "without identities" : "without stamps");
    std::string bytes(stamped ? "VorelU2\n" : "VorelU1\n", 8);
    for (const int n : {1, 0}) {
      fs_.AddFolder(FolderNumber(n));
      const std::string journal = RunOf(n);
      const WideString folder = fs_.FoldCase(FolderNumber(n));
      const std::size_t start = bytes.size();
      const auto u32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i) bytes += static_cast<char>(v >> (8 * i));
      };
      u32(static_cast<std::uint32_t>(folder.size()));
      for (char16_t c : folder) bytes += {static_cast<char>(c & 0xFF), static_cast<char>(c >> 8)};
      if (stamped) {
        u32(static_cast<std::uint32_t>(n + 1));
        u32(0);
      }
      u32(static_cast<std::uint32_t>(journal.size()));
      bytes += journal;
      u32(Crc32(std::string_view(bytes).substr(start)));
    }
    ASSERT_TRUE(fs_.WriteRecord(kFile, bytes));
    EXPECT_EQ(FoundAnew(FolderNumber(0)), RunOf(0));
    UndoRecord undo(fs_, kFile);
    ASSERT_TRUE(undo.Keep(FolderNumber(2), RunOf(2)));
    EXPECT_FALSE(undo.unreadable());
    EXPECT_EQ(FoundAnew(FolderNumber(1)), RunOf(1));
    EXPECT_EQ(FoundAnew(FolderNumber(2)), RunOf(2));
    // A run kept now replaces the older entry of its folder.
    ASSERT_TRUE(undo.Keep(FolderNumber(1), "again"));
    EXPECT_EQ(FoundAnew(FolderNumber(1)), "again");
    undo.Forget(FolderNumber(0));
    EXPECT_EQ(FoundAnew(FolderNumber(0)), "");
  }
}

// A folder is known by its identity: a folder made in the place of the one
// a run was in has no run to undo.
TEST_F(UndoRecordTest, AFolderMadeInTheOldOnesPlaceHasNoRun) {
  const WideString photos = u"C:\\photos";
  fs_.AddFolder(photos);
  UndoRecord undo(fs_, kFile);
  ASSERT_TRUE(undo.Keep(photos, RunOf(0)));
  EXPECT_EQ(FoundAnew(photos), RunOf(0));
  ASSERT_TRUE(fs_.RemoveFolder(photos));
  fs_.AddFolder(photos);
  EXPECT_EQ(FoundAnew(photos), "");
  std::string run;
  EXPECT_FALSE(undo.Find(photos, run)) << "nor in the memory of the window that kept it";
}

// While another window holds the file for longer than a window waits, a run
// is kept in memory only, and the file stays as the other window leaves it.
TEST_F(UndoRecordTest, ARunIsKeptInMemoryWhileAnotherWindowHoldsTheFile) {
  UndoRecord other(fs_, kFile);
  ASSERT_TRUE(other.Keep(FolderNumber(0), RunOf(0)));
  constexpr std::uint32_t kSharingViolation = 32;
  FailingFileSystem held(fs_, FailingFileSystem::Named("HoldRecordWaiting C:\\settings\\Vorel.undo"),
                         kSharingViolation);
  UndoRecord undo(held, kFile);
  EXPECT_FALSE(undo.Keep(FolderNumber(1), RunOf(1)));
  std::string run;
  ASSERT_TRUE(undo.Find(FolderNumber(1), run));
  EXPECT_EQ(run, RunOf(1));
  EXPECT_EQ(FoundAnew(FolderNumber(1)), "");
  EXPECT_EQ(FoundAnew(FolderNumber(0)), RunOf(0)) << "the other window's run stays";
  for (const std::string& call : held.calls()) EXPECT_NE(call.rfind("WriteRecord", 0), 0u) << call;
}

// A record that cannot be read whole says so, and the listing of a folder
// with nothing to undo passes it on; a file that is not there, or is sound,
// does not.
TEST_F(UndoRecordTest, ARecordThatCannotBeReadWholeSaysSo) {
  const WideString photos = u"C:\\photos";
  fs_.AddFolder(photos);
  fs_.AddFile(photos + u"\\a.txt", "a");
  const auto unreadable = [&] {
    UndoRecord undo(fs_, kFile);
    return InspectRuns(fs_, ListFolderAt(fs_, photos), &undo).undoRecordUnreadable;
  };
  EXPECT_FALSE(unreadable()) << "no record yet";
  UndoRecord undo(fs_, kFile);
  for (int n = 0; n < 3; ++n) undo.Keep(FolderNumber(n), RunOf(n));
  EXPECT_FALSE(unreadable());
  std::string bytes;
  ASSERT_TRUE(fs_.ReadRecord(kFile, bytes));
  bytes[bytes.size() / 2] ^= 0x20;
  ASSERT_TRUE(fs_.WriteRecord(kFile, bytes));
  EXPECT_TRUE(unreadable());
  ASSERT_TRUE(fs_.WriteRecord(kFile, "not a record"));
  EXPECT_TRUE(unreadable());
  // Written anew from what could be read, it is sound again.
  undo.Keep(FolderNumber(3), RunOf(3));
  EXPECT_FALSE(unreadable());
}

}  // namespace
}  // namespace rename_test
