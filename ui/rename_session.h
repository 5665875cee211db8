#pragma once

// What the main window shows and what may happen next, without the window:
// the listed folder and its preview, what the folder holds of earlier runs,
// the record undo keeps, the operation under way (a rename, an undo, putting
// a cut-off run right, and the way back of a stopped one) and the status
// line.  The dialog reads its controls into it, writes what it says into the
// controls and message boxes, and takes the window's messages while files
// move; everything else is here, so that it runs natively too.  No
// windows.h.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "folder/folder_listing.h"
#include "fs/file_system.h"
#include "naming/rename_options.h"
#include "rename/batch_rename.h"
#include "rename/earlier_runs.h"
#include "rename/restore.h"
#include "rename/undo_record.h"
#include "ui/preview_state.h"

// What the window does for an operation that moves files.  The session calls
// it at a human rate, not at every move: the window answers and the run
// costs what its moves cost.
class RunHost {
 public:
  virtual ~RunHost() = default;
  // The files are about to move in `folder` (a rename's first move): the
  // folder is kept where the next start finds it, should the program die.
  virtual void RunStarts(const WideString& folder) = 0;
  // From now on only the stop button and the file list take input; the stop
  // button can be pressed when `stoppable`.
  virtual void EnterRun(bool stoppable) = 0;
  // The stopped run's files go back: the stop button takes no input either.
  virtual void EnterWayBack() = 0;
  virtual void ShowProgress(const WideString& text) = 0;
  // Takes the messages that wait: the window repaints and the stop button
  // answers; input for the disabled controls goes nowhere.
  virtual void TakeMessages() = 0;
  // The files no longer move: once the input that came meanwhile is taken
  // (and so gone), the controls come back as they were.
  virtual void LeaveRun() = 0;
  // A steady clock, in milliseconds.
  virtual std::uint64_t Now() = 0;
};

// What the controls held when an operation began, for the listing and the
// preview that follow it.
struct ControlsNow {
  RenameOptions options;
  // Every text and tick the rules and the folder hold, and the list's order:
  // the note of a finished run lasts while they stay as they are.
  std::vector<std::string> controls;
  bool folderTextEmpty = true;
};

// What the window is to show once an operation (or its refusal) is over: the
// "Error" boxes, in order (their names in full), and whether a question about
// a cut-off run is to be asked.
struct Outcome {
  std::vector<WideString> boxes;
  // The listing after the operation found a cut-off run to ask about.
  bool askRecovery = false;
  // The work folder's name a rename tried last; empty when it tried none.
  std::string workFolder;
};

// The undo command as the listed folder's earlier runs make it.
enum class UndoCommand {
  kNone,     // nothing to undo: the command is greyed
  kUndo,     // the last run can be undone
  kPutRight  // a run was cut off: the command puts it right
};

class RenameSession {
 public:
  // The status line and the queue are served at most this often while files
  // move, and at the first and the last move of each pass.
  static constexpr std::uint64_t kServeIntervalMs = 50;

  explicit RenameSession(FileSystem& fileSystem);

  // What a relative folder text is resolved from: the folder the program
  // started in (the current directory when the session was made, unless
  // given).
  void SetStartFolder(WideString folder);
  // The program's own files, which no listing shows.
  void SetProgramFiles(ProgramFiles own) { own_ = std::move(own); }
  const ProgramFiles& ProgramFilesOf() const { return own_; }
  // Where the last run of each folder is kept for undo.
  void SetUndoRecord(std::unique_ptr<UndoRecord> record) { undo_ = std::move(record); }
  UndoRecord* Record() const { return undo_.get(); }

  // --- Listing and preview -------------------------------------------------

  // Lists the folder that the field's text names (a relative one from the
  // folder the program started in); a text longer than the
  // field's room (`tooLong`) lists nothing and says why.  While files move
  // nothing is listed: the change waits for the end of the operation.  True
  // when the folder holds a cut-off run that the window has not asked about
  // while the field stayed on it: the window asks once the input that listed
  // it is done.
  bool List(const WideString& folderText, bool tooLong, std::int32_t startValue);
  // Lists the listed folder again, as it is now.
  bool ListAgain(std::int32_t startValue);
  // The new names under these rules.  The note of the last operation goes
  // once the controls differ from what they were when it was set.  Waits as
  // a listing does while files move.
  void Preview(const RenameOptions& options, const std::vector<std::string>& controls);
  // Puts the rows in another order (the rows of an operation under way stay).
  void SetOrder(FileOrder order);
  // Keeps the files of each shot together, or not (PreviewState::
  // SetShotsTogether); as SetOrder, not while an operation is under way.
  void SetShotsTogether(bool together);

  const PreviewState& Rows() const { return preview_; }
  PreviewState& Rows() { return preview_; }
  const FolderRuns& Runs() const { return runs_; }

  // --- What the window shows -----------------------------------------------

