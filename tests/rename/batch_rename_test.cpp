// The batch rename over real folders under the Win32 services.  Every test
// reads back the whole temporary tree afterwards: exact names and contents,
// in the folder and around it.

#include "rename/batch_rename.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "fs/names.h"
#include "fs/win32_file_system.h"
#include "rename/earlier_runs.h"
#include "rename/put_right.h"
#include "rename/undo.h"
#include "session/rename_texts.h"
#include "tests/fs/failing_file_system.h"
#include "tests/rename/rename_request.h"
#include "tests/support/temp_folder.h"

namespace rename_test {

using fs_test::FailingFileSystem;

using namespace test_support;
namespace {

using Why = NameProblem;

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
  Why reason;
  bool movedBack = false;
  std::string where = {};  // a left file's path relative to the temporary folder, or the name stored

  bool operator==(const Problem&) const = default;
};

void PrintTo(const Problem& p, std::ostream* out) {
  *out << p.currentName << " > " << p.newName << " why " << static_cast<int>(p.reason)
       << (p.movedBack ? " back" : "") << " " << p.where;
}

class BatchRenameTest : public ::testing::Test {
 protected:
  void SetUp() override { WriteFile(temp_ / kOutside, "outside"); }
  void TearDown() override { SetCurrentDirectoryA(startDirectory_.c_str()); }

  std::string Target() const { return temp_ / targetName_; }

  BatchRenameRequest Request(const Rules& rules) { return RequestFor(fileSystem_, Target(), rules); }
  OperationResult Rename(const Rules& rules, FileSystem* fileSystem = nullptr) {
    return BatchRename(fileSystem ? *fileSystem : fileSystem_, WithUndo(Request(rules), undo_));
  }

  std::vector<Problem> Problems(const OperationResult& result) const {
    std::vector<Problem> problems;
    for (const RenameProblem& p : result.problems) {
      std::string where = test_support::NameOf(p.where);
      if (where.rfind(temp_.Path() + "\\", 0) == 0) where = where.substr(temp_.Path().size() + 1);
      problems.push_back({test_support::NameOf(p.currentName), test_support::NameOf(p.newName), p.reason,
                          p.movedBack, where});
    }
    return problems;
  }

  // The tree without the journal, which says whether there was one.
  Content ReadTarget(bool& journal) const {
    SetCurrentDirectoryA(temp_.Path().c_str());
    Content tree = temp_.Read();
    journal = tree.erase(targetName_ + "\\$_Vorel_$.journal") == 1;
    return tree;
  }
  Content ReadTarget() const {
    bool journal = false;
    return ReadTarget(journal);
  }

  void FreshTarget(const Content& content) {
    SetCurrentDirectoryA(temp_.Path().c_str());
    RemoveTree(Target());
    MakeFolder(Target());
    Content inside;
    for (const auto& [relative, data] : content) inside[targetName_ + "\\" + relative] = data;
    temp_.Make(inside);
  }

