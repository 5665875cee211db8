#include "rename/earlier_runs.h"

#include <algorithm>
#include <unordered_map>

#include "fs/names.h"

namespace {

// Whether the listing shows the file under name.
class FilesOfTheListing {
 public:
  explicit FilesOfTheListing(const FolderListing& listing) {
    for (const ListedFile& file : listing.files) files_.emplace(file.name, &file);
  }
  // The file under name, when it is the one of that identity.
  const ListedFile* At(const WideString& name, const FileIdentity& identity) const {
    const auto file = files_.find(name);
    return file != files_.end() && IsSameFile(identity, file->second->identity) ? file->second : nullptr;
  }
  bool IsAt(const WideString& name, const FileIdentity& identity) const {
    return At(name, identity) != nullptr;
  }

 private:
  std::unordered_map<WideView, const ListedFile*> files_;
};

// The files of a rename run and, beside them, their creation times as the disk
// shows them after the run.
struct Renamed {
  std::vector<std::uint32_t> entries;
  std::vector<std::uint64_t> created;
};

// The files of a rename plan that the listing shows under their targets.
Renamed AtTheirTargets(const Journal& journal, const FolderListing& listing) {
  const FilesOfTheListing files(listing);
  Renamed renamed;
  for (std::size_t i = 0; i < journal.plan.entries.size(); ++i) {
    const PlanEntry& entry = journal.plan.entries[i];
    if (const ListedFile* file = files.At(entry.target, entry.identity)) {
      renamed.entries.push_back(static_cast<std::uint32_t>(i));
      renamed.created.push_back(file->identity.creationTime);
    }
  }
  return renamed;
}

std::string Encoded(const Journal& journal, const Renamed& renamed) {
  std::string bytes = EncodePlan(journal.plan);
  if (journal.secondPass) bytes += EncodeSecondPass(journal.stayedInFirstPass);
  return bytes + EncodeEnd(renamed.entries, renamed.created);
}

// What the work folders of a listing hold: how many files, how many of
// them in the work folder `named`, and whether one could not be read.
struct WorkFoldersSeen {
  int files = 0;
  int inNamed = 0;
  std::vector<FindEntry> named;  // the files of the work folder `named`
  bool unreadable = false;
};

// Only the work folders of the runs count (WorkFoldersOfTheRuns): a folder of
// such a name that no journal of the program's names is the user's.
WorkFoldersSeen LookIntoWorkFolders(FileSystem& fileSystem, const FolderListing& listing,
                                    const std::vector<WideString>& workFolders,
                                    const WideString& named = {}) {
  WorkFoldersSeen seen;
  for (const WideString& name : workFolders) {
    std::vector<FindEntry> files;
    if (!FilesIn(fileSystem, JoinPath(listing.folder, name), files)) {
      seen.unreadable = true;
      continue;
    }
    seen.files += static_cast<int>(files.size());
    if (name == named) {
      seen.inNamed = static_cast<int>(files.size());
      seen.named = std::move(files);
    }
  }
  return seen;
}

bool HasProgramJournal(FileSystem& fileSystem, const FolderListing& listing) {
  return std::any_of(listing.unlisted.begin(), listing.unlisted.end(), [&](const UnlistedEntry& entry) {
    return entry.kind == UnlistedKind::kProgramFile && IsJournalName(fileSystem, entry.name);
  });
}

// How many files of a cut-off rename wait in its work folder for their new
// names, once every file that was to leave has left: 0 when it cannot be
// finished.
int FilesThatWait(const Journal& journal, const WorkFoldersSeen& work) {
  if (journal.plan.kind != PlanKind::kRename || !journal.secondPass || work.files != work.inNamed) return 0;
  std::unordered_map<WideView, const FindEntry*> inside;
  for (const FindEntry& entry : work.named) inside.emplace(entry.name, &entry);
  int waiting = 0;
  for (const PlanEntry& entry : journal.plan.entries) {
    const auto file = inside.find(entry.target);
    waiting += file != inside.end() && IsSameFile(entry.identity, file->second->identity);
  }
  return waiting;
}

// The files of a cut-off plan that are no longer where it found them: the
// ones not in the folder under the name the plan took them from.
int FilesThatLeftTheirNames(const Journal& journal, const FolderListing& listing) {
  std::unordered_map<WideView, const ListedFile*> listed;
  for (const ListedFile& file : listing.files) listed.emplace(file.name, &file);
  int left = 0;
  for (const PlanEntry& entry : journal.plan.entries) {
    // Putting right goes on to the names that the plan gives back.
    const bool fromFolder = journal.plan.kind == PlanKind::kPutRight || entry.place == 0;
    const WideString& home = journal.plan.kind == PlanKind::kPutRight ? entry.target : entry.from;
    const auto file = fromFolder ? listed.find(home) : listed.end();
    left += file == listed.end() || !IsSameFile(entry.identity, file->second->identity);
  }
  return left;
}

bool IsUndoableRun(const std::string& record, Journal& journal, std::vector<std::uint32_t>& renamed) {
  if (DecodeJournal(record, journal) != JournalState::kSound || journal.plan.kind != PlanKind::kRename ||
      !journal.ended)
    return false;
  renamed = journal.renamed;
  return !renamed.empty();
}

}  // namespace

