#include "rename/undo.h"

#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "fs/names.h"
#include "rename/earlier_runs.h"
#include "rename/give_back.h"
#include "rename/opening.h"
#include "rename/operation_run.h"

namespace {

// A renamed file goes back where it is still as the run left it; any other is
// reported as changed since, in the order of the run's record.
std::vector<GiveBack> FilesToGiveBack(const FolderListing& now, const Journal& journal,
                                      const std::vector<std::uint32_t>& renamed,
                                      std::vector<RenameProblem>& changed) {
  std::unordered_map<WideView, const ListedFile*> files;
  for (const ListedFile& file : now.files) files.emplace(file.name, &file);
  std::vector<GiveBack> giveBack;
  std::size_t order = 0;
  for (std::size_t k = 0; k < renamed.size(); ++k) {
    const PlanEntry& entry = journal.plan.entries[renamed[k]];
    FileIdentity afterTheRun = entry.identity;
    afterTheRun.creationTime = k < journal.createdAfterTheRun.size() ? journal.createdAfterTheRun[k] : 0;
    const auto file = files.find(entry.target);
    if (entry.place == 0 && file != files.end() &&
        IsSameFileSinceTheRun(afterTheRun, file->second->identity)) {
      giveBack.push_back({{0, entry.target, entry.from, file->second->identity}, order++});
    } else {
      changed.push_back(ProblemOf(entry.target, entry.from, NameProblem::kChangedSinceRun));
      changed.back().row = order++;
    }
  }
  return giveBack;
}

}  // namespace

OperationResult UndoLastRun(FileSystem& fileSystem, const WideString& folder, const ProgramFiles& own,
                            UndoRecord* undo, const OperationWatch& watch) {
  OperationResult result;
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
  std::vector<RenameProblem> changed;
  const std::vector<GiveBack> files = FilesToGiveBack(now, journal, renamed, changed);
  OperationPlan plan = PlanToGiveBack(fileSystem, now, OperationKind::kUndo, {}, files, std::move(record));
  plan.left.insert(plan.left.end(), changed.begin(), changed.end());
  // One level: once the undo has run, the run is offered again only for the
  // files it could not give back; one that could move nothing stays as it
  // was.
  if (!AnyCanMove(plan)) {
    result.problems = ProblemsWithoutARun(plan);
    result.nothingToDo = result.problems.empty();
    return result;
  }
  return CarryOut(fileSystem, opening, std::move(plan), watch, undo);
}
