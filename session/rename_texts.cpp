/*
 * Turns refusal kinds, per-file problems and operation results into the Japanese words of message
 * boxes, the status line and the menus. Fixed sentences are string literals, so the pointers
 * handed out stay valid for the whole program; sentences with counts are built as std::string, and
 * WideText joins converted words with untouched file names. ProblemReport does the grouping for
 * the reports of rename, stop, undo and finish, which differ in the sentence they pass it. At the
 * end of an operation, OperationNote, OperationReport and OperationRefusalText choose by
 * OperationKind and the result's fields which of the smaller functions speaks. Nothing is kept
 * between calls.
 */
#include "session/rename_texts.h"

#include <algorithm>
#include <map>

// The result can be nullptr, so a caller has to test it or know that the refusal is a real one
// before making a string of it. OperationRefusalMessage tests it.
const char* RefusalMessage(RenameRefusal refusal) {
  switch (refusal) {
    case RenameRefusal::kNone:
      return nullptr;
    case RenameRefusal::kNoFolder:
      return "フォルダが指定されていません";
    case RenameRefusal::kFolderMissing:
      return "指定されたフォルダが存在しません";
    case RenameRefusal::kNoEntries:
      return "指定されたフォルダにはファイルが存在しません";
    case RenameRefusal::kNoRule:
      return "名前変換の指示がどれも指定されていません";
    case RenameRefusal::kUnfinishedRun:
      return "このフォルダには、途中で終わった名前の変更が残っています。\r\n"
             "ファイルを元の名前に戻すまで、新しく名前を変更することはできません。\r\n"
             "フォルダを選び直すと、元に戻すかどうかをもう一度たずねます。";
    case RenameRefusal::kHeldElsewhere:
      return "このフォルダでは、ほかのウィンドウが名前を変更しています。\r\n"
             "それが終わるまで、名前の変更も元に戻すこともできません。";
    case RenameRefusal::kCannotRead:
      return "作業の記録か作業用のフォルダを読めないため、何も変更しませんでした。\r\n"
             "ほかのプログラムが使っていないか確かめてから、もう一度お試しください。";
    case RenameRefusal::kNoWorkFolder:
      return "作業用のフォルダが作成できません";
    case RenameRefusal::kNoJournal:
      return "作業の記録をフォルダに書き込めないため、名前を変更できません";
    // The same words as for kNoEntries. NothingMovedMessage takes this text only when no row was
    // listed and has its own sentences for the other cases.
    case RenameRefusal::kNothingMoved:
      return "指定されたフォルダにはファイルが存在しません";
  }
  // Reached only by a value that is none of the cases above. Without a default label, a compiler
  // can warn when a new enumerator gets no text.
  return nullptr;
}

