#pragma once

// Finishing a cut-off rename.

#include "folder/folder_listing.h"
#include "fs/file_system.h"
#include "rename/operation.h"
#include "rename/undo_record.h"

// Finishes a cut-off rename whose files had all left their names (it had
// reached its second pass): its own second pass is taken up where it ended,
// under its own journal, which says where every file can be.  Every file of
// its plan that waits in its work folder takes its new name, and anything
// else there goes back into the folder under its own name; the files that
// kept their names or took their new ones stay.  A file whose new name is
// taken since goes back under its old name where that is free, and is
// reported; one that can take neither stays where it waits.  Read back like
// every run.  Once nothing waits, the run is the folder's one to undo, with
// the files the disk shows under their new names, and its work folder and
// journal go.  Killed meanwhile, the folder holds that rename cut off in its
// second pass, with fewer files waiting: the next listing asks again.
// `renamed` counts the files that took their new names now; nothingToDo
// when the folder holds no such run.  It is told of every move; it does not
// stop.
OperationResult FinishCutOffRun(FileSystem& fileSystem, const WideString& folder, const ProgramFiles& own,
                                UndoRecord* undo = nullptr, const OperationWatch& watch = {});