  std::string startDirectory_ = CurrentDirectory();
  std::string targetName_ = "target";
  Win32FileSystem fileSystem_;
  TempFolder temp_;
  UndoRecord undo_{fileSystem_, u""};
};

struct Case {
  const char* what;
  Content before;  // in the target folder
  Rules rules;
  RenameRefusal refusal;
  int renamed;
  std::vector<Problem> problems;
  Content after;
  // Run on the target folder's path before the listing.
  std::function<void(const std::string& target)> prepare = nullptr;
};

std::string Kanji(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += "漢";
  return text;
}

// Every ASCII letter twice: "q.jpeg", which is to become "q.jpg", beside
// "Q.jpg", which keeps its name.
Content EveryLetter() {
  Content files;
  for (char letter = 'a'; letter <= 'z'; ++letter) {
    files[std::string(1, letter) + ".jpeg"] = std::string("small ") + letter;
    files[std::string(1, static_cast<char>(letter - 'a' + 'A')) + ".jpg"] = std::string("big ") + letter;
  }
  return files;
}
std::vector<Problem> EveryLetterRefused() {
  std::vector<Problem> problems;
  for (char letter = 'a'; letter <= 'z'; ++letter)
    problems.push_back(
        {std::string(1, letter) + ".jpeg", std::string(1, letter) + ".jpg", Why::kFileHasName});
  return problems;
}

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
    {"a new name that stores as the current one (README. is README)",
     {{"README", "r"}},
     NumFix(),
     RenameRefusal::kNothingMoved,
     0,
     {},
     {{"README", "r"}}},
    {"an empty folder", {}, Prefix("x"), RenameRefusal::kNothingMoved, 0, {}, {}},
    {"x.jpg differs from the kept X.jpg only in letter case: refused before moving",
     {{"x.jpeg", "small"}, {"X.jpg", "big"}},
     Extension("jpeg", "jpg"),
     RenameRefusal::kNothingMoved,
     0,
     {{"x.jpeg", "x.jpg", Why::kFileHasName}},
     {{"x.jpeg", "small"}, {"X.jpg", "big"}}},
    {"every ASCII letter, z too, is one name with its upper case", EveryLetter(), Extension("jpeg", "jpg"),
     RenameRefusal::kNothingMoved, 0, EveryLetterRefused(), EveryLetter()},
    // Letter case reaches beyond ASCII: full-width Ａ (82 60) and ａ (82 81)
    // are one name to the file system.
    {"a full-width letter that differs from a kept name only in letter case",
     {{"\x82\x81.txt", "small a"}, {"b.txt", "b"}},
     Replace("b", "\x82\x60"),
     RenameRefusal::kNothingMoved,
     0,
     {{"b.txt", "\x82\x60.txt", Why::kFileHasName}},
     {{"\x82\x81.txt", "small a"}, {"b.txt", "b"}}},
    {"x.jpeg alone",
     {{"x.jpeg", "small"}},
     Extension("jpeg", "jpg"),
     RenameRefusal::kNone,
     1,
     {},
     {{"x.jpg", "small"}}},
    {"a new name that a subfolder holds, beside a good one",
     {{"a.txt", "a"}, {"b.txt\\", kFolderMark}, {"b.txt\\inner.txt", "inner"}, {"ca.txt", "ca"}},
     Replace("a", "b"),
     RenameRefusal::kNone,
     1,
     {{"a.txt", "b.txt", Why::kFolderHasName}},
     {{"a.txt", "a"}, {"b.txt\\", kFolderMark}, {"b.txt\\inner.txt", "inner"}, {"cb.txt", "ca"}}},
    {"a file that keeps its name because of a subfolder keeps it from the next (a shift)",
     {{"1.txt", "one"}, {"2.txt", "two"}, {"3.txt\\", kFolderMark}},
     Numbering(2),
     RenameRefusal::kNothingMoved,
     0,
     {{"1.txt", "2.txt", Why::kFileHasName}, {"2.txt", "3.txt", Why::kFolderHasName}},
     {{"1.txt", "one"}, {"2.txt", "two"}, {"3.txt\\", kFolderMark}}},
    {"a hidden system file's name, letter case aside",
     {{"a.txt", "a"}, {"DESKTOP.INI", "<system>"}},
     Replace("a", "desktop") + Extension("txt", "ini"),
     RenameRefusal::kNothingMoved,
     0,
     {{"a.txt", "desktop.ini", Why::kUnlistedFileHasName}},
     {{"a.txt", "a"}, {"DESKTOP.INI", "<system>"}},
     [](const std::string& target) {
       ASSERT_TRUE(SetFileAttributesA((target + "\\DESKTOP.INI").c_str(),
                                      FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
     }},
    {"a prefix that climbs out of the folder",
     {{"a.txt", "a"}},
     Prefix("..\\"),
     RenameRefusal::kNothingMoved,
     0,
     {{"a.txt", "..\\a.txt", Why::kInvalidName}},
     {{"a.txt", "a"}}},
    {"a prefix that names a subfolder",
     {{"a.txt", "a"}, {"sub\\", kFolderMark}},
     Prefix("sub/"),
     RenameRefusal::kNothingMoved,
     0,
     {{"a.txt", "sub/a.txt", Why::kInvalidName}},
     {{"a.txt", "a"}, {"sub\\", kFolderMark}}},
    {"a device name",
     {{"a.txt", "a"}},
     Replace("a", "nul"),
     RenameRefusal::kNothingMoved,
     0,
     {{"a.txt", "nul.txt", Why::kInvalidName}},
     {{"a.txt", "a"}}},
    {"a device name with blanks before the extension",
     {{"b.txt", "b"}},
     Replace("b", "CON "),
     RenameRefusal::kNothingMoved,
     0,
     {{"b.txt", "CON .txt", Why::kInvalidName}},
     {{"b.txt", "b"}}},
    {"an invalid name beside a good one",
     {{"a.txt", "a"}, {"b.txt", "b"}},
     Prefix("q") + Replace("a", "?"),
     RenameRefusal::kNone,
     1,
     {{"a.txt", "q?.txt", Why::kInvalidName}},
     {{"a.txt", "a"}, {"qb.txt", "b"}}},
    {"too long for the file system: 256 letters",
     {{"a.txt", "a"}},
     Replace("a", std::string(252, 'a')),
     RenameRefusal::kNothingMoved,
     0,
     {{"a.txt", std::string(252, 'a') + ".txt", Why::kTooLong}},
     {{"a.txt", "a"}}},
    {"255 letters fit",
     {{"a.txt", "a"}},
     Replace("a", std::string(251, 'a')),
     RenameRefusal::kNone,
     1,
     {},
     {{std::string(251, 'a') + ".txt", "a"}}},
    // Under Wine names are stored as UTF-8 on the host, at most 255 bytes: 84
    // kanji and ".txt" are 256, 83 are 253.
    {"too long for the file system: 84 kanji",
     {{"b.txt", "b"}},
     Replace("b", Kanji(84)),
     RenameRefusal::kNothingMoved,
     0,
     {{"b.txt", Kanji(84) + ".txt", Why::kTooLong}},
     {{"b.txt", "b"}}},
    {"83 kanji fit",
     {{"b.txt", "b"}},
     Replace("b", Kanji(83)),
     RenameRefusal::kNone,
     1,
     {},
     {{Kanji(83) + ".txt", "b"}}},
    {"0x5C as the trail byte of ソ and 表",
     {{"表.txt", "hyo"}, {"a.txt", "a"}},
     Prefix("ソ"),
     RenameRefusal::kNone,
     2,
     {},
     {{"ソ表.txt", "hyo"}, {"ソa.txt", "a"}}},
    // ⅰ has two byte forms, EE EF (NEC-selected) and FA 40 (IBM); the file
    // system keeps the character, which comes back as FA 40.
    {"a new name in the byte form that the file system gives back in the other",
     {{"a.txt", "a"}},
     Replace("a", "\xEE\xEF"),
     RenameRefusal::kNone,
     1,
     {},
     {{"\xFA\x40.txt", "a"}}},
};

TEST_F(BatchRenameTest, Cases) {
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    FreshTarget(c.before);
    if (c.prepare) c.prepare(Target());
    const OperationResult result = Rename(c.rules);
    EXPECT_EQ(result.refusal, c.refusal);
    EXPECT_EQ(result.renamed, c.renamed);
    EXPECT_EQ(Problems(result), c.problems);
    EXPECT_EQ(result.workFolder, "$_Temp0_$");
    EXPECT_TRUE(result.foldersLeft.empty());
    EXPECT_EQ(HasProblems(result), !c.problems.empty());
    // No run leaves its journal in the folder.
    bool journal = false;
    EXPECT_EQ(ReadTarget(journal), Under("target", c.after));
    EXPECT_FALSE(journal);
  }
}

// A run names its folder by its absolute path and changes no current
// directory, whatever it comes to: a relative folder text means the same
// folder before and after it.
TEST_F(BatchRenameTest, ChangesNoCurrentDirectory) {
  FreshTarget({{"a.txt", "a"}});
  ASSERT_TRUE(SetCurrentDirectoryA(temp_.Path().c_str()));
  EXPECT_EQ(Rename(Prefix("x")).refusal, RenameRefusal::kNone);
  EXPECT_EQ(CurrentDirectory(), temp_.Path());
  EXPECT_EQ(Rename(Extension("jpeg", "jpg")).refusal, RenameRefusal::kNothingMoved);
  EXPECT_EQ(CurrentDirectory(), temp_.Path());
  EXPECT_EQ(Rename(NoRule()).refusal, RenameRefusal::kNoRule);
  EXPECT_EQ(CurrentDirectory(), temp_.Path());
}

// Names that the code page cannot hold exactly: a row acts on exactly the file
// it shows, by its exact name, or on none.  A best-fit alias of such a name is
// a path out of the folder (¥ is a backslash there) or another file's name (Å
// is A, é is e); a trailing dot or blank points at the subfolder without it.
// Each scene runs with numbering, which makes new names wholly by the rules,
// and with a prefix, which keeps the stand-ins in the new names.
TEST_F(BatchRenameTest, EveryRowActsOnExactlyTheFileItShows) {
  // The best-fit path of this name, from the drive's root, is a file of the
  // temporary folder beside the target: "\tmp\vorel-test-...\decoy.txt".
  std::string pulled = temp_.Path().substr(2);  // without "Z:"
  for (std::size_t at = 0; (at = pulled.find('\\', at)) != std::string::npos;)
    pulled.replace(at, 1, "{U+00A5}");
  pulled += "{U+00A5}decoy.txt";
  WriteFile(temp_ / "decoy.txt", "decoy");

  const Content before = {{"..{U+00A5}outside.txt", "yen-parent"},
                          {pulled, "yen-root"},
                          {"{U+00C5}b.txt", "A-ring"},
                          {"ab.txt", "ab"},
                          {"Caf{U+00E9}.txt", "e-acute"},
                          {"cafe.txt", "cafe"},
                          {"h.", "h-dot"},
                          {"h\\", kFolderMark},
                          {"h\\inside.txt", "in h"},
                          {"k ", "k-blank"},
                          {"k\\", kFolderMark},
                          {"k\\inside.txt", "in k"}};
  struct Scene {
    const char* what;
    Rules rules;
    int renamed;
    int standIns;  // rows refused for a stand-in
  };
  const Scene kScenes[] = {
      // "..?outside.txt" keeps its stand-in in the extension: "1..?outside.txt".
      {"numbering", Numbering(1), 7, 1},
      {"prefix", Prefix("x"), 4, 4},
  };
  for (const Scene& scene : kScenes) {
    SCOPED_TRACE(scene.what);
    FreshTarget(before);
    const BatchRenameRequest request = Request(scene.rules);
    ASSERT_EQ(request.rows.size(), 8u);
    const OperationResult result = BatchRename(fileSystem_, request);
    const Content after = ReadTarget();

    // Outside the folder nothing changed, the subfolders neither, and every
    // content is still there exactly once.
    EXPECT_EQ(after.at(kOutside), "outside");
    EXPECT_EQ(after.at("decoy.txt"), "decoy");
    EXPECT_EQ(after.at("target\\h\\inside.txt"), "in h");
    EXPECT_EQ(after.at("target\\k\\inside.txt"), "in k");
    std::map<std::string, int> copies;
    for (const auto& [path, data] : after) ++copies[data];
    for (const auto& [name, data] : before) {
      if (data != kFolderMark) {
        EXPECT_EQ(copies[data], 1) << data;
      }
    }

    // Each file has either its exact old name, reported with its reason, or
    // exactly the new name the preview showed (as stored).
    int renamed = 0, standIns = 0;
    for (std::size_t row = 0; row < request.rows.size(); ++row) {
      const RenameRow& r = request.rows[row];
      const std::string old = "target\\" + NameOf(r.file.name);
      const RenameProblem* problem = nullptr;
      for (const RenameProblem& p : result.problems) {
        if (p.row == row) problem = &p;
      }
      if (problem) {
        EXPECT_EQ(after.count(old), 1u) << old;
        EXPECT_EQ(problem->reason, Why::kStandIn) << old;
        EXPECT_FALSE(r.file.exact) << old;
        ++standIns;
        continue;
      }
      const std::string stored = "target\\" + StoredName(r.newName);
      ASSERT_EQ(after.count(stored), 1u) << old << " is not at " << stored;
      EXPECT_EQ(after.at(stored), before.at(NameOf(r.file.name))) << stored;
      EXPECT_EQ(after.count(old), 0u) << old;
      ++renamed;
    }
    EXPECT_EQ(result.renamed, renamed);
    EXPECT_EQ(renamed, scene.renamed);
    EXPECT_EQ(standIns, scene.standIns);
  }
}

// A file that can take neither its new name nor its old one stays in the work
// folder, which stays, and the report says where.  That needs a change during
// the run: here a folder takes the new name after the files left.
TEST_F(BatchRenameTest, AFileThatCanTakeNeitherNameStaysAndIsNamed) {
  FreshTarget({{"1.txt", "one"}, {"2.txt", "two"}});
  BatchRenameRequest request = Request(Numbering(2));
  int moves = 0;
  BeforeEachLeaves(fileSystem_, request, [&](const std::string&) {
    if (++moves == 2) MakeFolder(Target() + "\\3.txt");
  });
  const OperationResult result = BatchRename(fileSystem_, request);
  EXPECT_EQ(result.refusal, RenameRefusal::kNone);
  EXPECT_EQ(result.renamed, 1);
  EXPECT_EQ(
      Problems(result),
      (std::vector<Problem>{{"2.txt", "3.txt", Why::kLeftInWorkFolder, false, "target\\$_Temp0_$\\3.txt"}}));
  ASSERT_EQ(result.foldersLeft.size(), 1u);
  EXPECT_EQ(test_support::NameOf(result.foldersLeft[0]), Target() + "\\$_Temp0_$");
  bool journal = false;
  EXPECT_EQ(ReadTarget(journal), Under("target", {{"2.txt", "one"},
                                                  {"3.txt\\", kFolderMark},
                                                  {"$_Temp0_$\\", kFolderMark},
                                                  {"$_Temp0_$\\3.txt", "two"}}));
  EXPECT_TRUE(journal) << "the journal stays for putting the run right";

  // The folder now holds an unfinished run: the next run is refused.
  const OperationResult next = Rename(Prefix("x"));
  EXPECT_EQ(next.refusal, RenameRefusal::kUnfinishedRun);
}

// What changed between the listing and the press of the button is found and
// said: a file deleted, a file replaced by a folder or by another file, a new
// file or folder that takes a planned name.  Those rows do not move; the
// others do.
TEST_F(BatchRenameTest, ChangesSinceTheListingAreFoundAndSaid) {
  FreshTarget({{"gone.txt", "g"},
               {"folder.txt", "f"},
               {"other.txt", "o"},
               {"plain.txt", "p"},
               {"take.txt", "t"},
               {"under.txt", "u"}});
  const BatchRenameRequest request = Request(Prefix("x"));
  MakeFolder(Target() + "\\xunder.txt");
  ASSERT_TRUE(DeleteFileA((Target() + "\\gone.txt").c_str()));
  ASSERT_TRUE(DeleteFileA((Target() + "\\folder.txt").c_str()));
  MakeFolder(Target() + "\\folder.txt");
  ReplaceFile(Target() + "\\other.txt", "another file, longer");
  WriteFile(Target() + "\\xtake.txt", "came later");

  const OperationResult result = BatchRename(fileSystem_, request);
  EXPECT_EQ(result.refusal, RenameRefusal::kNone);
  EXPECT_EQ(result.renamed, 1);
  EXPECT_EQ(Problems(result), (std::vector<Problem>{{"folder.txt", "xfolder.txt", Why::kBecameFolder},
                                                    {"gone.txt", "xgone.txt", Why::kVanished},
                                                    {"other.txt", "xother.txt", Why::kReplaced},
                                                    {"take.txt", "xtake.txt", Why::kAppeared},
                                                    {"under.txt", "xunder.txt", Why::kAppeared}}));
  EXPECT_EQ(ReadTarget(), Under("target", {{"folder.txt\\", kFolderMark},
                                           {"other.txt", "another file, longer"},
                                           {"xplain.txt", "p"},
                                           {"take.txt", "t"},
                                           {"xtake.txt", "came later"},
                                           {"under.txt", "u"},
                                           {"xunder.txt\\", kFolderMark}}));
}

// A file that keeps its name keeps it from the file that was to take it,
// which then keeps its own, down the whole chain: 3.txt cannot become 4.txt
// (a subfolder), so 2.txt cannot become 3.txt, so 1.txt cannot become 2.txt.
// So too when 3.txt was replaced since the listing: its name is taken all the
// same.  Nothing moves, and the last run's undo record stays as it was.
TEST_F(BatchRenameTest, AChainOfFilesThatKeepTheirNamesMovesNothing) {
  struct Scene {
    const char* what;
    bool replaceTheThird;
    std::vector<Problem> problems;
  };
  const Scene kScenes[] = {
      {"a chain",
       false,
       {{"1.txt", "2.txt", Why::kFileHasName},
        {"2.txt", "3.txt", Why::kFileHasName},
        {"3.txt", "4.txt", Why::kFolderHasName}}},
      {"3.txt replaced since the listing",
       true,
       {{"1.txt", "2.txt", Why::kFileHasName},
        {"2.txt", "3.txt", Why::kAppeared},
        {"3.txt", "4.txt", Why::kReplaced}}},
  };
  for (const Scene& scene : kScenes) {
    SCOPED_TRACE(scene.what);
    FreshTarget(
        {{"1.txt", "one"}, {"2.txt", "two"}, {"3.txt", "three"}, {"4.txt\\", kFolderMark}, {"a.txt", "a"}});
    ASSERT_EQ(Rename(Replace("a", "b")).renamed, 1);
    const std::string journalPath = Target() + "\\$_Vorel_$.journal";
    const std::string undoRecord = ReadFile(journalPath);
    BatchRenameRequest request = Request(Numbering(2));
    ASSERT_EQ(request.rows.at(3).file.shown, "b.txt");
    request.rows[3].newName = "b.txt";
    std::string third = "three";
    if (scene.replaceTheThird) {
      third = "another three";
      ReplaceFile(Target() + "\\3.txt", third);
    }
    const OperationResult result = BatchRename(fileSystem_, request);
    EXPECT_EQ(result.refusal, RenameRefusal::kNothingMoved);
    EXPECT_EQ(Problems(result), scene.problems);
    EXPECT_EQ(ReadTarget(), Under("target", {{"1.txt", "one"},
                                             {"2.txt", "two"},
                                             {"3.txt", third},
                                             {"4.txt\\", kFolderMark},
                                             {"b.txt", "a"}}));
    EXPECT_EQ(ReadFile(journalPath), undoRecord);
  }
}

// A file replaced by another program after the press, just before its own
// move, is not the file its row shows: the move checks the file it opened,
// and the row is reported as replaced.
TEST_F(BatchRenameTest, AFileReplacedJustBeforeItsMoveIsLeftAlone) {
  FreshTarget({{"a.txt", "a"}, {"b.txt", "b"}});
  BatchRenameRequest request = Request(Prefix("x"));
  BeforeEachLeaves(fileSystem_, request, [&](const std::string& name) {
    if (name == "b.txt") ReplaceFile(Target() + "\\b.txt", "another b");
  });
  const OperationResult result = BatchRename(fileSystem_, request);
  EXPECT_EQ(result.renamed, 1);
  EXPECT_EQ(Problems(result), (std::vector<Problem>{{"b.txt", "xb.txt", Why::kReplaced}}));
  EXPECT_EQ(ReadTarget(), Under("target", {{"xa.txt", "a"}, {"b.txt", "another b"}}));
}

// A file that another program renames while the run is under way, once it
// took its new name, is said to be renamed since the listing, with the name
// it has now.  Where the file system itself stored another name than the one
// asked for (in another letter case, or cut at the length it can hold), the
// file system is named, with the name it stored.
TEST_F(BatchRenameTest, ANameOtherThanTheOneAskedForIsSaidForWhatItIs) {
  struct Case {
    const char* what;
    std::function<WideString(const WideString&)> stored;  // none: renamed by another program
    Why reason;
    const char* where;
  };
  const Case kCases[] = {
      {"renamed by another program", nullptr, Why::kRenamedMeanwhile, "mine.txt"},
      {"stored in another letter case",
       [](const WideString& to) {
         return to.ends_with(u"target\\xb.txt") ? to.substr(0, to.size() - 6) + u"XB.TXT" : to;
       },
       Why::kStoredOtherName, "XB.TXT"},
      {"cut at the length the file system holds",
       [](const WideString& to) {
         return to.ends_with(u"target\\xb.txt") ? to.substr(0, to.size() - 4) : to;
       },
       Why::kStoredOtherName, "xb"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    FreshTarget({{"a.txt", "a"}, {"b.txt", "b"}});
    BatchRenameRequest request = Request(Prefix("x"));
    int movesBack = 0;
    request.watch.progress = [&](const RunProgress& progress) {
      // The second move back: one file is under its new name already.
      if (progress.pass == 2 && ++movesBack == 2 && !c.stored) {
        const std::string renamed = Target() + "\\" + (progress.name == u"xa.txt" ? "xb.txt" : "xa.txt");
        ASSERT_TRUE(MoveFileA(renamed.c_str(), (Target() + "\\mine.txt").c_str()));
      }
    };
    FailingFileSystem storing(fileSystem_);
    storing.StoreNamesAs(c.stored);
    const OperationResult result = BatchRename(storing, request);
    EXPECT_EQ(result.renamed, 1);
    ASSERT_EQ(result.problems.size(), 1u);
    EXPECT_EQ(result.problems[0].reason, c.reason);
    EXPECT_EQ(test_support::NameOf(result.problems[0].where), c.where);
    EXPECT_EQ(ReadTarget().count("target\\" + std::string(c.where)), 1u);
  }
}

// A work folder that cannot be removed is something to tell, also after a
// run in which every file got its new name.
TEST_F(BatchRenameTest, AWorkFolderThatStaysIsReported) {
  FreshTarget({{"a.txt", "a"}});
  FailingFileSystem keepsFolders(fileSystem_, FailingFileSystem::Named("RemoveFolder"), ERROR_ACCESS_DENIED);
  const OperationResult result = Rename(Prefix("x"), &keepsFolders);
  EXPECT_EQ(result.renamed, 1);
  EXPECT_TRUE(result.problems.empty());
  EXPECT_EQ(result.foldersLeft, std::vector<WideString>{fileSystem_.FromAnsi(Target() + "\\$_Temp0_$")});
  EXPECT_TRUE(HasProblems(result));
  EXPECT_EQ(ReadTarget(), Under("target", {{"xa.txt", "a"}, {"$_Temp0_$\\", kFolderMark}}));
}

// A folder text of the "\\?\" form renames as a plain one does; one in the
// device namespace ("\\.\"), where every move would fail, lists nothing.
TEST_F(BatchRenameTest, TheLongFormOfAFolderTextRenamesAndTheDeviceFormListsNothing) {
  FreshTarget({{"a.txt", "a"}});
  const FolderListing device = ListFolder(fileSystem_, fileSystem_.FromAnsi("\\\\.\\" + Target()));
  EXPECT_EQ(device.textProblem, FolderTextProblem::kDevicePath);
  EXPECT_TRUE(device.files.empty());
  EXPECT_TRUE(device.folder.empty());
  const OperationResult result =
      BatchRename(fileSystem_, RequestFor(fileSystem_, "\\\\?\\" + Target(), Prefix("x")));
  EXPECT_EQ(result.renamed, 1);
  EXPECT_EQ(ReadTarget(), Under("target", {{"xa.txt", "a"}}));
}

// While files move, another program can neither move the folder nor the
// folder above it (each is held open without leave to delete); once the run
// is over it can.
TEST_F(BatchRenameTest, AnotherProgramCannotMoveTheFolderFromUnderARun) {
  FreshTarget({{"a.txt", "a"}, {"b.txt", "b"}});
  const std::string mover = ProgramBesideThisOne("second_window.exe");
  ASSERT_TRUE(Exists(mover)) << mover;
  const std::string above = temp_ / "above";
  MakeFolder(above);
  const std::string inside = above + "\\" + targetName_;
  ASSERT_TRUE(MoveFileA(Target().c_str(), inside.c_str()));
  std::vector<int> codes;
  BatchRenameRequest request = RequestFor(fileSystem_, inside, Prefix("x"));
  BeforeEachLeaves(fileSystem_, request, [&](const std::string&) {
    if (!codes.empty()) return;
    codes.push_back(RunProgram(mover, {"move", inside, inside + "-moved"}));
    codes.push_back(RunProgram(mover, {"move", above, above + "-moved"}));
  });
  const OperationResult result = BatchRename(fileSystem_, request);
  EXPECT_EQ(codes, (std::vector<int>{ERROR_SHARING_VIOLATION, ERROR_SHARING_VIOLATION}));
  EXPECT_EQ(result.renamed, 2);
  EXPECT_FALSE(result.folderMoved);
  EXPECT_EQ(TempFolder::ReadTree(inside), (Content{{"xa.txt", "a"}, {"xb.txt", "b"}}));
  EXPECT_EQ(RunProgram(mover, {"move", inside, inside + "-moved"}), 0);
}

// Moved all the same by a program that the hold does not bind (one of Linux,
// under Wine) after its first file left, the folder is said to have moved,
// and nothing else; listing it where it went finds the run cut off, and
// putting it right there gives every file its name back.
TEST_F(BatchRenameTest, AFolderMovedAllTheSameDuringARunIsSaidToHaveMoved) {
  FreshTarget({{"a.txt", "a"}, {"b.txt", "b"}, {"c.txt", "c"}});
  const std::string moved = temp_ / "moved";
  int moves = 0;
  bool movedNatively = false;
  BatchRenameRequest request = Request(Prefix("x"));
  BeforeEachLeaves(fileSystem_, request, [&](const std::string&) {
    if (++moves == 2) movedNatively = MoveNatively(Target(), moved);
  });
  const OperationResult result = BatchRename(fileSystem_, request);
  ASSERT_TRUE(movedNatively);
  EXPECT_TRUE(result.folderMoved);
  EXPECT_TRUE(HasProblems(result));
  EXPECT_EQ(RenameReport(fileSystem_, result), FolderMovedReport(fileSystem_, result.folderNow));
  if (!result.folderNow.empty()) {
    EXPECT_EQ(NameOf(result.folderNow), moved) << "where the system can tell";
  }

  const WideString there = fileSystem_.FromAnsi(moved);
  ASSERT_TRUE(InspectRuns(fileSystem_, ListFolderAt(fileSystem_, there)).unfinished);
  const OperationResult putRight = PutRightCutOffRun(fileSystem_, there, {});
  EXPECT_FALSE(putRight.folderMoved);
  EXPECT_EQ(TempFolder::ReadTree(moved), (Content{{"a.txt", "a"}, {"b.txt", "b"}, {"c.txt", "c"}}));
}

// A file edited by another program just before its own move is still the file
// its row shows, where the file system keeps file numbers: it is renamed.
TEST_F(BatchRenameTest, AFileEditedJustBeforeItsMoveIsStillRenamed) {
  FreshTarget({{"a.txt", "a"}});
  BatchRenameRequest request = Request(Prefix("x"));
  BeforeEachLeaves(fileSystem_, request,
                   [&](const std::string&) { AppendToFile(Target() + "\\a.txt", " more"); });
  const OperationResult result = BatchRename(fileSystem_, request);
  EXPECT_EQ(result.renamed, 1);
  EXPECT_TRUE(result.problems.empty());
  EXPECT_EQ(ReadTarget(), Under("target", {{"xa.txt", "a more"}}));
}

// A file that cannot leave (open in another program) keeps its name, and the
// file that was to take it comes back to its own: a file has the name, it did
// not appear since the listing.
TEST_F(BatchRenameTest, AFileThatCannotLeaveKeepsItsNameFromTheNext) {
  FreshTarget({{"1.txt", "one"}, {"2.txt", "two"}});
  // Open without leave to delete, so that nobody can rename it.
  const HANDLE open = CreateFileA((Target() + "\\2.txt").c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
  ASSERT_NE(open, INVALID_HANDLE_VALUE);
  const OperationResult result = Rename(Numbering(2));
  CloseHandle(open);
  EXPECT_EQ(result.renamed, 0);
  EXPECT_EQ(Problems(result), (std::vector<Problem>{{"1.txt", "2.txt", Why::kFileHasName, true},
                                                    {"2.txt", "3.txt", Why::kInUse}}));
  EXPECT_EQ(ReadTarget(), Under("target", {{"1.txt", "one"}, {"2.txt", "two"}}));
}

TEST_F(BatchRenameTest, TakesTheFirstFreeWorkFolder) {
  FreshTarget({{"a.txt", "a"}, {"$_Temp0_$\\", kFolderMark}});
  OperationResult result = Rename(Prefix("x"));
  EXPECT_EQ(result.workFolder, "$_Temp1_$");
  EXPECT_EQ(result.renamed, 1);

  for (int n = 1; n < kWorkFolderNumbers; ++n) MakeFolder(Target() + "\\$_Temp" + std::to_string(n) + "_$");
  SetCurrentDirectoryA(temp_.Path().c_str());
  const Content full = temp_.Read();
  result = Rename(Prefix("x"));
  EXPECT_EQ(result.refusal, RenameRefusal::kNoWorkFolder);
  EXPECT_EQ(result.workFolder, "$_Temp255_$");
  EXPECT_EQ(result.renamed, 0);
  EXPECT_EQ(CurrentDirectory(), temp_.Path());
  EXPECT_EQ(temp_.Read(), full);
}

// A work folder's name that a file is to take is passed over.
TEST_F(BatchRenameTest, AWorkFolderNameThatAFileTakesIsPassedOver) {
  FreshTarget({{"a", "a"}});
  const OperationResult result = Rename(Replace("a", "$_Temp0_$") + Extension("", ""));
  EXPECT_EQ(result.workFolder, "$_Temp1_$");
  EXPECT_EQ(result.renamed, 1);
  EXPECT_EQ(ReadTarget(), Under("target", {{"$_Temp0_$", "a"}}));
}

// The checks come in a fixed order, and each refusal leaves the disk as it was.
TEST_F(BatchRenameTest, ChecksInOrder) {
  FreshTarget({{"a.txt", "a"}});
  const BatchRenameRequest listed = Request(Prefix("b"));
  SetCurrentDirectoryA(temp_.Path().c_str());
  const Content before = temp_.Read();
  const WideString target = fileSystem_.FromAnsi(Target());
  struct Check {
    const char* what;
    bool folderTextEmpty;
    WideString folder;
    bool ruleInEffect;
    RenameRefusal refusal;
  };
  const Check kChecks[] = {
      {"no folder text, no rule", true, u"", false, RenameRefusal::kNoFolder},
      {"no folder text, though a folder was listed", true, target, true, RenameRefusal::kNoFolder},
      {"a folder that is gone, no rule", false, target + u"\\gone", false, RenameRefusal::kFolderMissing},
      {"a file in place of the folder", false, target + u"\\a.txt", true, RenameRefusal::kFolderMissing},
      {"a folder the listing never entered", false, u"", true, RenameRefusal::kFolderMissing},
      {"no rule", false, target, false, RenameRefusal::kNoRule},
  };
  for (const Check& c : kChecks) {
    SetCurrentDirectoryA(temp_.Path().c_str());
    BatchRenameRequest request = listed;
    request.folderTextEmpty = c.folderTextEmpty;
    request.folder = c.folder;
    request.ruleInEffect = c.ruleInEffect;
    const OperationResult result = BatchRename(fileSystem_, request);
    EXPECT_EQ(result.refusal, c.refusal) << c.what;
    EXPECT_TRUE(result.workFolder.empty()) << c.what;
    EXPECT_FALSE(HasProblems(result)) << c.what;
    EXPECT_EQ(CurrentDirectory(), temp_.Path()) << c.what;
    SetCurrentDirectoryA(temp_.Path().c_str());
    EXPECT_EQ(temp_.Read(), before) << c.what;
  }
}

// A real folder always yields an entry ("." at least; Wine's drive roots are
// never empty), so the third check is reached by failing the search.
TEST_F(BatchRenameTest, RefusesAFolderWhoseSearchFails) {
  FreshTarget({{"a.txt", "a"}});
  SetCurrentDirectoryA(temp_.Path().c_str());
  const Content before = temp_.Read();
  FailingFileSystem failing(fileSystem_, FailingFileSystem::Named("HasEntry"), ERROR_ACCESS_DENIED);
  const OperationResult result = BatchRename(failing, Request(Prefix("x")));
  ASSERT_EQ(failing.calls().at(1).rfind("HasEntry ", 0), 0u) << failing.calls().at(1);
  EXPECT_EQ(result.refusal, RenameRefusal::kNoEntries);
  SetCurrentDirectoryA(temp_.Path().c_str());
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
  ASSERT_EQ(request.folder, fileSystem_.FromAnsi(Target()));
  SetCurrentDirectoryA((temp_ / "other").c_str());
  const OperationResult result = BatchRename(fileSystem_, request);
  EXPECT_EQ(result.renamed, 1);
  EXPECT_EQ(ReadTarget(), (Content{{kOutside, "outside"},
                                   {"target\\", kFolderMark},
                                   {"target\\xa.txt", "listed"},
                                   {"other\\", kFolderMark},
                                   {"other\\target\\", kFolderMark},
                                   {"other\\target\\a.txt", "not listed"}}));
}

// Progress comes before each move, with the file still under its old name;
// rows that keep their names or have unusable new names do not move.
TEST_F(BatchRenameTest, ReportsProgressBeforeEachMove) {
  FreshTarget({{"a.txt", "a"}, {"b.txt", "b"}, {"c.txt", "c"}, {"d.txt", "d"}});
  BatchRenameRequest request = Request(Replace("b", "b"));  // b.txt keeps its name
  request.rows[2].newName = "c|.txt";
  request.rows[0].newName = "z.txt";
  request.rows[3].newName = "y.txt";
  std::vector<std::string> progress;
  BeforeEachLeaves(fileSystem_, request, [&](const std::string& name) {
    progress.push_back(name);
    EXPECT_TRUE(Exists(Target() + "\\" + name)) << name;
  });
  const OperationResult result = BatchRename(fileSystem_, request);
  EXPECT_EQ(progress, (std::vector<std::string>{"a.txt", "d.txt"}));
  EXPECT_EQ(result.renamed, 2);
  EXPECT_EQ(Problems(result), (std::vector<Problem>{{"c.txt", "c|.txt", Why::kInvalidName}}));
}

// The work folder's listing fails in the second pass: every file still comes
// back, under the name it was given there.
TEST_F(BatchRenameTest, AWorkFolderThatCannotBeListedIsEmptiedByName) {
  targetName_ = "表";
  FreshTarget({{"1.txt", "one"}, {"2.txt", "two"}});
  const BatchRenameRequest request = Request(Numbering(2));
  FailingFileSystem onlyTheWorkFolder(
      fileSystem_,
      [](std::size_t, const std::string& call) {
        return call.rfind("ListFolder ", 0) == 0 && call.find("$_Temp0_$") != std::string::npos;
      },
      ERROR_ACCESS_DENIED);
  const OperationResult result = BatchRename(onlyTheWorkFolder, request);
  EXPECT_EQ(onlyTheWorkFolder.injected(), 1);
  EXPECT_EQ(result.renamed, 2);
  EXPECT_FALSE(HasProblems(result));
  EXPECT_EQ(ReadTarget(), Under("表", {{"2.txt", "one"}, {"3.txt", "two"}}));
}

// Under Wine a Unix link looks like the file it leads to, and a move through
// it would move that file into the folder.  A link to a file elsewhere and
// one to a file of the same folder keep their names, with the reason said,
// and the file each leads to stays where it is; an undo gives the rest back.
TEST_F(BatchRenameTest, ALinkKeepsItsNameAndTheFileItLeadsToStays) {
  struct LinkCase {
    const char* what;
    Rules rules;
    std::vector<Problem> problems;
    Content after;  // the link to "a.txt" leads nowhere while it is renamed
  };
  const LinkCase kLinkCases[] = {
      {"a prefix",
       Prefix("x"),
       {{"elsewhere.txt", "xelsewhere.txt", Why::kStandsElsewhere},
        {"same.txt", "xsame.txt", Why::kStandsElsewhere}},
       {{"xa.txt", "a"}, {"elsewhere.txt", "outside"}}},
      {"numbering",
       Numbering(1),
       {{"elsewhere.txt", "2.txt", Why::kStandsElsewhere}, {"same.txt", "3.txt", Why::kStandsElsewhere}},
       {{"1.txt", "a"}, {"elsewhere.txt", "outside"}}},
  };
  for (const LinkCase& c : kLinkCases) {
    SCOPED_TRACE(c.what);
    FreshTarget({{"a.txt", "a"}});
    ASSERT_TRUE(MakeSymbolicLinkNatively(temp_ / kOutside, Target() + "\\elsewhere.txt"));
    ASSERT_TRUE(MakeSymbolicLinkNatively("a.txt", Target() + "\\same.txt"));
    const Content before = ReadTarget();
    ASSERT_EQ(before, Under("target", {{"a.txt", "a"}, {"elsewhere.txt", "outside"}, {"same.txt", "a"}}));

    // The link to a file of the same folder is known from the listing.
    const BatchRenameRequest request = Request(c.rules);
    const RenameRow& same = request.rows.at(2);
    ASSERT_EQ(same.file.shown, "same.txt");
    EXPECT_TRUE(same.file.elsewhere);

    const OperationResult result = Rename(c.rules);
    EXPECT_EQ(result.refusal, RenameRefusal::kNone);
    EXPECT_EQ(result.renamed, 1);
    EXPECT_EQ(Problems(result), c.problems);
    EXPECT_EQ(ReadTarget(), Under("target", c.after));
    // The link the run found is marked in the listings after it.
    const FolderListing after = ListFolderAt(fileSystem_, fileSystem_.FromAnsi(Target()));
    const auto link = std::find_if(after.files.begin(), after.files.end(),
                                   [](const ListedFile& file) { return file.shown == "elsewhere.txt"; });
    ASSERT_NE(link, after.files.end());
    EXPECT_TRUE(link->elsewhere);

    const OperationResult undo = UndoLastRun(fileSystem_, fileSystem_.FromAnsi(Target()), {}, &undo_);
    EXPECT_EQ(undo.renamed, 1);
    EXPECT_TRUE(undo.problems.empty());
    EXPECT_EQ(ReadTarget(), before);
    ASSERT_TRUE(RemoveSymbolicLinkNatively(Target() + "\\same.txt"));
    ASSERT_TRUE(RemoveSymbolicLinkNatively(Target() + "\\elsewhere.txt"));
    EXPECT_EQ(ReadTarget(), Under("target", {{"a.txt", "a"}}));
  }
}

// A journal's name that leads to a file elsewhere (an empty one, which a
// run would take for a fresh journal) is never written through, nor deleted.
TEST_F(BatchRenameTest, AJournalNameThatLeadsElsewhereIsNotWrittenThrough) {
  FreshTarget({{"a.txt", "a"}});
  WriteFile(temp_ / "empty.txt", "");
  ASSERT_TRUE(MakeSymbolicLinkNatively(temp_ / "empty.txt", Target() + "\\$_Vorel_$.journal"));
  EXPECT_EQ(Rename(Prefix("x")).refusal, RenameRefusal::kNoJournal);
  EXPECT_EQ(ReadFile(temp_ / "empty.txt"), "");
  EXPECT_EQ(ReadFile(Target() + "\\a.txt"), "a");
  ASSERT_TRUE(RemoveSymbolicLinkNatively(Target() + "\\$_Vorel_$.journal"));
}

// A process killed between its hold of the journal and its first write
// leaves an empty hidden system journal; the next run in the folder takes it
// for its own and leaves nothing behind.
TEST_F(BatchRenameTest, AnEmptyJournalThatAKillLeftGoesWithTheNextRun) {
  struct Case {
    const char* what;
    Content before, after;
  };
  const Case kCases[] = {
      {"a run that renames", {{"a.txt", "a"}}, {{"xa.txt", "a"}}},
      {"a run that can move nothing",
       {{"a.txt", "a"}, {"xa.txt\\", kFolderMark}},
       {{"a.txt", "a"}, {"xa.txt\\", kFolderMark}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    FreshTarget(c.before);
    const std::string journalPath = Target() + "\\$_Vorel_$.journal";
    WriteFile(journalPath, "");
    ASSERT_TRUE(SetFileAttributesA(journalPath.c_str(), FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM));
    Rename(Prefix("x"));
    bool journal = true;
    EXPECT_EQ(ReadTarget(journal), Under("target", c.after));
    EXPECT_FALSE(journal);
  }
}

// A full disk: with the folder on it, the journal cannot be written and the
// run is refused; with the undo record on it, the run is done and undo works
// from memory.  Either way every file keeps its content, and neither a
// journal nor a draft stays behind.
TEST(FullVolume, NothingOfTheProgramsStaysAndNoFileIsLost) {
  SmallVolume volume(64 * 1024);
  if (volume.Path().empty()) GTEST_SKIP() << "no tmpfs could be mounted (needs Wine and root)";
  const Content files = {{"a.txt", "a"}, {"b.txt", "b"}};
  const std::string onVolume = volume.Path() + "\\photos";
  MakeFolder(onVolume);
  for (const auto& [name, data] : files) WriteFile(onVolume + "\\" + name, data);
  ASSERT_TRUE(volume.Fill());
  const auto ours = [&] {
    std::vector<std::string> names;
    for (const auto& [name, data] : TempFolder::ReadTree(volume.Path())) {
      if (name != "filler" && name != "filled" && name.rfind("photos\\", 0) != 0 && name != "photos\\")
        names.push_back(name);
    }
    for (const auto& [name, data] : TempFolder::ReadTree(onVolume)) {
      if (!files.count(name)) names.push_back("photos\\" + name);
    }
    return names;
  };

  Win32FileSystem fs;
  TempFolder home;
  UndoRecord beside(fs, fs.FromAnsi(home / "Vorel.undo"));
  const OperationResult refused = BatchRename(fs, WithUndo(RequestFor(fs, onVolume, Prefix("x")), beside));
  EXPECT_EQ(refused.refusal, RenameRefusal::kNoJournal);
  EXPECT_EQ(TempFolder::ReadTree(onVolume), files);
  EXPECT_EQ(ours(), std::vector<std::string>{});

  const std::string folder = home / "photos";
  MakeFolder(folder);
  for (const auto& [name, data] : files) WriteFile(folder + "\\" + name, data);
  UndoRecord full(fs, fs.FromAnsi(volume.Path() + "\\Vorel.undo"));
  const OperationResult run = BatchRename(fs, WithUndo(RequestFor(fs, folder, Prefix("x")), full));
  EXPECT_EQ(run.renamed, 2);
  EXPECT_TRUE(run.undoKeptInMemoryOnly);
  EXPECT_EQ(ours(), std::vector<std::string>{});
  EXPECT_EQ(TempFolder::ReadTree(folder), (Content{{"xa.txt", "a"}, {"xb.txt", "b"}}));
  EXPECT_EQ(UndoLastRun(fs, fs.FromAnsi(folder), {}, &full).renamed, 2);
  EXPECT_EQ(TempFolder::ReadTree(folder), files);
}

// An undo on a full disk cannot write its journal: it moves nothing, and
// says so, with how many files keep the names the run gave them and why.
TEST(FullVolume, AnUndoThatCannotWriteItsJournalSaysWhatStays) {
  SmallVolume volume(64 * 1024);
  if (volume.Path().empty()) GTEST_SKIP() << "no tmpfs could be mounted (needs Wine and root)";
  const std::string onVolume = volume.Path() + "\\photos";
  MakeFolder(onVolume);
  WriteFile(onVolume + "\\a.txt", "a");
  WriteFile(onVolume + "\\b.txt", "b");
  Win32FileSystem fs;
  TempFolder home;
  UndoRecord beside(fs, fs.FromAnsi(home / "Vorel.undo"));
  ASSERT_EQ(BatchRename(fs, WithUndo(RequestFor(fs, onVolume, Prefix("x")), beside)).renamed, 2);
  const Content renamed = TempFolder::ReadTree(onVolume);
  ASSERT_TRUE(volume.Fill());

  const OperationResult undo = UndoLastRun(fs, fs.FromAnsi(onVolume), {}, &beside);
  EXPECT_EQ(undo.refusal, RenameRefusal::kNoJournal);
  EXPECT_EQ(undo.planned, 2);
  EXPECT_EQ(TempFolder::ReadTree(onVolume), renamed);
  const std::string message = OperationRefusalMessage(OperationKind::kUndo, undo);
  EXPECT_NE(message.find("前回の一括変更を元に戻せませんでした"), std::string::npos) << message;
  EXPECT_NE(message.find("2 個のファイル"), std::string::npos) << message;
  EXPECT_EQ(message.find("名前を変更できません"), std::string::npos) << message;
  EXPECT_EQ(InspectRuns(fs, ListFolderAt(fs, fs.FromAnsi(onVolume)), &beside).undoable, 2) << "still to undo";
}

}  // namespace
}  // namespace rename_test
