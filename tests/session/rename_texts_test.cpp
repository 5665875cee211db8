// The words of the rename: refusals, status texts and the report, which
// groups the files that did not get their names by why.

#include "session/rename_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "fs/win32_file_system.h"

namespace {

// Texts with names in them come in UTF-16; the rest is read as the program's
// code page.
Win32FileSystem fs;
std::string Shown(const WideString& text) { return fs.Shown(text); }

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(RefusalMessage, OnePerRefusal) {
  EXPECT_EQ(RefusalMessage(RenameRefusal::kNone), nullptr);
  EXPECT_STREQ(RefusalMessage(RenameRefusal::kNoFolder), "フォルダが指定されていません");
  EXPECT_STREQ(RefusalMessage(RenameRefusal::kFolderMissing), "指定されたフォルダが存在しません");
  EXPECT_STREQ(RefusalMessage(RenameRefusal::kNoEntries), "指定されたフォルダにはファイルが存在しません");
  EXPECT_STREQ(RefusalMessage(RenameRefusal::kNoRule), "名前変換の指示がどれも指定されていません");
  EXPECT_STREQ(RefusalMessage(RenameRefusal::kNoWorkFolder), "作業用のフォルダが作成できません");
  EXPECT_STREQ(RefusalMessage(RenameRefusal::kNothingMoved), "指定されたフォルダにはファイルが存在しません");
  for (RenameRefusal refusal : {RenameRefusal::kUnfinishedRun, RenameRefusal::kNoJournal})
    EXPECT_GT(std::string(RefusalMessage(refusal)).size(), 20u);
}

TEST(StatusTexts, ProgressAndCount) {
  struct Case {
    OperationKind kind;
    RunProgress progress;
    const char* text;
  };
  // The file under way is counted: the first of three is 1/3.  The rename
  // moves out and renames; an undo and putting right give names back in
  // both passes, and a stopped undo takes them back again.
  const Case kCases[] = {
      {OperationKind::kRename, {1, 0, 3, u"a&b.txt"}, "移動中 1/3：a&b.txt"},
      {OperationKind::kRename, {1, 2, 3, u"c.txt"}, "移動中 3/3：c.txt"},
      {OperationKind::kRename, {2, 0, 3000, u"0001.JPG"}, "改名中 1/3000：0001.JPG"},
      {OperationKind::kRename, {1, 0, 2, u"0002.JPG", true}, "戻す準備 1/2：0002.JPG"},
      {OperationKind::kRename, {2, 1, 2, u"0001.JPG", true}, "元に戻し中 2/2：0001.JPG"},
      {OperationKind::kFinish, {2, 0, 2, u"x.txt"}, "改名中 1/2：x.txt"},
      {OperationKind::kUndo, {1, 0, 2, u"x.txt"}, "元に戻し中 1/2：x.txt"},
      {OperationKind::kUndo, {2, 1, 2, u"a.txt"}, "元に戻し中 2/2：a.txt"},
      {OperationKind::kUndo, {1, 0, 2, u"a.txt", true}, "取り消し中 1/2：a.txt"},
      {OperationKind::kUndo, {2, 0, 2, u"x.txt", true}, "取り消し中 1/2：x.txt"},
      {OperationKind::kPutRight, {1, 0, 2, u"x.txt"}, "元に戻し中 1/2：x.txt"},
      {OperationKind::kPutRight, {2, 0, 2, u"a.txt"}, "元に戻し中 1/2：a.txt"},
  };
  for (const Case& c : kCases) EXPECT_EQ(Shown(ProgressText(fs, c.progress, c.kind)), c.text);
  // A name the code page cannot hold, exactly.
  EXPECT_EQ(ProgressText(fs, {1, 0, 1, u"caf\u00E9 \U0001F600.jpg"}),
            fs.FromAnsi("移動中 1/1：") + u"caf\u00E9 \U0001F600.jpg");
  EXPECT_EQ(RenamedText(3), "3 個のファイルを改名しました。");
  EXPECT_EQ(StoppedText(2), "中止しました。2 個を元の名前に戻しました。");
  EXPECT_EQ(RefusedRowsText(4), "4 個は新しい名前にできません（赤字）。");
}

// Every text that says how things stand ends as a sentence does; only the
// counts of a run under way, which end with a name, and the stop under way
// do not.
TEST(StatusTexts, EndAlike) {
  const std::string texts[] = {
      RenamedText(2),
      GivenBackText(2),
      StoppedText(2),
      UndoStoppedText(),
      kFolderNotFoundText,
      RefusedRowsText(2),
      kUnfinishedRunText,
      UnfinishedRunText(2),
      kHeldElsewhereText,
      kFolderTextTooLongText,
      kFolderNameEndsInDotOrBlankText,
      FinishedText(2),
      kUndoRecordUnreadableText,
      kReadingTimesStoppedText,
      UndatedFilesText(2),
      SettingTooLongText("SubFrom"),
      RowReasonText(NameProblem::kInvalidName),
      RowReasonText(NameProblem::kNameSharedByCase),
  };
  for (const std::string& text : texts) EXPECT_TRUE(text.ends_with("。")) << text;
}

// A folder held back after a cut-off run says how to put it right: the
// command's key, and how many files wait.
TEST(StatusTexts, ACutOffRunSaysHowToPutItRight) {
  for (const std::string& text : {std::string(kUnfinishedRunText), UnfinishedRunText(1903)})
    EXPECT_TRUE(Contains(text, "Ctrl+Z で")) << text;
  EXPECT_TRUE(Contains(UnfinishedRunText(1903), "作業用フォルダに 1903 個"));
}

// A press that moved nothing says why: no file at all, no name that would
// change, or no file that can take its new name.
TEST(NothingMovedMessage, SaysWhichOfTheThree) {
  EXPECT_STREQ(NothingMovedMessage(0, false), "指定されたフォルダにはファイルが存在しません");
  EXPECT_STREQ(NothingMovedMessage(3, false), "名前が変わるファイルはありません");
  EXPECT_STREQ(NothingMovedMessage(3, true), "新しい名前にできるファイルがありません");
}

// The marks of the preview have a reason of their own each on the status
// line.
TEST(RowReasonText, EveryMarkOfThePreviewHasItsOwn) {
  std::vector<std::string> seen;
  for (NameProblem problem :
       {NameProblem::kFolderHasName, NameProblem::kFileHasName, NameProblem::kUnlistedFileHasName,
        NameProblem::kInvalidName, NameProblem::kTooLong, NameProblem::kStandIn, NameProblem::kUnusableName,
        NameProblem::kNameSharedByCase, NameProblem::kShotHeld}) {
    const std::string text = RowReasonText(problem);
    EXPECT_EQ(text.rfind("理由：", 0), 0u) << text;
    EXPECT_GT(text.size(), std::string("理由：").size()) << text;
    for (const std::string& other : seen) EXPECT_NE(text, other);
    seen.push_back(text);
  }
}

TEST(ReasonText, EveryProblemHasOneAndNoneHasNone) {
  EXPECT_STREQ(ReasonText(NameProblem::kNone), "");
  std::vector<std::string> seen;
  for (int p = 1; p <= static_cast<int>(NameProblem::kNotFound); ++p) {
    const std::string text = ReasonText(static_cast<NameProblem>(p));
    EXPECT_FALSE(text.empty()) << p;
    for (const std::string& other : seen) EXPECT_NE(text, other) << p;
    seen.push_back(text);
  }
}

RenameProblem Problem(const std::string& from, const std::string& to, NameProblem why,
                      const std::string& where = {}) {
  RenameProblem problem;
  problem.currentName = fs.FromAnsi(from);
  problem.newName = fs.FromAnsi(to);
  problem.reason = why;
  problem.where = fs.FromAnsi(where);
  return problem;
}

// One group per reason, in a fixed order, each with its count; a file is
// named with the name it could not take, a file left behind with where it is.
TEST(RenameReport, GroupsTheFilesByWhy) {
  OperationResult result;
  result.problems = {Problem("b.txt", "c.txt", NameProblem::kInUse),
                     Problem("x.jpeg", "x.jpg", NameProblem::kFileHasName),
                     Problem("a.txt", "sub", NameProblem::kFolderHasName),
                     Problem("d.txt", "e.txt", NameProblem::kInUse),
                     Problem("c.txt", "d.txt", NameProblem::kLeftInWorkFolder, "Z:\\p\\$_Temp0_$\\d.txt"),
                     Problem("long.txt", "long-name.txt", NameProblem::kStoredOtherName, "long-na.txt"),
                     Problem("m.txt", "xm.txt", NameProblem::kRenamedMeanwhile, "mine.txt")};
  for (const std::uint32_t error : {5u, 0u}) {
    result.problems.push_back(Problem("f" + std::to_string(error), "g", NameProblem::kFailed));
    result.problems.back().error = error;
  }
  result.foldersLeft = {u"Z:\\p\\$_Temp0_$"};
  const std::string text = Shown(RenameReport(fs, result));
  EXPECT_EQ(text.rfind("9 個のファイルは新しい名前にできませんでした。", 0), 0u) << text;
  const std::size_t folder = text.find(ReasonText(NameProblem::kFolderHasName));
  const std::size_t file = text.find(ReasonText(NameProblem::kFileHasName));
  const std::size_t inUse = text.find(ReasonText(NameProblem::kInUse));
  ASSERT_NE(folder, std::string::npos) << text;
  EXPECT_LT(folder, file) << text;
  EXPECT_LT(file, inUse) << text;
  EXPECT_TRUE(Contains(text, std::string(ReasonText(NameProblem::kInUse)) + "（2 個）")) << text;
  EXPECT_LT(inUse, text.find("b.txt → c.txt")) << "the file under its reason";
  EXPECT_LT(text.find("b.txt → c.txt"), text.find("d.txt → e.txt")) << "in list order";
  EXPECT_TRUE(Contains(text, "c.txt → d.txt\r\n　　Z:\\p\\$_Temp0_$\\d.txt")) << text;
  EXPECT_TRUE(Contains(text, "long.txt → long-name.txt（保存された名前：long-na.txt）")) << text;
  // Renamed by another program: not the file system's doing, and the name it has now.
  EXPECT_TRUE(Contains(text, std::string(ReasonText(NameProblem::kRenamedMeanwhile)) +
                                 "（1 個）\r\n　m.txt → xm.txt（今の名前：mine.txt）"))
      << text;
  EXPECT_FALSE(Contains(ReasonText(NameProblem::kRenamedMeanwhile), "ファイルシステム"));
  EXPECT_TRUE(Contains(text, "作業用のフォルダを削除できませんでした：\r\nZ:\\p\\$_Temp0_$")) << text;
  EXPECT_TRUE(Contains(text, "f5 → g（エラー 5）")) << "the system's code of an other failure";
  EXPECT_TRUE(Contains(text, "f0 → g\r\n")) << "no code when none is known";
}

// Names the code page cannot hold are named in full, as they are on disk.
TEST(RenameReport, NamesOutsideTheCodePageInFull) {
  OperationResult result;
  RenameProblem problem;
  problem.currentName = u"caf\u00E9.jpg";
  problem.newName = u"x_caf\u00E9.jpg";
  problem.reason = NameProblem::kInUse;
  result.problems = {problem};
  result.foldersLeft = {u"Z:\\\uC0AC\uC9C4\\$_Temp0_$"};
  const WideString text = RenameReport(fs, result);
  EXPECT_NE(text.find(u"caf\u00E9.jpg \u2192 x_caf\u00E9.jpg"), WideString::npos) << Shown(text);
  EXPECT_NE(text.find(u"\r\nZ:\\\uC0AC\uC9C4\\$_Temp0_$"), WideString::npos) << Shown(text);
}

TEST(RenameReport, NamesTheFirstFilesOfEachReasonAndCountsTheRest) {
  OperationResult result;
  for (int i = 0; i < 8; ++i)
    result.problems.push_back(Problem("f" + std::to_string(i), "g" + std::to_string(i), NameProblem::kInUse));
  result.problems.push_back(Problem("h", "i", NameProblem::kInvalidName));
  const std::string text = Shown(RenameReport(fs, result));
  EXPECT_EQ(text.rfind("9 個", 0), 0u) << text;
  EXPECT_TRUE(Contains(text, "f4 → g4")) << text;
  EXPECT_FALSE(Contains(text, "f5 → g5")) << text;
  EXPECT_TRUE(Contains(text, "　ほか 3 個")) << text;
  EXPECT_TRUE(Contains(text, "h → i")) << "another reason has its own first files";
  EXPECT_FALSE(Contains(text, "作業用のフォルダ")) << text;
}

TEST(RenameReport, AWorkFolderLeftEmptyIsStillReported) {
  OperationResult result;
  EXPECT_FALSE(HasProblems(result));
  EXPECT_EQ(RenameReport(fs, result), u"");
  result.foldersLeft = {u"Z:\\a\\$_Temp3_$"};
  EXPECT_TRUE(HasProblems(result));
  EXPECT_EQ(Shown(RenameReport(fs, result)), "作業用のフォルダを削除できませんでした：\r\nZ:\\a\\$_Temp3_$");
}

}  // namespace

