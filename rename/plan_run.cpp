#include "rename/plan_run.h"

#include <cstddef>
#include <iterator>
#include <unordered_map>
#include <utility>

#include "fs/names.h"

namespace {

// A failed move, read as why the file did not get its name: side by side
// for a file leaving its place for the work folder and returning from there.
struct MoveProblems {
  MoveResult result;
  NameProblem leaving;
  NameProblem returning;
};

// Leaving, kTargetExists: the check gives every target to one file only;
// the file system still saw two of them as one name.  Returning: nothing
// that was there at the start holds the target (the check saw to that), so
// an entry appeared since.
using M = MoveResult;
using P = NameProblem;
// clang-format off
constexpr MoveProblems kMoveProblems[] = {
    // result            leaving              returning
    {M::kMoved,          P::kFailed,          P::kFailed},  // not a failure: never asked
    {M::kSourceMissing,  P::kVanished,        P::kVanished},
    {M::kSourceIsFolder, P::kBecameFolder,    P::kReplaced},
    {M::kSourceChanged,  P::kReplaced,        P::kReplaced},
    {M::kTargetExists,   P::kFileHasName,     P::kAppeared},
    {M::kInUse,          P::kInUse,           P::kInUse},
    {M::kInvalidName,    P::kInvalidName,     P::kInvalidName},
    {M::kElsewhere,      P::kStandsElsewhere, P::kStandsElsewhere},
    {M::kFailed,         P::kFailed,          P::kFailed},
};
// clang-format on

constexpr bool MoveProblemsInTheOrderOfTheResults() {
  for (std::size_t i = 0; i < std::size(kMoveProblems); ++i) {
    if (static_cast<std::size_t>(kMoveProblems[i].result) != i) return false;
  }
  return std::size(kMoveProblems) == static_cast<std::size_t>(MoveResult::kFailed) + 1;
}
static_assert(MoveProblemsInTheOrderOfTheResults(), "one row per move result, in the order of the results");

// Why a file is under `stored` where it was given `asked`: the file system
// stores a name without its trailing dots and blanks, in the letter case it
// likes, or cut at the length it can hold; any other name is another
// program's doing.
NameProblem ProblemOfAnotherName(FileSystem& fileSystem, WideView asked, WideView stored) {
  const bool cut = !stored.empty() && stored.size() < asked.size() && asked.starts_with(stored);
  if (cut || StoredName(asked) == stored || fileSystem.FoldCase(asked) == fileSystem.FoldCase(stored))
    return NameProblem::kStoredOtherName;
  return NameProblem::kRenamedMeanwhile;
}

// One plan carried out, pass by pass.
class TwoPassRun {
 public:
  TwoPassRun(FileSystem& fileSystem, Plan& plan)
      : fs_(fileSystem),
        plan_(plan),
        journal_(JoinPath(plan.folder, kRecordName)),
        inWork_(plan.entries.size(), false) {
    result_.entries.resize(plan.entries.size());
  }

  PlanResult Go(const PassOver& passOver, const OperationWatch& watch) {
    watch_ = &watch;
    result_.start = Start(passOver);
    if (result_.start != PlanResult::Start::kStarted) return std::move(result_);
    TellTheStart();
    FirstPass();
    if (!result_.stopped) SecondPass();
    return End();
  }

  // The files that wait in the work folder were the first pass's.
  PlanResult TakeUp(const std::vector<EntryEnd>& now, const OperationWatch& watch) {
    watch_ = &watch;
    work_ = JoinPath(plan_.folder, plan_.workFolder);
    result_.workFolder = plan_.workFolder;
    for (std::size_t i = 0; i < plan_.entries.size() && i < now.size(); ++i) {
      if (now[i] == EntryEnd::kLeft) {
        inWork_[i] = true;
        ++result_.movedOut;
      } else if (now[i] == EntryEnd::kAtTarget) {
        result_.entries[i].end = EntryEnd::kAtTarget;
      }
    }
    TellTheStart();
    SecondPass();
    return End();
  }

 private:
  // The journal first, then the folder it names: should the folder's name be
  // taken after all, the journal is written again with the next one.  A
  // journal (or draft) that is not the program's is never written over, and
  // should no work folder be made after all, the journal that was there
  // before is put back.
  PlanResult::Start Start(const PassOver& passOver) {
    std::string before;
    bool hadJournal = false;
    if (!MayWriteTheJournal(before, hadJournal)) return PlanResult::Start::kNoJournal;
    bool written = false;
    for (int n = 0; n < kWorkFolderNumbers; ++n) {
      WideString name = WorkFolderName(n);
      result_.workFolder = name;
      if (passOver && passOver(fs_.FoldCase(name))) continue;
      plan_.workFolder = std::move(name);
      written = true;
      if (!fs_.WriteRecord(journal_, EncodePlan(plan_))) {
        PutBackTheJournal(hadJournal, before);
        return PlanResult::Start::kNoJournal;
      }
      work_ = JoinPath(plan_.folder, plan_.workFolder);
      if (fs_.MakeFolder(work_)) return PlanResult::Start::kStarted;
    }
    if (written) PutBackTheJournal(hadJournal, before);
    return PlanResult::Start::kNoWorkFolder;
  }

