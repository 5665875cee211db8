// The preview the main dialog shows, driven without a window over a volume in
// memory: the rows a listing gives, their new names under the rules, the
// marks of the rows that will not get them, and the counts.

#include "session/preview_state.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "naming/name_form.h"
#include "tests/fs/memory_file_system.h"
#include "tests/support/rules.h"

#ifdef _WIN32
#include "fs/win32_file_system.h"
#include "rename/batch_rename.h"
#include "rename/undo.h"
#include "tests/support/temp_folder.h"
#endif

namespace {

using fs_test::MemoryFileSystem;
using namespace test_rules;

const WideString kFolder = u"C:\\target";

class PreviewStateTest : public ::testing::Test {
 protected:
  void SetUp() override { fs_.AddFolder(kFolder); }

  void AddFiles(const std::vector<WideString>& names, std::uint32_t attributes = 0) {
    for (const WideString& name : names) fs_.AddFile(kFolder + u"\\" + name, "", attributes);
  }
  void AddFolders(const std::vector<WideString>& names) {
    for (const WideString& name : names) fs_.AddFolder(kFolder + u"\\" + name);
  }
  void Load(std::int32_t startValue = 1) { preview_.Load(ListFolderAt(fs_, kFolder), startValue); }

  std::vector<std::string> Shown() const {
    std::vector<std::string> names;
    for (const RenameRow& row : preview_.Rows()) names.push_back(row.file.shown);
    return names;
  }
  std::vector<std::string> NewNames() const {
    std::vector<std::string> names;
    for (const RenameRow& row : preview_.Rows()) names.push_back(row.newName);
    return names;
  }
  std::vector<WideString> ExactNewNames() const {
    std::vector<WideString> names;
    for (int i = 0; i < static_cast<int>(preview_.Rows().size()); ++i)
      names.push_back(preview_.ExactNewName(i));
    return names;
  }
  std::vector<WideString> ExactNames() const {
    std::vector<WideString> names;
    for (const RenameRow& row : preview_.Rows()) names.push_back(row.file.name);
    return names;
  }
  std::vector<NameProblem> Marks() const {
    std::vector<NameProblem> marks;
    for (int i = 0; i < static_cast<int>(preview_.Rows().size()); ++i) marks.push_back(preview_.MarkOf(i));
    return marks;
  }
  std::vector<std::uint32_t> ShotsOfRows() const {
    std::vector<std::uint32_t> shots;
    for (const RenameRow& row : preview_.Rows()) shots.push_back(row.shot);
    return shots;
  }