TEST(UndoQuestion, CountsTheFiles) {
  EXPECT_EQ(UndoQuestion(3000),
            "前回の一括変更で名前を変えた 3000 個のファイルを、すべて元の名前に戻しますか？");
}

// The question names its folder exactly on a line of its own, and counts
// the files that left their names and those of them in the work folder,
// the number the status line gives after No.  A record that cannot be read
// counts only what the work folders hold; one with nothing there no files.
TEST(PutRightQuestion, NamesItsFolderAndCountsAsTheStatusLineDoes) {
  const WideString folder = u"C:\\写真\\café";
  struct Case {
    CutOffCounts counts;
    const char* count;  // nullptr: no "個" at all
  };
  const Case kCases[] = {
      {{3000, 1903, 0},
       "3000 個のファイルが元の名前から離れ、そのうち 1903 個は作業用のフォルダにあります。"},
      {{1, 1, 0}, "1 個のファイルが元の名前から離れ、そのうち 1 個は作業用のフォルダにあります。"},
      {{0, 7, 0}, "作業用のフォルダに 7 個のファイルがあります。"},
      {{0, 0, 0}, nullptr},
  };
  for (const Case& c : kCases) {
    const WideString text = PutRightQuestion(fs, folder, c.counts);
    EXPECT_NE(text.find(u"\r\n" + folder + u"\r\n"), WideString::npos) << Shown(text);
    const std::string shown = Shown(text);
    EXPECT_TRUE(Contains(shown, "途中で終わった名前の変更が残っています。")) << shown;
    EXPECT_TRUE(Contains(shown, "F5")) << "the question says when it comes again";
    if (c.count) {
      EXPECT_TRUE(Contains(shown, c.count)) << shown;
    } else {
      EXPECT_FALSE(Contains(shown, "個")) << shown;
    }
  }
}

