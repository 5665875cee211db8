#include "session/rename_session.h"

#include <optional>
#include <utility>

#include "folder/dropped_path.h"
#include "rename/batch_rename.h"
#include "rename/finish.h"
#include "rename/operation_run.h"
#include "rename/put_right.h"
#include "rename/undo.h"
#include "session/rename_texts.h"

// Holds the session busy while it lives: an operation, or a question or a
// box of the window while it is open.
class RenameSession::Question {
 public:
  // The question's answer is about the folder that was asked about: the
  // listed folder and what it holds of earlier runs now are kept.
  explicit Question(const RenameSession& session)
      : session_(session), folder_(session.preview_.ListedFolder()), runs_(session.runs_) {}
  // The listed folder is the one asked about, and holds what it held then.
  bool StillHolds() const {
    const FolderRuns& now = session_.runs_;
    return !folder_.empty() && session_.preview_.ListedFolder() == folder_ &&
           now.unfinished == runs_.unfinished && (now.unfinished || now.undoable > 0);
  }

 private:
  const RenameSession& session_;
  WideString folder_;
  FolderRuns runs_;
};

namespace {

class BusyWhile {
 public:
  explicit BusyWhile(int& busy) : busy_(busy) { ++busy_; }
  ~BusyWhile() { --busy_; }
  BusyWhile(const BusyWhile&) = delete;
  BusyWhile& operator=(const BusyWhile&) = delete;

 private:
  int& busy_;
};

}  // namespace

RenameSession::RenameSession(FileSystem& fileSystem, SessionHost& host)
    : fs_(fileSystem), host_(host), startFolder_(fileSystem.CurrentDirectory()), preview_(fileSystem) {}

void RenameSession::SetStartFolder(WideString folder) { startFolder_ = std::move(folder); }
void RenameSession::SetProgramFiles(ProgramFiles own) { own_ = std::move(own); }
void RenameSession::SetUndoRecord(std::unique_ptr<UndoRecord> record) { undo_ = std::move(record); }
void RenameSession::SetOrder(FileOrder order) { preview_.SetOrder(order); }
void RenameSession::SetShotsTogether(bool together) { preview_.SetShotsTogether(together); }

void RenameSession::Start(std::string note) {
  started_ = true;
  ListTheFolder();
  if (note.empty()) return;
  SetNote(std::move(note), false, host_.ReadControls());
  Draw();
}

// --- When a command is taken -------------------------------------------------

// The one place that says whether a command runs now, waits for the end of
// what is under way, or is dropped.
RenameSession::When RenameSession::WhenTo(Command command) const {
  if (!started_) return When::kNever;
  switch (command) {
    case Command::kChange:
      return Moving() ? When::kAfter : When::kNow;
    case Command::kStop:
      return Moving() ? When::kNow : When::kNever;
    case Command::kQuestion:
      return Busy() ? When::kAfter : When::kNow;
    case Command::kOther:
      break;
  }
  return Busy() ? When::kNever : When::kNow;
}

bool RenameSession::MayEnd() const { return !Busy(); }

// Once nothing is under way, a change that came meanwhile is taken up, and a
// question a listing found waits no longer.
template <class Body>
void RenameSession::Busily(Body body) {
  {
    const BusyWhile busy(busy_);
    body();
  }
  if (!Busy()) TakeUpWhatWaited();
}

void RenameSession::TakeUpWhatWaited() {
  if (std::exchange(changeWaiting_, false)) {
    ListFrom(host_.ReadControls());
    Draw();
  }
  if (std::exchange(questionWaiting_, false)) host_.AskLater();
}

void RenameSession::Draw() {
  if (!Moving()) host_.Draw(ViewNow(host_.RowInFocus()));
}

void RenameSession::Box(const WideString& text) {
  Busily([&] { host_.ShowBox(text); });
}

void RenameSession::Box(const char* text) { Box(fs_.FromAnsi(text)); }

// --- Listing and preview -----------------------------------------------------

// A change that comes while files move is noted, and taken up once they are
// done (TakeUpWhatWaited): the listing and the preview from the controls as
// they are then.
bool RenameSession::TakesTheChangeNow() {
  switch (WhenTo(Command::kChange)) {
    case When::kNever:
      return false;
    case When::kAfter:
      changeWaiting_ = true;
      return false;
    case When::kNow:
      break;
  }
  return true;
}

