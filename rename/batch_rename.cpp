#include "rename/batch_rename.h"

#include <unordered_map>
#include <utility>

#include "fs/names.h"
#include "rename/earlier_runs.h"
#include "rename/opening.h"
#include "rename/plan_run.h"
#include "rename/recovery.h"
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

  BatchRenameResult Go() {
    result_.refusal = Check();
    if (result_.refusal != RenameRefusal::kNone) return std::move(result_);
    LookAgain();
    CheckRows(fs_, taken_, rows_, found_, checker_, checks_);
    Plan plan = PlanTheRun();
    if (plan.entries.empty()) {
      RunNothing();
      return std::move(result_);
    }
    const PlanResult run = RunThePlan(std::move(plan));
    result_.folderMoved = opening_.FolderMoved(result_.folderNow);
    result_.workFolder = fs_.Shown(run.workFolder);
    result_.refusal = RefusalOfTheStart(run.start);
    if (result_.refusal != RenameRefusal::kNone) return std::move(result_);
    if (run.stopped) {
      // Moved, the folder is put right where it went, when it is listed there.
      if (result_.folderMoved) {
        result_.stopped = true;
      } else {
        PutRight();
      }
      return std::move(result_);
    }
    result_.movedOut = run.movedOut;
    Finish(run);
    Report(run);
    EndTheRun(run);
    return std::move(result_);
  }

 private:
  // The rows that can take their new names, in list order.
  Plan PlanTheRun() {
    RenamePlan planned = PlanTheRename(request_.folder, rows_, checks_, identityNow_);
    rowOf_ = std::move(planned.rowOf);
    return std::move(planned.plan);
  }

  // Nothing moves, but the work folder is tried as in any run.
  void RunNothing() {
    result_.refusal = ProbeWorkFolder() ? RenameRefusal::kNothingMoved : RenameRefusal::kNoWorkFolder;
    if (result_.refusal == RenameRefusal::kNothingMoved) Report({});
  }

  // A work folder's name that a file is to take, or that an entry holds, is
  // passed over.
  PlanResult RunThePlan(Plan plan) {
    RunWatch watch;
    watch.beforeMove = [this](int pass, std::size_t done, std::size_t all, std::size_t entry) {
      const RenameRow& row = rows_[rowOf_[entry]];
      if (pass == 1 && request_.beforeMove) request_.beforeMove(row.file.shown);
      if (request_.progress)
        request_.progress({pass, done, all, pass == 1 ? row.file.name : checks_[rowOf_[entry]].target});
    };
    watch.stopRequested = request_.stopRequested;
    return RunPlan(
        fs_, std::move(plan),
        [this](const WideString& folded) {
          return checker_.IsClaimed(folded) || taken_.Find(folded) != NameProblem::kNone;
        },
        watch);
  }

  // A stopped run is put right from its journal, as the next listing would
  // put it right had the program been killed there.  Put right, it leaves
  // the folder as the run before it left it, and that run stays the one to
  // undo.
  void PutRight() {
    result_.stopped = true;
    RestoreResult putRight =
        RecoverRun(fs_, request_.folder, request_.own, request_.undo, WayBackWatch(request_.progress));
    result_.refusal = putRight.refusal;
    result_.putBack = putRight.restored;
    result_.problems = std::move(putRight.problems);
    result_.foldersLeft = std::move(putRight.foldersLeft);
  }

  static RenameRefusal RefusalOfTheStart(PlanResult::Start start) {
    switch (start) {
      case PlanResult::Start::kNoWorkFolder:
        return RenameRefusal::kNoWorkFolder;
      case PlanResult::Start::kNoJournal:
        return RenameRefusal::kNoJournal;
      case PlanResult::Start::kStarted:
        break;
    }
    return RenameRefusal::kNone;
  }

  void EndTheRun(const PlanResult& run) {
    if (run.movedOut == 0) result_.refusal = RenameRefusal::kNothingMoved;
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

  // The journal, with how the run ended, is the record an undo works from:
  // it goes to the undo record first, and then from the folder.  A run
  // that left files waiting in its work folder is not done: its journal
  // stays, to be put right or finished, and the run before stays the one
  // to undo until then.  One that could not remove an empty work folder
  // keeps its journal, unmarked, for the next run to clear the folder away.
  void Finish(const PlanResult& run) {
    std::vector<std::uint32_t> renamed;
    std::vector<std::uint64_t> created;
    bool waiting = false;
    for (std::size_t entry = 0; entry < run.entries.size(); ++entry) {
      if (run.entries[entry].end == EntryEnd::kAtTarget) {
        renamed.push_back(static_cast<std::uint32_t>(entry));
        created.push_back(entry < run.readBack.size() ? run.readBack[entry].creationTime : 0);
      }
      waiting = waiting || run.entries[entry].end == EntryEnd::kLeft;
    }
    if (waiting) return;
    const WideString journal = JoinPath(request_.folder, kRecordName);
    const std::string finished = EncodeFinished(renamed, created);
    std::string record;
    if (!renamed.empty() && request_.undo && fs_.ReadRecord(journal, record)) {
      result_.undoKeptInMemoryOnly = !request_.undo->Keep(request_.folder, record + finished);
    } else if (renamed.empty() && request_.undo) {
      // A new run in the folder replaces the one before, also when it renamed nothing.
      request_.undo->Forget(request_.folder);
    }
    if (!run.foldersLeft.empty()) return;
    fs_.AppendRecord(journal, finished);
    fs_.DeleteRecord(journal);
  }

  void Report(const PlanResult& run) {
    std::vector<const EntryResult*> ended(rows_.size(), nullptr);
    for (std::size_t entry = 0; entry < run.entries.size(); ++entry)
      ended[rowOf_[entry]] = &run.entries[entry];
    for (std::size_t row = 0; row < rows_.size(); ++row) {
      RenameProblem problem;
      problem.row = row;
      problem.currentName = rows_[row].file.name;
      problem.newName = ExactNewNameOf(fs_, rows_[row]);
      problem.reason = checks_[row].problem;
      if (const EntryResult* end = ended[row]) {
        switch (end->end) {
          case EntryEnd::kAtTarget:
            ++result_.renamed;
            continue;
          case EntryEnd::kNotMoved:
          case EntryEnd::kGone:
            problem.reason = end->problem;
            break;
          case EntryEnd::kBack:
            problem.reason = end->problem;
            problem.movedBack = true;
            break;
          case EntryEnd::kElsewhere:
          case EntryEnd::kLeft:
            problem.reason = end->problem;
            problem.where = end->where;
            break;
        }
        problem.error = end->error;
      }
      if (problem.reason != NameProblem::kNone) result_.problems.push_back(std::move(problem));
    }
    for (const WideString& path : run.foldersLeft) result_.foldersLeft.push_back(path);
  }

  FileSystem& fs_;
  const BatchRenameRequest& request_;
  const std::vector<RenameRow>& rows_;
  BatchRenameResult result_;
  // Holds the folder's journal from the checks to the end of the run.
  Opening opening_;
  TakenNames taken_;
  std::vector<NameProblem> found_;
  std::vector<FileIdentity> identityNow_;
  NameChecker checker_;
  std::vector<NameCheck> checks_;
  // Per entry of the plan, its row.
  std::vector<std::size_t> rowOf_;
};

}  // namespace

BatchRenameResult BatchRename(FileSystem& fileSystem, const BatchRenameRequest& request) {
  return BatchRun(fileSystem, request).Go();
}

bool HasRenameProblems(const BatchRenameResult& result) {
  return !result.problems.empty() || !result.foldersLeft.empty() || result.folderMoved;
}
