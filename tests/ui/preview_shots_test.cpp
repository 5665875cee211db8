// The preview with the files of each shot kept together (a photo's raw file,
// its JPEG, its sidecar: one stem, letter case aside): on adjacent rows in
// every order, with one number and one mark in brackets, and renamed
// together or not at all.  Natively over a volume in memory; under Wine on
// real files, through the run and the undo.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "tests/fs/memory_file_system.h"
#include "tests/support/rules.h"
#include "ui/preview_state.h"

#ifdef _WIN32
#include "fs/win32_file_system.h"
#include "rename/batch_rename.h"
#include "rename/undo.h"
#include "tests/support/temp_folder.h"
#endif

namespace {

using fs_test::MemoryFileSystem;
using namespace test_rules;
using P = NameProblem;

const WideString kFolder = u"C:\\shots";

class PreviewShotsTest : public ::testing::Test {
 protected:
  void SetUp() override { fs_.AddFolder(kFolder); }

  void AddFiles(const std::vector<WideString>& names) {
    for (const WideString& name : names) fs_.AddFile(kFolder + u"\\" + name, "");
  }
  void Load() { preview_.Load(ListFolderAt(fs_, kFolder), 1); }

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
  std::vector<std::uint32_t> ShotsOfRows() const {
    std::vector<std::uint32_t> shots;
    for (const RenameRow& row : preview_.Rows()) shots.push_back(row.shot);
    return shots;
  }
  std::vector<NameProblem> Marks() const {
    std::vector<NameProblem> marks;
    for (int i = 0; i < static_cast<int>(preview_.Rows().size()); ++i) marks.push_back(preview_.MarkOf(i));
    return marks;
  }

  MemoryFileSystem fs_;
  PreviewState preview_{fs_};
};

// In each order the shots stand where their first files stand, their files
// in that order's sequence (reversed in a reversed order), and each shot
// takes one number.  The volume's clock gives each file a later time than
// the one made before it.
TEST_F(PreviewShotsTest, ShotsStandTogetherInEveryOrderWithOneNumberEach) {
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

// Where a shot's names are taken by an earlier shot's, all its files take
// one mark, so that they still share a stem.
TEST_F(PreviewShotsTest, AShotTakesOneMark) {
  AddFiles({u"IMGx1.CR2", u"IMGx1.JPG", u"IMGy1.CR2", u"IMGy1.JPG", u"IMGy1.xmp"});
  Load();
  preview_.SetShotsTogether(true);
  preview_.Update(OptionsOf(NumOnly() + Prefix("IMG")));
  EXPECT_EQ(NewNames(),
            (std::vector<std::string>{"IMG1.CR2", "IMG1.JPG", "IMG1(1).CR2", "IMG1(1).JPG", "IMG1(1).xmp"}));
  EXPECT_EQ(Marks(), std::vector<NameProblem>(5, P::kNone));
}

// A file that cannot take its new name, for whatever reason, holds the
// other files of its shot, whose rows say why they keep their names; the
// other shots move.
TEST_F(PreviewShotsTest, ARefusedFileHoldsItsShot) {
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
       {P::kShotHeld, P::kFolderHasName, P::kShotHeld, P::kNone},
       1},
      {"a new name no file can have",
       {u"a.CR2", u"a.JPG", u"b.CR2"},
       {},
       Extension("JPG", "J:G") + Prefix("x"),
       {"a.CR2", "a.JPG", "b.CR2"},
       {P::kShotHeld, P::kInvalidName, P::kNone},
       1},
      {"names outside the code page, by their exact stems",
       {u"caf\u00e9.jpg", u"CAF\u00c9.CR2", u"caf\u00e8.jpg"},
       {u"x_caf\u00e9.cr2"},
       Prefix("x_"),
       {"CAF?.CR2", "caf?.jpg", "caf?.jpg"},
       {P::kFolderHasName, P::kShotHeld, P::kNone},
       1},
      {"a file without a dot and the files of its stem",
       {u"IMG_5", u"img_5.JPG", u"IMG_55.JPG"},
       {u"x_IMG_5"},
       Prefix("x_"),
       {"IMG_5", "img_5.JPG", "IMG_55.JPG"},
       {P::kFolderHasName, P::kShotHeld, P::kNone},
       1},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    fs_ = MemoryFileSystem();
    fs_.AddFolder(kFolder);
    AddFiles(c.files);
    for (const WideString& folder : c.folders) fs_.AddFolder(kFolder + u"\\" + folder);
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
TEST_F(PreviewShotsTest, NamesSharedByCaseHoldTheirShot) {
  AddFiles({u"a.jpg", u"A.JPG", u"a.CR2", u"b.jpg"});
  Load();
  preview_.SetShotsTogether(true);
  preview_.Update(OptionsOf(Numbering(1)));
  EXPECT_EQ(Shown(), (std::vector<std::string>{"A.JPG", "a.CR2", "a.jpg", "b.jpg"}));
  EXPECT_EQ(Marks(),
            (std::vector<NameProblem>{P::kNameSharedByCase, P::kShotHeld, P::kNameSharedByCase, P::kNone}));
}

#ifdef _WIN32
// On real files under Wine, where the file system decides: the run keeps a
// shot together as the preview showed it, also when a name is taken only
// after the preview, and the undo gives every file of it back.
class PreviewShotsOnDisk : public ::testing::Test {
 protected:
  using Content = test_support::Content;

  static Content FilesOf(const std::vector<std::string>& names) {
    Content files;
    for (const std::string& name : names) files[name] = name;
    return files;
  }

  BatchRenameResult Run(PreviewState& preview, UndoRecord& undo) {
    BatchRenameRequest request;
    request.folderTextEmpty = false;
    request.folder = preview.ListedFolder();
    request.ruleInEffect = true;
    request.rows = preview.Rows();
    request.unlisted = preview.Unlisted();
    request.undo = &undo;
    return BatchRename(fs_, request);
  }

  static std::map<std::string, NameProblem> Problems(const BatchRenameResult& run) {
    std::map<std::string, NameProblem> problems;
    for (const RenameProblem& problem : run.problems)
      problems[test_support::NameOf(problem.currentName)] = problem.reason;
    return problems;
  }

  Win32FileSystem fs_;
};

TEST_F(PreviewShotsOnDisk, ARefusedFileHoldsItsShotThroughTheRunAndTheUndoGivesEveryFileBack) {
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
       {{"IMG_1.CR2", P::kShotHeld}, {"img_1.jpg", P::kFolderHasName}, {"IMG_1.xmp", P::kShotHeld}}},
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
       {{"CAF{U+00C9}.CR2", P::kAppeared}, {"caf{U+00E9}.jpg", P::kShotHeld}}},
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
    const BatchRenameResult run = Run(preview, undo);
    EXPECT_EQ(Problems(run), c.problems);
    Content expected = c.renamed;
    for (const std::string& sub : c.foldersBefore) expected[sub + "\\"] = test_support::kFolderMark;
    for (const std::string& sub : c.foldersAfter) expected[sub + "\\"] = test_support::kFolderMark;
    EXPECT_EQ(folder.Read(), expected);

    const RestoreResult undone = UndoLastRun(fs_, preview.ListedFolder(), {}, &undo);
    EXPECT_TRUE(undone.problems.empty());
    Content back = FilesOf(names);
    for (const auto& [sub, mark] : expected)
      if (mark == test_support::kFolderMark) back[sub] = mark;
    EXPECT_EQ(folder.Read(), back) << "every file under its old name again";
  }
}
#endif

}  // namespace
