// The batch rename over real folders under the Win32 services.  Every test
// reads back the whole temporary tree afterwards: names and contents, in the
// folder and around it.

#include "folder/batch_rename.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "folder/win32_file_system.h"
#include "tests/folder/failing_file_system.h"
#include "tests/folder/rename_request.h"
#include "tests/support/temp_folder.h"

namespace folder_test {

using namespace test_support;
namespace {

using Kind = RenameProblemKind;

// The folder renamed is "target" inside the temporary folder; a file beside it
// shows that nothing outside is touched.
constexpr const char* kOutside = "outside.txt";

Content Under(const std::string& folder, const Content& content) {
  Content tree{{folder + "\\", kFolderMark}, {kOutside, "outside"}};
  for (const auto& [relative, data] : content) tree[folder + "\\" + relative] = data;
  return tree;
}

struct Problem {
  std::string currentName;
  std::string newName;
  Kind kind;
  std::string leftAt;  // relative to the temporary folder

  bool operator==(const Problem&) const = default;
};

void PrintTo(const Problem& p, std::ostream* out) {
  *out << p.currentName << " > " << p.newName << " kind " << static_cast<int>(p.kind) << " " << p.leftAt;
}

class BatchRenameTest : public ::testing::Test {
 protected:
  void SetUp() override { WriteFile(temp_ / kOutside, "outside"); }
  void TearDown() override { SetCurrentDirectoryA(startDirectory_.c_str()); }

  std::string Target() const { return temp_ / targetName_; }

  BatchRenameResult Rename(const Rules& rules, FileSystem* fileSystem = nullptr) {
    BatchRenameRequest request = RequestFor(fileSystem_, Target(), rules);
    return BatchRename(fileSystem ? *fileSystem : fileSystem_, request);
  }

  std::vector<Problem> Problems(const BatchRenameResult& result) const {
    std::vector<Problem> problems;
    for (const RenameProblem& p : result.problems) {
      std::string left = p.leftAt;
      if (!left.empty()) {
        EXPECT_EQ(left.rfind(temp_.Path() + "\\", 0), 0u) << left;
        left = left.substr(temp_.Path().size() + 1);
      }
      problems.push_back({p.currentName, p.newName, p.kind, left});
    }
    return problems;
  }

