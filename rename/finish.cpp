/*
 * Takes up a rename that stopped in its second pass and plans the rest of it. Opening the folder
 * gives the journal and the listing; the journal's plan is then matched by name and identity
 * against the files in its work folder and in the folder itself. The plan and what was found go to
 * CarryOut together.
 */
#include "rename/finish.h"

#include <unordered_map>
#include <vector>

#include "fs/names.h"
#include "rename/earlier_runs.h"
#include "rename/opening.h"
#include "rename/operation_run.h"

namespace {

// Where each file of the cut-off rename is: waiting in its work folder under
// its target, home under its target already, or neither.
std::vector<EntryEnd> WhereTheFilesAre(const Plan& cut, const FolderListing& listing,
                                       const std::vector<FindEntry>& inside) {
  std::unordered_map<WideView, std::size_t> waiting;
  for (std::size_t k = 0; k < inside.size(); ++k) waiting.emplace(inside[k].name, k);
  std::unordered_map<WideView, const ListedFile*> home;
  for (const ListedFile& file : listing.files) home.emplace(file.name, &file);
  std::vector<bool> claimed(inside.size(), false);
  std::vector<EntryEnd> now(cut.entries.size(), EntryEnd::kNotMoved);
  for (std::size_t i = 0; i < cut.entries.size(); ++i) {
    const PlanEntry& entry = cut.entries[i];
    // The name alone is not enough, since another file may have it: the identity must match too.
    // For an entry a.jpg to b.jpg, the same file found as b.jpg in the work folder gives kLeft, in
    // the folder kAtTarget, and anything else leaves kNotMoved.
    if (const auto file = waiting.find(entry.target);
        file != waiting.end() && !claimed[file->second] &&
        IsSameFile(entry.identity, inside[file->second].identity)) {
      claimed[file->second] = true;
      now[i] = EntryEnd::kLeft;
    } else if (const auto file = home.find(entry.target);
               file != home.end() && IsSameFile(entry.identity, file->second->identity)) {
      now[i] = EntryEnd::kAtTarget;
    }
  }
  return now;
}

}  // namespace

OperationResult FinishCutOffRun(FileSystem& fileSystem, const WideString& folder, const ProgramFiles& own,
                                UndoRecord* undo, const OperationWatch& watch) {
  OperationResult result;
  Opening opening(fileSystem, folder, own);
  result.refusal = opening.Open(OperationKind::kFinish);
  if (result.refusal != RenameRefusal::kNone) return result;
  const Journal& cut = opening.journal();
  if (opening.state() != JournalState::kSound || cut.plan.kind != PlanKind::kRename || !cut.secondPass) {
    result.nothingToDo = true;
    return result;
  }
  std::vector<FindEntry> inside;
  // A work folder that cannot be read must not pass for an empty one: its waiting files would then
  // count as not moved.
  if (!FilesIn(fileSystem, JoinPath(folder, cut.plan.workFolder), inside)) {
    result.refusal = RenameRefusal::kCannotRead;
    return result;
  }
  OperationPlan plan;
  plan.kind = OperationKind::kFinish;
  plan.plan = cut.plan;
  plan.takenUp = true;
  plan.now = WhereTheFilesAre(cut.plan, opening.now(), inside);
  // `named` runs parallel to the plan's entries, so i is the entry's index and its order as well.
  for (std::size_t i = 0; i < cut.plan.entries.size(); ++i)
    plan.named.push_back({i, cut.plan.entries[i].from, cut.plan.entries[i].target});
  return CarryOut(fileSystem, opening, std::move(plan), watch, undo);
}
