#pragma once

// The session under the main window: every command the user gives runs here
// from start to end (its refusals, the question asked through the host, the
// check that the folder still holds what was asked about, the operation and
// its result), and what the window shows is one value, the view, which the
// window draws whole.  The window reads its controls for the session, draws
// the view and, while files move, takes its messages; the session decides
// everything else, so that it runs natively too.  No windows.h.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "folder/file_order.h"
#include "folder/folder_listing.h"
#include "fs/file_system.h"
#include "naming/rename_options.h"
#include "rename/earlier_runs.h"
#include "rename/operation.h"
#include "rename/undo_record.h"
#include "session/preview_state.h"

// What a question lets the user choose from, and what was chosen.
enum class Buttons { kYesNo, kYesNoCancel };
enum class Answer { kYes, kNo, kCancel };

// The undo command as the listed folder's earlier runs make it.
enum class UndoCommand {
  kNone,     // nothing to undo: the command is greyed
  kUndo,     // the last run can be undone
  kPutRight  // a run was cut off: the command puts it right
};

// What the controls hold now.
struct ControlsNow {
  // The folder field's text; empty when it is longer than the field's room
  // (folderTextTooLong), which lists nothing and says why.
  WideString folderText;
  bool folderTextTooLong = false;
  RenameOptions options;
  // Every text and tick the rules and the folder hold: the note of a
  // finished run lasts while they (and the list's order) stay as they are.
  std::vector<std::string> controls;
};

// What the window shows now.
struct SessionView {
  // The status line: the names in it exactly.
  WideString status;
  // The rename button (while no operation is under way).
  bool renameEnabled = false;
  // The undo command's state and its label.
  UndoCommand undo = UndoCommand::kNone;
  // Another window holds the listed folder: the window looks again now and
  // then (LookAtTheHold).
  bool watchTheHold = false;
  // The rows, and a count that changes with every listing and every new
  // order: the rows are then others, not only their new names.
  std::size_t rows = 0;
  std::uint64_t rowsMade = 0;
  FileOrder order = FileOrder::kBytes;
  // The work folder the last rename tried ("$_Temp%d_$"); empty before one.
  std::string workFolder;
};

// What the window does for the session.
class SessionHost {
 public:
  virtual ~SessionHost() = default;

  // --- The controls and the view ---
  virtual ControlsNow ReadControls() = 0;
  // The row whose reason the status line gives; -1 when none.
  virtual int RowInFocus() = 0;
  virtual void Draw(const SessionView& view) = 0;

  // --- Questions, boxes, and what opens over the window (each while the
  // session is busy) ---
  virtual Answer Ask(const std::string& question, Buttons buttons) = 0;
  // An "Error" box, the names in it exactly.
  virtual void ShowBox(const WideString& text) = 0;
  // Asks about the listed folder's cut-off run once the input that listed it
  // is done (AskAboutTheCutOffRun).
  virtual void AskLater() = 0;
  // The folder browser: the folder chosen, exactly; empty when none was.
  virtual WideString BrowseForFolder() = 0;
  // Into the folder field, whose change lists the folder.
  virtual void WriteFolderText(const std::string& text) = 0;
  // The file list's context menu with the undo command in that state; true
  // when the undo command was chosen.
  virtual bool ChooseUndoFromTheMenu(UndoCommand command) = 0;
  virtual void ShowAbout() = 0;

  // --- While files move, at a human rate, not at every move: the window
  // answers and the run costs what its moves cost ---
  // The files are about to move in `folder` (any operation's first move):
  // the folder is kept where the next start finds it, should the program
  // die.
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

class RenameSession {
 public:
  // The status line and the queue are served at most this often while files
  // move, and at the first and the last move of each pass.
  static constexpr std::uint64_t kServeIntervalMs = 50;

  RenameSession(FileSystem& fileSystem, SessionHost& host);

  // --- Set-up, before Start ---
  // What a relative folder text is resolved from: the folder the program
  // started in (the current directory when the session was made, unless
  // given).
  void SetStartFolder(WideString folder);
  // The program's own files, which no listing shows.
  void SetProgramFiles(ProgramFiles own);
  // Where the last run of each folder is kept for undo.
  void SetUndoRecord(std::unique_ptr<UndoRecord> record);
  // The list's order, as stored.
  void SetOrder(FileOrder order);
  // Whether the files of each shot are kept together, as stored.
  void SetShotsTogether(bool together);
  // From now on commands are taken: lists the folder that the field names.
  // A note (a setting the start could not take) stands on the status line
  // until a control changes.
  void Start(std::string note = {});

  // --- The commands ---
  // Each runs from start to end.  While files move only the stop is taken;
  // a change of the folder field or of a rule waits for the end of the
  // operation and is then taken up once; every other command is dropped, so
  // that nothing clicked meanwhile is carried out afterwards.  While a
  // question or a box is open, only such a change is taken.

