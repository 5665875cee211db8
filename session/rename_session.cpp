#include "session/rename_session.h"

#include <algorithm>
#include <optional>
#include <unordered_map>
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
    // The window's own moves are not news; a change while a question is
    // open is listed once the question is answered, unless what the answer
    // started lists the folder anyway.
    // The reading of shooting times moves nothing: a change meanwhile is
    // listed after it.
    case Command::kNews:
      return Moving() && !reading_ ? When::kNever : Busy() ? When::kAfter : When::kNow;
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
  // A listing that reads shooting times can be stopped by a change again.
  while (std::exchange(changeWaiting_, false)) {
    ListFrom(host_.ReadControls());
    Draw();
  }
  if (std::exchange(questionWaiting_, false)) host_.AskLater();
  if (std::exchange(newsWaiting_, false)) FolderChanged();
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
// they are then.  The shooting times being read are of a folder the field no
// longer names, or were read for rules that change: the reading stops.
bool RenameSession::TakesTheChangeNow() {
  switch (WhenTo(Command::kChange)) {
    case When::kNever:
      return false;
    case When::kAfter:
      changeWaiting_ = true;
      if (reading_) AskStop();
      return false;
    case When::kNow:
      break;
  }
  return true;
}

// A listing may read shooting times, which a change can stop: that change is
// taken up once the listing is done.
void RenameSession::ListTheFolder() {
  if (!TakesTheChangeNow()) return;
  ListFrom(host_.ReadControls());
  Draw();
  if (!Busy()) TakeUpWhatWaited();
}

// As the cut-off run's question promises, it comes again.
void RenameSession::ListAgain() {
  if (WhenTo(Command::kOther) != When::kNow) return;
  askedFolder_.clear();
  ListFrom(host_.ReadControls());
  Draw();
  TakeUpWhatWaited();
}

void RenameSession::FolderChanged() {
  switch (WhenTo(Command::kNews)) {
    case When::kNever:
      return;
    case When::kAfter:
      newsWaiting_ = true;
      return;
    case When::kNow:
      break;
  }
  if (preview_.ListedFolder().empty() || runs_.heldElsewhere) return;
  const std::uint64_t now = host_.Now();
  lastNews_ = now;
  if (!newsPending_) {
    newsPending_ = true;
    firstNews_ = now;
    // Another window that starts to rename here says so at once, and the
    // folder is listed when it is done.
    Journal journal;
    if (ReadJournal(fs_, preview_.ListedFolder(), journal) == JournalState::kHeld) {
      newsPending_ = false;
      runs_ = FolderRuns{};
      runs_.heldElsewhere = true;
      Draw();
      return;
    }
  }
  FolderSettled();
}

// Listed once the folder has been still for a while, or once it has changed
// for long enough.
void RenameSession::FolderSettled() {
  switch (WhenTo(Command::kNews)) {
    case When::kNever:
      return;
    case When::kAfter:
      newsWaiting_ = true;
      return;
    case When::kNow:
      break;
  }
  if (!newsPending_) return;
  const std::uint64_t now = host_.Now();
  const std::uint64_t still = std::max(kSettleMs, listingTook_);
  const std::uint64_t longest = std::max(kLongestWaitMs, 20 * listingTook_);
  const std::uint64_t stillAt = lastNews_ + still;
  const std::uint64_t latestAt = firstNews_ + longest;
  if (now < stillAt && now < latestAt) {
    host_.ListAgainLater(std::min(stillAt, latestAt) - now);
    return;
  }
  newsPending_ = false;
  FollowTheFolder();
}

void RenameSession::MovedInTheList() {
  if (!std::exchange(noteOverRows_, false) || note_.empty()) return;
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
  if (ColumnOf(order) != OrderColumn::kShootingTime) {
    NewOrder(order, {});
    return;
  }
  const std::optional<std::vector<ShootingTime>> times =
      ReadTheTimes(preview_.ListedFolder(), FilesOfTheRows());
  if (times) {
    NewOrder(order, *times);
  } else if (!changeWaiting_) {
    NoteTheReadingStopped();
    Draw();
  }
  TakeUpWhatWaited();
}

