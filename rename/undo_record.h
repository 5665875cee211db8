#pragma once

// What undo needs of the last run in each folder, kept outside the folders
// the runs were in: in a file of its own (beside the settings), and in
// memory for as long as the window lasts, so that a file that cannot be
// written costs nothing until the window closes.
//
// Several windows may keep runs in one file.  Every run kept (and every run
// forgotten) gets a stamp one higher than any this window or the file has
// seen, so that of what this window remembers and what the file says about
// a folder, the newer counts: the folder's last run, whichever window made
// it.  The file is read and written again under a hold that one window has
// at a time (a file beside it, held without sharing), so that two windows
// keeping runs at the same moment each keep the other's.
//
// A folder is known by its identity where its file system gives one, so that
// its run is found under any path that leads to it (a link, another drive
// letter); else, and for runs kept before identities were, by its path.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "fs/file_system.h"

class UndoRecord {
 public:
  // The most folders whose last run is kept; the oldest goes first.
  static constexpr std::size_t kMostFolders = 20;
  // How long a window waits for another's hold on the file, in
  // milliseconds: reading and writing twenty folders' runs takes far less.
  static constexpr std::uint32_t kHoldWaitMs = 3000;

  // path: the file, or empty to keep the record in memory only.
  UndoRecord(FileSystem& fileSystem, WideString path);

  // The journal of the last run in folder, finished, with the files it
  // renamed and their identities.  False when the file could not be written,
  // or could not be held long enough to keep the other windows' runs in it:
  // the run is kept in memory all the same.
  bool Keep(const WideString& folder, std::string journal);
  // The journal kept for folder; false when there is none.
  bool Find(const WideString& folder, std::string& journal);
  // The folder's run is undone, or no longer to be undone.  False when the
  // file could not be written: the run is forgotten in memory all the same.
  bool Forget(const WideString& folder);

  // Whether the file, when it was last read, could not be read whole: it is
  // damaged (or not a record at all), or could not be read.  What came
  // before the damage counts; what the damage hid is lost, and any folder's
  // run may have been in it.
  bool unreadable() const { return unreadable_; }

  const WideString& path() const { return path_; }

 private:
  struct Run {
    WideString folder;  // folded
    FolderIdentity identity;
    std::string journal;  // empty: forgotten
    std::uint64_t stamp = 0;

    // Whether the run is of that folder: by identity where both know it,
    // else by path.
    bool IsOf(const Run& other) const;
  };

  Run RunOf(const WideString& folder, std::string journal);
  // The runs of the file, newest first; what cannot be read is left out.
  std::vector<Run> ReadTheFile();
  bool WriteTheFile(const std::vector<Run>& runs);
  // One higher than every stamp of runs and of this window's.
  std::uint64_t NextStamp(const std::vector<Run>& runs) const;
  // Keeps run (a journal, or an empty one for a run forgotten) as the
  // folder's newest, here and in the file.
  bool Record(Run run);
  void Remember(const Run& run);

  FileSystem& fs_;
  const WideString path_;
  bool unreadable_ = false;

  // What this window kept and forgot, newest first: it counts where it is
  // newer than what the file says (another window may have written the file
  // since, or it could not be written).
  std::vector<Run> known_;
};