  // The folder field changed: lists the folder it names (a relative one
  // from the folder the program started in), and asks (AskLater) when the
  // folder holds a cut-off run that was not asked about while the field
  // stayed on it.
  void ListTheFolder();
  // F5: lists the folder that the field names again, as it is now.
  void ListAgain();
  // A rule, its text or the start value changed.
  void Preview();
  // A click on a column's head: 現在名 turns through names ascending,
  // descending and byte order, 更新日時 between oldest and newest first.
  void ClickColumn(OrderColumn column);
  // The files of each shot kept together, or not (PreviewState::
  // SetShotsTogether): on adjacent rows, with one number and one mark each,
  // renamed together or not at all.
  void KeepShotsTogether(bool together);
  // The rename button; while files move it reads 中止 and stops them.
  void PressRename();
  // The undo command, after a question; while the folder holds a run cut
  // off, puts that run right instead (after its question).
  void Undo();
  // The question about the listed folder's cut-off run (AskLater): put it
  // right, finish it where it can be, or leave it.
  void AskAboutTheCutOffRun();
  // While another window holds the listed folder: lists that folder again
  // once the hold has ended (also when the other window was killed and left
  // a run cut off, which is then asked about).
  void LookAtTheHold();
  // 参照: the folder chosen goes into the field, exactly, or is refused.
  void Browse();
  // A path dropped on the window: the folder it stands for goes into the
  // field, exactly, or is refused.
  void Drop(WideString path);
  // The file list's context menu.
  void OpenFileListMenu();
  // The About item and the caption's help button.
  void OpenAbout();
  // Enter, Escape and the close box end the window, except while an
  // operation or a question is under way.
  bool MayEnd() const;

  // --- What the window shows ---
  SessionView ViewNow(int rowInFocus) const;
  // The rows, for the list's cells; the dialog's documented one-line
  // forwards to the preview's pass advance it.
  const PreviewState& Rows() const { return preview_; }
  PreviewState& Rows() { return preview_; }

 private:
  enum class Phase { kIdle, kMoving, kStopAsked, kGoingBack };
  // What a command is, for when it is taken.
  enum class Command { kChange, kStop, kQuestion, kOther };
  enum class When { kNow, kAfter, kNever };
  class Question;

  When WhenTo(Command command) const;
  bool TakesTheChangeNow();
  bool Busy() const { return busy_ > 0; }
  bool Moving() const { return phase_ != Phase::kIdle; }
  template <class Body>
  void Busily(Body body);
  void TakeUpWhatWaited();
  void Draw();
  void Box(const WideString& text);
  void Box(const char* text);

  // Listing and preview.
  void ListFrom(const ControlsNow& now);
  bool ListTheListedFolder(std::int32_t startValue);
  bool Load(FolderListing listing, std::int32_t startValue);
  void PreviewFrom(const ControlsNow& now);
  std::vector<std::string> Snapshot(const ControlsNow& now) const;
  void TakeFolder(const WideString& folder);

  // What the window shows.
  std::string StatusText(int rowInFocus) const;
  UndoCommand UndoCommandNow() const;
  bool StillToAsk() const;

  // The operations.
  void Rename();
  void AskAndPutRight();
  std::string UndoQuestionText();
  std::string PutRightQuestionText() const;
  void Carry(OperationKind kind, const ControlsNow& now);
  template <class Operation>
  OperationResult RunOperation(bool stoppable, Operation operation);
  void OnProgress(const RunProgress& progress);
  void ShowTheResult(OperationKind kind, const OperationResult& result, const ControlsNow& now);
  void AfterTheOperation(const ControlsNow& now);
  void SetNote(std::string note, bool runDone, const ControlsNow& now);
  bool AskStop();

  FileSystem& fs_;
  SessionHost& host_;
  bool started_ = false;
  // What a relative folder text is resolved from, whatever was listed
  // since: the folder the program started in.
  WideString startFolder_;
  ProgramFiles own_;
  std::unique_ptr<UndoRecord> undo_;
  PreviewState preview_;
  std::uint64_t rowsMade_ = 0;
  FolderRuns runs_;
  // Why the folder text was not listed at all, on the status line and in
  // the rename button's box; nullptr when it was listed.
  const char* folderRefusal_ = nullptr;
  const char* folderRefusalMessage_ = nullptr;
  bool folderMissing_ = false;
  // The folder whose cut-off run the window asked about, as long as the
  // listings stay in it.
  WideString askedFolder_;
  bool ruleInEffect_ = false;

  int busy_ = 0;
  bool questionWaiting_ = false;
  bool changeWaiting_ = false;
  Phase phase_ = Phase::kIdle;
  bool stoppable_ = false;
  WideString progress_;
  std::uint64_t lastServed_ = 0;
  bool servedOnce_ = false;

  // What the last operation came to, until the controls change.
  std::string note_;
  std::vector<std::string> noteControls_;
  // After a done run the rename button waits for a change, so that a second
  // press does not rename the renamed files again.
  bool runDone_ = false;
  std::string workFolder_;
};
