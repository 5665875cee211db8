#include "rename/put_right.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "fs/names.h"
#include "rename/earlier_runs.h"
#include "rename/give_back.h"
#include "rename/opening.h"
#include "rename/operation_run.h"
#include "rename/plan_run.h"

namespace {

constexpr std::uint32_t kNoPlace = UINT32_MAX;

// The entries of each place by name, and whether a file of the plan was found
// there: place 0 is the folder, place k the k-th work folder.
class Places {
 public:
  Places(const FolderListing& now, const std::vector<std::vector<FindEntry>>& inside)
      : places_(inside.size() + 1) {
    for (const ListedFile& file : now.files) places_[0].emplace(file.name, Slot{file.identity});
    for (std::size_t k = 0; k < inside.size(); ++k) {
      for (const FindEntry& entry : inside[k]) places_[k + 1].emplace(entry.name, Slot{entry.identity});
    }
  }

  // Claims the entry of that name at place when it is that file and not
  // claimed yet; `found` gets its identity now.
  bool Take(std::uint32_t place, const WideString& name, const FileIdentity& identity, FileIdentity& found) {
    if (place >= places_.size()) return false;
    const auto slot = places_[place].find(name);
    if (slot == places_[place].end() || slot->second.claimed || !IsSameFile(identity, slot->second.identity))
      return false;
    slot->second.claimed = true;
    found = slot->second.identity;
    return true;
  }

  bool IsClaimed(std::uint32_t place, const WideString& name) const {
    return places_[place].at(name).claimed;
  }

 private:
  struct Slot {
    FileIdentity identity;
    bool claimed = false;
  };
  std::vector<std::unordered_map<WideView, Slot>> places_;
};

class PuttingRight {
 public:
  PuttingRight(FileSystem& fileSystem, const WideString& folder, const ProgramFiles& own, UndoRecord* undo)
      : fs_(fileSystem), folder_(folder), undo_(undo), opening_(fileSystem, folder, own) {}

  OperationResult Go(const OperationWatch& watch) {
    result_.refusal = opening_.Open(OperationKind::kPutRight);
    if (result_.refusal != RenameRefusal::kNone) return std::move(result_);
    const FolderListing& now = opening_.now();
    const JournalState state = opening_.state();
    const Journal& journal = opening_.journal();
    if (!ReadTheWorkFolders(WorkFoldersOfTheRuns(now, state, journal))) {
      result_.refusal = RenameRefusal::kCannotRead;
      return std::move(result_);
    }
    Places places(now, inside_);
    // A rename put right leaves the folder as the run before left it, and
    // that run the one to undo: the rename never reached the undo record.
    // An undo put right leaves the run it undid as undoable as it was.
    std::string kept;
    if (state == JournalState::kSound) {
      kept = journal.plan.keptRecord;
      FindTheFilesOfThePlan(journal, places);
    }
    TakeWhatElseIsInTheWorkFolders(places);
    OperationPlan plan = PlanToGiveBack(fs_, now, OperationKind::kPutRight, workFolders_, files_, kept);
    plan.left.insert(plan.left.end(), notFound_.begin(), notFound_.end());
    OperationResult result = AnyCanMove(plan) ? CarryOut(fs_, opening_, std::move(plan), watch, undo_)
                                              : MoveNothing(plan, state != JournalState::kNone, kept);
    result.journalDamaged = state == JournalState::kDamaged;
    return result;
  }

 private:
  // The work folders of the runs, and their files: place k is workFolders_[k-1].
  bool ReadTheWorkFolders(std::vector<WideString> names) {
    for (WideString& name : names) {
      std::vector<FindEntry> files;
      if (!FilesIn(fs_, JoinPath(folder_, name), files)) return false;
      workFolders_.push_back(std::move(name));
      inside_.push_back(std::move(files));
    }
    return true;
  }

  std::uint32_t PlaceOf(const WideString& workFolder) const {
    for (std::size_t k = 0; k < workFolders_.size(); ++k) {
      if (workFolders_[k] == workFolder) return static_cast<std::uint32_t>(k + 1);
    }
    return kNoPlace;
  }

