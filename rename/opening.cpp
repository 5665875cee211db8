#include "rename/opening.h"

#include <cstddef>
#include <iterator>

#include "fs/names.h"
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
  ListTheFolder();
  if (!rule.ownPlan) return ReadTheJournal();
  return SettleEarlierRuns(rule.looksUpTheRunToUndo ? undo : nullptr, undo);
}

RenameRefusal Opening::HoldTheJournal(RenameRefusal cannotHold) {
  hold_ = fs_.HoldRecord(JoinPath(folder_, kRecordName));
  if (hold_) return RenameRefusal::kNone;
  return IsHeldError(fs_.LastError()) ? RenameRefusal::kHeldElsewhere : cannotHold;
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
