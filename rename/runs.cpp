#include "rename/runs.h"

#include <algorithm>
#include <unordered_map>

#include "fs/names.h"

namespace {

// A work folder of the listing: one of the program's names, and a folder of
// its own, not a link to one elsewhere.
bool IsWorkFolder(const UnlistedEntry& entry) {
  return entry.kind == UnlistedKind::kFolder && WorkFolderNumber(entry.name) &&
         !(entry.attributes & kAttributeReparsePoint);
}

// The files of a folder, folders and system files aside; false when the
// folder cannot be read.
bool FilesIn(FileSystem& fileSystem, const WideString& folder, std::vector<FindEntry>& files) {
  std::vector<FindEntry> entries;
  files.clear();
  if (!fileSystem.ListFolder(folder, entries)) return false;
  for (FindEntry& entry : entries) {
    if (!(entry.attributes & (kAttributeFolder | kAttributeSystem))) files.push_back(std::move(entry));
  }
  return true;
}

// Whether every file of the plan is under its target in the folder, or, for a
// file that did not leave in the first pass, where it was; `renamed` gets the
// files under their targets.  Without the mark of the second pass only the
// first holds.
bool IsDoneOnDisk(const Journal& journal, const FolderListing& listing, std::vector<std::uint32_t>& renamed) {
  std::vector<bool> stayed(journal.plan.entries.size(), false);
  for (std::uint32_t index : journal.stayedInFirstPass) stayed[index] = true;
  std::unordered_map<WideView, const ListedFile*> files;
  for (const ListedFile& file : listing.files) files.emplace(file.name, &file);
  const auto isAt = [&](const WideString& name, const FileIdentity& identity) {
    const auto file = files.find(name);
    return file != files.end() && IsSameFile(identity, file->second->identity);
  };
  renamed.clear();
  for (std::size_t i = 0; i < journal.plan.entries.size(); ++i) {
    const PlanEntry& entry = journal.plan.entries[i];
    if (isAt(entry.target, entry.identity)) {
      renamed.push_back(static_cast<std::uint32_t>(i));
    } else if (!(stayed[i] && entry.place == 0 && isAt(entry.from, entry.identity))) {
      return false;
    }
  }
  return true;
}

// The files the last run renamed, as its journal says or, where the mark of
// its end was cut off, as the disk shows them.
bool RenamedByTheRun(const Journal& journal, const FolderListing& listing,
                     std::vector<std::uint32_t>& renamed) {
  if (journal.finished) {
    renamed = journal.renamed;
    return true;
  }
  return IsDoneOnDisk(journal, listing, renamed);
}

std::string Shown(FileSystem& fileSystem, WideView name) {
  bool exact = true;
  return fileSystem.ToAnsi(name, exact);
}

RenameProblem ProblemOf(FileSystem& fileSystem, WideView current, WideView target, NameProblem why,
                        const WideString& where = {}) {
  RenameProblem problem;
  problem.currentName = Shown(fileSystem, current);
  problem.newName = Shown(fileSystem, target);
  problem.reason = why;
  if (!where.empty()) problem.where = Shown(fileSystem, where);
  return problem;
}

// How a plan of an undo or a recovery leaves the journal once it is done.
struct Ending {
  PlanKind kind;
  // Whether the folder holds a journal of the program's before the plan: a
  // file of that name that is not is never touched.
  bool hadJournal;
  // Written into the plan's journal: for an undo, the run's own journal.
  std::string keptRecord;
  // Put back once the plan is done, in place of no journal at all.
  std::string recordWhenDone;
};

// Gives the candidates the names they are to have, in one run of the engine,
// those that can have them; the rest are reported where they are.  What
// stays in the folder is every entry that is no candidate's place there.
RestoreResult Restore(FileSystem& fileSystem, const FolderListing& now, const Ending& ending,
                      const std::vector<WideString>& earlierWorkFolders,
                      const std::vector<PlanEntry>& candidates, RestoreResult result,
                      const std::function<void(const std::string&)>& beforeMove) {
  Plan plan;
  plan.kind = ending.kind;
  plan.folder = now.folder;
  plan.earlierWorkFolders = earlierWorkFolders;
  plan.keptRecord = ending.keptRecord;
  const WideString journal = JoinPath(now.folder, kRecordName);

  std::unordered_map<WideView, bool> sources;
  for (const PlanEntry& candidate : candidates) {
    if (candidate.place == 0) sources.emplace(candidate.from, true);
  }
  TakenNames taken = TakenNamesOf(fileSystem, now.unlisted);
  for (const ListedFile& file : now.files) {
    if (!sources.count(file.name)) taken.Add(fileSystem, file.name, NameProblem::kTakenSinceRun);
  }
  std::vector<NameCheck> checks;
  for (const PlanEntry& candidate : candidates) {
    checks.push_back(
        {candidate.place == 0 ? WideView(candidate.from) : WideView(), candidate.target, NameProblem::kNone});
  }
  NameChecker checker;
  checker.Check(fileSystem, taken, checks);
  // A file in the folder that cannot have its name stays where it is, under a
  // name the user sees.  One in a work folder goes into the plan all the
  // same: it comes back to where it was, and the plan's journal keeps the
  // name it is to have for the next time.
  std::vector<NameProblem> known;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    if (checks[i].problem == NameProblem::kNone || candidates[i].place != 0) {
      plan.entries.push_back(candidates[i]);
      known.push_back(checks[i].problem);
    } else {
      result.problems.push_back(ProblemOf(fileSystem, candidates[i].from, candidates[i].target,
                                          checks[i].problem, PlacePath(plan, candidates[i])));
    }
  }

