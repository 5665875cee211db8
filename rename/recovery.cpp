#include "rename/recovery.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "fs/names.h"
#include "rename/earlier_runs.h"
#include "rename/opening.h"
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

class Recovery {
 public:
  Recovery(FileSystem& fileSystem, const WideString& folder, const ProgramFiles& own, UndoRecord* undo)
      : fs_(fileSystem), folder_(folder), undo_(undo), opening_(fileSystem, folder, own) {}

  RestoreResult Go(const OperationWatch& watch) {
    result_.refusal = opening_.Open(OperationKind::kPutRight);
    if (result_.refusal != RenameRefusal::kNone) return std::move(result_);
    const FolderListing& now = opening_.now();
    const JournalState state = opening_.state();
    const Journal& journal = opening_.journal();
    if (!ReadTheWorkFolders(WorkFoldersOfTheRuns(now, state, journal))) return Refused();
    result_.journalDamaged = state == JournalState::kDamaged;
    Places places(now, inside_);
    // A rename put right leaves the folder as the run before left it, and
    // that run the one to undo: the rename never reached the undo record.
    // An undo put right leaves the run it undid as undoable as it was.
    Ending ending{PlanKind::kRecovery, state != JournalState::kNone, {}, {}, undo_};
    if (state == JournalState::kSound) {
      ending.keptRecord = journal.plan.keptRecord;
      ending.recordWhenDone = journal.plan.keptRecord;
      FindTheFilesOfThePlan(journal, places);
    }
    TakeWhatElseIsInTheWorkFolders(places);
    RestoreResult result = Restore(fs_, now, ending, workFolders_, candidates_, std::move(result_),
                                   OperationWatch{watch.progress, nullptr});
    result.folderMoved = opening_.FolderMoved(result.folderNow);
    return result;
  }

 private:
  RestoreResult Refused() {
    result_.refusal = RenameRefusal::kCannotRead;
    return std::move(result_);
  }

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
      const WideString& goal = cut.kind == PlanKind::kRecovery ? entry.target : entry.from;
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
      candidates_.push_back({where.place, *where.name, goal, identity});
      return;
    }
    result_.problems.push_back(ProblemOf(entry.target, goal, NameProblem::kNotFound));
  }

  // Everything else in a work folder goes back under its own name.
  void TakeWhatElseIsInTheWorkFolders(const Places& places) {
    for (std::size_t k = 0; k < inside_.size(); ++k) {
      const auto place = static_cast<std::uint32_t>(k + 1);
      for (const FindEntry& entry : inside_[k]) {
        if (!places.IsClaimed(place, entry.name))
          candidates_.push_back({place, entry.name, entry.name, entry.identity});
      }
    }
  }

  FileSystem& fs_;
  const WideString& folder_;
  UndoRecord* const undo_;
  // Holds the folder's journal until the files are put right.
  Opening opening_;
  RestoreResult result_;
  std::vector<WideString> workFolders_;
  std::vector<std::vector<FindEntry>> inside_;
  std::vector<PlanEntry> candidates_;
};

// The second pass of a cut-off run, taken up where it ended.
class Finishing {
 public:
  Finishing(FileSystem& fileSystem, const WideString& folder, const ProgramFiles& own, UndoRecord* undo)
      : fs_(fileSystem),
        folder_(folder),
        own_(own),
        undo_(undo),
        journal_(JoinPath(folder, kRecordName)),
        opening_(fileSystem, folder, own),
        run_(opening_.journal()) {}

  RestoreResult Go(const OperationWatch& watch) {
    result_.refusal = opening_.Open(OperationKind::kFinish);
    if (result_.refusal != RenameRefusal::kNone) return std::move(result_);
    if (opening_.state() != JournalState::kSound || run_.plan.kind != PlanKind::kRename || !run_.secondPass) {
      result_.nothingToDo = true;
      return std::move(result_);
    }
    work_ = JoinPath(folder_, run_.plan.workFolder);
    std::vector<FindEntry> inside;
    if (!FilesIn(fs_, work_, inside)) return Refused();
    MoveTheWaitingFiles(inside, watch);
    result_.folderMoved = opening_.FolderMoved(result_.folderNow);
    if (!RemoveTheWorkFolder()) return std::move(result_);
    if (undo_) undo_->Keep(folder_, RecordOfTheRun(run_, ListFolderAt(fs_, folder_, own_)));
    fs_.DeleteRecord(journal_);
    return std::move(result_);
  }

 private:
  RestoreResult Refused() {
    result_.refusal = RenameRefusal::kCannotRead;
    return std::move(result_);
  }

  // The run's own second pass, which it counts as such.
  void MoveTheWaitingFiles(const std::vector<FindEntry>& inside, const OperationWatch& watch) {
    watch_ = &watch;
    all_ = inside.size();
    std::unordered_map<WideView, std::size_t> byName;
    for (std::size_t k = 0; k < inside.size(); ++k) byName.emplace(inside[k].name, k);
    std::vector<bool> claimed(inside.size(), false);
    for (const PlanEntry& entry : run_.plan.entries) {
      const auto file = byName.find(entry.target);
      if (file == byName.end() || claimed[file->second] ||
          !IsSameFile(entry.identity, inside[file->second].identity))
        continue;
      claimed[file->second] = true;
      MoveOne(entry.target, entry.target, &inside[file->second].identity);
    }
    for (std::size_t k = 0; k < inside.size(); ++k) {
      if (!claimed[k]) MoveOne(inside[k].name, inside[k].name, nullptr);
    }
  }

  void MoveOne(const WideString& name, const WideString& target, const FileIdentity* identity) {
    if (watch_->progress) watch_->progress({2, static_cast<std::size_t>(result_.planned), all_, name});
    ++result_.planned;
    const WideString from = JoinPath(work_, name);
    const MoveResult moved = fs_.Move(from, JoinPath(folder_, target), identity);
    if (moved == MoveResult::kMoved) {
      ++result_.restored;
    } else {
      result_.problems.push_back(ProblemOf(name, target, ProblemOfMove(MoveStep::kFinishing, moved), from));
    }
  }

  // False when something still waits in it: the journal stays, and the
  // folder asks again.
  bool RemoveTheWorkFolder() {
    std::vector<FindEntry> left;
    if (fs_.ListFolder(work_, left) && left.empty() && fs_.RemoveFolder(work_)) return true;
    result_.foldersLeft.push_back(work_);
    return false;
  }

  FileSystem& fs_;
  const WideString& folder_;
  const ProgramFiles& own_;
  UndoRecord* const undo_;
  const WideString journal_;
  // Holds the folder's journal until the run is finished.
  Opening opening_;
  // The cut-off run, as its journal says.
  const Journal& run_;
  WideString work_;
  RestoreResult result_;
  const OperationWatch* watch_ = nullptr;
  std::size_t all_ = 0;
};

}  // namespace

RestoreResult FinishCutOffRun(FileSystem& fileSystem, const WideString& folder, const ProgramFiles& own,
                              UndoRecord* undo, const OperationWatch& watch) {
  return Finishing(fileSystem, folder, own, undo).Go(watch);
}

RestoreResult RecoverRun(FileSystem& fileSystem, const WideString& folder, const ProgramFiles& own,
                         UndoRecord* undo, const OperationWatch& watch) {
  return Recovery(fileSystem, folder, own, undo).Go(watch);
}
