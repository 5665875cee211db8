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
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "folder/file_order.h"
#include "folder/folder_listing.h"
#include "folder/shooting_times.h"
#include "fs/file_system.h"
#include "naming/rename_options.h"
#include "rename/earlier_runs.h"
#include "rename/operation.h"
#include "rename/undo_record.h"
#include "session/preview_state.h"

// What a question lets the user choose from, and what was chosen.
enum class Buttons { kYesNo, kYesNoCancel };
enum class Answer { kYes, kNo, kCancel };

// What was chosen from the file list's context menu.
enum class MenuChoice { kNothing, kUndo, kShotsTogether };

// The undo command as the listed folder's earlier runs make it.
enum class UndoCommand {
  kNone,     // nothing to undo: the command is greyed
  kUndo,     // the last run can be undone
  kPutRight  // a run was cut off: the command puts it right
};

// Where the user is in the file list: the rows selected, the row with the
// focus and the row at the top of the view; -1 for none.
struct ListPlace {
  std::vector<int> selected;
  int focused = -1;
  int top = -1;

  bool operator==(const ListPlace&) const = default;
};

// What the controls hold now.
struct ControlsNow {
  // The folder field's text, exactly; empty when it is longer than the
  // field's room (folderTextTooLong, FolderTextInRoom), which lists nothing
  // and says why.
  WideString folderText;
  bool folderTextTooLong = false;
  RenameOptions options;
  // Every text and tick the rules and the folder hold, exactly: the note of a
  // finished run lasts while they (and the list's order) stay as they are.
  std::vector<WideString> controls;
};

// What the window shows now.
struct SessionView {
  // The status line: the names in it exactly.  From statusNameAt on it is a
  // file's name, which the window may shorten in its middle to keep the
  // line whole; npos when it names none.
  WideString status;
  std::size_t statusNameAt = WideString::npos;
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
  // Where the user was in the list before these rows were made, in these
  // rows: the rows of a folder listed again because it changed.
  std::optional<ListPlace> place;
  FileOrder order = FileOrder::kBytes;
  // The files of one shot are kept together under one number (the switch in
  // the menus).
  bool shotsTogether = false;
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
  // Where the user is in the list now.
  virtual ListPlace ReadPlace() = 0;
  virtual void Draw(const SessionView& view) = 0;

  // --- Questions, boxes, and what opens over the window (each while the
  // session is busy) ---
  // The question's names exactly.
  virtual Answer Ask(const WideString& question, Buttons buttons) = 0;
  // An "Error" box, the names in it exactly.
  virtual void ShowBox(const WideString& text) = 0;
  // Asks about the listed folder's cut-off run once the input that listed it
  // is done (AskAboutTheCutOffRun).
  virtual void AskLater() = 0;
  // The folder browser: the folder chosen, exactly; empty when none was.
  virtual WideString BrowseForFolder() = 0;
  // Into the folder field exactly, whose change lists the folder.
  virtual void WriteFolderText(const WideString& text) = 0;
  // The file list's context menu with the undo command in that state and the
  // switch of shots ticked or not; what was chosen.
  virtual MenuChoice ChooseFromTheMenu(UndoCommand undo, bool shotsTogether) = 0;
  virtual void ShowAbout() = 0;

  // --- The folder's own changes ---
  // From now on the changes of `folder` (its files' names, sizes and times)
  // are told (FolderChanged); changes that came before are not, also those
  // of an earlier watch of the same folder.  Empty: none are told.
  virtual void Watch(const WideString& folder) = 0;
  // FolderSettled comes in `ms`, in place of one still to come.
  virtual void ListAgainLater(std::uint64_t ms) = 0;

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
  // The shooting times of the listed folder are read: as EnterRun(true),
  // but the folder field goes on taking input, so that no key typed into it
  // is lost (its change stops the reading and is taken up once it ended).
  virtual void EnterReading() = 0;
  // From nameAt on the text is a file's name (npos: none).
  virtual void ShowProgress(const WideString& text, std::size_t nameAt) = 0;
  // Takes the messages that wait: the window repaints and the stop button
  // answers; input for the disabled controls goes nowhere.
  virtual void TakeMessages() = 0;
  // The files no longer move: once the input that came meanwhile is taken
  // (and so gone), the controls come back as they were.
  virtual void LeaveRun() = 0;
  // After an operation the keyboard focus is in the file list, whatever had
  // it (as after an undo started there): Enter there does not end the
  // window, and Ctrl+Z undoes what was done.
  virtual void FocusTheList() = 0;
  // A steady clock, in milliseconds.
  virtual std::uint64_t Now() = 0;
};