  MemoryFileSystem fs_;
  PreviewState preview_{fs_};
};

void ExpectCounts(const PreviewCounts& counts, std::size_t rows, std::size_t changing, std::size_t marked,
                  const char* what) {
  EXPECT_EQ(counts.rows, rows) << what;
  EXPECT_EQ(counts.changing, changing) << what;
  EXPECT_EQ(counts.marked, marked) << what;
}

TEST_F(PreviewStateTest, RowsAreTheListedFilesInOrderWithoutNewNamesYet) {
  AddFiles({u"b.txt", u"a.txt", u"C.txt"});
  AddFiles({u"desktop.ini"}, kAttributeSystem);
  AddFolders({u"sub"});
  Load();

  EXPECT_EQ(Shown(), (std::vector<std::string>{"C.txt", "a.txt", "b.txt"}));
  EXPECT_EQ(NewNames(), (std::vector<std::string>{"", "", ""}));
  EXPECT_EQ(Marks(), std::vector<NameProblem>(3, NameProblem::kNone));
  ExpectCounts(preview_.Counts(), 3, 0, 0, "listed");
  EXPECT_EQ(preview_.ListedFolder(), kFolder);
  EXPECT_EQ(preview_.Unlisted().size(), 2u);
  EXPECT_EQ(preview_.RowAt(3), nullptr);
  EXPECT_EQ(preview_.RowAt(-1), nullptr);
  EXPECT_EQ(preview_.MarkOf(3), NameProblem::kNone);

  // The list view holds each row's name by its address.
  const char* first = preview_.RowAt(0)->file.shown.c_str();
  preview_.Update(OptionsOf(Prefix("x")));
  EXPECT_EQ(preview_.RowAt(0)->file.shown.c_str(), first);
}

TEST_F(PreviewStateTest, SequenceCounterTakesTheStartValueOnlyFromAListingThatSearched) {
  AddFiles({u"a.txt", u"b.txt", u"c.txt"});
  Load(7);
  EXPECT_EQ(preview_.NextNumber(), 7);

  preview_.Load(ListFolderAt(fs_, kFolder + u"\\missing"), 3);
  EXPECT_EQ(preview_.NextNumber(), 7);
  EXPECT_TRUE(preview_.Rows().empty());

  Load(0);
  preview_.Update(OptionsOf(Numbering(5)));
  EXPECT_EQ(preview_.NextNumber(), 8) << "the pass starts at the rule's start and counts every row";
  preview_.Update(OptionsOf(NoRule()));
  EXPECT_EQ(preview_.NextNumber(), 8) << "no rule, no pass";

  preview_.Clear();
  EXPECT_TRUE(preview_.Rows().empty());
  ExpectCounts(preview_.Counts(), 0, 0, 0, "cleared");
  EXPECT_EQ(preview_.NextNumber(), 8);
  EXPECT_EQ(preview_.ListedFolder(), kFolder);
}

TEST_F(PreviewStateTest, NewNamesFollowTheRules) {
  struct Case {
    const char* what;
    Rules rules;
    std::vector<std::string> newNames;
    std::size_t changing;
  };
  const Case kCases[] = {
      {"no rule", NoRule(), {"", "", ""}, 0},
      {"numbering", Numbering(5), {"5.txt", "6.txt", "7.jpeg"}, 3},
      {"number format", NumFix(3), {"a.txt", "b.txt", "c001.jpeg"}, 1},
      {"prefix", Prefix("x_"), {"x_a.txt", "x_b.txt", "x_c1.jpeg"}, 3},
      {"extension", Extension("jpeg", "jpg"), {"a.txt", "b.txt", "c1.jpg"}, 1},
      {"same new name twice", Replace("b", "a"), {"a.txt", "a(1).txt", "c1.jpeg"}, 1},
  };
  AddFiles({u"a.txt", u"b.txt", u"c1.jpeg"});
  Load();
  for (const Case& c : kCases) {
    preview_.Update(OptionsOf(c.rules));
    EXPECT_EQ(NewNames(), c.newNames) << c.what;
    EXPECT_EQ(Marks(), std::vector<NameProblem>(3, NameProblem::kNone)) << c.what;
    ExpectCounts(preview_.Counts(), 3, c.changing, 0, c.what);
  }
}

// A new name shows as it will be stored, without trailing dots and blanks;
// one stored as the row's own name is no change.
TEST_F(PreviewStateTest, NewNamesShowAsTheyWillBeStored) {
  struct Case {
    const char* what;
    Rules rules;
    std::vector<std::string> newNames;
    std::size_t changing;
  };
  const Case kCases[] = {
      {"a prefix before a name without an extension", Prefix("x"), {"xREADME", "xnotes.txt"}, 2},
      {"a suffix of a dot and a blank", Suffix(". "), {"README", "notes. .txt"}, 1},
      {"an extension taken away", Extension("txt", ""), {"README", "notes"}, 1},
  };
  AddFiles({u"README", u"notes.txt"});
  Load();
  for (const Case& c : kCases) {
    preview_.Update(OptionsOf(c.rules));
    EXPECT_EQ(NewNames(), c.newNames) << c.what;
    ExpectCounts(preview_.Counts(), 2, c.changing, 0, c.what);
  }
}

TEST_F(PreviewStateTest, MarksSayWhyARowWillNotGetItsNewName) {
  using P = NameProblem;
  const WideString longStem(250, u'n');
  struct Case {
    const char* what;
    std::vector<WideString> files;
    std::vector<WideString> folders;
    std::vector<WideString> systemFiles;
    Rules rules;
    std::vector<NameProblem> marks;
    std::size_t changing;
  };
  const Case kCases[] = {
      {"names that move on", {u"1.txt", u"2.txt"}, {}, {}, Numbering(2), {P::kNone, P::kNone}, 2},
      {"a subfolder", {u"a.txt", u"b.txt"}, {u"2.txt"}, {}, Numbering(1), {P::kNone, P::kFolderHasName}, 1},
      {"a subfolder, letter case aside", {u"a.txt"}, {u"X_A.TXT"}, {}, Prefix("x_"), {P::kFolderHasName}, 0},
      // A.txt, which keeps its name, beside b.txt made a.txt no longer shows
      // this: the preview tells a.txt from A.txt with a mark in brackets.  A
      // row that keeps its name for a reason of its own still does.
      {"another row that keeps its name",
       {u"1.txt", u"2.txt"},
       {u"3.txt"},
       {},
       Numbering(2),
       {P::kFileHasName, P::kFolderHasName},
       0},
      {"a file not listed", {u"a.txt"}, {}, {u"x_a.txt"}, Prefix("x_"), {P::kUnlistedFileHasName}, 0},
      {"a device name", {u"a.txt", u"b.txt"}, {}, {}, Replace("a", "NUL"), {P::kInvalidName, P::kNone}, 0},
      {"a character no name holds", {u"a.txt"}, {}, {}, Prefix("*"), {P::kInvalidName}, 0},
      {"too long", {longStem + u".txt"}, {}, {}, Suffix("_long"), {P::kTooLong}, 0},
      // A name the code page cannot hold takes the rules on its exact name.
      {"a name outside the code page", {u"\u00e9.txt"}, {}, {}, Prefix("x_"), {P::kNone}, 1},
      {"a name outside the code page, numbered", {u"\u00e9.txt"}, {}, {}, Numbering(1), {P::kNone}, 1},
      // Cut to the file system's room by the rules, as the code page's names
      // are cut to theirs.
      {"a name outside the code page, cut",
       {WideString(245, u'n') + u"\u00e9.txt"},
       {},
       {},
       Suffix("_long"),
       {P::kNone},
       1},
      {"a name outside the code page, and a character no name holds",
       {u"\uD55C.txt"},
       {},
       {},
       Suffix(":"),
       {P::kInvalidName},
       0},
      {"a name outside the code page, taken by a subfolder",
       {u"caf\u00e9.jpg"},
       {u"X_CAF\u00c9.JPG"},
       {},
       Prefix("x_"),
       {P::kFolderHasName},
       0},
  };
  for (const Case& c : kCases) {
    fs_ = MemoryFileSystem();
    fs_.AddFolder(kFolder);
    AddFiles(c.files);
    AddFolders(c.folders);
    AddFiles(c.systemFiles, kAttributeSystem);
    Load();
    preview_.Update(OptionsOf(c.rules));
    EXPECT_EQ(Marks(), c.marks) << c.what;
    std::size_t marked = 0;
    for (NameProblem mark : c.marks) marked += mark != NameProblem::kNone;
    ExpectCounts(preview_.Counts(), c.files.size(), c.changing, marked, c.what);
  }
}

// The dialog's own MakeNewName and IsNameTaken go on with the pass that gave
// the rows their names.
TEST_F(PreviewStateTest, ThePassOfTheRowsGoesOnAfterThem) {
  AddFiles({u"a.txt", u"b.txt"});
  Load();
  preview_.Update(OptionsOf(Numbering(1)));
  EXPECT_TRUE(preview_.IsNameTaken("1.txt"));
  EXPECT_TRUE(preview_.IsNameTaken("2.txt"));
  EXPECT_FALSE(preview_.IsNameTaken("3.txt"));
  EXPECT_EQ(preview_.MakeNewName("z.txt"), "3.txt");
  EXPECT_EQ(preview_.NextNumber(), 4);
  EXPECT_TRUE(preview_.IsNameTaken("3.txt"));

  preview_.Update(OptionsOf(NoRule()));
  EXPECT_FALSE(preview_.IsNameTaken("1.txt")) << "no rule, no names given";
}

// The rows in each order, numbered in that order; a listing taken while an
// order is chosen comes in it.
TEST_F(PreviewStateTest, NumberingFollowsTheOrderShown) {
  // The volume's clock gives each file a later time than the one before.
  AddFiles({u"10.txt", u"2.txt", u"1.txt", u"B.txt", u"a.txt"});
  struct Case {
    FileOrder order;
    std::vector<std::string> shown;
  };
  const Case kCases[] = {
      {FileOrder::kNameAscending, {"1.txt", "2.txt", "10.txt", "a.txt", "B.txt"}},
      {FileOrder::kNameDescending, {"B.txt", "a.txt", "10.txt", "2.txt", "1.txt"}},
      {FileOrder::kTimeAscending, {"10.txt", "2.txt", "1.txt", "B.txt", "a.txt"}},
      {FileOrder::kTimeDescending, {"a.txt", "B.txt", "1.txt", "2.txt", "10.txt"}},
      {FileOrder::kBytes, {"1.txt", "10.txt", "2.txt", "B.txt", "a.txt"}},
  };
  const std::vector<std::string> numbered = {"1.txt", "2.txt", "3.txt", "4.txt", "5.txt"};
  Load();
  for (const Case& c : kCases) {
    preview_.Update(OptionsOf(Numbering(1)));
    preview_.SetOrder(c.order);
    EXPECT_EQ(preview_.Order(), c.order);
    EXPECT_EQ(Shown(), c.shown) << static_cast<int>(c.order);
    EXPECT_EQ(NewNames(), std::vector<std::string>(5)) << "the names of the old order are gone";
    preview_.Update(OptionsOf(Numbering(1)));
    EXPECT_EQ(NewNames(), numbered) << static_cast<int>(c.order);

    Load();
    EXPECT_EQ(Shown(), c.shown) << "listed again, " << static_cast<int>(c.order);
  }
}

// Rows that would get the same new name are told apart in the order shown.
TEST_F(PreviewStateTest, MarksInBracketsFollowTheOrderShown) {
  AddFiles({u"a1.txt", u"a01.txt", u"a001.txt"});
  Load();
  preview_.SetOrder(FileOrder::kTimeAscending);
  preview_.Update(OptionsOf(NumFix(2)));
  EXPECT_EQ(Shown(), (std::vector<std::string>{"a1.txt", "a01.txt", "a001.txt"}));
  EXPECT_EQ(NewNames(), (std::vector<std::string>{"a01.txt", "a01(1).txt", "a01(2).txt"}));
  preview_.SetOrder(FileOrder::kTimeDescending);
  preview_.Update(OptionsOf(NumFix(2)));
  EXPECT_EQ(Shown(), (std::vector<std::string>{"a001.txt", "a01.txt", "a1.txt"}));
  EXPECT_EQ(NewNames(), (std::vector<std::string>{"a01.txt", "a01(1).txt", "a01(2).txt"}));
  ExpectCounts(preview_.Counts(), 3, 3, 0, "told apart");
}

// Names the code page cannot hold (this volume's holds ASCII only, so kana
// too) take every rule on their exact names, character by character; the
// list's shown new name keeps '?' where the code page cannot hold a
// character, and the exact new name is the one the run stores.
TEST_F(PreviewStateTest, NamesOutsideTheCodePageTakeEveryRule) {
  const WideString kana = u"\u30AB\u30D5\u30A7", hangul = u"\uD55C\uAD6D\uC5B4", emoji = u"\U0001F600";
  AddFiles({u"caf\u00e9.jpg", hangul + u" 1.txt", emoji + u".png", kana + u"_" + emoji + u"_07.txt"});
  Load();
  EXPECT_EQ(Shown(), (std::vector<std::string>{"??.png", "??? 1.txt", "???_??_07.txt", "caf?.jpg"}));
  struct Case {
    const char* what;
    Rules rules;
    std::vector<WideString> exact;
    std::vector<std::string> shown;
    std::size_t changing;
  };
  const Case kCases[] = {
      {"prefix",
       Prefix("x_"),
       {u"x_" + emoji + u".png", u"x_" + hangul + u" 1.txt", u"x_" + kana + u"_" + emoji + u"_07.txt",
        u"x_caf\u00e9.jpg"},
       {"x_??.png", "x_??? 1.txt", "x_???_??_07.txt", "x_caf?.jpg"},
       4},
      {"suffix",
       Suffix("+"),
       {emoji + u"+.png", hangul + u" 1+.txt", kana + u"_" + emoji + u"_07+.txt", u"caf\u00e9+.jpg"},
       {"??+.png", "??? 1+.txt", "???_??_07+.txt", "caf?+.jpg"},
       4},
      {"replace",
       Replace("_", "+"),
       {emoji + u".png", hangul + u" 1.txt", kana + u"+" + emoji + u"+07.txt", u"caf\u00e9.jpg"},
       {"??.png", "??? 1.txt", "???+??+07.txt", "caf?.jpg"},
       1},
      {"number format",
       NumFix(3),
       {emoji + u".png", hangul + u" 001.txt", kana + u"_" + emoji + u"_007.txt", u"caf\u00e9.jpg"},
       {"??.png", "??? 001.txt", "???_??_007.txt", "caf?.jpg"},
       2},
      {"number only",
       NumOnly(),
       {emoji + u".png", u"1.txt", u"07.txt", u"caf\u00e9.jpg"},
       {"??.png", "1.txt", "07.txt", "caf?.jpg"},
       2},
      {"numbering",
       Numbering(1),
       {u"1.png", u"2.txt", u"3.txt", u"4.jpg"},
       {"1.png", "2.txt", "3.txt", "4.jpg"},
       4},
      {"extension",
       Extension("jpg", "jpeg"),
       {emoji + u".png", hangul + u" 1.txt", kana + u"_" + emoji + u"_07.txt", u"caf\u00e9.jpeg"},
       {"??.png", "??? 1.txt", "???_??_07.txt", "caf?.jpeg"},
       1},
      {"extension taken away: stored without the dot",
       Extension("png", ""),
       {emoji, hangul + u" 1.txt", kana + u"_" + emoji + u"_07.txt", u"caf\u00e9.jpg"},
       {"??", "??? 1.txt", "???_??_07.txt", "caf?.jpg"},
       1},
  };
  for (const Case& c : kCases) {
    preview_.Update(OptionsOf(c.rules));
    EXPECT_EQ(ExactNewNames(), c.exact) << c.what;
    EXPECT_EQ(NewNames(), c.shown) << c.what;
    EXPECT_EQ(Marks(), std::vector<NameProblem>(4, NameProblem::kNone)) << c.what;
    ExpectCounts(preview_.Counts(), 4, c.changing, 0, c.what);
  }
  preview_.Update(OptionsOf(NoRule()));
  EXPECT_EQ(ExactNewNames(), std::vector<WideString>(4)) << "no rule, no new names";
}

// Names that are one to the file system get a mark in brackets, whatever
// their letter case and form, and so are never refused for each other; a
// name that keeps its case as the rules give it.
TEST_F(PreviewStateTest, NamesThatDifferOnlyInLetterCaseAreToldApart) {
  struct Case {
    const char* what;
    std::vector<WideString> files;
    Rules rules;
    std::vector<WideString> exact;
  };
  const Case kCases[] = {
      {"ASCII", {u"IMG_0009.JPG", u"img_9.jpg"}, NumFix(2), {u"IMG_09.JPG", u"img_09(1).jpg"}},
      {"a kept name",
       {u"X.jpg", u"x.jpeg", u"y.jpeg"},
       Extension("jpeg", "jpg"),
       {u"X.jpg", u"x(1).jpg", u"y.jpg"}},
      {"full-width",
       {u"\uFF21"
        u"01.txt",
        u"\uFF41"
        u"1.txt"},
       NumFix(2),
       {u"\uFF21"
        u"01.txt",
        u"\uFF41"
        u"01(1).txt"}},
      {"Greek",
       {u"\u0391"
        u"01.txt",
        u"\u03B1"
        u"1.txt"},
       NumFix(2),
       {u"\u0391"
        u"01.txt",
        u"\u03B1"
        u"01(1).txt"}},
      {"Cyrillic",
       {u"\u0414"
        u"01.txt",
        u"\u0434"
        u"1.txt"},
       NumFix(2),
       {u"\u0414"
        u"01.txt",
        u"\u0434"
        u"01(1).txt"}},
      {"accented Latin",
       {u"CAF\u00c9_1.jpg", u"caf\u00e9_01.JPG"},
       NumFix(2),
       {u"CAF\u00c9_01.jpg", u"caf\u00e9_01(1).JPG"}},
      {"across the forms",
       {u"a1.txt",
        u"\uD55C"
        u"01.TXT"},
       NumOnly() + NumFix(2),
       {u"01(1).txt", u"01.TXT"}},
  };
  for (const Case& c : kCases) {
    fs_ = MemoryFileSystem();
    fs_.AddFolder(kFolder);
    AddFiles(c.files);
    Load();
    preview_.Update(OptionsOf(c.rules));
    std::vector<WideString> byName = ExactNewNames();
    // In the order of the files as given.
    std::vector<WideString> expected;
    for (const WideString& file : ExactNames()) {
      const auto at = std::find(c.files.begin(), c.files.end(), file) - c.files.begin();
      expected.push_back(c.exact[static_cast<std::size_t>(at)]);
    }
    EXPECT_EQ(byName, expected) << c.what;
    EXPECT_EQ(Marks(), std::vector<NameProblem>(c.files.size(), NameProblem::kNone)) << c.what;
  }
}

// The dialog's lookups fold letter case too, in both forms.
TEST_F(PreviewStateTest, TheDialogsLookupsFoldLetterCase) {
  AddFiles({u"a.txt", u"\u00e9.txt"});
  Load();
  preview_.Update(OptionsOf(Prefix("p")));
  EXPECT_TRUE(preview_.IsNameTaken("PA.TXT"));
  EXPECT_TRUE(preview_.IsNameTaken(u"P\u00c9.TXT"));
  EXPECT_EQ(preview_.MakeNewName("A.txt"), "pA(1).txt");
  EXPECT_EQ(preview_.MakeNewName(u"\u00c9.TXT"), u"p\u00c9(1).TXT");
}

// --- The files of each shot kept together ----------------------------------
//
// A photo's raw file, its JPEG, its sidecar: one stem, letter case aside.
// They stand on adjacent rows in every order, take one number and one mark
// in brackets, and are renamed together or not at all.

// In each order the shots stand where their first files stand, their files
// in that order's sequence (reversed in a reversed order), and each shot
// takes one number.  The volume's clock gives each file a later time than
// the one made before it.
TEST_F(PreviewStateTest, ShotsStandTogetherInEveryOrderWithOneNumberEach) {
  AddFiles(
      {u"IMG_2.CR2", u"IMG_1.CR2", u"PXL_9.jpg", u"img_1.jpg", u"IMG_2.JPG", u"IMG_1.CR2.xmp", u"notes"});
  struct Case {
    FileOrder order;
    std::vector<std::string> shown;
    std::vector<std::string> numbered;
    std::vector<std::uint32_t> shots;
  };
  const Case kCases[] = {
      {FileOrder::kBytes,
       {"IMG_1.CR2", "IMG_1.CR2.xmp", "img_1.jpg", "IMG_2.CR2", "IMG_2.JPG", "PXL_9.jpg", "notes"},
       {"1.CR2", "1.CR2.xmp", "1.jpg", "2.CR2", "2.JPG", "3.jpg", "4"},
       {0, 0, 0, 3, 3, 5, 6}},
      {FileOrder::kNameAscending,
       {"IMG_1.CR2", "IMG_1.CR2.xmp", "img_1.jpg", "IMG_2.CR2", "IMG_2.JPG", "notes", "PXL_9.jpg"},
       {"1.CR2", "1.CR2.xmp", "1.jpg", "2.CR2", "2.JPG", "3", "4.jpg"},
       {0, 0, 0, 3, 3, 5, 6}},
      {FileOrder::kNameDescending,
       {"PXL_9.jpg", "notes", "IMG_2.JPG", "IMG_2.CR2", "img_1.jpg", "IMG_1.CR2.xmp", "IMG_1.CR2"},
       {"1.jpg", "2", "3.JPG", "3.CR2", "4.jpg", "4.CR2.xmp", "4.CR2"},
       {0, 1, 2, 2, 4, 4, 4}},
      {FileOrder::kTimeAscending,
       {"IMG_2.CR2", "IMG_2.JPG", "IMG_1.CR2", "img_1.jpg", "IMG_1.CR2.xmp", "PXL_9.jpg", "notes"},
       {"1.CR2", "1.JPG", "2.CR2", "2.jpg", "2.CR2.xmp", "3.jpg", "4"},
       {0, 0, 2, 2, 2, 5, 6}},
      {FileOrder::kTimeDescending,
       {"notes", "IMG_1.CR2.xmp", "img_1.jpg", "IMG_1.CR2", "IMG_2.JPG", "IMG_2.CR2", "PXL_9.jpg"},
       {"1", "2.CR2.xmp", "2.jpg", "2.CR2", "3.JPG", "3.CR2", "4.jpg"},
       {0, 1, 1, 1, 4, 4, 6}},
  };
  Load();
  preview_.SetShotsTogether(true);
  EXPECT_TRUE(preview_.ShotsTogether());
  for (const Case& c : kCases) {
    SCOPED_TRACE(static_cast<int>(c.order));
    preview_.SetOrder(c.order);
    EXPECT_EQ(Shown(), c.shown);
    EXPECT_EQ(ShotsOfRows(), c.shots);
    preview_.Update(OptionsOf(Numbering(1)));
    EXPECT_EQ(NewNames(), c.numbered);
    EXPECT_EQ(preview_.NextNumber(), 5) << "one number per shot";
    Load();
    EXPECT_EQ(Shown(), c.shown) << "listed again";
  }

  // Apart again: the order alone, and a number per file.
  preview_.SetOrder(FileOrder::kBytes);
  preview_.Update(OptionsOf(Numbering(1)));
  preview_.SetShotsTogether(false);
  EXPECT_EQ(NewNames(), std::vector<std::string>(7)) << "the names of the shots are gone";
  EXPECT_EQ(Shown(), (std::vector<std::string>{"IMG_1.CR2", "IMG_1.CR2.xmp", "IMG_2.CR2", "IMG_2.JPG",
                                               "PXL_9.jpg", "img_1.jpg", "notes"}));
  EXPECT_EQ(ShotsOfRows(), std::vector<std::uint32_t>(7, kNoShot));
  preview_.Update(OptionsOf(Numbering(1)));
  EXPECT_EQ(NewNames(),
            (std::vector<std::string>{"1.CR2", "2.CR2.xmp", "3.CR2", "4.JPG", "5.jpg", "6.jpg", "7"}));
}

// Rows without a shooting time are counted as undated in an order by
// shooting time only; in any other order none is.
TEST_F(PreviewStateTest, OnlyAnOrderByShootingTimeCountsTheUndated) {
  AddFiles({u"a.jpg", u"b.jpg"});
  Load();
  const struct {
    FileOrder order;
    std::size_t undated;
  } kOrders[] = {{FileOrder::kNameAscending, 0},
                 {FileOrder::kShootingTimeAscending, 2},
                 {FileOrder::kTimeDescending, 0},
                 {FileOrder::kShootingTimeDescending, 2},
                 {FileOrder::kBytes, 0}};
  for (const auto& o : kOrders) {
    SCOPED_TRACE(static_cast<int>(o.order));
    preview_.SetOrder(o.order);
    EXPECT_EQ(preview_.Undated(), o.undated);
  }
}

// A new name as long as a name can be (259 bytes) is shown whole, whether
// the files of a shot are named together or each on its own.
TEST_F(PreviewStateTest, ANameOfTheLongestLengthIsShownWholeAlsoForAShot) {
  AddFiles({u"IMG_1.CR2", u"IMG_1.JPG"});
  const std::string prefix(kMaxNameBytes - 9, 'a');
  Load();
  for (const bool together : {false, true}) {
    SCOPED_TRACE(together ? "a shot" : "each on its own");
    preview_.SetShotsTogether(together);
    preview_.Update(OptionsOf(Prefix(prefix)));
    EXPECT_EQ(NewNames(), (std::vector<std::string>{prefix + "IMG_1.CR2", prefix + "IMG_1.JPG"}));
  }
}

// Where a shot's names are taken by an earlier shot's, all its files take
// one mark, so that they still share a stem.
TEST_F(PreviewStateTest, AShotTakesOneMark) {
  AddFiles({u"IMGx1.CR2", u"IMGx1.JPG", u"IMGy1.CR2", u"IMGy1.JPG", u"IMGy1.xmp"});
  Load();
  preview_.SetShotsTogether(true);
  preview_.Update(OptionsOf(NumOnly() + Prefix("IMG")));
  EXPECT_EQ(NewNames(),
            (std::vector<std::string>{"IMG1.CR2", "IMG1.JPG", "IMG1(1).CR2", "IMG1(1).JPG", "IMG1(1).xmp"}));
  EXPECT_EQ(Marks(), std::vector<NameProblem>(5, NameProblem::kNone));
}

// A file that cannot take its new name, for whatever reason, holds the
// other files of its shot, whose rows say why they keep their names; the
// other shots move.
TEST_F(PreviewStateTest, ARefusedFileHoldsItsShot) {
  struct Case {
    const char* what;
    std::vector<WideString> files;
    std::vector<WideString> folders;
    Rules rules;
    std::vector<std::string> shown;
    std::vector<NameProblem> marks;
    std::size_t changing;
  };
  const Case kCases[] = {
      {"a subfolder has the new name of one file",
       {u"IMG_1.CR2", u"IMG_1.JPG", u"IMG_1.xmp", u"IMG_2.CR2"},
       {u"1.jpg"},
       Numbering(1),
       {"IMG_1.CR2", "IMG_1.JPG", "IMG_1.xmp", "IMG_2.CR2"},
       {NameProblem::kShotHeld, NameProblem::kFolderHasName, NameProblem::kShotHeld, NameProblem::kNone},
       1},
      {"a new name no file can have",
       {u"a.CR2", u"a.JPG", u"b.CR2"},
       {},
       Extension("JPG", "J:G") + Prefix("x"),
       {"a.CR2", "a.JPG", "b.CR2"},
       {NameProblem::kShotHeld, NameProblem::kInvalidName, NameProblem::kNone},
       1},
      {"names outside the code page, by their exact stems",
       {u"caf\u00e9.jpg", u"CAF\u00c9.CR2", u"caf\u00e8.jpg"},
       {u"x_caf\u00e9.cr2"},
       Prefix("x_"),
       {"CAF?.CR2", "caf?.jpg", "caf?.jpg"},
       {NameProblem::kFolderHasName, NameProblem::kShotHeld, NameProblem::kNone},
       1},
      {"a file without a dot and the files of its stem",
       {u"IMG_5", u"img_5.JPG", u"IMG_55.JPG"},
       {u"x_IMG_5"},
       Prefix("x_"),
       {"IMG_5", "img_5.JPG", "IMG_55.JPG"},
       {NameProblem::kFolderHasName, NameProblem::kShotHeld, NameProblem::kNone},
       1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    fs_ = MemoryFileSystem();
    fs_.AddFolder(kFolder);
    AddFiles(c.files);
    AddFolders(c.folders);
    Load();
    preview_.SetShotsTogether(true);
    preview_.Update(OptionsOf(c.rules));
    EXPECT_EQ(Shown(), c.shown);
    EXPECT_EQ(Marks(), c.marks);
    const PreviewCounts counts = preview_.Counts();
    EXPECT_EQ(counts.changing, c.changing);
    EXPECT_EQ(counts.marked, c.files.size() - c.changing);
  }
}

// Names that differ only in letter case (a folder from another system) are
// refused, and hold the rest of their shot.
TEST_F(PreviewStateTest, NamesSharedByCaseHoldTheirShot) {
  AddFiles({u"a.jpg", u"A.JPG", u"a.CR2", u"b.jpg"});
  Load();
  preview_.SetShotsTogether(true);
  preview_.Update(OptionsOf(Numbering(1)));
  EXPECT_EQ(Shown(), (std::vector<std::string>{"A.JPG", "a.CR2", "a.jpg", "b.jpg"}));
  EXPECT_EQ(Marks(), (std::vector<NameProblem>{NameProblem::kNameSharedByCase, NameProblem::kShotHeld,
                                               NameProblem::kNameSharedByCase, NameProblem::kNone}));
}

#ifdef _WIN32
// On real files under Wine, with the file system's own code page (CP932) and
// letter case: the preview of names the code page cannot hold and of names
// that differ only in letter case, the run that gives every file the new
// name the preview showed, and the undo that gives every file its old one
// back.  Names are written in test_support's form: "{U+00E9}" for é.
class PreviewStateOnDisk : public ::testing::Test {
 protected:
  using Content = test_support::Content;

  // Each file holds its own name, so that its content tells where it went.
  static Content FilesOf(const std::vector<std::string>& names) {
    Content files;
    for (const std::string& name : names) files[name] = name;
    return files;
  }

  // The rename button's run over the rows of the preview, kept in undo.
  auto Run(const PreviewState& preview, UndoRecord& undo) {
    BatchRenameRequest request;
    request.folderTextEmpty = false;
    request.folder = preview.ListedFolder();
    request.ruleInEffect = true;
    request.rows = preview.Rows();
    request.unlisted = preview.Unlisted();
    request.undo = &undo;
    return BatchRename(fs_, request);
  }

  void RenameAndUndo(const std::vector<std::string>& names, const Rules& rules,
                     const std::map<std::string, std::string>& newNames) {
    test_support::TempFolder folder;
    folder.Make(FilesOf(names));
    PreviewState preview(fs_);
    preview.Load(ListFolderAt(fs_, fs_.FromAnsi(folder.Path())), 1);
    const RenameOptions options = OptionsOf(rules);
    preview.Update(options);

    Content expected;
    for (int i = 0; i < static_cast<int>(preview.Rows().size()); ++i) {
      const std::string current = test_support::NameOf(preview.Rows()[i].file.name);
      const std::string shown = test_support::NameOf(preview.ExactNewName(i));
      EXPECT_EQ(shown, newNames.at(current)) << current;
      EXPECT_EQ(preview.MarkOf(i), NameProblem::kNone) << current;
      expected[newNames.at(current)] = current;
    }

    UndoRecord undo(fs_, {});
    const auto run = Run(preview, undo);
    EXPECT_TRUE(run.problems.empty());
    EXPECT_EQ(folder.Read(), expected) << "every file under the new name the preview showed";

    const OperationResult undone = UndoLastRun(fs_, preview.ListedFolder(), {}, &undo);
    EXPECT_TRUE(undone.problems.empty());
    EXPECT_EQ(folder.Read(), FilesOf(names)) << "every file under its old name again";
  }

  Win32FileSystem fs_;
};

TEST_F(PreviewStateOnDisk, NamesOutsideTheCodePageTakeEveryRuleAndComeBack) {
  const std::vector<std::string> names = {"caf{U+00E9}.jpg", "{U+D55C}{U+AD6D}{U+C5B4} 1.txt",
                                          "{U+D83D}{U+DE00}.png", "カフェ_{U+D83D}{U+DE00}_07.txt"};
  struct Case {
    const char* what;
    Rules rules;
    std::vector<std::string> newNames;  // in the order of names
  };
  const Case kCases[] = {
      {"prefix",
       Prefix("写真_"),
       {"写真_caf{U+00E9}.jpg", "写真_{U+D55C}{U+AD6D}{U+C5B4} 1.txt", "写真_{U+D83D}{U+DE00}.png",
        "写真_カフェ_{U+D83D}{U+DE00}_07.txt"}},
      {"suffix",
       Suffix("_s"),
       {"caf{U+00E9}_s.jpg", "{U+D55C}{U+AD6D}{U+C5B4} 1_s.txt", "{U+D83D}{U+DE00}_s.png",
        "カフェ_{U+D83D}{U+DE00}_07_s.txt"}},
      {"replace",
       Replace("カフェ", "cafe") + Replace("_", "-"),
       {"caf{U+00E9}.jpg", "{U+D55C}{U+AD6D}{U+C5B4} 1.txt", "{U+D83D}{U+DE00}.png",
        "カフェ-{U+D83D}{U+DE00}-07.txt"}},
      {"number format",
       NumFix(3),
       {"caf{U+00E9}.jpg", "{U+D55C}{U+AD6D}{U+C5B4} 001.txt", "{U+D83D}{U+DE00}.png",
        "カフェ_{U+D83D}{U+DE00}_007.txt"}},
      {"number only", NumOnly(), {"caf{U+00E9}.jpg", "1.txt", "{U+D83D}{U+DE00}.png", "07.txt"}},
      {"extension",
       Extension("jpg", "jpeg") + Prefix("x"),
       {"xcaf{U+00E9}.jpeg", "x{U+D55C}{U+AD6D}{U+C5B4} 1.txt", "x{U+D83D}{U+DE00}.png",
        "xカフェ_{U+D83D}{U+DE00}_07.txt"}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    std::map<std::string, std::string> newNames;
    for (std::size_t i = 0; i < names.size(); ++i) newNames[names[i]] = c.newNames[i];
    RenameAndUndo(names, c.rules, newNames);
  }
}

// Numbering follows the list, whose order of these names is the code page's
// byte order of their shown forms: "?.txt", "??.png" (a "?" for each half of
// the pair), "caf?.jpg", "カ.txt".
TEST_F(PreviewStateOnDisk, NamesOutsideTheCodePageAreNumbered) {
  RenameAndUndo({"caf{U+00E9}.jpg", "{U+D55C}.txt", "{U+D83D}{U+DE00}.png", "カ.txt"},
                Numbering(1) + NumFix(2),
                {{"{U+D55C}.txt", "01.txt"},
                 {"{U+D83D}{U+DE00}.png", "02.png"},
                 {"caf{U+00E9}.jpg", "03.jpg"},
                 {"カ.txt", "04.txt"}});
}

// The file system's own letter case: ASCII, full-width Latin, Greek,
// Cyrillic and accented Latin fold, so the later name of each pair gets a
// mark, and keeps its letter case.
TEST_F(PreviewStateOnDisk, NamesThatDifferOnlyInLetterCaseGetMarks) {
  RenameAndUndo({"IMG_0009.JPG", "img_9.jpg", "Ａ01.txt", "ａ1.txt", "Α01.txt", "α1.txt", "Д01.txt", "д1.txt",
                 "{U+00C9}01.txt", "{U+00E9}1.txt"},
                NumFix(2),
                {{"IMG_0009.JPG", "IMG_09.JPG"},
                 {"img_9.jpg", "img_09(1).jpg"},
                 {"Ａ01.txt", "Ａ01.txt"},
                 {"ａ1.txt", "ａ01(1).txt"},
                 {"Α01.txt", "Α01.txt"},
                 {"α1.txt", "α01(1).txt"},
                 {"Д01.txt", "Д01.txt"},
                 {"д1.txt", "д01(1).txt"},
                 {"{U+00C9}01.txt", "{U+00C9}01.txt"},
                 {"{U+00E9}1.txt", "{U+00E9}01(1).txt"}});
}
// Where the file system decides: the run keeps a shot together as the
// preview showed it, also when a name is taken only after the preview, and
// the undo gives every file of it back.
TEST_F(PreviewStateOnDisk, ARefusedFileHoldsItsShotThroughTheRunAndTheUndoGivesEveryFileBack) {
  const std::vector<std::string> names = {"IMG_1.CR2", "img_1.jpg",       "IMG_1.xmp",      "IMG_2.CR2",
                                          "IMG_2.JPG", "caf{U+00E9}.jpg", "CAF{U+00C9}.CR2"};
  struct Case {
    const char* what;
    std::vector<std::string> foldersBefore;  // there when the folder is listed
    std::vector<std::string> foldersAfter;   // made after the preview, before the press
    Content renamed;                         // the folder after the run, without the subfolders
    std::map<std::string, NameProblem> problems;
  };
  const Case kCases[] = {
      // In byte order the accented shot comes first.
      {"every shot moves",
       {},
       {},
       {{"1.CR2", "CAF{U+00C9}.CR2"},
        {"1.jpg", "caf{U+00E9}.jpg"},
        {"2.CR2", "IMG_1.CR2"},
        {"2.jpg", "img_1.jpg"},
        {"2.xmp", "IMG_1.xmp"},
        {"3.CR2", "IMG_2.CR2"},
        {"3.JPG", "IMG_2.JPG"}},
       {}},
      {"a subfolder has a new name when the folder is listed",
       {"2.JPG"},
       {},
       {{"1.CR2", "CAF{U+00C9}.CR2"},
        {"1.jpg", "caf{U+00E9}.jpg"},
        {"IMG_1.CR2", "IMG_1.CR2"},
        {"img_1.jpg", "img_1.jpg"},
        {"IMG_1.xmp", "IMG_1.xmp"},
        {"3.CR2", "IMG_2.CR2"},
        {"3.JPG", "IMG_2.JPG"}},
       {{"IMG_1.CR2", NameProblem::kShotHeld},
        {"img_1.jpg", NameProblem::kFolderHasName},
        {"IMG_1.xmp", NameProblem::kShotHeld}}},
      {"a subfolder takes a new name after the preview",
       {},
       {"1.cr2"},
       {{"CAF{U+00C9}.CR2", "CAF{U+00C9}.CR2"},
        {"caf{U+00E9}.jpg", "caf{U+00E9}.jpg"},
        {"2.CR2", "IMG_1.CR2"},
        {"2.jpg", "img_1.jpg"},
        {"2.xmp", "IMG_1.xmp"},
        {"3.CR2", "IMG_2.CR2"},
        {"3.JPG", "IMG_2.JPG"}},
       {{"CAF{U+00C9}.CR2", NameProblem::kAppeared}, {"caf{U+00E9}.jpg", NameProblem::kShotHeld}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    test_support::TempFolder folder;
    Content before = FilesOf(names);
    for (const std::string& sub : c.foldersBefore) before[sub + "\\"] = test_support::kFolderMark;
    folder.Make(before);
    PreviewState preview(fs_);
    preview.SetShotsTogether(true);
    preview.Load(ListFolderAt(fs_, fs_.FromAnsi(folder.Path())), 1);
    preview.Update(OptionsOf(Numbering(1)));
    for (const std::string& sub : c.foldersAfter) test_support::MakeFolder(folder / sub);

    UndoRecord undo(fs_, {});
    const auto run = Run(preview, undo);
    std::map<std::string, NameProblem> problems;
    for (const RenameProblem& problem : run.problems)
      problems[test_support::NameOf(problem.currentName)] = problem.reason;
    EXPECT_EQ(problems, c.problems);
    Content expected = c.renamed;
    for (const std::string& sub : c.foldersBefore) expected[sub + "\\"] = test_support::kFolderMark;
    for (const std::string& sub : c.foldersAfter) expected[sub + "\\"] = test_support::kFolderMark;
    EXPECT_EQ(folder.Read(), expected);

    const OperationResult undone = UndoLastRun(fs_, preview.ListedFolder(), {}, &undo);
    EXPECT_TRUE(undone.problems.empty());
    Content back = FilesOf(names);
    for (const auto& [sub, mark] : expected)
      if (mark == test_support::kFolderMark) back[sub] = mark;
    EXPECT_EQ(folder.Read(), back) << "every file under its old name again";
  }
}
#endif

}  // namespace
