#pragma once

// The rename button's run: the rows of the list checked again against the
// folder as it is now, then renamed in one two-pass run, and a report of every
// file that did not get its new name.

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
  // Told of the start and of every move, and asked whether to stop; a
  // stopped run's files go back to their names as a cut-off run is put
  // right.
  OperationWatch watch;
  // Where the run is kept for undo; none keeps it nowhere.
  UndoRecord* undo = nullptr;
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
OperationResult BatchRename(FileSystem& fileSystem, const BatchRenameRequest& request);