  std::string startDirectory_ = CurrentDirectory();
  std::string targetName_ = "target";
  Win32FileSystem fileSystem_;
  TempFolder temp_;
};

struct Case {
  const char* what;
  Content before;  // in the target folder
  Rules rules;
  RenameRefusal refusal;
  int renamed;
  std::vector<Problem> problems;
  Content after;
};

const Case kCases[] = {
    {"a name without extension takes a prefix; the trailing dot is not stored",
     {{"README", "read me"}},
     Prefix("x"),
     RenameRefusal::kNone,
     1,
     {},
     {{"xREADME", "read me"}}},
    {"numbering from 2 takes the name 2.txt that another file gives up",
     {{"1.txt", "one"}, {"2.txt", "two"}},
     Numbering(2),
     RenameRefusal::kNone,
     2,
     {},
     {{"2.txt", "one"}, {"3.txt", "two"}}},
    {"a swap",
     {{"10.txt", "ten"}, {"9.txt", "nine"}},
     Numbering(9),
     RenameRefusal::kNone,
     2,
     {},
     {{"9.txt", "ten"}, {"10.txt", "nine"}}},
    {"a cycle of three",
     {{"10.txt", "ten"}, {"11.txt", "eleven"}, {"9.txt", "nine"}},
     Numbering(9),
     RenameRefusal::kNone,
     3,
     {},
     {{"9.txt", "ten"}, {"10.txt", "eleven"}, {"11.txt", "nine"}}},
    // Content is read back with FindFirstFileA and compared case-sensitively.
    {"a change of letter case only",
     {{"a.txt", "a"}, {"b.txt", "b"}},
     Replace("a", "A"),
     RenameRefusal::kNone,
     1,
     {},
     {{"A.txt", "a"}, {"b.txt", "b"}}},
    {"no name changes",
     {{"a.txt", "a"}},
     Extension("jpeg", "jpg"),
     RenameRefusal::kNothingMoved,
     0,
     {},
     {{"a.txt", "a"}}},
    {"an empty folder", {}, Prefix("x"), RenameRefusal::kNothingMoved, 0, {}, {}},
    {"x.jpg differs from X.jpg only in letter case",
     {{"x.jpeg", "small"}, {"X.jpg", "big"}},
     Extension("jpeg", "jpg"),
     RenameRefusal::kNone,
     0,
     {{"x.jpeg", "x.jpg", Kind::kMovedBack, ""}},
     {{"x.jpeg", "small"}, {"X.jpg", "big"}}},
    {"x.jpeg alone",
     {{"x.jpeg", "small"}},
     Extension("jpeg", "jpg"),
     RenameRefusal::kNone,
     1,
     {},
     {{"x.jpg", "small"}}},
    {"a new name that a plain subfolder holds",
     {{"a.txt", "a"}, {"b.txt\\", kFolderMark}, {"b.txt\\inner.txt", "inner"}, {"c.txt", "c"}},
     Replace("a", "b"),
     RenameRefusal::kNone,
     0,
     {{"a.txt", "b.txt", Kind::kMovedBack, ""}},
     {{"a.txt", "a"}, {"b.txt\\", kFolderMark}, {"b.txt\\inner.txt", "inner"}, {"c.txt", "c"}}},
    {"a prefix that climbs out of the folder",
     {{"a.txt", "a"}},
     Prefix("..\\"),
     RenameRefusal::kNothingMoved,
     0,
     {{"a.txt", "..\\a.txt", Kind::kUnsafeName, ""}},
     {{"a.txt", "a"}}},
    {"a prefix that names a subfolder",
     {{"a.txt", "a"}, {"sub\\", kFolderMark}},
     Prefix("sub/"),
     RenameRefusal::kNothingMoved,
     0,
     {{"a.txt", "sub/a.txt", Kind::kUnsafeName, ""}},
     {{"a.txt", "a"}, {"sub\\", kFolderMark}}},
    {"a colon",
     {{"a.txt", "a"}},
     Replace("a", "a:b"),
     RenameRefusal::kNothingMoved,
     0,
     {{"a.txt", "a:b.txt", Kind::kUnsafeName, ""}},
     {{"a.txt", "a"}}},
    {"an unsafe name beside a good one",
     {{"a.txt", "a"}, {"b.txt", "b"}},
     Prefix("q") + Replace("a", "?"),
     RenameRefusal::kNone,
     1,
     {{"a.txt", "q?.txt", Kind::kUnsafeName, ""}},
     {{"a.txt", "a"}, {"qb.txt", "b"}}},
    {"0x5C as the trail byte of ソ and 表",
     {{"表.txt", "hyo"}, {"a.txt", "a"}},
     Prefix("ソ"),
     RenameRefusal::kNone,
     2,
     {},
     {{"ソ表.txt", "hyo"}, {"ソa.txt", "a"}}},
};

TEST_F(BatchRenameTest, Cases) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    SetCurrentDirectoryA(temp_.Path().c_str());
    RemoveTree(Target());
    MakeFolder(Target());
    Content before;
    for (const auto& [relative, data] : c.before) before["target\\" + relative] = data;
    temp_.Make(before);

    const BatchRenameResult result = Rename(c.rules);
    EXPECT_EQ(result.refusal, c.refusal);
    EXPECT_EQ(result.renamed, c.renamed);
    EXPECT_EQ(Problems(result), c.problems);
    EXPECT_EQ(result.workFolder, "$_Temp0_$");
    EXPECT_FALSE(result.workFolderLeft);
    EXPECT_EQ(HasRenameProblems(result), !c.problems.empty());
    EXPECT_EQ(temp_.Read(), Under("target", c.after));
    // A run that moved files ends at the drive's root; one that moved none
    // stays in the folder.
    EXPECT_EQ(CurrentDirectory(), c.refusal == RenameRefusal::kNone ? Target().substr(0, 3) : Target());
  }
}

