#pragma once

// What undo needs of the last run in each folder, kept outside the folders
// the runs were in: in a file of its own (beside the settings), and in
// memory for as long as the window lasts, so that a file that cannot be
// written costs nothing until the window closes.

#include <cstddef>
#include <string>
#include <vector>

#include "fs/file_system.h"

class UndoRecord {
 public:
  // The most folders whose last run is kept; the oldest goes first.
  static constexpr std::size_t kMostFolders = 20;

  // path: the file, or empty to keep the record in memory only.
  UndoRecord(FileSystem& fileSystem, WideString path);

  // The journal of the last run in folder, finished, with the files it
  // renamed and their identities.  False when the file could not be written:
  // the run is kept in memory all the same.
  bool Keep(const WideString& folder, std::string journal);
  // The journal kept for folder; false when there is none.
  bool Find(const WideString& folder, std::string& journal);
  // The folder's run is undone, or no longer to be undone.
  void Forget(const WideString& folder);

  const WideString& path() const { return path_; }

 private:
  struct Run {
    WideString folder;  // folded
    std::string journal;
  };

  // The runs of the file, newest first; what cannot be read is left out.
  std::vector<Run> ReadTheFile();
  bool WriteTheFile(const std::vector<Run>& runs);

  FileSystem& fs_;
  const WideString path_;
  void Remember(Run run);

  // What this window kept and forgot, newest first: it comes before the
  // file, which another window may have written since, or which could not
  // be written.  A run with an empty journal is forgotten.
  std::vector<Run> known_;
};
