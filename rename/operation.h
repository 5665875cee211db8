#pragma once

// The words every operation on a folder's files shares (a rename, an undo,
// putting right or finishing a run that was cut off, and the way back of a
// stopped one): the operations, why a file cannot take or did not get its
// name, why an operation moved nothing, a file it reports, how far it is,
// what it is told and asked while its files move, and what it came to.  The
// folder operations hand these back; the user's texts make words of them.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "fs/file_system.h"

enum class NameProblem : std::uint8_t {
  kNone,
  // Known before the run, from the names alone.
  kFolderHasName,        // a subfolder has the new name (letter case aside)
  kFileHasName,          // a file that keeps its name, or that takes it first, has it (letter case aside)
  kUnlistedFileHasName,  // a file the list does not show (a system file, the program's own) has it
  kInvalidName,          // no name a file can have: a path, a device, a character the file system refuses
  kTooLong,              // longer than the file system can store
  kStandIn,              // holds a character that only stands for one the code page cannot hold
  kUnusableName,         // the file's present name cannot be handed to the file system safely
  kStandsElsewhere,      // the row's name leads to a file elsewhere (a link the platform follows)
  // Another entry of the folder has the file's name in another letter case
  // (a host that keeps case, Linux under Wine): once the file left its name
  // it could not have it back, since the file system finds the other entry
  // under it.
  kNameSharedByCase,
  kShotHeld,  // another file of the same shot cannot take its new name, so none of the shot moves
  // Found by the run.
  kAppeared,          // an entry that appeared after the listing has the new name
  kVanished,          // the file is gone since the listing
  kBecameFolder,      // a folder has the file's name now
  kReplaced,          // the file's name belongs to another file now, or the file changed
  kInUse,             // open in another program, or access denied
  kStoredOtherName,   // the file system stored another name than the one asked for
  kRenamedMeanwhile,  // another program renamed the file while the run was under way
  kLeftInWorkFolder,  // could take neither its new nor its old name
  kFailed,            // any other failure
  // Since the run: an undo, putting right, finishing.
  kChangedSinceRun,  // renamed, replaced or deleted since the run
  kTakenSinceRun,    // an entry made since the run has the old name
  kNotFound,         // not where the record of the run puts it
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

// A file that did not get its new name, with its names exactly, whatever
// their characters: the report shows them in full.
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

// How far an operation that moves files is: pass 1 moves the files into the
// work folder, pass 2 back under their new names; done of all that pass's
// moves are behind, and `name` is the next file's, exactly (its name before
// the move).  The way back of a stopped run (its files put back where they
// were) is a two-pass run of its own, told with wayBack set.
struct RunProgress {
  int pass = 1;
  std::size_t done = 0;
  std::size_t all = 0;
  WideString name;
  bool wayBack = false;
};

// The operations on a folder's files.  Each is a plan carried out by the
// same run (rename/operation_run): a rename and an undo make a plan of their
// own; putting right takes up a cut-off run's journal and gives every file
// its name before that run; finishing takes a cut-off rename on to its new
// names, from where its second pass ended.
enum class OperationKind {
  kRename,    // the rename button's run
  kUndo,      // the undo of the folder's last run
  kPutRight,  // putting right a run that was cut off
  kFinish,    // finishing a cut-off rename
};

// What an operation tells of itself, and asks, while its files move; any of
// them may be empty.
struct OperationWatch {
  // The files are about to move in `folder`: told once, once the journal is
  // on the disk and before the first move, so that the folder can be kept
  // where the next start finds it should the program die.
  std::function<void(const WideString& folder)> starting;
  // Before each move of either pass.
  std::function<void(const RunProgress& progress)> progress;
  // True stops the operation before the next move; its files then go back
  // as a cut-off run of its kind is put right (the way back).  Asked only
  // where an operation can stop (a rename, an undo; never the way back).
  std::function<bool()> stopRequested;
};

// What an operation came to; the same for every operation.
struct OperationResult {
  // Why nothing moved; see RenameRefusal.  With `stopped`, kCannotRead says
  // that the way back could not run, and the folder holds a run cut off.
  RenameRefusal refusal = RenameRefusal::kNone;
  // There was nothing to do: no run to undo, no cut-off run to put right or
  // to finish.
  bool nothingToDo = false;
  // The work folder's name ("$_Temp%d_$") a rename tried last, shown; empty
  // when it tried none.
  std::string workFolder;
  // Files that left their place for the work folder.
  int movedOut = 0;
  // Files the plan was to move, also when it could not start: an undo
  // refused on a full disk left that many as they were.
  int planned = 0;
  // Files that now carry the names the operation gave them.
  int renamed = 0;
  // The operation was stopped when asked, and its way back run: putBack
  // files are where the operation found them, and `problems` are those that
  // are not.
  bool stopped = false;
  int putBack = 0;
  // Files that did not get their names, each with why and, where it is not
  // in the folder under its current name, where it is; in the order of the
  // list (a rename) or of the record (the others).
  std::vector<RenameProblem> problems;
  // Full paths of work folders that could not be removed.
  std::vector<WideString> foldersLeft;
  // The journal of the cut-off run could not be read: the work folders'
  // files were moved back under the names they carry there.
  bool journalDamaged = false;
  // Files of a work folder that no record names (a journal and a work
  // folder copied in from elsewhere, or a damaged journal's), moved into the
  // folder under the names they carry there: not names they are known to
  // have had, so they are not counted as renamed.
  int asFound = 0;
  // The undo record's file could not take what the operation leaves to
  // undo: it lasts only as long as the record in memory.
  bool undoKeptInMemoryOnly = false;
  // Another program moved the folder while its files moved, in a way the
  // folder's hold could not stop: the files went with it, to folderNow where
  // the system can tell, and listing the folder there finds the run cut off.
  // What the problems say of places in the folder's old path is then not so.
  bool folderMoved = false;
  WideString folderNow;
};

// True when the user must be told about files that did not get their names,
// a work folder that stays, or a folder that moved.
inline bool HasProblems(const OperationResult& result) {
  return !result.problems.empty() || !result.foldersLeft.empty() || result.folderMoved;
}