  const auto finish = [&] {
    // Done once no file waits in a work folder: the journal is marked
    // finished (should it not go, it is then only a record of what was done)
    // and goes, or gives way to the record that was kept.  Else it stays, and
    // the folder asks to be put right again.
    if (!result.foldersLeft.empty()) return;
    if (!ending.recordWhenDone.empty()) {
      fileSystem.WriteRecord(journal, ending.recordWhenDone);
    } else {
      fileSystem.AppendRecord(journal, EncodeFinished({}));
      fileSystem.DeleteRecord(journal);
    }
  };

  if (plan.entries.empty() || std::find(known.begin(), known.end(), NameProblem::kNone) == known.end()) {
    // Nothing can move.  Work folders that are empty go; putting a run right
    // is then done.
    for (std::size_t i = 0; i < plan.entries.size(); ++i) {
      result.problems.push_back(ProblemOf(fileSystem, plan.entries[i].from, plan.entries[i].target, known[i],
                                          PlacePath(plan, plan.entries[i])));
    }
    for (const WideString& name : earlierWorkFolders) {
      const WideString path = JoinPath(now.folder, name);
      if (!fileSystem.RemoveFolder(path)) result.foldersLeft.push_back(Shown(fileSystem, path));
    }
    if (ending.kind == PlanKind::kRecovery && ending.hadJournal) finish();
    result.nothingToDo = result.problems.empty();
    return result;
  }

