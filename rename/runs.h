#pragma once

// What a folder holds of earlier runs: a run that was cut off (or that left
// files in a work folder), which must be put right before the next one, or a
// finished run that can be undone.

#include <functional>
#include <string>
#include <vector>

#include "folder/folder_listing.h"
#include "rename/batch_rename.h"
#include "rename/journal.h"
#include "rename/name_check.h"
#include "rename/plan_run.h"

struct FolderRuns {
  // A journal that is not marked finished (or is damaged), or a work folder
  // that still holds files.
  bool unfinished = false;
  // How many files putting it right looks after.
  int unfinishedFiles = 0;
  // Files the last run renamed, which an undo gives their old names back;
  // 0 when there is nothing to undo.
  int undoable = 0;
};

// Looks at the journal and the work folders of a listed folder.  A journal
// whose plan is done on the disk (every file under its target, or where it
// stayed in the first pass, and nothing in its work folder) counts as
// finished, also when the mark of it was cut off.
FolderRuns InspectRuns(FileSystem& fileSystem, const FolderListing& listing);

// The journal of folder, if any.
JournalState ReadJournal(FileSystem& fileSystem, const WideString& folder, Journal& journal);

// Removes the work folders that the folder's unfinished journal names when
// they are empty: a run cut off between its last move and the removal of its
// work folder leaves one, with nothing in it to put right.  Other folders
// with a work folder's name are left alone.
void RemoveEmptyWorkFoldersOfTheJournal(FileSystem& fileSystem, const FolderListing& listing);

// The outcome of an undo or of putting a run right.
struct RestoreResult {
  // Why nothing was done: kNone, kUnfinishedRun (an undo must wait until a
  // cut-off run is put right), kNoWorkFolder, kNoJournal.
  RenameRefusal refusal = RenameRefusal::kNone;
  bool nothingToDo = false;
  // Files that got their old names back.
  int restored = 0;
  // Files that did not, each with why and, where it is not in the folder
  // under the name shown, where it is.
  std::vector<RenameProblem> problems;
  // Full paths (as shown) of work folders that could not be removed.
  std::vector<std::string> foldersLeft;
  // The journal could not be read: the work folders' files were moved back
  // under the names they carry there.
  bool journalDamaged = false;
};

// Gives every file that the last run in folder renamed its old name back, in
// one two-pass run, where the file is still as the run left it (its new name,
// and the same file); the others are left alone and reported.  The undo's
// own journal replaces the run's, and is removed once the undo is done.
RestoreResult UndoLastRun(FileSystem& fileSystem, const WideString& folder, const ProgramFiles& own,
                          const std::function<void(const std::string& currentName)>& beforeMove = nullptr);

// Puts right a run that was cut off: every file of its plan goes back to the
// name it had before the run, wherever it is now (under its old name, in the
// work folder, under its new name), and every file left in a work folder
// without a plan goes back under its own name; a file whose name is taken
// since stays where it is and is reported.  Never moves a file that is not in
// the plan or in a work folder.  The work folders and the journal go once
// nothing is left in them.
RestoreResult RecoverRun(FileSystem& fileSystem, const WideString& folder, const ProgramFiles& own);
