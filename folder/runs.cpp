#include "folder/runs.h"

#include "folder/names.h"

#include <algorithm>
#include <unordered_map>

namespace {

// The files in a folder, folders and system files aside.
int FilesIn(FileSystem& fileSystem, const WideString& folder) {
  std::vector<FindEntry> entries;
  if (!fileSystem.ListFolder(folder, entries)) return 0;
  int files = 0;
  for (const FindEntry& entry : entries)
    files += (entry.attributes & (kAttributeFolder | kAttributeSystem)) == 0;
  return files;
}

// Whether every file of the plan is under its target in the folder, or, for a
// file that did not leave in the first pass, where it was; `renamed` gets the
// files under their targets.
bool IsDoneOnDisk(const Journal& journal, const FolderListing& listing, std::vector<std::uint32_t>& renamed) {
  if (!journal.secondPass) return false;
  std::vector<bool> stayed(journal.plan.entries.size(), false);
  for (std::uint32_t index : journal.stayedInFirstPass) stayed[index] = true;
  std::unordered_map<WideView, const ListedFile*> files;
  for (const ListedFile& file : listing.files) files.emplace(file.name, &file);
  const auto isAt = [&](const WideString& name, const FileIdentity& identity) {
    const auto file = files.find(name);
    return file != files.end() && IsSameFile(identity, file->second->identity);
  };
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

}  // namespace

JournalState ReadJournal(FileSystem& fileSystem, const WideString& folder, Journal& journal) {
  std::string bytes;
  if (!fileSystem.ReadRecord(JoinPath(folder, kRecordName), bytes)) {
    journal = Journal{};
    return JournalState::kNone;
  }
  return DecodeJournal(bytes, journal);
}

void RemoveEmptyWorkFoldersOfTheJournal(FileSystem& fileSystem, const FolderListing& listing) {
  // A run marks its journal finished only after it removed its work folders:
  // a folder of such a name beside a finished journal is not the run's.
  Journal journal;
  if (ReadJournal(fileSystem, listing.folder, journal) != JournalState::kSound || journal.finished) return;
  std::vector<WideString> named = journal.plan.earlierWorkFolders;
  named.push_back(journal.plan.workFolder);
  for (const UnlistedEntry& entry : listing.unlisted) {
    if (entry.kind != UnlistedKind::kFolder ||
        std::find(named.begin(), named.end(), entry.name) == named.end())
      continue;
    const WideString path = JoinPath(listing.folder, entry.name);
    std::vector<FindEntry> inside;
    if (fileSystem.ListFolder(path, inside) && inside.empty()) fileSystem.RemoveFolder(path);
  }
}

FolderRuns InspectRuns(FileSystem& fileSystem, const FolderListing& listing) {
  FolderRuns runs;
  bool hasJournal = false;
  int filesInWorkFolders = 0;
  std::unordered_map<WideView, int> filesIn;
  for (const UnlistedEntry& entry : listing.unlisted) {
    if (entry.kind == UnlistedKind::kProgramFile && entry.name == kRecordName) hasJournal = true;
    if (entry.kind == UnlistedKind::kFolder && WorkFolderNumber(entry.name)) {
      const int files = FilesIn(fileSystem, JoinPath(listing.folder, entry.name));
      filesIn.emplace(entry.name, files);
      filesInWorkFolders += files;
    }
  }
  Journal journal;
  const JournalState state =
      hasJournal ? ReadJournal(fileSystem, listing.folder, journal) : JournalState::kNone;
  bool finished = state == JournalState::kSound && journal.finished;
  std::vector<std::uint32_t> done;
  if (state == JournalState::kSound && !journal.finished && IsDoneOnDisk(journal, listing, done)) {
    finished = true;
    journal.renamed = std::move(done);
  }
  runs.unfinished = state == JournalState::kDamaged || (state == JournalState::kSound && !finished) ||
                    filesInWorkFolders > 0;
  if (runs.unfinished) {
    runs.unfinishedFiles =
        state == JournalState::kSound ? static_cast<int>(journal.plan.entries.size()) : filesInWorkFolders;
  } else if (state == JournalState::kSound && journal.plan.kind == PlanKind::kRename) {
    runs.undoable = static_cast<int>(journal.renamed.size());
  }
  return runs;
}

namespace {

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

// Gives the candidates the names they are to have, in one run of the engine,
// those that can have them; the rest are reported where they are.  What
// stays in the folder is every entry that is no candidate's place there.
RestoreResult Restore(FileSystem& fileSystem, const FolderListing& now, PlanKind kind,
                      const std::vector<WideString>& earlierWorkFolders,
                      const std::vector<PlanEntry>& candidates, RestoreResult result,
                      const std::function<void(const std::string&)>& beforeMove) {
  Plan plan;
  plan.kind = kind;
  plan.folder = now.folder;
  plan.earlierWorkFolders = earlierWorkFolders;
  const WideString journal = JoinPath(now.folder, kRecordName);

  std::unordered_map<WideView, bool> sources;
  for (const PlanEntry& candidate : candidates) {
    if (candidate.place == 0) sources.emplace(candidate.from, true);
  }
  TakenNames taken;
  for (const UnlistedEntry& entry : now.unlisted)
    taken.Add(fileSystem, entry.name, ProblemOfUnlisted(entry.kind));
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

  if (plan.entries.empty() || std::find(known.begin(), known.end(), NameProblem::kNone) == known.end()) {
    // Nothing can move.  Work folders that are empty go; putting a run right
    // is then done, and its journal goes too.
    for (std::size_t i = 0; i < plan.entries.size(); ++i) {
      result.problems.push_back(ProblemOf(fileSystem, plan.entries[i].from, plan.entries[i].target, known[i],
                                          PlacePath(plan, plan.entries[i])));
    }
    for (const WideString& name : earlierWorkFolders) {
      const WideString path = JoinPath(now.folder, name);
      if (!fileSystem.RemoveFolder(path)) result.foldersLeft.push_back(Shown(fileSystem, path));
    }
    if (kind == PlanKind::kRecovery && result.foldersLeft.empty()) fileSystem.DeleteRecord(journal);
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
  // Done once no file waits in a work folder: the journal is marked finished
  // (should it not go, it is then only a record of what was done) and goes.
  // Else it stays, and the folder asks to be put right again.
  if (result.foldersLeft.empty()) {
    std::vector<std::uint32_t> reached;
    for (std::size_t i = 0; i < run.entries.size(); ++i) {
      if (run.entries[i].end == EntryEnd::kAtTarget) reached.push_back(static_cast<std::uint32_t>(i));
    }
    fileSystem.AppendRecord(journal, EncodeFinished(reached));
    fileSystem.DeleteRecord(journal);
  }
  return result;
}

}  // namespace

RestoreResult UndoLastRun(FileSystem& fileSystem, const WideString& folder, const ProgramFiles& own,
                          const std::function<void(const std::string& currentName)>& beforeMove) {
  RestoreResult result;
  const FolderListing now = ListFolderAt(fileSystem, folder, own);
  if (InspectRuns(fileSystem, now).unfinished) {
    result.refusal = RenameRefusal::kUnfinishedRun;
    return result;
  }
  RemoveEmptyWorkFoldersOfTheJournal(fileSystem, now);
  Journal journal;
  if (ReadJournal(fileSystem, folder, journal) != JournalState::kSound || !journal.finished ||
      journal.plan.kind != PlanKind::kRename || journal.renamed.empty()) {
    result.nothingToDo = true;
    return result;
  }
  std::unordered_map<WideView, const ListedFile*> files;
  for (const ListedFile& file : now.files) files.emplace(file.name, &file);
  std::vector<PlanEntry> candidates;
  for (std::uint32_t index : journal.renamed) {
    const PlanEntry& renamed = journal.plan.entries[index];
    const auto file = files.find(renamed.target);
    if (renamed.place == 0 && file != files.end() && IsSameFile(renamed.identity, file->second->identity)) {
      candidates.push_back({0, renamed.target, renamed.from, file->second->identity});
    } else {
      result.problems.push_back(
          ProblemOf(fileSystem, renamed.target, renamed.from, NameProblem::kChangedSinceRun));
    }
  }
  return Restore(fileSystem, now, PlanKind::kUndo, {}, candidates, std::move(result), beforeMove);
}

RestoreResult RecoverRun(FileSystem& fileSystem, const WideString& folder, const ProgramFiles& own) {
  RestoreResult result;
  const FolderListing now = ListFolderAt(fileSystem, folder, own);

  // Every work folder of the folder, and its files: place k is workFolders[k-1].
  std::vector<WideString> workFolders;
  std::vector<std::vector<FindEntry>> inside;
  for (const UnlistedEntry& entry : now.unlisted) {
    if (entry.kind != UnlistedKind::kFolder || !WorkFolderNumber(entry.name)) continue;
    std::vector<FindEntry> entries, files;
    fileSystem.ListFolder(JoinPath(folder, entry.name), entries);
    for (FindEntry& file : entries) {
      if (!(file.attributes & (kAttributeFolder | kAttributeSystem))) files.push_back(std::move(file));
    }
    workFolders.push_back(entry.name);
    inside.push_back(std::move(files));
  }
  const auto placeOf = [&](const WideString& name) -> std::uint32_t {
    for (std::size_t k = 0; k < workFolders.size(); ++k) {
      if (workFolders[k] == name) return static_cast<std::uint32_t>(k + 1);
    }
    return UINT32_MAX;
  };
  // The entries of each place by name, and whether a file of the plan took
  // one: place 0 is the folder, place k the k-th work folder.
  struct Slot {
    const WideString* name;
    FileIdentity identity;
    bool claimed = false;
  };
  std::vector<std::unordered_map<WideView, Slot>> places(workFolders.size() + 1);
  for (const ListedFile& file : now.files) places[0].emplace(file.name, Slot{&file.name, file.identity});
  for (std::size_t k = 0; k < inside.size(); ++k) {
    for (const FindEntry& entry : inside[k])
      places[k + 1].emplace(entry.name, Slot{&entry.name, entry.identity});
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
  Journal journal;
  const JournalState state = ReadJournal(fileSystem, folder, journal);
  result.journalDamaged = state == JournalState::kDamaged;
  if (state == JournalState::kSound) {
    const Plan& cut = journal.plan;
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
      // where it was, for a file that did not leave).  A name in the folder
      // is only tried when the file number makes it certain or the order of
      // the passes says the file can be there.
      const Where inWork{placeOf(cut.workFolder), &entry.target};
      const Where atFrom{fromPlace, &entry.from};
      const Where atTarget{0, &entry.target};
      std::vector<Where> order = {inWork};
      if (!journal.secondPass) {
        order.push_back(atFrom);
        if (entry.identity.fileId != 0) order.push_back(atTarget);
      } else if (stayed[i]) {
        order.push_back(atFrom);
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
  return Restore(fileSystem, now, PlanKind::kRecovery, workFolders, candidates, std::move(result), nullptr);
}
