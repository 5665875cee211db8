#include "folder/runs.h"

#include "folder/names.h"

namespace {

// The files in a folder, folders and system files aside.
int FilesIn(FileSystem& fileSystem, const WideString& folder) {
  std::vector<FindEntry> entries;
  if (!fileSystem.ListFolder(folder, entries)) return 0;
  int files = 0;
  for (const FindEntry& entry : entries)
    files += (entry.attributes & (kAttributeFolder | kAttributeSystem)) == 0;
  return files;
}

}  // namespace

JournalState ReadJournal(FileSystem& fileSystem, const WideString& folder, Journal& journal) {
  std::string bytes;
  if (!fileSystem.ReadRecord(JoinPath(folder, kRecordName), bytes)) {
    journal = Journal{};
    return JournalState::kNone;
  }
  return DecodeJournal(bytes, journal);
}

FolderRuns InspectRuns(FileSystem& fileSystem, const WideString& folder,
                       const std::vector<UnlistedEntry>& unlisted) {
  FolderRuns runs;
  bool hasJournal = false;
  int filesInWorkFolders = 0;
  for (const UnlistedEntry& entry : unlisted) {
    if (entry.kind == UnlistedKind::kProgramFile && entry.name == kRecordName) hasJournal = true;
    if (entry.kind == UnlistedKind::kFolder && WorkFolderNumber(entry.name))
      filesInWorkFolders += FilesIn(fileSystem, JoinPath(folder, entry.name));
  }
  Journal journal;
  const JournalState state = hasJournal ? ReadJournal(fileSystem, folder, journal) : JournalState::kNone;
  const bool cutOff = state == JournalState::kDamaged || (state == JournalState::kSound && !journal.finished);
  runs.unfinished = cutOff || filesInWorkFolders > 0;
  if (runs.unfinished) {
    runs.unfinishedFiles =
        state == JournalState::kSound ? static_cast<int>(journal.plan.entries.size()) : filesInWorkFolders;
  } else if (state == JournalState::kSound && journal.plan.kind == PlanKind::kRename) {
    runs.undoable = static_cast<int>(journal.renamed.size());
  }
  return runs;
}
