// The plan of a press of the rename button, read as a table: the rows of the
// list (a name and the new name the preview gave it) in a folder, checked as
// the run checks them, and the moves the plan makes of them, in list order.
// The plan is made without the disk; the volume in memory only folds the
// names.

#include "rename/rename_plan.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "rename/name_check.h"
#include "tests/fs/memory_file_system.h"
#include "tests/fs/wide_text.h"

namespace {

using fs_test::MemoryFileSystem;
using fs_test::Utf8;
using P = NameProblem;

const WideString kFolder = u"C:\\target";

struct Row {
  WideString name;
  WideString newName;
  // What the run found of the file since the listing.
  NameProblem found = P::kNone;
  // The row of the first file of its shot, where the files of one shot are
  // kept together.
  std::uint32_t shot = kNoShot;
};

struct Case {
  const char* what;
  std::vector<Row> rows;  // in list order
  // "from > target", in list order.
  std::vector<std::string> moves;
  // The rows that keep their names for a reason, with it.
  std::vector<std::pair<std::string, NameProblem>> refused = {};
  // Subfolders of the folder, which the listing does not show.
  std::vector<WideString> subfolders = {};
};

// A row as the dialog makes it: the file as listed, its new name as the list
// shows it, and for a name the code page cannot hold the exact new name.
RenameRow RowOf(FileSystem& fileSystem, const Row& row, std::size_t index) {
  RenameRow made;
  made.file.name = row.name;
  made.file.shown = fileSystem.ToAnsi(row.name, made.file.exact);
  made.file.identity = {1000 + index, index, 7};
  bool exact = true;
  made.newName = fileSystem.ToAnsi(row.newName, exact);
  if (!made.file.exact) made.exactNewName = row.newName;
  made.shot = row.shot;
  return made;
}

// The moves a plan makes of the rows, and the rows it refuses, with why.
struct Planned {
  std::vector<std::string> moves;
  std::vector<std::pair<std::string, NameProblem>> refused;
};

Planned PlanOf(const Case& c) {
  MemoryFileSystem fs;
  std::vector<UnlistedEntry> unlisted;
  for (const WideString& folder : c.subfolders)
    unlisted.push_back({folder, UnlistedKind::kFolder, {}, kAttributeFolder});
  std::vector<RenameRow> rows;
  std::vector<NameProblem> found;
  std::vector<FileIdentity> identities;
  for (const Row& row : c.rows) {
    rows.push_back(RowOf(fs, row, rows.size()));
    found.push_back(row.found);
    identities.push_back({2000 + identities.size(), 0, 0});
  }
  NameChecker checker;
  std::vector<NameCheck> checks;
  CheckRows(fs, TakenNamesOf(fs, unlisted), rows, found, checker, checks);

  const RenamePlan planned = PlanTheRename(kFolder, rows, checks, identities);

  EXPECT_EQ(planned.plan.kind, PlanKind::kRename);
  EXPECT_EQ(planned.plan.folder, kFolder);
  EXPECT_EQ(planned.rowOf.size(), planned.plan.entries.size());
  Planned made;
  for (std::size_t i = 0; i < planned.plan.entries.size() && i < planned.rowOf.size(); ++i) {
    const PlanEntry& entry = planned.plan.entries[i];
    const std::size_t row = planned.rowOf[i];
    EXPECT_LT(row, rows.size());
    if (row >= rows.size()) break;
    EXPECT_EQ(entry.place, 0u);
    EXPECT_EQ(entry.from, rows[row].file.name);
    EXPECT_TRUE(entry.identity == identities[row]) << "the file the run found, not the one listed";
    made.moves.push_back(Utf8(entry.from) + " > " + Utf8(entry.target));
  }
  for (std::size_t row = 0; row < rows.size(); ++row) {
    if (checks[row].problem != P::kNone)
      made.refused.emplace_back(Utf8(rows[row].file.name), checks[row].problem);
  }
  return made;
}

TEST(PlanTheRename, ChainsCyclesKeptNamesAndLetterCase) {
  const Case kCases[] = {
      {"a chain: each file takes the name the next gives up",
       {{u"a", u"b"}, {u"b", u"c"}},
       {"a > b", "b > c"}},
      {"a chain whose end keeps its name: every link keeps its own",
       {{u"a", u"b"}, {u"b", u"c"}, {u"c", u"c"}},
       {},
       {{"a", P::kFileHasName}, {"b", P::kFileHasName}}},
      {"a swap", {{u"a", u"b"}, {u"b", u"a"}}, {"a > b", "b > a"}},
      {"a cycle of three", {{u"a", u"b"}, {u"b", u"c"}, {u"c", u"a"}}, {"a > b", "b > c", "c > a"}},
      {"a row that keeps its name, and one that wanted it",
       {{u"a", u"a"}, {u"b", u"a"}, {u"c", u"d"}},
       {"c > d"},
       {{"b", P::kFileHasName}}},
      {"a row that cannot move keeps its name, and so, in turn, does each row that wanted a name kept",
       {{u"x", u"x:y"}, {u"y", u"x"}, {u"z", u"y"}},
       {},
       {{"x", P::kInvalidName}, {"y", P::kFileHasName}, {"z", P::kFileHasName}}},
      {"a row whose new name is its own as stored keeps it", {{u"README", u"README. "}}, {}},
      {"a change of letter case only", {{u"a.txt", u"A.txt"}}, {"a.txt > A.txt"}},
      {"a change of letter case, and a later row that wanted the name in another case",
       {{u"a.txt", u"A.txt"}, {u"b.txt", u"a.txt"}},
       {"a.txt > A.txt"},
       {{"b.txt", P::kFileHasName}}},
      // The name goes to b.txt, so a.txt keeps its own, which b.txt then
      // cannot have.
      {"a change of letter case whose name an earlier row took",
       {{u"b.txt", u"a.txt"}, {u"a.txt", u"A.txt"}},
       {},
       {{"b.txt", P::kFileHasName}, {"a.txt", P::kFileHasName}}},
      {"two rows asking for one name, letter case aside: the first has it",
       {{u"a", u"x.txt"}, {u"b", u"X.TXT"}},
       {"a > x.txt"},
       {{"b", P::kFileHasName}}},
      {"a name a subfolder has",
       {{u"a", u"Sub"}, {u"b", u"c"}},
       {"b > c"},
       {{"a", P::kFolderHasName}},
       {u"sub"}},
      {"a file replaced since the listing does not move",
       {{u"a", u"b", P::kReplaced}, {u"c", u"d"}},
       {"c > d"},
       {{"a", P::kReplaced}}},
      {"a name outside the code page moves by its exact names",
       {{u"caf\u00e9.txt", u"x_caf\u00e9.txt"}},
       {"caf\xC3\xA9.txt > x_caf\xC3\xA9.txt"}},
      // Two files whose names differ only in letter case (a host that keeps
      // case holds both) keep them; one that keeps its own anyway is not
      // refused.
      {"names that differ only in letter case",
       {{u"a.txt", u"x.txt"}, {u"A.TXT", u"y.txt"}},
       {},
       {{"a.txt", P::kNameSharedByCase}, {"A.TXT", P::kNameSharedByCase}}},
      {"names outside ASCII that differ only in letter case",
       {{u"\u00e9", u"x"}, {u"\u00c9", u"y"}},
       {},
       {{"\xC3\xA9", P::kNameSharedByCase}, {"\xC3\x89", P::kNameSharedByCase}}},
      {"names that differ only in letter case, one of them kept",
       {{u"a.txt", u"b.txt"}, {u"A.TXT", u"A.TXT"}},
       {},
       {{"a.txt", P::kNameSharedByCase}}},
      {"names that differ in more than letter case",
       {{u"a{.txt", u"x{.txt"}, {u"a[.txt", u"x[.txt"}},
       {"a{.txt > x{.txt", "a[.txt > x[.txt"}},
      {"names outside ASCII that differ in more than letter case",
       {{u"caf\u00e9.txt", u"1.txt"}, {u"caf\u00e8.txt", u"2.txt"}},
       {"caf\xC3\xA9.txt > 1.txt", "caf\xC3\xA8.txt > 2.txt"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const Planned planned = PlanOf(c);
    EXPECT_EQ(planned.moves, c.moves);
    EXPECT_EQ(planned.refused, c.refused);
  }
}

// The files of one shot move together or not at all: a file refused for any
// reason, found before the run or by it, holds the others of its shot, and
// what they keep is then kept for every other row too.
TEST(PlanTheRename, AShotMovesTogetherOrNotAtAll) {
  const Case kCases[] = {
      {"a shot moves whole",
       {{u"IMG_1.CR2", u"1.CR2", P::kNone, 0}, {u"img_1.jpg", u"1.jpg", P::kNone, 0}, {u"b", u"c"}},
       {"IMG_1.CR2 > 1.CR2", "img_1.jpg > 1.jpg", "b > c"}},
      {"a file whose new name a subfolder has holds its shot, and no other",
       {{u"a.CR2", u"1.CR2", P::kNone, 0},
        {u"a.JPG", u"1.JPG", P::kNone, 0},
        {u"a.xmp", u"1.xmp", P::kNone, 0},
        {u"b.CR2", u"2.CR2", P::kNone, 3}},
       {"b.CR2 > 2.CR2"},
       {{"a.CR2", P::kShotHeld}, {"a.JPG", P::kFolderHasName}, {"a.xmp", P::kShotHeld}},
       {u"1.jpg"}},
      {"a file the run found replaced holds its shot",
       {{u"a.CR2", u"1.CR2", P::kNone, 0}, {u"a.JPG", u"1.JPG", P::kReplaced, 0}},
       {},
       {{"a.CR2", P::kShotHeld}, {"a.JPG", P::kReplaced}}},
      {"a file that keeps its own name holds nothing",
       {{u"x.CR2", u"x.CR2", P::kNone, 0}, {u"x.jpg", u"x.JPG", P::kNone, 0}},
       {"x.jpg > x.JPG"}},
      // a.CR2 keeps its name, which c.CR2 wanted: c.CR2 keeps its own, and
      // holds its shot in turn.
      {"a held file's name is kept for the others, and holds their shots",
       {{u"a.CR2", u"b.CR2", P::kNone, 0},
        {u"a.JPG", u"b:.JPG", P::kNone, 0},
        {u"c.CR2", u"a.CR2", P::kNone, 2},
        {u"c.JPG", u"d.JPG", P::kNone, 2},
        {u"e", u"f"}},
       {"e > f"},
       {{"a.CR2", P::kShotHeld},
        {"a.JPG", P::kInvalidName},
        {"c.CR2", P::kFileHasName},
        {"c.JPG", P::kShotHeld}}},
      {"a row before the shot that wanted a held file's name",
       {{u"z", u"A.cr2"}, {u"a.CR2", u"b.CR2", P::kNone, 1}, {u"a.JPG", u"NUL.JPG", P::kNone, 1}},
       {},
       {{"z", P::kFileHasName}, {"a.CR2", P::kShotHeld}, {"a.JPG", P::kInvalidName}}},
      {"rows in no shot hold nothing",
       {{u"a.CR2", u"b:.CR2"}, {u"a.JPG", u"b.JPG"}},
       {"a.JPG > b.JPG"},
       {{"a.CR2", P::kInvalidName}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    const Planned planned = PlanOf(c);
    EXPECT_EQ(planned.moves, c.moves);
    EXPECT_EQ(planned.refused, c.refused);
  }
}

}  // namespace
