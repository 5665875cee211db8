#pragma once

// What a folder holds of earlier runs: a run that was cut off (or that left
// files in a work folder), which must be put right before the next one, or a
// finished run that can be undone.

#include <cstdint>
#include <vector>

#include "folder/folder_listing.h"
#include "fs/file_system.h"
#include "rename/journal.h"
#include "rename/undo_record.h"

struct FolderRuns {
  // A journal that is not marked finished (or is damaged), or a work folder
  // that still holds files.
  bool unfinished = false;
  // How many files putting it right looks after.
  int unfinishedFiles = 0;
  // How many of them wait in a work folder.
  int waitingFiles = 0;
  // Files the last run renamed, which an undo gives their old names back;
  // 0 when there is nothing to undo.
  int undoable = 0;
  // Another process holds the folder's journal: it renames there now, and
  // nothing else is known.
  bool heldElsewhere = false;
};

// Looks at the journal and the work folders of a listed folder.  A journal
// whose plan is done on the disk (every file under its target, or where it
// stayed in the first pass, and nothing in its work folder) counts as
// finished, also when the mark of it was cut off.  The run to undo is the
// one `undo` keeps for the folder, else one whose journal is still there.
FolderRuns InspectRuns(FileSystem& fileSystem, const FolderListing& listing, UndoRecord* undo = nullptr);

// The finished run of the rename button that an undo in the listed folder
// gives back: its journal (as bytes and read) and the files it renamed.
bool FindTheRunToUndo(FileSystem& fileSystem, const FolderListing& listing, UndoRecord* undo,
                      std::string& record, Journal& journal, std::vector<std::uint32_t>& renamed);

// The journal of folder, if any.
JournalState ReadJournal(FileSystem& fileSystem, const WideString& folder, Journal& journal);
// The listing's journal: none unless the listing found the program's.
JournalState ReadJournalOf(FileSystem& fileSystem, const FolderListing& listing, Journal& journal);

// The files the run of a sound journal renamed, as the journal says or, where
// the mark of its end was cut off, as the disk shows them; false when the
// disk shows the run not done.
bool RenamedByTheRun(const Journal& journal, const FolderListing& listing,
                     std::vector<std::uint32_t>& renamed);

// A work folder of the listing: one of the program's names, and a folder of
// its own, not a link to one elsewhere.
bool IsWorkFolder(const UnlistedEntry& entry);

// The work folders of the listing that a run of the program may have left
// files in: those the folder's journal names (its run's, and the earlier ones
// its plan empties), or, beside a journal of the program's that cannot be
// read, every work folder, since it may name any of them.  Without a journal
// of the program's there are none: a folder of such a name is the user's,
// nothing asks about it and nothing of it moves.
std::vector<WideString> WorkFoldersOfTheRuns(const FolderListing& listing, JournalState state,
                                             const Journal& journal);

// The files of a folder, folders and system files aside; false when the
// folder cannot be read.
bool FilesIn(FileSystem& fileSystem, const WideString& folder, std::vector<FindEntry>& files);

// Removes the work folders that the folder's unfinished journal names when
// they are empty: a run cut off between its last move and the removal of its
// work folder leaves one, with nothing in it to put right.  Other folders
// with a work folder's name are left alone.
void RemoveEmptyWorkFoldersOfTheJournal(FileSystem& fileSystem, const FolderListing& listing);