// Unlike RefusalMessage this gives an empty string, not nullptr, where there is nothing to say, so
// ProblemReport and RowReasonText can append the result untested.
const char* ReasonText(NameProblem problem) {
  switch (problem) {
    case NameProblem::kNone:
      return "";
    case NameProblem::kFolderHasName:
      return "同じ名前のフォルダがあります";
    case NameProblem::kFileHasName:
      return "同じ名前のファイルがあります（大文字と小文字は区別されません）";
    case NameProblem::kUnlistedFileHasName:
      return "一覧に表示されないファイル（システムファイルなど）が同じ名前です";
    case NameProblem::kInvalidName:
      return "ファイル名として使えない名前です";
    case NameProblem::kTooLong:
      return "名前が長すぎます";
    case NameProblem::kStandIn:
      return "Shift_JIS で表せない文字（? と表示）を含んでいます";
    case NameProblem::kUnusableName:
      return "今の名前を安全に扱えません";
    case NameProblem::kStandsElsewhere:
      return "ほかの場所にあるファイルを指すリンクです";
    case NameProblem::kNameSharedByCase:
      return "大文字と小文字だけが違う名前のファイルかフォルダがほかにあり、動かすと元の名前に戻せなくなりま"
             "す";
    case NameProblem::kShotHeld:
      return "同じ撮影のほかのファイルが新しい名前にできないため、そろって今の名前のままです";
    case NameProblem::kAppeared:
      return "一覧を作った後にできたファイルかフォルダが同じ名前です";
    case NameProblem::kVanished:
      return "一覧を作った後にファイルがなくなりました";
    case NameProblem::kBecameFolder:
      return "一覧を作った後に同じ名前のフォルダに置き換わりました";
    case NameProblem::kReplaced:
      return "一覧を作った後にファイルが変わったか、置き換えられました";
    case NameProblem::kInUse:
      return "ほかのプログラムが使用中か、アクセスが拒否されました";
    case NameProblem::kStoredOtherName:
      return "ファイルシステムが別の名前で保存しました";
    case NameProblem::kRenamedMeanwhile:
      return "一覧を作った後に、ほかのプログラムがファイルの名前を変えました";
    case NameProblem::kLeftInWorkFolder:
      return "新しい名前にも元の名前にもできず、作業用のフォルダに残っています";
    case NameProblem::kFailed:
      return "名前を変更できませんでした";
    case NameProblem::kChangedSinceRun:
      return "名前の変更の後に、名前が変わったか、置き換えか削除がありました";
    case NameProblem::kTakenSinceRun:
      return "名前の変更の後にできたファイルかフォルダが同じ名前です";
    case NameProblem::kNotFound:
      return "記録にある場所に見つかりませんでした";
  }
  return "";
}

namespace {

// A text of the program's code page with exact names in it.
class WideText {
 public:
  // The builder keeps a reference, so the FileSystem must outlive it. Each use here is a local
  // within one call.
  explicit WideText(FileSystem& fileSystem) : fs_(fileSystem) {}
  // Each piece is converted on its own, so a multi-byte character must not be split between two
  // insertions.
  WideText& operator<<(std::string_view words) {
    text_ += fs_.FromAnsi(words);
    return *this;
  }
  // Names skip the conversion. Passing them through the code page would lose the characters it
  // cannot express.
  WideText& operator<<(WideView name) {
    text_ += name;
    return *this;
  }
  WideText& operator<<(const WideString& name) { return *this << WideView(name); }
  // The words must not be null: string_view looks for the terminating zero to find the length.
  WideText& operator<<(const char* words) { return *this << std::string_view(words); }
  WideText& operator<<(const std::string& words) { return *this << std::string_view(words); }
  bool empty() const { return text_.empty(); }
  // Moves the text out, so this is the last call on a builder; the content left behind is not to
  // be relied on.
  WideString Take() { return std::move(text_); }

 private:
  FileSystem& fs_;
  WideString text_;
};

}  // namespace

// firstLine continues the sentence right after the number, which is why the callers' texts start
// with a blank: three problems and " 個のファイルは…" give "3 個のファイルは…".
WideString ProblemReport(FileSystem& fileSystem, const char* firstLine,
                         const std::vector<RenameProblem>& problems,
                         const std::vector<WideString>& foldersLeft) {
  WideText text(fileSystem);
  if (!problems.empty()) {
    text << std::to_string(problems.size()) << firstLine;
    // The map sorts the groups by the value of the reason, not by which came first, while the
    // files within a group keep the order of the problems. The groups hold pointers into the
    // caller's vector, which stays unchanged during the call.
    std::map<NameProblem, std::vector<const RenameProblem*>> groups;
    for (const RenameProblem& problem : problems) groups[problem.reason].push_back(&problem);
    for (const auto& [reason, files] : groups) {
      text << "\r\n\r\n■ " << ReasonText(reason) << "（" << std::to_string(files.size()) << " 個）";
      // With 7 files in a group, 5 are named and the line after the loop says that 2 more exist;
      // with 5 or fewer that line is left out. The heading of the group still gives the full 7.
      const std::size_t shown = std::min(files.size(), kFilesShownPerReason);
      for (std::size_t i = 0; i < shown; ++i) {
        const RenameProblem& problem = *files[i];
        text << "\r\n　" << problem.currentName << " → " << problem.newName;
        // For these two reasons `where` holds a name, which goes in brackets on the file's own
        // line. For the other reasons it is printed on an indented line below, and this flag keeps
        // it from appearing twice.
        const bool nameNow =
            reason == NameProblem::kStoredOtherName || reason == NameProblem::kRenamedMeanwhile;
        if (reason == NameProblem::kStoredOtherName) text << "（保存された名前：" << problem.where << "）";
        if (reason == NameProblem::kRenamedMeanwhile) text << "（今の名前：" << problem.where << "）";
        // An error of 0 means there is no number to show, so the bracket is left out.
        if (reason == NameProblem::kFailed && problem.error != 0)
          text << "（エラー " << std::to_string(problem.error) << "）";
        if (!nameNow && !problem.where.empty()) text << "\r\n　　" << problem.where;
      }
      if (shown < files.size()) text << "\r\n　ほか " << std::to_string(files.size() - shown) << " 個";
    }
  }
  if (!foldersLeft.empty()) {
    // The blank line separates the folders from the groups above. When only folders are left, the
    // report starts with them directly.
    if (!text.empty()) text << "\r\n\r\n";
    text << "作業用のフォルダを削除できませんでした：";
    for (const WideString& folder : foldersLeft) text << "\r\n" << folder;
  }
  return text.Take();
}