// Where the run can also be finished, the question is a Yes/No/Cancel box
// whose text says what each button does, and how many files wait.
TEST(PutRightQuestion, WithAWayToFinishSaysWhatEachButtonDoes) {
  const std::string text = Shown(PutRightOrFinishQuestion(fs, u"C:\\x", {3000, 1, 1}));
  EXPECT_NE(text.find("3000 個のファイルが元の名前から離れ"), std::string::npos) << text;
  EXPECT_NE(text.find("1 個のファイルが、作業用のフォルダで新しい名前になるのを待っています"),
            std::string::npos)
      << text;
  const std::size_t yes = text.find("「はい」："), no = text.find("「いいえ」："),
                    cancel = text.find("「キャンセル」：");
  ASSERT_NE(cancel, std::string::npos) << text;
  EXPECT_LT(yes, no);
  EXPECT_LT(no, cancel);
  EXPECT_LT(text.find("前の名前に戻します", yes), no)
      << "Yes puts every file back, as without a way to finish";
  EXPECT_NE(text.find("名前の変更を終わらせます", no), std::string::npos) << text;
  EXPECT_LT(text.find("名前の変更を終わらせます", no), cancel) << "No finishes";
  EXPECT_NE(text.find("何も変更しません", cancel), std::string::npos) << text;
}

