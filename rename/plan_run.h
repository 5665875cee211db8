#pragma once

// Carrying out a plan (a rename, an undo, putting right a run that was cut
// off): every file moves into the work folder under its target, then back
// into the folder under it.  Since each file leaves its name before any takes
// a new one, shifts, swaps and cycles need no order.  The journal is on the
// disk before the first move, and the folder is read back at the end, so that
// every result is what the disk holds.

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "rename/journal.h"
#include "rename/name_check.h"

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
  // would, so RecoverRun puts it right; nothing was removed or read back.
  bool stopped = false;
  std::vector<EntryResult> entries;
  // Beside entries, each file as the folder showed it when it was read back
  // where its result puts it (all zero where it was not).
  std::vector<FileIdentity> readBack;
  // Full paths of work folders that could not be removed.
  std::vector<WideString> foldersLeft;
};

// What a run tells of itself, and asks, before each move of either pass.
struct RunWatch {
  // pass is 1 (into the work folder) or 2 (back into the folder); done of all
  // that pass's moves are behind, and `entry` moves next.
  std::function<void(int pass, std::size_t done, std::size_t all, std::size_t entry)> beforeMove;
  // True stops the run before that move.
  std::function<bool()> stopRequested;
};

// Where a file was going when its move failed: leaving its place for the
// work folder, returning from there into the folder, or finishing a cut-off
// run (from the work folder to its new name).
enum class MoveStep { kLeaving, kReturning, kFinishing };

// Why the file did not get its name, from what its failed move gave.
NameProblem ProblemOfMove(MoveStep step, MoveResult result);

// The full path of an entry's place before the run.
WideString PlacePath(const Plan& plan, const PlanEntry& entry);

// Runs a plan.  Its work folder is the first name from "$_Temp0_$" up that
// `passOver` does not turn down (it answers for a folded name: a name a file
// is to take, or one known to be in use) and that can be made.  The journal
// names it and goes to the disk before the folder is made, so that a run cut
// off at any point leaves a journal to find.  Afterwards the work folder is
// removed, with the earlier work folders that are empty by then.  The watch
// is told of every move of both passes, and stops the run when it asks.
PlanResult RunPlan(FileSystem& fileSystem, Plan plan,
                   const std::function<bool(const WideString& folded)>& passOver, const RunWatch& watch);
