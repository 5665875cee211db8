#include "ui/rename_session.h"

#include <utility>

#include "rename/recovery.h"
#include "rename/undo.h"
#include "ui/rename_texts.h"

RenameSession::RenameSession(FileSystem& fileSystem)
    : fs_(fileSystem), startFolder_(fileSystem.CurrentDirectory()), preview_(fileSystem) {}

void RenameSession::SetStartFolder(WideString folder) { startFolder_ = std::move(folder); }

// --- Listing and preview -----------------------------------------------------

bool RenameSession::List(const WideString& folderText, bool tooLong, std::int32_t startValue) {
  if (Moving()) {
    changeWaiting_ = true;
    return false;
  }
  FolderListing listing = tooLong ? FolderListing{} : ListFolder(fs_, startFolder_, folderText, own_);
  const bool ask = Load(std::move(listing), startValue);
  if (tooLong) {
    folderRefusal_ = kFolderTextTooLongText;
    folderRefusalMessage_ = kFolderTextTooLongMessage;
  }
  folderMissing_ = !tooLong && !folderText.empty() && preview_.ListedFolder().empty();
  return ask;
}

bool RenameSession::ListAgain(std::int32_t startValue) {
  if (Moving()) {
    changeWaiting_ = true;
    return false;
  }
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
  const bool endsInDotOrBlank = listing.textProblem == FolderTextProblem::kNameEndsInDotOrBlank;
  folderRefusal_ = endsInDotOrBlank ? kFolderNameEndsInDotOrBlankText : nullptr;
  folderRefusalMessage_ = endsInDotOrBlank ? kFolderNameEndsInDotOrBlankMessage : nullptr;
  runs_ = listing.searched ? InspectRuns(fs_, listing, undo_.get()) : FolderRuns{};
  folderMissing_ = false;
  preview_.Load(std::move(listing), startValue);
  if (!runs_.unfinished) {
    askedFolder_.clear();
    return false;
  }
  if (askedFolder_ == preview_.ListedFolder()) return false;
  askedFolder_ = preview_.ListedFolder();
  return true;
}

void RenameSession::Preview(const RenameOptions& options, const std::vector<std::string>& controls) {
  if (Moving()) {
    changeWaiting_ = true;
    return;
  }
  if (!note_.empty() && controls != noteControls_) {
    note_.clear();
    runFinished_ = false;
  }
  preview_.Update(options);
}

void RenameSession::SetOrder(FileOrder order) {
  if (!Busy()) preview_.SetOrder(order);
}

void RenameSession::SetShotsTogether(bool together) {
  if (!Busy()) preview_.SetShotsTogether(together);
}

// --- What the window shows ---------------------------------------------------

WideString RenameSession::StatusLine(int rowInFocus) const {
  return Moving() ? progress_ : fs_.FromAnsi(StatusText(rowInFocus));
}

