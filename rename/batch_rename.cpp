#include "rename/batch_rename.h"

#include <unordered_map>
#include <utility>

#include "fs/names.h"
#include "rename/earlier_runs.h"
#include "rename/opening.h"
#include "rename/operation_run.h"
#include "rename/rename_plan.h"

namespace {

// One press of the rename button, from the checks to the report.
class BatchRun {
 public:
  BatchRun(FileSystem& fileSystem, const BatchRenameRequest& request)
      : fs_(fileSystem),
        request_(request),
        rows_(request.rows),
        opening_(fileSystem, request.folder, request.own) {}

  OperationResult Go() {
    result_.refusal = Check();
    if (result_.refusal != RenameRefusal::kNone) return std::move(result_);
    LookAgain();
    CheckRows(fs_, taken_, rows_, found_, checker_, checks_);
    OperationPlan plan = PlanTheRun();
    if (plan.plan.entries.empty()) {
      RunNothing(plan);
      return std::move(result_);
    }
    OperationResult result = CarryOut(fs_, opening_, std::move(plan), request_.watch, request_.undo);
    if (result.refusal == RenameRefusal::kNone && !result.stopped && result.movedOut == 0)
      result.refusal = RenameRefusal::kNothingMoved;
    return result;
  }

 private:
  // The rows that can take their new names, in list order, each reported
  // under its row; the others are reported with what their checks found.
  OperationPlan PlanTheRun() {
    RenamePlan planned = PlanTheRename(request_.folder, rows_, checks_, identityNow_);
    OperationPlan plan;
    plan.kind = OperationKind::kRename;
    plan.plan = std::move(planned.plan);
    std::vector<bool> inThePlan(rows_.size(), false);
    for (std::size_t row : planned.rowOf) {
      inThePlan[row] = true;
      plan.named.push_back({row, rows_[row].file.name, ExactNewNameOf(fs_, rows_[row])});
    }
    for (std::size_t row = 0; row < rows_.size(); ++row) {
      if (inThePlan[row] || checks_[row].problem == NameProblem::kNone) continue;
      RenameProblem problem;
      problem.row = row;
      problem.currentName = rows_[row].file.name;
      problem.newName = ExactNewNameOf(fs_, rows_[row]);
      problem.reason = checks_[row].problem;
      plan.left.push_back(std::move(problem));
    }
    // A work folder's name that a file is to take, or that an entry holds,
    // is passed over.
    plan.passOver = [this](const WideString& folded) {
      return checker_.IsClaimed(folded) || taken_.Find(folded) != NameProblem::kNone;
    };
    return plan;
  }

  // Nothing moves, but the work folder is tried as in any run.
  void RunNothing(const OperationPlan& plan) {
    result_.refusal = ProbeWorkFolder() ? RenameRefusal::kNothingMoved : RenameRefusal::kNoWorkFolder;
    if (result_.refusal == RenameRefusal::kNothingMoved) result_.problems = plan.left;
  }

  RenameRefusal Check() {
    if (request_.folderTextEmpty) return RenameRefusal::kNoFolder;
    if (request_.folder.empty() || !fs_.FolderExists(request_.folder)) return RenameRefusal::kFolderMissing;
    if (!fs_.HasEntry(JoinPath(request_.folder, u"*"))) return RenameRefusal::kNoEntries;
    if (!request_.ruleInEffect) return RenameRefusal::kNoRule;
    if (const RenameRefusal refusal = opening_.Open(OperationKind::kRename, request_.undo);
        refusal != RenameRefusal::kNone)
      return refusal;
    RemoveEmptyWorkFoldersOfTheJournal(fs_, opening_.now());
    return RenameRefusal::kNone;
  }

  // Makes and removes the first work folder that can be made, as a run that
  // moves nothing still does; false when none can.
  bool ProbeWorkFolder() {
    for (int n = 0; n < kWorkFolderNumbers; ++n) {
      const WideString name = WorkFolderName(n);
      result_.workFolder = fs_.Shown(name);
      const WideString path = JoinPath(request_.folder, name);
      if (!fs_.MakeFolder(path)) continue;
      if (!fs_.RemoveFolder(path)) result_.foldersLeft.push_back(path);
      return true;
    }
    return false;
  }

  // The folder as it is now, beside the listing that the rows come from: a
  // file may be gone or replaced, an entry may have appeared.
  void LookAgain() {
    std::unordered_map<WideView, const ListedFile*> files;
    const FolderListing& now = opening_.now();
    for (const ListedFile& file : now.files) files.emplace(file.name, &file);
    std::unordered_map<WideView, const UnlistedEntry*> unlisted;
    for (const UnlistedEntry& entry : now.unlisted) unlisted.emplace(entry.name, &entry);
    std::unordered_map<WideView, std::size_t> rowNames;
    for (std::size_t row = 0; row < rows_.size(); ++row) rowNames.emplace(rows_[row].file.name, row);
    std::unordered_map<WideView, bool> listedUnlisted;
    for (const UnlistedEntry& entry : request_.unlisted) listedUnlisted.emplace(entry.name, true);

    found_.assign(rows_.size(), NameProblem::kNone);
    identityNow_.resize(rows_.size());
    for (std::size_t row = 0; row < rows_.size(); ++row) {
      const ListedFile& listed = rows_[row].file;
      if (const auto file = files.find(listed.name); file != files.end()) {
        identityNow_[row] = file->second->identity;
        if (!IsSameFile(listed.identity, file->second->identity)) found_[row] = NameProblem::kReplaced;
      } else if (const auto entry = unlisted.find(listed.name); entry != unlisted.end()) {
        found_[row] = entry->second->kind == UnlistedKind::kFolder ? NameProblem::kBecameFolder
                                                                   : NameProblem::kReplaced;
      } else {
        found_[row] = NameProblem::kVanished;
      }
    }
    AddRecordNames(fs_, taken_);
    for (const UnlistedEntry& entry : now.unlisted) {
      taken_.Add(fs_, entry.name,
                 listedUnlisted.count(entry.name) ? ProblemOfUnlisted(entry.kind) : NameProblem::kAppeared);
    }
    for (const ListedFile& file : now.files) {
      const auto row = rowNames.find(file.name);
      if (row == rowNames.end() || found_[row->second] == NameProblem::kReplaced)
        taken_.Add(fs_, file.name, NameProblem::kAppeared);
    }
  }

  FileSystem& fs_;
  const BatchRenameRequest& request_;
  const std::vector<RenameRow>& rows_;
  OperationResult result_;
  // Holds the folder's journal from the checks to the end of the run.
  Opening opening_;
  TakenNames taken_;
  std::vector<NameProblem> found_;
  std::vector<FileIdentity> identityNow_;
  NameChecker checker_;
  std::vector<NameCheck> checks_;
};

}  // namespace

OperationResult BatchRename(FileSystem& fileSystem, const BatchRenameRequest& request) {
  return BatchRun(fileSystem, request).Go();
}
