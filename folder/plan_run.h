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

#include "folder/journal.h"
#include "folder/name_check.h"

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
  // False when the journal could not be written: then nothing moved.
  bool journalWritten = false;
  int movedOut = 0;
  std::vector<EntryResult> entries;
  // Full paths of work folders that could not be removed.
  std::vector<WideString> foldersLeft;
};

// The first name from "$_Temp0_$" up whose folder can be made in folder and
// that no file is to take (`claimed` answers for a folded name); the name of
// the last one tried goes to `lastTried`.
std::optional<WideString> MakeWorkFolder(FileSystem& fileSystem, const WideString& folder,
                                         const std::function<bool(const WideString& folded)>& claimed,
                                         WideString& lastTried);

// The full path of an entry's place before the run.
WideString PlacePath(const Plan& plan, const PlanEntry& entry);

// Runs a plan whose work folder exists (it is removed afterwards, with the
// earlier work folders that are empty by then).  beforeMove is called with
// an entry's index just before it leaves for the work folder.
PlanResult RunPlan(FileSystem& fileSystem, const Plan& plan,
                   const std::function<void(std::size_t)>& beforeMove);