// A file whose new name is a subfolder's and whose old name another file took
// can go nowhere: it stays in the work folder, which stays, and the report
// says where.  The next run then takes the next free work-folder name.
TEST_F(BatchRenameTest, AFileThatCanTakeNeitherNameStaysAndIsNamed) {
  temp_.Make({{"target\\", kFolderMark},
              {"target\\1.txt", "one"},
              {"target\\2.txt", "two"},
              {"target\\3.txt\\", kFolderMark}});
  const BatchRenameResult result = Rename(Numbering(2));
  EXPECT_EQ(result.refusal, RenameRefusal::kNone);
  EXPECT_EQ(result.renamed, 1);
  EXPECT_EQ(Problems(result),
            (std::vector<Problem>{{"2.txt", "3.txt", Kind::kLeftInWorkFolder, "target\\$_Temp0_$\\3.txt"}}));
  EXPECT_TRUE(result.workFolderLeft);
  EXPECT_EQ(result.workFolderPath, Target() + "\\$_Temp0_$");
  const std::string report = FormatRenameProblems(result);
  EXPECT_NE(report.find(Target() + "\\$_Temp0_$\\3.txt"), std::string::npos) << report;
  EXPECT_EQ(temp_.Read(), Under("target", {{"2.txt", "one"},
                                           {"3.txt\\", kFolderMark},
                                           {"$_Temp0_$\\", kFolderMark},
                                           {"$_Temp0_$\\3.txt", "two"}}));

  const BatchRenameResult next = Rename(Prefix("x"));
  EXPECT_EQ(next.workFolder, "$_Temp1_$");
  EXPECT_EQ(next.renamed, 1);
  EXPECT_FALSE(HasRenameProblems(next));
  EXPECT_EQ(temp_.Read(), Under("target", {{"x2.txt", "one"},
                                           {"3.txt\\", kFolderMark},
                                           {"$_Temp0_$\\", kFolderMark},
                                           {"$_Temp0_$\\3.txt", "two"}}));
}

TEST_F(BatchRenameTest, TakesTheFirstFreeWorkFolder) {
  temp_.Make({{"target\\", kFolderMark},
              {"target\\a.txt", "a"},
              {"target\\$_Temp0_$\\", kFolderMark},
              {"target\\$_Temp0_$\\kept.txt", "kept"}});
  const Rules prefix = Prefix("x");
  BatchRenameResult result = Rename(prefix);
  EXPECT_EQ(result.workFolder, "$_Temp1_$");
  EXPECT_EQ(result.renamed, 1);
  EXPECT_EQ(
      temp_.Read(),
      Under("target", {{"xa.txt", "a"}, {"$_Temp0_$\\", kFolderMark}, {"$_Temp0_$\\kept.txt", "kept"}}));

  for (int n = 1; n < kWorkFolderNumbers; ++n) MakeFolder(Target() + "\\$_Temp" + std::to_string(n) + "_$");
  const Content full = temp_.Read();
  result = Rename(prefix);
  EXPECT_EQ(result.refusal, RenameRefusal::kNoWorkFolder);
  EXPECT_EQ(result.workFolder, "$_Temp255_$");
  EXPECT_EQ(result.renamed, 0);
  EXPECT_EQ(temp_.Read(), full);
  EXPECT_EQ(CurrentDirectory(), Target());
}

