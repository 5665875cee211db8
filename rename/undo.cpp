#include "rename/undo.h"

#include <unordered_map>
#include <vector>

#include "fs/names.h"
#include "rename/earlier_runs.h"
#include "rename/opening.h"
#include "rename/recovery.h"

namespace {

// A renamed file goes back where it is still as the run left it; any other is
// reported as changed since.
std::vector<PlanEntry> FilesToGiveBack(const FolderListing& now, const Journal& journal,
                                       const std::vector<std::uint32_t>& renamed, RestoreResult& result) {
  std::unordered_map<WideView, const ListedFile*> files;
  for (const ListedFile& file : now.files) files.emplace(file.name, &file);
  std::vector<PlanEntry> candidates;
  for (std::size_t k = 0; k < renamed.size(); ++k) {
    const PlanEntry& entry = journal.plan.entries[renamed[k]];
    FileIdentity afterTheRun = entry.identity;
    afterTheRun.creationTime = k < journal.createdAfterTheRun.size() ? journal.createdAfterTheRun[k] : 0;
    const auto file = files.find(entry.target);
    if (entry.place == 0 && file != files.end() &&
        IsSameFileSinceTheRun(afterTheRun, file->second->identity)) {
      candidates.push_back({0, entry.target, entry.from, file->second->identity});
    } else {
      result.problems.push_back(ProblemOf(entry.target, entry.from, NameProblem::kChangedSinceRun));
    }
  }
  return candidates;
}

// A stopped undo is put right from its own journal, under the hold the undo
// took, as the next listing would put it right had the program been killed
// there.
RestoreResult TheWayBack(FileSystem& fileSystem, const WideString& folder, const ProgramFiles& own,
                         UndoRecord* undo, const OperationWatch& watch) {
  RestoreResult result = RecoverRun(fileSystem, folder, own, undo, WayBackWatch(watch.progress));
  result.stopped = true;
  return result;
}

}  // namespace

RestoreResult UndoLastRun(FileSystem& fileSystem, const WideString& folder, const ProgramFiles& own,
                          UndoRecord* undo, const OperationWatch& watch) {
  RestoreResult result;
  Opening opening(fileSystem, folder, own);
  result.refusal = opening.Open(OperationKind::kUndo, undo);
  if (result.refusal != RenameRefusal::kNone) return result;
  const FolderListing& now = opening.now();
  std::string record;
  Journal journal;
  std::vector<std::uint32_t> renamed;
  if (!FindTheRunToUndo(fileSystem, now, undo, record, journal, renamed)) {
    result.nothingToDo = true;
    return result;
  }
  RemoveEmptyWorkFoldersOfTheJournal(fileSystem, now);
  const std::vector<PlanEntry> candidates = FilesToGiveBack(now, journal, renamed, result);
  // One level: once the undo has run, the run is offered again only for the
  // files it could not give back; one that could move nothing stays as it
  // was.
  result = Restore(fileSystem, now, Ending{PlanKind::kUndo, true, record, {}, undo}, {}, candidates,
                   std::move(result), watch);
  result.folderMoved = opening.FolderMoved(result.folderNow);
  if (result.stopped && !result.folderMoved) return TheWayBack(fileSystem, folder, own, undo, watch);
  return result;
}
