#pragma once

// The rename button's run: the rows of the list checked again against the
// folder as it is now, then renamed in one two-pass run, and a report of every
// file that did not get its new name.

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "folder/folder_listing.h"
#include "fs/file_system.h"
#include "rename/name_check.h"
#include "rename/undo_record.h"

// How far an operation that moves files is: pass 1 moves the files into the
// work folder, pass 2 back under their new names; done of all that pass's
// moves are behind, and `name` is the next file's, as shown (its name before
// the move), exactly.  The way back of a stopped run (its files put back where
// they were) is a two-pass run of its own, told with wayBack set.
struct RunProgress {
  int pass = 1;
  std::size_t done = 0;
  std::size_t all = 0;
  WideString name;
  bool wayBack = false;
};

// What an operation tells of itself, and asks, before each move; either may
// be empty.
struct OperationWatch {
  std::function<void(const RunProgress& progress)> progress;
  // True stops the operation before the next move; its files then go back
  // as a cut-off run of its kind is put right.  Asked only where an
  // operation can stop (a rename, an undo; never the way back).
  std::function<bool()> stopRequested;
};

// What the rename button knows when it is pressed.
struct BatchRenameRequest {
  bool folderTextEmpty = true;
  // The absolute folder that the listing of these rows entered.  The rename
  // acts here and nowhere else, also when the folder text is relative.
  WideString folder;
  bool ruleInEffect = false;
  // In list order.
  std::vector<RenameRow> rows;
  // The entries the listing did not show, and the program's own files.
  std::vector<UnlistedEntry> unlisted;
  ProgramFiles own;
  // Called with a row's shown name just before its file moves into the work
  // folder; may be empty.
  std::function<void(const std::string& currentName)> beforeMove;
  // Called before each move of either pass with how far the run is; may be
  // empty.
  std::function<void(const RunProgress& progress)> progress;
  // Asked before each move; true stops the run, and every file that moved
  // goes back to its name as RecoverRun puts a cut-off run right.  May be
  // empty.
  std::function<bool()> stopRequested;
  // Where the run is kept for undo; none keeps it nowhere.
  UndoRecord* undo = nullptr;
};

// Why a run ended before moving anything, in the order of the checks.
enum class RenameRefusal {
  kNone,
  kNoFolder,       // the folder text is empty
  kFolderMissing,  // the folder is not there (or not a folder)
  kNoEntries,      // the folder yields no entry at all
  kNoRule,         // no rule is in effect
  kUnfinishedRun,  // the folder holds a run that was cut off and not yet put right
  kHeldElsewhere,  // another process renames in the folder now
  kCannotRead,     // the journal or a work folder cannot be read now
  kNoWorkFolder,   // none of the work-folder names can be made
  kNoJournal,      // the journal cannot be written
  kNothingMoved,   // no file moved into the work folder
};

// A file that did not get its new name.
// Its names exactly, whatever their characters: the report shows them in
// full.
struct RenameProblem {
  std::size_t row = 0;
  WideString currentName;
  WideString newName;
  NameProblem reason = NameProblem::kNone;
  // It went into the work folder and came back under its old name.
  bool movedBack = false;
  // For kLeftInWorkFolder the file's full path, for kStoredOtherName (and
  // kRenamedMeanwhile) the name it has now.
  WideString where;
  std::uint32_t error = 0;  // for kFailed
};

struct BatchRenameResult {
  RenameRefusal refusal = RenameRefusal::kNone;
  // The work folder's name ("$_Temp%d_$"): the one used, or after a failed
  // search the last one tried; empty when no folder was tried.
  std::string workFolder;
  // Files that moved into the work folder, and that now carry their new names.
  int movedOut = 0;
  int renamed = 0;
  // The run was stopped when asked, and put right: putBack files got their
  // names before the run back, and `problems` are those that did not.  A
  // refusal of kCannotRead then says it could not be put right, and the
  // folder holds a run cut off.
  bool stopped = false;
  int putBack = 0;
  // In list order (for a stopped run, in the order of its record).
  std::vector<RenameProblem> problems;
  // Full paths of work folders that could not be removed.
  std::vector<WideString> foldersLeft;
  // The undo record's file could not take the run: it can be undone only
  // as long as the record lasts in memory.
  bool undoKeptInMemoryOnly = false;
};

// Renames the rows' files in request.folder in two passes through a work
// folder made inside it, with a journal written before the first move.  Each
// row acts on exactly the file it was listed for, by its name on disk, or on
// none: a file that is gone, replaced or turned into a folder since the
// listing is left alone, and so is one whose name leads elsewhere; a row
// whose new name cannot be had (see NameChecker) does not move.  A file is
// never replaced, never moved outside the folder and never left behind
// unreported, and the result is read back from the disk.  The folder's
// journal is held from before the look at earlier runs to the end, and
// removed when the run is done; the run goes to request.undo.  The process's
// current directory is never changed: the folder is named by its absolute
// path throughout.
BatchRenameResult BatchRename(FileSystem& fileSystem, const BatchRenameRequest& request);

// True when the user must be told about files that did not get their new
// names or a work folder that stays.
bool HasRenameProblems(const BatchRenameResult& result);