// The checks come in a fixed order, and each refusal leaves the disk as it was.
TEST_F(BatchRenameTest, ChecksInOrder) {
  temp_.Make({{"target\\", kFolderMark}, {"target\\a.txt", "a"}});
  const Content before = temp_.Read();
  struct Check {
    const char* what;
    bool folderTextEmpty;
    std::string folder;
    bool ruleInEffect;
    RenameRefusal refusal;
    bool entersFolder;
  };
  const Check kChecks[] = {
      {"no folder text, no rule", true, "", false, RenameRefusal::kNoFolder, false},
      {"no folder text, though a folder was listed", true, Target(), true, RenameRefusal::kNoFolder, false},
      {"a folder that is gone, no rule", false, Target() + "\\gone", false, RenameRefusal::kFolderMissing,
       false},
      {"a folder the listing never entered", false, "", true, RenameRefusal::kFolderMissing, false},
      {"no rule", false, Target(), false, RenameRefusal::kNoRule, true},
  };
  for (const Check& c : kChecks) {
    SetCurrentDirectoryA(temp_.Path().c_str());
    BatchRenameRequest request;
    request.folderTextEmpty = c.folderTextEmpty;
    request.folder = c.folder;
    request.ruleInEffect = c.ruleInEffect;
    request.rows = {{"a.txt", "b.txt"}};
    const BatchRenameResult result = BatchRename(fileSystem_, request);
    EXPECT_EQ(result.refusal, c.refusal) << c.what;
    EXPECT_TRUE(result.workFolder.empty()) << c.what;
    EXPECT_FALSE(HasRenameProblems(result)) << c.what;
    EXPECT_EQ(CurrentDirectory(), c.entersFolder ? Target() : temp_.Path()) << c.what;
    EXPECT_EQ(temp_.Read(), before) << c.what;
  }
}

// A real folder always yields an entry ("." at least; Wine's drive roots are
// never empty), so the third check is reached by failing the search.
TEST_F(BatchRenameTest, RefusesAFolderWhoseSearchFails) {
  temp_.Make({{"target\\", kFolderMark}, {"target\\a.txt", "a"}});
  const Content before = temp_.Read();
  FailingFileSystem failing(fileSystem_, FailingFileSystem::Call(1),
                            ERROR_ACCESS_DENIED);  // 0 enters the folder
  const BatchRenameResult result = Rename(Prefix("x"), &failing);
  ASSERT_EQ(failing.calls().at(1), "HasEntry *.*");
  EXPECT_EQ(result.refusal, RenameRefusal::kNoEntries);
  EXPECT_EQ(temp_.Read(), before);
}

// The rows of a relative folder text act on the folder that was listed, not
// on the one the text names from wherever the current directory is now.
TEST_F(BatchRenameTest, ActsOnTheListedFolder) {
  temp_.Make({{"target\\", kFolderMark},
              {"target\\a.txt", "listed"},
              {"other\\", kFolderMark},
              {"other\\target\\", kFolderMark},
              {"other\\target\\a.txt", "not listed"}});
  SetCurrentDirectoryA(temp_.Path().c_str());
  const BatchRenameRequest request = RequestFor(fileSystem_, "target", Prefix("x"));
  ASSERT_EQ(request.folder, Target());
  SetCurrentDirectoryA((temp_ / "other").c_str());
  const BatchRenameResult result = BatchRename(fileSystem_, request);
  EXPECT_EQ(result.renamed, 1);
  EXPECT_EQ(temp_.Read(), (Content{{kOutside, "outside"},
                                   {"target\\", kFolderMark},
                                   {"target\\xa.txt", "listed"},
                                   {"other\\", kFolderMark},
                                   {"other\\target\\", kFolderMark},
                                   {"other\\target\\a.txt", "not listed"}}));
}

// Progress comes before each move, with the file still under its old name;
// rows that keep their names or have unsafe new names do not move.
TEST_F(BatchRenameTest, ReportsProgressBeforeEachMove) {
  temp_.Make({{"target\\", kFolderMark},
              {"target\\a.txt", "a"},
              {"target\\b.txt", "b"},
              {"target\\c.txt", "c"},
              {"target\\d.txt", "d"}});
  BatchRenameRequest request = RequestFor(fileSystem_, Target(), Replace("b", "b"));  // b.txt keeps its name
  request.rows[2].newName = "c|.txt";
  request.rows[0].newName = "z.txt";
  request.rows[3].newName = "y.txt";
  std::vector<std::string> progress;
  request.beforeMove = [&](const std::string& name) {
    progress.push_back(name);
    EXPECT_NE(GetFileAttributesA((Target() + "\\" + name).c_str()), INVALID_FILE_ATTRIBUTES) << name;
  };
  const BatchRenameResult result = BatchRename(fileSystem_, request);
  EXPECT_EQ(progress, (std::vector<std::string>{"a.txt", "d.txt"}));
  EXPECT_EQ(result.renamed, 2);
  EXPECT_EQ(temp_.Read(), Under("target", {{"z.txt", "a"}, {"b.txt", "b"}, {"c.txt", "c"}, {"y.txt", "d"}}));
}