  // False when the folder's journal cannot be read, or it or its draft is a
  // file of the user's under the program's name; `before` gets the journal
  // that is there.
  bool MayWriteTheJournal(std::string& before, bool& hadJournal) {
    hadJournal = fs_.ReadRecord(journal_, before);
    if (!hadJournal && !IsNotFoundError(fs_.LastError())) return false;
    // An empty one is what a hold makes.
    hadJournal = hadJournal && !before.empty();
    if (hadJournal && !LooksLikeAJournal(before)) return false;
    std::string draft;
    return !(fs_.ReadRecord(journal_ + kRecordDraftSuffix, draft) && !draft.empty() &&
             !LooksLikeAJournal(draft));
  }

  void PutBackTheJournal(bool hadJournal, const std::string& before) {
    if (hadJournal) {
      fs_.WriteRecord(journal_, before);
    } else {
      fs_.DeleteRecord(journal_);
    }
  }

  void TellTheStart() {
    if (watch_->starting) watch_->starting(plan_.folder);
  }

  // Stopped, the files are where the moves so far put them; else the work
  // folders go and the folder is read back.
  PlanResult End() {
    if (result_.stopped) return std::move(result_);
    RemoveWorkFolders();
    ReadBack();
    return std::move(result_);
  }

  // False when the run is to stop before this move.
  bool BeforeMove(int pass, std::size_t done, std::size_t all, std::size_t entry) {
    if (watch_->stopRequested && watch_->stopRequested()) {
      result_.stopped = true;
      return false;
    }
    if (watch_->progress) {
      const PlanEntry& moving = plan_.entries[entry];
      watch_->progress({pass, done, all, pass == 1 ? moving.from : moving.target});
    }
    return true;
  }

  // A stopped first pass writes no mark of the second: putting the run right
  // then looks for each file in the work folder first, and where it was.
  void FirstPass() {
    std::vector<std::uint32_t> stayed;
    for (std::size_t i = 0; i < plan_.entries.size(); ++i) {
      const PlanEntry& entry = plan_.entries[i];
      if (!BeforeMove(1, i, plan_.entries.size(), i)) return;
      const MoveResult moved =
          fs_.Move(PlacePath(plan_, entry), JoinPath(work_, entry.target), &entry.identity);
      if (moved == MoveResult::kMoved) {
        inWork_[i] = true;
        ++result_.movedOut;
      } else {
        result_.entries[i] = {
            EntryEnd::kNotMoved, ProblemOfMove(MoveStep::kLeaving, moved), {}, fs_.LastError()};
        stayed.push_back(static_cast<std::uint32_t>(i));
        if (entry.place == 0) keptInFolder_.emplace(fs_.FoldCase(entry.from), true);
      }
    }
    // Should this mark not reach the disk, putting the run right looks for
    // each file in every place it can be, which it does anyway.
    fs_.AppendRecord(journal_, EncodeSecondPass(stayed));
  }

  // Everything in the work folder goes back into the folder.  A file is
  // known by the name it was given there, or, where the file system stored
  // another, by its identity.
  void SecondPass() {
    if (result_.movedOut == 0) return;
    std::unordered_map<WideString, std::size_t> byName;
    for (std::size_t i = 0; i < plan_.entries.size(); ++i) {
      if (inWork_[i]) byName.emplace(fs_.FoldCase(plan_.entries[i].target), i);
    }
    const auto all = static_cast<std::size_t>(result_.movedOut);
    std::vector<FindEntry> inside;
    if (fs_.ListFolder(work_, inside)) {
      for (const FindEntry& entry : inside) {
        if (entry.attributes & (kAttributeFolder | kAttributeSystem)) continue;
        const std::size_t i = Owner(entry, byName);
        if (i < plan_.entries.size()) {
          if (!BeforeMove(2, movedBack_, all, i)) return;
          MoveBack(i, entry.name);
        } else {
          // Not one of the plan's: it goes where the work folder's files go.
          fs_.Move(JoinPath(work_, entry.name), JoinPath(plan_.folder, entry.name), nullptr);
        }
      }
    }
    // Files the listing did not show (it failed) are still under the names
    // they were given.
    for (std::size_t i = 0; i < plan_.entries.size(); ++i) {
      if (!inWork_[i]) continue;
      if (!BeforeMove(2, movedBack_, all, i)) return;
      MoveBack(i, plan_.entries[i].target);
    }
  }

  std::size_t Owner(const FindEntry& entry, const std::unordered_map<WideString, std::size_t>& byName) const {
    const auto named = byName.find(fs_.FoldCase(entry.name));
    if (named != byName.end() && inWork_[named->second]) return named->second;
    for (std::size_t i = 0; i < plan_.entries.size(); ++i) {
      if (inWork_[i] && IsSameFile(plan_.entries[i].identity, entry.identity)) return i;
    }
    return plan_.entries.size();
  }