WideString FolderMovedReport(FileSystem& fileSystem, const WideString& whereNow) {
  WideText text(fileSystem);
  text << "作業の途中で、ほかのプログラムがこのフォルダを移動したか、フォルダの名前を変えました。\r\n"
          "ファイルはフォルダと一緒に移動しています";
  // The sentence before is still open: the bracket with the new place fits in if it is known, and
  // the full stop comes with the next piece in either case.
  if (!whereNow.empty()) text << "（移動先：" << whereNow << "）";
  text << "。\r\n移動先のフォルダを開くと、途中で終わった変更として元に戻せます。";
  return text.Take();
}

// A const array at namespace scope is private to its source file unless declared extern before.
// The extern declaration in the header is what makes this and the other constant texts here
// visible to the rest of the program.
const char kFolderMovedText[] = "フォルダが移動されたため、途中で終わりました";

WideString RenameReport(FileSystem& fileSystem, const OperationResult& result) {
  // OperationReport has already made this test, but OperationRefusalText calls this function
  // directly and relies on it here.
  if (result.folderMoved) return FolderMovedReport(fileSystem, result.folderNow);
  return ProblemReport(fileSystem, " 個のファイルは新しい名前にできませんでした。", result.problems,
                       result.foldersLeft);
}

// anyProblem counts only when rows were listed: true means that names would change but none could,
// false that no name would change at all.
const char* NothingMovedMessage(std::size_t listedRows, bool anyProblem) {
  if (listedRows == 0) return RefusalMessage(RenameRefusal::kNothingMoved);
  return anyProblem ? "新しい名前にできるファイルがありません" : "名前が変わるファイルはありません";
}

namespace {

// The words of each pass: a rename moves its files out and renames them
// back; an undo and putting right give names back in both passes, and a
// stopped undo takes its names back again.
const char* PassWords(OperationKind kind, const RunProgress& progress) {
  // Any pass other than 1 is worded as the second.
  const bool first = progress.pass == 1;
  switch (kind) {
    case OperationKind::kRename:
    // Finishing a cut-off run moves files on to their new names, so it shares the rename's words.
    case OperationKind::kFinish:
      if (progress.wayBack) return first ? "戻す準備 " : "元に戻し中 ";
      return first ? "移動中 " : "改名中 ";
    case OperationKind::kUndo:
      // The pass does not matter here, only the direction: both passes of an undo read the same,
      // and so do both passes of its way back.
      return progress.wayBack ? "取り消し中 " : "元に戻し中 ";
    case OperationKind::kPutRight:
      return "元に戻し中 ";
  }
  return "";
}

}  // namespace