  std::unordered_map<WideString, bool> inUse;
  for (const UnlistedEntry& entry : now.unlisted) inUse.emplace(fileSystem.FoldCase(entry.name), true);
  const PlanResult run = RunPlan(
      fileSystem, plan,
      [&](const WideString& folded) { return checker.IsClaimed(folded) || inUse.count(folded) != 0; },
      [&](std::size_t entry) {
        if (beforeMove) beforeMove(Shown(fileSystem, plan.entries[entry].from));
      });
  if (run.start == PlanResult::Start::kNoWorkFolder) {
    result.refusal = RenameRefusal::kNoWorkFolder;
    return result;
  }
  if (run.start == PlanResult::Start::kNoJournal) {
    result.refusal = RenameRefusal::kNoJournal;
    return result;
  }
  for (const WideString& path : run.foldersLeft) result.foldersLeft.push_back(Shown(fileSystem, path));
  for (std::size_t i = 0; i < plan.entries.size(); ++i) {
    const PlanEntry& entry = plan.entries[i];
    EntryResult end = run.entries[i];
    if (known[i] != NameProblem::kNone && (end.end == EntryEnd::kBack || end.end == EntryEnd::kNotMoved))
      end.problem = known[i];
    // Since the run, not since a listing.
    if (end.problem == NameProblem::kAppeared) end.problem = NameProblem::kTakenSinceRun;
    switch (end.end) {
      case EntryEnd::kAtTarget:
        ++result.restored;
        break;
      case EntryEnd::kNotMoved:
      case EntryEnd::kBack:
        result.problems.push_back(
            ProblemOf(fileSystem, entry.from, entry.target, end.problem, PlacePath(plan, entry)));
        break;
      case EntryEnd::kElsewhere:
        result.problems.push_back(
            ProblemOf(fileSystem, entry.from, entry.target, end.problem, JoinPath(now.folder, end.where)));
        break;
      case EntryEnd::kLeft:
        result.problems.push_back(ProblemOf(fileSystem, entry.from, entry.target, end.problem, end.where));
        break;
      case EntryEnd::kGone:
        result.problems.push_back(ProblemOf(fileSystem, entry.from, entry.target, end.problem));
        break;
    }
  }
  finish();
  return result;
}

}  // namespace

JournalState ReadJournal(FileSystem& fileSystem, const WideString& folder, Journal& journal) {
  std::string bytes;
  if (!fileSystem.ReadRecord(JoinPath(folder, kRecordName), bytes)) {
    journal = Journal{};
    return IsNotFoundError(fileSystem.LastError()) ? JournalState::kNone : JournalState::kUnreadable;
  }
  return DecodeJournal(bytes, journal);
}

// The listing's journal: none unless the listing found the program's.
JournalState ReadJournalOf(FileSystem& fileSystem, const FolderListing& listing, Journal& journal) {
  for (const UnlistedEntry& entry : listing.unlisted) {
    if (entry.kind == UnlistedKind::kProgramFile && IsJournalName(fileSystem, entry.name))
      return ReadJournal(fileSystem, listing.folder, journal);
  }
  journal = Journal{};
  return JournalState::kNone;
}

void RemoveEmptyWorkFoldersOfTheJournal(FileSystem& fileSystem, const FolderListing& listing) {
  // A run marks its journal finished only after it removed its work folders:
  // a folder of such a name beside a finished journal is not the run's.
  Journal journal;
  if (ReadJournalOf(fileSystem, listing, journal) != JournalState::kSound || journal.finished) return;
  std::vector<WideString> named = journal.plan.earlierWorkFolders;
  named.push_back(journal.plan.workFolder);
  for (const UnlistedEntry& entry : listing.unlisted) {
    if (!IsWorkFolder(entry) || std::find(named.begin(), named.end(), entry.name) == named.end()) continue;
    const WideString path = JoinPath(listing.folder, entry.name);
    std::vector<FindEntry> inside;
    if (fileSystem.ListFolder(path, inside) && inside.empty()) fileSystem.RemoveFolder(path);
  }
}