void RenameSession::NewOrder(FileOrder order, std::span<const ShootingTime> shootingTimes) {
  preview_.SetOrder(order, shootingTimes);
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
  FolderListing listing =
      tooLong ? FolderListing{} : Timed([&] { return ListFolder(fs_, startFolder_, now.folderText, own_); });
  const bool ask = Load(std::move(listing), now.options.NumStart);
  if (tooLong) {
    folderRefusal_ = kFolderTextTooLongText;
    folderRefusalMessage_ = kFolderTextTooLongMessage;
  }
  folderMissing_ = !tooLong && !now.folderText.empty() && preview_.ListedFolder().empty();
  WatchTheListedFolder();
  PreviewFrom(now);
  if (ask) host_.AskLater();
}

// What a listing of the folder costs is what waiting for its changes to
// settle is measured against.
template <class Listing>
FolderListing RenameSession::Timed(Listing listing) {
  const std::uint64_t started = host_.Now();
  FolderListing listed = listing();
  listingTook_ = host_.Now() - started;
  return listed;
}

void RenameSession::WatchTheListedFolder() {
  if (preview_.ListedFolder() == watched_) return;
  watched_ = preview_.ListedFolder();
  newsPending_ = false;
  host_.Watch(watched_);
}

// The listed folder as it is now, with the user where they were: the rows
// selected, the focus and the top of the view follow their files.  A
// listing that finds what the list shows changes nothing.
void RenameSession::FollowTheFolder() {
  const WideString folder = preview_.ListedFolder();
  if (folder.empty()) return;
  FolderListing listing = Timed([&] { return ListFolderAt(fs_, folder, own_); });
  if (ShowsTheSame(listing)) return;

  const ListPlace before = host_.ReadPlace();
  const std::vector<RenameRow>& rows = preview_.Rows();
  const auto nameAt = [&](int row) {
    return row >= 0 && static_cast<std::size_t>(row) < rows.size() ? rows[row].file.name : WideString();
  };
  std::vector<WideString> selected;
  for (int row : before.selected) selected.push_back(nameAt(row));
  const WideString focused = nameAt(before.focused), top = nameAt(before.top);

  const ControlsNow now = host_.ReadControls();
  const bool ask = Load(std::move(listing), now.options.NumStart);
  WatchTheListedFolder();
  std::unordered_map<WideView, int> rowOf;
  for (std::size_t row = 0; row < preview_.Rows().size(); ++row)
    rowOf.emplace(preview_.Rows()[row].file.name, static_cast<int>(row));
  const auto rowNamed = [&](const WideString& name) {
    const auto found = name.empty() ? rowOf.end() : rowOf.find(name);
    return found == rowOf.end() ? -1 : found->second;
  };
  ListPlace place;
  for (const WideString& name : selected) {
    if (const int row = rowNamed(name); row >= 0) place.selected.push_back(row);
  }
  std::sort(place.selected.begin(), place.selected.end());
  place.focused = rowNamed(focused);
  place.top = rowNamed(top);
  place_ = std::move(place);
  placeRows_ = rowsMade_;
  PreviewFrom(now);
  Draw();
  if (ask) host_.AskLater();
}

// The same files, each as it was, and the same entries beside them.
bool RenameSession::ShowsTheSame(const FolderListing& listing) const {
  if (!listing.searched || listing.folder != preview_.ListedFolder() || runs_.heldElsewhere) return false;
  const std::vector<RenameRow>& rows = preview_.Rows();
  const std::vector<UnlistedEntry>& unlisted = preview_.Unlisted();
  if (listing.files.size() != rows.size() || listing.unlisted.size() != unlisted.size()) return false;
  for (std::size_t i = 0; i < unlisted.size(); ++i) {
    const UnlistedEntry &was = unlisted[i], &is = listing.unlisted[i];
    if (was.name != is.name || was.kind != is.kind || was.attributes != is.attributes ||
        !(was.identity == is.identity))
      return false;
  }
  std::unordered_map<WideView, const ListedFile*> shown;
  for (const RenameRow& row : rows) shown.emplace(row.file.name, &row.file);
  return std::all_of(listing.files.begin(), listing.files.end(), [&](const ListedFile& file) {
    const auto was = shown.find(file.name);
    return was != shown.end() && was->second->identity == file.identity &&
           was->second->elsewhere == file.elsewhere && was->second->shown == file.shown;
  });
}

