#pragma once

// What an undo and putting right a run that was cut off share: files given
// back the names they are to have, in one plan of the files that can take
// them; the others are reported where they are.

#include <cstddef>
#include <string>
#include <vector>

#include "folder/folder_listing.h"
#include "fs/file_system.h"
#include "rename/journal.h"
#include "rename/operation.h"
#include "rename/operation_run.h"

// A file that keeps the name `current` instead of `target`; `where` is where
// it is, when that is not the folder under `current`.
RenameProblem ProblemOf(WideView current, WideView target, NameProblem why, const WideString& where = {});

// One file to give its name: where it is (its place, its name there), the
// name it is to have, its identity; `order` is its place in the report, and
// `asFound` marks a file of a work folder that no record names.
struct GiveBack {
  PlanEntry entry;
  std::size_t order = 0;
  bool asFound = false;
};

// The plan of an undo or of putting a run right (kind) in the listed folder,
// with the earlier work folders it empties and the record it keeps (an
// undo's: the run it undoes; putting right's: the record the cut-off run
// kept).  Every entry of the folder that is no file's place there keeps its
// name, which no file may then take.  A file in the folder that cannot have
// its name stays where it is and is reported (in `left`); one in a work
// folder goes into the plan all the same: it comes back to where it was,
// and the plan's journal keeps the name it is to have for the next time.
// An undo moves no file whose name another entry has in another letter
// case: cut off, it could not give the file that name back.
OperationPlan PlanToGiveBack(FileSystem& fileSystem, const FolderListing& now, OperationKind kind,
                             const std::vector<WideString>& earlierWorkFolders,
                             const std::vector<GiveBack>& files, std::string keptRecord);

// Whether any file of the plan can move now.
bool AnyCanMove(const OperationPlan& plan);
