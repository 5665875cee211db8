#include "rename/earlier_runs.h"

#include <algorithm>
#include <unordered_map>

#include "fs/names.h"

namespace {

// Whether every file of the plan is under its target in the folder, or, for a
// file that did not leave in the first pass, where it was; `renamed` gets the
// files under their targets.  Without the mark of the second pass only the
// first holds.
bool IsDoneOnDisk(const Journal& journal, const FolderListing& listing, std::vector<std::uint32_t>& renamed) {
  std::vector<bool> stayed(journal.plan.entries.size(), false);
  for (std::uint32_t index : journal.stayedInFirstPass) stayed[index] = true;
  std::unordered_map<WideView, const ListedFile*> files;
  for (const ListedFile& file : listing.files) files.emplace(file.name, &file);
  const auto isAt = [&](const WideString& name, const FileIdentity& identity) {
    const auto file = files.find(name);
    return file != files.end() && IsSameFile(identity, file->second->identity);
  };
  renamed.clear();
  for (std::size_t i = 0; i < journal.plan.entries.size(); ++i) {
    const PlanEntry& entry = journal.plan.entries[i];
    if (isAt(entry.target, entry.identity)) {
      renamed.push_back(static_cast<std::uint32_t>(i));
    } else if (!(stayed[i] && entry.place == 0 && isAt(entry.from, entry.identity))) {
      return false;
    }
  }
  return true;
}

// What the work folders of a listing hold: how many files, and whether one
// could not be read.
struct WorkFoldersSeen {
  int files = 0;
  bool unreadable = false;
};

WorkFoldersSeen LookIntoWorkFolders(FileSystem& fileSystem, const FolderListing& listing,
                                    const std::vector<WideString>& workFolders) {
  WorkFoldersSeen seen;
  for (const WideString& name : workFolders) {
    std::vector<FindEntry> files;
    if (FilesIn(fileSystem, JoinPath(listing.folder, name), files)) {
      seen.files += static_cast<int>(files.size());
    } else {
      seen.unreadable = true;
    }
  }
  return seen;
}

bool HasProgramJournal(FileSystem& fileSystem, const FolderListing& listing) {
  return std::any_of(listing.unlisted.begin(), listing.unlisted.end(), [&](const UnlistedEntry& entry) {
    return entry.kind == UnlistedKind::kProgramFile && IsJournalName(fileSystem, entry.name);
  });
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

bool RenamedByTheRun(const Journal& journal, const FolderListing& listing,
                     std::vector<std::uint32_t>& renamed) {
  if (journal.finished) {
    renamed = journal.renamed;
    return true;
  }
  return IsDoneOnDisk(journal, listing, renamed);
}

JournalState ReadJournal(FileSystem& fileSystem, const WideString& folder, Journal& journal) {
  std::string bytes;
  if (!fileSystem.ReadRecord(JoinPath(folder, kRecordName), bytes)) {
    journal = Journal{};
    const std::uint32_t error = fileSystem.LastError();
    if (IsHeldError(error)) return JournalState::kHeld;
    return IsNotFoundError(error) ? JournalState::kNone : JournalState::kUnreadable;
  }
  return DecodeJournal(bytes, journal);
}

JournalState ReadJournalOf(FileSystem& fileSystem, const FolderListing& listing, Journal& journal) {
  if (HasProgramJournal(fileSystem, listing)) return ReadJournal(fileSystem, listing.folder, journal);
  journal = Journal{};
  return JournalState::kNone;
}

void RemoveEmptyWorkFoldersOfTheJournal(FileSystem& fileSystem, const FolderListing& listing) {
  // A run marks its journal finished only after it removed its work folders:
  // a folder of such a name beside a finished journal is not the run's.
  Journal journal;
  if (ReadJournalOf(fileSystem, listing, journal) != JournalState::kSound || journal.finished) return;
  for (const WideString& name : WorkFoldersOfTheRuns(listing, JournalState::kSound, journal)) {
    const WideString path = JoinPath(listing.folder, name);
    std::vector<FindEntry> inside;
    if (fileSystem.ListFolder(path, inside) && inside.empty()) fileSystem.RemoveFolder(path);
  }
}

bool FindTheRunToUndo(FileSystem& fileSystem, const FolderListing& listing, UndoRecord* undo,
                      std::string& record, Journal& journal, std::vector<std::uint32_t>& renamed) {
  if (undo && undo->Find(listing.folder, record)) {
    return DecodeJournal(record, journal) == JournalState::kSound && journal.plan.kind == PlanKind::kRename &&
           journal.finished && !(renamed = journal.renamed).empty();
  }
  return ReadJournalOf(fileSystem, listing, journal) == JournalState::kSound &&
         fileSystem.ReadRecord(JoinPath(listing.folder, kRecordName), record) &&
         DecodeJournal(record, journal) == JournalState::kSound && journal.plan.kind == PlanKind::kRename &&
         RenamedByTheRun(journal, listing, renamed) && !renamed.empty();
}

FolderRuns InspectRuns(FileSystem& fileSystem, const FolderListing& listing, UndoRecord* undo) {
  FolderRuns runs;
  Journal journal;
  const JournalState state = HasProgramJournal(fileSystem, listing)
                                 ? ReadJournalOf(fileSystem, listing, journal)
                                 : JournalState::kNone;
  if (state == JournalState::kHeld) {
    runs.heldElsewhere = true;
    return runs;
  }
  const WorkFoldersSeen work =
      LookIntoWorkFolders(fileSystem, listing, WorkFoldersOfTheRuns(listing, state, journal));
  std::vector<std::uint32_t> renamed;
  const bool done = state == JournalState::kSound && RenamedByTheRun(journal, listing, renamed);
  // What cannot be read may hold a cut-off run: it is not taken for none.
  runs.unfinished = state == JournalState::kDamaged || state == JournalState::kUnreadable ||
                    (state == JournalState::kSound && !done) || work.files > 0 || work.unreadable;
  if (runs.unfinished) {
    runs.waitingFiles = work.files;
    runs.unfinishedFiles =
        state == JournalState::kSound ? static_cast<int>(journal.plan.entries.size()) : work.files;
  } else {
    std::string record;
    if (FindTheRunToUndo(fileSystem, listing, undo, record, journal, renamed))
      runs.undoable = static_cast<int>(renamed.size());
  }
  return runs;
}
