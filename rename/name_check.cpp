#include "rename/name_check.h"

#include "fs/names.h"

void TakenNames::Add(FileSystem& fileSystem, WideView name, NameProblem why) {
  names_.try_emplace(fileSystem.FoldCase(name), why);
}

NameProblem TakenNames::Find(WideView folded) const {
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
  files_ = &files;
  if (keys_.size() < files.size()) keys_.resize(files.size());
  std::size_t size = 64;
  while (size < files.size() * 2) size *= 2;
  slots_.assign(size, 0);
  GiveOutTheNames(fileSystem, taken, files);
  LinkTheShots(files);
  RefuseTheKeptNames(fileSystem, files);
}

// A shot's files are linked in a ring from its first file on, so that a
// hold reaches each of them once.  A file that names as its shot's first
// one a file that is not (nor comes before it) stands alone.
void NameChecker::LinkTheShots(const std::vector<NameCheck>& files) {
  nextInShot_.resize(files.size());
  held_.assign(files.size(), false);
  for (std::uint32_t i = 0; i < files.size(); ++i) {
    nextInShot_[i] = i;
    const std::uint32_t first = files[i].shot;
    if (first >= i || files[first].shot != first) continue;
    nextInShot_[i] = nextInShot_[first];
    nextInShot_[first] = i;
  }
}

void NameChecker::HoldTheShotOf(std::uint32_t file, std::vector<NameCheck>& files) {
  if (nextInShot_[file] == file) return;
  const std::uint32_t first = files[file].shot;
  if (held_[first]) return;
  held_[first] = true;
  for (std::uint32_t other = nextInShot_[first];; other = nextInShot_[other]) {
    NameCheck& check = files[other];
    if (check.problem == NameProblem::kNone && !check.target.empty()) {
      check.problem = NameProblem::kShotHeld;
      if (!check.current.empty()) kept_.push_back(other);
    }
    if (other == first) break;
  }
}

// A name that no entry that stays holds goes to the first file that asks for
// it, as the run moves the files in this order.
void NameChecker::GiveOutTheNames(FileSystem& fileSystem, const TakenNames& taken,
                                  std::vector<NameCheck>& files) {
  const std::size_t mask = slots_.size() - 1;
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
    WideString& key = keys_[i];
    fileSystem.FoldCaseInto(file.target, key);
    if (const NameProblem why = taken.Find(key); why != NameProblem::kNone) {
      file.problem = why;
      continue;
    }
    std::size_t slot = std::hash<WideView>{}(key)&mask;
    while (slots_[slot] != 0 && keys_[slots_[slot] - 1] != key) slot = (slot + 1) & mask;
    if (slots_[slot] != 0) {
      file.problem = NameProblem::kFileHasName;
    } else {
      slots_[slot] = static_cast<std::uint32_t>(i + 1);
    }
  }
}

// A file that stays keeps its name: whoever asked for that name cannot have
// it and stays too, keeping its own name in turn, and so does its shot.
void NameChecker::RefuseTheKeptNames(FileSystem& fileSystem, std::vector<NameCheck>& files) {
  kept_.clear();
  for (std::uint32_t i = 0; i < files.size(); ++i) {
    const NameCheck& file = files[i];
    if ((file.target.empty() || file.problem != NameProblem::kNone) && !file.current.empty())
      kept_.push_back(i);
  }
  for (std::uint32_t i = 0; i < files.size(); ++i) {
    if (files[i].problem != NameProblem::kNone) HoldTheShotOf(i, files);
  }
  while (!kept_.empty()) {
    const std::uint32_t keeper = kept_.back();
    kept_.pop_back();
    fileSystem.FoldCaseInto(files[keeper].current, scratch_);
    const std::uint32_t claimant = Claimant(scratch_);
    if (claimant == kNoFile) continue;
    files[claimant].problem = NameProblem::kFileHasName;
    if (!files[claimant].current.empty()) kept_.push_back(claimant);
    HoldTheShotOf(claimant, files);
  }
}

std::uint32_t NameChecker::Claimant(WideView folded) const {
  if (slots_.empty()) return kNoFile;
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t slot = std::hash<WideView>{}(folded)&mask; slots_[slot] != 0; slot = (slot + 1) & mask) {
    const std::uint32_t file = slots_[slot] - 1;
    if (file >= files_->size()) return kNoFile;
    if (keys_[file] != folded) continue;
    // A claim counts while its file can still move.
    return (*files_)[file].problem == NameProblem::kNone ? file : kNoFile;
  }
  return kNoFile;
}

bool NameChecker::IsClaimed(WideView folded) const { return Claimant(folded) != kNoFile; }

namespace {

void StartCheck(const ListedFile& file, NameCheck& check) {
  check.current = file.name;
  check.problem = NameProblem::kNone;
  check.target.clear();
}

// Whether the file itself can be moved by its name: kNone when it can.
NameProblem ProblemOfTheFile(const ListedFile& file) {
  if (!IsPlainFileName(WideView(file.name))) return NameProblem::kUnusableName;
  if (file.elsewhere) return NameProblem::kStandsElsewhere;
  return NameProblem::kNone;
}

// Stored without trailing dots and blanks; none when that is the file's own.
void SetTarget(const ListedFile& file, NameCheck& check) {
  while (!check.target.empty() && (check.target.back() == u'.' || check.target.back() == u' '))
    check.target.pop_back();
  if (check.target == file.name) check.target.clear();
}

}  // namespace