WideString ProgressText(FileSystem& fileSystem, const RunProgress& progress, OperationKind kind) {
  // The count is of the moves done, and names the one under way.  The way
  // back of a stopped run moves its files twice too.
  WideText text(fileSystem);
  // `done` counts completed moves, so with 0 of 10 done the text says "1/10". It has to be below
  // `all`, or the number would run past the total.
  text << PassWords(kind, progress) << std::to_string(progress.done + 1) << "/"
       << std::to_string(progress.all) << "：";
  // The name is already UTF-16 and is added after the converted words, which also keeps it last.
  return text.Take() + progress.name;
}

std::string RenamedText(int count) { return std::to_string(count) + " 個のファイルを改名しました。"; }

const char kStopButtonText[] = "中止";
const char kStoppingText[] = "中止しています…";

std::string StoppedText(int putBack) {
  return "中止しました。" + std::to_string(putBack) + " 個を元の名前に戻しました。";
}

// The stopped run's problems concern old names, not new ones, so only the opening sentence differs
// from RenameReport. The folderMoved case is left to the caller.
WideString StoppedReport(FileSystem& fileSystem, const OperationResult& result) {
  return ProblemReport(fileSystem, " 個のファイルは元の名前に戻せませんでした。", result.problems,
                       result.foldersLeft);
}

std::string UndoStoppedText() { return "中止しました。前回の変更の後のままです。"; }

WideString StoppedUndoReport(FileSystem& fileSystem, const OperationResult& result) {
  return ProblemReport(fileSystem, " 個のファイルは前回の変更の後の名前に戻せませんでした。", result.problems,
                       result.foldersLeft);
}

const char kFolderNotFoundText[] = "フォルダが見つかりません。";

std::string RefusedRowsText(int count) {
  return std::to_string(count) + " 個は新しい名前にできません（赤字）。";
}

// Gives shorter wording to the reasons listed and takes the rest from ReasonText: kTooLong becomes
// "理由：名前が長すぎます。". The full stop is added here, so no reason may end in one. The problem should be
// a real one, as kNone leaves nothing after the label.
std::string RowReasonText(NameProblem problem) {
  const char* reason = "";
  switch (problem) {
    case NameProblem::kFolderHasName:
      reason = "同じ名前のフォルダがあります";
      break;
    case NameProblem::kFileHasName:
      reason = "同じ名前のファイルがあります";
      break;
    case NameProblem::kUnlistedFileHasName:
      reason = "一覧にないファイルが同じ名前です";
      break;
    case NameProblem::kStandIn:
      reason = "Shift_JIS で表せない文字があります";
      break;
    case NameProblem::kNameSharedByCase:
      reason = "大文字小文字違いの同名があります";
      break;
    case NameProblem::kShotHeld:
      reason = "同じ撮影の別のファイルが改名できません";
      break;
    default:
      reason = ReasonText(problem);
      break;
  }
  return std::string("理由：") + reason + "。";
}

const char kDroppedFolderMissingMessage[] = "指定されたフォルダが存在しません";

// In a Windows menu text, & marks the access key and the tab sets off the shortcut shown at the
// right. The text only displays Ctrl+Z and does not bind the key. Both versions keep the same keys
// because they label the same command.
const char kUndoItemText[] = "前回の一括変更をすべて元に戻す(&U)\tCtrl+Z";
const char kPutRightItemText[] = "途中で終わった変更を元に戻す(&U)\tCtrl+Z";

std::string UndoQuestion(int files) {
  return "前回の一括変更で名前を変えた " + std::to_string(files) +
         " 個のファイルを、すべて元の名前に戻しますか？";
}

const char kUnfinishedRunText[] = "中断された変更あり。Ctrl+Z で元に戻せます。";

std::string UnfinishedRunText(int waitingFiles) {
  // A count of zero or less falls back to the general sentence, so the status line never speaks of
  // 0 waiting files.
  if (waitingFiles <= 0) return kUnfinishedRunText;
  return "中断：作業用フォルダに " + std::to_string(waitingFiles) + " 個。Ctrl+Z で戻す。";
}

