#include "rename/opening.h"

#include <algorithm>
#include <cstddef>
#include <iterator>

#include "fs/names.h"
#include "fs/paths.h"
#include "rename/earlier_runs.h"

namespace {

// How each operation begins, side by side.
struct OpeningRule {
  OperationKind operation;
  // A journal that cannot be held, other than for another process's hold: an
  // operation that writes a journal of its own could not write it, one that
  // takes up a cut-off run's could not read it.
  RenameRefusal cannotHold;
  // It runs a plan of its own: a run cut off must be put right first, and a
  // done journal goes first.  Else it takes up the cut-off run's journal.
  bool ownPlan;
  // The look at the earlier runs also finds the run to undo in the undo
  // record.
  bool looksUpTheRunToUndo;
};

using K = OperationKind;
using R = RenameRefusal;
// clang-format off
constexpr OpeningRule kRules[] = {
    // operation    cannot hold      own plan  looks up the run to undo
    {K::kRename,    R::kNoJournal,   true,     false},
    {K::kUndo,      R::kNoJournal,   true,     true},
    {K::kPutRight,  R::kCannotRead,  false,    false},
    {K::kFinish,    R::kCannotRead,  false,    false},
};
// clang-format on

constexpr bool RulesInTheOrderOfTheOperations() {
  for (std::size_t i = 0; i < std::size(kRules); ++i) {
    if (static_cast<std::size_t>(kRules[i].operation) != i) return false;
  }
  return std::size(kRules) == static_cast<std::size_t>(OperationKind::kFinish) + 1;
}
static_assert(RulesInTheOrderOfTheOperations(), "one rule per operation, in the order of the operations");

}  // namespace

Opening::Opening(FileSystem& fileSystem, const WideString& folder, const ProgramFiles& own)
    : fs_(fileSystem), folder_(folder), own_(own) {}

RenameRefusal Opening::Open(OperationKind operation, UndoRecord* undo) {
  const OpeningRule& rule = kRules[static_cast<std::size_t>(operation)];
  if (const RenameRefusal refusal = HoldTheJournal(rule.cannotHold); refusal != RenameRefusal::kNone)
    return refusal;
  HoldTheFolder();
  ListTheFolder();
  if (!rule.ownPlan) return ReadTheJournal();
  return SettleEarlierRuns(rule.looksUpTheRunToUndo ? undo : nullptr, undo);
}

RenameRefusal Opening::HoldTheJournal(RenameRefusal cannotHold) {
  hold_ = fs_.HoldRecord(JoinPath(folder_, kRecordName));
  if (hold_) return RenameRefusal::kNone;
  return IsHeldError(fs_.LastError()) ? RenameRefusal::kHeldElsewhere : cannotHold;
}

void Opening::HoldTheFolder() {
  folderHold_ = fs_.HoldFolder(folder_);
  if (!fs_.IdentifyFolder(folder_, identity_)) identity_ = {};
}

bool Opening::FolderMoved(WideString& whereNow) {
  whereNow.clear();
  // Another folder at its path, or its name gone from the folder above it;
  // a folder that cannot be looked at now is not taken for moved.
  FolderIdentity now;
  if (!identity_.known()) return false;
  if (fs_.IdentifyFolder(folder_, now) ? now == identity_ : !IsGoneFromItsParent()) return false;
  // A path that the system kept from before the move (Wine keeps the one a
  // handle was opened by) does not lead to the folder.
  if (folderHold_) whereNow = folderHold_->PathNow();
  if (!whereNow.empty() && !(fs_.IdentifyFolder(whereNow, now) && now == identity_)) whereNow.clear();
  return true;
}

bool Opening::IsGoneFromItsParent() {
  const std::size_t cut = folder_.rfind(u'\\');
  if (cut == WideString::npos || cut + 1 >= folder_.size()) return false;
  const WideString name = fs_.FoldCase(WideView(folder_).substr(cut + 1));
  std::vector<FindEntry> entries;
  if (!fs_.ListFolder(folder_.substr(0, cut + 1 == RootLength(folder_) ? cut + 1 : cut), entries))
    return false;
  return std::none_of(entries.begin(), entries.end(),
                      [&](const FindEntry& entry) { return fs_.FoldCase(entry.name) == name; });
}

void Opening::ListTheFolder() { now_ = ListFolderAt(fs_, folder_, own_); }

const FolderListing& Opening::ListAgain() {
  ListTheFolder();
  return now_;
}

RenameRefusal Opening::SettleEarlierRuns(UndoRecord* lookedUp, UndoRecord* undo) {
  if (InspectRuns(fs_, now_, lookedUp).unfinished) return RenameRefusal::kUnfinishedRun;
  if (SettleDoneJournal(fs_, now_, undo)) ListTheFolder();
  return RenameRefusal::kNone;
}

RenameRefusal Opening::ReadTheJournal() {
  state_ = ReadJournalOf(fs_, now_, journal_);
  return state_ == JournalState::kUnreadable || state_ == JournalState::kHeld ? RenameRefusal::kCannotRead
                                                                              : RenameRefusal::kNone;
}
