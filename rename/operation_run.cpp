#include "rename/operation_run.h"

#include <algorithm>
#include <utility>

#include "fs/names.h"
#include "rename/earlier_runs.h"
#include "rename/put_right.h"

namespace {

RenameRefusal RefusalOfTheStart(PlanResult::Start start) {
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

// The user knows of the run, not of a listing: what happened to a file
// since then is said so.
NameProblem SinceTheRun(NameProblem problem) {
  switch (problem) {
    case NameProblem::kAppeared:
      return NameProblem::kTakenSinceRun;
    case NameProblem::kRenamedMeanwhile:
    case NameProblem::kVanished:
    case NameProblem::kReplaced:
    case NameProblem::kBecameFolder:
      return NameProblem::kChangedSinceRun;
    default:
      return problem;
  }
}

// The told progress, as the way back's.
OperationWatch WayBackWatch(const OperationWatch& watch) {
  OperationWatch back;
  if (watch.progress) {
    back.progress = [progress = watch.progress](const RunProgress& told) {
      RunProgress wayBack = told;
      wayBack.wayBack = true;
      progress(wayBack);
    };
  }
  return back;
}

class Carrying {
 public:
  Carrying(FileSystem& fileSystem, Opening& opening, OperationPlan& plan, const OperationWatch& watch,
           UndoRecord* undo)
      : fs_(fileSystem),
        opening_(opening),
        plan_(plan),
        watch_(watch),
        undo_(undo),
        sinceTheRun_(plan.kind != OperationKind::kRename) {}

  OperationResult Go() {
    result_.planned = static_cast<int>(std::count_if(
        plan_.named.begin(), plan_.named.end(), [](const auto& n) { return n.known == NameProblem::kNone; }));
    const PlanResult run = Run();
    result_.folderMoved = opening_.FolderMoved(result_.folderNow);
    result_.workFolder = fs_.Shown(run.workFolder);
    result_.refusal = RefusalOfTheStart(run.start);
    if (result_.refusal != RenameRefusal::kNone) return std::move(result_);
    result_.movedOut = run.movedOut;
    // Moved, the folder is put right where it went, when it is listed there.
    if (run.stopped && result_.folderMoved) {
      result_.stopped = true;
      return std::move(result_);
    }
    if (run.stopped) return TheWayBack();
    Report(run);
    Settle(run);
    return std::move(result_);
  }

 private:
  PlanResult Run() {
    OperationWatch watch = watch_;
    if (!StopsWhenAsked(plan_.kind)) watch.stopRequested = nullptr;
    if (plan_.takenUp) return TakeUpTheSecondPass(fs_, plan_.plan, plan_.now, watch);
    return RunPlan(fs_, plan_.plan, plan_.passOver, watch);
  }

  // Stopped between two moves, the plan is a run cut off there: its journal
  // says where each file can be, and it is put right at once, under the
  // hold the operation took, as the next listing would put it right had the
  // program been killed there.
  OperationResult TheWayBack() {
    OperationResult back =
        PutRightCutOffRun(fs_, opening_.folder(), opening_.own(), undo_, WayBackWatch(watch_));
    back.stopped = true;
    back.putBack = std::exchange(back.renamed, 0);
    back.workFolder = result_.workFolder;
    back.movedOut = result_.movedOut;
    back.planned = result_.planned;
    return back;
  }

  // Every file that did not get its name, with where it is now: for a
  // rename a name in the folder, for the others a full path.
  void Report(const PlanResult& run) {
    std::vector<RenameProblem> problems = std::move(plan_.left);
    for (std::size_t i = 0; i < plan_.named.size(); ++i) {
      const OperationPlan::Named& named = plan_.named[i];
      const PlanEntry& entry = plan_.plan.entries[i];
      EntryResult end = run.entries[i];
      if (named.known != NameProblem::kNone && (end.end == EntryEnd::kBack || end.end == EntryEnd::kNotMoved))
        end.problem = named.known;
      if (sinceTheRun_) end.problem = SinceTheRun(end.problem);
      RenameProblem problem;
      problem.row = named.order;
      problem.currentName = named.current;
      problem.newName = named.next;
      problem.reason = end.problem;
      problem.error = end.error;
      switch (end.end) {
        case EntryEnd::kAtTarget:
          if (named.asFound) {
            ++result_.asFound;
          } else if (!plan_.takenUp || plan_.now[i] == EntryEnd::kLeft) {
            ++result_.renamed;
          }
          continue;
        case EntryEnd::kNotMoved:
          if (problem.reason == NameProblem::kNone) continue;
          if (sinceTheRun_) problem.where = PlacePath(plan_.plan, entry);
          break;
        case EntryEnd::kBack:
          problem.movedBack = true;
          if (sinceTheRun_) problem.where = PlacePath(plan_.plan, entry);
          break;
        case EntryEnd::kElsewhere:
          problem.where = sinceTheRun_ ? JoinPath(plan_.plan.folder, end.where) : end.where;
          break;
        case EntryEnd::kLeft:
          // A file that waited there already waits on: what is news is why
          // it could not take its name.
          if (plan_.takenUp && plan_.now[i] == EntryEnd::kLeft)
            problem.reason = sinceTheRun_ ? SinceTheRun(end.notTaken) : end.notTaken;
          problem.where = end.where;
          break;
        case EntryEnd::kGone:
          break;
      }
      problems.push_back(std::move(problem));
    }
    std::stable_sort(problems.begin(), problems.end(),
                     [](const RenameProblem& a, const RenameProblem& b) { return a.row < b.row; });
    result_.problems = std::move(problems);
    result_.foldersLeft = run.foldersLeft;
  }

  // A run that left a file waiting in its work folder is not done: its
  // journal stays, to be put right or finished, and the run before it stays
  // the one to undo until then.  A done run's journal, with its end, is
  // what it leaves to undo (for a rename, the record an undo works from); it
  // goes to the undo record first, and then from the folder.  One that could
  // not remove a work folder keeps its journal, unmarked, for the next run
  // to clear the folder away.
  void Settle(const PlanResult& run) {
    std::vector<std::uint32_t> renamed;
    std::vector<std::uint64_t> created;
    for (std::size_t i = 0; i < run.entries.size(); ++i) {
      if (run.entries[i].end == EntryEnd::kLeft) return;
      if (run.entries[i].end == EntryEnd::kAtTarget && !plan_.named[i].asFound) {
        renamed.push_back(static_cast<std::uint32_t>(i));
        created.push_back(i < run.readBack.size() ? run.readBack[i].creationTime : 0);
      }
    }
    const WideString journal = JoinPath(plan_.plan.folder, kRecordName);
    const std::string end = EncodeEnd(renamed, created);
    std::string bytes;
    if (undo_ && fs_.ReadRecord(journal, bytes)) {
      bytes += end;
      Journal done;
      if (DecodeJournal(bytes, done) == JournalState::kSound)
        result_.undoKeptInMemoryOnly = !KeepWhatTheRunLeaves(done, bytes, opening_.ListAgain(), *undo_);
    }
    if (!run.foldersLeft.empty()) return;
    fs_.AppendRecord(journal, end);
    fs_.DeleteRecord(journal);
  }

  FileSystem& fs_;
  Opening& opening_;
  OperationPlan& plan_;
  const OperationWatch& watch_;
  UndoRecord* const undo_;
  const bool sinceTheRun_;
  OperationResult result_;
};

}  // namespace

bool StopsWhenAsked(OperationKind kind) {
  return kind == OperationKind::kRename || kind == OperationKind::kUndo;
}

OperationResult CarryOut(FileSystem& fileSystem, Opening& opening, OperationPlan plan,
                         const OperationWatch& watch, UndoRecord* undo) {
  return Carrying(fileSystem, opening, plan, watch, undo).Go();
}

std::vector<RenameProblem> ProblemsWithoutARun(const OperationPlan& plan) {
  std::vector<RenameProblem> problems = plan.left;
  for (std::size_t i = 0; i < plan.named.size(); ++i) {
    const OperationPlan::Named& named = plan.named[i];
    RenameProblem problem;
    problem.row = named.order;
    problem.currentName = named.current;
    problem.newName = named.next;
    problem.reason = named.known;
    problem.where = PlacePath(plan.plan, plan.plan.entries[i]);
    problems.push_back(std::move(problem));
  }
  std::stable_sort(problems.begin(), problems.end(),
                   [](const RenameProblem& a, const RenameProblem& b) { return a.row < b.row; });
  return problems;
}