void RenameSession::ListTheFolder() {
  if (!TakesTheChangeNow()) return;
  ListFrom(host_.ReadControls());
  Draw();
}

void RenameSession::ListAgain() {
  if (WhenTo(Command::kOther) != When::kNow) return;
  ListFrom(host_.ReadControls());
  Draw();
}

void RenameSession::Preview() {
  if (!TakesTheChangeNow()) return;
  PreviewFrom(host_.ReadControls());
  Draw();
}

void RenameSession::ClickColumn(OrderColumn column) {
  if (WhenTo(Command::kOther) != When::kNow) return;
  const FileOrder order = OrderAfterClick(preview_.Order(), column);
  if (order == preview_.Order()) return;
  preview_.SetOrder(order);
  ++rowsMade_;
  PreviewFrom(host_.ReadControls());
  Draw();
}

void RenameSession::KeepShotsTogether(bool together) {
  if (WhenTo(Command::kOther) != When::kNow) return;
  if (together == preview_.ShotsTogether()) return;
  preview_.SetShotsTogether(together);
  ++rowsMade_;
  PreviewFrom(host_.ReadControls());
  Draw();
}

// A text longer than the room for it is not cut: the cut text could name
// another folder.
void RenameSession::ListFrom(const ControlsNow& now) {
  const bool tooLong = now.folderTextTooLong;
  FolderListing listing = tooLong ? FolderListing{} : ListFolder(fs_, startFolder_, now.folderText, own_);
  const bool ask = Load(std::move(listing), now.options.NumStart);
  if (tooLong) {
    folderRefusal_ = kFolderTextTooLongText;
    folderRefusalMessage_ = kFolderTextTooLongMessage;
  }
  folderMissing_ = !tooLong && !now.folderText.empty() && preview_.ListedFolder().empty();
  PreviewFrom(now);
  if (ask) host_.AskLater();
}

// The list shows the folder listed last, also when the folder field holds a
// relative path that would now resolve differently.
bool RenameSession::ListTheListedFolder(std::int32_t startValue) {
  const WideString folder = preview_.ListedFolder();
  if (folder.empty()) return false;
  return Load(ListFolderAt(fs_, folder, own_), startValue);
}

// Once per listing of a folder that holds a cut-off run: the listings that
// follow while the field stays on that folder (each keystroke) ask nothing.
bool RenameSession::Load(FolderListing listing, std::int32_t startValue) {
  // A journal of a run that is done on the disk (a kill at its very end left
  // it) goes, once what undo needs of it is kept; an empty work folder with
  // it.
  if (listing.searched && SettleDoneJournal(fs_, listing, undo_.get()))
    listing = ListFolderAt(fs_, listing.folder, own_);
  const FolderTextRefusal refusal = FolderTextRefusalOf(listing.textProblem);
  folderRefusal_ = refusal.text;
  folderRefusalMessage_ = refusal.message;
  runs_ = listing.searched ? InspectRuns(fs_, listing, undo_.get()) : FolderRuns{};
  folderMissing_ = false;
  preview_.Load(std::move(listing), startValue);
  ++rowsMade_;
  if (!runs_.unfinished) {
    askedFolder_.clear();
    return false;
  }
  if (askedFolder_ == preview_.ListedFolder()) return false;
  askedFolder_ = preview_.ListedFolder();
  return true;
}

// The note of the last operation goes once the controls differ from what
// they were when it was set.
void RenameSession::PreviewFrom(const ControlsNow& now) {
  if (!note_.empty() && Snapshot(now) != noteControls_) {
    note_.clear();
    runDone_ = false;
  }
  ruleInEffect_ = !IsRuleEmpty(now.options);
  preview_.Update(now.options);
}

// A new order numbers the files anew.
std::vector<std::string> RenameSession::Snapshot(const ControlsNow& now) const {
  std::vector<std::string> controls = now.controls;
  controls.push_back(std::to_string(static_cast<int>(preview_.Order())));
  if (preview_.ShotsTogether()) controls.push_back("shots together");
  return controls;
}