FolderRuns InspectRuns(FileSystem& fileSystem, const FolderListing& listing) {
  FolderRuns runs;
  bool hasJournal = false;
  int filesInWorkFolders = 0;
  bool workFolderUnreadable = false;
  for (const UnlistedEntry& entry : listing.unlisted) {
    if (entry.kind == UnlistedKind::kProgramFile && IsJournalName(fileSystem, entry.name)) hasJournal = true;
    if (!IsWorkFolder(entry)) continue;
    std::vector<FindEntry> files;
    if (FilesIn(fileSystem, JoinPath(listing.folder, entry.name), files)) {
      filesInWorkFolders += static_cast<int>(files.size());
    } else {
      workFolderUnreadable = true;
    }
  }
  Journal journal;
  const JournalState state = hasJournal ? ReadJournalOf(fileSystem, listing, journal) : JournalState::kNone;
  std::vector<std::uint32_t> renamed;
  const bool done = state == JournalState::kSound && RenamedByTheRun(journal, listing, renamed);
  // What cannot be read may hold a cut-off run: it is not taken for none.
  runs.unfinished = state == JournalState::kDamaged || state == JournalState::kUnreadable ||
                    (state == JournalState::kSound && !done) || filesInWorkFolders > 0 ||
                    workFolderUnreadable;
  if (runs.unfinished) {
    runs.unfinishedFiles =
        state == JournalState::kSound ? static_cast<int>(journal.plan.entries.size()) : filesInWorkFolders;
  } else if (done && journal.plan.kind == PlanKind::kRename) {
    runs.undoable = static_cast<int>(renamed.size());
  }
  return runs;
}

RestoreResult UndoLastRun(FileSystem& fileSystem, const WideString& folder, const ProgramFiles& own,
                          const std::function<void(const std::string& currentName)>& beforeMove) {
  RestoreResult result;
  const FolderListing now = ListFolderAt(fileSystem, folder, own);
  if (InspectRuns(fileSystem, now).unfinished) {
    result.refusal = RenameRefusal::kUnfinishedRun;
    return result;
  }
  std::string record;
  Journal journal;
  std::vector<std::uint32_t> renamed;
  if (ReadJournalOf(fileSystem, now, journal) != JournalState::kSound ||
      !fileSystem.ReadRecord(JoinPath(folder, kRecordName), record) ||
      DecodeJournal(record, journal) != JournalState::kSound || journal.plan.kind != PlanKind::kRename ||
      !RenamedByTheRun(journal, now, renamed) || renamed.empty()) {
    result.nothingToDo = true;
    return result;
  }
  RemoveEmptyWorkFoldersOfTheJournal(fileSystem, now);
  std::unordered_map<WideView, const ListedFile*> files;
  for (const ListedFile& file : now.files) files.emplace(file.name, &file);
  std::vector<PlanEntry> candidates;
  for (std::uint32_t index : renamed) {
    const PlanEntry& entry = journal.plan.entries[index];
    const auto file = files.find(entry.target);
    if (entry.place == 0 && file != files.end() && IsSameFile(entry.identity, file->second->identity)) {
      candidates.push_back({0, entry.target, entry.from, file->second->identity});
    } else {
      result.problems.push_back(
          ProblemOf(fileSystem, entry.target, entry.from, NameProblem::kChangedSinceRun));
    }
  }
  return Restore(fileSystem, now, Ending{PlanKind::kUndo, true, record, {}}, {}, candidates,
                 std::move(result), beforeMove);
}