// The list shows the folder listed last, also when the folder field holds a
// relative path that would now resolve differently.
bool RenameSession::ListTheListedFolder(std::int32_t startValue) {
  const WideString folder = preview_.ListedFolder();
  if (folder.empty()) return false;
  return Load(Timed([&] { return ListFolderAt(fs_, folder, own_); }), startValue);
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
  const std::vector<ShootingTime> times = TimesForTheOrder(listing);
  preview_.Load(std::move(listing), startValue, times);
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
std::vector<WideString> RenameSession::Snapshot(const ControlsNow& now) const {
  std::vector<WideString> controls = now.controls;
  controls.push_back(fs_.FromAnsi(std::to_string(static_cast<int>(preview_.Order()))));
  if (preview_.ShotsTogether()) controls.push_back(u"shots together");
  return controls;
}

void RenameSession::Browse() {
  if (WhenTo(Command::kOther) != When::kNow) return;
  WideString chosen;
  Busily([&] { chosen = host_.BrowseForFolder(); });
  if (!chosen.empty()) host_.WriteFolderText(chosen);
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
  host_.WriteFolderText(folder);
}

// A menu open would hold an operation up, and its undo could not act.
void RenameSession::OpenFileListMenu() {
  if (WhenTo(Command::kOther) != When::kNow) return;
  MenuChoice choice = MenuChoice::kNothing;
  Busily([&] { choice = host_.ChooseFromTheMenu(UndoCommandNow(), preview_.ShotsTogether()); });
  switch (choice) {
    case MenuChoice::kUndo:
      Undo();
      break;
    case MenuChoice::kShotsTogether:
      SwitchShotsTogether();
      break;
    case MenuChoice::kNothing:
      break;
  }
}

void RenameSession::SwitchShotsTogether() { KeepShotsTogether(!preview_.ShotsTogether()); }

// Not in the middle of an operation, which the box would hold up.
void RenameSession::OpenAbout() {
  if (WhenTo(Command::kOther) != When::kNow) return;
  Busily([&] { host_.ShowAbout(); });
}

// --- What the window shows ---------------------------------------------------

SessionView RenameSession::ViewNow(int rowInFocus) const {
  SessionView view;
  view.status = Moving() ? progress_ : fs_.FromAnsi(StatusText(rowInFocus));
  if (Moving()) view.statusNameAt = progressNameAt_;
  view.renameEnabled = ruleInEffect_ && !runs_.unfinished && !runDone_;
  view.undo = UndoCommandNow();
  view.watchTheHold = runs_.heldElsewhere && !Busy();
  view.rows = preview_.Rows().size();
  view.rowsMade = rowsMade_;
  if (place_ && placeRows_ == rowsMade_) view.place = place_;
  view.order = preview_.Order();
  view.shotsTogether = preview_.ShotsTogether();
  view.workFolder = workFolder_;
  return view;
}

// By what matters most: why the row in focus will not get its new name
// (once the user moved in the list after an operation), why the folder text
// was not listed, the note of the last operation, another
// window renaming in the folder, a cut-off run held back, a folder that
// cannot be found, how many rows will not get their new names, how many
// files have no shooting time in an order by it, an undo record that could
// not be read.
std::string RenameSession::StatusText(int rowInFocus) const {
  const NameProblem mark = preview_.MarkOf(rowInFocus);
  if (mark != NameProblem::kNone && !(noteOverRows_ && !note_.empty())) return RowReasonText(mark);
  if (folderRefusal_) return folderRefusal_;
  if (!note_.empty()) return note_;
  if (runs_.heldElsewhere) return kHeldElsewhereText;
  if (runs_.unfinished) return UnfinishedRunText(runs_.inWorkFolders);
  if (folderMissing_) return kFolderNotFoundText;
  if (const std::size_t marked = preview_.Counts().marked) return RefusedRowsText(static_cast<int>(marked));
  if (const std::size_t undated = preview_.Undated()) return UndatedFilesText(undated);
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
  newsPending_ = false;
  if (ListTheListedFolder(now.options.NumStart)) host_.AskLater();
  PreviewFrom(now);
  Draw();
  TakeUpWhatWaited();
}

// --- The operations ----------------------------------------------------------

void RenameSession::PressRename() {
  if (WhenTo(Command::kStop) == When::kNow) {
    if (AskStop()) host_.ShowProgress(progress_, progressNameAt_);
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
    if (host_.Ask(fs_.FromAnsi(text), Buttons::kYesNo) != Answer::kYes) return;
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

// Its numbers are those of the status line after No, and of the result.
WideString RenameSession::PutRightQuestionText() const {
  const CutOffCounts counts{runs_.leftTheirNames, runs_.inWorkFolders, runs_.waitingFiles};
  const WideString& folder = preview_.ListedFolder();
  return runs_.canFinish ? PutRightOrFinishQuestion(fs_, folder, counts)
                         : PutRightQuestion(fs_, folder, counts);
}

// Every operation the same way: run, its folder listed again, its note, the
// view, its boxes.
void RenameSession::Carry(OperationKind kind, const ControlsNow& now) {
  const WideString folder = preview_.ListedFolder();
  if (kind == OperationKind::kRename) {
    note_.clear();
    runDone_ = false;
  }
  const OperationResult result = RunOperation(kind, [&](const OperationWatch& watch) {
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
OperationResult RenameSession::RunOperation(OperationKind kind, Operation operation) {
  const bool stoppable = StopsWhenAsked(kind);
  running_ = kind;
  // Its own changes are not news, and a watch holds the folder open: one
  // removed meanwhile would stay until the watch let it go.
  watched_.clear();
  host_.Watch(watched_);
  OperationWatch watch;
  watch.starting = [this](const WideString& folder) { host_.RunStarts(folder); };
  watch.progress = [this](const RunProgress& progress) { OnProgress(progress); };
  if (stoppable) watch.stopRequested = [this] { return phase_ == Phase::kStopAsked; };
  phase_ = Phase::kMoving;
  stoppable_ = stoppable;
  progress_.clear();
  progressNameAt_ = WideString::npos;
  servedOnce_ = false;
  host_.EnterRun(stoppable);
  OperationResult result = operation(watch);
  // Whatever came during the last serve is taken while files still count as
  // moving, so that none of it is carried out.
  host_.LeaveRun();
  host_.FocusTheList();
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
  if (!ServeNow(static_cast<std::size_t>(progress.done), static_cast<std::size_t>(progress.all))) return;
  // Once a stop is asked, the line says so until the way back begins.
  if (phase_ != Phase::kStopAsked) {
    progress_ = ProgressText(fs_, progress, running_);
    progressNameAt_ = progress_.size() - progress.name.size();
    host_.ShowProgress(progress_, progressNameAt_);
  }
  host_.TakeMessages();
}

bool RenameSession::ServeNow(std::size_t done, std::size_t all) {
  const bool edge = done == 0 || done + 1 >= all;
  const std::uint64_t now = host_.Now();
  if (!edge && servedOnce_ && now - lastServed_ < kServeIntervalMs) return false;
  servedOnce_ = true;
  lastServed_ = now;
  return true;
}

// A stoppable operation stops before its next move.
bool RenameSession::AskStop() {
  if (phase_ != Phase::kMoving || !stoppable_) return false;
  phase_ = Phase::kStopAsked;
  progress_ = fs_.FromAnsi(kStoppingText);
  progressNameAt_ = WideString::npos;
  return true;
}

// One path for what every operation came to.  A stopped operation whose way
// back could not run is a run cut off: the listing finds it and asks.  A
// refused one lists the folder again too: what it found there (files gone,
// another window renaming) is what the list is to show.
void RenameSession::ShowTheResult(OperationKind kind, const OperationResult& result, const ControlsNow& now) {
  if (result.refusal != RenameRefusal::kNone) {
    AfterTheOperation(now);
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
// holds now is asked about once the boxes are closed.  It is watched anew
// first, so that no change after it is missed.
void RenameSession::AfterTheOperation(const ControlsNow& now) {
  watched_ = preview_.ListedFolder();
  host_.Watch(watched_);
  newsPending_ = newsWaiting_ = false;
  if (ListTheListedFolder(now.options.NumStart)) questionWaiting_ = true;
  runDone_ = false;
  PreviewFrom(now);
}

void RenameSession::SetNote(std::string note, bool runDone, const ControlsNow& now) {
  note_ = std::move(note);
  noteControls_ = Snapshot(now);
  noteOverRows_ = true;
  runDone_ = runDone;
}

// --- Shooting times ----------------------------------------------------------

std::optional<ShootingTime> RenameSession::ShootingTimeOfRow(int index) {
  const RenameRow* row = preview_.RowAt(index);
  if (!row) return std::nullopt;
  const WideString& folder = preview_.ListedFolder();
  if (const ShootingTime* kept = times_.Find(folder, row->file)) return *kept;
  if (Moving()) return std::nullopt;
  return times_.TimeOf(fs_, folder, row->file);
}

std::vector<const ListedFile*> RenameSession::FilesOfTheRows() const {
  std::vector<const ListedFile*> files;
  files.reserve(preview_.Rows().size());
  for (const RenameRow& row : preview_.Rows()) files.push_back(&row.file);
  return files;
}

// In an order by shooting time, the times of a listing's files, the ones not
// kept read first.  Stopped by the button, the folder shows in byte order,
// as a listing gives it; stopped by a change of the folder field, the rows
// stand only until the field's folder is listed (TakeUpWhatWaited).
std::vector<ShootingTime> RenameSession::TimesForTheOrder(const FolderListing& listing) {
  if (ColumnOf(preview_.Order()) != OrderColumn::kShootingTime) return {};
  std::vector<const ListedFile*> files;
  files.reserve(listing.files.size());
  for (const ListedFile& file : listing.files) files.push_back(&file);
  std::optional<std::vector<ShootingTime>> times = ReadTheTimes(listing.folder, files);
  if (times) return std::move(*times);
  if (!changeWaiting_) {
    preview_.Clear();
    preview_.SetOrder(FileOrder::kBytes);
    NoteTheReadingStopped();
  }
  return {};
}

// The time of each of files, kept or read now.  As many as take no longer
// than the window may wait between two serves are read at once; the rest
// are read as a run: counted on the status line at a human rate, the window
// answering, stopped by the button and by a change.  Nothing when stopped.
std::optional<std::vector<ShootingTime>> RenameSession::ReadTheTimes(
    const WideString& folder, const std::vector<const ListedFile*>& files) {
  std::vector<ShootingTime> times(files.size());
  std::vector<std::size_t> unread;
  for (std::size_t i = 0; i < files.size(); ++i) {
    if (const ShootingTime* kept = times_.Find(folder, *files[i])) {
      times[i] = *kept;
    } else {
      unread.push_back(i);
    }
  }
  const auto read = [&](std::size_t k) { times[unread[k]] = times_.TimeOf(fs_, folder, *files[unread[k]]); };
  const std::size_t all = unread.size();
  std::size_t done = 0;
  const std::uint64_t start = host_.Now();
  while (done < all && host_.Now() - start < kServeIntervalMs) read(done++);
  if (done == all) return times;

  const BusyWhile busy(busy_);
  phase_ = Phase::kMoving;
  reading_ = true;
  stoppable_ = true;
  progress_.clear();
  servedOnce_ = false;
  host_.EnterReading();
  for (; done < all; ++done) {
    if (ServeNow(done, all)) {
      // Once a stop is asked, the line says so.
      if (phase_ == Phase::kMoving) {
        progress_ = fs_.FromAnsi(ReadingTimesText(done, all));
        progressNameAt_ = WideString::npos;
        host_.ShowProgress(progress_, progressNameAt_);
      }
      host_.TakeMessages();
      if (phase_ != Phase::kMoving) break;
    }
    read(done);
  }
  host_.LeaveRun();
  phase_ = Phase::kIdle;
  reading_ = false;
  if (done < all) return std::nullopt;
  return times;
}

// The rename button keeps what a done run left it: reading no time renames
// nothing.
void RenameSession::NoteTheReadingStopped() {
  SetNote(kReadingTimesStoppedText, runDone_, host_.ReadControls());
}
