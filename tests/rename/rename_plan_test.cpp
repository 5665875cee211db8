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
    ASSERT_EQ(planned.rowOf.size(), planned.plan.entries.size());
    std::vector<std::string> moves;
    for (std::size_t i = 0; i < planned.plan.entries.size(); ++i) {
      const PlanEntry& entry = planned.plan.entries[i];
      const std::size_t row = planned.rowOf[i];
      ASSERT_LT(row, rows.size());
      EXPECT_EQ(entry.place, 0u);
      EXPECT_EQ(entry.from, rows[row].file.name);
      EXPECT_TRUE(entry.identity == identities[row]) << "the file the run found, not the one listed";
      moves.push_back(Utf8(entry.from) + " > " + Utf8(entry.target));
    }
    EXPECT_EQ(moves, c.moves);
    std::vector<std::pair<std::string, NameProblem>> refused;
    for (std::size_t row = 0; row < rows.size(); ++row) {
      if (checks[row].problem != P::kNone)
        refused.emplace_back(Utf8(rows[row].file.name), checks[row].problem);
    }
    EXPECT_EQ(refused, c.refused);
  }
}

}  // namespace