class RenameSession {
 public:
  // The status line and the queue are served at most this often while files
  // move, and at the first and the last move of each pass.
  static constexpr std::uint64_t kServeIntervalMs = 50;
  // A folder that changes is listed again once it has not changed for this
  // long, or for as long as its last listing took if that was longer: a copy
  // of a thousand files gives one listing, not a thousand.
  static constexpr std::uint64_t kSettleMs = 300;
  // While it goes on changing, it is listed again after this long at the
  // latest, or twenty listings' time, so that listing costs a twentieth of
  // the time at most.
  static constexpr std::uint64_t kLongestWaitMs = 10000;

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
  // F5: lists the folder that the field names again, as it is now, and asks
  // again about a cut-off run there.
  void ListAgain();
  // The listed folder changed (FolderChanged, as the watch tells it): it is
  // listed again once the changes settle (FolderSettled), keeping where the
  // user is in the list as far as those rows are still there; never for
  // the changes the window's own operations make.  While another window
  // renames there, the line says so, and the folder is listed again when it
  // is done (LookAtTheHold).
  void FolderChanged();
  void FolderSettled();
  // The user moved in the list (the focus or the selection): from now on the
  // status line gives the reason of a red row in focus, in place of the
  // result of the last operation.
  void MovedInTheList();
  // A rule, its text or the start value changed.
  void Preview();
  // A click on a column's head: 現在名 turns through names ascending,
  // descending and byte order, 更新日時 and 撮影日時 between oldest and
  // newest first.  The shooting times not read yet are read first, as a run
  // (ReadTheTimes); stopped, it leaves the order as it was.  So is every
  // listing in an order by shooting time; one stopped by the button shows
  // the folder in byte order.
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
  // 参照: the folder chosen goes into the field, exactly, whatever its
  // characters.
  void Browse();
  // A path dropped on the window: the folder it stands for goes into the
  // field, exactly, whatever its characters; a path on which no folder can
  // be found is refused.
  void Drop(WideString path);
  // The file list's context menu.
  void OpenFileListMenu();
  // The switch in the menus: KeepShotsTogether turned the other way.
  void SwitchShotsTogether();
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
  // Row `index`'s shooting time for its cell: the one kept, or else read now
  // and kept (a row in view costs the start of its file, once).  Nothing
  // while an operation or the reading is under way, which a read could
  // meet halfway, and out of range.
  std::optional<ShootingTime> ShootingTimeOfRow(int index);
  bool ShotsTogether() const { return preview_.ShotsTogether(); }

 private:
  enum class Phase { kIdle, kMoving, kStopAsked, kGoingBack };
  // What a command is, for when it is taken.
  enum class Command { kChange, kStop, kQuestion, kNews, kOther };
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
  template <class Listing>
  FolderListing Timed(Listing listing);
  void WatchTheListedFolder();
  void FollowTheFolder();
  bool ShowsTheSame(const FolderListing& listing) const;
  void PreviewFrom(const ControlsNow& now);
  void NewOrder(FileOrder order, std::span<const ShootingTime> shootingTimes);
  std::vector<WideString> Snapshot(const ControlsNow& now) const;

  // What the window shows.
  std::string StatusText(int rowInFocus) const;
  UndoCommand UndoCommandNow() const;
  bool StillToAsk() const;

  // Shooting times.
  std::vector<ShootingTime> TimesForTheOrder(const FolderListing& listing);
  std::optional<std::vector<ShootingTime>> ReadTheTimes(const WideString& folder,
                                                        const std::vector<const ListedFile*>& files);
  std::vector<const ListedFile*> FilesOfTheRows() const;
  void NoteTheReadingStopped();

  // The operations.
  void Rename();
  void AskAndPutRight();
  std::string UndoQuestionText();
  WideString PutRightQuestionText() const;
  void Carry(OperationKind kind, const ControlsNow& now);
  template <class Operation>
  OperationResult RunOperation(OperationKind kind, Operation operation);
  void OnProgress(const RunProgress& progress);
  bool ServeNow(std::size_t done, std::size_t all);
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
  // What was read of the files' shooting times, by identity: no listing
  // again, no keystroke and no new order reads a file twice.
  ShootingTimeCache times_;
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
  // The shooting times are read (in Phase::kMoving, as a run's moves).
  bool reading_ = false;
  WideString progress_;
  std::uint64_t lastServed_ = 0;
  bool servedOnce_ = false;
  OperationKind running_ = OperationKind::kRename;
  std::size_t progressNameAt_ = WideString::npos;

  // The folder whose changes the window tells, and the changes not yet
  // listed: since when, the last one, and news that came while a question
  // was open.
  WideString watched_;
  bool newsPending_ = false;
  bool newsWaiting_ = false;
  std::uint64_t firstNews_ = 0;
  std::uint64_t lastNews_ = 0;
  std::uint64_t listingTook_ = 0;
  // Where the user was, for the rows of the listing that kept it.
  std::optional<ListPlace> place_;
  std::uint64_t placeRows_ = 0;

  // What the last operation came to, until the controls change.
  std::string note_;
  std::vector<WideString> noteControls_;
  // The note stands over a red row's reason until the user moves in the
  // list.
  bool noteOverRows_ = false;
  // After a done run the rename button waits for a change, so that a second
  // press does not rename the renamed files again.
  bool runDone_ = false;
  std::string workFolder_;
};
