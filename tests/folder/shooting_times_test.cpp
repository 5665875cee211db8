// The shooting times of a folder's files through the file system, and what
// the cache keeps of them: a file listed again unchanged is not read again,
// a changed one is; over the volume in memory, which counts what it opens.

#include "folder/shooting_times.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fs/names.h"
#include "tests/fs/memory_file_system.h"
#include "tests/photo/exif_bytes.h"

namespace {

constexpr char16_t kFolder[] = u"C:\\photos";

std::string Jpeg(const std::string& date, const std::string& subSecond = "") {
  return photo_test::JpegWithTimes({date, subSecond, "", ""});
}

class ShootingTimesTest : public ::testing::Test {
 protected:
  void Add(const WideString& name, const std::string& content) {
    fs_.AddFile(JoinPath(kFolder, name), content);
  }
  std::vector<ListedFile> Listed() { return ListFolderAt(fs_, kFolder).files; }
  // The times of every listed file through the cache, as a listing asks for
  // them; how many files that opened.
  std::size_t ReadAll(std::vector<std::string>* texts = nullptr) {
    const std::size_t before = fs_.FilesOpenedToRead();
    for (const ListedFile& file : Listed()) {
      const ShootingTime time = cache_.TimeOf(fs_, kFolder, file);
      if (texts) texts->push_back(ShootingTimeText(time));
    }
    return fs_.FilesOpenedToRead() - before;
  }

  fs_test::MemoryFileSystem fs_;
  ShootingTimeCache cache_;
};

TEST_F(ShootingTimesTest, ReadsAListedFileByItsExactName) {
  Add(u"\uC0AC\uC9C4.jpg", Jpeg("2026:05:01 10:20:30", "25"));
  Add(u"plain.txt", "text");
  const std::vector<ListedFile> files = Listed();
  ASSERT_EQ(files.size(), 2u);
  ASSERT_FALSE(files[0].exact);
  const ShootingTime photo = ReadShootingTimeOf(fs_, kFolder, files[0]);
  EXPECT_EQ(ShootingTimeText(photo), "2026/05/01 10:20:30");
  EXPECT_EQ(photo.subSecond, 250000000u);
  EXPECT_EQ(ReadShootingTimeOf(fs_, kFolder, files[1]).kind, ShootingTimeKind::kNone);
  // Read once, from its start.
  EXPECT_EQ(fs_.FilesOpenedToRead(), 2u);
  EXPECT_EQ(fs_.Reads(), 2u);
}

TEST_F(ShootingTimesTest, AFileThatIsGoneCannotBeRead) {
  Add(u"a.jpg", Jpeg("2026:05:01 10:20:30"));
  const std::vector<ListedFile> files = Listed();
  fs_.DeleteRecord(JoinPath(kFolder, u"a.jpg"));
  EXPECT_EQ(ReadShootingTimeOf(fs_, kFolder, files[0]).kind, ShootingTimeKind::kUnreadable);
}

TEST_F(ShootingTimesTest, AnUnchangedFileIsNotReadAgain) {
  Add(u"a.jpg", Jpeg("2026:05:01 10:20:30"));
  Add(u"b.jpg", Jpeg("2026:05:01 10:20:31"));
  Add(u"c.png", "no time here");
  std::vector<std::string> first, again;
  EXPECT_EQ(ReadAll(&first), 3u);
  EXPECT_EQ(ReadAll(&again), 0u);
  EXPECT_EQ(again, first);
  EXPECT_EQ(first, (std::vector<std::string>{"2026/05/01 10:20:30", "2026/05/01 10:20:31", ""}));
  EXPECT_EQ(cache_.size(), 3u);
}

TEST_F(ShootingTimesTest, AChangedFileIsReadAgain) {
  Add(u"a.jpg", Jpeg("2026:05:01 10:20:30"));
  Add(u"b.jpg", Jpeg("2026:05:01 10:20:31"));
  EXPECT_EQ(ReadAll(), 2u);
  // Written over in place (the same file, another time), and replaced by
  // another file of the same name and size.
  fs_.ChangeFile(JoinPath(kFolder, u"a.jpg"), Jpeg("2020:01:01 00:00:00"));
  fs_.AddFile(JoinPath(kFolder, u"b.jpg"), Jpeg("2021:01:01 00:00:00"));
  std::vector<std::string> texts;
  EXPECT_EQ(ReadAll(&texts), 2u);
  EXPECT_EQ(texts, (std::vector<std::string>{"2020/01/01 00:00:00", "2021/01/01 00:00:00"}));
}

// After a run every file has another name; a file system that numbers its
// files still knows each of them.  One that does not (FAT) knows them by
// name only, and reads the renamed ones again.
TEST_F(ShootingTimesTest, ARenamedFileIsKnownByItsNumber) {
  for (const bool keepsNumbers : {true, false}) {
    fs_test::MemoryFileSystem fs;
    fs.KeepFileIds(keepsNumbers);
    fs.AddFile(JoinPath(kFolder, u"a.jpg"), Jpeg("2026:05:01 10:20:30"));
    fs.AddFile(JoinPath(kFolder, u"b.jpg"), Jpeg("2026:05:01 10:20:31"));
    ShootingTimeCache cache;
    for (const ListedFile& file : ListFolderAt(fs, kFolder).files) cache.TimeOf(fs, kFolder, file);
    ASSERT_EQ(fs.Move(JoinPath(kFolder, u"a.jpg"), JoinPath(kFolder, u"001.jpg"), nullptr),
              MoveResult::kMoved);
    const std::size_t before = fs.FilesOpenedToRead();
    std::vector<std::string> texts;
    for (const ListedFile& file : ListFolderAt(fs, kFolder).files)
      texts.push_back(ShootingTimeText(cache.TimeOf(fs, kFolder, file)));
    EXPECT_EQ(fs.FilesOpenedToRead() - before, keepsNumbers ? 0u : 1u) << keepsNumbers;
    EXPECT_EQ(texts, (std::vector<std::string>{"2026/05/01 10:20:30", "2026/05/01 10:20:31"}))
        << keepsNumbers;
  }
}

TEST_F(ShootingTimesTest, FilesOfAnotherFolderAreOtherFiles) {
  fs_.KeepFileIds(false);
  Add(u"a.jpg", Jpeg("2026:05:01 10:20:30"));
  const ListedFile file = Listed()[0];
  cache_.TimeOf(fs_, kFolder, file);
  EXPECT_NE(cache_.Find(kFolder, file), nullptr);
  EXPECT_EQ(cache_.Find(u"C:\\other", file), nullptr);
}

// A file that could not be read (another program held it) is read again
// the next time; one read whole is kept whatever it said.
TEST_F(ShootingTimesTest, WhatCouldNotBeReadIsNotKept) {
  Add(u"a.jpg", Jpeg("2026:05:01 10:20:30"));
  const ListedFile file = Listed()[0];
  cache_.Keep(kFolder, file, {ShootingTimeKind::kUnreadable, 0, 0});
  EXPECT_EQ(cache_.Find(kFolder, file), nullptr);
  cache_.Keep(kFolder, file, {ShootingTimeKind::kOutOfRange, 0, 0});
  ASSERT_NE(cache_.Find(kFolder, file), nullptr);
  EXPECT_EQ(cache_.Find(kFolder, file)->kind, ShootingTimeKind::kOutOfRange);
}

}  // namespace