// Into the folder field exactly, or not at all: the field holds the code
// page, and a path it cannot hold would name another folder there.
void RenameSession::TakeFolder(const WideString& folder) {
  const std::optional<std::string> text = FolderFieldText(fs_, folder);
  if (!text) {
    Box(fs_.FromAnsi(kFolderNotInCodePageMessage) + u"\n" + folder);
    return;
  }
  host_.WriteFolderText(*text);
}

void RenameSession::Browse() {
  if (WhenTo(Command::kOther) != When::kNow) return;
  WideString chosen;
  Busily([&] { chosen = host_.BrowseForFolder(); });
  if (!chosen.empty()) TakeFolder(chosen);
}

// Not while a run, an undo or a question is under way: the folder they act
// on stays the one listed.
void RenameSession::Drop(WideString path) {
  if (WhenTo(Command::kOther) != When::kNow) return;
  const WideString folder = FolderOfDroppedPath(fs_, std::move(path));
  if (folder.empty()) {
    Box(kDroppedFolderMissingMessage);
    return;
  }
  TakeFolder(folder);
}

// A menu open would hold an operation up, and its undo could not act.
void RenameSession::OpenFileListMenu() {
  if (WhenTo(Command::kOther) != When::kNow) return;
  bool undo = false;
  Busily([&] { undo = host_.ChooseUndoFromTheMenu(UndoCommandNow()); });
  if (undo) Undo();
}

// Not in the middle of an operation, which the box would hold up.
void RenameSession::OpenAbout() {
  if (WhenTo(Command::kOther) != When::kNow) return;
  Busily([&] { host_.ShowAbout(); });
}

// --- What the window shows ---------------------------------------------------

SessionView RenameSession::ViewNow(int rowInFocus) const {
  SessionView view;
  view.status = Moving() ? progress_ : fs_.FromAnsi(StatusText(rowInFocus));
  view.renameEnabled = ruleInEffect_ && !runs_.unfinished && !runDone_;
  view.undo = UndoCommandNow();
  view.watchTheHold = runs_.heldElsewhere && !Busy();
  view.rows = preview_.Rows().size();
  view.rowsMade = rowsMade_;
  view.order = preview_.Order();
  view.workFolder = workFolder_;
  return view;
}

// By what matters most: why the row in focus will not get its new name, why
// the folder text was not listed, the note of the last operation, another
// window renaming in the folder, a cut-off run held back, a folder that
// cannot be found, how many rows will not get their new names, an undo
// record that could not be read.
std::string RenameSession::StatusText(int rowInFocus) const {
  const NameProblem mark = preview_.MarkOf(rowInFocus);
  if (mark != NameProblem::kNone) return RowReasonText(mark);
  if (folderRefusal_) return folderRefusal_;
  if (!note_.empty()) return note_;
  if (runs_.heldElsewhere) return kHeldElsewhereText;
  if (runs_.unfinished) return UnfinishedRunText(runs_.inWorkFolders);
  if (folderMissing_) return kFolderNotFoundText;
  if (const std::size_t marked = preview_.Counts().marked) return RefusedRowsText(static_cast<int>(marked));
  if (runs_.undoRecordUnreadable) return kUndoRecordUnreadableText;
  return {};
}

UndoCommand RenameSession::UndoCommandNow() const {
  if (runs_.unfinished) return UndoCommand::kPutRight;
  return runs_.undoable > 0 ? UndoCommand::kUndo : UndoCommand::kNone;
}

// Posted questions can come after the field moved on.
bool RenameSession::StillToAsk() const {
  return runs_.unfinished && !preview_.ListedFolder().empty() && askedFolder_ == preview_.ListedFolder();
}

void RenameSession::LookAtTheHold() {
  if (WhenTo(Command::kOther) != When::kNow || !runs_.heldElsewhere) return;
  Journal journal;
  if (ReadJournal(fs_, preview_.ListedFolder(), journal) == JournalState::kHeld) return;
  const ControlsNow now = host_.ReadControls();
  if (ListTheListedFolder(now.options.NumStart)) host_.AskLater();
  PreviewFrom(now);
  Draw();
}

// --- The operations ----------------------------------------------------------

void RenameSession::PressRename() {
  if (WhenTo(Command::kStop) == When::kNow) {
    if (AskStop()) host_.ShowProgress(progress_);
    return;
  }
  if (WhenTo(Command::kOther) != When::kNow) return;
  Busily([&] { Rename(); });
}

