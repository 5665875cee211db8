#include "rename/undo.h"

#include <unordered_map>
#include <vector>

#include "fs/names.h"
#include "rename/earlier_runs.h"

namespace {

// The last run's journal, as bytes and read, and the files it renamed; false
// when there is no finished run of the rename button to undo.
bool ReadTheRunToUndo(FileSystem& fileSystem, const FolderListing& now, std::string& record, Journal& journal,
                      std::vector<std::uint32_t>& renamed) {
  return ReadJournalOf(fileSystem, now, journal) == JournalState::kSound &&
         fileSystem.ReadRecord(JoinPath(now.folder, kRecordName), record) &&
         DecodeJournal(record, journal) == JournalState::kSound && journal.plan.kind == PlanKind::kRename &&
         RenamedByTheRun(journal, now, renamed) && !renamed.empty();
}

// A renamed file goes back where it is still as the run left it; any other is
// reported as changed since.
std::vector<PlanEntry> FilesToGiveBack(FileSystem& fileSystem, const FolderListing& now,
                                       const Journal& journal, const std::vector<std::uint32_t>& renamed,
                                       RestoreResult& result) {
  std::unordered_map<WideView, const ListedFile*> files;
  for (const ListedFile& file : now.files) files.emplace(file.name, &file);
  std::vector<PlanEntry> candidates;
  for (std::uint32_t index : renamed) {
    const PlanEntry& entry = journal.plan.entries[index];
    const auto file = files.find(entry.target);
    if (entry.place == 0 && file != files.end() && IsSameFile(entry.identity, file->second->identity)) {
      candidates.push_back({0, entry.target, entry.from, file->second->identity});
    } else {
      result.problems.push_back(
          ProblemOf(fileSystem, entry.target, entry.from, NameProblem::kChangedSinceRun));
    }
  }
  return candidates;
}

}  // namespace

RestoreResult UndoLastRun(FileSystem& fileSystem, const WideString& folder, const ProgramFiles& own,
                          const std::function<void(const std::string& currentName)>& beforeMove) {
  RestoreResult result;
  const FolderListing now = ListFolderAt(fileSystem, folder, own);
  if (InspectRuns(fileSystem, now).unfinished) {
    result.refusal = RenameRefusal::kUnfinishedRun;
    return result;
  }
  std::string record;
  Journal journal;
  std::vector<std::uint32_t> renamed;
  if (!ReadTheRunToUndo(fileSystem, now, record, journal, renamed)) {
    result.nothingToDo = true;
    return result;
  }
  RemoveEmptyWorkFoldersOfTheJournal(fileSystem, now);
  const std::vector<PlanEntry> candidates = FilesToGiveBack(fileSystem, now, journal, renamed, result);
  return Restore(fileSystem, now, Ending{PlanKind::kUndo, true, record, {}}, {}, candidates,
                 std::move(result), beforeMove);
}