  // A run puts its files back where they were; putting right goes on towards
  // the names before the first run.
  void FindTheFilesOfThePlan(const Journal& journal, Places& places) {
    const Plan& cut = journal.plan;
    std::vector<bool> stayed(cut.entries.size(), false);
    for (std::uint32_t index : journal.stayedInFirstPass) stayed[index] = true;
    for (std::size_t i = 0; i < cut.entries.size(); ++i) {
      const PlanEntry& entry = cut.entries[i];
      const WideString& goal = cut.kind == PlanKind::kPutRight ? entry.target : entry.from;
      FindOne(cut, entry, goal, !journal.secondPass || stayed[i], places);
    }
  }

  // Where the file can be, most likely first: in the work folder, then,
  // before the second pass (or for a file that did not leave), where it was,
  // after it under its target.  Every place is tried in the end, for a
  // journal whose marks were cut off.
  void FindOne(const Plan& cut, const PlanEntry& entry, const WideString& goal, bool fromFirst,
               Places& places) {
    struct Where {
      std::uint32_t place;
      const WideString* name;
    };
    const std::uint32_t fromPlace = entry.place == 0 ? 0 : PlaceOf(cut.earlierWorkFolders[entry.place - 1]);
    const Where inWork{PlaceOf(cut.workFolder), &entry.target};
    const Where atFrom{fromPlace, &entry.from};
    const Where atTarget{0, &entry.target};
    const Where order[] = {inWork, fromFirst ? atFrom : atTarget, fromFirst ? atTarget : atFrom};
    FileIdentity identity;
    for (const Where& where : order) {
      if (!places.Take(where.place, *where.name, entry.identity, identity)) continue;
      if (where.place == 0 && *where.name == goal) return;  // home already
      files_.push_back({{where.place, *where.name, goal, identity}, order_++});
      return;
    }
    notFound_.push_back(ProblemOf(entry.target, goal, NameProblem::kNotFound));
    notFound_.back().row = order_++;
  }

  // Everything else in a work folder goes back under its own name.
  void TakeWhatElseIsInTheWorkFolders(const Places& places) {
    for (std::size_t k = 0; k < inside_.size(); ++k) {
      const auto place = static_cast<std::uint32_t>(k + 1);
      for (const FindEntry& entry : inside_[k]) {
        if (!places.IsClaimed(place, entry.name))
          files_.push_back({{place, entry.name, entry.name, entry.identity}, order_++, true});
      }
    }
  }

  // Nothing can move: the work folders that are empty go, and once none
  // stays the journal is done with, as after a run of the plan.
  OperationResult MoveNothing(const OperationPlan& plan, bool hadJournal, const std::string& kept) {
    result_.problems = ProblemsWithoutARun(plan);
    for (const WideString& name : workFolders_) {
      const WideString path = JoinPath(folder_, name);
      if (!fs_.RemoveFolder(path)) result_.foldersLeft.push_back(path);
    }
    result_.nothingToDo = result_.problems.empty();
    if (!hadJournal || !result_.foldersLeft.empty()) return std::move(result_);
    if (undo_ && !kept.empty()) result_.undoKeptInMemoryOnly = !undo_->Keep(folder_, kept);
    const WideString journal = JoinPath(folder_, kRecordName);
    fs_.AppendRecord(journal, EncodeEnd({}));
    fs_.DeleteRecord(journal);
    return std::move(result_);
  }

  FileSystem& fs_;
  const WideString& folder_;
  UndoRecord* const undo_;
  // Holds the folder's journal until the files are put right.
  Opening opening_;
  OperationResult result_;
  std::vector<WideString> workFolders_;
  std::vector<std::vector<FindEntry>> inside_;
  std::vector<GiveBack> files_;
  std::vector<RenameProblem> notFound_;
  std::size_t order_ = 0;
};

}  // namespace

OperationResult PutRightCutOffRun(FileSystem& fileSystem, const WideString& folder, const ProgramFiles& own,
                                  UndoRecord* undo, const OperationWatch& watch) {
  return PuttingRight(fileSystem, folder, own, undo).Go(watch);
}