// As listed; the run itself finds out again whether another window holds
// the folder now.
void RenameSession::Rename() {
  if (folderRefusalMessage_) {
    Box(folderRefusalMessage_);
    return;
  }
  if (runs_.heldElsewhere) {
    Box(RefusalMessage(RenameRefusal::kHeldElsewhere));
    return;
  }
  Carry(OperationKind::kRename, host_.ReadControls());
}

void RenameSession::Undo() {
  if (WhenTo(Command::kOther) != When::kNow || preview_.ListedFolder().empty()) return;
  Busily([&] {
    if (runs_.heldElsewhere) {
      Box(RefusalMessage(RenameRefusal::kHeldElsewhere));
      return;
    }
    switch (UndoCommandNow()) {
      case UndoCommand::kNone:
        // Nothing to undo may be a record that could not be read: say so.
        if (runs_.undoRecordUnreadable) Box(kUndoRecordUnreadableMessage);
        return;
      case UndoCommand::kPutRight:
        AskAndPutRight();
        return;
      case UndoCommand::kUndo:
        break;
    }
    const Question question(*this);
    const std::string text = UndoQuestionText();
    if (text.empty()) return;
    if (host_.Ask(text, Buttons::kYesNo) != Answer::kYes) return;
    // The answer is about the folder that was asked about, not one listed
    // while the box was open.
    if (!question.StillHolds() || UndoCommandNow() != UndoCommand::kUndo) return;
    Carry(OperationKind::kUndo, host_.ReadControls());
  });
}

void RenameSession::AskAboutTheCutOffRun() {
  switch (WhenTo(Command::kQuestion)) {
    case When::kNever:
      return;
    case When::kAfter:
      questionWaiting_ = true;
      return;
    case When::kNow:
      break;
  }
  // The field may have moved on since the question was asked for.
  if (StillToAsk()) Busily([&] { AskAndPutRight(); });
}

void RenameSession::AskAndPutRight() {
  const Question question(*this);
  const bool finish = runs_.canFinish;
  const Answer answer = host_.Ask(PutRightQuestionText(), finish ? Buttons::kYesNoCancel : Buttons::kYesNo);
  if (answer != Answer::kYes && !(finish && answer == Answer::kNo)) {
    // The status line says the folder is held back, and how many files
    // wait.
    Draw();
    return;
  }
  // The answer is about the folder that was asked about: one listed while
  // the box was open (a text sent to the field) asks again for itself.
  if (!question.StillHolds() || UndoCommandNow() != UndoCommand::kPutRight) return;
  Carry(answer == Answer::kYes ? OperationKind::kPutRight : OperationKind::kFinish, host_.ReadControls());
}

// Counted again now: another window may have renamed in the folder since
// the listing, and the undo acts on the folder's last run.
std::string RenameSession::UndoQuestionText() {
  const WideString folder = preview_.ListedFolder();
  if (runs_.undoable == 0 || folder.empty()) return {};
  const FolderRuns now = InspectRuns(fs_, ListFolderAt(fs_, folder, own_), undo_.get());
  if (now.unfinished || now.heldElsewhere) return {};
  runs_.undoable = now.undoable;
  return runs_.undoable > 0 ? UndoQuestion(runs_.undoable) : std::string();
}

std::string RenameSession::PutRightQuestionText() const {
  return runs_.canFinish ? PutRightQuestion(runs_.unfinishedFiles, runs_.waitingFiles)
                         : PutRightQuestion(runs_.unfinishedFiles);
}

