#pragma once

// What a folder holds of earlier runs: a run that was cut off (or that left
// files in a work folder), which must be put right before the next one, or a
// finished run that can be undone.

#include <functional>
#include <string>
#include <vector>

#include "folder/folder_listing.h"
#include "folder/journal.h"
#include "folder/name_check.h"
#include "folder/plan_run.h"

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

// Looks at the journal and the work folders among the entries of folder that
// a listing did not show.
FolderRuns InspectRuns(FileSystem& fileSystem, const WideString& folder,
                       const std::vector<UnlistedEntry>& unlisted);

// The journal of folder, if any.
JournalState ReadJournal(FileSystem& fileSystem, const WideString& folder, Journal& journal);
