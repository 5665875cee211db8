#include "folder/name_check.h"

#include "folder/names.h"

void TakenNames::Add(FileSystem& fileSystem, WideView name, NameProblem why) {
  names_.try_emplace(fileSystem.FoldCase(name), why);
}

NameProblem TakenNames::Find(const WideString& folded) const {
  const auto found = names_.find(folded);
  return found == names_.end() ? NameProblem::kNone : found->second;
}

NameProblem ProblemOfUnlisted(UnlistedKind kind) {
  return kind == UnlistedKind::kFolder ? NameProblem::kFolderHasName : NameProblem::kUnlistedFileHasName;
}

void AddRecordNames(FileSystem& fileSystem, TakenNames& taken) {
  taken.Add(fileSystem, kRecordName, NameProblem::kUnlistedFileHasName);
  taken.Add(fileSystem, WideString(kRecordName) + kRecordDraftSuffix, NameProblem::kUnlistedFileHasName);
}

TakenNames TakenNamesOf(FileSystem& fileSystem, const std::vector<UnlistedEntry>& unlisted) {
  TakenNames taken;
  AddRecordNames(fileSystem, taken);
  for (const UnlistedEntry& entry : unlisted)
    taken.Add(fileSystem, entry.name, ProblemOfUnlisted(entry.kind));
  return taken;
}

void NameChecker::Check(FileSystem& fileSystem, const TakenNames& taken, std::vector<NameCheck>& files) {
  // A name that no entry that stays holds goes to the first file that asks
  // for it, as the run moves the files in this order.
  claimed_.clear();
  for (std::size_t i = 0; i < files.size(); ++i) {
    NameCheck& file = files[i];
    if (file.problem != NameProblem::kNone || file.target.empty()) continue;
    if (!IsPlainFileName(WideView(file.target)) || IsDeviceName(file.target)) {
      file.problem = NameProblem::kInvalidName;
      continue;
    }
    if (!fileSystem.NameFits(file.target)) {
      file.problem = NameProblem::kTooLong;
      continue;
    }
    WideString key = fileSystem.FoldCase(file.target);
    if (const NameProblem why = taken.Find(key); why != NameProblem::kNone) {
      file.problem = why;
      continue;
    }
    if (!claimed_.try_emplace(std::move(key), i).second) file.problem = NameProblem::kFileHasName;
  }

  // A file that stays keeps its name: whoever asked for that name cannot
  // have it and stays too, keeping its own name in turn.
  keptNames_.clear();
  for (const NameCheck& file : files) {
    if ((file.target.empty() || file.problem != NameProblem::kNone) && !file.current.empty())
      keptNames_.push_back(fileSystem.FoldCase(file.current));
  }
  while (!keptNames_.empty()) {
    const WideString key = std::move(keptNames_.back());
    keptNames_.pop_back();
    const auto claim = claimed_.find(key);
    if (claim == claimed_.end()) continue;
    NameCheck& file = files[claim->second];
    claimed_.erase(claim);
    file.problem = NameProblem::kFileHasName;
    if (!file.current.empty()) keptNames_.push_back(fileSystem.FoldCase(file.current));
  }
}

bool NameChecker::IsClaimed(const WideString& folded) const { return claimed_.count(folded) != 0; }

NameCheck CheckShownName(FileSystem& fileSystem, const ListedFile& file, std::string_view newName) {
  NameCheck check;
  check.current = file.name;
  if (newName == file.shown) return check;
  if (!IsPlainFileName(WideView(file.name))) {
    check.problem = NameProblem::kUnusableName;
    return check;
  }
  // A '?' in a new name of a file whose shown name holds stand-ins came
  // from there: the character it stands for is not known to the rules.
  if (!file.exact && newName.find(kStandIn) != std::string_view::npos) {
    check.problem = NameProblem::kStandIn;
    return check;
  }
  if (!IsPlainFileName(newName)) {
    check.problem = NameProblem::kInvalidName;
    return check;
  }
  WideString target = StoredName(WideView(fileSystem.FromAnsi(newName)));
  if (target != file.name) check.target = std::move(target);
  return check;
}

void CheckRows(FileSystem& fileSystem, const TakenNames& taken, const std::vector<RenameRow>& rows,
               const std::vector<NameProblem>& found, NameChecker& checker, std::vector<NameCheck>& checks) {
  checks.resize(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!found.empty() && found[i] != NameProblem::kNone) {
      checks[i] = NameCheck{{}, {}, found[i]};
    } else {
      checks[i] = CheckShownName(fileSystem, rows[i].file, rows[i].newName);
    }
  }
  checker.Check(fileSystem, taken, checks);
}
