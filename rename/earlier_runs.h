#pragma once

// What a folder holds of earlier runs: a run that was cut off (or that left
// files in a work folder), which must be put right before the next one, or a
// finished run that can be undone.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "folder/folder_listing.h"
#include "fs/file_system.h"
#include "rename/journal.h"
#include "rename/undo_record.h"

struct FolderRuns {
  // A journal that is damaged or cannot be read, or a work folder that
  // still holds files (or cannot be read).
  bool unfinished = false;
  // How many files putting it right looks after, and how many of them wait
  // in a work folder.
  int unfinishedFiles = 0;
  int inWorkFolders = 0;
  // Of those, the files that are not where the run found them (in a work
  // folder, or in the folder under their new names): what putting right
  // gives back.  Without a sound journal, the files of the work folders.
  int leftTheirNames = 0;
  // The run cut off is a rename whose files all left their names, and
  // waitingFiles of them wait in its work folder for their new names: it can
  // be finished (FinishCutOffRun) as well as put back.
  bool canFinish = false;
  int waitingFiles = 0;
  // Files the last run renamed, which an undo gives their old names back;
  // 0 when there is nothing to undo.
  int undoable = 0;
  // Nothing to undo here, and the undo record could not be read whole: the
  // folder's run may be lost in what could not be read.
  bool undoRecordUnreadable = false;
  // Another process holds the folder's journal: it renames there now, and
  // nothing else is known.
  bool heldElsewhere = false;
};

// Looks at the journal and the work folders of a listed folder.  A sound
// journal whose work folders hold nothing is done on the disk, also when it
// was cut off before the mark of its end: every file of its plan is where
// its moves put it.  The run to undo is the last in the folder: a done
// journal's, else the one `undo` keeps for the folder.
FolderRuns InspectRuns(FileSystem& fileSystem, const FolderListing& listing, UndoRecord* undo = nullptr);

// The finished run of the rename button that an undo in the listed folder
// gives back: its journal (as bytes and read) and the files it renamed.
bool FindTheRunToUndo(FileSystem& fileSystem, const FolderListing& listing, UndoRecord* undo,
                      std::string& record, Journal& journal, std::vector<std::uint32_t>& renamed);

// What a journal that is done on the disk leaves for undo in its folder:
// nothing to change (the run before stays the one to undo), a record to
// keep, or no run at all.
enum class RecordChange { kNone, kKeep, kForget };
RecordChange WhatTheRunLeavesToUndo(const Journal& journal, std::string_view bytes,
                                    const FolderListing& listing, std::string& record);

// What a run that is done on the disk leaves for undo in its folder
// (WhatTheRunLeavesToUndo) goes to `undo`.  False when the undo record's
// file could not take it.
bool KeepWhatTheRunLeaves(const Journal& journal, std::string_view bytes, const FolderListing& listing,
                          UndoRecord& undo);

// The record of a rename run, with the files the disk shows under their new
// names as the ones it renamed.
std::string RecordOfTheRun(const Journal& journal, const FolderListing& listing);

// Of a rename run's record, the files that an undo did not give their old
// names (the disk does not show them there): the record that stays to undo,
// false when none is left.
bool WhatAnUndoLeft(const std::string& runRecord, const FolderListing& listing, std::string& left);

// Removes the journal of a run, an undo or putting right that is done on the
// disk but was cut off before its journal went (the program killed at the
// very end): what undo needs of it goes to `undo` first, and the empty work
// folders it names go with it.  Nothing happens while another window holds
// the journal, nor without an undo record.  True when the journal went.
bool SettleDoneJournal(FileSystem& fileSystem, const FolderListing& listing, UndoRecord* undo);

// The journal of folder, if any.
JournalState ReadJournal(FileSystem& fileSystem, const WideString& folder, Journal& journal);
// The listing's journal: none unless the listing found the program's.
JournalState ReadJournalOf(FileSystem& fileSystem, const FolderListing& listing, Journal& journal);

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
// with a work folder's name are left alone.  False when one of them stays.
bool RemoveEmptyWorkFoldersOfTheJournal(FileSystem& fileSystem, const FolderListing& listing);