const char kUndoRecordUnreadableText[] = "元に戻すための記録を読めませんでした。";
const char kUndoRecordUnreadableMessage[] =
    "前回の一括変更を元に戻すための記録を読めませんでした。\r\n"
    "記録のファイルが壊れているか、ほかのプログラムが使っています。"
    "このフォルダについて、元に戻せる変更は見つかりません。";

const char kUndoKeptInMemoryText[] =
    "元に戻すための記録を保存できませんでした。\r\n"
    "この変更は、このウィンドウを閉じるまでは元に戻せますが、閉じた後は元に戻せません。";

const char kHeldElsewhereText[] = "ほかのウィンドウがこのフォルダを変更中です。";

std::string SettingTooLongText(const char* key) {
  // The first literal is wrapped in std::string because two char pointers cannot be added. The key
  // must not be null.
  return std::string("設定 ") + key + " が長すぎて読み込めませんでした。";
}

// The limit is written out in this message and in the shorter text below, so changing it means
// editing both.
const char kFolderTextTooLongMessage[] = "フォルダのパスが 259 バイトを超えるため、一覧にできません";
const char kFolderTextTooLongText[] = "パスが 259 バイトを超えるため一覧にできません。";

const char kFolderNameEndsInDotOrBlankMessage[] =
    "空白かピリオドで終わるフォルダ名は別のフォルダと取り違えるため、一覧にできません";
const char kFolderNameEndsInDotOrBlankText[] = "空白かピリオドで終わるフォルダ名は使えません。";

const char kFolderDevicePathMessage[] =
    "「\\\\.\\」で始まるデバイスのパスでは名前を変更できないため、一覧にできません。"
    "ドライブ名から始まるパスか、「\\\\?\\」で始まるパスを使ってください";
const char kFolderDevicePathText[] = "「\\\\.\\」で始まるパスでは名前を変更できません";

// The short status text comes first and the long message second, in the order of the fields of
// FolderTextRefusal. Both are plain char pointers, so swapping them would still compile. The texts
// for a path that is too long are not chosen here.
FolderTextRefusal FolderTextRefusalOf(FolderTextProblem problem) {
  switch (problem) {
    case FolderTextProblem::kNone:
      break;
    case FolderTextProblem::kNameEndsInDotOrBlank:
      return {kFolderNameEndsInDotOrBlankText, kFolderNameEndsInDotOrBlankMessage};
    case FolderTextProblem::kDevicePath:
      return {kFolderDevicePathText, kFolderDevicePathMessage};
  }
  return {};
}

std::string GivenBackText(int count) {
  return std::to_string(count) + " 個のファイルを元の名前に戻しました。";
}

WideString GiveBackReport(FileSystem& fileSystem, const OperationResult& result) {
  WideText text(fileSystem);
  // A damaged record takes precedence: its sentence already covers the files in the work folder,
  // so the count of unrecorded files is not given as well.
  if (result.journalDamaged) {
    text << "作業の記録が壊れていたため、作業用のフォルダにあったファイルは、そこでの名前のままフォルダに戻し"
            "まし"
            "た。";
  } else if (result.asFound > 0) {
    text << "作業用のフォルダにあった、記録にない " << std::to_string(result.asFound)
         << " 個のファイルは、そこでの名前のままフォルダに戻しました。";
  }
  // Built apart from the notes above, so that the blank line is added only when both parts have
  // something to say. With neither, the report is empty.
  const WideString problems = ProblemReport(fileSystem, " 個のファイルは元の名前に戻せませんでした。",
                                            result.problems, result.foldersLeft);
  if (!problems.empty()) text << (text.empty() ? "" : "\r\n\r\n") << problems;
  return text.Take();
}

