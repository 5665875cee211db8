#pragma once

// What an undo and putting right a run that was cut off share: files given
// the names they are to have in one two-pass run, those that can have them,
// and a report of the others.

#include <string>
#include <vector>

#include "folder/folder_listing.h"
#include "fs/file_system.h"
#include "rename/journal.h"
#include "rename/operation.h"
#include "rename/undo_record.h"

// The outcome of an undo or of putting a run right.
struct RestoreResult {
  // Why nothing was done: kNone, kUnfinishedRun (an undo must wait until a
  // cut-off run is put right), kNoWorkFolder, kNoJournal.
  RenameRefusal refusal = RenameRefusal::kNone;
  bool nothingToDo = false;
  // The plan was carried out: some file was to move, and could.
  bool ran = false;
  // Files that got their old names back (for FinishCutOffRun, their new
  // names).
  int restored = 0;
  // Files the plan was to move, also when it could not start: an undo
  // refused on a full disk left that many as they were.
  int planned = 0;
  // Files that did not, each with why and, where it is not in the folder
  // under the name shown, where it is.
  std::vector<RenameProblem> problems;
  // Full paths of work folders that could not be removed.
  std::vector<WideString> foldersLeft;
  // The journal could not be read: the work folders' files were moved back
  // under the names they carry there.
  bool journalDamaged = false;
  // The operation was stopped when asked, and its way back run: `restored`
  // files are where the operation found them, and `problems` are those that
  // are not.  With a refusal of kCannotRead the way back could not run, and
  // the folder holds a run cut off.
  bool stopped = false;
  // Another program moved the folder meanwhile (BatchRenameResult says how).
  bool folderMoved = false;
  WideString folderNow;
};

// How the plan of an undo or a recovery leaves the journal once it is done.
struct Ending {
  PlanKind kind;
  // Whether the folder holds a journal of the program's before the plan: a
  // file of that name that is not is never touched.
  bool hadJournal;
  // Written into the plan's journal: for an undo, the run's own journal.
  std::string keptRecord;
  // Kept for undo once the plan is done: the run an undo that was cut off
  // was to undo.  An undo keeps of its run what it could not give back.
  std::string recordWhenDone;
  UndoRecord* undo = nullptr;
};

// A file that keeps the name `current` instead of `target`; `where` is where
// it is, when that is not the folder under `current`.
RenameProblem ProblemOf(WideView current, WideView target, NameProblem why, const WideString& where = {});

// Gives the candidates the names they are to have, in one run of the engine,
// those that can have them; the rest are reported where they are.  What
// stays in the folder is every entry that is no candidate's place there.
// An undo moves no file whose name another entry has in another letter case:
// cut off, it could not give the file that name back.  `result` comes with
// what the caller found already.
RestoreResult Restore(FileSystem& fileSystem, const FolderListing& now, const Ending& ending,
                      const std::vector<WideString>& earlierWorkFolders,
                      const std::vector<PlanEntry>& candidates, RestoreResult result,
                      const OperationWatch& watch);