void CheckShownName(FileSystem& fileSystem, const ListedFile& file, std::string_view newName,
                    NameCheck& check) {
  StartCheck(file, check);
  if (newName == file.shown) return;
  if ((check.problem = ProblemOfTheFile(file)) != NameProblem::kNone) return;
  // A '?' in a new name of a file whose shown name holds stand-ins came
  // from there: the character it stands for is not known to the rules.
  if (!file.exact && newName.find(kStandIn) != std::string_view::npos) {
    check.problem = NameProblem::kStandIn;
    return;
  }
  if (!IsPlainFileName(newName)) {
    check.problem = NameProblem::kInvalidName;
    return;
  }
  fileSystem.FromAnsiInto(newName, check.target);
  SetTarget(file, check);
}

void CheckExactName(const ListedFile& file, WideView newName, NameCheck& check) {
  StartCheck(file, check);
  if (newName == file.name) return;
  if ((check.problem = ProblemOfTheFile(file)) != NameProblem::kNone) return;
  if (!IsPlainFileName(newName)) {
    check.problem = NameProblem::kInvalidName;
    return;
  }
  check.target.assign(newName);
  SetTarget(file, check);
}

WideString ExactNewNameOf(FileSystem& fileSystem, const RenameRow& row) {
  if (!row.file.exact && !row.exactNewName.empty()) return row.exactNewName;
  return fileSystem.FromAnsi(row.newName);
}

void CheckNewName(FileSystem& fileSystem, const RenameRow& row, NameCheck& check) {
  if (!row.file.exact && !row.exactNewName.empty()) {
    CheckExactName(row.file, row.exactNewName, check);
  } else {
    CheckShownName(fileSystem, row.file, row.newName, check);
  }
}

namespace {

// A name as the file system folds it; an ASCII name folds here without the
// file system.
void FoldInto(FileSystem& fileSystem, WideView name, WideString& folded) {
  folded.resize(name.size());
  for (std::size_t k = 0; k < name.size(); ++k) {
    const char16_t c = name[k];
    if (c >= 0x80) {
      fileSystem.FoldCaseInto(name, folded);
      return;
    }
    folded[k] = c >= u'a' && c <= u'z' ? static_cast<char16_t>(c - u'a' + u'A') : c;
  }
}

std::uint64_t HashOf(WideView text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (char16_t c : text) hash = (hash ^ c) * 1099511628211ull;
  return hash;
}

void RefuseTheName(NameCheck& check) {
  if (check.problem == NameProblem::kNone && !check.target.empty())
    check.problem = NameProblem::kNameSharedByCase;
}

// Files whose names fold alike, found in one pass over a table of the hashes
// of the folded names: the names are folded again only where two hashes
// meet.  A name the program keeps for its journal counts only where the
// journal is there, which a file of the user's of that name keeps out.
void RefuseNamesSharedByCase(FileSystem& fileSystem, const TakenNames& taken,
                             const std::vector<RenameRow>& rows, std::vector<NameCheck>& checks) {
  std::size_t size = 64;
  while (size < rows.size() * 2) size *= 2;
  const std::size_t mask = size - 1;
  std::vector<std::uint32_t> slots(size, 0);  // row + 1
  std::vector<std::uint64_t> hashes(rows.size());
  WideString folded, other;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const WideString& name = rows[i].file.name;
    FoldInto(fileSystem, name, folded);
    hashes[i] = HashOf(folded);
    std::size_t slot = hashes[i] & mask;
    for (; slots[slot] != 0; slot = (slot + 1) & mask) {
      const std::size_t j = slots[slot] - 1;
      if (hashes[j] != hashes[i]) continue;
      FoldInto(fileSystem, rows[j].file.name, other);
      if (folded != other) continue;
      RefuseTheName(checks[i]);
      RefuseTheName(checks[j]);
    }
    slots[slot] = static_cast<std::uint32_t>(i + 1);
    NameCheck& check = checks[i];
    if (check.problem == NameProblem::kNone && !check.target.empty() &&
        taken.Find(folded) != NameProblem::kNone && !IsRecordName(fileSystem, name))
      RefuseTheName(check);
  }
}

}  // namespace

void CheckRows(FileSystem& fileSystem, const TakenNames& taken, const std::vector<RenameRow>& rows,
               const std::vector<NameProblem>& found, NameChecker& checker, std::vector<NameCheck>& checks) {
  checks.resize(rows.size());
  for (std::size_t i = 0; i < rows.size(); ++i) {
    if (!found.empty() && found[i] != NameProblem::kNone) {
      checks[i].current = {};
      checks[i].target.clear();
      checks[i].problem = found[i];
    } else {
      CheckNewName(fileSystem, rows[i], checks[i]);
    }
    checks[i].shot = rows[i].shot;
  }
  RefuseNamesSharedByCase(fileSystem, taken, rows, checks);
  checker.Check(fileSystem, taken, checks);
}