namespace {

// The folder on a line of its own, and how far the run that was cut off
// got: the files it took from their names, and of those the ones in a work
// folder, as the status line counts them after No.  A record that cannot be
// read says nothing of the files it names; only the work folders do.
void SayWhereTheCutOffRunIs(WideText& text, const WideString& folder, const CutOffCounts& counts) {
  text << "次のフォルダには、途中で終わった名前の変更が残っています。\r\n" << folder << "\r\n\r\n";
  // Five files taken from their names, two of them in a work folder, give both numbers in one
  // sentence. When the first count is 0, only the files in work folders are mentioned, and with
  // both at 0 no count appears.
  if (counts.leftTheirNames > 0) {
    text << std::to_string(counts.leftTheirNames) << " 個のファイルが元の名前から離れ、そのうち "
         << std::to_string(counts.inWorkFolders) << " 個は作業用のフォルダにあります。\r\n";
  } else if (counts.inWorkFolders > 0) {
    text << "作業用のフォルダに " << std::to_string(counts.inWorkFolders) << " 個のファイルがあります。\r\n";
  }
}

}  // namespace

WideString PutRightQuestion(FileSystem& fileSystem, const WideString& folder, const CutOffCounts& counts) {
  WideText text(fileSystem);
  SayWhereTheCutOffRunIs(text, folder, counts);
  // The sentence with the counts ends its own line, so this break makes the blank line before the
  // question.
  text << "\r\n"
          "すべてのファイルを、その名前の変更の前の名前に戻しますか？\r\n\r\n"
          "「いいえ」を選ぶと何も変更しません。次にこのフォルダを一覧にしたとき（F5 "
          "でも）、もう一度たずねます。";
  return text.Take();
}

WideString PutRightOrFinishQuestion(FileSystem& fileSystem, const WideString& folder,
                                    const CutOffCounts& counts) {
  WideText text(fileSystem);
  SayWhereTheCutOffRunIs(text, folder, counts);
  // The waiting files follow directly under the counts, with no blank line. The explanations of
  // the three buttons must agree with what the caller does on Yes, No and Cancel.
  text << std::to_string(counts.waiting)
       << " 個のファイルが、作業用のフォルダで新しい名前になるのを待っています。\r\n\r\n"
          "すべてのファイルを、その名前の変更の前の名前に戻しますか？\r\n\r\n"
          "「はい」：すべてのファイルを、その名前の変更の前の名前に戻します。\r\n"
          "「いいえ」：戻さずに、待っているファイルを新しい名前にして、名前の変更を終わらせます。\r\n"
          "「キャンセル」：何も変更しません。次にこのフォルダを一覧にしたとき（F5 "
          "でも）、もう一度たずねます。";
  return text.Take();
}

std::string FinishedText(int count) {
  return "中断された変更を終えました（" + std::to_string(count) + " 個）。";
}

// A file whose new name was taken since goes back under its old name, and
// its reason says why; one that can take neither waits on.
WideString FinishReport(FileSystem& fileSystem, const OperationResult& result) {
  return ProblemReport(fileSystem, " 個のファイルは新しい名前にできませんでした。", result.problems,
                       result.foldersLeft);
}

// For a missing journal or work folder, `why` is an opening clause ending in a comma, and the
// sentence after it depends on the kind. Other refusals return their complete message at once.
// OperationRefusalText sends no rename here.
std::string OperationRefusalMessage(OperationKind kind, const OperationResult& result) {
  const char* why = nullptr;
  switch (result.refusal) {
    case RenameRefusal::kNoJournal:
      why =
          "作業の記録をフォルダに書き込めないため（ディスクの空きが足りないか、書き込みが許されていません）"
          "、";
      break;
    case RenameRefusal::kNoWorkFolder:
      why = "作業用のフォルダが作成できないため、";
      break;
    default: {
      const char* message = RefusalMessage(result.refusal);
      // RefusalMessage gives nullptr for kNone, and a std::string must not be made from that.
      return message ? message : "";
    }
  }
  const std::string files = std::to_string(result.planned);
  if (kind == OperationKind::kUndo) {
    return std::string(why) + "前回の一括変更を元に戻せませんでした。\r\n名前を変えた " + files +
           " 個のファイルは、どれも今の名前のままです。";
  }
  return std::string(why) + "途中で終わった名前の変更を元に戻せませんでした。\r\n" + files +
         " 個のファイルは、どれも今の場所と名前のままです。次にこのフォルダを開いたときに、もう一度たずねます"
         "。";
}

