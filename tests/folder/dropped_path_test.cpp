// The folder of a dropped path, walked up on the exact path.  Over a volume
// in memory, natively too.

#include "folder/dropped_path.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/fs/failing_file_system.h"
#include "tests/fs/memory_file_system.h"
#include "tests/fs/wide_text.h"

namespace folder_test {

using fs_test::FailingFileSystem;
using fs_test::MemoryFileSystem;
using fs_test::Utf8;

namespace {

// C:\d\表\inner.txt, C:\d\a表 (a file), C:\d\x.txt; 表 is 95 5C in CP932, so
// a byte-wise walk would cut inside it.  C:\d\사진\p.jpg, outside the code
// page.
class DroppedPath : public ::testing::Test {
 protected:
  DroppedPath() {
    volume_.AddFile(u"C:\\d\\\u8868\\inner.txt", "i");
    volume_.AddFile(u"C:\\d\\a\u8868", "a");
    volume_.AddFile(u"C:\\d\\x.txt", "x");
    volume_.AddFile(u"C:\\d\\\uc0ac\uc9c4\\p.jpg", "p");
  }

  // The folder found, and every path asked about on the way.
  std::string Walk(const WideString& dropped, std::vector<std::string>& asked) {
    FailingFileSystem recorder(volume_);
    const std::string folder = Utf8(FolderOfDroppedPath(recorder, dropped));
    asked = recorder.calls();
    return folder;
  }

  MemoryFileSystem volume_;
};

TEST_F(DroppedPath, IsWalkedUpAtSeparatorsOnlyAndNeverAboveItsRoot) {
  struct Case {
    const char* what;
    WideString dropped;
    std::string folder;
    std::vector<std::string> asked;
  };
  const std::string kanji = Utf8(u"\u8868");
  const std::string korean = Utf8(u"\uc0ac\uc9c4");
  const Case kCases[] = {
      {"a folder", u"C:\\d", "C:\\d", {"FolderExists C:\\d"}},
      {"a folder with backslashes at its end", u"C:\\d\\\\", "C:\\d", {"FolderExists C:\\d"}},
      {"a file", u"C:\\d\\x.txt", "C:\\d", {"FolderExists C:\\d\\x.txt", "FolderExists C:\\d"}},
      {"a folder whose name holds 0x5C in CP932",
       u"C:\\d\\\u8868",
       "C:\\d\\" + kanji,
       {"FolderExists C:\\d\\" + kanji}},
      {"a file whose name ends in it: no cut inside the character",
       u"C:\\d\\a\u8868",
       "C:\\d",
       {"FolderExists C:\\d\\a" + kanji, "FolderExists C:\\d"}},
      {"a file in a folder outside the code page: that folder",
       u"C:\\d\\\uc0ac\uc9c4\\p.jpg",
       "C:\\d\\" + korean,
       {"FolderExists C:\\d\\" + korean + "\\p.jpg", "FolderExists C:\\d\\" + korean}},
      {"a path gone since",
       u"C:\\d\\gone\\deeper.txt",
       "C:\\d",
       {"FolderExists C:\\d\\gone\\deeper.txt", "FolderExists C:\\d\\gone", "FolderExists C:\\d"}},
      {"a file in a drive's root: the root, with its backslash",
       u"C:\\top.txt",
       "C:\\",
       {"FolderExists C:\\top.txt", "FolderExists C:\\"}},
      {"a missing drive: nothing",
       u"Q:\\a\\b.txt",
       "",
       {"FolderExists Q:\\a\\b.txt", "FolderExists Q:\\a", "FolderExists Q:\\"}},
      {"a server that cannot be reached: nothing, not another folder",
       u"\\\\nowhere\\share\\x.txt",
       "",
       {"FolderExists \\\\nowhere\\share\\x.txt", "FolderExists \\\\nowhere\\share"}},
      {"such a share itself", u"\\\\nowhere\\share", "", {"FolderExists \\\\nowhere\\share"}},
      {"a path without a root: nothing", u"d\\x.txt", "", {}},
  };
  for (const Case& c : kCases) {
    std::vector<std::string> asked;
    EXPECT_EQ(Walk(c.dropped, asked), c.folder) << c.what;
    EXPECT_EQ(asked, c.asked) << c.what;
  }
}

}  // namespace
}  // namespace folder_test
