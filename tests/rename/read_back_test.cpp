// What a run reports of each file is read back from the folder after the
// moves: a file that another program takes away or renames right after its
// move back is reported as the folder then shows it.  Over a volume in
// memory, which can also be one that keeps no file numbers (FAT, exFAT).
// Built natively too.

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "rename/batch_rename.h"
#include "tests/fs/failing_file_system.h"
#include "tests/fs/memory_file_system.h"
#include "tests/fs/wide_text.h"
#include "tests/rename/rename_request.h"

namespace rename_test {

using fs_test::FailingFileSystem;
using fs_test::MemoryFileSystem;
using fs_test::Utf8;

namespace {

TEST(ReadBack, AFileTakenAwayAfterItsMoveBackIsReportedAsTheFolderShowsIt) {
  struct Case {
    const char* what;
    bool fileNumbers;
    const char16_t* takenTo;  // where xa.txt goes once every file is back
    NameProblem reason;
    std::string where;
  };
  // Only a file number tells for certain that a file under another name is
  // the one that moved: without, files are told apart by size and time,
  // which a file of the folder may share.
  const Case kCases[] = {
      // A name the file system would not have made of the one asked for.
      {"renamed in the folder, with file numbers", true, u"C:\\target\\other.txt",
       NameProblem::kRenamedMeanwhile, "other.txt"},
      {"renamed in the folder, without file numbers", false, u"C:\\target\\other.txt", NameProblem::kVanished,
       ""},
      {"taken out of the folder, without file numbers", false, u"C:\\elsewhere\\xa.txt",
       NameProblem::kVanished, ""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    MemoryFileSystem fs;
    fs.KeepFileIds(c.fileNumbers);
    fs.AddFolder(u"C:\\elsewhere");
    fs.AddFile(u"C:\\target\\a.txt", "a");
    fs.AddFile(u"C:\\target\\b.txt", "b");
    const BatchRenameRequest request = RequestFor(fs, "C:\\target", Prefix("x"));
    // The work folder goes after the last move back, before the folder is
    // read.
    FailingFileSystem watched(
        fs,
        [&](std::size_t, const std::string& call) {
          if (call.rfind("RemoveFolder ", 0) == 0) {
            EXPECT_EQ(fs.Move(u"C:\\target\\xa.txt", c.takenTo, nullptr), MoveResult::kMoved);
          }
          return false;
        },
        0);
    const OperationResult result = BatchRename(watched, request);
    EXPECT_EQ(result.renamed, 1);
    ASSERT_EQ(result.problems.size(), 1u);
    EXPECT_EQ(result.problems[0].currentName, u"a.txt");
    EXPECT_EQ(result.problems[0].reason, c.reason);
    EXPECT_EQ(Utf8(result.problems[0].where), c.where);
  }
}

// A file the file system stored under another name than the one asked for,
// in the work folder or back in the folder, is said to be under the name the
// file system gave it, and by the file system's doing, not another
// program's.
TEST(ReadBack, ANameTheFileSystemStoredOtherwiseIsItsOwnDoing) {
  struct Case {
    const char* what;
    const char16_t* asked;   // the end of the path of the move that stores otherwise
    const char16_t* stored;  // the name stored instead
  };
  const Case kCases[] = {
      {"in another letter case, back in the folder", u"target\\xb.txt", u"XB.TXT"},
      {"in another letter case, in the work folder", u"$_Temp0_$\\xb.txt", u"XB.TXT"},
      {"cut at the length the file system holds", u"target\\xb.txt", u"xb"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    MemoryFileSystem fs;
    fs.AddFile(u"C:\\target\\a.txt", "a");
    fs.AddFile(u"C:\\target\\b.txt", "b");
    const BatchRenameRequest request = RequestFor(fs, "C:\\target", Prefix("x"));
    FailingFileSystem storing(fs);
    storing.StoreNamesAs([&](const WideString& to) {
      const WideString asked = c.asked;
      return to.ends_with(asked) ? to.substr(0, to.size() - 6) + c.stored : to;
    });
    const OperationResult result = BatchRename(storing, request);
    EXPECT_EQ(result.renamed, 1);
    ASSERT_EQ(result.problems.size(), 1u);
    EXPECT_EQ(result.problems[0].currentName, u"b.txt");
    EXPECT_EQ(result.problems[0].reason, NameProblem::kStoredOtherName);
    EXPECT_EQ(result.problems[0].where, c.stored);
    EXPECT_EQ(fs.Tree(u"C:\\target"), (std::map<WideString, std::string>{{u"xa.txt", "a"}, {c.stored, "b"}}));
  }
}

}  // namespace
}  // namespace rename_test