const char kUndoRecordNotWrittenText[] =
    "元に戻すための記録を保存できませんでした。\r\n"
    "このウィンドウを閉じるまでは正しく元に戻せますが、閉じた後は、記録がこのフォルダの今の名前と合わないこと"
    "が"
    "あります。";

std::string OperationNote(OperationKind kind, const OperationResult& result) {
  // Tested before the kind, because a moved folder cuts any operation short and the counts below
  // would then mislead.
  if (result.folderMoved) return kFolderMovedText;
  switch (kind) {
    case OperationKind::kRename:
      return result.stopped ? StoppedText(result.putBack) : RenamedText(result.renamed);
    case OperationKind::kUndo:
      // `renamed` counts the files that an undo gave their old names. A stopped undo has no count
      // to show, as it leaves the names as they were before it.
      return result.stopped ? UndoStoppedText() : GivenBackText(result.renamed);
    case OperationKind::kPutRight:
      return GivenBackText(result.renamed);
    case OperationKind::kFinish:
      return FinishedText(result.renamed);
  }
  return {};
}

WideString OperationReport(FileSystem& fileSystem, OperationKind kind, const OperationResult& result) {
  // This has to come first: the reports for a stop, an undo, putting right and finishing do not
  // look at folderMoved themselves.
  if (result.folderMoved) return FolderMovedReport(fileSystem, result.folderNow);
  switch (kind) {
    case OperationKind::kRename:
      if (!HasProblems(result)) return {};
      return result.stopped ? StoppedReport(fileSystem, result) : RenameReport(fileSystem, result);
    case OperationKind::kUndo:
      // No test for problems is needed here: both reports come out empty by themselves, and
      // GiveBackReport may have a note about the record or unrecorded files even when no file
      // failed.
      return result.stopped ? StoppedUndoReport(fileSystem, result) : GiveBackReport(fileSystem, result);
    case OperationKind::kPutRight:
      return GiveBackReport(fileSystem, result);
    case OperationKind::kFinish:
      return FinishReport(fileSystem, result);
  }
  return {};
}

WideString OperationRefusalText(FileSystem& fileSystem, OperationKind kind, const OperationResult& result,
                                std::size_t listedRows) {
  // Only a rename has listed rows to explain and a file report to add. The other kinds get the
  // refusal message alone, converted to UTF-16.
  if (kind != OperationKind::kRename) return fileSystem.FromAnsi(OperationRefusalMessage(kind, result));
  // A rename must come with a refusal other than kNone, for which RefusalMessage has no text to
  // convert.
  WideString text = fileSystem.FromAnsi(result.refusal == RenameRefusal::kNothingMoved
                                            ? NothingMovedMessage(listedRows, HasProblems(result))
                                            : RefusalMessage(result.refusal));
  // When nothing moved because no file could, the same box says why.
  if (HasProblems(result)) text += u"\r\n\r\n" + RenameReport(fileSystem, result);
  return text;
}

// Only a time that was really read is formatted. The other kinds get a fixed short word, so the
// cell shows why there is no date.
std::string ShootingTimeCellText(const ShootingTime& time) {
  switch (time.kind) {
    case ShootingTimeKind::kTaken:
      return ShootingTimeText(time);
    case ShootingTimeKind::kNone:
      return "―";
    case ShootingTimeKind::kUnreadable:
      return "読めません";
    case ShootingTimeKind::kOutOfRange:
      return "不正な日付";
  }
  return {};
}

std::string ReadingTimesText(std::size_t done, std::size_t all) {
  // As in ProgressText, the number is that of the file under way: with none of 20 read yet it says
  // "1/20".
  return "撮影日時を読み込み中 " + std::to_string(done + 1) + "/" + std::to_string(all);
}

const char kReadingTimesStoppedText[] = "撮影日時の読み込みを中止しました。";

std::string UndatedFilesText(std::size_t count) {
  return "撮影日時のないファイル " + std::to_string(count) + " 個は末尾に表示。";
}

const char kShotsTogetherItemText[] = "拡張子だけ違うファイルをまとめて番号付け(&G)";
