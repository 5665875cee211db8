#include "rename/restore.h"

#include <algorithm>
#include <unordered_map>

#include "fs/names.h"
#include "rename/earlier_runs.h"
#include "rename/name_check.h"
#include "rename/plan_run.h"

namespace {

class Restoration {
 public:
  Restoration(FileSystem& fileSystem, const FolderListing& now, const Ending& ending,
              const std::vector<WideString>& earlierWorkFolders, RestoreResult& result)
      : fs_(fileSystem),
        now_(now),
        ending_(ending),
        earlierWorkFolders_(earlierWorkFolders),
        result_(result),
        journal_(JoinPath(now.folder, kRecordName)) {
    plan_.kind = ending.kind;
    plan_.folder = now.folder;
    plan_.earlierWorkFolders = earlierWorkFolders;
    plan_.keptRecord = ending.keptRecord;
  }

  void Go(const std::vector<PlanEntry>& candidates, const OperationWatch& watch) {
    CheckTheCandidates(candidates);
    PlanTheRun(candidates);
    if (!CanAnyMove()) {
      MoveNothing();
      return;
    }
    result_.planned = static_cast<int>(std::count(known_.begin(), known_.end(), NameProblem::kNone));
    const PlanResult run = RunThePlan(watch);
    result_.ran = run.start == PlanResult::Start::kStarted;
    // Stopped between two moves, the plan is a run cut off: its journal says
    // where each file can be, and the caller puts it right.
    if (run.stopped) {
      result_.stopped = true;
      return;
    }
    if (run.start == PlanResult::Start::kNoWorkFolder) {
      result_.refusal = RenameRefusal::kNoWorkFolder;
      return;
    }
    if (run.start == PlanResult::Start::kNoJournal) {
      result_.refusal = RenameRefusal::kNoJournal;
      return;
    }
    for (const WideString& path : run.foldersLeft) result_.foldersLeft.push_back(path);
    for (std::size_t i = 0; i < plan_.entries.size(); ++i) Report(i, run.entries[i]);
    FinishTheJournal();
  }

 private:
  // Every entry of the folder that is no candidate's place there keeps its
  // name, which no candidate may then take.
  void CheckTheCandidates(const std::vector<PlanEntry>& candidates) {
    std::unordered_map<WideView, bool> sources;
    for (const PlanEntry& candidate : candidates) {
      if (candidate.place == 0) sources.emplace(candidate.from, true);
    }
    TakenNames taken = TakenNamesOf(fs_, now_.unlisted);
    for (const ListedFile& file : now_.files) {
      if (!sources.count(file.name)) taken.Add(fs_, file.name, NameProblem::kTakenSinceRun);
    }
    for (const PlanEntry& candidate : candidates) {
      checks_.push_back({candidate.place == 0 ? WideView(candidate.from) : WideView(), candidate.target,
                         NameProblem::kNone});
    }
    if (ending_.kind == PlanKind::kUndo) RefuseNamesSharedByCase();
    checker_.Check(fs_, taken, checks_);
  }

  void RefuseNamesSharedByCase() {
    std::unordered_map<WideString, int> folded;
    for (const ListedFile& file : now_.files) ++folded[fs_.FoldCase(file.name)];
    for (const UnlistedEntry& entry : now_.unlisted) ++folded[fs_.FoldCase(entry.name)];
    for (NameCheck& check : checks_) {
      if (!check.current.empty() && folded[fs_.FoldCase(check.current)] > 1)
        check.problem = NameProblem::kNameSharedByCase;
    }
  }

  // A file in the folder that cannot have its name stays where it is, under a
  // name the user sees.  One in a work folder goes into the plan all the
  // same: it comes back to where it was, and the plan's journal keeps the
  // name it is to have for the next time.
  void PlanTheRun(const std::vector<PlanEntry>& candidates) {
    for (std::size_t i = 0; i < candidates.size(); ++i) {
      if (checks_[i].problem == NameProblem::kNone || candidates[i].place != 0) {
        plan_.entries.push_back(candidates[i]);
        known_.push_back(checks_[i].problem);
      } else {
        result_.problems.push_back(ProblemOf(candidates[i].from, candidates[i].target, checks_[i].problem,
                                             PlacePath(plan_, candidates[i])));
      }
    }
  }

  bool CanAnyMove() const {
    return std::find(known_.begin(), known_.end(), NameProblem::kNone) != known_.end();
  }