// "." and ".." are listed in a folder whose own word is not exactly 0x10; their
// moves fail, they are not counted, and they are reported as kept.
TEST_F(BatchRenameTest, DotRowsDoNotMove) {
  temp_.Make({{"hidden\\", kFolderMark}, {"hidden\\target\\", kFolderMark}, {"hidden\\target\\a.txt", "a"}});
  ASSERT_TRUE(SetFileAttributesA((temp_ / "hidden").c_str(), FILE_ATTRIBUTE_HIDDEN));
  ASSERT_TRUE(SetFileAttributesA((temp_ / "hidden\\target").c_str(), FILE_ATTRIBUTE_HIDDEN));
  BatchRenameRequest request = RequestFor(fileSystem_, temp_ / "hidden\\target", Prefix("x"));
  ASSERT_EQ(request.rows.size(), 3u);
  ASSERT_EQ(request.rows[0].currentName, ".");
  ASSERT_EQ(request.rows[1].currentName, "..");
  const BatchRenameResult result = BatchRename(fileSystem_, request);
  EXPECT_EQ(result.refusal, RenameRefusal::kNone);
  EXPECT_EQ(result.movedOut, 1);
  EXPECT_EQ(result.renamed, 1);
  ASSERT_EQ(result.problems.size(), 2u);
  EXPECT_EQ(result.problems[0].currentName, ".");
  EXPECT_EQ(result.problems[0].kind, Kind::kKeptName);
  EXPECT_EQ(result.problems[1].currentName, "..");
  EXPECT_EQ(result.problems[1].kind, Kind::kKeptName);
  EXPECT_FALSE(result.workFolderLeft);
  EXPECT_EQ(temp_.Read(), (Content{{kOutside, "outside"},
                                   {"hidden\\", kFolderMark},
                                   {"hidden\\target\\", kFolderMark},
                                   {"hidden\\target\\xa.txt", "a"}}));
}

// When the work folder cannot be entered, nothing is moved relative to the
// current directory: every file goes back to its old name by full path.  The
// folder's name ends in the 0x5C trail byte of 表, which is no separator.
TEST_F(BatchRenameTest, AWorkFolderThatCannotBeEnteredIsEmptiedByFullPath) {
  targetName_ = "表";
  temp_.Make({{"表\\", kFolderMark}, {"表\\1.txt", "one"}, {"表\\2.txt", "two"}});
  FailingFileSystem failing(fileSystem_, FailingFileSystem::Named("ChangeDirectory $_Temp0_$"),
                            ERROR_ACCESS_DENIED);
  const BatchRenameResult result = Rename(Numbering(2), &failing);
  EXPECT_EQ(failing.injected(), 1);
  EXPECT_EQ(result.refusal, RenameRefusal::kNone);
  EXPECT_EQ(result.workFolderPath, temp_ / "表\\$_Temp0_$");
  EXPECT_EQ(result.renamed, 0);
  EXPECT_EQ(Problems(result), (std::vector<Problem>{{"1.txt", "2.txt", Kind::kMovedBack, ""},
                                                    {"2.txt", "3.txt", Kind::kMovedBack, ""}}));
  EXPECT_FALSE(result.workFolderLeft);
  EXPECT_EQ(temp_.Read(), Under("表", {{"1.txt", "one"}, {"2.txt", "two"}}));
}

}  // namespace
}  // namespace folder_test
