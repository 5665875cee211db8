#pragma once

// How every operation in a folder begins: the folder's journal held for as
// long as the operation lasts, so that one window changes a folder at a
// time; the folder itself held, so that no other program moves it from under
// the operation; the folder listed as it is now, under the holds; and a look
// at what earlier runs left there.

#include <memory>

#include "folder/folder_listing.h"
#include "fs/file_system.h"
#include "rename/journal.h"
#include "rename/operation.h"
#include "rename/undo_record.h"

// The opening of one operation, and what it found.  The hold lasts as long
// as the object, which the folder and the program's files must outlive.
class Opening {
 public:
  Opening(FileSystem& fileSystem, const WideString& folder, const ProgramFiles& own);

  // kNone when the operation may go on; the checks, in order:
  // - the folder's journal is held: kHeldElsewhere while another process
  //   holds it, else, when it cannot be held, kNoJournal for an operation
  //   that writes a journal of its own and kCannotRead for one that takes up
  //   the cut-off run's;
  // - the folder is held, where it can be (HoldFolder), and its identity
  //   taken;
  // - the folder is listed;
  // - a rename or an undo is refused with kUnfinishedRun while the folder
  //   holds a run cut off, which must be put right first; else a journal
  //   that a run killed at its very end left goes, its run to `undo` (should
  //   the operation then change nothing, that run stays the one to undo),
  //   and the folder is listed again.  An undo's look at the earlier runs
  //   reads `undo` too;
  // - putting right and finishing read the journal: kCannotRead when it
  //   cannot be read now, or another process holds it after all.
  RenameRefusal Open(OperationKind operation, UndoRecord* undo = nullptr);

  // The folder as the opening last listed it.
  const FolderListing& now() const { return now_; }
  // Lists the folder again, as it is now (under the hold).
  const FolderListing& ListAgain();
  const WideString& folder() const { return folder_; }
  const ProgramFiles& own() const { return own_; }
  // The journal that putting right or finishing read, and its state.
  JournalState state() const { return state_; }
  const Journal& journal() const { return journal_; }

  // Whether the folder is no longer where the opening found it (a program
  // that the hold cannot stop moved it), with the path it has now where the
  // system can tell, else empty.
  bool FolderMoved(WideString& whereNow);

 private:
  RenameRefusal HoldTheJournal(RenameRefusal cannotHold);
  void HoldTheFolder();
  bool IsGoneFromItsParent();
  void ListTheFolder();
  RenameRefusal SettleEarlierRuns(UndoRecord* lookedUp, UndoRecord* undo);
  RenameRefusal ReadTheJournal();

  FileSystem& fs_;
  const WideString& folder_;
  const ProgramFiles& own_;
  std::unique_ptr<RecordHold> hold_;
  std::unique_ptr<FolderHold> folderHold_;
  FolderIdentity identity_;
  FolderListing now_;
  JournalState state_ = JournalState::kNone;
  Journal journal_;
};
