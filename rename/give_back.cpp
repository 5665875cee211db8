/*
 * Builds the plan that gives files back their names, for an undo or for putting a cut-off run
 * right. The names in the folder that stay put are gathered as taken, the files' targets are
 * checked against them, and each file then goes into the plan or into the list of those left where
 * they are. Nothing is moved here. The checks are shared with the plan's passOver function, which
 * can outlive the object that made them.
 */
#include "rename/give_back.h"

#include <algorithm>
#include <memory>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "fs/names.h"
#include "rename/earlier_runs.h"
#include "rename/name_check.h"
#include "rename/plan_run.h"

namespace {

class GivingBack {
 public:
  GivingBack(FileSystem& fileSystem, const FolderListing& now, OperationKind kind)
      : fs_(fileSystem), now_(now), kind_(kind), checked_(std::make_shared<Checked>()) {}

  OperationPlan Go(const std::vector<WideString>& earlierWorkFolders, const std::vector<GiveBack>& files,
                   std::string keptRecord) {
    OperationPlan planned;
    planned.kind = kind_;
    planned.plan.kind = kind_ == OperationKind::kUndo ? PlanKind::kUndo : PlanKind::kPutRight;
    planned.plan.folder = now_.folder;
    planned.plan.earlierWorkFolders = earlierWorkFolders;
    planned.plan.keptRecord = std::move(keptRecord);
    // The checks are made first and stand in the order of `files`, so checks[i] belongs to
    // files[i] in the loop.
    CheckTheFiles(files);
    for (std::size_t i = 0; i < files.size(); ++i) {
      const PlanEntry& entry = files[i].entry;
      if (checked_->checks[i].problem == NameProblem::kNone || entry.place != 0) {
        planned.plan.entries.push_back(entry);
        // `named` grows in step with the plan's entries, while `order` keeps the row of the
        // report: with orders 0, 1, 2 and file 1 blocked in the folder, the plan holds rows 0 and
        // 2, and `left` holds row 1.
        planned.named.push_back(
            {files[i].order, entry.from, entry.target, checked_->checks[i].problem, files[i].asFound});
      } else {
        RenameProblem problem =
            ProblemOf(entry.from, entry.target, checked_->checks[i].problem, PlacePath(planned.plan, entry));
        problem.row = files[i].order;
        planned.left.push_back(std::move(problem));
      }
    }
    planned.passOver = PassOverFor();
    return planned;
  }

 private:
  void CheckTheFiles(const std::vector<GiveBack>& files) {
    std::unordered_map<WideView, bool> sources;
    for (const GiveBack& file : files) {
      if (file.entry.place == 0) sources.emplace(file.entry.from, true);
    }
    TakenNames taken = TakenNamesOf(fs_, now_.unlisted);
    for (const ListedFile& file : now_.files) {
      // A file that is to move gives up its name, so that name is not counted as taken: a swap of
      // a.jpg and b.jpg passes this step, as both are sources.
      if (!sources.count(file.name)) taken.Add(fs_, file.name, NameProblem::kTakenSinceRun);
    }
    for (const GiveBack& file : files) {
      checked_->checks.push_back({file.entry.place == 0 ? WideView(file.entry.from) : WideView(),
                                  file.entry.target, NameProblem::kNone});
    }
    if (kind_ == OperationKind::kUndo) RefuseNamesSharedByCase();
    checked_->checker.Check(fs_, taken, checked_->checks);
  }

  void RefuseNamesSharedByCase() {
    std::unordered_map<WideString, int> folded;
    for (const ListedFile& file : now_.files) ++folded[fs_.FoldCase(file.name)];
    for (const UnlistedEntry& entry : now_.unlisted) ++folded[fs_.FoldCase(entry.name)];
    for (NameCheck& check : checked_->checks) {
      // The count includes the file's own name, so more than 1 means that another entry shares it:
      // A.jpg and a.jpg, where they fold alike, give 2. Files in work folders have an empty
      // `current` and are skipped.
      if (!check.current.empty() && folded[fs_.FoldCase(check.current)] > 1)
        check.problem = NameProblem::kNameSharedByCase;
    }
  }

  // A work folder's name that a file is to take, or that an entry holds, is
  // passed over.
  PassOver PassOverFor() const {
    auto inUse = std::make_shared<std::unordered_set<WideString>>();
    for (const UnlistedEntry& entry : now_.unlisted) inUse->insert(fs_.FoldCase(entry.name));
    // Both captures share ownership and `this` is not among them, so the function works after
    // GivingBack is gone. The name passed in must be case-folded already.
    return [checked = checked_, inUse](const WideString& folded) {
      return checked->checker.IsClaimed(folded) || inUse->count(folded) != 0;
    };
  }

  FileSystem& fs_;
  const FolderListing& now_;
  const OperationKind kind_;
  // The checks outlive the plan's making: the run asks the checker, which
  // looks at them, which names its work folder must not have.
  struct Checked {
    NameChecker checker;
    std::vector<NameCheck> checks;
  };
  std::shared_ptr<Checked> checked_;
};

}  // namespace

RenameProblem ProblemOf(WideView current, WideView target, NameProblem why, const WideString& where) {
  RenameProblem problem;
  problem.currentName = WideString(current);
  problem.newName = WideString(target);
  problem.reason = why;
  problem.where = where;
  return problem;
}

OperationPlan PlanToGiveBack(FileSystem& fileSystem, const FolderListing& now, OperationKind kind,
                             const std::vector<WideString>& earlierWorkFolders,
                             const std::vector<GiveBack>& files, std::string keptRecord) {
  return GivingBack(fileSystem, now, kind).Go(earlierWorkFolders, files, std::move(keptRecord));
}

bool AnyCanMove(const OperationPlan& plan) {
  // Entries with a known problem do not count: a plan made only of blocked work folder files has
  // entries, yet gives false, as does an empty plan.
  return std::any_of(plan.named.begin(), plan.named.end(),
                     [](const OperationPlan::Named& named) { return named.known == NameProblem::kNone; });
}
