// The record undo keeps beside the settings: the last run of each of the
// last 20 folders, in a file that a new window reads, and in memory where
// the file cannot be written.

#include "rename/undo_record.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/fs/failing_file_system.h"
#include "tests/fs/memory_file_system.h"

namespace folder_test {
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

}  // namespace
}  // namespace folder_test