TEST(FinishedText, CountsTheFilesAndTheReportSaysWhereEachFileIs) {
  EXPECT_EQ(FinishedText(2), "中断された変更を終えました（2 個）。");
  OperationResult result;
  EXPECT_EQ(FinishReport(fs, result), u"");
  result.problems = {Problem("xb.txt", "xb.txt", NameProblem::kInUse, "Z:\\p\\$_Temp0_$\\xb.txt")};
  // A file whose new name was taken since went back under its old name,
  // which the report names as where it is.
  result.problems.push_back(
      Problem("f0290.txt", "p_f0290.txt", NameProblem::kTakenSinceRun, "Z:\\p\\f0290.txt"));
  const std::string text = Shown(FinishReport(fs, result));
  EXPECT_EQ(text.rfind("2 個のファイルは新しい名前にできませんでした。", 0), 0u) << text;
  EXPECT_TRUE(Contains(text, "Z:\\p\\$_Temp0_$\\xb.txt")) << text;
  EXPECT_TRUE(Contains(text, "f0290.txt → p_f0290.txt\r\n　　Z:\\p\\f0290.txt")) << text;
}

// An undo, or putting right, that could not start says what it did not do
// and why: never that a rename cannot be done.
TEST(OperationRefusalMessage, SaysWhatWasNotUndoneAndWhy) {
  OperationResult result;
  result.planned = 3;
  struct Case {
    OperationKind kind;
    RenameRefusal refusal;
    std::vector<std::string> parts;
  };
  const Case kCases[] = {
      {OperationKind::kUndo,
       RenameRefusal::kNoJournal,
       {"作業の記録をフォルダに書き込めないため", "ディスクの空き", "前回の一括変更を元に戻せませんでした",
        "3 個のファイルは、どれも今の名前のままです"}},
      {OperationKind::kUndo,
       RenameRefusal::kNoWorkFolder,
       {"作業用のフォルダが作成できないため", "前回の一括変更を元に戻せませんでした", "3 個"}},
      {OperationKind::kPutRight,
       RenameRefusal::kNoJournal,
       {"作業の記録をフォルダに書き込めないため", "途中で終わった名前の変更を元に戻せませんでした",
        "3 個のファイルは、どれも今の場所と名前のままです", "もう一度たずねます"}},
  };
  for (const Case& c : kCases) {
    result.refusal = c.refusal;
    const std::string text = OperationRefusalMessage(c.kind, result);
    for (const std::string& part : c.parts) EXPECT_TRUE(Contains(text, part)) << text;
    EXPECT_FALSE(Contains(text, "名前を変更できません")) << text;
  }
  // Other refusals say what they say for a run.
  result.refusal = RenameRefusal::kHeldElsewhere;
  EXPECT_EQ(OperationRefusalMessage(OperationKind::kUndo, result),
            RefusalMessage(RenameRefusal::kHeldElsewhere));
}
