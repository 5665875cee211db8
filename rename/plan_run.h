#pragma once

// Carrying out a plan (of any operation): every file moves into the work
// folder under its target, then back into the folder under it.  Since each file leaves its name before any
// takes a new one, shifts, swaps and cycles need no order.  The journal is on the disk before the first move,
// and the folder is read back at the end, so that every result is what the disk holds.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "rename/journal.h"
#include "rename/name_check.h"
#include "rename/operation.h"

// Where one file of the plan ended.
enum class EntryEnd {
  kNotMoved,   // never left its place; `problem` says why
  kAtTarget,   // in the folder under its target
  kBack,       // back at its place, since it could not take its target (`problem`)
  kElsewhere,  // in the folder under another name than asked (`where`)
  kLeft,       // in the work folder (`where` is its full path)
  kGone,       // nowhere to be found afterwards
};

struct EntryResult {
  EntryEnd end = EntryEnd::kNotMoved;
  NameProblem problem = NameProblem::kNone;
  WideString where;
  std::uint32_t error = 0;  // the system's code, for kFailed
  // For kLeft: why it could not take its target.
  NameProblem notTaken = NameProblem::kNone;
};

struct PlanResult {
  enum class Start {
    kStarted,
    kNoWorkFolder,  // none of the work-folder names could be made
    kNoJournal,     // the journal could not be written
  };
  // Unless kStarted, nothing moved and no work folder stays.
  Start start = Start::kStarted;
  // The work folder's name: the one used, or the last one tried.
  WideString workFolder;
  int movedOut = 0;
  // The run was stopped between two moves: its files are where the moves so
  // far put them and its journal says no more than a run cut off there
  // would, so that putting it right brings every file back; nothing was
  // removed or read back.
  bool stopped = false;
  std::vector<EntryResult> entries;
  // Beside entries, each file as the folder showed it when it was read back
  // where its result puts it (all zero where it was not).
  std::vector<FileIdentity> readBack;
  // Full paths of work folders that could not be removed.
  std::vector<WideString> foldersLeft;
};

// Where a file was going when its move failed: leaving its place for the
// work folder, or returning from there into the folder.
enum class MoveStep { kLeaving, kReturning };

// Why the file did not get its name, from what its failed move gave.
NameProblem ProblemOfMove(MoveStep step, MoveResult result);

// The full path of an entry's place before the run.
WideString PlacePath(const Plan& plan, const PlanEntry& entry);

// A name the run's work folder must not have (folded): a name a file is to
// take, or one known to be in use.
using PassOver = std::function<bool(const WideString& folded)>;

// Runs a plan.  Its work folder is the first name from "$_Temp0_$" up that
// `passOver` does not turn down and that can be made.  The journal names it
// and goes to the disk before the folder is made, so that a run cut off at
// any point leaves a journal to find.  Afterwards the work folder is
// removed, with the earlier work folders that are empty by then.  The watch
// is told of the start and of every move of both passes (with the file's
// name before that move: its place's in the first, its target in the
// second), and stops the run when it asks.
PlanResult RunPlan(FileSystem& fileSystem, Plan plan, const PassOver& passOver, const OperationWatch& watch);

// Takes up a plan at its second pass: its journal and its work folder are
// on the disk, and each entry is where `now` says: kLeft waits in the work
// folder under its target, kAtTarget is in the folder under it already
// (read back with the others), any other has not moved.  Everything in the
// work folder goes into the folder, as in RunPlan.
PlanResult TakeUpTheSecondPass(FileSystem& fileSystem, Plan plan, const std::vector<EntryEnd>& now,
                               const OperationWatch& watch);