bool IsWorkFolder(const UnlistedEntry& entry) {
  return entry.kind == UnlistedKind::kFolder && WorkFolderNumber(entry.name) &&
         !(entry.attributes & kAttributeReparsePoint);
}

std::vector<WideString> WorkFoldersOfTheRuns(const FolderListing& listing, JournalState state,
                                             const Journal& journal) {
  const bool unreadable = state == JournalState::kDamaged || state == JournalState::kUnreadable;
  std::vector<WideString> named;
  if (state == JournalState::kSound) {
    named = journal.plan.earlierWorkFolders;
    named.push_back(journal.plan.workFolder);
  }
  std::vector<WideString> folders;
  for (const UnlistedEntry& entry : listing.unlisted) {
    if (IsWorkFolder(entry) &&
        (unreadable || std::find(named.begin(), named.end(), entry.name) != named.end()))
      folders.push_back(entry.name);
  }
  return folders;
}

bool FilesIn(FileSystem& fileSystem, const WideString& folder, std::vector<FindEntry>& files) {
  std::vector<FindEntry> entries;
  files.clear();
  if (!fileSystem.ListFolder(folder, entries)) return false;
  for (FindEntry& entry : entries) {
    if (!(entry.attributes & (kAttributeFolder | kAttributeSystem))) files.push_back(std::move(entry));
  }
  return true;
}

std::string RecordOfTheRun(const Journal& journal, const FolderListing& listing) {
  return Encoded(journal, AtTheirTargets(journal, listing));
}

bool WhatAnUndoLeft(const std::string& runRecord, const FolderListing& listing, std::string& left) {
  Journal run;
  std::vector<std::uint32_t> renamed;
  if (!IsUndoableRun(runRecord, run, renamed)) return false;
  const FilesOfTheListing files(listing);
  Renamed notBack;
  for (std::size_t k = 0; k < renamed.size(); ++k) {
    const PlanEntry& entry = run.plan.entries[renamed[k]];
    if (entry.place == 0 && files.IsAt(entry.from, entry.identity)) continue;
    notBack.entries.push_back(renamed[k]);
    notBack.created.push_back(k < run.createdAfterTheRun.size() ? run.createdAfterTheRun[k] : 0);
  }
  if (notBack.entries.empty()) return false;
  left = Encoded(run, notBack);
  return true;
}

RecordChange WhatTheRunLeavesToUndo(const Journal& journal, std::string_view bytes,
                                    const FolderListing& listing, std::string& record) {
  switch (journal.plan.kind) {
    case PlanKind::kRename: {
      // A run that ended is a new run in the folder, also when it renamed
      // nothing; one cut off at its very end that renamed nothing left the
      // folder as the run before left it.
      if (journal.ended) {
        if (journal.renamed.empty()) return RecordChange::kForget;
        record = std::string(bytes);
        return RecordChange::kKeep;
      }
      const Renamed renamed = AtTheirTargets(journal, listing);
      if (renamed.entries.empty()) return RecordChange::kNone;
      record = Encoded(journal, renamed);
      return RecordChange::kKeep;
    }
    case PlanKind::kUndo:
      // The run it undid, with what it could not give back.
      if (journal.plan.keptRecord.empty()) return RecordChange::kNone;
      return WhatAnUndoLeft(journal.plan.keptRecord, listing, record) ? RecordChange::kKeep
                                                                      : RecordChange::kForget;
    case PlanKind::kPutRight:
      // Putting right a cut-off undo leaves the run it was to undo; putting
      // right a cut-off rename leaves the run before it.
      if (journal.plan.keptRecord.empty()) return RecordChange::kNone;
      record = journal.plan.keptRecord;
      return RecordChange::kKeep;
  }
  return RecordChange::kNone;
}

bool KeepWhatTheRunLeaves(const Journal& journal, std::string_view bytes, const FolderListing& listing,
                          UndoRecord& undo) {
  std::string record;
  switch (WhatTheRunLeavesToUndo(journal, bytes, listing, record)) {
    case RecordChange::kKeep:
      return undo.Keep(listing.folder, std::move(record));
    case RecordChange::kForget:
      return undo.Forget(listing.folder);
    case RecordChange::kNone:
      break;
  }
  return true;
}

namespace {

JournalState ReadJournalBytes(FileSystem& fileSystem, const WideString& folder, std::string& bytes,
                              Journal& journal) {
  if (!fileSystem.ReadRecord(JoinPath(folder, kRecordName), bytes)) {
    journal = Journal{};
    const std::uint32_t error = fileSystem.LastError();
    if (IsHeldError(error)) return JournalState::kHeld;
    return IsNotFoundError(error) ? JournalState::kNone : JournalState::kUnreadable;
  }
  return DecodeJournal(bytes, journal);
}

}  // namespace