RestoreResult RecoverRun(FileSystem& fileSystem, const WideString& folder, const ProgramFiles& own) {
  RestoreResult result;
  const FolderListing now = ListFolderAt(fileSystem, folder, own);

  // Every work folder of the folder, and its files: place k is workFolders[k-1].
  std::vector<WideString> workFolders;
  std::vector<std::vector<FindEntry>> inside;
  for (const UnlistedEntry& entry : now.unlisted) {
    if (!IsWorkFolder(entry)) continue;
    std::vector<FindEntry> files;
    if (!FilesIn(fileSystem, JoinPath(folder, entry.name), files)) {
      result.refusal = RenameRefusal::kCannotRead;
      return result;
    }
    workFolders.push_back(entry.name);
    inside.push_back(std::move(files));
  }
  Journal journal;
  const JournalState state = ReadJournalOf(fileSystem, now, journal);
  if (state == JournalState::kUnreadable) {
    result.refusal = RenameRefusal::kCannotRead;
    return result;
  }
  result.journalDamaged = state == JournalState::kDamaged;

  const auto placeOf = [&](const WideString& name) -> std::uint32_t {
    for (std::size_t k = 0; k < workFolders.size(); ++k) {
      if (workFolders[k] == name) return static_cast<std::uint32_t>(k + 1);
    }
    return UINT32_MAX;
  };
  // The entries of each place by name, and whether a file of the plan took
  // one: place 0 is the folder, place k the k-th work folder.
  struct Slot {
    FileIdentity identity;
    bool claimed = false;
  };
  std::vector<std::unordered_map<WideView, Slot>> places(workFolders.size() + 1);
  for (const ListedFile& file : now.files) places[0].emplace(file.name, Slot{file.identity});
  for (std::size_t k = 0; k < inside.size(); ++k) {
    for (const FindEntry& entry : inside[k]) places[k + 1].emplace(entry.name, Slot{entry.identity});
  }
  const auto take = [&](std::uint32_t place, const WideString& name, const FileIdentity& identity,
                        FileIdentity& found) -> bool {
    if (place >= places.size()) return false;
    const auto slot = places[place].find(name);
    if (slot == places[place].end() || slot->second.claimed || !IsSameFile(identity, slot->second.identity))
      return false;
    slot->second.claimed = true;
    found = slot->second.identity;
    return true;
  };

  std::vector<PlanEntry> candidates;
  Ending ending{PlanKind::kRecovery, state != JournalState::kNone, {}, {}};
  if (state == JournalState::kSound) {
    const Plan& cut = journal.plan;
    // An undo put right leaves the run it undid as undoable as it was.
    ending.keptRecord = cut.keptRecord;
    ending.recordWhenDone = cut.keptRecord;
    std::vector<bool> stayed(cut.entries.size(), false);
    for (std::uint32_t index : journal.stayedInFirstPass) stayed[index] = true;
    for (std::size_t i = 0; i < cut.entries.size(); ++i) {
      const PlanEntry& entry = cut.entries[i];
      // A run puts its files back where they were; putting right goes on
      // towards the names before the first run.
      const WideString& goal = cut.kind == PlanKind::kRecovery ? entry.target : entry.from;
      const std::uint32_t fromPlace = entry.place == 0 ? 0 : placeOf(cut.earlierWorkFolders[entry.place - 1]);
      struct Where {
        std::uint32_t place;
        const WideString* name;
      };
      // Where the file can be, most likely first: in the work folder, then,
      // before the second pass, where it was, after it, under its target (or
      // where it was, for a file that did not leave).  Every place is tried
      // in the end, for a journal whose marks were cut off.
      const Where inWork{placeOf(cut.workFolder), &entry.target};
      const Where atFrom{fromPlace, &entry.from};
      const Where atTarget{0, &entry.target};
      std::vector<Where> order = {inWork};
      if (!journal.secondPass || stayed[i]) {
        order.push_back(atFrom);
        order.push_back(atTarget);
      } else {
        order.push_back(atTarget);
        order.push_back(atFrom);
      }
      FileIdentity identity;
      const Where* found = nullptr;
      for (const Where& where : order) {
        if (take(where.place, *where.name, entry.identity, identity)) {
          found = &where;
          break;
        }
      }
      if (!found) {
        result.problems.push_back(ProblemOf(fileSystem, entry.target, goal, NameProblem::kNotFound));
        continue;
      }
      if (found->place == 0 && *found->name == goal) continue;  // home already
      candidates.push_back({found->place, *found->name, goal, identity});
    }
  }
  // Everything else in a work folder goes back under its own name.
  for (std::size_t k = 0; k < inside.size(); ++k) {
    for (const FindEntry& entry : inside[k]) {
      if (!places[k + 1].at(entry.name).claimed)
        candidates.push_back({static_cast<std::uint32_t>(k + 1), entry.name, entry.name, entry.identity});
    }
  }
  return Restore(fileSystem, now, ending, workFolders, candidates, std::move(result), nullptr);
}