// Every operation the same way: run, its folder listed again, its note, the
// view, its boxes.
void RenameSession::Carry(OperationKind kind, const ControlsNow& now) {
  const WideString folder = preview_.ListedFolder();
  if (kind == OperationKind::kRename) {
    note_.clear();
    runDone_ = false;
  }
  const OperationResult result = RunOperation(StopsWhenAsked(kind), [&](const OperationWatch& watch) {
    switch (kind) {
      case OperationKind::kRename: {
        BatchRenameRequest request;
        request.folderTextEmpty = now.folderText.empty() && !now.folderTextTooLong;
        request.folder = folder;
        request.ruleInEffect = !IsRuleEmpty(now.options);
        request.rows = preview_.Rows();
        request.unlisted = preview_.Unlisted();
        request.own = own_;
        request.undo = undo_.get();
        request.watch = watch;
        return BatchRename(fs_, request);
      }
      case OperationKind::kUndo:
        return UndoLastRun(fs_, folder, own_, undo_.get(), watch);
      case OperationKind::kPutRight:
        return PutRightCutOffRun(fs_, folder, own_, undo_.get(), watch);
      case OperationKind::kFinish:
        return FinishCutOffRun(fs_, folder, own_, undo_.get(), watch);
    }
    return OperationResult{};
  });
  // Only the search for a work folder names one; a refusal before it leaves
  // the last one as it was.
  if (kind == OperationKind::kRename && !result.workFolder.empty()) workFolder_ = result.workFolder;
  ShowTheResult(kind, result, now);
}

template <class Operation>
OperationResult RenameSession::RunOperation(bool stoppable, Operation operation) {
  OperationWatch watch;
  watch.starting = [this](const WideString& folder) { host_.RunStarts(folder); };
  watch.progress = [this](const RunProgress& progress) { OnProgress(progress); };
  if (stoppable) watch.stopRequested = [this] { return phase_ == Phase::kStopAsked; };
  phase_ = Phase::kMoving;
  stoppable_ = stoppable;
  progress_.clear();
  servedOnce_ = false;
  host_.EnterRun(stoppable);
  OperationResult result = operation(watch);
  // Whatever came during the last serve is taken while files still count as
  // moving, so that none of it is carried out.
  host_.LeaveRun();
  phase_ = Phase::kIdle;
  return result;
}

// The window is served at the first and the last move of each pass, and in
// between at most every kServeIntervalMs: a status text and a look at the
// queue cost more than a move on a fast disk.
void RenameSession::OnProgress(const RunProgress& progress) {
  if (progress.wayBack && phase_ != Phase::kGoingBack) {
    phase_ = Phase::kGoingBack;
    host_.EnterWayBack();
    servedOnce_ = false;
  }
  const bool edge = progress.done == 0 || progress.done + 1 >= progress.all;
  const std::uint64_t now = host_.Now();
  if (!edge && servedOnce_ && now - lastServed_ < kServeIntervalMs) return;
  servedOnce_ = true;
  lastServed_ = now;
  // Once a stop is asked, the line says so until the way back begins.
  if (phase_ != Phase::kStopAsked) {
    progress_ = ProgressText(fs_, progress);
    host_.ShowProgress(progress_);
  }
  host_.TakeMessages();
}

// A stoppable operation stops before its next move.
bool RenameSession::AskStop() {
  if (phase_ != Phase::kMoving || !stoppable_) return false;
  phase_ = Phase::kStopAsked;
  progress_ = fs_.FromAnsi(kStoppingText);
  return true;
}

// One path for what every operation came to.  A stopped operation whose way
// back could not run is a run cut off: the listing finds it and asks.
void RenameSession::ShowTheResult(OperationKind kind, const OperationResult& result, const ControlsNow& now) {
  if (result.refusal != RenameRefusal::kNone) {
    if (result.stopped) AfterTheOperation(now);
    Draw();
    Box(OperationRefusalText(fs_, kind, result, preview_.Rows().size()));
    return;
  }
  AfterTheOperation(now);
  SetNote(OperationNote(kind, result), kind == OperationKind::kRename && !result.stopped, now);
  Draw();
  const WideString report = OperationReport(fs_, kind, result);
  if (!report.empty()) Box(report);
  // Too long for the status line, and it matters: the user is to know that
  // the record no longer says what can be undone once the window is closed.
  if (result.undoKeptInMemoryOnly)
    Box(kind == OperationKind::kRename ? kUndoKeptInMemoryText : kUndoRecordNotWrittenText);
}

// The folder the operation acted on is listed again, and a cut-off run it
// holds now is asked about once the boxes are closed.
void RenameSession::AfterTheOperation(const ControlsNow& now) {
  if (ListTheListedFolder(now.options.NumStart)) questionWaiting_ = true;
  runDone_ = false;
  PreviewFrom(now);
}

void RenameSession::SetNote(std::string note, bool runDone, const ControlsNow& now) {
  note_ = std::move(note);
  noteControls_ = Snapshot(now);
  runDone_ = runDone;
}