  // Work folders that are empty go; putting a run right is then done.
  void MoveNothing() {
    for (std::size_t i = 0; i < plan_.entries.size(); ++i) {
      result_.problems.push_back(ProblemOf(plan_.entries[i].from, plan_.entries[i].target, known_[i],
                                           PlacePath(plan_, plan_.entries[i])));
    }
    for (const WideString& name : earlierWorkFolders_) {
      const WideString path = JoinPath(now_.folder, name);
      if (!fs_.RemoveFolder(path)) result_.foldersLeft.push_back(path);
    }
    if (ending_.kind == PlanKind::kRecovery && ending_.hadJournal) FinishTheJournal();
    result_.nothingToDo = result_.problems.empty();
  }

  // A work folder's name that a file is to take, or that an entry holds, is
  // passed over.
  PlanResult RunThePlan(const OperationWatch& operation) {
    std::unordered_map<WideString, bool> inUse;
    for (const UnlistedEntry& entry : now_.unlisted) inUse.emplace(fs_.FoldCase(entry.name), true);
    RunWatch watch;
    if (operation.progress) {
      watch.beforeMove = [&](int pass, std::size_t done, std::size_t all, std::size_t entry) {
        const PlanEntry& moving = plan_.entries[entry];
        operation.progress({pass, done, all, pass == 1 ? moving.from : moving.target});
      };
    }
    watch.stopRequested = operation.stopRequested;
    return RunPlan(
        fs_, plan_,
        [&](const WideString& folded) { return checker_.IsClaimed(folded) || inUse.count(folded) != 0; },
        watch);
  }

  void Report(std::size_t i, EntryResult end) {
    const PlanEntry& entry = plan_.entries[i];
    if (known_[i] != NameProblem::kNone && (end.end == EntryEnd::kBack || end.end == EntryEnd::kNotMoved))
      end.problem = known_[i];
    // Since the run, not since a listing.
    if (end.problem == NameProblem::kAppeared) end.problem = NameProblem::kTakenSinceRun;
    if (end.problem == NameProblem::kRenamedMeanwhile) end.problem = NameProblem::kChangedSinceRun;
    switch (end.end) {
      case EntryEnd::kAtTarget:
        ++result_.restored;
        break;
      case EntryEnd::kNotMoved:
      case EntryEnd::kBack:
        result_.problems.push_back(ProblemOf(entry.from, entry.target, end.problem, PlacePath(plan_, entry)));
        break;
      case EntryEnd::kElsewhere:
        result_.problems.push_back(
            ProblemOf(entry.from, entry.target, end.problem, JoinPath(now_.folder, end.where)));
        break;
      case EntryEnd::kLeft:
        result_.problems.push_back(ProblemOf(entry.from, entry.target, end.problem, end.where));
        break;
      case EntryEnd::kGone:
        result_.problems.push_back(ProblemOf(entry.from, entry.target, end.problem));
        break;
    }
  }

  // Done once no file waits in a work folder: the undo record learns what is
  // left to undo, and the journal is marked finished (should it not go, it
  // is then only a record of what was done) and goes.  Else it stays, and
  // the folder asks to be put right again.
  void FinishTheJournal() {
    if (!result_.foldersLeft.empty()) return;
    if (ending_.undo) KeepWhatIsLeftToUndo();
    fs_.AppendRecord(journal_, EncodeFinished({}));
    fs_.DeleteRecord(journal_);
  }

  // An undo leaves of its run the files it could not give back, as the disk
  // shows them now; putting right a cut-off undo leaves the run whole.
  void KeepWhatIsLeftToUndo() {
    if (ending_.kind == PlanKind::kUndo) {
      std::string left;
      if (WhatAnUndoLeft(ending_.keptRecord, ListFolderAt(fs_, now_.folder), left)) {
        ending_.undo->Keep(now_.folder, std::move(left));
      } else {
        ending_.undo->Forget(now_.folder);
      }
    } else if (!ending_.recordWhenDone.empty()) {
      ending_.undo->Keep(now_.folder, ending_.recordWhenDone);
    }
  }

  FileSystem& fs_;
  const FolderListing& now_;
  const Ending& ending_;
  const std::vector<WideString>& earlierWorkFolders_;
  RestoreResult& result_;
  const WideString journal_;
  Plan plan_;
  NameChecker checker_;
  std::vector<NameCheck> checks_;
  // Per entry of the plan, what the check found against it.
  std::vector<NameProblem> known_;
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

RestoreResult Restore(FileSystem& fileSystem, const FolderListing& now, const Ending& ending,
                      const std::vector<WideString>& earlierWorkFolders,
                      const std::vector<PlanEntry>& candidates, RestoreResult result,
                      const OperationWatch& watch) {
  Restoration(fileSystem, now, ending, earlierWorkFolders, result).Go(candidates, watch);
  return result;
}