std::string RenameSession::StatusText(int rowInFocus) const {
  if (Moving()) return fs_.Shown(progress_);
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

bool RenameSession::MayRename(bool ruleInEffect) const {
  return ruleInEffect && !runs_.unfinished && !runFinished_;
}

UndoCommand RenameSession::UndoCommandNow() const {
  if (runs_.unfinished) return UndoCommand::kPutRight;
  return runs_.undoable > 0 ? UndoCommand::kUndo : UndoCommand::kNone;
}

bool RenameSession::HoldHasEnded() {
  if (!runs_.heldElsewhere || Busy()) return false;
  Journal journal;
  return ReadJournal(fs_, preview_.ListedFolder(), journal) != JournalState::kHeld;
}

// --- Operations --------------------------------------------------------------

bool RenameSession::AskStop() {
  if (phase_ != Phase::kMoving || !stoppable_) return false;
  phase_ = Phase::kStopAsked;
  progress_ = fs_.FromAnsi(kStoppingText);
  return true;
}

bool RenameSession::TakeWaitingChange() { return std::exchange(changeWaiting_, false); }

bool RenameSession::TakeWaitingQuestion() {
  if (Busy() || !questionWaiting_) return false;
  questionWaiting_ = false;
  return true;
}

RenameSession::Question::Question(RenameSession& session)
    : session_(session), busy_(session), folder_(session.preview_.ListedFolder()), runs_(session.runs_) {}

bool RenameSession::Question::StillHolds() const {
  const FolderRuns& now = session_.runs_;
  return !folder_.empty() && session_.preview_.ListedFolder() == folder_ &&
         now.unfinished == runs_.unfinished && (now.unfinished || now.undoable > 0);
}

// The window is served at the first and the last move of each pass, and in
// between at most every kServeIntervalMs: a status text and a look at the
// queue cost more than a move on a fast disk.
void RenameSession::OnProgress(const RunProgress& progress, RunHost& host) {
  if (progress.wayBack && phase_ != Phase::kGoingBack) {
    phase_ = Phase::kGoingBack;
    host.EnterWayBack();
    servedOnce_ = false;
  }
  const bool edge = progress.done == 0 || progress.done + 1 >= progress.all;
  const std::uint64_t now = host.Now();
  if (!edge && servedOnce_ && now - lastServed_ < kServeIntervalMs) return;
  servedOnce_ = true;
  lastServed_ = now;
  // Once a stop is asked, the line says so until the way back begins.
  if (phase_ != Phase::kStopAsked) {
    progress_ = ProgressText(fs_, progress);
    host.ShowProgress(progress_);
  }
  host.TakeMessages();
}

template <class Operation>
auto RenameSession::RunOperation(bool stoppable, RunHost& host, Operation operation) {
  OperationWatch watch;
  watch.progress = [this, &host](const RunProgress& progress) { OnProgress(progress, host); };
  if (stoppable) watch.stopRequested = [this] { return phase_ == Phase::kStopAsked; };
  phase_ = Phase::kMoving;
  stoppable_ = stoppable;
  progress_.clear();
  servedOnce_ = false;
  host.EnterRun(stoppable);
  auto result = operation(watch);
  host.LeaveRun();
  phase_ = Phase::kIdle;
  return result;
}

// The list shows the folder the operation acted on, also when the folder
// field holds a relative path that would now resolve differently.
void RenameSession::AfterTheOperation(const ControlsNow& now, Outcome& outcome) {
  outcome.askRecovery = ListAgain(now.options.NumStart) || outcome.askRecovery;
  runFinished_ = false;
  Preview(now.options, now.controls);
}

void RenameSession::SetNote(std::string note, bool finishedRun, const std::vector<std::string>& controls) {
  note_ = std::move(note);
  noteControls_ = controls;
  runFinished_ = finishedRun;
}

Outcome RenameSession::Rename(const ControlsNow& now, RunHost& host) {
  Outcome outcome;
  if (Busy()) return outcome;
  BusyWhile busy(*this);
  if (folderRefusalMessage_) {
    outcome.boxes.push_back(fs_.FromAnsi(folderRefusalMessage_));
    return outcome;
  }
  // As listed; the run itself finds out again whether another window holds
  // the folder now.
  if (runs_.heldElsewhere) {
    outcome.boxes.push_back(fs_.FromAnsi(RefusalMessage(RenameRefusal::kHeldElsewhere)));
    return outcome;
  }
  note_.clear();
  runFinished_ = false;

  BatchRenameRequest request;
  request.folderTextEmpty = now.folderTextEmpty;
  request.folder = preview_.ListedFolder();
  request.ruleInEffect = !IsRuleEmpty(now.options);
  request.rows = preview_.Rows();
  request.unlisted = preview_.Unlisted();
  request.own = own_;
  request.undo = undo_.get();
  if (!request.folder.empty()) host.RunStarts(request.folder);
  const BatchRenameResult result = RunOperation(true, host, [&](const OperationWatch& watch) {
    request.progress = watch.progress;
    request.stopRequested = watch.stopRequested;
    return BatchRename(fs_, request);
  });
  outcome.workFolder = result.workFolder;
  ShowRenameResult(result, now, outcome);
  return outcome;
}

void RenameSession::ShowRenameResult(const BatchRenameResult& result, const ControlsNow& now,
                                     Outcome& outcome) {
  if (result.stopped && result.refusal == RenameRefusal::kNone) {
    AfterTheOperation(now, outcome);
    SetNote(StoppedText(result.putBack), false, now.controls);
    if (HasRenameProblems(result)) outcome.boxes.push_back(StoppedReport(fs_, result));
    return;
  }
  if (result.refusal != RenameRefusal::kNone) {
    WideString text =
        fs_.FromAnsi(result.refusal == RenameRefusal::kNothingMoved
                         ? NothingMovedMessage(preview_.Rows().size(), HasRenameProblems(result))
                         : RefusalMessage(result.refusal));
    // When nothing moved because no file could, the same box says why.
    if (HasRenameProblems(result)) text += u"\r\n\r\n" + RenameReport(fs_, result);
    // A stopped run that could not be put right is a run cut off: the
    // listing finds it and asks.
    if (result.stopped) AfterTheOperation(now, outcome);
    outcome.boxes.push_back(std::move(text));
    return;
  }
  AfterTheOperation(now, outcome);
  SetNote(RenamedText(result.renamed), true, now.controls);
  if (HasRenameProblems(result)) outcome.boxes.push_back(RenameReport(fs_, result));
  // Too long for the status line, and it matters: the user is to know that
  // the run cannot be undone once the window is closed.
  if (result.undoKeptInMemoryOnly) outcome.boxes.push_back(fs_.FromAnsi(kUndoKeptInMemoryText));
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

Outcome RenameSession::Undo(const ControlsNow& now, RunHost& host) {
  Outcome outcome;
  if (Busy() || runs_.undoable == 0 || runs_.unfinished) return outcome;
  BusyWhile busy(*this);
  const WideString folder = preview_.ListedFolder();
  const RestoreResult result = RunOperation(true, host, [&](const OperationWatch& watch) {
    return UndoLastRun(fs_, folder, own_, undo_.get(), watch);
  });
  ShowRestoreResult(result, now, outcome, true);
  return outcome;
}

std::string RenameSession::RecoveryQuestionText() const {
  return runs_.canFinish ? RecoveryQuestion(runs_.unfinishedFiles, runs_.waitingFiles)
                         : RecoveryQuestion(runs_.unfinishedFiles);
}

bool RenameSession::StillToAsk() const {
  return runs_.unfinished && !preview_.ListedFolder().empty() && askedFolder_ == preview_.ListedFolder();
}

Outcome RenameSession::Recover(const ControlsNow& now, RunHost& host) {
  Outcome outcome;
  if (Busy() || !runs_.unfinished) return outcome;
  BusyWhile busy(*this);
  const WideString folder = preview_.ListedFolder();
  // Putting right is itself the way back of a run: it does not stop.
  const RestoreResult result = RunOperation(false, host, [&](const OperationWatch& watch) {
    return RecoverRun(fs_, folder, own_, undo_.get(), watch);
  });
  ShowRestoreResult(result, now, outcome, false);
  return outcome;
}

Outcome RenameSession::Finish(const ControlsNow& now, RunHost& host) {
  Outcome outcome;
  if (Busy() || !runs_.canFinish) return outcome;
  BusyWhile busy(*this);
  const WideString folder = preview_.ListedFolder();
  const RestoreResult result = RunOperation(false, host, [&](const OperationWatch& watch) {
    return FinishCutOffRun(fs_, folder, own_, undo_.get(), watch);
  });
  if (result.refusal != RenameRefusal::kNone) {
    outcome.boxes.push_back(fs_.FromAnsi(RestoreRefusalMessage(RestoreKind::kPutRight, result)));
    return outcome;
  }
  AfterTheOperation(now, outcome);
  SetNote(FinishedText(result.restored), false, now.controls);
  const WideString report = FinishReport(fs_, result);
  if (!report.empty()) outcome.boxes.push_back(report);
  return outcome;
}

void RenameSession::ShowRestoreResult(const RestoreResult& result, const ControlsNow& now, Outcome& outcome,
                                      bool undo) {
  if (result.refusal != RenameRefusal::kNone) {
    // A stopped undo that could not be put right is a run cut off.
    if (result.stopped) AfterTheOperation(now, outcome);
    outcome.boxes.push_back(
        fs_.FromAnsi(RestoreRefusalMessage(undo ? RestoreKind::kUndo : RestoreKind::kPutRight, result)));
    return;
  }
  AfterTheOperation(now, outcome);
  SetNote(result.stopped ? UndoStoppedText() : RestoredText(result.restored), false, now.controls);
  const WideString report =
      undo && result.stopped ? StoppedUndoReport(fs_, result) : RestoreReport(fs_, result);
  if (!report.empty()) outcome.boxes.push_back(report);
}