  // The status line: during an operation its progress; else, by what matters
  // most, why the row in focus will not get its new name, why the folder
  // text was not listed, the note of the last operation, another window
  // renaming in the folder, a cut-off run held back, a folder that cannot be
  // found, how many rows will not get their new names, an undo record that
  // could not be read.
  std::string StatusText(int rowInFocus) const;
  // The same with the names of the progress exactly, for the window.
  WideString StatusLine(int rowInFocus) const;
  // Whether the rename button can be pressed (while no operation is under
  // way): a rule is in effect, the folder holds no cut-off run, and the
  // rules or the folder changed since the last finished run.
  bool MayRename(bool ruleInEffect) const;
  UndoCommand UndoCommandNow() const;
  // Another window holds the listed folder: the window looks again now and
  // then, and lists the folder once the hold has ended.
  bool WaitsForTheHold() const { return runs_.heldElsewhere && !Busy(); }
  // True when the hold has ended since the listing (the caller lists the
  // folder again).
  bool HoldHasEnded();

  // --- Operations -------------------------------------------------------

  // An operation, or a question before one, is under way: nothing else
  // starts, and a listing waits.
  bool Busy() const { return busy_ > 0; }
  // Files are moving.
  bool Moving() const { return phase_ != Phase::kIdle; }
  // The stop button while files move: a stoppable operation stops before its
  // next move.  False when nothing is to stop.
  bool AskStop();
  // A change of the folder or a rule came while files moved; the window
  // lists and previews from its controls again, once.
  bool TakeWaitingChange();

  // Holds the session busy while it lives: an operation, or a message box of
  // the window while it is open.  No operation starts meanwhile, and a
  // question about a cut-off run waits for it.
  class BusyWhile {
   public:
    explicit BusyWhile(RenameSession& session) : session_(session) { ++session_.busy_; }
    ~BusyWhile() { --session_.busy_; }
    BusyWhile(const BusyWhile&) = delete;
    BusyWhile& operator=(const BusyWhile&) = delete;

   private:
    RenameSession& session_;
  };

  // The question before an undo, or a cut-off run's question, holds the
  // session busy while its box is open (a listing still runs: a text can be
  // sent to the field meanwhile); the answer is about the folder that was
  // asked about.  The operation starts once the question is over.
  class Question {
   public:
    explicit Question(RenameSession& session);
    Question(const Question&) = delete;
    Question& operator=(const Question&) = delete;
    // The listed folder is the one asked about, and holds what it held then.
    bool StillHolds() const;

   private:
    RenameSession& session_;
    BusyWhile busy_;
    WideString folder_;
    FolderRuns runs_;
  };

  // The rename button's run.
  Outcome Rename(const ControlsNow& now, RunHost& host);
  // The question to ask before an undo, with the count of the folder's last
  // run as it is now; empty when there is nothing to undo.
  std::string UndoQuestionText();
  // Undoes the last run in the listed folder (asked already).
  Outcome Undo(const ControlsNow& now, RunHost& host);
  // The question about the listed folder's cut-off run.
  std::string RecoveryQuestionText() const;
  // Whether the window, after a listing, still is to ask about its cut-off
  // run: posted questions can come after the field moved on.
  bool StillToAsk() const;
  // Puts right the listed folder's cut-off run (asked already).
  Outcome Recover(const ControlsNow& now, RunHost& host);
  // The cut-off run's question offers to finish it too (its files wait in
  // its work folder for their new names): Yes puts it right, No finishes.
  bool OffersToFinish() const { return runs_.canFinish; }
  // Finishes the listed folder's cut-off run (asked already).
  Outcome Finish(const ControlsNow& now, RunHost& host);
  // A question that came while the session was busy: ask it now.
  bool TakeWaitingQuestion();
  void QuestionWaits() { questionWaiting_ = true; }

 private:
  enum class Phase { kIdle, kMoving, kStopAsked, kGoingBack };

  template <class Operation>
  auto RunOperation(bool stoppable, RunHost& host, Operation operation);
  void OnProgress(const RunProgress& progress, RunHost& host);
  void AfterTheOperation(const ControlsNow& now, Outcome& outcome);
  void SetNote(std::string note, bool finishedRun, const std::vector<std::string>& controls);
  void ShowRenameResult(const BatchRenameResult& result, const ControlsNow& now, Outcome& outcome);
  void ShowRestoreResult(const RestoreResult& result, const ControlsNow& now, Outcome& outcome, bool undo);
  bool Load(FolderListing listing, std::int32_t startValue);

  FileSystem& fs_;
  // What a relative folder text is resolved from, whatever was listed
  // since: the folder the program started in.
  WideString startFolder_;
  ProgramFiles own_;
  std::unique_ptr<UndoRecord> undo_;
  PreviewState preview_;
  FolderRuns runs_;
  // Why the folder text was not listed at all, on the status line and in
  // the rename button's box; nullptr when it was listed.
  const char* folderRefusal_ = nullptr;
  const char* folderRefusalMessage_ = nullptr;
  bool folderMissing_ = false;
  // The folder whose cut-off run the window asked about, as long as the
  // listings stay in it.
  WideString askedFolder_;

  int busy_ = 0;
  bool questionWaiting_ = false;
  Phase phase_ = Phase::kIdle;
  bool stoppable_ = false;
  bool changeWaiting_ = false;
  WideString progress_;
  std::uint64_t lastServed_ = 0;
  bool servedOnce_ = false;

  // What the last operation came to, until the controls change.
  std::string note_;
  std::vector<std::string> noteControls_;
  // After a finished run the rename button waits for a change, so that a
  // second press does not rename the renamed files again.
  bool runFinished_ = false;
};
