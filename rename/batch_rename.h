#pragma once

// The rename button's run: the rows of the list checked again against the
// folder as it is now, then renamed in one two-pass run, and a report of every
// file that did not get its new name.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "folder/folder_listing.h"
#include "fs/file_system.h"
#include "rename/name_check.h"
#include "rename/operation.h"
#include "rename/undo_record.h"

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
  // Another program moved the folder during the run, in a way its hold could
  // not stop: the files went with it, to folderNow where the system can
  // tell, and listing the folder there finds the run cut off.  What the
  // problems say of places in the folder's old path is then not so.
  bool folderMoved = false;
  WideString folderNow;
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
// names, a work folder that stays, or a folder that moved.
bool HasRenameProblems(const BatchRenameResult& result);