JournalState ReadJournal(FileSystem& fileSystem, const WideString& folder, Journal& journal) {
  std::string bytes;
  return ReadJournalBytes(fileSystem, folder, bytes, journal);
}

JournalState ReadJournalOf(FileSystem& fileSystem, const FolderListing& listing, Journal& journal) {
  if (HasProgramJournal(fileSystem, listing)) return ReadJournal(fileSystem, listing.folder, journal);
  journal = Journal{};
  return JournalState::kNone;
}

bool RemoveEmptyWorkFoldersOfTheJournal(FileSystem& fileSystem, const FolderListing& listing) {
  // A run marks its journal finished only after it removed its work folders:
  // a folder of such a name beside a finished journal is not the run's.
  Journal journal;
  if (ReadJournalOf(fileSystem, listing, journal) != JournalState::kSound || journal.ended) return true;
  bool allGone = true;
  for (const WideString& name : WorkFoldersOfTheRuns(listing, JournalState::kSound, journal)) {
    const WideString path = JoinPath(listing.folder, name);
    std::vector<FindEntry> inside;
    if (!fileSystem.ListFolder(path, inside) || !inside.empty() || !fileSystem.RemoveFolder(path))
      allGone = false;
  }
  return allGone;
}

bool SettleDoneJournal(FileSystem& fileSystem, const FolderListing& listing, UndoRecord* undo) {
  if (!undo || !HasProgramJournal(fileSystem, listing)) return false;
  const WideString path = JoinPath(listing.folder, kRecordName);
  const auto hold = fileSystem.HoldRecord(path);
  if (!hold) return false;
  std::string bytes;
  Journal journal;
  if (ReadJournalBytes(fileSystem, listing.folder, bytes, journal) != JournalState::kSound) return false;
  const WorkFoldersSeen work =
      LookIntoWorkFolders(fileSystem, listing, WorkFoldersOfTheRuns(listing, JournalState::kSound, journal));
  if (work.files > 0 || work.unreadable) return false;
  KeepWhatTheRunLeaves(journal, bytes, listing, *undo);
  // A work folder that cannot go yet keeps the journal that names it, so
  // that the next run clears it away.
  return RemoveEmptyWorkFoldersOfTheJournal(fileSystem, listing) && fileSystem.DeleteRecord(path);
}

bool FindTheRunToUndo(FileSystem& fileSystem, const FolderListing& listing, UndoRecord* undo,
                      std::string& record, Journal& journal, std::vector<std::uint32_t>& renamed) {
  // A journal in the folder is of the folder's last run, undo or putting
  // right: whatever the undo record says comes before it.
  std::string bytes;
  if (HasProgramJournal(fileSystem, listing) &&
      ReadJournalBytes(fileSystem, listing.folder, bytes, journal) == JournalState::kSound) {
    switch (WhatTheRunLeavesToUndo(journal, bytes, listing, record)) {
      case RecordChange::kKeep:
        return IsUndoableRun(record, journal, renamed);
      case RecordChange::kForget:
        return false;
      case RecordChange::kNone:
        break;
    }
  }
  return undo && undo->Find(listing.folder, record) && IsUndoableRun(record, journal, renamed);
}

FolderRuns InspectRuns(FileSystem& fileSystem, const FolderListing& listing, UndoRecord* undo) {
  FolderRuns runs;
  Journal journal;
  const JournalState state = ReadJournalOf(fileSystem, listing, journal);
  if (state == JournalState::kHeld) {
    runs.heldElsewhere = true;
    return runs;
  }
  const WorkFoldersSeen work =
      LookIntoWorkFolders(fileSystem, listing, WorkFoldersOfTheRuns(listing, state, journal),
                          state == JournalState::kSound ? journal.plan.workFolder : u"");
  // What cannot be read may hold a cut-off run: it is not taken for none.
  runs.unfinished = state == JournalState::kDamaged || state == JournalState::kUnreadable || work.files > 0 ||
                    work.unreadable;
  if (runs.unfinished) {
    runs.inWorkFolders = work.files;
    runs.unfinishedFiles =
        state == JournalState::kSound ? static_cast<int>(journal.plan.entries.size()) : work.files;
    runs.leftTheirNames =
        state == JournalState::kSound ? FilesThatLeftTheirNames(journal, listing) : work.files;
    if (state == JournalState::kSound) runs.waitingFiles = FilesThatWait(journal, work);
    runs.canFinish = runs.waitingFiles > 0;
    return runs;
  }
  std::string record;
  std::vector<std::uint32_t> renamed;
  if (FindTheRunToUndo(fileSystem, listing, undo, record, journal, renamed)) {
    runs.undoable = static_cast<int>(renamed.size());
  } else if (undo) {
    undo->Find(listing.folder, record);
    runs.undoRecordUnreadable = undo->unreadable();
  }
  return runs;
}