  // The work folder holds only what this run put there: a move back names the
  // file by its name there, with no identity to check.
  void MoveBack(std::size_t i, const WideString& name) {
    inWork_[i] = false;
    ++movedBack_;
    const PlanEntry& entry = plan_.entries[i];
    const WideString from = JoinPath(work_, name);
    const MoveResult moved = fs_.Move(from, JoinPath(plan_.folder, name), nullptr);
    if (moved == MoveResult::kMoved) {
      result_.entries[i] =
          name == entry.target
              ? EntryResult{EntryEnd::kAtTarget, NameProblem::kNone, {}, 0}
              : EntryResult{EntryEnd::kElsewhere, ProblemOfAnotherName(fs_, entry.target, name), name, 0};
      return;
    }
    // A target that a file of the plan kept, since it could not leave, is
    // that file's; any other was taken by an entry that appeared since.
    NameProblem why = ProblemOfMove(MoveStep::kReturning, moved);
    if (why == NameProblem::kAppeared && keptInFolder_.count(fs_.FoldCase(name)))
      why = NameProblem::kFileHasName;
    const std::uint32_t error = fs_.LastError();
    if (fs_.Move(from, PlacePath(plan_, entry), nullptr) == MoveResult::kMoved) {
      result_.entries[i] = {EntryEnd::kBack, why, {}, error};
    } else {
      result_.entries[i] = {EntryEnd::kLeft, NameProblem::kLeftInWorkFolder, from, error, why};
    }
  }

  void RemoveWorkFolders() {
    if (!fs_.RemoveFolder(work_)) result_.foldersLeft.push_back(work_);
    for (const WideString& name : plan_.earlierWorkFolders) {
      const WideString path = JoinPath(plan_.folder, name);
      std::vector<FindEntry> inside;
      if (!fs_.ListFolder(path, inside)) {
        if (IsNotFoundError(fs_.LastError())) continue;  // gone already
      } else if (fs_.RemoveFolder(path)) {
        continue;
      }
      result_.foldersLeft.push_back(path);
    }
  }

  // What each file's result says is checked against the folder as it is now.
  void ReadBack() {
    std::vector<FindEntry> now;
    if (!fs_.ListFolder(plan_.folder, now)) return;
    std::unordered_map<WideString, const FindEntry*> byName;
    for (const FindEntry& entry : now) byName.emplace(entry.name, &entry);
    result_.readBack.resize(plan_.entries.size());
    for (std::size_t i = 0; i < plan_.entries.size(); ++i) {
      const PlanEntry& planned = plan_.entries[i];
      EntryResult& result = result_.entries[i];
      const WideString* expected = nullptr;
      if (result.end == EntryEnd::kAtTarget) expected = &planned.target;
      if (result.end == EntryEnd::kElsewhere) expected = &result.where;
      if (result.end == EntryEnd::kBack && planned.place == 0) expected = &planned.from;
      if (!expected) continue;
      const auto found = byName.find(*expected);
      if (found != byName.end() && !(found->second->attributes & kAttributeFolder) &&
          IsSameFile(found->second->identity, planned.identity)) {
        result_.readBack[i] = found->second->identity;
        continue;
      }
      // Not where the moves put it.  Only a file number finds it elsewhere
      // for certain.
      const WideString& asked = result.end == EntryEnd::kBack ? planned.from : planned.target;
      result = {EntryEnd::kGone, NameProblem::kVanished, {}, 0};
      if (planned.identity.fileId == 0) continue;
      for (const FindEntry& entry : now) {
        if (entry.identity.fileId == planned.identity.fileId && !(entry.attributes & kAttributeFolder)) {
          result = {EntryEnd::kElsewhere, ProblemOfAnotherName(fs_, asked, entry.name), entry.name, 0};
          break;
        }
      }
    }
  }

  FileSystem& fs_;
  Plan& plan_;
  WideString work_;
  const WideString journal_;
  std::vector<bool> inWork_;
  std::unordered_map<WideString, bool> keptInFolder_;  // folded names
  const OperationWatch* watch_ = nullptr;
  std::size_t movedBack_ = 0;
  PlanResult result_;
};

}  // namespace

NameProblem ProblemOfMove(MoveStep step, MoveResult result) {
  const MoveProblems& row = kMoveProblems[static_cast<std::size_t>(result)];
  switch (step) {
    case MoveStep::kLeaving:
      return row.leaving;
    case MoveStep::kReturning:
      return row.returning;
  }
  return NameProblem::kFailed;
}

WideString PlacePath(const Plan& plan, const PlanEntry& entry) {
  if (entry.place == 0 || entry.place > plan.earlierWorkFolders.size())
    return JoinPath(plan.folder, entry.from);
  return JoinPath(JoinPath(plan.folder, plan.earlierWorkFolders[entry.place - 1]), entry.from);
}

PlanResult RunPlan(FileSystem& fileSystem, Plan plan, const PassOver& passOver, const OperationWatch& watch) {
  return TwoPassRun(fileSystem, plan).Go(passOver, watch);
}

PlanResult TakeUpTheSecondPass(FileSystem& fileSystem, Plan plan, const std::vector<EntryEnd>& now,
                               const OperationWatch& watch) {
  return TwoPassRun(fileSystem, plan).TakeUp(now, watch);
}
