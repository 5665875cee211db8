// What the rules say about one row's new name, before the names are given
// out: for a file whose name the code page holds, through its shown new name;
// for any other, through its exact new name, and only where the row's maker
// gave none, through the shown one with its stand-ins.

#include "rename/name_check.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/fs/memory_file_system.h"

namespace {

using fs_test::MemoryFileSystem;

// Files as the listing gives them on a volume whose code page holds ASCII.
ListedFile File(FileSystem& fileSystem, const WideString& name, bool elsewhere = false) {
  ListedFile file;
  file.name = name;
  file.shown = fileSystem.ToAnsi(name, file.exact);
  file.elsewhere = elsewhere;
  return file;
}

TEST(CheckNewName, ARowOfEitherKindGetsItsTargetOrItsProblem) {
  using P = NameProblem;
  MemoryFileSystem fs;
  struct Case {
    const char* what;
    ListedFile file;
    std::string newName;
    WideString exactNewName;
    WideString target;
    NameProblem problem;
  };
  const Case kCases[] = {
      {"the code page's name", File(fs, u"a.txt"), "b.txt", u"", u"b.txt", P::kNone},
      {"the code page's name, unchanged as stored", File(fs, u"a"), "a.", u"", u"", P::kNone},
      {"the code page's name, a character no name holds", File(fs, u"a.txt"), "a:.txt", u"", u"",
       P::kInvalidName},
      {"an exact name", File(fs, u"caf\u00e9.jpg"), "x_caf?.jpg", u"x_caf\u00e9.jpg", u"x_caf\u00e9.jpg",
       P::kNone},
      {"an exact name, stored without trailing dots and blanks", File(fs, u"\U0001F600.png"), "??. .",
       u"\U0001F600. .", u"\U0001F600", P::kNone},
      {"an exact name that is the file's own", File(fs, u"\uD55C.txt"), "?.txt", u"\uD55C.txt", u"",
       P::kNone},
      {"an exact name with a character no name holds", File(fs, u"\uD55C.txt"), "?|.txt", u"\uD55C|.txt", u"",
       P::kInvalidName},
      {"an exact name of a file that stands elsewhere", File(fs, u"\uD55C.txt", true), "x?.txt",
       u"x\uD55C.txt", u"", P::kStandsElsewhere},
      {"an exact name of a file whose own name is unusable", File(fs, u"\uD55C\\..txt"), "x?.txt",
       u"x\uD55C.txt", u"", P::kUnusableName},
      // A maker that knew the shown names only: a '?' there stands for a
      // character the rules did not see.
      {"no exact name, a stand-in kept", File(fs, u"\uD55C.txt"), "x?.txt", u"", u"", P::kStandIn},
      {"no exact name, the stand-in numbered away", File(fs, u"\uD55C.txt"), "1.txt", u"", u"1.txt",
       P::kNone},
  };
  NameCheck check;
  for (const Case& c : kCases) {
    const RenameRow row{c.file, c.newName, c.exactNewName};
    CheckNewName(fs, row, check);
    EXPECT_EQ(check.current, c.file.name) << c.what;
    EXPECT_EQ(check.target, c.target) << c.what;
    EXPECT_EQ(check.problem, c.problem) << c.what;
    const WideString exact = c.exactNewName.empty() ? fs.FromAnsi(c.newName) : c.exactNewName;
    EXPECT_EQ(ExactNewNameOf(fs, row), exact) << c.what;
  }
}

// The exact new name counts only for a file the code page cannot hold: for
// any other the shown name is the whole truth.
TEST(CheckNewName, AnExactNewNameOfAFileTheCodePageHoldsIsNotLookedAt) {
  MemoryFileSystem fs;
  const RenameRow row{File(fs, u"a.txt"), "b.txt", u"c.txt"};
  NameCheck check;
  CheckNewName(fs, row, check);
  EXPECT_EQ(check.target, u"b.txt");
  EXPECT_EQ(ExactNewNameOf(fs, row), u"b.txt");
}

}  // namespace
